#pragma once
// Pictures decoded on worker threads, so no frame waits on PNG decoding
// while a screen's art is still on its way (a transition, tiles coming into
// view). The renderer asks early, then takes the pixels when it draws.
//
// Threading: request/ready/take are for the main thread; the workers only
// decode files into surfaces of the format the renderer draws with
// (ARGB8888, or RGB888 for opaque pictures). Surfaces handed out belong to
// the caller; those never taken are freed with the decoder.
//
// Bounds: a file is decoded only when its header is well formed and its
// size within MaxDecodedPixels (a corrupt header can make the PNG decoder
// fill gigabytes of rows for minutes); and with workers, the caller waits
// for a picture only until the deadline it gives.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdl {

// The most pixels a picture may have to be decoded (64 MB of pixels; the
// game's largest art has a tenth of that).
inline constexpr std::int64_t MaxDecodedPixels = std::int64_t(1) << 24;

class ImageDecoder {
public:
    using Clock = std::chrono::steady_clock;

    // `threads` 0: no workers, every picture is decoded when taken.
    explicit ImageDecoder(int threads);
    ~ImageDecoder();
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Starts decoding `path` unless it is already asked for.
    void request(const std::string& path);
    bool isRequested(const std::string& path) const;
    bool isReady(const std::string& path) const;
    // The decoded picture (null when the file cannot be read). Waits for it
    // when `wait`, until `deadline` at most: a job not yet started goes to
    // the front of the queue. A picture not decoded yet (without `wait`, or
    // past the deadline) gives `pending` = true and null, and stays asked for.
    // Without workers the picture is decoded on the caller's thread.
    SDL_Surface* take(const std::string& path, bool wait, bool* pending = nullptr,
                      Clock::time_point deadline = Clock::time_point::max());

    // Decodes one file on the calling thread; null for a file that cannot
    // be read, whose header is not well formed, or that is too large.
    static SDL_Surface* decode(const std::string& path);
    // Every pixel of an ARGB8888 surface fully opaque.
    static bool isOpaque(const SDL_Surface* surface);

private:
    struct Job {
        bool started = false, done = false;
        SDL_Surface* surface = nullptr;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::string> queue_;
    std::map<std::string, Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace sdl
