#pragma once
// A plain engine over a temporary asset folder holding a few pictures of
// known sizes (only their PNG headers: the engine reads sizes from them),
// and a layout whose two factors differ so a swapped factor shows.
#include "app/GameTables.h"
#include "engine/Engine.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace uitest {

class TempAssets {
public:
    TempAssets() {
        std::string templ = (std::filesystem::temp_directory_path() / "morvane-ui-XXXXXX").string();
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back('\0');
        root_ = ::mkdtemp(name.data());
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Writes a PNG header (a whole IHDR chunk) announcing width × height pixels.
    void png(const std::string& file, int width, int height) const {
        const auto path = root_ / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        out.write(reinterpret_cast<const char*>(signature), 8);
        auto be32 = [&](std::uint32_t v) {
            const unsigned char be[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                         static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
            out.write(reinterpret_cast<const char*>(be), 4);
        };
        be32(13);
        // Type, size, 8-bit RGBA, then the chunk's CRC over all of it.
        unsigned char chunk[17] = {'I', 'H', 'D', 'R'};
        for (int i = 0; i < 4; ++i) {
            chunk[4 + i] = static_cast<unsigned char>(std::uint32_t(width) >> (24 - 8 * i));
            chunk[8 + i] = static_cast<unsigned char>(std::uint32_t(height) >> (24 - 8 * i));
        }
        chunk[12] = 8, chunk[13] = 6;
        out.write(reinterpret_cast<const char*>(chunk), sizeof chunk);
        std::uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char byte : chunk) {
            crc ^= byte;
            for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        be32(~crc);
    }
    std::string root() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

// Content centre (240, 160); design factors 0.75 across and 0.8 down.
inline app::GameTables testLayout() { return app::GameTables::build(240, 160, 480, 288); }

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        assets.png("assets/box.png", 40, 20);
        assets.png("assets/wide.png", 100, 10);
        assets.png("assets/sheet.png", 128, 64); // 4 × 2 frames of 32 × 32
        assets.png("assets/up.png", 60, 30);
        assets.png("assets/down.png", 60, 30);
    }
    eng::Group& freshGroup() {
        return *engine.sceneLayer().insert(eng::make<eng::Group>());
    }
    eng::Ticks at(double ms) const { return eng::ms(ms); }

    TempAssets assets;
    eng::Engine engine{eng::Engine::Config{.assetRoot = assets.root()}};
    app::GameTables layout = testLayout();
    eng::Random random{12345};
};

} // namespace uitest
