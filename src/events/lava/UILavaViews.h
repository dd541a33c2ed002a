#pragma once
// The lava climb's popups and its player mark:
//  - UILavaPlayer: one player mark (portrait and frame inside a rect mask), made from UI_LAVA_PLAYER;
//  - UILavaView (ViewId Lava): offers the event; the join checks the device clock with the online
//    services first ("NoInternetPop" and close when it cannot be confirmed), then joins and opens
//    LavaStart. During a cooldown it shows the cooldown's countdown and a greyed button;
//  - UILavaStartView (ViewId LavaStart): the pot and the field of 100 dropping in; a tap leads on to
//    the climb view (LavaActivity, mode Normal);
//  - UILavaCompleteView (ViewId LavaComplete): the winner, the survivors sharing the pot (one row up
//    to 8, two rows from 9) and the coins won counted up (the manager granted them already);
//  - UILavaIntroView (ViewId LavaIntro): the rules in three illustrated steps and a closing line.
// Templates: assets/templates/views/ui_lava*.json and assets/templates/widgets/ui_lava_player.json.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/IPortraitWidget.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/player/records/RecordTypes.h"

class UILavaPlayer : public UIViewBase {
 public:
  static constexpr const char* kMask = "mask_rect";
  static constexpr const char* kPos = "mask_rect/pos_rect";
  static constexpr const char* kScale = "mask_rect/pos_rect/scale_rect";
  static std::vector<const char*> Paths() { return {kMask, kPos, kScale}; }
  static constexpr float kTilt = 10.f;
  // ±10 degrees: +10, negated for side 1, negated again when left.
  static float Tilt(bool left, int side);

  // Binds the children and makes the portrait; `canvas` may be none.
  void Init(engine::Canvas* canvas);
  void SetData(std::shared_ptr<LavaActivityShowData> data);
  // Mask off, "pos_rect" back at zero without rotation.
  void ResetMark();
  // The angle rule of the jump: rotation about z and a lift of half the width × |sin a|.
  void SetAngle(float degrees);
  void SetMasked(bool on);

  const std::shared_ptr<LavaActivityShowData>& data() const { return data_; }
  engine::RectTransform* pos_rect() { return Bind<engine::RectTransform>(kPos); }
  engine::RectTransform* scale_rect() { return Bind<engine::RectTransform>(kScale); }
  engine::RectTransform* self() { return rect(); }

  // A mark from the template under `parent` (none and a log line when it cannot be made).
  static UILavaPlayer* Make(engine::GameObject* parent, engine::Canvas* canvas);

 protected:
  void OnCleanup() override { ForgetBindings(); }

 private:
  std::shared_ptr<LavaActivityShowData> data_;
  IPortraitWidget* portrait_ = nullptr;
  engine::Ref<engine::Canvas> canvas_;
  bool inited_ = false;
};

// How the entry view confirms the device clock; the online services' time check unless replaced
// (tests; the stand-in lives in the game's context). The routine ends after calling back with whether the
// clock is valid.
using LavaClockCheck = std::function<engine::Routine(std::function<void(bool)>)>;
LavaClockCheck& LavaClockCheckHook();

class UILavaView : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kTime = "main_rect/lava_bg/time_left/time_left_tmpu";
  static constexpr const char* kInfo = "main_rect/info_tmpu";
  static constexpr const char* kInfoDisable = "main_rect/info_disable_tmpu";
  static constexpr const char* kButtons = "main_rect/btn_pos_go";
  static constexpr const char* kStart = "main_rect/btn_pos_go/start_btn";
  static constexpr const char* kStartText = "main_rect/btn_pos_go/start_btn/start_tmpu";
  static constexpr const char* kStartDisable = "main_rect/btn_pos_go/start_disable_btn";
  static constexpr const char* kStartDisableText = "main_rect/btn_pos_go/start_disable_btn/start_disable_tmpu";
  static constexpr const char* kAsync = "main_rect/async_go";
  static std::vector<const char*> Paths() {
    return {kBg,    kMain,      kTitle,        kFestival,         kClose, kTime, kInfo, kInfoDisable, kButtons,
            kStart, kStartText, kStartDisable, kStartDisableText, kAsync};
  }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnTick() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void OnStart();
  void Close();
  // Writes the countdown and switches between the live and the greyed button.
  void UpdateState();
  bool joining() const { return join_.IsRunning(); }

 protected:
  void OnCleanup() override { ForgetBindings(); }

 private:
  engine::Routine JoinTask();
  void ShowWaiting(bool on);
  FrameTaskRef join_;
  FrameTaskRef check_;
  float lastUpdate_ = -10.f;
};

class UILavaStartView : public UIViewBase {
 public:
  static constexpr const char* kClose = "close_go";
  static constexpr const char* kTitleRect = "tittle_rect";
  static constexpr const char* kTitle = "tittle_rect/tittle_tmpu";
  static constexpr const char* kAward = "award_rect";
  static constexpr const char* kAwardDesc = "award_rect/award_desc_tmpu";
  static constexpr const char* kAwardCount = "award_rect/award_count_tmpu";
  static constexpr const char* kCountRect = "player_count_rect";
  static constexpr const char* kCountDesc = "player_count_rect/player_count_desc_tmpu";
  static constexpr const char* kCountMax = "player_count_rect/player_count_num_rect/player_count_count_max_tmpu";
  static constexpr const char* kCount = "player_count_rect/player_count_num_rect/player_count_tmpu";
  static constexpr const char* kPlayers = "players_rect";
  static constexpr const char* kContinue = "continue_rect";
  static constexpr const char* kContinueText = "continue_rect/continue_tmpu";
  static std::vector<const char*> Paths() {
    return {kClose,     kTitleRect, kTitle, kAward,   kAwardDesc, kAwardCount,  kCountRect,
            kCountDesc, kCountMax,  kCount, kPlayers, kContinue,  kContinueText};
  }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;
  void OnTap();

  const std::vector<engine::Ref<UILavaPlayer>>& marks() const { return marks_; }
  // When mark i of n starts dropping in.
  static float DropStart(int i, int n);

 protected:
  void OnCleanup() override;

 private:
  std::vector<engine::Ref<UILavaPlayer>> marks_;
  engine::SequencePtr sequence_;
  bool leaving_ = false;
};

class UILavaCompleteView : public UIViewBase {
 public:
  static constexpr const char* kClose = "close_go";
  static constexpr const char* kTitleRect = "tittle_rect";
  static constexpr const char* kTitle = "tittle_rect/tittle_tmpu";
  static constexpr const char* kAward = "award_rect";
  static constexpr const char* kAwardDesc = "award_rect/award_desc_tmpu";
  static constexpr const char* kAwardCount = "award_rect/award_count_tmpu";
  static constexpr const char* kWinDesc = "win_desc_tmpu";
  static constexpr const char* kWinCoinRect = "win_coin_rect";
  static constexpr const char* kWinCoin = "win_coin_rect/win_coin_tmpu";
  static constexpr const char* kWinner = "winner_pos_rect";
  static constexpr const char* kShareDesc = "share_desc_tmpu";
  static constexpr const char* kShare = "share_pos_rect";
  static constexpr const char* kContinue = "continue_rect";
  static constexpr const char* kContinueText = "continue_rect/continue_tmpu";
  static std::vector<const char*> Paths() {
    return {kClose,       kTitleRect, kTitle,  kAward,     kAwardDesc, kAwardCount, kWinDesc,
            kWinCoinRect, kWinCoin,   kWinner, kShareDesc, kShare,     kContinue,   kContinueText};
  }

  struct Slot {
    int row = 0;
    glm::vec2 pos{0.f};
  };
  // Where share mark i of a goes in a rect of height H, marks of size (w, h).
  static int FirstRowCount(int a) { return a <= 8 ? a : a / 2; }
  static float ShareHeight(int a, float h) { return (a <= 8 ? 1.f : 2.f) * (h + 10.f) + 10.f; }
  static Slot ShareSlot(int i, int a, float w, float h);

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  engine::Routine OpenAnimation() override;
  void Close();

  UILavaPlayer* winner() const { return winner_.GetAlive(); }
  const std::vector<engine::Ref<UILavaPlayer>>& shares() const { return shares_; }

 protected:
  void OnCleanup() override;

 private:
  engine::Ref<UILavaPlayer> winner_;
  std::vector<engine::Ref<UILavaPlayer>> shares_;
  glm::vec2 shareSize_{0.f};
  engine::SequencePtr sequence_;
};

class UILavaIntroView : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kTitle = "tittle_tmpu";
  static constexpr const char* kIntro1Rect = "intro1_rect";
  static constexpr const char* kIntro1 = "intro1_tmpu";
  static constexpr const char* kArrow1 = "arrow1_rect";
  static constexpr const char* kIntro2Rect = "intro2_rect";
  static constexpr const char* kIntro2 = "intro2_tmpu";
  static constexpr const char* kArrow2 = "arrow2_rect";
  static constexpr const char* kIntro3Rect = "intro3_rect";
  static constexpr const char* kIntro3 = "intro3_tmpu";
  static constexpr const char* kIntro4 = "intro4_tmpu";
  static constexpr const char* kCloseText = "close_tmpu";
  static std::vector<const char*> Paths() {
    return {kBg, kTitle, kIntro1Rect, kIntro1, kArrow1, kIntro2Rect, kIntro2, kArrow2, kIntro3Rect, kIntro3, kIntro4, kCloseText};
  }

  void OnInit() override;
  void OnRefresh() override;
  engine::Routine OpenAnimation() override;

 protected:
  void OnCleanup() override;

 private:
  engine::SequencePtr sequence_;
};

class LavaViewController : public ViewController<UILavaView> {};
class LavaStartViewController : public ViewController<UILavaStartView> {};
class LavaCompleteViewController : public ViewController<UILavaCompleteView> {};
class LavaIntroViewController : public ViewController<UILavaIntroView> {};

// Shared by the lava views.
namespace lava_ui {
void OnClick(engine::GameObject* go, std::function<void()> fn);
template <class View>
void BindClick(View* view, engine::GameObject* go, void (View::*fn)()) {
  engine::Ref<View> self(view);
  OnClick(go, [self, fn] {
    if (View* v = self.GetAlive()) (v->*fn)();
  });
}
void Show(engine::Component* c, bool on);
void Show(engine::GameObject* go, bool on);
// Scale up to `peak` and back to 1 (the popping of the lava views' pieces).
void Pop(engine::Sequence& seq, engine::Transform* t, float at, float peak, float up, float down, engine::Ease upEase,
         engine::Ease downEase);
// A tween with its ease set.
template <class T>
T Eased(T tween, engine::Ease ease, float overshoot = engine::kDefaultOvershoot) {
  tween->SetEase(ease, overshoot);
  return tween;
}
}  // namespace lava_ui

void RegisterLavaPopupViews(ComponentRegistry& registry);
