#include "engine/sdl/Renderer.h"

#include "engine/Cpus.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

namespace sdl {

namespace {

constexpr int PlaceholderSize = 64, PlaceholderCell = 8;
constexpr SDL_Color PlaceholderMagenta{255, 0, 255, 255}, PlaceholderGrey{128, 128, 128, 255};
constexpr int SpinnerDots = 12;
constexpr double SpinnerRing = 0.36, SpinnerDot = 0.075; // fractions of the spinner's size
constexpr int DiscSegments = 10;
// Disabled buttons: colour and opacity factors.
constexpr double DisabledShade = 0.55, DisabledOpacity = 0.8;
constexpr float FullUv[8] = {0, 0, 0, 1, 1, 1, 1, 0}; // top-left, bottom-left, bottom-right, top-right

// Decoding threads: a core of those the game may run on is left to the main
// thread where there are more. None in a build without threads: pictures are
// then decoded when asked for.
int decoderThreads() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    static const int threads = std::clamp(eng::usableCpus() - 1, 1, 3);
    return threads;
#endif
}

Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

} // namespace

SDL_Color toSdlColor(const eng::Color& c, double alpha) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

Renderer::Renderer(eng::Engine& engine, SDL_Renderer* renderer, std::shared_ptr<Fonts> fonts, SDL_Surface* surface)
    : engine_(engine), renderer_(renderer), fonts_(std::move(fonts)), surface_(surface),
      decoder_((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), decoderThreads())) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (software_) compositor_ = std::make_unique<Compositor>(renderer_, surface_, decoderThreads() > 0);
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::~Renderer() {
    for (auto& [file, t] : pictures_)
        if (t.texture && t.texture != placeholder_.texture) SDL_DestroyTexture(t.texture);
    if (placeholder_.texture) SDL_DestroyTexture(placeholder_.texture);
    for (auto& [text, e] : texts_) release(e);
    releaseGlyphs();
}

eng::Affine Renderer::measureOutput() {
    int outW = 1, outH = 1;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    outW_ = outW;
    outH_ = outH;
    const eng::ContentArea& c = engine_.content();
    ppuX_ = std::max(outW, 1) / c.visibleWidth;
    ppuY_ = std::max(outH, 1) / c.visibleHeight;
    return {ppuX_, 0, 0, ppuY_, -c.visibleX * ppuX_, -c.visibleY * ppuY_};
}

void Renderer::prefetch(const eng::Affine& view) {
    pass_ = Pass::Prefetch;
    pendingOnScreen_ = 0;
    leaf_ = 0;
    firstUncovered_ = 0;
    drawObject(engine_.stage(), view, 1);
    pass_ = Pass::Draw;
}

bool Renderer::decodeAhead(std::chrono::milliseconds budget) {
    const eng::Affine view = measureOutput();
    decodeDeadline_ = ImageDecoder::Clock::now() + std::chrono::milliseconds(MaxDecodeWaitMs);
    // The prefetch walk decodes what it asks for when there are no workers;
    // past the budget it only counts what is left.
    aheadUntil_ = ImageDecoder::Clock::now() + budget;
    aheadLeft_ = 0;
    aheadTaken_ = 0;
    prefetch(view);
    aheadUntil_.reset();
    return aheadLeft_ == 0 && pendingOnScreen_ == 0;
}

void Renderer::draw() {
    ++frame_;
    // However many pictures a frame waits for, it waits this long at most.
    decodeDeadline_ = ImageDecoder::Clock::now() + std::chrono::milliseconds(MaxDecodeWaitMs);
    const eng::Affine view = measureOutput();
    const int outW = outW_, outH = outH_;

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    covered_ = false;
    if (compositor_) compositor_->beginFrame(outW, outH, frame_);

    // First the pictures on and near the output are asked for, so they all
    // decode at once on the workers while this frame draws.
    prefetch(view);
    // Software renderer, on a new screen or as an overlay opens or closes:
    // the pictures nothing shows any more (and their scaled copies) go at
    // once, so a closed overlay's art does not stay, and two screens' art is
    // never all held together. (Where a GPU holds the textures, or the page
    // decodes on its one thread, the budget alone decides.) Compared by
    // address: no name is copied each frame. What the overlay layer holds is
    // part of it, so a card drawn there (an advert) counts as an overlay.
    const eng::Group& overlays = engine_.overlayLayer();
    const Screen screen{engine_.scenes.current(), engine_.scenes.overlay(), overlays.numChildren(),
                        overlays.numChildren() ? overlays.children().back().get() : nullptr};
    if (screen != lastScreen_) {
        lastScreen_ = screen;
        if (software_ && decoderThreads() > 0) releaseUnseenPictures();
    }

    double curtain = engine_.scenes.curtainAlpha();
    // Under a fade the new screen's art may still be on its way: the frame
    // stays black rather than waiting for it, then the fade resumes.
    if (pendingOnScreen_ > 0 && (curtain > 0 || holdFrames_ > 0) && holdFrames_ < MaxHoldFrames) {
        ++holdFrames_;
        ++stats_.heldFrames;
        holdCurtain_ = 1;
    } else {
        holdFrames_ = 0;
    }
    // Once begun, the warming goes on past the end of the fade itself.
    const bool opening = (curtain > 0 && curtain <= lastCurtain_) || (compositor_ && compositor_->warming());
    if (compositor_ && holdFrames_ == 0 && opening && frame_ > 1 && compositor_->startWarm()) {
        pass_ = Pass::Warm;
        leaf_ = 0;
        drawObject(engine_.stage(), view, 1);
        pass_ = Pass::Draw;
        if (compositor_->endWarm()) {
            ++stats_.heldFrames;
            holdFrames_ = 1;
            holdCurtain_ = 1;
        }
    } else if (curtain == 0 && compositor_) {
        compositor_->stopWarm();
    }
    lastCurtain_ = curtain;
    if (holdFrames_ == 0 && holdCurtain_ > 0 && curtain < holdCurtain_) {
        curtain = holdCurtain_;
        holdCurtain_ = std::max(0.0, holdCurtain_ - 1.0 / 3);
    }
    // A fully closed curtain covers everything: nothing beneath is drawn.
    if (curtain < 1 && holdFrames_ == 0) {
        // Cleared only when no opaque picture is about to fill the whole output.
        if (!covered_) clearOutput();
        leaf_ = 0;
        drawObject(engine_.stage(), view, 1);
    } else {
        clearOutput();
    }

    if (curtain > 0) {
        const Vertex2 all[4] = {{0, 0}, {0, double(outH)}, {double(outW), double(outH)}, {double(outW), 0}};
        solidQuad(all, toSdlColor({0, 0, 0, 1}, curtain));
    }
    flush();
    sweepTexts();
    sweepPictures();
    if (compositor_) {
        compositor_->endFrame();
        stats_.prescales = compositor_->prescales();
    }
}

void Renderer::drawObject(const eng::DisplayObject& obj, const eng::Affine& parent, double parentAlpha) {
    if (!obj.isVisible) return;
    const double alpha = parentAlpha * obj.alpha;
    if (alpha <= 0) return;
    const eng::Affine m = parent * obj.localTransform();
    if (obj.kind() != eng::Kind::Group) {
        const std::size_t leaf = leaf_++;
        // What an opaque picture over the whole output hides is not drawn.
        if (pass_ != Pass::Prefetch && leaf < firstUncovered_) return;
    }
    switch (obj.kind()) {
    case eng::Kind::Group:
        for (const auto& child : static_cast<const eng::Group&>(obj).children()) drawObject(*child, m, alpha);
        break;
    case eng::Kind::Picture:
    case eng::Kind::Sprite:
    case eng::Kind::Button: drawPicture(static_cast<const eng::Picture&>(obj), m, alpha); break;
    case eng::Kind::Text:
        if (pass_ == Pass::Draw) drawText(static_cast<const eng::Text&>(obj), m, alpha);
        if (pass_ == Pass::Warm) {
            const auto& text = static_cast<const eng::Text&>(obj);
            if (compositor_->warmTimeLeft())
                textTexture(text);
            else if (!texts_.contains(&text))
                compositor_->notReady();
        }
        break;
    case eng::Kind::Rect:
        if (pass_ == Pass::Draw) drawRect(static_cast<const eng::Rect&>(obj), m, alpha);
        break;
    case eng::Kind::Polyline:
        if (pass_ == Pass::Draw) drawPolyline(static_cast<const eng::Polyline&>(obj), m, alpha);
        break;
    case eng::Kind::Spinner:
        if (pass_ == Pass::Draw) drawSpinner(static_cast<const eng::Spinner&>(obj), m, alpha);
        break;
    case eng::Kind::DragSurface: break;
    }
}

void Renderer::clearOutput() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Cleared at once, while the pictures asked for are still decoding: the
    // first frame's clear is also the first touch of the output's pages.
    if (software_) SDL_RenderFlush(renderer_);
}

void Renderer::drawPicture(const eng::Picture& pic, const eng::Affine& m, double alpha) {
    const std::string* file = &pic.file();
    eng::Color tint = pic.tint;
    if (pic.kind() == eng::Kind::Button) {
        const auto& button = static_cast<const eng::Button&>(pic);
        if (button.isPressed() && !button.pressedFile().empty()) file = &button.pressedFile();
        // A button that cannot be pressed says so: darker and a little see-through.
        if (!button.isEnabled()) {
            tint.r *= DisabledShade;
            tint.g *= DisabledShade;
            tint.b *= DisabledShade;
            tint.a *= DisabledOpacity;
        }
    }
    const double w = pic.width(), h = pic.height();
    const auto& off = pic.cornerOffset;
    const eng::Point local[4] = {{off[0].x, off[0].y},
                                 {off[1].x, h + off[1].y},
                                 {w + off[2].x, h + off[2].y},
                                 {w + off[3].x, off[3].y}};
    Vertex2 corners[4];
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        const eng::Point p = m.apply(local[i]);
        corners[i] = {p.x, p.y};
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const bool onScreen = x1 >= 0 && y1 >= 0 && x0 <= outW_ && y0 <= outH_;
    if (pass_ == Pass::Prefetch) {
        // Within an output's width or height of the edge: coming into view
        // (a carousel being dragged), so decoded ahead.
        const bool near = x1 >= -outW_ && y1 >= -outH_ && x0 <= 2.0 * outW_ && y0 <= 2.0 * outH_;
        if (!near || toSdlColor(tint, alpha).a == 0) return;
        const bool unknown = aheadUntil_ && !pictures_.contains(*file);
        if (unknown && aheadTaken_ > 0 && ImageDecoder::Clock::now() >= *aheadUntil_) {
            ++aheadLeft_;
            return;
        }
        if (unknown) ++aheadTaken_;
        const Texture* known = picture(*file, false);
        if (!known && onScreen) ++pendingOnScreen_;
        if (known && covers(*known, corners, toSdlColor(tint, alpha)) && pic.kind() != eng::Kind::Sprite) {
            firstUncovered_ = leaf_ - 1;
            covered_ = true;
        }
        return;
    }
    if (!onScreen) return;
    const Texture* known = picture(*file, pass_ == Pass::Draw);
    if (!known) return;
    const Texture& tex = *known;
    float uv[8];
    std::copy(std::begin(FullUv), std::end(FullUv), uv);
    if (pic.kind() == eng::Kind::Sprite && tex.texture != placeholder_.texture) {
        const auto& sheet = static_cast<const eng::Sprite&>(pic).sheet();
        const int index = static_cast<const eng::Sprite&>(pic).frame() - 1;
        const int cols = std::max(1, sheet.columns());
        const double u0 = double(index % cols) * sheet.frameWidth / tex.width;
        const double v0 = double(index / cols) * sheet.frameHeight / tex.height;
        const double u1 = u0 + double(sheet.frameWidth) / tex.width;
        const double v1 = v0 + double(sheet.frameHeight) / tex.height;
        const float f[8] = {float(u0), float(v0), float(u0), float(v1), float(u1), float(v1), float(u1), float(v0)};
        std::copy(std::begin(f), std::end(f), uv);
    }
    quad(tex.texture, corners, uv, toSdlColor(tint, alpha));
}

void Renderer::drawText(const eng::Text& text, const eng::Affine& m, double alpha) {
    TextEntry* e = textTexture(text);
    if (!e || !e->texture) return;
    // The texture has its own size; it is put where the text's anchor says,
    // so a rough measure (the headless one) still places it right.
    const double tw = e->width / ppuX_, th = e->height / ppuY_;
    const double x0 = text.anchorX * (text.width() - tw), y0 = text.anchorY * (text.height() - th);
    const eng::Point local[4] = {{x0, y0}, {x0, y0 + th}, {x0 + tw, y0 + th}, {x0 + tw, y0}};
    Vertex2 corners[4];
    for (int i = 0; i < 4; ++i) {
        const eng::Point p = m.apply(local[i]);
        corners[i] = {p.x, p.y};
    }
    const SDL_Color color = toSdlColor(text.color, alpha);
    // The text fills the top-left of its texture (a number may have room to spare).
    const float u = float(e->width) / float(std::max(1, e->textureWidth)), v = float(e->height) / float(std::max(1, e->textureHeight));
    const float uv[8] = {0, 0, 0, v, u, v, u, 0};
    quad(e->texture, corners, uv, e->tinted ? SDL_Color{255, 255, 255, color.a} : color);
}

void Renderer::drawRect(const eng::Rect& rect, const eng::Affine& m, double alpha) {
    auto band = [&](double x0, double y0, double x1, double y1, SDL_Color color) {
        const eng::Point local[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        Vertex2 corners[4];
        for (int i = 0; i < 4; ++i) {
            const eng::Point p = m.apply(local[i]);
            corners[i] = {p.x, p.y};
        }
        solidQuad(corners, color);
    };
    const double w = rect.width(), h = rect.height();
    if (rect.fill.a > 0) band(0, 0, w, h, toSdlColor(rect.fill, alpha));
    if (rect.strokeWidth > 0 && rect.stroke.a > 0) {
        // The stroke straddles the edge, half inside and half outside.
        const double s = rect.strokeWidth / 2;
        const SDL_Color c = toSdlColor(rect.stroke, alpha);
        band(-s, -s, w + s, s, c);
        band(-s, h - s, w + s, h + s, c);
        band(-s, s, s, h - s, c);
        band(w - s, s, w + s, h - s, c);
    }
}

void Renderer::drawPolyline(const eng::Polyline& line, const eng::Affine& m, double alpha) {
    if (line.points.size() < 2 || line.strokeWidth <= 0) return;
    const SDL_Color color = toSdlColor(line.color, alpha);
    // The stroke width is in content units whatever the line's own scale.
    const double half = std::max(1.0, line.strokeWidth * (ppuX_ + ppuY_) / 2) / 2;
    Vertex2 prev{};
    for (std::size_t i = 0; i < line.points.size(); ++i) {
        const eng::Point p = m.apply(line.points[i]);
        const Vertex2 cur{p.x, p.y};
        if (i > 0) {
            const double dx = cur.x - prev.x, dy = cur.y - prev.y;
            const double len = std::hypot(dx, dy);
            if (len > 0) {
                const double nx = -dy / len * half, ny = dx / len * half;
                const Vertex2 q[4] = {{prev.x + nx, prev.y + ny},
                                      {prev.x - nx, prev.y - ny},
                                      {cur.x - nx, cur.y - ny},
                                      {cur.x + nx, cur.y + ny}};
                solidQuad(q, color);
            }
            // Round joins keep thick bends closed.
            if (i + 1 < line.points.size() && half >= 1.5) disc(cur, half, color);
        }
        prev = cur;
    }
}

void Renderer::drawSpinner(const eng::Spinner& spinner, const eng::Affine& m, double alpha) {
    const double s = spinner.width();
    const double head = spinner.phase() * SpinnerDots;
    const double scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
    for (int i = 0; i < SpinnerDots; ++i) {
        const double angle = 2 * M_PI * i / SpinnerDots - M_PI / 2;
        const eng::Point p = m.apply({s / 2 + std::cos(angle) * s * SpinnerRing, s / 2 + std::sin(angle) * s * SpinnerRing});
        // The brightest dot is the head; the ones behind it fade out.
        const double behind = std::fmod(head - i + SpinnerDots, SpinnerDots);
        const double brightness = 1 - 0.8 * behind / SpinnerDots;
        disc({p.x, p.y}, s * SpinnerDot * scale, toSdlColor({1, 1, 1, brightness}, alpha));
    }
}

// ---- textures ---------------------------------------------------------------

const Renderer::Texture& Renderer::placeholder() {
    if (placeholder_.texture) return placeholder_;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, PlaceholderSize, PlaceholderSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (surf) {
        for (int y = 0; y < PlaceholderSize; y += PlaceholderCell)
            for (int x = 0; x < PlaceholderSize; x += PlaceholderCell) {
                const SDL_Color c = ((x + y) / PlaceholderCell) % 2 ? PlaceholderGrey : PlaceholderMagenta;
                SDL_Rect r{x, y, PlaceholderCell, PlaceholderCell};
                SDL_FillRect(surf, &r, SDL_MapRGBA(surf->format, c.r, c.g, c.b, c.a));
            }
        placeholder_.texture = SDL_CreateTextureFromSurface(renderer_, surf);
        SDL_FreeSurface(surf);
    }
    if (placeholder_.texture) SDL_SetTextureBlendMode(placeholder_.texture, SDL_BLENDMODE_BLEND);
    placeholder_.width = placeholder_.height = PlaceholderSize;
    return placeholder_;
}

const Renderer::Texture* Renderer::picture(const std::string& file, bool wait) {
    auto it = pictures_.find(file);
    if (it == pictures_.end()) {
        // One that missed a frame's deadline shows as the placeholder until
        // it arrives: no later frame waits for it again.
        const bool late = late_.contains(file);
        bool pending = false;
        SDL_Surface* surface = decoder_.take(engine_.assetPath(file), wait && !late, &pending, decodeDeadline_);
        if (pending) {
            if (!wait && !late) return nullptr;
            if (late_.insert(file).second)
                engine_.console.print("Picture not decoded within " + std::to_string(MaxDecodeWaitMs) +
                                      " ms, shown as a placeholder meanwhile: " + file);
            return &placeholder();
        }
        const bool wasLate = late_.erase(file) > 0;
        ++stats_.textureLoads;
        Texture t = surface ? upload(surface) : Texture{};
        if (surface) SDL_FreeSurface(surface);
        if (!t.texture) {
            // A missing file has had its line from the engine already, a late one its own.
            const auto& told = engine_.missingAssets();
            if (!wasLate && std::find(told.begin(), told.end(), file) == told.end())
                engine_.reportMissing("or unreadable picture", file);
            t = placeholder();
        }
        pictureBytes_ += t.bytes;
        it = pictures_.emplace(file, t).first;
    }
    it->second.lastFrame = frame_;
    return &it->second;
}

bool Renderer::covers(const Texture& tex, const Vertex2 (&c)[4], SDL_Color color) const {
    if (!tex.texture || tex.bytes == 0 || color.a != 255 || color.r != 255 || color.g != 255 || color.b != 255)
        return false;
    Uint32 format = 0;
    if (SDL_QueryTexture(tex.texture, &format, nullptr, nullptr, nullptr) != 0 || SDL_ISPIXELFORMAT_ALPHA(format))
        return false;
    constexpr double eps = 1e-3;
    const bool upright = std::abs(c[0].y - c[3].y) < eps && std::abs(c[1].y - c[2].y) < eps &&
                         std::abs(c[0].x - c[1].x) < eps && std::abs(c[3].x - c[2].x) < eps;
    if (!upright) return false;
    const double x0 = std::min(c[0].x, c[3].x), x1 = std::max(c[0].x, c[3].x);
    const double y0 = std::min(c[0].y, c[1].y), y1 = std::max(c[0].y, c[1].y);
    return x0 <= 0.5 && y0 <= 0.5 && x1 >= outW_ - 0.5 && y1 >= outH_ - 0.5;
}

Renderer::Texture Renderer::upload(SDL_Surface* surface) {
    Texture t;
    if (software_) {
        // A streaming texture of the software renderer is the only copy of
        // the pixels: pre-scaling reads them back through a lock.
        t.texture = SDL_CreateTexture(renderer_, surface->format->format, SDL_TEXTUREACCESS_STREAMING, surface->w,
                                      surface->h);
        if (t.texture && SDL_UpdateTexture(t.texture, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(t.texture);
            t.texture = nullptr;
        }
    } else {
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    }
    if (!t.texture) return {};
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.width = surface->w;
    t.height = surface->h;
    t.bytes = std::int64_t(surface->w) * surface->h * 4;
    return t;
}

void Renderer::sweepPictures() {
    if (pictureBytes_ <= PictureCacheBytes) return;
    // Least recently drawn first; what this frame drew stays.
    std::vector<std::map<std::string, Texture>::iterator> order;
    for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
        if (it->second.bytes > 0 && it->second.lastFrame != frame_) order.push_back(it);
    std::sort(order.begin(), order.end(), [](auto a, auto b) { return a->second.lastFrame < b->second.lastFrame; });
    for (auto it : order) {
        if (pictureBytes_ <= PictureCacheBytes) break;
        releasePicture(it);
    }
}

void Renderer::releaseUnseenPictures() {
    for (auto it = pictures_.begin(); it != pictures_.end();)
        it = it->second.bytes > 0 && it->second.lastFrame != frame_ ? releasePicture(it) : std::next(it);
}

std::map<std::string, Renderer::Texture>::iterator Renderer::releasePicture(std::map<std::string, Texture>::iterator it) {
    if (compositor_) compositor_->forget(it->second.texture);
    SDL_DestroyTexture(it->second.texture);
    pictureBytes_ -= it->second.bytes;
    ++stats_.evictions;
    return pictures_.erase(it);
}

Renderer::TextEntry* Renderer::textTexture(const eng::Text& text) {
    const int px = std::clamp(static_cast<int>(std::lround(text.fontSize() * ppuY_)), 0, MaxPixelSize);
    if (px < MinPixelSize || text.text().empty()) return nullptr;
    auto [it, fresh] = texts_.try_emplace(&text);
    TextEntry& e = it->second;
    // A destroyed text's address may be reused by a new one before the sweep.
    if (!fresh && e.watched && e.owner.expired()) {
        release(e);
        e = TextEntry{};
        fresh = true;
    }
    if (fresh) {
        e.owner = text.weak_from_this();
        e.watched = !e.owner.expired();
    }
    e.lastFrame = frame_;
    const SDL_Color c = toSdlColor(text.color, 1);
    const Uint32 tint = Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
    if (e.texture && e.revision == text.revision() && e.pixelSize == px) {
        if (e.tinted && e.tint != tint) recolour(e, tint);
        return &e;
    }

    e.revision = text.revision();
    e.pixelSize = px;
    ++stats_.textRenders;
    TTF_Font* font = fonts_ ? fonts_->font(text.font(), px) : nullptr;
    // A number (a count-up runs through a new one every frame) is put
    // together from its glyphs, each rendered once, in the texture it had.
    if (font && software_ && composeNumber(e, font, text.text(), tint)) return &e;
    release(e);
    if (!font) return &e;
    ++stats_.ttfRenders;
    // Rendered in white and coloured by the vertex colour (on a GPU) or by
    // recolouring its pixels (software), so a colour change needs no new rendering.
    if (SDL_Surface* surf = TTF_RenderUTF8_Blended(font, text.text().c_str(), SDL_Color{255, 255, 255, 255})) {
        e.width = e.textureWidth = surf->w;
        e.height = e.textureHeight = surf->h;
        if (software_ && surf->format->format == SDL_PIXELFORMAT_ARGB8888) {
            e.texture = SDL_CreateTexture(renderer_, surf->format->format, SDL_TEXTUREACCESS_STREAMING, surf->w, surf->h);
            if (e.texture) {
                SDL_UpdateTexture(e.texture, nullptr, surf->pixels, surf->pitch);
                SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
                e.tinted = true;
                e.tint = 0xFFFFFF;
                recolour(e, tint);
            }
            SDL_FreeSurface(surf);
        } else {
            e.texture = SDL_CreateTextureFromSurface(renderer_, surf);
            SDL_FreeSurface(surf);
            if (e.texture) {
                SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
            }
        }
    }
    return &e;
}

namespace {

// The characters a number is shown with: digits, separators and signs,
// drawn the same wherever they stand.
constexpr std::string_view NumberChars = "0123456789,.+- ";
static_assert(NumberChars.size() <= 16);

bool numberText(const std::string& s) {
    constexpr std::size_t MaxNumberChars = 40;
    return !s.empty() && s.size() <= MaxNumberChars &&
           std::all_of(s.begin(), s.end(), [](char c) { return NumberChars.find(c) != std::string_view::npos; });
}

} // namespace

const Renderer::Glyph* Renderer::glyph(TTF_Font* font, char c) {
    auto [it, fresh] = glyphs_.try_emplace({font, c});
    Glyph& g = it->second;
    if (!fresh) return g.surface ? &g : nullptr;
    // Every font size a zoom went through would stay: now and then all go.
    constexpr std::size_t MaxGlyphs = 600;
    if (glyphs_.size() > MaxGlyphs) {
        releaseGlyphs();
        return glyph(font, c);
    }
    const char one[2] = {c, 0};
    g.after.fill(UnknownAdvance);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, one, SDL_Color{255, 255, 255, 255});
    ++stats_.ttfRenders;
    if (rendered && rendered->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        rendered = converted;
    }
    g.surface = rendered;
    return g.surface ? &g : nullptr;
}

int Renderer::advance(TTF_Font* font, Glyph& first, char a, char b) {
    std::int16_t& known = first.after[NumberChars.find(b)];
    if (known == UnknownAdvance) {
        // The pair's width less the second glyph's alone: how far the first moves the pen.
        const char pair[3] = {a, b, 0}, second[2] = {b, 0};
        int both = 0, alone = 0, h = 0;
        if (TTF_SizeUTF8(font, pair, &both, &h) != 0 || TTF_SizeUTF8(font, second, &alone, &h) != 0) return 0;
        known = std::int16_t(std::clamp(both - alone, -30000, 30000));
    }
    return known;
}

void Renderer::releaseGlyphs() {
    for (auto& [key, g] : glyphs_)
        if (g.surface) SDL_FreeSurface(g.surface);
    glyphs_.clear();
}

bool Renderer::composeNumber(TextEntry& e, TTF_Font* font, const std::string& s, Uint32 tint) {
    if (!numberText(s)) return false;
    // Where each glyph goes: where the whole text's layout puts it, by the
    // advance of each glyph before the next (kerning included), as measured
    // once for each pair.
    int at[64];
    const Glyph* glyphs[64];
    int x = 0, w = 0, h = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        Glyph* g = const_cast<Glyph*>(glyph(font, s[i]));
        if (!g) return false;
        if (i > 0) x += advance(font, *const_cast<Glyph*>(glyphs[i - 1]), s[i - 1], s[i]);
        at[i] = x;
        glyphs[i] = g;
        w = std::max(w, x + g->surface->w);
        h = std::max(h, g->surface->h);
    }
    if (w <= 0 || h <= 0) return false;
    // The texture it had serves while the number fits in it; a new one has
    // some room to spare, as a count-up's numbers grow.
    if (!e.texture || !e.tinted || w > e.textureWidth || h > e.textureHeight) {
        release(e);
        constexpr int Spare = 32;
        e.textureWidth = (w + Spare - 1) / Spare * Spare + Spare;
        e.textureHeight = h;
        e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, e.textureWidth,
                                      e.textureHeight);
        if (!e.texture) return false;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
        e.tinted = true;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(e.texture, nullptr, &pixels, &pitch) != 0) return false;
    const auto row = [&](int y) { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + std::ptrdiff_t(y) * pitch); };
    for (int y = 0; y < e.textureHeight; ++y) std::fill_n(row(y), e.textureWidth, tint);
    // Each glyph's coverage over what is there: neighbours that touch blend
    // as the whole text's rendering does.
    for (std::size_t i = 0; i < s.size(); ++i) {
        const SDL_Surface* g = glyphs[i]->surface;
        for (int y = 0; y < g->h; ++y) {
            const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(g->pixels) + std::ptrdiff_t(y) * g->pitch);
            Uint32* out = row(y) + at[i];
            for (int gx = 0; gx < g->w; ++gx) {
                const Uint32 a = in[gx] >> 24;
                if (a == 0 || at[i] + gx < 0) continue;
                const Uint32 b = out[gx] >> 24;
                out[gx] = (a + b - a * b / 255) << 24 | tint;
            }
        }
    }
    SDL_UnlockTexture(e.texture);
    e.width = w;
    e.height = h;
    e.tint = tint;
    return true;
}

void Renderer::recolour(TextEntry& e, Uint32 tint) {
    // Every pixel of a rendering has the text's colour, its coverage in the
    // alpha: a new colour goes straight into the colour channels.
    void* pixels = nullptr;
    int pitch = 0;
    if (e.tint == tint || SDL_LockTexture(e.texture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < e.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        for (int x = 0; x < e.width; ++x) row[x] = (row[x] & 0xFF000000u) | tint;
    }
    SDL_UnlockTexture(e.texture);
    e.tint = tint;
}

void Renderer::release(TextEntry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
    e.tinted = false;
}

void Renderer::sweepTexts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        TextEntry& e = it->second;
        // Texts that are not shared-owned cannot be watched: they keep their
        // texture only while they are drawn.
        const bool gone = e.watched ? e.owner.expired() : e.lastFrame != frame_;
        if (gone) {
            release(e);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- geometry ---------------------------------------------------------------

void Renderer::quad(SDL_Texture* tex, const Vertex2 (&c)[4], const float (&uv)[8], SDL_Color color) {
    if (color.a == 0) return;
    const int outW = outW_, outH = outH_;
    // Skip quads wholly off the output: screens keep many pictures parked there.
    const auto off = [&](auto pred) { return pred(c[0]) && pred(c[1]) && pred(c[2]) && pred(c[3]); };
    if (off([](const Vertex2& v) { return v.x < 0; }) || off([](const Vertex2& v) { return v.y < 0; }) ||
        off([&](const Vertex2& v) { return v.x > outW; }) || off([&](const Vertex2& v) { return v.y > outH; }))
        return;
    if (pass_ == Pass::Draw) ++stats_.quads;
    if (copyAxisAligned(tex, c, uv, color) || pass_ == Pass::Warm) return;
    if (!tex && compositor_ && compositor_->direct()) {
        flush();
        compositor_->fillConvex(c, 4, color);
        return;
    }
    if (tex != batchTexture_ || vertices_.empty()) {
        flush();
        batchTexture_ = tex;
        // A copy may have left an opaque picture unblended.
        if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(SDL_Vertex{{float(c[i].x), float(c[i].y)}, color, {uv[2 * i], uv[2 * i + 1]}});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
}

bool Renderer::copyAxisAligned(SDL_Texture* tex, const Vertex2 (&c)[4], const float (&uv)[8], SDL_Color color) {
    // Most quads are upright rectangles; copies and fills of those are far
    // cheaper than triangles in the software renderer (and no worse on a GPU).
    constexpr double eps = 1e-3;
    if (std::abs(c[0].y - c[3].y) > eps || std::abs(c[1].y - c[2].y) > eps || std::abs(c[0].x - c[1].x) > eps ||
        std::abs(c[3].x - c[2].x) > eps)
        return false;
    const double x0 = c[0].x, x1 = c[3].x, y0 = c[0].y, y1 = c[1].y;
    // Whole pixels: crisper, and a picture drawn at its own size is a plain copy.
    const double left = std::round(std::min(x0, x1)), top = std::round(std::min(y0, y1));
    const SDL_FRect dst{float(left), float(top), float(std::round(std::max(x0, x1)) - left),
                        float(std::round(std::max(y0, y1)) - top)};
    if (dst.w <= 0 || dst.h <= 0 || (pass_ == Pass::Warm && !tex)) return true;
    flush();
    if (!tex) {
        if (compositor_ && compositor_->direct() && color.a < 255) {
            compositor_->fill(dst, color);
            return true;
        }
        // Opaque fills are not blended: SDL's software renderer would blend
        // them a pixel at a time (a closed fade curtain took 20 ms at 2340 × 1080).
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return true;
    }
    int tw = 0, th = 0;
    Uint32 format = 0;
    SDL_QueryTexture(tex, &format, nullptr, &tw, &th);
    SDL_Rect src{int(std::lround(uv[0] * tw)), int(std::lround(uv[1] * th)), int(std::lround((uv[4] - uv[0]) * tw)),
                 int(std::lround((uv[5] - uv[1]) * th))};
    const int flip = (x1 < x0 ? SDL_FLIP_HORIZONTAL : 0) | (y1 < y0 ? SDL_FLIP_VERTICAL : 0);
    if (pass_ == Pass::Warm) {
        compositor_->warm(tex, src, int(dst.w), int(dst.h), flip, color);
        return true;
    }
    if (compositor_ && compositor_->copy(tex, src, int(dst.x), int(dst.y), int(dst.w), int(dst.h), flip, color))
        return true;
    const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(format) && color.a == 255;
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}


void Renderer::solidQuad(const Vertex2 (&c)[4], SDL_Color color) { quad(nullptr, c, FullUv, color); }

void Renderer::disc(Vertex2 centre, double radius, SDL_Color color) {
    if (color.a == 0 || radius <= 0) return;
    if (compositor_ && compositor_->direct()) {
        flush();
        Vertex2 ring[DiscSegments];
        for (int i = 0; i < DiscSegments; ++i) {
            const double a = 2 * M_PI * i / DiscSegments;
            ring[i] = {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
        }
        compositor_->fillConvex(ring, DiscSegments, color);
        return;
    }
    if (batchTexture_ != nullptr) flush();
    batchTexture_ = nullptr;
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back(SDL_Vertex{{float(centre.x), float(centre.y)}, color, {0, 0}});
    for (int i = 0; i < DiscSegments; ++i) {
        const double a = 2 * M_PI * i / DiscSegments;
        vertices_.push_back(SDL_Vertex{{float(centre.x + radius * std::cos(a)), float(centre.y + radius * std::sin(a))},
                                       color,
                                       {0, 0}});
    }
    for (int i = 0; i < DiscSegments; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + 1 + i);
        indices_.push_back(base + 1 + (i + 1) % DiscSegments);
    }
}

void Renderer::flush() {
    if (!vertices_.empty()) {
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

} // namespace sdl
