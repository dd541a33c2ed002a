/*
 * Keeps one JSON holder per section in an array indexed by the section's number. Packaged texts
 * create the holders, while remote texts are only merged into holders that already exist, so
 * LoadPackagedSections has to run before ApplyRemote for remote values to take effect. Reads go
 * through GetSection and fall back to the empty value.
 */
#include "src/player/config/GlobalConfigMgr.h"

#include "src/core/Log.h"
#include "src/core/config/DeveloperMode.h"
#include "src/player/config/PackagedAssets.h"

namespace {
size_t Index(OnlineParamSection s) { return static_cast<size_t>(s); }
// A negative number cast to size_t becomes huge, so this single upper bound rejects values on both
// sides of the array.
bool Valid(OnlineParamSection s) { return Index(s) < kAllOnlineParamSections.size(); }
}  // namespace

void GlobalConfigMgr::LoadSection(OnlineParamSection section, std::string_view text, bool replace) {
  if (!Valid(section)) return;
  // Parsing comes before the slot is checked, so a text is parsed even when an earlier holder then
  // wins and the new one is dropped.
  auto holder = std::make_unique<JsonConfigMerger>(text);
  auto& slot = sections_[Index(section)];
  if (!slot || replace) slot = std::move(holder);
}

const JsonConfigMerger* GlobalConfigMgr::GetSection(OnlineParamSection section) const {
  if (!Valid(section)) return nullptr;
  return sections_[Index(section)].get();
}

GlboalConfigData GlobalConfigMgr::Get(OnlineParamSection section, std::initializer_list<std::string_view> path) const {
  const JsonConfigMerger* holder = GetSection(section);
  return holder ? holder->Get(path) : GlboalConfigData::Empty();
}

GlboalConfigData GlobalConfigMgr::Get(OnlineParamSection section, const std::vector<std::string>& path) const {
  const JsonConfigMerger* holder = GetSection(section);
  return holder ? holder->Get(path) : GlboalConfigData::Empty();
}

void GlobalConfigMgr::SetSectionText(OnlineParamSection section, std::string_view text) {
  if (!Valid(section)) return;
  auto& slot = sections_[Index(section)];
  // An empty text is what ApplyRemote passes for a section with neither override nor remote value;
  // returning here keeps the packaged values.
  if (!slot || !slot->HasRoot() || text.empty()) return;
  slot->MergeText(text);
}

bool GlobalConfigMgr::LoadPackagedSection(OnlineParamSection section) {
  const std::string name(OnlineParamSectionName(section));
  auto bytes = PackagedAssets::ReadPlatform("OnlineParam", name);
  if (!bytes) return false;
  LoadSection(section, PackagedAssets::Decrypt(*bytes, name), false);
  return true;
}

void GlobalConfigMgr::LoadPackagedSections() {
  for (OnlineParamSection s : kAllOnlineParamSections) {
    std::string name(OnlineParamSectionName(s));
    // The try sits inside the loop so that a section whose reading, deciphering or parsing throws
    // is logged and the remaining ones still load.
    try {
      if (!LoadPackagedSection(s)) Log::WarningFormat("GlobalConfigMgr: no packaged section {0}", name);
    } catch (const std::exception& e) {
      Log::ErrorFormat("GlobalConfigMgr: packaged section {0} failed: {1}", name, std::string(e.what()));
    }
  }
}

void GlobalConfigMgr::ApplyRemote(const std::map<std::string, std::string>& remote,
                                  const std::map<std::string, std::string>& overrides) {
  for (OnlineParamSection s : kAllOnlineParamSections) {
    std::string key(OnlineParamSectionName(s));
    std::string text;
    if (DeveloperMode::IsOn()) {
      auto it = overrides.find(key);
      if (it != overrides.end()) text = it->second;
    }
    if (text.empty()) {
      auto it = remote.find(key);
      if (it != remote.end()) text = it->second;
    }
    SetSectionText(s, text);
  }
}
