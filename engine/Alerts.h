#pragma once
// Alerts: a title, a message, one to three buttons and a callback with the
// 1-based index of the button pressed. Drawn in-game above everything and
// modal: while one is open no other object gets a touch. Alerts opened while
// one is shown wait their turn.
#include "engine/Display.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Engine;

struct Alert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::function<void(int index)> onComplete;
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
    // Every alert shown so far (tests and scripts read it).
    const std::vector<Alert>& history() const { return history_; }

    // The layer the engine draws and hit-tests above everything.
    Group& layer() { return *layer_; }
    void setLayer(std::shared_ptr<Group> layer) { layer_ = std::move(layer); }
    // Rebuilds the dialog for the current content area.
    void layout();

private:
    Engine& engine_;
    std::deque<Alert> queue_;
    std::vector<Alert> history_;
    std::shared_ptr<Group> layer_;
};

} // namespace eng
