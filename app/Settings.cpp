/*
 * Turns the text of a JSON settings file into a Settings record in which no field depends on the
 * file being present or well formed. loadSettings reads the file and passes its text to
 * settingsFromText, which starts from defaultSettings and replaces a field only with a string that
 * passes that field's check. productPrefix and promotionLinks then pick values out of a finished
 * record by name.
 */
#include "app/Settings.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Console.h"

namespace app {

namespace {

using nlohmann::json;

// Shared by the built-in ids and the checks on the file's ids, so a changed length keeps the
// defaults valid.
constexpr std::size_t interstitialAppIdLength = 24;
constexpr std::size_t interstitialAppSignatureLength = 40;

bool isLowerHex(const std::string& s, std::size_t length) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}
bool nonEmpty(const std::string& s) { return !s.empty(); }
// Looks at the first "@" only: "a@b" passes, "@b" and "a@" fail for want of text on one side, and
// "a@b@c" passes.
bool isMailAddress(const std::string& s) {
    const auto at = s.find('@');
    return at != std::string::npos && at > 0 && at + 1 < s.size() && s.find(' ') == std::string::npos;
}
bool isDotted(const std::string& s) {
    return s.find('.') != std::string::npos && s.find(' ') == std::string::npos;
}
// isDotted must come first: it rejects the empty string, on which back() is undefined.
bool isPrefix(const std::string& s) { return isDotted(s) && s.back() == '.'; }

// The value at a path of object keys, or nullptr.
const json* at(const json& root, std::initializer_list<const char*> path) {
    // The result points into `root` and copies nothing, so it is valid only while `root` lives
    // unchanged. A string or array met partway along the path gives nullptr, just as an absent key
    // does.
    const json* node = &root;
    for (const char* key : path) {
        if (!node->is_object()) return nullptr;
        const auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node;
}

} // namespace

Settings defaultSettings() {
    // Designated initializers must keep the order in which Settings declares its fields. The ids
    // need parentheses: braces would make a two-character string instead of a run of zeros.
    return Settings{
        .rateURL = "https://store.example.invalid/apps/morvane-casino",
        .newGameURL = "https://store.example.invalid/apps/morvane-new-game",
        .vellora = {.fullPage = "https://track.example.invalid/aff_c?offer_id=0&aff_id=0&source=morvane_vellora",
                       .menuIcon = "https://track.example.invalid/aff_c?offer_id=0&aff_id=0&source=morvane_vellora_MoreGames"},
        .quillon = {.fullPage = "https://track.example.invalid/aff_c?offer_id=0&aff_id=0&source=morvane_quillon",
                       .menuIcon = "https://track.example.invalid/aff_c?offer_id=0&aff_id=0&source=morvane_quillon_MoreGames"},
        .supportMail = "support@example.invalid",
        .appleProductPrefix = "com.example.morvane.",
        .googleProductPrefix = "com.example.morvane.",
        .videoAdvertAppId = "com.example.morvane",
        .interstitialAppId = std::string(interstitialAppIdLength, '0'),
        .interstitialAppSignature = std::string(interstitialAppSignatureLength, '0'),
    };
}

Settings loadSettings(const std::filesystem::path& path, eng::Console& console) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    // An empty file sets the fail bit on `buffer`, not on `in`, and still yields empty text.
    if (in) buffer << in.rdbuf();
    // An unreadable file reads as empty text, which is no JSON object.
    return settingsFromText(in ? buffer.str() : std::string(), path.string(), console);
}

Settings settingsFromText(std::string_view text, std::string_view source, eng::Console& console) {
    Settings settings = defaultSettings();
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // one test below covers both bad syntax and valid JSON of another kind, such as an array.
    const json root = json::parse(text, nullptr, false);
    if (!root.is_object()) {
        console.print("Settings file " + std::string(source) + " not readable, using built-in defaults");
        return settings;
    }

    // One line per unusable value, naming the key and never the value.
    const auto read = [&](std::initializer_list<const char*> keyPath, const char* name, std::string& out,
                          const std::function<bool(const std::string&)>& valid) {
        const json* value = at(root, keyPath);
        // The order matters: get<std::string>() throws on a value of another type. A number under
        // "supportMail" therefore stops at is_string(), and `out` keeps the default it already
        // holds.
        if (value && value->is_string() && valid(value->get<std::string>())) {
            out = value->get<std::string>();
        } else {
            console.print(std::string("Setting ") + name + " missing or not usable, using the built-in default");
        }
    };
    read({"rateURL"}, "rateURL", settings.rateURL, nonEmpty);
    read({"newGameURL"}, "newGameURL", settings.newGameURL, nonEmpty);
    // The path finds the value, while the dotted name serves only the console line, so the two
    // must be changed together.
    read({"advertising", "vellora", "fullPage", "link"}, "advertising.vellora.fullPage.link",
         settings.vellora.fullPage, nonEmpty);
    read({"advertising", "vellora", "menuIcon", "link"}, "advertising.vellora.menuIcon.link",
         settings.vellora.menuIcon, nonEmpty);
    read({"advertising", "quillon", "fullPage", "link"}, "advertising.quillon.fullPage.link",
         settings.quillon.fullPage, nonEmpty);
    read({"advertising", "quillon", "menuIcon", "link"}, "advertising.quillon.menuIcon.link",
         settings.quillon.menuIcon, nonEmpty);
    read({"supportMail"}, "supportMail", settings.supportMail, isMailAddress);
    read({"productPrefix", "apple"}, "productPrefix.apple", settings.appleProductPrefix, isPrefix);
    read({"productPrefix", "google"}, "productPrefix.google", settings.googleProductPrefix, isPrefix);
    read({"videoAdvertAppId"}, "videoAdvertAppId", settings.videoAdvertAppId, isDotted);
    // The lambda fixes the length, since `valid` takes the string alone.
    read({"interstitialAppId"}, "interstitialAppId", settings.interstitialAppId,
         [](const std::string& s) { return isLowerHex(s, interstitialAppIdLength); });
    read({"interstitialAppSignature"}, "interstitialAppSignature", settings.interstitialAppSignature,
         [](const std::string& s) { return isLowerHex(s, interstitialAppSignatureLength); });
    return settings;
}

// Names match exactly, case included: "Apple" gives the empty string.
std::string productPrefix(const Settings& settings, std::string_view store) {
    if (store == "apple") return settings.appleProductPrefix;
    if (store == "google") return settings.googleProductPrefix;
    return {};
}

// The pointer refers into `settings`, so the caller must keep that record alive while using it.
const PromotionLinks* promotionLinks(const Settings& settings, std::string_view key) {
    if (key == "vellora") return &settings.vellora;
    if (key == "quillon") return &settings.quillon;
    return nullptr;
}

} // namespace app
