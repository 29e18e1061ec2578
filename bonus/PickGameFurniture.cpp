/*
 * Builds and drives the display pieces that pick games have in common. createPickCounters places
 * the counters hidden and hands them back for later refreshes, while playSparkle and showPrize
 * start an effect and leave its end to a timer or tween. finishPickGame queues the result and the
 * close. Delayed work is registered under the scene's owner and uses plain pointers, so the
 * display objects must live as long as the scene.
 */
#include "bonus/PickGameFurniture.h"

#include "app/UtilityBasic.h"
#include "bonus/BonusOverlay.h"

#include <algorithm>

namespace bonus {

namespace {
constexpr double CounterSize = 20;
constexpr std::size_t TotalCaption = 2;  // the captions' "total" one, between the counters
constexpr double TotalPadding = 4;       // design units kept free beside the total
constexpr double TotalGap = 0.5;         // paddings between the caption and its total

constexpr std::int64_t SparkleMs = 1000;
constexpr std::int64_t PrizeHoldMs = 1000;
constexpr std::int64_t PrizeFadeMs = 500;
constexpr std::int64_t ResultDelayMs = 1000;
constexpr std::int64_t CloseDelayMs = 3000;

constexpr const char* PickSound = "assets/sound/pickRevealSound.wav";
} // namespace

void PickCounters::refresh(int picksLeftNow, std::int64_t totalNow) {
    picksLeft->setText(std::to_string(picksLeftNow));
    totalFit.show(totalNow);
}

void PickCounters::setVisible(bool visible) {
    picksLeft->isVisible = visible;
    total->isVisible = visible;
    for (eng::Picture* caption : captions) caption->isVisible = visible;
}

PickCounters createPickCounters(ui::UtilityImage& image, eng::Group& group, int picks,
                                std::vector<eng::Picture*> captions) {
    PickCounters out{.captions = std::move(captions)};
    ui::Props counter = goldText(std::to_string(picks), {counterRow::PicksLeftX, counterRow::Y}, CounterSize);
    counter.isVisible = false;
    out.picksLeft = image.createText(group, counter);
    out.picksLeft->name = "PicksLeft";
    counter.string = "0";
    counter.location = ui::Location{counterRow::TotalX, counterRow::Y};
    const bool captioned = out.captions.size() > TotalCaption;
    if (captioned) {
        // The total reads on from its caption, just right of it, and grows towards the screen's edge.
        const double unit = image.place({1, 0}).x - image.place({0, 0}).x, origin = image.place({0, 0}).x;
        // Turns the caption's right edge from placed coordinates back into the design units a
        // location takes. With an origin of 100, a unit of 2 and an edge at 300, captionEnd is
        // 100.
        const double captionEnd = (ui::TextFit::localBounds(*out.captions[TotalCaption]).xMax - origin) / unit;
        counter.location = ui::Location{captionEnd + TotalGap * TotalPadding, counterRow::Y};
        counter.align = "left";
    }
    out.total = image.createText(group, counter);
    out.total->name = "BonusTotal";
    const double pad = image.place({TotalPadding, 0}).x - image.place({0, 0}).x;
    const double screenRight = image.place({app::ScreenLayout::boardBackgroundWidth / 2, 0}).x - pad;
    // A left-aligned total may use all the space up to the edge. Otherwise it is treated as
    // centred on its x, so the distance counts on both sides: 70 to the edge gives a room of 140.
    const double room = captioned ? screenRight - out.total->x : 2 * (screenRight - out.total->x);
    out.totalFit = ui::TextFit::FittedNumber(out.total, out.total->measure());
    // Never negative, even if the total starts beyond the padded edge.
    out.totalFit.setMaxWidth(std::max(0.0, room));
    out.totalFit.show(0);
    return out;
}

void playPickSound(app::GameContext& game) {
    game.playSound(BonusSoundChannel, PickSound);
}

eng::TimerId playSparkle(eng::Scene& scene, eng::Sprite* sparkle) {
    sparkle->alpha = 1;
    sparkle->setFrame(1);
    sparkle->play();
    return scene.engine().scheduler.after(scene.owner(), eng::msExact(SparkleMs), [sparkle] { sparkle->alpha = 0; });
}

eng::TweenId showPrize(eng::Scene& scene, eng::Text* text, std::int64_t prize) {
    std::string prizeText = "+";
    prizeText += app::UtilityBasic::comma(prize);
    text->setText(prizeText);
    // The fade only lowers alpha and nothing here raises it, so the text must be opaque when
    // passed in.
    return scene.engine().tweens.to(text, {.to = {.alpha = 0.0},
                                           .time = eng::msExact(PrizeFadeMs),
                                           .delay = eng::msExact(PrizeHoldMs),
                                           .owner = scene.owner()});
}

void finishPickGame(eng::Scene& scene, app::GameContext& game, std::function<void()> showResult) {
    eng::Scheduler& scheduler = scene.engine().scheduler;
    // Both delays count from this call, so the result stands for 2000 ms before the overlay
    // closes.
    scheduler.after(scene.owner(), eng::msExact(ResultDelayMs), std::move(showResult));
    scheduler.after(scene.owner(), eng::msExact(CloseDelayMs), [&game] { resumeMachineAndClose(game); });
}

} // namespace bonus
