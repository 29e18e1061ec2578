/*
 * Opens TTF fonts by name and pixel size and measures one-line texts for the engine's layout. A
 * request passes through three caches: the measures of each text, the open fonts, and the bytes of
 * the two font files. Failures are cached as well, so a missing file is neither read again nor
 * reported twice.
 */
#include "engine/sdl/Fonts.h"

#include "engine/Engine.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace sdl {

Fonts::Fonts(std::string gameFontFile, std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)) {
    std::error_code ec;
    // With the error code given, a path that cannot be examined counts as absent instead of
    // throwing, and the fallback is used.
    gameFont_ = std::filesystem::exists(gameFontFile, ec) ? std::move(gameFontFile) : GameFontFallback;
    TTF_Init();
}

Fonts::~Fonts() {
    // Fonts must be closed before TTF_Quit, and while bytes_, which they still read from, exists.
    // Null entries stand for sizes that failed to open.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    TTF_Quit();
}

std::string Fonts::fileFor(const std::string& fontName) const {
    return fontName == SystemFontName ? SystemFontFile : gameFont_;
}

const std::vector<unsigned char>* Fonts::bytesOf(bool system) {
    auto it = bytes_.find(system);
    if (it == bytes_.end()) {
        std::vector<unsigned char> bytes;
        const std::string file = fileFor(system ? SystemFontName : GameFontName);
        if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
            unsigned char buffer[65536];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + got);
            std::fclose(in);
        }
        // An unreadable file is stored as an empty vector, so later calls return null without
        // trying the disk again.
        it = bytes_.emplace(system, std::move(bytes)).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

TTF_Font* Fonts::font(const std::string& fontName, int pixelSize) {
    // Keyed by which of the two files and the size: a text's every frame
    // looks its font up, and copies no file name to do it.
    const bool system = fontName == SystemFontName;
    const int px = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
    const auto key = std::make_pair(system, px);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // Every size opens from the bytes read once; the page's file system
    // would otherwise serve each face's many small reads again.
    const std::vector<unsigned char>* bytes = bytesOf(system);
    // SDL reads straight from these bytes without copying them, so a bytes_ entry must stay
    // unchanged while its fonts are open. The 1 makes the font close the stream with itself.
    TTF_Font* f = bytes ? TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, px) : nullptr;
    // A missing file would fail at every size: say so once.
    const std::string file = system ? std::string(SystemFontFile) : gameFont_;
    if (!f && failed_.insert(file).second && warn_) warn_("Missing font: " + file);
    fonts_.emplace(key, f);
    return f;
}

eng::Point Fonts::measure(const std::string& fontName, double size, const std::string& text) {
    const bool system = fontName == SystemFontName;
    const int px = std::clamp(static_cast<int>(std::lround(size * MeasureScale)), MinPixelSize, MaxPixelSize);
    auto& kept = measures_[{system, px}];
    if (auto it = kept.find(text); it != kept.end()) return it->second;
    TTF_Font* f = font(fontName, px);
    // Returned without being kept: size 20 and 5 bytes of text give 50 by 20.
    if (!f) return {0.5 * size * static_cast<double>(text.size()), size};
    int w = 0, h = 0;
    if (!text.empty() && TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) w = 0;
    // The font's full height replaces the text's own, so every line in one font is equally tall,
    // an empty one included.
    h = TTF_FontHeight(f);
    // Size 20 is measured at 80 pixels, so a width of 200 pixels comes back as 50 units.
    const eng::Point measured{w / MeasureScale, h / MeasureScale};
    if (keptMeasures_ >= MaxKeptMeasures) {
        // Empties every font's measures at once but leaves the outer entries in place.
        for (auto& [key, texts] : measures_) texts.clear();
        keptMeasures_ = 0;
    }
    measures_[{system, px}].emplace(text, measured);
    ++keptMeasures_;
    return measured;
}

void installTextMeasure(eng::Engine& engine, std::shared_ptr<Fonts> fonts) {
    engine.measureText = [fonts = std::move(fonts)](const std::string& font, double size, const std::string& text) {
        return fonts->measure(font, size, text);
    };
}

} // namespace sdl
