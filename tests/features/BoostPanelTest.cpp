/*
 * Drives the boost panel by touch and checks which boost is chosen, what is drawn and which
 * buttons respond. The fixture plays the board: it holds the boost number, which the panel reads
 * and writes through callbacks, and the buttons, which the panel switches on and off. A tap on
 * Boost reaches the panel's toggle through the button's own handler, while taps on the panel's
 * switches go straight to the panel. The same helper compares switches and markers with the
 * expected boost after taps, openings and refreshes.
 */
#include "machines/BoostPanel.h"

#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using machines::BoostPanel;

// The panel under a row of stand-in board buttons (drawn above it, as on
// the board), whose presses are counted.
struct PanelBoard : featuretest::Board {
    // The panel is created in root before the buttons, and this order puts the buttons above it.
    // The callbacks capture this, so the board must stay where it was built; they read its members
    // at the time of each call.
    PanelBoard() {
        panel = std::make_unique<BoostPanel>(
            game, image,
            BoostPanel::Board{.useBoostNumber = [this] { return useBoostNumber; },
                              .setUseBoostNumber = [this](int boost) { useBoostNumber = boost; },
                              .enableButtons = [this] { setAll(true); },
                              .disableButtons = [this] { setAll(false); },
                              .openGemShop = [this] { ++gemShopOpened; }});
        panel->create(root);
        const app::GameTables& g = game.tables;
        ui::ButtonFileList files;
        ui::LocationList at;
        std::vector<ui::ButtonHandler> events;
        for (const char* name : {"Boost", "Spin", "Menu", "PayTable"}) {
            files.push_back({"assets/graphics/spin.png", "assets/graphics/spinClick.png"});
            // Capturing name copies just a pointer, which stays valid because it points to a
            // string literal.
            events.push_back([this, name](const eng::ButtonEvent& e) {
                if (e.phase != "ended") return;
                ++released[name];
                // The handler hands over the pressed button. disableButtons switches off Boost
                // along with the rest, yet Boost has to respond while the panel is open, so toggle
                // needs to know which button to keep alive.
                if (std::string(name) == "Boost") panel->toggle(e.target);
            });
        }
        at = {{-272, 146}, {274, 128}, {-296, -160}, {-192, 156}};
        // Files, names, locations and handlers are matched by position, so all four lists must
        // keep the order Boost, Spin, Menu, PayTable.
        buttons = image.newGeneralButtonArray(root, {.file = files,
                                                     .name = {"Boost", "Spin", "Menu", "PayTable"},
                                                     .location = at,
                                                     .scale = ui::Scale{g.xScale / 2, g.yScale / 2},
                                                     .event = events});
    }
    // Works on whatever the map holds; until the constructor has filled it, a call changes
    // nothing.
    void setAll(bool enabled) {
        for (auto& [name, b] : buttons) b->setEnabled(enabled);
    }
    bool tap(const std::string& name) { return harness.tap(name); }
    // Touches an object at its centre, as a finger would.
    void touch(const eng::DisplayObject& obj) {
        // Works from the object's bounds and not from its name, so it can also press the spot
        // where a hidden object lies. The 34 ms between down and up are just over one frame of
        // 33.3 ms.
        const auto r = obj.contentBounds();
        const double x = (r.xMin + r.xMax) / 2, y = (r.yMin + r.yMax) / 2;
        engine().touch(eng::TouchPhase::Began, x, y);
        advanceMs(34);
        engine().touch(eng::TouchPhase::Ended, x, y);
    }
    // Which boost every part of the panel shows: 1 when none.
    void expectShows(int boost) {
        // Boosts run from 2 to 5 and the arrays from 0 to 3, hence n - 2. For boost 3, index 1
        // shows its chosen switch and its marker while the other three show their not-chosen
        // switches. With 1 no index matches, so four not-chosen switches are left and no marker.
        for (int n = 2; n <= 5; ++n) {
            const int i = n - 2;
            SCOPED_TRACE(testing::Message() << "boost " << n);
            EXPECT_EQ(panel->boostSwitchOnArray()[i]->isVisible, n != boost);
            EXPECT_EQ(panel->boostSwitchOffArray()[i]->isVisible, n == boost);
            EXPECT_EQ(panel->useBoostImage()[i]->isVisible, n == boost);
        }
    }

    // 1 stands for no boost.
    int useBoostNumber = 1;
    int gemShopOpened = 0;
    std::unique_ptr<BoostPanel> panel;
    std::map<std::string, eng::Button*> buttons;
    std::map<std::string, int> released;
};

TEST(BoostPanel, startsHiddenOutOfSightWithNoBoostAndItsPartsInOrder) {
    PanelBoard b;
    BoostPanel& p = *b.panel;
    EXPECT_FALSE(p.isOpen());
    EXPECT_EQ(p.moveDistance(), b.engine().content().visibleHeight);
    // The closed panel is shifted down by one full visible height.
    EXPECT_EQ(p.group()->y, p.moveDistance());
    const auto& c = b.engine().content();
    EXPECT_GT(p.background()->contentBounds().yMin + p.group()->y, c.visibleY + c.visibleHeight);
    b.expectShows(1);

    // Background, Buy, the four not-chosen, the four chosen; markers outside.
    const auto& kids = p.group()->children();
    // Background, Buy and two sets of four switches make ten children.
    ASSERT_EQ(kids.size(), 10u);
    EXPECT_EQ(kids[0].get(), p.background());
    EXPECT_EQ(kids[1].get(), p.buyButton());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kids[2 + i].get(), p.boostSwitchOnArray()[i]);
        EXPECT_EQ(kids[6 + i].get(), p.boostSwitchOffArray()[i]);
        // Both switches of a boost share one name. A tap by name therefore works whichever of the
        // two is showing.
        EXPECT_EQ(p.boostSwitchOnArray()[i]->name, "Use" + std::to_string(i + 2));
        EXPECT_EQ(p.boostSwitchOffArray()[i]->name, "Use" + std::to_string(i + 2));
        // The markers belong to root and not to the panel's group, so they stay in view when the
        // panel is closed.
        EXPECT_EQ(p.useBoostImage()[i]->parent(), &b.root);
        EXPECT_EQ(p.useBoostImage()[i]->file(), "assets/graphics/boostCircle" + std::to_string(i + 2) + ".png");
    }
    // Both pictures of a button are its state's picture.
    EXPECT_EQ(p.boostSwitchOnArray()[1]->file(), "assets/graphics/boost3.png");
    EXPECT_EQ(p.boostSwitchOnArray()[1]->pressedFile(), "assets/graphics/boost3.png");
    EXPECT_EQ(p.boostSwitchOffArray()[1]->file(), "assets/graphics/boost3Click.png");
    EXPECT_EQ(p.boostSwitchOffArray()[1]->pressedFile(), "assets/graphics/boost3Click.png");

    // Open, it stands at its design place: bottom centre at (−248, 103.5).
    b.tap("Boost");
    ASSERT_TRUE(p.isOpen());
    const auto r = p.background()->contentBounds();
    const eng::Point place = b.image.place({-248, 103.5});
    EXPECT_NEAR((r.xMin + r.xMax) / 2, place.x, 1e-6);
    EXPECT_NEAR(r.yMax, place.y, 1e-6);
    // Every button lies inside the background.
    for (const eng::Button* btn : {p.buyButton(), p.boostSwitchOnArray()[3]}) {
        const auto br = btn->contentBounds();
        EXPECT_GE(br.yMin, r.yMin);
        EXPECT_LE(br.yMax, r.yMax);
        EXPECT_GE(br.xMin, r.xMin);
        EXPECT_LE(br.xMax, r.xMax);
    }
}

TEST(BoostPanel, choosingByTapLeavesOneBoostChosen) {
    struct Case {
        std::vector<int> taps;
        int boost;
    };
    const Case cases[] = {
        {{2}, 2},
        {{3, 5}, 5},        // another choice replaces the first
        {{3, 3}, 1},        // the chosen one again turns the boost off
        {{5, 2, 4}, 4},
        {{4, 4, 4}, 4},
        {{}, 1},
    };
    for (const Case& c : cases) {
        // Each case needs a new board, as the boost chosen in one would change what the next one's
        // taps do.
        PanelBoard b;
        b.tap("Boost");
        // The second tap on the same boost lands on its chosen switch and turns it off. Taps 4, 4,
        // 4 therefore go from 1 to 4, back to 1 and to 4 again.
        for (int n : c.taps) ASSERT_TRUE(b.tap(BoostPanel::buttonName(n)));
        SCOPED_TRACE(testing::Message() << "taps " << c.taps.size() << " → " << c.boost);
        EXPECT_EQ(b.useBoostNumber, c.boost);
        b.expectShows(c.boost);
        // Closing keeps the choice and its marker.
        b.tap("Boost");
        EXPECT_FALSE(b.panel->isOpen());
        EXPECT_EQ(b.useBoostNumber, c.boost);
        for (int n = 2; n <= 5; ++n) EXPECT_EQ(b.panel->useBoostImage()[n - 2]->isVisible, n == c.boost);
    }
}

TEST(BoostPanel, whileOpenOnlyBoostAndThePanelRespond) {
    PanelBoard b;
    b.tap("Boost");
    ASSERT_TRUE(b.panel->isOpen());
    for (const char* name : {"Spin", "Menu", "PayTable"}) {
        EXPECT_FALSE(b.buttons[name]->isEnabled()) << name;
        // The result of the tap is ignored on purpose; what counts is that the button's handler
        // did not run.
        b.tap(name);
        EXPECT_EQ(b.released[name], 0) << name;
    }
    EXPECT_TRUE(b.buttons["Boost"]->isEnabled());
    b.tap("Use4");
    EXPECT_EQ(b.useBoostNumber, 4);
    b.touch(*b.panel->buyButton());
    EXPECT_EQ(b.gemShopOpened, 1);

    b.tap("Boost");
    EXPECT_FALSE(b.panel->isOpen());
    EXPECT_EQ(b.panel->group()->y, b.panel->moveDistance());
    // Closing must bring back each button that opening switched off.
    for (auto& [name, button] : b.buttons) EXPECT_TRUE(button->isEnabled()) << name;
    b.tap("Spin");
    EXPECT_EQ(b.released["Spin"], 1);
    // Closed, the panel is out of reach.
    EXPECT_FALSE(b.panel->group()->effectivelyVisible());
    // Index 1 is boost 3, so a touch that still reached the closed panel would change the number
    // from 4.
    b.touch(*b.panel->boostSwitchOnArray()[1]);
    EXPECT_EQ(b.useBoostNumber, 4);
}

TEST(BoostPanel, refreshFollowsTheBoardsBoost) {
    PanelBoard b;
    // The number is set behind the panel's back. Nothing tells the panel, so it shows the new
    // boost after a refresh reads it through the callback.
    b.useBoostNumber = 3;
    b.panel->refreshBoostPanel();
    b.expectShows(3);
    b.useBoostNumber = 1;
    b.panel->refreshBoostPanel();
    b.expectShows(1);
    // Opening refreshes too.
    b.useBoostNumber = 5;
    // No refresh is called here: the tap that opens the panel has to bring the switches up to date
    // by itself.
    b.tap("Boost");
    b.expectShows(5);
}

} // namespace
