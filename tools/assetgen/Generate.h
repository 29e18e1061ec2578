#pragma once
// Making one file of the manifest: a picture or sheet drawn by its painter
// (PNG, or JPEG for ".jpg"), a synthesised sound, or the copied font.
#include "tools/assetgen/AssetManifest.h"

#include <filesystem>
#include <string>

namespace assetgen {

// Writes `entry` under root/entry.path, creating folders as needed. Returns
// an error text, empty on success. Safe to call from several threads at once
// for different entries. paint::setFontFile must have been called first.
std::string generate(const assets::AssetEntry& entry, const std::filesystem::path& root, const std::string& fontFile);

} // namespace assetgen
