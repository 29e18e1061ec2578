#include "bonus/BonusOverlay.h"

#include <cmath>

namespace bonus {

std::int64_t wholeParam(const eng::Params& params, const char* key, std::int64_t fallback) {
    if (!params.is_object()) return fallback;
    auto it = params.find(key);
    if (it == params.end()) return fallback;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_unsigned()) return static_cast<std::int64_t>(it->get<std::uint64_t>());
    if (it->is_number_float()) {
        const double v = it->get<double>();
        return std::isfinite(v) ? static_cast<std::int64_t>(std::llround(v)) : fallback;
    }
    return fallback;
}

void ShadowedText::setText(const std::string& value) {
    shadow->setText(value);
    text->setText(value);
}

void ShadowedText::setVisible(bool visible) {
    shadow->isVisible = visible;
    text->isVisible = visible;
}

ShadowedText createShadowedText(ui::UtilityImage& image, eng::Group& group, const ui::Props& props,
                                ui::Location shadowOffset) {
    const auto* at = std::get_if<ui::Location>(&props.location);
    ui::Props shadow = props;
    shadow.color = app::GlobalVariable::RouletteBlack;
    if (at) shadow.location = ui::Location{at->x + shadowOffset.x, at->y + shadowOffset.y};
    ShadowedText out;
    out.shadow = image.createText(group, shadow);
    out.text = image.createText(group, props);
    return out;
}

void resumeMachineAndClose(app::GameContext& game) {
    game.timers.resumeAll(game.engine.scheduler);
    game.engine.scenes.hideOverlay();
}

} // namespace bonus
