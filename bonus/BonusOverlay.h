#pragma once
// What the result pop-ups and the bonus games share: reading the numbers the
// machine passes in, texts drawn over a black shadow, and the hand-back to
// the machine when an overlay closes itself.
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "ui/UtilityImage.h"

#include <cstdint>
#include <string>

namespace bonus {

// A whole-number parameter of the overlay; absent or not a number gives
// `fallback` (reals are rounded), so a malformed record never throws.
std::int64_t wholeParam(const eng::Params& params, const char* key, std::int64_t fallback);

// A text and its black copy beneath it, offset by `shadowOffset` design units
// (right, down). Both change together.
struct ShadowedText {
    eng::Text* shadow = nullptr;
    eng::Text* text = nullptr;

    void setText(const std::string& value);
    void setVisible(bool visible);
};

// Builds the shadow first, then the text on top, both from `props` (which
// holds the text's own colour and location).
ShadowedText createShadowedText(ui::UtilityImage& image, eng::Group& group, const ui::Props& props,
                                ui::Location shadowOffset);

// The hand-back: the machine's paused timers run on (rating prompt,
// auto-spin, free spins, in that order, those that exist), then the overlay
// closes. The machine itself does nothing when an overlay closes.
void resumeMachineAndClose(app::GameContext& game);

} // namespace bonus
