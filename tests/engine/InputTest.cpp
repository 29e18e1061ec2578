// Touches: hit testing, focus, buttons, modal layers, the drag surface, alerts.
#include "engine/Engine.h"
#include "engine/headless/TestHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eng::ms;
using eng::TouchPhase;

// Fixture for tests that drive an engine directly, without the harness. Each handler made here
// writes into one shared log, so a test checks both who got a touch and in which order.
class Touches : public ::testing::Test {
protected:
    // A 100 × 100 rectangle with its top-left corner at (x, y) that logs what it gets.
    eng::Rect* box(const std::string& name, double x, double y, bool takes = true) {
        // The layer keeps the rectangle alive and hands back a plain pointer, which stays usable
        // only while the object remains in the display tree.
        auto* r = engine.sceneLayer().insert(eng::make<eng::Rect>(100, 100));
        r->name = name;
        // Without this the position would name the centre, as it does for the buttons in this
        // file.
        r->setAnchor(0, 0);
        r->setPosition(x, y);
        // The line is logged before the answer is returned, so a box made with takes = false still
        // leaves a trace of the touch it declined.
        r->onTouch = [this, name, takes](const eng::TouchEvent& e) {
            log.push_back(name + " " + eng::phaseName(e.phase));
            return takes;
        };
        return r;
    }
    void touch(TouchPhase phase, double x, double y) { engine.touch(phase, x, y); }
    // No frame passes between the two phases, so a tap tests pure touch routing, with no animation
    // or timer involved.
    void tapAt(double x, double y) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }

    // Declared before the engine so that it is destroyed after it: handlers living in the engine
    // write here.
    std::vector<std::string> log;
    eng::Engine engine{eng::Engine::Config{}};
};

TEST_F(Touches, theTopmostObjectUnderTheFingerGetsItAndADeclinedTouchFallsThrough) {
    // low covers 0..100 and high 50..150 on both axes, so (75, 75) lies in both boxes and (25, 25)
    // in low alone.
    box("low", 0, 0);
    auto* high = box("high", 50, 50);
    tapAt(75, 75);
    tapAt(25, 25);
    EXPECT_EQ(log, (std::vector<std::string>{"high began", "high ended", "low began", "low ended"}));
    EXPECT_EQ(engine.hitTest(75, 75), high);

    log.clear();
    // Declining the began phase gives up the whole touch: the ended phase goes straight to low,
    // which accepted it, and high is not asked again.
    high->onTouch = [this](const eng::TouchEvent& e) {
        log.push_back(std::string("high declines ") + eng::phaseName(e.phase));
        return false;
    };
    tapAt(75, 75);
    EXPECT_EQ(log, (std::vector<std::string>{"high declines began", "low began", "low ended"}));
}

TEST_F(Touches, hiddenObjectsAndTransparentOnesGetNoTouches) {
    box("low", 0, 0);
    auto* high = box("high", 0, 0);
    // parentVisible is applied to a group around the upper box; the other settings are applied to
    // the box itself. taker names the box expected to get the began phase.
    struct Case {
        const char* what;
        bool visible, parentVisible;
        double alpha;
        bool hitTestable;
        const char* taker;
    };
    const Case cases[] = {
        {"hidden", false, true, 1, false, "low"},
        {"parent hidden", true, false, 1, false, "low"},
        {"transparent", true, true, 0, false, "low"},
        {"transparent but hit-testable", true, true, 0, true, "high"},
        {"visible", true, true, 1, false, "high"},
    };
    // The group is inserted after low, so whatever it contains lies above low.
    auto* parent = engine.sceneLayer().insert(eng::make<eng::Group>());
    // Moves the box from the scene layer into the group. The layer call takes shared ownership,
    // hence shared_from_this instead of the plain pointer.
    parent->insertObject(high->shared_from_this());
    for (const Case& c : cases) {
        log.clear();
        // Each row sets all four properties, so nothing carries over from the row before it.
        high->isVisible = c.visible;
        parent->isVisible = c.parentVisible;
        high->alpha = c.alpha;
        high->isHitTestable = c.hitTestable;
        touch(TouchPhase::Began, 50, 50);
        // Ends the touch, so that the next row's began phase does not find this finger still down.
        touch(TouchPhase::Cancelled, 50, 50);
        // Must stop the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(log.empty()) << c.what;
        EXPECT_EQ(log.front(), std::string(c.taker) + " began") << c.what;
    }
}

// Adds one button to the touch fixture. Its events go to the same log as the boxes, with the
// prefix "button".
class Buttons : public Touches {
protected:
    Buttons() {
        auto b = eng::make<eng::Button>("up.png", "down.png", 60, 30);
        b->setPosition(100, 100); // centred there: 70..130 × 85..115
        b->onEvent = [this](const eng::ButtonEvent& e) { log.push_back("button " + e.phase); };
        button = engine.sceneLayer().insert(b);
    }
    // Not owned: the scene layer holds the button.
    eng::Button* button;
};

TEST_F(Buttons, aPressedButtonKeepsTheTouchUntilItEnds) {
    // Covers 150..250 by 0..100, so the finger at (200, 50) is over it. The expected log has no
    // line from this box, which shows that a touch stays with the object that took its began
    // phase.
    auto* under = box("other", 150, 0);
    (void)under;
    touch(TouchPhase::Began, 100, 100);
    EXPECT_TRUE(button->isPressed());
    touch(TouchPhase::Moved, 200, 50); // over the other box
    // Sliding off lifts the pressed look but does not give up the touch. Released out here it
    // reports cancelled; brought back inside 70..130 first, it reports ended.
    EXPECT_FALSE(button->isPressed());
    touch(TouchPhase::Ended, 200, 50);
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 200, 50);
    touch(TouchPhase::Moved, 110, 100); // and back
    touch(TouchPhase::Ended, 110, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button moved", "button cancelled", "button began",
                                             "button moved", "button moved", "button ended"}));
}

TEST_F(Touches, aTouchBesideSmallButtonsGoesToTheNearestWithinTheMinimumTouchSize) {
    // Two 20 × 20 buttons 10 apart (centres at 110 and 140); a finger is 44 wide.
    std::vector<eng::Button*> buttons;
    // The buttons cover 100..120 and 130..150 across, and both 100..120 down, which leaves a gap
    // from 120 to 130.
    for (auto [name, x] : {std::pair{"left", 110.0}, std::pair{"right", 140.0}}) {
        auto b = eng::make<eng::Button>("up.png", "down.png", 20, 20);
        b->setPosition(x, 110);
        b->onEvent = [this, name](const eng::ButtonEvent& e) { log.push_back(std::string(name) + " " + e.phase); };
        buttons.push_back(engine.sceneLayer().insert(b));
    }
    // The minimum is set in screen pixels while the test thinks in content units, so 44 units have
    // to be multiplied by this factor.
    const double px = engine.pixelsPerUnitX();
    tapAt(124, 110);
    EXPECT_TRUE(log.empty()) << "no minimum: only a button's own bounds";

    engine.setMinimumTouchPixels(44 * px);
    // Grown to 44 units about their centres, the buttons reach over 88..132 and 118..162 across,
    // and 88..132 down. Where these overlap, the distance to the real edge decides: 124 is 4 from
    // the left button and 6 from the right one, 127 is 7 and 3. The point (160, 128) is still
    // inside the right area, while 164 is past 162.
    struct Case {
        double x, y;
        std::vector<std::string> got;
    } cases[] = {
        {124, 110, {"left began", "left ended"}},   // between them, nearer the left
        {127, 110, {"right began", "right ended"}}, // nearer the right
        {160, 128, {"right began", "right ended"}}, // inside the grown corner
        {164, 110, {}},                             // beyond it
    };
    for (const Case& c : cases) {
        log.clear();
        tapAt(c.x, c.y);
        EXPECT_EQ(log, c.got) << c.x << "," << c.y;
    }
    // On a disabled button's own bounds the neighbour does not take it.
    buttons[0]->setEnabled(false);
    log.clear();
    // 119 is inside the left button's 100..120 and also inside the right one's grown 118..162. The
    // empty log shows that a disabled button still shields its own bounds from a neighbour's
    // enlarged area.
    tapAt(119, 110);
    EXPECT_TRUE(log.empty());
    engine.setMinimumTouchPixels(0);
}

TEST_F(Touches, aTouchOnABackdropWithinAFingerOfAButtonAboveItGoesToTheButton) {
    // A shade over the whole screen with a 20 x 20 button on it, and one beneath it.
    const eng::ContentArea& area = engine.content();
    // Insertion order is stacking order here, so the place of each call relative to the shade
    // decides whether the button is covered by it.
    auto button = [this](const char* name, double x) {
        auto b = eng::make<eng::Button>("up.png", "down.png", 20, 20);
        b->setPosition(x, 110);
        b->onEvent = [this, name](const eng::ButtonEvent& e) { log.push_back(std::string(name) + " " + e.phase); };
        return engine.sceneLayer().insert(b);
    };
    button("beneath", 200);
    // The helper makes a 100 × 100 box, so it is placed at the corner of the visible area and then
    // stretched over all of it.
    eng::Rect* shade = box("shade", area.visibleX, area.visibleY);
    shade->setSize(area.visibleWidth, area.visibleHeight);
    button("above", 110);
    engine.setMinimumTouchPixels(44 * engine.pixelsPerUnitX());
    // Grown to 44 units, the button above spans 88..132, so it wins 124 from the shade but not
    // 140. The one beneath spans 178..222 and would reach 214, but growing does not lift a button
    // through an object that covers it.
    const struct {
        double x;
        std::vector<std::string> got;
    } cases[] = {
        {124, {"above began", "above ended"}},  // beside it, within a finger
        {140, {"shade began", "shade ended"}},  // beyond the finger
        {214, {"shade began", "shade ended"}},  // beside the covered button
    };
    for (const auto& c : cases) {
        log.clear();
        tapAt(c.x, 110);
        EXPECT_EQ(log, c.got) << c.x;
    }
    // Zero turns the enlargement off. The same point, 124, is 4 units outside the real button, so
    // the shade now gets it.
    engine.setMinimumTouchPixels(0);
    log.clear();
    tapAt(124, 110);
    EXPECT_EQ(log, (std::vector<std::string>{"shade began", "shade ended"})) << "no minimum: the shade's own";
}

TEST_F(Buttons, aDisabledButtonIgnoresTouchesAndLetsThemThrough) {
    // Covers 50..150 on both axes and so contains the whole button.
    box("below", 50, 50);
    // The box was inserted after the button and lies on top of it. Without this step the box would
    // take the tap whether or not the button let it through.
    engine.sceneLayer().toFront(button);
    button->setEnabled(false);
    tapAt(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"below began", "below ended"}));
}

TEST_F(Buttons, aButtonDisabledWhileHeldEndsThePressOnItsReleaseWithoutActing) {
    touch(TouchPhase::Began, 100, 100);
    button->setEnabled(false);
    // Touches sent without an id count as finger 0.
    EXPECT_FALSE(button->isHeldBy(0));
    // Enabled again before the release: the voided press still does not act.
    button->setEnabled(true);
    touch(TouchPhase::Ended, 100, 100);
    // A single cancelled line and no ended one: enabling the button again does not revive a press
    // that was voided while the finger was down.
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button cancelled"}));
}

TEST_F(Buttons, eachFingerIsFollowedOnItsOwn) {
    // Keeps y at the button's centre, so that only the finger's id and its x vary.
    auto finger = [this](TouchPhase phase, int id, double x = 100) { engine.touch(phase, x, 100, id); };
    finger(TouchPhase::Began, 1);
    finger(TouchPhase::Began, 2);
    EXPECT_TRUE(button->isHeldBy(1));
    EXPECT_TRUE(button->isHeldBy(2));
    // 300 is outside the button's 70..130. The button counts as pressed as long as one finger is
    // on it.
    finger(TouchPhase::Moved, 1, 300);  // finger 1 slides off; finger 2 still presses
    EXPECT_TRUE(button->isPressed());
    // False only because the finger is outside. The button still owns this touch, as its release
    // below reports cancelled to it.
    EXPECT_FALSE(button->isHeldBy(1));
    finger(TouchPhase::Ended, 2);
    EXPECT_FALSE(button->isPressed());
    finger(TouchPhase::Ended, 1, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button began", "button moved", "button ended",
                                             "button cancelled"}));
}

TEST_F(Buttons, aFingerThatGoesDownAgainEndsItsLostTouchFirst) {
    auto* other = box("other", 150, 0);
    (void)other;
    touch(TouchPhase::Began, 100, 100);
    // The same finger begins again without an ended phase. The button has to hear cancelled before
    // the other box hears began, or it would stay pressed for good.
    touch(TouchPhase::Began, 200, 50);  // the release on the button never came
    EXPECT_FALSE(button->isHeldBy(0));
    touch(TouchPhase::Ended, 200, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button cancelled", "other began", "other ended"}));
}

// ---- the drag surface -------------------------------------------------------

class Dragging : public Touches {
protected:
    // The surface shows 400 of 2000 units, so the lowest scroll position is 400 - 2000 = -1600.
    // The tile is inserted afterwards and lies above it at 100..200, where it gets touches first.
    Dragging() {
        auto s = eng::make<eng::DragSurface>(400, 100);
        s->setAnchor(0, 0);
        s->contentWidth = 2000; // scrolls from 0 to -1600
        surface = engine.sceneLayer().insert(s);
        tile = box("tile", 100, 0);
        // Replaces the logging handler that box() installed. It logs before handing over, which is
        // why "tile moved" comes before "tile cancelled" in the log.
        tile->onTouch = [this](const eng::TouchEvent& e) {
            log.push_back(std::string("tile ") + eng::phaseName(e.phase));
            // A tile hands a sideways move over to the carousel.
            if (e.phase == TouchPhase::Moved && std::abs(e.x - e.xStart) > 10) engine.handOverTouch(e.touchId, surface);
            return true;
        };
    }
    void frame() { engine.advance(eng::TicksPerFrame); }
    // Fingers moving `step` units a frame for `n` frames, starting at x.
    void fling(double x, double step, int n) {
        touch(TouchPhase::Began, x, 50);
        // A frame passes before each move, so the surface sees a steady speed of step units a
        // frame. The last move is at x + step * n, the place of the release: 350 - 20 * 5 = 250.
        for (int i = 1; i <= n; ++i) {
            frame();
            touch(TouchPhase::Moved, x + step * i, 50);
        }
        frame();
        touch(TouchPhase::Ended, x + step * n, 50);
    }
    eng::DragSurface* surface;
    eng::Rect* tile;
};

TEST_F(Dragging, handingOverCancelsTheTileAndTheSurfaceFollowsTheFinger) {
    touch(TouchPhase::Began, 150, 50);
    // 20 units from the start at 150, which is over the tile's limit of 10.
    touch(TouchPhase::Moved, 130, 50); // hands over
    touch(TouchPhase::Moved, 100, 50);
    touch(TouchPhase::Ended, 100, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"tile began", "tile moved", "tile cancelled"}));
    // The surface took the touch where it began: the whole 50 units count.
    EXPECT_DOUBLE_EQ(surface->scrollX(), -50);
}

TEST_F(Dragging, momentumDecaysByTheFrictionAndNeverLeavesTheBounds) {
    // The finger starts at 350, clear of the tile's 100..200, so the surface takes the touch
    // itself and no handover is involved.
    fling(350, -20, 5); // on the surface, right of the tile
    const double released = surface->scrollX();
    // The first frame after the release still moves at the finger's speed, -20; friction shows
    // from the second one, -20 * 0.95 = -19.
    frame();
    const double first = surface->scrollX() - released;
    frame();
    const double second = surface->scrollX() - released - first;
    EXPECT_NEAR(first, -20, 1e-9);
    EXPECT_NEAR(second, -20 * 0.95, 1e-9);

    // Hard flings both ways stay inside [-1600, 0] and come to rest.
    for (double step : {-300.0, 300.0, -300.0}) {
        fling(350, step, 3);
        // The limit of 400 frames keeps the test from hanging if the surface did not come to rest;
        // the check after the loop would then fail.
        for (int i = 0; i < 400 && surface->isMoving(); ++i) {
            frame();
            ASSERT_GE(surface->scrollX(), surface->minScroll());
            ASSERT_LE(surface->scrollX(), 0);
        }
        EXPECT_FALSE(surface->isMoving());
    }
    EXPECT_DOUBLE_EQ(surface->minScroll(), -1600);
    // The last fling goes left from 0: the finger drags 900 units, and the next frames of 300, 285
    // and 270 would pass 1600, so the surface ends exactly at its limit.
    EXPECT_DOUBLE_EQ(surface->scrollX(), -1600);
}

// ---- modal layers -----------------------------------------------------------

struct Empty : eng::Scene {};

TEST(ModalOverlay, takesEveryTouchWhileANonModalOneLetsTheSceneBelowHaveThem) {
    for (bool modal : {true, false}) {
        headless::Harness h(headless::failingTests());
        eng::Engine& e = h.engine();
        int baseTouches = 0;
        e.scenes.registerScene("Base", [&] {
            struct Base : eng::Scene {
                // A local class cannot use the variables of the function around it, so the counter
                // is handed in as a pointer.
                int* touches;
                explicit Base(int* t) : touches(t) {}
                void create(const eng::Params&) override {
                    auto* r = view().insert(eng::make<eng::Rect>(480, 320));
                    r->name = "Backdrop";
                    r->setPosition(240, 160);
                    r->onTouch = [this](const eng::TouchEvent& e) {
                        *touches += e.phase == eng::TouchPhase::Began;
                        return true;
                    };
                }
            };
            return std::make_unique<Base>(&baseTouches);
        });
        e.scenes.registerScene("Popup", [] { return std::make_unique<Empty>(); });
        e.scenes.gotoScene("Base");
        e.scenes.showOverlay("Popup", {.isModal = modal});
        // Both requests are only queued at first. Half a second lets them run and the overlay's
        // opening effect finish, so that the tap does not meet a screen still in transition.
        h.advanceMs(500);
        ASSERT_EQ(e.scenes.overlayName(), "Popup");
        h.tap("Backdrop");
        // The popup scene is empty and has no object that could take the tap, so the modal flag
        // alone decides whether the backdrop gets it.
        EXPECT_EQ(baseTouches, modal ? 0 : 1) << (modal ? "modal" : "non-modal");
    }
}

TEST(Alerts, areModalQueuedAndAnswerWithTheOneBasedButtonIndex) {
    headless::Harness h(headless::failingTests());
    eng::Engine& e = h.engine();
    // Covers the whole 480 × 320 content area, so any touch that an alert lets through is counted.
    auto* under = e.sceneLayer().insert(eng::make<eng::Rect>(480, 320));
    under->setPosition(240, 160);
    under->name = "Under";
    int underTouches = 0;
    under->onTouch = [&](const eng::TouchEvent& e) {
        underTouches += e.phase == eng::TouchPhase::Began;
        return true;
    };
    std::vector<std::string> answers;
    e.alerts.show({.title = "First", .message = "One", .buttons = {"Yes", "No", "Later"},
                   .onComplete = [&](int i) { answers.push_back("first " + std::to_string(i)); }});
    e.alerts.show({.title = "Second", .message = "Two", .buttons = {"OK"},
                   .onComplete = [&](int i) { answers.push_back("second " + std::to_string(i)); }});
    // Away from the buttons but over the rectangle: an open alert swallows touches beside its
    // controls as well.
    e.touch(eng::TouchPhase::Began, 10, 10);
    e.touch(eng::TouchPhase::Ended, 10, 10);
    EXPECT_EQ(underTouches, 0);
    EXPECT_EQ(e.alerts.top()->title, "First");
    ASSERT_TRUE(h.tap("Later")); // a real touch on the drawn button
    EXPECT_EQ(e.alerts.top()->title, "Second");
    // Pressing a label that the top alert lacks returns false and answers nothing, so the queue
    // stays as it is.
    EXPECT_FALSE(h.pressAlert("Yes")); // not a button of this one
    EXPECT_TRUE(h.pressAlert("OK"));
    EXPECT_FALSE(h.alertOpen());
    EXPECT_EQ(answers, (std::vector<std::string>{"first 3", "second 1"}));
    // With both alerts answered the same rectangle is reachable again, so the zero counted above
    // was the alerts' doing.
    h.tap("Under");
    EXPECT_EQ(underTouches, 1);
}

TEST(Alerts, aStyledAlertGrowsInAndFadesOutWithItsButtonsAndAnswersUnchanged) {
    headless::Harness h(headless::failingTests());
    eng::Engine& e = h.engine();
    e.alerts.setStyle({.frameWidth = 3, .appearMs = 180, .disappearMs = 140});
    std::vector<int> answers;
    e.alerts.show({.title = "Styled", .message = "Three buttons", .buttons = {"Yes", "No", "Later"},
                   .onComplete = [&](int i) { answers.push_back(i); }});
    eng::Group& layer = e.alerts.layer();
    ASSERT_EQ(layer.numChildren(), 1u);
    auto* yes = layer.findByName("Yes");
    auto* no = layer.findByName("No");
    auto* later = layer.findByName("Later");
    // Stops the test before the pointers are used below.
    ASSERT_TRUE(yes && no && later);
    // The order of the rules, left to right.
    EXPECT_LT(yes->contentBounds().xMin, no->contentBounds().xMin);
    EXPECT_LT(no->contentBounds().xMin, later->contentBounds().xMin);
    eng::DisplayObject* panel = yes->parent();
    // Read before any time has passed, so this is the starting scale of the appearance.
    EXPECT_LT(panel->xScale, 1.0) << "it grows in";
    // Just past the 180 ms set in the style.
    h.advanceMs(200);
    EXPECT_DOUBLE_EQ(panel->xScale, 1.0);
    EXPECT_DOUBLE_EQ(panel->alpha, 1.0);
    // Laid out again (a resize), the same alert does not appear a second time.
    e.alerts.layout();
    // The button is looked up again instead of going through panel, so the check does not rely on
    // a pointer from before the new layout.
    EXPECT_DOUBLE_EQ(layer.findByName("No")->parent()->xScale, 1.0);

    ASSERT_TRUE(h.tap("No"));
    EXPECT_EQ(answers, std::vector<int>{2}) << "answered at once, not after the animation";
    // isOpen() speaks of alerts awaiting an answer, not of what is drawn: the dialog's objects
    // remain in the layer until the fade is over.
    EXPECT_FALSE(e.alerts.isOpen());
    // The dialog fades out above the screen but takes no touch any more.
    h.advanceMs(50);
    ASSERT_EQ(layer.numChildren(), 1u);
    EXPECT_LT(layer.child(0)->alpha, 1.0);
    // Aims at the middle of a button that is still drawn. A press there must not add a second
    // answer.
    const auto b = layer.findByName("Yes")->contentBounds();
    e.touch(eng::TouchPhase::Began, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    e.touch(eng::TouchPhase::Ended, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    EXPECT_EQ(answers, std::vector<int>{2});
    // 50 + 100 = 150 ms, past the 140 ms of the fade, so the dialog has been removed from the
    // layer.
    h.advanceMs(100);
    EXPECT_EQ(layer.numChildren(), 0u);

    // A second alert queued behind the first replaces it at once.
    e.alerts.show({.title = "A", .message = "", .buttons = {"OK"}, .onComplete = {}});
    e.alerts.show({.title = "B", .message = "", .buttons = {"OK"}, .onComplete = {}});
    ASSERT_TRUE(e.alerts.press(1));
    // One child means that A's dialog is not left fading beneath B's, unlike the last alert of a
    // queue, which fades out.
    EXPECT_EQ(layer.numChildren(), 1u);
    // The cast is unchecked and relies on the object named alertTitle being an eng::Text.
    EXPECT_EQ(static_cast<eng::Text*>(layer.findByName("alertTitle"))->text(), "B");
}

// ---- screens that come and go --------------------------------------------------

// A scene that fills the screen with one button logging what it gets.
struct Pad : eng::Scene {
    // Not owned: it points at the fixture's log.
    std::vector<std::string>* log;
    explicit Pad(std::vector<std::string>* l) : log(l) {}
    void create(const eng::Params&) override {
        auto* b = view().insert(eng::make<eng::Rect>(480, 320));
        // The scene knows its name before create runs, so one class can serve several scenes with
        // distinct names such as "APad" and "PopupPad".
        b->name = name() + "Pad";
        b->setPosition(240, 160);
        b->onTouch = [this](const eng::TouchEvent& e) {
            log->push_back(name() + " " + eng::phaseName(e.phase));
            return true;
        };
    }
};

class Screens : public ::testing::Test {
protected:
    Screens() {
        // All three names build the same class; the scene's name in each log line tells them
        // apart.
        for (const char* name : {"A", "B", "Popup"})
            h.engine().scenes.registerScene(name, [this] { return std::make_unique<Pad>(&log); });
    }
    headless::Harness h{headless::failingTests()};
    // Bound to the harness's engine, so it has to be declared after h.
    eng::Engine& e = h.engine();
    std::vector<std::string> log;
};

TEST_F(Screens, aSceneTakesNoTouchWhileItFadesInAndAnOverlayNoneWhileItZooms) {
    e.scenes.gotoScene("A", {.time = ms(100)});
    // Halfway through the 100 ms effect; the next step of 100 brings it to 150, past the end.
    h.advanceMs(50);
    h.tap("APad");
    EXPECT_TRUE(log.empty());
    h.advanceMs(100);
    h.tap("APad");
    EXPECT_EQ(log, (std::vector<std::string>{"A began", "A ended"}));

    log.clear();
    e.scenes.showOverlay("Popup", {.time = ms(150)});
    // 100 of the 150 ms of zoom are over, so the overlay covers the scene without taking touches
    // itself yet.
    h.advanceMs(100);
    h.tap("PopupPad");
    EXPECT_TRUE(log.empty()); // and, the overlay being modal, the scene got none either
    h.advanceMs(100);
    h.tap("PopupPad");
    EXPECT_EQ(log, (std::vector<std::string>{"Popup began", "Popup ended"}));
}

TEST_F(Screens, aHeldTouchIsCancelledWhenItsSceneIsLeftOrCoveredAndItsReleaseDoesNothing) {
    // change is run while a finger is held on scene A; what labels a failure.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"scene change asked for", [&] { e.scenes.gotoScene("B"); }},
        {"modal overlay asked for", [&] { e.scenes.showOverlay("Popup", {.time = 0}); }},
        {"alert opened", [&] { e.alerts.show({.title = "Hi", .message = "", .buttons = {"OK"}, .onComplete = {}}); }},
    };
    for (const Case& c : cases) {
        // Brings each row back to a bare scene A, since the row before may have left scene B, an
        // overlay or an alert. The log is cleared only after that, so the cleanup leaves no lines
        // in it.
        e.scenes.gotoScene("A");
        h.advanceMs(100);
        if (e.alerts.isOpen()) h.pressAlert("OK");
        e.scenes.hideOverlay();
        h.advanceMs(100);
        log.clear();
        ASSERT_TRUE(h.press("APad", 1));
        c.change();
        // A second finger in the same instant gets nothing from the scene.
        h.press("APad", 2);
        h.advanceMs(100);
        EXPECT_EQ(log, (std::vector<std::string>{"A began", "A cancelled"})) << c.what;
        h.release("APad", 1);
        h.release("APad", 2);
        // Still two lines: neither the cancelled finger's release nor that of the finger which was
        // refused reaches a handler.
        EXPECT_EQ(log.size(), 2u) << c.what;
    }
}

TEST_F(Screens, keysWaitUntilTheSceneHasAppeared) {
    struct Keys : eng::Scene {
        std::vector<std::string>* log;
        explicit Keys(std::vector<std::string>* l) : log(l) {}
        bool onKey(const std::string& key) override {
            log->push_back(key);
            return true;
        }
    };
    e.scenes.registerScene("K", [this] { return std::make_unique<Keys>(&log); });
    e.scenes.gotoScene("K", {.time = ms(100)});
    h.advanceMs(50);
    e.key("escape");
    EXPECT_TRUE(log.empty());
    h.advanceMs(100);
    e.key("escape");
    // One entry for two key presses: the early key was dropped, not kept until the scene had
    // appeared.
    EXPECT_EQ(log, (std::vector<std::string>{"escape"}));
}

TEST(OwnedAlerts, closeWithTheirOwnerAndTheirCallbackNeverRuns) {
    headless::Harness h(headless::failingTests());
    eng::Engine& e = h.engine();
    // An owner made directly on the scheduler stands for a screen, so no scene is needed.
    const eng::OwnerId screen = e.scheduler.createOwner("screen");
    std::vector<std::string> answers;
    // Builds a callback that records who was answered and ignores the button index. It keeps a
    // plain pointer to the label, which is fine for the string literals passed here.
    auto answer = [&](const char* who) { return [&answers, who](int) { answers.push_back(who); }; };
    e.alerts.show({.title = "Unowned", .message = "", .buttons = {"OK"}, .onComplete = answer("unowned")});
    e.alerts.show({.title = "Mine", .message = "", .buttons = {"OK"}, .onComplete = answer("mine"), .owner = screen});
    e.alerts.show({.title = "Mine too", .message = "", .buttons = {"OK"}, .onComplete = answer("mine too"),
                   .owner = screen});
    e.alerts.show({.title = "Last", .message = "", .buttons = {"OK"}, .onComplete = answer("last")});

    // Destroyed while its alert is the one on screen, and while one waits.
    ASSERT_TRUE(h.pressAlert("OK"));
    ASSERT_EQ(e.alerts.top()->title, "Mine");
    // Takes away both of the owner's alerts, the one on screen and the one waiting behind it, so
    // the next in line is "Last".
    e.scheduler.destroyOwner(screen);
    ASSERT_NE(e.alerts.top(), nullptr);
    EXPECT_EQ(e.alerts.top()->title, "Last");
    EXPECT_NE(e.alerts.layer().findByName("OK"), nullptr); // the dialog shows the next one
    ASSERT_TRUE(h.tap("OK"));
    EXPECT_FALSE(h.alertOpen());

    // An alert of an owner already gone never opens.
    e.alerts.show({.title = "Late", .message = "", .buttons = {"OK"}, .onComplete = answer("late"), .owner = screen});
    EXPECT_FALSE(h.alertOpen());
    // Neither "mine", "mine too" nor "late" appears: closing an alert through its owner does not
    // count as an answer.
    EXPECT_EQ(answers, (std::vector<std::string>{"unowned", "last"}));
}

} // namespace
