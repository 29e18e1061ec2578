// Every overlay stays an overlay through a resize: it is laid out again for
// the new window and, while it is up, no touch anywhere on the screen reaches
// what lies beneath it. The desktop advert card is part of it: it is drawn
// above every screen and covers the whole of the new window.
#include "LayoutKit.h"

#include "lobby/AdvertEntry.h"
#include "lobby/HouseAds.h"

#include <functional>
#include <optional>

namespace {

using namespace layouttest;
using lobby::HouseAdCard;
using morvane::testing::GameHarness;

const char* const Tavik = "SceneBoardTavik";

// A game at `size` whose adverts are the window build's own card.
struct CardGame {
    explicit CardGame(const std::string& scene, WindowSize size = {1280, 720}) {
        app::GameSettings s = returningPlayer();
        s.totalSpinTimes[Tavik] = 20;
        h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
            .profile = s, .seed = 11, .wallClock = Now, .width = size.width, .height = size.height,
            .startScene = scene});
        card = std::make_unique<HouseAdCard>(h->engine());
        video = std::make_unique<lobby::HouseVideoAds>(*card);
        h->engine().videoAds = video.get();
        h->advanceMs(1000);
    }
    ~CardGame() {
        h->engine().videoAds = &h->harness().videoAds();
        card.reset();
    }
    std::unique_ptr<GameHarness> h;
    std::unique_ptr<HouseAdCard> card;
    std::unique_ptr<lobby::HouseVideoAds> video;
};

struct OverlayCase {
    std::string name;
    std::string scene;                            // the screen beneath
    std::function<void(CardGame&)> open;          // leaves the overlay up
    std::string overlay;                          // the scene overlay that is up, if any
    bool card = false;                            // the advert card is up above it
    bool alert = false;                           // an alert is open above everything
};

void alert(CardGame& g) {
    g.h->engine().alerts.show({.title = "Notice", .message = "Something to read first.", .buttons = {"Later", "OK"}});
}

void tap(const char* name, CardGame& g) { ASSERT_TRUE(g.h->tap(name)) << name; }
void show(const char* name, CardGame& g) { g.h->engine().scenes.showOverlay(name); }

const std::vector<OverlayCase> Cases = {
    {"options", "SceneMenu", [](CardGame& g) { tap("Option", g); }, "SceneOption"},
    {"coinShop", "SceneMenu", [](CardGame& g) { tap("Buy", g); }, "SceneBuyCoins"},
    {"gemShop", "SceneMenu", [](CardGame& g) { tap("Buy2", g); }, "SceneBuyGems"},
    {"specialOffer", "SceneMenu", [](CardGame& g) { tap("Star", g); }, "SceneBuyCoins"},
    {"fullPageAdvert", "SceneMenu",
     [](CardGame& g) { lobby::AdvertEntry::showFullPage(g.h->game(), "vellora"); }, "SceneAd"},
    {"card", "SceneMenu", [](CardGame& g) { tap("FreeCoins", g); }, "", true},
    {"cardClosable", "SceneMenu",
     [](CardGame& g) {
         ASSERT_TRUE(g.card->show());
         g.h->advanceMs(HouseAdCard::CloseDelayMs);
     },
     "", true},
    {"cardOverOptions", "SceneMenu",
     [](CardGame& g) {
         tap("Option", g);
         g.h->advanceMs(500);
         ASSERT_TRUE(g.card->show());
     },
     "SceneOption", true},
    {"cardOverBoard", Tavik, [](CardGame& g) { tap("VideoAd", g); }, "", true},
    {"payTable", Tavik, [](CardGame& g) { tap("PayTable", g); }, "SceneInfoTavik"},
    {"boardOptions", Tavik, [](CardGame& g) { tap("Option", g); }, "SceneOption"},
    {"boardShop", Tavik, [](CardGame& g) { tap("Buy", g); }, "SceneBuyCoins"},
    {"megaWin", Tavik, [](CardGame& g) { show("SceneBonusMegaWin", g); }, "SceneBonusMegaWin"},
    {"levelClear", Tavik, [](CardGame& g) { show("SceneBonusLevelClear", g); }, "SceneBonusLevelClear"},
    {"freeSpins", Tavik, [](CardGame& g) { show("SceneBonusFreeSpin", g); }, "SceneBonusFreeSpin"},
    {"freeSpinTotal", Tavik, [](CardGame& g) { show("SceneBonusFreeSpinTotalWin", g); }, "SceneBonusFreeSpinTotalWin"},
    {"pickTavik", Tavik, [](CardGame& g) { show("SceneMiniTavik", g); }, "SceneMiniTavik"},
    {"pickSkorra", Tavik, [](CardGame& g) { show("SceneMiniSkorra", g); }, "SceneMiniSkorra"},
    {"pickOlvex", Tavik, [](CardGame& g) { show("SceneMiniOlvex", g); }, "SceneMiniOlvex"},
    {"alert", Tavik, alert, "", false, true},
    {"alertOverShop", "SceneMenu",
     [](CardGame& g) {
         tap("Buy", g);
         g.h->advanceMs(500);
         alert(g);
     },
     "SceneBuyCoins", false, true},
};

void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

// Whether the overlay of the case is still what is up.
::testing::AssertionResult stillUp(CardGame& g, const OverlayCase& c) {
    if (g.h->overlay() != c.overlay)
        return ::testing::AssertionFailure() << "overlay is \"" << g.h->overlay() << "\", not \"" << c.overlay << "\"";
    if (c.card != g.card->isShowing()) return ::testing::AssertionFailure() << "the card is " << (c.card ? "gone" : "up");
    if (c.alert != g.h->engine().alerts.isOpen())
        return ::testing::AssertionFailure() << "the alert is " << (c.alert ? "gone" : "open");
    return ::testing::AssertionSuccess();
}

// A rectangle over the whole of a screen, topmost in it, that counts every
// touch the screen is offered.
struct Tripwire {
    Tripwire(eng::Group& screen, int& count) {
        auto rect = eng::make<eng::Rect>(1e5, 1e5);
        rect->name = "tripwire";
        rect->alpha = 0;
        rect->isHitTestable = true;
        rect->onTouch = [&count](const eng::TouchEvent& e) {
            if (e.phase == eng::TouchPhase::Began) ++count;
            return true;
        };
        obj = screen.insert(std::move(rect));
    }
    ~Tripwire() { obj->removeSelf(); }
    eng::Rect* obj;
};

// From the window an overlay was opened in to the one it is resized to.
struct Resize {
    WindowSize from, to;
    std::string name() const { return from.name() + "_to_" + to.name(); }
};
using Param = std::tuple<OverlayCase, Resize>;

class OverlayResize : public ::testing::TestWithParam<Param> {};

TEST_P(OverlayResize, staysUpAndNoTouchAnywhereReachesTheScreenBeneath) {
    const auto& [c, resize] = GetParam();
    const WindowSize& size = resize.to;
    CardGame g(c.scene, resize.from);
    ASSERT_EQ(g.h->currentScene(), c.scene);
    c.open(g);
    g.h->advanceMs(600);
    ASSERT_TRUE(stillUp(g, c));

    g.h->engine().setWindowSize(size.width, size.height);
    g.h->advanceMs(40);
    ASSERT_TRUE(stillUp(g, c));

    // Beneath the card or an alert lie the overlay (if any) and the screen;
    // beneath a scene overlay, the screen.
    int reached = 0;
    std::vector<std::unique_ptr<Tripwire>> wires;
    wires.push_back(std::make_unique<Tripwire>(g.h->engine().scenes.current()->view(), reached));
    if ((c.card || c.alert) && !c.overlay.empty())
        wires.push_back(std::make_unique<Tripwire>(g.h->engine().scenes.overlay()->view(), reached));

    const eng::ContentArea& area = g.h->engine().content();
    constexpr int Columns = 33, Rows = 19;
    std::vector<std::string> missed;
    for (int i = 0; i < Columns; ++i)
        for (int j = 0; j < Rows; ++j) {
            // Edge to edge, the outermost points half a pixel inside the window.
            const double edge = 0.5 / area.scale;
            const double x = area.visibleX + edge + (area.visibleWidth - 2 * edge) * i / (Columns - 1);
            const double y = area.visibleY + edge + (area.visibleHeight - 2 * edge) * j / (Rows - 1);
            const int before = reached;
            // Down and cancelled: whatever the overlay has there does nothing.
            g.h->engine().touch(eng::TouchPhase::Began, x, y, 7);
            g.h->engine().touch(eng::TouchPhase::Cancelled, x, y, 7);
            if (reached != before && missed.size() < 5)
                missed.push_back("(" + std::to_string(x) + ", " + std::to_string(y) + ")");
        }
    EXPECT_EQ(reached, 0) << "touches reached the screen beneath, at " << ::testing::PrintToString(missed)
                          << " of the visible area " << describe({area.visibleX, area.visibleY, area.visibleX + area.visibleWidth,
                                                                  area.visibleY + area.visibleHeight});
    wires.clear();
    g.h->advanceMs(40);
    EXPECT_TRUE(stillUp(g, c));
}

// The overlay's objects, in drawing order, with where they are and how large.
struct Placed {
    std::string what;
    double x, y, xScale, yScale;
};
void collect(const eng::DisplayObject& obj, const std::string& path, std::vector<Placed>& out) {
    out.push_back({path + "/" + obj.name, obj.x, obj.y, obj.xScale, obj.yScale});
    if (obj.kind() != eng::Kind::Group) return;
    const auto& children = static_cast<const eng::Group&>(obj).children();
    for (std::size_t i = 0; i < children.size(); ++i)
        collect(*children[i], path + "/" + obj.name + "#" + std::to_string(i), out);
}
std::vector<Placed> overlayObjects(CardGame& g, const OverlayCase& c) {
    std::vector<Placed> out;
    if (c.alert) collect(g.h->engine().alerts.layer(), "alert", out);
    else if (c.card) collect(*g.card->view(), "card", out);
    else if (!c.overlay.empty()) collect(g.h->engine().scenes.overlay()->view(), c.overlay, out);
    return out;
}

TEST_P(OverlayResize, isLaidOutAsAFreshOverlayAtTheNewSize) {
    const auto& [c, resize] = GetParam();
    const WindowSize& size = resize.to;
    CardGame resized(c.scene, resize.from), fresh(c.scene, size);
    for (CardGame* g : {&resized, &fresh}) {
        c.open(*g);
        g->h->advanceMs(600);
        ASSERT_TRUE(stillUp(*g, c));
    }
    resized.h->engine().setWindowSize(size.width, size.height);
    for (CardGame* g : {&resized, &fresh}) g->h->advanceMs(40);
    const auto a = overlayObjects(resized, c), b = overlayObjects(fresh, c);
    ASSERT_GT(a.size(), 2u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].what);
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6);
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6);
        EXPECT_NEAR(a[i].xScale, b[i].xScale, 1e-9);
        EXPECT_NEAR(a[i].yScale, b[i].yScale, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOverlay, OverlayResize,
                         ::testing::Combine(::testing::ValuesIn(Cases),
                                            // From 16:9, where the board's two factors are equal,
                                            // to each other shape, and between the two extremes.
                                            ::testing::Values(Resize{{1280, 720}, {2340, 1080}},
                                                              Resize{{1280, 720}, {1024, 768}},
                                                              Resize{{1280, 720}, {800, 600}},
                                                              Resize{{2340, 1080}, {800, 600}},
                                                              Resize{{800, 600}, {2340, 1080}})),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name();
                         });

// ---- the advert card ---------------------------------------------------------

// Every object of the card, in drawing order.
std::vector<const eng::DisplayObject*> cardObjects(const HouseAdCard& card) {
    std::vector<const eng::DisplayObject*> out;
    for (const auto& child : card.view()->children()) out.push_back(child.get());
    return out;
}

// The card resized into a window is the card a fresh window shows, state and
// all, and it fits that window with its close button within reach.
TEST(AdvertCardResize, isBuiltAsAFreshCardWouldBeAndFitsTheWindowWithItsCloseButtonInReach) {
    for (const WindowSize& from : Sizes)
        for (const WindowSize& to : Sizes) {
            if (from.name() == to.name()) continue;
            SCOPED_TRACE(from.name() + " to " + to.name());
            CardGame resized("SceneMenu", from), fresh("SceneMenu", to);
            for (CardGame* g : {&resized, &fresh}) {
                ASSERT_TRUE(g->h->tap("FreeCoins"));
                g->h->advanceMs(2000); // the reward is shown, the countdown still runs
            }
            resized.h->engine().setWindowSize(to.width, to.height);
            resized.h->advanceMs(40);
            fresh.h->advanceMs(40);

            auto check = [&](const char* when) {
                SCOPED_TRACE(when);
                const auto a = cardObjects(*resized.card), b = cardObjects(*fresh.card);
                ASSERT_EQ(a.size(), b.size());
                for (std::size_t i = 0; i < a.size(); ++i) {
                    SCOPED_TRACE(i);
                    EXPECT_NEAR(a[i]->x, b[i]->x, 1e-6);
                    EXPECT_NEAR(a[i]->y, b[i]->y, 1e-6);
                    EXPECT_NEAR(a[i]->xScale, b[i]->xScale, 1e-9);
                    EXPECT_NEAR(a[i]->yScale, b[i]->yScale, 1e-9);
                    EXPECT_NEAR(a[i]->width(), b[i]->width(), 1e-6);
                    EXPECT_NEAR(a[i]->height(), b[i]->height(), 1e-6);
                    EXPECT_EQ(a[i]->isVisible, b[i]->isVisible);
                    if (a[i]->kind() == eng::Kind::Text) {
                        EXPECT_EQ(static_cast<const eng::Text&>(*a[i]).text(),
                                  static_cast<const eng::Text&>(*b[i]).text());
                    }
                }
                // Everything the card shows lies within the window.
                const eng::ContentArea& area = resized.h->engine().content();
                for (const eng::DisplayObject* obj : a) {
                    const auto box = obj->contentBounds();
                    EXPECT_GE(box.xMin, area.visibleX - Slack) << describe(box);
                    EXPECT_LE(box.xMax, area.visibleX + area.visibleWidth + Slack) << describe(box);
                    EXPECT_GE(box.yMin, area.visibleY - Slack) << describe(box);
                    EXPECT_LE(box.yMax, area.visibleY + area.visibleHeight + Slack) << describe(box);
                }
            };
            check("counting down");
            for (CardGame* g : {&resized, &fresh}) g->h->advanceMs(HouseAdCard::CloseDelayMs);
            ASSERT_TRUE(resized.card->canClose());
            check("closable");

            // The close button answers where it is drawn.
            eng::DisplayObject* close = resized.card->view()->findByName(HouseAdCard::CloseButton);
            ASSERT_NE(close, nullptr);
            const auto box = close->contentBounds();
            const double x = (box.xMin + box.xMax) / 2, y = (box.yMin + box.yMax) / 2;
            EXPECT_EQ(resized.h->engine().hitTest(x, y), close);
            resized.h->engine().touch(eng::TouchPhase::Began, x, y);
            resized.h->harness().advanceFrames(1);
            resized.h->engine().touch(eng::TouchPhase::Ended, x, y);
            EXPECT_FALSE(resized.card->isShowing());
        }
}

// The special offer's close button keeps its shape through a resize, and
// sits where a fresh offer puts it.
TEST(SpecialOfferResize, itsCloseButtonKeepsItsShapeAndPlace) {
    for (const WindowSize& to : Sizes) {
        if (to.name() == "1280x720") continue;
        SCOPED_TRACE(to.name());
        CardGame resized("SceneMenu"), fresh("SceneMenu", to);
        for (CardGame* g : {&resized, &fresh}) {
            ASSERT_TRUE(g->h->tap("Star"));
            g->h->advanceMs(500);
            ASSERT_EQ(g->h->overlay(), "SceneBuyCoins");
        }
        resized.h->engine().setWindowSize(to.width, to.height);
        resized.h->advanceMs(40);
        for (const char* name : {"exitAd", "buyAd"}) {
            SCOPED_TRACE(name);
            const eng::DisplayObject& a = object(*resized.h, name);
            const eng::DisplayObject& b = object(*fresh.h, name);
            EXPECT_NEAR(a.x, b.x, 1e-6);
            EXPECT_NEAR(a.y, b.y, 1e-6);
            EXPECT_NEAR(a.xScale, b.xScale, 1e-9);
            EXPECT_NEAR(a.yScale, b.yScale, 1e-9);
        }
        const eng::DisplayObject& exit = object(*resized.h, "exitAd");
        EXPECT_DOUBLE_EQ(exit.xScale, exit.yScale);
        EXPECT_DOUBLE_EQ(exit.xScale, resized.h->game().tables.mScale);
    }
}

} // namespace
