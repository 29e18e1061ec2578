#pragma once
// Fonts for the SDL backend: the game's font names mapped to files, TTF
// fonts opened once per (file, pixel size), and the text measure the engine
// lays texts out with.
//
// Name mapping: "Caribbean" → <assetRoot>/assets/fonts/Caribbean.otf (the
// asset build copies it there; the installed Lobster font otherwise),
// "system" → DejaVu Sans, any other name → Caribbean.
#include "engine/Display.h"

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {
class Engine;
}

namespace sdl {

inline constexpr const char* GameFontName = "Caribbean";
inline constexpr const char* SystemFontName = "system";
inline constexpr const char* GameFontAsset = "assets/fonts/Caribbean.otf";
inline constexpr const char* GameFontFallback = "/usr/share/fonts/opentype/lobster/lobster.otf";
inline constexpr const char* SystemFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Texts are measured at this many pixels per content unit, so layout does
// not depend on the window size and hinting barely rounds the figures.
inline constexpr double MeasureScale = 4;
// Pixel sizes are clamped to this range (a 1×1 window, a huge zoom).
inline constexpr int MinPixelSize = 1, MaxPixelSize = 1024;

class Fonts {
public:
    // `gameFontFile` is the Caribbean file as the engine resolves it
    // (engine.assetPath(GameFontAsset)); `warn` gets one line per font file
    // that cannot be opened. Initialises SDL_ttf (counted).
    explicit Fonts(std::string gameFontFile, std::function<void(const std::string&)> warn = {});
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The file a font name is drawn with (existing files first; may be
    // empty when neither the game font nor its fallback is installed).
    std::string fileFor(const std::string& fontName) const;
    // The font at a pixel size (clamped), opened once; null when the file
    // cannot be opened.
    TTF_Font* font(const std::string& fontName, int pixelSize);
    // Size of a one-line text in content units; a text whose font cannot
    // be opened measures as the engine's rough default.
    eng::Point measure(const std::string& fontName, double size, const std::string& text);
    // How many TTF fonts are open (tests read it).
    std::size_t openFonts() const { return fonts_.size(); }

    // Measures kept before the oldest are let go: a count-up measures a new
    // number every frame, a screen's labels the same few texts again and again.
    static constexpr std::size_t MaxKeptMeasures = 4096;

private:
    const std::vector<unsigned char>* bytesOf(bool system);

    std::string gameFont_;
    std::function<void(const std::string&)> warn_;
    std::set<std::string> failed_;
    // Each file read once: a font of another size opens from these bytes.
    std::map<bool, std::vector<unsigned char>> bytes_; // system font or not
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;  // (system font, pixel size)
    // (system font, pixel size) → text → measure; looked up without copying the text.
    std::map<std::pair<bool, int>, std::map<std::string, eng::Point, std::less<>>> measures_;
    std::size_t keptMeasures_ = 0;
};

// Gives the engine a measure backed by `fonts` (kept alive by the texts
// that copy the measure). Call it before any scene builds its texts.
void installTextMeasure(eng::Engine& engine, std::shared_ptr<Fonts> fonts);

} // namespace sdl
