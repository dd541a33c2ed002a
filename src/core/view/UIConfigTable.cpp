#include "src/core/view/UIConfigTable.h"
#include "src/core/ViewId.h"
#include "src/core/res/names/PrefabName.h"

#include <unordered_map>

namespace {

std::unordered_map<int, UIConfig> BuildTable() {
  std::unordered_map<int, UIConfig> m;
  auto add = [&m](const UIConfig& c) { m.emplace(static_cast<int>(c.id), c); };
  add(UIConfig(ViewId::Debug, 9, 500, true, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_DEBUG));
  add(UIConfig(ViewId::DebugInfo, 11, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_DEBUG_INFO));
  add(UIConfig(ViewId::Main, 9, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_MAIN));
  add(UIConfig(ViewId::MapEditor, 9, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_MAP_EDITOR));
  add(UIConfig(ViewId::AdjustEntity, 9, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_ADJUST_ENTITY));
  add(UIConfig(ViewId::LevelEditor, 9, 100, true, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_LEVEL_EDITOR));
  add(UIConfig(ViewId::EditorEntitySelect, 9, 200, true, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_EDITOR_ENTITY_SELECT));
  add(UIConfig(ViewId::EditorSelectMap, 9, 200, true, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_EDITOR_SELECT_MAP));
  add(UIConfig(ViewId::EditorDialog, 9, 500, true, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_EDITOR_DIALOG));
  add(UIConfig(ViewId::Background, 5, 500, false, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_BACKGROUND));
  add(UIConfig(ViewId::Game, 9, 100, false, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_GAME));
  add(UIConfig(ViewId::Pause, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_PAUSE));
  add(UIConfig(ViewId::Victory, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_VICTORY));
  add(UIConfig(ViewId::NoMove, 9, 400, true, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_NO_MOVE));
  add(UIConfig(ViewId::TimeUp, 9, 400, true, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_TIME_UP));
  add(UIConfig(ViewId::Fail, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_FAIL));
  add(UIConfig(ViewId::QuitLevel, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_QUIT_LEVEL));
  add(UIConfig(ViewId::Level, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_LEVEL));
  add(UIConfig(ViewId::CrownLv, 9, 600, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_CROWN_LV));
  add(UIConfig(ViewId::Awards, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_AWARDS));
  add(UIConfig(ViewId::CollectActivity, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_COLLECT_ACTIVITY));
  add(UIConfig(ViewId::CollectActivityClaim, 9, 500, false, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_COLLECT_ACTIVITY_CLAIM));
  add(UIConfig(ViewId::BuyLives, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_BUY_LIVES));
  add(UIConfig(ViewId::StarChest, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_STAR_CHEST));
  add(UIConfig(ViewId::LevelChest, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_LEVEL_CHEST));
  add(UIConfig(ViewId::OpenBox, 9, 300, false, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_OPEN_BOX));
  add(UIConfig(ViewId::JoinTeamHint, 9, 200, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_JOIN_TEAM_HINT));
  add(UIConfig(ViewId::Profile, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_PROFILE));
  add(UIConfig(ViewId::ProfileQuit, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_PROFILE_QUIT));
  add(UIConfig(ViewId::ChangeName, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_CHANGE_NAME));
  add(UIConfig(ViewId::SelectBadge, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_SELECT_BADGE));
  add(UIConfig(ViewId::LeaveTeamConfirm, 9, 550, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_LEAVE_TEAM_CONFIRM));
  add(UIConfig(ViewId::TeamInfo, 9, 500, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true, PrefabName::UI_TEAM_INFO));
  add(UIConfig(ViewId::TeamEdit, 9, 550, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_TEAM_EDIT));
  add(UIConfig(ViewId::ShowFuncBubble, 11, 400, false, UIBgMode::None, UIHideMainMode::None, true, PrefabName::UI_SHOW_FUNC_BUBBLE));
  add(UIConfig(ViewId::ChangeTeamConfirm, 9, 550, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_CHANGE_TEAM_CONFIRM));
  add(UIConfig(ViewId::SeasonStart, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_SEASON_START));
  add(UIConfig(ViewId::SeasonEnd, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_SEASON_END));
  add(UIConfig(ViewId::BuyPass, 9, 650, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_BUY_PASS));
  add(UIConfig(ViewId::PassIntro, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_PASS_INTRO));
  add(UIConfig(ViewId::Season, 9, 400, false, UIBgMode::None, UIHideMainMode::HideMain, true, PrefabName::UI_SEASON));
  add(UIConfig(ViewId::ShowBubble, 11, 400, false, UIBgMode::None, UIHideMainMode::None, true, PrefabName::UI_SHOW_BUBBLE));
  add(UIConfig(ViewId::CollectActivityInfo, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_COLLECT_ACTIVITY_INFO));
  add(UIConfig(ViewId::Quit, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_QUIT));
  add(UIConfig(ViewId::BuyProp, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_BUY_PROP));
  add(UIConfig(ViewId::Shop, 9, 600, true, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_SHOP));
  add(UIConfig(ViewId::Update, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_UPDATE));
  add(UIConfig(ViewId::FreeLives, 9, 550, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_FREE_LIVES));
  add(UIConfig(ViewId::Rate, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_RATE));
  add(UIConfig(ViewId::CheckOrders, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_CHECK_ORDERS));
  add(UIConfig(ViewId::Language, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_LANGUAGE));
  add(UIConfig(ViewId::RemoveAds, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_REMOVE_ADS));
  add(UIConfig(ViewId::EndlessTreasure, 9, 400, true, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_ENDLESS_TREASURE));
  add(UIConfig(ViewId::EndlessTreasure2, 9, 400, true, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_ENDLESS_TREASURE2));
  add(UIConfig(ViewId::CupFinish, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, false, PrefabName::UI_CUP_FINISH));
  add(UIConfig(ViewId::CupRank, 9, 450, false, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true, PrefabName::UI_CUP_RANK));
  add(UIConfig(ViewId::CupRace, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_CUP_RACE));
  add(UIConfig(ViewId::CupRaceStart, 9, 400, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_CUP_START));
  add(UIConfig(ViewId::TeamBattle, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_TEAM_BATTLE));
  add(UIConfig(ViewId::TeamBattleRank, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true, PrefabName::UI_TEAM_BATTLE_RANK));
  add(UIConfig(ViewId::TeamBattleFinish, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, false, PrefabName::UI_TEAM_BATTLE_FINISH));
  add(UIConfig(ViewId::TeamTreasure, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_TEAM_TREASURE));
  add(UIConfig(ViewId::TeamTreasureRank, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true, PrefabName::UI_TEAM_TREASURE_RANK));
  add(UIConfig(ViewId::SkyRace, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_SKY_RACE));
  add(UIConfig(ViewId::SkyRaceRank, 9, 450, false, UIBgMode::None, UIHideMainMode::HideMain, true, PrefabName::UI_SKY_RACE_RANK));
  add(UIConfig(ViewId::SpaceMission, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_SPACE_MISSION));
  add(UIConfig(ViewId::SpaceMissionRank, 9, 450, false, UIBgMode::None, UIHideMainMode::None, true, PrefabName::UI_SPACE_MISSION_RANK));
  add(UIConfig(ViewId::SpaceMIssionInfo, 9, 550, false, UIBgMode::None, UIHideMainMode::None, true, PrefabName::UI_SPACE_MISSION_INFO));
  add(UIConfig(ViewId::NewbieGift, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_NEWBIE_GIFT));
  add(UIConfig(ViewId::ShowEntryBubble, 11, 400, false, UIBgMode::None, UIHideMainMode::None, true, PrefabName::UI_MAIN_ENTRY_BUBBLE));
  add(UIConfig(ViewId::GuideEntity, 9, 1000, false, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_GUIDE_ENTITY));
  add(UIConfig(ViewId::GuideTime, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_GUIDE_TIME));
  add(UIConfig(ViewId::GuideProp, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_GUIDE_PROP));
  add(UIConfig(ViewId::GuidePreProp, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_GUIDE_PRE_PROP));
  add(UIConfig(ViewId::ShowFly, 9, 1100, false, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_SHOW_FLY));
  add(UIConfig(ViewId::UnlockProp, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_UNLOCK_PROP));
  add(UIConfig(ViewId::Graduate, 9, 300, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_GRADUATE));
  add(UIConfig(ViewId::GraduateRank, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, true, PrefabName::UI_GRADUATE_RANK));
  add(UIConfig(ViewId::GraduateFinish, 9, 450, true, UIBgMode::Normal, UIHideMainMode::HideMainWithTexture, false, PrefabName::UI_GRADUATE_FINISH));
  add(UIConfig(ViewId::Wheel, 9, 500, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_WHEEL));
  add(UIConfig(ViewId::PrivacyPolocy, 11, 1000, false, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_PRIVACY_POLOCY));
  add(UIConfig(ViewId::Lava, 9, 350, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_LAVA));
  add(UIConfig(ViewId::LavaStart, 9, 450, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_LAVA_START));
  add(UIConfig(ViewId::LavaActivity, 9, 450, false, UIBgMode::None, UIHideMainMode::None, true, PrefabName::UI_LAVA_ACTIVITY));
  add(UIConfig(ViewId::LavaIntro, 9, 480, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_LAVA_INTRO));
  add(UIConfig(ViewId::LavaComplete, 9, 480, false, UIBgMode::Normal, UIHideMainMode::None, true, PrefabName::UI_LAVA_COMPLETE));
  add(UIConfig(ViewId::GoodsLayerParam, 9, 200, true, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_GOODS_LAYER_PARAM));
  add(UIConfig(ViewId::BuyPassOver, 9, 700, false, UIBgMode::None, UIHideMainMode::None, false, PrefabName::UI_BUY_PASS_OVER));
  add(UIConfig(ViewId::ShowLogo, 9, 1000, false, UIBgMode::Normal, UIHideMainMode::None, false, PrefabName::UI_SHOW_LOGO));
  return m;
}

}  // namespace

const UIConfig* UIConfigTable::Get(ViewId id) {
  static const std::unordered_map<int, UIConfig> table = BuildTable();
  auto it = table.find(static_cast<int>(id));
  return it == table.end() ? nullptr : &it->second;
}
