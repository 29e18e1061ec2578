#include "engine/sdl/Compositor.h"

#include "engine/sdl/Blend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace sdl {

namespace {

// Pre-scaled pictures: at most this many pixels each, and gone after this
// many frames unused.
constexpr std::int64_t MaxPrescaledPixels = 4'000'000;
constexpr std::uint64_t PrescaledIdleFrames = 60, PrescaledKeepFrames = 2;

bool untinted(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255; }
constexpr Uint32 White = 0xFFFFFFFF;
Uint32 packed(SDL_Color c) { return Uint32(c.r) << 24 | Uint32(c.g) << 16 | Uint32(c.b) << 8 | c.a; }
std::uint32_t opaqueArgb(SDL_Color c) { return 0xFF000000u | Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b; }

// A streaming texture's pixels, seen as a surface while this lives.
class LockedPixels {
public:
    explicit LockedPixels(SDL_Texture* tex) : tex_(tex) {
        Uint32 format = 0;
        int w = 0, h = 0, pitch = 0;
        void* data = nullptr;
        if (SDL_QueryTexture(tex, &format, nullptr, &w, &h) != 0 || SDL_LockTexture(tex, nullptr, &data, &pitch) != 0)
            return;
        locked_ = true;
        surface_ = SDL_CreateRGBSurfaceWithFormatFrom(data, w, h, 32, pitch, format);
    }
    ~LockedPixels() {
        if (surface_) SDL_FreeSurface(surface_);
        if (locked_) SDL_UnlockTexture(tex_);
    }
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;
    SDL_Surface* surface() const { return surface_; }

private:
    SDL_Texture* tex_;
    bool locked_ = false;
    SDL_Surface* surface_ = nullptr;
};

// Streaming textures of 32-bit pixels are the ones this renderer reads itself.
bool readable(SDL_Texture* tex, Uint32* format) {
    int access = 0;
    return SDL_QueryTexture(tex, format, &access, nullptr, nullptr) == 0 && access == SDL_TEXTUREACCESS_STREAMING &&
           (*format == SDL_PIXELFORMAT_ARGB8888 || *format == SDL_PIXELFORMAT_RGB888);
}

// Whether a picture scaled to w × h will keep its own layout: the share of
// its blocks (the copy's, seen on the picture) that are not fully
// transparent, as the copy's visible parts are found.
bool mostlyVisible(const SDL_Surface* part, int w, int h) {
    if (part->format->format != SDL_PIXELFORMAT_ARGB8888) return true;
    const int bw = std::max(1, PrescaleBlockW * part->w / std::max(w, 1));
    const int bh = std::max(1, PrescaleBlockH * part->h / std::max(h, 1));
    std::int64_t visible = 0;
    for (int by = 0; by < part->h; by += bh)
        for (int bx = 0; bx < part->w; bx += bw) {
            const int x1 = std::min(part->w, bx + bw), y1 = std::min(part->h, by + bh);
            bool any = false;
            for (int y = by; y < y1 && !any; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(part->pixels) + std::ptrdiff_t(y) * part->pitch);
                for (int x = bx; x < x1 && !any; ++x) any = (row[x] >> 24) != 0;
            }
            if (any) visible += std::int64_t(x1 - bx) * (y1 - by);
        }
    return double(visible) >= PackBelowCoverage * double(std::int64_t(part->w) * part->h);
}

} // namespace

// A streaming texture's pixels, read in place while this lives. No surface
// is made for them: SDL allocates one, and a blit map, every time.
class TexturePixels {
public:
    explicit TexturePixels(SDL_Texture* tex) : tex_(tex) {
        void* data = nullptr;
        if (SDL_QueryTexture(tex, &format_, nullptr, nullptr, nullptr) == 0 && SDL_LockTexture(tex, nullptr, &data, &pitch_) == 0)
            pixels_ = static_cast<const Uint8*>(data);
    }
    ~TexturePixels() {
        if (pixels_) SDL_UnlockTexture(tex_);
    }
    TexturePixels(const TexturePixels&) = delete;
    TexturePixels& operator=(const TexturePixels&) = delete;
    explicit operator bool() const { return pixels_ != nullptr; }
    const Uint8* at(int x, int y) const { return pixels_ + std::ptrdiff_t(y) * pitch_ + x * 4; }
    const Uint8* pixels() const { return pixels_; }
    void* data() const { return const_cast<Uint8*>(pixels_); } // writable: the lock is ours
    int pitch() const { return pitch_; }
    Uint32 format() const { return format_; }

private:
    SDL_Texture* tex_;
    const Uint8* pixels_ = nullptr;
    int pitch_ = 0;
    Uint32 format_ = 0;
};

Compositor::Compositor(SDL_Renderer* renderer, SDL_Surface* surface, bool threads)
    : renderer_(renderer), surface_(surface), prescaler_(std::make_unique<PrescaleQueue>(threads)) {
    argb_ = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    rgb_ = SDL_AllocFormat(SDL_PIXELFORMAT_RGB888);
}

Compositor::~Compositor() {
    prescaler_.reset(); // the worker may be writing into a job's canvas
    for (auto& [id, job] : jobs_)
        if (job.canvas) SDL_DestroyTexture(job.canvas);
    for (auto& [key, e] : scaled_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    if (argb_) SDL_FreeFormat(argb_);
    if (rgb_) SDL_FreeFormat(rgb_);
}

void Compositor::beginFrame(int outW, int outH, std::uint64_t frame) {
    outW_ = outW;
    outH_ = outH;
    frame_ = frame;
    prescaledThisFrame_ = 0;
    collect();
    target_ = findTarget();
}

void Compositor::endFrame() {
    if (frame_ % PrescaledIdleFrames == 0) sweep();
}

bool Compositor::copy(SDL_Texture* tex, const SDL_Rect& src, int x, int y, int w, int h, int flip, SDL_Color color) {
    if (target_ && !flip && src.w == w && src.h == h && untinted(color) && blit(tex, src, x, y, color.a, false))
        return true;
    return drawPrescaled(tex, src, x, y, w, h, flip, color) || blitScaled(tex, src, x, y, w, h, flip, color);
}

bool Compositor::startWarm() {
    if (warmFrames_ >= MaxWarmFrames) return false;
    warm_ = true;
    pendingPrescales_ = 0;
    warmUntil_ = SDL_GetPerformanceCounter() + SDL_GetPerformanceFrequency() * WarmMsPerFrame / 1000;
    return true;
}

bool Compositor::endWarm() {
    warm_ = false;
    if (pendingPrescales_ == 0) {
        warmFrames_ = 0;
        return false;
    }
    ++warmFrames_;
    return true;
}

void Compositor::warm(SDL_Texture* tex, const SDL_Rect& src, int w, int h, int flip, SDL_Color color) {
    drawPrescaled(tex, src, 0, 0, w, h, flip, color);
}

SDL_Surface* Compositor::findTarget() const {
    SDL_Surface* s = surface_;
    if (!s)
        if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) s = SDL_GetWindowSurface(window);
    if (!s || s->w != outW_ || s->h != outH_ || SDL_MUSTLOCK(s)) return nullptr;
    const Uint32 f = s->format->format;
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888 ? s : nullptr;
}

bool Compositor::blit(SDL_Texture* tex, const SDL_Rect& src, int x, int y, Uint8 alpha, bool opaque) {
    Uint32 format = 0;
    if (!target_ || !readable(tex, &format)) return false;
    const TexturePixels source(tex);
    if (!source) return false;
    blitPixels(source, src, x, y, alpha, opaque);
    return true;
}

void Compositor::blitPixels(const TexturePixels& source, const SDL_Rect& src, int x, int y, Uint8 alpha, bool opaque) {
    const bool sourceAlpha = source.format() == SDL_PIXELFORMAT_ARGB8888;
    // A source without alpha has no meaningful top byte: copied as is only
    // where the output has none either.
    const bool copy = alpha == 255 && (opaque || !sourceAlpha) &&
                      (sourceAlpha || target_->format->format == SDL_PIXELFORMAT_RGB888);
    blendBlock(source.at(src.x, src.y), source.pitch(), x, y, src.w, src.h, alpha, sourceAlpha, copy);
}

bool Compositor::blitScaled(SDL_Texture* tex, const SDL_Rect& src, int x, int y, int w, int h, int flip,
                            SDL_Color color) {
    // Scaled a row at a time, only where it shows, and blended: SDL would
    // make (and clear) a surface of the whole scaled picture for every copy.
    Uint32 format = 0;
    if (!target_ || !readable(tex, &format)) return false;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, outW_), y1 = std::min(y + h, outH_);
    if (x0 >= x1 || y0 >= y1) return true;
    const TexturePixels source(tex);
    if (!source) return false;
    SDL_RenderFlush(renderer_); // what was queued before lands first
    stretch_.reset(source.pixels(), source.pitch(), src, w, h, flip);
    const bool tinted = !untinted(color);
    const Uint32 tint = packed({color.r, color.g, color.b, 255}); // the opacity is the blend's
    const SDL_PixelFormat* pixelFormat = format == SDL_PIXELFORMAT_ARGB8888 ? argb_ : rgb_;
    row_.resize(std::size_t(x1 - x0));
    for (int oy = y0; oy < y1; ++oy) {
        stretch_.row(oy - y, x0 - x, x1 - x, row_.data());
        if (tinted && pixelFormat) modulateRow(row_.data(), x1 - x0, tint, *pixelFormat);
        blendRow(outputRow(oy) + x0, row_.data(), x1 - x0, color.a, format == SDL_PIXELFORMAT_ARGB8888);
    }
    return true;
}

void Compositor::blendBlock(const void* pixels, int pitch, int x, int y, int w, int h, Uint8 alpha, bool sourceAlpha,
                          bool copy) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, outW_), y1 = std::min(y + h, outH_);
    if (x0 >= x1 || y0 >= y1) return;
    SDL_RenderFlush(renderer_); // what was queued before lands first
    for (int row = y0; row < y1; ++row) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + (row - y) * pitch) + (x0 - x);
        if (copy)
            std::memcpy(outputRow(row) + x0, in, std::size_t(x1 - x0) * 4);
        else
            blendRow(outputRow(row) + x0, in, x1 - x0, alpha, sourceAlpha);
    }
}

Uint32* Compositor::outputRow(int y) const {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + y * target_->pitch);
}

void Compositor::fillConvex(const Vertex2* points, int count, SDL_Color color) {
    // Row by row, the pixels whose centres lie inside: what SDL's triangles
    // cover, without a surface of their own for each triangle.
    double top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
    const int y0 = std::max(0, int(std::ceil(top - 0.5))), y1 = std::min(outH_, int(std::ceil(bottom - 0.5)));
    if (y0 >= y1) return;
    SDL_RenderFlush(renderer_); // what was queued before lands first
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        double left = 1e300, right = -1e300;
        for (int i = 0; i < count; ++i) {
            const Vertex2& a = points[i];
            const Vertex2& b = points[(i + 1) % count];
            if ((a.y <= yc) == (b.y <= yc)) continue; // the edge does not cross this row
            const double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            left = std::min(left, x), right = std::max(right, x);
        }
        const int x0 = std::max(0, int(std::ceil(left - 0.5))), x1 = std::min(outW_, int(std::ceil(right - 0.5)));
        if (x0 < x1) blendFill(outputRow(y) + x0, x1 - x0, opaqueArgb(color), color.a);
    }
}

bool Compositor::warmTimeLeft() const { return SDL_GetPerformanceCounter() < warmUntil_; }

void Compositor::fill(const SDL_FRect& rect, SDL_Color color) {
    const int x0 = std::max(0, int(rect.x)), y0 = std::max(0, int(rect.y));
    const int x1 = std::min(outW_, int(rect.x + rect.w)), y1 = std::min(outH_, int(rect.y + rect.h));
    if (x0 >= x1 || y0 >= y1) return;
    SDL_RenderFlush(renderer_); // what was queued before lands first
    for (int row = y0; row < y1; ++row) blendFill(outputRow(row) + x0, x1 - x0, opaqueArgb(color), color.a);
}

bool Compositor::drawPrescaled(SDL_Texture* tex, const SDL_Rect& src, int x, int y, int w, int h, int flip, SDL_Color color) {
    const bool reshaped = src.w != w || src.h != h || flip;
    const Uint32 colour = packed(color);
    if (!reshaped && colour == White) return false; // a plain copy already
    Uint32 format = 0;
    if (!readable(tex, &format) || std::int64_t(w) * h > MaxPrescaledPixels) return false;
    ScaledKey key{tex, src.x, src.y, src.w, src.h, w, h, flip, colour};
    if (warm_) {
        if (!prescaled(key)) ++pendingPrescales_;
        return true;
    }
    if (colour != White) {
        if (const Scaled* baked = prescaled(key)) {
            copyRuns(*baked, x, y, {255, 255, 255, baked->alphaLeft});
            return true;
        }
        if (!reshaped) return false;
    }
    key.colour = White;
    if (const Scaled* plain = prescaled(key)) {
        copyRuns(*plain, x, y, color);
        return true;
    }
    // A moving picture's rounded size can change by a pixel from frame to
    // frame: the copy a pixel larger or smaller stands in for it.
    for (const auto& [dw, dh] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
        ScaledKey near = key;
        near.toW += dw;
        near.toH += dh;
        auto it = scaled_.find(near);
        if (it != scaled_.end() && it->second.ready) {
            it->second.lastFrame = frame_;
            copyRuns(it->second, x, y, color);
            return true;
        }
    }
    return false;
}

const Compositor::Scaled* Compositor::prescaled(const ScaledKey& key) {
    SDL_Texture* tex = key.source;
    const SDL_Rect src{key.x, key.y, key.w, key.h};
    const int w = key.toW, h = key.toH, flip = key.flip;
    Uint32 format = 0;
    SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr);
    const std::int64_t pixels = std::int64_t(w) * h;
    Scaled& e = scaled_[key];
    if (e.firstFrame == 0) e.firstFrame = frame_;
    e.lastFrame = frame_;
    if (e.ready) return &e;
    // A size seen for one frame only is likely a running scale transition
    // (a new screen under its fade is another matter).
    if (e.firstFrame == frame_ && !warm_) return nullptr;
    // One that did not fit is tried again only now and then.
    if (e.refusedFrame && frame_ - e.refusedFrame < PrescaledIdleFrames) return nullptr;
    if (e.job) return nullptr; // on its way
    // What is in flight is bounded by pixels too: each job holds its whole picture until taken.
    if (pixels >= WorkerPixels && prescaler_) {
        // An output's worth at most: each holds its whole texture while on its way.
        if (prescaler_->inFlight() >= MaxJobs || (!jobs_.empty() && inFlightPixels_ + pixels > std::int64_t(outW_) * outH_))
            return nullptr; // its turn comes
        // Copies on their way count against the budget at their whole size
        // (what they keep is known once made); the first may go beyond it.
        if (!makeRoom(pixels) && !jobs_.empty()) return nullptr;
        // The worker gets a copy of the part of the picture it needs: the
        // picture itself may be released meanwhile.
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, src.w, src.h, 32, format);
        bool copied = false;
        if (part) {
            const LockedPixels whole(tex);
            SDL_Rect from = src;
            copied = whole.surface() && SDL_SetSurfaceBlendMode(whole.surface(), SDL_BLENDMODE_NONE) == 0 &&
                     SDL_BlitSurface(whole.surface(), &from, part, nullptr) == 0;
        }
        if (!copied) {
            if (part) SDL_FreeSurface(part);
            return nullptr;
        }
        // One that will be kept whole (no alpha, or mostly visible) is
        // scaled straight into the texture it will have, locked for the
        // worker meanwhile: had the worker made it, it would be in memory
        // twice as it became a texture. A mostly empty one is made in parts
        // and keeps only a little.
        PixelBlock into{};
        SDL_Texture* canvas =
            mostlyVisible(part, w, h) ? SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
        if (canvas && SDL_LockTexture(canvas, nullptr, &into.pixels, &into.pitch) == 0) {
            into.w = w;
            into.h = h;
        } else if (canvas) {
            SDL_DestroyTexture(canvas);
            canvas = nullptr;
        }
        e.job = nextJob_++;
        jobs_[e.job] = {key, canvas};
        inFlightPixels_ += pixels;
        prescaler_->submit({e.job, part, {0, 0, src.w, src.h}, w, h, flip, key.colour, into});
        return nullptr;
    }
    // A new screen asks for many at once: a few each frame keep every frame short.
    if (prescaledThisFrame_ > 0 && prescaledThisFrame_ + pixels > std::int64_t(outW_) * outH_ / 2) return nullptr;
    if (warm_ && !warmTimeLeft()) return nullptr;
    // Room held for large copies on their way is theirs only until they
    // arrive: wait for them rather than be refused.
    if (inFlightPixels_ > 0 && !makeRoom(pixels)) return nullptr;
    prescaledThisFrame_ += pixels;
    // Scaled straight into a texture of its own (no second full-size copy
    // in memory at once); packed into a smaller one when mostly empty.
    SDL_Texture* canvas = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!canvas) return nullptr;
    Prepared prepared;
    if (const SDL_PixelFormat* pixelFormat = format == SDL_PIXELFORMAT_ARGB8888 ? argb_ : rgb_) {
        // Both seen in place: no surface is made for either.
        TexturePixels into(canvas), source(tex);
        int sw = 0, sh = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &sw, &sh);
        if (into && source)
            prepared = prepare({source.data(), source.pitch(), sw, sh}, src, {into.data(), into.pitch(), w, h}, *pixelFormat,
                               flip, key.colour);
    }
    return finishPrescaled(e, key, prepared, canvas, nullptr) ? &e : nullptr;
}

bool Compositor::finishPrescaled(Scaled& e, const ScaledKey& key, Prepared& prepared, SDL_Texture* canvas,
                               SDL_Surface* image) {
    // The copy is kept as `canvas` (already holding the whole picture), or
    // made from the packed parts or from `image`.
    const std::int64_t pixels = std::int64_t(key.toW) * key.toH;
    const std::int64_t kept = !prepared.ok       ? -1
                              : prepared.runs.empty() ? 0
                              : prepared.packed  ? std::int64_t(prepared.packed->w) * prepared.packed->h
                                                 : pixels;
    const bool room = kept >= 0 && makeRoom(kept);
    if (room && kept > 0) {
        SDL_Surface* from = prepared.packed ? prepared.packed : image;
        if (from) {
            e.texture = SDL_CreateTexture(renderer_, from->format->format, SDL_TEXTUREACCESS_STREAMING, from->w, from->h);
            if (e.texture) SDL_UpdateTexture(e.texture, nullptr, from->pixels, from->pitch);
        } else {
            e.texture = std::exchange(canvas, nullptr);
        }
    }
    if (prepared.packed) SDL_FreeSurface(prepared.packed);
    prepared.packed = nullptr;
    if (canvas) SDL_DestroyTexture(canvas);
    if (!room || (kept > 0 && !e.texture)) {
        e.refusedFrame = frame_;
        return false;
    }
    e.runs = std::move(prepared.runs);
    e.alphaLeft = prepared.alphaLeft;
    e.pixels = e.texture ? kept : 0;
    e.ready = true;
    scaledPixels_ += e.pixels;
    ++prescales_;
    return true;
}

void Compositor::collect() {
    if (!prescaler_) return;
    // Making the textures is a copy of each: half an output's worth a frame.
    for (PrescaleQueue::Done& done : prescaler_->take(std::int64_t(outW_) * outH_ / 2)) {
        auto job = jobs_.find(done.id);
        if (job != jobs_.end()) {
            const ScaledKey& key = job->second.key;
            SDL_Texture* canvas = job->second.canvas;
            if (canvas) SDL_UnlockTexture(canvas);
            inFlightPixels_ -= std::int64_t(key.toW) * key.toH;
            auto it = scaled_.find(key);
            // The entry may have gone meanwhile, or been asked for again.
            if (it != scaled_.end() && it->second.job == done.id) {
                it->second.job = 0;
                finishPrescaled(it->second, it->first, done.prepared, canvas, done.image);
            } else if (canvas) {
                SDL_DestroyTexture(canvas);
            }
            jobs_.erase(job);
        }
        PrescaleQueue::release(done);
    }
}

void Compositor::copyRuns(const Scaled& scaled, int left, int top, SDL_Color color) {
    if (!scaled.texture) return;
    const auto visible = [&](const Run& run, SDL_Rect& to) {
        to = {left + run.x, top + run.y, run.from.w, run.from.h};
        return to.x < outW_ && to.y < outH_ && to.x + to.w > 0 && to.y + to.h > 0;
    };
    SDL_Rect to;
    Uint32 format = 0;
    // Blended straight into the output: the copy's pixels are locked once
    // for all its runs, and nothing is allocated for any of them.
    if (target_ && untinted(color) && readable(scaled.texture, &format)) {
        if (const TexturePixels source(scaled.texture); source) {
            for (const Run& run : scaled.runs)
                if (visible(run, to)) blitPixels(source, run.from, to.x, to.y, color.a, run.opaque);
            return;
        }
    }
    SDL_SetTextureColorMod(scaled.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(scaled.texture, color.a);
    for (const Run& run : scaled.runs) {
        if (!visible(run, to)) continue;
        SDL_SetTextureBlendMode(scaled.texture, run.opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, scaled.texture, &run.from, &to);
    }
}

std::int64_t Compositor::budget() const {
    // A screen's pictures cover the output a few times over, whatever its size.
    return std::max(PrescaledCacheBytes, std::int64_t(PrescaledOutputs * 4 * outW_ * outH_)) / 4;
}

bool Compositor::makeRoom(std::int64_t pixels) {
    // The least recently drawn go first. What the last frames drew stays:
    // when the screen needs more than the budget, a part of it stays scaled
    // ahead and the rest is scaled as it is drawn, rather than every copy
    // being made again each frame.
    if (scaledPixels_ + inFlightPixels_ + pixels <= budget()) return true;
    std::vector<Entries::iterator>& order = evictable_; // its room is kept from call to call
    order.clear();
    for (auto it = scaled_.begin(); it != scaled_.end(); ++it)
        if (it->second.ready && it->second.lastFrame + PrescaledKeepFrames < frame_) order.push_back(it);
    std::sort(order.begin(), order.end(), [](auto a, auto b) { return a->second.lastFrame < b->second.lastFrame; });
    for (auto it : order) {
        if (scaledPixels_ + inFlightPixels_ + pixels <= budget()) break;
        drop(it);
    }
    return scaledPixels_ + inFlightPixels_ + pixels <= budget();
}

void Compositor::sweep(bool all, SDL_Texture* source) {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        const bool match = source ? it->first.source == source : (all || frame_ - it->second.lastFrame >= PrescaledIdleFrames);
        it = match ? drop(it) : std::next(it);
    }
}

Compositor::Entries::iterator Compositor::drop(Entries::iterator it) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    scaledPixels_ -= it->second.pixels;
    return scaled_.erase(it);
}

} // namespace sdl
