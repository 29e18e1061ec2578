#include "machines/RoundFeature.h"

#include <array>

#include "machines/ExpandingWildRules.h"
#include "machines/SuperSpinRules.h"

namespace machines {

std::span<const RoundFeature* const> roundFeatures() {
    // The expanding wild draws its extra wilds before the super spin looks
    // at the grid: the order of draws every seed depends on.
    static const std::array<const RoundFeature*, 2> all{&expanding::feature(), &superspin::feature()};
    return all;
}

const RoundFeature* findRoundFeature(std::string_view name) {
    for (const RoundFeature* f : roundFeatures())
        if (f->name() == name) return f;
    return nullptr;
}

} // namespace machines
