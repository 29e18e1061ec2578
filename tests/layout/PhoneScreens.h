/*
 * A test pairs one entry of Screens with one of Devices, builds a Game on the entry's scene, runs
 * its open step and then inspects the tree that front() returns. The steps run on the harness's
 * simulated clock, so each action is followed by an advance that lets the game react before
 * anything is read. A failed ASSERT inside a step leaves only the function it stands in, so a
 * caller must check for a fatal failure after open. The tables are inline, so every file that
 * includes them shares one copy.
 */
#pragma once
// The screens a player reads and touches on a phone and a tablet, each opened
// in a game at the device's size: shared by the readable-text and the
// touch-area checks.
#include "LayoutKit.h"

#include "lobby/AdvertEntry.h"
#include "lobby/HouseAds.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace layouttest {

using lobby::HouseAdCard;
using morvane::testing::GameHarness;

struct Device {
    std::string name;
    // The size is in CSS px and is multiplied by dpr for the window: the phone opens at 2532 x
    // 1170 pixels, the tablet at 2048 x 1536.
    int cssWidth, cssHeight, dpr;
};
inline const std::vector<Device> Devices = {{"phone", 844, 390, 3}, {"tablet", 1024, 768, 2}};

// A game at the device's size, its adverts the window build's own card.
struct Game {
    // The order matters: the card is built on the harness's engine, the adverts on the card, and
    // only then is the engine pointed at them. Seed and clock are fixed, so a screen comes up the
    // same on each run.
    Game(const std::string& scene, const Device& d) {
        app::GameSettings s = returningPlayer();
        s.totalSpinTimes["SceneBoardTavik"] = 20;
        h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
            .profile = s, .seed = 11, .wallClock = Now, .width = d.cssWidth * d.dpr,
            .height = d.cssHeight * d.dpr, .startScene = scene, .measureText = metrics().back().measure});
        card = std::make_unique<HouseAdCard>(h->engine());
        video = std::make_unique<lobby::HouseVideoAds>(*card);
        // The engine gets a plain pointer while this Game keeps ownership, which is why the
        // destructor has to put the harness's own adverts back.
        h->engine().videoAds = video.get();
        h->advanceMs(1500);
    }
    ~Game() {
        h->engine().videoAds = &h->harness().videoAds();
        card.reset();
    }
    // What the player looks at: the alert, the card, the overlay or the screen.
    const eng::DisplayObject& front() {
        // Tested from the topmost layer down, so an alert over an overlay yields the alert. The
        // answer holds for this moment only; ask again after a step that opens or closes
        // something.
        eng::Engine& e = h->engine();
        if (e.alerts.isOpen()) return e.alerts.layer();
        if (card->isShowing()) return *card->view();
        if (e.scenes.overlay()) return e.scenes.overlay()->view();
        return e.scenes.current()->view();
    }
    std::unique_ptr<GameHarness> h;
    std::unique_ptr<HouseAdCard> card;
    std::unique_ptr<lobby::HouseVideoAds> video;
};

struct Screen {
    // Becomes part of the parameterised test's name, so it must be unique and hold only letters,
    // digits and underscores.
    std::string name;
    std::string scene;
    // Does nothing by default, so a name and a scene are enough for a screen that needs no steps.
    std::function<void(Game&)> open = [](Game&) {};
};

inline void tap(Game& g, const char* name) {
    ASSERT_TRUE(g.h->tap(name)) << name;
    g.h->advanceMs(1500);
}
// The names are kept as pointers, so pass string literals. {"PayTable", "next", "next"} makes
// three taps and lets 4500 ms pass.
inline auto taps(std::vector<const char*> names) {
    return [names](Game& g) {
        for (const char* n : names) tap(g, n);
    };
}
inline auto overlay(const char* name) {
    return [name](Game& g) {
        g.h->engine().scenes.showOverlay(name);
        g.h->advanceMs(1500);
    };
}

inline const std::vector<Screen> Screens = {
    {"lobby", "SceneMenu"},
    {"tavik", "SceneBoardTavik"},
    {"olvex", "SceneBoardOlvex"},
    {"skorra", "SceneBoardSkorra"},
    {"rumel", "SceneBoardRumel"},
    {"lobbyScrolled", "SceneMenu",
     [](Game& g) {
         // The drag is followed by a longer wait than a tap gets, so the carousel is measured
         // after its movement.
         ASSERT_TRUE(g.h->drag("carousel", -400, 0));
         g.h->advanceMs(2000);
     }},
    {"tavikAutoSpin", "SceneBoardTavik",
     [](Game& g) {
         ASSERT_TRUE(g.h->press("Spin"));
         // Spin is held for 1100 ms before the release; the marker asserted below proves that the
         // hold was taken as auto spin and not as a tap.
         g.h->advanceMs(1100);
         g.h->release("Spin");
         g.h->advanceMs(300);
         ASSERT_TRUE(g.h->find("autoSpinMarker")->effectivelyVisible());
     }},
    {"tavikWinBanner", "SceneBoardTavik",
     [](Game& g) {
         // Rounds until one pays: the banner that counts the win up.
         for (int round = 0; round < 40; ++round) {
             // Each round is watched in 40 steps of 100 ms, and the function returns while the
             // banner is still up so that it can be measured. A round without one uses 8 seconds
             // in all before the next tap.
             ASSERT_TRUE(g.h->tap("Spin"));
             for (int step = 0; step < 40; ++step) {
                 g.h->advanceMs(100);
                 const eng::DisplayObject* banner = g.h->find("winBanner");
                 // An open overlay rules the moment out, since front() would then return the
                 // overlay instead of the board with its banner.
                 if (banner && banner->effectivelyVisible() && !g.h->engine().scenes.overlay()) return;
             }
             g.h->advanceMs(3000);
             if (g.h->engine().scenes.overlay()) g.h->engine().scenes.hideOverlay();
             g.h->advanceMs(1000);
         }
         FAIL() << "no round paid";
     }},
    {"options", "SceneMenu", taps({"Option"})},
    {"boardOptions", "SceneBoardTavik", taps({"Option"})},
    {"coinShop", "SceneMenu", taps({"Buy"})},
    {"gemShop", "SceneMenu", taps({"Buy2"})},
    {"specialOffer", "SceneMenu", taps({"Star"})},
    {"fullPageAdvert", "SceneMenu",
     [](Game& g) {
         lobby::AdvertEntry::showFullPage(g.h->game(), "vellora");
         g.h->advanceMs(1500);
     }},
    {"advertCard", "SceneMenu", taps({"FreeCoins"})},
    {"advertCardClosable", "SceneMenu",
     [](Game& g) {
         ASSERT_TRUE(g.card->show());
         // Waits past the card's own delay by half a second, so the wait follows the constant if
         // it changes.
         g.h->advanceMs(HouseAdCard::CloseDelayMs + 500);
     }},
    {"payTavik1", "SceneBoardTavik", taps({"PayTable"})},
    {"payTavik2", "SceneBoardTavik", taps({"PayTable", "next"})},
    {"payTavik3", "SceneBoardTavik", taps({"PayTable", "next", "next"})},
    {"payOlvex1", "SceneBoardOlvex", taps({"PayTable"})},
    {"payOlvex2", "SceneBoardOlvex", taps({"PayTable", "next"})},
    {"payOlvex3", "SceneBoardOlvex", taps({"PayTable", "next", "next"})},
    {"paySkorra1", "SceneBoardSkorra", taps({"PayTable"})},
    {"paySkorra2", "SceneBoardSkorra", taps({"PayTable", "next"})},
    {"paySkorra3", "SceneBoardSkorra", taps({"PayTable", "next", "next"})},
    {"payRumel1", "SceneBoardRumel", taps({"PayTable"})},
    {"payRumel2", "SceneBoardRumel", taps({"PayTable", "next"})},
    {"payRumel3", "SceneBoardRumel", taps({"PayTable", "next", "next"})},
    {"megaWin", "SceneBoardTavik", overlay("SceneBonusMegaWin")},
    {"levelClear", "SceneBoardTavik", overlay("SceneBonusLevelClear")},
    {"freeSpins", "SceneBoardTavik", overlay("SceneBonusFreeSpin")},
    {"freeSpinTotal", "SceneBoardTavik", overlay("SceneBonusFreeSpinTotalWin")},
    {"pickTavik", "SceneBoardTavik", overlay("SceneMiniTavik")},
    {"pickSkorra", "SceneBoardSkorra", overlay("SceneMiniSkorra")},
    {"pickTavikPicked", "SceneBoardTavik",
     [](Game& g) {
         // overlay() only builds the step; the second pair of brackets runs it, so the overlay is
         // up before Item1 is tapped.
         overlay("SceneMiniTavik")(g);
         tap(g, "Item1");
     }},
    {"pickSkorraPicked", "SceneBoardSkorra",
     [](Game& g) {
         overlay("SceneMiniSkorra")(g);
         tap(g, "Item1");
     }},
    {"pickOlvex", "SceneBoardOlvex", overlay("SceneMiniOlvex")},
    {"pickOlvexRisked", "SceneBoardOlvex",
     [](Game& g) {
         overlay("SceneMiniOlvex")(g);
         tap(g, "Risk");
     }},
    {"alert", "SceneBoardTavik",
     [](Game& g) {
         g.h->engine().alerts.show(
             {.title = "Not enough coins", .message = "Buy more coins to keep playing.", .buttons = {"Later", "Shop"}});
         g.h->advanceMs(500);
     }},
};

// GoogleTest finds these by argument-dependent lookup, so they must stay in the namespace of their
// types; without them a failing parameter would be printed as raw bytes.
inline void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }
inline void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

} // namespace layouttest
