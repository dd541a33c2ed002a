#pragma once
// The season's three small popups, none of which changes player data:
//  - UISeasonStartView (ViewId SeasonStart): a running season and its time left, refreshed once a
//    second ("ActivityFinishDesc" once the season is over);
//  - UISeasonEndView (ViewId SeasonEnd): the season is over;
//  - UIPassIntroView (ViewId PassIntro): the pass in four illustrated steps popping in one after
//    another; a tap anywhere closes it, also while the steps pop in.
// Templates: assets/templates/views/ui_season_start.json, ui_season_end.json, ui_pass_intro.json.
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/SeasonEnd.h"
#include "src/core/ids/view/SeasonStart.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"

// The shared layout of the season start and end popups.
class UISeasonPopupView : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kTimeLeft = "main_rect/cup_bg/time_left/time_left_tmpu";
  static constexpr const char* kInfo = "main_rect/info_tmpu";
  static constexpr const char* kContinue = "main_rect/continue_btn";
  static constexpr const char* kContinueText = "main_rect/continue_btn/start_tmpu";
  static std::vector<const char*> Paths() { return {kBg, kMain, kTitle, kFestival, kClose, kTimeLeft, kInfo, kContinue, kContinueText}; }

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

 protected:
  void OnCleanup() override { ForgetBindings(); }
  void SetTexts(const char* infoKey);
  virtual ViewId Id() const = 0;
};

class UISeasonStartView : public UISeasonPopupView {
 public:
  void OnRefresh() override;
  void OnOpen() override { lastTimeRefresh_ = -1000.f; }
  void OnTick() override;

 protected:
  ViewId Id() const override { return ViewIds::SeasonStart; }

 private:
  float lastTimeRefresh_ = -1000.f;
};

class UISeasonEndView : public UISeasonPopupView {
 public:
  void OnRefresh() override;

 protected:
  ViewId Id() const override { return ViewIds::SeasonEnd; }
};

class UIPassIntroView : public UIViewBase {
 public:
  static std::vector<const char*> Paths() {
    return {"bg_close_go", "tittle_tmpu", "intro1_rect", "intro1_tmpu", "arrow1_rect", "intro2_rect", "intro2_tmpu",
            "arrow2_rect", "intro3_rect", "intro3_tmpu", "intro4_rect", "intro4_tmpu", "close_tmpu"};
  }
  void OnInit() override;
  void OnRefresh() override;
  // The steps pop in as a task of their own, so that a tap closes the popup at once meanwhile.
  void OnOpen() override;
  void OnClose() override;
  engine::Routine PlayIntro();
  bool IsPlaying() const { return intro_.IsRunning(); }

 protected:
  void OnCleanup() override { ForgetBindings(); }

 private:
  FrameTaskRef intro_;
  engine::SequencePtr sequence_;
};

class SeasonStartViewController : public ViewController<UISeasonStartView> {};
class SeasonEndViewController : public ViewController<UISeasonEndView> {};
class PassIntroViewController : public ViewController<UIPassIntroView> {};

void RegisterSeasonPopups(ComponentRegistry& registry);
