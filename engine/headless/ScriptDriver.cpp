/*
 * Runs a text script against a Harness, one command per line, and writes what happens as one JSON
 * object per line. The run loop trims a line and hands it to execute, which picks the command by
 * its first word and calls the harness or the engine. While a run lasts, a hook on the harness
 * prints game events as they occur, so they appear in order among the command results. A failed
 * command prints an error and marks the driver as failed, but the script carries on; the mark
 * decides the exit code.
 */
#include "engine/headless/ScriptDriver.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace headless {

namespace {
using nlohmann::json;

// The same blanks that split words (vertical tab and form feed included), so
// a line that trims to something always has a first word.
constexpr const char* Blanks = " \t\r\n\v\f";

// Also removes the carriage return that getline leaves on files with Windows line ends. Text made
// only of blanks gives an empty string.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(Blanks);
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(Blanks);
    return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be a finite number (a leading '+' is allowed).
std::optional<double> number(std::string w) {
    if (!w.empty() && w.front() == '+') w.erase(0, 1);
    double v = 0;
    // Taken after the '+' is erased, since erasing shifts the text and changes the size.
    const char* end = w.data() + w.size();
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no floating-point from_chars.
    // strtod also takes leading spaces and hexadecimal, which from_chars refuses.
    if (w.empty() || std::isspace(static_cast<unsigned char>(w.front())) || w.find_first_of("xX") != w.npos)
        return std::nullopt;
    char* p = nullptr;
    // strtod sets errno on a range error but never resets it, so an old value would look like a
    // failure.
    errno = 0;
    v = std::strtod(w.c_str(), &p);
    if (errno == ERANGE || p != end || !std::isfinite(v)) return std::nullopt;
#else
    // from_chars stops at the first character it cannot use, so "12ms" is caught by p != end. It
    // also accepts "inf" and "nan", which isfinite turns away.
    auto [p, ec] = std::from_chars(w.data(), end, v);
    if (w.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
#endif
    return v;
}

// Unlike number(), refuses fractions: "1.5" stops at the point and fails. A value too big for 64
// bits fails through ec instead of wrapping.
std::optional<std::int64_t> wholeNumber(std::string w) {
    if (!w.empty() && w.front() == '+') w.erase(0, 1);
    std::int64_t v = 0;
    const char* end = w.data() + w.size();
    auto [p, ec] = std::from_chars(w.data(), end, v);
    if (w.empty() || ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// Milliseconds a single "advance" may move: a day is far beyond any scenario.
constexpr double MaxAdvanceMs = 24.0 * 3600 * 1000;
// Fingers a script may put down, numbered from 0 (the finger of the plain form).
constexpr std::int64_t MaxFinger = 9;
// Window sides a resize may ask for, in pixels.
constexpr std::int64_t MaxWindowSide = 16384;
} // namespace

ScriptDriver::ScriptDriver(Harness& harness, ScriptHooks hooks) : harness_(harness), hooks_(std::move(hooks)) {}

// An indent of -1 keeps the object on one line, and line breaks inside strings are escaped, so a
// reader can split the output by lines.
void ScriptDriver::write(std::ostream& out, const json& j) {
    // Texts from the game are not guaranteed to be UTF-8; never let that throw.
    out << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
}

void ScriptDriver::error(std::ostream& out, int lineNo, const std::string& message) {
    failed_ = true;
    // Events that came before the failure must be printed ahead of it to keep the output in order.
    flushEvents(out);
    write(out, {{"error", "line " + std::to_string(lineNo) + ": " + message}});
}

void ScriptDriver::writeEvent(std::ostream& out, const HarnessEvent& e) {
    switch (e.kind) {
    case HarnessEvent::Kind::Console: write(out, {{"console", e.text}}); break;
    case HarnessEvent::Kind::Url: write(out, {{"url", e.text}}); break;
    case HarnessEvent::Kind::Sound:
        write(out, {{"sound", {{"channel", e.sound.channel}, {"file", e.sound.file}, {"loops", e.sound.loops}}}});
        break;
    }
}

// Prints and then empties the harness's kept events, so none is written twice. Events that already
// went to a live hook are not in this list.
void ScriptDriver::flushEvents(std::ostream& out) {
    for (const HarnessEvent& e : harness_.events()) writeEvent(out, e);
    harness_.clearEvents();
}

// A path of "-" reads the script from standard input. An unreadable file returns 1 without running
// anything.
int ScriptDriver::runFile(const std::string& path, std::ostream& out) {
    if (path == "-") return run(std::cin, out);
    std::ifstream in(path);
    if (!in) {
        flushEvents(out);
        write(out, {{"error", "cannot read script " + path}});
        return 1;
    }
    return run(in, out);
}

int ScriptDriver::run(std::istream& script, std::ostream& out) {
    // Events kept from before the run, such as those of game start-up, go out before the hook
    // takes over.
    flushEvents(out);
    harness_.onEvent = [this, &out](const HarnessEvent& e) { writeEvent(out, e); };
    // Clears the hook however run() is left, even by an exception. The hook holds a reference to
    // out, which may be gone once run() returns.
    struct Unhook {
        Harness& h;
        ~Unhook() { h.onEvent = nullptr; }
    } unhook{harness_};
    std::string line;
    int lineNo = 0;
    bool quit = false;
    // quit is tested first, so no line after a quit command is read; this matters when the script
    // comes from standard input.
    while (!quit && std::getline(script, line)) {
        ++lineNo;
        const std::string cmd = trim(line);
        // A '#' starts a comment only at the front of a line. Later in a line it is part of the
        // command's text.
        if (cmd.empty() || cmd.front() == '#') continue;
        try {
            execute(cmd, lineNo, out, quit);
        } catch (const std::exception& e) {
            // An exception from a command becomes an error line, and the next line still runs.
            error(out, lineNo, std::string("failed: ") + e.what());
        }
        flushEvents(out);
    }
    flushEvents(out);
    out.flush();
    return failed_ ? 1 : 0;
}

// Expects a line with no leading blanks, because the rest is cut off by the length of the command
// word. A false result means the error has already been written.
bool ScriptDriver::execute(const std::string& line, int lineNo, std::ostream& out, bool& quit) {
    const std::vector<std::string> w = words(line);
    if (w.empty()) return true;  // only blanks: nothing to do (the caller skips these already)
    const std::string& cmd = w[0];
    // Everything after the command word, spaces kept (alert labels, names).
    const std::string rest = trim(line.substr(cmd.size()));
    auto fail = [&](const std::string& message) {
        error(out, lineNo, message);
        return false;
    };
    // n counts the words after the command, hence the n + 1.
    auto arity = [&](std::size_t n, const char* usage) {
        if (w.size() == n + 1) return true;
        error(out, lineNo, std::string("usage: ") + usage);
        return false;
    };

    if (cmd == "advance") {
        if (!arity(1, "advance MS")) return false;
        auto ms = number(w[1]);
        if (!ms || *ms < 0 || *ms > MaxAdvanceMs) return fail("bad number: " + w[1]);
        harness_.advanceMs(*ms);
        return true;
    }
    if (cmd == "tap" || cmd == "press" || cmd == "release") {
        if (rest.empty()) return fail("usage: " + cmd + " NAME [finger N]");
        // "NAME finger N" names one of several fingers; without it, finger 0.
        std::string name = rest;
        int finger = 0;
        // Four words are needed so that a name is left over: "tap OK finger 1" taps OK with finger
        // 1, while "tap finger 1" looks for an object called "finger 1".
        if (w.size() >= 4 && w[w.size() - 2] == "finger") {
            auto n = wholeNumber(w.back());
            if (!n || *n < 0 || *n > MaxFinger) return fail("bad finger: " + w.back());
            finger = static_cast<int>(*n);
            // Each pass drops the last word: "Play now finger 2" becomes "Play now finger", then
            // "Play now". Cutting the original text keeps double spaces inside a name, which
            // joining the words would lose.
            for (int i = 0; i < 2; ++i) name = trim(name.substr(0, name.find_last_of(Blanks)));
        }
        const bool ok = cmd == "tap"     ? harness_.tap(name, finger)
                        : cmd == "press" ? harness_.press(name, finger)
                                         : harness_.release(name, finger);
        return ok ? true : fail("no object named " + name);
    }
    if (cmd == "drag") {
        if (w.size() < 4) return fail("usage: drag NAME DX DY");
        auto dx = number(w[w.size() - 2]), dy = number(w[w.size() - 1]);
        if (!dx) return fail("bad number: " + w[w.size() - 2]);
        if (!dy) return fail("bad number: " + w[w.size() - 1]);
        // The name is everything between the command and the two numbers.
        std::string name = rest;
        // For "drag Big Card +40 -10" the two passes leave "Big Card". The word count checked
        // above guarantees that a name remains.
        for (int i = 0; i < 2; ++i) name = trim(name.substr(0, name.find_last_of(Blanks)));
        return harness_.drag(name, *dx, *dy) ? true : fail("no object named " + name);
    }
    if (cmd == "alert") {
        if (rest.empty()) return fail("usage: alert LABEL");
        // Checked apart from the label so that the script's author can tell a missing alert from a
        // wrong button.
        if (!harness_.alertOpen()) return fail("no alert is open");
        return harness_.pressAlert(rest) ? true : fail("the alert has no button " + rest);
    }
    if (cmd == "clock") {
        if (!arity(1, "clock +S | clock -S")) return false;
        auto s = wholeNumber(w[1]);
        if (!s) return fail("bad number: " + w[1]);
        harness_.clockSeconds(*s);
        return true;
    }
    if (cmd == "dump") {
        if (!arity(1, "dump WHAT")) return false;
        // Built-in names are matched first, so a hook called "scenes", "alert" or "texts" is never
        // reached. A hook with an empty function is reported as unknown.
        const std::string& what = w[1];
        eng::Engine& e = harness_.engine();
        if (what == "scenes") {
            // Holds one name or none, but stays an array in both cases; a missing scene is written
            // as null.
            json overlays = json::array();
            if (e.scenes.overlay()) overlays.push_back(e.scenes.overlayName());
            json current = e.scenes.current() ? json(e.scenes.currentName()) : json(nullptr);
            write(out, {{"scenes", {{"current", current}, {"overlays", overlays}}}});
        } else if (what == "alert") {
            const eng::Alert* a = e.alerts.top();
            json alert = a ? json{{"title", a->title}, {"message", a->message}, {"buttons", a->buttons}} : json(nullptr);
            write(out, {{"alert", alert}});
        } else if (what == "texts") {
            json texts = json::array();
            for (const auto& t : harness_.visibleTexts()) texts.push_back({{"text", t.text}, {"name", t.name}});
            write(out, {{"texts", texts}});
        } else if (auto it = hooks_.dumps.find(what); it != hooks_.dumps.end() && it->second) {
            json value = it->second();
            flushEvents(out); // a provider may print
            write(out, {{what, value}});
        } else {
            return fail("nothing to dump as " + what);
        }
        return true;
    }
    if (cmd == "screenshot") {
        // The file name is the whole rest of the line, so it may contain spaces.
        if (rest.empty()) return fail("usage: screenshot FILE");
        if (!hooks_.screenshot) return fail("screenshots are not available");
        if (!hooks_.screenshot(rest)) return fail("could not write screenshot " + rest);
        write(out, {{"screenshot", rest}});
        return true;
    }
    if (cmd == "resize") {
        if (!arity(1, "resize WxH")) return false;
        const std::size_t x = w[1].find('x');
        // "1280x720" splits at the first x into 1280 and 720. In "1x2x3" the height text is "2x3",
        // which is no whole number and fails.
        auto width = x == std::string::npos ? std::nullopt : wholeNumber(w[1].substr(0, x));
        auto height = x == std::string::npos ? std::nullopt : wholeNumber(w[1].substr(x + 1));
        if (!width || !height || *width < 1 || *height < 1 || *width > MaxWindowSide || *height > MaxWindowSide)
            return fail("bad size: " + w[1]);
        // The limits checked above make both narrowing casts lossless.
        harness_.engine().setWindowSize(static_cast<int>(*width), static_cast<int>(*height));
        return true;
    }
    if (cmd == "key") {
        if (!arity(1, "key NAME")) return false;
        harness_.engine().key(w[1]);
        return true;
    }
    if (cmd == "quit") {
        // Only ends the loop; the exit code still reports any earlier failure.
        quit = true;
        return true;
    }
    return fail("unknown command: " + cmd);
}

} // namespace headless
