/*
 * Turns event ids into the text shown in logs and formatted messages. The row list pairs each id
 * constant with its own spelling, giving a name table that is built and order-checked at compile
 * time. GameEventIdName looks an id up in that table and falls back to its digits. A formatter
 * registered during static initialization calls the same function, so a formatted "{0}" and a
 * direct call give the same text. The numbers come from the constants in the per-id headers, not
 * from a row's position, so a listed name needs its header included above.
 */
#include "src/core/GameEventIdFwd.h"

#include <any>
#include <string_view>

#include "engine/core/Format.h"
#include "src/core/IdNameTable.h"

// ids table: written by the ids script from the headers under src/core/ids/event/.
#include "src/core/ids/event/FlyGameStar.h"
#include "src/core/ids/event/LevelResult.h"
#include "src/core/ids/event/NewFrameCountChange.h"
#include "src/core/ids/event/OnActivityCollectShowAward.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnBuyFreeEndlessTreasure.h"
#include "src/core/ids/event/OnBuySeasonPass.h"
#include "src/core/ids/event/OnCaptureEntityOver.h"
#include "src/core/ids/event/OnClaimTeamWelfareOver.h"
#include "src/core/ids/event/OnDebugCollect.h"
#include "src/core/ids/event/OnEditorSelectEntity.h"
#include "src/core/ids/event/OnEndlessTreasure2ShowClaimAward.h"
#include "src/core/ids/event/OnEnterGame.h"
#include "src/core/ids/event/OnExcuteBubbleFuncOver.h"
#include "src/core/ids/event/OnFbLogin.h"
#include "src/core/ids/event/OnFbStateChange.h"
#include "src/core/ids/event/OnFestvalActivityStateChange.h"
#include "src/core/ids/event/OnFpsStateChange.h"
#include "src/core/ids/event/OnFrameChange.h"
#include "src/core/ids/event/OnGameComboChange.h"
#include "src/core/ids/event/OnGameProChange.h"
#include "src/core/ids/event/OnGiveTeamHelpOver.h"
#include "src/core/ids/event/OnGoldPortraitChange.h"
#include "src/core/ids/event/OnGoodsEliminate.h"
#include "src/core/ids/event/OnGroupDataResponse.h"
#include "src/core/ids/event/OnGuideGoodsEliminateOver.h"
#include "src/core/ids/event/OnGuideUseShuffle.h"
#include "src/core/ids/event/OnHandlePreProp.h"
#include "src/core/ids/event/OnHorizonScrollEmpty.h"
#include "src/core/ids/event/OnJoinTeamSuccess.h"
#include "src/core/ids/event/OnLeaveTeamSuccess.h"
#include "src/core/ids/event/OnLevelBtnShake.h"
#include "src/core/ids/event/OnLevelChange.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnMainShopCoin.h"
#include "src/core/ids/event/OnMapEditorBoxTypeChange.h"
#include "src/core/ids/event/OnMapEditorCameraChange.h"
#include "src/core/ids/event/OnMapEditorSelectBox.h"
#include "src/core/ids/event/OnNameChange.h"
#include "src/core/ids/event/OnPauseMainLoop.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnPortraitChange.h"
#include "src/core/ids/event/OnQuerySkyRaceOver.h"
#include "src/core/ids/event/OnQuerySpaceMissionOver.h"
#include "src/core/ids/event/OnQueryTeamBattleResponse.h"
#include "src/core/ids/event/OnQueryTeamInfoResult.h"
#include "src/core/ids/event/OnQueryUserTeamDataResult.h"
#include "src/core/ids/event/OnRankDataResponse.h"
#include "src/core/ids/event/OnRefreshChristmasGift.h"
#include "src/core/ids/event/OnRefreshCup.h"
#include "src/core/ids/event/OnRefreshDuration.h"
#include "src/core/ids/event/OnRefreshEndlessTreasure.h"
#include "src/core/ids/event/OnRefreshFestvalGift.h"
#include "src/core/ids/event/OnRefreshFreeLife.h"
#include "src/core/ids/event/OnRefreshGraduate.h"
#include "src/core/ids/event/OnRefreshLava.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/event/OnRefreshNewbieGiftShowState.h"
#include "src/core/ids/event/OnRefreshSeason.h"
#include "src/core/ids/event/OnRefreshShopHint.h"
#include "src/core/ids/event/OnRefreshSign.h"
#include "src/core/ids/event/OnRefreshSkyRace.h"
#include "src/core/ids/event/OnRefreshSkyRaceHint.h"
#include "src/core/ids/event/OnRefreshSkyRaceRank.h"
#include "src/core/ids/event/OnRefreshSpaceMission.h"
#include "src/core/ids/event/OnRefreshSpaceMissionHint.h"
#include "src/core/ids/event/OnRefreshSpaceMissionRank.h"
#include "src/core/ids/event/OnRefreshTeamBattle.h"
#include "src/core/ids/event/OnRefreshTeamHint.h"
#include "src/core/ids/event/OnRefreshTeamMsg.h"
#include "src/core/ids/event/OnRefreshTeamTreasure.h"
#include "src/core/ids/event/OnRefreshVideoCoin.h"
#include "src/core/ids/event/OnRefreshWeekEndGift.h"
#include "src/core/ids/event/OnRefreshWinStreak.h"
#include "src/core/ids/event/OnResetMainRt.h"
#include "src/core/ids/event/OnSaveMapSuccess.h"
#include "src/core/ids/event/OnSearchTeamEmpty.h"
#include "src/core/ids/event/OnShowAddStar.h"
#include "src/core/ids/event/OnShowCombo.h"
#include "src/core/ids/event/OnShowFreezeTime.h"
#include "src/core/ids/event/OnShowGameCollectActivity.h"
#include "src/core/ids/event/OnShowMain.h"
#include "src/core/ids/event/OnSkyRaceClaimAwards.h"
#include "src/core/ids/event/OnSpaceMissionClaimAwards.h"
#include "src/core/ids/event/OnStartGame.h"
#include "src/core/ids/event/OnTeamBattleTabChange.h"
#include "src/core/ids/event/OnTeamCreateSuccess.h"
#include "src/core/ids/event/OnTeamEditSuccess.h"
#include "src/core/ids/event/OnTeamStateChange.h"
#include "src/core/ids/event/OnVideoAdCancel.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/event/RequestGameBusyCount.h"
#include "src/core/ids/event/RequestGameBusyTime.h"
#include "src/core/ids/event/ShowBuyPassOver.h"
#include "src/core/ids/event/ShowSpaceMissionRank.h"

// clang-format off
#define ID_ROWS(X) \
  X(None) \
  X(OnMapEditorBoxTypeChange) \
  X(OnMapEditorSelectBox) \
  X(OnMapEditorCameraChange) \
  X(OnVideoAdOver) \
  X(OnVideoAdCancel) \
  X(OnPaySuccess) \
  X(OnSaveMapSuccess) \
  X(OnShowFreezeTime) \
  X(OnStartGame) \
  X(OnShowAddStar) \
  X(OnGameComboChange) \
  X(OnGameProChange) \
  X(OnAddProp) \
  X(OnGoldPortraitChange) \
  X(OnGroupDataResponse) \
  X(OnRankDataResponse) \
  X(OnRefreshMain) \
  X(OnSearchTeamEmpty) \
  X(OnMainPop) \
  X(OnTeamStateChange) \
  X(OnJoinTeamSuccess) \
  X(OnLeaveTeamSuccess) \
  X(OnTeamCreateSuccess) \
  X(OnRefreshTeamHint) \
  X(OnRefreshTeamMsg) \
  X(OnGiveTeamHelpOver) \
  X(OnTeamEditSuccess) \
  X(OnQueryTeamInfoResult) \
  X(OnRefreshFreeLife) \
  X(OnQueryTeamBattleResponse) \
  X(OnQueryUserTeamDataResult) \
  X(OnRefreshLava) \
  X(OnRefreshSeason) \
  X(OnRefreshCup) \
  X(OnRefreshTeamBattle) \
  X(OnRefreshSpaceMissionRank) \
  X(OnRefreshSpaceMissionHint) \
  X(OnRefreshSpaceMission) \
  X(OnQuerySpaceMissionOver) \
  X(OnRefreshSkyRace) \
  X(OnQuerySkyRaceOver) \
  X(OnRefreshSkyRaceRank) \
  X(OnRefreshSkyRaceHint) \
  X(OnSpaceMissionClaimAwards) \
  X(OnSkyRaceClaimAwards) \
  X(ShowSpaceMissionRank) \
  X(OnFestvalActivityStateChange) \
  X(OnRefreshFestvalGift) \
  X(OnPauseMainLoop) \
  X(OnRefreshChristmasGift) \
  X(OnRefreshTeamTreasure) \
  X(OnRefreshWinStreak) \
  X(OnRefreshGraduate) \
  X(OnRefreshDuration) \
  X(OnRefreshEndlessTreasure) \
  X(OnRefreshWeekEndGift) \
  X(OnRefreshSign) \
  X(OnRefreshVideoCoin) \
  X(OnFbLogin) \
  X(OnLevelChange) \
  X(OnActivityCollectShowAward) \
  X(OnDebugCollect) \
  X(OnLevelBtnShake) \
  X(OnFbStateChange) \
  X(OnPortraitChange) \
  X(OnFrameChange) \
  X(OnNameChange) \
  X(OnMainShopCoin) \
  X(OnRefreshShopHint) \
  X(OnShowMain) \
  X(OnResetMainRt) \
  X(OnFpsStateChange) \
  X(OnHorizonScrollEmpty) \
  X(OnExcuteBubbleFuncOver) \
  X(OnBuySeasonPass) \
  X(OnBuyFreeEndlessTreasure) \
  X(OnEndlessTreasure2ShowClaimAward) \
  X(OnTeamBattleTabChange) \
  X(OnGuideGoodsEliminateOver) \
  X(OnHandlePreProp) \
  X(OnShowGameCollectActivity) \
  X(OnCaptureEntityOver) \
  X(OnEditorSelectEntity) \
  X(OnRefreshNewbieGiftShowState) \
  X(OnShowCombo) \
  X(OnEnterGame) \
  X(OnClaimTeamWelfareOver) \
  X(OnGuideUseShuffle) \
  X(OnGoodsEliminate) \
  X(FlyGameStar) \
  X(ShowBuyPassOver) \
  X(NewFrameCountChange) \
  X(RequestGameBusyTime) \
  X(RequestGameBusyCount) \
  X(LevelResult)

// clang-format on
// end of the ids table

namespace {
// Each entry of the list expands to one row holding the constant and its spelling: X(OnMainPop)
// becomes {GameEventIds::OnMainPop, "OnMainPop"}. The # operator makes the string from the same
// token that names the constant, so a name and its id cannot drift apart, and renaming a constant
// without its row stops the build. The table is constexpr for two reasons: the assertion below can
// read it while compiling, and it is ready before any static initializer runs, including one that
// asks for a name.
constexpr IdNameRow<GameEventId> kNames[] = {
#define GAME_EVENT_ID_ROW(name) {GameEventIds::name, #name},
    ID_ROWS(GAME_EVENT_ID_ROW)
#undef GAME_EVENT_ID_ROW
};

// A row out of place, or one number given to two ids, stops the build here instead of giving a
// wrong or missing name at run time. For example, None is number 0, so moving its row below the
// next one would put 0 after a higher number and fail. A new id therefore goes where its number
// belongs, which is the end of the list when it takes the next free number.
static_assert(IdRowsInNumberOrder(kNames), "the game event ids' rows go in number order, each number once");

// Ids read as their names in formatted texts ("{0}" of GameEventIds::OnMainPop is "OnMainPop").
const bool kFormatterRegistered = [] {
  // This lambda is called on the spot to initialize the constant, which is how the registration
  // runs without a call from the start-up. The order of static initializers across source files is
  // not fixed, so one in another file that formats an id may run before this registration. The
  // formatter's second parameter is unnamed because it is ignored: an id reads the same whatever
  // is passed there.
  engine::RegisterValueFormatter<GameEventId>([](const GameEventId& id, std::string_view) { return GameEventIdName(id); });
  // The value carries no information; it only gives the constant something to be initialized with,
  // so that the lambda runs.
  return true;
}();
}  // namespace

// Accepts any number, not just the listed ones, and has no failure result: the caller gets either
// a name or digits. For example, GameEventIds::None gives "None".
std::string GameEventIdName(GameEventId id) {
  // The lookup gives a null pointer when no row has this number, so the row is read only inside
  // the condition. The name is copied into a new string, which the caller owns independently of
  // the table.
  if (const auto* row = FindIdRow(kNames, id)) return std::string(row->second);
  // The enum has int as its fixed underlying type, so a cast can produce a value that no row
  // lists; -1, for instance, comes out as "-1". Digits keep such an id recognizable in a log line.
  // The cast is needed because a scoped enum does not convert to a number by itself.
  return std::to_string(static_cast<int>(id));
}
