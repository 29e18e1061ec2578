#pragma once
// What the two pick games (Tavik, Skorra) share beyond the overlay furniture:
// the counters and captions above the items, a touch that picks the item it
// ends over, a picked item's sparkle and prize, and the result and close
// that follow the last pick.
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Tween.h"
#include "ui/TextFit.h"
#include "ui/UtilityImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bonus {

// The counter row under the top strip: the picks left, then the total.
namespace counterRow {
inline constexpr double Y = -94.5;
inline constexpr double PicksLeftX = -56;
inline constexpr double TotalX = 240;
} // namespace counterRow

// Captions: the two lines of the instruction under the top strip, the
// "total" caption between the counters and the "picks left" one before them.
inline constexpr ui::Location PickCaptionAt[4] = {{0, -142},
                                                  {0, -117},
                                                  {(counterRow::PicksLeftX + counterRow::TotalX) / 2, counterRow::Y},
                                                  {counterRow::PicksLeftX - 75, counterRow::Y}};

// One item of a pick game: its picture (what is touched), the prize shown
// over it and its sparkle; `pickable` while a touch may still pick it.
struct PickItem {
    eng::Picture* picture = nullptr;
    eng::Text* prizeText = nullptr;
    eng::Sprite* sparkle = nullptr;
    bool pickable = false;
};

// The picks-left counter "PicksLeft" and the total "BonusTotal", with the
// game's captions; all hidden until the items appear.
struct PickCounters {
    eng::Text* picksLeft = nullptr;
    eng::Text* total = nullptr;
    std::vector<eng::Picture*> captions;
    // The total stays between its caption and the screen's right edge.
    ui::TextFit::FittedNumber totalFit;

    void refresh(int picksLeftNow, std::int64_t totalNow);
    // The counters and the captions together.
    void setVisible(bool visible);
};

// The two counters, hidden, at `picks` and "0", joined with the game's
// `captions` (already built, as they stand beneath the prize texts).
PickCounters createPickCounters(ui::UtilityImage& image, eng::Group& group, int picks,
                                std::vector<eng::Picture*> captions);

// The title gives way to the items, which all become pickable, and the counters.
template <class Items> void showPickItems(eng::Picture* title, Items& items, PickCounters& counters) {
    title->isVisible = false;
    for (auto& item : items) {
        item.picture->alpha = 1;
        item.pickable = true;
    }
    counters.setVisible(true);
}

// A touch is kept until it ends (so it may begin anywhere, even on the dim
// layer); then `pick` gets the first pickable item whose picture holds it.
template <class Items, class Pick> bool pickWhereTouchEnds(const eng::TouchEvent& e, Items& items, Pick pick) {
    if (e.phase != eng::TouchPhase::Ended) return true;
    for (auto& item : items) {
        if (item.pickable && item.picture->contains(e.x, e.y)) {
            pick(item);
            break;
        }
    }
    return true;
}

// The pick sound, on the bonus-game channel.
void playPickSound(app::GameContext& game);

// Plays a picked item's sparkle once from its first frame and hides it
// 1000 ms later; the hiding dies with the scene.
eng::TimerId playSparkle(eng::Scene& scene, eng::Sprite* sparkle);

// Shows "+prize" (with thousands separators), held 1000 ms, then faded out
// over 500 ms; the fade dies with the scene.
eng::TweenId showPrize(eng::Scene& scene, eng::Text* text, std::int64_t prize);

// After the last pick: `showResult` 1000 ms later, and 3000 ms after the pick
// the machine resumes and the overlay closes.
void finishPickGame(eng::Scene& scene, app::GameContext& game, std::function<void()> showResult);

} // namespace bonus
