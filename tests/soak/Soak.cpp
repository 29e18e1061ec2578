#include "tests/soak/Soak.h"

#include "app/Settings.h"
#include "app/UtilityBasic.h"
#include "bonus/SceneMiniOlvex.h"
#include "bonus/SceneMiniSkorra.h"
#include "bonus/ResultPopups.h"
#include "bonus/SceneMiniTavik.h"
#include "engine/Random.h"
#include "lobby/HouseAds.h"
#include "lobby/LobbyRules.h"
#include "machines/BoostPanel.h"
#include "machines/RoundCore.h"
#include "machines/SceneBoard.h"
#include "shop/SandboxStore.h"
#include "shop/SceneShop.h"
#include "shop/ShopPacks.h"
#include "tests/support/GameHarness.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace morvane::soak {

namespace {

using app::Economy;
using app::Promotions;
using machines::SceneBoard;

constexpr std::int64_t Now = 1'800'000'000;
// Every stepped credit has arrived this long after its cause (coins in ten
// steps within 450 ms, a bonus game's parts within 950 ms, the video reward
// a second later and then in steps).
constexpr double SettleMs = 1600;
// Longer than any round, free-spin series step or pop-up: nothing moving for
// this long is a stall.
constexpr double StallMs = 120'000;
constexpr std::size_t MaxFailures = 8;
constexpr const char* Lobby = "SceneMenu";
constexpr const char* BoardButtons[] = {"Boost",  "Spin",     "Buy",      "Buy2", "Option", "FreeCoins",
                                        "PlusBet", "MinusBet", "PayTable", "Menu", "VideoAd"};
// Window sizes a player drags or rotates to: landscape, squarer, wider and portrait.
constexpr std::pair<int, int> WindowSizes[] = {{1280, 720}, {800, 600}, {1024, 768}, {2340, 1080}, {720, 1280}};
// Two fingers against each other, in ms from the first one's touch-down:
// the second lands before it, early in a short press, during a long hold,
// after its second has passed, or after it has lifted.
struct FingerTiming {
    double aDown, aUp, bDown, bUp;
};
constexpr FingerTiming FingerTimings[] = {
    {50, 400, 0, 150}, {0, 300, 100, 200}, {0, 1300, 400, 500}, {0, 1400, 1100, 1200}, {0, 300, 400, 500}};

std::int64_t residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

bool isBonusGame(const std::string& name) { return name.rfind("SceneMini", 0) == 0; }
bool isShop(const std::string& name) { return name == shop::CoinShop || name == shop::GemShop; }

std::int64_t freeCoinAmount(std::int64_t level) {
    return std::min<std::int64_t>(level, Economy::freeBonusMaxMultiplier) * Economy::freeBonusMultiplier;
}

class Player;

// The window build's adverts, our own card over every screen, counted as
// they are shown.
struct CountedVideoAds : lobby::HouseVideoAds {
    using HouseVideoAds::HouseVideoAds;
    void show(const std::string& adType, bool backButtonDisabled) override {
        ++shown;
        HouseVideoAds::show(adType, backButtonDisabled);
    }
    std::size_t shown = 0;
};

// Taps on the board's round: every spin start and every settled round pass
// through the soak's ledger before the board's own feature (if any) sees them.
struct SpinTap {
    Player* player;
    std::function<void(const machines::SpinStart&)> next;
    void operator()(const machines::SpinStart& spin) const;
};
struct SettleTap {
    Player* player;
    std::function<void(const machines::RoundResult&)> next;
    void operator()(const machines::RoundResult& result) const;
};

class Player {
public:
    explicit Player(const SoakOptions& o)
        : options_(o),
          h_(testing::GameHarnessOptions{.profile = startProfile(o.machine), .seed = o.seed, .wallClock = Now,
                                         .startScene = o.machine}),
          store_(h_.engine(), app::productPrefix(h_.game().settings, shop::SandboxStore::StoreName)),
          rng_(o.seed * 7919 + 17),
          card_(h_.engine()),
          videoAds_(card_),
          interstitials_(card_) {
        h_.engine().store = &store_;
        h_.engine().videoAds = &videoAds_;
        h_.engine().interstitials = &interstitials_;
        interstitials_.cache(bonus::CachedInterstitialLocation);
        report_.machine = o.machine;
        coinsExpected_ = report_.coinsStart = gs().totalAmount;
        gemsExpected_ = report_.gemsStart = gs().totalGem;
    }

    ~Player() {
        // The game is torn down after the card: it finds the recording services again.
        h_.engine().videoAds = &h_.harness().videoAds();
        h_.engine().interstitials = &h_.harness().interstitials();
    }

    SoakReport run() {
        const std::int64_t frameLimit = options_.rounds * 30 * 90 + 30 * 600;
        const std::int64_t warmUp = std::max<std::int64_t>(options_.rounds / 10, 1);
        std::int64_t sampledAt = 0;
        while (report_.rounds < options_.rounds && report_.frames < frameLimit && !stalled()) {
            step();
            frame();
            if (report_.rounds >= sampledAt + 500 || (report_.rssAfterWarmUpKb == 0 && report_.rounds >= warmUp)) {
                sampledAt = report_.rounds;
                // Only the harness's own records of sounds and lines grow with a run; the game keeps none.
                h_.harness().clearRecords();
                const std::int64_t rss = residentKb();
                if (report_.rssAfterWarmUpKb == 0 && report_.rounds >= warmUp) report_.rssAfterWarmUpKb = rss;
                report_.rssPeakKb = std::max(report_.rssPeakKb, rss);
            }
        }
        if (report_.rounds < options_.rounds) fail(stalled() ? "stalled" : "frame limit reached");
        finish();
        return report_;
    }

    void onSpin(const machines::SpinStart& spin) {
        lastActivity_ = nowMs();
        lastSpin_ = nowMs();
        if (spin.paid) {
            ++report_.paidSpins;
            coinsExpected_ -= spin.stake;
            gemsExpected_ -= spin.gems;
            report_.coinsStaked += spin.stake;
        } else {
            ++report_.unpaidSpins;
        }
        eng::SceneManager& scenes = h_.engine().scenes;
        if (scenes.overlay() || scenes.modalOverlayOpenOrComing()) {
            ++report_.spinsUnderOverlay;
            fail("a spin started under the overlay " + scenes.overlayName());
        }
        const eng::Engine& e = h_.engine();
        if ((e.interstitials && e.interstitials->isShowing()) || (e.videoAds && e.videoAds->isShowing())) {
            ++report_.spinsUnderOverlay;
            fail("a spin started under an advert");
        }
    }

    void onSettled(const machines::RoundResult& result) {
        lastActivity_ = nowMs();
        if (result.held) return;
        ++report_.rounds;
        const std::int64_t levelUpBonus =
            result.dispatch.kind == machines::ResultCase::LevelUp ? result.dispatch.levelUpBonus : 0;
        // What the round pays is what its stake's write decided (a super spin's at its trigger).
        const auto& decided = gs().pendingRound;
        if (!decided || decided->settled || decided->win != result.totalWin || decided->levelUpBonus != levelUpBonus) {
            ++report_.settledOtherwise;
            fail("a round paid " + std::to_string(result.totalWin) + " where its stake decided " +
                 (decided && !decided->settled ? std::to_string(decided->win) : std::string("nothing")));
        }
        credit(result.totalWin);
        credit(levelUpBonus);
        if (autoRoundsLeft_ > 0 && --autoRoundsLeft_ == 0) stopAutoSpinSoon_ = true;
    }

private:
    static app::GameSettings startProfile(const std::string& machine) {
        app::GameSettings s = app::firstRunSettings(Now - 100'000);
        s.firstStartTime = Now - 100'000;
        s.menuBonusStartTime = Now;
        s.startTime = Now;
        s.totalAmount = 2'000'000;
        s.totalGem = 300;
        for (const char* m : {"SceneBoardTavik", "SceneBoardOlvex", "SceneBoardSkorra", "SceneBoardRumel"})
            s.unlockStage[m] = true;
        (void)machine;
        return s;
    }

    app::GameSettings& gs() { return h_.game().gameSettings; }
    eng::Engine& engine() { return h_.engine(); }
    double nowMs() { return eng::toMs(engine().now()); }
    SceneBoard* board() { return dynamic_cast<SceneBoard*>(engine().scenes.current()); }
    std::int64_t level() { return machines::levelFromScore(gs().totalScore); }
    bool chance(int percent) { return rng_.uniform(1, 100) <= percent; }
    bool stalled() { return nowMs() - lastSpin_ > StallMs; }

    void fail(const std::string& what) {
        if (report_.failures.size() >= MaxFailures) return;
        std::ostringstream out;
        out << "round " << report_.rounds << ", " << eng::toMs(engine().now()) / 1000 << " s: " << what
            << " [scene " << engine().scenes.currentName() << ", overlay " << engine().scenes.overlayName()
            << ", alert " << (engine().alerts.top() ? engine().alerts.top()->title : "none") << "]";
        report_.failures.push_back(out.str());
    }

    void credit(std::int64_t coins) {
        if (coins <= 0) return;
        coinsExpected_ += coins;
        report_.coinsCredited += coins;
    }

    // Runs `act` (a tap on a bonus that is due) and tells whether it awarded
    // the free coins of the board or the lobby bonus: each restarts its own
    // clock. A tap can come to nothing (an alert that opens in that very
    // frame cancels it), so what counts is what happened, not what was asked.
    bool whenAwarded(bool lobbyBonus, const std::function<void()>& act) {
        const std::int64_t& clock = lobbyBonus ? gs().menuBonusStartTime : gs().startTime;
        const std::int64_t before = clock;
        act();
        return clock != before;
    }

    void later(double ms, std::function<void()> fn) { steps_.push_back({nowMs() + ms, std::move(fn)}); }
    void tap(const std::string& name) {
        lastActivity_ = nowMs();
        h_.tap(name);
    }

    void frame() {
        h_.harness().advanceFrames(1);
        ++report_.frames;
        if (gs().totalAmount < 0 || gs().totalGem < 0) {
            ++report_.negativeBalances;
            fail("balance below zero: " + std::to_string(gs().totalAmount) + " coins, " +
                 std::to_string(gs().totalGem) + " gems");
        }
        attachToBoard();
        followOverlay();
        // Ready is the one phase with every button enabled.
        if (SceneBoard* b = board(); b && b->phase() == machines::BoardPhase::Ready) {
            for (const auto& [name, button] : b->buttons())
                if (!button->isEnabled()) {
                    fail("the board is Ready with " + name + " disabled");
                    break;
                }
        }
        if (card_.isShowing() != cardUp_) {
            cardUp_ = card_.isShowing();
            if (cardUp_) ++report_.adverts;
        }
    }

    void attachToBoard() {
        SceneBoard* b = board();
        if (!b || b->hooks.spinStarted.target<SpinTap>()) return;
        b->hooks.spinStarted = SpinTap{this, std::move(b->hooks.spinStarted)};
        b->hooks.roundSettled = SettleTap{this, std::move(b->hooks.roundSettled)};
    }

    // ---- overlays: which one is up, and what a bonus game has paid so far

    struct BonusSeen {
        bool active = false;
        std::int64_t total = 0;
        bool resultShown = false;
    };

    void followOverlay() {
        eng::Scene* o = engine().scenes.overlay();
        const eng::OwnerId id = o ? o->owner() : eng::NoOwner;
        if (id != overlayId_) {
            if (bonus_.active) bonusLeft();
            overlayId_ = id;
            overlayOpenedAt_ = nowMs();
            overlayActed_ = 0;
            lastActivity_ = nowMs();
            if (o && isBonusGame(o->name())) {
                bonus_ = {.active = true};
                ++report_.bonusGames;
            }
        }
        if (!bonus_.active || !o) return;
        if (auto* t = dynamic_cast<bonus::SceneMiniTavik*>(o)) bonus_.total = t->state().totalBonusAmount;
        else if (auto* s = dynamic_cast<bonus::SceneMiniSkorra*>(o)) bonus_.total = s->state().totalBonusAmount;
        else if (auto* v = dynamic_cast<bonus::SceneMiniOlvex*>(o)) bonus_.total = v->state().totalBonusAmount;
        eng::DisplayObject* result = o->view().findByName("Result");
        bonus_.resultShown = result && result->isVisible;
    }

    void bonusLeft() {
        credit(bonus_.total);
        if (!bonus_.resultShown) {
            ++report_.prizeOverlaysLostUnpaid;
            fail("a bonus game left before its result, " + std::to_string(bonus_.total) + " paid so far");
        }
        bonus_ = {};
    }

    // ---- the player

    void step() {
        attachToBoard();
        if (report_.frames >= nextResizeFrame_) resize();
        for (std::size_t i = 0; i < steps_.size();) {
            if (steps_[i].at <= nowMs()) {
                auto fn = std::move(steps_[i].fn);
                steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(i));
                fn();
            } else {
                ++i;
            }
        }
        if (!steps_.empty()) return;
        // The advert card takes every touch: it is closed once it may be.
        if (card_.isShowing()) return closeCard();
        if (engine().alerts.isOpen()) return answerAlert();
        // An impatient player: what is on screen is what gets touched, even in
        // the frame before a change that is already on its way.
        if (engine().scenes.overlay()) return playOverlay();
        if (engine().scenes.currentName() == Lobby) return playLobby();
        if (board()) playBoard();
    }

    void closeCard() {
        if (!card_.canClose() || !chance(10)) return;
        lastActivity_ = nowMs();
        // The card is no screen's: a finger on its close button, where it shows.
        eng::DisplayObject* close = card_.view()->findByName(lobby::HouseAdCard::CloseButton);
        if (!close) return fail("the advert card has no close button");
        const auto b = close->contentBounds();
        const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        engine().touch(eng::TouchPhase::Began, x, y);
        later(1000.0 / 30, [this, x, y] { engine().touch(eng::TouchPhase::Ended, x, y); });
    }

    void answerAlert() {
        const eng::Alert& a = *engine().alerts.top();
        auto has = [&](const char* label) { return std::find(a.buttons.begin(), a.buttons.end(), label) != a.buttons.end(); };
        std::string answer = a.buttons.front();
        if (a.title == "Confirm Purchase") {
            answer = chance(90) ? "Buy" : "Cancel";
            if (answer == "Buy") purchased();
        } else if (a.title == "Insufficient Coins" || a.title == "Insufficient Gems") {
            answer = "Get More Now";
            wantPurchase_ = true;
        } else if (a.title == "Speed Up!") {
            if (has("Use Gems") && chance(70)) {
                const bool lobby = engine().scenes.currentName() == Lobby;
                const std::int64_t price = lobby ? lobby::LobbyRules::useBoostNumber : SceneBoard::FreeCoinsGemPrice;
                const std::int64_t amount = lobby ? lobby::LobbyRules::lobbyBonusAmount(level()) : freeCoinAmount(level());
                lastActivity_ = nowMs();
                // An answer is never cut short: pressed, the award is made.
                if (h_.pressAlert("Use Gems")) {
                    gemsExpected_ -= price;
                    credit(amount);
                    ++report_.speedUps;
                }
                return;
            } else if (has("Get Gems") && chance(50)) {
                answer = "Get Gems";
                wantPurchase_ = true;
            } else {
                answer = has("Next Time") ? "Next Time" : a.buttons.front();
            }
        } else if (a.title == "LIKE THE GAME?") {
            answer = chance(50) ? "Remind Me Later" : "No, Thanks";
        } else if (a.title == "Unlock New World") {
            answer = "UNLOCK LATER";
        }
        lastActivity_ = nowMs();
        if (!h_.pressAlert(answer)) fail("could not answer the alert " + a.title + " with " + answer);
    }

    // The sandbox store credits the pack of the row selected in the open shop.
    void purchased() {
        auto* shopScene = dynamic_cast<shop::SceneShop*>(engine().scenes.overlay());
        if (!shopScene) return fail("a purchase confirmed with no shop open");
        const bool coins = engine().scenes.overlayName() == shop::CoinShop;
        const std::int64_t amount =
            shop::Packs::pack(coins ? shop::Currency::Coins : shop::Currency::Gems, shopScene->selectedRow()).amount;
        if (coins) credit(amount);
        else gemsExpected_ += amount;
        ++report_.purchases;
    }

    void playOverlay() {
        const std::string name = engine().scenes.overlayName();
        const double age = nowMs() - overlayOpenedAt_;
        if (isBonusGame(name)) return playBonusGame(name, age);
        if (isShop(name)) return playShop(age);
        // Pop-ups close by themselves; options, pay tables and full-page adverts by Back.
        if (name.rfind("SceneBonus", 0) == 0) return;
        if (age > 600 && overlayActed_++ == 0) tap("Back");
        if (age > 5000) fail("the overlay " + name + " stays open");
    }

    void playBonusGame(const std::string& name, double age) {
        if (age < 1100 || static_cast<int>(age / (1000.0 / 30)) % 5 != 0) return;
        eng::Scene* o = engine().scenes.overlay();
        if (name == "SceneMiniOlvex") {
            auto* risk = dynamic_cast<eng::Button*>(o->view().findByName("Risk"));
            if (!risk || !risk->isEnabled()) return;
            tap(chance(50) ? "Risk" : "Take");
            return;
        }
        const int items = name == "SceneMiniTavik" ? bonus::SceneMiniTavik::ItemCount : bonus::SceneMiniSkorra::ItemCount;
        tap("Item" + std::to_string(rng_.uniform(1, items)));
    }

    void playShop(double age) {
        // The special offer covers the shop with its own two buttons.
        eng::DisplayObject* exitAd = engine().scenes.overlay()->view().findByName("exitAd");
        const bool offer = exitAd && exitAd->effectivelyVisible();
        // The product list is loaded a second after the shop has appeared.
        if (overlayActed_ == 0 && age > 1400) {
            overlayActed_ = 1;
            if (wantPurchase_ || chance(60)) {
                wantPurchase_ = false;
                if (offer) {
                    tap("buyAd");
                } else {
                    tap("Row" + std::to_string(rng_.uniform(1, shop::PackCount)));
                    later(200, [this] { tap("Buy"); });
                }
            }
        } else if (overlayActed_ == 1 && age > 2400) {
            overlayActed_ = 2;
            tap(offer ? "exitAd" : "Back");
        } else if (age > 8000) {
            fail("the shop stays open");
            overlayActed_ = 1;
        }
    }

    void playLobby() {
        const double age = nowMs() - lobbyAt_;
        if (age < 600) return;
        if (!lobbyDone_) {
            lobbyDone_ = true;
            // The lobby bonus, made due by the phone's clock now and then.
            if (chance(50)) {
                h_.harness().clockSeconds(Economy::menuBonusInterval);
                const std::int64_t amount = lobby::LobbyRules::lobbyBonusAmount(level());
                if (whenAwarded(true, [this] { tap("CollectFreeCoins"); })) {
                    ++report_.timedBonuses;
                    credit(amount);
                }
            }
            return;
        }
        tap(options_.machine);
    }

    void playBoard() {
        SceneBoard& b = *board();
        // A finger that held Spin long enough started a series of its own.
        if (b.isAutospin() && autoRoundsLeft_ == 0 && !stopAutoSpinSoon_) autoRoundsLeft_ = rng_.uniform(3, 15);
        if (stopAutoSpinSoon_) {
            // A touch that came to nothing (the board was covered that frame) is tried again.
            if (!b.isAutospin()) {
                stopAutoSpinSoon_ = false;
            } else if (report_.frames % 15 == 0) {
                h_.press("autoSpinMarker");
                h_.release("autoSpinMarker");
                return;
            }
        }
        // The boost panel left open (only Boost answers then): close it.
        if (b.phase() == machines::BoardPhase::BoostPanel && nowMs() - lastActivity_ > 1000) return tap("Boost");
        if (b.phase() != machines::BoardPhase::Ready) return;
        lobbyDone_ = false;
        if (nowMs() - lastActivity_ >= SettleMs) checkLedger();
        const int r = rng_.uniform(1, 100);
        if (r <= 55) {
            tap("Spin");
        } else if (r <= 62) {
            // Held for more than a second: an auto-spin series, stopped after a few rounds.
            ++report_.autoSpinSeries;
            autoRoundsLeft_ = rng_.uniform(3, 15);
            h_.press("Spin");
            lastActivity_ = nowMs();
            later(1100, [this] { h_.release("Spin"); });
        } else if (r <= 68) {
            ++report_.betChanges;
            tap(chance(50) ? "PlusBet" : "MinusBet");
        } else if (r <= 72) {
            ++report_.boostChanges;
            tap("Boost");
            const int boost = rng_.uniform(2, 5);
            later(300, [this, boost] { tap(machines::BoostPanel::buttonName(boost)); });
            later(600, [this] { tap("Boost"); });
        } else if (r <= 76) {
            if (chance(50)) h_.harness().clockSeconds(Economy::bonusInterval);
            const std::int64_t amount = freeCoinAmount(level());
            if (whenAwarded(false, [this] { tap("FreeCoins"); })) {
                ++report_.timedBonuses;
                credit(amount);
            }
        } else if (r <= 78) {
            const std::size_t shown = videoAds_.shown;
            tap("VideoAd");
            if (videoAds_.shown > shown) {
                ++report_.videoRewards;
                credit(Promotions::videoAdBonusAmount);
            }
        } else if (r <= 83) {
            wantPurchase_ = chance(70);
            tap(chance(60) ? "Buy" : "Buy2");
        } else if (r <= 85) {
            tap(chance(50) ? "PayTable" : "Option");
        } else if (r <= 87) {
            ++report_.lobbyVisits;
            lobbyAt_ = nowMs();
            tap("Menu");
        } else if (r <= 90) {
            twoFingers();
        } else {
            // A rest: the ledger is checked once everything has arrived.
            later(SettleMs + 100, [] {});
        }
    }

    // Two board buttons, each under its own finger, at one of the timings.
    // Whatever a touch sets off is accounted for as it happens.
    void twoFingers() {
        ++report_.twoFingerTaps;
        const std::string a = BoardButtons[rng_.uniform(0, 10)], b = BoardButtons[rng_.uniform(0, 10)];
        const FingerTiming& t = FingerTimings[rng_.uniform(0, 4)];
        lastActivity_ = nowMs();
        later(t.aDown, [this, a] { finger(a, 1, true); });
        later(t.aUp, [this, a] { finger(a, 1, false); });
        later(t.bDown, [this, b] { finger(b, 2, true); });
        later(t.bUp, [this, b] { finger(b, 2, false); });
    }

    void finger(const std::string& name, int id, bool down) {
        lastActivity_ = nowMs();
        const std::size_t videos = videoAds_.shown;
        const std::int64_t freeCoinsClock = gs().startTime;
        const std::int64_t amount = freeCoinAmount(level());
        const bool onBoard = board() != nullptr;
        if (down) h_.press(name, id);
        else h_.release(name, id);
        if (videoAds_.shown > videos) {
            ++report_.videoRewards;
            credit(Promotions::videoAdBonusAmount);
        }
        if (gs().startTime != freeCoinsClock) {
            ++report_.timedBonuses;
            credit(amount);
        }
        if (onBoard && engine().scenes.hasPending() && name == "Menu") {
            ++report_.lobbyVisits;
            lobbyAt_ = nowMs();
        }
    }

    // The window changes size at any moment: mid-round, under an overlay or an alert.
    void resize() {
        const auto [w, hgt] = WindowSizes[rng_.uniform(0, static_cast<int>(std::size(WindowSizes)) - 1)];
        engine().setWindowSize(w, hgt);
        ++report_.resizes;
        nextResizeFrame_ = report_.frames + rng_.uniform(300, 6000);
    }

    void checkLedger() {
        ++report_.ledgerChecks;
        if (gs().totalAmount == coinsExpected_ && gs().totalGem == gemsExpected_) return;
        ++report_.ledgerMismatches;
        fail("ledger: " + std::to_string(gs().totalAmount) + " coins, expected " + std::to_string(coinsExpected_) +
             "; " + std::to_string(gs().totalGem) + " gems, expected " + std::to_string(gemsExpected_));
        coinsExpected_ = gs().totalAmount;
        gemsExpected_ = gs().totalGem;
    }

    // Winds down: the series stopped, every overlay and alert answered, every
    // credit arrived; then the last ledger check.
    void finish() {
        for (int i = 0; i < 30 * 600; ++i) {
            SceneBoard* b = board();
            if (b && b->isAutospin()) {
                h_.press("autoSpinMarker");
                h_.release("autoSpinMarker");
            }
            if (card_.isShowing()) card_.close();
            else if (engine().alerts.isOpen()) answerAlert();
            else if (engine().scenes.overlay()) playOverlay();
            else if (engine().scenes.currentName() == Lobby) tap(options_.machine);
            const bool atRest = b && b->phase() == machines::BoardPhase::Ready && !card_.isShowing() &&
                                !engine().alerts.isOpen() &&
                                !engine().scenes.overlay() && !engine().scenes.hasPending();
            if (atRest && nowMs() - lastActivity_ >= SettleMs) break;
            frame();
        }
        checkLedger();
        report_.coinsEnd = gs().totalAmount;
        report_.gemsEnd = gs().totalGem;
        report_.coinsExpected = coinsExpected_;
        report_.gemsExpected = gemsExpected_;
        report_.virtualHours = nowMs() / 3'600'000.0;
        h_.harness().clearRecords();
        report_.rssEndKb = residentKb();
        report_.rssPeakKb = std::max(report_.rssPeakKb, report_.rssEndKb);
    }

    struct Step {
        double at;
        std::function<void()> fn;
    };

    SoakOptions options_;
    testing::GameHarness h_;
    shop::SandboxStore store_;
    eng::Random rng_;
    lobby::HouseAdCard card_;
    CountedVideoAds videoAds_;
    lobby::HouseInterstitials interstitials_;
    SoakReport report_;
    std::int64_t coinsExpected_ = 0, gemsExpected_ = 0;
    std::vector<Step> steps_;
    double lastActivity_ = 0, lastSpin_ = 0;
    eng::OwnerId overlayId_ = eng::NoOwner;
    double overlayOpenedAt_ = 0;
    int overlayActed_ = 0;
    BonusSeen bonus_;
    bool wantPurchase_ = false;
    int autoRoundsLeft_ = 0;
    bool stopAutoSpinSoon_ = false;
    double lobbyAt_ = 0;
    bool lobbyDone_ = false;
    std::int64_t nextResizeFrame_ = 900;
    bool cardUp_ = false;
};

void SpinTap::operator()(const machines::SpinStart& spin) const {
    player->onSpin(spin);
    if (next) next(spin);
}

void SettleTap::operator()(const machines::RoundResult& result) const {
    player->onSettled(result);
    if (next) next(result);
}

} // namespace

std::string SoakReport::summary() const {
    std::ostringstream out;
    out << machine << ": " << rounds << " rounds (" << paidSpins << " paid spins, " << unpaidSpins
        << " free or re-spins, " << autoSpinSeries << " auto-spin series, " << bonusGames << " bonus games, "
        << purchases << " purchases, " << timedBonuses << " timed bonuses, " << speedUps << " speed-ups, "
        << videoRewards << " video rewards, " << betChanges << " bet and " << boostChanges << " boost changes, "
        << lobbyVisits << " lobby visits, " << twoFingerTaps << " two-finger taps, " << resizes
        << " resizes, " << adverts << " adverts) in " << virtualHours << " h of play; coins " << coinsStart << " - "
        << coinsStaked << " staked + " << coinsCredited << " credited = " << coinsExpected << ", held " << coinsEnd
        << "; gems " << gemsStart << " -> " << gemsExpected << ", held " << gemsEnd << "; ledger checks "
        << ledgerChecks << ", mismatches " << ledgerMismatches << "; balances below zero " << negativeBalances << "; paid other than decided " << settledOtherwise
        << "; spins under an overlay " << spinsUnderOverlay << "; bonus games lost unpaid " << prizeOverlaysLostUnpaid
        << "; resident memory after warm-up " << rssAfterWarmUpKb << " KB, peak " << rssPeakKb << " KB, end "
        << rssEndKb << " KB";
    return out.str();
}

SoakReport runSoak(const SoakOptions& options) {
    Player player(options);
    return player.run();
}

} // namespace morvane::soak
