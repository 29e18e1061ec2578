/*
 * Holds the table of all the game's sounds and turns a path from it into finished samples. A
 * request finds its recipe, then looks for a cached file named by a hash of the recipe's inputs;
 * failing that, it renders the score, adds the optional layer, trims a one-shot, masters the
 * result and stores it. The SoundFont and cache folder are shared settings, copied under a lock at
 * the start of each request, so a later change affects only later requests. The table is built on
 * first use and not altered afterwards, which keeps pointers into it valid.
 */
#include "tools/assetgen/Sound.h"

#include "tools/assetgen/Effects.h"
#include "tools/assetgen/Master.h"
#include "tools/assetgen/Music.h"
#include "tools/assetgen/Render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <system_error>

#ifndef MORVANE_SOUNDFONT
// Used when the build defines no path of its own; setSoundFont replaces either at run time.
#define MORVANE_SOUNDFONT "/usr/share/sounds/sf2/TimGM6mb.sf2"
#endif

namespace sound {

namespace {

// Part of every cache key: raise it when the renderer, the mastering or an
// added layer changes in a way the scores do not show.
constexpr const char* RenderVersion = "render 2";

// The score is a std::function because the reel stops capture their reel number. The layer is a
// plain pointer, so only a lambda without captures fits, and the cache key records just whether
// there is one.
struct Recipe {
    SoundInfo info;
    std::function<Score()> score;
    // Our own layer over the rendered instruments, if any.
    void (*layer)(std::vector<double>&) = nullptr;
};

// Turns an offset from the music into an absolute target: +3 gives -17 LUFS, -8 gives -28.
double loudnessOfEffect(double lu) { return MusicLufs + lu; }

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> list = [] {
        std::vector<Recipe> r = {
            // Music: every loop at the one target.
            {{"assets/sound/menubackground.wav", MusicLufs, true}, lobbyTheme},
            {{"assets/sound/tavikBoard.wav", MusicLufs, true}, tavikBoard},
            {{"assets/sound/freespinSound.wav", MusicLufs, true}, tavikFreeSpins},
            {{"assets/sound/rumelBoard.wav", MusicLufs, true}, rumelBoard},
            {{"assets/sound/rumelFreeSpins.wav", MusicLufs, true}, rumelFreeSpins},
            {{"assets/sound/olvexBoard.wav", MusicLufs, true}, olvexBoard},
            {{"assets/sound/olvexFreeSpins.wav", MusicLufs, true}, olvexFreeSpins},
            {{"assets/sound/skorraBoard.wav", MusicLufs, true}, skorraBoard},
            {{"assets/sound/skorraFreeSpins.wav", MusicLufs, true}, skorraFreeSpins},
            // Moments that crown a round sit above the music ...
            {{"assets/sound/megaWinSound.wav", loudnessOfEffect(+3)}, winFanfare},
            {{"assets/sound/levelUpSound.wav", loudnessOfEffect(+2)}, levelUpSting},
            {{"assets/sound/wildSound.wav", loudnessOfEffect(+2)}, wildExpand},
            {{"assets/sound/openSoundMiniGame.wav", loudnessOfEffect(+1)}, bonusOpen},
            {{"assets/sound/pickRevealSound.wav", loudnessOfEffect(+1)}, pickReveal},
            // ... what plays on every spin or every line a little below it,
            {{"assets/sound/openSound.wav", loudnessOfEffect(-1)},
             boardOpen,
             [](std::vector<double>& b) { addWhoosh(b, 0, 0.5, 0.25, 400, 6000); }},
            {{"assets/sound/winLineSound.wav", loudnessOfEffect(-1)}, lineChime},
            {{"assets/sound/wildSpriteSound.wav", loudnessOfEffect(-1)},
             wildFly,
             [](std::vector<double>& b) { addWhoosh(b, 0, 0.8, 0.3, 3000, 500); }},
            {{"assets/sound/spinBackgroundSound.wav", loudnessOfEffect(-4)},
             spinStart,
             [](std::vector<double>& b) { addWhoosh(b, 0, 0.55, 0.5, 300, 5000); }},
            {{"assets/sound/coinRollSound.wav", loudnessOfEffect(-4), true}, coinRoll},
            // ... and the clicks lowest.
            {{"assets/sound/betClick.wav", loudnessOfEffect(-6)}, betClick},
            {{"assets/sound/buttonClick.wav", loudnessOfEffect(-8)}, buttonClick},
        };
        // The recipe's path is only a view, so the names need storage that lasts as long as the
        // list; a string put together inside the loop would leave it dangling.
        static const char* const stops[] = {"assets/sound/reelStop1.wav", "assets/sound/reelStop2.wav",
                                            "assets/sound/reelStop3.wav", "assets/sound/reelStop4.wav",
                                            "assets/sound/reelStop5.wav"};
        for (int reel = 1; reel <= 5; ++reel)
            r.push_back({{stops[reel - 1], loudnessOfEffect(-2)}, [reel] { return reelStop(reel); }});
        // The catalogue copies this order, and its header promises entries sorted by path.
        std::sort(r.begin(), r.end(), [](const Recipe& a, const Recipe& b) { return a.info.path < b.info.path; });
        return r;
    }();
    return list;
}

const Recipe* recipe(std::string_view path) {
    for (const Recipe& r : recipes())
        if (r.info.path == path) return &r;
    return nullptr;
}

std::mutex settingsLock;
std::string soundFontFile = MORVANE_SOUNDFONT;
std::filesystem::path cacheFolder;

// The second argument lets hashes be chained: passing the result for one text as the start for the
// next covers both. The product wraps at 64 bits, which is well defined for unsigned numbers.
std::uint64_t fnv(std::string_view bytes, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The SoundFont's bytes, hashed once per file.
std::uint64_t soundFontHash(const std::string& file) {
    static std::mutex lock;
    static std::string hashedFile;
    static std::uint64_t hash = 0;
    std::lock_guard<std::mutex> guard(lock);
    if (hashedFile != file) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        hash = fnv(bytes);
        hashedFile = file;
    }
    return hash;
}

// Cuts a one-shot's silent end, keeping 10 ms after the last sound above
// -60 dB of its peak.
void trimTail(std::vector<double>& b) {
    // The threshold is relative to the peak, so quiet sounds are cut like loud ones. If the last
    // audible sample is 30000, the buffer is cut to 30441. A buffer of zeros keeps 441 samples,
    // and an empty one stays empty.
    double top = 0;
    for (double v : b) top = std::max(top, std::abs(v));
    std::size_t last = 0;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (std::abs(b[i]) > top * 0.001) last = i;
    b.resize(std::min(b.size(), last + SampleRate / 100));
}

// The layer goes in before the trim, so its own ending counts as sound, and before mastering, so
// it is part of the loudness measured. A loop is not trimmed, because its length has to match its
// beats.
std::vector<std::int16_t> make(const Recipe& r, const std::string& font) {
    const Score score = r.score();
    std::vector<double> b = render(score, font);
    if (r.layer) r.layer(b);
    if (!r.info.loop) trimTail(b);
    return master(std::move(b), r.info.targetLufs, PeakCeiling, r.info.loop, SampleRate);
}

} // namespace

const std::vector<SoundInfo>& catalogue() {
    static const std::vector<SoundInfo> list = [] {
        std::vector<SoundInfo> l;
        for (const Recipe& r : recipes()) l.push_back(r.info);
        return l;
    }();
    return list;
}

const SoundInfo* info(std::string_view path) {
    const Recipe* r = recipe(path);
    return r ? &r->info : nullptr;
}

void setSoundFont(const std::string& file) {
    std::lock_guard<std::mutex> guard(settingsLock);
    soundFontFile = file;
}

const std::string& soundFont() { return soundFontFile; }

void setCacheFolder(const std::filesystem::path& folder) {
    std::lock_guard<std::mutex> guard(settingsLock);
    cacheFolder = folder;
}

// The lock covers only the copying of the settings, so several sounds can be rendered at the same
// time.
std::vector<std::int16_t> synthesise(std::string_view path) {
    const Recipe* r = recipe(path);
    if (!r) return {};
    std::string font;
    std::filesystem::path cache;
    {
        std::lock_guard<std::mutex> guard(settingsLock);
        font = soundFontFile;
        cache = cacheFolder;
    }
    if (cache.empty()) return make(*r, font);

    char key[200];
    // Lists what shapes the samples besides the notes: versions, loudness, ceiling, loop flag,
    // layer and SoundFont contents. A new input to the mastering belongs here, or old cache files
    // would still match.
    std::snprintf(key, sizeof key, "%s|%s|%.3f|%.4f|%d|%d|%016llx|", RenderVersion, FLUIDSYNTH_VERSION,
                  r->info.targetLufs, PeakCeiling, r->info.loop ? 1 : 0, r->layer ? 1 : 0,
                  static_cast<unsigned long long>(soundFontHash(font)));
    // The score is composed even when the cache has the sound, since its fingerprint is part of
    // the name. An altered note therefore leads to another file, and the former one simply stays
    // in the folder.
    const std::uint64_t hash = fnv(r->score().fingerprint(), fnv(std::string(key) + std::string(path)));
    char name[40];
    std::snprintf(name, sizeof name, "%016llx.pcm", static_cast<unsigned long long>(hash));
    const std::filesystem::path file = cache / name;
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // Samples are stored low byte first, whatever the machine: bytes 0x34 0x12 give
            // 0x1234, and 0xff 0xff gives -1. The unsigned casts stop a low byte of 0x80 or more
            // from spreading its sign into the high one.
            std::vector<std::int16_t> samples(bytes.size() / 2);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                                       (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
            // An empty cache file counts as a miss, and the sound is rendered again.
            if (!samples.empty()) return samples;
        }
    }
    std::vector<std::int16_t> samples = make(*r, font);
    // With an error code these calls do not throw, and the code is not examined: a folder that
    // cannot be created costs the caching, not the sound.
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    // Written aside and renamed, so a reader never sees half a file.
    const std::filesystem::path part = file.string() + ".part" + std::to_string(hash % 100000);
    {
        std::ofstream out(part, std::ios::binary);
        for (std::int16_t s : samples) {
            const char two[2] = {static_cast<char>(s & 0xff), static_cast<char>((s >> 8) & 0xff)};
            out.write(two, 2);
        }
    }
    std::filesystem::rename(part, file, ec);
    return samples;
}

// Worked out from the score alone, without rendering: 32 beats at 120 bpm are 32 * 0.5 = 16
// seconds.
double loopSeconds(std::string_view path) {
    const Recipe* r = recipe(path);
    if (!r || !r->info.loop) return 0;
    const Score s = r->score();
    return s.loopBeats * s.secondsPerBeat();
}

bool writeWav(const std::string& file, const std::vector<std::int16_t>& samples) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    // Numbers go out byte by byte, lowest first, as WAV requires, so the result does not depend on
    // the machine's byte order.
    auto u32 = [&](std::uint32_t v) {
        const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(bytes, 1, 4, f);
    };
    auto u16 = [&](std::uint16_t v) {
        const unsigned char bytes[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(bytes, 1, 2, f);
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data. One second of
    // sound has 88200 data bytes, so 88236 is written.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(SampleRate);
    // Bytes per second, followed by bytes per sample frame and bits per sample; all three follow
    // from 16-bit mono and must change together.
    u32(SampleRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
    // The error flag is read before closing, as the handle is gone afterwards. The close comes
    // first in the return so that it runs even after a failed write, and its own result counts
    // because it flushes the last buffered bytes.
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace sound
