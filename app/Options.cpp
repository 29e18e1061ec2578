#include "app/Options.h"

#include <charconv>

namespace app {

namespace {
bool parseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    int a = 0, b = 0;
    auto r1 = std::from_chars(s.data(), s.data() + x, a);
    auto r2 = std::from_chars(s.data() + x + 1, s.data() + s.size(), b);
    if (r1.ec != std::errc() || r1.ptr != s.data() + x || r2.ec != std::errc() || r2.ptr != s.data() + s.size())
        return false;
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = a;
    h = b;
    return true;
}
} // namespace

const char* usage() {
    return "usage: morvane [--headless --script FILE|-] [--profile-dir DIR] [--seed N] [--size WxH]\n"
           "               [--scene NAME] [--fullscreen] [--assets DIR]\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--profile-dir") {
            if (!value(o.profileDir)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (a == "--assets") {
            if (!value(o.assetRoot)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            std::uint64_t n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!parseSize(v, o.width, o.height)) {
                error = "--size needs WxH, for example 1280x720";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (o.headless && o.script.empty()) {
        error = "--headless needs --script FILE (or - for standard input)";
        return std::nullopt;
    }
    return o;
}

} // namespace app
