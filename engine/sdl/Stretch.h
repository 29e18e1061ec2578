#pragma once
// Linear scaling of 32-bit pixels, a row at a time and only the columns
// asked for. A scaled copy then costs only what shows on the output, and a
// picture scaled ahead is made a band at a time: neither ever needs the
// whole scaled picture in memory, as SDL's scaled copies do (twice over).
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sdl {

class LinearStretch {
public:
    // `from` (inside `source`, 32 bits a pixel) scaled to w × h and mirrored
    // by `flip` (SDL_RendererFlip bits). Pixel centres line up as in SDL's
    // linear scaling; the edges repeat the outermost pixels.
    LinearStretch(const SDL_Surface* source, SDL_Rect from, int w, int h, int flip);
    // The same for pixels `pitch` bytes a row apart; a default one is reset
    // before use, and keeps its buffers from one picture to the next.
    LinearStretch() = default;
    void reset(const void* pixels, int pitch, SDL_Rect from, int w, int h, int flip);

    // Columns [x0, x1) of row y of the result into `out`. Rows asked for in
    // order are cheapest: each source row is scaled across once.
    void row(int y, int x0, int x1, std::uint32_t* out);

    int width() const { return w_; }
    int height() const { return h_; }

private:
    struct Tap {
        int index;       // the first of the two source pixels (column or row)
        unsigned weight; // of the second, out of 256 (256 at the far edge)
    };
    static Tap tap(int at, int to, int from, bool mirrored);
    void columns(int x0, int x1);
    const std::uint32_t* across(int sourceRow, int slot);

    const std::uint8_t* pixels_ = nullptr;
    int pitch_ = 0, sw_ = 1, sh_ = 1, w_ = 0, h_ = 0;
    bool flipX_ = false, flipY_ = false;
    int x0_ = -1, x1_ = -1;
    std::vector<Tap> taps_;
    // Two source rows scaled across the current columns, and which rows they are.
    std::vector<std::uint32_t> across_[2];
    int acrossRow_[2] = {-1, -1};
};

// Each pixel's channels times `colour`'s (RGBA, white for none), as SDL's
// colour and alpha modulation does; the alpha too where `format` has one.
void modulateRow(std::uint32_t* row, int count, std::uint32_t colour, const SDL_PixelFormat& format);

} // namespace sdl
