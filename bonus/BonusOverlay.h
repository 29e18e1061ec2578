#pragma once
// What the result pop-ups and the bonus games share: the records the
// machine opens them with, texts drawn over a black shadow, the furniture every
// bonus game stands on (dim layer, title, result), crediting a win in parts,
// and the hand-back to the machine when an overlay closes itself.
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "machines/MachineDefinition.h"
#include "ui/UtilityImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bonus {

// The board's record for a pick game. Opened without one, every stake is 0
// (each game keeps its picks within its own limits, so it still ends).
machines::PickBonusParams pickParamsOf(const eng::Params& params);
// The number a result pop-up shows; 0 when it was opened without one.
std::int64_t popupAmountOf(const eng::Params& params);

// A text and its black copy beneath it, offset by `shadowOffset` design units
// (right, down). Both change together.
// The share of the "YOU WON" picture's width its amount slot spans.
inline constexpr double AmountSlotShare = 0.75;

struct ShadowedText {
    eng::Text* shadow = nullptr;
    eng::Text* text = nullptr;
    double baseSize = 0; // the size it was made at

    void setText(const std::string& value);
    // Shows a count that must stay within `maxWidth` (content units): the
    // same font shrunk, and past that grouped (ui/TextFit.h).
    void showNumber(std::int64_t value, double maxWidth);
    void setVisible(bool visible);
};

// Builds the shadow first, then the text on top, both from `props` (which
// holds the text's own colour and location).
ShadowedText createShadowedText(ui::UtilityImage& image, eng::Group& group, const ui::Props& props,
                                ui::Location shadowOffset);

// Sounds of the bonus games: the pick and result sounds on the bonus-game
// channel; the opening sound on the pop-up channel, which is free when a
// bonus game opens, so the first pick does not cut it short.
inline constexpr int BonusSoundChannel = 4;
inline constexpr int OpeningSoundChannel = 3;

// The opening: the opening sound at once, `start` after the 1000 ms title
// (it dies with the scene).
void openAfterTitle(eng::Scene& scene, app::GameContext& game, std::function<void()> start);

// The result sound, on the bonus-game channel.
void playResultSound(app::GameContext& game);

// A gold text in the game's font at `at`, `size` design units high.
ui::Props goldText(const std::string& value, ui::Location at, double size);

// The board-sized dim layer, shifted down so the top strip (the coin counter)
// stays readable. Created first, so everything else stands on it.
eng::Rect* createDimLayer(ui::UtilityImage& image, eng::Group& group, const app::GameTables& g);

// The "bonus game" title picture "Title" in the middle, shown at once; the
// game hides it when play starts.
eng::Picture* createTitle(ui::UtilityImage& image, eng::Group& group, const app::GameTables& g);

// A caption picture at `at`, half size, hidden until play starts.
eng::Picture* createCaption(ui::UtilityImage& image, eng::Group& group, const app::GameTables& g,
                            const std::string& file, ui::Location at);

// The result picture "Result" and its shadowed amount "ResultAmount", both
// hidden until `show`.
struct ResultPanel {
    eng::Picture* picture = nullptr;
    ShadowedText amount;

    // Shows the picture with `total` (with thousands separators) over it,
    // within the picture's slot.
    void show(std::int64_t total);
};
ResultPanel createResultPanel(ui::UtilityImage& image, eng::Group& group, const app::GameTables& g);

// Credits `parts` one every 50 ms on the game's own timers (so it completes
// even after the overlay closes); the last part comes together with the one
// before it and alone saves the profile. Each part adds to the live balance,
// so overlapping credits each arrive whole.
// Credits a bonus game's prize, `clicksLeft` the picks it still offers
// (0: it has ended), and keeps the round's pending bonus offer to match.
void creditInParts(app::GameContext& game, const std::vector<std::int64_t>& parts, int clicksLeft = 0);
// The same for a pick that pays nothing (a stop).
void bonusPlayed(app::GameContext& game, int clicksLeft);

// The hand-back: the machine's paused timers run on (rating prompt,
// auto-spin, free spins, in that order, those that exist), then the overlay
// closes. The machine itself does nothing when an overlay closes.
void resumeMachineAndClose(app::GameContext& game);

} // namespace bonus
