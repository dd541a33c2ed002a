// The steps of the asset packer. To add a step (for example the protobuf records of the level data),
// write a function bool(PackContext&) and add it to DefaultPackSteps() at its place.
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "app/packer/PackContext.h"
#include "app/packer/Placeholders.h"
#include "app/packer/SpritePack.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/Texture.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/CipherSettings.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/levels/LevelAssetPacker.h"

namespace packer {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as they are, so the text handed to the cipher or written out
// matches the source byte for byte. A file that does not open gives an empty string, which the
// JSON steps then report as invalid.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Png(const Pixels& p) { return engine::EncodePng(p.width, p.height, p.rgba); }

// `rel` must be relative to the scanned folder. With "boxes" excluded, boxes/a.png is skipped,
// a.png has no parent path and stays, and ui/boxes/a.png stays too because just the first
// component is compared.
bool InSubfolder(const fs::path& rel, const std::set<std::string>& excluded) {
  return rel.has_parent_path() && excluded.count(rel.begin()->string()) > 0;
}

// Files of a folder by stem, skipping the excluded first-level subfolders; the first file of a stem wins.
std::map<std::string, fs::path> FilesByStem(const fs::path& dir, const std::vector<std::string>& exts,
                                            const std::set<std::string>& excluded) {
  std::map<std::string, fs::path> out;
  for (const fs::path& f : ListFiles(dir)) {
    const fs::path rel = fs::relative(f, dir);
    if (InSubfolder(rel, excluded)) continue;
    // The comparison is case-sensitive and includes the dot, so "a.PNG" is not taken for ".png".
    if (std::find(exts.begin(), exts.end(), f.extension().string()) == exts.end()) continue;
    out.emplace(f.stem().string(), f);
  }
  return out;
}

// Settings: copied as they are; the cipher's constants are installed for the data step.
bool PackSettings(PackContext& ctx) {
  for (const fs::path& f : ListFiles(ctx.source / "settings"))
    if (f.extension() == ".json") ctx.CopyIfChanged(f, ctx.out / "settings" / fs::relative(f, ctx.source / "settings"));
  std::string error;
  auto cipher = CipherSettings::LoadFile(CipherSettings::PathUnder(ctx.source), &error);
  // Without cipher settings the data step has nothing to encipher with, so this returns false. A
  // bad file in the later steps here is reported through ctx.Error and skipped, while the step
  // itself still returns true.
  if (!cipher) {
    ctx.Error("settings/cipher.json: " + error);
    return false;
  }
  // Encrypt in PackData takes no settings argument and relies on this call, so the settings step
  // has to run before the data step.
  AesCrypto::Configure(*cipher);
  return true;
}

// Data: assets/data/encrypted/<dir>/<name>.<ext> enciphered by <name> to Resources/<dir>/<name>.bytes;
// assets/data/plain/** copied to Resources/**.
bool PackData(PackContext& ctx) {
  const fs::path enc = ctx.source / "data" / "encrypted";
  // Targets taken so far. The source extension is dropped, so ui/shop.json and ui/shop.txt both
  // map to Resources/ui/shop.bytes; the second one met is reported and not written.
  std::set<fs::path> seen;
  for (const fs::path& f : ListFiles(enc)) {
    const fs::path rel = fs::relative(f, enc);
    if (f.filename().string().front() == '.') continue;
    const std::string name = f.stem().string();
    fs::path target = ctx.out / "Resources" / rel.parent_path() / (name + ".bytes");
    if (!seen.insert(target).second) {
      ctx.Error("data/encrypted/" + rel.generic_string() + ": another file of the same name is packed to the same resource");
      continue;
    }
    // The stem is an input of the encryption as well as the target's name. Renaming a source
    // therefore changes the stored bytes too, and a reader has to decrypt with the same stem.
    ctx.WriteIfChanged(target, AesCrypto::Encrypt(ReadText(f), name));
  }
  const fs::path plain = ctx.source / "data" / "plain";
  for (const fs::path& f : ListFiles(plain)) {
    if (f.filename().string().front() == '.') continue;
    ctx.CopyIfChanged(f, ctx.out / "Resources" / fs::relative(f, plain));
  }
  return true;
}

// Animations: assets/anim/<name>.json, checked and copied to anim/<name>.json; templates name them
// by <name> in a SkeletonAnimation's "description".
bool PackAnimations(PackContext& ctx) {
  const fs::path dir = ctx.source / "anim";
  for (const fs::path& f : ListFiles(dir)) {
    if (f.extension() != ".json") continue;
    const std::string rel = "anim/" + fs::relative(f, dir).generic_string();
    const std::string text = ReadText(f);
    // With the last argument false, parse does not throw on bad input but returns a discarded
    // value, which is tested below.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    std::string why = "not valid JSON";
    // The order matters: for a discarded document the check is not called and `why` keeps its
    // initial text; otherwise CheckDescription gets to supply the reason.
    if (doc.is_discarded() || !engine::SkeletonAnimation::CheckDescription(doc, &why)) {
      ctx.Error(rel + ": " + why);
      continue;
    }
    // Just the file name is used, so an animation in a subfolder lands directly in anim/, where a
    // template can name it without a path.
    ctx.WriteIfChanged(ctx.out / "anim" / f.filename(), text);
  }
  return true;
}

// Templates: checked and copied; the catalogue's template lists in catalogue order.
bool PackTemplates(PackContext& ctx) {
  const fs::path dir = ctx.source / "templates";
  // Filled with templates that passed validation. The lookup is by bare stem, whatever the
  // subfolder, and emplace keeps the first path when two files share a stem.
  std::map<std::string, std::string> packed;  // stem -> packed path (relative to out)
  for (const fs::path& f : ListFiles(dir)) {
    if (f.extension() != ".json") continue;
    const fs::path rel = fs::relative(f, dir);
    const std::string text = ReadText(f);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
      ctx.Error("templates/" + rel.generic_string() + ": not valid JSON");
      continue;
    }
    auto problems = PrefabTemplate::Validate(doc);
    if (!problems.empty()) {
      for (const auto& p : problems) ctx.Error("templates/" + rel.generic_string() + ": " + p);
      continue;
    }
    ctx.WriteIfChanged(ctx.out / "templates" / rel, text);
    packed.emplace(f.stem().string(), ("templates" / rel).generic_string());
  }
  // Rebuilds a list with one entry per name, in the given order. A name without a packed template
  // still gets an entry, with Source left empty; the count of missing templates below depends on
  // that.
  auto fill = [&](std::vector<ResInfo<PrefabTemplate>>& list, const std::vector<std::string>& names) {
    list.clear();
    for (const auto& n : names) {
      ResInfo<PrefabTemplate> e;
      e.Name = n;
      if (auto it = packed.find(n); it != packed.end()) e.Source = it->second;
      list.push_back(std::move(e));
    }
  };
  const auto order = ResMgr::ReadOrderFile(dir / "catalogue.txt");
  fill(ctx.catalogue->AllPrefabs, order);
  // A catalogue name without a template makes the game build an empty object where it instantiates
  // it: in strict mode that is an error, unless the name is listed as not written yet.
  const auto notWritten = ResMgr::ReadOrderFile(dir / "not_written.txt");
  const std::set<std::string> allowed(notWritten.begin(), notWritten.end());
  int missing = 0;
  for (const auto& e : ctx.catalogue->AllPrefabs) {
    if (!e.Source.empty()) continue;
    // Names listed in not_written.txt are counted here as well. Being listed just keeps strict
    // mode from raising an error for them.
    ++missing;
    if (ctx.strict && !allowed.count(e.Name))
      ctx.Error("templates/catalogue.txt: " + e.Name + " has no template (write it, or list it in templates/not_written.txt)");
  }
  if (missing) ctx.Info(std::to_string(missing) + " of " + std::to_string(order.size()) + " templates not written yet");
  std::vector<std::string> entities;
  // Entity templates come from the folder's contents, not from catalogue.txt. One that failed
  // validation is still listed, with an empty Source, because `packed` does not hold it.
  for (const fs::path& f : ListFiles(dir / "entities"))
    if (f.extension() == ".json") entities.push_back(f.stem().string());
  fill(ctx.catalogue->AllEntityPrefabs, entities);
  return true;
}

// One image list: art copied, placeholders drawn for names without art.
template <class Info>
void PackImages(PackContext& ctx, std::vector<Info>& list, const fs::path& srcDir, const std::string& outDir,
                const std::vector<std::string>& order, const std::set<std::string>& excluded, bool texture) {
  auto files = FilesByStem(srcDir, {".png", ".jpg"}, excluded);
  // Listed names come first, in catalogue order; files nobody listed follow in stem order, since
  // `files` is a sorted map. With order {b, c} and files {a, b} the list becomes b, c, a, and c
  // gets a placeholder.
  std::vector<std::string> names = order;
  std::set<std::string> listed(order.begin(), order.end());
  for (const auto& [stem, path] : files)
    if (!listed.count(stem)) names.push_back(stem);
  list.clear();
  for (const std::string& n : names) {
    Info e;
    e.Name = n;
    if (auto it = files.find(n); it != files.end()) {
      // The target is built from the name and extension alone, so art sorted into source
      // subfolders ends up flat in outDir.
      const std::string rel = outDir + "/" + n + it->second.extension().string();
      ctx.CopyIfChanged(it->second, ctx.out / rel);
      e.Source = rel;
    } else {
      const std::string rel = outDir + "/" + n + ".png";
      ctx.WriteIfChanged(ctx.out / rel, Png(texture ? DrawTexturePlaceholder(n) : DrawSpritePlaceholder(n)));
      e.Source = rel;
    }
    list.push_back(std::move(e));
  }
}

bool PackTextures(PackContext& ctx) {
  const fs::path dir = ctx.source / "textures";
  // "boxes" is excluded here because the next call packs that folder into its own list and output
  // folder. Without the exclusion its files would appear in both lists.
  PackImages(ctx, ctx.catalogue->AllTextures, dir, "textures", ResMgr::ReadOrderFile(dir / "catalogue.txt"), {"boxes"}, true);
  PackImages(ctx, ctx.catalogue->AllBoxTexutre, dir / "boxes", "textures/boxes",
             ResMgr::ReadOrderFile(dir / "boxes" / "catalogue.txt"), {}, true);
  return true;
}

// Orders names the way PackImages does: the catalogue first, then unlisted files by stem. A name
// without a .wav or .ogg file gets a generated tone.
bool PackAudio(PackContext& ctx) {
  const fs::path dir = ctx.source / "audio";
  auto files = FilesByStem(dir, {".wav", ".ogg"}, {});
  auto names = ResMgr::ReadOrderFile(dir / "catalogue.txt");
  std::set<std::string> listed(names.begin(), names.end());
  for (const auto& [stem, path] : files)
    if (!listed.count(stem)) names.push_back(stem);
  auto& list = ctx.catalogue->AllAudios;
  list.clear();
  for (const std::string& n : names) {
    ResInfo<engine::AudioClip> e;
    e.Name = n;
    if (auto it = files.find(n); it != files.end()) {
      e.Source = "audio/" + n + it->second.extension().string();
      ctx.CopyIfChanged(it->second, ctx.out / e.Source);
    } else {
      e.Source = "audio/" + n + ".wav";
      // "_bg" anywhere in the name selects the longer, quieter tone meant for music.
      ctx.WriteIfChanged(ctx.out / e.Source, MakeToneWav(n, n.find("_bg") != std::string::npos));
    }
    list.push_back(std::move(e));
  }
  return true;
}

// Level, map and entity records: readable sources under assets/levels, stored enciphered.
bool PackLevelRecords(PackContext& ctx) {
  // Problems in single records arrive in the report and are passed on as errors; the step itself
  // still succeeds, so later steps can add theirs.
  levels::LevelPackReport report = levels::PackLevelAssets(ctx.source / "levels", ctx.out / "Resources");
  for (const std::string& e : report.errors) ctx.Error(e);
  return true;
}

// Serialises the lists the earlier steps filled in ctx.catalogue, so a step that changes a list
// must run before this one.
bool WriteCatalogue(PackContext& ctx) {
  ctx.WriteIfChanged(ctx.out / "catalogue.json", ctx.catalogue->CatalogueJson().dump(1) + "\n");
  return true;
}

}  // namespace

// The order is part of the contract: settings before data, because of the cipher, and catalogue
// last, because it writes out what templates, textures and audio have collected. A new step that
// fills a catalogue list belongs ahead of the last entry.
std::vector<PackStep> DefaultPackSteps() {
  return {
      {"settings", PackSettings},
      {"data", PackData},
      {"levels", PackLevelRecords},
      {"anim", PackAnimations},
      {"templates", PackTemplates},
      {"sprites", PackSprites},
      {"textures", PackTextures},
      {"audio", PackAudio},
      {"catalogue", WriteCatalogue},
  };
}

}  // namespace packer
