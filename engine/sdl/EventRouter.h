#pragma once
// Turns SDL events into engine input: mouse and touch fingers into touches
// in content coordinates, wheel and trackpad swipes into wheel scrolls, keys
// into key names, and the return to the foreground into the engine's
// application-resume event. No window needed: tests feed it events.
#include "engine/Engine.h"

#include <SDL.h>

#include <functional>
#include <string>

namespace sdl {

// Content units per wheel notch.
inline constexpr double WheelUnitsPerNotch = 40;
// The mouse's touch id (fingers use their SDL finger id).
inline constexpr int MouseTouchId = 0;

// The engine's name for a key ("escape", "space", "return", "left",
// "right", "up", "down", "a" …), empty for keys the game has no use for.
std::string keyName(SDL_Keycode key);

class EventRouter {
public:
    explicit EventRouter(eng::Engine& engine) : engine_(engine) {}

    // Window size in SDL's event coordinates (points) and in drawable
    // pixels; mouse positions are scaled from one to the other.
    void setSizes(int windowW, int windowH, int drawableW, int drawableH);

    // Handles one event. Returns false for a quit request.
    bool handle(const SDL_Event& event);

    // Called on a size change, minimise and restore: the backend reads the
    // drawable size and tells the engine.
    std::function<void()> onWindowChanged;
    bool isMinimized() const { return minimized_; }

private:
    eng::Point contentOfWindowPoint(double x, double y) const;
    eng::Point contentOfFinger(double nx, double ny) const;

    eng::Engine& engine_;
    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
    bool mouseDown_ = false;
    bool minimized_ = false;
    bool resumePending_ = false;
};

} // namespace sdl
