/*
 * Builds the catalogue's four sprite lists and writes a picture for each entry, plus a goods atlas
 * and an optional contact sheet. PackSprites reads the word styles and goods templates first, then
 * runs PackList once per list; for a name PackList prefers an art file, then generated art, then a
 * placeholder. Drawn art goes through SpriteRun::Cached under a hash of its step version and
 * inputs, so a changed source gets a new key. SpriteRun carries the cache, font hashes and sheet
 * cells from list to list, which is why WriteSheet runs last. A sprite that cannot be drawn is
 * reported through the context and becomes a placeholder; it does not stop the run.
 */
#include "app/packer/SpritePack.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "app/packer/ArtCache.h"
#include "app/packer/GoodsIcons.h"
#include "app/packer/GoodsPictures.h"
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
  // Kept as raw JSON, not as WordStyle, because WordArt hashes the dumped object into the cache
  // key.
  std::map<std::string, nlohmann::json> words;  // word sprites by name (assets/sprites/words.json)
  // The hash goes into the word keys, so replacing the font file redraws the words set in it.
  std::string fontFile, fontHash;
  std::string iconFontFile, iconFontHash;  // Material Icons, for words with "font": "icons"
  // Created by the first goods icon that misses the cache; a run with no such miss never
  // constructs the renderer.
  std::unique_ptr<GoodsIconRenderer> goods;
  std::map<std::string, std::string> goodsFingerprints;  // by shape
  std::string emojiFont, emojiFontHash;                  // the goods pictures' font (read on first use)
  std::vector<SheetCell> sheet;
  std::vector<std::string> sheetKeys;  // one per cell, for the sheet's own cache key
  // Encoded bytes, decoded in WriteSheet only once the sheet is known to need redrawing.
  std::vector<std::vector<std::uint8_t>> sheetPngs;

  // The packed PNG of a key: from the cache, or drawn and stored. Empty when drawing failed.
  template <class Draw>
  std::vector<std::uint8_t> Cached(const std::string& key, Draw draw) {
    // A hit returns without calling draw, so messages reported inside draw appear only on a miss.
    // A failed draw is not stored, which means the next run tries it again and reports it again.
    if (auto hit = cache.Find(key)) return std::move(*hit);
    std::optional<Pixels> p = draw();
    if (!p) return {};
    std::vector<std::uint8_t> png = Png(*p);
    cache.Store(key, png);
    return png;
  }

  // Grows the three sheet vectors together; WriteSheet reads them with one index, so a cell must
  // not be added to one of them alone. The cell's pixels stay empty until then.
  void AddToSheet(const std::string& name, const std::string& key, std::vector<std::uint8_t> png, bool placeholder) {
    SheetCell c;
    c.name = name;
    c.placeholder = placeholder;
    sheet.push_back(std::move(c));
    sheetKeys.push_back(key);
    sheetPngs.push_back(std::move(png));
  }
};

// Looks at the first path component only: with "entities" excluded, entities/a.svg is skipped,
// while a top-level entities.svg has no parent path and is kept.
bool InSubfolder(const fs::path& rel, const std::set<std::string>& excluded) {
  return rel.has_parent_path() && excluded.count(rel.begin()->string()) > 0;
}

// Maps a file's stem to its path. Subfolders that are not excluded are flattened, since the folder
// is no part of the key, and the extension test is case-sensitive.
std::map<std::string, fs::path> ArtByStem(PackContext& ctx, const fs::path& dir, const std::set<std::string>& excluded) {
  std::map<std::string, fs::path> out;
  for (const fs::path& f : ListFiles(dir)) {
    const fs::path rel = fs::relative(f, dir);
    if (InSubfolder(rel, excluded)) continue;
    const std::string ext = f.extension().string();
    if (ext != ".png" && ext != ".jpg" && ext != ".svg") continue;
    // emplace leaves an existing entry alone, so the first file that ListFiles returns for a stem
    // wins.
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
  // Names from the order file come first and in its order, so new art is appended behind them and
  // does not shift their positions. With order b, a, art files a, c and extra names c, d, the list
  // becomes b, a, c, d.
  PackContext& ctx = run.ctx;
  const auto files = ArtByStem(ctx, srcDir, excluded);
  std::vector<std::string> names = order;
  std::set<std::string> listed(order.begin(), order.end());
  for (const auto& [stem, path] : files)
    if (listed.insert(stem).second) names.push_back(stem);
  for (const auto& n : extraNames)
    if (listed.insert(n).second) names.push_back(n);
  // The list is rebuilt from nothing; entries it held before the call do not survive.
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
        // The path is not part of the key, so two SVG files with the same bytes share one cached
        // picture.
        key = Sha256Hex({kSvgStep, bytes});
        png = run.Cached(key, [&]() -> std::optional<Pixels> {
          std::string error;
          auto p = RasterSvg(bytes, &error);
          if (!p) ctx.Error(rel + ": " + error);
          return p;
        });
        // Read from the source on each run, because the cache holds just the PNG and a hit would
        // otherwise lose the nine-slice borders.
        const Border b = SvgBorder(bytes);
        for (size_t i = 0; i < 4; ++i) e.Border[i] = b[i];
      } else {
        // The file's bytes are packed unchanged and bypass the cache; this key serves only to tell
        // the contact sheet that the picture changed.
        key = Sha256Hex({"file", bytes});
        png.assign(bytes.begin(), bytes.end());
        if (it->second.extension() == ".jpg") e.Source = outDir + "/" + n + ".jpg";
      }
    } else if (generated) {
      // Fills in both the picture and its key. An empty result means the source does not know the
      // name or could not draw it.
      png = generated(n, key);
    }
    // Missing art and failed drawing meet here. The key is replaced as well, so the contact
    // sheet's key differs between the placeholder and the real art that may come later.
    if (png.empty()) {
      placeholder = true;
      key = Sha256Hex({"placeholder", n});
      png = Png(DrawSpritePlaceholder(n));
      // List name, one space, sprite name: PackSprites cuts at the first space to get the sprite
      // name back.
      ctx.placeholders.push_back(listName + " " + n);
    }
    // Has to come before AddToSheet, which moves the bytes out of png.
    ctx.WriteIfChanged(ctx.out / e.Source, png);
    run.AddToSheet(n, key, std::move(png), placeholder);
    list.push_back(std::move(e));
  }
}

// Word sprites: assets/sprites/words.json, {"<sprite name>": {word style}, ...}.
void ReadWords(SpriteRun& run) {
  const fs::path file = run.ctx.source / "sprites" / "words.json";
  if (!fs::exists(file)) return;
  // With exceptions turned off a syntax error yields a discarded value, which the next test
  // catches together with valid JSON that is not an object.
  nlohmann::json doc = nlohmann::json::parse(ReadBytes(file), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    run.ctx.Error("sprites/words.json: not a JSON object");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    std::string error;
    // Parsed here only to validate. A bad entry is reported and left out of the word names, and
    // the remaining entries are still read.
    if (!WordStyle::FromJson(it.value(), &error)) {
      run.ctx.Error("sprites/words.json: " + it.key() + ": " + error);
      continue;
    }
    run.words.emplace(it.key(), it.value());
  }
  // Without words no font is looked up or hashed.
  if (run.words.empty()) return;
  run.fontFile = WordFontFile();
  run.fontHash = Sha256Hex({ReadBytes(run.fontFile)});
  run.iconFontFile = IconFontFile();
  // A missing icon font still gives a fixed, non-empty hash, so installing it later changes the
  // keys of the words that use it.
  run.iconFontHash = run.iconFontFile.empty() ? std::string("none") : Sha256Hex({ReadBytes(run.iconFontFile)});
}

// Returns nothing and leaves the key alone for a name that is not a word sprite, so PackList can
// ask about names from the order file too.
std::vector<std::uint8_t> WordArt(SpriteRun& run, const std::string& name, std::string& key) {
  auto it = run.words.find(name);
  if (it == run.words.end()) return {};
  const bool icon = it->second.value("font", std::string()) == "icons";
  // dump() writes object keys in sorted order without the file's spacing, so reformatting
  // words.json redraws nothing. Only the hash of the font in use is included: a new icon font
  // leaves the bold words cached.
  key = Sha256Hex({kWordStep, it->second.dump(), icon ? run.iconFontHash : run.fontHash});
  return run.Cached(key, [&]() -> std::optional<Pixels> {
    std::string error;
    auto style = WordStyle::FromJson(it->second, &error);
    if (icon && run.iconFontFile.empty()) error = "the icon font (fonts-material-design-icons-iconfont) is not installed";
    std::optional<Pixels> p = style && !(icon && run.iconFontFile.empty())
                                  ? RenderWord(*style, icon ? run.iconFontFile : run.fontFile, &error)
                                  : std::nullopt;
    if (!p) run.ctx.Error("sprites/words.json: " + name + ": " + error);
    return p;
  });
}

// Goods icons: an entity template whose model is a goods model gets its icon rendered from it.
struct GoodsSource {
  std::map<std::string, std::string> templates;  // entity name -> template text
  std::map<std::string, std::string> pictures;   // entity name -> its picture (an emoji), where it has one
};

// Returns an empty string when there is no goods model, no fields object, or no picture that is a
// string; the caller treats these alike as having no picture.
std::string GoodsPictureOf(const nlohmann::json& root) {
  const nlohmann::json* model = GoodsIconRenderer::FindGoodsModel(root);
  if (!model || !model->contains("fields") || !(*model)["fields"].is_object()) return {};
  const auto& picture = (*model)["fields"].find("picture");
  return picture != (*model)["fields"].end() && picture->is_string() ? picture->get<std::string>() : std::string();
}

GoodsSource ReadGoodsTemplates(PackContext& ctx) {
  GoodsSource g;
  for (const fs::path& f : ListFiles(ctx.source / "templates" / "entities")) {
    if (f.extension() != ".json") continue;
    std::string text = ReadBytes(f);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !GoodsIconRenderer::HasGoodsModel(doc)) continue;
    // A picture is recorded only for an entity whose template is stored too, so the names taken
    // from templates also cover the entities with pictures.
    if (std::string picture = GoodsPictureOf(doc["root"]); !picture.empty()) g.pictures.emplace(f.stem().string(), picture);
    g.templates.emplace(f.stem().string(), std::move(text));
  }
  return g;
}

constexpr std::string_view kPictureStep = "goods-picture/1", kAtlasStep = "goods-atlas/2";
// A card is about 100 pixels wide on the largest screens the game fits (1080x1920); the atlas stays
// uploaded for as long as the game runs, on the software rasteriser in the heap: no bigger than that.
constexpr int kAtlasCell = 112;

// An empty hash means the font has not been looked up. A missing font is stored as "none", so the
// lookup is not repeated for it either.
void ReadEmojiFont(SpriteRun& run) {
  if (!run.emojiFontHash.empty()) return;
  run.emojiFont = GoodsPictureFontFile();
  run.emojiFontHash = run.emojiFont.empty() ? std::string("none") : Sha256Hex({ReadBytes(run.emojiFont)});
}

// Needs ReadEmojiFont to have run, since it passes on run.emojiFont as it stands.
std::optional<Pixels> GoodsPicture(SpriteRun& run, const std::string& name, const std::string& picture) {
  std::string error;
  auto p = RenderGoodsPicture(picture, run.emojiFont, &error);
  if (!p) run.ctx.Error("goods picture " + name + " (" + picture + "): " + error);
  return p;
}

// An entity with a picture gets its icon from that picture, and its model is not rendered; other
// goods templates go to the renderer.
std::vector<std::uint8_t> GoodsArt(SpriteRun& run, const GoodsSource& src, const std::string& name, std::string& key) {
  if (auto pic = src.pictures.find(name); pic != src.pictures.end()) {
    ReadEmojiFont(run);
    // Keyed by the picture and not by the entity, so entities that share a picture share the
    // cached icon.
    key = Sha256Hex({kPictureStep, pic->second, run.emojiFontHash});
    return run.Cached(key, [&]() -> std::optional<Pixels> {
      auto p = GoodsPicture(run, name, pic->second);
      if (!p) return p;
      return FitPicture(*p, GoodsIconRenderer::kSize, 0.94f);
    });
  }
  auto it = src.templates.find(name);
  if (it == src.templates.end()) return {};
  // The template text alone does not show a change in the model it refers to, hence the
  // fingerprint. The map is handed over so that it can be shared between goods.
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

// The goods atlas: one card face per picture, in one texture that every goods on the board draws from
// (sprites/goods_atlas.png), and where each picture sits in it (sprites/goods_atlas.json).
void PackGoodsAtlas(SpriteRun& run, const GoodsSource& src) {
  // Entities with the same picture share one cell. With apple and cherry both using X and berry
  // using Y, the cells are X (named after apple, for messages) and Y.
  PackContext& ctx = run.ctx;
  std::vector<std::pair<std::string, std::string>> cells;  // picture, first kind with it
  std::set<std::string> seen;
  for (const auto& [name, picture] : src.pictures)
    if (seen.insert(picture).second) cells.emplace_back(picture, name);
  if (cells.empty()) return;
  ReadEmojiFont(run);
  std::string joined(kAtlasStep);
  // Cell order is part of the key because it decides where a picture sits. Entity names are left
  // out: they appear only in error messages.
  for (const auto& [picture, name] : cells) joined += "\n" + picture;
  const std::string key = Sha256Hex({joined, run.emojiFontHash, std::to_string(kAtlasCell)});
  // Filled only on a cache miss. After a hit it is empty, so the rectangles below are computed
  // from blank cells and not from these faces.
  std::vector<Pixels> faces;
  std::vector<std::uint8_t> png = run.Cached(key, [&]() -> std::optional<Pixels> {
    for (const auto& [picture, name] : cells) {
      auto p = GoodsPicture(run, name, picture);
      // A picture that failed still takes a card, which keeps faces and cells in step so that
      // later rectangles match their pictures.
      faces.push_back(DrawGoodsCard(p ? *p : Pixels{}, kAtlasCell));
    }
    return BuildGoodsAtlas(faces, kAtlasCell).pixels;
  });
  if (png.empty()) return;
  // The layout depends only on the number of cells.
  const GoodsAtlas layout = BuildGoodsAtlas(std::vector<Pixels>(cells.size()), kAtlasCell);
  nlohmann::json doc;
  doc["cell"] = kAtlasCell;
  doc["width"] = layout.pixels.width;
  doc["height"] = layout.pixels.height;
  doc["rim"] = {kCardRimU, kCardRimV};
  nlohmann::json& rects = doc["pictures"] = nlohmann::json::object();
  for (size_t i = 0; i < cells.size(); ++i) {
    const auto& r = layout.rects[i];
    rects[cells[i].first] = {r[0], r[1], r[2], r[3]};
  }
  ctx.WriteIfChanged(ctx.out / "sprites" / "goods_atlas.png", png);
  ctx.WriteIfChanged(ctx.out / "sprites" / "goods_atlas.json", doc.dump(1) + "\n");
}

void WriteSheet(SpriteRun& run) {
  PackContext& ctx = run.ctx;
  if (ctx.contactSheet.empty()) return;
  // The views point into run.sheet and run.sheetKeys, which must not change until joined is built.
  std::vector<std::string_view> parts{kSheetStep};
  for (size_t i = 0; i < run.sheet.size(); ++i) {
    parts.push_back(run.sheet[i].name);
    parts.push_back(run.sheetKeys[i]);
  }
  std::string joined;
  for (auto p : parts) joined.append(p).push_back('\n');
  const std::string key = Sha256Hex({joined});
  const fs::path stamp = ctx.contactSheet.string() + ".key";
  // The sheet file must exist as well as the matching key, so deleting the picture is enough to
  // have it drawn again.
  if (fs::exists(ctx.contactSheet) && ReadBytes(stamp) == key) return;
  for (size_t i = 0; i < run.sheet.size(); ++i)
    if (auto p = DecodePng(run.sheetPngs[i])) run.sheet[i].pixels = std::move(*p);
  const std::vector<std::uint8_t> png = Png(DrawContactSheet(run.sheet));
  ctx.WriteIfChanged(ctx.contactSheet, png);
  // Written after the sheet: a run that ends between the two leaves the old key behind, and the
  // next one redraws.
  ctx.WriteIfChanged(stamp, key);
  ctx.Info("contact sheet: " + ctx.contactSheet.string());
}

}  // namespace

// Returns true even when sprites failed; their errors are counted in the context, and main turns
// them into a failing exit code under --strict.
bool PackSprites(PackContext& ctx) {
  const fs::path dir = ctx.source / "sprites";
  // The initialisers follow the field order of SpriteRun, so a field added there needs its place
  // here.
  SpriteRun run{ctx, ArtCache(ctx.cacheDir), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  ReadWords(run);
  std::vector<std::string> wordNames;
  for (const auto& [n, style] : run.words) wordNames.push_back(n);
  // With goods icons turned off the source is empty: no names are added, listed entities without
  // art get placeholders, and PackGoodsAtlas returns early.
  const GoodsSource goods = ctx.goodsIcons ? ReadGoodsTemplates(ctx) : GoodsSource{};
  std::vector<std::string> goodsNames;
  for (const auto& [n, text] : goods.templates) goodsNames.push_back(n);

  // These folders are packed as lists of their own below, so the main list must not pick up their
  // files.
  const std::set<std::string> special = {"entities", "editor", "badges"};
  PackList(run, "AllSprites", ctx.catalogue->AllSprites, dir, "sprites", ResMgr::ReadOrderFile(dir / "catalogue.txt"),
           special, wordNames, [&](const std::string& n, std::string& key) { return WordArt(run, n, key); });
  PackList(run, "AllEntitySprites", ctx.catalogue->AllEntitySprites, dir / "entities", "sprites/entities",
           ResMgr::ReadOrderFile(dir / "entities" / "catalogue.txt"), {}, goodsNames,
           [&](const std::string& n, std::string& key) { return GoodsArt(run, goods, n, key); });
  PackGoodsAtlas(run, goods);
  PackList(run, "AllEditorSprites", ctx.catalogue->AllEditorSprites, dir / "editor", "sprites/editor",
           ResMgr::ReadOrderFile(dir / "editor" / "catalogue.txt"), {}, {}, nullptr);
  PackList(run, "AllBadges", ctx.catalogue->AllBadges, dir / "badges", "sprites/badges",
           ResMgr::ReadOrderFile(dir / "badges" / "catalogue.txt"), {}, {}, nullptr);
  // rfind with position 0 matches only at the start: ui_icon_flag_badge_3 is a flag badge,
  // old_ui_icon_flag_badge is not.
  for (BadgeInfo& b : ctx.catalogue->AllBadges) b.IsFlagBadge = b.Name.rfind("ui_icon_flag_badge", 0) == 0;

  std::string list;
  for (const std::string& p : ctx.placeholders) list += p + "\n";
  // Passed on even when the list is empty, so names from an earlier run do not linger once their
  // art exists.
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
