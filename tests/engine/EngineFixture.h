#pragma once
// Shared bits of the engine tests: a temporary folder and a WAV writer.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace enginetest {

class TempFolder {
public:
    TempFolder() {
        std::string templ = (std::filesystem::temp_directory_path() / "morvane-engine-XXXXXX").string();
        root_ = ::mkdtemp(templ.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path() const { return root_.string(); }

    // A PCM WAV of `dataBytes` bytes of silence at `byteRate` bytes a second.
    // A "LIST" chunk before "fmt " checks that chunks are walked, not assumed.
    void wav(const std::string& file, std::uint32_t byteRate, std::uint32_t dataBytes) const {
        const auto p = root_ / file;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i))); };
        auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v)); out.put(static_cast<char>(v >> 8)); };
        out.write("RIFF", 4);
        u32(4 + (8 + 3 + 1) + (8 + 16) + (8 + dataBytes));
        out.write("WAVE", 4);
        out.write("LIST", 4);
        u32(3);
        out.write("abc", 3);
        out.put(0); // pad byte of an odd-sized chunk
        out.write("fmt ", 4);
        u32(16);
        u16(1);                                  // PCM
        u16(1);                                  // mono
        u32(byteRate / 2);                       // sample rate (16-bit)
        u32(byteRate);
        u16(2);
        u16(16);
        out.write("data", 4);
        u32(dataBytes);
        for (std::uint32_t i = 0; i < dataBytes; ++i) out.put(0);
    }

private:
    std::filesystem::path root_;
};

} // namespace enginetest
