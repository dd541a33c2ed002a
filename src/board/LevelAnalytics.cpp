// Two read-only views of a level in progress: the analytics payloads of "level_enter",
// "level_success" and "level_fail" (keys in their fixed order), and the list of what giving up
// would lose.
#include <string>

#include "engine/render/Sprite.h"
#include "platform/SDKInterface.h"
#include "src/board/CollectShowData.h"
#include "src/board/GameController.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COLLECT_ACTIVITY_ITEM.h"
#include "src/core/res/names/SpriteName/UI_COMMON_ICON_CUP.h"
#include "src/core/res/names/SpriteName/UI_COMMON_ICON_SEASON_TICKET.h"
#include "src/core/res/names/SpriteName/UI_COMMON_STAR_SINGLE.h"
#include "src/core/res/names/SpriteName/UI_CROWN_LV_CROWN_1.h"
#include "src/core/res/names/SpriteName/UI_CROWN_LV_CROWN_2.h"
#include "src/core/res/names/SpriteName/UI_CROWN_LV_CROWN_3.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_SHIELD.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_TEAM_TREASURE_BATTERY.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

namespace {

std::shared_ptr<engine::Sprite> SpriteOf(SpriteName name) {
  // With no resource manager alive the sprite is null, so a list can still be built and its reader
  // must accept an entry without an icon.
  return ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetSprite(name) : nullptr;
}

const char* DifficultyName(levels::LevelDifficulty d) {
  switch (d) {
    case levels::LevelDifficulty::Normal: return "Normal";
    case levels::LevelDifficulty::Hard: return "Hard";
    case levels::LevelDifficulty::ExtremeHard: return "ExtremeHard";
  }
  return "";
}

// "front_prop1" to "add_items", shared by the payloads.
void FillFrontKeys(const GameController& gc, TaProperties& p) {
  p.Add("front_prop1", gc.PrePropUsed1);
  p.Add("front_prop2", gc.PrePropUsed2);
  p.Add("front_prop3", gc.PrePropUsed3);
  // The crown level is read from the player's store when the payload is filled, unlike the
  // pre-prop flags, which are this play's own counters.
  p.Add("crown_grade", PDS::GetInt(K::CrownLv));
  // A level entered without video pre-props sends the empty text.
  p.Add("play_video_type", !gc.Session().VideoPreProps.empty() ? "true" : "");
  p.Add("add_time", 0);
  p.Add("add_items", 0);
}

// "level_mode" to "add_items", shared by the three payloads.
void FillPlayKeys(const GameController& gc, TaProperties& p) {
  p.Add("level_mode", static_cast<int>(gc.Session().Kind));
  p.Add("level_seed", 0);
  FillFrontKeys(gc, p);
}

// "game_prop1" to "gold_revive" of the end payloads.
void FillPlayTotals(const GameController& gc, TaProperties& p) {
  p.Add("game_prop1", gc.PropUses1);
  p.Add("game_prop2", gc.PropUses2);
  p.Add("game_prop3", gc.PropUses3);
  p.Add("game_prop4", gc.PropUses4);
  // The limit is whole seconds and the extra time a float, so a limit of 180 with 60 extra sends
  // level_time 180 and level_max_time 240.0.
  const int limit = gc.Session().Level.TimeLimit;
  p.Add("level_time", limit);
  p.Add("level_max_time", gc.ExtraTime + static_cast<float>(limit));
  // Both casts cut the fraction: 100.6 s used and 79.4 s left are sent as 100 and 79, which add up
  // to 179 and not 180.
  p.Add("user_time", static_cast<int>(gc.TimeUsed));
  p.Add("have_time", static_cast<int>(gc.TimeLeft));
  p.Add("have_item_count", gc.GoodsLeft);
  p.Add("star_count", gc.Stars);
  int extra = 0;
  // Only the out parameter is wanted here; the returned value is dropped.
  gc.GetReviveTime(extra);
  p.Add("extra_add_time", extra);
  p.Add("video_revive", gc.VideoRevives);
  p.Add("gold_revive", gc.CoinRevives);
}

// "move_numbers" to "fail_count", the end payloads' tail.
void FillPlayTail(const GameController& gc, TaProperties& p) {
  p.Add("move_numbers", gc.Moves);
  // The slots of FpsStats are fixed by position: lowest, highest, average.
  p.Add("min_fps", gc.FpsStats[0]);
  p.Add("max_fps", gc.FpsStats[1]);
  p.Add("avg_fps", gc.FpsStats[2]);
  p.Add("combo_success_count", UserDataMgr::GetGlobalLevelWinTimes(gc.Session().Kind));
  p.Add("fail_count", UserDataMgr::GetGlobalLevelFailTimes(gc.Session().Kind));
}

}  // namespace

CollectShowData::CollectShowData(CollectShowKind kind, int count) : Kind(kind), Count(count) {
  switch (kind) {
    case CollectShowKind::Star:
      Sprite = SpriteOf(SpriteNames::UI_COMMON_STAR_SINGLE);
      break;
    case CollectShowKind::Collect:
      Sprite = SpriteOf(SpriteNames::UI_COMMON_COLLECT_ACTIVITY_ITEM);
      break;
    case CollectShowKind::Season:
      Sprite = SpriteOf(SpriteNames::UI_COMMON_ICON_SEASON_TICKET);
      break;
    case CollectShowKind::Graduate:
    case CollectShowKind::Cup:
      Sprite = SpriteOf(SpriteNames::UI_COMMON_ICON_CUP);
      break;
    case CollectShowKind::Crown:
      // For a crown the count is its level and picks the icon: 1 or less takes the first, 2 the
      // second, 3 and above the third. The choice reads the parameter, so zeroing the member
      // afterwards loses nothing; level 5 ends as the third crown with Count 0.
      Sprite = SpriteOf(count <= 1   ? SpriteNames::UI_CROWN_LV_CROWN_1
                        : count == 2 ? SpriteNames::UI_CROWN_LV_CROWN_2
                                     : SpriteNames::UI_CROWN_LV_CROWN_3);
      Count = 0;
      break;
    case CollectShowKind::BattleCnt:
      Sprite = SpriteOf(SpriteNames::UI_ICON_COMMON_SHIELD);
      break;
    case CollectShowKind::TreasureCnt:
      Sprite = SpriteOf(SpriteNames::UI_ICON_COMMON_TEAM_TREASURE_BATTERY);
      break;
    // A kind without an icon of its own keeps the sprite member as it was initialised and shows no
    // number.
    default: Count = 0; break;
  }
}

// Takes the icon from the entity's name instead of the kind, and keeps the count as given, even
// zero.
CollectShowData::CollectShowData(const std::string& collectItemName, int count)
    : Kind(CollectShowKind::Collect),
      Sprite(ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetEntitySprite(collectItemName) : nullptr),
      Count(count) {}

// The order of the steps is the priority, because the end of the list is cut. With stars,
// collected items, two stakes with points and a crown, five entries are gathered and the crown is
// lost.
std::vector<CollectShowData> GameController::GetCollectShowList(bool noCrown) const {
  std::vector<CollectShowData> list;
  auto addIf = [&list](CollectShowKind kind, int count) {
    // Zero and negative counts add no entry, so a play that has gained nothing can give an empty
    // list.
    if (count > 0) list.emplace_back(kind, count);
  };
  addIf(CollectShowKind::Star, Stars);
  addIf(CollectShowKind::Collect, CollectItems);
  for (const LevelStake& s : GetStakes()) addIf(s.kind, s.points);
  // A round's entry goes past the count check with a fixed 1, as there is no counter behind it.
  if (Session().Kind == LevelKind::Round) list.emplace_back(CollectShowKind::Graduate, 1);
  const int crown = PDS::GetInt(K::CrownLv);
  // The crown level travels as the count; the constructor turns it into an icon.
  if (!noCrown && crown > 0 && GameUtil::IsWinStreakLevel(Session().Kind)) list.emplace_back(CollectShowKind::Crown, crown);
  // Only ever shrinks here, yet resize still requires CollectShowData to have a default
  // constructor.
  if (list.size() > 4) list.resize(4);
  return list;
}

// ---------------------------------------------------------------- payloads

void GameController::FillLevelHead(TaProperties& p) const {
  const LevelSession& s = Session();
  // Two ids are sent: the session's own and the one in the loaded level record.
  p.Add("level_id", s.LevelId);
  p.Add("level_id_file", s.Level.Id);
  p.Add("level_id_index", UserDataMgr::GetLevelVariant(s.Kind));
  p.Add("level_version", s.Level.LevelVersion);
  p.Add("level_type", DifficultyName(s.Difficulty));
}

void GameController::FillLevelEnterParams(TaProperties& p) const {
  FillLevelHead(p);
  FillPlayKeys(*this, p);
  // The end payloads get these two keys from FillPlayTail, which is not used here because it would
  // also add moves and frame rates.
  p.Add("combo_success_count", UserDataMgr::GetGlobalLevelWinTimes(Session().Kind));
  p.Add("fail_count", UserDataMgr::GetGlobalLevelFailTimes(Session().Kind));
}

// Keys go out in the order of the calls, so moving a call moves its keys. Success and fail differ
// by gold_count alone, which sits between the head and the play keys.
void GameController::FillLevelEndParams(TaProperties& p, bool withGold) const {
  FillLevelHead(p);
  if (withGold) p.Add("gold_count", UserDataMgr::GetItemCount(ItemId::Coin));
  FillPlayKeys(*this, p);
  FillPlayTotals(*this, p);
  p.Add("max_combo_count", MaxCombo);
  // Steps per combo run, 0 when there was no run: 7 steps in 2 runs give 3.5.
  p.Add("avg_combo_count", GetAverageCombo());
  p.Add("combo_count", ComboRuns);
  FillPlayTail(*this, p);
}

void GameController::FillLevelExitParams(TaProperties& p) const {
  FillLevelHead(p);
  // Mode and seed are written out instead of calling FillPlayKeys, since level_assist has to stand
  // between the seed and front_prop1. A key added to FillPlayKeys must be added here too if the
  // exit payload is to carry it.
  p.Add("level_mode", static_cast<int>(Session().Kind));
  p.Add("level_seed", 0);
  p.Add("level_assist", AssistLevel);
  FillFrontKeys(*this, p);
  FillPlayTotals(*this, p);
  FillPlayTail(*this, p);
}

void GameController::FillLevelSuccessParams(TaProperties& p) const { FillLevelEndParams(p, true); }

void GameController::FillLevelFailParams(TaProperties& p) const { FillLevelEndParams(p, false); }
