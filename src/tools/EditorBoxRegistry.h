#pragma once
// What the editors need of the board's box registry: per box kind its footprint on the editor grid,
// its editor box class, palette icon and display name. The board owns the registry; the start-up
// installs the implementation that reads it (src/startup/GameSubsystems.cpp).
#include <optional>
#include <string>

#include "src/core/Port.h"

struct EditorBoxFacts {
  int TypeId = 0;
  std::string EditorBoxType;  // "EditorNormalBox" ...
  std::string IconSprite;     // palette icon, an editor sprite
  std::string DisplayName;
  int W = 0;  // cells
  int H = 0;
};

class EditorBoxRegistry {
 public:
  virtual ~EditorBoxRegistry() = default;
  // The facts of a kind, none for a kind without them (the registry logs the miss).
  virtual std::optional<EditorBoxFacts> Find(int boxType) const { return std::nullopt; }

  static std::optional<EditorBoxFacts> Facts(int boxType) { return Port<EditorBoxRegistry>::Get().Find(boxType); }
};
