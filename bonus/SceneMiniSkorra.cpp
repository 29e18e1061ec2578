/*
 * Builds and runs a row of three items in which a touch draws either a prize or a stop. create
 * turns the opening numbers into state_ and fills items_, counters_, title_ and result_, so it has
 * to run before enter, which shows the items once the title is over. pick replaces state_ with
 * what the rules return, passes a prize on to be credited and, on the finishing pick, schedules
 * showResult, which reads the total from state_. Three handles carry the latest pick's prize fades
 * and sparkle timer over to the next pick, which cancels them.
 */
#include "bonus/SceneMiniSkorra.h"

#include <algorithm>
#include <string>

namespace bonus {

namespace {
using app::GameTables;

// One row of three items across the lower part of the design board.
constexpr double MinLocationX = -320, MaxLocationX = 320;
constexpr double MinLocationY = -45, MaxLocationY = 180;
// 640 / 3 gives columns about 213.3 wide. The single row is 225 high, which puts the item centres
// at y = -45 + 112.5 = 67.5.
constexpr double StepX = (MaxLocationX - MinLocationX) / SceneMiniSkorra::ItemCount;
constexpr double StepY = MaxLocationY - MinLocationY;
constexpr double ItemY = MinLocationY + StepY / 2;
constexpr double ItemScaleDivisor = 1.3;
// 225 / 2.5 = 90, so prizes, sparkles and stop pictures are centred at y = 67.5 - 90 = -22.5,
// above the item's centre.
constexpr double PrizeTextRise = StepY / 2.5;
constexpr double PrizeTextSize = 20;
// The prize is cream on a dark shadow, so it reads over the gold burst from
// its first frame.
constexpr eng::Color PrizeColour{1.0, 0.98, 0.90, 1.0};
constexpr eng::Color PrizeShadowColour{0.16, 0.06, 0.0, 0.9};
constexpr ui::Location PrizeShadowOffset{1.5, 2};

// The sparkle bursts behind the prize text, stretched to a wide box.
constexpr int SparkleFrames = 30;
constexpr double SparkleFrameSize = 96;
constexpr double SparklePassMs = 1000;
constexpr double SparkleWidth = StepX / 1.3;
constexpr double SparkleHeight = StepY / 1.8;

// Captions: those of every pick game, and the stop warning, centred under
// the counters, the last line of the captions' stack.
constexpr int CaptionCount = 5;
constexpr ui::Location CaptionAt[CaptionCount] = {PickCaptionAt[0], PickCaptionAt[1], PickCaptionAt[2],
                                                  PickCaptionAt[3], {0, counterRow::Y + 27}};

constexpr const char* ItemFile = "assets/skorra/bonus.png";
constexpr const char* OpenItemFile = "assets/skorra/bonusOpen.png";
constexpr const char* StopFile = "assets/skorra/bonusStop.png";
constexpr const char* SparkleFile = "assets/skorra/bonusSprite.png";

// Centres from left to right, at x of about -213.3, 0 and 213.3. The order matters: index i here
// becomes items_[i] and the object names ending in i + 1.
ui::LocationList itemLocations() {
    ui::LocationList out;
    for (int column = 1; column <= SceneMiniSkorra::ItemCount; ++column)
        out.push_back({MinLocationX + StepX * (column - 0.5), ItemY});
    return out;
}

// Where each item's prize text, sparkle and stop picture sit.
ui::LocationList prizeLocations() {
    ui::LocationList out = itemLocations();
    for (ui::Location& at : out) at.y -= PrizeTextRise;
    return out;
}
} // namespace

SceneMiniSkorra::SceneMiniSkorra(app::GameContext& game) : game_(game), image_(game.engine, game.tables) {}

void SceneMiniSkorra::create(const eng::Params& params) {
    // A multiplier below 1 leaves nothing to draw, and no picks would never end the game.
    const machines::PickBonusParams opening = pickParamsOf(params);
    // Both lower bounds turn 0 or a negative number into 1, while the minimum bonus goes through
    // unchanged. The state has to exist before the counters are built further down, because they
    // start from its miniGameClick.
    state_ = skorra::openGame(std::max(1, opening.miniGameMaxMultiplier), opening.miniGameMinBonus,
                              std::max(1, opening.miniGameClick));

    const GameTables& g = game_.tables;
    eng::Group& root = view();
    // One handler serves the dim layer and the three pictures, so the place where a touch ends
    // decides the item, whichever object received the touch.
    auto touch = [this](const eng::TouchEvent& e) {
        return pickWhereTouchEnds(e, items_, [this](Item& item) { pick(item); });
    };

    eng::Rect* dim = createDimLayer(image_, root, g);
    // A touch may begin anywhere and still pick the item it ends over.
    dim->onTouch = touch;

    const ui::LocationList at = itemLocations();
    const ui::LocationList prizeAt = prizeLocations();

    // The two axes are scaled separately to get the wide box: about 164.1 / 96 = 1.71 across and
    // 125 / 96 = 1.30 down, each times the board's own scale. The sparkles start at alpha 0 and
    // stay unseen until a pick plays them.
    const std::vector<eng::Sprite*> sparkles = image_.createSpriteArray(
        root, {.file = std::string(SparkleFile),
               .location = prizeAt,
               .scale = ui::Scale{g.xScale * SparkleWidth / SparkleFrameSize,
                                  g.yScale * SparkleHeight / SparkleFrameSize},
               .alpha = 0.0,
               .width = SparkleFrameSize,
               .height = SparkleFrameSize,
               .numFrames = SparkleFrames,
               .time = SparklePassMs,
               .loop = 1});

    const std::vector<eng::Picture*> pictures = image_.createImageArray(
        root, {.file = std::string(ItemFile),
               .location = at,
               .scale = ui::Scale{g.xScale / ItemScaleDivisor, g.yScale / ItemScaleDivisor},
               .alpha = 0.0});
    const std::vector<eng::Picture*> stops = image_.createImageArray(
        root, {.file = std::string(StopFile),
               .location = prizeAt,
               .scale = ui::Scale{g.xScale / ItemScaleDivisor, g.yScale / ItemScaleDivisor},
               .alpha = 0.0});
    // The arrays were built from location lists in the same order, so one index ties together an
    // item's picture, sparkle and stop.
    for (int i = 0; i < ItemCount; ++i) {
        const std::string number = std::to_string(i + 1);
        Item& item = items_[i];
        item.picture = pictures[i];
        item.picture->name = "Item" + number;
        item.picture->onTouch = touch;
        item.picture->isHitTestable = true; // items are transparent until they appear
        item.sparkle = sparkles[i];
        item.sparkle->name = "Sparkle" + number;
        item.stop = stops[i];
        item.stop->name = "Stop" + number;
    }

    std::vector<eng::Picture*> captions;
    for (int i = 0; i < CaptionCount; ++i) {
        const std::string number = std::to_string(i + 1);
        eng::Picture* caption = createCaption(image_, root, g, "assets/skorra/bonus" + number + ".png", CaptionAt[i]);
        caption->name = "Caption" + number;
        captions.push_back(caption);
    }

    for (int i = 0; i < ItemCount; ++i) {
        // The shadow is created before its prize text so that the text lies over it. Both start
        // empty, and pick fills them with the same amount.
        ui::Props shadow = goldText("", {prizeAt[i].x + PrizeShadowOffset.x, prizeAt[i].y + PrizeShadowOffset.y},
                                    PrizeTextSize);
        shadow.color = PrizeShadowColour;
        items_[i].prizeShadow = image_.createText(root, shadow);
        items_[i].prizeShadow->name = "PrizeShadow" + std::to_string(i + 1);
        ui::Props prize = goldText("", prizeAt[i], PrizeTextSize);
        prize.color = PrizeColour;
        items_[i].prizeText = image_.createText(root, prize);
        items_[i].prizeText->name = "Prize" + std::to_string(i + 1);
    }

    // The captions are moved into the counters, so the local vector must not be used after this
    // call.
    counters_ = createPickCounters(image_, root, state_.miniGameClick, std::move(captions));

    title_ = createTitle(image_, root, g);
    result_ = createResultPanel(image_, root, g);
}

void SceneMiniSkorra::enter(const eng::Params&) {
    openAfterTitle(*this, game_, [this] { showPickItems(title_, items_, counters_); });
}

// Handles one pick from draw to display. The item is not made unpickable here, so the same one can
// be picked again and its texts, sparkle and stop must cope with being reused.
void SceneMiniSkorra::pick(Item& item) {
    eng::Engine& en = engine();
    playPickSound(game_);

    // A quick new pick leaves the previous prize and sparkle standing.
    en.tweens.cancel(lastPrizeFade_);
    en.tweens.cancel(lastShadowFade_);
    en.scheduler.cancel(lastSparkleHide_);
    // A picked chest opens, whatever it held.
    item.picture->setFile(OpenItemFile);

    const skorra::PickWithStopsResult result = skorra::pickWithStops(state_, game_.random);
    // From here on state_.miniGameClick is the number of picks left after this one, which is what
    // the calls below pass on and show.
    state_ = result.state;

    // The handle is kept so that the next pick can drop this hiding.
    lastSparkleHide_ = playSparkle(*this, item.sparkle);

    if (result.stopped) {
        // A stop credits nothing, so only the number of picks left is reported, as 0 once the game
        // is finished.
        bonusPlayed(game_, result.finished ? 0 : state_.miniGameClick);
        stopped_ = true;
        // This item may still show the amount of an earlier pick, frozen when its fade was
        // cancelled. Both texts are blanked because the stop picture appears at the same place.
        item.prizeText->alpha = 0;
        item.prizeShadow->alpha = 0;
        item.stop->alpha = 1;
    } else {
        creditInParts(game_, splitIntoTenParts(result.prize), result.finished ? 0 : state_.miniGameClick);
        // A cancelled fade can leave these texts partly transparent, so both are made opaque
        // before the new amount is shown.
        item.prizeText->alpha = 1;
        item.prizeShadow->alpha = 1;
        // Text and shadow fade separately, so each needs its own handle. Cancelling just one would
        // let the pair drift apart.
        lastPrizeFade_ = showPrize(*this, item.prizeText, result.prize);
        lastShadowFade_ = showPrize(*this, item.prizeShadow, result.prize);
        counters_.refresh(state_.miniGameClick, state_.totalBonusAmount);
    }

    if (result.finished) {
        // Items stop responding at once, before the delayed result, so no further touch can draw
        // from a finished game.
        for (Item& other : items_) other.pickable = false;
        finishPickGame(*this, game_, [this] { showResult(); });
    }
}

// Runs from the callback given to finishPickGame. Opened items and stop pictures are hidden along
// with the counters, and the panel then shows the total added up in state_, which a stop leaves as
// the earlier picks made it.
void SceneMiniSkorra::showResult() {
    playResultSound(game_);
    for (Item& item : items_) {
        item.picture->alpha = 0;
        item.stop->alpha = 0;
    }
    counters_.setVisible(false);
    result_.show(state_.totalBonusAmount);
}

} // namespace bonus
