#pragma once
// The tutorial overlays of the first levels and the pointing hand three of them use.
//
//   entity (ViewId GuideEntity, level 1): the board stays undimmed; only the guided goods can be
//     picked up and the hand moves from it to its target slot; a drop that completes a match closes
//     it (OnGuideGoodsEliminateOver true), any other drop starts the hand again.
//   time (GuideTime, level 2): the HUD's timer block is lifted above the dimming; the first press
//     anywhere closes it and gives the block back.
//   prop (GuideProp, the unlock level of each prop): the level is paused and the HUD's button of the
//     prop is lifted; a tap on it closes the guide and then runs the button's own tap.
//   pre-prop (GuidePreProp, opened by the level-start popup): the popup's pre-prop button is
//     selected and lifted; a tap on it, on continue or on the background closes the guide and sends
//     OnEnterGame with the pre-prop.
//
// Templates: assets/templates/views/ui_guide_entity.json, ui_guide_time.json, ui_guide_prop.json,
// ui_guide_pre_prop.json; the hand assets/templates/level/ui_guide_hand.json with its effect
// effect_dianji_hand.json. The controller's guide routine opens the first three and waits for them.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/GuideEntity.h"
#include "src/core/ids/view/GuidePreProp.h"
#include "src/core/ids/view/GuideProp.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/player/items/ItemId.h"

class UICommonGamePropNode;
class UICommonPrePropNode;

// The pointing hand: its own area and a particle effect that draws above the guide's canvas.
class UIGuideHand : public engine::Component {
 public:
  // Takes its area and builds the effect (on the UI render layer, scale 100) under it.
  void Init();
  // Particle renderers at order + 2, sprite renderers at order + 1.
  void SetSorting(int sortingLayer, int order);
  // Switches the animator and the particle renderers when the value changes.
  void SetVisible(bool visible);

  engine::RectTransform* area() const { return rect_.GetAlive(); }
  engine::GameObject* effect() const { return effect_.GetAlive(); }
  const std::vector<engine::Ref<engine::Renderer>>& particleRenderers() const { return particles_; }
  const std::vector<engine::Ref<engine::Renderer>>& spriteRenderers() const { return sprites_; }
  engine::Animator* animator() const { return animator_.GetAlive(); }
  bool visible() const { return visible_; }

 private:
  engine::Ref<engine::RectTransform> rect_;
  engine::Ref<engine::GameObject> effect_;
  std::vector<engine::Ref<engine::Renderer>> particles_;
  std::vector<engine::Ref<engine::Renderer>> sprites_;
  engine::Ref<engine::Animator> animator_;
  bool visible_ = true;
};

// An element moved under a guide for as long as the guide shows, then given back where it was.
class LiftedElement {
 public:
  void Lift(engine::RectTransform* element, engine::Transform* holder, bool asFirstChild);
  void Restore();
  engine::RectTransform* element() const { return element_.GetAlive(); }
  bool lifted() const { return element_.GetAlive() != nullptr; }

 private:
  engine::Ref<engine::RectTransform> element_;
  engine::Ref<engine::Transform> parent_;
  int sibling_ = 0;
  glm::vec2 anchoredPosition_{0.f};
};

// What the four guides share: their area, a close that waits until the UI manager takes it, the
// hand and the mapping of screen points into their area.
class UIGuideViewBase : public UIViewBase {
 public:
  // Closes the guide on its next frame (or the first one after that the UI manager accepts).
  void RequestClose();
  bool closePending() const { return closePending_; }
  UIGuideHand* hand() const { return hand_.GetAlive(); }
  void OnTick() override;

 protected:
  virtual ViewId Id() const = 0;
  // Creates the hand under `parent` (once) and sorts it above this guide's canvas.
  void MakeHand(engine::RectTransform* parent);
  void ShowHand(bool shown);
  // The screen point of an element of any canvas (through that canvas's camera).
  static glm::vec2 ScreenPointOf(engine::RectTransform* element);
  // A screen point in the local space of one of this guide's rectangles; false when it does not map.
  bool ScreenToLocal(engine::RectTransform* target, glm::vec2 screen, glm::vec2& local) const;
  // Puts `target` (its pivot) on `element` and, when `takeSize`, gives it the element's size.
  void PlaceOn(engine::RectTransform* target, engine::RectTransform* element, bool takeSize);

  engine::Ref<UIGuideHand> hand_;
  bool closePending_ = false;
};

// ---- entity guide ----

class UIGuideEntityViewBinder : public UIGuideViewBase {
 public:
  static constexpr const char* kDesc = "desc_rect";
  static constexpr const char* kDescText = "desc_rect/desc_tmpu";
  static constexpr const char* kHandPos = "hand_pos_rect";
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>(kDescText); }
  engine::RectTransform* hand_pos_rect() { return Bind<engine::RectTransform>(kHandPos); }
};

class UIGuideEntityView : public UIGuideEntityViewBinder {
 public:
  void SetIndices(int sourceBox, int sourceSlot, int targetBox, int targetSlot);
  void OnGuideGoodsEliminateOver(bool matched);
  void StartHandAnimation();

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;

  int sourceBox() const { return sourceBox_; }
  int sourceSlot() const { return sourceSlot_; }
  int targetBox() const { return targetBox_; }
  int targetSlot() const { return targetSlot_; }
  // The hand's path of the running animation (local to hand_pos_rect).
  glm::vec2 handFrom() const { return handFrom_; }
  glm::vec2 handTo() const { return handTo_; }
  bool handMoving() const { return handTween_ != nullptr; }

 protected:
  ViewId Id() const override;

 private:
  void StopHandAnimation();
  int sourceBox_ = 0, sourceSlot_ = 0, targetBox_ = 0, targetSlot_ = 0;
  glm::vec2 handFrom_{0.f}, handTo_{0.f};
  engine::TweenPtr handTween_;
};

class GuideEntityViewController : public ParamsViewController<UIGuideEntityView, UIViews::GuideEntity> {
 public:
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};

// ---- time guide ----

class UIGuideTimeViewBinder : public UIGuideViewBase {
 public:
  static constexpr const char* kHolder = "guide_ui_rect";
  static constexpr const char* kPos = "guide_pos_rect";
  static constexpr const char* kDescText = "guide_pos_rect/desc_rect/desc_tmpu";
  engine::RectTransform* guide_ui_rect() { return Bind<engine::RectTransform>(kHolder); }
  engine::RectTransform* guide_pos_rect() { return Bind<engine::RectTransform>(kPos); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>(kDescText); }
};

class UIGuideTimeView : public UIGuideTimeViewBinder {
 public:
  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  void OnTick() override;
  const LiftedElement& timer() const { return timer_; }

 protected:
  ViewId Id() const override;

 private:
  LiftedElement timer_;
};

class GuideTimeViewController : public ViewController<UIGuideTimeView> {};

// ---- prop guide ----

class UIGuidePropViewBinder : public UIGuideViewBase {
 public:
  static constexpr const char* kDesc = "desc_rect";
  static constexpr const char* kDescText = "desc_rect/desc_tmpu";
  static constexpr const char* kHandPos = "hand_pos_rect";
  engine::RectTransform* desc_rect() { return Bind<engine::RectTransform>(kDesc); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>(kDescText); }
  engine::RectTransform* hand_pos_rect() { return Bind<engine::RectTransform>(kHandPos); }
};

class UIGuidePropView : public UIGuidePropViewBinder {
 public:
  ItemId item = ItemId::None;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  // The tap on the lifted button: close, then the button's own tap.
  void OnHandTap();
  const LiftedElement& button() const { return button_; }
  bool holdsPause() const { return pauseHeld_; }

 protected:
  ViewId Id() const override;

 private:
  LiftedElement button_;
  engine::Ref<UICommonGamePropNode> node_;
  bool pauseHeld_ = false;
  bool buttonRaycast_ = true;
};

class GuidePropViewController : public ParamsViewController<UIGuidePropView, UIViews::GuideProp> {
 public:
  void OnParams(const Params& params) override;
};

// ---- pre-prop guide ----

class UIGuidePrePropViewBinder : public UIGuideViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kDesc = "desc_rect";
  static constexpr const char* kDescText = "desc_rect/desc_tmpu";
  static constexpr const char* kContinue = "desc_rect/continue_btn";
  static constexpr const char* kContinueText = "desc_rect/continue_btn/continue_tmpu";
  static constexpr const char* kHandPos = "hand_pos_rect";
  engine::GameObject* bg_close_go() { return BindObject(kBg); }
  engine::RectTransform* desc_rect() { return Bind<engine::RectTransform>(kDesc); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>(kDescText); }
  engine::GameObject* continue_btn() { return BindObject(kContinue); }
  engine::RichText* continue_tmpu() { return Bind<engine::RichText>(kContinueText); }
  engine::RectTransform* hand_pos_rect() { return Bind<engine::RectTransform>(kHandPos); }
};

class UIGuidePrePropView : public UIGuidePrePropViewBinder {
 public:
  ItemId item = ItemId::None;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  // Closes the guide and sends OnEnterGame with the pre-prop.
  void Finish(bool clickFeedback);
  const LiftedElement& button() const { return button_; }

 protected:
  ViewId Id() const override;

 private:
  LiftedElement button_;
  engine::Ref<UICommonPrePropNode> node_;
  bool finished_ = false;
};

class GuidePrePropViewController : public ParamsViewController<UIGuidePrePropView, UIViews::GuidePreProp> {
 public:
  void OnParams(const Params& params) override;
};

// Every bound path of the four guides (the template test checks them).
std::vector<std::pair<ViewId, std::vector<const char*>>> GuideViewPaths();

void RegisterGuideViews(ComponentRegistry& registry);
