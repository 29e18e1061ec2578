// The headless services and the harness's own promises.
#include "engine/headless/TestHarness.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using eng::ms;

// Plays the same half-second file with different loop counts and looks just before and exactly at
// the expected end.
TEST(HeadlessSound, aChannelPlaysForTheSoundsOwnLengthInVirtualTime) {
    enginetest::TempFolder assets;
    assets.wav("assets/sound/half.wav", 88200, 44100); // 0.5 s
    EXPECT_EQ(headless::wavDuration(assets.path() + "/assets/sound/half.wav"), ms(500));

    headless::Harness h(headless::failingTests({.assetRoot = assets.path()}));
    auto& sound = h.sound();
    struct Case {
        int loops;
        double stillPlayingAt, silentAt;
    };
    // The loop count is the number of repeats after the first play: 0 lasts 500 ms, 2 lasts three
    // plays or 1500 ms. With -1 it goes on until stopped, so it is checked after an hour, and a
    // silentAt of -1 skips the check for silence.
    for (Case c : {Case{0, 499, 500}, Case{2, 1499, 1500}, Case{-1, 3'600'000, -1}}) {
        // The clock runs on from case to case, so each one measures from its own start.
        const double start = eng::toMs(h.engine().now());
        sound.play(2, "assets/sound/half.wav", c.loops);
        h.engine().advanceTo(h.engine().now() + ms(c.stillPlayingAt));
        EXPECT_TRUE(sound.isChannelPlaying(2)) << c.loops;
        if (c.silentAt >= 0) {
            h.engine().advanceTo(ms(start + c.silentAt));
            EXPECT_FALSE(sound.isChannelPlaying(2)) << c.loops;
        }
    }
    sound.stop(2);
    EXPECT_FALSE(sound.isChannelPlaying(2));
    // Three plays and the one explicit stop. A sound that runs out by itself adds no entry.
    ASSERT_EQ(h.sounds().size(), 4u);
    EXPECT_EQ(h.sounds()[2].loops, -1);
    EXPECT_EQ(h.sounds()[3].action, "stop");
}

// Collects failures through its own callback, so the expected one doesn't fail this test.
TEST(HeadlessSound, aMissingSoundPrintsOneLinePlaysNothingAndFailsTheRun) {
    std::vector<std::string> failures;
    headless::Harness h({.onFailure = [&](const std::string& m) { failures.push_back(m); }});
    h.sound().play(1, "assets/sound/none.wav", -1);
    // The second try at the same file must add neither a line nor a failure. The first asked for
    // endless looping, so a channel wrongly started would still be playing below.
    h.sound().play(1, "assets/sound/none.wav", 0);
    EXPECT_EQ(h.console(), (std::vector<std::string>{"Missing sound: assets/sound/none.wav"}));
    EXPECT_TRUE(h.sounds().empty());
    EXPECT_FALSE(h.sound().isChannelPlaying(1));
    EXPECT_EQ(failures, (std::vector<std::string>{"missing asset: assets/sound/none.wav"}));
    EXPECT_EQ(h.missingAssets().size(), 1u);
}

TEST(HeadlessSound, notAWaveFileIsTreatedAsMissing) {
    enginetest::TempFolder assets;
    assets.wav("ok.wav", 1000, 10);
    // The RIFF header and the padded LIST chunk take 12 bytes each, so "fmt " starts at byte 24
    // and its four-byte size at 28. Cutting at 30 leaves half of that size.
    std::filesystem::resize_file(assets.path() + "/ok.wav", 30); // cut inside the chunks
    EXPECT_EQ(headless::wavDuration(assets.path() + "/ok.wav"), std::nullopt);
    EXPECT_EQ(headless::wavDuration(assets.path() + "/absent.wav"), std::nullopt);
}

TEST(HeadlessDevice, wallClockIsStartPlusVirtualSecondsPlusTheMovedOffset) {
    headless::Harness h(headless::failingTests({.wallClockStart = 1000}));
    auto& d = h.device();
    EXPECT_EQ(d.wallClockSeconds(), 1000);
    h.advanceMs(2500);
    // Whole seconds only: 2500 ms adds 2, while milliseconds() keeps the full 2500.
    EXPECT_EQ(d.wallClockSeconds(), 1002);
    EXPECT_EQ(d.milliseconds(), 2500);
    h.clockSeconds(+3600);
    EXPECT_EQ(d.wallClockSeconds(), 4602);
    h.clockSeconds(-7200);
    // Moves of the clock add up: +3600 and then -7200 leave it 3600 behind. The result here is
    // below zero and isn't clamped.
    EXPECT_EQ(d.wallClockSeconds(), 1002 - 3600);
    EXPECT_EQ(d.countryCode(), "US");
    EXPECT_EQ(d.environment(), "device");
    EXPECT_EQ(d.storageFolder(), h.profileDir());
    EXPECT_TRUE(std::filesystem::is_directory(h.profileDir()));
    EXPECT_TRUE(d.openURL("mailto:someone@example.invalid"));
    EXPECT_EQ(h.urls(), (std::vector<std::string>{"mailto:someone@example.invalid"}));
}

TEST(HeadlessAdsAndStore, recordCallsAndAnswerAsConfigured) {
    headless::Harness h(headless::failingTests());
    EXPECT_TRUE(h.videoAds().isAdAvailable());
    auto& ads = h.interstitials();
    EXPECT_FALSE(ads.hasCachedInterstitial("Lobby"));
    ads.cache("Lobby");
    EXPECT_TRUE(ads.hasCachedInterstitial("Lobby"));
    // Showing an advert uses up the cached copy, so the next one must be cached again.
    ads.show("Lobby");
    EXPECT_FALSE(ads.hasCachedInterstitial("Lobby"));

    auto& store = h.store();
    std::vector<std::string> answers;
    store.init("google", [&](const eng::StoreTransaction& t) { answers.push_back(t.state + " " + t.productIdentifier); });
    store.purchase({"coins1.99"});
    EXPECT_TRUE(answers.empty()); // never from inside purchase()
    // Advancing by nothing is enough to deliver an answer that is already due.
    h.advanceMs(0);
    EXPECT_EQ(answers, (std::vector<std::string>{"purchased coins1.99"}));
}

TEST(Harness, textsAreMeasuredByAFixedRule) {
    // Six characters at 0.55 of the font size give 66, where counting the seven UTF-8 bytes would
    // give 77. The height is 1.2 times the size.
    const eng::Point p = headless::measureText("Caribbean", 20, "Gems×2");
    EXPECT_DOUBLE_EQ(p.x, 0.55 * 20 * 6); // '×' is one character
    EXPECT_DOUBLE_EQ(p.y, 24);
}

// find(): the topmost layer holding a visible, touchable object of the name.
struct SpinAt {
    double x = 100;
    bool visible = true;
};

// A scene with two things to find: a button known by its name and a picture known only by its id.
// The same class serves as scene and overlay, told apart by the button's x.
struct Board : eng::Scene {
    void create(const eng::Params& p) override {
        // Falls back to a visible button at 100 when opened without a SpinAt.
        const SpinAt at = p.get<SpinAt>() ? *p.get<SpinAt>() : SpinAt{};
        auto b = eng::make<eng::Button>("up.png", "down.png", 40, 40);
        b->name = "Spin";
        b->setPosition(at.x, 100);
        b->isVisible = at.visible;
        view().insertObject(b);
        auto pic = eng::make<eng::Picture>("pic.png", 20, 20);
        pic->id = "3";
        pic->setPosition(300, 200);
        // A picture needs a touch handler to count as touchable for find().
        pic->onTouch = [](const eng::TouchEvent&) { return true; };
        view().insertObject(pic);
    }
};

TEST(Harness, findLooksInTheTopmostLayerWithATouchableObjectOfThatName) {
    headless::Harness h(headless::failingTests());
    eng::Engine& e = h.engine();
    e.scenes.registerScene("Board", [] { return std::make_unique<Board>(); });
    e.scenes.gotoScene("Board", {.params = SpinAt{.x = 100}});
    e.scenes.showOverlay("Board", {.params = SpinAt{.x = 200, .visible = false}});
    h.advanceMs(500);
    ASSERT_NE(h.find("Spin"), nullptr);
    EXPECT_EQ(h.find("Spin")->x, 100); // the overlay's is hidden
    EXPECT_EQ(h.find("3")->kind(), eng::Kind::Picture);
    EXPECT_EQ(h.find("Nothing"), nullptr);
    // Now the overlay's button is visible, so it wins over the one in the scene below.
    e.scenes.showOverlay("Board", {.params = SpinAt{.x = 200}});
    h.advanceMs(500);
    EXPECT_EQ(h.find("Spin")->x, 200);
}

TEST(Harness, dragDistancesAreDesignUnitsOfTheVisibleArea) {
    // 1280 × 720 shows 480 × 270 content units: a design unit is 0.75 across.
    headless::Harness h(headless::failingTests());
    auto* s = h.engine().sceneLayer().insert(eng::make<eng::DragSurface>(480, 270));
    s->setPosition(240, 160);
    s->name = "Carousel";
    // Far wider than the 480 units in view, so the surface has room to scroll.
    s->contentWidth = 5000;
    ASSERT_TRUE(h.drag("Carousel", -64, 0));
    // 480 content units across 640 design units make 0.75 each, so a drag of -64 scrolls by -48.
    EXPECT_DOUBLE_EQ(s->scrollX(), -48);
    EXPECT_FALSE(h.drag("Nowhere", 1, 1));
}

} // namespace
