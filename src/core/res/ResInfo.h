#pragma once
// Entries of the resource catalogue.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

// One catalogue entry: the asset's file name without folder and extension, and the asset.
// `Source` is the packed file (relative to the assets folder) the asset is loaded from on first use;
// an entry with neither asset nor source is listed by name only.
template <class T>
struct ResInfo {
  std::string Name;
  std::shared_ptr<T> Asset;
  std::string Source;
  // Sprites only: nine-slice borders in pixels (left, bottom, right, top), from the packed catalogue.
  std::array<float, 4> Border{0.f, 0.f, 0.f, 0.f};
  // Templates only: the round of lookups (ResMgr::BeginTemplateRound) that last asked for it.
  uint32_t Round = 0;

  void Set(std::string name, std::shared_ptr<T> asset) {
    Name = std::move(name);
    Asset = std::move(asset);
  }
};

// A team badge; flag badges are those whose name starts with "ui_icon_flag_badge".
struct BadgeInfo : ResInfo<engine::Sprite> {
  bool IsFlagBadge = false;
};
