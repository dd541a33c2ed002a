#pragma once
// The small information popups of the rewards:
//  - UIStarChestView (ViewId StarChest): how full the star chest is ("{0}/{1}" and the bar), and a
//    continue button that goes to the level-start popup of the next level;
//  - UILevelChestView (ViewId LevelChest): the level at which the next level chest opens;
//  - UICrownLvView (ViewId CrownLv): the three crown stages with their time bonuses. It is a detour:
//    closed by its own controls it reopens the view that opened it, with that view's arguments
//    (the back key closes it without reopening anything).
// Each closes on a tap on its background and on its close button; the panel "main_rect" bounces in
// and out. Templates: assets/templates/views/ui_star_chest.json, ui_level_chest.json, ui_crown_lv.json.
#include <string>
#include <vector>

#include "engine/core/Args.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/LevelChest.h"
#include "src/core/ids/view/StarChest.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"

// The shared frame: background, panel, close and continue buttons.
class UIChestInfoPopup : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kContinue = "main_rect/continue_btn";
  static constexpr const char* kContinueText = "main_rect/continue_btn/continue_tmpu";

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  engine::RichText* Text(const char* path) { return Bind<engine::RichText>(path); }

 protected:
  void OnCleanup() override { ForgetBindings(); }
  virtual ViewId Id() const = 0;
  // The background tap and the close button; the close button plays the click first.
  virtual void Close();
  virtual void OnCloseButton();
  virtual void OnContinue() = 0;
};

class UIStarChestView : public UIChestInfoPopup {
 public:
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static constexpr const char* kBar = "main_rect/star_pro_bg/star_pro";
  static constexpr const char* kBarText = "main_rect/star_pro_bg/star_pro_tmpu";
  static constexpr const char* kDesc = "main_rect/desc_tmpu";
  static std::vector<const char*> Paths() {
    return {kBg, kMain, kTitle, kFestival, kClose, kBar, kBarText, kDesc, kContinue, kContinueText};
  }

  // The bar's filled range on its image, empty to full.
  static constexpr float kBarEmpty = 0.074f;
  static constexpr float kBarSpan = 0.784f;
  static float BarFill(int stars, int target);

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  engine::UIImage* star_pro() { return Bind<engine::UIImage>(kBar); }

 protected:
  ViewId Id() const override { return ViewIds::StarChest; }
  void OnContinue() override;

 private:
  engine::Routine ContinueToLevel(int level);
  FrameTaskRef continue_;
};

class UILevelChestView : public UIChestInfoPopup {
 public:
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static constexpr const char* kDesc = "main_rect/desc_tmpu";
  static std::vector<const char*> Paths() { return {kBg, kMain, kTitle, kFestival, kClose, kDesc, kContinue, kContinueText}; }

  void OnInit() override;
  void OnRefresh() override;

 protected:
  ViewId Id() const override { return ViewIds::LevelChest; }
  void OnContinue() override { OnCloseButton(); }
};

class UICrownLvView : public UIChestInfoPopup {
 public:
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kDesc = "main_rect/inner/desc_tmpu";
  static std::string TimePath(int stage);   // 1..3
  static std::string StagePath(int stage);  // 1..3
  static std::vector<std::string> Paths();

  void SetReturn(ViewId view, engine::Args args);
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override { returning_ = false; }
  // Closes the view, then opens the return view (if any) with its arguments.
  void CloseAndReturn();
  ViewId returnView() const { return returnView_; }

 protected:
  ViewId Id() const override { return ViewIds::CrownLv; }
  void Close() override { CloseAndReturn(); }
  void OnCloseButton() override;
  void OnContinue() override { OnCloseButton(); }

 private:
  ViewId returnView_ = ViewIds::None;
  engine::Args returnArgs_;
  bool returning_ = false;
};

class StarChestViewController : public ViewController<UIStarChestView> {};
class LevelChestViewController : public ViewController<UILevelChestView> {};
class CrownLvViewController : public ParamsViewController<UICrownLvView, UIViews::CrownLv> {
 public:
  void OnParams(const Params& params) override;
};

void RegisterChestInfoViews(ComponentRegistry& registry);
