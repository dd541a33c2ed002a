#pragma once
// The open arguments of the two bubble views, which views of every subsystem open:
//
//   ShowBubbleParam p;                        // a hint next to a button
//   p.target = engine::Ref<engine::RectTransform>(lockButton);
//   p.dir = ShowBubbleParam::BubbleDir::Up;
//   p.key = "SeasonBankLockBubble";
//   UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
//
//   ShowFuncBubbleParam f;                    // action buttons above a rank row
//   f.target = ...; f.funcs = {{2, "ViewTeamBtn", [] { ... }}};
//   UIMgr::Instance().OpenView<UIViews::ShowFuncBubble>({f});
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Args.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "src/core/ViewParams.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/player/items/ItemId.h"
#include "src/ui/widgets/BubbleParams.h"

struct ShowBubbleParam {
  enum class BubbleDir { Up = 0, Down = 1, Left = 2, Right = 3 };

  bool isProp = false;                      // show `props` instead of a text
  engine::Ref<engine::RectTransform> target;  // what the bubble points at (may be absent)
  BubbleDir dir = BubbleDir::Up;            // side of the target the bubble opens to
  std::vector<PropConfig> props;            // rewards (reward mode)
  std::string key;                          // localisation key of the text (text mode)
  engine::Args args;                        // format arguments of the text
  float width = 0.f;                        // text width; 300 when not above 0
  glm::vec2 offset{0.f};                    // arrow tip's distance from the target's centre
};

struct BubbleFuncParam {
  int color = 0;            // 1 red, 2 green, 3 yellow
  std::string key;          // localisation key of the button text
  std::function<void()> action;
};

struct ShowFuncBubbleParam {
  engine::Ref<engine::RectTransform> target;
  std::vector<BubbleFuncParam> funcs;
  bool isDown = false;  // opens below the target instead of above
  glm::vec2 offset{0.f};
};

struct UIViews::ShowBubble::Params {
  ShowBubbleParam bubble;
  VIEW_PARAMS_FIELDS(bubble)
};

struct UIViews::ShowFuncBubble::Params {
  ShowFuncBubbleParam bubble;
  VIEW_PARAMS_FIELDS(bubble)
};
