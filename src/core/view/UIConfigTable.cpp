/*
 * Keeps one fixed record for each configured view and looks it up by id. The first call to
 * UIConfigTable::Get runs BuildTable, and later calls read the same map, which is never changed
 * after that. UIMgr takes a record when it loads, opens, closes or resizes a view: layer and sort
 * place the canvas, the flags decide on safe area, mask and back stack, and the last value picks
 * the template to instantiate. A view that has a controller but no row here cannot be opened,
 * because UIMgr::Open stops on a null record.
 */
#include "src/core/view/UIConfigTable.h"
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
#include "src/core/ids/view/Shop.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/ShowEntryBubble.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/core/ids/view/ShowLogo.h"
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
#include "src/core/ids/view/Wheel.h"
#include "src/core/res/names/PrefabName/UI_ADJUST_ENTITY.h"
#include "src/core/res/names/PrefabName/UI_AWARDS.h"
#include "src/core/res/names/PrefabName/UI_BACKGROUND.h"
#include "src/core/res/names/PrefabName/UI_BUY_LIVES.h"
#include "src/core/res/names/PrefabName/UI_BUY_PASS.h"
#include "src/core/res/names/PrefabName/UI_BUY_PASS_OVER.h"
#include "src/core/res/names/PrefabName/UI_BUY_PROP.h"
#include "src/core/res/names/PrefabName/UI_CHANGE_NAME.h"
#include "src/core/res/names/PrefabName/UI_CHANGE_TEAM_CONFIRM.h"
#include "src/core/res/names/PrefabName/UI_CHECK_ORDERS.h"
#include "src/core/res/names/PrefabName/UI_COLLECT_ACTIVITY.h"
#include "src/core/res/names/PrefabName/UI_COLLECT_ACTIVITY_CLAIM.h"
#include "src/core/res/names/PrefabName/UI_COLLECT_ACTIVITY_INFO.h"
#include "src/core/res/names/PrefabName/UI_CROWN_LV.h"
#include "src/core/res/names/PrefabName/UI_CUP_FINISH.h"
#include "src/core/res/names/PrefabName/UI_CUP_RACE.h"
#include "src/core/res/names/PrefabName/UI_CUP_RANK.h"
#include "src/core/res/names/PrefabName/UI_CUP_START.h"
#include "src/core/res/names/PrefabName/UI_DEBUG.h"
#include "src/core/res/names/PrefabName/UI_DEBUG_INFO.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_DIALOG.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_ENTITY_SELECT.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_SELECT_MAP.h"
#include "src/core/res/names/PrefabName/UI_ENDLESS_TREASURE.h"
#include "src/core/res/names/PrefabName/UI_ENDLESS_TREASURE2.h"
#include "src/core/res/names/PrefabName/UI_FAIL.h"
#include "src/core/res/names/PrefabName/UI_FREE_LIVES.h"
#include "src/core/res/names/PrefabName/UI_GAME.h"
#include "src/core/res/names/PrefabName/UI_GOODS_LAYER_PARAM.h"
#include "src/core/res/names/PrefabName/UI_GRADUATE.h"
#include "src/core/res/names/PrefabName/UI_GRADUATE_FINISH.h"
#include "src/core/res/names/PrefabName/UI_GRADUATE_RANK.h"
#include "src/core/res/names/PrefabName/UI_GUIDE_ENTITY.h"
#include "src/core/res/names/PrefabName/UI_GUIDE_PRE_PROP.h"
#include "src/core/res/names/PrefabName/UI_GUIDE_PROP.h"
#include "src/core/res/names/PrefabName/UI_GUIDE_TIME.h"
#include "src/core/res/names/PrefabName/UI_JOIN_TEAM_HINT.h"
#include "src/core/res/names/PrefabName/UI_LANGUAGE.h"
#include "src/core/res/names/PrefabName/UI_LAVA.h"
#include "src/core/res/names/PrefabName/UI_LAVA_ACTIVITY.h"
#include "src/core/res/names/PrefabName/UI_LAVA_COMPLETE.h"
#include "src/core/res/names/PrefabName/UI_LAVA_INTRO.h"
#include "src/core/res/names/PrefabName/UI_LAVA_START.h"
#include "src/core/res/names/PrefabName/UI_LEAVE_TEAM_CONFIRM.h"
#include "src/core/res/names/PrefabName/UI_LEVEL.h"
#include "src/core/res/names/PrefabName/UI_LEVEL_CHEST.h"
#include "src/core/res/names/PrefabName/UI_LEVEL_EDITOR.h"
#include "src/core/res/names/PrefabName/UI_MAIN.h"
#include "src/core/res/names/PrefabName/UI_MAIN_ENTRY_BUBBLE.h"
#include "src/core/res/names/PrefabName/UI_MAP_EDITOR.h"
#include "src/core/res/names/PrefabName/UI_NEWBIE_GIFT.h"
#include "src/core/res/names/PrefabName/UI_NO_MOVE.h"
#include "src/core/res/names/PrefabName/UI_OPEN_BOX.h"
#include "src/core/res/names/PrefabName/UI_PASS_INTRO.h"
#include "src/core/res/names/PrefabName/UI_PAUSE.h"
#include "src/core/res/names/PrefabName/UI_PRIVACY_POLOCY.h"
#include "src/core/res/names/PrefabName/UI_PROFILE.h"
#include "src/core/res/names/PrefabName/UI_PROFILE_QUIT.h"
#include "src/core/res/names/PrefabName/UI_QUIT.h"
#include "src/core/res/names/PrefabName/UI_QUIT_LEVEL.h"
#include "src/core/res/names/PrefabName/UI_RATE.h"
#include "src/core/res/names/PrefabName/UI_REMOVE_ADS.h"
#include "src/core/res/names/PrefabName/UI_SEASON.h"
#include "src/core/res/names/PrefabName/UI_SEASON_END.h"
#include "src/core/res/names/PrefabName/UI_SEASON_START.h"
#include "src/core/res/names/PrefabName/UI_SELECT_BADGE.h"
#include "src/core/res/names/PrefabName/UI_SHOP.h"
#include "src/core/res/names/PrefabName/UI_SHOW_BUBBLE.h"
#include "src/core/res/names/PrefabName/UI_SHOW_FLY.h"
#include "src/core/res/names/PrefabName/UI_SHOW_FUNC_BUBBLE.h"
#include "src/core/res/names/PrefabName/UI_SHOW_LOGO.h"
#include "src/core/res/names/PrefabName/UI_SKY_RACE.h"
#include "src/core/res/names/PrefabName/UI_SKY_RACE_RANK.h"
#include "src/core/res/names/PrefabName/UI_SPACE_MISSION.h"
#include "src/core/res/names/PrefabName/UI_SPACE_MISSION_INFO.h"
#include "src/core/res/names/PrefabName/UI_SPACE_MISSION_RANK.h"
#include "src/core/res/names/PrefabName/UI_STAR_CHEST.h"
#include "src/core/res/names/PrefabName/UI_TEAM_BATTLE.h"
#include "src/core/res/names/PrefabName/UI_TEAM_BATTLE_FINISH.h"
#include "src/core/res/names/PrefabName/UI_TEAM_BATTLE_RANK.h"
#include "src/core/res/names/PrefabName/UI_TEAM_EDIT.h"
#include "src/core/res/names/PrefabName/UI_TEAM_INFO.h"
#include "src/core/res/names/PrefabName/UI_TEAM_TREASURE.h"
#include "src/core/res/names/PrefabName/UI_TEAM_TREASURE_RANK.h"
#include "src/core/res/names/PrefabName/UI_TIME_UP.h"
#include "src/core/res/names/PrefabName/UI_UNLOCK_PROP.h"
#include "src/core/res/names/PrefabName/UI_UPDATE.h"
#include "src/core/res/names/PrefabName/UI_VICTORY.h"
#include "src/core/res/names/PrefabName/UI_WHEEL.h"

#include <unordered_map>

namespace {

// Arguments run id, layer, sort, safe area, mask kind, main-screen hiding, back flag, template.
// The constructor takes the hiding mode before the back flag, while the struct declares them the
// other way round, so follow the constructor when adding a row. The layers used here are all odd:
// UIMgr applies the sort value only on odd layers and hands out a running counter on even ones, so
// a row moved from layer 9 to 10 would lose its fixed place.
std::unordered_map<int, UIConfig> BuildTable() {
  std::unordered_map<int, UIConfig> m;
  // The row is keyed by the number of its own id, so key and record cannot disagree. With emplace
  // a second row for the same id is dropped silently and the first one stays. UIConfig has const
  // members and no default constructor, so filling the map by index and assignment would not
  // compile.
  auto add = [&m](const UIConfig& c) { m.emplace(static_cast<int>(c.id), c); };
  // A Normal mask is placed one step below the highest masked view, so at sort 500 the mask lands
  // on 499 and covers whatever layer 9 shows at lower values. Every masked row stays on layer 9.
  // UIMgr takes the highest sorting layer and the highest order separately, and the pair is only
  // meaningful while the masked views share one layer.
  add(UIConfig(ViewIds::Debug, 9, 500, true, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_DEBUG));
  // Layer 11 hangs under the same root container as layer 9 but looks up its own entry in the
  // sorting layer list, so its 100 is not ranked against the layer 9 values. The view is one of
  // UIMgr::BaseViews: leaving it open does not stop the back key from opening Pause or Quit.
  add(UIConfig(ViewIds::DebugInfo, 11, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_DEBUG_INFO));
  // 100 is the lowest sort on layer 9, so each popup with a larger value sorts above the main
  // screen. The back flag is off because the back key treats this view separately: with only base
  // views open and Game closed, it opens Quit instead of closing Main.
  add(UIConfig(ViewIds::Main, 9, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_MAIN));
  add(UIConfig(ViewIds::MapEditor, 9, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_MAP_EDITOR));
  add(UIConfig(ViewIds::AdjustEntity, 9, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_ADJUST_ENTITY));
  add(UIConfig(ViewIds::LevelEditor, 9, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_LEVEL_EDITOR));
  // Sorted at 200, above the editors at 100, and without a mask. With the back flag off the view
  // never enters the back stack. It is no base view either, so while it is open the back key does
  // not reach the Pause or Quit branch.
  add(UIConfig(ViewIds::EditorEntitySelect, 9, 200, true, UIBgMode::None, UIHideMainMode::None, false,
               PrefabNames::UI_EDITOR_ENTITY_SELECT));
  add(UIConfig(ViewIds::EditorSelectMap, 9, 200, true, UIBgMode::None, UIHideMainMode::None, false,
               PrefabNames::UI_EDITOR_SELECT_MAP));
  // At 500 with a mask, the dialog puts the mask on 499, over both the editors at 100 and the
  // selection views at 200.
  add(UIConfig(ViewIds::EditorDialog, 9, 500, true, UIBgMode::Normal, UIHideMainMode::None, false,
               PrefabNames::UI_EDITOR_DIALOG));
  // The one row on layer 5. Layers up to 6 go under the back canvas, get the back render layer and
  // receive no raycaster from UIMgr, so this view is not given one for pointer input. Its 500
  // counts only inside its own sorting layer and does not lift it over the layer 9 views. Without
  // the safe-area flag its rect is left as the template set it.
  add(UIConfig(ViewIds::Background, 5, 500, false, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_BACKGROUND));
  // Shares sort 100 with Main, so the sort value does not decide between the two if both are
  // showing. The back key opens Pause over this view, unless the tutorial is running.
  add(UIConfig(ViewIds::Game, 9, 100, false, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_GAME));
  // Opened by the back key from the game. Its mask falls on 299, between Game at 100 and the panel
  // at 300. Since the back flag is on, a second press reaches the controller of this view first
  // and closes it unless the controller reports the key as handled.
  add(UIConfig(ViewIds::Pause, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_PAUSE));
  // The back flag is off, so the back key does not close this view, and with an empty back stack
  // the press has no effect. The flag only keeps the view off the stack: if an earlier view is
  // still on it, the key goes to that one.
  add(UIConfig(ViewIds::Victory, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabNames::UI_VICTORY));
  add(UIConfig(ViewIds::NoMove, 9, 400, true, UIBgMode::Normal, UIHideMainMode::None, false, PrefabNames::UI_NO_MOVE));
  add(UIConfig(ViewIds::TimeUp, 9, 400, true, UIBgMode::Normal, UIHideMainMode::None, false, PrefabNames::UI_TIME_UP));
  add(UIConfig(ViewIds::Fail, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabNames::UI_FAIL));
  // Sorts above Pause. With both open the mask moves from 299 to 499 and covers Pause too; when
  // this one closes, the mask drops back to 299. The back key takes them in reverse order of
  // opening.
  add(UIConfig(ViewIds::QuitLevel, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_QUIT_LEVEL));
  add(UIConfig(ViewIds::Level, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_LEVEL));
  add(UIConfig(ViewIds::CrownLv, 9, 600, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_CROWN_LV));
  // With 1000 and a mask on 999, it covers the layer 9 popups with smaller values, such as Shop at
  // 600 or BuyPassOver at 700.
  add(UIConfig(ViewIds::Awards, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabNames::UI_AWARDS));
  add(UIConfig(ViewIds::CollectActivity, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_COLLECT_ACTIVITY));
  // Sorts over CollectActivity at 300 but brings no mask. If both are open, the mask stays on 299
  // and the activity panel is not dimmed behind this view.
  add(UIConfig(ViewIds::CollectActivityClaim, 9, 500, false, UIBgMode::None, UIHideMainMode::None, false,
               PrefabNames::UI_COLLECT_ACTIVITY_CLAIM));
  add(UIConfig(ViewIds::BuyLives, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_BUY_LIVES));
  add(UIConfig(ViewIds::StarChest, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_STAR_CHEST));
  add(UIConfig(ViewIds::LevelChest, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_LEVEL_CHEST));
  // Same sort as StarChest and LevelChest, but with neither mask nor back flag, so opening it
  // changes neither the mask list nor the back stack.
  add(UIConfig(ViewIds::OpenBox, 9, 300, false, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_OPEN_BOX));
  add(UIConfig(ViewIds::JoinTeamHint, 9, 200, false, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_JOIN_TEAM_HINT));
  add(UIConfig(ViewIds::Profile, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_PROFILE));
  // At 450 it sits over Profile at 400. Opening it from there lifts the mask from 399 to 449,
  // which dims the profile as well; ChangeName works the same way.
  add(UIConfig(ViewIds::ProfileQuit, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_PROFILE_QUIT));
  add(UIConfig(ViewIds::ChangeName, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_CHANGE_NAME));
  add(UIConfig(ViewIds::SelectBadge, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_SELECT_BADGE));
  // The 550 has to stay above TeamInfo at 500 for the confirmation to show on top with its mask on
  // 549. TeamEdit and ChangeTeamConfirm use the same step.
  add(UIConfig(ViewIds::LeaveTeamConfirm, 9, 550, false, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_LEAVE_TEAM_CONFIRM));
  // The safe-area flag makes UIMgr fit the rect once when the view is loaded and again on every
  // ResizeAll, each time before OnResize runs.
  add(UIConfig(ViewIds::TeamInfo, 9, 500, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true,
               PrefabNames::UI_TEAM_INFO));
  add(UIConfig(ViewIds::TeamEdit, 9, 550, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_TEAM_EDIT));
  // Has the back flag but no mask: the screen below is not dimmed, yet the bubble goes on top of
  // the back stack, so the next back press is offered to it before any popup opened earlier.
  add(UIConfig(ViewIds::ShowFuncBubble, 11, 400, false, UIBgMode::None, UIHideMainMode::None, true,
               PrefabNames::UI_SHOW_FUNC_BUBBLE));
  add(UIConfig(ViewIds::ChangeTeamConfirm, 9, 550, false, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_CHANGE_TEAM_CONFIRM));
  add(UIConfig(ViewIds::SeasonStart, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_SEASON_START));
  add(UIConfig(ViewIds::SeasonEnd, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_SEASON_END));
  // Sorts above both Season at 400 and PassIntro at 450, so it can be opened from either and still
  // show on top, with the mask on 649.
  add(UIConfig(ViewIds::BuyPass, 9, 650, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_BUY_PASS));
  add(UIConfig(ViewIds::PassIntro, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_PASS_INTRO));
  // Asks for the main screen to be hidden and brings no mask of its own. A masked view opened over
  // it still gets one: PassIntro at 450 puts the mask on 449, just above this view.
  add(UIConfig(ViewIds::Season, 9, 400, false, UIBgMode::None, UIHideMainMode::HideMain, true, PrefabNames::UI_SEASON));
  add(UIConfig(ViewIds::ShowBubble, 11, 400, false, UIBgMode::None, UIHideMainMode::None, true, PrefabNames::UI_SHOW_BUBBLE));
  add(UIConfig(ViewIds::CollectActivityInfo, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_COLLECT_ACTIVITY_INFO));
  add(UIConfig(ViewIds::Quit, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_QUIT));
  add(UIConfig(ViewIds::BuyProp, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_BUY_PROP));
  // At 600 it goes over the purchase popups BuyLives and BuyProp at 500, so a shop opened from one
  // of them puts its mask on 599 and covers the popup.
  add(UIConfig(ViewIds::Shop, 9, 600, true, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_SHOP));
  add(UIConfig(ViewIds::Update, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabNames::UI_UPDATE));
  add(UIConfig(ViewIds::FreeLives, 9, 550, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_FREE_LIVES));
  add(UIConfig(ViewIds::Rate, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_RATE));
  add(UIConfig(ViewIds::CheckOrders, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_CHECK_ORDERS));
  add(UIConfig(ViewIds::Language, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_LANGUAGE));
  add(UIConfig(ViewIds::RemoveAds, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_REMOVE_ADS));
  // This and EndlessTreasure2 are separate ids with separate controllers and templates but equal
  // settings. Their shared 400 does not rank one above the other.
  add(UIConfig(ViewIds::EndlessTreasure, 9, 400, true, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_ENDLESS_TREASURE));
  add(UIConfig(ViewIds::EndlessTreasure2, 9, 400, true, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_ENDLESS_TREASURE2));
  // Same sort and hiding mode as CupRank, but the back flag is off here and on there. The back key
  // can therefore close the ranking and not the finish screen. The TeamBattle and Graduate pairs
  // follow the same pattern.
  add(UIConfig(ViewIds::CupFinish, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, false,
               PrefabNames::UI_CUP_FINISH));
  add(UIConfig(ViewIds::CupRank, 9, 450, false, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true,
               PrefabNames::UI_CUP_RANK));
  add(UIConfig(ViewIds::CupRace, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_CUP_RACE));
  // The template name does not follow the view id here: CupRaceStart loads UI_CUP_START. Ids and
  // templates are matched only by these rows, so one cannot be worked out from the other.
  add(UIConfig(ViewIds::CupRaceStart, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_CUP_START));
  add(UIConfig(ViewIds::TeamBattle, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_TEAM_BATTLE));
  add(UIConfig(ViewIds::TeamBattleRank, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true,
               PrefabNames::UI_TEAM_BATTLE_RANK));
  add(UIConfig(ViewIds::TeamBattleFinish, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, false,
               PrefabNames::UI_TEAM_BATTLE_FINISH));
  add(UIConfig(ViewIds::TeamTreasure, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_TEAM_TREASURE));
  add(UIConfig(ViewIds::TeamTreasureRank, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true,
               PrefabNames::UI_TEAM_TREASURE_RANK));
  add(UIConfig(ViewIds::SkyRace, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_SKY_RACE));
  // Unlike CupRank at the same 450, it takes HideMain and no mask. If SkyRace at 350 is still open
  // below, the mask stays on 349 and this view is drawn above it.
  add(UIConfig(ViewIds::SkyRaceRank, 9, 450, false, UIBgMode::None, UIHideMainMode::HideMain, true,
               PrefabNames::UI_SKY_RACE_RANK));
  add(UIConfig(ViewIds::SpaceMission, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_SPACE_MISSION));
  // No mask and no hiding of the main screen. SpaceMIssionInfo at 550 goes over it, also without a
  // mask, so opening either leaves the mask where SpaceMission at 350 put it, on 349.
  add(UIConfig(ViewIds::SpaceMissionRank, 9, 450, false, UIBgMode::None, UIHideMainMode::None, true,
               PrefabNames::UI_SPACE_MISSION_RANK));
  add(UIConfig(ViewIds::SpaceMIssionInfo, 9, 550, false, UIBgMode::None, UIHideMainMode::None, true,
               PrefabNames::UI_SPACE_MISSION_INFO));
  add(UIConfig(ViewIds::NewbieGift, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_NEWBIE_GIFT));
  // Another row whose template is named differently from its id. Its settings equal those of the
  // other two bubbles, ShowFuncBubble and ShowBubble, so all three share one place on layer 11.
  add(UIConfig(ViewIds::ShowEntryBubble, 11, 400, false, UIBgMode::None, UIHideMainMode::None, true,
               PrefabNames::UI_MAIN_ENTRY_BUBBLE));
  // The four guide views share 1000 and keep the back flag off, so the back key cannot close a
  // guide step. This one alone has no mask; the other three put it on 999, above the popups with
  // smaller values.
  add(UIConfig(ViewIds::GuideEntity, 9, 1000, false, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_GUIDE_ENTITY));
  add(UIConfig(ViewIds::GuideTime, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabNames::UI_GUIDE_TIME));
  add(UIConfig(ViewIds::GuideProp, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabNames::UI_GUIDE_PROP));
  add(UIConfig(ViewIds::GuidePreProp, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false,
               PrefabNames::UI_GUIDE_PRE_PROP));
  // Holds the highest sort in the table, above Awards and the guides at 1000, so it is drawn over
  // them on layer 9. It is also a base view, so leaving it open does not count as a popup for the
  // back key.
  add(UIConfig(ViewIds::ShowFly, 9, 1100, false, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_SHOW_FLY));
  add(UIConfig(ViewIds::UnlockProp, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_UNLOCK_PROP));
  add(UIConfig(ViewIds::Graduate, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_GRADUATE));
  add(UIConfig(ViewIds::GraduateRank, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true,
               PrefabNames::UI_GRADUATE_RANK));
  add(UIConfig(ViewIds::GraduateFinish, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, false,
               PrefabNames::UI_GRADUATE_FINISH));
  add(UIConfig(ViewIds::Wheel, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_WHEEL));
  // Has the highest value on layer 11, above the bubbles at 400 and DebugInfo at 100. With no mask
  // and no back flag, it touches neither the mask list nor the back stack.
  add(UIConfig(ViewIds::PrivacyPolocy, 11, 1000, false, UIBgMode::None, UIHideMainMode::None, false,
               PrefabNames::UI_PRIVACY_POLOCY));
  add(UIConfig(ViewIds::Lava, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_LAVA));
  // The lava views climb in steps: Lava at 350, this one and LavaActivity at 450, LavaIntro and
  // LavaComplete at 480. With Lava and this view open the mask is on 449; opening LavaIntro moves
  // it to 479, over both.
  add(UIConfig(ViewIds::LavaStart, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_LAVA_START));
  add(UIConfig(ViewIds::LavaActivity, 9, 450, false, UIBgMode::None, UIHideMainMode::None, true, PrefabNames::UI_LAVA_ACTIVITY));
  add(UIConfig(ViewIds::LavaIntro, 9, 480, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabNames::UI_LAVA_INTRO));
  add(UIConfig(ViewIds::LavaComplete, 9, 480, false, UIBgMode::Normal, UIHideMainMode::None, true,
               PrefabNames::UI_LAVA_COMPLETE));
  // Set up like the editor selection views: sort 200, safe area, no mask and no back flag.
  add(UIConfig(ViewIds::GoodsLayerParam, 9, 200, true, UIBgMode::None, UIHideMainMode::None, false,
               PrefabNames::UI_GOODS_LAYER_PARAM));
  // Goes over BuyPass at 650 without a mask, so if BuyPass is still open the mask stays on 649,
  // below both. The back flag is off, so a back press would go to BuyPass when that is last on the
  // stack.
  add(UIConfig(ViewIds::BuyPassOver, 9, 700, false, UIBgMode::None, UIHideMainMode::None, false, PrefabNames::UI_BUY_PASS_OVER));
  // The mask goes to 999, below this view but above the layer 9 views with smaller sorts.
  add(UIConfig(ViewIds::ShowLogo, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabNames::UI_SHOW_LOGO));
  return m;
}

}  // namespace

const UIConfig* UIConfigTable::Get(ViewId id) {
  // A local static is built once, on the first call, even if several threads arrive together. The
  // map is const, so the addresses handed out below stay valid until the program shuts down, and
  // UIMgr may hold a record across a whole open or close.
  static const std::unordered_map<int, UIConfig> table = BuildTable();
  auto it = table.find(static_cast<int>(id));
  // Points into the table, so the caller must not delete it. Null is an ordinary answer: Open and
  // PreloadView log it and stop, Close still resets the controller, and ResizeAll skips only the
  // safe area.
  return it == table.end() ? nullptr : &it->second;
}
