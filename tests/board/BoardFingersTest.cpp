// Several fingers on the Tavik board, and what may change while a round
// runs: a round is paid on the terms it was staked at, nothing unlocks the
// board mid-round, a press can never be left stuck, and no spin starts
// under an advert.
#include "tests/board/BoardFixture.h"

#include "bonus/ResultPopups.h"
#include "bonus/SceneMiniTavik.h"
#include "lobby/HouseAds.h"
#include "machines/RoundCore.h"
#include "machines/RoundRules.h"
#include "machines/MachineCatalog.h"

#include <sstream>

namespace boardtest {
namespace {

// The list serves both fingers of the matrix below: 11 first buttons by 11 second buttons by 5
// timings give 605 cases. A button added here adds a test and a pass in each of the others.
constexpr const char* BoardButtons[] = {"Boost",  "Spin",     "Buy",      "Buy2", "Option", "FreeCoins",
                                        "PlusBet", "MinusBet", "PayTable", "Menu", "VideoAd"};

// What the board staked and paid, round by round, seen through its hooks.
struct RoundLog {
    // Only paid starts are stored. A free spin adds no entry, so its settlement is compared with
    // the last paid stake's terms.
    struct Staked {
        machines::RoundTerms terms;
        std::int64_t stake = 0;
        int gems = 0;
    };
    std::vector<Staked> staked;
    std::int64_t stakes = 0, gems = 0, paid = 0;
    int settled = 0;
    std::vector<std::string> faults;

    // This is called on every frame, because a change of scene can bring a new board. If the hook
    // already holds a tap nothing is done; otherwise taps would nest and one round would be logged
    // many times.
    void attach(SceneBoard& board) {
        if (board.hooks.spinStarted.target<Tap<machines::SpinStart>>()) return;
        // The hook that was there moves into the tap, which calls it after logging, so the board's
        // own listeners still hear everything. The tap keeps a plain pointer to this log, which
        // must therefore outlive the hooks.
        board.hooks.spinStarted = Tap<machines::SpinStart>{this, std::move(board.hooks.spinStarted)};
        board.hooks.roundSettled = Tap<machines::RoundResult>{this, std::move(board.hooks.roundSettled)};
    }
    void on(const machines::SpinStart& spin) {
        if (spin.paid) {
            staked.push_back({spin.terms, spin.stake, spin.gems});
            stakes += spin.stake;
            gems += spin.gems;
        }
    }
    void on(const machines::RoundResult& result) {
        // A held result is not yet a payment; counting it would make the settled count run ahead
        // of the stakes.
        if (result.held) return;
        ++settled;
        // Without a stake there are no terms to compare with, and back() on an empty vector is
        // undefined, so the fault is noted and the rest left out.
        if (staked.empty()) return faults.push_back("a round settled that was never staked");
        const machines::RoundTerms& terms = staked.back().terms;
        if (!(result.terms == terms)) faults.push_back("a round settled on terms other than its stake's");
        // The win is worked out again from the stake's terms: a line pay of 12 at a multiplier of
        // 100 and a boost of 5 must pay 12 * 100 * 5 = 6000.
        if (result.totalWin != result.lines.linePaySum * terms.lineMultiplier * terms.useBoostNumber)
            faults.push_back("a round paid " + std::to_string(result.totalWin) + " on a line pay of " +
                             std::to_string(result.lines.linePaySum) + " staked at " +
                             std::to_string(terms.lineMultiplier) + " x" + std::to_string(terms.useBoostNumber));
        // The level-up bonus is no part of totalWin but reaches the same balance, so both are
        // needed for the coins to add up.
        paid += result.totalWin + result.dispatch.levelUpBonus;
    }

    // Being a named type rather than a lambda, it can be recognised inside a std::function by
    // target(). The former hook may be empty, and calling an empty std::function throws, hence the
    // test before the call.
    template <class T> struct Tap {
        RoundLog* log;
        std::function<void(const T&)> next;
        void operator()(const T& value) const {
            log->on(value);
            if (next) next(value);
        }
    };
};

class BoardFingers : public BoardFixture {
protected:
    // The opening balances are read and the log emptied only after start(), so they belong to the
    // new board and nothing of an earlier case is carried into the sums.
    void startWithLog(std::optional<app::GameSettings> profile) {
        start(std::move(profile));
        log = {};
        credited = pickPaid = 0;
        coinsAtStart = gs().totalAmount;
        gemsAtStart = gs().totalGem;
        log.attach(*board());
    }
    // Time moves a single frame per pass so that a board that has just appeared is tapped before
    // its next frame, and a pick game's total is read while its overlay still exists.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            h->harness().advanceFrames(1);
            if (SceneBoard* b = board()) log.attach(*b);
            followPickGame();
        }
    }
    // A pick game pays as it is played: what it paid is credited when it leaves.
    void followPickGame() {
        // The cast gives null both when no overlay is open and when another kind is, and either
        // means the pick game is over.
        auto* pick = dynamic_cast<bonus::SceneMiniTavik*>(h->engine().scenes.overlay());
        // The game reports a running total, so it replaces the last reading. Totals of 0, 300 and
        // 500 followed by the overlay's leaving credit 500 once; setting pickPaid back to zero
        // stops later frames from crediting it again.
        if (pick) pickPaid = pick->state().totalBonusAmount;
        else if (pickPaid > 0) {
            credited += pickPaid;
            pickPaid = 0;
        }
    }
    // Starting from 10,000 coins, stakes of 3,500, wins of 1,200, a pick game of 500 and no advert
    // give 8,200. Each advert shown counts as one reward.
    std::int64_t expectedCoins() {
        const auto rewards = static_cast<std::int64_t>(h->harness().videoAds().shown.size());
        return coinsAtStart - log.stakes + log.paid + credited + rewards * app::Promotions::videoAdBonusAmount;
    }
    bool allButtonsEnabled() {
        for (const auto& [name, b] : board()->buttons())
            if (!b->isEnabled()) return false;
        return true;
    }
    // Plays whatever the two fingers left open to its end, as a player who
    // wants the board back would, and waits until every credit has landed.
    bool backToReady(std::string& why) {
        // At most 3600 passes are made, so a stuck board ends in a failure with a description and
        // not in an endless loop. Each pass deals with the topmost thing first: an alert, then an
        // overlay, then the scene, and last the board's own phase.
        for (int frame = 0; frame < 30 * 120; ++frame) {
            eng::Engine& e = h->engine();
            SceneBoard* b = board();
            if (e.alerts.isOpen()) {
                const eng::Alert& a = *e.alerts.top();
                h->pressAlert(a.buttons.front());
            } else if (!h->overlay().empty()) {
                const std::string o = h->overlay();
                // The picks go round the nine items: frame 0 taps Item1, frame 80 Item9 and frame
                // 90 Item1 again. The spacing leaves the game ten frames between taps.
                if (o == "SceneMiniTavik" && frame % 10 == 0) h->tap("Item" + std::to_string(1 + frame / 10 % 9));
                else if (o.rfind("SceneBuy", 0) == 0 && frame % 15 == 0) {
                    // The special offer covers the shop with its own close button.
                    eng::DisplayObject* exitAd = h->find("exitAd");
                    // The close button can be in the tree while hidden, so finding it is not
                    // enough; only a visible one is tapped in place of Back.
                    h->tap(exitAd && exitAd->effectivelyVisible() ? "exitAd" : "Back");
                }
                else if (o.rfind("SceneBonus", 0) != 0 && o != "SceneMiniTavik" && frame % 15 == 0) h->tap("Back");
            } else if (!b) {
                // Menu may have taken the player out to the lobby, so the machine is entered
                // again; in any other scene the loop just lets time pass.
                if (h->currentScene() == "SceneMenu" && frame % 15 == 0) h->tap(Tavik);
            } else if (b->isAutospin()) {
                h->tap("autoSpinMarker");
            } else if (b->phase() == BoardPhase::BoostPanel && frame % 15 == 0) {
                h->tap("Boost");
            } else if (b->phase() == BoardPhase::Ready && !h->engine().scenes.hasPending()) {
                if (quietFrames++ > 60) return true;
                frames(1);
                continue;
            }
            // Ready passes skip this through the continue above. Anything else, such as a late
            // pop-up or a round still running, starts the quiet count again.
            quietFrames = 0;
            frames(1);
        }
        std::ostringstream out;
        // The board and the alert may both be missing when the wait fails, so each is tested
        // before it is read.
        out << "the board did not come back to Ready: scene " << h->currentScene() << ", overlay " << h->overlay()
            << ", alert " << (h->alert() ? h->alert()->title : "none") << ", phase "
            << (board() ? machines::phaseName(board()->phase()) : "-");
        why = out.str();
        return false;
    }

    RoundLog log;
    std::int64_t coinsAtStart = 0, gemsAtStart = 0, credited = 0, pickPaid = 0;
    int quietFrames = 0;
};

// ---- terms fixed at the stake ---------------------------------------------------

TEST_F(BoardFingers, aRoundIsSettledOnTheTermsOfItsStakeWhateverChangesMeanwhile) {
    // The core alone: the state's bet and boost move after the stake.
    const machines::MachineDefinition& def = machines::machineNamed("tavik");
    eng::Random rng(5);
    machines::RoundState state{.lineMultiplier = 200, .spinCount = 40};
    const machines::SpinStart spin = machines::startRound(def, state, rng);
    EXPECT_EQ(spin.stake, machines::totalBet(*def.data, 200));
    // Both values move between the stake and the settlement. A settlement that read the live state
    // would multiply the line pay by 10,000,000 and 5 instead of 200 and 1.
    state.lineMultiplier = 10'000'000;
    state.useBoostNumber = 5;
    const machines::RoundResult result = machines::settleRound(def, state);
    EXPECT_EQ(result.terms.lineMultiplier, 200);
    EXPECT_EQ(result.terms.useBoostNumber, 1);
    EXPECT_EQ(result.totalWin, result.lines.linePaySum * 200);

    // The board: the profile's bet, the boost and a stray enable mid-round.
    startWithLog(player());
    ASSERT_TRUE(h->tap("Spin"));
    // Half a second puts the changes inside the running round, after its stake and before its
    // settlement.
    h->advanceMs(500);
    gs().lineMultiplier = 10'000'000;
    board()->setUseBoostNumber(5);
    board()->enableButtons();
    // enableButtons() was just called in mid-round, and it must have had no effect: a button that
    // came on here would let the player act before the round is paid.
    for (const auto& [name, b] : board()->buttons()) EXPECT_FALSE(b->isEnabled()) << name;
    ASSERT_TRUE(advanceUntil([&] { return log.settled == 1; }, 12'000));
    EXPECT_TRUE(log.faults.empty()) << log.faults.front();
    // The size is asserted because the next line indexes the first entry. One entry also shows
    // that the stray enable started no second round.
    ASSERT_EQ(log.staked.size(), 1u);
    EXPECT_EQ(log.staked[0].terms.lineMultiplier, 100);
    // The settlement is logged before its coins have all reached the profile, so the balance is
    // compared only after a wait.
    h->advanceMs(2000);
    // Raising the boost after the stake must not charge gems for this round.
    EXPECT_EQ(gs().totalGem, gemsAtStart);
    EXPECT_EQ(gs().totalAmount, expectedCoins());
}

// ---- a second finger while Spin is held -----------------------------------------

TEST_F(BoardFingers, aSecondFingerOnAnotherButtonLeavesNoPressStuckOnSpin) {
    // The video reward, the boost panel, an overlay and Menu each take Spin from under the held finger.
    for (const char* second : {"VideoAd", "Boost", "Option", "Menu"}) {
        SCOPED_TRACE(second);
        startWithLog(player());
        ASSERT_TRUE(h->press("Spin", 1));
        // Spin has been held for 100 ms only, far less than the 1100 ms with which the auto-spin
        // test below switches it on.
        h->advanceMs(100);
        ASSERT_TRUE(h->tap(second, 2));
        h->advanceMs(100);
        ASSERT_TRUE(h->release("Spin", 1));
        // If the press had stayed stuck, this wait would be long enough for it to turn into
        // auto-spin.
        h->advanceMs(1500);
        // Menu leaves the board, so there may be none to ask.
        if (board()) {
            EXPECT_FALSE(board()->isAutospin());
        }
        // Lifting the first finger must not spin either, since the second finger's button took
        // Spin away before the lift.
        EXPECT_TRUE(log.staked.empty());
        if (std::string_view(second) == "VideoAd") {
            EXPECT_EQ(board()->phase(), BoardPhase::Ready);
            EXPECT_TRUE(allButtonsEnabled());
        }
        std::string why;
        EXPECT_TRUE(backToReady(why)) << why;
        EXPECT_EQ(gs().totalAmount, expectedCoins());
    }
}

TEST_F(BoardFingers, theVideoRewardsSecondHasAPhaseOfItsOwnAndReadyMeansEnabled) {
    startWithLog(player());
    ASSERT_TRUE(h->tap("VideoAd"));
    EXPECT_EQ(board()->phase(), BoardPhase::VideoReward);
    EXPECT_EQ(h->harness().videoAds().shown.size(), 1u);
    // The extra 100 ms carries the clock past the end of the delay, so the phase is read after the
    // change and not on its edge.
    h->advanceMs(SceneBoard::VideoRewardDelayMs + 100);
    EXPECT_EQ(board()->phase(), BoardPhase::Ready);
    EXPECT_TRUE(allButtonsEnabled());
}

// ---- no spin under an advert -------------------------------------------------------

TEST_F(BoardFingers, autoSpinWaitsUnderTheLevelUpAdvertAndGoesOnOnceItIsClosed) {
    // One round from the next level: the level pop-up shows the interstitial card.
    app::GameSettings profile = player();
    profile.totalScore = machines::ScoreToLevelRatio - 0.5;
    startWithLog(profile);
    lobby::HouseAdCard card(h->engine());
    lobby::HouseInterstitials interstitials(card);
    h->engine().interstitials = &interstitials;
    // The engine keeps a plain pointer to the local interstitials. This object is declared after
    // them and so destroyed before them, which puts the harness's own back in time, even when an
    // ASSERT leaves the test early.
    struct Restore {
        GameHarness& h;
        ~Restore() { h.engine().interstitials = &h.harness().interstitials(); }
    } restore{*h};
    interstitials.cache(bonus::CachedInterstitialLocation);

    ASSERT_TRUE(h->press("Spin", 1));
    h->advanceMs(1100);
    ASSERT_TRUE(h->release("Spin", 1));
    ASSERT_TRUE(board()->isAutospin());
    ASSERT_TRUE(advanceUntil([&] { return card.isShowing(); }, 30'000));
    // The stake count and the balance are taken at the moment the card appears; comparing them 15
    // seconds later shows that auto-spin was waiting all that while.
    const std::size_t stakedBeforeCard = log.staked.size();
    const std::int64_t coins = gs().totalAmount;
    // The pop-up closes beneath the card; no spin starts while the card is up.
    h->advanceMs(15'000);
    EXPECT_TRUE(card.isShowing());
    EXPECT_EQ(h->overlay(), "");
    EXPECT_EQ(log.staked.size(), stakedBeforeCard);
    EXPECT_EQ(gs().totalAmount, coins);
    ASSERT_TRUE(card.close());
    // Auto-spin was never pressed again, so a new stake after the card closes proves that it was
    // paused and not switched off.
    ASSERT_TRUE(advanceUntil([&] { return log.staked.size() > stakedBeforeCard; }, 5'000));
}

// ---- the two-finger matrix ----------------------------------------------------------

// When the second finger (B) lands and lifts against the first (A), in ms.
struct Timing {
    const char* name;
    // All four times count from the same start, and a finger's lift must come later than its
    // landing.
    double aDown, aUp, bDown, bUp;
};
constexpr Timing Timings[] = {
    {"B lands before A", 50, 400, 0, 150},
    {"B lands early in A's short press", 0, 300, 100, 200},
    {"B lands during A's long hold", 0, 1300, 400, 500},
    {"B lands after A's second, A still down", 0, 1400, 1100, 1200},
    {"B lands after A has lifted", 0, 300, 400, 500},
};

class TwoFingers : public BoardFingers, public ::testing::WithParamInterface<const char*> {};

TEST_P(TwoFingers, everyPairInEveryOrderAndTimingLeavesNoRoundUnpaidAndTheBoardReady) {
    const std::string a = GetParam();
    for (const char* b : BoardButtons) {
        for (const Timing& t : Timings) {
            const std::string what = a + " then " + b + ", " + t.name;
            SCOPED_TRACE(what);
            startWithLog(player());
            struct Action {
                double at;
                bool down;
                std::string name;
                int finger;
            };
            std::vector<Action> actions{{t.aDown, true, a, 1}, {t.aUp, false, a, 1}, {t.bDown, true, b, 2},
                                        {t.bUp, false, b, 2}};
            // Sorting merges both fingers into one time line: the first timing becomes B down at
            // 0, A down at 50, B up at 150 and A up at 400. Equal times would keep the order of
            // the list.
            std::stable_sort(actions.begin(), actions.end(), [](const Action& x, const Action& y) { return x.at < y.at; });
            const double start = eng::toMs(now());
            bool aDown = false, autoSpinSeen = false;
            for (const Action& act : actions) {
                // Auto-spin may only come on while A is down on Spin.
                while (eng::toMs(now()) - start < act.at) {
                    frames(1);
                    // The flag latches at the first sighting, so auto-spin is judged by whether A
                    // was down when it came on; staying on after A lifts is allowed.
                    if (board() && board()->isAutospin() && !autoSpinSeen) {
                        autoSpinSeen = true;
                        EXPECT_TRUE(aDown && a == "Spin") << "auto-spin came on with no finger held on Spin";
                    }
                }
                // Updated only after the wait above, so the frames leading up to A's lift still
                // count as held.
                if (act.finger == 1) aDown = act.down;
                if (act.down) h->press(act.name, act.finger);
                else h->release(act.name, act.finger);
            }
            frames(3);
            // Both fingers are up by now, so auto-spin seen here for the first time cannot have
            // come from a hold.
            if (board() && board()->isAutospin() && !autoSpinSeen)
                ADD_FAILURE() << "auto-spin came on after the fingers lifted";
            std::string why;
            // An assertion, because the checks below read the board and a final balance, which
            // exist only once everything has been played out.
            ASSERT_TRUE(backToReady(why)) << why;
            for (const std::string& f : log.faults) ADD_FAILURE() << f;
            EXPECT_EQ(static_cast<int>(log.staked.size()), log.settled) << "a round staked was never settled";
            EXPECT_EQ(board()->phase(), BoardPhase::Ready);
            EXPECT_TRUE(allButtonsEnabled());
            EXPECT_EQ(gs().totalAmount, expectedCoins());
            EXPECT_EQ(gs().totalGem, gemsAtStart - log.gems);
            // A fatal failure inside a helper returns from that helper alone, so the loops have to
            // ask for it and stop.
            if (HasFatalFailure()) return;
        }
    }
}

// The button's name becomes the end of the test's name. GoogleTest accepts only letters, digits
// and underscores there and needs each name to be unique, which binds the entries of the list.
INSTANTIATE_TEST_SUITE_P(FirstFinger, TwoFingers, ::testing::ValuesIn(BoardButtons),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace boardtest
