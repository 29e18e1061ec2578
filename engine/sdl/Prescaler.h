#pragma once
// Pictures scaled ahead for the software renderer (see Compositor.h): scaled
// (linear), mirrored and tinted once, with only their visible parts kept.
// `prepare` does it on the caller's thread; a PrescaleQueue does the large
// ones on a thread of its own, so no frame waits for them.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace sdl {

// A part to copy: `from` in the prepared image, at (x, y) from the
// picture's top-left corner on the output.
struct PrescaleRun {
    SDL_Rect from;
    int x, y;
    bool opaque; // every pixel fully opaque: copied without blending
};

// Blocks of a pre-scaled picture sorted by what their alpha asks for. Below
// this share of non-transparent blocks the runs are packed into a smaller
// texture; above it the picture keeps its own layout.
inline constexpr int PrescaleBlockW = 32, PrescaleBlockH = 16;
inline constexpr double PackBelowCoverage = 0.6;

struct Prepared {
    std::vector<PrescaleRun> runs;
    // The visible parts packed close, when the picture is mostly empty;
    // null when `into` keeps its own layout. Owned by the caller.
    SDL_Surface* packed = nullptr;
    Uint8 alphaLeft = 255; // the opacity still to apply (a picture without alpha keeps it out)
    bool ok = false;
};

// 32-bit pixels `pitch` bytes a row apart, w × h of them.
struct PixelBlock {
    void* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
};

// Scales `src` of `source` into all of `into` (same 32-bit format), mirrors
// it by `flip` (SDL_RendererFlip bits) and bakes `colour` (RGBA, white for
// none) into it, then finds its visible parts.
Prepared prepare(SDL_Surface* source, SDL_Rect src, SDL_Surface* into, int flip, Uint32 colour);
// The same for pixels seen in place (a locked texture's), in `format`: no
// surface is made for them.
Prepared prepare(const PixelBlock& source, SDL_Rect src, const PixelBlock& into, const SDL_PixelFormat& format,
                 int flip, Uint32 colour);
// The same for a w × h picture that is never whole in memory: it is scaled
// a band at a time to find its visible parts, then again into what is kept.
// Returns the picture when it keeps its own layout (else `out.packed` holds
// its parts, or it has none); owned by the caller.
SDL_Surface* prepareInParts(SDL_Surface* source, SDL_Rect src, int w, int h, int flip, Uint32 colour, Prepared& out);

class PrescaleQueue {
public:
    struct Job {
        std::uint64_t id = 0;
        SDL_Surface* source = nullptr; // the picture's pixels, owned by the job
        SDL_Rect src{};
        int w = 0, h = 0, flip = 0;
        Uint32 colour = 0xFFFFFFFF;
        // Where the w × h picture is scaled to, when the submitter gives it
        // room (a locked texture's pixels, untouched by it until done): then
        // what stays in place needs no second copy. Else it is made in parts.
        PixelBlock into{};
    };
    struct Done {
        std::uint64_t id = 0;
        SDL_Surface* image = nullptr; // w × h, when kept whole and not in `into`; else prepared.packed (owned by the taker)
        Prepared prepared;
    };
    // `threaded` false: jobs are done when taken (no threads there).
    explicit PrescaleQueue(bool threaded);
    ~PrescaleQueue();
    PrescaleQueue(const PrescaleQueue&) = delete;
    PrescaleQueue& operator=(const PrescaleQueue&) = delete;

    void submit(Job job);
    std::size_t inFlight() const;
    // Jobs finished, first done first, up to about `pixels` of pictures
    // (at least one); the others wait for the next call.
    std::vector<Done> take(std::int64_t pixels);
    static void release(Done& done);

private:
    static Done run(Job& job);
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<Done> done_;
    std::size_t running_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

} // namespace sdl
