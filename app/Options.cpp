#include "app/Options.h"

#include <CLI/CLI.hpp>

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

// What the command line fills before the checks that need the whole of it.
struct Raw {
    Options options;
    std::string seed, size;
};

void describe(CLI::App& app, Raw& raw) {
    Options& o = raw.options;
    app.set_help_flag("-h,--help", "show this help and leave");
    // A repeated option takes its last value, as it always has.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--headless", o.headless, "run without a window, driven by --script");
    app.add_option("--script", o.script, "the scenario to run headless; - reads standard input")->type_name("FILE");
    app.add_option("--profile-dir", o.profileDir, "keep the profile in DIR")->type_name("DIR");
    app.add_option("--seed", raw.seed, "seed of the random streams")->type_name("N");
    app.add_option("--size", raw.size, "window size, for example 1280x720")->type_name("WxH");
    app.add_option("--scene", o.scene, "start in this scene instead of the lobby")->type_name("NAME");
    app.add_flag("--fullscreen", o.fullscreen, "fill the screen");
    app.add_option("--assets", o.assetRoot, "the folder holding assets/")->type_name("DIR");
    app.add_option("--machine-file", o.machineFile,
                   "play this catalog file in the place of the shipped machine of its name")
        ->type_name("FILE");
    app.add_flag("--background-saves", o.backgroundSaves,
                 "headless: write the profile on a thread of its own, as the window does");
}

} // namespace

const char* usage() {
    static const std::string text = [] {
        CLI::App app{"Morvane Casino", "morvane"};
        Raw raw;
        describe(app, raw);
        return app.help();
    }();
    return text.c_str();
}

namespace {

// The common command lines (none at all, as the page starts; the scripts'
// plain "--option value" pairs) read without the command-line library, whose
// set-up costs the page milliseconds at start. Anything else, from a help
// request to a value that looks like an option, goes to the library, so what
// it accepts and the errors it gives are unchanged.
bool parseSimple(const std::vector<std::string>& args, Raw& raw, bool& seedGiven, bool& sizeGiven) {
    Options& o = raw.options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--background-saves") o.backgroundSaves = true;
        else {
            std::string* value = a == "--script"         ? &o.script
                                 : a == "--profile-dir"  ? &o.profileDir
                                 : a == "--seed"         ? &raw.seed
                                 : a == "--size"         ? &raw.size
                                 : a == "--scene"        ? &o.scene
                                 : a == "--assets"       ? &o.assetRoot
                                 : a == "--machine-file" ? &o.machineFile
                                                         : nullptr;
            if (!value || i + 1 >= args.size()) return false;
            const std::string& v = args[++i];
            // "-" alone is standard input; anything else starting with '-' is the library's to judge.
            if (v.empty() || (v[0] == '-' && v != "-")) return false;
            *value = v;
            if (value == &raw.seed) seedGiven = true;
            if (value == &raw.size) sizeGiven = true;
        }
    }
    return true;
}

bool parseWithLibrary(const std::vector<std::string>& args, Raw& raw, bool& seedGiven, bool& sizeGiven,
                      std::string& error) {
    CLI::App app{"Morvane Casino", "morvane"};
    describe(app, raw);
    // CLI11 takes the arguments last to first, without the program name.
    std::vector<std::string> rest(args.rbegin(), args.rend());
    if (!rest.empty()) rest.pop_back();
    try {
        app.parse(rest);
    } catch (const CLI::CallForHelp&) {
        raw.options.help = true;
        return true;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    seedGiven = app.count("--seed") > 0;
    sizeGiven = app.count("--size") > 0;
    return true;
}

} // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Raw raw;
    bool seedGiven = false, sizeGiven = false;
    if (!parseSimple(args, raw, seedGiven, sizeGiven)) {
        raw = Raw{};
        seedGiven = sizeGiven = false;
        if (!parseWithLibrary(args, raw, seedGiven, sizeGiven, error)) return std::nullopt;
        if (raw.options.help) return raw.options;
    }
    Options& o = raw.options;
    if (!raw.seed.empty() || seedGiven) {
        std::uint64_t n = 0;
        const auto r = std::from_chars(raw.seed.data(), raw.seed.data() + raw.seed.size(), n);
        if (raw.seed.empty() || r.ec != std::errc() || r.ptr != raw.seed.data() + raw.seed.size()) {
            error = "--seed needs a whole number";
            return std::nullopt;
        }
        o.seed = n;
    }
    if (sizeGiven && !parseSize(raw.size, o.width, o.height)) {
        error = "--size needs WxH, for example 1280x720";
        return std::nullopt;
    }
    if (o.headless && o.script.empty()) {
        error = "--headless needs --script FILE (or - for standard input)";
        return std::nullopt;
    }
    return o;
}

} // namespace app
