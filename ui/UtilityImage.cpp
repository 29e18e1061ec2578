/*
 * Builds display objects from property records and inserts them into the caller's group. A
 * creation function takes the file and location forms it needs, aborting on a wrong one, and
 * passes the locations to a builder for its kind of object. finish() then gives the object its
 * scale, anchor, position and the placement record that Relayout reads after a resize; lines skip
 * this step and carry their place in their points. The returned raw pointers do not own anything:
 * the group holds the objects, so a pointer is good while its object lives there.
 */
#include "ui/UtilityImage.h"

#include "engine/Engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ui {

TextValue::TextValue(double n) {
    // Whole numbers print without a decimal point, like the coin texts do.
    char buf[64];
    // The bound keeps the cast inside 64 bits; larger values, infinities and NaN take the other
    // branch. 250.0 becomes 250, and 0.1 + 0.2 becomes 0.3 because 14 digits hide the rounding
    // error.
    if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < 1e18)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
    else
        std::snprintf(buf, sizeof buf, "%.14g", n);
    value = buf;
}

namespace {

[[noreturn]] void badRecord(const char* function, const char* problem) {
    std::fprintf(stderr, "UtilityImage.%s: %s\n", function, problem);
    std::abort();
}

// Like the list getters below, this returns a reference into the record, good as long as the
// record lives and its `file` is not reassigned. An unset key holds monostate and fails like a
// wrong form.
const std::string& singleFile(const Props& p, const char* fn) {
    if (auto* f = std::get_if<std::string>(&p.file)) return *f;
    badRecord(fn, "`file` must be one file name");
}

const FileList& fileList(const Props& p, const char* fn) {
    if (auto* f = std::get_if<FileList>(&p.file)) return *f;
    badRecord(fn, "`file` must be a list of file names");
}

const ButtonFileList& buttonFiles(const Props& p, const char* fn) {
    if (auto* f = std::get_if<ButtonFileList>(&p.file)) return *f;
    badRecord(fn, "`file` must be a list of (default, pressed) pairs");
}

Location singleLocation(const Props& p, const char* fn) {
    if (auto* l = std::get_if<Location>(&p.location)) return *l;
    badRecord(fn, "`location` must be one location");
}

const LocationList& locationList(const Props& p, const char* fn) {
    if (auto* l = std::get_if<LocationList>(&p.location)) return *l;
    badRecord(fn, "`location` must be a list of locations");
}

const LocationMatrix& locationMatrix(const Props& p, const char* fn) {
    if (auto* l = std::get_if<LocationMatrix>(&p.location)) return *l;
    badRecord(fn, "`location` must be a list of lists of locations");
}

std::string positionId(std::size_t index) { return std::to_string(index + 1); }

} // namespace

// The match is exact and case-sensitive. A missing or unknown align falls through the table and
// gives the centre (0.5, 0.5).
eng::Point anchorFor(std::string_view align) {
    struct Entry {
        std::string_view align;
        eng::Point anchor;
    };
    // Only these; a top-right or bottom corner cannot be asked for.
    static constexpr Entry table[] = {
        {"left", {0, 0.5}},         {"right", {1, 0.5}},         {"topleft", {0, 0}},
        {"lefttop", {0, 0}},        {"centerleft", {0, 0.5}},    {"leftcenter", {0, 0.5}},
        {"centertop", {0.5, 0}},    {"topcenter", {0.5, 0}},     {"centerright", {1, 0.5}},
        {"rightcenter", {1, 0.5}},  {"bottomcenter", {0.5, 1}},  {"centerbottom", {0.5, 1}},
    };
    for (const Entry& e : table)
        if (e.align == align) return e.anchor;
    return {0.5, 0.5};
}

UtilityImage::UtilityImage(eng::Engine& engine, const app::GameTables& layout)
    : engine_(engine), layout_(layout) {}

// With xScale 1.5 and xCenter 480, a design x of -80 becomes 480 - 120 = 360 on the screen, or
// -120 as an offset in a group that itself carries the position.
eng::Point UtilityImage::place(Location at, bool relative) const {
    if (relative) return {at.x * layout_.xScale, at.y * layout_.yScale};
    return {layout_.xCenter + at.x * layout_.xScale, layout_.yCenter + at.y * layout_.yScale};
}

// Last step shared by pictures, rectangles, texts, buttons and sprites. Visibility, alpha and
// relative placement are applied when the caller's Honour flag asks for them and the record holds
// them; otherwise a visibility or alpha key has no effect.
void UtilityImage::finish(eng::Group& group, std::shared_ptr<eng::DisplayObject> object, Location at,
                          const Props& props, Honour honour, bool applyScale) {
    // Taken before the move below empties the pointer; the group then keeps the object alive, so
    // the reference stays good.
    eng::DisplayObject& obj = *object;
    if (applyScale && props.scale) obj.scaleBy(props.scale->x, props.scale->y);
    group.insertObject(std::move(object));
    const eng::Point anchor = anchorFor(props.align ? std::string_view(*props.align) : std::string_view());
    obj.setAnchor(anchor.x, anchor.y);
    const bool relative = honour.relative && props.useRelativeLocation;
    const eng::Point pos = place(at, relative);
    obj.setPosition(pos.x, pos.y);
    // An even scale on a board whose two factors differ can only be mScale.
    const bool even = props.scale && props.scale->x == props.scale->y && layout_.xScale != layout_.yScale;
    // Relayout reads this after a resize: relative picks the origin to move about, keepAspect
    // picks one even factor over two. On a board with equal factors, a scale made from mScale is
    // recognised by the record's own flag alone.
    obj.placement = {.placed = true, .relative = relative, .keepAspect = props.keepAspect || even};
    if (honour.visible && props.isVisible) obj.isVisible = *props.isVisible;
    if (honour.alpha && props.alpha) obj.alpha = *props.alpha;
}

eng::Picture* UtilityImage::picture(eng::Group& group, const std::string& file, Location at, const Props& props,
                                    Honour honour) {
    // A file the engine reports as missing does not abort: the picture takes the size the engine
    // returned and is marked as a placeholder.
    bool missing = false;
    const eng::ImageSize size = engine_.imageSize(file, &missing);
    auto pic = eng::make<eng::Picture>(file, size.width, size.height);
    pic->placeholder = missing;
    eng::Picture* raw = pic.get();
    finish(group, std::move(pic), at, props, honour);
    return raw;
}

// ---- pictures --------------------------------------------------------------

eng::Picture* UtilityImage::createImage(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createImage";
    return picture(group, singleFile(props, fn), singleLocation(props, fn), props,
                   {.relative = true, .visible = true, .alpha = true});
}

std::vector<eng::Picture*> UtilityImage::createImageArray(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createImageArray";
    const std::string& file = singleFile(props, fn);
    const LocationList& at = locationList(props, fn);
    std::vector<eng::Picture*> out;
    out.reserve(at.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        // Relative locations are switched off, so these positions count from the screen centre
        // even if the record sets useRelativeLocation.
        eng::Picture* pic = picture(group, file, at[i], props, {.relative = false, .visible = true, .alpha = true});
        // Touch handlers read the position back from the touched picture.
        pic->id = positionId(i);
        out.push_back(pic);
    }
    return out;
}

std::vector<eng::Picture*> UtilityImage::createImageMulti(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createImageMulti";
    const FileList& files = fileList(props, fn);
    const Location at = singleLocation(props, fn);
    std::vector<eng::Picture*> out;
    out.reserve(files.size());
    for (const std::string& file : files) out.push_back(picture(group, file, at, props, {.visible = true}));
    return out;
}

std::map<std::string, eng::Picture*> UtilityImage::createImageMultiByName(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createImageMultiByName";
    const FileList& files = fileList(props, fn);
    const Location at = singleLocation(props, fn);
    // Names decide how many pictures are made; files beyond them are not used. Checking first
    // means a short list aborts before anything is inserted.
    if (files.size() < props.name.size()) badRecord(fn, "`file` has fewer entries than `name`");
    std::map<std::string, eng::Picture*> out;
    // Names should differ: a repeated name makes the map keep the later picture, while the earlier
    // one stays in the group without an entry.
    for (std::size_t i = 0; i < props.name.size(); ++i)
        out.insert_or_assign(props.name[i], picture(group, files[i], at, props, {.visible = true}));
    return out;
}

std::vector<eng::Picture*> UtilityImage::createImageRoll(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createImageRoll";
    const FileList& files = fileList(props, fn);
    const LocationList& at = locationList(props, fn);
    if (at.size() < files.size()) badRecord(fn, "`location` has fewer entries than `file`");
    std::vector<eng::Picture*> out;
    out.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        out.push_back(picture(group, files[i], at[i], props, {.visible = true}));
    return out;
}

std::vector<std::vector<eng::Picture*>> UtilityImage::createImageMatrix(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createImageMatrix";
    const std::string& file = singleFile(props, fn);
    const LocationMatrix& at = locationMatrix(props, fn);
    // The result has the shape of the matrix, so out[i][j] belongs to at[i][j]; an empty row stays
    // as an empty list and keeps later row numbers right.
    std::vector<std::vector<eng::Picture*>> out(at.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        out[i].reserve(at[i].size());
        for (const Location& l : at[i])
            out[i].push_back(picture(group, file, l, props, {.relative = true, .visible = true, .alpha = true}));
    }
    return out;
}

// ---- rectangles ------------------------------------------------------------

eng::Rect* UtilityImage::createRect(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createRect";
    if (!props.width || !props.height) badRecord(fn, "record needs `width` and `height`");
    auto rect = eng::make<eng::Rect>(*props.width, *props.height);
    if (props.color) rect->fill = props.color->value;
    if (props.id) rect->id = *props.id; // the Rect itself defaults to " "
    eng::Rect* raw = rect.get();
    finish(group, std::move(rect), singleLocation(props, fn), props, {});
    return raw;
}

// ---- texts -----------------------------------------------------------------

eng::Text* UtilityImage::text(eng::Group& group, Location at, const Props& props) {
    // The record's scale is skipped for texts, so a record shared with pictures leaves the text at
    // its font size; Relayout does not scale texts either.
    auto t = eng::make<eng::Text>(engine_.measureText, props.string ? props.string->value : std::string(),
                                  props.font ? *props.font : std::string(app::ScreenLayout::font),
                                  props.fontSize.value_or(0.0));
    if (props.color) t->color = props.color->value;
    eng::Text* raw = t.get();
    // Texts ignore `alpha` on purpose: the pick game keeps its prize texts in
    // a record with opacity 0 and still shows them.
    finish(group, std::move(t), at, props, {.visible = true}, /*applyScale=*/false);
    return raw;
}

eng::Text* UtilityImage::createText(eng::Group& group, const Props& props) {
    return text(group, singleLocation(props, "createText"), props);
}

std::vector<eng::Text*> UtilityImage::createTextArray(eng::Group& group, const Props& props) {
    const LocationList& at = locationList(props, "createTextArray");
    std::vector<eng::Text*> out;
    out.reserve(at.size());
    for (const Location& l : at) out.push_back(text(group, l, props));
    return out;
}

eng::Text* UtilityImage::updateText(eng::Text& t, const Props& props) {
    // The head-up displays call this every frame: setText and setFont skip
    // unchanged values, and nothing here allocates.
    if (props.string) t.setText(props.string->value);
    // With one of the two keys given, the other value is read back from the text, so a new size
    // keeps the font and the reverse.
    if (props.font || props.fontSize) t.setFont(props.font ? *props.font : t.font(), props.fontSize.value_or(t.fontSize()));
    if (props.color) t.color = props.color->value;
    // The anchor is set on each call: a record without align centres the text, so an update of a
    // left-aligned text has to repeat its align.
    const eng::Point anchor = anchorFor(props.align ? std::string_view(*props.align) : std::string_view());
    t.setAnchor(anchor.x, anchor.y);
    // Unlike at creation, a missing location is allowed here and leaves the text where it is, as
    // does a list form.
    if (auto* at = std::get_if<Location>(&props.location)) {
        const eng::Point pos = place(*at);
        t.setPosition(pos.x, pos.y);
    }
    return &t;
}

// ---- buttons ---------------------------------------------------------------

std::map<std::string, eng::Button*> UtilityImage::newGeneralButtonArray(eng::Group& group, const Props& props) {
    constexpr const char* fn = "newGeneralButtonArray";
    const LocationList& at = locationList(props, fn);
    const ButtonFileList& files = buttonFiles(props, fn);
    // Locations decide the count, and files must cover them; names and events may run short, which
    // leaves a button without a name or handler.
    if (files.size() < at.size()) badRecord(fn, "`file` has fewer entries than `location`");
    std::map<std::string, eng::Button*> out;
    for (std::size_t i = 0; i < at.size(); ++i) {
        bool missing = false, pressedMissing = false;
        const eng::ImageSize size = engine_.imageSize(files[i].defaultFile, &missing);
        // The size of the pressed picture is dropped: the button is made with that of the default
        // one, and this call serves to learn whether the file is missing.
        engine_.imageSize(files[i].pressedFile, &pressedMissing);
        auto button = eng::make<eng::Button>(files[i].defaultFile, files[i].pressedFile, size.width, size.height);
        button->placeholder = missing;
        button->pressedPlaceholder = pressedMissing;
        button->name = i < props.name.size() ? props.name[i] : std::string();
        if (i < props.event.size()) button->onEvent = props.event[i];
        eng::Button* raw = button.get();
        // Buttons are always centred on their location, whatever `align` says.
        Props centred;
        // The fresh record carries over just what applies to buttons. Leaving out align gives the
        // centre anchor, and leaving out useRelativeLocation keeps the position in screen
        // coordinates.
        centred.scale = props.scale;
        centred.keepAspect = props.keepAspect;
        centred.isVisible = props.isVisible;
        finish(group, std::move(button), at[i], centred, {.visible = true});
        // The name is read through raw because button was emptied by the move. Buttons with equal
        // names share one key: the later one is returned, though both are in the group.
        out.insert_or_assign(raw->name, raw);
    }
    return out;
}

// ---- sprites ---------------------------------------------------------------

std::shared_ptr<const eng::SheetInfo> UtilityImage::loadSheet(const Props& props, const char* fn) {
    if (!props.width || !props.height || !props.numFrames)
        badRecord(fn, "record needs `width`, `height` and `numFrames`");
    return engine_.sheet(singleFile(props, fn), static_cast<int>(*props.width), static_cast<int>(*props.height),
                         *props.numFrames);
}

eng::Sprite* UtilityImage::sprite(eng::Group& group, std::shared_ptr<const eng::SheetInfo> sheet, Location at,
                                  const Props& props, Honour honour) {
    // Without `time` a pass shows each frame for one 30 fps frame.
    const eng::Ticks passTime =
        props.time ? eng::ms(*props.time) : static_cast<eng::Ticks>(sheet->numFrames) * eng::TicksPerFrame;
    // passTime is worked out above, since the sheet pointer is empty after this move. A 12-frame
    // sheet without `time` runs 12 * TicksPerFrame, about 0.4 s a pass.
    auto s = eng::make<eng::Sprite>(std::move(sheet), passTime, props.loop, &engine_.scheduler);
    s->sequence = "seq";
    s->setFrame(props.initialFrame.value_or(1));
    eng::Sprite* raw = s.get();
    finish(group, std::move(s), at, props, honour);
    return raw;
}

eng::Sprite* UtilityImage::createSprite(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createSprite";
    return sprite(group, loadSheet(props, fn), singleLocation(props, fn), props,
                  {.relative = true, .visible = true, .alpha = true});
}

std::vector<eng::Sprite*> UtilityImage::createSpriteArray(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createSpriteArray";
    const LocationList& at = locationList(props, fn);
    std::vector<eng::Sprite*> out;
    // An empty list returns before the sheet is loaded, so such a record may lack width, height
    // and numFrames.
    if (at.empty()) return out;
    auto sheet = loadSheet(props, fn);
    out.reserve(at.size());
    // Sprite families are hidden by their callers with alpha 0, so `isVisible`
    // is not applied here.
    for (const Location& l : at) out.push_back(sprite(group, sheet, l, props, {.relative = true, .alpha = true}));
    return out;
}

std::vector<std::vector<eng::Sprite*>> UtilityImage::createSpriteMatrix(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createSpriteMatrix";
    const LocationMatrix& at = locationMatrix(props, fn);
    std::vector<std::vector<eng::Sprite*>> out(at.size());
    std::shared_ptr<const eng::SheetInfo> sheet;
    for (std::size_t i = 0; i < at.size(); ++i) {
        out[i].reserve(at[i].size());
        for (const Location& l : at[i]) {
            // Loaded at the first location found, then shared by the sprites that follow, so a
            // matrix of empty rows needs no sheet keys.
            if (!sheet) sheet = loadSheet(props, fn);
            out[i].push_back(sprite(group, sheet, l, props, {.relative = true, .alpha = true}));
        }
    }
    return out;
}

// ---- lines -----------------------------------------------------------------

eng::Polyline* UtilityImage::createLine(eng::Group& group, const Props& props) {
    constexpr const char* fn = "createLine";
    const LocationList& at = locationList(props, fn);
    if (at.size() < 2) badRecord(fn, "a line needs at least two points");
    std::vector<eng::Point> points;
    points.reserve(at.size());
    // Points are placed one by one, so the points carry the location and the line's own position
    // is not set here.
    for (const Location& l : at) points.push_back(place(l, props.useRelativeLocation));
    auto line = eng::make<eng::Polyline>(std::move(points));
    if (props.color) line->color = props.color->value;
    if (props.width) line->strokeWidth = *props.width;
    if (props.isVisible) line->isVisible = *props.isVisible;
    if (props.alpha) line->alpha = *props.alpha;
    eng::Polyline* raw = line.get();
    // Inserted directly, not through finish(), so align and scale have no effect and no placement
    // is recorded.
    group.insertObject(std::move(line));
    return raw;
}

} // namespace ui
