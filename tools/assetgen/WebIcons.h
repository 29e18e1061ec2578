#pragma once
// The browser page's home-screen icons: icon-192.png, icon-512.png and a
// full-bleed icon-maskable-512.png, and the loading screen's title
// loading-title.png, drawn into DIR. The game font must be
// set (paint::setFontFile) first. Empty on success, else what failed.
#include <filesystem>
#include <string>

namespace assetgen {

std::string drawWebIcons(const std::filesystem::path& dir);

} // namespace assetgen
