#pragma once
// The desktop services: sound through SDL_mixer and the device through SDL.
#include "engine/Services.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <thread>

typedef struct Mix_Chunk Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {
class Engine;
}

namespace sdl {

inline constexpr int MixerFrequency = 44100;
inline constexpr int MixerChannels = 8; // the game's channels 0..7 are mixer channels 0..7
// Every channel's share of full volume, of 128. SDL_mixer clips the sum of
// its channels: this leaves the headroom for a music loop, the win fanfare,
// the coins, the line chime and a reel stop all at once.
inline constexpr int MixerMasterVolume = 80;
inline constexpr int MixerChunkBytes = 1024;
inline constexpr const char* SoundOffLine = "Sound is off: no audio device";
// Sounds this long once decoded (the music loops, 2.6 to 3.5 MB; the
// effects are under 0.4 MB) are released when a new sound starts and they
// are not playing.
inline constexpr std::uint32_t LongSoundBytes = 1'000'000;
// A loop whose file is this big streams from its file through the mixer's one
// music stream instead of being decoded whole: the music is 2.6 MB and more as
// WAV (the looping coin roll 88 kB), 80 kB and more as the page's Ogg (its
// longest effect 35 kB).
inline constexpr std::uintmax_t StreamedLoopFileBytes = 100'000;
inline constexpr std::uintmax_t StreamedLoopOggBytes = 50'000;

// Numbered channels on SDL_mixer. Without an audio device it prints
// SoundOffLine once and stays silent; load() still tells whether the file
// is there, and everything else is a no-op. A file that cannot be read is
// reported to the engine as a missing sound.
//
// Opening in the background (the window's start-up): the device is opened on
// a thread, since a missing one can take a tenth of a second to give up.
// Until poll() sees the outcome the service is silent, except that the last
// looping sound asked for on a channel (the music) starts once it is open;
// SoundOffLine is printed by poll(), on the caller's thread.
//
// Opening when asked (the page): a browser plays nothing before the player's
// first gesture, and opening its audio costs a start-up a good many
// milliseconds, so the device waits for open(), called from that gesture.
// Until then the service behaves as one opening in the background.
//
// Music streams: a loop with a file of StreamedLoopFileBytes or more plays
// through SDL_mixer's music stream, read a little at a time, and the game
// still sees it on its channel. There is one stream: a second long loop
// started while one streams on another channel is decoded whole as before,
// so that neither goes quiet (the game stops its board loop before the
// free-spin loop, so this is short-lived).
//
// Files still on their way (the page downloads music after the first frame):
// a looping sound whose file the `arriving` test says is coming is not
// missing but late; its channel counts as playing and poll() starts it once
// the file is no longer coming. Stopping the channel, or playing something
// else on it, forgets it.
class SdlSound : public eng::SoundService {
public:
    enum class Open { now, background, whenAsked };
    explicit SdlSound(eng::Engine& engine, Open open = Open::now);
    ~SdlSound() override;
    // Takes the background open's outcome once it is there (every frame).
    void poll();
    // Opens a device that waits to be asked; nothing otherwise.
    void open();
    bool isOpening() const { return opener_.joinable() || waiting_; }
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool isOn() const { return open_; }
    // Decoded and held, and the stream's file if one is open.
    std::size_t loadedSounds() const { return chunks_.size() + (stream_ ? 1 : 0); }
    // Whether a channel streams its loop (for tests and the page's inspection).
    bool isStreaming(int channel) const;
    // Whether the mixer really sounds a channel, its stream included.
    static bool isMixing(int channel);
    // Decodes a sound ahead of its first play, one a frame in poll(): the
    // page's Ogg sounds take a while each to decode, too long for the frame
    // that first plays them.
    void preload(const std::string& file);
    // Whether a file (as the game names it) is still being downloaded.
    void setArriving(std::function<bool(const std::string&)> arriving) { arriving_ = std::move(arriving); }

    bool load(const std::string& file) override;
    void play(int channel, const std::string& file, int loops) override;
    bool isChannelPlaying(int channel) override;
    void stop(int channel) override;
    void stopAll() override;

private:
    bool validChannel(int channel) const { return channel >= 0 && channel < MixerChannels; }
    // A file read once is asked about no more (the game plays sounds every frame).
    bool isArriving(const std::string& file) const {
        return arriving_ && !chunks_.count(file) && !present_.count(file) && !long_.count(file) &&
               arriving_(file);
    }
    bool loadNow(const std::string& file);
    static bool openDevice();
    void opened(bool ok);
    void releaseSilentLoops(const Mix_Chunk* keep);
    bool isLongFile(const std::string& file);
    bool startStream(int channel, const std::string& file);
    void closeStream();
    eng::Engine& engine_;
    bool open_ = false;
    std::thread opener_;
    bool waiting_ = false; // for open()
    std::atomic<int> openResult_{-1}; // -1 while the background open runs, then 0 or 1
    std::map<int, std::pair<std::string, int>> deferred_; // channel → looping sound to start once open
    std::map<int, std::pair<std::string, int>> late_;     // channel → looping sound whose file is coming
    std::function<bool(const std::string&)> arriving_;
    std::deque<std::string> preloads_;
    std::map<std::string, Mix_Chunk*> chunks_; // null: unreadable
    std::map<std::string, bool> present_;      // sound off: whether the file exists
    std::map<std::string, bool> long_;         // whether a file is big enough to stream as a loop
    Mix_Music* stream_ = nullptr;
    std::string streamFile_;
    // The mixer has one music stream in the process: the channel it plays for.
    static inline int streamChannel_ = -1;
};

// The device through SDL: URLs, locale, clocks and the private folder.
// Never prints a URL it opens.
class SdlDevice : public eng::DeviceService {
public:
    // `storageFolder` empty: SDL's preference folder for the game.
    explicit SdlDevice(std::string storageFolder = {});

    void hideStatusBar() override {}
    bool openURL(const std::string& url) override;
    std::string countryCode() override;
    std::string environment() override { return "device"; }
    std::int64_t wallClockSeconds() override;
    std::int64_t milliseconds() override;
    std::string storageFolder() override;

private:
    std::string storage_;
};

inline constexpr const char* PrefOrganisation = "Morvane";
inline constexpr const char* PrefApplication = "MorvaneCasino";

} // namespace sdl
