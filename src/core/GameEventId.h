/*
 * Gives GameEventId its enumerators, which the forward header leaves out, and counts them. A
 * single macro list feeds both: one expansion turns each entry into an enumerator, the other turns
 * it into +1, so the enum and the count stay in step. Each expansion defines its own helper macro
 * and removes it right after use.
 */
#pragma once
// Ids of the game events sent through ZEventSystem, numbered from 0 in this order.
// The comment before each row gives the number of its first id. Code that only passes ids on
// includes GameEventIdFwd.h, so that a new event rebuilds only the code that names one.
#include <cstddef>

#include "src/core/GameEventIdFwd.h"

// Entries carry no explicit values, so inserting, removing or moving one renumbers everything
// after it. The number before a row is only a comment that the compiler does not check. Counting
// along a row gives the rest: OnMainPop is fourth in the row marked 16, so it is 19.
#define GAME_EVENT_ID_LIST(X) \
  /*   0 */ X(None) X(OnMapEditorBoxTypeChange) X(OnMapEditorSelectBox) X(OnMapEditorCameraChange) \
  /*   4 */ X(OnVideoAdOver) X(OnVideoAdCancel) X(OnPaySuccess) X(OnSaveMapSuccess) \
  /*   8 */ X(OnShowFreezeTime) X(OnStartGame) X(OnShowAddStar) X(OnGameComboChange) \
  /*  12 */ X(OnGameProChange) X(OnAddProp) X(OnGoldPortraitChange) X(OnGroupDataResponse) \
  /*  16 */ X(OnRankDataResponse) X(OnRefreshMain) X(OnSearchTeamEmpty) X(OnMainPop) \
  /*  20 */ X(OnTeamStateChange) X(OnJoinTeamSuccess) X(OnLeaveTeamSuccess) X(OnTeamCreateSuccess) \
  /*  24 */ X(OnRefreshTeamHint) X(OnRefreshTeamMsg) X(OnGiveTeamHelpOver) X(OnTeamEditSuccess) \
  /*  28 */ X(OnQueryTeamInfoResult) X(OnRefreshFreeLife) X(OnQueryTeamBattleResponse) X(OnQueryUserTeamDataResult) \
  /*  32 */ X(OnRefreshLava) X(OnRefreshSeason) X(OnRefreshCup) X(OnRefreshTeamBattle) \
  /*  36 */ X(OnRefreshSpaceMissionRank) X(OnRefreshSpaceMissionHint) X(OnRefreshSpaceMission) X(OnQuerySpaceMissionOver) \
  /*  40 */ X(OnRefreshSkyRace) X(OnQuerySkyRaceOver) X(OnRefreshSkyRaceRank) X(OnRefreshSkyRaceHint) \
  /*  44 */ X(OnSpaceMissionClaimAwards) X(OnSkyRaceClaimAwards) X(ShowSpaceMissionRank) X(OnFestvalActivityStateChange) \
  /*  48 */ X(OnRefreshFestvalGift) X(OnPauseMainLoop) X(OnRefreshChristmasGift) X(OnRefreshTeamTreasure) \
  /*  52 */ X(OnRefreshWinStreak) X(OnRefreshGraduate) X(OnRefreshDuration) X(OnRefreshEndlessTreasure) \
  /*  56 */ X(OnRefreshWeekEndGift) X(OnRefreshSign) X(OnRefreshVideoCoin) X(OnFbLogin) \
  /*  60 */ X(OnLevelChange) X(OnActivityCollectShowAward) X(OnDebugCollect) X(OnLevelBtnShake) \
  /*  64 */ X(OnFbStateChange) X(OnPortraitChange) X(OnFrameChange) X(OnNameChange) \
  /*  68 */ X(OnMainShopCoin) X(OnRefreshShopHint) X(OnShowMain) X(OnResetMainRt) \
  /*  72 */ X(OnFpsStateChange) X(OnHorizonScrollEmpty) X(OnExcuteBubbleFuncOver) X(OnBuySeasonPass) \
  /*  76 */ X(OnBuyFreeEndlessTreasure) X(OnEndlessTreasure2ShowClaimAward) X(OnTeamBattleTabChange) X(OnGuideGoodsEliminateOver) \
  /*  80 */ X(OnHandlePreProp) X(OnShowGameCollectActivity) X(OnCaptureEntityOver) X(OnEditorSelectEntity) \
  /*  84 */ X(OnRefreshNewbieGiftShowState) X(OnShowCombo) X(OnEnterGame) X(OnClaimTeamWelfareOver) \
  /*  88 */ X(OnGuideUseShuffle) X(OnGoodsEliminate) X(FlyGameStar) X(ShowBuyPassOver) \
  /*  92 */ X(NewFrameCountChange) X(RequestGameBusyTime) X(RequestGameBusyCount) \


// The underlying type must match the forward declaration's int, or this definition does not
// compile.
enum class GameEventId : int {
#define GAME_EVENT_ID_ENUM(name) name,
  GAME_EVENT_ID_LIST(GAME_EVENT_ID_ENUM)
#undef GAME_EVENT_ID_ENUM
};

// Expands to 0 +1 +1 and so on, one +1 per entry. The list above gives 95, one more than its
// highest number, 94, because numbering starts at 0.
inline constexpr std::size_t kGameEventIdCount = 0
#define GAME_EVENT_ID_COUNT(name) +1
    GAME_EVENT_ID_LIST(GAME_EVENT_ID_COUNT)
#undef GAME_EVENT_ID_COUNT
    ;
