// Fuzz target: the profile loader and its round trip. Whatever the text, the
// loader gives a record or nothing, never crashes; a record it gives writes
// as a text below the loader's size limit that reads back as the same record
// without a single repair line.
#include "app/Profile.h"
#include "engine/Console.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > app::MaxProfileBytes) return 0;  // the loader never reads such a file
    constexpr std::int64_t now = 1'800'000'000;
    eng::Console console;
    console.setSink([](const std::string&) {});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = app::profileFromText(text, now, console);
    if (!record) return 0;

    const std::string written = app::profileText(*record);
    if (written.size() > app::MaxProfileBytes) std::abort();
    eng::Console again;
    again.setSink([](const std::string&) {});
    const auto reread = app::profileFromText(written, now, again);
    if (!reread || !(*reread == *record) || !again.lines().empty()) std::abort();
    if (app::profileText(*reread) != written) std::abort();
    return 0;
}
