// The end of a level: the progress count and the win test that run after every change of the
// board, EndLevel, the booking of a won or lost level into the player's data, the level's result
// that the running events book from, the backend saves and analytics, and the routines that open
// the victory or the fail popup.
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
#include "src/player/events/LevelResultBook.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using VelmoraDefine::DataTimeDataField;
using VelmoraDefine::IntDataField;

namespace {

PlayerBackend& Backend() { return Port<PlayerBackend>::Get(); }

// The running events book their share (the handlers of src/player/events/LevelResultBook.h) and
// put in `reply` what they ask of the popups.
void SendResult(GameEvents::LevelResult result, GameEvents::LevelResultReply& reply) {
  // The result carries only a pointer to the caller's reply. EndLevel moves that reply into the
  // popup routine right after the booking, so whatever a handler adds has to be written before
  // Send returns.
  result.reply = &reply;
  GameEvents::Send(result);
}

// A row that throws while being read counts as absent: the error is logged and BookWin goes on
// without booking stars. Letting the exception out would cut the booking short after the state is
// already End.
bool HasActivityRow(std::string_view name) {
  try {
    return ActivityStrategy::Instance().GetNode(name) != nullptr;
  } catch (const std::exception& e) {
    Log::ErrorFormat("GameController: strategy row {0} not read: {1}", std::string(name), std::string(e.what()));
    return false;
  }
}

// Win counts that report an event. They are compared for equality, so 25 wins report and 26 do
// not.
constexpr int kMilestones[] = {10, 20, 25, 30, 40, 50};

// Whole days between two moments, and between their calendar dates.
int WholeDays(engine::DateTime from, engine::DateTime to) {
  // Hours are cut to whole numbers before the division: 23 h 59 min gives 23 / 24 = 0, and 24 h
  // gives 1.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::hours>(to - from).count() / 24);
}
int CalendarDays(engine::DateTime from, engine::DateTime to) {
  using std::chrono::days;
  // Both moments are floored to midnight first, so 23:50 to 00:10 the next day counts as 1, where
  // WholeDays gives 0.
  return static_cast<int>((std::chrono::floor<days>(to) - std::chrono::floor<days>(from)).count());
}

}  // namespace

// ---------------------------------------------------------------- progress and the win test

void GameController::UpdateGoodsLeft() {
  const int n = CountGoods();
  // Listeners hear only of real changes, and GoodsLeft is stored before the dispatch so that they
  // read the new count.
  if (n == GoodsLeft) return;
  GoodsLeft = n;
  ZEventSystem::DispatchEvent(GameEventIds::OnGameProChange);
}

void GameController::CheckWin() {
  for (const GoodsBox* box : Boxes) {
    if (!box) continue;
    for (int l = 0; l < box->GetLayerCount(); ++l) {
      std::string name;
      // One layer that is neither empty nor a match is enough to keep the level going. Only the
      // returned bool matters here; the name is discarded.
      if (!box->IsLayerEmpty(l) && !box->TryGetLayerMatch(l, name)) return;
    }
  }
  EndLevel(true);
}

// ---------------------------------------------------------------- the level's result

GameEvents::LevelResult GameController::DescribeResult(bool won, bool quit) const {
  // The values come from the session and not from the stored current level, so they describe the
  // level that was played. The reply pointer is left for SendResult to set.
  GameEvents::LevelResult r;
  r.kind = Session().Kind;
  r.levelId = Session().LevelId;
  r.difficulty = Session().Difficulty;
  r.hasRecord = HasSession();
  r.won = won;
  r.quit = quit;
  r.stars = Stars;
  r.timeUsed = TimeUsed;
  r.maxCombo = MaxCombo;
  r.comboRuns = ComboRuns;
  return r;
}

// Asks the book what a win at this moment would bring, by describing the running level as won. No
// event is sent, so nothing is booked.
std::vector<LevelStake> GameController::GetStakes() const { return LevelResultBook::Stakes(DescribeResult(true, false)); }

// ---------------------------------------------------------------- the end

void GameController::EndLevel(std::optional<bool> won) {
  // The first call decides the outcome. The state changes before any booking, so a second call,
  // such as a quit after the win, returns here and cannot book the level twice.
  if (State == GameState::End) return;
  State = GameState::End;
  ShowHint(false);
  PDS::SetBool(K::IsInGame, false);
  StopFreeze();
  // The recording has to stop before BookWin, which uses these figures for its shadow decision and
  // could otherwise see those of an earlier level.
  FpsStats = Port<FrameRateRecorder>::Get().StopRecording();
  SoundMgr::Instance().StopSound(AudioNames::SOUND_GAME_BG);
  // Three outcomes arrive here: true is a win, false a loss, and an empty value a quit. A quit is
  // recorded as a loss, and only BookLoss is told the difference.
  const bool w = won.value_or(false);
  UserDataMgr::LastLevelResult() = w ? 1 : 2;
  UserDataMgr::AddGlobalLevelResult(Session().Kind, w);
  GameEvents::LevelResultReply reply;
  if (w) {
    BookWin(reply);
    // The routine takes the reply by value, because it runs on over later frames when this
    // function's local is gone.
    StartBoardRoutine(LevelWonRoutine(std::move(reply)));
  } else {
    BookLoss(!won.has_value(), reply);
    StartBoardRoutine(LevelLostRoutine(std::move(reply)));
  }
}

void GameController::BookWin(GameEvents::LevelResultReply& reply) {
  // Read before the switch below raises CurLevel, so the pass event and the policy range both see
  // the value from before this win.
  const int level = PDS::GetInt(K::CurLevel);
  ConversionEventTracker::TrackLevel("each_pass", level);
  if (Session().Kind == LevelKind::Normal || Session().Kind == LevelKind::Round) {
    if (HasActivityRow("task_keep_star_box")) {
      // The last match's stars are often still flying: they are booked as they land (AddStars), so
      // the victory popup shows what was booked.
      LandingStarsToStarBox = PDS::GetInt(K::CurStar) < UserDataMgr::GetStarBoxTarget();
      BookLandingStars = true;
      BookStars(Stars);
    }
    if (CollectItems > 0) {
      // Added to what is still pending: two wins before the home page books them keep both.
      const int pending = AddToCount(K::CollectEntityTmp, CollectItems);
      Backend().SaveData({IntDataField{"CollectEntityTmp", pending}});
    }
  }
  // Sent before the crown, the streak and CurLevel change, so a handler that reads those stored
  // values finds them as they were during the level.
  SendResult(DescribeResult(true, false), reply);
  // The crown climbs 0, 1, 2, 3 and then stays at 3. The next entry turns it into a start prop
  // worth ten times the crown.
  if (GameUtil::IsWinStreakLevel(Session().Kind)) PDS::SetInt(K::CrownLv, std::min(3, PDS::GetInt(K::CrownLv) + 1));
  const int streak = AddToCount(K::ContinuosWinningTimes, 1);
  SDKInterface::SetTa([streak](TaProperties& p) { p.Add("c_lv_times_winning", streak); });

  GlobalConfigMgr& config = GlobalConfigMgr::Instance();
  const int begin = config.Get(OnlineParamSection::user_level_policy, {"begin_lv"}).GetInt();
  const int end = config.Get(OnlineParamSection::user_level_policy, {"end_lv"}).GetInt();
  // Both ends of the range count. The time is added to the stored sum, and the whole sum is
  // reported rather than this level's share.
  if (begin <= level && level <= end) {
    const float groupTime = PDS::GetFloat(K::GroupTime) + TimeUsed;
    PDS::SetFloat(K::GroupTime, groupTime);
    SDKInterface::SetTa([groupTime](TaProperties& p) { p.Add("u_group_time", groupTime); });
  }

  switch (Session().Kind) {
    case LevelKind::Round: {
      // The raised count is also the index of the next round, since CanEnterRoundLevel reads it
      // when given a negative index.
      const int r = AddToCount(K::RoundCompCnt, 1);
      Backend().SaveGroupData(0, {IntDataField{"RoundCompCnt", r}});
      AddToCount(K::TotalRoundCompCnt, 1);
      Backend().SaveData({IntDataField{"RoundCompCnt", r}});
      break;
    }
    case LevelKind::Challenge:
      UserDataMgr::AddChallengeRecord(Session().ChallengeKey1, Session().ChallengeKey2, Session().ChallengeKey3);
      PDS::SetInt(K::CompleteChallengeYear, Session().ChallengeKey1);
      PDS::SetInt(K::CompleteChallengeMonth, Session().ChallengeKey2);
      PDS::SetInt(K::CompleteChallengeDay, Session().ChallengeKey3);
      break;
    case LevelKind::Normal: {
      // Without a session LevelId is just the empty session's value, and storing it plus one would
      // overwrite the player's progress.
      if (!HasSession()) break;
      // The next level follows from the level played, not from the stored one: winning level 12
      // stores 13.
      const int n = Session().LevelId + 1;
      PDS::SetInt(K::CurLevel, n);
      Backend().SaveData({IntDataField{"CurLevel", n}});
      SDKInterface::SetTa([n](TaProperties& p) { p.Add("u_lv_max", n); });
      if (PDS::HasKey(K::PayLevel)) {
        // The gap is measured from the next level: with a PayLevel of 10, winning level 14 makes n
        // 15 and the gap 5.
        const int gap = n - PDS::GetInt(K::PayLevel);
        SDKInterface::SetTa([gap](TaProperties& p) { p.Add("c_iap_gap_lv", gap); });
      }
      for (K key : {K::WinCountLogin, K::WinCount, K::WinCountDaily}) AddToCount(key, 1);
      DailyCounter<int>& counter = UserSegmentCounters::IntCounter();
      counter.AddToday("u_lv_times_complete_d7", 1);
      for (int days : {1, 3, 5, 7}) {
        // One counter serves all four windows. Today's win was added first, so each sum includes
        // it.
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
  if (Session().LifeTaken && UserDataMgr::GetItemCount(ItemId::Life) < std::max(Session().LivesAtEntry, GameUtil::GetMaxLives()))
    UserDataMgr::AddItem(ItemId::Life, 1, ItemChangeReason::VictoryAddLife, true, false);
  // Runs after the switch, when a normal win has already stored its new CurLevel.
  SDKInterface::UpdateUserLevel();

  const engine::DateTime install = PDS::GetDateTime(K::AppInstallTime, true);
  const engine::DateTime now = engine::Time::Now();
  auto milestone = [](const char* format, int n) { return engine::FormatComposite(format, engine::Args{n}); };
  // Only wins less than 24 full hours after the install raise this count.
  if (WholeDays(install, now) <= 0) {
    const int a = AddToCount(K::AccVictoryIn24, 1);
    for (int m : kMilestones)
      if (a == m) ConversionEventTracker::TrackOnce(milestone("1_24h_palying{0}_act", m));
  }
  // Raised by every win, those of the first 24 hours included, so an early win counts in both
  // tallies.
  const int daily = AddToCount(K::DailyAccVictoryBeyond24, 1);
  for (int m : kMilestones)
    if (daily == m) ConversionEventTracker::TrackDaily(milestone("1_1d_palying{0}_act", m));
  const int day = CalendarDays(install, now);
  // Days 0 to 6 are the install date and the six dates after it. The usage is added before the
  // checks so that they can count this win.
  if (day <= 6) {
    UserDataMgr::AddDailyUsage(DailyUsageKind::Victory, day, 1);
    for (int m : kMilestones) CheckThreeDayEvent(day, m);
  }

  SDKInterface::TrackTA("level_success", [this](TaProperties& p) { FillLevelSuccessParams(p); });

  // Index 1 is the maximum rate, so shadows go only when even the best moment stayed below 50: a
  // maximum of 48 turns them off, 55 does not. The stored flag keeps this from running again.
  if (ScreenUtil::IsMobile() && Session().LevelId <= 3 && FpsStats[1] < 50 && FpsStats[1] != INT32_MAX &&
      !PDS::GetBool(K::DisableShadow)) {
    PDS::SetBool(K::DisableShadow, true);
    ScreenUtil::SetShadows(false);
    SDKInterface::SetTa([](TaProperties& p) { p.Add("u_remove_shadow", true); });
  }
  // Cleared only after level_success has been tracked, while the fail times and variant of this
  // level were still stored.
  UserDataMgr::ResetLevelFailTimes(Session().Kind);
  UserDataMgr::SetLevelVariant(Session().Kind, 0);
  UserDataMgr::SetLevelVariantSum(Session().Kind, 0);
}

void GameController::BookStars(int n) {
  // The star box takes stars only if it was below its target when the win was booked; the total
  // takes them in either case. Each save sends the new sum, not the increase.
  if (LandingStarsToStarBox) Backend().SaveData({IntDataField{"BoxStar", AddToCount(K::CurStar, n)}});
  Backend().SaveData({IntDataField{"Star", AddToCount(K::TotalStar, n)}});
}

// A quit adds nothing to the fail counts and sends no level_fail, yet it ends the winning streak
// and the crown just as a loss does.
void GameController::BookLoss(bool quit, GameEvents::LevelResultReply& reply) {
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_LOSE, 0.01f, 1.f);
  if (!quit) {
    UserDataMgr::AddLevelFailTimes(Session().Kind);
    AddToCount(K::FailCount, 1);
    const int c = AddToCount(K::CurLevelFailCount, 1);
    SDKInterface::SetTa([c](TaProperties& p) { p.Add("c_lv_times_failed", c); });
  }
  // Sent before the crown and the streak are zeroed, so handlers can still read what the loss
  // costs.
  SendResult(DescribeResult(false, quit), reply);
  if (GameUtil::IsWinStreakLevel(Session().Kind)) PDS::SetInt(K::CrownLv, 0);
  PDS::SetInt(K::ContinuosWinningTimes, 0);
  SDKInterface::SetTa([](TaProperties& p) { p.Add("c_lv_times_winning", 0); });
  if (!quit) SDKInterface::TrackTA("level_fail", [this](TaProperties& p) { FillLevelFailParams(p); });
}

// ---------------------------------------------------------------- the popups

engine::Routine GameController::LevelWonRoutine(GameEvents::LevelResultReply reply) {
  while (!AreAllBoxesIdle()) co_yield engine::NextFrame{};
  UIMgr& ui = UIMgr::Instance();
  // With the game view open, the logo waits one frame and then until the level HUD is no longer
  // busy.
  if (ui.IsViewOpen(ViewIds::Game)) {
    co_yield engine::NextFrame{};
    while (Port<LevelHudGate>::Get().IsBusy()) co_yield engine::NextFrame{};
  }
  ui.OpenView<UIViews::ShowLogo>();
  ui.HoldMask = true;
  // The mask hold ends with the routine, also when a reset cuts it short.
  struct DropHold {
    ~DropHold() {
      // The routine may be destroyed when no UIMgr exists any more, hence the test before the
      // instance is touched.
      if (UIMgr::HasInstance()) UIMgr::Instance().HoldMask = false;
    }
  } dropHold;
  co_yield GameUtil::WaitViewClosed(ViewIds::ShowLogo);
  // Stars is read after the waits, so stars that landed since the booking are included.
  ui.OpenView<UIViews::Victory>({reply.victoryClimb, Stars});
  // Released by hand so that the hold is already gone when the follow-up callbacks run; dropHold
  // then merely repeats it.
  ui.HoldMask = false;
  for (const std::function<void()>& then : reply.afterVictoryOpened) then();
}

engine::Routine GameController::LevelLostRoutine(GameEvents::LevelResultReply reply) {
  UIMgr& ui = UIMgr::Instance();
  // The views appear one at a time in list order, each waiting for the previous one to close. The
  // references point into the routine's own copy of the reply, which lives across the waits. An
  // empty list opens the fail popup at once.
  for (const auto& [view, args] : reply.beforeFail) {
    ui.OpenView(view, args);
    co_yield GameUtil::WaitViewClosed(view);
  }
  ui.OpenView<UIViews::Fail>();
}
