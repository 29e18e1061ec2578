#pragma once
// The software renderer's own drawing, beside the general quad path of
// Renderer: where there is no GPU, SDL's blitter is slow at what the game
// does most (scaled, tinted, see-through pictures over a large output), so
// the pixels are put into the output here instead.
//
// Direct output: unscaled copies and see-through fills are blended into the
// output's pixels (Blend.h), scaled ones a row at a time (Stretch.h), with
// no SDL surface or blit map per copy. SDL's queue is flushed before each
// such write, so the order of drawing holds.
//
// Scaled ahead: an upright picture drawn at one size and tint on two frames
// in a row is scaled once (Prescaler.h; large ones on a worker thread),
// keeping only its visible parts, and copied unscaled from then on. The
// copies are kept within a budget of pixels; the least recently drawn go.
//
// Held frames: as a fade opens on a new screen, its pictures are scaled
// ahead under the black first, a frame's share at a time (a warm pass),
// and the renderer holds the curtain closed while some are still to come.
#include "engine/sdl/Prescaler.h"
#include "engine/sdl/Stretch.h"

#include <SDL.h>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace sdl {

class TexturePixels; // a streaming texture's pixels, locked

// A point in output pixels.
struct Vertex2 {
    double x, y;
};

// Bytes of pre-scaled copies kept: at least PrescaledCacheBytes, or
// PrescaledOutputs times the output's own (the lobby's carousel needs 2.7
// outputs).
inline constexpr std::int64_t PrescaledCacheBytes = 20'000'000;
inline constexpr double PrescaledOutputs = 3;

class Compositor {
public:
    // `surface`: the surface the renderer draws on, when it is not a window's.
    // `threads`: large pictures are scaled ahead on a worker.
    Compositor(SDL_Renderer* renderer, SDL_Surface* surface, bool threads);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Before a frame is drawn: takes what the worker has finished, and finds
    // the output's pixels (when this can write them: 32-bit formats).
    void beginFrame(int outW, int outH, std::uint64_t frame);
    // After it: copies unused for a while go.
    void endFrame();
    bool direct() const { return target_ != nullptr; }

    // An upright picture's part `src` drawn at (x, y), w × h, flipped and
    // coloured: false when SDL must draw it.
    bool copy(SDL_Texture* tex, const SDL_Rect& src, int x, int y, int w, int h, int flip, SDL_Color color);
    // Direct output only: a see-through rectangle, and any convex shape.
    void fill(const SDL_FRect& rect, SDL_Color color);
    void fillConvex(const Vertex2* points, int count, SDL_Color color);

    // The warm pass: startWarm() false when the frames for it are used up;
    // then warm() for each upright picture, and endWarm() true when the
    // screen is still not ready (the frame is held).
    bool warming() const { return warmFrames_ > 0; }
    bool startWarm();
    bool endWarm();
    void stopWarm() { warmFrames_ = 0; }
    void warm(SDL_Texture* tex, const SDL_Rect& src, int w, int h, int flip, SDL_Color color);
    bool warmTimeLeft() const;
    void notReady() { ++pendingPrescales_; } // something else (a text) still to be prepared

    // A picture's copies, as the picture itself is released.
    void forget(SDL_Texture* source) { sweep(false, source); }

    std::uint64_t prescales() const { return prescales_; }                // pictures scaled ahead
    std::int64_t prescaledPixels() const { return scaledPixels_; }        // kept
    std::int64_t prescalingPixels() const { return inFlightPixels_; }     // on the worker or waiting to be taken

private:
    using Run = PrescaleRun;
    // A colour that stays the same is baked in too (SDL's blitter modulates
    // slowly); while it changes, the white copy is modulated instead.
    struct ScaledKey {
        SDL_Texture* source;
        int x, y, w, h, toW, toH, flip;
        Uint32 colour; // RGBA baked in; white for none
        auto operator<=>(const ScaledKey&) const = default;
    };
    struct Scaled {
        SDL_Texture* texture = nullptr; // made on the second frame that asks
        std::vector<Run> runs;
        Uint8 alphaLeft = 255; // the opacity still to apply (a picture without alpha keeps it out)
        bool ready = false;
        std::uint64_t job = 0; // being prepared on the worker
        std::uint64_t firstFrame = 0, lastFrame = 0, refusedFrame = 0;
        std::int64_t pixels = 0; // the texture's
    };
    using Entries = std::map<ScaledKey, Scaled>;

    SDL_Surface* findTarget() const;
    bool drawPrescaled(SDL_Texture* tex, const SDL_Rect& src, int x, int y, int w, int h, int flip, SDL_Color color);
    const Scaled* prescaled(const ScaledKey& key);
    // Gives a prepared copy its texture, within the budget; false if it has none.
    bool finishPrescaled(Scaled& e, const ScaledKey& key, Prepared& prepared, SDL_Texture* canvas, SDL_Surface* image);
    void collect();
    void copyRuns(const Scaled& scaled, int left, int top, SDL_Color color);
    void sweep(bool all = false, SDL_Texture* source = nullptr);
    bool makeRoom(std::int64_t pixels);
    Entries::iterator drop(Entries::iterator it);
    std::int64_t budget() const; // in pixels

    bool blit(SDL_Texture* tex, const SDL_Rect& src, int x, int y, Uint8 alpha, bool opaque);
    bool blitScaled(SDL_Texture* tex, const SDL_Rect& src, int x, int y, int w, int h, int flip, SDL_Color color);
    // A w × h block of pixels (rows `pitch` bytes apart) blended, or copied,
    // onto the output at (x, y), clipped to it.
    void blendBlock(const void* pixels, int pitch, int x, int y, int w, int h, Uint8 alpha, bool sourceAlpha, bool copy);
    void blitPixels(const TexturePixels& source, const SDL_Rect& src, int x, int y, Uint8 alpha, bool opaque);
    Uint32* outputRow(int y) const;

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    SDL_Surface* target_ = nullptr;
    int outW_ = 1, outH_ = 1;
    std::uint64_t frame_ = 0;
    std::vector<Uint32> row_; // a scaled copy's row on its way to the output
    LinearStretch stretch_;   // its buffers are kept from one copy to the next
    SDL_PixelFormat* argb_ = nullptr; // the two formats pictures come in, for tinting
    SDL_PixelFormat* rgb_ = nullptr;

    Entries scaled_;
    std::vector<Entries::iterator> evictable_; // makeRoom's, kept for its room
    // Large pictures are scaled ahead on a thread (where there are threads).
    static constexpr std::int64_t WorkerPixels = 250'000;
    static constexpr std::size_t MaxJobs = 6;
    std::unique_ptr<PrescaleQueue> prescaler_;
    struct Job {
        ScaledKey key;
        SDL_Texture* canvas = nullptr; // locked while the worker scales into it
    };
    std::map<std::uint64_t, Job> jobs_;
    std::uint64_t nextJob_ = 1;
    std::int64_t inFlightPixels_ = 0;
    std::int64_t scaledPixels_ = 0;
    std::int64_t prescaledThisFrame_ = 0; // pixels scaled ahead by this frame
    std::uint64_t prescales_ = 0;

    // The warm pass: a frame's share at a time, for at most MaxWarmFrames.
    static constexpr int MaxWarmFrames = 8;
    static constexpr Uint64 WarmMsPerFrame = 12; // the work a held frame does at most
    bool warm_ = false;
    Uint64 warmUntil_ = 0;
    int warmFrames_ = 0, pendingPrescales_ = 0;
};

} // namespace sdl
