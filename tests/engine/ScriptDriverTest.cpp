// The script driver: script lines in, JSON lines and an exit code out.
#include "engine/headless/ScriptDriver.h"
#include "engine/headless/TestHarness.h"
#include "tests/engine/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// One screen with a button that prints, plays and opens a page, a button
// that asks a question, and a text.
struct Screen : eng::Scene {
    // The buttons are 40 wide and stand 100 apart, so a touch meant for one can't land on the
    // other.
    void create(const eng::Params&) override {
        auto& e = engine();
        auto spin = view().insert(eng::make<eng::Button>("up.png", "down.png", 40, 40));
        spin->name = "Spin";
        spin->setPosition(100, 100);
        spin->onEvent = [&e](const eng::ButtonEvent& ev) {
            // Acting on "ended" alone means that a press cut short, for instance by an alert
            // opening, prints nothing.
            if (ev.phase != "ended") return;
            // The order of these three calls is the order of the three output lines the cases
            // expect.
            e.console.print("spin");
            e.sound->play(2, "assets/sound/spin.wav", 0);
            e.device->openURL("https://example.invalid/page");
        };
        auto ask = view().insert(eng::make<eng::Button>("up.png", "down.png", 40, 40));
        ask->name = "Ask";
        ask->setPosition(200, 100);
        ask->onEvent = [&e](const eng::ButtonEvent& ev) {
            if (ev.phase != "ended") return;
            // The index passed to onComplete counts from 1: "No way" is the second button and
            // prints "answer 2".
            e.alerts.show({.title = "Sure?", .message = "Really", .buttons = {"Yes", "No way"},
                           .onComplete = [&e](int i) { e.console.print("answer " + std::to_string(i)); }});
        };
        auto coins = view().insert(eng::make<eng::Text>(e.measureText, "300,000", "Caribbean", 12));
        coins->name = "Coins";
        auto hidden = view().insert(eng::make<eng::Text>(e.measureText, "secret", "Caribbean", 12));
        // An invisible text must stay out of "dump texts", so the expected list holds Coins alone.
        hidden->isVisible = false;
    }
};

// A script may hold several lines. The expected exit code is 1 as soon as one of them is an error,
// even if later lines succeed, and 0 otherwise.
struct Case {
    const char* script;
    std::vector<std::string> output;
    int exitCode;
};

class Scripts : public ::testing::TestWithParam<Case> {
protected:
    // The scene has to be registered before it can be entered, and the frame that follows leaves
    // the clock at 1000 ticks. Times dumped by a script include that frame: after "advance 1487.5"
    // the value is 1000 + 44625 = 45625.
    Scripts() {
        assets.wav("assets/sound/spin.wav", 1000, 100);
        h.engine().scenes.registerScene("Screen", [] { return std::make_unique<Screen>(); });
        h.engine().scenes.gotoScene("Screen");
        h.advanceFrames(1);
    }
    // Each dump is a function, so its value is read when the script reaches the dump line and not
    // when the hooks are built. The names are those the scripts use after "dump".
    headless::ScriptHooks hooks() {
        headless::ScriptHooks k;
        k.dumps["profile"] = [] { return nlohmann::json{{"coins", 5}}; };
        k.dumps["clock"] = [this] { return h.device().wallClockSeconds(); };
        k.dumps["now"] = [this] { return h.engine().now(); };
        // The return type is spelled out because a lambda that only throws would otherwise return
        // void. The exception text ends up in the error line "failed: no machine", and the script
        // goes on.
        k.dumps["broken"] = []() -> nlohmann::json { throw std::runtime_error("no machine"); };
        return k;
    }
    // Runs the whole script through a new driver on the shared harness and returns the output
    // split into lines, without their line ends. The exit code comes back through the reference,
    // and the hooks are moved into the driver.
    std::vector<std::string> run(const std::string& script, int& code, headless::ScriptHooks k) {
        std::istringstream in(script);
        std::ostringstream out;
        headless::ScriptDriver driver(h, std::move(k));
        code = driver.run(in, out);
        std::vector<std::string> lines;
        std::istringstream read(out.str());
        for (std::string line; std::getline(read, line);) lines.push_back(line);
        return lines;
    }

    // Must stay above the harness, which takes the folder's path while it is being built.
    enginetest::TempFolder assets;
    // The wall clock starts at 1000 s and moves with virtual time: after 45625 ticks, about 1.5 s,
    // "clock +60" gives 1000 + 1 + 60 = 1061 in whole seconds, and "clock -120" then gives 941.
    headless::Harness h{headless::failingTests({.assetRoot = assets.path(), .wallClockStart = 1000})};
};

TEST_P(Scripts, writeTheExpectedLines) {
    const Case& c = GetParam();
    // Neither exit code is -1, so a run that leaves the code unset can't pass.
    int code = -1;
    EXPECT_EQ(run(c.script, code, hooks()), c.output) << c.script;
    EXPECT_EQ(code, c.exitCode) << c.script;
}

// Each case gets a fresh fixture, so presses, clock moves and open alerts don't carry over. Error
// lines count every script line, blank ones and comments included, and take their place among the
// ordinary output. In the last case the clock is held at 100000000000 either side of zero, even
// when a full 64-bit step is added; from the lower end "+60" gives -99999999940, so it still moves
// freely after being held.
INSTANTIATE_TEST_SUITE_P(
    Driver, Scripts,
    ::testing::Values(
        Case{"tap Spin",
             {R"({"console":"spin"})", R"({"sound":{"channel":2,"file":"assets/sound/spin.wav","loops":0}})",
              R"({"url":"https://example.invalid/page"})"},
             0},
        Case{"# a comment\n\n   \ndump scenes\ndump texts",
             {R"({"scenes":{"current":"Screen","overlays":[]}})", R"({"texts":[{"name":"Coins","text":"300,000"}]})"},
             0},
        Case{"tap Ask\ndump alert\nalert No way\ndump alert",
             {R"({"alert":{"buttons":["Yes","No way"],"message":"Really","title":"Sure?"}})", R"({"console":"answer 2"})",
              R"({"alert":null})"},
             0},
        Case{"advance 1487.5\ndump now\nclock +60\ndump clock\nclock -120\ndump clock",
             {R"({"now":45625})", R"({"clock":1061})", R"({"clock":941})"}, 0},
        Case{"press Spin\nadvance 100\nrelease Spin\ndump profile",
             {R"({"console":"spin"})", R"({"sound":{"channel":2,"file":"assets/sound/spin.wav","loops":0}})",
              R"({"url":"https://example.invalid/page"})", R"({"profile":{"coins":5}})"},
             0},
        // Errors are reported with their line and the script goes on.
        Case{"frobnicate\ntap Nope\ntap Spin\n",
             {R"({"error":"line 1: unknown command: frobnicate"})", R"({"error":"line 2: no object named Nope"})",
              R"({"console":"spin"})", R"({"sound":{"channel":2,"file":"assets/sound/spin.wav","loops":0}})",
              R"({"url":"https://example.invalid/page"})"},
             1},
        Case{"advance abc\nadvance -5\nadvance 10ms\nadvance\nclock +1.5\ndrag Spin x 3",
             {R"({"error":"line 1: bad number: abc"})", R"({"error":"line 2: bad number: -5"})",
              R"({"error":"line 3: bad number: 10ms"})", R"({"error":"line 4: usage: advance MS"})",
              R"({"error":"line 5: bad number: +1.5"})", R"({"error":"line 6: bad number: x"})"},
             1},
        Case{"alert Yes\ntap Ask\nalert Maybe\ndump machine\ndump broken\nscreenshot out.png",
             {R"({"error":"line 1: no alert is open"})", R"({"error":"line 3: the alert has no button Maybe"})",
              R"({"error":"line 4: nothing to dump as machine"})", R"({"error":"line 5: failed: no machine"})",
              R"({"error":"line 6: screenshots are not available"})"},
             1},
        // A short drag that ends on the button still releases it there.
        Case{"drag Spin 3 3\ndrag Big Spin 3 3",
             {R"({"console":"spin"})", R"({"sound":{"channel":2,"file":"assets/sound/spin.wav","loops":0}})",
              R"({"url":"https://example.invalid/page"})", R"({"error":"line 2: no object named Big Spin"})"},
             1},
        // Fingers: each is released where it went down; the plain form is finger 0.
        Case{"press Spin finger 1\ntap Spin finger 2\nrelease Spin finger 1\ntap Spin finger x\n"
             "tap Spin finger 10\ntap Nope finger 2",
             {R"({"console":"spin"})", R"({"sound":{"channel":2,"file":"assets/sound/spin.wav","loops":0}})",
              R"({"url":"https://example.invalid/page"})", R"({"console":"spin"})",
              R"({"sound":{"channel":2,"file":"assets/sound/spin.wav","loops":0}})",
              R"({"url":"https://example.invalid/page"})", R"({"error":"line 4: bad finger: x"})",
              R"({"error":"line 5: bad finger: 10"})", R"({"error":"line 6: no object named Nope"})"},
             1},
        // An alert opened by a second finger cuts the first one's press short.
        Case{"press Spin finger 1\ntap Ask finger 2\nrelease Spin finger 1\nalert Yes",
             {R"({"console":"answer 1"})"}, 0},
        Case{"quit\ntap Nope", {}, 0},
        // Vertical tabs and form feeds are blanks like any other: a line of
        // only those is blank, and they separate words.
        Case{"\v\n\f\n \v\f\t\r\ndump\vscenes\ntap\fSpin\f",
             {R"({"scenes":{"current":"Screen","overlays":[]}})", R"({"console":"spin"})",
              R"({"sound":{"channel":2,"file":"assets/sound/spin.wav","loops":0}})",
              R"({"url":"https://example.invalid/page"})"},
             0},
        // The clock stops at the ends of its range, however far it is moved.
        Case{"clock +9223372036854775807\ndump clock\nclock +9223372036854775807\ndump clock\n"
             "clock -9223372036854775808\ndump clock\nclock -9223372036854775808\ndump clock\nclock +60\ndump clock",
             {R"({"clock":100000000000})", R"({"clock":100000000000})", R"({"clock":-100000000000})",
              R"({"clock":-100000000000})", R"({"clock":-99999999940})"},
             0}));

TEST_F(Scripts, screenshotsGoThroughTheGamesHookAndLinesPrintedBeforeTheRunComeFirst) {
    // Printed before a driver exists, so the harness has to record it and the run has to write it
    // ahead of its own lines.
    h.engine().console.print("started");
    auto k = hooks();
    std::vector<std::string> asked;
    // Returning false stands for a picture that could not be written: it becomes an error line and
    // sets the exit code to 1.
    k.screenshot = [&](const std::string& path) {
        asked.push_back(path);
        return path != "bad.png";
    };
    int code = -1;
    // The first path contains a blank, so everything after the command word must reach the hook as
    // one path.
    const auto lines = run("screenshot shots/lobby one.png\nscreenshot bad.png", code, k);
    EXPECT_EQ(lines, (std::vector<std::string>{R"({"console":"started"})", R"({"screenshot":"shots/lobby one.png"})",
                                               R"({"error":"line 2: could not write screenshot bad.png"})"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"shots/lobby one.png", "bad.png"}));
    EXPECT_EQ(code, 1);
}

TEST_F(Scripts, eventsAreWrittenAsTheyHappenAndTheRecordStaysBounded) {
    // Before a run the record keeps the most recent lines only, as the console does.
    for (int i = 0; i < 5000; ++i) h.engine().console.print("line " + std::to_string(i));
    // The bound is twice the history length, which leaves room for trimming in blocks instead of
    // at each new line.
    EXPECT_LE(h.events().size(), 2 * eng::Console::HistoryLines);
    EXPECT_EQ(h.events().back().text, "line 4999");
    // Taken before the run, because the run writes these recorded lines first and they count
    // towards its output.
    const std::size_t keptBefore = h.events().size();
    std::string script;
    for (int i = 0; i < 3000; ++i) script += "tap Spin\n";
    int code = -1;
    const auto lines = run(script, code, hooks());
    EXPECT_EQ(code, 0);
    // Each tap gives a console, a sound and a URL line, so 3000 taps add 9000 lines. Fewer would
    // mean that the bound on the record had cost output during a run.
    EXPECT_EQ(lines.size(), keptBefore + 3 * 3000);
    // Every line of the run was written, and none of them kept.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), R"({"console":"spin"})"), 3000);
    EXPECT_EQ(lines.back(), R"({"url":"https://example.invalid/page"})");
    // Lines leave the record once written; a long script therefore doesn't fill memory.
    EXPECT_TRUE(h.events().empty());
}

// There is no script line to blame here, so the error carries no line number. The driver is built
// without hooks, which are optional.
TEST_F(Scripts, anUnreadableScriptFileIsAnErrorLine) {
    std::ostringstream out;
    headless::ScriptDriver driver(h);
    EXPECT_EQ(driver.runFile(assets.path() + "/none.script", out), 1);
    // The expected text is put together by hand, so it holds as long as the folder's path has no
    // character that JSON would escape.
    EXPECT_EQ(out.str(), R"({"error":"cannot read script )" + assets.path() + "/none.script\"}\n");
}

} // namespace
