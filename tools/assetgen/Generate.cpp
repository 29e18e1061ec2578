/*
 * Makes one asset on disk from its manifest entry and reports failure as text, with an empty
 * string for success. The kind of the entry chooses the way: a font is copied, a sound is
 * synthesised and written as WAV, and a picture or sheet is drawn on a cairo surface by the
 * painter registered under its path. A drawn surface then has its edges faded, unless it is meant
 * to reach them, and is written as PNG or JPEG. Fading comes after painting and before writing,
 * and any error skips the steps that follow.
 */
#include "tools/assetgen/Generate.h"

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Sound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cairo.h>

#include <algorithm>
#include <exception>
#include <system_error>

namespace assetgen {

namespace fs = std::filesystem;

namespace {

bool endsWith(std::string_view s, std::string_view suffix) {
    // The size test has to come first: for a name shorter than the suffix the subtraction would
    // wrap round.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Writes a cairo ARGB surface as JPEG through SDL_image, over black.
bool writeJpeg(cairo_surface_t* surface, const std::string& file) {
    // Cairo asks for pending drawing to be finished before the pixels are read directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!rgb) return false;
    for (int y = 0; y < h; ++y) {
        // Rows may be padded in both images, so each row is found by its own stride. A cairo pixel
        // is one native 32-bit word with alpha on top, so shifts pick the channels whatever the
        // byte order.
        const std::uint32_t* src = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        unsigned char* dst = static_cast<unsigned char*>(rgb->pixels) + y * rgb->pitch;
        for (int x = 0; x < w; ++x) {
            // Premultiplied over black: the colour channels are already right.
            dst[x * 3 + 0] = static_cast<unsigned char>((src[x] >> 16) & 0xff);
            dst[x * 3 + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xff);
            dst[x * 3 + 2] = static_cast<unsigned char>(src[x] & 0xff);
        }
    }
    const bool ok = IMG_SaveJPG(rgb, file.c_str(), 90) == 0;
    SDL_FreeSurface(rgb);
    return ok;
}

} // namespace

std::string generate(const assets::AssetEntry& entry, const fs::path& root, const std::string& fontFile) {
    const fs::path target = root / std::string(entry.path);
    std::error_code ec;
    // With an error code passed in, these calls report instead of throwing; a folder that already
    // exists is no error.
    fs::create_directories(target.parent_path(), ec);
    if (ec) return "cannot create folder: " + ec.message();
    switch (entry.kind) {
    case assets::Kind::Font: {
        fs::copy_file(fontFile, target, fs::copy_options::overwrite_existing, ec);
        return ec ? "cannot copy font " + fontFile + ": " + ec.message() : "";
    }
    case assets::Kind::Sound: {
        std::vector<std::int16_t> samples;
        try {
            samples = sound::synthesise(entry.path);
        } catch (const std::exception& e) {
            return e.what();
        }
        if (samples.empty()) return "no synthesiser for this sound";
        return sound::writeWav(target.string(), samples) ? "" : "cannot write file";
    }
    case assets::Kind::Picture:
    case assets::Kind::Sheet: {
        const art::Registry& registry = art::registry();
        auto it = registry.find(entry.path);
        if (it == registry.end()) return "no painter for this picture";
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height);
        cairo_t* cr = cairo_create(surface);
        std::string error;
        try {
            it->second(cr, entry);
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Cairo keeps an error in the context, even one from a surface that could not be created,
        // so one look after painting covers all the drawing calls.
        if (error.empty() && cairo_status(cr) != CAIRO_STATUS_SUCCESS)
            error = cairo_status_to_string(cairo_status(cr));
        // The context is finished with before the pixels are changed; the surface is held by its
        // own reference and lives on until it is destroyed below.
        cairo_destroy(cr);
        if (error.empty() && !assets::reachesEdges(entry.path)) {
            // A fortieth of the frame's shorter side, kept within 2 to 6 pixels: a 96-pixel frame
            // gives 2, one of 200 gives 5. The frame size is passed on so that every cell of a
            // sheet fades at its own border.
            const int ramp = std::clamp(std::min(entry.frameWidth, entry.frameHeight) / 40, 2, 6);
            paint::fadeEdges(surface, entry.frameWidth, entry.frameHeight, ramp);
        }
        if (error.empty()) {
            if (endsWith(entry.path, ".jpg")) {
                if (!writeJpeg(surface, target.string())) error = std::string("cannot write JPEG: ") + IMG_GetError();
            } else if (cairo_surface_write_to_png(surface, target.c_str()) != CAIRO_STATUS_SUCCESS) {
                error = "cannot write PNG";
            }
        }
        cairo_surface_destroy(surface);
        return error;
    }
    }
    return "unknown kind";
}


} // namespace assetgen
