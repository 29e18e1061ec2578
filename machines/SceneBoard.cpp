#include "machines/SceneBoard.h"
#include "machines/RoundLedger.h"

#include "app/UtilityBasic.h"
#include "machines/BoardLayout.h"
#include "ui/TextFit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace machines {

namespace L = BoardLayout;
using app::GameTables;
using app::Economy;
using app::Palette;
using app::Promotions;
using app::ScreenLayout;
namespace U = app::UtilityBasic;

namespace {

std::string pressedPicture(const std::string& file) {
    return file.substr(0, file.rfind(".png")) + "Click.png";
}

} // namespace

const char* phaseName(BoardPhase phase) {
    switch (phase) {
    case BoardPhase::Ready: return "Ready";
    case BoardPhase::Spinning: return "Spinning";
    case BoardPhase::Evaluating: return "Evaluating";
    case BoardPhase::Waiting: return "Waiting";
    case BoardPhase::Overlay: return "Overlay";
    case BoardPhase::VideoReward: return "VideoReward";
    case BoardPhase::BoostPanel: return "BoostPanel";
    }
    return "Ready";
}

SceneBoard::SceneBoard(app::GameContext& game, BoardConfig config)
    : game_(game),
      config_(std::move(config)),
      def_(*config_.definition),
      image_(game.engine, game.tables),
      hud_(image_, game.tables, game.engine.measureText),
      effects_(game.engine, game.tables, game.cosmeticRandom),
      displayRandom_(game.cosmeticRandom.next()) {}

SceneBoard::~SceneBoard() {
    if (roundOwner_ != eng::NoOwner) game_.engine.scheduler.destroyOwner(roundOwner_);
}

eng::TimerId SceneBoard::after(std::int64_t ms, std::function<void()> fn) {
    return afterTicks(eng::msExact(ms), std::move(fn));
}

eng::TimerId SceneBoard::afterTicks(eng::Ticks delay, std::function<void()> fn) {
    return game_.engine.scheduler.after(roundOwner_, delay, std::move(fn));
}

// ---- creation ---------------------------------------------------------------

void SceneBoard::create(const eng::Params&) {
    const GameTables& g = game_.tables;
    const MachineData& data = *def_.data;
    eng::Group& root = view();
    roundOwner_ = game_.engine.scheduler.createOwner(std::string(data.sceneName) + " round");

    overlayOptions_ = eng::OverlayOptions{.effect = "zoomOutIn", .time = eng::msExact(OverlayZoomMs), .isModal = true};

    // 1. background, 2. symbol grid, 3. frame over the hidden row.
    background_ = image_.createImage(root, {.file = config_.background, .location = ui::Location{0, 0},
                                            .scale = ui::Scale{g.xScale, g.yScale}});
    reels_ = std::make_unique<Reels>(game_.engine, image_, g, data, def_.reels, displayRandom_);
    reels_->onReelRest = [this](int reel) { game_.playSound(ReelStopChannel, reelStopSound(reel)); };
    reels_->create(root);
    for (int reel = 0; reel < ReelCount; ++reel)
        for (int row = 0; row < RowCount; ++row) outcomeGrid_[reel][row] = reels_->sprite(reel, row)->frame();
    image_.createImage(root, {.file = std::string("assets/graphics/backgroundFrame.png"),
                              .location = ui::Location{0, 0},
                              .scale = ui::Scale{g.xScale, g.yScale}});
    // 4. win borders, in their own layer above the features' (5) so that an
    // overlay a feature leaves up never hides the lit cells.
    win_ = std::make_unique<WinPresentation>(game_, image_, effects_, data, displayRandom_);
    // 5, 6. the layers the machine's features fill.
    expandingWildLayer_ = root.insert(eng::make<eng::Group>());
    expandingWildLayer_->name = "expandingWildLayer";
    eng::Group* winCellLayer = root.insert(eng::make<eng::Group>());
    winCellLayer->name = "winCellLayer";
    win_->createBorders(*winCellLayer, *reels_);
    boostLayer_ = root.insert(eng::make<eng::Group>());
    boostLayer_->name = "boostLayer";
    // 7. head-up display, 8. flying stars.
    createStatusDisplay(root);
    win_->createStars(root);
    // 9. buttons and the markers over Spin, 10. free spins left.
    createButtons(root);
    fitStatusTexts();
    refreshLevel();
    updateTotalAmount();
    // 11. winning lines above the buttons.
    lineLayer_ = root.insert(eng::make<eng::Group>());
    lineLayer_->name = "winLineLayer";
    win_->setLineLayer(*lineLayer_);
    // 12. free-coin countdown, on a pale plate: its purple reads on every theme.
    countdownPlate_ = image_.createRect(root, {.location = L::CountdownAt, .width = 1.0, .height = 1.0,
                                               .color = L::CountdownPlate});
    countdownPlate_->name = "countdownPlate";
    countdownPlate_->stroke = {L::CountdownPlateEdge.r, L::CountdownPlateEdge.g, L::CountdownPlateEdge.b,
                               L::CountdownPlateEdge.a};
    countdownText_ = image_.createText(root, {.location = L::CountdownAt,
                                              .color = Palette::RoulettePurple,
                                              .string = std::string("now!"),
                                              .font = std::string(ScreenLayout::font),
                                              .fontSize = L::CountdownFontSize});
    countdownText_->name = "countdown";
    sizeCountdownPlate();
    updateCountdown();
    countdownTask_ = game_.engine.scheduler.onFrame(roundOwner_, [this] { updateCountdown(); });

    if (config_.installFeatures) config_.installFeatures(*this);
}

void SceneBoard::createStatusDisplay(eng::Group& root) {
    const GameTables& g = game_.tables;
    // The bet and the win sit in the bottom bar, drawn between the shared
    // top bar's balances and its level.
    hud_.createBalances(root);
    const ui::Scale half{g.xScale / 2, g.yScale / 2};
    auto label = [&](const char* file, ui::Location at) {
        image_.createImage(root, {.file = std::string(file), .location = at, .scale = half, .keepAspect = false});
    };
    auto number = [&](const char* name, ui::Location at, eng::Color color) {
        eng::Text* t = image_.createText(root, {.location = at, .color = color, .string = std::string(),
                                                .font = std::string(ScreenLayout::font),
                                                .fontSize = L::StatusFontSize});
        t->name = name;
        return t;
    };
    label("assets/graphics/totalBet.png", L::TotalBetLabelAt);
    totalBetText_ = number("totalBet", L::TotalBetTextAt, Palette::RouletteWhite);
    label("assets/graphics/lastWin.png", L::LastWinLabelAt);
    lastWinText_ = number("lastWin", L::LastWinTextAt, Palette::RouletteGold);
    totalBetFit_ = ui::TextFit::FittedNumber(totalBetText_, game_.engine.measureText);
    lastWinFit_ = ui::TextFit::FittedNumber(lastWinText_, game_.engine.measureText);
    hud_.createLevel(root);
}

ui::TextFit::FittedNumber* SceneBoard::framedNumber(const std::string& textName) {
    if (ui::TextFit::FittedNumber* fit = hud_.framedNumber(textName)) return fit;
    for (ui::TextFit::FittedNumber* fit : {&totalBetFit_, &lastWinFit_})
        if (fit->text() && fit->text()->name == textName) return fit;
    return nullptr;
}

void SceneBoard::fitStatusTexts() {
    // Each number keeps clear of its frame's edges and of the buttons beside it.
    namespace F = ui::TextFit;
    const double pad = L::TextPadding * game_.tables.mScale;
    hud_.fit(*button("Buy"), *button("Buy2"));
    totalBetFit_.setMaxWidth(F::roomBetween(totalBetText_->x, *button("MinusBet"), *button("PlusBet"), pad));
    lastWinFit_.setMaxWidth(F::roomBetween(lastWinText_->x, *button("PlusBet"), *button("Spin"), pad));
}

void SceneBoard::sizeCountdownPlate() {
    // The plate hugs the countdown's text, a little taller than its digits.
    const double pad = L::CountdownPlatePadding * game_.tables.mScale;
    countdownPlate_->setScale(1, 1);
    countdownPlate_->setSize(countdownText_->width() + 2 * pad, countdownText_->height() * L::CountdownPlateHeightShare);
    countdownPlate_->strokeWidth = L::CountdownPlateEdgeWidth * game_.tables.mScale;
}

void SceneBoard::relayout() {
    hud_.relayout();
    reels_->relayout();
    sizeCountdownPlate();
    fitStatusTexts();
    refreshLevel();
}

void SceneBoard::createButtons(eng::Group& root) {
    const GameTables& g = game_.tables;
    struct Entry {
        const char* name;
        const char* file;
        ui::Location at;
    };
    const Entry entries[] = {
        {"Boost", "assets/graphics/boost.png", L::BoostAt},
        {"Spin", "assets/graphics/spin.png", L::SpinAt},
        {"Buy", "assets/graphics/buy.png", L::BuyAt},
        {"Buy2", "assets/graphics/buy.png", L::Buy2At},
        {"Option", "assets/graphics/option.png", L::OptionAt},
        {"FreeCoins", "assets/graphics/freeCoins.png", L::FreeCoinsAt},
        {"PlusBet", "assets/graphics/betPlus.png", L::PlusBetAt},
        {"MinusBet", "assets/graphics/betMinus.png", L::MinusBetAt},
        {"PayTable", "assets/graphics/payTable.png", L::PayTableAt},
        {"Menu", "assets/graphics/menu.png", L::MenuAt},
        {"VideoAd", "assets/graphics/videoAd.png", L::VideoAdAt},
    };
    // Buttons keep their shape (round ones stay round) at every aspect ratio.
    ui::Props props{.scale = ui::Scale{g.mScale / 2, g.mScale / 2}, .keepAspect = true};
    ui::ButtonFileList files;
    ui::LocationList locations;
    for (const Entry& e : entries) {
        files.push_back({e.file, pressedPicture(e.file)});
        locations.push_back(e.at);
        props.name.push_back(e.name);
        buttonOrder_.push_back(e.name);
        if (std::string_view(e.name) == "Spin")
            props.event.push_back([this](const eng::ButtonEvent& ev) { onSpinEvent(ev); });
        else
            props.event.push_back([this](const eng::ButtonEvent& ev) { onButton(ev); });
    }
    props.file = std::move(files);
    props.location = std::move(locations);
    buttons_ = image_.newGeneralButtonArray(root, props);

    const ui::Scale half{g.mScale / 2, g.mScale / 2};
    autoSpinMarker_ = image_.createImage(root, {.file = std::string("assets/graphics/spinAuto.png"),
                                                .location = L::SpinAt, .scale = half, .keepAspect = true,
                                                .isVisible = false});
    autoSpinMarker_->name = "autoSpinMarker";
    // The marker stops auto-spin on touch-down.
    autoSpinMarker_->onTouch = [this](const eng::TouchEvent& e) {
        if (e.phase == eng::TouchPhase::Began && isAutospin_) stopAutoSpin();
        return true;
    };
    freeSpinMarker_ = image_.createImage(root, {.file = std::string("assets/graphics/spinFree.png"),
                                                .location = L::SpinAt, .scale = half, .keepAspect = true,
                                                .isVisible = false});
    freeSpinMarker_->name = "freeSpinMarker";
    freeSpinsLeftText_ = image_.createText(root, {.location = L::FreeSpinsLeftAt,
                                                  .isVisible = false,
                                                  .color = Palette::RouletteGold,
                                                  .string = std::string("0"),
                                                  .font = std::string(ScreenLayout::font),
                                                  .fontSize = L::FreeSpinsLeftFontSize});
    freeSpinsLeftText_->name = "freeSpinsLeft";
}

// ---- entering and leaving ----------------------------------------------------

void SceneBoard::enter(const eng::Params&) {
    // Every other screen is built afresh when next shown.
    game_.engine.scenes.removeAllExceptCurrent();
    hudTask_ = game_.engine.scheduler.onFrame(roundOwner_, [this] { updateTotalAmount(); });
    autoBetTask_ = game_.engine.scheduler.onFrame(roundOwner_, [this] {
        followOverlay();
        updateAutoBet();
    });
    game_.playSound(SoundChannel, OpenSound);
    musicTask_ = game_.engine.scheduler.onFrame(roundOwner_, [this] { controlMusic(); });
    controlMusic();
    resumePendingRound();
}

SceneBoard::ThemeMusic SceneBoard::themeMusic(std::string_view theme) {
    if (theme == "rumel") return {"assets/sound/rumelBoard.wav", "assets/sound/rumelFreeSpins.wav"};
    if (theme == "olvex") return {"assets/sound/olvexBoard.wav", "assets/sound/olvexFreeSpins.wav"};
    if (theme == "skorra") return {"assets/sound/skorraBoard.wav", "assets/sound/skorraFreeSpins.wav"};
    return {"assets/sound/tavikBoard.wav", FreeSpinSound};
}

const char* SceneBoard::reelStopSound(int reel) {
    static constexpr const char* stops[] = {"assets/sound/reelStop1.wav", "assets/sound/reelStop2.wav",
                                            "assets/sound/reelStop3.wav", "assets/sound/reelStop4.wav",
                                            "assets/sound/reelStop5.wav"};
    return stops[std::clamp(reel, 0, ReelCount - 1)];
}

void SceneBoard::controlMusic() {
    eng::SoundService* sound = game_.engine.sound;
    if (!sound) return;
    if (!game_.gameSettings.soundOn) {
        for (int channel : {MusicChannel, BackgroundChannel})
            if (sound->isChannelPlaying(channel)) sound->stop(channel);
        return;
    }
    const ThemeMusic music = themeMusic(def_.data->theme);
    // A series that lost its music (the sound was off a while) gets it back.
    if (round_.freeSpins.isFreespin) {
        if (!sound->isChannelPlaying(BackgroundChannel)) game_.playSound(BackgroundChannel, music.freeSpins, -1);
        return;
    }
    // The spin sound or a feature's music on the background channel keeps
    // the loop waiting; it starts again from its top when they end.
    if (!sound->isChannelPlaying(MusicChannel) && !sound->isChannelPlaying(BackgroundChannel))
        game_.playSound(MusicChannel, music.board, -1);
}

void SceneBoard::resumePendingRound() {
    const auto& pending = game_.gameSettings.pendingRound;
    if (!pending || pending->machine != def_.data->sceneName || !pending->settled) return;
    // What the round left under way goes on where it stood, once the board is up.
    if (pending->freeSpinSeries) {
        round_.freeSpins = {.isFreespin = true,
                            .freespinLeft = static_cast<int>(pending->freeSpinsLeft),
                            .freeSpinTotalWin = pending->freeSpinTotalWin};
        // The series pays on the bet and boost of the round that awarded it.
        if (pending->lineMultiplier > 0 && pending->useBoostNumber > 0)
            round_.terms = {.fixed = true,
                            .lineMultiplier = pending->lineMultiplier,
                            .useBoostNumber = static_cast<int>(pending->useBoostNumber),
                            .totalBet = totalBet(*def_.data, pending->lineMultiplier),
                            .machine = def_.data->sceneName};
        startFreeSpins(true);
        phase_ = BoardPhase::Waiting;
        game_.timers.freespinTimerId = after(ResumeDelayMs, [this] { startSpin(); });
    }
    if (!pending->bonusGame.empty()) {
        disableButtons();
        after(ResumeDelayMs, [this] {
            const auto& p = game_.gameSettings.pendingRound;
            if (!p || p->bonusGame.empty()) return;
            bonusToResume_ = p->bonusGame;
            ResultDispatch bonus{.kind = ResultCase::PickBonus, .overlay = bonusToResume_};
            bonus.pickBonus = {.miniGameMaxMultiplier = static_cast<int>(p->bonusMaxMultiplier),
                               .miniGameMinBonus = p->bonusMinBonus,
                               .miniGameMaxBonus = p->bonusMaxBonus,
                               .miniGameClick = static_cast<int>(p->bonusClicks)};
            if (!round_.freeSpins.isFreespin) buttonsAwaitOverlay_ = true;
            dispatch(bonus);
        });
    }
}

void SceneBoard::exit() {
    // The frame tasks, the round's timers, the line cycling and the star
    // flights all belong to the round owner.
    game_.engine.scheduler.destroyOwner(roundOwner_);
    roundOwner_ = game_.engine.scheduler.createOwner(std::string(def_.data->sceneName) + " left");
    isAutospin_ = false;
    spinFinger_.reset();
    roundRunning_ = false;
    buttonsAwaitOverlay_ = false;
    spinAwaitsOverlay_ = false;
    dispatchPending_ = false;
    winAwaitsOverlay_ = false;
    phase_ = BoardPhase::Ready;
    if (game_.engine.sound) game_.engine.sound->stopAll();
}

// ---- buttons -----------------------------------------------------------------

eng::Button* SceneBoard::button(const std::string& name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

void SceneBoard::enableButtons() {
    // A timer or a feature that fires mid-round (the video reward's, the
    // boost panel's) must not unlock the bet, the boost or Menu.
    if (roundUnderWay()) return;
    restoreButtons();
}

void SceneBoard::restoreButtons() {
    for (auto& [name, b] : buttons_) b->setEnabled(true);
}

bool SceneBoard::roundUnderWay() const {
    const eng::Scheduler& scheduler = game_.engine.scheduler;
    return roundRunning_ || isAutospin_ || spinAwaitsOverlay_ || round_.freeSpins.isFreespin ||
           round_.feature.running || scheduler.isPending(game_.timers.freespinTimerId) ||
           scheduler.isPending(game_.timers.autospinTimerId);
}

bool SceneBoard::spinCovered() const {
    const eng::Engine& engine = game_.engine;
    return engine.scenes.modalOverlayOpenOrComing() || dispatchPending_ ||
           (engine.interstitials && engine.interstitials->isShowing()) ||
           (engine.videoAds && engine.videoAds->isShowing());
}

void SceneBoard::disableButtons() {
    for (auto& [name, b] : buttons_) b->setEnabled(false);
}

void SceneBoard::onButton(const eng::ButtonEvent& event) {
    const std::string& name = event.target->name;
    if (event.phase == "began") {
        game_.engine.console.print(name + " pressed");
        // The bet buttons have a click of their own, once the bet moves.
        if (name != "PlusBet" && name != "MinusBet") game_.playSound(ClickChannel, ButtonClickSound);
    } else if (event.phase == "ended") {
        release(name);
    }
}

void SceneBoard::release(const std::string& name) {
    eng::SceneManager& scenes = game_.engine.scenes;
    if (name == "Boost") {
        if (hooks.boostPressed) hooks.boostPressed();
    } else if (name == "Buy") {
        scenes.showOverlay(CoinShop, overlayOptions_);
    } else if (name == "Buy2") {
        scenes.showOverlay(GemShop, overlayOptions_);
    } else if (name == "Option") {
        scenes.showOverlay(Options, overlayOptions_);
    } else if (name == "FreeCoins") {
        collectFreeCoins();
    } else if (name == "PlusBet") {
        changeBet(true);
    } else if (name == "MinusBet") {
        changeBet(false);
    } else if (name == "PayTable") {
        scenes.showOverlay(std::string(def_.data->infoSceneName),
                           {.effect = "zoomOutIn", .time = eng::msExact(PayTableZoomMs), .isModal = true});
    } else if (name == "Menu") {
        scenes.gotoScene(Lobby, {.effect = "fade", .time = eng::msExact(MenuFadeMs)});
    } else if (name == "VideoAd") {
        playVideoReward();
    }
}

bool SceneBoard::onKey(const std::string& key) {
    if (key == "space" || key == "return") {
        eng::Button* spin = button("Spin");
        if (!spin || !spin->isEnabled() || !spin->effectivelyVisible()) return false;
        // A key press is a short tap of a finger of its own: touch-down, then release.
        constexpr int KeyFinger = -1;
        onSpinEvent({.phase = "began", .target = spin, .touchId = KeyFinger});
        onSpinEvent({.phase = "ended", .target = spin, .touchId = KeyFinger});
        return true;
    }
    if (key != "escape") return false;
    eng::Button* menu = button("Menu");
    if (!menu || !menu->isEnabled() || !menu->effectivelyVisible()) return false;
    release("Menu");
    return true;
}

void SceneBoard::onSpinEvent(const eng::ButtonEvent& event) {
    if (event.phase == "began") {
        game_.engine.console.print("Spin pressed");
        // The first finger down times the hold; another one is a tap of its own.
        if (!isAutospin_ && !spinFinger_) {
            spinFinger_ = event.touchId;
            pressStartTime_ = game_.engine.device ? game_.engine.device->milliseconds()
                                                  : game_.engine.now() / eng::TicksPerMs;
        }
        return;
    }
    if (event.phase == "moved") return;
    // Whichever way it ended (a release, a cancel, a press voided by a disable), the finger's press is over.
    if (spinFinger_ == event.touchId) spinFinger_.reset();
    if (isAutospin_) return;
    if (event.phase == "ended") startSpin();
}

void SceneBoard::changeBet(bool up) {
    std::int64_t& lm = game_.gameSettings.lineMultiplier;
    if (up ? lm >= Economy::MaxLineMultiplier : lm <= Economy::MinLineMultiplier) return;
    lm = up ? U::increaseLineMultiplier(lm) : U::decreaseLineMultiplier(lm);
    game_.saveProfile();
    game_.playSound(SoundChannel, BetSound);
}

// ---- free coins and the video reward --------------------------------------

std::int64_t SceneBoard::freeCoinsSecondsLeft() const {
    return Economy::bonusInterval - (game_.nowSeconds() - game_.gameSettings.startTime);
}

void SceneBoard::collectFreeCoins() {
    if (freeCoinsSecondsLeft() <= 0) {
        awardFreeCoins(true);
        return;
    }
    if (game_.gameSettings.totalGem < FreeCoinsGemPrice) {
        game_.engine.alerts.show({.title = "Speed Up!",
                                  .message = "Get more gems to win more free coins right now!",
                                  .buttons = {"Next Time", "Get Gems"},
                                  .onComplete = [this](int index) {
                                      if (index == 2) game_.engine.scenes.showOverlay(GemShop, overlayOptions_);
                                  },
                                  .owner = owner(),
                                  .defaultButton = 2,
                                  .cancelButton = 1});
        return;
    }
    game_.engine.alerts.show({.title = "Speed Up!",
                              .message = "Use 2 gems to win more free coins right now!",
                              .buttons = {"Next Time", "Use Gems"},
                              .onComplete = [this](int index) {
                                  if (index != 2 || !game_.spendGems(FreeCoinsGemPrice)) return;
                                  game_.saveProfile();
                                  awardFreeCoins(false);
                              },
                              .owner = owner(),
                              .defaultButton = 2,
                              .cancelButton = 1});
}

void SceneBoard::awardFreeCoins(bool withAlert) {
    const std::int64_t amount = std::min<std::int64_t>(game_.level(), Economy::freeBonusMaxMultiplier) *
                                Economy::freeBonusMultiplier;
    game_.gameSettings.totalAmount = app::saturatingAdd(game_.gameSettings.totalAmount, amount);
    game_.gameSettings.startTime = game_.nowSeconds();
    game_.saveProfile();
    if (!withAlert) return;
    app::GameContext& game = game_;
    game_.engine.alerts.show(
        {.title = "Free Coins Awarded!",
         .message = "Congratulations! You just received " + U::comma(amount) +
                    " free coins! Continue playing, and get higher free coin amounts as you reach higher levels!",
         .buttons = {"Play Now!"},
         .onComplete = [&game](int) {
             auto* ads = game.engine.interstitials;
             if (ads && ads->hasCachedInterstitial(CachedInterstitial)) ads->show(CachedInterstitial);
         },
         .owner = owner()});
}

void SceneBoard::playVideoReward() {
    eng::Engine& engine = game_.engine;
    if (engine.device && engine.device->environment() == "simulator") {
        game_.creditCoinsInSteps(Promotions::videoAdBonusAmount);
        enableButtons();
        return;
    }
    if (!engine.videoAds || !engine.videoAds->isAdAvailable()) return;
    engine.videoAds->show("interstitial", true);
    disableButtons();
    phase_ = BoardPhase::VideoReward;
    after(VideoRewardDelayMs, [this] {
        game_.creditCoinsInSteps(Promotions::videoAdBonusAmount);
        if (game_.engine.videoAds) game_.engine.videoAds->rewardPaid(Promotions::videoAdBonusAmount);
        if (phase_ != BoardPhase::VideoReward) return;
        phase_ = BoardPhase::Ready;
        enableButtons();
    });
}

// ---- the round -----------------------------------------------------------------

std::int64_t& SceneBoard::spinCount() { return spinCountOf(game_.gameSettings, def_); }

std::int64_t SceneBoard::bigWinFrequency() const { return bigWinFrequencyIn(game_.gameSettings, def_); }

void SceneBoard::refuseSpin(bool coinsShort) {
    eng::SceneManager& scenes = game_.engine.scenes;
    const char* shop = coinsShort ? CoinShop : GemShop;
    const eng::OverlayOptions options = overlayOptions_;
    game_.engine.alerts.show(
        {.title = coinsShort ? "Insufficient Coins" : "Insufficient Gems",
         .message = coinsShort ? "You don't have sufficient coins to make this spin. Get more coins right now!"
                               : "You don't have sufficient gems to make this spin. Get more gems right now!",
         .buttons = {"Next Time", "Get More Now"},
         .onComplete = [&scenes, shop, options](int index) {
             if (index == 2) scenes.showOverlay(shop, options);
         },
         .owner = owner(),
         .defaultButton = 2,
         .cancelButton = 1});
    if (isAutospin_) stopAutoSpin();
    restoreButtons();
    phase_ = BoardPhase::Ready;
}

RoundState& SceneBoard::roundState() {
    // The profile's fields are read afresh: shops, other machines and the bet
    // buttons change them between rounds.
    const app::GameSettings& gs = game_.gameSettings;
    round_.lineMultiplier = gs.lineMultiplier;
    round_.spinCount = spinCount();
    round_.bigWinFrequency = bigWinFrequency();
    round_.totalBoostTimes = gs.totalBoostTimes;
    round_.totalScore = gs.totalScore;
    return round_;
}

void SceneBoard::startSpin() {
    // A round already under way is never joined by a second one.
    if (roundRunning_) return;
    // Nothing spins under a pop-up, a bonus game or an advert: an automatic
    // spin due meanwhile starts once it has gone.
    if (spinCovered()) {
        spinAwaitsOverlay_ = true;
        return;
    }
    spinAwaitsOverlay_ = false;
    app::GameSettings& gs = game_.gameSettings;
    RoundState& state = roundState();

    // 1. Affordability (free spins and re-spins cost nothing).
    const StakeCheck check = checkStake(def_, state, gs.totalAmount, gs.totalGem);
    if (check.refused()) {
        refuseSpin(check.coinsShort);
        return;
    }
    const SpinStart spin = startRound(def_, state, game_.random);
    roundRunning_ = true;
    phase_ = BoardPhase::Spinning;
    // 2. The spin sound, unless music (the free-spin series) plays.
    if (game_.engine.sound && !game_.engine.sound->isChannelPlaying(BackgroundChannel))
        game_.playSound(BackgroundChannel, SpinSound);
    // No control takes a tap while the round runs.
    disableButtons();
    // 4. Clear the last round's presentation before anything moves.
    if (!spin.reSpin) {
        win_->flyStars(*button("Spin"), hud_.levelStar(), roundOwner_);
        if (hooks.hideWildOverlay) hooks.hideWildOverlay();
        win_->clear();
        winAwaitsOverlay_ = false;
        if (hooks.clearRound) hooks.clearRound();
    }
    // Stake, count and the decided round: one write.
    ledgerStaked(gs, def_, spin, state);
    game_.saveProfile();
    outcomeGrid_ = spin.drawn;
    // The reels spin to the drawn grid; the feature and the evaluation follow on their timers.
    reels_->start(outcomeGrid_, roundOwner_);
    if (!spin.featureCells.empty()) {
        afterTicks(eng::ms(reels_->totalSpinTimeMs()), [this, spin] { playFeature(spin); });
    }
    afterTicks(eng::ms(spin.evaluationDelayMs), [this] { evaluateRound(); });
    if (hooks.spinStarted) hooks.spinStarted(spin);
}

void SceneBoard::playFeature(const SpinStart& spin) {
    outcomeGrid_ = spin.featureGrid;
    if (hooks.playFeature) hooks.playFeature(spin);
    else reels_->showGrid(outcomeGrid_);
}

void SceneBoard::evaluateRound() {
    phase_ = BoardPhase::Evaluating;
    app::GameSettings& gs = game_.gameSettings;
    eng::Scheduler& scheduler = game_.engine.scheduler;
    // The round is paid on the terms fixed at its stake: nothing is read
    // afresh from the profile or the board.
    RoundState& state = round_;
    // The round pays what the reels show.
    state.outcomeGrid = outcomeGrid_;
    const RoundResult result = settleRound(def_, state);

    // The last round's lit lines go before this round is shown.
    winningLineIndex_.clear();
    win_->clearBorderList();
    if (hooks.roundSettled) hooks.roundSettled(result);
    // A feature still re-spinning holds the round back: nothing is paid yet.
    if (result.held) {
        after(def_.superSpin.showMs, [this] { startSpin(); });
        roundRunning_ = false;
        phase_ = BoardPhase::Waiting;
        return;
    }
    // The round's overlay is shown at the next frame: until it is up, a Spin
    // pressed would take a stake behind it.
    const bool overlayFollows = result.dispatch.kind != ResultCase::None;
    // Free spins awarded by this round.
    if (result.freeSpinsAwarded) startFreeSpins(result.freeSpinSeriesStarted);
    // Lines lit and the win credited.
    winningLineIndex_ = result.lines.winningLineIndex();
    win_->lightBorders(result.lines.borderVisibleIndex(*def_.data));
    // Win, level-up bonus and score paid: one write.
    game_.countUpInSteps(ledgerSettled(gs, def_, result, state, game_.engine.console));
    game_.saveProfile();
    lastWin_ = result.totalWin;
    if (result.scored) refreshLevel();
    // The series ends or its next spin is timed.
    if (result.freeSpinsEnded) endFreeSpins();
    else if (result.freeSpinFollows) game_.timers.freespinTimerId = after(result.waitMs, [this] { startSpin(); });
    // Outside a series: the spin sound stops and auto-spin takes the next round.
    if (!round_.freeSpins.isFreespin) {
        if (game_.engine.sound && game_.engine.sound->isChannelPlaying(BackgroundChannel))
            game_.engine.sound->stop(BackgroundChannel);
        if (isAutospin_) game_.timers.autospinTimerId = after(result.waitMs, [this] { startSpin(); });
        else if (overlayFollows) buttonsAwaitOverlay_ = true;
        else restoreButtons();
    }
    // The win presented: lines, then the count over the reels. A feature's
    // overlay left up would show between the lit cells: it goes with the win.
    if (!winningLineIndex_.empty()) {
        if (hooks.hideWildOverlay) hooks.hideWildOverlay();
        win_->showWinningLines(winningLineIndex_, roundOwner_);
    }
    // Under a pop-up the count would run unseen: it waits for the pop-up to
    // go (the mega win and the free-spin total count up inside their own).
    if (overlayFollows && result.totalWin > 0) {
        winAwaitsOverlay_ = true;
        pendingWin_ = result.totalWin;
        pendingWinCounted_ = result.dispatch.kind == ResultCase::MegaWin;
    } else {
        win_->presentWin(result.totalWin, outcomeGrid_, roundOwner_);
    }
    // 11. The prompt decides no money: its chance comes from the cosmetic stream.
    const ReviewDecision review = decideReviewPrompt({.isFreespin = round_.freeSpins.isFreespin,
                                                      .isAutospin = isAutospin_,
                                                      .showReview = gs.showReview,
                                                      .totalWin = result.totalWin,
                                                      .spinCount = spinCount(),
                                                      .reviewFrequency = static_cast<int>(gs.reviewFrequency)},
                                                     game_.cosmeticRandom);
    if (review.schedule) {
        gs.reviewFrequency = review.reviewFrequency;
        game_.saveProfile();
        game_.timers.showReviewPageTimerId = after(ReviewPromptDelayMs, [this] { showRatingPrompt(); });
    }
    roundRunning_ = false;
    const bool pending = scheduler.isPending(game_.timers.freespinTimerId) ||
                         scheduler.isPending(game_.timers.autospinTimerId);
    phase_ = pending ? BoardPhase::Waiting : BoardPhase::Ready;
    // The round's pop-up or bonus game; the symbols that start free spins or
    // a pick game pulse a while first, so the player sees what won it.
    const std::vector<Cell> triggers = triggerCells(result.dispatch);
    if (triggers.empty()) {
        dispatch(result.dispatch);
    } else {
        game_.timers.pauseAll(game_.engine.scheduler);
        dispatchPending_ = true;
        win_->markTriggers(triggers, outcomeGrid_, roundOwner_);
        after(static_cast<std::int64_t>(WinPresentation::MarkTriggersMs), [this, d = result.dispatch] {
            dispatchPending_ = false;
            dispatch(d);
        });
    }
    // A wild that paid nothing leaves its overlay up only a while.
    if (result.hits.wildHit && winningLineIndex_.empty() && def_.expandingWild.enabled)
        after(HideWildDelayMs, [this] {
            if (hooks.hideWildOverlay) hooks.hideWildOverlay();
        });
}

std::vector<Cell> SceneBoard::triggerCells(const ResultDispatch& result) const {
    const MachineData& data = *def_.data;
    int symbol = 0;
    const std::vector<int>* reels = nullptr;
    if (result.kind == ResultCase::PickBonus) symbol = data.bonusIndex, reels = &data.bonusLineIndex;
    else if (result.kind == ResultCase::FreeSpinsAwarded) symbol = data.scatterIndex, reels = &data.scatterLineIndex;
    std::vector<Cell> cells;
    if (symbol == 0) return cells;
    for (int reel : *reels)
        for (int row = FirstVisibleRow; row < RowCount; ++row)
            if (reel >= 0 && reel < ReelCount && outcomeGrid_[reel][row] == symbol)
                cells.push_back({.reel = reel, .row = row});
    return cells;
}

void SceneBoard::dispatch(const ResultDispatch& result) {
    if (result.kind == ResultCase::None) return;
    game_.timers.pauseAll(game_.engine.scheduler);
    switch (result.kind) {
    case ResultCase::PickBonus: roundOverlayParams_ = result.pickBonus; break;
    case ResultCase::FreeSpinsAwarded: roundOverlayParams_ = PopupAmount{result.freeSpinNumber}; break;
    case ResultCase::FreeSpinsEnded: roundOverlayParams_ = PopupAmount{result.freeSpinTotalWin}; break;
    // Credited by the round's settlement, before the pop-up shows it.
    case ResultCase::LevelUp: roundOverlayParams_ = PopupAmount{result.levelUpBonus}; break;
    // The round's whole win, held for the count that follows the pop-up.
    case ResultCase::MegaWin: roundOverlayParams_ = PopupAmount{pendingWin_}; break;
    default: roundOverlayParams_ = {}; break;
    }
    if (result.kind == ResultCase::LevelUp) game_.playSound(PopupChannel, LevelUpSound);
    else if (result.playMegaWinSound) game_.playSound(PopupChannel, MegaWinSound);
    eng::OverlayOptions options = overlayOptions_;
    options.params = roundOverlayParams_;
    // A bonus game pays as it is played: nothing may replace it before its result.
    options.carriesPrize = result.kind == ResultCase::PickBonus;
    game_.engine.scenes.showOverlay(std::string(result.overlay), options);
}

void SceneBoard::showRatingPrompt() {
    app::GameContext& game = game_;
    game_.engine.alerts.show({.title = "LIKE THE GAME?",
                              .message = "Please give us a 5-Star Rating. Thanks for your support!",
                              .buttons = {"Rate", "Remind Me Later", "No, Thanks"},
                              .onComplete = [&game](int index) {
                                  if (index == 2) return;
                                  game.gameSettings.showReview = false;
                                  game.saveProfile();
                                  if (index == 1 && game.engine.device)
                                      game.engine.device->openURL(game.settings.rateURL);
                              },
                              .owner = owner(),
                              .defaultButton = 1,
                              .cancelButton = 2});
}

// ---- free spins and auto-spin --------------------------------------------------

void SceneBoard::startFreeSpins(bool seriesStarted) {
    disableButtons();
    if (seriesStarted) {
        // The machine's free-spin loop takes over from its board loop.
        if (game_.engine.sound && game_.engine.sound->isChannelPlaying(MusicChannel))
            game_.engine.sound->stop(MusicChannel);
        game_.playSound(BackgroundChannel, themeMusic(def_.data->theme).freeSpins, -1);
    }
    freeSpinMarker_->isVisible = true;
    freeSpinsLeftText_->isVisible = true;
}

void SceneBoard::endFreeSpins() {
    round_.freeSpins.isFreespin = false;
    round_.freeSpins.freespinLeft = 0;
    // The evaluation that ends the series gives the buttons back (an auto-spin
    // series goes on with its buttons off).
    freeSpinMarker_->isVisible = false;
    freeSpinsLeftText_->isVisible = false;
    if (game_.engine.sound) game_.engine.sound->stopAll();
}

void SceneBoard::stopAutoSpin() {
    isAutospin_ = false;
    autoSpinMarker_->isVisible = false;
    autoSpinMarker_->isHitTestable = false;
    eng::Button* spin = button("Spin");
    spin->setEnabled(false);
    spin->isVisible = true;
    game_.engine.console.print("auto spin is off");
}

void SceneBoard::followOverlay() {
    const eng::SceneManager& scenes = game_.engine.scenes;
    // Frame listeners run after the frame's scene changes: an overlay asked
    // for is up by now, and the buttons beneath it are safe to enable.
    if (buttonsAwaitOverlay_ && !dispatchPending_ && (scenes.overlay() || !scenes.modalOverlayOpenOrComing())) {
        buttonsAwaitOverlay_ = false;
        restoreButtons();
    }
    if (winAwaitsOverlay_ && !dispatchPending_ && !scenes.overlay() && !scenes.modalOverlayOpenOrComing()) {
        winAwaitsOverlay_ = false;
        win_->presentWin(pendingWin_, outcomeGrid_, roundOwner_, pendingWinCounted_);
    }
    if (spinAwaitsOverlay_ && !spinCovered()) startSpin();
}

void SceneBoard::updateAutoBet() {
    if (!spinFinger_ || isAutospin_ || round_.freeSpins.isFreespin) return;
    eng::Button* spin = button("Spin");
    // Only a finger still on Spin, whose press no disable has voided, counts;
    // one held as an overlay, an advert or an alert opens starts nothing beneath it.
    if (!spin->isHeldBy(*spinFinger_) || spinCovered() || game_.engine.alerts.isOpen()) {
        spinFinger_.reset();
        return;
    }
    const std::int64_t now =
        game_.engine.device ? game_.engine.device->milliseconds() : game_.engine.now() / eng::TicksPerMs;
    if (now - pressStartTime_ <= AutospinTimeMs) return;
    isAutospin_ = true;
    autoSpinMarker_->isVisible = true;
    spin->isVisible = false;
    game_.engine.console.print("auto spin is on");
    // The stake disables Spin: the finger's release then only ends its press.
    startSpin();
}

// ---- display -------------------------------------------------------------------

void SceneBoard::updateTotalAmount() {
    const app::GameSettings& gs = game_.gameSettings;
    // updateText sets the anchor too: the balances stay left-aligned.
    auto refresh = [this](eng::Text* text, std::int64_t value, std::int64_t& shown, const char* align = "center") {
        if (value == shown) return;
        shown = value;
        image_.updateText(*text, {.align = std::string(align), .string = U::comma(value)});
    };
    // The framed numbers shrink or group to stay inside their boxes.
    hud_.showBalances(game_.displayedCoins(), gs.totalGem);
    totalBetFit_.show(totalBet(*def_.data, gs.lineMultiplier));
    lastWinFit_.show(lastWin_);
    if (freeSpinsLeftText_) refresh(freeSpinsLeftText_, round_.freeSpins.freespinLeft + 1, shown_.freeSpinsLeft);
}

void SceneBoard::updateCountdown() {
    const std::int64_t left = std::max<std::int64_t>(freeCoinsSecondsLeft(), 0);
    if (left == shown_.countdown) return;
    shown_.countdown = left;
    image_.updateText(*countdownText_, {.string = left <= 0 ? std::string("now!") : U::printTime(left)});
    if (countdownPlate_) sizeCountdownPlate();
}

void SceneBoard::refreshLevel() {
    level_ = levelFromScore(game_.gameSettings.totalScore);
    hud_.showLevel(level_, game_.gameSettings.totalScore);
}

BoardPhase SceneBoard::phase() const {
    // An overlay asked for counts from that moment: the board takes no touch beneath it any more.
    const eng::SceneManager& scenes = game_.engine.scenes;
    if ((scenes.overlay() || scenes.modalOverlayOpenOrComing() || dispatchPending_) && scenes.current() == this)
        return BoardPhase::Overlay;
    if (phase_ == BoardPhase::Ready && hooks.boostPanelOpen && hooks.boostPanelOpen()) return BoardPhase::BoostPanel;
    return phase_;
}

nlohmann::json SceneBoard::dump() const {
    nlohmann::json grid = nlohmann::json::array();
    for (const auto& reel : outcomeGrid_) grid.push_back(reel);
    nlohmann::json enabled = nlohmann::json::object();
    for (const std::string& name : buttonOrder_) enabled[name] = buttons_.at(name)->isEnabled();
    nlohmann::json out = {{"scene", name()},
            {"endingFrameIndex", grid},
            {"winningLineIndex", winningLineIndex_},
            {"lastWin", lastWin_},
            {"freespinLeft", round_.freeSpins.freespinLeft},
            {"isFreespin", round_.freeSpins.isFreespin},
            {"isAutospin", isAutospin_},
            {"useBoostNumber", round_.useBoostNumber},
            {"roundTerms", {{"lineMultiplier", round_.terms.lineMultiplier},
                            {"useBoostNumber", round_.terms.useBoostNumber}}},
            {"freeSpinTotalWin", round_.freeSpins.freeSpinTotalWin},
            {"phase", phaseName(phase())},
            {"buttonsEnabled", enabled}};
    if (hooks.dumpFeatures) hooks.dumpFeatures(out);
    return out;
}

} // namespace machines
