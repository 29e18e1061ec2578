// The mastered sounds as the game ships them: under full scale, at their
// loudness, and loops that meet themselves without a click. The loudness
// measure itself is checked against the level the standard defines.
#include "engine/sdl/SdlServices.h"
#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/Master.h"
#include "tools/assetgen/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path AssetRoot = MORVANE_ASSET_ROOT;
constexpr double Pi = 3.14159265358979323846;

std::vector<std::int16_t> readWav(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string wav{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (wav.size() < 44) return {};
    std::vector<std::int16_t> out((wav.size() - 44) / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::uint8_t(wav[44 + 2 * i]) | (std::uint8_t(wav[45 + 2 * i]) << 8));
    return out;
}

std::vector<double> sine(double hz, double amplitude, double seconds) {
    std::vector<double> s(static_cast<std::size_t>(seconds * sound::SampleRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * Pi * hz * i / sound::SampleRate);
    return s;
}

} // namespace

TEST(Loudness, measuresTheStandardsReferenceToneAndGatesSilence) {
    // A full-scale 997 Hz sine reads -3.01 LUFS in one channel, and the
    // measure is linear in level. Silence around a tone is gated out; of the
    // blocks that straddle its edges, those at 75, 50 and 25 % of its power
    // pass the gates: 27 whole blocks and 6 partial ones, 30 blocks' power.
    EXPECT_NEAR(sound::integratedLoudness(sine(997, 1.0, 5), sound::SampleRate), -3.01, 0.05);
    EXPECT_NEAR(sound::integratedLoudness(sine(997, 0.1, 5), sound::SampleRate), -23.01, 0.05);
    std::vector<double> gapped(sound::SampleRate * 10, 0.0);
    const std::vector<double> tone = sine(997, 0.1, 3);
    std::copy(tone.begin(), tone.end(), gapped.begin() + sound::SampleRate * 4);
    EXPECT_NEAR(sound::integratedLoudness(gapped, sound::SampleRate), -23.01 + 10 * std::log10(30.0 / 33), 0.02);
    // Low tones weigh less than the ear's middle (the K-weighting's high-pass).
    EXPECT_LT(sound::integratedLoudness(sine(40, 0.1, 5), sound::SampleRate), -23.5);
    EXPECT_LT(sound::integratedLoudness(std::vector<double>(sound::SampleRate, 0.0), sound::SampleRate), -150);
}

TEST(Limiter, holdsEveryPeakUnderTheCeilingAndTreatsALoopAsACircle) {
    // A steady tone with a loud burst at its very end. Played once, only the
    // burst is turned down; played as a loop, the burst comes just before
    // the start, so the gain is still recovering there.
    std::vector<double> s = sine(441, 0.5, 1);  // 100 samples a cycle, crests at 25 + 100 k
    for (std::size_t i = s.size() - 20; i < s.size(); ++i) s[i] *= 4;
    for (bool loop : {false, true}) {
        std::vector<double> limited = s;
        sound::limit(limited, 0.7, loop, sound::SampleRate);
        double top = 0;
        for (double v : limited) top = std::max(top, std::abs(v));
        EXPECT_LE(top, 0.7 + 1e-9) << "loop " << loop;
        const double atStart = limited[25] / s[25], atMiddle = limited[22025] / s[22025];
        EXPECT_NEAR(atMiddle, 1.0, 0.005) << "loop " << loop;  // the 80 ms release long over
        if (loop) {
            EXPECT_LT(atStart, 0.9);
        } else {
            EXPECT_DOUBLE_EQ(atStart, 1.0);
        }
    }
}

TEST(MasteredSounds, everyFileStaysUnderFullScaleAtItsLoudness) {
    for (const sound::SoundInfo& info : sound::catalogue()) {
        const std::vector<std::int16_t> s = readWav(AssetRoot / std::string(info.path));
        ASSERT_FALSE(s.empty()) << info.path;
        EXPECT_LE(sound::peak(s), sound::PeakCeiling) << info.path;
        EXPECT_NEAR(sound::integratedLoudness(s, sound::SampleRate), info.targetLufs, 1.0) << info.path;
    }
}

TEST(MasteredSounds, everySoundOfTheManifestIsComposedAndEveryComposedOneShips) {
    for (const assets::AssetEntry& e : assets::manifest()) {
        if (e.kind != assets::Kind::Sound) continue;
        EXPECT_NE(sound::info(e.path), nullptr) << e.path;
    }
    for (const sound::SoundInfo& info : sound::catalogue()) EXPECT_NE(assets::find(info.path), nullptr) << info.path;
}

TEST(MasteredSounds, loopsRunThirtyToSixtySecondsAndMeetThemselvesWithoutAClick) {
    int music = 0;
    for (const sound::SoundInfo& info : sound::catalogue()) {
        if (!info.loop) continue;
        const std::vector<std::int16_t> s = readWav(AssetRoot / std::string(info.path));
        ASSERT_GT(s.size(), 1000u) << info.path;
        const double seconds = static_cast<double>(s.size()) / sound::SampleRate;
        EXPECT_NEAR(seconds, sound::loopSeconds(info.path), 1.0 / sound::SampleRate) << info.path;
        if (info.targetLufs == sound::MusicLufs) {
            ++music;
            EXPECT_GE(seconds, 30.0) << info.path;
            EXPECT_LE(seconds, 60.0) << info.path;
        }
        // Played end to end, the step from the last sample to the first is
        // one the music takes anyway (within its 99th percentile).
        std::vector<int> steps;
        for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        EXPECT_LE(std::abs(s.back() - s.front()), steps[steps.size() * 99 / 100]) << info.path;
    }
    EXPECT_EQ(music, 9);  // the lobby, and a board and a free-spin loop for each of the four machines
}

TEST(MasteredSounds, theLoudestMomentTogetherStaysUnderFullScaleAtTheMixersVolume) {
    // A mega win in a series: the fanfare, the coins, the first chime and
    // the last reel's thud over the music, wherever in the loop they fall.
    auto load = [](const char* name) { return readWav(AssetRoot / "assets/sound" / name); };
    const auto fanfare = load("megaWinSound.wav"), coins = load("coinRollSound.wav");
    const auto chime = load("winLineSound.wav"), thud = load("reelStop5.wav");
    ASSERT_FALSE(fanfare.empty() || coins.empty() || chime.empty() || thud.empty());
    std::vector<double> moment(fanfare.size());
    for (std::size_t i = 0; i < moment.size(); ++i)
        moment[i] = fanfare[i] + coins[i % coins.size()] + (i < chime.size() ? chime[i] : 0) +
                    (i < thud.size() ? thud[i] : 0);
    const double gain = sdl::MixerMasterVolume / 128.0;
    for (const sound::SoundInfo& info : sound::catalogue()) {
        if (!info.loop || info.targetLufs != sound::MusicLufs) continue;
        const auto music = readWav(AssetRoot / std::string(info.path));
        ASSERT_FALSE(music.empty()) << info.path;
        double top = 0;
        for (std::size_t at = 0; at < music.size(); at += sound::SampleRate / 4)
            for (std::size_t i = 0; i < moment.size(); ++i)
                top = std::max(top, std::abs(music[(at + i) % music.size()] + moment[i]));
        EXPECT_LT(top * gain, 32767.0) << info.path;
    }
}
