// The end of a level: the progress count and the win test that run after every change of the
// board, EndLevel, the booking of a won or lost level into the player's data, the running events,
// the backend saves and analytics, and the routines that open the victory or the fail popup.
#include <algorithm>
#include <chrono>
#include <exception>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/board/FrameRateRecorder.h"
#include "src/board/GameController.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnGameProChange.h"
#include "src/core/ids/view/Fail.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/res/names/AudioName/SOUND_GAME_BG.h"
#include "src/core/res/names/AudioName/SOUND_LOSE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using VelmoraDefine::DataTimeDataField;
using VelmoraDefine::IntDataField;

namespace {

int AddTo(K key, int amount) {
  const int v = PDS::GetInt(key) + amount;
  PDS::SetInt(key, v);
  return v;
}

PlayerBackend& Backend() { return Port<PlayerBackend>::Get(); }

// 1, 3 or 5 by the level's difficulty; a difficulty outside the three (a damaged or newer level
// record) earns nothing.
int ByDifficulty(levels::LevelDifficulty d) {
  switch (d) {
    case levels::LevelDifficulty::Normal: return 1;
    case levels::LevelDifficulty::Hard: return 3;
    case levels::LevelDifficulty::ExtremeHard: return 5;
  }
  return 0;
}

bool HasActivityRow(std::string_view name) {
  try {
    return ActivityStrategy::Instance().GetNode(name) != nullptr;
  } catch (const std::exception& e) {
    Log::ErrorFormat("GameController: strategy row {0} not read: {1}", std::string(name), std::string(e.what()));
    return false;
  }
}

constexpr int kMilestones[] = {10, 20, 25, 30, 40, 50};

// Whole days between two moments, and between their calendar dates.
int WholeDays(engine::DateTime from, engine::DateTime to) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(to - from).count() / 24);
}
int CalendarDays(engine::DateTime from, engine::DateTime to) {
  using std::chrono::days;
  return static_cast<int>((std::chrono::floor<days>(to) - std::chrono::floor<days>(from)).count());
}

}  // namespace

// ---------------------------------------------------------------- progress and the win test

void GameController::UpdateGoodsLeft() {
  const int n = CountGoods();
  if (n == GoodsLeft) return;
  GoodsLeft = n;
  ZEventSystem::DispatchEvent(GameEventIds::OnGameProChange);
}

void GameController::CheckWin() {
  for (const GoodsBox* box : Boxes) {
    if (!box) continue;
    for (int l = 0; l < box->GetLayerCount(); ++l) {
      std::string name;
      if (!box->IsLayerEmpty(l) && !box->TryGetLayerMatch(l, name)) return;
    }
  }
  EndLevel(true);
}

// ---------------------------------------------------------------- event points

int GameController::GetSeasonPoints() const {
  const SeasonPassMgrPort& season = Port<SeasonPassMgrPort>::Get();
  if (Kind == LevelKind::Challenge || !Level || !season.IsRunning() || !season.HasTimeLeft()) return 0;
  return ByDifficulty(Difficulty);
}

int GameController::GetCupPoints() const {
  const CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get();
  if (Kind == LevelKind::Challenge || !Level || !cup.IsRunning() || cup.IsExpired()) return 0;
  return cup.GetMultiplier(-1) * ByDifficulty(Difficulty);
}

int GameController::GetBattlePoints() const {
  if (Kind == LevelKind::Challenge || !Level || Port<TeamBattleManagerPort>::Get().GetJoinStatus() != 0) return 0;
  return ByDifficulty(Difficulty);
}

int GameController::GetTreasurePoints() const {
  if (Kind == LevelKind::Challenge || !Level || Port<TeamTreasureManagerPort>::Get().GetJoinStatus() != 0) return 0;
  return ByDifficulty(Difficulty);
}

bool GameController::CountsForSkyRace() const {
  const SkyRaceMgrPort& r = Port<SkyRaceMgrPort>::Get();
  return Kind != LevelKind::Challenge && Level && r.IsRunning() && !r.IsExpired() && r.HasGroupId();
}

bool GameController::CountsForSpaceMission() const {
  const SpaceMissionMgrPort& r = Port<SpaceMissionMgrPort>::Get();
  return Kind != LevelKind::Challenge && Level && r.IsRunning() && !r.IsExpired() && r.HasGroupId();
}

// ---------------------------------------------------------------- the end

void GameController::EndLevel(std::optional<bool> won) {
  if (State == GameState::End) return;
  State = GameState::End;
  ShowHint(false);
  PDS::SetBool(K::IsInGame, false);
  StopFreeze();
  FpsStats = Port<FrameRateRecorder>::Get().StopRecording();
  SoundMgr::Instance().StopSound(AudioNames::SOUND_GAME_BG);
  const bool w = won.value_or(false);
  UserDataMgr::LastLevelResult() = w ? 1 : 2;
  UserDataMgr::AddGlobalLevelResult(Kind, w);
  if (w) {
    bool lavaWon = false, cupCounted = false;
    BookWin(lavaWon, cupCounted);
    StartBoardRoutine(LevelWonRoutine(lavaWon, cupCounted));
  } else {
    bool lavaFailed = false;
    BookLoss(!won.has_value(), lavaFailed);
    StartBoardRoutine(LevelLostRoutine(lavaFailed));
  }
}

void GameController::BookWin(bool& lavaWon, bool& cupCounted) {
  const int level = PDS::GetInt(K::CurLevel);
  ConversionEventTracker::TrackLevel("each_pass", level);
  CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get();
  SkyRaceMgrPort& sky = Port<SkyRaceMgrPort>::Get();
  SpaceMissionMgrPort& mission = Port<SpaceMissionMgrPort>::Get();
  if (Kind == LevelKind::Normal || Kind == LevelKind::Round) {
    if (HasActivityRow("task_keep_star_box")) {
      // The last match's stars are often still flying: they are booked as they land (AddStars), so
      // the victory popup shows what was booked.
      LandingStarsToStarBox = PDS::GetInt(K::CurStar) < UserDataMgr::GetStarBoxTarget();
      BookLandingStars = true;
      BookStars(Stars);
    }
    if (CollectItems > 0) {
      // Added to what is still pending: two wins before the home page books them keep both.
      const int pending = AddTo(K::CollectEntityTmp, CollectItems);
      Backend().SaveData({IntDataField{"CollectEntityTmp", pending}});
    }
    if (const int p = GetSeasonPoints(); p > 0) AddTo(K::SeasonCollectTmp, p);
    if (const int p = GetCupPoints(); p > 0) {
      const int cups = AddTo(K::CupCnt, p);
      if (cup.IsRunning() && cup.HasGroupId()) Backend().SaveGroupData(1, {IntDataField{"CupCnt", cups}});
      cupCounted = true;
    }
    // The event's total first: the save carries it as its sequence number.
    if (const int p = GetBattlePoints(); p > 0) {
      AddTo(K::TotalBattleCnt, p);
      Backend().SaveDataWithCallback({IntDataField{"BattleCnt", AddTo(K::BattleCnt, p)}});
    }
    if (const int p = GetTreasurePoints(); p > 0) {
      AddTo(K::TotalTeamTreasureCnt, p);
      Backend().SaveDataWithCallback({IntDataField{"TeamTreasureCnt", AddTo(K::TeamTreasureCnt, p)}});
    }
    if (CountsForSkyRace() && PDS::GetInt(K::SkyRaceCnt) <= 14) {
      const int count = std::min(15, PDS::GetInt(K::SkyRaceCnt) + 1);
      const engine::DateTime now = engine::Time::UtcNow();
      PDS::SetInt(K::SkyRaceCnt, count);
      PDS::SetDateTime(K::SkyRaceTime, now);
      if (sky.IsRunning() && sky.HasGroupId()) {
        Backend().SaveGroupData(2, {IntDataField{"SkyRaceCnt", count}, DataTimeDataField{"SkyRaceTime", now}});
        sky.RefreshRank(false);
      }
    }
    const int target = mission.GetStageTarget();
    if (CountsForSpaceMission() && PDS::GetInt(K::SpaceMissionCnt) < target) {
      const int count = std::min(target, PDS::GetInt(K::SpaceMissionCnt) + 1);
      const engine::DateTime now = engine::Time::UtcNow();
      PDS::SetInt(K::SpaceMissionCnt, count);
      PDS::SetDateTime(K::SpaceMissionTime, now);
      if (mission.IsRunning() && mission.HasGroupId()) {
        Backend().SaveGroupData(3, {IntDataField{"SpaceMissionCnt", count}, DataTimeDataField{"SpaceMissionTime", now}});
        mission.RefreshRank(false);
      }
    }
    if (LavaActivityMgrPort& lava = Port<LavaActivityMgrPort>::Get(); lava.IsRunning()) {
      lava.OnLevelWin();
      lavaWon = true;
    }
    if (Port<WinStreakMgrPort>::Get().IsRunning()) {
      const int stage = PDS::GetInt(K::WinStreakStage);
      if (stage == 0 && PDS::GetInt(K::LastWinStreakStage) > 0) PDS::SetInt(K::LastWinStreakStage, 0);
      const int next = std::min(stage + 1, 50);
      if (next != stage) PDS::SetInt(K::WinStreakStage, next);
    }
  }
  if (GameUtil::IsWinStreakLevel(Kind)) PDS::SetInt(K::CrownLv, std::min(3, PDS::GetInt(K::CrownLv) + 1));
  const int streak = AddTo(K::ContinuosWinningTimes, 1);
  SDKInterface::SetTa([streak](TaProperties& p) { p.Add("c_lv_times_winning", streak); });

  GlobalConfigMgr& config = GlobalConfigMgr::Instance();
  const int begin = config.Get(OnlineParamSection::user_level_policy, {"begin_lv"}).GetInt();
  const int end = config.Get(OnlineParamSection::user_level_policy, {"end_lv"}).GetInt();
  if (begin <= level && level <= end) {
    const float groupTime = PDS::GetFloat(K::GroupTime) + TimeUsed;
    PDS::SetFloat(K::GroupTime, groupTime);
    SDKInterface::SetTa([groupTime](TaProperties& p) { p.Add("u_group_time", groupTime); });
  }

  switch (Kind) {
    case LevelKind::Round: {
      const int r = AddTo(K::RoundCompCnt, 1);
      Backend().SaveGroupData(0, {IntDataField{"RoundCompCnt", r}});
      AddTo(K::TotalRoundCompCnt, 1);
      Backend().SaveData({IntDataField{"RoundCompCnt", r}});
      break;
    }
    case LevelKind::Challenge:
      UserDataMgr::AddChallengeRecord(ChallengeKey1, ChallengeKey2, ChallengeKey3);
      PDS::SetInt(K::CompleteChallengeYear, ChallengeKey1);
      PDS::SetInt(K::CompleteChallengeMonth, ChallengeKey2);
      PDS::SetInt(K::CompleteChallengeDay, ChallengeKey3);
      break;
    case LevelKind::Normal: {
      if (!Level) break;
      const int n = LevelId + 1;
      PDS::SetInt(K::CurLevel, n);
      Backend().SaveData({IntDataField{"CurLevel", n}});
      SDKInterface::SetTa([n](TaProperties& p) { p.Add("u_lv_max", n); });
      if (PDS::HasKey(K::PayLevel)) {
        const int gap = n - PDS::GetInt(K::PayLevel);
        SDKInterface::SetTa([gap](TaProperties& p) { p.Add("c_iap_gap_lv", gap); });
      }
      for (K key : {K::WinCountLogin, K::WinCount, K::WinCountDaily}) AddTo(key, 1);
      DailyCounter<int>& counter = UserSegmentCounters::IntCounter();
      counter.AddToday("u_lv_times_complete_d7", 1);
      for (int days : {1, 3, 5, 7}) {
        const int sum = counter.Sum("u_lv_times_complete_d7", days);
        SDKInterface::SetTa([days, sum](TaProperties& p) {
          p.Add(engine::FormatComposite("u_lv_times_complete_d{0}", engine::Args{days}), sum);
        });
      }
      PDS::SetInt(K::CurLevelFailCount, 0);
      SDKInterface::SetTa([](TaProperties& p) { p.Add("c_lv_times_failed", 0); });
      break;
    }
    default:
      break;
  }

  // The life taken at the entry comes back, up to the larger of the lives then and the maximum.
  if (LifeTaken && UserDataMgr::GetItemCount(ItemId::Life) < std::max(LivesAtEntry, GameUtil::GetMaxLives()))
    UserDataMgr::AddItem(ItemId::Life, 1, ItemChangeReason::VictoryAddLife, true, false);
  SDKInterface::UpdateUserLevel();

  const engine::DateTime install = PDS::GetDateTime(K::AppInstallTime, true);
  const engine::DateTime now = engine::Time::Now();
  auto milestone = [](const char* format, int n) { return engine::FormatComposite(format, engine::Args{n}); };
  if (WholeDays(install, now) <= 0) {
    const int a = AddTo(K::AccVictoryIn24, 1);
    for (int m : kMilestones)
      if (a == m) ConversionEventTracker::TrackOnce(milestone("1_24h_palying{0}_act", m));
  }
  const int daily = AddTo(K::DailyAccVictoryBeyond24, 1);
  for (int m : kMilestones)
    if (daily == m) ConversionEventTracker::TrackDaily(milestone("1_1d_palying{0}_act", m));
  const int day = CalendarDays(install, now);
  if (day <= 6) {
    UserDataMgr::AddDailyUsage(DailyUsageKind::Victory, day, 1);
    for (int m : kMilestones) CheckThreeDayEvent(day, m);
  }

  SDKInterface::TrackTA("level_success", [this](TaProperties& p) { FillLevelSuccessParams(p); });

  if (ScreenUtil::IsMobile() && LevelId <= 3 && FpsStats[1] < 50 && FpsStats[1] != INT32_MAX &&
      !PDS::GetBool(K::DisableShadow)) {
    PDS::SetBool(K::DisableShadow, true);
    ScreenUtil::SetShadows(false);
    SDKInterface::SetTa([](TaProperties& p) { p.Add("u_remove_shadow", true); });
  }
  UserDataMgr::ResetLevelFailTimes(Kind);
  UserDataMgr::SetLevelVariant(Kind, 0);
  UserDataMgr::SetLevelVariantSum(Kind, 0);
}

void GameController::BookStars(int n) {
  if (LandingStarsToStarBox) Backend().SaveData({IntDataField{"BoxStar", AddTo(K::CurStar, n)}});
  Backend().SaveData({IntDataField{"Star", AddTo(K::TotalStar, n)}});
}

void GameController::BookLoss(bool quit, bool& lavaFailed) {
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_LOSE, 0.01f, 1.f);
  if (!quit) {
    UserDataMgr::AddLevelFailTimes(Kind);
    AddTo(K::FailCount, 1);
    const int c = AddTo(K::CurLevelFailCount, 1);
    SDKInterface::SetTa([c](TaProperties& p) { p.Add("c_lv_times_failed", c); });
  }
  if (Kind == LevelKind::Normal || Kind == LevelKind::Round) {
    if (SpaceMissionMgrPort& mission = Port<SpaceMissionMgrPort>::Get(); mission.IsRunning()) mission.ResetCount();
    if (LavaActivityMgrPort& lava = Port<LavaActivityMgrPort>::Get(); lava.IsRunning()) {
      lava.OnLevelFail();
      lavaFailed = true;
    }
    if (CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get(); cup.IsRunning()) cup.ResetMultiplier();
    if (WinStreakMgrPort& streak = Port<WinStreakMgrPort>::Get(); streak.IsRunning()) streak.OnLevelFail();
  }
  if (GameUtil::IsWinStreakLevel(Kind)) PDS::SetInt(K::CrownLv, 0);
  PDS::SetInt(K::ContinuosWinningTimes, 0);
  SDKInterface::SetTa([](TaProperties& p) { p.Add("c_lv_times_winning", 0); });
  if (!quit) SDKInterface::TrackTA("level_fail", [this](TaProperties& p) { FillLevelFailParams(p); });
}

// ---------------------------------------------------------------- the popups

engine::Routine GameController::LevelWonRoutine(bool lavaWon, bool cupCounted) {
  while (!AreAllBoxesIdle()) co_yield engine::NextFrame{};
  UIMgr& ui = UIMgr::Instance();
  if (ui.IsViewOpen(ViewIds::Game)) {
    co_yield engine::NextFrame{};
    while (Port<LevelHudGate>::Get().IsBusy()) co_yield engine::NextFrame{};
  }
  ui.OpenView<UIViews::ShowLogo>();
  ui.HoldMask = true;
  // The mask hold ends with the routine, also when a reset cuts it short.
  struct DropHold {
    ~DropHold() {
      if (UIMgr::HasInstance()) UIMgr::Instance().HoldMask = false;
    }
  } dropHold;
  co_yield GameUtil::WaitViewClosed(ViewIds::ShowLogo);
  ui.OpenView<UIViews::Victory>({lavaWon, Stars});
  ui.HoldMask = false;
  if (cupCounted) Port<CupRaceMgrPort>::Get().StepMultiplier();
}

engine::Routine GameController::LevelLostRoutine(bool lavaFailed) {
  UIMgr& ui = UIMgr::Instance();
  if (lavaFailed) {
    // The lava view's open modes: Normal 0, Win 1, Fail 2.
    ui.OpenView<UIViews::LavaActivity>({2});
    co_yield GameUtil::WaitViewClosed(ViewIds::LavaActivity);
  }
  ui.OpenView<UIViews::Fail>();
}
