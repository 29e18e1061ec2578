/*
 * Draws the engine's display tree into a surface in memory, whose pixels can then be read or saved
 * as PNG. The constructor builds surface, renderer and drawer in that order and stops at the first
 * failure, leaving later pointers null for the methods to test. Call draw() before pixel() or
 * savePng().
 */
#include "engine/sdl/Screenshot.h"

#include <SDL_image.h>

#include <algorithm>

namespace sdl {

SoftwareCanvas::SoftwareCanvas(eng::Engine& engine, int widthPx, int heightPx, std::shared_ptr<Fonts> fonts)
    : width_(std::max(1, widthPx)), height_(std::max(1, heightPx)) {
    // ARGB8888 is the software renderer's own texture format: its fast blitters need both to match.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return;
    if (!fonts) {
        // The callback holds a reference to the engine, which must therefore outlive these fonts.
        fonts = std::make_shared<Fonts>(engine.assetPath(GameFontAsset),
                                        [&engine](const std::string& line) { engine.console.print(line); });
    }
    drawer_ = std::make_unique<Renderer>(engine, renderer_, std::move(fonts), surface_);
}

SoftwareCanvas::~SoftwareCanvas() {
    drawer_.reset(); // its textures belong to the renderer
    // The renderer targets the surface, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareCanvas::draw() {
    if (!drawer_) return;
    drawer_->draw();
    // The renderer queues its commands; the surface is only complete after a flush.
    SDL_RenderFlush(renderer_);
}

SDL_Color SoftwareCanvas::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 255};
    // Rows lie pitch bytes apart, which may exceed width_ * 4: pixel (2, 1) starts at byte pitch +
    // 8.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 value = 0;
    SDL_memcpy(&value, row + x * 4, 4);
    SDL_Color c{};
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool SoftwareCanvas::savePng(const std::string& path) const {
    return surface_ && IMG_SavePNG(surface_, path.c_str()) == 0;
}

bool renderToPng(eng::Engine& engine, const std::string& path, int widthPx, int heightPx) {
    SoftwareCanvas canvas(engine, widthPx, heightPx);
    if (!canvas.isValid()) return false;
    canvas.draw();
    return canvas.savePng(path);
}

} // namespace sdl
