/*
 * Turns view numbers into names and gives the bound that view numbers stay below. One row list,
 * ID_ROWS, feeds a table built at compile time, in which each row pairs an id constant with that
 * constant's own spelling. ViewIdName searches the table and ViewIdCount reads just its last row,
 * so both answers depend on the list being complete, and the count also on its order. The table is
 * a compile-time constant, so it is ready before any static initializer runs and needs no setup
 * call.
 */
#include "src/core/ViewIdFwd.h"

#include <iterator>

#include "src/core/IdNameTable.h"

// ids table: written by the ids script from the headers under src/core/ids/view/.
#include "src/core/ids/view/AdjustEntity.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/BuyPass.h"
#include "src/core/ids/view/BuyPassOver.h"
#include "src/core/ids/view/BuyProp.h"
#include "src/core/ids/view/ChangeName.h"
#include "src/core/ids/view/ChangeTeamConfirm.h"
#include "src/core/ids/view/CheckOrders.h"
#include "src/core/ids/view/ChristmasGift.h"
#include "src/core/ids/view/CollectActivity.h"
#include "src/core/ids/view/CollectActivityClaim.h"
#include "src/core/ids/view/CollectActivityInfo.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/CupFinish.h"
#include "src/core/ids/view/CupRace.h"
#include "src/core/ids/view/CupRaceStart.h"
#include "src/core/ids/view/CupRank.h"
#include "src/core/ids/view/Debug.h"
#include "src/core/ids/view/DebugInfo.h"
#include "src/core/ids/view/EditorDialog.h"
#include "src/core/ids/view/EditorEntitySelect.h"
#include "src/core/ids/view/EditorSelectMap.h"
#include "src/core/ids/view/EndlessTreasure.h"
#include "src/core/ids/view/EndlessTreasure2.h"
#include "src/core/ids/view/Fail.h"
#include "src/core/ids/view/Fb.h"
#include "src/core/ids/view/FestvalGift.h"
#include "src/core/ids/view/FreeLives.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/GoodsLayerParam.h"
#include "src/core/ids/view/Graduate.h"
#include "src/core/ids/view/GraduateFinish.h"
#include "src/core/ids/view/GraduateRank.h"
#include "src/core/ids/view/GuideEntity.h"
#include "src/core/ids/view/GuidePreProp.h"
#include "src/core/ids/view/GuideProp.h"
#include "src/core/ids/view/GuideTime.h"
#include "src/core/ids/view/JoinTeamHint.h"
#include "src/core/ids/view/Language.h"
#include "src/core/ids/view/Lava.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/LavaComplete.h"
#include "src/core/ids/view/LavaIntro.h"
#include "src/core/ids/view/LavaStart.h"
#include "src/core/ids/view/LeaveTeamConfirm.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/LevelChest.h"
#include "src/core/ids/view/LevelEditor.h"
#include "src/core/ids/view/LevelGift.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/MapEditor.h"
#include "src/core/ids/view/NewbieGift.h"
#include "src/core/ids/view/NoMove.h"
#include "src/core/ids/view/OpenBox.h"
#include "src/core/ids/view/PassIntro.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/ids/view/PrivacyPolocy.h"
#include "src/core/ids/view/Profile.h"
#include "src/core/ids/view/ProfileQuit.h"
#include "src/core/ids/view/Quit.h"
#include "src/core/ids/view/QuitLevel.h"
#include "src/core/ids/view/Rate.h"
#include "src/core/ids/view/RemoveAds.h"
#include "src/core/ids/view/Season.h"
#include "src/core/ids/view/SeasonEnd.h"
#include "src/core/ids/view/SeasonStart.h"
#include "src/core/ids/view/SelectBadge.h"
#include "src/core/ids/view/Setting.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/ShowEntryBubble.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Sign.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ids/view/SpaceMIssionInfo.h"
#include "src/core/ids/view/SpaceMission.h"
#include "src/core/ids/view/SpaceMissionRank.h"
#include "src/core/ids/view/StarChest.h"
#include "src/core/ids/view/TeamBattle.h"
#include "src/core/ids/view/TeamBattleFinish.h"
#include "src/core/ids/view/TeamBattleRank.h"
#include "src/core/ids/view/TeamEdit.h"
#include "src/core/ids/view/TeamInfo.h"
#include "src/core/ids/view/TeamTreasure.h"
#include "src/core/ids/view/TeamTreasureRank.h"
#include "src/core/ids/view/TimeUp.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/ids/view/Update.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/ids/view/VideoCoin.h"
#include "src/core/ids/view/WeekendGift.h"
#include "src/core/ids/view/Wheel.h"
#include "src/core/ids/view/WinStreak.h"

// clang-format off
#define ID_ROWS(X) \
  X(None) \
  X(Debug) \
  X(DebugInfo) \
  X(Main) \
  X(MapEditor) \
  X(AdjustEntity) \
  X(LevelEditor) \
  X(EditorEntitySelect) \
  X(EditorSelectMap) \
  X(EditorDialog) \
  X(Background) \
  X(Game) \
  X(Pause) \
  X(Victory) \
  X(NoMove) \
  X(TimeUp) \
  X(Fail) \
  X(QuitLevel) \
  X(Level) \
  X(CrownLv) \
  X(Awards) \
  X(CollectActivity) \
  X(CollectActivityClaim) \
  X(BuyLives) \
  X(StarChest) \
  X(LevelChest) \
  X(OpenBox) \
  X(LevelGift) \
  X(JoinTeamHint) \
  X(Profile) \
  X(ProfileQuit) \
  X(ChangeName) \
  X(SelectBadge) \
  X(LeaveTeamConfirm) \
  X(TeamInfo) \
  X(TeamEdit) \
  X(ShowFuncBubble) \
  X(ChangeTeamConfirm) \
  X(SeasonStart) \
  X(SeasonEnd) \
  X(BuyPass) \
  X(PassIntro) \
  X(Season) \
  X(ShowBubble) \
  X(CollectActivityInfo) \
  X(Quit) \
  X(BuyProp) \
  X(Shop) \
  X(Update) \
  X(FreeLives) \
  X(Rate) \
  X(CheckOrders) \
  X(Language) \
  X(RemoveAds) \
  X(EndlessTreasure) \
  X(EndlessTreasure2) \
  X(CupFinish) \
  X(CupRank) \
  X(CupRace) \
  X(CupRaceStart) \
  X(TeamBattle) \
  X(TeamBattleRank) \
  X(TeamBattleFinish) \
  X(TeamTreasure) \
  X(TeamTreasureRank) \
  X(SkyRace) \
  X(SkyRaceRank) \
  X(SpaceMission) \
  X(SpaceMissionRank) \
  X(SpaceMIssionInfo) \
  X(NewbieGift) \
  X(ShowEntryBubble) \
  X(GuideEntity) \
  X(GuideTime) \
  X(GuideProp) \
  X(GuidePreProp) \
  X(ShowFly) \
  X(UnlockProp) \
  X(Graduate) \
  X(GraduateRank) \
  X(GraduateFinish) \
  X(Wheel) \
  X(PrivacyPolocy) \
  X(Sign) \
  X(VideoCoin) \
  X(WeekendGift) \
  X(Lava) \
  X(LavaStart) \
  X(LavaActivity) \
  X(LavaIntro) \
  X(LavaComplete) \
  X(FestvalGift) \
  X(WinStreak) \
  X(ChristmasGift) \
  X(Setting) \
  X(Fb) \
  X(GoodsLayerParam) \
  X(BuyPassOver) \
  X(ShowLogo)

// clang-format on
// end of the ids table

namespace {
// VIEW_ID_ROW turns each entry of ID_ROWS into one initializer: X(Main) becomes {ViewIds::Main,
// "Main"}, the number taken from the constant and the text from the token itself. An entry without
// a matching constant does not compile. The text is the identifier letter for letter, so renaming
// a constant also changes what ViewIdName returns. None has no header in the list above; its
// constant comes from ViewIdFwd.h.
constexpr IdNameRow<ViewId> kViewNames[] = {
#define VIEW_ID_ROW(name) {ViewIds::name, #name},
    ID_ROWS(VIEW_ID_ROW)
#undef VIEW_ID_ROW
};

// A row out of place or a number used twice stops the build instead of giving a wrong count at run
// time. If the last two rows were numbered 8 and then 7, ViewIdCount would return 8 and view 8
// would fall outside the bound. A constant that has a header but no row is not caught here.
static_assert(IdRowsInNumberOrder(kViewNames), "the view ids' rows go in number order, each number once");
}  // namespace

std::string_view ViewIdName(ViewId id) {
  const auto* row = FindIdRow(kViewNames, id);
  // A number without a row ends as an empty view, not an error. Otherwise the view refers to a
  // string literal, so a caller may keep it for the life of the program. The empty view's data()
  // is null, so build a std::string from the result, as LogMismatch does, before handing it to
  // code that expects a C string.
  return row ? row->second : std::string_view();
}

// Uses the last row's number, not the number of rows, so gaps in the numbering cannot make it too
// small: with last rows numbered 40 and 45 it returns 46. The [-1] needs at least one row, which
// None provides; a table of None alone would give 1.
int ViewIdCount() { return static_cast<int>(std::end(kViewNames)[-1].first) + 1; }
