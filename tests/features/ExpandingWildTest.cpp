/*
 * Plays the expanding wild feature on a small board and checks pictures, timing, sounds and the
 * final grid. A fixed grid is shown as sprite frames, the rule picks the extra wilds for it, and
 * the feature then turns reel 3 wild and flies the extras in one by one. Tests must call start
 * before at, since times count from the last start. The closing grid is compared with the one the
 * rule returned, because the round is paid from that.
 */
#include "machines/ExpandingWild.h"

#include "machines/ExpandingWildRules.h"
#include "machines/MachineCatalog.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using machines::Cell;
using machines::ExpandingWildFeature;
using machines::Grid;

const machines::MachineData& tavik() { return machines::tavikData(); }
// Symbol numbers double as frame numbers of the symbol sheet, so this is also the sheet's last
// frame.
constexpr int Wild = 10;

// Reels 1 and 2 all symbol 3, the wild on reel 3's top row, reels 4 and 5
// all symbols that match nothing before them: every line pays 3 of a kind
// until the extra wilds lengthen it.
Grid testGrid() {
    Grid g{};
    g[0] = {3, 3, 3, 3};
    g[1] = {3, 3, 3, 3};
    // Index 1 is the top row of the window; index 0 lies one row above it.
    g[2] = {1, Wild, 2, 4};
    g[3] = {6, 6, 6, 6};
    g[4] = {7, 7, 7, 7};
    return g;
}

struct WildBoard : featuretest::Board {
    // The symbols are created before the layer, so the feature's objects are drawn above the
    // reels. The test grid is shown before the feature is built.
    explicit WildBoard(std::uint64_t seed = 7, bool soundOn = true) : Board(seed, soundOn) {
        const app::GameTables& g = game.tables;
        ui::LocationMatrix corners(machines::ReelCount);
        ExpandingWildFeature::Geometry geo;
        for (int reel = 0; reel < machines::ReelCount; ++reel)
            for (int row = 0; row < machines::RowCount; ++row)
                corners[reel].push_back({geo.firstLocation.x + reel * geo.reelPitch,
                                         geo.firstLocation.y + (row - machines::FirstVisibleRow) * geo.rowPitch});
        // The sheet's cells are 171 pixels square and are scaled to 88 by 92.25 design units. The
        // corners count rows from the first visible one, which places row 0 one pitch above the
        // window.
        symbols = image.createSpriteMatrix(
            root, {.file = std::string(tavik().symbolSheet),
                   .location = corners,
                   .scale = ui::Scale{g.xScale * 88 / 171, g.yScale * 92.25 / 171},
                   .align = std::string("lefttop"),
                   .width = 171,
                   .height = 171,
                   .numFrames = 10});
        show(testGrid());
        layer = root.insert(eng::make<eng::Group>());
        wild = std::make_unique<ExpandingWildFeature>(game, image, effects, owner, tavik(), symbols);
        wild->create(*layer);
    }
    void show(const Grid& grid) {
        for (int reel = 0; reel < machines::ReelCount; ++reel)
            for (int row = 0; row < machines::RowCount; ++row) symbols[reel][row]->setFrame(grid[reel][row]);
    }
    // Reads the grid back from the sprites, the row above the window included, so it can be
    // compared with a grid from the rules.
    Grid shown() const {
        Grid g{};
        for (int reel = 0; reel < machines::ReelCount; ++reel)
            for (int row = 0; row < machines::RowCount; ++row) g[reel][row] = symbols[reel][row]->frame();
        return g;
    }
    eng::Point screen(ui::Location l) const { return image.place(l); }
    // Starts the feature on the rule's change of the test grid.
    machines::expanding::ExpandedGrid start() {
        // A generator of its own with a fixed seed makes the rule choose the same cells at each
        // start, whatever seed the board was given.
        eng::Random rng{99};
        auto change = machines::expanding::expand(machines::machineNamed("tavik"), testGrid(), rng);
        // Noted before the feature begins, so that its first actions are at 0 ms.
        startedAt = engine().now();
        wild->playExpandingWild(std::span<const machines::Cell>(change.extraWilds.begin(), change.extraWilds.size()),
                                machines::machineNamed("tavik").expandingWild.timeMs);
        return change;
    }
    void at(double ms) { advanceToMs(startedAt, ms); }

    std::vector<std::vector<eng::Sprite*>> symbols;
    eng::Group* layer = nullptr;
    std::unique_ptr<ExpandingWildFeature> wild;
    eng::Ticks startedAt = 0;
};

TEST(ExpandingWild, objectsStartIdleInTheirDrawOrder) {
    WildBoard b;
    const ExpandingWildFeature& w = *b.wild;
    ASSERT_EQ(w.flowers().size(), 90u);
    ASSERT_EQ(w.wildSprites().size(), 5u);
    const double below = b.engine().content().visibleY + b.engine().content().visibleHeight;
    // Idle flowers wait below the visible area and not hidden, so their position is what keeps
    // them out of sight.
    for (const eng::Picture* f : w.flowers()) EXPECT_GT(f->contentBounds().yMin, below);
    for (const auto& reel : w.wildSprites()) {
        ASSERT_EQ(reel.size(), 4u);
        for (const eng::Sprite* s : reel) {
            // Frame 25 is where a burst rests, before its first run and again after each one.
            EXPECT_EQ(s->frame(), 25);
            EXPECT_FALSE(s->isPlaying());
        }
    }
    EXPECT_EQ(w.wildFrontSprite()->alpha, 0);
    EXPECT_EQ(w.wildFrontImage()->alpha, 0);
    EXPECT_EQ(w.wildHeader()->alpha, 0);
    for (const eng::Point& c : w.wildFrontImage()->cornerOffset) EXPECT_EQ(c.x, 0);
    EXPECT_TRUE(w.wildBackgroundImage()->effectivelyVisible());
    EXPECT_FALSE(w.overlayShowing());

    // Flowers, overlay, header, cell bursts, flying wild, background.
    using featuretest::Board;
    // A higher draw index is nearer the viewer, so the list runs from the back to the front.
    EXPECT_LT(Board::drawIndex(w.flowers().back()), Board::drawIndex(w.wildFrontImage()));
    EXPECT_LT(Board::drawIndex(w.wildFrontImage()), Board::drawIndex(w.wildHeader()));
    EXPECT_LT(Board::drawIndex(w.wildHeader()), Board::drawIndex(w.wildSprites()[0][0]));
    EXPECT_LT(Board::drawIndex(w.wildSprites()[4][3]), Board::drawIndex(w.wildFrontSprite()));
    EXPECT_LT(Board::drawIndex(w.wildFrontSprite()), Board::drawIndex(w.wildBackgroundImage()));
    EXPECT_EQ(b.layer->child(b.layer->numChildren() - 1), w.wildBackgroundImage());

    // The bursts sit on the cells at 1.3 cells' size; the flying wild and the
    // overlay on the middle of the reel window.
    const eng::Sprite* burst = w.wildSprites()[3][2];
    const eng::Point cell = b.screen(ExpandingWildFeature::Geometry{}.centre({.reel = 3, .row = 2}));
    EXPECT_NEAR(burst->x, cell.x, 1e-9);
    EXPECT_NEAR(burst->y, cell.y, 1e-9);
    // 1.3 × 88 = 114.4 and 1.3 × 92.25 = 119.925, both in design units and so multiplied by the
    // screen's scale.
    EXPECT_NEAR(burst->width() * burst->xScale, 114.4 * b.game.tables.xScale, 1e-9);
    EXPECT_NEAR(burst->height() * burst->yScale, 119.925 * b.game.tables.yScale, 1e-9);
    const eng::Point middle = b.screen({0.8, -10.125});
    EXPECT_NEAR(w.wildFrontSprite()->x, middle.x, 1e-9);
    EXPECT_NEAR(w.wildFrontImage()->y, middle.y, 1e-9);
}

TEST(ExpandingWild, reelThreeTurnsAtOnceAndTheOverlayTurnsOverIn400ms) {
    WildBoard b;
    b.start();
    const Grid shown = b.shown();
    // The whole column turns, including the row above the window.
    for (int row = 0; row < machines::RowCount; ++row) EXPECT_EQ(shown[2][row], Wild);
    EXPECT_EQ(shown[1], testGrid()[1]);  // the extras come later
    EXPECT_TRUE(b.wild->overlayShowing());
    EXPECT_EQ(b.wild->wildHeader()->alpha, 1);

    b.at(200);  // a frame boundary: half-way through the turn
    // A reference, so the later checks read the corners as they are at that moment.
    const auto& c = b.wild->wildFrontImage()->cornerOffset;
    // Half of 667 after 200 of the 400 ms. Left corners move right and right corners move left by
    // the same amount, so the picture closes in on itself and opens again mirrored.
    EXPECT_NEAR(c[0].x, 333.5, 1e-6);
    EXPECT_NEAR(c[3].x, -333.5, 1e-6);
    b.at(400);
    EXPECT_EQ(c[0].x, 667);  // top-left
    EXPECT_EQ(c[1].x, 667);  // bottom-left
    EXPECT_EQ(c[2].x, -667); // bottom-right
    EXPECT_EQ(c[3].x, -667); // top-right
    for (const eng::Point& p : c) EXPECT_EQ(p.y, 0);
    // The turn must not run on or spring back once it is done.
    b.at(1000);
    EXPECT_EQ(c[0].x, 667);
}

TEST(ExpandingWild, extraWildsFlyLandAndPayWhereTheRuleChose) {
    WildBoard b;
    const auto change = b.start();
    const ExpandingWildFeature& w = *b.wild;
    // The flying wild's resting place, the middle of the reel window, to which it has to return
    // after each flight.
    const eng::Point home = b.screen({0.8, -10.125});

    for (int i = 0; i < 3; ++i) {
        const Cell cell = change.extraWilds[i];
        SCOPED_TRACE(testing::Message() << "extra wild " << i << " on reel " << cell.reel + 1);
        // Flights start 1800 ms apart, at 400, 2200 and 4000 ms.
        const double t = 400 + 1800 * i;
        const eng::Point target = b.screen(ExpandingWildFeature::Geometry{}.centre(cell));
        eng::Sprite* burst = w.wildSprites()[cell.reel][cell.row];

        // One millisecond early the sprite must still be hidden, which pins its appearance to t.
        b.at(t - 1);
        EXPECT_EQ(w.wildFrontSprite()->alpha, 0);
        b.at(t);
        EXPECT_EQ(w.wildFrontSprite()->alpha, 1);
        EXPECT_TRUE(w.wildFrontSprite()->isPlaying());
        // The flight takes at most 630 ms. The burst is running by t + 700, before the flying wild
        // is hidden, so the cell is not left bare.
        b.at(t + 630);
        EXPECT_NEAR(w.wildFrontSprite()->x, target.x, 1e-6);
        EXPECT_NEAR(w.wildFrontSprite()->y, target.y, 1e-6);
        b.at(t + 700);
        EXPECT_TRUE(burst->isPlaying());
        b.at(t + 710);
        EXPECT_EQ(w.wildFrontSprite()->alpha, 0);
        // One sprite serves all three flights, so it must be back home before the next one starts
        // 1090 ms later.
        EXPECT_NEAR(w.wildFrontSprite()->x, home.x, 1e-9);
        EXPECT_NEAR(w.wildFrontSprite()->y, home.y, 1e-9);
        b.at(t + 1600 - 1);
        // The symbol stays as it was while the burst covers it and changes 1600 ms after the
        // flight began.
        EXPECT_NE(b.symbols[cell.reel][cell.row]->frame(), Wild);
        b.at(t + 1600);  // lands at 2000, 3800, 5600 ms
        EXPECT_EQ(b.symbols[cell.reel][cell.row]->frame(), Wild);
        EXPECT_EQ(burst->frame(), 25);
        EXPECT_FALSE(burst->isPlaying());
    }

    // At the evaluation the reels show exactly the grid the round pays.
    b.at(5950);
    EXPECT_EQ(b.shown(), change.grid);
    const auto lines = machines::evaluateLines(tavik(), b.shown());
    // Reels 1 to 3 match on each line, so each payline must win.
    ASSERT_EQ(lines.wins.size(), tavik().paylines.size());
    for (const machines::LineWin& win : lines.wins) {
        // Lines are numbered from 1 and the payline table is indexed from 0.
        const auto& rows = tavik().paylines[win.line - 1];
        // A line gets longer on reel 4 if it passes through the second extra wild, and on reel 5
        // if it passes through the third as well; a gap on reel 4 ends the run. The first extra
        // wild adds nothing to the length.
        const bool reel4 = rows[3] == change.extraWilds[1].row;
        const bool reel5 = reel4 && rows[4] == change.extraWilds[2].row;
        SCOPED_TRACE(testing::Message() << "line " << win.line);
        EXPECT_EQ(win.run, 3 + reel4 + reel5);
        // Runs of 3, 4 and 5 pay 10, 15 and 25.
        EXPECT_EQ(win.pay, reel5 ? 25 : reel4 ? 15 : 10);
    }
}

TEST(ExpandingWild, soundsOnThePopupChannelAndFlowersDoneByTheEnd) {
    WildBoard b;
    b.start();
    b.at(5951);
    const auto plays = b.plays(ExpandingWildFeature::PopupChannel);
    // One sound for reel 3 at the start and one for each of the three flights.
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[0].file, "assets/sound/wildSound.wav");
    const double times[] = {0, 400, 2200, 4000};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            EXPECT_EQ(plays[i].file, "assets/sound/wildSpriteSound.wav");
        }
        EXPECT_EQ(plays[i].at - b.startedAt, eng::ms(times[i])) << "sound " << i;
    }
    // Each flower has to end on the same line, 216 design units below the centre.
    const double lower = b.game.tables.yCenter + 216 * b.game.tables.yScale;
    for (const eng::Picture* f : b.wild->flowers()) EXPECT_NEAR(f->y, lower, 1e-9);
    // Nothing may still be moving after the evaluation, or it would run on into the next spin.
    EXPECT_EQ(b.engine().tweens.activeCount(), 0u);
}

TEST(ExpandingWild, hideWildOverlayActsOnlyOnAShowingOverlay) {
    WildBoard b;
    b.start();
    b.at(6000);
    b.wild->hideWildOverlay();
    EXPECT_FALSE(b.wild->overlayShowing());
    EXPECT_EQ(b.wild->wildFrontImage()->alpha, 0);
    EXPECT_EQ(b.wild->wildHeader()->alpha, 0);
    for (const eng::Point& c : b.wild->wildFrontImage()->cornerOffset) EXPECT_EQ(c.x, 0);
    // The extra wilds stay on the reels until the next spin replaces them.
    EXPECT_EQ(b.symbols[2][1]->frame(), Wild);

    // Half-faded is not showing: left as it is.
    b.wild->wildFrontImage()->alpha = 0.5;
    b.wild->wildHeader()->alpha = 0.5;
    // 12 is an odd value that neither the turn nor a reset would leave behind, so finding it again
    // shows that the call did nothing.
    b.wild->wildFrontImage()->cornerOffset[0].x = 12;
    b.wild->hideWildOverlay();
    EXPECT_EQ(b.wild->wildHeader()->alpha, 0.5);
    EXPECT_EQ(b.wild->wildFrontImage()->cornerOffset[0].x, 12);
}

TEST(ExpandingWild, aSecondFeatureTurnsTheOverlayFromItsStartAgain) {
    WildBoard b;
    b.start();
    b.at(6000);
    b.wild->hideWildOverlay();
    // The reels still hold the wilds of the first run, so the grid is put back before the rule's
    // change is played again.
    b.show(testGrid());
    b.start();
    b.at(200);
    // start has moved the zero of time, so this is 200 ms into the second run. A turn that began
    // from the old end position would not be at half of 667.
    EXPECT_NEAR(b.wild->wildFrontImage()->cornerOffset[0].x, 333.5, 1e-6);
    b.at(5950);
    // Four sounds from each of the two runs.
    EXPECT_EQ(b.plays(ExpandingWildFeature::PopupChannel).size(), 8u);
}

// Everything the player sees, at one moment.
std::vector<double> snapshot(WildBoard& b) {
    // The values go into one flat list in a fixed order, so two boards can be compared entry by
    // entry. Flags become 1 or 0, and sprites add their frame because it changes without any
    // movement.
    std::vector<double> v;
    auto add = [&v](const eng::DisplayObject* o) {
        v.insert(v.end(), {o->x, o->y, o->xScale, o->yScale, o->alpha, o->isVisible ? 1.0 : 0.0});
    };
    const ExpandingWildFeature& w = *b.wild;
    for (const auto* f : w.flowers()) add(f);
    for (const auto& reel : w.wildSprites())
        for (const eng::Sprite* s : reel) {
            add(s);
            v.push_back(s->frame());
        }
    add(w.wildFrontSprite());
    v.push_back(w.wildFrontSprite()->frame());
    add(w.wildFrontImage());
    for (const eng::Point& c : w.wildFrontImage()->cornerOffset) v.insert(v.end(), {c.x, c.y});
    add(w.wildHeader());
    for (const auto& reel : b.symbols)
        for (const eng::Sprite* s : reel) v.push_back(s->frame());
    return v;
}

TEST(ExpandingWild, soundOffChangesNothingButTheSound) {
    // Both boards share the seed, which leaves the sound setting as the one difference between
    // them.
    WildBoard on(11, true), off(11, false);
    on.start();
    off.start();
    // The moments cover the start, the first two flights, the third burst, the third landing and
    // the evaluation. Equality is exact, without tolerance, since both boards do the same
    // arithmetic.
    for (double ms : {0.0, 500.0, 2500.0, 4700.0, 5600.0, 5950.0}) {
        on.at(ms);
        off.at(ms);
        EXPECT_EQ(snapshot(on), snapshot(off)) << "at " << ms << " ms";
    }
    // Makes sure that the first board did play its sounds; otherwise the comparison would show
    // nothing.
    EXPECT_EQ(on.plays(ExpandingWildFeature::PopupChannel).size(), 4u);
    EXPECT_TRUE(off.harness.sounds().empty());
}

} // namespace
