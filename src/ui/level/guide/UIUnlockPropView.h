#pragma once
// The popup that announces a newly available prop or pre-prop (ViewId UnlockProp): the item's icon,
// its pack size, name and description. When it closes, the icons fly to where the item is used (the
// HUD's prop button, else the home page's play button), input is blocked meanwhile, and then the
// opener's callback runs. It grants nothing: the items are in the inventory from the first start.
//
//   UIMgr::Instance().OpenView<UIViews::UnlockProp>({ItemId::Prop1, 3, [] { ... }});
//
// Template: assets/templates/views/ui_unlock_prop.json (the binder's paths below).
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/player/items/ItemId.h"

class UICommonGamePropNode;

class UIUnlockPropViewBinder : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kProp = "main_rect/prop_rect";
  static constexpr const char* kPropImg = "main_rect/prop_rect/prop_img";
  static constexpr const char* kPropCount = "main_rect/prop_rect/prop_count_tmpu";
  static constexpr const char* kDesc = "main_rect/desc_tmpu";
  static constexpr const char* kContinue = "main_rect/continue_btn";
  static constexpr const char* kContinueText = "main_rect/continue_btn/continue_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static std::vector<const char*> Paths();

  engine::GameObject* bg_close_go() { return BindObject(kBg); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>(kMain); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>(kTitle); }
  engine::GameObject* close_btn() { return BindObject(kClose); }
  engine::RectTransform* prop_rect() { return Bind<engine::RectTransform>(kProp); }
  engine::UIImage* prop_img() { return Bind<engine::UIImage>(kPropImg); }
  engine::RichText* prop_count_tmpu() { return Bind<engine::RichText>(kPropCount); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>(kDesc); }
  engine::GameObject* continue_btn() { return BindObject(kContinue); }
  engine::RichText* continue_tmpu() { return Bind<engine::RichText>(kContinueText); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>(kFestival); }

 protected:
  void OnCleanup() override { ForgetBindings(); }
};

class UIUnlockPropView : public UIUnlockPropViewBinder {
 public:
  void Setup(ItemId item, int count, std::function<void()> callback);

  void OnInit() override;
  void OnRefresh() override;
  void OnClose() override;
  void OnTick() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  ItemId item() const { return item_; }
  int count() const { return count_; }
  UICommonGamePropNode* hudButton() const;
  // True from the close until the callback ran.
  bool flying() const { return flying_; }
  void SetFlying(bool on) { flying_ = on; }

 private:
  ItemId item_ = ItemId::None;
  int count_ = 0;
  std::function<void()> callback_;
  engine::Ref<UICommonGamePropNode> button_;
  bool flying_ = false;
};

class UnlockPropViewController : public ParamsViewController<UIUnlockPropView, UIViews::UnlockProp> {
 public:
  void OnParams(const Params& params) override;
};

void RegisterUnlockPropView(ComponentRegistry& registry);
