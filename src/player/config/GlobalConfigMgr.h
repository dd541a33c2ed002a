#pragma once
// The remote configuration: nine JSON sections, first filled from the packaged assets, then with
// the remote values merged over them key by key. Readers ask for one node by section and key path.
// The sections live in the instance, which the current GameContext owns.
#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/config/GlboalConfigData.h"
#include "src/core/Singleton.h"
#include "src/core/config/JsonConfigMerger.h"
#include "src/player/config/OnlineParamSection.h"

class GlobalConfigMgr : public Singleton<GlobalConfigMgr> {
 public:
  // Parses `text` into a new holder (a parse failure is logged and leaves it without object). The
  // first load of a section wins unless `replace` is set.
  void LoadSection(OnlineParamSection section, std::string_view text, bool replace);
  // The section's holder, or nullptr when it is not loaded.
  const JsonConfigMerger* GetSection(OnlineParamSection section) const;
  // The node at `path` inside the section; the empty value when anything is missing.
  GlboalConfigData Get(OnlineParamSection section, std::initializer_list<std::string_view> path) const;
  GlboalConfigData Get(OnlineParamSection section, const std::vector<std::string>& path) const;
  // Merges a remote text into a loaded section; nothing when the section is not loaded, its holder
  // has no object, or the text is empty or does not parse.
  void SetSectionText(OnlineParamSection section, std::string_view text);

  // Loads one packaged section ("OnlineParam/android/<name>" before "OnlineParam/<name>",
  // deciphered with the name) without replacing one loaded earlier; false when none is packaged.
  bool LoadPackagedSection(OnlineParamSection section);
  // Start-up: every section in order; a missing asset leaves the section unloaded.
  void LoadPackagedSections();

  // Remote override: for each section in order, the developer override of its key when developer
  // mode is on and the override is not empty, else the remote value of its key, merged in.
  void ApplyRemote(const std::map<std::string, std::string>& remote,
                   const std::map<std::string, std::string>& overrides = {});

 private:
  std::array<std::unique_ptr<JsonConfigMerger>, kAllOnlineParamSections.size()> sections_;
};
