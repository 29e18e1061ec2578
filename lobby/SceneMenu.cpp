/*
 * Builds the lobby once in create, then keeps it live through frame listeners. The drag surface
 * owns the only scroll offset; each frame syncCarousel copies it to the tiles and background, so
 * no other code should move them. A touch on a tile is either handed to that surface or ends in
 * activateTile, which plays a video, pays a promotion or goes on to openMachine. The buttons share
 * one handler that selects by name. Anything that spends gems or grants the bonus changes the game
 * settings first and saves afterwards. Exit undoes what enter attaches, so the two must stay
 * matched.
 */
#include "lobby/SceneMenu.h"

#include "app/UtilityBasic.h"
#include "lobby/AdvertEntry.h"
#include "lobby/Adverts.h"
#include "machines/BoardLayout.h"
#include "shop/ShopOpening.h"
#include "ui/UtilitySpecialEffect.h"

#include <algorithm>
#include <cmath>

namespace lobby {

namespace {

using app::GameTables;
using app::Palette;
using app::Promotions;
using app::ScreenLayout;
namespace Rules = LobbyRules;

constexpr const char* BackgroundPicture = "assets/menupage/background.png";
constexpr const char* FramePicture = "assets/menupage/lobbyFrame.png";
constexpr const char* FallingStarPicture = "assets/menupage/star.png";
constexpr double BackgroundDesignWidth = 900;

// Tiles: spaced 8/23 of the board apart with tile 2 centred, tops 5.5/15 of
// the board's height above the centre.
constexpr double TileSpacing = 640.0 * 8.0 / 23.0;
// Measured from the board's centre with up as negative: -5.5 * 360 / 15 = -132, which is 48 units
// below the top edge at -180. TileSpacing likewise works out at about 222.6 units.
constexpr double TileTop = -5.5 * 360.0 / 15.0;
constexpr double PressedTileOpacity = 0.1;

// The top bar is laid out exactly as on the machines: the lobby's star
// button takes the place of their menu button.
namespace Bar = machines::BoardLayout;

// Bottom row and the countdown above its centre button.
constexpr double BottomRowY = 156;
constexpr double BottomRowSpacing = 128;
constexpr double CountdownY = 122;
constexpr double CountdownFontSize = 16;
constexpr double SpinnerSize = 40;

constexpr const char* CoinShop = "SceneBuyCoins";
constexpr const char* GemShop = "SceneBuyGems";
constexpr const char* Options = "SceneOption";
constexpr std::int64_t OverlayEffectMs = 150;

// Shops and options open modal over the lobby with a short zoom.
void openOverlay(app::GameContext& game, const std::string& name) {
    game.engine.scenes.showOverlay(name, {.effect = "zoomOutIn", .time = eng::msExact(OverlayEffectMs)});
}

// Derives the pressed picture from the normal one: "buy.png" gives "buyClick.png". Each button
// picture passed to createButtons therefore needs a sibling file named this way. A name without
// ".png" is kept whole and still gets "Click.png" added.
std::string clickPicture(const std::string& file) {
    const auto dot = file.rfind(".png");
    return file.substr(0, dot) + "Click.png";
}

} // namespace

// hud_ is constructed from image_, so image_ has to stay declared before it in the class; members
// are initialised in declaration order, whatever order this list shows.
SceneMenu::SceneMenu(app::GameContext& game)
    : game_(game), image_(game.engine, game.tables), hud_(image_, game.tables, game.engine.measureText) {}

// The order of the steps matters. The promotion and adverts are chosen before createTiles reads
// them, the buttons exist before fitStatusTexts looks two of them up, and the tiles exist before
// the start offset and rest points are worked out from their places.
void SceneMenu::create(const eng::Params&) {
    const GameTables& g = game_.tables;
    const eng::ContentArea& area = game_.engine.content();
    eng::Group& root = view();

    level_ = game_.level();
    // The choice is kept for the life of the scene: the tiles, the advert step in enter and the
    // paid-picture check all compare against this same value. It may be empty, so each use has to
    // allow for no promotion.
    selectedPromotion_ = app::UtilityBasic::randomSelect(game_.gameSettings.showAd, game_.random,
                                                         game_.engine.console);
    advertising_ = g.advertisingWithLinks(game_.settings);

    background_ = image_.createImage(root, {.file = std::string(BackgroundPicture),
                                            .location = ui::Location{-320, -180},
                                            .scale = ui::Scale{g.xScale, g.yScale},
                                            .align = "topleft"});
    image_.createImage(root, {.file = std::string(FramePicture),
                              .location = ui::Location{0, 0},
                              .scale = ui::Scale{g.xScale, g.yScale}});

    // The surface holds nothing: it only turns drags into an offset with momentum.
    auto surface = eng::make<eng::DragSurface>(area.visibleWidth, area.visibleHeight);
    surface->setAnchor(0, 0);
    surface->setPosition(area.visibleX, area.visibleY);
    surface->friction = DragFriction;
    surface->leftMargin = 0;
    surface->rightMargin = 0;  // set by the tiles' rest points
    surface->contentWidth = area.visibleWidth;
    surface->name = "carousel";
    surface_ = root.insert(std::move(surface));

    createStatusDisplay();
    createButtons();
    fitStatusTexts();

    // Set before the text is made, so the countdown is right when first drawn and collectFreeCoins
    // has a real figure before any frame has run.
    remaining_ = Rules::bonusRemaining(game_.nowSeconds(), game_.gameSettings.menuBonusStartTime);
    countdown_ = image_.createText(root, {.location = ui::Location{0, CountdownY},
                                          .color = Palette::RouletteGold,
                                          .string = Rules::countdownText(remaining_),
                                          .font = std::string(ScreenLayout::font),
                                          .fontSize = CountdownFontSize});
    countdown_->name = "countdown";
    startCountdown();

    createTiles();
    // Tile 2 starts centred; the offset that does so is 0 by construction.
    startLocationX_ = area.centerX() - tiles_[1].initialXLocation;
    setRestPoints();
    surface_->scrollTo(startLocationX_);
    syncCarousel();

    stars_ = root.insert(eng::make<eng::Group>());
    // The stars draw from cosmeticRandom, while the promotion above draws from game_.random, so
    // changing the number of stars does not alter the draws made for the promotion.
    ui::UtilitySpecialEffect(game_.engine, g, game_.cosmeticRandom)
        .createRisingObject(*stars_, FallingStarPicture, FallingStarCount, FallingStarShortestMs,
                            FallingStarLongestMs, owner());

    auto spinner = eng::make<eng::Spinner>(SpinnerSize);
    spinner->setPosition(area.centerX(), area.centerY());
    spinner->isVisible = false;
    spinner_ = root.insert(std::move(spinner));
}

void SceneMenu::createStatusDisplay() {
    hud_.createBalances(view());
    hud_.createLevel(view());
}

// Needs both Buy buttons: at() throws if createButtons has not run. The balances and level are
// written again after the fit, so the texts are set against the new measurements.
void SceneMenu::fitStatusTexts() {
    hud_.fit(*buttons_.at("Buy"), *buttons_.at("Buy2"));
    updateTotalAmount();
    hud_.showLevel(level_, game_.gameSettings.totalScore);
}

// Works out the new offset from the old one before anything is overwritten: the surface's old
// width and the old startLocationX_ are both needed for it. Only the tiles' home places are
// updated in the loop; syncCarousel then moves the pictures.
void SceneMenu::relayout() {
    const eng::ContentArea& area = game_.engine.content();
    hud_.relayout();
    // The carousel keeps its place: tiles' home places and the offset follow the board.
    const double rx = surface_->width() > 0 ? area.visibleWidth / surface_->width() : 1;
    // The distance scrolled from the start grows with the board. A carousel dragged to -300 on a
    // board 600 wide gives rx = 1.5 at 900 wide, so it lands at -450 and the same tile stays in
    // the middle. A surface of zero width keeps the distance unscaled.
    const double offset = (surface_->scrollX() - startLocationX_) * rx;
    surface_->setViewSize(area.visibleWidth, area.visibleHeight);
    surface_->contentWidth = area.visibleWidth;
    // (i - 1) here is the same place as (k - 2) in createTiles, where k = i + 1. Change both
    // together, or the tiles jump when the window is resized.
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i].initialXLocation = image_.place({(static_cast<double>(i) - 1) * TileSpacing, TileTop}).x;
    startLocationX_ = area.centerX() - tiles_[1].initialXLocation;
    setRestPoints();
    surface_->scrollTo(startLocationX_ + offset);
    syncCarousel();
    fitStatusTexts();
}

void SceneMenu::createButtons() {
    const GameTables& g = game_.tables;
    auto handler = [this](const eng::ButtonEvent& e) { onButton(e); };
    // Builds one row of buttons and files each under its name in buttons_. Names must be unique
    // across both rows, since a repeated one would replace the earlier pointer, and they are also
    // what onButton selects by.
    auto row = [&](std::vector<std::pair<std::string, std::string>> named, ui::LocationList locations) {
        // Buttons keep their shape (round ones stay round) at every aspect ratio.
        ui::Props props{.location = std::move(locations), .scale = ui::Scale{g.mScale / 2, g.mScale / 2},
                        .keepAspect = true};
        ui::ButtonFileList files;
        // Files, names and events grow in step, and the locations are given in the same order, so
        // entry n of each list describes button n. In the first row "Buy" is second and so takes
        // Bar::BuyAt.
        for (auto& [name, file] : named) {
            files.push_back({file, clickPicture(file)});
            props.name.push_back(name);
            props.event.push_back(handler);
        }
        props.file = std::move(files);
        for (auto& [name, button] : image_.newGeneralButtonArray(view(), props)) buttons_[name] = button;
    };
    row({{"Star", "assets/menupage/lobbyStar.png"},
         {"Buy", "assets/graphics/buy.png"},
         {"Buy2", "assets/graphics/buy.png"},
         {"Option", "assets/graphics/option.png"}},
        {Bar::MenuAt, Bar::BuyAt, Bar::Buy2At, Bar::OptionAt});
    row({{"BuyCoins", "assets/menupage/lobbyBuyCoins.png"},
         {"FreeCoins", "assets/menupage/lobbyFreeCoins.png"},
         {"CollectFreeCoins", "assets/menupage/lobbyCollectFreeCoins.png"},
         {"NextWorld", "assets/menupage/lobbyNextWorld.png"},
         {"MoreGames", "assets/menupage/lobbyMoreGames.png"}},
        {{-2 * BottomRowSpacing, BottomRowY},
         {-BottomRowSpacing, BottomRowY},
         {0, BottomRowY},
         {BottomRowSpacing, BottomRowY},
         {2 * BottomRowSpacing, BottomRowY}});
}

// Each tile is two pictures in the same place, the pressed one starting at alpha 0. The list is
// filled before any picture is made, and its order then has to stay fixed, because the touch
// handlers find their tile by index.
void SceneMenu::createTiles() {
    const GameTables& g = game_.tables;
    for (auto& data : Rules::machineTiles(selectedPromotion_, advertising_)) tiles_.push_back(Tile{.data = data});
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        Tile& tile = tiles_[i];
        const double k = static_cast<double>(i) + 1;
        // k counts tiles from 1, so tile 1 sits at -222.6, tile 2 at 0 and tile 3 at 222.6 units
        // from the centre.
        ui::Props props{.location = ui::Location{(k - 2) * TileSpacing, TileTop},
                        .scale = ui::Scale{g.mScale / 2, g.mScale / 2},
                        .keepAspect = true,
                        .align = "centertop"};
        props.file = tile.data.file;
        tile.normal = image_.createImage(view(), props);
        props.file = tile.data.over;
        props.alpha = 0;
        tile.over = image_.createImage(view(), props);
        tile.normal->name = tile.data.name;
        // The home place is read back from the placed picture, so it is in content coordinates,
        // not design units, and can be compared with the surface's offset and centerX.
        tile.initialXLocation = tile.normal->x;
    }
    attachTileTouches();
}

void SceneMenu::setRestPoints() {
    // The carousel comes to rest with a tile in the middle and its two
    // neighbours whole beside it, from the second tile to the last but one;
    // its far end is the last of those places, so no tile is left cut there.
    const eng::ContentArea& area = game_.engine.content();
    surface_->snapPoints.clear();
    // Writing i + 1 < size avoids the unsigned wrap that size - 1 would give on an empty list.
    // With five tiles, a start of 0 and one design unit per content unit, the points are 0, -222.6
    // and -445.2.
    for (std::size_t i = 1; i + 1 < tiles_.size(); ++i)
        surface_->snapPoints.push_back(startLocationX_ + area.centerX() - tiles_[i].initialXLocation);
    // The offset runs negative as later tiles come in, so the margin is the last point with its
    // sign turned: 445.2 for the five tiles above. With fewer than three tiles there are no points
    // and the margin keeps its earlier value.
    if (!surface_->snapPoints.empty()) surface_->rightMargin = std::max(0.0, -surface_->snapPoints.back());
}

void SceneMenu::attachTileTouches() {
    for (std::size_t i = 0; i < tiles_.size(); ++i)
        tiles_[i].normal->onTouch = [this, i](const eng::TouchEvent& e) { return onTileTouch(i, e); };
}

// Called from both create and enter; the check on the id keeps the second call from adding another
// listener.
void SceneMenu::startCountdown() {
    if (!countdownListener_)
        countdownListener_ = game_.engine.scheduler.onFrame(owner(), [this] { refreshBonusCountdown(); });
}

// Also runs straight after the first create, so each step here must be harmless when repeated:
// handlers are overwritten, the countdown checks its id and startFrameWork clears its old
// listeners first.
void SceneMenu::enter(const eng::Params&) {
    // Whatever was open before is built afresh when next opened.
    game_.engine.scenes.removeAllExceptCurrent();
    // A lobby shown again without being rebuilt gets back what its exit took away.
    attachTileTouches();
    startCountdown();
    opening_ = false;
    spinner_->stop();
    spinner_->isVisible = false;
    startFrameWork();
    AdvertEntry::run(game_, selectedPromotion_, [this] { showSpecialOffer(); });
}

void SceneMenu::exit() {
    for (Tile& tile : tiles_) tile.normal->onTouch = nullptr;
    stopFrameWork();
    game_.engine.scheduler.removeFrameListener(countdownListener_);
    // The id has to be emptied as well as removed, because startCountdown registers nothing while
    // it is set and the countdown would stay frozen on the next enter.
    countdownListener_ = {};
    if (game_.engine.sound) game_.engine.sound->stopAll();
}

void SceneMenu::startFrameWork() {
    // Dropping the old listeners first means a repeated enter never leaves two sets running.
    stopFrameWork();
    eng::Scheduler& s = game_.engine.scheduler;
    frameListeners_.push_back(s.onFrame(owner(), [this] { controlSound(); }));
    frameListeners_.push_back(s.onFrame(owner(), [this] { updateTotalAmount(); }));
    frameListeners_.push_back(s.onFrame(owner(), [this] { syncCarousel(); }));
    frameListeners_.push_back(s.onFrame(owner(), [this] { showRetiredPromotion(); }));
}

void SceneMenu::stopFrameWork() {
    for (eng::ListenerId id : frameListeners_) game_.engine.scheduler.removeFrameListener(id);
    frameListeners_.clear();
}

// ---- per-frame work ---------------------------------------------------------

void SceneMenu::showRetiredPromotion() {
    // However the offer was taken (this tile, or the full-page advert above
    // the lobby), the tile no longer promises coins it will not pay again.
    if (!selectedPromotion_) return;
    auto flag = game_.gameSettings.showAd.find(*selectedPromotion_);
    // Only a flag that is present and true keeps the offer's picture; a missing entry counts as
    // already taken, as it does in activateTile.
    if (flag != game_.gameSettings.showAd.end() && flag->second) return;
    auto icon = advertising_.find(*selectedPromotion_);
    if (icon == advertising_.end()) return;
    const std::string paid = Rules::paidPromotionPicture(icon->second.menuIcon.picture);
    for (Tile& tile : tiles_) {
        // This runs every frame, so a tile that already shows the paid picture is skipped and the
        // files are set only once.
        if (tile.data.name != *selectedPromotion_ || tile.normal->file() == paid) continue;
        tile.normal->setFile(paid);
        tile.over->setFile(paid);
    }
}

void SceneMenu::syncCarousel() {
    const eng::ContentArea& area = game_.engine.content();
    const double x = surface_->scrollX();
    // The wider background follows at half speed and never shows its edge.
    const double widest = -(BackgroundDesignWidth / ScreenLayout::boardBackgroundWidth - 1) * area.visibleWidth;
    // At an offset of -200 the background moves by -100. std::clamp needs its lower bound no
    // greater than 0, so BackgroundDesignWidth must not fall below boardBackgroundWidth.
    background_->x = area.visibleX + std::clamp(x * BackgroundScrollRatio, widest, 0.0);
    for (Tile& tile : tiles_) {
        // At x = startLocationX_ a tile is at home. Scrolling by -222.6 units brings tile 3, whose
        // home is 222.6 right of centre, into the middle.
        tile.normal->x = x + tile.initialXLocation - startLocationX_;
        tile.over->x = tile.normal->x;
    }
}

// Checked every frame, so a change of the sound option is heard at the next one, and music that
// has ended or been stopped is started again. While sound is off, stopAll silences every channel,
// not just the music.
void SceneMenu::controlSound() {
    eng::SoundService* sound = game_.engine.sound;
    if (!sound) return;
    if (game_.gameSettings.soundOn) {
        if (!sound->isChannelPlaying(MusicChannel)) sound->play(MusicChannel, Music, -1);
    } else {
        sound->stopAll();
    }
}

void SceneMenu::updateTotalAmount() {
    hud_.showBalances(game_.displayedCoins(), game_.gameSettings.totalGem);
}

void SceneMenu::refreshBonusCountdown() {
    // Recomputed from the saved start time instead of being counted down, so skipped or slow
    // frames cause no drift.
    remaining_ = Rules::bonusRemaining(game_.nowSeconds(), game_.gameSettings.menuBonusStartTime);
    countdown_->setText(Rules::countdownText(remaining_));
}

// ---- tiles ------------------------------------------------------------------

bool SceneMenu::onTileTouch(std::size_t index, const eng::TouchEvent& e) {
    Tile& tile = tiles_[index];
    auto release = [&tile] {
        tile.normal->alpha = 1;
        tile.over->alpha = 0;
    };
    switch (e.phase) {
    case eng::TouchPhase::Began:
        tile.normal->alpha = PressedTileOpacity;
        tile.over->alpha = 1;
        return true;
    case eng::TouchPhase::Moved: {
        // Any move lifts the highlight, even one too short to scroll; such a touch can still open
        // the tile when it ends.
        release();
        const GameTables& g = game_.tables;
        // Measured in design units, with a hair of slack for the unit conversion.
        const double dx = std::abs(e.x - e.xStart) / g.xScale;
        const double dy = std::abs(e.y - e.yStart) / g.yScale;
        constexpr double slack = 1e-9;
        if (dx > TileHandOverDistance + slack || dy > TileHandOverDistance + slack) {
            game_.engine.handOverTouch(e.touchId, surface_);
            // The carousel follows the finger from this move on, not from the next one.
            if (auto follow = surface_->onTouch) follow(e);
        }
        return true;
    }
    case eng::TouchPhase::Cancelled: release(); return true;
    case eng::TouchPhase::Ended: {
        release();
        // The finger has to lift over the tile's picture; releasing outside it does nothing.
        if (tile.normal->contains(e.x, e.y)) activateTile(tile);
        return true;
    }
    }
    return false;
}

// The order of the tests matters: the coming-soon tile and the promotion carry names that are not
// machines, so both must be dealt with before the rest falls through to openMachine.
void SceneMenu::activateTile(const Tile& tile) {
    const std::string& name = tile.data.name;
    if (name == Rules::ComingSoon) {
        Adverts::playRewardedVideo(game_, Promotions::videoAdMenupageBonusAmount);
        return;
    }
    if (selectedPromotion_ && name == *selectedPromotion_) {
        auto flag = game_.gameSettings.showAd.find(name);
        // Once the offer has been taken the tile does nothing, and it must return here so that its
        // name is not passed on as a machine scene.
        if (flag == game_.gameSettings.showAd.end() || !flag->second) return;
        const app::AdvertIcon& icon = advertising_.at(name).menuIcon;
        if (game_.engine.device) game_.engine.device->openURL(icon.link);
        flag->second = false;
        showRetiredPromotion();
        // The credit's save writes the cleared flag together with the whole payout.
        game_.creditCoinsInSteps(icon.bonusAmount);
        return;
    }
    openMachine(name);
}

void SceneMenu::openMachine(const std::string& scene) {
    if (opening_) return;
    pendingUnlock_ = scene;
    app::GameSettings& gs = game_.gameSettings;
    const GameTables& g = game_.tables;
    // The rule uses the level fixed at creation but the current gem total and unlock flags, so a
    // purchase made in an overlay counts at the next tap.
    const Rules::UnlockRule rule = Rules::openMachineRule(scene, level_, gs.totalGem, g, gs.unlockStage);
    const std::int64_t price = Rules::unlockPrice(g, scene);
    const std::string message = Rules::unlockMessage(rule, Rules::unlockLevel(g, scene), price);
    switch (rule) {
    case Rules::UnlockRule::Open: {
        eng::SceneManager& scenes = game_.engine.scenes;
        scenes.gotoScene(scene, {.effect = "fade", .time = eng::msExact(MachineFadeMs)});
        // A machine not built into this game stays a console line, not a busy lobby.
        if (!scenes.isRegistered(scene)) return;
        opening_ = true;
        spinner_->isVisible = true;
        spinner_->start();
        return;
    }
    case Rules::UnlockRule::OfferGems:
        game_.engine.alerts.show({.title = "Unlock New World",
                                  .message = message,
                                  .buttons = {"UNLOCK NOW", "UNLOCK LATER"},
                                  .onComplete = [&game = game_, target = pendingUnlock_](int index) {
                                      if (index != 1) return;
                                      app::GameSettings& gs = game.gameSettings;
                                      // The gems are taken first, and a refused payment leaves the
                                      // machine locked. The save comes after both changes, so the
                                      // profile written holds the payment and the unlock together.
                                      // The machine is not opened here; the player taps its tile
                                      // again.
                                      if (!game.spendGems(Rules::unlockPrice(game.tables, target))) return;
                                      gs.unlockStage[target] = true;
                                      game.saveProfile();
                                  },
                                  .owner = owner(),
                                  .defaultButton = 1,
                                  .cancelButton = 2});
        return;
    case Rules::UnlockRule::OfferShop:
        game_.engine.alerts.show({.title = "Unlock New World",
                                  .message = message,
                                  .buttons = {"GET MORE NOW", "UNLOCK LATER"},
                                  .onComplete = [&game = game_](int index) {
                                      if (index == 1) openOverlay(game, GemShop);
                                  },
                                  .owner = owner(),
                                  .defaultButton = 1,
                                  .cancelButton = 2});
        return;
    }
}

// ---- buttons and the lobby bonus ----------------------------------------------

void SceneMenu::onButton(const eng::ButtonEvent& event) {
    if (event.phase == "began") game_.playSound(ClickChannel, ButtonClickSound);
    if (event.phase != "ended") return;
    const std::string& name = event.target->name;
    if (name == "Star") {
        showSpecialOffer();
    } else if (name == "Buy" || name == "BuyCoins") {
        openOverlay(game_, CoinShop);
    } else if (name == "Buy2") {
        openOverlay(game_, GemShop);
    } else if (name == "Option") {
        openOverlay(game_, Options);
    } else if (name == "FreeCoins") {
        Adverts::playRewardedVideo(game_, Promotions::videoAdMenupageBonusAmount);
    } else if (name == "CollectFreeCoins") {
        collectFreeCoins();
    } else if (name == "NextWorld") {
        if (game_.engine.device) game_.engine.device->openURL(game_.settings.newGameURL);
    } else if (name == "MoreGames") {
        Adverts::showCachedInterstitial(game_);
    }
}

void SceneMenu::showSpecialOffer() {
    // The same scene as the plain coin shop; only the showBuyAd parameter selects the offer, and
    // it opens with time 0 instead of the usual zoom time.
    game_.engine.scenes.showOverlay(CoinShop, {.effect = "zoomOutIn", .time = 0, .params = shop::ShopOpening{.showBuyAd = true}});
}

// Three outcomes: a bonus that is due is granted free, too few gems leads to the gem shop, and
// otherwise gems can buy the bonus early. Holding exactly the price is enough, since only a larger
// price counts as too few.
void SceneMenu::collectFreeCoins() {
    const std::int64_t price = Rules::useBoostNumber;
    if (remaining_ <= 0) {
        grantLobbyBonus(true);
    } else if (price > game_.gameSettings.totalGem) {
        game_.engine.alerts.show({.title = "Speed Up!",
                                  .message = "Get more gems to win more free coins right now!",
                                  .buttons = {"Get Gems", "Next Time"},
                                  .onComplete = [&game = game_](int index) {
                                      if (index == 1) openOverlay(game, GemShop);
                                  },
                                  .owner = owner(),
                                  .defaultButton = 1,
                                  .cancelButton = 2});
    } else {
        game_.engine.alerts.show({.title = "Speed Up!",
                                  .message = "Use " + std::to_string(price) + " gems to win more free coins right now!",
                                  .buttons = {"Next Time", "Use Gems"},
                                  .onComplete = [this](int index) {
                                      // The buttons are in the other order from the alerts above,
                                      // so paying is index 2 here. The gems are checked again by
                                      // spendGems, as the total may have changed since the alert
                                      // was shown.
                                      if (index != 2 || !game_.spendGems(Rules::useBoostNumber)) return;
                                      game_.saveProfile();
                                      grantLobbyBonus(false);
                                  },
                                  .owner = owner(),
                                  .defaultButton = 2,
                                  .cancelButton = 1});
    }
}

// Both the free and the paid bonus come through here, and both restart the waiting time from now.
// The paid one passes false and so shows neither the award message nor the interstitial that
// follows it.
void SceneMenu::grantLobbyBonus(bool withAlert) {
    app::GameSettings& gs = game_.gameSettings;
    const std::int64_t amount = Rules::lobbyBonusAmount(level_);
    gs.totalAmount = app::saturatingAdd(gs.totalAmount, amount);
    gs.menuBonusStartTime = game_.nowSeconds();
    game_.saveProfile();
    // A second press before the next frame must not find the bonus still due.
    refreshBonusCountdown();
    if (!withAlert) return;
    game_.engine.alerts.show({.title = "Free Coins Awarded!",
                              .message = Rules::awardMessage(amount),
                              .buttons = {"Play Now!"},
                              .onComplete = [&game = game_](int) { Adverts::showCachedInterstitial(game); },
                              .owner = owner()});
}

} // namespace lobby
