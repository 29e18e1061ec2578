#include "engine/sdl/Prescaler.h"

#include <algorithm>
#include <utility>

namespace sdl {

namespace {

// Blocks of a pre-scaled picture sorted by what their alpha asks for.
constexpr int RunBlockW = 32, RunBlockH = 16;
// Rectangles grow down at most this far, so packed shelves waste little.
constexpr int MaxRunH = 64;
// Below this share of non-transparent pixels the runs are packed into a
// smaller texture; above it the picture keeps its own layout.
constexpr double PackBelowCoverage = 0.6;

struct Block {
    SDL_Rect rect;
    bool opaque;
};

// The picture's non-transparent parts as rectangles: blocks in a band that
// are alike merge sideways, and a rectangle grows down while the band below
// has the same one. A picture without alpha is one opaque rectangle.
std::vector<Block> visibleBlocks(const SDL_Surface* s) {
    std::vector<Block> out;
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) {
        out.push_back({{0, 0, s->w, s->h}, true});
        return out;
    }
    const int shift = s->format->Ashift;
    const int cols = (s->w + RunBlockW - 1) / RunBlockW;
    std::vector<std::size_t> open;  // rectangles that reached the band above
    std::vector<std::size_t> next;
    enum : std::uint8_t { Empty, Mixed, Solid };
    std::vector<std::uint8_t> kind(static_cast<std::size_t>(cols));
    for (int by = 0; by < s->h; by += RunBlockH) {
        const int bh = std::min(RunBlockH, s->h - by);
        for (int c = 0; c < cols; ++c) {
            const int x0 = c * RunBlockW, x1 = std::min(s->w, x0 + RunBlockW);
            unsigned lo = 255, hi = 0;
            for (int y = by; y < by + bh && (lo == 255 || hi == 0); ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
                for (int x = x0; x < x1; ++x) {
                    const unsigned a = (row[x] >> shift) & 0xFF;
                    lo = std::min(lo, a), hi = std::max(hi, a);
                }
            }
            kind[std::size_t(c)] = hi == 0 ? Empty : lo == 255 ? Solid : Mixed;
        }
        next.clear();
        for (int c = 0; c < cols;) {
            const auto k = kind[std::size_t(c)];
            int e = c + 1;
            while (e < cols && kind[std::size_t(e)] == k) ++e;
            if (k != Empty) {
                const int x = c * RunBlockW, w = std::min(s->w, e * RunBlockW) - x;
                const bool opaque = k == Solid;
                auto same = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
                    const Block& b = out[i];
                    return b.rect.x == x && b.rect.w == w && b.opaque == opaque && b.rect.y + b.rect.h == by &&
                           b.rect.h + bh <= MaxRunH;
                });
                if (same != open.end()) {
                    out[*same].rect.h += bh;
                    next.push_back(*same);
                } else {
                    out.push_back({{x, by, w, bh}, opaque});
                    next.push_back(out.size() - 1);
                }
            }
            c = e;
        }
        std::swap(open, next);
    }
    return out;
}

// The texture's pixels scaled (linear) to w × h and mirrored as asked; null on failure.
// What SDL's colour and alpha modulation does to each pixel, done once.
void bake(SDL_Surface* s, Uint32 colour) {
    const unsigned mod[4] = {colour >> 24, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    const SDL_PixelFormat& f = *s->format;
    const unsigned shift[4] = {f.Rshift, f.Gshift, f.Bshift, f.Ashift};
    const int channels = f.Amask ? 4 : 3;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            for (int c = 0; c < channels; ++c) {
                const Uint32 v = (p >> shift[c]) & 0xFF;
                p = (p & ~(0xFFu << shift[c])) | ((v * mod[c] / 255) << shift[c]);
            }
            row[x] = p;
        }
    }
}

void mirror(SDL_Surface* to, int flip) {
    auto* base = static_cast<Uint8*>(to->pixels);
    const int w = to->w, h = to->h;
    if (flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(base + y * to->pitch);
            std::reverse(row, row + w);
        }
    if (flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(base + y * to->pitch, base + y * to->pitch + w * 4, base + (h - 1 - y) * to->pitch);
}

} // namespace

Prepared prepare(SDL_Surface* source, SDL_Rect src, SDL_Surface* into, int flip, Uint32 colour) {
    Prepared out;
    if (SDL_SoftStretchLinear(source, &src, into, nullptr) != 0) return out;
    // Mirrored here, so no copy of it ever needs SDL's flipping path.
    mirror(into, flip);
    if (colour != 0xFFFFFFFF) bake(into, colour);
    out.alphaLeft = into->format->Amask ? 255 : Uint8(colour & 0xFF);

    const int w = into->w;
    const std::vector<Block> blocks = visibleBlocks(into);
    std::int64_t visible = 0;
    for (const Block& b : blocks) visible += std::int64_t(b.rect.w) * b.rect.h;
    const bool pack = !blocks.empty() && double(visible) < PackBelowCoverage * double(std::int64_t(w) * into->h);
    if (!pack) {
        for (const Block& b : blocks) out.runs.push_back({b.rect, b.rect.x, b.rect.y, b.opaque});
        out.ok = true;
        return out;
    }
    // On shelves, tallest first: the packed image holds little more than the visible parts.
    std::vector<std::size_t> order(blocks.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return blocks[a].rect.h > blocks[b].rect.h; });
    int x = 0, y = 0, shelf = 0, used = 0;
    for (std::size_t i : order) {
        const SDL_Rect& r = blocks[i].rect;
        if (x + r.w > w) x = 0, y += shelf, shelf = 0;
        out.runs.push_back({{x, y, r.w, r.h}, r.x, r.y, blocks[i].opaque});
        x += r.w;
        used = std::max(used, x);
        shelf = std::max(shelf, r.h);
    }
    out.packed = SDL_CreateRGBSurfaceWithFormat(0, used, y + shelf, 32, into->format->format);
    if (!out.packed) return out;
    SDL_SetSurfaceBlendMode(into, SDL_BLENDMODE_NONE);
    for (const PrescaleRun& run : out.runs) {
        SDL_Rect from{run.x, run.y, run.from.w, run.from.h}, to = run.from;
        SDL_BlitSurface(into, &from, out.packed, &to);
    }
    out.ok = true;
    return out;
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
        if (done_[n].image) taken += std::int64_t(done_[n].image->w) * done_[n].image->h;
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
    done.image = SDL_CreateRGBSurfaceWithFormat(0, job.w, job.h, 32, job.source->format->format);
    if (done.image) done.prepared = prepare(job.source, job.src, done.image, job.flip, job.colour);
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
