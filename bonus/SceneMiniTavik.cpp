/*
 * Builds and runs a grid of six items, each of which can be picked once for a prize. create clamps
 * the opening numbers into state_ and fills items_, which relayout, enter and pick then rely on.
 * enter makes the items appear after the title, and each pick swaps state_ for the rules' result,
 * starts the credit in parts and fades the picked item out. The pick that finishes the game locks
 * the remaining items and schedules showResult, which shows the total from state_.
 */
#include "bonus/SceneMiniTavik.h"

#include <algorithm>
#include <string>

namespace bonus {

namespace {
using app::GameTables;

// The grid of items spans the lower part of the design board.
constexpr double MinLocationX = -320, MaxLocationX = 320;
constexpr double MinLocationY = -72, MaxLocationY = 180;
// 640 / 3 gives cells about 213.3 wide, and the next line gives 252 / 2 = 126 for their height.
constexpr double StepX = (MaxLocationX - MinLocationX) / SceneMiniTavik::Columns;
constexpr double StepY = (MaxLocationY - MinLocationY) / SceneMiniTavik::Rows;
constexpr double ItemScaleDivisor = 1.3;
// 126 / 2.5 = 50.4, the distance by which a prize text sits above its item's centre.
constexpr double PrizeTextRise = StepY / 2.5;
constexpr double PrizeTextSize = 15;

constexpr int SparkleFrames = 25;
constexpr double SparkleFrameSize = 96;
constexpr double SparklePassMs = 1000;

constexpr std::int64_t ItemFadeMs = 1000;

constexpr const char* ItemFile = "assets/tavik/bonus.png";
constexpr const char* SparkleFile = "assets/tavik/wildSprite.png";

// Item centres, numbered column by column: number = (column - 1) × 2 + row.
ui::LocationList itemLocations() {
    // Item 3, for example, is column 2, row 1: x = -320 + 213.3 × 1.5 = 0 and y = -72 + 126 × 0.5
    // = -9. The inner loop runs over rows, which is what makes the numbering go down a column
    // first.
    ui::LocationList out;
    for (int column = 1; column <= SceneMiniTavik::Columns; ++column)
        for (int row = 1; row <= SceneMiniTavik::Rows; ++row)
            out.push_back({MinLocationX + StepX * (column - 0.5), MinLocationY + StepY * (row - 0.5)});
    return out;
}

// A sparkle fills its cell without distortion.
double sparkleScaleFor(const GameTables& g) {
    // With both board scales at 1 the choices are 213.3 / 96 = 2.22 and 126 / 96 = 1.31. The
    // smaller one wins, so the sparkle fills the cell's height and stays inside its width.
    return std::min(g.xScale * StepX / SparkleFrameSize, g.yScale * StepY / SparkleFrameSize);
}
} // namespace

SceneMiniTavik::SceneMiniTavik(app::GameContext& game) : game_(game), image_(game.engine, game.tables) {}

// Needs the sparkles that create makes, since each pointer in items_ is used without a check.
void SceneMiniTavik::relayout() {
    // The sparkles' even scale follows the smaller cell side, not the board's shape.
    const double s = sparkleScaleFor(game_.tables);
    for (Item& item : items_) item.sparkle->setScale(s, s);
}

void SceneMiniTavik::create(const eng::Params& params) {
    const machines::PickBonusParams opening = pickParamsOf(params);
    // A multiplier of -2 becomes 0, and a click count of 0 becomes 1 while 9 becomes 6. The upper
    // limit is needed because a picked item cannot be picked again.
    state_ = PickGameState{
        .miniGameMaxMultiplier = std::max(0, opening.miniGameMaxMultiplier),
        .miniGameMinBonus = opening.miniGameMinBonus,
        // More picks than items, or none, would leave the game open for ever.
        .miniGameClick = std::clamp(opening.miniGameClick, 1, ItemCount),
        .totalBonusAmount = 0,
    };

    const GameTables& g = game_.tables;
    eng::Group& root = view();
    auto touch = [this](const eng::TouchEvent& e) {
        return pickWhereTouchEnds(e, items_, [this](Item& item) { pick(item); });
    };

    eng::Rect* dim = createDimLayer(image_, root, g);
    // A touch may begin anywhere and still pick the item it ends over.
    dim->onTouch = touch;

    const ui::LocationList at = itemLocations();
    const std::vector<eng::Picture*> pictures = image_.createImageArray(
        root, {.file = std::string(ItemFile),
               .location = at,
               .scale = ui::Scale{g.xScale / ItemScaleDivisor, g.yScale / ItemScaleDivisor},
               .alpha = 0.0});
    // Pictures, prize texts and sparkles are all made from the same location order, so index i
    // means the same item in each of the three loops.
    for (int i = 0; i < ItemCount; ++i) {
        items_[i].picture = pictures[i];
        pictures[i]->name = "Item" + pictures[i]->id;
        pictures[i]->onTouch = touch;
        pictures[i]->isHitTestable = true; // items are transparent until they appear
    }

    const std::string captionFiles[4] = {"assets/tavik/bonus1.png", "assets/tavik/bonus2.png",
                                         "assets/tavik/bonus3.png", "assets/tavik/bonus4.png"};
    std::vector<eng::Picture*> captions;
    for (int i = 0; i < 4; ++i) captions.push_back(createCaption(image_, root, g, captionFiles[i], PickCaptionAt[i]));

    for (int i = 0; i < ItemCount; ++i) {
        items_[i].prizeText = image_.createText(root, goldText("", {at[i].x, at[i].y - PrizeTextRise}, PrizeTextSize));
        items_[i].prizeText->name = "Prize" + std::to_string(i + 1);
    }

    // Reads the clamped click count, so state_ must be set first. The captions are moved away here
    // and must not be used afterwards.
    counters_ = createPickCounters(image_, root, state_.miniGameClick, std::move(captions));

    const double sparkleScale = sparkleScaleFor(g);
    const std::vector<eng::Sprite*> sparkles = image_.createSpriteArray(
        root, {.file = std::string(SparkleFile),
               .location = at,
               .scale = ui::Scale{sparkleScale, sparkleScale},
               .alpha = 0.0,
               .width = SparkleFrameSize,
               .height = SparkleFrameSize,
               .numFrames = SparkleFrames,
               .time = SparklePassMs,
               .loop = 1});
    for (int i = 0; i < ItemCount; ++i) {
        items_[i].sparkle = sparkles[i];
        sparkles[i]->name = "Sparkle" + std::to_string(i + 1);
    }

    title_ = createTitle(image_, root, g);
    result_ = createResultPanel(image_, root, g);
}

void SceneMiniTavik::enter(const eng::Params&) {
    openAfterTitle(*this, game_, [this] { showPickItems(title_, items_, counters_); });
}

void SceneMiniTavik::pick(Item& item) {
    // Cleared before anything else, because the picture stays in place while it fades and another
    // touch on it must not draw a second prize.
    item.pickable = false;
    playPickSound(game_);

    const PickResult result = pickItem(state_, game_.random);
    state_ = result.state;
    // Uses the state just stored, so the number passed is the picks left after this one, or 0 when
    // the game is finished.
    creditInParts(game_, splitIntoTenParts(result.prize), result.finished ? 0 : state_.miniGameClick);

    // The handles returned by this call and the next are not kept: an item is picked only once, so
    // no later pick reuses its sparkle or text.
    playSparkle(*this, item.sparkle);
    showPrize(*this, item.prizeText, result.prize);

    counters_.refresh(state_.miniGameClick, state_.totalBonusAmount);
    engine().tweens.to(item.picture, {.to = {.alpha = 0.0}, .time = eng::msExact(ItemFadeMs), .owner = owner()});

    if (result.finished) {
        // With fewer than six picks allowed, some items are still pickable at this point. They are
        // locked now rather than when the result appears.
        for (Item& other : items_) other.pickable = false;
        finishPickGame(*this, game_, [this] { showResult(); });
    }
}

void SceneMiniTavik::showResult() {
    playResultSound(game_);
    for (Item& item : items_) {
        // The last item's fade takes 1000 ms and may still be running when the result is due. It
        // is cancelled first, or its next step could overwrite the alpha of 0 set below.
        engine().tweens.cancelObject(item.picture);
        item.picture->alpha = 0;
    }
    counters_.setVisible(false);
    result_.show(state_.totalBonusAmount);
}

} // namespace bonus
