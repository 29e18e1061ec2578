#include "engine/Console.h"

#include <cstdio>

namespace eng {

void Console::print(std::string_view line) {
    // Dropping the older half at once keeps each line's cost constant.
    if (lines_.size() >= 2 * HistoryLines)
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() - HistoryLines));
    lines_.emplace_back(line);
    if (sink_) {
        sink_(lines_.back());
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

} // namespace eng
