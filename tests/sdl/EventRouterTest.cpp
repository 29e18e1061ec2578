// Input translation, fed with synthetic SDL events (no window).
#include "engine/sdl/EventRouter.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;

// Holds a pointer to a vector the fixture owns, so the names stay readable whatever the scene
// manager does with the scene itself.
struct Recorder : Scene {
    std::vector<std::string>* keys;
    explicit Recorder(std::vector<std::string>* k) : keys(k) {}
    bool onKey(const std::string& key) override {
        keys->push_back(key);
        return true;
    }
};

class EventRouterTest : public ::testing::Test {
protected:
    EventRouterTest() {
        // The factory hands the scene the fixture's own vector. The frame advanced below gives the
        // scene change time to run before a test sends its first key.
        engine.scenes.registerScene("S", [this] { return std::make_unique<Recorder>(&keys); });
        engine.scenes.gotoScene("S");
        engine.advance(frames(1));
        // A high-density window: 640 × 360 points, 1280 × 720 pixels.
        router.setSizes(640, 360, 1280, 720);
        // Centred on (240, 160) at 480 × 320, the pad covers the whole content area, so a touch
        // anywhere in the window lands in the touches vector.
        auto pad = engine.sceneLayer().insert(make<Rect>(480, 320));
        pad->setPosition(240, 160);
        pad->onTouch = [this](const TouchEvent& e) {
            touches.push_back(e);
            return true;
        };
        engine.onApplicationResume([this] { ++resumes; });
    }
    // SDL_Event is a union, so motion and button events each fill their own member. The motion's
    // button state is not set, so a drag can only be told from the press that came before it.
    SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    SDL_Event key(SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    // The router is built on the engine, so the engine must be declared first.
    Engine engine{{.windowWidth = 1280, .windowHeight = 720}};
    sdl::EventRouter router{engine};
    std::vector<TouchEvent> touches;
    std::vector<std::string> keys;
    int resumes = 0;
};

// Five events give three touches, as the motion before the press and the second release are
// dropped. The press at point (320, 180) is pixel (640, 360), which is content (240, 160).
TEST_F(EventRouterTest, mouseDragBecomesOneTouchInContentCoordinates) {
    router.handle(mouse(SDL_MOUSEMOTION, 10, 10)); // no button held: nothing
    router.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 180));
    router.handle(mouse(SDL_MOUSEMOTION, 0, 0));
    router.handle(mouse(SDL_MOUSEBUTTONUP, 0, 0));
    router.handle(mouse(SDL_MOUSEBUTTONUP, 0, 0)); // a stray release
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    // The window's middle point is the content's centre.
    EXPECT_NEAR(touches[0].x, 240, 1e-9);
    EXPECT_NEAR(touches[0].y, 160, 1e-9);
    // Its top-left corner is the top-left of the visible part.
    EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
    // The width fills the window at 1280 / 480 pixels a unit, so 720 pixels show 270 of the 320
    // units and visibleY is 25, not 0.
    EXPECT_NEAR(touches[1].x, engine.content().visibleX, 1e-9);
    EXPECT_NEAR(touches[1].y, engine.content().visibleY, 1e-9);
    EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
}

// Finger positions are fractions of the window, so 0.5 is the centre. SDL also sends mouse events
// made from touches, marked SDL_TOUCH_MOUSEID; if they got through, one tap would count twice.
TEST_F(EventRouterTest, fingersCarryTheirIdAndTheirMouseCopiesAreIgnored) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.5f;
    router.handle(f);
    router.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_TOUCH_MOUSEID));
    router.handle(mouse(SDL_MOUSEMOTION, 320, 180, SDL_TOUCH_MOUSEID));
    f.type = SDL_FINGERUP;
    router.handle(f);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].touchId, 7);
    EXPECT_NEAR(touches[0].x, 240, 1e-6);
    EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
}

TEST_F(EventRouterTest, wheelNotchScrollsTheDragSurfaceByFortyUnits) {
    // The fixture's pad has to go, as it covers the area the surface is placed on.
    engine.sceneLayer().clear();
    // A surface over the right half only: the wheel acts where the pointer is.
    auto drag = engine.sceneLayer().insert(make<DragSurface>(240, 320));
    drag->setPosition(360, 160);
    drag->contentWidth = 2000;
    // Sets the precise deltas but not the whole-number ones, so the router has to read the former.
    // Point 480 is content x 360, the middle of the surface; point 100 is content x 75, left of
    // its edge at 240.
    auto wheel = [&](int x, int y, int atX = 480) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.mouseX = atX; // window points
        e.wheel.mouseY = 180;
        e.wheel.preciseX = static_cast<float>(x);
        e.wheel.preciseY = static_cast<float>(y);
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        router.handle(e);
    };
    // In notches the offset goes 0, -1, -3, -2 and stays at -2. Down and right both move towards
    // later content although their deltas have opposite signs.
    wheel(0, -1); // scroll down a notch: later content comes in
    EXPECT_DOUBLE_EQ(drag->scrollX(), -sdl::WheelUnitsPerNotch);
    wheel(2, 0); // swipe right
    EXPECT_DOUBLE_EQ(drag->scrollX(), -3 * sdl::WheelUnitsPerNotch);
    wheel(0, 1);
    EXPECT_DOUBLE_EQ(drag->scrollX(), -2 * sdl::WheelUnitsPerNotch);
    wheel(0, -1, 100); // over the left half
    EXPECT_DOUBLE_EQ(drag->scrollX(), -2 * sdl::WheelUnitsPerNotch);
}

// Eight keys give seven names: both enter keys are "return", and F5 has no name and reaches no
// scene.
TEST_F(EventRouterTest, keysArriveByNameOncePerPress) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_LEFT, SDLK_RIGHT, SDLK_a, SDLK_F5})
        router.handle(key(k));
    router.handle(key(SDLK_SPACE, true)); // auto-repeat of a held key
    EXPECT_EQ(keys, (std::vector<std::string>{"escape", "space", "return", "return", "left", "right", "a"}));
}

// Focus resumes the application only after a minimise, and the first focus uses that up, so the
// second adds nothing. Entering the foreground resumes without a minimise before it.
TEST_F(EventRouterTest, focusAfterMinimiseResumesTheApplicationOnce) {
    int changes = 0;
    router.onWindowChanged = [&] { ++changes; };
    router.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED)); // an ordinary click into the window
    EXPECT_EQ(resumes, 0);
    router.handle(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(router.isMinimized());
    router.handle(window(SDL_WINDOWEVENT_RESTORED));
    router.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    router.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(resumes, 1);
    EXPECT_FALSE(router.isMinimized());
    EXPECT_EQ(changes, 2);
    SDL_Event fg{};
    fg.type = SDL_APP_DIDENTERFOREGROUND;
    router.handle(fg);
    EXPECT_EQ(resumes, 2);
}

// The return value of handle tells the host loop whether to go on, so an event that changes
// nothing here must still return true.
TEST_F(EventRouterTest, quitEventEndsTheLoop) {
    SDL_Event q{};
    q.type = SDL_QUIT;
    EXPECT_FALSE(router.handle(q));
    EXPECT_TRUE(router.handle(window(SDL_WINDOWEVENT_EXPOSED)));
}

} // namespace
