#include "BuildPaths.h"
#include "src/core/res/ResMgr.h"

#include <fstream>
#include <sstream>
#include <type_traits>

#include "engine/anim/AnimClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "src/core/Log.h"
#include "src/core/Port.h"
#include "src/core/data/PackagedResources.h"

namespace {

template <class T>
std::shared_ptr<T> LoadAsset(const ResInfo<T>& info, const std::filesystem::path& file);

template <>
std::shared_ptr<PrefabTemplate> LoadAsset<PrefabTemplate>(const ResInfo<PrefabTemplate>&, const std::filesystem::path& file) {
  return PrefabTemplate::LoadFile(file);
}
template <>
std::shared_ptr<engine::AudioClip> LoadAsset<engine::AudioClip>(const ResInfo<engine::AudioClip>& info,
                                                                const std::filesystem::path& file) {
  return engine::AudioClip::LoadFromFile(info.Name, file.string());
}
template <>
std::shared_ptr<engine::Texture2D> LoadAsset<engine::Texture2D>(const ResInfo<engine::Texture2D>& info,
                                                                const std::filesystem::path& file) {
  auto tex = engine::Texture2D::LoadFile(file);
  if (tex) tex->name = info.Name;
  return tex;
}
template <>
std::shared_ptr<engine::Sprite> LoadAsset<engine::Sprite>(const ResInfo<engine::Sprite>& info, const std::filesystem::path& file) {
  auto tex = engine::Texture2D::LoadFile(file);
  if (!tex) return nullptr;
  tex->name = info.Name;
  const glm::vec4 border(info.Border[0], info.Border[1], info.Border[2], info.Border[3]);
  auto sprite = engine::Sprite::Create(tex, engine::Rect{0.f, 0.f, float(tex->width()), float(tex->height())},
                                       {0.5f, 0.5f}, 100.f, border);
  if (sprite) sprite->name = info.Name;
  return sprite;
}

bool HasBorder(const std::array<float, 4>& b) { return b[0] > 0.f || b[1] > 0.f || b[2] > 0.f || b[3] > 0.f; }

const char* const kTypeNames[] = {"PrefabName", "AudioName", "SpriteName", "TextureName"};

template <class Info>
nlohmann::json ListJson(const std::vector<Info>& list) {
  nlohmann::json arr = nlohmann::json::array();
  for (const auto& e : list) {
    nlohmann::json j = {{"Name", e.Name}, {"Source", e.Source}};
    if (HasBorder(e.Border)) j["Border"] = e.Border;
    if constexpr (std::is_same_v<Info, BadgeInfo>) j["IsFlagBadge"] = e.IsFlagBadge;
    arr.push_back(std::move(j));
  }
  return arr;
}

template <class Info>
void ReadList(const nlohmann::json& doc, const char* key, std::vector<Info>& list) {
  list.clear();
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_array()) return;
  for (const auto& j : *it) {
    Info e;
    if (j.is_object()) {
      e.Name = j.value("Name", std::string());
      e.Source = j.value("Source", std::string());
      if (auto b = j.find("Border"); b != j.end() && b->is_array() && b->size() == 4)
        for (size_t i = 0; i < 4; ++i) e.Border[i] = (*b)[i].is_number() ? std::max(0.f, (*b)[i].get<float>()) : 0.f;
      if constexpr (std::is_same_v<Info, BadgeInfo>) e.IsFlagBadge = j.value("IsFlagBadge", false);
    }
    list.push_back(std::move(e));
  }
}

std::vector<std::string> ReadStrings(const nlohmann::json& doc, const char* key) {
  std::vector<std::string> out;
  auto it = doc.find(key);
  if (it != doc.end() && it->is_array())
    for (const auto& j : *it)
      if (j.is_string()) out.push_back(j.get<std::string>());
  return out;
}

}  // namespace

ResMgr::ResMgr() { SetReceivesUpdates(false); }

ResMgr::~ResMgr() { Release(this); }

void ResMgr::Awake() {
  Adopt(this);
  if (gameObject()) engine::GameObject::DontDestroyOnLoad(gameObject());
  if (AllPrefabs.empty() && AllAudios.empty() && AllSprites.empty() && AllTextures.empty())
    LoadCatalogue(PackagedResources::AssetsDir());
  // Sprite frames of the template animations (chains, marks) are looked up in the live catalogue.
  engine::SpriteResolver& resolver = engine::DefaultSpriteResolver();
  if (!resolver)
    resolver = [](const std::string& name) -> std::shared_ptr<engine::Sprite> {
      ResMgr* res = ResMgr::InstanceIfAlive();
      return res ? res->GetSpriteByName(name) : nullptr;
    };
}

void ResMgr::OnDestroy() { Release(this); }

void ResMgr::LogMissingResFolder(const std::string& folder) { Log::ErrorFormat("资源根目录{0}不存在", folder); }

// ---- lookups ----

template <class T>
std::shared_ptr<T> ResMgr::Resolve(ResInfo<T>& info) {
  if constexpr (std::is_same_v<T, PrefabTemplate>) info.Round = templateRound_;
  if (info.Asset || info.Source.empty()) return info.Asset;
  info.Asset = LoadAsset<T>(info, assetsDir_ / info.Source);
  if (!info.Asset) {
    Log::ErrorFormat("ResMgr: cannot load {0} from {1}", info.Name, info.Source);
    info.Source.clear();  // listed by name only from now on
  }
  return info.Asset;
}

template <class T>
std::shared_ptr<T> ResMgr::ByIndex(std::vector<ResInfo<T>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return Resolve(list[static_cast<size_t>(index)]);
}

template <class T, class Info>
std::shared_ptr<T> ResMgr::ByName(std::vector<Info>& list, std::string_view name) {
  for (auto& e : list)
    if (e.Name == name) return Resolve(static_cast<ResInfo<T>&>(e));
  return nullptr;
}

std::shared_ptr<PrefabTemplate> ResMgr::GetPrefab(PrefabName name) { return ByIndex(AllPrefabs, static_cast<int>(name)); }
std::shared_ptr<PrefabTemplate> ResMgr::GetEntityPrefab(std::string_view n) { return ByName<PrefabTemplate>(AllEntityPrefabs, n); }
std::shared_ptr<engine::Sprite> ResMgr::GetEntitySprite(std::string_view n) {
  if (n == "?" || (!n.empty() && n.front() == '!')) return nullptr;
  return ByName<engine::Sprite>(AllEntitySprites, n);
}
std::shared_ptr<engine::Sprite> ResMgr::GetSprite(SpriteName name) { return ByIndex(AllSprites, static_cast<int>(name)); }
std::shared_ptr<engine::Sprite> ResMgr::GetSpriteByName(std::string_view n) { return ByName<engine::Sprite>(AllSprites, n); }
std::shared_ptr<engine::Sprite> ResMgr::GetEditorSprite(std::string_view n) { return ByName<engine::Sprite>(AllEditorSprites, n); }
std::shared_ptr<engine::AudioClip> ResMgr::GetAudio(AudioName name) { return ByIndex(AllAudios, static_cast<int>(name)); }
std::shared_ptr<engine::AudioClip> ResMgr::GetAudioByName(std::string_view n) { return ByName<engine::AudioClip>(AllAudios, n); }
std::shared_ptr<engine::Texture2D> ResMgr::GetTexture(TextureName name) { return ByIndex(AllTextures, static_cast<int>(name)); }
std::shared_ptr<engine::Texture2D> ResMgr::GetTextureByName(std::string_view n) {
  return ByName<engine::Texture2D>(AllTextures, n);
}
std::shared_ptr<engine::Sprite> ResMgr::GetBadgeSprite(std::string_view n) { return ByName<engine::Sprite>(AllBadges, n); }
std::shared_ptr<engine::Texture2D> ResMgr::GetBoxTexture(std::string_view n) { return ByName<engine::Texture2D>(AllBoxTexutre, n); }

namespace {
template <class Info>
int ReleaseUnused(std::vector<Info>& list) {
  int released = 0;
  for (Info& e : list)
    if (e.Asset && e.Asset.use_count() == 1) {
      e.Asset.reset();
      ++released;
    }
  return released;
}
}  // namespace

int ResMgr::ReleaseUnusedArt() {
  return ReleaseUnused(AllSprites) + ReleaseUnused(AllEntitySprites) + ReleaseUnused(AllEditorSprites) +
         ReleaseUnused(AllBadges) + ReleaseUnused(AllTextures) + ReleaseUnused(AllBoxTexutre);
}

int ResMgr::ReleaseTemplatesBefore(uint32_t round) {
  int released = 0;
  if (round > templateRound_) return 0;  // a round of another catalogue
  for (auto* list : {&AllPrefabs, &AllEntityPrefabs})
    for (ResInfo<PrefabTemplate>& e : *list)
      if (e.Asset && !e.Source.empty() && e.Round < round) {
        e.Asset.reset();
        ++released;
      }
  return released;
}

const BadgeInfo* ResMgr::GetRandomBadge() {
  // The cache keeps indices: the list may grow later without invalidating it.
  if (!nonFlagBadges_) {
    nonFlagBadges_.emplace();
    for (size_t i = 0; i < AllBadges.size(); ++i)
      if (!AllBadges[i].IsFlagBadge) nonFlagBadges_->push_back(i);
  }
  if (nonFlagBadges_->empty()) return nullptr;
  const size_t index = (*nonFlagBadges_)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(nonFlagBadges_->size())))];
  if (index >= AllBadges.size()) return nullptr;
  BadgeInfo& entry = AllBadges[index];
  Resolve(static_cast<ResInfo<engine::Sprite>&>(entry));
  return &entry;
}

// ---- catalogue file ----

nlohmann::json ResMgr::CatalogueJson() const {
  return {
      {"AllPrefabs", ListJson(AllPrefabs)},
      {"AllEntityPrefabs", ListJson(AllEntityPrefabs)},
      {"AllAudios", ListJson(AllAudios)},
      {"AllSprites", ListJson(AllSprites)},
      {"AllEntitySprites", ListJson(AllEntitySprites)},
      {"AllTextures", ListJson(AllTextures)},
      {"AllEditorSprites", ListJson(AllEditorSprites)},
      {"AllBadges", ListJson(AllBadges)},
      {"AllBoxTexutre", ListJson(AllBoxTexutre)},
      {"LanguageFonts", LanguageFonts},
      {"DescFonts", DescFonts},
  };
}

bool ResMgr::LoadCatalogue(const std::filesystem::path& assetsDir) {
  assetsDir_ = assetsDir;
  const auto file = assetsDir / "catalogue.json";
  const std::optional<nlohmann::json> read = engine::ReadJsonFileIfPresent(file, false);
  if (!read) {
    Log::ErrorFormat("ResMgr: catalogue {0} not found", file.string());
    return false;
  }
  const nlohmann::json& doc = *read;
  if (doc.is_discarded() || !doc.is_object()) {
    Log::ErrorFormat("ResMgr: catalogue {0} is not valid JSON", file.string());
    return false;
  }
  ReadList(doc, "AllPrefabs", AllPrefabs);
  ReadList(doc, "AllEntityPrefabs", AllEntityPrefabs);
  ReadList(doc, "AllAudios", AllAudios);
  ReadList(doc, "AllSprites", AllSprites);
  ReadList(doc, "AllEntitySprites", AllEntitySprites);
  ReadList(doc, "AllTextures", AllTextures);
  ReadList(doc, "AllEditorSprites", AllEditorSprites);
  ReadList(doc, "AllBadges", AllBadges);
  ReadList(doc, "AllBoxTexutre", AllBoxTexutre);
  LanguageFonts = ReadStrings(doc, "LanguageFonts");
  DescFonts = ReadStrings(doc, "DescFonts");
  nonFlagBadges_.reset();
  return true;
}

// ---- authoring ----

std::string ResMgr::ToEnumMemberName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == ' ') c = '_';
    else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ResMgr::ToEnumReference(std::string_view name, int kind) {
  if (kind < 1 || kind > 4) {
    Log::ErrorFormat("转换资源枚举失败, 非法类型 {0}", kind);
    return {};
  }
  return std::string(kTypeNames[kind - 1]) + "." + ToEnumMemberName(name);
}

namespace {
template <class Info>
void ReplaceQuoted(std::string& text, const std::vector<Info>& list, int kind) {
  for (const auto& e : list) {
    if (e.Name.empty()) continue;
    const std::string quoted = "\"" + e.Name + "\"";
    const std::string ref = ResMgr::ToEnumReference(e.Name, kind);
    size_t pos = 0;
    while ((pos = text.find(quoted, pos)) != std::string::npos) {
      text.replace(pos, quoted.size(), ref);
      pos += ref.size();
    }
  }
}

template <class Info>
void AppendEnum(std::string& out, const char* typeName, const std::vector<Info>& list) {
  out += "enum class ";
  out += typeName;
  out += " {\n\tNone = -1,\n";
  for (const auto& e : list) {
    if (e.Name.empty()) {
      Log::Error("ResRef._collectResNum failed, name is empty");
      continue;
    }
    out += '\t';
    out += ResMgr::ToEnumMemberName(e.Name);
    out += ",\n";
  }
  out += "};\n\n";
}
}  // namespace

std::string ResMgr::ReplaceResNames(std::string text) const {
  ReplaceQuoted(text, AllPrefabs, 1);
  ReplaceQuoted(text, AllAudios, 2);
  ReplaceQuoted(text, AllSprites, 3);
  ReplaceQuoted(text, AllTextures, 4);
  return text;
}

std::string ResMgr::BuildResNameText() const {
  std::string out =
      "#pragma once\n"
      "// Generated by `asset_packer --write-enums` from the catalogue lists under assets/. Do not edit.\n"
      "// Value n of each enumeration is entry n of its ResMgr list.\n\n";
  AppendEnum(out, kTypeNames[0], AllPrefabs);
  AppendEnum(out, kTypeNames[1], AllAudios);
  AppendEnum(out, kTypeNames[2], AllSprites);
  AppendEnum(out, kTypeNames[3], AllTextures);
  out.pop_back();  // one line end after the last enumeration
  return out;
}

bool ResMgr::WriteResNameFile(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << BuildResNameText();
  return static_cast<bool>(out);
}

std::vector<std::string> ResMgr::ReadOrderFile(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    out.push_back(line);
  }
  return out;
}

void ResMgr::SyncCategory(ResCategory category, bool full) {
  if (full) ClearGoodsNameFilter();
  const std::filesystem::path src = sourceDir.empty() ? std::filesystem::path(GAME_SOURCE_DIR) / "assets" : sourceDir;
  auto order = [&](const char* dir) { return ReadOrderFile(src / dir / "catalogue.txt"); };
  const ResValidator toolsFull = [full](const std::string&) -> std::optional<bool> {
    if (full) return true;
    return std::nullopt;
  };
  const ResValidator onlyFull = [full](const std::string&) -> std::optional<bool> { return full; };
  const std::vector<std::string> images = {".png", ".jpg"};
  switch (category) {
    case ResCategory::Prefab:
      SyncList(AllPrefabs, {{"templates", nullptr}, {"templates/editor", toolsFull}}, order("templates"), {".json"}, src,
               {"entities", "editor"});
      break;
    case ResCategory::Audio:
      SyncList(AllAudios, {{"audio", nullptr}}, order("audio"), {".wav", ".ogg"}, src);
      break;
    case ResCategory::Sprite:
      SyncList(AllSprites, {{"sprites", nullptr}}, order("sprites"), images, src, {"entities", "editor", "badges"});
      SyncList(AllEditorSprites, {{"sprites/editor", onlyFull}}, order("sprites/editor"), images, src);
      break;
    case ResCategory::Texture:
      SyncList(AllTextures, {{"textures", nullptr}}, order("textures"), images, src, {"boxes"});
      break;
    case ResCategory::Badge:
      SyncList(AllBadges, {{"sprites/badges", nullptr}}, order("sprites/badges"), images, src);
      for (BadgeInfo& b : AllBadges) b.IsFlagBadge = b.Name.rfind("ui_icon_flag_badge", 0) == 0;
      nonFlagBadges_.reset();
      break;
    case ResCategory::EntitySprite:
      SyncList(AllEntitySprites, {{"sprites/entities", onlyFull}}, order("sprites/entities"), images, src);
      break;
    case ResCategory::EntityPrefab:
    default:
      break;  // entity templates keep what the catalogue holds
  }
}

void ResMgr::SyncAll(bool full) {
  for (ResCategory c : {ResCategory::Prefab, ResCategory::EntityPrefab, ResCategory::Audio, ResCategory::Sprite,
                        ResCategory::EntitySprite, ResCategory::Texture, ResCategory::Badge})
    SyncCategory(c, full);
  const std::filesystem::path file =
      resNameFile.empty() ? std::filesystem::path(GAME_SOURCE_DIR) / "src/core/res/ResName.h" : resNameFile;
  if (!WriteResNameFile(file)) Log::ErrorFormat("ResMgr.WriteResNameFile failed, {0}", file.string());
}

void ResMgr::SyncForRelease() {
  SetGoodsNameFilter(1);
  if (std::find(goodsNames_->begin(), goodsNames_->end(), "gift_red") == goodsNames_->end()) goodsNames_->push_back("gift_red");
  SyncAll(false);
  ClearGoodsNameFilter();
}

std::vector<std::string> ResMgr::ReportInvalidEntityPrefabs(const std::filesystem::path& reportFile) {
  std::vector<std::string> invalid;
  for (ResInfo<PrefabTemplate>& e : AllEntityPrefabs) {
    bool hasMesh = false;
    if (auto tpl = Resolve(e)) {
      if (engine::GameObject* go = tpl->Instantiate()) {
        for (auto* mf : go->GetComponentsInChildren<engine::MeshFilter>(true)) hasMesh |= mf->mesh() != nullptr;
        engine::GameObject::Destroy(go);
      }
    }
    if (!hasMesh && std::find(invalid.begin(), invalid.end(), e.Name) == invalid.end()) invalid.push_back(e.Name);
  }
  const std::filesystem::path src = sourceDir.empty() ? std::filesystem::path(GAME_SOURCE_DIR) / "assets" : sourceDir;
  std::ofstream out(reportFile.empty() ? src / "invalid_prefab_report.txt" : reportFile, std::ios::trunc);
  for (const auto& n : invalid) out << n << "\n";
  return invalid;
}

void ResMgr::SetGoodsNameFilter(int level) {
  goodsNames_ = Port<GoodsNameSource>::Get().GoodsNamesFrom(level);
}

namespace {
// Catalogue ids read as their member names in formatted texts ("{0}" of PrefabNames::UI_MAIN is
// "UI_MAIN"), "None" for -1, and the number when no catalogue entry names them.
template <typename Id, typename List>
std::string CatalogueIdName(Id id, List ResMgr::*list) {
  const int i = static_cast<int>(id);
  if (i == -1) return "None";
  if (ResMgr::InstanceIfAlive() && i >= 0 && static_cast<size_t>(i) < (ResMgr::InstanceIfAlive()->*list).size())
    return ResMgr::ToEnumMemberName((ResMgr::InstanceIfAlive()->*list)[static_cast<size_t>(i)].Name);
  return std::to_string(i);
}

const bool kCatalogueFormattersRegistered = [] {
  engine::RegisterValueFormatter<PrefabName>(
      [](const PrefabName& id, std::string_view) { return CatalogueIdName(id, &ResMgr::AllPrefabs); });
  engine::RegisterValueFormatter<AudioName>(
      [](const AudioName& id, std::string_view) { return CatalogueIdName(id, &ResMgr::AllAudios); });
  engine::RegisterValueFormatter<SpriteName>(
      [](const SpriteName& id, std::string_view) { return CatalogueIdName(id, &ResMgr::AllSprites); });
  engine::RegisterValueFormatter<TextureName>(
      [](const TextureName& id, std::string_view) { return CatalogueIdName(id, &ResMgr::AllTextures); });
  return true;
}();
}  // namespace
