#pragma once
// The command line of the game.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string script;      // "-" reads standard input
    std::string profileDir;  // empty: the platform's private storage folder
    std::optional<std::uint64_t> seed;
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string scene;       // start here instead of the lobby
    std::string assetRoot;   // folder holding assets/ (default: the build's)
    std::string machineFile; // a changed catalog file (machines/catalog/*.json)
    bool backgroundSaves = false; // headless: saves on a thread of their own, as in the window
    bool help = false;
};

// Parses argv; on a malformed option returns nullopt and fills `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

const char* usage();

} // namespace app
