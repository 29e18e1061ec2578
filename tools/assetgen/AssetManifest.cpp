#include "tools/assetgen/AssetManifest.h"

#include <algorithm>

namespace assets {
namespace {

// Scale conventions of the screens, so a size below can be checked against
// the design board (640 × 360 units):
// - design scale: pixels = design units (backgrounds, pop-ups, panels);
// - half design scale: pixels = 2 × design units (board and lobby buttons,
//   captions, boost panel buttons);
// - mScale: pixels = design units, never distorted (options, shop and
//   pay-table buttons, HUD frames); mScale / 2: pixels = 2 × units (icons).

AssetEntry picture(std::string_view path, int width, int height) {
    return {.path = path, .kind = Kind::Picture, .width = width, .height = height,
            .frameCount = 1, .frameWidth = width, .frameHeight = height};
}

AssetEntry sheet(std::string_view path, int frameCount, int frameSize, int columns) {
    const int rows = (frameCount + columns - 1) / columns;
    return {.path = path, .kind = Kind::Sheet, .width = frameSize * columns,
            .height = frameSize * rows, .frameCount = frameCount,
            .frameWidth = frameSize, .frameHeight = frameSize};
}

AssetEntry sound(std::string_view path) { return {.path = path, .kind = Kind::Sound}; }

// Symbol sheets: 10 frames of 171 × 171, one column.
constexpr int SymbolFrames = 10;
constexpr int SymbolFrame = 171;

// Pictures whose pressed twin ("…Click.png") has the same size.
struct ButtonSize {
    std::string_view normal;
    std::string_view pressed;
    int width, height;
};

std::vector<AssetEntry> build() {
    std::vector<AssetEntry> list = {
        // Cross-promotion: full pages at 1.3 × mScale, icons like lobby tiles.
        picture("assets/advertising/velloraFullPage.jpg", 480, 270),
        picture("assets/advertising/velloraMenuIcon.png", 360, 440),
        picture("assets/advertising/velloraMenuIconPaid.png", 360, 440),  // once its coins are paid
        picture("assets/advertising/quillonFullPage.jpg", 480, 270),
        picture("assets/advertising/quillonMenuIcon.png", 360, 440),
        picture("assets/advertising/quillonMenuIconPaid.png", 360, 440),

        // Shared board and overlay pictures.
        picture("assets/graphics/advertisementBuy.png", 560, 330),  // design scale
        picture("assets/graphics/alertButton.png", 240, 72),        // alerts: stretched to the button
        picture("assets/graphics/alertButtonClick.png", 240, 72),
        picture("assets/graphics/alertButtonCancel.png", 240, 72),  // an alert's cancelling button
        picture("assets/graphics/alertButtonCancelClick.png", 240, 72),
        picture("assets/graphics/backgroundFrame.png", 640, 360),   // design scale
        picture("assets/graphics/bonusGame.png", 720, 360),         // half design scale
        picture("assets/graphics/boostBackground.png", 92, 250),    // design scale
        sheet("assets/graphics/border.png", 30, 96, 1),              // frame 30 idle (clear)
        picture("assets/graphics/boostCircle2.png", 80, 80),        // half design scale
        picture("assets/graphics/boostCircle3.png", 80, 80),
        picture("assets/graphics/boostCircle4.png", 80, 80),
        picture("assets/graphics/boostCircle5.png", 80, 80),
        picture("assets/graphics/buyCoins.png", 600, 320),          // design scale, at (0, 9)
        picture("assets/graphics/buyGems.png", 600, 320),
        picture("assets/graphics/coin.png", 40, 40),                // mScale / 2
        picture("assets/graphics/coinsBorder.png", 150, 28),        // mScale
        picture("assets/graphics/flyingStar.png", 28, 28),          // design scale
        picture("assets/graphics/symbolGlow.png", 128, 128),        // stretched under a cell
        picture("assets/graphics/winBanner.png", 240, 60),          // stretched to the win's width
        picture("assets/graphics/freeSpins.png", 520, 220),         // design scale
        picture("assets/graphics/freeSpinsWon.png", 420, 240),      // design scale
        picture("assets/graphics/gem.png", 40, 40),                 // mScale / 2
        picture("assets/graphics/gemsBorder.png", 100, 28),         // mScale
        picture("assets/graphics/lastWin.png", 150, 32),            // half design scale
        picture("assets/graphics/levelBar.png", 110, 22),           // stretched to 136 units
        picture("assets/graphics/levelBarBackground.png", 110, 22),
        picture("assets/graphics/levelBarFrame.png", 110, 22),
        picture("assets/graphics/megaWin.png", 460, 260),           // design scale
        picture("assets/graphics/off.png", 96, 36),                 // mScale
        picture("assets/graphics/on.png", 96, 36),
        picture("assets/graphics/optionsBackground.png", 460, 330), // design scale
        picture("assets/graphics/spinAuto.png", 180, 150),          // over Spin, half scale
        picture("assets/graphics/spinFree.png", 180, 150),
        picture("assets/graphics/star.png", 60, 60),                // mScale / 2
        picture("assets/graphics/totalBet.png", 150, 32),           // half design scale
        picture("assets/graphics/unlock.png", 360, 220),            // design scale
        picture("assets/graphics/videoAd.png", 150, 100),            // half design scale
        picture("assets/graphics/videoAdClick.png", 150, 100),

        // Lobby.
        picture("assets/menupage/background.png", 900, 360),        // design scale, 900 units
        picture("assets/menupage/comingSoon.png", 360, 440),        // tiles at mScale / 2
        picture("assets/menupage/lobbyFrame.png", 640, 360),        // design scale
        picture("assets/menupage/rumel.png", 360, 440),
        picture("assets/menupage/skorra.png", 360, 440),
        picture("assets/menupage/slipper.png", 360, 440),
        picture("assets/menupage/star.png", 16, 16),                // design scale, size 0.5..2
        picture("assets/menupage/tavik.png", 360, 440),

        // Olvex.
        picture("assets/olvex/background.png", 640, 360),
        picture("assets/olvex/backgroundImageLeft.png", 252, 420),  // 1 / 1.4 design scale
        picture("assets/olvex/backgroundImageRight.png", 252, 420),
        picture("assets/olvex/bonus1.png", 200, 48),                // half design scale
        picture("assets/olvex/bonus2.png", 240, 48),
        picture("assets/olvex/paytablePanel.png", 1280, 720),     // half scale: the pay table draws the rest
        sheet("assets/olvex/slotGraphics.png", SymbolFrames, SymbolFrame, 1),

        // Rumel.
        picture("assets/rumel/background.png", 640, 360),
        picture("assets/rumel/fireImage.png", 171, 171),            // like a symbol frame
        picture("assets/rumel/fireStackImage.png", 177, 577),
        picture("assets/rumel/paytablePanel.png", 1280, 720),     // half scale: the pay table draws the rest
        sheet("assets/rumel/slotGraphics.png", SymbolFrames, SymbolFrame, 1),
        sheet("assets/rumel/superSpinSprite.png", 30, 192, 6),
        picture("assets/rumel/wildImage.png", 171, 171),

        // Skorra.
        picture("assets/skorra/background.png", 640, 360),
        picture("assets/skorra/bonus.png", 200, 200),               // 1 / 1.3 design scale
        picture("assets/skorra/bonusOpen.png", 200, 200),           // the chest once picked
        picture("assets/skorra/bonus1.png", 560, 52),               // half design scale
        picture("assets/skorra/bonus2.png", 560, 52),
        picture("assets/skorra/bonus3.png", 240, 48),
        picture("assets/skorra/bonus4.png", 240, 48),
        picture("assets/skorra/bonus5.png", 240, 48),
        sheet("assets/skorra/bonusSprite.png", 30, 96, 1),
        picture("assets/skorra/bonusStop.png", 160, 72),            // 1 / 1.3 design scale
        picture("assets/skorra/paytablePanel.png", 1280, 720),     // half scale: the pay table draws the rest
        sheet("assets/skorra/slotGraphics.png", SymbolFrames, SymbolFrame, 1),

        // Sounds.
        sound("assets/sound/freespinSound.wav"),
        sound("assets/sound/megaWinSound.wav"),
        sound("assets/sound/menubackground.wav"),
        sound("assets/sound/openSound.wav"),
        sound("assets/sound/openSoundMiniGame.wav"),
        sound("assets/sound/spinBackgroundSound.wav"),
        sound("assets/sound/wildSound.wav"),
        sound("assets/sound/wildSpriteSound.wav"),
        sound("assets/sound/winLineSound.wav"),
        // The machines' own music, the count-up's coins, the reels' stops,
        // the stings and the clicks.
        sound("assets/sound/betClick.wav"),
        sound("assets/sound/buttonClick.wav"),
        sound("assets/sound/coinRollSound.wav"),
        sound("assets/sound/levelUpSound.wav"),
        sound("assets/sound/olvexBoard.wav"),
        sound("assets/sound/olvexFreeSpins.wav"),
        sound("assets/sound/pickRevealSound.wav"),
        sound("assets/sound/reelStop1.wav"),
        sound("assets/sound/reelStop2.wav"),
        sound("assets/sound/reelStop3.wav"),
        sound("assets/sound/reelStop4.wav"),
        sound("assets/sound/reelStop5.wav"),
        sound("assets/sound/rumelBoard.wav"),
        sound("assets/sound/rumelFreeSpins.wav"),
        sound("assets/sound/skorraBoard.wav"),
        sound("assets/sound/skorraFreeSpins.wav"),
        sound("assets/sound/tavikBoard.wav"),

        // Tavik.
        picture("assets/tavik/background.png", 640, 360),
        picture("assets/tavik/backgroundWild.png", 640, 360),       // design scale, over the board
        picture("assets/tavik/bonus.png", 180, 150),                // 1 / 1.3 design scale
        picture("assets/tavik/bonus1.png", 560, 52),                // half design scale
        picture("assets/tavik/bonus2.png", 560, 52),
        picture("assets/tavik/bonus3.png", 240, 48),
        picture("assets/tavik/bonus4.png", 240, 48),
        picture("assets/tavik/flower.png", 32, 32),                 // design scale, size 0.4..1.2
        picture("assets/tavik/paytablePanel.png", 1280, 720),     // half scale: the pay table draws the rest
        sheet("assets/tavik/slotGraphics.png", SymbolFrames, SymbolFrame, 1),
        sheet("assets/tavik/sprite.png", 20, 96, 1),                 // flying wild
        picture("assets/tavik/wildHeader.png", 720, 180),           // 1 / 3 design scale
        picture("assets/tavik/wildRotate.png", 667, 520),
        sheet("assets/tavik/wildSprite.png", 25, 96, 1),             // wild burst

        {.path = "assets/fonts/Caribbean.otf", .kind = Kind::Font},
    };

    // Buttons: a normal and a pressed picture of one size.
    const ButtonSize buttons[] = {
        {"assets/graphics/back.png", "assets/graphics/backClick.png", 44, 60},         // mScale
        {"assets/graphics/betMinus.png", "assets/graphics/betMinusClick.png", 64, 64},  // half
        {"assets/graphics/betPlus.png", "assets/graphics/betPlusClick.png", 64, 64},
        {"assets/graphics/boost.png", "assets/graphics/boostClick.png", 128, 96},
        {"assets/graphics/boost2.png", "assets/graphics/boost2Click.png", 150, 64},
        {"assets/graphics/boost3.png", "assets/graphics/boost3Click.png", 150, 64},
        {"assets/graphics/boost4.png", "assets/graphics/boost4Click.png", 150, 64},
        {"assets/graphics/boost5.png", "assets/graphics/boost5Click.png", 150, 64},
        {"assets/graphics/boostBuy.png", "assets/graphics/boostBuyClick.png", 150, 64},
        {"assets/graphics/buy.png", "assets/graphics/buyClick.png", 56, 56},
        // Below the seventh shop row (its bottom edge is 17 units above the button centre).
        {"assets/graphics/buyNow.png", "assets/graphics/buyNowClick.png", 140, 32},     // mScale
        {"assets/graphics/close.png", "assets/graphics/closeClick.png", 40, 40},        // mScale
        {"assets/graphics/freeCoins.png", "assets/graphics/freeCoinsClick.png", 150, 100},
        {"assets/graphics/mail.png", "assets/graphics/mailClick.png", 96, 36},          // mScale
        {"assets/graphics/menu.png", "assets/graphics/menuClick.png", 72, 72},
        {"assets/graphics/next.png", "assets/graphics/nextClick.png", 44, 60},          // mScale
        {"assets/graphics/option.png", "assets/graphics/optionClick.png", 72, 72},
        {"assets/graphics/payTable.png", "assets/graphics/payTableClick.png", 96, 64},
        {"assets/graphics/rate.png", "assets/graphics/rateClick.png", 96, 36},          // mScale
        {"assets/graphics/spin.png", "assets/graphics/spinClick.png", 180, 150},
        {"assets/menupage/lobbyBuyCoins.png", "assets/menupage/lobbyBuyCoinsClick.png", 220, 84},
        {"assets/menupage/lobbyCollectFreeCoins.png", "assets/menupage/lobbyCollectFreeCoinsClick.png", 220, 84},
        {"assets/menupage/lobbyFreeCoins.png", "assets/menupage/lobbyFreeCoinsClick.png", 220, 84},
        {"assets/menupage/lobbyMoreGames.png", "assets/menupage/lobbyMoreGamesClick.png", 220, 84},
        {"assets/menupage/lobbyNextWorld.png", "assets/menupage/lobbyNextWorldClick.png", 220, 84},
        {"assets/menupage/lobbyStar.png", "assets/menupage/lobbyStarClick.png", 72, 72},
        {"assets/olvex/risk.png", "assets/olvex/riskClick.png", 240, 96},               // half
        {"assets/olvex/take.png", "assets/olvex/takeClick.png", 240, 96},
    };
    for (const ButtonSize& b : buttons) {
        list.push_back(picture(b.normal, b.width, b.height));
        list.push_back(picture(b.pressed, b.width, b.height));
    }

    std::sort(list.begin(), list.end(),
              [](const AssetEntry& a, const AssetEntry& b) { return a.path < b.path; });
    return list;
}

} // namespace

const std::vector<AssetEntry>& manifest() {
    static const std::vector<AssetEntry> list = build();
    return list;
}

const AssetEntry* find(std::string_view path) {
    const std::vector<AssetEntry>& list = manifest();
    auto it = std::lower_bound(list.begin(), list.end(), path,
                               [](const AssetEntry& e, std::string_view p) { return e.path < p; });
    return it != list.end() && it->path == path ? &*it : nullptr;
}

bool reachesEdges(std::string_view path) {
    static constexpr std::string_view edgeToEdge[] = {
        "assets/graphics/backgroundFrame.png", "assets/menupage/lobbyFrame.png",
        "assets/olvex/backgroundImageLeft.png", "assets/olvex/backgroundImageRight.png",
        "assets/tavik/backgroundWild.png",     "assets/olvex/slotGraphics.png",
        "assets/rumel/slotGraphics.png",       "assets/skorra/slotGraphics.png",
        "assets/tavik/slotGraphics.png",
    };
    if (path.ends_with(".jpg")) return true;  // full pages and backgrounds, opaque
    return std::find(std::begin(edgeToEdge), std::end(edgeToEdge), path) != std::end(edgeToEdge);
}

} // namespace assets
