#pragma once
// Runs a scenario written as text against a harness and writes one compact
// JSON object per line. The commands and output lines are described in
// docs/scripting.md.
//
// Contracts:
// - A command that cannot be carried out writes {"error": "line N: …"} and
//   the script goes on; run() then returns 1 (0 otherwise). Nothing a script
//   says makes it throw or crash.
// - Console lines, sound plays and opened URLs are written in the order they
//   happened, each before the output of the command that follows them;
//   whatever happened before run() is written first. While run() runs they
//   are written as they happen and kept nowhere, so a long run's memory
//   stays flat.
#include "engine/headless/Harness.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <string>

namespace headless {

struct ScriptHooks {
    // "dump NAME" writes {"NAME": dumps[NAME]()} (the game registers
    // "profile", "file", "machine"…). "scenes", "alert" and "texts" are built in.
    std::map<std::string, std::function<nlohmann::json()>> dumps;
    // "screenshot FILE": false when the picture could not be written.
    std::function<bool(const std::string& path)> screenshot;
};

class ScriptDriver {
public:
    explicit ScriptDriver(Harness& harness, ScriptHooks hooks = {});

    int run(std::istream& script, std::ostream& out);
    // "-" reads standard input.
    int runFile(const std::string& path, std::ostream& out);

private:
    bool execute(const std::string& line, int lineNo, std::ostream& out, bool& quit);
    void flushEvents(std::ostream& out);
    void writeEvent(std::ostream& out, const HarnessEvent& e);
    void write(std::ostream& out, const nlohmann::json& j);
    void error(std::ostream& out, int lineNo, const std::string& message);

    Harness& harness_;
    ScriptHooks hooks_;
    bool failed_ = false;
};

} // namespace headless
