/*
 * Gives the packing steps their messages, problem counts and file access, and runs the separate
 * job that refreshes the resource name lists. Writes go through WriteIfChanged, which leaves
 * identical files alone, except for the catalogue lists, which are appended to, and the header,
 * which the catalogue object writes. WriteEnums extends each list from the files on disk, loads
 * the names into the catalogue, writes the header from it and then checks the templates.
 */
#include "app/packer/PackContext.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "src/core/res/PrefabTemplate.h"

namespace packer {

namespace fs = std::filesystem;

void PackContext::Error(const std::string& message) {
  ++errors;
  std::cerr << "asset_packer: error: " << message << "\n";
}
void PackContext::Warn(const std::string& message) {
  ++warnings;
  std::cerr << "asset_packer: warning: " << message << "\n";
}
void PackContext::Info(const std::string& message) { std::cout << "asset_packer: " << message << "\n"; }

// Opening at the end lets tellg report the size, so the buffer is allocated once. An empty file
// and an unreadable one both give an empty string; callers that must tell them apart have to check
// first, as CopyIfChanged does.
std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamsize n = in.tellg();
  if (n <= 0) return {};
  std::string bytes(static_cast<size_t>(n), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), n)) return {};
  return bytes;
}

// Returns true both when the file was written and when it was already identical; only a real write
// raises the written counter.
bool PackContext::WriteIfChanged(const fs::path& file, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  // Comparing sizes first means the old content is read only when it could match.
  if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) == bytes.size()) {
    const std::string old = ReadFileBytes(file);
    // The size is tested again because a failed read returns an empty string, and memcmp would
    // then run past its end.
    if (old.size() == bytes.size() && std::memcmp(old.data(), bytes.data(), bytes.size()) == 0) return true;
  }
  // An error from creating the folder is not examined here; it shows up as a failed write below.
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    Error("cannot write " + file.string());
    return false;
  }
  ++written;
  return true;
}

bool PackContext::WriteIfChanged(const fs::path& file, const std::string& text) {
  return WriteIfChanged(file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool PackContext::CopyIfChanged(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::is_regular_file(from, ec)) {
    Error("cannot read " + from.string());
    return false;
  }
  const std::string bytes = ReadFileBytes(from);
  return WriteIfChanged(to, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<fs::path> ListFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  // The error_code forms do not throw: a folder that fails ends the walk, and the files found so
  // far are returned.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) out.push_back(it->path());
  // Directory order is unspecified, so sorting is what makes new names join the lists in the same
  // order on every machine.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {
// Appends the stems of files that the list file does not hold yet, and rewrites it when it grew.
std::vector<std::string> ExtendOrderFile(PackContext& ctx, const fs::path& dir, const std::vector<std::string>& exts,
                                         const std::set<std::string>& excludedSubfolders) {
  // Names already in the list keep their places and new ones go to the end, so existing positions
  // do not shift when files are added.
  const fs::path listFile = dir / "catalogue.txt";
  auto names = ResMgr::ReadOrderFile(listFile);
  std::set<std::string> known(names.begin(), names.end());
  std::vector<std::string> added;
  for (const fs::path& f : ListFiles(dir)) {
    const fs::path rel = fs::relative(f, dir);
    // Only the first folder below dir is compared: with "entities" excluded, entities/a.json is
    // skipped but x/entities/a.json is not.
    if (rel.has_parent_path() && excludedSubfolders.count(rel.begin()->string())) continue;
    if (std::find(exts.begin(), exts.end(), f.extension().string()) == exts.end()) continue;
    // Names are stems without folder or extension, so coin.png and coin.svg add a single entry.
    if (known.insert(f.stem().string()).second) added.push_back(f.stem().string());
  }
  if (!added.empty()) {
    std::ofstream out(listFile, std::ios::app);
    for (const auto& n : added) out << n << "\n";
    ctx.Info(listFile.string() + ": appended " + std::to_string(added.size()) + " new entries");
    names.insert(names.end(), added.begin(), added.end());
  }
  return names;
}

// Replaces the whole list; each entry is default constructed and gets only its name.
template <class Info>
void Fill(std::vector<Info>& list, const std::vector<std::string>& names) {
  list.clear();
  for (const auto& n : names) {
    list.emplace_back();
    list.back().Name = n;
  }
}
}  // namespace

// Needs ctx.catalogue to be set, as it is used without a check. The four lists must be filled
// before the header is written from them.
int WriteEnums(PackContext& ctx, const fs::path& header) {
  ResMgr& m = *ctx.catalogue;
  Fill(m.AllPrefabs, ExtendOrderFile(ctx, ctx.source / "templates", {".json"}, {"entities"}));
  Fill(m.AllAudios, ExtendOrderFile(ctx, ctx.source / "audio", {".wav", ".ogg"}, {}));
  Fill(m.AllSprites, ExtendOrderFile(ctx, ctx.source / "sprites", {".png", ".jpg", ".svg"}, {"entities", "editor", "badges"}));
  Fill(m.AllTextures, ExtendOrderFile(ctx, ctx.source / "textures", {".png", ".jpg"}, {"boxes"}));
  if (!m.WriteResNameFile(header)) {
    ctx.Error("cannot write " + header.string());
    return 1;
  }
  ctx.Info("wrote " + header.string());
  // Invalid templates: malformed ones. (That templates name only classes the game registers is a
  // test of the start-up, which links every view library; the packer links none of them.)
  int invalid = 0;
  // This walk covers every subfolder, including the entities folder left out of the prefab list
  // above.
  for (const fs::path& f : ListFiles(ctx.source / "templates")) {
    if (f.extension() != ".json") continue;
    std::ifstream in(f, std::ios::binary);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    auto problems = doc.is_discarded() ? std::vector<std::string>{"not valid JSON"}
                                       : PrefabTemplate::Validate(doc);
    for (const auto& p : problems) {
      std::cout << "invalid template " << fs::relative(f, ctx.source).generic_string() << ": " << p << "\n";
    }
    // Counts files, not problems: a template with three problems adds one. The count is only
    // reported and does not change the exit code.
    invalid += !problems.empty();
  }
  ctx.Info(std::to_string(invalid) + " invalid templates");
  return 0;
}

}  // namespace packer
