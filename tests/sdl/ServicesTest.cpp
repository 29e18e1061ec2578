// Sound, device and the window backend, on SDL's dummy drivers.
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlServices.h"
#include "SdlFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace {

using namespace eng;
using namespace sdltest;

// A short PCM WAV (mono, 16 bit, 44.1 kHz) of silence, or of noise, which
// an encoder cannot shrink to nothing.
void writeWav(const std::string& path, int samples, bool noise = false) {
    // Must be binary, since a text mode that rewrites line ends would damage the samples and the
    // sizes stated in the header.
    std::ofstream out(path, std::ios::binary);
    // Bytes go out lowest first whatever the host's own order: 44100 is 0xAC44 and is written as
    // 44 AC 00 00.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v)); out.put(static_cast<char>(v >> 8)); };
    // Two bytes for each mono sample, so one second (44100 samples) gives 88200 bytes.
    const std::uint32_t data = static_cast<std::uint32_t>(samples) * 2;
    out.write("RIFF", 4);
    // Counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of the data
    // chunk's head make 36, then the samples. One second gives 88236.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    // Bytes per second, 44100 × 2. It has to agree with the rate above and the two bytes per
    // sample below.
    u32(88200);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    // A fixed seed makes the same noise on every run, so an encoded copy does not change size by
    // chance.
    std::uint32_t seed = 1;
    for (std::uint32_t i = 0; i < data; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after very few
        // steps and would compress well.
        out.put(noise ? static_cast<char>(seed >> 24) : 0);
    }
}

// Gives each test its own asset folder holding one short sound, and an engine that reads from it.
// Tests add further files themselves, and some do so after the engine and the sound exist.
class SoundTest : public ::testing::Test {
protected:
    SoundTest() {
        std::filesystem::create_directories(assets.path() + "/assets/sound");
        writeWav(assets.path() + "/assets/sound/click.wav", 44100); // one second
    }
    // Must stay above the engine: members are built in this order, and the engine's initialiser
    // asks for this path. On the way out the engine goes first and the folder is deleted after it.
    TempAssets assets;
    Engine engine{{.assetRoot = assets.path()}};
};

TEST_F(SoundTest, withoutAnAudioDeviceItSaysSoOnceAndStaysSilent) {
    // Set before the sound is built, because the constructor already tries to open the device.
    // Being declared first, it is also restored only after the sound is gone.
    ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
    sdl::SdlSound sound(engine);
    EXPECT_FALSE(sound.isOn());
    // With no device, load still answers whether the file is there, so a game's own check for
    // assets gives the same result on a silent machine.
    EXPECT_TRUE(sound.load("assets/sound/click.wav"));
    sound.play(2, "assets/sound/click.wav", 0);
    EXPECT_FALSE(sound.isChannelPlaying(2));
    EXPECT_FALSE(sound.load("assets/sound/gone.wav"));
    sound.play(1, "assets/sound/gone.wav", -1);
    sound.stop(1);
    sound.stopAll();
    // The whole list is compared, so repeats would show: several calls were made without a device,
    // and gone.wav was asked for twice, yet each gives a single line.
    EXPECT_EQ(engine.console.lines(),
              (std::vector<std::string>{sdl::SoundOffLine, "Missing sound: assets/sound/gone.wav"}));
}

TEST_F(SoundTest, playsOnItsNumberedChannelUntilStopped) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    sdl::SdlSound sound(engine);
    ASSERT_TRUE(sound.isOn()) << "the dummy audio driver should open";
    sound.play(2, "assets/sound/click.wav", -1);
    EXPECT_TRUE(sound.isChannelPlaying(2));
    EXPECT_FALSE(sound.isChannelPlaying(1));
    // A second channel is started before the first is stopped, to show that stop touches only the
    // channel it names.
    sound.play(3, "assets/sound/click.wav", 0);
    sound.stop(2);
    EXPECT_FALSE(sound.isChannelPlaying(2));
    EXPECT_TRUE(sound.isChannelPlaying(3));
    sound.stopAll();
    EXPECT_FALSE(sound.isChannelPlaying(3));
    // Channels the mixer does not have are ignored, not passed on.
    sound.play(sdl::MixerChannels, "assets/sound/click.wav", 0);
    // Valid channels run from 0 to MixerChannels - 1, so this and the call before it try the
    // nearest number outside each end.
    sound.play(-1, "assets/sound/click.wav", 0);
    EXPECT_FALSE(sound.isChannelPlaying(sdl::MixerChannels));
    EXPECT_FALSE(sound.load("assets/sound/gone.wav"));
    EXPECT_EQ(engine.missingAssets(), std::vector<std::string>{"assets/sound/gone.wav"});
}

TEST_F(SoundTest, aLongSoundNotPlayingIsReleasedWhenAnotherStarts) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    // Six seconds: past LongSoundBytes once decoded to the mixer's stereo.
    for (const char* name : {"lobby", "board", "freeSpins"}) writeWav(assets.path() + "/assets/sound/" + name + ".wav", 6 * 44100);
    sdl::SdlSound sound(engine);
    ASSERT_TRUE(sound.isOn());
    // Two long loops and a short effect, all playing, make the count of three below.
    sound.play(0, "assets/sound/lobby.wav", -1);
    sound.play(1, "assets/sound/board.wav", -1);
    sound.play(2, "assets/sound/click.wav", 0);
    EXPECT_EQ(sound.loadedSounds(), 3u) << "a loop still playing stays";
    sound.stop(0);
    // The click is stopped too, so what keeps it loaded is its small size and not that it is
    // playing.
    sound.stop(2);
    // Starting this one drops lobby: board, click and freeSpins remain, which is again three.
    // Without the release it would be four.
    sound.play(0, "assets/sound/freeSpins.wav", -1);
    EXPECT_EQ(sound.loadedSounds(), 3u) << "the stopped loop went; the short effect and the playing loop stayed";
    sound.stop(0);
    // The same exchange the other way: freeSpins was stopped and goes, lobby comes back from its
    // file, and the count stays at three.
    sound.play(0, "assets/sound/lobby.wav", -1);
    EXPECT_TRUE(sound.isChannelPlaying(0)) << "a released loop is read again";
    EXPECT_TRUE(sound.isChannelPlaying(1));
    EXPECT_EQ(sound.loadedSounds(), 3u);
    EXPECT_TRUE(engine.missingAssets().empty());
}

// Music streams from its file; the game still sees it on its channel.
TEST_F(SoundTest, aLongLoopStreamsOnItsChannel) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    for (const char* name : {"lobby", "board"}) writeWav(assets.path() + "/assets/sound/" + name + ".wav", 6 * 44100);
    sdl::SdlSound sound(engine);
    ASSERT_TRUE(sound.isOn());
    sound.play(1, "assets/sound/lobby.wav", -1);
    EXPECT_TRUE(sound.isStreaming(1));
    EXPECT_TRUE(sound.isChannelPlaying(1));
    // isMixing is static, so it cannot answer from this object's own notes on its channels. It is
    // checked beside isChannelPlaying to show that sound really runs.
    EXPECT_TRUE(sdl::SdlSound::isMixing(1));
    EXPECT_FALSE(sound.isChannelPlaying(2));
    sound.play(2, "assets/sound/click.wav", -1);
    EXPECT_FALSE(sound.isStreaming(2)) << "a short loop stays a chunk";

    // A second long loop meanwhile is decoded: neither goes quiet.
    sound.play(3, "assets/sound/board.wav", -1);
    EXPECT_TRUE(sound.isStreaming(1));
    EXPECT_TRUE(sound.isChannelPlaying(3));
    EXPECT_FALSE(sound.isStreaming(3));

    sound.stop(1);
    EXPECT_FALSE(sound.isChannelPlaying(1));
    EXPECT_TRUE(sound.isChannelPlaying(3));
    sound.stop(3);
    // Board was decoded a moment ago, yet it streams now: the choice is made afresh at each play,
    // by whether the stream is free.
    sound.play(3, "assets/sound/board.wav", -1);
    EXPECT_TRUE(sound.isStreaming(3)) << "the stream is free again once its loop stopped";
    // The stream is busy again, but for channel 3. Channel 1, which had it before, must not be
    // reported as playing on that account.
    EXPECT_FALSE(sound.isChannelPlaying(1));
    // No stop comes first: play itself has to end the stream on this channel before the effect
    // takes over.
    sound.play(3, "assets/sound/click.wav", 0);
    EXPECT_FALSE(sound.isStreaming(3)) << "an effect on the stream's channel takes the channel";
    EXPECT_TRUE(sound.isChannelPlaying(3));
    // Puts a long loop back on the stream, so that stopAll is tested on streamed music as well as
    // on the click.
    sound.play(1, "assets/sound/lobby.wav", -1);
    sound.stopAll();
    EXPECT_FALSE(sound.isChannelPlaying(1));
    EXPECT_FALSE(sdl::SdlSound::isMixing(1));
    EXPECT_TRUE(engine.missingAssets().empty());
}

// The page's music is Ogg under its WAV name, and streams all the same.
TEST_F(SoundTest, anOggLoopUnderAWavNameStreams) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    const std::string wav = assets.path() + "/long.wav";
    const std::string ogg = assets.path() + "/assets/sound/lobby.wav";
    // Noise is needed here, as silence would encode to a file too small to count as long.
    writeWav(wav, 6 * 44100, true);
    const std::string encode = "oggenc --quiet --output '" + ogg + "' '" + wav + "' 2>/dev/null";
    if (std::system(encode.c_str()) != 0) GTEST_SKIP() << "no oggenc (vorbis-tools) to make the Ogg file";
    // Guards the test itself: a file below the limit would fail the streaming check for a reason
    // that has nothing to do with the sound code.
    ASSERT_GE(std::filesystem::file_size(ogg), sdl::StreamedLoopOggBytes) << "the fixture must be long enough to stream";
    sdl::SdlSound sound(engine);
    ASSERT_TRUE(sound.isOn());
    sound.play(1, "assets/sound/lobby.wav", -1);
    EXPECT_TRUE(sound.isStreaming(1));
    EXPECT_EQ(sound.loadedSounds(), 1u) << "streamed, not decoded whole as well";
    EXPECT_TRUE(engine.missingAssets().empty());
    sound.stopAll();
}

// The page downloads music after the first frame: a loop asked for before
// its file came starts once it is there, unless the game moved on meanwhile.
TEST_F(SoundTest, aLoopWhoseFileIsComingStartsWhenItArrives) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    sdl::SdlSound sound(engine);
    ASSERT_TRUE(sound.isOn());
    std::set<std::string> coming{"assets/sound/music.wav", "assets/sound/other.wav", "assets/sound/never.wav"};
    // The set is captured by reference, so changing it later in the test changes what the sound is
    // told about each file.
    sound.setArriving([&](const std::string& file) { return coming.count(file) != 0; });
    sound.play(1, "assets/sound/music.wav", -1);
    sound.play(2, "assets/sound/other.wav", -1);
    sound.play(3, "assets/sound/never.wav", -1);
    sound.play(4, "assets/sound/music.wav", 0); // an effect that comes late is not heard later
    // False because the file cannot be read yet, but it is not reported as missing while it is
    // still expected.
    EXPECT_FALSE(sound.load("assets/sound/music.wav"));
    EXPECT_TRUE(sound.isChannelPlaying(1)) << "the game must not ask again every frame";
    sound.stop(2); // the player left the scene before its music came
    // Nothing has arrived yet, so this poll must leave the request on channel 1 waiting, neither
    // dropped nor counted as missing.
    sound.poll();
    EXPECT_TRUE(sound.isChannelPlaying(1));

    writeWav(assets.path() + "/assets/sound/music.wav", 44100);
    writeWav(assets.path() + "/assets/sound/other.wav", 44100);
    // Changed only after both files are written. A file that is neither expected nor there would
    // be reported missing at the next poll.
    coming = {"assets/sound/never.wav"};
    sound.poll();
    EXPECT_TRUE(sound.isChannelPlaying(1));
    // Its file did arrive, but the stop above withdrew the request, so the poll has nothing to
    // start here.
    EXPECT_FALSE(sound.isChannelPlaying(2));
    EXPECT_FALSE(sound.isChannelPlaying(4));
    sound.stop(1);
    EXPECT_FALSE(sound.isChannelPlaying(1)) << "the late loop really plays on the mixer, and stops";
    EXPECT_TRUE(engine.missingAssets().empty());

    // A file that stops coming without being there is missing, as any other.
    coming.clear();
    // never.wav is now neither expected nor on disk, so its waiting loop is given up, channel 3
    // turns quiet and the file is reported.
    sound.poll();
    EXPECT_FALSE(sound.isChannelPlaying(3));
    EXPECT_EQ(engine.missingAssets(), std::vector<std::string>{"assets/sound/never.wav"});
    sound.stopAll();
}

// The page's device opens at the player's first gesture: until then the music
// asked for is remembered, effects are not heard and preloads wait.
TEST_F(SoundTest, aDeviceOpenedWhenAskedStartsTheLoopsAskedForMeanwhile) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    writeWav(assets.path() + "/assets/sound/music.wav", 44100);
    sdl::SdlSound sound(engine, sdl::SdlSound::Open::whenAsked);
    sound.preload("assets/sound/click.wav");
    sound.play(1, "assets/sound/music.wav", -1);
    // A loop, so it would be remembered like the music. Only the stop below keeps it from starting
    // when the device opens.
    sound.play(2, "assets/sound/click.wav", -1);
    sound.play(3, "assets/sound/click.wav", 0);
    sound.stop(2); // its scene went before the tap
    // A remembered loop counts as playing before any device exists, while the effect on channel 3
    // is simply dropped.
    EXPECT_TRUE(sound.isChannelPlaying(1));
    EXPECT_FALSE(sound.isChannelPlaying(3));
    // Several frames go by to show that polling neither opens the device nor works through the
    // waiting preload.
    for (int frame = 0; frame < 3; ++frame) sound.poll();
    EXPECT_FALSE(sound.isOn()) << "only open() opens it";
    EXPECT_EQ(sound.loadedSounds(), 0u) << "nothing decoded before the device";
    EXPECT_FALSE(sound.load("assets/sound/gone.wav")) << "a missing file is missing all the same";

    sound.open();
    ASSERT_TRUE(sound.isOn());
    EXPECT_FALSE(sound.isOpening());
    EXPECT_TRUE(sdl::SdlSound::isMixing(1));
    EXPECT_FALSE(sdl::SdlSound::isMixing(2));
    EXPECT_FALSE(sdl::SdlSound::isMixing(3)) << "an effect of before the tap is not heard late";
    // Only the music is decoded by opening. The click is still waiting as a preload, and the next
    // poll brings the count to two.
    EXPECT_EQ(sound.loadedSounds(), 1u);
    sound.poll();
    EXPECT_EQ(sound.loadedSounds(), 2u) << "the waiting preload decodes once open";
    sound.open(); // a second gesture changes nothing
    EXPECT_TRUE(sdl::SdlSound::isMixing(1));
    EXPECT_EQ(engine.missingAssets(), std::vector<std::string>{"assets/sound/gone.wav"});
    sound.stopAll();
}

TEST_F(SoundTest, preloadsDecodeOneSoundAFrame) {
    ScopedEnv env("SDL_AUDIODRIVER", "dummy");
    sdl::SdlSound sound(engine);
    ASSERT_TRUE(sound.isOn());
    // Written before the preloads and a tenth of a second long, so the only thing that keeps it
    // from being decoded is its place in the queue.
    writeWav(assets.path() + "/assets/sound/second.wav", 4410);
    sound.preload("assets/sound/click.wav");
    sound.preload("assets/sound/second.wav");
    // One poll stands for one frame and decodes only click.wav, the first asked for. Deleting both
    // files afterwards shows which of them is already in memory.
    sound.poll();
    // What was decoded plays with its file gone; what was not is read at its first play.
    std::filesystem::remove(assets.path() + "/assets/sound/click.wav");
    std::filesystem::remove(assets.path() + "/assets/sound/second.wav");
    sound.play(1, "assets/sound/click.wav", 0);
    sound.play(2, "assets/sound/second.wav", 0);
    EXPECT_TRUE(sound.isChannelPlaying(1));
    EXPECT_FALSE(sound.isChannelPlaying(2));
    EXPECT_EQ(engine.missingAssets(), std::vector<std::string>{"assets/sound/second.wav"});
    sound.stopAll();
}

TEST(SdlDevice, givesTheDesktopValues) {
    sdl::SdlDevice chosen("/tmp/profile-here");
    EXPECT_EQ(chosen.storageFolder(), "/tmp/profile-here");
    EXPECT_EQ(chosen.environment(), "device");
    EXPECT_FALSE(chosen.openURL(""));
    const auto before = chosen.milliseconds();
    // Two readings may fall within the same millisecond, so equal values pass. Only a clock that
    // runs backwards fails.
    EXPECT_GE(chosen.milliseconds(), before);
    EXPECT_NEAR(static_cast<double>(chosen.wallClockSeconds()), static_cast<double>(std::time(nullptr)), 2);
    {
        // Both variables are set because LC_ALL outranks LANG, and one left over from the machine
        // running the test could decide the answer. The country is the part between the underscore
        // and the dot.
        ScopedEnv lang("LANG", "de_AT.UTF-8");
        ScopedEnv all("LC_ALL", "de_AT.UTF-8");
        EXPECT_EQ(chosen.countryCode(), "AT");
    }
    {
        // The plain "C" locale names no country, so the answer is empty and not a guess.
        ScopedEnv lang("LANG", "C");
        ScopedEnv all("LC_ALL", "C");
        EXPECT_EQ(chosen.countryCode(), "");
    }
}

// Counts through a pointer to the test's own variable, so the number can still be read once the
// scene itself has been destroyed.
struct Counting : Scene {
    int* exits;
    explicit Counting(int* e) : exits(e) {}
    void exit() override { ++*exits; }
};

TEST(SdlBackend, opensOnTheDummyDisplayAndShutsTheScenesDownOnQuit) {
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    TempAssets assets;
    Engine engine({.assetRoot = assets.path()});
    int exits = 0;
    engine.scenes.registerScene("S", [&] { return std::make_unique<Counting>(&exits); });
    {
        sdl::SdlOptions options;
        options.width = 1024;
        options.height = 768;
        options.profileDir = assets.path();
        sdl::SdlBackend backend(engine, options);
        // If opening fails, the last console line is printed, as that is where open leaves its
        // reason.
        ASSERT_TRUE(backend.open()) << engine.console.lines().back();
        EXPECT_EQ(engine.windowWidth(), 1024);
        EXPECT_EQ(engine.windowHeight(), 768);
        EXPECT_EQ(engine.device->storageFolder(), assets.path());
        EXPECT_NE(engine.sound, nullptr);
        // Texts are measured with the real fonts from here on.
        EXPECT_NE(engine.measureText("system", 20, "abc").x, 0.5 * 20 * 3);
        engine.scenes.gotoScene("S");
        engine.advance(frames(1));
        // Resizing down to one pixel must not break drawing or layout.
        SDL_SetWindowSize(backend.window(), 1, 1);
        // Queued before run is called, since run goes on until it meets a quit. The resize was
        // asked for earlier and so is handled first.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        backend.run();
        EXPECT_EQ(engine.windowWidth(), 1); // the resize reached the engine before the quit
        // Exactly one: quitting must leave the scene, and must not leave it a second time while
        // shutting down.
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(engine.scenes.current(), nullptr);
    }
}

TEST(SdlBackend, withoutADisplayOpenFailsWithAReason) {
    ScopedEnv env("SDL_VIDEODRIVER", "no-such-driver");
    Engine engine({});
    sdl::SdlBackend backend(engine, {});
    EXPECT_FALSE(backend.open());
    ASSERT_FALSE(engine.console.lines().empty());
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix and leaves the wording of SDL's reason open.
    EXPECT_EQ(engine.console.lines().back().rfind("No display: ", 0), 0u);
    backend.run(); // returns at once
}

} // namespace
