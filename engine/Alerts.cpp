#include "engine/Alerts.h"

#include "engine/Engine.h"

#include <algorithm>
#include <sstream>

namespace eng {

namespace {
// Alerts look like the system's own dialogs, not like the game's art.
constexpr const char* AlertFont = "system";
constexpr double TitleSize = 15, MessageSize = 12, ButtonSize = 13;
constexpr double PanelWidth = 300, Pad = 12, ButtonHeight = 30;

std::vector<std::string> wrap(const Text::Measure& measure, const std::string& text, double size, double width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word, line;
    while (words >> word) {
        std::string trial = line.empty() ? word : line + " " + word;
        const double w = measure ? measure(AlertFont, size, trial).x : 0.5 * size * trial.size();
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
} // namespace

void Alerts::show(Alert alert) {
    if (alert.buttons.empty()) alert.buttons.push_back("OK");
    if (alert.buttons.size() > 3) alert.buttons.resize(3);
    history_.push_back(alert);
    queue_.push_back(std::move(alert));
    if (queue_.size() == 1) layout();
}

bool Alerts::press(int index) {
    if (queue_.empty() || index < 1 || index > static_cast<int>(queue_.front().buttons.size())) return false;
    Alert done = std::move(queue_.front());
    queue_.pop_front();
    layout();
    if (done.onComplete) done.onComplete(index);
    return true;
}

bool Alerts::pressLabel(const std::string& label) {
    if (queue_.empty()) return false;
    const auto& b = queue_.front().buttons;
    auto it = std::find(b.begin(), b.end(), label);
    if (it == b.end()) return false;
    return press(static_cast<int>(it - b.begin()) + 1);
}

void Alerts::layout() {
    if (!layer_) return;
    layer_->clear();
    if (queue_.empty()) return;
    const Alert& a = queue_.front();
    const ContentArea& c = engine_.content();
    const double cx = c.centerX(), cy = c.centerY();
    const double panelW = std::min(PanelWidth, c.visibleWidth - 20);

    auto dim = make<Rect>(c.visibleWidth, c.visibleHeight);
    dim->fill = {0, 0, 0, 0.45};
    dim->setPosition(cx, cy);
    dim->isHitTestable = true;
    dim->onTouch = [](const TouchEvent&) { return true; }; // modal: swallow touches
    layer_->insert(dim);

    auto lines = wrap(engine_.measureText, a.message, MessageSize, panelW - 2 * Pad);
    const double lineH = MessageSize * 1.3;
    const double panelH = Pad + TitleSize * 1.4 + lines.size() * lineH + Pad + ButtonHeight + Pad;
    auto panel = make<Rect>(panelW, panelH);
    panel->fill = {0.96, 0.96, 0.97, 0.98};
    panel->stroke = {0.6, 0.6, 0.65, 1};
    panel->strokeWidth = 1;
    panel->setPosition(cx, cy);
    layer_->insert(panel);

    double y = cy - panelH / 2 + Pad;
    auto title = make<Text>(engine_.measureText, a.title, AlertFont, TitleSize);
    title->color = {0.05, 0.05, 0.1, 1};
    title->setAnchor(0.5, 0);
    title->setPosition(cx, y);
    title->name = "alertTitle";
    layer_->insert(title);
    y += TitleSize * 1.4;
    for (const auto& line : lines) {
        auto t = make<Text>(engine_.measureText, line, AlertFont, MessageSize);
        t->color = {0.15, 0.15, 0.2, 1};
        t->setAnchor(0.5, 0);
        t->setPosition(cx, y);
        layer_->insert(t);
        y += lineH;
    }
    y += Pad;
    const int n = static_cast<int>(a.buttons.size());
    const double gap = 8;
    const double bw = (panelW - 2 * Pad - (n - 1) * gap) / n;
    for (int i = 0; i < n; ++i) {
        auto b = make<Rect>(bw, ButtonHeight);
        b->fill = {0.2, 0.45, 0.9, 1};
        b->setAnchor(0, 0);
        b->setPosition(cx - panelW / 2 + Pad + i * (bw + gap), y);
        b->name = a.buttons[i];
        Rect* raw = b.get();
        const int index = i + 1;
        b->onTouch = [this, raw, index](const TouchEvent& e) {
            if (e.phase == TouchPhase::Began) raw->fill = {0.12, 0.3, 0.7, 1};
            if (e.phase == TouchPhase::Ended && raw->contains(e.x, e.y)) press(index);
            else if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) raw->fill = {0.2, 0.45, 0.9, 1};
            return true;
        };
        layer_->insert(b);
        auto label = make<Text>(engine_.measureText, a.buttons[i], AlertFont, ButtonSize);
        label->setPosition(raw->x + bw / 2, y + ButtonHeight / 2);
        layer_->insert(label);
    }
}

} // namespace eng
