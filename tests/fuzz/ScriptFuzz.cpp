// Fuzz target: the script driver's parser, on a small screen with a button
// that answers and one that opens an alert. Whatever the lines, the driver
// answers and returns 0 or 1; nothing crashes.
#include "engine/headless/Harness.h"
#include "engine/headless/ScriptDriver.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace {

struct Screen : eng::Scene {
    void create(const eng::Params&) override {
        auto& e = engine();
        auto spin = view().insert(eng::make<eng::Button>("up.png", "down.png", 40, 40));
        spin->name = "Spin";
        spin->setPosition(100, 100);
        spin->onEvent = [&e](const eng::ButtonEvent& ev) {
            if (ev.phase == "ended") e.console.print("spin");
        };
        auto ask = view().insert(eng::make<eng::Button>("up.png", "down.png", 40, 40));
        ask->name = "Ask";
        ask->setPosition(200, 100);
        ask->onEvent = [&e](const eng::ButtonEvent& ev) {
            if (ev.phase != "ended") return;
            e.alerts.show({.title = "Sure?", .message = "Really", .buttons = {"Yes", "No way"},
                           .onComplete = [&e](int i) { e.console.print("answer " + std::to_string(i)); }});
        };
    }
};

// A fresh screen per input: the harness keeps a record of everything it
// did, which a driver writes out from the start.
std::unique_ptr<headless::Harness> makeHarness() {
    auto h = std::make_unique<headless::Harness>(headless::HarnessOptions{.failOnMissingAsset = false});
    h->engine().scenes.registerScene("Screen", [] { return std::make_unique<Screen>(); });
    h->engine().scenes.gotoScene("Screen");
    h->advanceFrames(1);
    return h;
}

// Long advances only cost time (a day is 2.6 million frames), not coverage:
// inputs that ask for more than a few seconds in all are left out.
bool quick(std::string_view text) {
    constexpr const char* blanks = " \t\r\n\v\f";
    double total = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line(text.substr(start, end - start));
        const std::size_t first = line.find_first_not_of(blanks);
        if (first != std::string::npos && line.compare(first, 7, "advance") == 0)
            total += std::abs(std::strtod(line.c_str() + first + 7, nullptr));
        if (line.find("drag") != std::string::npos) total += 200;
        start = end + 1;
    }
    return total <= 5000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!quick(text)) return 0;
    const auto h = makeHarness();
    headless::ScriptDriver driver(*h);
    std::istringstream in(text);
    std::ostringstream out;
    const int code = driver.run(in, out);
    if (code != 0 && code != 1) std::abort();
    return 0;
}
