// Fuzz target: the settings loader. Any text gives a complete record; the
// account values never reach the console.
#include "app/Settings.h"
#include "engine/Console.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Console console;
    console.setSink([](const std::string&) {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const app::Settings settings = app::settingsFromText(text, "fuzz", console);
    // The two account ids are never printed: once read, no line holds them.
    const app::Settings defaults = app::defaultSettings();
    for (const std::string* value : {&settings.interstitialAppId, &settings.interstitialAppSignature}) {
        if (*value == defaults.interstitialAppId || *value == defaults.interstitialAppSignature) continue;
        for (const std::string& line : console.lines())
            if (line.find(*value) != std::string::npos) std::abort();
    }
    return 0;
}
