#pragma once
// Whether a folder holds a whole packed asset set: the catalogue, the packaged resources, the
// settings, and every file the catalogue names. The game refuses to start on anything less.
#include <filesystem>
#include <string>

namespace AssetsFolderCheck {

// Empty when the folder is complete; otherwise what is missing, for a person to read.
std::string Problem(const std::filesystem::path& assetsDir);

}  // namespace AssetsFolderCheck
