#pragma once
// Pictures decoded on worker threads, so no frame waits on PNG decoding
// while a screen's art is still on its way (a transition, tiles coming into
// view). The renderer asks early, then takes the pixels when it draws.
//
// Threading: request/ready/take are for the main thread; the workers only
// decode files into surfaces of the format the renderer draws with
// (ARGB8888, or RGB888 for opaque pictures). Surfaces handed out belong to
// the caller; those never taken are freed with the decoder.
#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sdl {

class ImageDecoder {
public:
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
    // when `wait`; a job not yet started is then decoded on the caller's
    // thread rather than behind the queue. Without `wait`, a picture still
    // being decoded gives `pending` = true and null.
    SDL_Surface* take(const std::string& path, bool wait, bool* pending = nullptr);

    // Decodes one file on the calling thread.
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
