// The return-to-home animations: the enter animation runs ten sub-animations together (stars, the
// level-chest bar, the cup race, season tickets, team battle, team treasure, sky race, space
// mission, win streak, graduate rounds). Each compares a counter with its field of the shown
// progress that the level start captured, shows the difference as a token flight and moves the
// field forward, so a gain shows once.
#include <cmath>

#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/Main.h"
#include "src/core/res/names/AudioName/SOUND_GET_STAR.h"
#include "src/core/res/names/SpriteName/UI_COMMON_ICON_CUP.h"
#include "src/core/res/names/SpriteName/UI_COMMON_ICON_SEASON_TICKET.h"
#include "src/core/res/names/SpriteName/UI_COMMON_STAR_SINGLE.h"
#include "src/core/res/names/SpriteName/UI_GRADUATE_STAGE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_SHIELD.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_SKY_RACE_PLANE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_SPACE_MISSION.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_TEAM_TREASURE_BATTERY.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_WIN_STREAK_UP.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/UIMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/home/UIMainHomePageWidget.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;
using H = UIMainHomePageWidgetBinder;

namespace {

// The left and right entry columns.
std::string Left(std::string_view path) { return std::string(H::kLeft) + "/" + std::string(path); }
std::string Right(std::string_view path) { return std::string(H::kRight) + "/" + std::string(path); }

// Calls the completion callback exactly once: at the end, or when the task is stopped first.
class DoneOnce {
 public:
  // Takes the callback over, so the guard alone decides when it runs. An empty function is
  // accepted and simply never called.
  explicit DoneOnce(std::function<void()> done) : done_(std::move(done)) {}
  // Copying is barred because two guards holding the same callback would each run it.
  DoneOnce(const DoneOnce&) = delete;
  DoneOnce& operator=(const DoneOnce&) = delete;
  // Covers every way out of a sub-animation: an early co_return, the normal end, and destruction
  // of a suspended routine, since this guard is a local in its frame.
  ~DoneOnce() { Call(); }
  void Call() {
    // The member is emptied before the call, so a second Call, or the destructor after an explicit
    // Call, finds nothing left to run.
    if (auto d = std::exchange(done_, nullptr)) d();
  }

 private:
  // Empty once the callback has run; that emptiness is the "already called" mark.
  std::function<void()> done_;
};

// Sub-animation indices, in start order.
enum Sub { Stars, LevelChest, CupRace, SeasonTickets, TeamBattle, TeamTreasure, SkyRace, SpaceMission, WinStreak, Graduate };

}  // namespace

// Starts the ten routines and gives each a callback that sets its own flag in the given array. The
// loop bound, the array size and the Sub enum must stay in step: the index picks the routine, the
// flag and the task slot.
void UIMainHomePageWidget::StartSubAnimations(std::shared_ptr<std::array<bool, 10>> done) {
  for (int i = 0; i < 10; ++i) {
    // The slot may still hold a task from an earlier run. That task's callback captured its own
    // run's array, so stopping it late cannot set a flag in this one.
    popupQueue_.queue_.subAnimations[i].Stop();
    // The index and the shared pointer are captured by value, which keeps the array alive until
    // the last callback is gone, even if the waiting routine has ended.
    Done callback = [done, i] { (*done)[i] = true; };
    engine::Routine anim;
    switch (i) {
      case Stars: anim = AnimateStars(callback); break;
      case LevelChest: anim = AnimateLevelChest(callback); break;
      case CupRace: anim = AnimateCupRace(callback); break;
      case SeasonTickets: anim = AnimateSeasonTickets(callback); break;
      case TeamBattle: anim = AnimateTeamBattle(callback); break;
      case TeamTreasure: anim = AnimateTeamTreasure(callback); break;
      case SkyRace: anim = AnimateSkyRace(callback); break;
      case SpaceMission: anim = AnimateSpaceMission(callback); break;
      case WinStreak: anim = AnimateWinStreak(callback); break;
      // Index 9, Graduate, lands here, so anim is assigned for every index of the loop.
      default: anim = AnimateGraduate(callback); break;
    }
    // The task is kept in its slot so that the next start can stop it.
    popupQueue_.queue_.subAnimations[i] = FrameTask::Start(std::move(anim));
  }
}

// Runs the sub-animations side by side and holds an input block until the ones that count have set
// their flags and a further half second has passed.
engine::Routine UIMainHomePageWidget::PlayEnterAnimation() {
  auto done = std::make_shared<std::array<bool, 10>>();
  done->fill(false);
  (*done)[LevelChest] = true;
  // Reset before the sub-animations start, so their flights begin from index zero on each run.
  tokenFlights_.flights_.FlightIndex = 0;
  // The queue shares the same array as the callbacks, so it sees each flag as it is set.
  popupQueue_.queue_.enterFlags = done;
  StartSubAnimations(done);
  HeldInputBlock block;
  block.Take();
  // The level-chest bar is never waited for; of the three race flights only the first to end is.
  auto waiting = [done] {
    const auto& d = *done;
    const bool seven = d[Stars] && d[LevelChest] && d[SeasonTickets] && d[Graduate] && d[CupRace] && d[TeamBattle] && d[TeamTreasure];
    // A race that isn't running, or has no gain, returns at once and sets its flag, so it can be
    // the one that ends this part of the wait. With sky race idle and space mission still flying,
    // the wait depends on the seven alone.
    return !seven || !(d[SkyRace] || d[SpaceMission] || d[WinStreak]);
  };
  // Checked first so that a return with nothing to show skips the wait and goes straight to the
  // closing delay.
  if (waiting()) co_yield engine::WaitWhile(waiting);
  co_yield GameUtil::WaitMs(500);
  block.Release();
}

engine::Routine UIMainHomePageWidget::AnimateStars(Done d) {
  DoneOnce done(std::move(d));
  const int cur = PDS::GetInt(K::CurStar);
  const int gain = cur - UserDataMgr::shownStar();
  // Moved before the gain is tested and before the flight. A count lowered by a claim is taken
  // over too, and a flight stopped midway is not played again. IsStarChestReady sees the new count
  // from here on.
  UserDataMgr::shownStar() = cur;
  if (gain <= 0) co_return;
  // The arrival callback holds this reference instead of a plain pointer, because a token may land
  // after the page is gone.
  engine::Ref<UIMainHomePageWidget> self(this);
  TokenFlight f;
  f.sprite = SpriteNames::UI_COMMON_STAR_SINGLE;
  f.count = gain;
  f.target = engine::Ref<engine::RectTransform>(FindRect(Left("star_chest_entry_pos_rect")));
  f.offset = {225.f, 0.f};
  f.onStart = [] { SoundMgr::Instance().PlaySound(AudioNames::SOUND_GET_STAR, 0.01f, 1.f); };
  f.onArrival = [self] {
    if (UIMainHomePageWidget* p = self.GetAlive()) p->tokenFlights_.PlayStarChestButtonBounce();
  };
  f.iconScale = 0.4f;
  co_yield tokenFlights_.FlyTokens(std::move(f));
  // The entry is redrawn after the flight, so it changes once the stars have landed.
  entries_.RefreshStarChest();
}

engine::Routine UIMainHomePageWidget::AnimateLevelChest(Done d) {
  DoneOnce done(std::move(d));
  const int cur = PDS::GetInt(K::CurLevel);
  if (cur == UserDataMgr::shownLevel()) co_return;
  // Must be taken before the shown level is overwritten on the next step, or the difference would
  // be zero.
  const int gained = cur - UserDataMgr::shownLevel();
  UserDataMgr::shownLevel() = cur;
  int progress = 0, need = 0;
  UserDataMgr::GetLevelChestProgress(progress, need);
  const float fill = entries_.GetLevelChestProgress(progress, need);
  const std::string desc = Right("level_chest_pos_rect/bg/level_chest_entry_desc_go");
  engine::SequencePtr seq = engine::MakeSequence();
  engine::GameObject* barGo = gameObject()->Find(desc + "/level_chest_pro");
  engine::UIImage* bar = barGo ? barGo->GetComponent<engine::UIImage>() : nullptr;
  // Bar and number both start at 0 and last half a second with the same easing, so they move
  // together.
  if (bar) seq->Insert(0.f, engine::FillAmountTo(bar, fill, 0.5f)->SetEase(engine::Ease::OutSine)->shared_from_this());
  engine::GameObject* textGo = gameObject()->Find(desc + "/level_chest_pro_tmpu");
  engine::Ref<engine::RichText> text(textGo ? textGo->GetComponent<engine::RichText>() : nullptr);
  // Counts up to the final progress from where it stood before the gain. With progress 7, gained 2
  // and need 10, the text runs from 5/10 to 7/10.
  auto count = engine::IntFromTo(0, gained, 0.5f, [text, progress, gained, need](int v) {
    if (engine::RichText* t = text.GetAlive()) t->SetText(engine::FormatComposite("{0}/{1}", {progress - gained + v, need}));
  });
  count->SetEase(engine::Ease::OutSine);
  seq->Insert(0.f, count);
  co_yield engine::WaitForTween(seq);
  // A fill of exactly 1 swaps the progress text and its group for the claim button; any other
  // value shows the group and hides the button.
  const bool full = fill == 1.f;
  // The reference is tested again because the text may have been destroyed during the wait. The
  // objects below are looked up afresh for the same reason.
  if (engine::RichText* t = text.GetAlive()) t->gameObject()->SetActive(!full);
  if (engine::GameObject* go = gameObject()->Find(desc)) go->SetActive(!full);
  if (engine::GameObject* go = gameObject()->Find(Right("level_chest_pos_rect/bg/level_chest_claim_btn"))) go->SetActive(full);
  entries_.RefreshLevelChest();
}

engine::Routine UIMainHomePageWidget::AnimateSeasonTickets(Done d) {
  DoneOnce done(std::move(d));
  SeasonPassMgrPort& season = Port<SeasonPassMgrPort>::Get();
  if (!season.IsRunning()) co_return;
  // Here the stored counter is itself the gain, with no shown field to compare against. It is
  // cleared after the flight, so a flight stopped midway leaves the tickets to be shown next time.
  const int n = PDS::GetInt(K::SeasonCollectTmp);
  if (n > 0) {
    TokenFlight f;
    f.bump = engine::Ref<engine::RectTransform>(FindRect(Right("season_rect")));
    f.sprite = SpriteNames::UI_COMMON_ICON_SEASON_TICKET;
    f.count = n;
    f.target = engine::Ref<engine::RectTransform>(FindRect(Right("season_rect/bg/season_anim_drop_pos_rect")));
    f.offset = {-225.f, 0.f};
    co_yield tokenFlights_.FlyTokens(std::move(f));
  }
  // Runs after the flight, and with zero when nothing was collected. It has to come before the
  // stage progress is read below, so that the bar's target includes these tickets.
  Port<SeasonPassMgrPort>::Get().AddCollect(n);
  if (n <= 0) co_return;
  PDS::SetInt(K::SeasonCollectTmp, 0);
  engine::GameObject* barGo = gameObject()->Find(Right("season_rect/bg/season_pro_bg/season_pro"));
  if (engine::UIImage* bar = barGo ? barGo->GetComponent<engine::UIImage>() : nullptr) {
    const float v = bar->fillAmount();
    const float t = entries_.GetSeasonFill(Port<SeasonPassMgrPort>::Get().GetStageProgress());
    // The time grows with the distance but is at least half a second: from 0.2 to 0.9 takes 0.7 s,
    // from 0.4 to 0.6 takes 0.5 s. The absolute value keeps this right when the target lies below
    // the current fill.
    auto tween = engine::FillAmountTo(bar, t, std::max(0.5f, std::fabs(t - v)));
    tween->SetEase(engine::Ease::Linear);
    co_yield engine::WaitForTween(tween);
  }
  entries_.RefreshSeasonEntry();
}

engine::Routine UIMainHomePageWidget::AnimateGraduate(Done d) {
  DoneOnce done(std::move(d));
  if (!Port<GraduateMgrPort>::Get().IsAvailable()) co_return;
  const int cur = PDS::GetInt(K::RoundCompCnt);
  const int gain = cur - UserDataMgr::shownRoundCompCnt();
  if (gain <= 0) co_return;
  // Moved once a gain is certain but before the flight, so stopping the flight does not bring the
  // same rounds back.
  UserDataMgr::shownRoundCompCnt() = cur;
  engine::Ref<UIMainHomePageWidget> self(this);
  TokenFlight f;
  f.sprite = SpriteNames::UI_GRADUATE_STAGE;
  f.count = gain;
  f.target = engine::Ref<engine::RectTransform>(FindRect(kGraduateDrop));
  f.offset = {95.f, 150.f};
  f.onArrival = [self] {
    if (UIMainHomePageWidget* p = self.GetAlive()) p->tokenFlights_.PlayGraduateButtonBounce();
  };
  f.iconScale = 0.5f;
  co_yield tokenFlights_.FlyTokens(std::move(f));
  co_yield nullptr;
  // The level button is refreshed last, after the tokens have landed.
  RefreshLevelButton();
}

engine::Routine UIMainHomePageWidget::AnimateCupRace(Done d) {
  DoneOnce done(std::move(d));
  CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get();
  if (!cup.IsRunning()) co_return;
  const int newIndex = cup.GetMultiplierIndex();
  const int oldIndex = UserDataMgr::shownCupMultipleIndex();
  // Both shown values are taken over even without a gain; the old index is kept in a local to
  // choose the badge animation.
  UserDataMgr::shownCupMultipleIndex() = newIndex;
  const int cups = PDS::GetInt(K::CupCnt);
  const int gain = cups - UserDataMgr::shownCupCnt();
  UserDataMgr::shownCupCnt() = cups;
  if (gain > 0) {
    TokenFlight f;
    f.bump = engine::Ref<engine::RectTransform>(FindRect(Left("cup_race_rect")));
    f.sprite = SpriteNames::UI_COMMON_ICON_CUP;
    f.count = gain;
    f.target = engine::Ref<engine::RectTransform>(FindRect(Left("cup_race_rect/bg/cup_race_img/cup_race_drop_pos_rect")));
    f.offset = {225.f, 0.f};
    co_yield tokenFlights_.FlyTokens(std::move(f));
  }
  // Follows the cup flight when there is one, and also plays alone when the multiplier changed
  // without new cups.
  if (newIndex != oldIndex) co_yield AnimateCupRaceMultiplier(oldIndex, newIndex);
}


// Team battle, team treasure, sky race and space mission: the gain since the snapshot flies in.
#define COUNTER_ANIMATION(NAME, RUNNING, KEY, FIELD, SPRITE, ENTRY, TARGET, OX, SCALE) \
  engine::Routine UIMainHomePageWidget::NAME(Done d) {                                 \
    DoneOnce done(std::move(d));                                                       \
    if (!(RUNNING)) co_return;                                                         \
    const int cur = PDS::GetInt(KEY);                                                  \
    const int gain = cur - UserDataMgr::FIELD();                                       \
    if (gain <= 0) co_return;                                                          \
    UserDataMgr::FIELD() = cur;                                                        \
    TokenFlight f;                                                                     \
    f.bump = engine::Ref<engine::RectTransform>(FindRect(Left(ENTRY)));                \
    f.sprite = SPRITE;                                                                 \
    f.count = gain;                                                                    \
    f.target = engine::Ref<engine::RectTransform>(FindRect(Left(TARGET)));             \
    f.offset = {OX, 0.f};                                                              \
    f.iconScale = SCALE;                                                               \
    co_yield tokenFlights_.FlyTokens(std::move(f));                                    \
  }

// The four uses differ in counter, shown field, sprite, entry and flight numbers. With a shown
// count of 12 and a stored count of 15, three icons fly and the field becomes 15 before they
// start. A lower stored count leaves the field as it is.
COUNTER_ANIMATION(AnimateTeamBattle, Port<TeamBattleManagerPort>::Get().IsRunning(), K::TotalBattleCnt, shownTotalBattleCnt,
                  SpriteNames::UI_ICON_COMMON_SHIELD, "team_battle_rect",
                  "team_battle_rect/bg/team_battle_img/team_battle_drop_pos_rect", 150.f, 0.6f)
COUNTER_ANIMATION(AnimateTeamTreasure, Port<TeamTreasureManagerPort>::Get().IsRunning(), K::TotalTeamTreasureCnt,
                  shownTotalTeamTreasureCnt, SpriteNames::UI_ICON_COMMON_TEAM_TREASURE_BATTERY, "team_treasure_rect",
                  "team_treasure_rect/bg/team_treasure_img/team_treasure_drop_pos_rect", 225.f, 0.8f)
COUNTER_ANIMATION(AnimateSkyRace, Port<SkyRaceMgrPort>::Get().IsRunning(), K::SkyRaceCnt, shownSkyRaceCnt,
                  SpriteNames::UI_ICON_COMMON_SKY_RACE_PLANE, "sky_race_rect", "sky_race_rect/bg/sky_race_drop_pos_rect", 225.f,
                  0.8f)
COUNTER_ANIMATION(AnimateSpaceMission, Port<SpaceMissionMgrPort>::Get().IsRunning(), K::SpaceMissionCnt, shownSpaceMissionCnt,
                  SpriteNames::UI_ICON_COMMON_SPACE_MISSION, "space_mission_rect",
                  "space_mission_rect/bg/space_mission_drop_pos_rect", 225.f, 0.8f)
#undef COUNTER_ANIMATION

engine::Routine UIMainHomePageWidget::AnimateWinStreak(Done d) {
  DoneOnce done(std::move(d));
  if (!Port<WinStreakMgrPort>::Get().IsRunning()) co_return;
  const int s = PDS::GetInt(K::WinStreakStage);
  if (s <= UserDataMgr::shownWinStreakStage()) co_return;
  TokenFlight f;
  f.bump = engine::Ref<engine::RectTransform>(FindRect(Left("win_streak_rect")));
  f.sprite = SpriteNames::UI_ICON_COMMON_WIN_STREAK_UP;
  f.count = 1;  // one icon, however many stages were gained
  // The icon flies to the same rect that is bumped; this entry has no separate drop position.
  f.target = f.bump;
  f.offset = {225.f, 0.f};
  co_yield tokenFlights_.FlyTokens(std::move(f));
  // Moved after the flight, unlike the star count, so a flight stopped midway is played again on
  // the next return. The entry is redrawn after the field has changed.
  UserDataMgr::shownWinStreakStage() = s;
  entries_.RefreshWinStreakStage();
}

void UIMainHomePageWidget::SetCupRaceMultiplierAlpha(float alpha) {
  engine::GameObject* go = gameObject()->Find(Left("cup_race_rect/bg/cup_race_multiple_cg"));
  // The clamp keeps the alpha within 0 to 1 whatever the tween passes in; a missing badge is
  // skipped.
  if (auto* g = go ? go->GetComponent<engine::CanvasGroup>() : nullptr) g->alpha = std::clamp(alpha, 0.f, 1.f);
}

// An index above zero stands for a visible badge. The old one fades out if there was one, then the
// new one fades in with a short wobble. From 1 to 2 both parts play, from 0 to 2 just the second,
// from 2 to 0 just the first.
engine::Routine UIMainHomePageWidget::AnimateCupRaceMultiplier(int oldIndex, int newIndex) {
  engine::GameObject* badgeGo = gameObject()->Find(Left("cup_race_rect/bg/cup_race_multiple_cg"));
  engine::Ref<engine::Transform> badge(badgeGo ? &badgeGo->transform() : nullptr);
  engine::Ref<UIMainHomePageWidget> self(this);
  auto alpha = [self](float v) {
    if (UIMainHomePageWidget* p = self.GetAlive()) p->SetCupRaceMultiplierAlpha(v);
  };
  engine::SequencePtr seq = engine::MakeSequence();
  float s = 0.f;
  if (oldIndex > 0) {
    seq->Insert(0.f, engine::FloatFromTo(1.f, 0.f, 0.2f, alpha)->SetEase(engine::Ease::Linear)->shared_from_this());
    // The fade-out ends at 0.2 s, so the badge stays invisible for 0.1 s before the new one
    // starts.
    s = 0.3f;
  }
  if (newIndex > 0) {
    // Text and tilt change at the moment the fade-in starts, while the badge is still transparent,
    // so the switch isn't seen. The index is stored before the text is refreshed.
    seq->InsertCallback(s, [self, badge] {
      UserDataMgr::shownCupMultipleIndex() = Port<CupRaceMgrPort>::Get().GetMultiplierIndex();
      if (UIMainHomePageWidget* p = self.GetAlive()) p->entries().RefreshCupRaceMultiplierText();
      if (engine::Transform* b = badge.GetAlive()) b->SetLocalEulerAngles({0.f, 0.f, -10.f});
    });
    seq->Insert(s, engine::FloatFromTo(0.f, 1.f, 0.2f, alpha)->SetEase(engine::Ease::Linear)->shared_from_this());
    if (engine::Transform* b = badge.GetAlive()) {
      // Three turns run end to end, from the -10 degree tilt to 5, then -5, then 0. After a
      // fade-out they start at 0.48, 0.60 and 0.68 s and finish at 0.72 s, overlapping the last
      // 0.02 s of the fade-in.
      seq->Insert(s + 0.18f, engine::RotateZTo(b, 5.f, 0.12f)->SetEase(engine::Ease::InOutSine)->shared_from_this());
      seq->Insert(s + 0.30f, engine::RotateZTo(b, -5.f, 0.08f)->SetEase(engine::Ease::InOutSine)->shared_from_this());
      seq->Insert(s + 0.38f, engine::RotateZTo(b, 0.f, 0.04f)->SetEase(engine::Ease::OutSine)->shared_from_this());
    }
  }
  co_yield engine::WaitForTween(seq);
}

// Sets the fan's z angle in degrees to value times factor, so a negative factor turns it the other
// way: 90 with -2 gives -180. The angle is absolute, not added to the current one.
void UIMainHomePageWidget::SetSkyRaceFanAngle(float value, float factor) {
  if (engine::GameObject* go = gameObject()->Find(Left("sky_race_rect/bg/sky_race_plane_rect/sky_race_fan_rect")))
    go->transform().SetLocalEulerAngles({0.f, 0.f, value * factor});
}

// Wraps the queue's start in a routine of the page, so that it can run as a task of its own.
engine::Routine UIMainHomePageWidget::RerunPopupQueue() { co_yield popupQueue_.StartPopupQueue(); }

// Switches to the home page, stops the current queue run and starts a fresh one.
void UIMainHomePageWidget::OnDebugCollect() {
  if (IMainView* main = UIMgr::Instance().GetView<IMainView>(ViewIds::Main)) main->SwitchPage(IMainView::kHomePage, true);
  // A rerun replaces the run under way.
  popupQueue_.StopPopupQueue();
  // The run count and the opened-entries count are set after the old run has stopped and before
  // the new one starts, so the new run begins with its own values.
  ++popupQueue_.queue_.runs;
  popupQueue_.queue_.entriesOpened = 0;
  popupQueue_.queue_.rerun = FrameTask::Start(RerunPopupQueue());
}
