// assetgen: draws every picture and sprite sheet of the manifest, synthesises
// every sound and copies the game font, into OUT/assets/…
//
//   assetgen --out DIR --font FILE [--only PATH]... [--jobs N] [--contact-sheet FILE]
//            [--soundfont FILE] [--no-sound-cache]
//
// Finished sounds are kept in DIR/assetgen-cache by the hash of what they
// are made from.
// Exits non-zero, naming the path, when any file cannot be made. The output
// depends only on the sources: no clock, no unseeded randomness.
#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/Generate.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Sound.h"
#include "tools/assetgen/WebIcons.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns the command line into one of two runs: the web icons alone, or the manifest's files with
// optional contact sheets of the result. In the second, the options become a list of manifest
// entries, a copy of it is sorted by weight, and worker threads claim entries from that copy
// through a shared counter, noting errors under a lock. Only when all workers have joined without
// a failure are the files read back from disk and laid out on the sheets. Settings for fonts and
// sounds must be made before the workers start.
struct Options {
    fs::path out;
    std::string font;
    // Empty means the whole manifest.
    std::vector<std::string> only;
    std::string contactSheet;
    fs::path webIcons;
    // Zero or less means one worker per hardware thread.
    int jobs = 0;
    std::string soundFont;
    bool soundCache = true;
};

// The caller owns the result and must destroy it. Failure shows in two ways: an SDL error gives
// null, while cairo's PNG reader returns a surface with an error status, so callers check both.
cairo_surface_t* loadPicture(const fs::path& file) {
    if (file.extension() == ".png") return cairo_image_surface_create_from_png(file.c_str());
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    // This format and cairo's ARGB32 both hold a pixel as a native-endian 32-bit word with alpha
    // on top, so an opaque pixel has the same value in both and needs no channel swapping.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, argb->w, argb->h);
    // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards, or it
    // may go on using what it had before.
    cairo_surface_flush(s);
    // Copied row by row because SDL's pitch and cairo's stride may pad rows differently.
    for (int y = 0; y < argb->h; ++y)
        std::copy_n(static_cast<unsigned char*>(argb->pixels) + y * argb->pitch, argb->w * 4,
                    cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    cairo_surface_mark_dirty(s);
    SDL_FreeSurface(argb);
    return s;
}

// Lays out every generated picture on labelled pages of 1800 × 1200 pixels:
// FILE, then FILE-2, FILE-3 … Sheets are shown frame by frame in a grid.
int contactSheets(const Options& options, const std::vector<const assets::AssetEntry*>& entries) {
    constexpr int PageW = 1800, PageH = 1200, CellW = 300, CellH = 240, LabelH = 30;
    // 1800 / 300 gives 6 columns and 1200 / 240 gives 5 rows, so 30 pictures fit a page.
    constexpr int Columns = PageW / CellW, Rows = PageH / CellH, PerPage = Columns * Rows;
    std::vector<const assets::AssetEntry*> pictures;
    for (const assets::AssetEntry* e : entries)
        if (e->kind == assets::Kind::Picture || e->kind == assets::Kind::Sheet) pictures.push_back(e);
    // Rounds up: 31 pictures give (31 + 29) / 30 = 2 pages. With no pictures there are 0 pages, so
    // nothing is written and the result is still success.
    const int pages = static_cast<int>((pictures.size() + PerPage - 1) / PerPage);
    for (int page = 0; page < pages; ++page) {
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, PageW, PageH);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
        cairo_paint(cr);
        for (int i = 0; i < PerPage && page * PerPage + i < static_cast<int>(pictures.size()); ++i) {
            const assets::AssetEntry& e = *pictures[page * PerPage + i];
            // Cells fill row by row: i = 8 is column 2 of row 1, at (600, 240).
            const double x0 = (i % Columns) * CellW, y0 = (i / Columns) * CellH;
            const double boxW = CellW - 10, boxH = CellH - LabelH - 10;
            // Checkerboard so transparency shows.
            for (int cy = 0; cy < boxH; cy += 10)
                for (int cx = 0; cx < boxW; cx += 10) {
                    const bool dark = ((cx + cy) / 10) % 2;
                    cairo_set_source_rgb(cr, dark ? 0.45 : 0.55, dark ? 0.45 : 0.55, dark ? 0.48 : 0.58);
                    cairo_rectangle(cr, x0 + 5 + cx, y0 + 5 + cy, std::min(10.0, boxW - cx), std::min(10.0, boxH - cy));
                    cairo_fill(cr);
                }
            cairo_surface_t* pic = loadPicture(options.out / std::string(e.path));
            // A picture that can't be loaded doesn't stop the page; its cell keeps the
            // checkerboard and the label.
            if (pic && cairo_surface_status(pic) == CAIRO_STATUS_SUCCESS) {
                // Frames in a grid (a picture is one frame).
                const int frames = std::max(1, e.frameCount);
                // Columns in the file itself, used to find a frame; gridColumns below is only the
                // layout on the page, and the two may differ.
                const int srcColumns = std::max(1, e.width / std::max(1, e.frameWidth));
                int gridColumns = 1;
                while (gridColumns * gridColumns * e.frameHeight * boxW < frames * e.frameWidth * boxH &&
                       gridColumns < frames)
                    ++gridColumns;
                const int gridRows = (frames + gridColumns - 1) / gridColumns;
                // One scale for both directions keeps the proportions. For 25 frames of 96 × 96
                // the loop stops at 5 columns, which makes 5 rows, and min(290 / 480, 200 / 480)
                // is about 0.42.
                const double scale = std::min(boxW / (gridColumns * e.frameWidth), boxH / (gridRows * e.frameHeight));
                for (int f = 0; f < frames; ++f) {
                    const double fx = x0 + 5 + (f % gridColumns) * e.frameWidth * scale;
                    const double fy = y0 + 5 + (f / gridColumns) * e.frameHeight * scale;
                    cairo_save(cr);
                    // The clip is set in page coordinates, before the translate and scale; without
                    // it the neighbouring frames of the sheet would be painted too.
                    cairo_rectangle(cr, fx, fy, e.frameWidth * scale, e.frameHeight * scale);
                    cairo_clip(cr);
                    cairo_translate(cr, fx, fy);
                    cairo_scale(cr, scale, scale);
                    // Shifts the sheet so that frame f lands on the origin. It must follow the
                    // scale, as the offsets are in unscaled picture pixels: f = 13 with 5 source
                    // columns is column 3, row 2, so 96-pixel frames give (-288, -192).
                    cairo_set_source_surface(cr, pic, -(f % srcColumns) * e.frameWidth, -(f / srcColumns) * e.frameHeight);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
            }
            if (pic) cairo_surface_destroy(pic);
            // Drops the first seven characters, the length of "assets/"; a path shorter than that
            // would make substr throw.
            const std::string label = std::string(e.path.substr(7)) + "  " + std::to_string(e.width) + "x" +
                                      std::to_string(e.height) +
                                      (e.kind == assets::Kind::Sheet ? "  " + std::to_string(e.frameCount) + "f" : "");
            cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 13);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_move_to(cr, x0 + 5, y0 + CellH - 12);
            cairo_show_text(cr, label.c_str());
        }
        cairo_destroy(cr);
        std::string file = options.contactSheet;
        if (page > 0) {
            const fs::path p(options.contactSheet);
            file = (p.parent_path() / (p.stem().string() + "-" + std::to_string(page + 1) + p.extension().string())).string();
        }
        const bool ok = cairo_surface_write_to_png(sheet, file.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(sheet);
        if (!ok) {
            std::fprintf(stderr, "assetgen: cannot write contact sheet %s\n", file.c_str());
            return 1;
        }
        std::printf("assetgen: contact sheet %s\n", file.c_str());
    }
    return 0;
}

// Returns 2, so a wrong command line can be told from a failed run, which gives 1.
int usage() {
    std::fprintf(stderr, "usage: assetgen --out DIR --font FILE [--only PATH]... [--jobs N] [--contact-sheet FILE]\n"
                         "                [--soundfont FILE] [--no-sound-cache]\n"
                         "       assetgen --web-icons DIR --font FILE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value so the loop doesn't read it as an option. At the end of the
        // line it gives an empty string, which for --out or --font leads to the usage text.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--out") options.out = value();
        else if (arg == "--font") options.font = value();
        else if (arg == "--only") options.only.push_back(value());
        else if (arg == "--contact-sheet") options.contactSheet = value();
        else if (arg == "--jobs") options.jobs = std::atoi(value().c_str());
        else if (arg == "--web-icons") options.webIcons = value();
        else if (arg == "--soundfont") options.soundFont = value();
        else if (arg == "--no-sound-cache") options.soundCache = false;
        else return usage();
    }
    // The browser page's icons only: nothing of assets/ is drawn.
    if (!options.webIcons.empty() && !options.font.empty()) {
        paint::setFontFile(options.font);
        const std::string error = assetgen::drawWebIcons(options.webIcons);
        if (!error.empty()) std::fprintf(stderr, "assetgen: %s\n", error.c_str());
        return error.empty() ? 0 : 1;
    }
    // Also catches --web-icons given without --font.
    if (options.out.empty() || options.font.empty()) return usage();
    paint::setFontFile(options.font);
    if (!options.soundFont.empty()) sound::setSoundFont(options.soundFont);
    if (options.soundCache) sound::setCacheFolder(options.out / "assetgen-cache");

    std::vector<const assets::AssetEntry*> work;
    // Every path is looked up before any work starts, so one unknown name ends the run with
    // nothing generated.
    for (const std::string& path : options.only) {
        const assets::AssetEntry* e = assets::find(path);
        if (!e) {
            std::fprintf(stderr, "assetgen: %s is not in the manifest\n", path.c_str());
            return 1;
        }
        work.push_back(e);
    }
    if (options.only.empty())
        for (const assets::AssetEntry& e : assets::manifest()) work.push_back(&e);

    // The longest work first, so the threads finish together: the music,
    // then the other sounds, then the pictures by size.
    auto weight = [](const assets::AssetEntry* e) -> long {
        // Picture areas are meant to stay below the sound weights: 1800 × 1200 is about 2 million,
        // against about 1 billion for 1 << 30. Looping sounds count as music; a sound without info
        // ranks with the other sounds.
        if (e->kind != assets::Kind::Sound) return static_cast<long>(e->width) * e->height;
        const sound::SoundInfo* s = sound::info(e->path);
        return s && s->loop ? 1L << 40 : 1L << 30;
    };
    // A sorted copy, so that work keeps its order for the contact sheets.
    std::vector<const assets::AssetEntry*> order = work;
    std::stable_sort(order.begin(), order.end(),
                     [&](const auto* a, const auto* b) { return weight(a) > weight(b); });
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
    const int jobs = options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::atomic<std::size_t> next{0};
    std::mutex failuresLock;
    std::vector<std::string> failures;
    auto worker = [&] {
        // The atomic increment gives each index to one worker. With 3 entries and 2 workers, 0 to
        // 2 are claimed once each, then 3 and 4 end the loops.
        for (std::size_t i = next++; i < order.size(); i = next++) {
            const std::string error = assetgen::generate(*order[i], options.out, options.font);
            // A failure is noted and the worker goes on, so one run reports all the failed
            // entries.
            if (!error.empty()) {
                std::lock_guard<std::mutex> lock(failuresLock);
                failures.push_back(std::string(order[i]->path) + ": " + error);
            }
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the main thread is a worker too: 4 jobs start 3 threads, and 1 job
    // starts none.
    for (int t = 1; t < jobs; ++t) threads.emplace_back(worker);
    worker();
    // After the joins, failures can be read without the lock.
    for (std::thread& t : threads) t.join();

    if (!failures.empty()) {
        // Threads finish in varying order; sorting keeps the report the same from run to run.
        std::sort(failures.begin(), failures.end());
        for (const std::string& f : failures) std::fprintf(stderr, "assetgen: failed: %s\n", f.c_str());
        return 1;
    }
    if (!options.contactSheet.empty()) return contactSheets(options, work);
    return 0;
}
