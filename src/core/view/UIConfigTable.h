#pragma once
// Per-view configuration: layer, sorting, safe area, mask kind, back-stack flag and template.
#include <cstdint>

#include "src/core/res/ResNameFwd.h"
#include "src/core/ViewIdFwd.h"

enum class UIBgMode : int32_t { None = 0, Normal = 1, Texture = 2 };
enum class UIHideMainMode : int32_t { None = 0, HideMain = 1, HideMainWithTexture = 2 };

struct UIConfig {
  UIConfig(ViewId id, int32_t layer, int32_t sort, bool hasSafeArea, UIBgMode bgMode, UIHideMainMode hideMain,
           bool goBack, PrefabName resName)
      : id(id), layer(layer), sort(sort), hasSafeArea(hasSafeArea), bgMode(bgMode), goBack(goBack),
        hideMain(hideMain), resName(resName) {}

  const ViewId id;
  const int32_t layer;
  const int32_t sort;
  const bool hasSafeArea;
  const UIBgMode bgMode;
  const bool goBack;
  const UIHideMainMode hideMain;
  const PrefabName resName;
};

class UIConfigTable {
 public:
  // The view's record, or nullptr when the id has none.
  static const UIConfig* Get(ViewId id);
};
