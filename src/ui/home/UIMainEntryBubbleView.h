#pragma once
// The entry hint bubble (ViewIds::ShowEntryBubble): a small speech bubble with a localised text that
// points at one entry of the home page and follows it on screen; the first tap anywhere closes it.
// The popup queue opens it as its last step with a ShowEntryBubbleParam as the only argument.
//
// Template ui_main_entry_bubble.json: "pos_rect" (moves and scales), "pos_rect/bubble_rect" (the
// body), "pos_rect/bubble_rect/bubble_content_tmpu" (RichText) and "pos_rect/bubble_arrow_rect".
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Args.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "src/core/ViewParams.h"
#include "src/core/ids/view/ShowEntryBubble.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"

struct ShowEntryBubbleParam {
  engine::Ref<engine::RectTransform> target;  // the entry pointed at (may be absent)
  bool flip = false;                          // opens to the left of the target
  std::string key;                            // localisation key of the text
  engine::Args args;                          // its format arguments
  glm::vec2 offset{0.f};                      // anchor's distance from the target; x mirrored when flipped
};

struct UIViews::ShowEntryBubble::Params {
  ShowEntryBubbleParam bubble;
  VIEW_PARAMS_FIELDS(bubble)
};

class UIMainEntryBubbleViewBinder : public UIViewBase {
 public:
  engine::RectTransform* pos_rect() { return Bind<engine::RectTransform>("pos_rect"); }
  engine::RectTransform* bubble_rect() { return Bind<engine::RectTransform>("pos_rect/bubble_rect"); }
  engine::RichText* bubble_content_tmpu() { return Bind<engine::RichText>("pos_rect/bubble_rect/bubble_content_tmpu"); }
  engine::RectTransform* bubble_arrow_rect() { return Bind<engine::RectTransform>("pos_rect/bubble_arrow_rect"); }
};

class UIMainEntryBubbleView : public UIMainEntryBubbleViewBinder {
 public:
  static constexpr glm::vec2 ArrowOffset{42.f, 0.f};
  static constexpr glm::vec4 TextPadding{-25.f, 35.f, 25.f, -25.f};

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;

  void Show(const ShowEntryBubbleParam& param);
  void PlayPopIn();
  void StopPopIn();
  glm::vec2 GetFollowPosition(engine::RectTransform* target, bool flip, glm::vec2 offset);
  const ShowEntryBubbleParam& param() const { return param_; }

 private:
  ShowEntryBubbleParam param_;
  engine::Ref<engine::RectTransform> textRect_;
  engine::UICamera* camera_ = nullptr;
  engine::TweenPtr popIn_;
};

class MainEntryBubbleViewController : public ParamsViewController<UIMainEntryBubbleView, UIViews::ShowEntryBubble> {
 public:
  void OnParams(const Params& params) override;
};

void RegisterEntryBubble(ComponentRegistry& registry);
