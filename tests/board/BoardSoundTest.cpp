// What the Tavik board plays, and when: its own loop under the board, the
// free-spin loop in its place for a series, a thud as each reel comes to
// rest, coins only while the win counts up, the level-up sting.
#include "tests/board/BoardFixture.h"

#include "machines/WinPresentation.h"

#include <cmath>
#include <set>
#include <vector>

namespace boardtest {
namespace {

using machines::WinPresentation;

class BoardSound : public BoardFixture {
protected:
    std::vector<headless::SoundEvent> plays(int channel) {
        std::vector<headless::SoundEvent> out;
        for (const auto& s : h->sounds())
            if (s.action == "play" && s.channel == channel) out.push_back(s);
        return out;
    }
    bool playing(int channel) { return h->engine().sound->isChannelPlaying(channel); }
};

TEST_F(BoardSound, TheMachinesLoopPlaysUnderTheBoardAndGivesWayToTheFreeSpinLoopForASeries) {
    start(player(3));  // the fourth paid spin awards free spins
    const SceneBoard::ThemeMusic music = SceneBoard::themeMusic("tavik");
    ASSERT_FALSE(plays(SceneBoard::MusicChannel).empty());
    EXPECT_EQ(plays(SceneBoard::MusicChannel).back().file, music.board);
    EXPECT_EQ(plays(SceneBoard::MusicChannel).back().loops, -1);
    // An ordinary spin plays over the loop without stopping it.
    ASSERT_TRUE(h->tap("Spin"));
    ASSERT_TRUE(advanceUntil([&] { return board()->isFreespin(); }, 11'000));
    h->harness().advanceFrames(1);
    EXPECT_FALSE(playing(SceneBoard::MusicChannel));
    ASSERT_TRUE(playing(SceneBoard::BackgroundChannel));
    EXPECT_EQ(plays(SceneBoard::BackgroundChannel).back().file, music.freeSpins);
    EXPECT_EQ(plays(SceneBoard::BackgroundChannel).back().loops, -1);
    // The series over and its total shown, the board's loop comes back.
    ASSERT_TRUE(advanceUntil([&] { return !board()->isFreespin(); }, 120'000));
    ASSERT_TRUE(settle());
    h->harness().advanceFrames(2);
    EXPECT_TRUE(playing(SceneBoard::MusicChannel));
    EXPECT_EQ(plays(SceneBoard::MusicChannel).back().file, music.board);
    EXPECT_FALSE(playing(SceneBoard::BackgroundChannel));
}

TEST_F(BoardSound, EveryMachineHasLoopsOfItsOwn) {
    std::set<std::string> files;
    for (const char* theme : {"tavik", "rumel", "olvex", "skorra"}) {
        const SceneBoard::ThemeMusic m = SceneBoard::themeMusic(theme);
        files.insert(m.board);
        files.insert(m.freeSpins);
    }
    EXPECT_EQ(files.size(), 8u);
}

TEST_F(BoardSound, EachReelThudsAsItComesToRestAndTheCoinsRunOnlyWhileTheCountClimbs) {
    app::GameSettings profile = player(20);
    profile.tavikBigWinFrequency = 40;
    start(profile, 8);  // a first spin with no expanding wild
    machines::Reels& reels = board()->reels();
    ASSERT_TRUE(h->tap("Spin"));
    std::vector<int> thudFrames;
    std::size_t seen = h->sounds().size();
    while (reels.isMoving()) {
        const int frame = reels.spinFrameCount() + 1;
        h->harness().advanceFrames(1);
        for (; seen < h->sounds().size(); ++seen) {
            const auto& s = h->sounds()[seen];
            if (s.action != "play" || s.channel != SceneBoard::ReelStopChannel) continue;
            EXPECT_EQ(s.file, SceneBoard::reelStopSound(static_cast<int>(thudFrames.size())));
            thudFrames.push_back(frame);
        }
    }
    // Rests on frames 26, 51, 76, 101 and, with the stop, 126.
    ASSERT_EQ(thudFrames.size(), 5u);
    EXPECT_EQ(std::vector<int>(thudFrames.begin(), thudFrames.begin() + 4), (std::vector<int>{26, 51, 76, 101}));

    for (int spin = 0; spin < 40 && board()->lastWin() == 0; ++spin) {
        ASSERT_TRUE(settle());
        spinOnce();
    }
    ASSERT_GT(board()->lastWin(), 0);
    h->advanceMs(3000);
    // The last coin roll of the round started with the count and stopped as
    // it reached the amount.
    const auto& events = h->sounds();
    const auto roll = std::find_if(events.rbegin(), events.rend(), [](const auto& s) {
        return s.action == "play" && s.channel == WinPresentation::CoinChannel;
    });
    ASSERT_NE(roll, events.rend());
    EXPECT_EQ(roll->file, WinPresentation::CoinRollSound);
    EXPECT_EQ(roll->loops, -1);
    const auto stop = std::find_if(roll.base(), events.end(), [](const auto& s) {
        return s.action == "stop" && s.channel == WinPresentation::CoinChannel;
    });
    ASSERT_NE(stop, events.end());
    EXPECT_NEAR(eng::toMs(stop->at - roll->at), WinPresentation::CountUpMs, 1000.0 / 30 + 1);
    EXPECT_FALSE(playing(WinPresentation::CoinChannel));
}

TEST_F(BoardSound, ALevelUpPlaysItsStingRatherThanTheWinFanfare) {
    app::GameSettings profile = player(20);
    // One scoring spin short of level two.
    profile.totalScore = 1 + 12 * std::log(3500.0) + 1e-6;
    start(profile);
    spinOnce();
    ASSERT_FALSE(board()->isFreespin());
    h->harness().advanceFrames(1);
    ASSERT_EQ(h->overlay(), "SceneBonusLevelClear");
    const auto popups = plays(SceneBoard::PopupChannel);
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back().file, SceneBoard::LevelUpSound);
    EXPECT_EQ(soundPlays(SceneBoard::MegaWinSound), 0);
}

} // namespace
} // namespace boardtest
