#pragma once
// Shared bits of the SDL backend tests: a temporary asset folder with
// pictures made on the spot, and an engine whose content area is exactly
// 480 × 320 pixels (one content unit per pixel).
#include "engine/Engine.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace sdltest {

class TempAssets {
public:
    TempAssets() {
        std::string templ = (std::filesystem::temp_directory_path() / "morvane-sdl-XXXXXX").string();
        root_ = ::mkdtemp(templ.data());
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    std::string path() const { return root_.string(); }

    // A PNG of w × h pixels in one colour.
    void png(const std::string& file, int w, int h, SDL_Color c) const { cells(file, w, h, 1, 1, {c}); }
    // A PNG cut into cols × rows cells of w × h pixels, coloured in sheet
    // order (left to right, top to bottom).
    void cells(const std::string& file, int w, int h, int cols, int rows, const std::vector<SDL_Color>& colors) const {
        const auto p = root_ / file;
        std::filesystem::create_directories(p.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w * cols, h * rows, 32, SDL_PIXELFORMAT_RGBA32);
        for (int i = 0; i < cols * rows; ++i) {
            const SDL_Color c = colors[static_cast<std::size_t>(i) % colors.size()];
            SDL_Rect r{(i % cols) * w, (i / cols) * h, w, h};
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        }
        IMG_SavePNG(s, p.c_str());
        SDL_FreeSurface(s);
    }

private:
    std::filesystem::path root_;
};

// Sets (or, with null, removes) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

inline constexpr SDL_Color Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255},
    White{255, 255, 255, 255}, Yellow{255, 255, 0, 255};

} // namespace sdltest
