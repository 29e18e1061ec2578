#include "app/WebInspect.h"

#include "engine/headless/Harness.h"
#include "engine/sdl/SdlServices.h"

#include <SDL_mixer.h>
#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

eng::Engine* inspected = nullptr;
std::string answer; // lives until the next call, as ccall reads it

} // namespace

namespace app::web {

void inspectFrom(eng::Engine& engine) { inspected = &engine; }

} // namespace app::web

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* morvane_scene() {
    answer.clear();
    if (!inspected) return answer.c_str();
    answer = inspected->scenes.currentName();
    if (const std::string overlay = inspected->scenes.overlayName(); !overlay.empty()) answer += "/" + overlay;
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* morvane_locate(const char* name) {
    answer.clear();
    eng::DisplayObject* obj = inspected && name ? headless::findObject(*inspected, name) : nullptr;
    if (!obj) return answer.c_str();
    const auto b = obj->contentBounds();
    const auto& c = inspected->content();
    // Content units to a fraction of the window, as a finger's position is given.
    const double x = ((b.xMin + b.xMax) / 2 - c.visibleX) / c.visibleWidth;
    const double y = ((b.yMin + b.yMax) / 2 - c.visibleY) / c.visibleHeight;
    char text[64];
    std::snprintf(text, sizeof text, "%.5f %.5f", x, y);
    answer = text;
    return answer.c_str();
}

// The title of the alert that is up, empty when none is.
EMSCRIPTEN_KEEPALIVE const char* morvane_alert() {
    answer.clear();
    if (const eng::Alert* alert = inspected ? inspected->alerts.top() : nullptr) answer = alert->title;
    return answer.c_str();
}

// Whether the mixer really plays a channel (a loop waiting for its file
// counts as playing to the game, not here); a streamed loop counts.
EMSCRIPTEN_KEEPALIVE int morvane_mixing(int channel) { return sdl::SdlSound::isMixing(channel) ? 1 : 0; }

// The rate the mixer runs at once open, 0 before: the sounds' own rate means
// nothing is resampled when it is decoded.
EMSCRIPTEN_KEEPALIVE int morvane_mixer_rate() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) ? rate : 0;
}

} // extern "C"
