#pragma once
#include "src/core/ViewIdFwd.h"

namespace ViewIds {
inline constexpr ViewId EditorDialog{9};
}  // namespace ViewIds

namespace UIViews {
struct EditorDialog {
  static constexpr ViewId kId = ViewIds::EditorDialog;
  struct Params;  // defined in src/tools/EditorDialogParam.h
};
}  // namespace UIViews
