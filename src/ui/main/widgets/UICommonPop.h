#pragma once
// The floating message: a text that pops in, rises and disappears by itself (2.6 s in all). One
// lives on the view root and one on each page of the main view; see PopParam (CommonPop.h).
//
// Template UI_COMMON_POP (assets/templates/views/ui_common_pop.json): root class UICommonPop,
// "ui_pop_node_rect" (the node that scales and rises, hidden while no message shows) and
// "ui_pop_node_rect/ui_pop_tmpu" (RichText, the message; its rect's width limits the lines).
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/CommonPop.h"

class UICommonPopBinder : public CommonPopBase {
 public:
  static constexpr const char* kNodePath = "ui_pop_node_rect";
  static constexpr const char* kTextPath = "ui_pop_node_rect/ui_pop_tmpu";

  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* ui_pop_node_rect() { return binder_.Get<engine::RectTransform>(kNodePath); }
  engine::RichText* ui_pop_tmpu() { return binder_.Get<engine::RichText>(kTextPath); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
};

class UICommonPop : public UICommonPopBinder {
 public:
  static void Register(ComponentRegistry& registry);

  void Init(engine::UICamera* camera) override;
  void SetPosition(float x, float y) override;
  // Shows the message, stopping one already showing.
  void Show(const PopParam& param) override;
  // Stops a running message at once.
  void Hide() override { Stop(); }
  // Kills the running sequence with completion and hides the node; nothing when idle.
  void Stop();

  bool IsShown();
  bool IsRunning() const { return sequence_ != nullptr; }
  engine::RichText* text() { return ui_pop_tmpu(); }
  engine::UICamera* camera() const { return camera_; }

 protected:
  void OnDestroy() override;

 private:
  engine::SequencePtr sequence_;
  engine::Ref<engine::RectTransform> textRect_;
  engine::UICamera* camera_ = nullptr;
};
