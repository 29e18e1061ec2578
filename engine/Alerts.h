#pragma once
// Alerts: a title, a message, one to three buttons and a callback with the
// 1-based index of the button pressed. Drawn in-game above everything and
// modal: while one is open no other object gets a touch. Alerts opened while
// one is shown wait their turn.
//
// An alert may belong to an owner (a screen's): when the owner is destroyed
// the alert closes, or never opens, and its callback never runs.
#include "engine/Display.h"
#include "engine/Scheduler.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;

// How alerts look. The default is a plain system dialog; a game gives its
// own font, colours and button pictures. Only the drawing depends on it: the
// buttons, their order and the callback are the same in every style.
struct AlertStyle {
    std::string font = "system";
    double titleSize = 15, messageSize = 12, buttonSize = 13;
    double panelWidth = 300, maxButtonWidth = 0;  // 0: buttons share the panel's width
    Color backdrop{0, 0, 0, 0.45};
    Color panelFill{0.96, 0.96, 0.97, 0.98};
    Color frame{0.6, 0.6, 0.65, 1};
    double frameWidth = 1;          // above 1: a frame round the panel, in `frame`
    Color panelShadow{0, 0, 0, 0};  // clear: none
    Color titleBand{0, 0, 0, 0};  // behind the title; clear: none
    Color titleColor{0.05, 0.05, 0.1, 1};
    Color messageColor{0.15, 0.15, 0.2, 1};
    Color textShadow{0, 0, 0, 0};  // under title and labels; clear: none
    Color buttonFill{0.2, 0.45, 0.9, 1}, buttonPressedFill{0.12, 0.3, 0.7, 1};
    Color labelColor{1, 1, 1, 1};
    // Pictures stretched over each button; empty: flat buttons in buttonFill.
    std::string buttonPicture, buttonPressedPicture;
    // The cancel button's own pictures, so it differs from the one that goes
    // ahead; empty: it looks like the others.
    std::string cancelPicture, cancelPressedPicture;
    // Appear and disappear: the panel grows in from `appearScale` as it fades
    // in, and shrinks out as it fades when the alert closes. 0: no animation.
    double appearMs = 0, disappearMs = 0, appearScale = 0.85;
};

struct Alert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::function<void(int index)> onComplete;
    OwnerId owner = NoOwner; // none: the alert lives until it is answered
    // The buttons the keyboard presses (1-based; 0: none): Enter the default,
    // Escape the cancel. An alert with one button takes both keys on it.
    int defaultButton = 0;
    int cancelButton = 0;
};

class Alerts {
public:
    explicit Alerts(Engine& engine) : engine_(engine) {}

    void show(Alert alert);
    bool isOpen() const { return !queue_.empty(); }
    const Alert* top() const { return queue_.empty() ? nullptr : &queue_.front(); }
    // Presses a button of the open alert; false when there is none.
    bool press(int index);
    bool pressLabel(const std::string& label);
    // Enter ("return") presses the default button, Escape the cancel one;
    // true when the key pressed a button. Any other key is left alone.
    bool onKey(const std::string& key);
    // Closes every alert of `owner` without running its callback (the engine
    // calls it when an owner is destroyed).
    void dismissOwnedBy(OwnerId owner);
    // Every alert shown so far (tests and scripts read it).
    const std::vector<Alert>& history() const { return history_; }
    void clearHistory() { history_.clear(); }

    // The layer the engine draws and hit-tests above everything.
    Group& layer() { return *layer_; }
    void setLayer(std::shared_ptr<Group> layer) { layer_ = std::move(layer); }
    // Rebuilds the dialog for the current content area.
    void layout();
    void setStyle(AlertStyle style) { style_ = std::move(style); }
    const AlertStyle& style() const { return style_; }

private:
    Engine& engine_;
    std::deque<Alert> queue_;
    std::vector<Alert> history_;
    std::shared_ptr<Group> layer_;
    AlertStyle style_;
    // The dialog on screen and what it shows, so a re-layout of the same
    // alert does not play its appearance again.
    Group* dialog_ = nullptr;
    std::string shown_;
};

} // namespace eng
