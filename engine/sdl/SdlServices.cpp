#include "engine/sdl/SdlServices.h"

#include "engine/Engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace sdl {

// ---- sound ------------------------------------------------------------------

SdlSound::SdlSound(eng::Engine& engine, Open open) : engine_(engine) {
    if (open == Open::whenAsked) {
        waiting_ = true;
        return;
    }
    if (open == Open::background) {
        opener_ = std::thread([this] {
            openResult_ = openDevice() ? 1 : 0;
            SDL_TLSCleanup(); // SDL's per-thread error text, which only its own threads free
        });
        return;
    }
    opened(openDevice());
}

void SdlSound::open() {
    if (!waiting_) return;
    waiting_ = false;
    opened(openDevice());
}

bool SdlSound::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(MixerFrequency, MIX_DEFAULT_FORMAT, 2, MixerChunkBytes) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void SdlSound::opened(bool ok) {
    open_ = ok;
    if (!open_) {
        engine_.console.print(SoundOffLine);
        deferred_.clear();
        late_.clear();
        return;
    }
    Mix_AllocateChannels(MixerChannels);
    Mix_MasterVolume(MixerMasterVolume);
    // The master volume leaves the music stream alone: the same share keeps
    // a streamed loop as loud as it was as a chunk.
    Mix_VolumeMusic(MixerMasterVolume);
    auto waiting = std::move(deferred_);
    deferred_.clear();
    for (const auto& [channel, sound] : waiting) play(channel, sound.first, sound.second);
}

void SdlSound::poll() {
    if (opener_.joinable() && openResult_.load() >= 0) {
        opener_.join();
        opened(openResult_.load() == 1);
    }
    // One sound decoded a frame at most; what was played meanwhile is skipped.
    while (open_ && !preloads_.empty()) {
        const std::string file = std::move(preloads_.front());
        preloads_.pop_front();
        if (chunks_.count(file) || isArriving(file)) continue;
        loadNow(file);
        break;
    }
    std::vector<int> arrived;
    for (const auto& [channel, sound] : late_)
        if (!isArriving(sound.first)) arrived.push_back(channel);
    for (int channel : arrived) {
        const auto sound = late_[channel];
        play(channel, sound.first, sound.second); // forgets the late entry first
    }
}

SdlSound::~SdlSound() {
    if (opener_.joinable()) {
        opener_.join();
        open_ = openResult_.load() == 1;
    }
    if (!open_) return;
    Mix_HaltChannel(-1);
    closeStream();
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::preload(const std::string& file) { preloads_.push_back(file); }

bool SdlSound::load(const std::string& file) {
    // Not there yet, nor missing: asked again once it has come.
    if (isArriving(file)) return false;
    return loadNow(file);
}

bool SdlSound::loadNow(const std::string& file) {
    const std::string path = engine_.assetPath(file);
    bool ok = false;
    if (open_) {
        auto it = chunks_.find(file);
        if (it == chunks_.end()) it = chunks_.emplace(file, Mix_LoadWAV(path.c_str())).first;
        ok = it->second != nullptr;
    } else {
        auto it = present_.find(file);
        if (it == present_.end()) {
            std::error_code ec;
            it = present_.emplace(file, std::filesystem::is_regular_file(path, ec)).first;
        }
        ok = it->second;
    }
    if (!ok) engine_.reportMissing("sound", file);
    return ok;
}

void SdlSound::play(int channel, const std::string& file, int loops) {
    if (!validChannel(channel)) return;
    late_.erase(channel);
    if (isArriving(file)) {
        // A loop (music) starts when its file comes; a late effect is just not heard.
        if (loops < 0 && (open_ || isOpening())) late_[channel] = {file, loops};
        return;
    }
    if (open_ && loops < 0 && isLongFile(file) && (streamChannel_ < 0 || streamChannel_ == channel ||
                                                   !Mix_PlayingMusic())) {
        Mix_HaltChannel(channel);
        if (startStream(channel, file)) return;
    }
    if (!loadNow(file)) return;
    if (isOpening() && loops < 0) deferred_[channel] = {file, loops};
    if (!open_) return;
    if (channel == streamChannel_) closeStream();
    Mix_Chunk* chunk = chunks_[file];
    Mix_PlayChannel(channel, chunk, loops < 0 ? -1 : loops);
    releaseSilentLoops(chunk);
}

void SdlSound::releaseSilentLoops(const Mix_Chunk* keep) {
    // A screen's music is megabytes once decoded, and a player who tours the
    // machines would hold every one: what is not playing goes, and is read
    // again when its screen comes back. Short effects stay.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        Mix_Chunk* chunk = it->second;
        bool playing = chunk == keep;
        for (int c = 0; c < MixerChannels && !playing && chunk; ++c)
            playing = Mix_Playing(c) && Mix_GetChunk(c) == chunk;
        if (chunk && chunk->alen >= LongSoundBytes && !playing) {
            Mix_FreeChunk(chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlSound::isLongFile(const std::string& file) {
    auto it = long_.find(file);
    if (it == long_.end()) {
        std::error_code ec;
        const std::string path = engine_.assetPath(file);
        const auto bytes = std::filesystem::file_size(path, ec);
        if (ec) return false; // missing: loadNow says so
        // The page's sounds are Ogg under their WAV names, a tenth the size.
        char magic[4] = {};
        std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
        const bool ogg = std::string_view(magic, sizeof magic) == "OggS";
        it = long_.emplace(file, bytes >= (ogg ? StreamedLoopOggBytes : StreamedLoopFileBytes)).first;
    }
    return it->second;
}

bool SdlSound::startStream(int channel, const std::string& file) {
    if (stream_ && streamFile_ == file) {
        Mix_HaltMusic();
    } else {
        closeStream();
        // Told by its first bytes, not its name: Mix_LoadMUS takes a ".wav" for
        // a WAV, and the page's Ogg files keep their WAV names.
        stream_ = Mix_LoadMUS_RW(SDL_RWFromFile(engine_.assetPath(file).c_str(), "rb"), 1);
        if (!stream_) return false; // tried again as a chunk, which reports it missing
        streamFile_ = file;
    }
    if (Mix_PlayMusic(stream_, -1) != 0) {
        closeStream();
        return false;
    }
    streamChannel_ = channel;
    // The loop that had the stream before is one of the long chunks let go.
    releaseSilentLoops(nullptr);
    return true;
}

void SdlSound::closeStream() {
    if (stream_) Mix_FreeMusic(stream_); // halts it first
    stream_ = nullptr;
    streamFile_.clear();
    streamChannel_ = -1;
}

bool SdlSound::isStreaming(int channel) const {
    return open_ && stream_ && channel == streamChannel_ && Mix_PlayingMusic();
}

bool SdlSound::isMixing(int channel) {
    return Mix_Playing(channel) != 0 || (channel >= 0 && channel == streamChannel_ && Mix_PlayingMusic());
}

bool SdlSound::isChannelPlaying(int channel) {
    if (late_.count(channel)) return true;
    if (isOpening()) return deferred_.count(channel) != 0;
    return open_ && validChannel(channel) && (Mix_Playing(channel) != 0 || isStreaming(channel));
}

void SdlSound::stop(int channel) {
    deferred_.erase(channel);
    late_.erase(channel);
    if (!open_ || !validChannel(channel)) return;
    Mix_HaltChannel(channel);
    if (channel == streamChannel_) Mix_HaltMusic(); // the file stays open for the loop's return
}

void SdlSound::stopAll() {
    deferred_.clear();
    late_.clear();
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

// ---- device -----------------------------------------------------------------

SdlDevice::SdlDevice(std::string storageFolder) : storage_(std::move(storageFolder)) {}

bool SdlDevice::openURL(const std::string& url) { return !url.empty() && SDL_OpenURL(url.c_str()) == 0; }

std::string SdlDevice::countryCode() {
    char country[8] = {};
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = locales; l->language; ++l) {
            if (l->country && *l->country) {
                SDL_strlcpy(country, l->country, sizeof country);
                break;
            }
        }
        SDL_free(locales);
    }
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return country;
}

std::int64_t SdlDevice::wallClockSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int64_t SdlDevice::milliseconds() { return static_cast<std::int64_t>(SDL_GetTicks64()); }

std::string SdlDevice::storageFolder() {
    if (storage_.empty()) {
        if (char* pref = SDL_GetPrefPath(PrefOrganisation, PrefApplication)) {
            storage_ = pref;
            SDL_free(pref);
        } else {
            storage_ = std::string(1, '.'); // the working folder
        }
    }
    return storage_;
}

} // namespace sdl
