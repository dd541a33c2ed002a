#pragma once
// What every packer step works with: the source assets folder, the packed assets folder, the
// catalogue being built and the problem counters.
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "src/core/res/ResMgr.h"

namespace packer {

struct PackContext {
  std::filesystem::path source;  // <repo>/assets
  std::filesystem::path out;     // <build>/assets
  bool strict = false;           // errors give a failing exit code
  ResMgr* catalogue = nullptr;   // the lists written to <out>/catalogue.json
  // Drawn art kept by source hash (none: everything is drawn) and the contact sheet of every
  // sprite (none: not written).
  std::filesystem::path cacheDir, contactSheet;
  bool goodsIcons = true;  // render the goods icons (needs offscreen GL)
  int errors = 0, warnings = 0, written = 0;
  // Sprites the catalogue names that no source provides ("<list> <name>"), written to
  // <out>/placeholders.txt.
  std::vector<std::string> placeholders;

  void Error(const std::string& message);
  void Warn(const std::string& message);
  void Info(const std::string& message);
  // Writes the file when its content differs (so unchanged outputs keep their times); creates folders.
  bool WriteIfChanged(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
  bool WriteIfChanged(const std::filesystem::path& file, const std::string& text);
  bool CopyIfChanged(const std::filesystem::path& from, const std::filesystem::path& to);
};

// One packing step. Steps run in list order; a step reports problems through the context and
// returns false only when packing cannot go on.
struct PackStep {
  std::string name;
  std::function<bool(PackContext&)> run;
};

// The steps of a normal pack, in order (PackSteps.cpp). Add new steps there.
std::vector<PackStep> DefaultPackSteps();

// A whole file's bytes (empty when it cannot be read).
std::string ReadFileBytes(const std::filesystem::path& file);

// Files below a folder, sorted by path (none when it does not exist).
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir);

// `asset_packer --write-enums`: extends the catalogue lists with unlisted files, rewrites the
// enumeration header and reports invalid templates. Returns the process exit code.
int WriteEnums(PackContext& ctx, const std::filesystem::path& header);

}  // namespace packer
