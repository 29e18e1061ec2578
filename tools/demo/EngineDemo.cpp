// A small scene that exercises every kind of display object the SDL backend
// draws: pictures (rotated, faded, with corner offsets, one missing), a
// button, a sprite, texts in both fonts, a rectangle, a polyline, the
// spinner and a fade to a second scene.
//
//   engine_demo [WxH]            opens the window (Space fades between scenes)
//   engine_demo --png FILE [WxH] draws the scene after one second, no window
//   engine_demo --png FILE --fade   the same, halfway through the fade
#include "engine/Engine.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/Screenshot.h"
#include "engine/sdl/SdlBackend.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace eng;

std::shared_ptr<Picture> picture(Engine& engine, const std::string& file) {
    const ImageSize s = engine.imageSize(file);
    return make<Picture>(file, s.width, s.height);
}

class DemoScene : public Scene {
public:
    void create(const Params&) override {
        Engine& e = engine();
        const ContentArea& c = e.content();
        Group& v = view();

        auto bg = v.insert(picture(e, "assets/tavik/background.png"));
        bg->setPosition(c.centerX(), c.centerY());
        bg->setScale(c.visibleWidth / bg->width(), c.visibleHeight / bg->height());

        // A tile turned 15° clockwise about its top-left corner.
        auto tile = v.insert(picture(e, "assets/menupage/tavik.png"));
        tile->setAnchor(0, 0);
        tile->setScale(0.3, 0.3);
        tile->setPosition(40, 60);
        tile->rotation = 15;

        // The same tile leaning back: its top edge pulled in (a pseudo-3D turn).
        auto leaning = v.insert(picture(e, "assets/menupage/tavik.png"));
        leaning->setScale(0.3, 0.3);
        leaning->setPosition(240, 120);
        leaning->cornerOffset[0] = {60, 0};  // top-left in
        leaning->cornerOffset[3] = {-60, 0}; // top-right in

        // Half-transparent group holding a half-transparent tinted tile: 25 %.
        auto faded = v.insert(make<Group>());
        faded->alpha = 0.5;
        auto ghost = faded->insert(picture(e, "assets/menupage/tavik.png"));
        ghost->setScale(0.3, 0.3);
        ghost->setPosition(380, 120);
        ghost->alpha = 0.5;
        ghost->tint = {1, 0.6, 0.6, 1};

        auto missing = v.insert(picture(e, "assets/demo/notThere.png"));
        missing->setPosition(440, 40);
        missing->setScale(0.5, 0.5);

        auto sheet = e.sheet("assets/tavik/wildSprite.png", 96, 96, 25);
        auto sprite = v.insert(make<Sprite>(sheet, 1000 * TicksPerMs, 0, &e.scheduler));
        sprite->setPosition(240, 250);
        sprite->setScale(0.6, 0.6);
        sprite->play();
        // One more of the same sheet resting on a middle frame.
        auto still = v.insert(make<Sprite>(sheet, 1000 * TicksPerMs, 0, &e.scheduler));
        still->setPosition(300, 250);
        still->setScale(0.6, 0.6);
        still->setFrame(13);

        auto button = v.insert(make<Button>("assets/menupage/lobbyBuyCoins.png",
                                            "assets/menupage/lobbyBuyCoinsClick.png", 220, 84));
        button->setPosition(380, 270);
        button->setScale(0.5, 0.5);
        button->name = "Buy";
        button->onEvent = [this](const ButtonEvent& ev) {
            if (ev.phase == "ended") engine().scenes.gotoScene("DemoSecond", {.effect = "fade", .time = 600 * TicksPerMs});
        };

        auto title = v.insert(make<Text>(e.measureText, "Morvane Casino", "Caribbean", 30));
        title->setPosition(c.centerX(), c.visibleY + 24);
        title->color = {1, 0.85, 0.3, 1};
        auto left = v.insert(make<Text>(e.measureText, "anchored left, system font", "system", 12));
        left->setAnchor(0, 0.5);
        left->setPosition(c.visibleX + 10, c.visibleY + c.visibleHeight - 12);

        auto box = v.insert(make<Rect>(120, 40));
        box->fill = {0.1, 0.2, 0.6, 0.7};
        box->stroke = {1, 1, 1, 1};
        box->strokeWidth = 2;
        box->setPosition(100, 250);

        auto line = v.insert(make<Polyline>(std::vector<Point>{{20, 200}, {80, 160}, {140, 200}, {200, 160}}));
        line->color = {0.2, 1, 0.3, 1};
        line->strokeWidth = 4;

        auto spinner = v.insert(make<Spinner>(40));
        spinner->setPosition(440, 200);
        spinner->start();

        // A star that keeps flying left and right.
        auto star = v.insert(picture(e, "assets/menupage/star.png"));
        star->setPosition(60, 120);
        TweenSpec fly;
        fly.to.x = 420.0;
        fly.to.rotation = 360.0;
        fly.time = 2000 * TicksPerMs;
        fly.easing = Easing::InOutQuad;
        fly.owner = owner();
        e.tweens.to(star, fly);
    }
    bool onKey(const std::string& key) override {
        if (key == "space") engine().scenes.gotoScene("DemoSecond", {.effect = "fade", .time = 600 * TicksPerMs});
        return true;
    }
};

class DemoSecond : public Scene {
public:
    void create(const Params&) override {
        Engine& e = engine();
        auto bg = view().insert(make<Rect>(e.content().visibleWidth, e.content().visibleHeight));
        bg->fill = {0.15, 0.05, 0.2, 1};
        bg->setPosition(e.content().centerX(), e.content().centerY());
        auto t = view().insert(make<Text>(e.measureText, "Second scene: Space goes back", "Caribbean", 24));
        t->setPosition(e.content().centerX(), e.content().centerY());
    }
    bool onKey(const std::string& key) override {
        if (key == "space") engine().scenes.gotoScene("DemoScene", {.effect = "fade", .time = 600 * TicksPerMs});
        return true;
    }
};

void registerScenes(Engine& engine) {
    engine.scenes.registerScene("DemoScene", [] { return std::make_unique<DemoScene>(); });
    engine.scenes.registerScene("DemoSecond", [] { return std::make_unique<DemoSecond>(); });
}

} // namespace

int main(int argc, char** argv) {
    std::string png;
    int w = 1280, h = 720;
    bool fade = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--png") && i + 1 < argc) png = std::string(argv[++i]);
        else if (!std::strcmp(argv[i], "--fade")) fade = true;
        else if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2) {
            std::fprintf(stderr, "usage: engine_demo [--png FILE [--fade]] [WxH]\n");
            return 2;
        }
    }
    Engine engine({.assetRoot = MORVANE_ASSET_ROOT, .windowWidth = w, .windowHeight = h});
    registerScenes(engine);
    if (!png.empty()) {
        auto fonts = std::make_shared<sdl::Fonts>(engine.assetPath(sdl::GameFontAsset));
        sdl::installTextMeasure(engine, fonts);
        engine.scenes.gotoScene("DemoScene");
        engine.advance(frames(40));
        if (fade) {
            engine.scenes.gotoScene("DemoSecond", {.effect = "fade", .time = 600 * TicksPerMs});
            engine.advance(frames(5));
        }
        return sdl::renderToPng(engine, png, w, h) ? 0 : 1;
    }
    sdl::SdlOptions options;
    options.width = w;
    options.height = h;
    sdl::SdlBackend backend(engine, options);
    if (!backend.open()) return 1;
    engine.scenes.gotoScene("DemoScene");
    backend.run();
    return 0;
}
