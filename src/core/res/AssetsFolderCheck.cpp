/*
 * Checks an asset folder from the outside in: the folder itself, its fixed subfolders, the
 * catalogue, then the files the catalogue names. The first failing stage ends the check with its
 * message. Only the last stage goes on to count its failures.
 */
#include "src/core/res/AssetsFolderCheck.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace AssetsFolderCheck {

std::string Problem(const std::filesystem::path& assetsDir) {
  namespace fs = std::filesystem;
  // Passing ec selects the filesystem overloads that report errors without throwing, so an
  // unreadable path counts as missing.
  std::error_code ec;
  if (assetsDir.empty()) return "no asset folder was given";
  if (!fs::is_directory(assetsDir, ec)) return assetsDir.string() + " is not a folder";
  for (const char* folder : {"Resources", "settings", "templates"})
    if (!fs::is_directory(assetsDir / folder, ec)) return (assetsDir / folder).string() + " is missing";
  const fs::path catalogue = assetsDir / "catalogue.json";
  const std::optional<nlohmann::json> read = engine::ReadJsonFileIfPresent(catalogue, false);
  if (!read) return catalogue.string() + " is missing";
  const nlohmann::json& doc = *read;
  if (doc.is_discarded() || !doc.is_object()) return catalogue.string() + " is not a JSON object";
  int missing = 0;
  std::string first;
  for (const auto& [list, entries] : doc.items()) {
    if (!entries.is_array()) continue;
    for (const auto& e : entries) {
      if (!e.is_object()) continue;
      auto it = e.find("Source");
      // Entries with no source are listed by name only, so there is no file to look for.
      if (it == e.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) continue;
      const fs::path file = assetsDir / it->get_ref<const std::string&>();
      if (!fs::is_regular_file(file, ec)) {
        if (missing++ == 0) first = file.string();
      }
    }
  }
  if (missing == 1) return first + " (named by the catalogue) is missing";
  // With three files missing this names the first and says "and 2 more".
  if (missing > 1) return first + " and " + std::to_string(missing - 1) + " more files named by the catalogue are missing";
  return {};
}

}  // namespace AssetsFolderCheck
