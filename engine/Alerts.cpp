/*
 * Queues modal alerts and draws the front one as a dialog built from display objects. Showing,
 * answering or dismissing an alert changes the queue first and then, when the front one changes,
 * calls layout, which takes down the current dialog and builds one for whatever is now in front.
 * Touches, keys and labels all end in press, so an answer takes the same path whatever its source.
 * The queue decides what is open and the dialog only pictures it, so alerts can be answered even
 * while no layer is set.
 */
#include "engine/Alerts.h"

#include "engine/Engine.h"

#include <algorithm>
#include <sstream>

namespace eng {

namespace {
constexpr double Pad = 12, ButtonHeight = 30, ButtonGap = 8;

// Greedy wrap: words join the line until the next one would pass width. Any run of whitespace,
// line breaks included, counts as one space, and empty text gives no lines.
std::vector<std::string> wrap(const Text::Measure& measure, const std::string& font, const std::string& text,
                              double size, double width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        std::string trial = line.empty() ? word : line + " " + word;
        // Without a measure function each byte counts as half the size: at size 12 and width 276,
        // 46 bytes (276) still fit and 47 (282) wrap.
        const double w = measure ? measure(font, size, trial).x : 0.5 * size * trial.size();
        // A single word wider than the line is kept whole on its own line; without the empty check
        // an empty line would be pushed before it.
        if (w > width && !line.empty()) {
            lines.push_back(line);
            line = word;
        } else {
            line = trial;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string describe(const Alert& a) {
    std::string d = a.title + '\n' + a.message;
    for (const auto& b : a.buttons) d += '\n' + b;
    return d;
}

// Takes every touch handler out of a dialog that is going away.
void disarm(DisplayObject& o) {
    // Clearing onTouch stops new touches, and disabling a button also voids presses already held
    // on it. The walk goes down through nested groups because the buttons sit in the panel, not
    // directly in the dialog.
    o.onTouch = nullptr;
    if (o.kind() == Kind::Button) static_cast<Button&>(o).setEnabled(false);
    if (o.kind() == Kind::Group)
        for (const auto& c : static_cast<Group&>(o).children()) disarm(*c);
}
} // namespace

void Alerts::show(Alert alert) {
    // Opened from the last work of a screen that is going: nobody could answer it.
    if (alert.owner != NoOwner && !engine_.scheduler.ownerAlive(alert.owner)) return;
    if (alert.buttons.empty()) alert.buttons.push_back("OK");
    // Extra buttons are dropped from the end, so the indices of the first three keep their
    // meaning.
    if (alert.buttons.size() > 3) alert.buttons.resize(3);
    // The history gets its own copy, callback included, so whatever the callback captured stays
    // alive until clearHistory. It must be taken before the move below.
    history_.push_back(alert);
    queue_.push_back(std::move(alert));
    // Only an alert that lands in an empty queue is drawn now; a later one waits until those ahead
    // of it are answered or dismissed.
    if (queue_.size() == 1) layout();
}

bool Alerts::press(int index) {
    if (queue_.empty() || index < 1 || index > static_cast<int>(queue_.front().buttons.size())) return false;
    // The alert is moved out and the next one laid out before the callback runs, so the callback
    // sees the queue without it and may itself show or press another alert.
    Alert done = std::move(queue_.front());
    queue_.pop_front();
    layout();
    if (done.onComplete) done.onComplete(index);
    return true;
}

void Alerts::dismissOwnedBy(OwnerId owner) {
    if (owner == NoOwner || queue_.empty()) return;
    // Must be read before the erase. If only waiting alerts go, the dialog on screen is left as it
    // is.
    const bool topGoes = queue_.front().owner == owner;
    std::erase_if(queue_, [owner](const Alert& a) { return a.owner == owner; });
    if (topGoes) layout();
}

bool Alerts::onKey(const std::string& key) {
    if (queue_.empty()) return false;
    const Alert& a = queue_.front();
    // With several buttons and no default or cancel set this is 0, which press rejects, so the key
    // is reported as not handled.
    const int only = a.buttons.size() == 1 ? 1 : 0;
    if (key == "return") return press(a.defaultButton > 0 ? a.defaultButton : only);
    if (key == "escape") return press(a.cancelButton > 0 ? a.cancelButton : only);
    return false;
}

// Labels are matched exactly and the first of two equal ones wins. In {"Yes", "No"}, "No" is found
// at offset 1 and pressed as button 2.
bool Alerts::pressLabel(const std::string& label) {
    if (queue_.empty()) return false;
    const auto& b = queue_.front().buttons;
    auto it = std::find(b.begin(), b.end(), label);
    if (it == b.end()) return false;
    return press(static_cast<int>(it - b.begin()) + 1);
}

void Alerts::layout() {
    if (!layer_) return;
    const std::string showing = queue_.empty() ? std::string() : describe(queue_.front());
    // Compared before dialog_ is cleared below, since a rebuild counts as the same alert only if a
    // dialog was already up.
    const bool sameAlert = dialog_ && !queue_.empty() && showing == shown_;
    if (dialog_) {
        // The dialog that goes: it fades out when nothing follows it, else
        // it makes way at once for the next one.
        std::shared_ptr<DisplayObject> old = layer_->remove(dialog_);
        dialog_ = nullptr;
        // The fading dialog goes back into the layer purely as a picture: it is disarmed first,
        // and dialog_ is already null, so later layouts no longer touch it. Its own tween removes
        // it at the end.
        if (old && queue_.empty() && style_.disappearMs > 0) {
            disarm(*old);
            Group* going = layer_->insert(std::static_pointer_cast<Group>(old));
            for (const auto& c : going->children()) {
                if (c->kind() != Kind::Group) continue;  // the panel shrinks; the backdrop only fades
                engine_.tweens.to(c.get(), {.to = {.xScale = style_.appearScale, .yScale = style_.appearScale},
                                            .time = ms(style_.disappearMs),
                                            .easing = Easing::InQuad});
            }
            engine_.tweens.to(going, {.to = {.alpha = 0.0},
                                      .time = ms(style_.disappearMs),
                                      .easing = Easing::InQuad,
                                      .onComplete = [going] { going->removeSelf(); }});
        }
    }
    if (queue_.empty()) {
        shown_.clear();
        return;
    }
    const AlertStyle& st = style_;
    const Alert& a = queue_.front();
    const ContentArea& c = engine_.content();
    const double cx = c.centerX(), cy = c.centerY();
    // Leaves at least 10 units free at each side on a narrow screen.
    const double panelW = std::min(st.panelWidth, c.visibleWidth - 20);

    dialog_ = layer_->insert(make<Group>());
    dialog_->name = "alert";
    auto dim = make<Rect>(c.visibleWidth, c.visibleHeight);
    dim->fill = st.backdrop;
    dim->setPosition(cx, cy);
    dim->isHitTestable = true;
    dim->onTouch = [](const TouchEvent&) { return true; }; // modal: swallow touches
    Rect* backdrop = dialog_->insert(dim);

    // The panel is laid out about its own centre so that it can grow and
    // shrink in place.
    Group* panel = dialog_->insert(make<Group>());
    panel->setPosition(cx, cy);
    auto lines = wrap(engine_.measureText, st.font, a.message, st.messageSize, panelW - 2 * Pad);
    const double lineH = st.messageSize * 1.3;
    const double titleH = st.titleSize * 1.4;
    // The terms follow the order in which y advances below, so a change to one needs the same
    // change to the other. With sizes 15 and 12 and two lines: 12 + 21 + 6 + 31.2 + 12 + 30 + 12 =
    // 124.2.
    const double panelH = Pad + titleH + Pad * 0.5 + lines.size() * lineH + Pad + ButtonHeight + Pad;
    const double top = -panelH / 2;

    if (st.panelShadow.a > 0) {
        auto shadow = make<Rect>(panelW, panelH);
        shadow->fill = st.panelShadow;
        shadow->setPosition(3, 4);
        panel->insert(shadow);
    }
    if (st.frameWidth > 1) {
        // A frame of its own colour, the panel inset within it.
        auto frame = make<Rect>(panelW, panelH);
        frame->fill = st.frame;
        panel->insert(frame);
        auto body = make<Rect>(panelW - 2 * st.frameWidth, panelH - 2 * st.frameWidth);
        body->fill = st.panelFill;
        body->stroke = {0, 0, 0, 0.35};
        body->strokeWidth = 1;
        panel->insert(body);
    } else {
        auto body = make<Rect>(panelW, panelH);
        body->fill = st.panelFill;
        body->stroke = st.frame;
        body->strokeWidth = st.frameWidth;
        panel->insert(body);
    }
    if (st.titleBand.a > 0) {
        auto band = make<Rect>(panelW - 2 * st.frameWidth, titleH + Pad * 0.8);
        band->fill = st.titleBand;
        band->setAnchor(0.5, 0);
        band->setPosition(0, top + st.frameWidth);
        panel->insert(band);
    }

    // Adds one line of text centred on x, with ay choosing which height of the text sits on y. The
    // shadow goes in first so that it lies behind the text.
    auto text = [&](const std::string& s, double size, Color colour, double x, double y, double ay) {
        if (st.textShadow.a > 0) {
            auto shade = make<Text>(engine_.measureText, s, st.font, size);
            shade->color = st.textShadow;
            shade->setAnchor(0.5, ay);
            shade->setPosition(x + 1, y + 1.5);
            panel->insert(shade);
        }
        auto t = make<Text>(engine_.measureText, s, st.font, size);
        t->color = colour;
        t->setAnchor(0.5, ay);
        t->setPosition(x, y);
        return panel->insert(t);
    };
    double y = top + Pad;
    text(a.title, st.titleSize, st.titleColor, 0, y, 0)->name = "alertTitle";
    y += titleH + Pad * 0.5;
    for (const auto& line : lines) {
        text(line, st.messageSize, st.messageColor, 0, y, 0);
        y += lineH;
    }
    y += Pad;
    const int n = static_cast<int>(a.buttons.size());
    // Two buttons in a 300 panel get (300 - 24 - 8) / 2 = 134 each. Capped at 100, the row is 208
    // wide and starts at -104, so it stays centred.
    double bw = (panelW - 2 * Pad - (n - 1) * ButtonGap) / n;
    if (st.maxButtonWidth > 0) bw = std::min(bw, st.maxButtonWidth);
    const double rowW = n * bw + (n - 1) * ButtonGap;
    for (int i = 0; i < n; ++i) {
        const int index = i + 1;
        const double bx = -rowW / 2 + i * (bw + ButtonGap);
        if (!st.buttonPicture.empty()) {
            // A lone button keeps the ordinary picture even if it is marked as the cancel button.
            const bool cancels = n > 1 && index == a.cancelButton && !st.cancelPicture.empty();
            auto b = make<Button>(cancels ? st.cancelPicture : st.buttonPicture,
                                  cancels ? st.cancelPressedPicture : st.buttonPressedPicture, bw, ButtonHeight);
            b->setAnchor(0, 0);
            b->setPosition(bx, y);
            b->name = a.buttons[i];
            b->onEvent = [this, index](const ButtonEvent& e) {
                if (e.phase == "ended") press(index);
            };
            panel->insert(b);
        } else {
            auto b = make<Rect>(bw, ButtonHeight);
            b->fill = st.buttonFill;
            b->setAnchor(0, 0);
            b->setPosition(bx, y);
            b->name = a.buttons[i];
            Rect* raw = b.get();
            // Copied by value because setStyle can replace the style while this dialog is still
            // up.
            const Color normal = st.buttonFill, pressed = st.buttonPressedFill;
            b->onTouch = [this, raw, index, normal, pressed](const TouchEvent& e) {
                if (e.phase == TouchPhase::Began) raw->fill = pressed;
                // press takes this dialog down, so raw is not used after it; the else keeps the
                // colour reset to cancels and to releases outside the button.
                if (e.phase == TouchPhase::Ended && raw->contains(e.x, e.y)) press(index);
                else if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) raw->fill = normal;
                return true;
            };
            panel->insert(b);
        }
        text(a.buttons[i], st.buttonSize, st.labelColor, bx + bw / 2, y + ButtonHeight / 2, 0.5);
    }

    if (!sameAlert && st.appearMs > 0) {
        // Grows in from a little smaller while the backdrop darkens. The
        // panel never starts fully transparent, so a tap on the first frame
        // still finds its buttons.
        panel->setScale(st.appearScale, st.appearScale);
        panel->alpha = 0.25;
        backdrop->alpha = 0;
        // Scale and opacity run as separate tweens because their easings differ: OutBack
        // overshoots before it settles, which suits a size but would carry alpha past 1.
        engine_.tweens.to(panel, {.to = {.xScale = 1.0, .yScale = 1.0}, .time = ms(st.appearMs), .easing = Easing::OutBack});
        engine_.tweens.to(panel, {.to = {.alpha = 1.0}, .time = ms(st.appearMs), .easing = Easing::OutQuad});
        engine_.tweens.to(backdrop, {.to = {.alpha = 1.0}, .time = ms(st.appearMs), .easing = Easing::OutQuad});
    }
    shown_ = showing;
}

} // namespace eng
