#pragma once
// The lobby `SceneMenu`: the player's status, the machines as tiles of a
// horizontally dragged carousel, the hourly lobby bonus and the entry points
// to the shops, the options, adverts and the maker's other game.
//
// Built afresh on every visit (entering a machine discards it), so the level
// and the promotion on tile 5 are fixed when it is created. Entering it
// discards every other scene and overlay; overlays opened over it leave its
// per-frame work running underneath. Every profile change is saved at once.
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "lobby/LobbyRules.h"
#include "ui/HeadUpDisplay.h"
#include "ui/UtilityImage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lobby {

class SceneMenu : public eng::Scene {
public:
    // The carousel's drag surface: momentum decay per frame. It scrolls from
    // the second tile in the middle to the last but one, and comes to rest
    // on a tile.
    static constexpr double DragFriction = 0.95;
    static constexpr double BackgroundScrollRatio = 0.5;
    // A touch that moves further than this (design units) from where it began
    // on a tile scrolls the carousel instead of opening the tile.
    static constexpr double TileHandOverDistance = 5;
    static constexpr int FallingStarCount = 45;
    static constexpr double FallingStarShortestMs = 4000;
    static constexpr double FallingStarLongestMs = 10000;
    static constexpr std::int64_t MachineFadeMs = 100;
    static constexpr int MusicChannel = 1;
    static constexpr const char* Music = "assets/sound/menubackground.wav";
    static constexpr int ClickChannel = 0;
    static constexpr const char* ButtonClickSound = "assets/sound/buttonClick.wav";

    explicit SceneMenu(app::GameContext& game);

    void create(const eng::Params& params) override;
    void enter(const eng::Params& params) override;
    void exit() override;
    void relayout() override;

    // The coin shop in its special-offer mode (the `Star` button; the advert
    // step on entering the lobby).
    void showSpecialOffer();
    const std::optional<std::string>& selectedPromotion() const { return selectedPromotion_; }
    std::int64_t level() const { return level_; }

private:
    struct Tile {
        LobbyRules::MachineTile data;
        eng::Picture* normal = nullptr;
        eng::Picture* over = nullptr;
        double initialXLocation = 0;
    };

    void createStatusDisplay();
    void fitStatusTexts();
    void createButtons();
    void createTiles();
    void attachTileTouches();
    void setRestPoints();
    void startCountdown();
    void startFrameWork();
    void stopFrameWork();

    // Per-frame work.
    void syncCarousel();
    void controlSound();
    void updateTotalAmount();
    void refreshBonusCountdown();
    void showRetiredPromotion();

    bool onTileTouch(std::size_t index, const eng::TouchEvent& event);
    void activateTile(const Tile& tile);
    void openMachine(const std::string& scene);
    void onButton(const eng::ButtonEvent& event);
    void collectFreeCoins();
    void grantLobbyBonus(bool withAlert);

    app::GameContext& game_;
    ui::UtilityImage image_;
    ui::HeadUpDisplay hud_;
    std::int64_t level_ = 1;
    std::optional<std::string> selectedPromotion_;
    std::map<std::string, app::Advertising> advertising_;

    eng::Picture* background_ = nullptr;
    eng::DragSurface* surface_ = nullptr;
    eng::Text* countdown_ = nullptr;
    eng::Spinner* spinner_ = nullptr;
    eng::Group* stars_ = nullptr;
    std::map<std::string, eng::Button*> buttons_;
    std::vector<Tile> tiles_;
    double startLocationX_ = 0;

    // Seconds to the next lobby bonus as of the latest frame.
    std::int64_t remaining_ = 0;
    // The machine the "Unlock New World" alert is about.
    std::string pendingUnlock_;
    // Set once a machine scene has been asked for, so a second quick tap
    // does not ask again.
    bool opening_ = false;

    eng::ListenerId countdownListener_;
    std::vector<eng::ListenerId> frameListeners_;
};

} // namespace lobby
