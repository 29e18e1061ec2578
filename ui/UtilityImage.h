#pragma once
// The display-object factory: every screen builds its pictures, texts,
// sprites, lines, rectangles and button rows from property records (Props.h)
// laid out on the 640 × 360 design board.
//
// Placement: a design location (lx, ly) is put at
//   (xCenter + lx × xScale, yCenter + ly × yScale)
// of the current GameTables; functions that honour `useRelativeLocation`
// put it at (lx × xScale, ly × yScale) from the receiving group's origin
// instead. Sizes are the files' own (pictures load at full resolution, one
// pixel = one content unit); `scale` multiplies them.
//
// Every object goes through the same steps in this order: created from its
// file, scaled by `scale`, inserted at the top of the group, anchored by
// `align`, placed, then `isVisible` and `alpha` where the function honours
// them. Which keys a function honours:
//
//   function                          relative  isVisible  alpha  other
//   createImage                       yes       yes        yes
//   createImageArray                  no        yes        yes    id = "1", "2", …
//   createImageMulti / …ByName / Roll no        yes        no
//   createImageMatrix                 yes       yes        yes
//   createRect                        no        no         no     id (default " "), color
//   createText / createTextArray      no        yes        no     no scale; always opaque
//   updateText                        no        no         no     no scale
//   newGeneralButtonArray             no        yes        no     always centre-anchored
//   createSprite                      yes       yes        yes    initialFrame
//   createSpriteArray / …Matrix       yes       no         yes    initialFrame
//   createLine                        yes       yes        yes    no scale, no align
//
// Ownership: the group owns what is created; the returned raw pointers stay
// valid while the object is in its group (the screen's lifetime). The
// factory keeps no state between calls. A record that lacks a key the
// function needs is a programming error (stderr message, abort).
#include "app/GameTables.h"
#include "engine/Display.h"
#include "ui/Props.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace ui {

// The anchor that `align` selects, as fractions of width and height.
// Matching is exact and case-sensitive; anything else (absent, "center",
// "Center", "topright", …) is the centre.
eng::Point anchorFor(std::string_view align);

class UtilityImage {
public:
    // `layout` is read on every call, so a rebuilt table (after a resize)
    // takes effect at once. Both must outlive the factory.
    UtilityImage(eng::Engine& engine, const app::GameTables& layout);

    // Screen position of a design location (see the placement rule above).
    eng::Point place(Location location, bool relative = false) const;

    eng::Picture* createImage(eng::Group& group, const Props& props);
    std::vector<eng::Picture*> createImageArray(eng::Group& group, const Props& props);
    std::vector<eng::Picture*> createImageMulti(eng::Group& group, const Props& props);
    std::map<std::string, eng::Picture*> createImageMultiByName(eng::Group& group, const Props& props);
    std::vector<eng::Picture*> createImageRoll(eng::Group& group, const Props& props);
    std::vector<std::vector<eng::Picture*>> createImageMatrix(eng::Group& group, const Props& props);

    eng::Rect* createRect(eng::Group& group, const Props& props);

    eng::Text* createText(eng::Group& group, const Props& props);
    std::vector<eng::Text*> createTextArray(eng::Group& group, const Props& props);
    // Sets the text's content, font, size, colour and anchor from the record
    // (keys absent from the record leave the text as it is) and moves it to
    // `location`. Called 30 times a second by the head-up displays: the same
    // content is not measured again and nothing is created.
    eng::Text* updateText(eng::Text& text, const Props& props);

    // One push button per `location`: pictures `file`[i], identifier and
    // map key `name`[i] ("" when absent; a repeated name keeps the last
    // button), handler `event`[i] when present.
    std::map<std::string, eng::Button*> newGeneralButtonArray(eng::Group& group, const Props& props);

    // Sprites: the sheet `file` cut into `numFrames` frames of `width` ×
    // `height`, loaded once per call and shared by every sprite of the call.
    // Each sprite has the one sequence "seq" (frames 1..numFrames, `time` ms
    // per pass, one frame per 30 fps frame when absent; `loop` passes, 0 =
    // forever) and stands still on frame 1, or on `initialFrame`.
    eng::Sprite* createSprite(eng::Group& group, const Props& props);
    std::vector<eng::Sprite*> createSpriteArray(eng::Group& group, const Props& props);
    std::vector<std::vector<eng::Sprite*>> createSpriteMatrix(eng::Group& group, const Props& props);

    // A polyline through the `location` points (at least two), stroke
    // `color`, stroke `width` in screen units (not scaled).
    eng::Polyline* createLine(eng::Group& group, const Props& props);

private:
    struct Honour {
        bool relative = false;
        bool visible = false;
        bool alpha = false;
    };
    eng::Picture* picture(eng::Group& group, const std::string& file, Location at, const Props& props,
                          Honour honour);
    eng::Sprite* sprite(eng::Group& group, std::shared_ptr<const eng::SheetInfo> sheet, Location at,
                        const Props& props, Honour honour);
    std::shared_ptr<const eng::SheetInfo> loadSheet(const Props& props, const char* function);
    eng::Text* text(eng::Group& group, Location at, const Props& props);
    // The common steps after creation: scale, insert, anchor, place, visibility, opacity.
    void finish(eng::Group& group, std::shared_ptr<eng::DisplayObject> object, Location at, const Props& props,
                Honour honour, bool applyScale = true);

    eng::Engine& engine_;
    const app::GameTables& layout_;
};

} // namespace ui
