// asset_packer: packs assets/ into the build's assets folder, or (--write-enums) regenerates the
// resource enumerations from the catalogue lists.
//
//   asset_packer --source <repo>/assets --out <build>/assets [--strict: errors fail]
//                [--cache DIR: keep drawn art by source hash there; without it everything is drawn]
//                [--contact-sheet FILE: write the contact sheet of every sprite there]
//                [--no-goods-icons: leave the goods icons to placeholders (no GL)]
//   asset_packer --source <repo>/assets --write-enums [--header <repo>/src/core/res/ResName.h]
#include "BuildPaths.h"

#include <chrono>
#include <iostream>
#include <string>

#include "app/packer/PackContext.h"
#include "engine/core/Engine.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path source = fs::path(GAME_SOURCE_DIR) / "assets", out, header, cache, sheet;
  bool writeEnums = false, strict = false, goodsIcons = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--source") source = next();
    else if (a == "--out") out = next();
    else if (a == "--header") header = next();
    else if (a == "--write-enums") writeEnums = true;
    else if (a == "--strict") strict = true;
    else if (a == "--cache") cache = next();
    else if (a == "--contact-sheet") sheet = next();
    else if (a == "--no-goods-icons") goodsIcons = false;
    else {
      std::cerr << "usage: asset_packer [--source DIR] (--out DIR [--strict: errors fail] [--cache DIR] "
                   "[--contact-sheet FILE] [--no-goods-icons] | --write-enums [--header FILE])\n";
      return 2;
    }
  }
  // The catalogue component needs an engine context (no window, store in memory).
  engine::EngineOptions options;
  options.storeFile = "";
  engine::Engine eng(options);
  ResMgr catalogue;

  packer::PackContext ctx;
  ctx.source = source;
  ctx.strict = strict;
  ctx.catalogue = &catalogue;

  if (writeEnums) {
    if (header.empty()) header = source.parent_path() / "src" / "core" / "res" / "ResName.h";
    return packer::WriteEnums(ctx, header);
  }
  if (out.empty()) {
    std::cerr << "asset_packer: --out is required\n";
    return 2;
  }
  ctx.out = out;
  ctx.cacheDir = cache;
  ctx.contactSheet = sheet;
  ctx.goodsIcons = goodsIcons;
  catalogue.SetAssetsDir(out);
  std::string timings;
  for (const packer::PackStep& step : packer::DefaultPackSteps()) {
    const auto start = std::chrono::steady_clock::now();
    if (!step.run(ctx)) {
      std::cerr << "asset_packer: step " << step.name << " failed\n";
      return 1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    timings += (timings.empty() ? "" : ", ") + step.name + " " + std::to_string(ms) + " ms";
  }
  ctx.Info("steps: " + timings);
  ctx.Info("packed " + out.string() + " (" + std::to_string(ctx.written) + " files written, " +
           std::to_string(ctx.errors) + " errors, " + std::to_string(ctx.warnings) + " warnings)");
  if (strict && ctx.errors) return 1;
  return 0;
}
