#pragma once
// Account values of outside services, read from the settings file shipped
// with the build ("settings/morvane-settings.json" next to the binary). They
// belong to the deploying publisher, so no code holds them as literals and
// nothing prints them: this type deliberately has no stream operator or dump.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng { class Console; }

namespace app {

// The two affiliate links of one cross-promotion.
struct PromotionLinks {
    std::string fullPage;  // opened by the full-page promotion
    std::string menuIcon;  // opened by the lobby tile

    bool operator==(const PromotionLinks&) const = default;
};

struct Settings {
    std::string rateURL;      // store page of this game
    std::string newGameURL;   // store page of the maker's new game
    PromotionLinks vellora;
    PromotionLinks quillon;
    std::string supportMail;  // address of the two mails of the options overlay
    std::string appleProductPrefix;   // store product prefixes, dotted, ending in "."
    std::string googleProductPrefix;
    std::string videoAdvertAppId;     // the app's package identifier
    std::string interstitialAppId;    // 24 lower-case hexadecimal characters
    std::string interstitialAppSignature;  // 40 lower-case hexadecimal characters

    bool operator==(const Settings&) const = default;
};

// Obviously fictitious values (example.invalid addresses, zero ids): what the
// game runs on when the settings file is missing or broken.
Settings defaultSettings();

// Reads the settings file. Never fails: a missing or unparsable file gives
// `defaultSettings()` with one console line; a single missing or malformed
// value takes its default with one line naming the key (never the value).
Settings loadSettings(const std::filesystem::path& path, eng::Console& console);

// The same from the file's text; `source` names it in the console line.
Settings settingsFromText(std::string_view text, std::string_view source, eng::Console& console);

// The product prefix of the store named "apple" or "google"; empty for any
// other name.
std::string productPrefix(const Settings& settings, std::string_view store);

// The links of the promotion with this key ("vellora" or "quillon"), or
// nullptr for any other key.
const PromotionLinks* promotionLinks(const Settings& settings, std::string_view key);

} // namespace app
