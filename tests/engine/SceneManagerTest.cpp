// Scenes and overlays: queued changes, lifetimes, discarding.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eng::ms;

// A scene that logs its handlers; `onCreate` lets a test give it work to own.
struct Probe : eng::Scene {
    // Not owned. The factory has to set it before the scene is created, because create writes to
    // it at once.
    std::vector<std::string>* log;
    // May be empty. It runs at the end of create, when the scene already has its owner and view.
    std::function<void(Probe&)> onCreate;
    void create(const eng::Params&) override {
        log->push_back(name() + " create");
        if (onCreate) onCreate(*this);
    }
    // Adds the engine's time in ticks, so that a test can tell exactly when the scene was entered.
    void enter(const eng::Params&) override { log->push_back(name() + " enter @" + std::to_string(engine().now())); }
    void exit() override { log->push_back(name() + " exit"); }
    void destroy() override { log->push_back(name() + " destroy"); }
};

class Scenes : public ::testing::Test {
protected:
    // The factory keeps its own copy of onCreate, so a scene that is discarded and built again
    // gets the same work as the first time.
    void add(const std::string& name, std::function<void(Probe&)> onCreate = {}) {
        engine.scenes.registerScene(name, [this, onCreate] {
            auto p = std::make_unique<Probe>();
            p->log = &log;
            p->onCreate = onCreate;
            return p;
        });
    }
    void frame() { engine.advance(eng::TicksPerFrame); }
    // Compares whole lines. An enter line has to be asked for with its time, as in "A enter
    // @1000".
    bool logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    std::vector<std::string> log; // outlives the engine: scenes log as it shuts down
    eng::Engine engine{eng::Engine::Config{}};
    // Refers into the engine and so has to be declared after it.
    eng::SceneManager& scenes = engine.scenes;
};

TEST_F(Scenes, changesWaitForTheNextFrameAndEnterFollowsTheEffect) {
    add("A");
    add("B");
    scenes.gotoScene("A");
    EXPECT_EQ(scenes.current(), nullptr);
    EXPECT_TRUE(log.empty());
    frame();
    EXPECT_EQ(scenes.currentName(), "A");
    // One frame is 1000 ticks. Without an effect, create and enter both happen in the frame that
    // carries out the change.
    EXPECT_EQ(log, (std::vector<std::string>{"A create", "A enter @1000"}));

    log.clear();
    scenes.gotoScene("B", {.time = ms(300)});
    frame();
    // The old scene exits before the new one is created. A has no destroy line, since leaving a
    // scene does not discard it, and B is not entered while its effect runs.
    EXPECT_EQ(log, (std::vector<std::string>{"A exit", "B create"}));
    engine.advance(ms(1000));
    // The change ran at tick 2000 and the effect takes 300 ms. The enter carries that moment,
    // although a single advance call went well beyond it.
    EXPECT_TRUE(logged("B enter @" + std::to_string(2000 + ms(300))));
}

TEST_F(Scenes, aSceneNotYetReadyWaitsWithWhatFollowsItAndTheCurrentOneTakesNoInput) {
    add("Lobby");
    add("Board");
    add("Popup");
    bool boardReady = false;
    // The flag is captured by reference, so flipping it later changes the answer without
    // installing a new function.
    scenes.setReadiness([&](const std::string& name) { return name != "Board" || boardReady; });
    scenes.gotoScene("Lobby");
    frame();
    scenes.gotoScene("Board");
    scenes.showOverlay("Popup", {.time = 0});
    // Two frames, so that the change is seen to stay queued and not merely to come one frame late.
    frame();
    frame();
    EXPECT_EQ(scenes.currentName(), "Lobby");
    EXPECT_EQ(scenes.overlay(), nullptr) << "what followed the held change waits with it";
    EXPECT_FALSE(scenes.sceneTakesInput()) << "no second tap while the board is on its way";
    EXPECT_FALSE(logged("Board create"));

    boardReady = true;
    // One frame is enough for the held scene and for the overlay queued behind it, which has no
    // effect to wait for.
    frame();
    EXPECT_EQ(scenes.currentName(), "Board");
    EXPECT_EQ(scenes.overlayName(), "Popup");

    // An overlay is held the same way.
    boardReady = false;
    scenes.hideOverlay();
    frame();
    // Replaces the earlier readiness function. The same flag now holds back the popup instead of
    // the board.
    scenes.setReadiness([&](const std::string& name) { return name != "Popup" || boardReady; });
    scenes.showOverlay("Popup", {.time = 0});
    frame();
    EXPECT_EQ(scenes.overlay(), nullptr);
    boardReady = true;
    frame();
    EXPECT_EQ(scenes.overlayName(), "Popup");
}

// The opener's record reaches create and the enter that follows the effect,
// after the opener's own copy is gone; asked as another type it is absent.
TEST(SceneParams, theRecordOfTheOpenerReachesCreateAndTheLaterEnterByItsTypeOnly) {
    struct Opening {
        std::string title;
        int picks = 0;
    };
    struct Reader : eng::Scene {
        std::vector<std::string>* seen;
        void read(const char* when, const eng::Params& p) {
            // Null when the record is absent or of another type. The question for an int below
            // must find nothing, even when an Opening was passed.
            const Opening* o = p.get<Opening>();
            seen->push_back(std::string(when) + (o ? " " + o->title + " " + std::to_string(o->picks) : " none") +
                            (p.get<int>() ? " int" : ""));
        }
        void create(const eng::Params& p) override { read("create", p); }
        void enter(const eng::Params& p) override { read("enter", p); }
    };
    std::vector<std::string> seen;
    eng::Engine engine{eng::Engine::Config{}};
    engine.scenes.registerScene("Reader", [&seen] {
        auto r = std::make_unique<Reader>();
        r->seen = &seen;
        return r;
    });
    {
        // The options go out of scope before the first frame, so the queued request needs a copy
        // of its own. A title of 64 characters exceeds the small-string buffer of the usual
        // standard libraries, so its text lies on the heap.
        eng::OverlayOptions options{.time = ms(300), .params = Opening{.title = std::string(64, 'x'), .picks = 3}};
        engine.scenes.showOverlay("Reader", options);
    }
    engine.advance(eng::TicksPerFrame);
    // 400 ms is past the 300 ms effect, so enter has run by now, well after create.
    engine.advance(ms(400));
    const std::string opened = std::string(64, 'x') + " 3";
    EXPECT_EQ(seen, (std::vector<std::string>{"create " + opened, "enter " + opened}));

    seen.clear();
    engine.scenes.hideOverlay();
    // Closing and reopening run in the same frame. No record is given this time, and the one from
    // the first opening must not linger.
    engine.scenes.showOverlay("Reader", {.time = 0});
    engine.advance(eng::TicksPerFrame);
    EXPECT_EQ(seen, (std::vector<std::string>{"create none", "enter none"}));
}

TEST_F(Scenes, anUnknownNamePrintsOneLineAndChangesNothing) {
    add("A");
    scenes.gotoScene("A");
    frame();
    // Drops whatever the setup may have printed, so the comparison below sees only the two failed
    // requests.
    engine.console.clear();
    scenes.gotoScene("Nowhere");
    scenes.showOverlay("Nothing");
    frame();
    EXPECT_EQ(engine.console.lines(), (std::vector<std::string>{"Unknown scene: Nowhere", "Unknown overlay: Nothing"}));
    EXPECT_EQ(scenes.currentName(), "A");
    EXPECT_EQ(scenes.overlay(), nullptr);
}

TEST_F(Scenes, anOverlayClosesItselfFromItsOwnTimerAndItsLaterWorkNeverRuns) {
    add("A");
    add("Popup", [this](Probe& p) {
        // The timer belongs to the overlay that it closes. The hide is only queued, so the overlay
        // is not torn down in the middle of its own callback.
        engine.scheduler.after(p.owner(), ms(500), [this] { engine.scenes.hideOverlay(); });
        engine.scheduler.after(p.owner(), ms(2000), [this] { log.push_back("popup late timer"); });
    });
    scenes.gotoScene("A");
    scenes.showOverlay("Popup");
    frame();
    ASSERT_EQ(scenes.overlayName(), "Popup");
    engine.advance(ms(600));
    EXPECT_EQ(scenes.overlay(), nullptr);
    EXPECT_TRUE(logged("Popup exit"));
    EXPECT_TRUE(logged("Popup destroy"));
    EXPECT_EQ(scenes.currentName(), "A");
    // Goes past the 2000 ms timer, which was cancelled when the overlay that owned it was
    // destroyed.
    engine.advance(ms(3000));
    EXPECT_FALSE(logged("popup late timer"));
}

TEST_F(Scenes, destroyingASceneCancelsItsTimersFrameListenersAndTransitions) {
    int frames = 0;
    // Gives the scene one piece of work of each kind, all under its own owner: a timer, a frame
    // listener and a tween.
    add("A", [&](Probe& p) {
        engine.scheduler.after(p.owner(), ms(1000), [&] { log.push_back("A timer"); });
        engine.scheduler.onFrame(p.owner(), [&] { ++frames; });
        auto* r = p.view().insert(eng::make<eng::Rect>(10, 10));
        engine.tweens.to(r, {.to = {.x = 100}, .time = ms(1000), .onComplete = [&] { log.push_back("A tween"); },
                             .owner = p.owner()});
    });
    add("B");
    scenes.gotoScene("A");
    frame();
    scenes.gotoScene("B");
    // Requests run in the order they were made, so by the time this one runs B is current and A is
    // among the scenes to discard.
    scenes.removeAllExceptCurrent();
    frame();
    EXPECT_TRUE(logged("A destroy"));
    const int framesAtDestroy = frames;
    // Long enough for the 1000 ms timer and tween to have fired, had either survived.
    engine.advance(ms(3000));
    EXPECT_EQ(frames, framesAtDestroy);
    EXPECT_FALSE(logged("A timer"));
    EXPECT_FALSE(logged("A tween"));
}

TEST_F(Scenes, removeAllExceptCurrentDiscardsTheOthersSoTheyAreBuiltAfresh) {
    add("A");
    add("B");
    add("Popup");
    scenes.gotoScene("A");
    frame();
    scenes.gotoScene("B");
    frame();
    // A is still alive after B has replaced it; only an explicit removal discards it.
    EXPECT_EQ(scenes.liveScenes(), (std::vector<std::string>{"A", "B"}));
    scenes.showOverlay("Popup");
    // Also does away with the overlay asked for just before it.
    scenes.removeAllExceptCurrent();
    frame();
    EXPECT_EQ(scenes.liveScenes(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(scenes.overlay(), nullptr);
    log.clear();
    scenes.gotoScene("A");
    frame();
    // The first line is "B exit". A create line after it means that A was built again, and at()
    // throws if the log is too short.
    EXPECT_EQ(log.at(1), "A create");
}

TEST_F(Scenes, aSceneDiscardedBeforeItsEffectEndsIsNeverEntered) {
    add("A");
    add("B");
    scenes.gotoScene("A", {.time = ms(500)});
    frame();
    scenes.gotoScene("B");
    scenes.removeAllExceptCurrent();
    // Runs past the 500 ms at which A would have been entered.
    engine.advance(ms(1000));
    // rfind with position 0 matches only at the start of the line. A prefix test is needed because
    // each enter line ends with a time.
    for (const auto& line : log) EXPECT_EQ(line.rfind("A enter", 0), std::string::npos) << line;
}

TEST_F(Scenes, anOverlayShownOverAPrizeOverlayWaitsUntilThePrizeOverlayHasClosed) {
    add("A");
    add("Bonus");
    add("MegaWin");
    add("Shop");
    scenes.gotoScene("A");
    // The flag changes what later requests do: as long as this overlay is open, other overlays
    // queue up and do not replace it.
    scenes.showOverlay("Bonus", {.time = 0, .carriesPrize = true});
    frame();
    scenes.showOverlay("MegaWin", {.time = 0});
    scenes.showOverlay("Shop", {.time = 0});
    // Would normally close the overlay as well. The one carrying a prize stays, and so do the two
    // requests waiting behind it.
    scenes.removeAllExceptCurrent();
    frame();
    EXPECT_EQ(scenes.overlayName(), "Bonus");
    EXPECT_EQ(scenes.waitingOverlays(), 2u);
    EXPECT_FALSE(logged("Bonus destroy"));
    EXPECT_FALSE(logged("MegaWin create"));

    // They follow in the order they were asked for; neither carries a prize,
    // so the second replaces the first as usual.
    scenes.hideOverlay();
    frame();
    EXPECT_TRUE(logged("Bonus destroy"));
    EXPECT_EQ(scenes.overlayName(), "MegaWin");
    EXPECT_EQ(scenes.waitingOverlays(), 1u);
    scenes.hideOverlay();
    frame();
    EXPECT_EQ(scenes.overlayName(), "Shop");
    // Shop carries no prize, so the new overlay replaces it in the next frame without a hide.
    scenes.showOverlay("MegaWin", {.time = 0});
    frame();
    EXPECT_EQ(scenes.overlayName(), "MegaWin");
    EXPECT_TRUE(logged("Shop destroy"));
}

TEST_F(Scenes, aSceneTakesInputOnlyFromItsEnterUntilAChangeIsQueued) {
    add("A");
    add("B");
    add("Popup");
    scenes.gotoScene("A", {.time = ms(100)});
    frame();
    EXPECT_FALSE(scenes.sceneTakesInput()); // fading in
    // Exactly the length of the effect, so input opens at the moment it ends.
    engine.advance(ms(100));
    EXPECT_TRUE(scenes.sceneTakesInput());
    scenes.showOverlay("Popup", {.time = ms(150)});
    EXPECT_TRUE(scenes.modalOverlayOpenOrComing()); // asked for: the scene below is already covered
    frame();
    EXPECT_FALSE(scenes.overlayTakesInput()); // zooming in
    engine.advance(ms(150));
    EXPECT_TRUE(scenes.overlayTakesInput());
    scenes.hideOverlay();
    // Input stops as soon as the hide is asked for, before the frame that removes the overlay.
    EXPECT_FALSE(scenes.overlayTakesInput());
    frame();
    scenes.gotoScene("B");
    EXPECT_FALSE(scenes.sceneTakesInput()); // leaving
    frame();
    EXPECT_TRUE(scenes.sceneTakesInput()); // no effect: appeared at once
}

} // namespace
