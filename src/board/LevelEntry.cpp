/*
 * Turns a request to play into a stored session and a started board. The typed entries build a
 * LevelStart and pass it to Enter, which has Open check the level, find its record and take the
 * cost, then stores the session and starts the board. A trial level skips Open: it brings its own
 * record and costs nothing. The order matters, because a refusal has to come before the charge and
 * the session has to be stored before the board starts. The stored session is also what the end of
 * the level reads when it books the result.
 */
#include "src/board/LevelEntry.h"

#include <algorithm>
#include <string>

#include "engine/core/Format.h"
#include "src/board/GameController.h"
#include "src/board/GraduateRoundLevels.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ids/event/OnStartGame.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/Level.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/LevelBounds.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/timed/InfiniteItemTimer.h"

using levels::LevelRepository;
using PDS = PlayerDataStore;
using K = PlayerDataKey;

namespace {
// A graduate round's level id: past every normal and challenge id.
constexpr int RoundLevelIdBase = 200001;
}  // namespace

// The downcast holds only because this object is the base part of a GameController; a LevelEntry
// created by itself would make it undefined behaviour.
GameController& LevelEntry::Gc() { return static_cast<GameController&>(*this); }

const LevelSession& LevelEntry::Session() const {
  // One shared empty session stands in before the first entry, so callers can read fields without
  // a test. HasSession tells the two cases apart.
  static const LevelSession none;
  return session_ ? *session_ : none;
}

void LevelEntry::SetSession(LevelSession session) {
  // Copied before the move below, which would leave the list unspecified. An empty list becomes no
  // value, so there is nothing to present.
  startPropsToShow_ = session.StartProps.empty() ? std::nullopt : std::optional(session.StartProps);
  session_ = std::move(session);
}

// ---------------------------------------------------------------- may it be entered

bool LevelEntry::HasLife() const {
  // A running infinite life is enough even with a life count of 0.
  return InfiniteItemTimer::IsActive(ItemId::InfinityLife) || UserDataMgr::GetItemCount(ItemId::Life) > 0;
}

bool LevelEntry::CanEnterLevel(int level) const {
  if (level < 0) level = PDS::GetInt(K::CurLevel);
  return LevelRepository::GetLevel(LevelKind::Normal, level).has_value() && HasLife();
}

bool LevelEntry::CanEnterRoundLevel(int index) const {
  // The completed count serves as the index of the next round: after 3 finished rounds it is 3,
  // the fourth round counting from 0.
  if (index < 0) index = PDS::GetInt(K::RoundCompCnt);
  return Port<GraduateRoundLevels>::Get().HasRoundLevel(index) && HasLife();
}

bool LevelEntry::CanEnter(const LevelStart& start) const {
  return start.Kind == LevelKind::Round ? CanEnterRoundLevel(start.RoundIndex) : CanEnterLevel(start.LevelId);
}

// ---------------------------------------------------------------- the entries

bool LevelEntry::EnterLevel(bool openGameView, int level, const std::vector<ItemId>* chosenPreProps,
                            const std::vector<ItemId>* videoPreProps, ItemId exemptItem) {
  LevelStart start = level < 0 ? LevelStart::CurrentNormal() : LevelStart::Normal(level);
  // A null list leaves the start's own list as it is, which is different from passing an empty
  // one.
  if (chosenPreProps) start.ChosenPreProps = *chosenPreProps;
  if (videoPreProps) start.VideoPreProps = *videoPreProps;
  start.ExemptItem = exemptItem;
  return Enter(start, openGameView);
}

bool LevelEntry::EnterChallengeLevel(bool openGameView, int year, int month, int day,
                                     const std::vector<ItemId>* chosenPreProps, const std::vector<ItemId>* videoPreProps) {
  LevelStart start = LevelStart::Challenge(year, month, day);
  if (chosenPreProps) start.ChosenPreProps = *chosenPreProps;
  if (videoPreProps) start.VideoPreProps = *videoPreProps;
  return Enter(start, openGameView);
}

bool LevelEntry::EnterRoundLevel(bool openGameView, int index, const std::vector<ItemId>* chosenPreProps,
                                 const std::vector<ItemId>* videoPreProps) {
  LevelStart start = index < 0 ? LevelStart::CurrentRound() : LevelStart::Round(index);
  if (chosenPreProps) start.ChosenPreProps = *chosenPreProps;
  if (videoPreProps) start.VideoPreProps = *videoPreProps;
  return Enter(start, openGameView);
}

void LevelEntry::EnterTryLevel(const levels::LevelData& level, int variant, bool assist) {
  // Checked first, so a refused trial leaves the stored variant and the current session untouched.
  if (RefuseUnbuildable(level, level.Id)) return;
  LevelSession session = LevelSession::Of(level, LevelKind::Try);
  session.Variant = variant;
  session.Assist = assist;
  // Stored so that a later Enter with a trial start can repeat the level with the same variant.
  UserDataMgr::SetLevelVariant(LevelKind::Try, variant);
  SetSession(std::move(session));
  EnterBoard(true);
}

bool LevelEntry::Enter(const LevelStart& start, bool openGameView) {
  if (start.Kind == LevelKind::Try) {
    // A trial start carries no record of its own, so it can only repeat the one in the current
    // session.
    if (!session_) return false;
    // A copy: the entry replaces the session that holds the record.
    const levels::LevelData record = session_->Level;
    EnterTryLevel(record, UserDataMgr::GetLevelVariant(LevelKind::Try), session_->Assist);
    return true;
  }
  std::optional<LevelSession> session = Open(start);
  // On failure the previous session stays in place, and Session() goes on describing the earlier
  // level.
  if (!session) return false;
  SetSession(std::move(*session));
  EnterBoard(openGameView);
  return true;
}

std::optional<LevelSession> LevelEntry::Open(const LevelStart& start) {
  LevelSession s;
  s.Kind = start.Kind;
  bool exhausted = false;
  std::optional<levels::LevelData> record;
  switch (start.Kind) {
    case LevelKind::Normal:
      if (!CanEnterLevel(start.LevelId)) {
        Log::Error("不能进关卡");
        return std::nullopt;
      }
      s.LevelId = start.LevelId;
      // The resolver reports through exhausted whether the variants have run out, and the flag is
      // kept in the session below.
      record = LevelRepository::ResolveLevel(LevelKind::Normal, s.LevelId, exhausted);
      if (RefuseUnbuildable(record, s.LevelId)) return std::nullopt;
      s.Difficulty = LevelRepository::GetDifficulty(s.LevelId);
      break;
    case LevelKind::Challenge: {
      // An existing level number keeps its id; a number past the last level wraps to 100001.
      const int id = UserDataMgr::GetChallengeBindingLevel(start.Year, start.Month, start.Day);
      record = LevelRepository::ResolveLevel(LevelKind::Challenge, id, exhausted);
      if (!record || RefuseUnbuildable(record, id)) return std::nullopt;
      // Taken from the record and not from the id asked for, since the two differ when the number
      // has wrapped.
      s.LevelId = record->Id;
      s.Difficulty = static_cast<levels::LevelDifficulty>(record->Difficulty);
      s.ChallengeKey1 = start.Year;
      s.ChallengeKey2 = start.Month;
      s.ChallengeKey3 = start.Day;
      break;
    }
    case LevelKind::Round:
      if (!CanEnterRoundLevel(start.RoundIndex)) return std::nullopt;
      record = Port<GraduateRoundLevels>::Get().GetRoundLevelWithFlag(start.RoundIndex, exhausted);
      // Round index 0 becomes id 200001 and index 4 becomes 200005, the same id that the session
      // stores.
      if (RefuseUnbuildable(record, start.RoundIndex + RoundLevelIdBase)) return std::nullopt;
      s.LevelId = start.RoundIndex + RoundLevelIdBase;
      s.RoundIndex = start.RoundIndex;
      s.Difficulty = static_cast<levels::LevelDifficulty>(Port<GraduateRoundLevels>::Get().GetRoundLevelKind(start.RoundIndex));
      break;
    default:
      Log::ErrorFormat("GameController: no entry for level kind {0}", static_cast<int>(start.Kind));
      return std::nullopt;
  }
  // The record is present here: each case above has returned when it was missing, because
  // RefuseUnbuildable also refuses an empty record.
  s.Level = std::move(*record);
  s.VariantExhausted = exhausted;
  // The last step that can fail, so a level refused for its record or map costs the player
  // nothing.
  if (!TakeEntryCost(start, s)) return std::nullopt;
  if (s.Kind == LevelKind::Normal) {
    const std::vector<int>& starLevels = GameController::GetStarEventLevels();
    if (std::find(starLevels.begin(), starLevels.end(), s.LevelId) != starLevels.end())
      ConversionEventTracker::TrackOnce(engine::FormatComposite("1_star_lv{0}_act", engine::Args{s.LevelId}));
  }
  return s;
}

bool LevelEntry::TakeEntryCost(const LevelStart& start, LevelSession& s) {
  s.VideoPreProps = start.VideoPreProps;
  s.LifeTaken = false;
  // Noted before the charge, because BookWin uses it as a ceiling. With a maximum of 5 and 7 lives
  // at entry, 6 are left, and a win restores the seventh although that is above the maximum.
  s.LivesAtEntry = UserDataMgr::GetItemCount(ItemId::Life);
  if (!InfiniteItemTimer::IsActive(ItemId::InfinityLife)) {
    // The life is charged before any pre-prop, so a failure here leaves the pre-props unspent.
    if (!UserDataMgr::AddItem(ItemId::Life, -1, ItemChangeReason::EnterLv, true, false)) return false;
    // Set only when a life was really paid; BookWin gives one back on this flag, and an entry on
    // infinite life must not gain one.
    s.LifeTaken = true;
  }
  // Only a normal level takes one chosen pre-prop for free.
  const ItemId exempt = start.Kind == LevelKind::Normal ? start.ExemptItem : ItemId::None;
  for (ItemId item : start.ChosenPreProps) {
    // An exempt item or one with a running infinite timer is not charged, but it still joins the
    // start props below.
    if (item != exempt && !InfiniteItemTimer::IsActive(item)) UserDataMgr::AddItem(item, -1, ItemChangeReason::UsePreProp);
    s.StartProps.push_back({item, 0, false});
  }
  // Video pre-props are listed without being taken from the player's items.
  for (ItemId item : start.VideoPreProps) s.StartProps.push_back({item, 0, true});
  const int crown = PDS::GetInt(K::CrownLv);
  // A crown of 2 gives the value 20. BookWin caps the crown at 3, so wins lead to 30 at most.
  if (GameUtil::IsWinStreakLevel(start.Kind) && crown > 0) s.StartProps.push_back({ItemId::PreProp2, crown * 10, true});
  return true;
}

bool LevelEntry::RefuseUnbuildable(const std::optional<levels::LevelData>& record, int levelId) {
  std::string why = "its record is missing";
  if (record) {
    const std::optional<levels::MapData> map = LevelRepository::LoadMap(record->MapId);
    // A map that failed to load is passed as null, so that Problem can name it as the reason. An
    // empty answer means the level can be built.
    why = levels::LevelBounds::Problem(*record, map ? &*map : nullptr);
  }
  if (why.empty()) return false;
  Log::Error(engine::FormatComposite("GameController: level {0} cannot be built: {1}; it is not started and no life is taken",
                                     {levelId, why}));
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast("LevelCannotStart", true);
  UIMgr& ui = UIMgr::Instance();
  if (ui.IsViewOpen(ViewIds::Level)) ui.CloseView(ViewIds::Level);
  // Only a player already in the game scene is sent home; elsewhere the current scene stays.
  if (SceneSwitcher::GetCurrentScene() == SceneId::Game) SceneSwitcher::SwitchScene(SceneId::Main, {});
  return true;
}

// True means the player is already in the game scene: the view is opened if needed, and then the
// start event is sent. Otherwise the scene switch leads to the board. Either way the session must
// be stored beforehand.
void LevelEntry::EnterBoard(bool openGameView) {
  if (openGameView) {
    if (!UIMgr::Instance().IsViewOpen(ViewIds::Game)) UIMgr::Instance().OpenView<UIViews::Game>();
    GameEvents::Send(GameEvents::OnStartGame{});
  } else {
    SceneSwitcher::SwitchScene(SceneId::Game, {});
  }
}
