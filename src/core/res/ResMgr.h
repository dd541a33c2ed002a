#pragma once
// The resource catalogue: packaged templates, sound clips, sprites, textures and badges, looked up by
// enumeration value (an index into one list) or by name (first entry of that name).
//
// The lists are written by the asset packer into <assets>/catalogue.json in their catalogue order and
// loaded when the component awakes; assets load from their packed files on first lookup.
// Lookups never fail: a bad value or an unknown name gives nullptr.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "src/core/Port.h"
#include "src/core/Singleton.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResInfo.h"
#include "src/core/res/ResNameFwd.h"

// Categories of the authoring sync.
enum class ResCategory { Prefab = 0, Audio = 1, Sprite = 2, Texture = 3, Badge = 4, EntityPrefab = 5, EntitySprite = 6 };

// Answer of a validator for one asset name: yes (list the asset), no (leave the file out), or none
// (list the name without its asset).
using ResValidator = std::function<std::optional<bool>(const std::string& name)>;

struct ResSyncInfo {
  std::string Path;
  ResValidator Validator;
};

// The goods names of the level records from `level` upward, for the release sync's filter (the
// level repository installs it; the inert default knows no goods).
class GoodsNameSource {
 public:
  virtual ~GoodsNameSource() = default;
  virtual std::vector<std::string> GoodsNamesFrom(int level) { return {}; }
};

class ResMgr : public ComponentSingleton<ResMgr> {
 public:
  ResMgr();
  ~ResMgr() override;

  // Becomes the instance, survives scene changes, and loads <AssetsDir>/catalogue.json when the lists are empty.
  void Awake() override;
  void OnDestroy() override;

  std::vector<ResInfo<PrefabTemplate>> AllPrefabs;
  std::vector<ResInfo<PrefabTemplate>> AllEntityPrefabs;
  std::vector<ResInfo<engine::AudioClip>> AllAudios;
  std::vector<ResInfo<engine::Sprite>> AllSprites;
  std::vector<ResInfo<engine::Sprite>> AllEntitySprites;
  std::vector<ResInfo<engine::Texture2D>> AllTextures;
  std::vector<ResInfo<engine::Sprite>> AllEditorSprites;
  std::vector<BadgeInfo> AllBadges;
  std::vector<ResInfo<engine::Texture2D>> AllBoxTexutre;
  // Font names per language (main and description fonts), read by the localisation layer.
  std::vector<std::string> LanguageFonts;
  std::vector<std::string> DescFonts;
  std::shared_ptr<engine::Material> GoldNameMat;

  // ---- run-time lookups ----
  std::shared_ptr<PrefabTemplate> GetPrefab(PrefabName name);
  std::shared_ptr<PrefabTemplate> GetEntityPrefab(std::string_view entityName);
  // nullptr at once for "?" and for names starting with "!".
  std::shared_ptr<engine::Sprite> GetEntitySprite(std::string_view entityName);
  std::shared_ptr<engine::Sprite> GetSprite(SpriteName name);
  // A sprite of the main list by its catalogue name (templates name sprites this way).
  std::shared_ptr<engine::Sprite> GetSpriteByName(std::string_view name);
  std::shared_ptr<engine::Sprite> GetEditorSprite(std::string_view name);
  std::shared_ptr<engine::AudioClip> GetAudio(AudioName name);
  std::shared_ptr<engine::AudioClip> GetAudioByName(std::string_view name);
  std::shared_ptr<engine::Texture2D> GetTexture(TextureName name);
  std::shared_ptr<engine::Texture2D> GetTextureByName(std::string_view name);
  std::shared_ptr<engine::Sprite> GetBadgeSprite(std::string_view badgeName);
  // A random non-flag badge; the candidates are fixed at the first call.
  const BadgeInfo* GetRandomBadge();
  std::shared_ptr<engine::Texture2D> GetBoxTexture(std::string_view textureName);
  // Lets go of the loaded sprites and textures that nothing outside the catalogue holds any more
  // (the boot's art once the first screen is up), their GPU textures with them; a later lookup
  // loads them again from their files. Returns how many went.
  int ReleaseUnusedArt();
  // Parsed templates are kept for the next lookup. A scene switch starts a new round of lookups;
  // once the new scene's views are up, ReleaseTemplatesBefore(round) lets go of the templates no
  // lookup asked for since (the closed scene's views and widgets; an instance built from one keeps
  // what it copied, a caller holding one keeps it alive), and a later lookup parses the file
  // again. Returns how many went.
  uint32_t BeginTemplateRound() { return ++templateRound_; }
  int ReleaseTemplatesBefore(uint32_t round);

  // ---- catalogue file ----
  // Fills the lists from a catalogue written by the packer (entries keep their order); false and a log
  // line when the file is missing or malformed.
  bool LoadCatalogue(const std::filesystem::path& assetsDir);
  // The catalogue as written by the packer: every list's names and packed sources.
  nlohmann::json CatalogueJson() const;
  const std::filesystem::path& assetsDir() const { return assetsDir_; }
  void SetAssetsDir(std::filesystem::path dir) { assetsDir_ = std::move(dir); }

  // ---- authoring (asset packer) ----
  // Name in upper case with every blank replaced by "_".
  static std::string ToEnumMemberName(std::string_view name);
  // "{0}.{1}" of the type name of kind 1..4 and the member name; "" and a log line for other kinds.
  static std::string ToEnumReference(std::string_view name, int kind);
  // Quoted names of the four indexed lists replaced by their enumeration references.
  std::string ReplaceResNames(std::string text) const;
  // The text of the four enumerations from the four indexed lists.
  std::string BuildResNameText() const;
  // Writes BuildResNameText to the file, replacing it.
  bool WriteResNameFile(const std::filesystem::path& file) const;

  // Fills one list from folders: each folder's files (recursively, sorted by path) that pass the
  // validator; a missing folder logs "资源根目录{0}不存在". `order` (names, may be empty) fixes
  // the position of the names it holds: those come first in its order (name-only entries when no file
  // exists), the other files follow in path order.
  template <class Info>
  static void SyncList(std::vector<Info>& list, const std::vector<ResSyncInfo>& infos,
                       const std::vector<std::string>& order, const std::vector<std::string>& extensions,
                       const std::filesystem::path& assetsDir, const std::vector<std::string>& excludedSubfolders = {});
  // The names of a catalogue list file (comment lines "#..." and blank lines skipped).
  static std::vector<std::string> ReadOrderFile(const std::filesystem::path& file);

  // The authoring sync over a source assets folder (`sourceDir`, default <repo>/assets) in the
  // layout of docs/assets.md. SyncAll syncs Prefab, EntityPrefab, Audio, Sprite, EntitySprite, Texture
  // and Badge, then writes the enumerations to `resNameFile` (default src/core/res/ResName.h).
  void SyncAll(bool full);
  void SyncAllFull() { SyncAll(true); }
  // Goods names of the levels from 1 upward (and "gift_red") held for a sync without the tools' assets.
  void SyncForRelease();
  void SyncCategory(ResCategory category, bool full);
  std::filesystem::path sourceDir;
  std::filesystem::path resNameFile;
  // Writes the names of entity templates whose tree (inactive nodes included) holds no mesh, one per
  // line, to `reportFile` (default <sourceDir>/invalid_prefab_report.txt). Needs an engine context.
  std::vector<std::string> ReportInvalidEntityPrefabs(const std::filesystem::path& reportFile = {});

  // Goods-name list of the release sync (none when unset).
  void SetGoodsNameFilter(int level);
  const std::optional<std::vector<std::string>>& goodsNameList() const { return goodsNames_; }
  void ClearGoodsNameFilter() { goodsNames_.reset(); }

 private:
  template <class T>
  std::shared_ptr<T> Resolve(ResInfo<T>& info);
  template <class T>
  std::shared_ptr<T> ByIndex(std::vector<ResInfo<T>>& list, int index);
  template <class T, class Info>
  std::shared_ptr<T> ByName(std::vector<Info>& list, std::string_view name);

  static void LogMissingResFolder(const std::string& folder);

  std::filesystem::path assetsDir_;
  std::optional<std::vector<size_t>> nonFlagBadges_;
  std::optional<std::vector<std::string>> goodsNames_;
  uint32_t templateRound_ = 0;
};

// ---- templates ----

template <class Info>
void ResMgr::SyncList(std::vector<Info>& list, const std::vector<ResSyncInfo>& infos,
                      const std::vector<std::string>& order, const std::vector<std::string>& extensions,
                      const std::filesystem::path& assetsDir, const std::vector<std::string>& excludedSubfolders) {
  namespace fs = std::filesystem;
  list.clear();
  struct Found {
    std::string name, source;
    std::optional<bool> answer;
  };
  std::vector<Found> found;
  for (const ResSyncInfo& info : infos) {
    const fs::path dir = assetsDir / info.Path;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      LogMissingResFolder(info.Path);
      continue;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      const fs::path rel = fs::relative(f, dir);
      if (rel.has_parent_path() && std::find(excludedSubfolders.begin(), excludedSubfolders.end(),
                                             rel.begin()->string()) != excludedSubfolders.end())
        continue;
      std::string ext = f.extension().string();
      if (ext == ".meta") continue;
      if (!extensions.empty() && std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
      std::string name = f.stem().string();
      std::optional<bool> answer = info.Validator ? info.Validator(name) : std::optional<bool>(true);
      if (answer.has_value() && !*answer) continue;
      found.push_back({name, fs::relative(f, assetsDir).generic_string(), answer});
    }
  }
  std::vector<bool> used(found.size(), false);
  auto take = [&](const std::string& name) -> const Found* {
    for (size_t i = 0; i < found.size(); ++i)
      if (!used[i] && found[i].name == name) {
        used[i] = true;
        return &found[i];
      }
    return nullptr;
  };
  for (const std::string& name : order) {
    Info e;
    e.Name = name;
    if (const Found* f = take(name); f && f->answer.value_or(false)) e.Source = f->source;
    list.push_back(std::move(e));
  }
  for (size_t i = 0; i < found.size(); ++i) {
    if (used[i]) continue;
    Info e;
    e.Name = found[i].name;
    if (found[i].answer.value_or(false)) e.Source = found[i].source;
    list.push_back(std::move(e));
  }
}
