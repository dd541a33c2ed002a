#pragma once
// The level-start popup (ViewIds::Level, ui_level.json): names the level, warns of a hard one, offers
// the three pre-props as toggles and the crown bar of the win streak, checks the lives and starts
// the level plainly, after a rewarded video (with the three pre-props added) or from the pre-prop
// guide (its item free). Without a life it closes and opens the buy-lives popup with the arguments
// that reopen it.
//
// Open argument: one LevelStart (engine::Args{start}) of a Normal, Challenge or Round level; a trial
// start changes nothing, and without a start the popup shows level 0. The popup
// keeps the start and hands it, with the chosen pre-props, to the entry port.
#include <string>
#include <vector>

#include "engine/core/Args.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/view/ILimitTimeActivityBanner.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/player/items/ItemId.h"
#include "src/player/records/LevelKind.h"
#include "src/player/records/LevelStart.h"
#include "src/ui/level/popups/PopupSupport.h"
#include "src/ui/level/popups/PrePropRow.h"

class UICommonPrePropNode;

class UILevelViewBinder : public UIDifficultyPopup {
 public:
  static constexpr const char* kBgClose = "bg_close_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kCloseImg = "main_rect/close_btn/close_btn_img";
  static constexpr const char* kWarn = "main_rect/warn_rect";
  static constexpr const char* kWarnText = "main_rect/warn_rect/warn_tmpu";
  static constexpr const char* kWarnIcon = "main_rect/warn_rect/warn_icon_rect";
  static constexpr const char* kInner = "main_rect/inner_rect";
  static constexpr const char* kPrePropDesc = "main_rect/inner_rect/pre_prop_desc/pre_prop_desc_tmpu";
  static constexpr const char* kPrePropRect = "main_rect/inner_rect/pre_prop_rect";
  static constexpr const char* kCrown = "main_rect/inner_rect/crown_lv_rect";
  static constexpr const char* kCrownPro = "main_rect/inner_rect/crown_lv_rect/crown_lv_pro_bg/crown_lv_pro";
  static constexpr const char* kCrownInfo = "main_rect/inner_rect/crown_lv_rect/crown_info_btn";
  static constexpr const char* kPlay = "main_rect/btns/play_btn";
  static constexpr const char* kPlayText = "main_rect/btns/play_btn/play_tmpu";
  static constexpr const char* kAdPlay = "main_rect/btns/ad_play_btn";
  static constexpr const char* kAdPlayText = "main_rect/btns/ad_play_btn/ad_play_tmpu";
  static constexpr const char* kBanner = "banner_rect";
  // Every path the view binds, and the template's further parts it leaves alone.
  static std::vector<BindPath> AllPaths();

  engine::GameObject* bg_close_go() { return BindObject(kBgClose); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>(kMain); }
  engine::UIImage* main_img() { return Bind<engine::UIImage>(kMain); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>(kTitle); }
  engine::GameObject* close_btn() { return BindObject(kClose); }
  engine::UIImage* close_btn_img() { return Bind<engine::UIImage>(kCloseImg); }
  engine::RectTransform* warn_rect() { return Bind<engine::RectTransform>(kWarn); }
  engine::RichText* warn_tmpu() { return Bind<engine::RichText>(kWarnText); }
  engine::RectTransform* inner_rect() { return Bind<engine::RectTransform>(kInner); }
  engine::UIImage* inner_img() { return Bind<engine::UIImage>(kInner); }
  engine::RichText* pre_prop_desc_tmpu() { return Bind<engine::RichText>(kPrePropDesc); }
  engine::RectTransform* pre_prop_rect() { return Bind<engine::RectTransform>(kPrePropRect); }
  engine::RectTransform* crown_lv_rect() { return Bind<engine::RectTransform>(kCrown); }
  engine::UIImage* crown_lv_pro() { return Bind<engine::UIImage>(kCrownPro); }
  engine::GameObject* crown_info_btn() { return BindObject(kCrownInfo); }
  engine::GameObject* play_btn() { return BindObject(kPlay); }
  engine::RichText* play_tmpu() { return Bind<engine::RichText>(kPlayText); }
  engine::GameObject* ad_play_btn() { return BindObject(kAdPlay); }
  engine::RichText* ad_play_tmpu() { return Bind<engine::RichText>(kAdPlayText); }
  engine::RectTransform* banner_rect() { return Bind<engine::RectTransform>(kBanner); }
};

class UILevelView : public UILevelViewBinder {
 public:
  static constexpr const char* kVideoPlacement = "v_lv_start_add_prop";
  // How much lower the panels are without the crown bar, and how much higher with the warning.
  static constexpr float CrownBarHeight = 350.f;
  static constexpr float WarningHeight = 64.f;

  void SetNormalLevel(int id);
  void SetChallengeLevel(int year, int month, int day);
  void SetRoundLevel(int index);
  // The set-up of the start's kind.
  void SetLevel(const LevelStart& start);
  UICommonPrePropNode* FindPrePropButton(ItemId item) const;

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  void OnResize() override;

  // Taps and events.
  void OnPlayClick();
  void OnVideoPlayClick();
  void OnCloseClick();
  void OnBackgroundClick();
  void OnCrownInfoClick();
  void OnVideoAdOver(const std::string& placement);
  void OnEnterGame(ItemId item);
  void RefreshPrePropButtons();

  LevelKind kind() const { return start_.Kind; }
  int levelId() const { return start_.LevelId; }
  const LevelStart& start() const { return start_; }
  int difficulty() const { return difficulty_; }
  bool crownShown() const { return crownShown_; }
  const std::vector<UICommonPrePropNode*>& prePropButtons() const { return prePropRow_.buttons(); }
  float baseMainHeight() const { return baseMainHeight_; }
  float baseInnerHeight() const { return baseInnerHeight_; }
  ILimitTimeActivityBanner* bannerHost() const { return bannerHost_; }

 private:
  void Style();
  // The lives check before a start: false (the popup closed, the buy-lives popup open) without one.
  bool CheckLives();
  // What reopens this popup on the same level (the buy-lives and crown popups' return).
  ViewParamShapes::ReturnTo ReturnArgs() const;
  void Start(ItemId free, const std::vector<ItemId>* extras);
  void PlaceBanner();
  void AnimateCrown(int from, int to);

  LevelStart start_;
  int difficulty_ = 0;
  bool crownShown_ = false;
  PrePropRow prePropRow_;
  float baseMainHeight_ = 0.f, baseInnerHeight_ = 0.f;
  engine::TweenPtr crownTween_;
  ILimitTimeActivityBanner* bannerHost_ = nullptr;
  engine::Ref<engine::GameObject> bannerObject_;
};

class LevelViewController : public ParamsViewController<UILevelView, UIViews::Level> {
 public:
  void OnVisibleChanged(bool visible) override;

 protected:
  void OnParams(const UIViews::Level::Params& params) override;
};

void RegisterLevelView(ComponentRegistry& registry);
