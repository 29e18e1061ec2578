#include "engine/sdl/ImageDecoder.h"

#include "engine/Engine.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace sdl {

ImageDecoder::ImageDecoder(int threads) {
    for (int i = 0; i < threads; ++i)
        workers_.emplace_back([this] {
            work();
            SDL_TLSCleanup(); // SDL's per-thread error text, which only its own threads free
        });
}

ImageDecoder::~ImageDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
    for (auto& [path, job] : jobs_)
        if (job.surface) SDL_FreeSurface(job.surface);
}

namespace {

// Each pixel's alpha, wherever the surface's format keeps it.
bool allOpaque(const SDL_Surface* surface) {
    const Uint32 mask = surface->format->Amask;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}

// Decoded bytes R, G, B (a JPEG, an opaque PNG) or R, G, B, A (a PNG with
// alpha) into the renderer's words in one pass, with no blitter set up.
// The unused byte of an opaque word is left clear, as SDL's conversion does.
SDL_Surface* fromBytes(const SDL_Surface* from, bool fourBytes, bool keepAlpha) {
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, from->w, from->h, 32,
                                                     keepAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    if (!to) return nullptr;
    const Uint32 keep = keepAlpha ? 0xFF00FF00u : 0x0000FF00u;
    for (int y = 0; y < from->h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(from->pixels) + y * from->pitch;
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to->pixels) + y * to->pitch);
        if (fourBytes) {
            // A word read whole: bytes R, G, B, A are 0xAABBGGRR; red and blue swap places.
            for (int x = 0; x < from->w; ++x) {
                Uint32 w;
                std::memcpy(&w, in + 4 * x, 4);
                out[x] = (w & keep) | ((w & 0xFFu) << 16) | ((w >> 16) & 0xFFu);
            }
        } else {
            for (int x = 0; x < from->w; ++x, in += 3) out[x] = (Uint32(in[0]) << 16) | (Uint32(in[1]) << 8) | Uint32(in[2]);
        }
    }
    return to;
}

// The whole file in one read, then the decoder its first bytes name: the
// page's file system answers every small read and seek separately, and
// SDL_image would otherwise try each format's signature in turn.
SDL_Surface* load(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return nullptr;
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(in);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    SDL_Surface* loaded = nullptr;
    if (bytes.size() >= 8 && std::equal(png, png + 8, bytes.begin())) loaded = IMG_LoadPNG_RW(rw);
    else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) loaded = IMG_LoadJPG_RW(rw);
    else loaded = IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    return loaded;
}

} // namespace

SDL_Surface* ImageDecoder::decode(const std::string& path) {
    // The header first: what it claims is what the decoder would allocate and fill.
    const auto size = eng::readImageSize(path);
    if (!size || std::int64_t(size->width) * size->height > MaxDecodedPixels) return nullptr;
    SDL_Surface* loaded = load(path);
    if (!loaded) return nullptr;
    // ARGB8888 is what renderers take natively; the software renderer's fast
    // blitters also need it to match its target. Opaque pictures stay opaque
    // so they can be copied without blending, and so does a picture with an
    // alpha channel but no transparent pixel (a background): it is copied
    // rather than blended, and hides what is under it. Each is converted
    // once, straight from what the file decoded to.
    const bool alpha = loaded->format->Amask && !(loaded->format->BytesPerPixel == 4 && allOpaque(loaded));
    const Uint32 format = alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
    SDL_Surface* surface = loaded;
    if (SDL_MUSTLOCK(loaded) == 0 && loaded->format->format == SDL_PIXELFORMAT_RGB24) surface = fromBytes(loaded, false, false);
    else if (SDL_BYTEORDER == SDL_LIL_ENDIAN && SDL_MUSTLOCK(loaded) == 0 && loaded->format->format == SDL_PIXELFORMAT_RGBA32)
        surface = fromBytes(loaded, true, alpha);
    else if (loaded->format->format != format) surface = SDL_ConvertSurfaceFormat(loaded, format, 0);
    if (surface != loaded) SDL_FreeSurface(loaded);
    if (surface && alpha && isOpaque(surface)) {
        // Only a format whose alpha the check above could not read gets here.
        SDL_Surface* opaque = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
        if (opaque) {
            SDL_FreeSurface(surface);
            surface = opaque;
        }
    }
    return surface;
}

bool ImageDecoder::isOpaque(const SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

void ImageDecoder::request(const std::string& path) {
    if (workers_.empty()) return; // decoded when taken
    {
        std::lock_guard lock(mutex_);
        if (!jobs_.try_emplace(path).second) return;
        queue_.push_back(path);
    }
    wake_.notify_one();
}

bool ImageDecoder::isRequested(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return jobs_.count(path) != 0;
}

bool ImageDecoder::isReady(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(path);
    return it != jobs_.end() && it->second.done;
}

SDL_Surface* ImageDecoder::take(const std::string& path, bool wait, bool* pending, Clock::time_point deadline) {
    if (pending) *pending = false;
    std::unique_lock lock(mutex_);
    auto it = jobs_.find(path);
    if (workers_.empty()) {
        // Nobody else would ever decode it.
        if (it != jobs_.end()) jobs_.erase(it);
        lock.unlock();
        return decode(path);
    }
    if (it == jobs_.end()) {
        it = jobs_.try_emplace(path).first;
        queue_.push_back(path);
        wake_.notify_one();
    }
    if (!it->second.done && wait) {
        // Waited for: taken next, ahead of what was only asked for early.
        if (!it->second.started) {
            auto queued = std::find(queue_.begin(), queue_.end(), path);
            if (queued != queue_.end()) queue_.erase(queued);
            queue_.push_front(path);
            wake_.notify_one();
        }
        finished_.wait_until(lock, deadline, [&] {
            auto job = jobs_.find(path);
            return job == jobs_.end() || job->second.done;
        });
        it = jobs_.find(path);
    }
    if (it == jobs_.end() || !it->second.done) {
        if (pending) *pending = true;
        return nullptr;
    }
    SDL_Surface* surface = it->second.surface;
    jobs_.erase(it);
    return surface;
}

void ImageDecoder::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string path = std::move(queue_.front());
        queue_.pop_front();
        auto it = jobs_.find(path);
        if (it == jobs_.end() || it->second.started) continue;
        it->second.started = true;
        lock.unlock();
        SDL_Surface* surface = decode(path);
        lock.lock();
        it = jobs_.find(path);
        if (it == jobs_.end()) { // taken away meanwhile: nobody wants it
            if (surface) SDL_FreeSurface(surface);
            continue;
        }
        it->second.surface = surface;
        it->second.done = true;
        finished_.notify_all();
    }
}

} // namespace sdl
