#include "app/packer/SpritePack.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "app/packer/ArtCache.h"
#include "app/packer/GoodsIcons.h"
#include "app/packer/SpriteArt.h"
#include "engine/render/Texture.h"

namespace packer {

namespace fs = std::filesystem;

namespace {

// Bumped when a drawing step changes its output for the same source.
constexpr std::string_view kSvgStep = "svg/1", kWordStep = "word/1", kSheetStep = "sheet/2";

std::string ReadBytes(const fs::path& file) { return ReadFileBytes(file); }

std::vector<std::uint8_t> Png(const Pixels& p) { return engine::EncodePng(p.width, p.height, p.rgba); }

// What the sprite step shares across its lists.
struct SpriteRun {
  PackContext& ctx;
  ArtCache cache;
  std::map<std::string, nlohmann::json> words;  // word sprites by name (assets/sprites/words.json)
  std::string fontFile, fontHash;
  std::unique_ptr<GoodsIconRenderer> goods;
  std::map<std::string, std::string> goodsFingerprints;  // by shape
  std::vector<SheetCell> sheet;
  std::vector<std::string> sheetKeys;  // one per cell, for the sheet's own cache key
  std::vector<std::vector<std::uint8_t>> sheetPngs;

  // The packed PNG of a key: from the cache, or drawn and stored. Empty when drawing failed.
  template <class Draw>
  std::vector<std::uint8_t> Cached(const std::string& key, Draw draw) {
    if (auto hit = cache.Find(key)) return std::move(*hit);
    std::optional<Pixels> p = draw();
    if (!p) return {};
    std::vector<std::uint8_t> png = Png(*p);
    cache.Store(key, png);
    return png;
  }

  void AddToSheet(const std::string& name, const std::string& key, std::vector<std::uint8_t> png, bool placeholder) {
    SheetCell c;
    c.name = name;
    c.placeholder = placeholder;
    sheet.push_back(std::move(c));
    sheetKeys.push_back(key);
    sheetPngs.push_back(std::move(png));
  }
};

bool InSubfolder(const fs::path& rel, const std::set<std::string>& excluded) {
  return rel.has_parent_path() && excluded.count(rel.begin()->string()) > 0;
}

std::map<std::string, fs::path> ArtByStem(PackContext& ctx, const fs::path& dir, const std::set<std::string>& excluded) {
  std::map<std::string, fs::path> out;
  for (const fs::path& f : ListFiles(dir)) {
    const fs::path rel = fs::relative(f, dir);
    if (InSubfolder(rel, excluded)) continue;
    const std::string ext = f.extension().string();
    if (ext != ".png" && ext != ".jpg" && ext != ".svg") continue;
    auto [it, fresh] = out.emplace(f.stem().string(), f);
    if (!fresh && it->second.extension() != f.extension())
      ctx.Warn("sprites: " + it->second.filename().string() + " and " + f.filename().string() +
               " are the same sprite; the first is packed");
  }
  return out;
}

// One sprite list. `listName` is the catalogue key ("AllSprites"); `extraNames` are names that a
// generated source provides (word sprites, goods icons) beyond the order file and the art files.
template <class Info>
void PackList(SpriteRun& run, const std::string& listName, std::vector<Info>& list, const fs::path& srcDir,
              const std::string& outDir, const std::vector<std::string>& order, const std::set<std::string>& excluded,
              const std::vector<std::string>& extraNames,
              const std::function<std::vector<std::uint8_t>(const std::string&, std::string&)>& generated) {
  PackContext& ctx = run.ctx;
  const auto files = ArtByStem(ctx, srcDir, excluded);
  std::vector<std::string> names = order;
  std::set<std::string> listed(order.begin(), order.end());
  for (const auto& [stem, path] : files)
    if (listed.insert(stem).second) names.push_back(stem);
  for (const auto& n : extraNames)
    if (listed.insert(n).second) names.push_back(n);
  list.clear();
  for (const std::string& n : names) {
    Info e;
    e.Name = n;
    e.Source = outDir + "/" + n + ".png";
    std::vector<std::uint8_t> png;
    std::string key;
    bool placeholder = false;
    if (auto it = files.find(n); it != files.end()) {
      const std::string bytes = ReadBytes(it->second);
      const std::string rel = fs::relative(it->second, ctx.source).generic_string();
      if (it->second.extension() == ".svg") {
        key = Sha256Hex({kSvgStep, bytes});
        png = run.Cached(key, [&]() -> std::optional<Pixels> {
          std::string error;
          auto p = RasterSvg(bytes, &error);
          if (!p) ctx.Error(rel + ": " + error);
          return p;
        });
        const Border b = SvgBorder(bytes);
        for (size_t i = 0; i < 4; ++i) e.Border[i] = b[i];
      } else {
        key = Sha256Hex({"file", bytes});
        png.assign(bytes.begin(), bytes.end());
        if (it->second.extension() == ".jpg") e.Source = outDir + "/" + n + ".jpg";
      }
    } else if (generated) {
      png = generated(n, key);
    }
    if (png.empty()) {
      placeholder = true;
      key = Sha256Hex({"placeholder", n});
      png = Png(DrawSpritePlaceholder(n));
      ctx.placeholders.push_back(listName + " " + n);
    }
    ctx.WriteIfChanged(ctx.out / e.Source, png);
    run.AddToSheet(n, key, std::move(png), placeholder);
    list.push_back(std::move(e));
  }
}

// Word sprites: assets/sprites/words.json, {"<sprite name>": {word style}, ...}.
void ReadWords(SpriteRun& run) {
  const fs::path file = run.ctx.source / "sprites" / "words.json";
  if (!fs::exists(file)) return;
  nlohmann::json doc = nlohmann::json::parse(ReadBytes(file), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    run.ctx.Error("sprites/words.json: not a JSON object");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    std::string error;
    if (!WordStyle::FromJson(it.value(), &error)) {
      run.ctx.Error("sprites/words.json: " + it.key() + ": " + error);
      continue;
    }
    run.words.emplace(it.key(), it.value());
  }
  if (run.words.empty()) return;
  run.fontFile = WordFontFile();
  run.fontHash = Sha256Hex({ReadBytes(run.fontFile)});
}

std::vector<std::uint8_t> WordArt(SpriteRun& run, const std::string& name, std::string& key) {
  auto it = run.words.find(name);
  if (it == run.words.end()) return {};
  key = Sha256Hex({kWordStep, it->second.dump(), run.fontHash});
  return run.Cached(key, [&]() -> std::optional<Pixels> {
    std::string error;
    auto style = WordStyle::FromJson(it->second, &error);
    std::optional<Pixels> p = style ? RenderWord(*style, run.fontFile, &error) : std::nullopt;
    if (!p) run.ctx.Error("sprites/words.json: " + name + ": " + error);
    return p;
  });
}

// Goods icons: an entity template whose model is a goods model gets its icon rendered from it.
struct GoodsSource {
  std::map<std::string, std::string> templates;  // entity name -> template text
};

GoodsSource ReadGoodsTemplates(PackContext& ctx) {
  GoodsSource g;
  for (const fs::path& f : ListFiles(ctx.source / "templates" / "entities")) {
    if (f.extension() != ".json") continue;
    std::string text = ReadBytes(f);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_discarded() && GoodsIconRenderer::HasGoodsModel(doc)) g.templates.emplace(f.stem().string(), std::move(text));
  }
  return g;
}

std::vector<std::uint8_t> GoodsArt(SpriteRun& run, const GoodsSource& src, const std::string& name, std::string& key) {
  auto it = src.templates.find(name);
  if (it == src.templates.end()) return {};
  key = Sha256Hex(
      {GoodsIconRenderer::StepVersion(), it->second, GoodsIconRenderer::ModelFingerprint(it->second, run.goodsFingerprints)});
  return run.Cached(key, [&]() -> std::optional<Pixels> {
    if (!run.goods) run.goods = std::make_unique<GoodsIconRenderer>();
    std::string error;
    auto p = run.goods->Render(it->second, &error);
    if (!p) run.ctx.Warn("goods icon " + name + ": " + error);
    return p;
  });
}

void WriteSheet(SpriteRun& run) {
  PackContext& ctx = run.ctx;
  if (ctx.contactSheet.empty()) return;
  std::vector<std::string_view> parts{kSheetStep};
  for (size_t i = 0; i < run.sheet.size(); ++i) {
    parts.push_back(run.sheet[i].name);
    parts.push_back(run.sheetKeys[i]);
  }
  std::string joined;
  for (auto p : parts) joined.append(p).push_back('\n');
  const std::string key = Sha256Hex({joined});
  const fs::path stamp = ctx.contactSheet.string() + ".key";
  if (fs::exists(ctx.contactSheet) && ReadBytes(stamp) == key) return;
  for (size_t i = 0; i < run.sheet.size(); ++i)
    if (auto p = DecodePng(run.sheetPngs[i])) run.sheet[i].pixels = std::move(*p);
  const std::vector<std::uint8_t> png = Png(DrawContactSheet(run.sheet));
  ctx.WriteIfChanged(ctx.contactSheet, png);
  ctx.WriteIfChanged(stamp, key);
  ctx.Info("contact sheet: " + ctx.contactSheet.string());
}

}  // namespace

bool PackSprites(PackContext& ctx) {
  const fs::path dir = ctx.source / "sprites";
  SpriteRun run{ctx, ArtCache(ctx.cacheDir), {}, {}, {}, {}, {}, {}, {}, {}};
  ReadWords(run);
  std::vector<std::string> wordNames;
  for (const auto& [n, style] : run.words) wordNames.push_back(n);
  const GoodsSource goods = ctx.goodsIcons ? ReadGoodsTemplates(ctx) : GoodsSource{};
  std::vector<std::string> goodsNames;
  for (const auto& [n, text] : goods.templates) goodsNames.push_back(n);

  const std::set<std::string> special = {"entities", "editor", "badges"};
  PackList(run, "AllSprites", ctx.catalogue->AllSprites, dir, "sprites", ResMgr::ReadOrderFile(dir / "catalogue.txt"),
           special, wordNames, [&](const std::string& n, std::string& key) { return WordArt(run, n, key); });
  PackList(run, "AllEntitySprites", ctx.catalogue->AllEntitySprites, dir / "entities", "sprites/entities",
           ResMgr::ReadOrderFile(dir / "entities" / "catalogue.txt"), {}, goodsNames,
           [&](const std::string& n, std::string& key) { return GoodsArt(run, goods, n, key); });
  PackList(run, "AllEditorSprites", ctx.catalogue->AllEditorSprites, dir / "editor", "sprites/editor",
           ResMgr::ReadOrderFile(dir / "editor" / "catalogue.txt"), {}, {}, nullptr);
  PackList(run, "AllBadges", ctx.catalogue->AllBadges, dir / "badges", "sprites/badges",
           ResMgr::ReadOrderFile(dir / "badges" / "catalogue.txt"), {}, {}, nullptr);
  for (BadgeInfo& b : ctx.catalogue->AllBadges) b.IsFlagBadge = b.Name.rfind("ui_icon_flag_badge", 0) == 0;

  std::string list;
  for (const std::string& p : ctx.placeholders) list += p + "\n";
  ctx.WriteIfChanged(ctx.out / "placeholders.txt", list);
  if (!ctx.placeholders.empty()) {
    std::string names;
    for (const std::string& p : ctx.placeholders) names += (names.empty() ? "" : ", ") + p.substr(p.find(' ') + 1);
    ctx.Info(std::to_string(ctx.placeholders.size()) + " sprites have no art yet (placeholders): " + names);
  }
  ctx.Info("sprite art: " + std::to_string(run.cache.hits) + " from the cache, " + std::to_string(run.cache.misses) + " drawn");
  WriteSheet(run);
  return true;
}

}  // namespace packer
