#include "engine/sdl/Prescaler.h"

#include "engine/sdl/Stretch.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sdl {

namespace {

constexpr int RunBlockW = PrescaleBlockW, RunBlockH = PrescaleBlockH;
// Rectangles grow down at most this far, so packed shelves waste little.
constexpr int MaxRunH = 64;

struct Block {
    SDL_Rect rect;
    bool opaque;
};

// The picture's non-transparent parts as rectangles, found a band of
// RunBlockH rows at a time: blocks in a band that are alike merge sideways,
// and a rectangle grows down while the band below has the same one.
class BlockFinder {
public:
    // For a width × height picture. One finder serves a thread's pictures
    // one after the other, keeping its room: nothing grows on the way.
    void reset(int width, int height, int alphaShift) {
        w_ = width, shift_ = alphaShift, cols_ = (width + RunBlockW - 1) / RunBlockW;
        kind_.resize(std::size_t(cols_));
        blocks.clear();
        blocks.reserve(std::size_t(cols_) * std::size_t((height + RunBlockH - 1) / RunBlockH));
        open_.clear();
        open_.reserve(std::size_t(cols_));
        next_.reserve(std::size_t(cols_));
    }

    // Rows by .. by + bh − 1 of the picture, `pitch` bytes apart.
    void band(const void* pixels, int pitch, int by, int bh) {
        for (int c = 0; c < cols_; ++c) {
            const int x0 = c * RunBlockW, x1 = std::min(w_, x0 + RunBlockW);
            unsigned lo = 255, hi = 0;
            for (int y = 0; y < bh && (lo == 255 || hi == 0); ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + y * pitch);
                for (int x = x0; x < x1; ++x) {
                    const unsigned a = (row[x] >> shift_) & 0xFF;
                    lo = std::min(lo, a), hi = std::max(hi, a);
                }
            }
            kind_[std::size_t(c)] = hi == 0 ? Empty : lo == 255 ? Solid : Mixed;
        }
        next_.clear();
        for (int c = 0; c < cols_;) {
            const auto k = kind_[std::size_t(c)];
            int e = c + 1;
            while (e < cols_ && kind_[std::size_t(e)] == k) ++e;
            if (k != Empty) {
                const int x = c * RunBlockW, w = std::min(w_, e * RunBlockW) - x;
                const bool opaque = k == Solid;
                auto same = std::find_if(open_.begin(), open_.end(), [&](std::size_t i) {
                    const Block& b = blocks[i];
                    return b.rect.x == x && b.rect.w == w && b.opaque == opaque && b.rect.y + b.rect.h == by &&
                           b.rect.h + bh <= MaxRunH;
                });
                if (same != open_.end()) {
                    blocks[*same].rect.h += bh;
                    next_.push_back(*same);
                } else {
                    blocks.push_back({{x, by, w, bh}, opaque});
                    next_.push_back(blocks.size() - 1);
                }
            }
            c = e;
        }
        std::swap(open_, next_);
    }

    std::vector<Block> blocks;

private:
    enum : std::uint8_t { Empty, Mixed, Solid };
    int w_ = 0, shift_ = 0, cols_ = 0;
    std::vector<std::uint8_t> kind_;
    std::vector<std::size_t> open_; // rectangles that reached the band above
    std::vector<std::size_t> next_;
};

Uint32* rowOf(SDL_Surface* s, int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch); }

// Row y of the scaled picture, tinted as asked.
void scaledRow(LinearStretch& stretch, int y, Uint32 colour, const SDL_PixelFormat& format, Uint32* out) {
    stretch.row(y, 0, stretch.width(), out);
    if (colour != 0xFFFFFFFF) modulateRow(out, stretch.width(), colour, format);
}

// The runs of `blocks`: in place, or on shelves (tallest first) when they
// cover little of the picture, so the packed image holds little more than
// the visible parts. Returns the packed image's size, or 0 × 0 in place.
SDL_Point layOut(const std::vector<Block>& blocks, int w, int h, std::vector<PrescaleRun>& runs) {
    std::int64_t visible = 0;
    for (const Block& b : blocks) visible += std::int64_t(b.rect.w) * b.rect.h;
    runs.reserve(blocks.size());
    if (blocks.empty() || double(visible) >= PackBelowCoverage * double(std::int64_t(w) * h)) {
        for (const Block& b : blocks) runs.push_back({b.rect, b.rect.x, b.rect.y, b.opaque});
        return {0, 0};
    }
    thread_local std::vector<std::size_t> order; // kept from picture to picture
    order.resize(blocks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return blocks[a].rect.h > blocks[b].rect.h; });
    int x = 0, y = 0, shelf = 0, used = 0;
    for (std::size_t i : order) {
        const SDL_Rect& r = blocks[i].rect;
        if (x + r.w > w) x = 0, y += shelf, shelf = 0;
        runs.push_back({{x, y, r.w, r.h}, r.x, r.y, blocks[i].opaque});
        x += r.w;
        used = std::max(used, x);
        shelf = std::max(shelf, r.h);
    }
    return {used, y + shelf};
}

// The visible parts of a w × h picture; `band(by, bh)` gives rows by ..
// by + bh − 1 of it as {pixels, pitch}. A picture without alpha is one
// opaque rectangle, and its bands are never asked for.
// They stay the thread's until its next call.
template <class Band>
const std::vector<Block>& findBlocks(const SDL_PixelFormat& format, int w, int h, Band band) {
    thread_local BlockFinder finder;
    finder.reset(w, h, format.Ashift);
    if (!format.Amask) {
        finder.blocks.push_back({{0, 0, w, h}, true});
        return finder.blocks;
    }
    for (int by = 0; by < h; by += RunBlockH) {
        const int bh = std::min(RunBlockH, h - by);
        const auto [pixels, pitch] = band(by, bh);
        finder.band(pixels, pitch, by, bh);
    }
    return finder.blocks;
}

} // namespace

Prepared prepare(SDL_Surface* source, SDL_Rect src, SDL_Surface* into, int flip, Uint32 colour) {
    return prepare({source->pixels, source->pitch, source->w, source->h}, src, {into->pixels, into->pitch, into->w, into->h},
                   *into->format, flip, colour);
}

Prepared prepare(const PixelBlock& source, SDL_Rect src, const PixelBlock& into, const SDL_PixelFormat& format,
                 int flip, Uint32 colour) {
    Prepared out;
    const int w = into.w, h = into.h;
    const auto row = [&](int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(into.pixels) + std::ptrdiff_t(y) * into.pitch);
    };
    thread_local LinearStretch stretch; // its buffers kept from picture to picture
    stretch.reset(source.pixels, source.pitch, src, w, h, flip);
    for (int y = 0; y < h; ++y) scaledRow(stretch, y, colour, format, row(y));
    out.alphaLeft = format.Amask ? 255 : Uint8(colour & 0xFF);

    const std::vector<Block>& blocks = findBlocks(format, w, h, [&](int by, int) { return std::pair{row(by), into.pitch}; });
    const SDL_Point size = layOut(blocks, w, h, out.runs);
    if (size.x > 0) {
        out.packed = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, format.format);
        if (!out.packed) return out;
        for (const PrescaleRun& run : out.runs)
            for (int y = 0; y < run.from.h; ++y)
                std::memcpy(rowOf(out.packed, run.from.y + y) + run.from.x, row(run.y + y) + run.x, std::size_t(run.from.w) * 4);
    }
    out.ok = true;
    return out;
}

SDL_Surface* prepareInParts(SDL_Surface* source, SDL_Rect src, int w, int h, int flip, Uint32 colour, Prepared& out) {
    // What is kept has the source's format.
    SDL_Surface* kept = nullptr;
    const SDL_PixelFormat& format = *source->format;
    const Uint32 formatId = format.format;
    out.alphaLeft = format.Amask ? 255 : Uint8(colour & 0xFF);
    LinearStretch stretch(source, src, w, h, flip);
    // First only where the visible parts are, a band at a time.
    std::vector<Uint32> band;
    const std::vector<Block>& blocks = findBlocks(format, w, h, [&](int by, int bh) {
        band.resize(std::size_t(w) * RunBlockH);
        for (int y = 0; y < bh; ++y) scaledRow(stretch, by + y, colour, format, band.data() + std::size_t(y) * w);
        return std::pair{band.data(), w * 4};
    });
    const SDL_Point size = layOut(blocks, w, h, out.runs);
    if (size.x == 0) {
        // In place: scaled again, straight into the picture kept.
        kept = out.runs.empty() ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, formatId);
        if (kept)
            for (int y = 0; y < h; ++y) scaledRow(stretch, y, colour, format, rowOf(kept, y));
        out.ok = kept || out.runs.empty();
    } else if ((out.packed = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, formatId))) {
        // Packed: each row that holds a part is scaled again and its parts copied.
        std::vector<Uint32> line(static_cast<std::size_t>(w));
        std::vector<const PrescaleRun*> onRow;
        int lastTop = -1;
        for (int y = 0; y < h; ++y) {
            if (y / RunBlockH != lastTop) {
                lastTop = y / RunBlockH;
                onRow.clear();
                for (const PrescaleRun& run : out.runs)
                    if (run.y <= y && y < run.y + run.from.h) onRow.push_back(&run);
            }
            if (onRow.empty()) continue;
            scaledRow(stretch, y, colour, format, line.data());
            for (const PrescaleRun* run : onRow)
                if (y < run->y + run->from.h)
                    std::memcpy(rowOf(out.packed, run->from.y + y - run->y) + run->from.x, line.data() + run->x,
                                std::size_t(run->from.w) * 4);
        }
        out.ok = true;
    }
    return kept;
}

PrescaleQueue::PrescaleQueue(bool threaded) {
    if (threaded) worker_ = std::thread([this] { work(); });
}

PrescaleQueue::~PrescaleQueue() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (Job& job : jobs_) SDL_FreeSurface(job.source);
    for (Done& done : done_) release(done);
}

void PrescaleQueue::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(job);
    }
    wake_.notify_one();
}

std::size_t PrescaleQueue::inFlight() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + running_ + done_.size();
}

std::vector<PrescaleQueue::Done> PrescaleQueue::take(std::int64_t pixels) {
    std::unique_lock lock(mutex_);
    if (!worker_.joinable())
        while (!jobs_.empty()) {
            Job job = jobs_.front();
            jobs_.pop_front();
            done_.push_back(run(job));
        }
    std::vector<Done> out;
    std::int64_t taken = 0;
    std::size_t n = 0;
    while (n < done_.size() && (n == 0 || taken < pixels)) {
        if (const SDL_Surface* kept = done_[n].image ? done_[n].image : done_[n].prepared.packed)
            taken += std::int64_t(kept->w) * kept->h;
        ++n;
    }
    out.assign(done_.begin(), done_.begin() + static_cast<std::ptrdiff_t>(n));
    done_.erase(done_.begin(), done_.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

void PrescaleQueue::release(Done& done) {
    if (done.image) SDL_FreeSurface(done.image);
    if (done.prepared.packed) SDL_FreeSurface(done.prepared.packed);
    done.image = done.prepared.packed = nullptr;
}

PrescaleQueue::Done PrescaleQueue::run(Job& job) {
    Done done;
    done.id = job.id;
    if (job.into.pixels)
        done.prepared = prepare({job.source->pixels, job.source->pitch, job.source->w, job.source->h}, job.src, job.into,
                                *job.source->format, job.flip, job.colour);
    else
        done.image = prepareInParts(job.source, job.src, job.w, job.h, job.flip, job.colour, done.prepared);
    SDL_FreeSurface(job.source);
    job.source = nullptr;
    return done;
}

void PrescaleQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        Job job = jobs_.front();
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        Done done = run(job);
        lock.lock();
        --running_;
        done_.push_back(done);
    }
}

} // namespace sdl
