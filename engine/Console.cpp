#include "engine/Console.h"

#include <cstdio>

namespace eng {

void Console::print(std::string_view line) {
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
