#pragma once
// A plain engine over a temporary asset folder holding a few pictures of
// known sizes (only their PNG headers: the engine reads sizes from them),
// and a layout whose two factors differ so a swapped factor shows.
#include "app/GlobalVariable.h"
#include "engine/Engine.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

    // Writes a PNG header announcing width × height pixels.
    void png(const std::string& file, int width, int height) const {
        const auto path = root_ / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        out.write(reinterpret_cast<const char*>(signature), 8);
        const unsigned char ihdrLength[4] = {0, 0, 0, 13};
        out.write(reinterpret_cast<const char*>(ihdrLength), 4);
        out.write("IHDR", 4);
        for (int v : {width, height}) {
            const unsigned char be[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                         static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
            out.write(reinterpret_cast<const char*>(be), 4);
        }
        const unsigned char rest[9] = {8, 6, 0, 0, 0, 0, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(rest), 9);
    }
    std::string root() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

// Content centre (240, 160); design factors 0.75 across and 0.8 down.
inline app::GlobalVariable testLayout() { return app::GlobalVariable::build(240, 160, 480, 288); }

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
    app::GlobalVariable layout = testLayout();
    eng::Random random{12345};
};

} // namespace uitest
