#pragma once
// The game's console: every diagnostic line goes through here, so the harness
// and the script driver can record it and the desktop build prints it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Console {
public:
    using Sink = std::function<void(const std::string&)>;

    // Prints to standard output unless a sink replaces it.
    void print(std::string_view line);
    void setSink(Sink sink) { sink_ = std::move(sink); }

    // The most recent lines, oldest first (tests read it; cleared on demand).
    // A bounded history: it holds at least the last `HistoryLines` lines and
    // never more than twice as many, so a long session's memory stays flat.
    static constexpr std::size_t HistoryLines = 1000;
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    Sink sink_;
    std::vector<std::string> lines_;
};

} // namespace eng
