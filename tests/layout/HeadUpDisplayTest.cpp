// The lobby and the machines show one top bar: after a credit it reads the
// same figures in the same places on both, and a resize lays it out as a
// fresh build at the new size would, the level bar's fill included.
#include "LayoutKit.h"

#include "app/UtilityBasic.h"
#include "machines/RoundRules.h"

#include <string>
#include <vector>

namespace {

using namespace layouttest;
using morvane::testing::GameHarness;

// The names looked up on both the lobby and the boards. object() throws for a missing one, so
// renaming any of them in one scene alone fails the tests.
const std::vector<std::string> TopBar = {"coinFrame", "coinIcon", "coins", "gemFrame", "gemIcon",
                                         "gems",      "levelStar", "levelBar", "level"};
constexpr const char* FillPicture = "assets/graphics/levelBar.png";

// Half-way through level 3: the fill is neither empty nor full.
app::GameSettings player() {
    // Levels count from 1, so two and a half times the ratio is two levels completed and half of
    // the third.
    app::GameSettings s = returningPlayer();
    s.totalScore = 2.5 * machines::ScoreToLevelRatio;
    return s;
}

std::unique_ptr<GameHarness> start(const std::string& scene, WindowSize size) {
    // The seed and clock are fixed, so two games started for comparison differ only in scene and
    // window size.
    auto h = std::make_unique<GameHarness>(morvane::testing::GameHarnessOptions{
        .profile = player(), .seed = 5, .wallClock = Now, .width = size.width, .height = size.height,
        .startScene = scene});
    h->advanceMs(1000);
    return h;
}

// Searches depth first, the object itself included, and returns the first picture drawn from
// `file`, or null. The kind is checked before each cast, as the casts themselves check nothing.
const eng::Picture* findPicture(const eng::DisplayObject& obj, const std::string& file) {
    if (obj.kind() == eng::Kind::Picture && static_cast<const eng::Picture&>(obj).file() == file)
        return static_cast<const eng::Picture*>(&obj);
    if (obj.kind() != eng::Kind::Group) return nullptr;
    const auto& group = static_cast<const eng::Group&>(obj);
    for (std::size_t i = 0; i < group.numChildren(); ++i)
        if (const eng::Picture* found = findPicture(*group.child(i), file)) return found;
    return nullptr;
}

const eng::Picture& levelFill(GameHarness& h) {
    const eng::Picture* fill = findPicture(h.engine().scenes.current()->view(), FillPicture);
    // Throws because a GoogleTest ASSERT can only be used in a function returning void; the
    // framework reports the exception as a failure of the test.
    if (!fill) throw std::runtime_error("no level fill");
    return *fill;
}

// What a player reads and where: every object of the top bar, and the fill.
struct Seen {
    // Plain copies, not references, so the list taken in the lobby can still be compared once the
    // board has replaced it.
    std::string name, text;
    double x, y, xScale, yScale, fontSize;
};

std::vector<Seen> topBar(GameHarness& h) {
    std::vector<Seen> out;
    for (const std::string& name : TopBar) {
        const eng::DisplayObject& o = object(h, name);
        // The font size stays 0 and the text empty for anything but a Text, so pictures compare
        // equal on both.
        Seen s{name, "", o.x, o.y, o.xScale, o.yScale, 0};
        if (o.kind() == eng::Kind::Text) {
            s.text = static_cast<const eng::Text&>(o).text();
            s.fontSize = static_cast<const eng::Text&>(o).fontSize();
        }
        out.push_back(s);
    }
    const eng::Picture& fill = levelFill(h);
    out.push_back({"level fill", "", fill.x, fill.y, fill.xScale, fill.yScale, 0});
    return out;
}

void expectSame(const std::vector<Seen>& a, const std::vector<Seen>& b) {
    // Leaves this function before the loop could index past the end of the shorter list; the
    // calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].name);
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6);
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6);
        EXPECT_NEAR(a[i].xScale, b[i].xScale, 1e-9);
        EXPECT_NEAR(a[i].yScale, b[i].yScale, 1e-9);
        EXPECT_EQ(a[i].fontSize, b[i].fontSize);
    }
}

class HeadUpDisplay : public ::testing::TestWithParam<WindowSize> {};

TEST_P(HeadUpDisplay, lobbyAndBoardShowTheSameBarAfterACredit) {
    auto h = start("SceneMenu", GetParam());
    // The coins are credited in steps, so the five seconds below let the count run out. Only then
    // can the text match the full total and the lobby's figures be compared with the board's.
    h->game().creditCoinsInSteps(1'234'567);
    h->game().gameSettings.totalGem += 41;
    h->advanceMs(5000);
    const std::vector<Seen> lobby = topBar(*h);
    EXPECT_EQ(static_cast<eng::Text&>(object(*h, "coins")).text(),
              app::UtilityBasic::comma(h->game().gameSettings.totalAmount));
    EXPECT_GT(levelFill(*h).xScale, 0);
    // The fill's horizontal scale is measured against that of the bar: strictly between 0 and it
    // means partly full. An empty or full bar could hide a difference in how the two scenes size
    // the fill.
    EXPECT_LT(levelFill(*h).xScale, object(*h, "levelBar").xScale);

    ASSERT_TRUE(h->tap("SceneBoardTavik"));
    h->advanceMs(1000);
    ASSERT_EQ(h->currentScene(), "SceneBoardTavik");
    // topBar() now reads the board, while `lobby` was taken before the tap.
    expectSame(topBar(*h), lobby);
}

TEST_P(HeadUpDisplay, aResizeLaysTheBarOutAsAFreshBuild) {
    const WindowSize from = GetParam();
    // Across to the other shape: a wide screen to a 4:3 one and back.
    const bool wide = from.width * 3 > from.height * 4;
    // The shape test multiplies out width / height > 4 / 3 to stay in integers. For 1280x720, 3840
    // > 2880, so it goes to 1024x768; for 800x600 both sides are 2400, so it counts as 4:3 and
    // goes to 2340x1080.
    const WindowSize to = wide ? WindowSize{1024, 768} : WindowSize{2340, 1080};
    for (const char* scene : {"SceneMenu", "SceneBoardOlvex"}) {
        SCOPED_TRACE(std::string(scene) + " " + from.name() + " to " + to.name());
        auto resized = start(scene, from);
        resized->engine().setWindowSize(to.width, to.height);
        // Gives the resized game some frames before it is read; the fresh one has had its second
        // inside start().
        resized->advanceMs(40);
        auto fresh = start(scene, to);
        expectSame(topBar(*resized), topBar(*fresh));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeadUpDisplay, ::testing::ValuesIn(Sizes),
                         [](const auto& info) { return info.param.name(); });

} // namespace
