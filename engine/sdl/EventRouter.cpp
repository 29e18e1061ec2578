/*
 * Translates each SDL event into a call on the engine, with positions turned into content
 * coordinates first. Mouse and finger events end as touches, so the engine sees one kind of
 * pointer input. setSizes has to be kept current, because the position conversions scale by the
 * sizes it stored. A few flags carry state between events: whether the left button is held, and
 * whether a minimise still awaits its resume.
 */
#include "engine/sdl/EventRouter.h"

#include <algorithm>
#include <cctype>

namespace sdl {

std::string keyName(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return "escape"; // the phone's back button
    case SDLK_SPACE: return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    default: break;
    }
    // SDL's codes for these keys are their ASCII characters, lower case even with Shift held, so
    // SDLK_a (97) becomes "a".
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
        return std::string(1, static_cast<char>(key));
    return {};
}

// Sizes are held at 1 or more, so a window reported as 0 wide cannot cause a division by zero in
// contentOfWindowPoint.
void EventRouter::setSizes(int windowW, int windowH, int drawableW, int drawableH) {
    windowW_ = std::max(1, windowW);
    windowH_ = std::max(1, windowH);
    drawableW_ = std::max(1, drawableW);
    drawableH_ = std::max(1, drawableH);
}

eng::Point EventRouter::contentOfWindowPoint(double x, double y) const {
    // High-density displays report events in points, not pixels.
    return engine_.toContent(x * drawableW_ / windowW_, y * drawableH_ / windowH_);
}

// SDL gives finger positions as fractions of the window, so the drawable size alone scales them:
// 0.5 across 1600 pixels is pixel 800.
eng::Point EventRouter::contentOfFinger(double nx, double ny) const {
    return engine_.toContent(nx * drawableW_, ny * drawableH_);
}

bool EventRouter::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touch screens also send mouse events; the finger events carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const eng::Point p = contentOfWindowPoint(e.button.x, e.button.y);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down == mouseDown_) break; // a lost release (focus change) must not start a second touch
        mouseDown_ = down;
        engine_.touch(down ? eng::TouchPhase::Began : eng::TouchPhase::Ended, p.x, p.y, MouseTouchId);
        break;
    }
    case SDL_MOUSEMOTION:
        // Motion counts only while the left button is held; a hovering mouse has no touch to move.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        {
            const eng::Point p = contentOfWindowPoint(e.motion.x, e.motion.y);
            engine_.touch(eng::TouchPhase::Moved, p.x, p.y, MouseTouchId);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const eng::Point p = contentOfFinger(e.tfinger.x, e.tfinger.y);
        const auto phase = e.type == SDL_FINGERDOWN ? eng::TouchPhase::Began
                           : e.type == SDL_FINGERUP ? eng::TouchPhase::Ended
                                                    : eng::TouchPhase::Moved;
        engine_.touch(phase, p.x, p.y, static_cast<int>(e.tfinger.fingerId));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // Scrolling right or down brings later content in: the offset falls.
        const double dx = -e.wheel.preciseX * flip * WheelUnitsPerNotch;
        // One notch with preciseY 1 gives dy = 40, or -40 when the system reports flipped
        // scrolling.
        const double dy = e.wheel.preciseY * flip * WheelUnitsPerNotch;
        const eng::Point p = contentOfWindowPoint(e.wheel.mouseX, e.wheel.mouseY);
        engine_.wheel(dx, dy, p.x, p.y);
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.repeat) break; // holding Space must not start a spin per repeat
        if (auto name = keyName(e.key.keysym.sym); !name.empty()) engine_.key(name);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        // SDL can send both events for one resize, so onWindowChanged may run twice with the same
        // size.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            if (onWindowChanged) onWindowChanged();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            // Stays set through the restore event until focus returns, so the engine resumes once
            // per minimise and a plain focus change does not resume it.
            resumePending_ = true;
            if (onWindowChanged) onWindowChanged();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            if (onWindowChanged) onWindowChanged();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (resumePending_) {
                resumePending_ = false;
                minimized_ = false;
                engine_.applicationResumed();
            }
            break;
        default: break;
        }
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        // Cleared here so that a focus event arriving afterwards does not resume the engine a
        // second time.
        resumePending_ = false;
        engine_.applicationResumed();
        break;
    default: break;
    }
    return true;
}

} // namespace sdl
