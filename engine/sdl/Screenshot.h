#pragma once
// Drawing without a window: the display tree rendered by SDL's software
// renderer into a surface, with the same drawing code as the window. Needs
// no display and no SDL video subsystem, so it works in headless tests, in
// the script driver's "screenshot FILE" and in benchmarks.
#include "engine/Engine.h"
#include "engine/sdl/Renderer.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace sdl {

// A surface of a fixed pixel size with a software renderer on it. The
// content area is mapped onto the whole surface (see Renderer.h).
class SoftwareCanvas {
public:
    // `fonts` null: fonts are opened from the engine's asset root.
    SoftwareCanvas(eng::Engine& engine, int widthPx, int heightPx, std::shared_ptr<Fonts> fonts = nullptr);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // False when SDL could not make the surface or the renderer.
    bool isValid() const { return renderer_ != nullptr; }
    // Draws the current tree (valid canvases only).
    void draw();
    // Colour of one pixel of the last drawing (opaque black outside).
    SDL_Color pixel(int x, int y) const;
    bool savePng(const std::string& path) const;
    Renderer& renderer() { return *drawer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Renderer> drawer_;
};

// Draws the engine's current tree at widthPx × heightPx (at least 1 × 1)
// and writes it to `path` as PNG. False, with nothing written, when the
// surface cannot be made or the file cannot be saved.
bool renderToPng(eng::Engine& engine, const std::string& path, int widthPx, int heightPx);

} // namespace sdl
