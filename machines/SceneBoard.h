#pragma once
// The board of a slot machine: the reels framed by the head-up display and
// the eleven buttons, and the spin round played on them. One class plays
// every machine from its definition; a machine's own features plug in
// through the two empty layers and the hooks below.
//
// Contracts:
// - Every profile change is saved at once; the board never computes a pay,
//   a draw or a level itself: the round core (machines/RoundCore.h) decides
//   every round at its spin start and evaluation, and the board presents it.
// - A round is a chain of one-shot timers owned by the board's round owner:
//   reel stop and evaluation at totalSpinTime (plus the expanding wild when
//   the wild shows on wildLineIndex), the next automatic spin, the rating
//   prompt. Leaving the board (exit) cancels all of them; only the stepped
//   credit, which is the game's, completes.
// - A round is paid on the terms it was staked on (RoundTerms): the bet,
//   the boost and the machine are copied into the round state at the stake.
// - All buttons are disabled from the start of a round until a round ends in
//   Ready, and through free-spin and auto-spin series; nothing gives them
//   back meanwhile (enableButtons() refuses while a round is under way).
//   A round that opens an overlay (pop-up or bonus game) enables them only
//   once the overlay is up, beneath it. A round that starts free spins or a
//   pick game first marks the symbols that started it for
//   WinPresentation::MarkTriggersMs (the machine's timers paused), then
//   opens the overlay. The win's count waits for the round's pop-up to go.
// - No spin starts while a modal overlay is shown or asked for, or an
//   advert covers the screen: an automatic spin that falls due then starts
//   once it has gone, and a finger held on Spin starts no auto-spin beneath it.
// - Touches are followed finger by finger: auto-spin starts only from the
//   finger that went down on Spin, held there for AutospinTimeMs without the
//   button being disabled meanwhile. A bonus game is
//   opened as an overlay that carries a prize (engine/Scene.h).
// - Display texts are refreshed from the profile on every frame, and only
//   touched when their value changed.
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "machines/MachineDefinition.h"
#include "machines/Reels.h"
#include "machines/RoundCore.h"
#include "machines/RoundRules.h"
#include "machines/WinPresentation.h"
#include "ui/HeadUpDisplay.h"
#include "ui/TextFit.h"
#include "ui/UtilityImage.h"
#include "ui/UtilitySpecialEffect.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace machines {

class SceneBoard;

// What makes one machine's board: its definition, its theme pictures, and
// the plug-ins of its own features.
struct BoardConfig {
    const MachineDefinition* definition = nullptr;
    std::string background;  // "assets/tavik/background.png"
    // Called once at the end of creation: features fill expandingWildLayer()
    // and boostLayer() and set the board's hooks.
    std::function<void(SceneBoard&)> installFeatures;
};

// Where a machine's features join the round.
struct BoardHooks {
    // startSpin step 4, and 1000 ms after an evaluation that found the wild
    // on reel 3 but no winning line.
    std::function<void()> hideWildOverlay;
    // As the reels stop on a spin whose feature changes the grid (the
    // expanding wild). The board has already applied `spin.featureGrid` to
    // outcomeGrid; the hook shows it (without a hook the symbols change
    // at once). The evaluation follows when the feature's time is over.
    std::function<void(const SpinStart& spin)> playFeature;
    // Release of the Boost button (the boost panel toggles).
    std::function<void()> boostPressed;
    // startSpin step 4 of a spin that is no re-spin, after the board cleared
    // its own presentation.
    std::function<void()> clearRound;
    // After the outcome is drawn and the reels have started: what the round
    // core decided at the spin start (a super-spin trigger among it).
    std::function<void(const SpinStart& spin)> spinStarted;
    // evaluateRound, once the round core has settled the round and before the
    // board presents it. A held result (a super-spin re-spin follows) ends the
    // evaluation there: nothing is paid, the buttons stay disabled and the
    // board starts the re-spin after the feature's show time.
    std::function<void(const RoundResult& result)> roundSettled;
    // Adds a feature's state to the board's dump.
    std::function<void(nlohmann::json& dump)> dumpFeatures;
    // The boost panel is open (only Boost and the panel answer then).
    std::function<bool()> boostPanelOpen;
};

// Ready is the only phase in which the board's buttons are enabled.
enum class BoardPhase { Ready, Spinning, Evaluating, Waiting, Overlay, VideoReward, BoostPanel };
const char* phaseName(BoardPhase phase);

class SceneBoard : public eng::Scene {
public:
    // ---- rules of the screen
    static constexpr std::int64_t AutospinTimeMs = 1000;   // press length that starts auto-spin
    static constexpr std::int64_t HideWildDelayMs = 1000;  // wild overlay after a round without a line
    static constexpr std::int64_t VideoRewardDelayMs = 1000;
    static constexpr std::int64_t ResumeDelayMs = 1000;   // a resumed series or bonus game, after entering
    static constexpr std::int64_t MenuFadeMs = 100;
    static constexpr std::int64_t PayTableZoomMs = 50;
    static constexpr std::int64_t OverlayZoomMs = 150;
    static constexpr std::int64_t FreeCoinsGemPrice = 2;
    static constexpr int BackgroundChannel = 1, SoundChannel = 2, PopupChannel = 3;
    // The machine's music, the reels' stops and the buttons' clicks each
    // have a channel of their own, so none cuts another short.
    static constexpr int MusicChannel = 5, ReelStopChannel = 7, ClickChannel = 0;

    static constexpr const char* OpenSound = "assets/sound/openSound.wav";
    static constexpr const char* SpinSound = "assets/sound/spinBackgroundSound.wav";
    static constexpr const char* FreeSpinSound = "assets/sound/freespinSound.wav";
    static constexpr const char* MegaWinSound = "assets/sound/megaWinSound.wav";
    static constexpr const char* BetSound = "assets/sound/betClick.wav";
    static constexpr const char* ButtonClickSound = "assets/sound/buttonClick.wav";
    static constexpr const char* LevelUpSound = "assets/sound/levelUpSound.wav";
    // A machine's music: the loop under the board, and the loop of its free
    // spins (Tavik's is the game's first, FreeSpinSound).
    struct ThemeMusic {
        const char* board;
        const char* freeSpins;
    };
    static ThemeMusic themeMusic(std::string_view theme);
    // The thud of reel `reel` (0-based) coming to rest, a step higher each.
    static const char* reelStopSound(int reel);
    static constexpr const char* CoinShop = "SceneBuyCoins";
    static constexpr const char* GemShop = "SceneBuyGems";
    static constexpr const char* Options = "SceneOption";
    static constexpr const char* Lobby = "SceneMenu";
    static constexpr const char* CachedInterstitial = "myCachedInterstitial";

    SceneBoard(app::GameContext& game, BoardConfig config);
    ~SceneBoard() override;

    void create(const eng::Params& params) override;
    void enter(const eng::Params& params) override;
    void exit() override;
    // Escape leaves for the lobby exactly when the Menu button could; Space
    // and Enter spin exactly when the Spin button could be tapped.
    bool onKey(const std::string& key) override;
    void relayout() override;

    // ---- the round
    void startSpin();
    void evaluateRound();
    // Presentation of a free-spin award (the round core counts the spins):
    // buttons off, music when the series is new, marker and counter shown.
    void startFreeSpins(bool seriesStarted);
    // A free-spin series or a bonus game that a round left under way when
    // the game last ended (the profile's pending round) goes on.
    void resumePendingRound();
    std::string bonusToResume_;  // the overlay name a resumed bonus game opens
    void endFreeSpins();
    void stopAutoSpin();
    void awardFreeCoins(bool withAlert);

    // ---- buttons
    // Gives every button back, unless a round is under way (staked and not
    // yet ended in Ready): then it does nothing.
    void enableButtons();
    void disableButtons();
    eng::Button* button(const std::string& name) const;
    const std::map<std::string, eng::Button*>& buttons() const { return buttons_; }

    // ---- what features and tests use
    BoardHooks hooks;
    app::GameContext& game() { return game_; }
    const MachineDefinition& definition() const { return def_; }
    ui::UtilityImage& image() { return image_; }
    ui::UtilitySpecialEffect& effects() { return effects_; }
    // Owner of every timer, frame task and transition of the visit; destroyed
    // when the board is left.
    eng::OwnerId roundOwner() const { return roundOwner_; }
    eng::Group& expandingWildLayer() { return *expandingWildLayer_; }
    eng::Group& boostLayer() { return *boostLayer_; }
    eng::Picture& backgroundPicture() { return *background_; }
    Reels& reels() { return *reels_; }
    WinPresentation& winPresentation() { return *win_; }
    Grid& outcomeGrid() { return outcomeGrid_; }
    const std::vector<int>& winningLineIndex() const { return winningLineIndex_; }
    // The record the board opened its last pop-up or bonus game with.
    const eng::Params& roundOverlayParams() const { return roundOverlayParams_; }

    int useBoostNumber() const { return round_.useBoostNumber; }
    void setUseBoostNumber(int boost) { round_.useBoostNumber = boost; }
    // The round core's state of this visit, its profile fields read afresh.
    RoundState& roundState();
    const RoundState& round() const { return round_; }
    std::int64_t lastWin() const { return lastWin_; }
    // The framed numbers of the head-up display by their texts' names
    // ("coins", "gems", "level", "totalBet", "lastWin"); null for others.
    // Layout tests show extreme values in them.
    ui::TextFit::FittedNumber* framedNumber(const std::string& textName);
    int freespinLeft() const { return round_.freeSpins.freespinLeft; }
    bool isFreespin() const { return round_.freeSpins.isFreespin; }
    std::int64_t freeSpinTotalWin() const { return round_.freeSpins.freeSpinTotalWin; }
    bool isAutospin() const { return isAutospin_; }
    BoardPhase phase() const;
    // The symbols that start the round's feature pulse before its title opens.
    bool marksTriggers() const { return dispatchPending_; }
    // Seconds until the free coins are due (0 or less: due).
    std::int64_t freeCoinsSecondsLeft() const;

    // The board's state for scripts: see docs/scripting.md ("dump machine").
    nlohmann::json dump() const;

private:
    void createStatusDisplay(eng::Group& root);
    void createButtons(eng::Group& root);
    void onButton(const eng::ButtonEvent& event);
    void onSpinEvent(const eng::ButtonEvent& event);
    void restoreButtons();
    // From the stake until the round (and any series it belongs to) has ended.
    bool roundUnderWay() const;
    // An overlay or an advert is over the board, or on its way: no spin starts.
    bool spinCovered() const;
    void release(const std::string& name);
    void refuseSpin(bool coinsShort);
    void playFeature(const SpinStart& spin);
    void dispatch(const ResultDispatch& result);
    std::vector<Cell> triggerCells(const ResultDispatch& result) const;
    void showRatingPrompt();
    void collectFreeCoins();
    void playVideoReward();
    void changeBet(bool up);
    void refreshLevel();
    void fitStatusTexts();
    void sizeCountdownPlate();
    std::int64_t bigWinFrequency() const;
    std::int64_t& spinCount();
    eng::TimerId after(std::int64_t ms, std::function<void()> fn);
    eng::TimerId afterTicks(eng::Ticks delay, std::function<void()> fn);

    // Per-frame tasks.
    void followOverlay();
    // Keeps the machine's loop playing whenever nothing else holds the music.
    void controlMusic();
    void updateTotalAmount();
    void updateAutoBet();
    void updateCountdown();

    app::GameContext& game_;
    BoardConfig config_;
    const MachineDefinition& def_;
    ui::UtilityImage image_;
    ui::HeadUpDisplay hud_;  // the top bar the lobby shares
    ui::UtilitySpecialEffect effects_;
    eng::Random displayRandom_;  // symbols in passing and line colours only
    std::unique_ptr<Reels> reels_;
    std::unique_ptr<WinPresentation> win_;
    eng::OwnerId roundOwner_ = eng::NoOwner;
    eng::OverlayOptions overlayOptions_;  // effect and time of every overlay the board opens
    eng::Params roundOverlayParams_;

    // Layers and objects of the screen.
    eng::Picture* background_ = nullptr;
    eng::Group* expandingWildLayer_ = nullptr;
    eng::Group* boostLayer_ = nullptr;
    eng::Group* lineLayer_ = nullptr;
    std::map<std::string, eng::Button*> buttons_;
    std::vector<std::string> buttonOrder_;
    eng::Text* totalBetText_ = nullptr;
    eng::Text* lastWinText_ = nullptr;
    eng::Text* freeSpinsLeftText_ = nullptr;
    eng::Text* countdownText_ = nullptr;
    eng::Rect* countdownPlate_ = nullptr;
    ui::TextFit::FittedNumber totalBetFit_, lastWinFit_;
    eng::Picture* autoSpinMarker_ = nullptr;
    eng::Picture* freeSpinMarker_ = nullptr;

    // Values last written to the texts (nothing is touched when unchanged).
    struct Shown {
        std::int64_t coins = -1, gems = -1, totalBet = -1, lastWin = -1, freeSpinsLeft = -1, countdown = -2;
    } shown_;

    // Round state.
    Grid outcomeGrid_{};
    std::vector<int> winningLineIndex_;
    RoundState round_;  // boost, free spins and super spin of this visit
    std::int64_t lastWin_ = 0;
    bool isAutospin_ = false;
    std::optional<int> spinFinger_;  // the finger down on Spin, while its press lasts
    std::int64_t pressStartTime_ = 0;
    bool roundRunning_ = false;  // from startSpin to the end of evaluateRound
    bool buttonsAwaitOverlay_ = false;  // the round ended; its overlay is on its way
    bool spinAwaitsOverlay_ = false;    // an automatic spin fell due under an overlay
    // The symbols that start a feature are marked before its title opens.
    bool dispatchPending_ = false;
    // A win is counted where it can be seen: once the round's pop-up has gone.
    bool winAwaitsOverlay_ = false;
    bool pendingWinCounted_ = false;  // the pop-up counted it already
    std::int64_t pendingWin_ = 0;
    BoardPhase phase_ = BoardPhase::Ready;
    int level_ = 1;
    eng::ListenerId hudTask_, autoBetTask_, countdownTask_, musicTask_;
};

} // namespace machines
