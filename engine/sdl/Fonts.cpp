#include "engine/sdl/Fonts.h"

#include "engine/Engine.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace sdl {

Fonts::Fonts(std::string gameFontFile, std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)) {
    std::error_code ec;
    gameFont_ = std::filesystem::exists(gameFontFile, ec) ? std::move(gameFontFile) : GameFontFallback;
    TTF_Init();
}

Fonts::~Fonts() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    TTF_Quit();
}

std::string Fonts::fileFor(const std::string& fontName) const {
    return fontName == SystemFontName ? SystemFontFile : gameFont_;
}

TTF_Font* Fonts::font(const std::string& fontName, int pixelSize) {
    // Keyed by which of the two files and the size: a text's every frame
    // looks its font up, and copies no file name to do it.
    const bool system = fontName == SystemFontName;
    const int px = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
    const auto key = std::make_pair(system, px);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string file = system ? std::string(SystemFontFile) : gameFont_;
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    // A missing file would fail at every size: say so once.
    if (!f && failed_.insert(file).second && warn_) warn_("Missing font: " + file);
    fonts_.emplace(key, f);
    return f;
}

eng::Point Fonts::measure(const std::string& fontName, double size, const std::string& text) {
    TTF_Font* f = font(fontName, static_cast<int>(std::lround(size * MeasureScale)));
    if (!f) return {0.5 * size * static_cast<double>(text.size()), size};
    int w = 0, h = 0;
    if (!text.empty() && TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
    h = TTF_FontHeight(f);
    return {w / MeasureScale, h / MeasureScale};
}

void installTextMeasure(eng::Engine& engine, std::shared_ptr<Fonts> fonts) {
    engine.measureText = [fonts = std::move(fonts)](const std::string& font, double size, const std::string& text) {
        return fonts->measure(font, size, text);
    };
}

} // namespace sdl
