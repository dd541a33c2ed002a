#pragma once
#include <glm/vec3.hpp>

#include "src/core/ViewIdFwd.h"
#include "src/core/ViewParams.h"

enum class OpenBoxKind { Star = 0, Level = 1 };

namespace ViewIds {
inline constexpr ViewId OpenBox{26};
}  // namespace ViewIds

namespace UIViews {
struct OpenBox {
  static constexpr ViewId kId = ViewIds::OpenBox;
  struct Params {
    int kind = 0;  // an OpenBoxKind's number
    glm::vec3 screenPoint{0.f};  // where the chest sits on the screen
    glm::vec3 iconScale{0.f};
    VIEW_PARAMS_FIELDS(kind, screenPoint, iconScale)
  };
};
}  // namespace UIViews
