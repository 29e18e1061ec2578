#pragma once
// Draws the engine's whole display tree through one SDL_Renderer: the
// window's, or a software renderer on a surface (screenshots, benchmarks).
//
// Mapping: content units → output pixels by the engine's content area,
// pixel = (content − visibleX/Y) × outputSize / visibleSize, so an output of
// the window's size matches Engine::toPixels exactly.
//
// What is drawn: every effectively visible object with alpha > 0, in draw
// order; pictures, sprite frames and buttons (pressed picture while
// pressed) as textured quads with their transform, opacity (ancestors'
// alpha multiplies), tint and four corner offsets; texts through SDL_ttf;
// rectangles, polylines, the spinner; drag surfaces draw nothing. Then the
// scene fade curtain over everything.
//
// Ownership: textures belong to the renderer object and die with it; it
// must be destroyed before its SDL_Renderer. Picture textures are decoded
// on worker threads (ImageDecoder) as soon as a picture is on or near the
// output, and kept in a cache bounded by bytes: past the budget the least
// recently drawn go, so a discarded screen's art is released. A frame waits
// for a picture only when it must show it, and for MaxDecodeWaitMs at most;
// while a fade curtain is up and art is still being decoded, the frame stays
// black instead (for at most MaxHoldFrames). A file that cannot be loaded,
// or is not decoded in time, draws a magenta/grey checker. A text's texture is
// rendered (in white, coloured by its vertices) again only when its
// revision or its pixel size (fontSize × pixels per unit) changes; the entry
// goes when the text object is destroyed (swept after each frame).
//
// Speed: what an opaque picture over the whole output hides is skipped,
// and then the output is not cleared either. Upright rectangles are drawn as
// copies and fills, in whole pixels; only turned or distorted ones go
// through triangles. With a software renderer (no GPU), upright pictures
// and see-through fills go to the Compositor, which scales pictures ahead
// and blends into the output's pixels itself rather than through SDL. The
// pictures' own pixels live only in their (streaming) textures, which the
// compositor reads.
#include "engine/Engine.h"
#include "engine/sdl/Compositor.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/ImageDecoder.h"

#include <SDL.h>

#include <array>
#include <climits>
#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdl {

// Bytes of picture textures kept (and of pre-scaled copies: Compositor.h).
// At 2340 x 1080 the two come to 46 MB, which with the game's own 45 MB
// stays under 100; a screen's pictures take 10 MB at most, and what no
// screen shows is released at once anyway.
inline constexpr std::int64_t PictureCacheBytes = 16'000'000;
// Frames a fade may be held black while the new screen's art is decoded.
inline constexpr int MaxHoldFrames = 8;
// The longest a frame waits for pictures being decoded: past it, those it
// must show are drawn as the placeholder (with one console line each) until
// they arrive.
inline constexpr int MaxDecodeWaitMs = 1000;

class Renderer {
public:
    // `surface`: the surface a software renderer draws on, when it is not a
    // window's (a window's is found through the renderer).
    Renderer(eng::Engine& engine, SDL_Renderer* renderer, std::shared_ptr<Fonts> fonts, SDL_Surface* surface = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the output and draws the tree and the curtain (no present).
    void draw();
    // Decodes the pictures the next frame shows (and those near the output)
    // for `budget` at most, so that a host drawing its first screen on one
    // thread can spread the decoding over several of its own frames (the
    // budget is checked between pictures, and one is always taken). True
    // when none is left.
    bool decodeAhead(std::chrono::milliseconds budget);

    // What the renderer has done so far (tests and benchmarks read it).
    struct Stats {
        std::uint64_t textRenders = 0;  // a text's texture made again (rendered or put together)
        std::uint64_t ttfRenders = 0;   // TTF renders: of whole texts, and of glyphs numbers are made of
        std::uint64_t textureLoads = 0; // picture files read (or failed)
        std::uint64_t quads = 0;        // textured or coloured quads drawn
        std::uint64_t prescales = 0;    // pictures scaled ahead (software renderer)
        std::uint64_t evictions = 0;    // picture textures released by the cache
        std::uint64_t heldFrames = 0;   // frames kept black while art was decoded or scaled ahead
    };
    const Stats& stats() const { return stats_; }
    std::size_t cachedTexts() const { return texts_.size(); }
    std::int64_t pictureBytes() const { return pictureBytes_; }
    std::size_t cachedPictures() const { return pictures_.size(); }
    std::int64_t prescaledPixels() const { return compositor_ ? compositor_->prescaledPixels() : 0; }
    // On the worker or waiting to be taken.
    std::int64_t prescalingPixels() const { return compositor_ ? compositor_->prescalingPixels() : 0; }

private:
    struct TextEntry {
        std::weak_ptr<const eng::DisplayObject> owner;
        bool watched = false; // shared-owned: the entry lives as long as the text
        std::uint64_t revision = 0;
        int pixelSize = 0;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;               // of the text, at the texture's top left
        int textureWidth = 0, textureHeight = 0; // a number's may be wider
        std::uint64_t lastFrame = 0;
        // Software renderer: the texture (streaming) holds the rendering in
        // the text's colour (`tint`), so drawing it needs no colour
        // modulation, which SDL's blitter does slowly.
        bool tinted = false;
        Uint32 tint = 0xFFFFFF;
    };
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::int64_t bytes = 0;      // 0: the placeholder, never released
        std::uint64_t lastFrame = 0; // last frame it was drawn or asked for
    };
    // Warm: pictures are scaled ahead and texts rendered, nothing is drawn.
    enum class Pass { Prefetch, Warm, Draw };

    void drawObject(const eng::DisplayObject& obj, const eng::Affine& parent, double parentAlpha);
    void drawPicture(const eng::Picture& pic, const eng::Affine& m, double alpha);
    void drawText(const eng::Text& text, const eng::Affine& m, double alpha);
    void drawRect(const eng::Rect& rect, const eng::Affine& m, double alpha);
    void drawPolyline(const eng::Polyline& line, const eng::Affine& m, double alpha);
    void drawSpinner(const eng::Spinner& spinner, const eng::Affine& m, double alpha);

    // The picture's texture; null while it is still being decoded and
    // `wait` is false.
    const Texture* picture(const std::string& file, bool wait);
    Texture upload(SDL_Surface* surface);
    bool covers(const Texture& tex, const Vertex2 (&corners)[4], SDL_Color color) const;
    void sweepPictures();
    void releaseUnseenPictures(); // those this frame has not asked for
    // The output's size and pixels per content unit, and the view they make.
    eng::Affine measureOutput();
    // The walk that asks for the pictures on and near the output first.
    void prefetch(const eng::Affine& view);
    std::map<std::string, Texture>::iterator releasePicture(std::map<std::string, Texture>::iterator it);
    // The scene and the overlays the last frame showed.
    struct Screen {
        const void* scene = nullptr;
        const void* overlay = nullptr;
        std::size_t overlayLayerSize = 0; // and what the overlay layer holds, its top last
        const void* overlayLayerTop = nullptr;
        bool operator==(const Screen&) const = default;
    };
    Screen lastScreen_;
    const Texture& placeholder();
    TextEntry* textTexture(const eng::Text& text);
    // Software renderer: a number's glyphs, each rendered once per font and
    // size, white with its coverage in the alpha.
    static constexpr std::int16_t UnknownAdvance = INT16_MIN;
    struct Glyph {
        SDL_Surface* surface = nullptr;
        std::array<std::int16_t, 16> after{}; // the pen's advance before each number character
    };
    const Glyph* glyph(TTF_Font* font, char c);
    int advance(TTF_Font* font, Glyph& first, char a, char b);
    void releaseGlyphs();
    // A text of digits, separators and signs put together from its glyphs
    // in the text's colour; false when it is not one.
    bool composeNumber(TextEntry& e, TTF_Font* font, const std::string& s, Uint32 tint);
    std::map<std::pair<TTF_Font*, char>, Glyph> glyphs_;
    void recolour(TextEntry& e, Uint32 tint);
    static void release(TextEntry& e);
    void sweepTexts();

    // Geometry is batched while the texture stays the same.
    void quad(SDL_Texture* tex, const Vertex2 (&corners)[4], const float (&uv)[8], SDL_Color color);
    // Upright rectangles go through copies and fills; false for others.
    bool copyAxisAligned(SDL_Texture* tex, const Vertex2 (&corners)[4], const float (&uv)[8], SDL_Color color);
    void solidQuad(const Vertex2 (&corners)[4], SDL_Color color);
    void disc(Vertex2 centre, double radius, SDL_Color color);
    void flush();

    eng::Engine& engine_;
    SDL_Renderer* renderer_;
    std::shared_ptr<Fonts> fonts_;
    SDL_Surface* surface_ = nullptr;
    std::map<std::string, Texture> pictures_;
    std::int64_t pictureBytes_ = 0;
    ImageDecoder decoder_;
    ImageDecoder::Clock::time_point decodeDeadline_ = ImageDecoder::Clock::time_point::max();
    // decodeAhead's walk: when it stops decoding, what it took (at least one
    // a call, however small the budget) and what it left undone.
    std::optional<ImageDecoder::Clock::time_point> aheadUntil_;
    int aheadTaken_ = 0;
    int aheadLeft_ = 0;
    std::set<std::string> late_; // pictures that missed a frame's deadline, still on their way
    Pass pass_ = Pass::Draw;
    int pendingOnScreen_ = 0; // prefetch pass: pictures on the output not yet decoded
    int holdFrames_ = 0;
    double lastCurtain_ = 0;
    // Leaves (non-group objects) in draw order; the ones before
    // firstUncovered_ lie under an opaque picture covering the output.
    std::size_t leaf_ = 0, firstUncovered_ = 0;
    void clearOutput();
    bool covered_ = false; // this frame: an opaque picture covers the whole output
    double holdCurtain_ = 0; // the curtain drawn after a hold, fading out
    Texture placeholder_;
    std::map<const eng::Text*, TextEntry> texts_;
    bool software_ = false;
    std::unique_ptr<Compositor> compositor_; // software renderer only
    std::uint64_t frame_ = 0;
    double ppuX_ = 1, ppuY_ = 1;
    int outW_ = 1, outH_ = 1;
    SDL_Texture* batchTexture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Stats stats_;
};

// SDL colour from an engine colour and an extra opacity, clamped to 0..255.
SDL_Color toSdlColor(const eng::Color& c, double alpha);

} // namespace sdl
