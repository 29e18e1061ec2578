#pragma once
// A bare board for the features: the headless services on the real assets,
// a game context, the factory and the effects, a scene owner and a root
// group, with no scene around them.
#include "app/GameContext.h"
#include "app/Settings.h"
#include "engine/headless/TestHarness.h"
#include "ui/UtilityImage.h"
#include "ui/UtilitySpecialEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace featuretest {

struct Board {
    explicit Board(std::uint64_t seed = 7, bool soundOn = true)
        : harness(headless::failingTests({.assetRoot = MORVANE_ASSET_ROOT})),
          game(harness.engine(), app::defaultSettings(), harness.profileDir(), seed) {
        game.gameSettings.soundOn = soundOn;
    }
    ~Board() { harness.engine().scheduler.destroyOwner(owner); }

    eng::Engine& engine() { return harness.engine(); }
    void advanceMs(double ms) { harness.advanceMs(ms); }
    // Moves virtual time to `ms` after `start`.
    void advanceToMs(eng::Ticks start, double ms) {
        const eng::Ticks target = start + eng::ms(ms);
        if (target > engine().now()) engine().advanceTo(target);
    }

    // Plays on the popup channel, in order.
    std::vector<headless::SoundEvent> plays(int channel) const {
        std::vector<headless::SoundEvent> out;
        for (const auto& s : harness.sounds())
            if (s.action == "play" && s.channel == channel) out.push_back(s);
        return out;
    }

    // Index of an object in its group's draw order.
    static std::size_t drawIndex(const eng::DisplayObject* obj) {
        const auto& c = obj->parent()->children();
        return static_cast<std::size_t>(
            std::find_if(c.begin(), c.end(), [obj](const auto& p) { return p.get() == obj; }) - c.begin());
    }

    headless::Harness harness;
    app::GameContext game;
    ui::UtilityImage image{harness.engine(), game.tables};
    ui::UtilitySpecialEffect effects{harness.engine(), game.tables, game.random};
    eng::OwnerId owner = harness.engine().scheduler.createOwner("board");
    eng::Group& root = *harness.engine().sceneLayer().insert(eng::make<eng::Group>());
};

} // namespace featuretest
