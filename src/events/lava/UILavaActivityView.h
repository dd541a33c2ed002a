#pragma once
// The lava climb (ViewId LavaActivity): eight stones over the lava, the player's own mark and the
// others standing on the stone of the shown stage, the counters of stages won (of 7) and players
// standing (of 100), the run's time left and the pot.
//
//   UIMgr::Instance().OpenView<UIViews::LavaActivity>({int(UILavaActivityView::Mode::Win)});
//
// Normal shows the state (and, once per install, a three-step guide with the back key locked);
// Win replays the stage just won: some marks fall into the lava (never the player's), the others
// jump to the next stone and the counters step; Fail replays the loss: the player's mark falls.
// A tap on the background during a replay ends it; below stage 7 the view then leaves for the main
// scene, at stage 7 the complete view opens first. LavaRecords::Get().shownLavaStage() catches up with
// the stage after each opening, so every stage is replayed once.
// Template: assets/templates/views/ui_lava_activity.json; marks from UI_LAVA_PLAYER.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/events/lava/UILavaViews.h"
#include "src/events/lava/LavaRecords.h"

class UILavaStone : public UIViewBase {
 public:
  static constexpr const char* kMask = "mask";
  static constexpr const char* kSkeleton = "mask/stone_sg";
  static constexpr const char* kEffectPos = "show_effect_pos";
  static constexpr const char* kBubblePos = "show_bubble_pos";
  static constexpr const char* kStandPos = "stand_pos";
  static constexpr int kStandPoints = 12;
  static std::vector<const char*> Paths() { return {kMask, kSkeleton, kEffectPos, kBubblePos, kStandPos}; }

  void Init(engine::Canvas* canvas, bool first);
  // Loops "star" (active) or "end" (passed).
  void SetState(bool active);
  // Mark 0 landed: "idle" once, then "star".
  void PlayLanding();
  // The lava swallows it: the effect, "appear" once, then "end".
  void Sink();
  void HideEffect();
  // World position of stand point i; an index outside 0..11 takes a random one.
  glm::vec3 StandPoint(int i) const;

  engine::SkeletonAnimation* skeleton() { return Bind<engine::SkeletonAnimation>(kSkeleton); }
  engine::RectTransform* bubblePos() { return Bind<engine::RectTransform>(kBubblePos); }
  bool effectShown() const;
  // Seconds until the lava's pop sound; below zero when none is due.
  float popIn() const { return popIn_; }
  static constexpr float kPopDelay = 0.33f;

  // Counts the pop sound down on game time (a kept timer: a sink costs no routine).
  void Update() override;

 protected:
  void OnCleanup() override;

 private:
  void ShowEffect();
  engine::Ref<engine::Canvas> canvas_;
  bool first_ = false;
  std::vector<engine::Ref<engine::Transform>> stands_;
  ParticleObject* effect_ = nullptr;
  float popIn_ = -1.f;
};

class UILavaActivityView : public UIViewBase {
 public:
  enum class Mode { Normal = 0, Win = 1, Fail = 2 };
  static constexpr int kStones = 8;
  static constexpr int kMaxMarks = 12;

  static constexpr const char* kBg = "bg_rect";
  static constexpr const char* kAward = "bg_rect/award_rect";
  static constexpr const char* kAwardDesc = "bg_rect/award_rect/award_desc_tmpu";
  static constexpr const char* kAwardCount = "bg_rect/award_rect/award_count_tmpu";
  static constexpr const char* kTreasure = "bg_rect/award_rect/treasure_click_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kPlayerRoot = "main_rect/player_root_rect";
  static constexpr const char* kPlayers = "main_rect/player_root_rect/player_rect";
  static constexpr const char* kInfo = "main_rect/info_rect";
  static constexpr const char* kInfoNormal = "main_rect/info_rect/info_normal_rect";
  static constexpr const char* kNormalDesc = "main_rect/info_rect/info_normal_rect/normal_desc_tmpu";
  static constexpr const char* kWinDesc = "main_rect/info_rect/info_normal_rect/win_desc_tmpu";
  static constexpr const char* kLevelsDesc = "main_rect/info_rect/info_normal_rect/levels/levels_desc_tmpu";
  static constexpr const char* kLevelsCount = "main_rect/info_rect/info_normal_rect/levels/levels_count_tmpu";
  static constexpr const char* kLevelFx = "main_rect/info_rect/info_normal_rect/levels/level_effect_pos_rect";
  static constexpr const char* kPlayersDesc = "main_rect/info_rect/info_normal_rect/players/players_desc_tmpu";
  static constexpr const char* kPlayersCount = "main_rect/info_rect/info_normal_rect/players/players_count_tmpu";
  static constexpr const char* kPlayerFx = "main_rect/info_rect/info_normal_rect/players/player_effect_pos_rect";
  static constexpr const char* kTime = "main_rect/info_rect/info_normal_rect/time_left/time_left_tmpu";
  static constexpr const char* kInfoFail = "main_rect/info_rect/info_fail_rect";
  static constexpr const char* kFailDesc = "main_rect/info_rect/info_fail_rect/info_fail_desc_tmpu";
  static constexpr const char* kTitle = "main_rect/info_rect/tittle/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/info_rect/tittle/close_btn";
  static constexpr const char* kInfoBtn = "main_rect/info_rect/tittle/info_btn";
  static constexpr const char* kBgClose = "main_rect/bg_close_go";
  static constexpr const char* kBgCloseText = "main_rect/bg_close_go/bg_close_tmpu";
  static constexpr const char* kGuideShow = "main_rect/guide_show_rect";
  static constexpr const char* kGuideClick = "main_rect/guide_click_rect";
  static std::string StonePosPath(int i);
  static std::string StonePath(int i);
  static std::vector<std::string> Paths();

  void SetMode(Mode mode) { mode_ = mode; }
  Mode mode() const { return mode_; }

  void OnInit() override;
  void OnResize() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  // The back key: closes as the close button does, without its sound.
  bool OnBackKey();

  void OnCloseButton();
  void OnBgClose();
  void OnInfo();
  void OnGuideClick() { guideWait_ = false; }
  void OnStoneClick(int i);
  void OnTreasureClick();

  // Places `count` marks on stone `stage` (logs "Invalid stage {0}" outside 0..7).
  void PlacePlayers(int stage, int count);
  // Builds and starts the replay of the shown stage (won, or lost).
  void BuildReplay(bool win);

  // Inspection.
  const std::vector<engine::Ref<UILavaPlayer>>& marks() const { return marks_; }
  const std::vector<engine::Ref<UILavaPlayer>>& falling() const { return falling_; }
  const std::vector<int>& slots() const { return slots_; }
  UILavaStone* stone(int i) const { return stones_[static_cast<size_t>(i)].GetAlive(); }
  bool replaying() const { return sequence_ != nullptr; }
  bool busy() const { return task_.IsRunning(); }
  bool guideRunning() const { return guideRunning_; }
  int standingCount() const;
  // The fall offsets of a replay's fallers in order: +2, -2, +3, -3, ...
  static std::vector<int> FallOffsets(int n);

 protected:
  void OnCleanup() override;

 private:
  void Leave();
  void StopAll();
  void SetCounter(engine::RichText* t, int value, int max);
  glm::vec3 ToPlayerLocal(glm::vec3 world) const;
  void Jump(engine::Sequence& seq, float b, UILavaPlayer* mark, glm::vec3 target, bool landing, UILavaStone* next);
  float Fall(engine::Sequence& seq, float b, UILavaPlayer* mark, glm::vec3 target);
  void ShowBubble(engine::RectTransform* target, const std::string& key, engine::Args args, bool up, glm::vec2 offset);
  void Reparent(const char* what, engine::Transform* parent, bool last);
  engine::Routine OpeningTask();
  engine::Routine GuideTask();
  engine::Routine CompletionTask();
  void ShowEffect(ParticleObject* fx, bool on);

  Mode mode_ = Mode::Normal;
  std::array<engine::Ref<UILavaStone>, kStones> stones_;
  std::vector<engine::Ref<UILavaPlayer>> marks_;
  std::vector<engine::Ref<UILavaPlayer>> standing_;
  std::vector<engine::Ref<UILavaPlayer>> falling_;
  std::vector<int> slots_;
  std::vector<int> pool_;
  engine::SequencePtr sequence_;
  engine::Ref<engine::RichText> levelsText_;
  engine::Ref<engine::RichText> playersText_;
  FrameTaskRef task_;
  FrameTaskRef complete_;
  ParticleObject* levelFx_ = nullptr;
  ParticleObject* playerFx_ = nullptr;
  bool guideWait_ = false;
  bool guideRunning_ = false;
  bool hidBanner_ = false;
  bool leaving_ = false;
  float lastUpdate_ = -10.f;
  glm::vec2 infoOrigin_{0.f};
  glm::vec2 infoRest_{0.f};
};

class LavaActivityViewController : public ParamsViewController<UILavaActivityView, UIViews::LavaActivity> {
 public:
  void OnParams(const Params& params) override;
  bool OnBackKey(ViewId id) override;
};

void RegisterLavaActivityView(ComponentRegistry& registry);
