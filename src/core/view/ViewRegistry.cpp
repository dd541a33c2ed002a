#include "src/core/view/ViewRegistry.h"

#include <map>

#include "src/core/GameContext.h"
#include "src/core/ViewId.h"

namespace {
// The registrations, kept in the current GameContext.
struct FactoryTable {
  std::map<int, ViewRegistry::Factory> factories;
};
std::map<int, ViewRegistry::Factory>& Factories() { return GameContext::Current().Get<FactoryTable>().factories; }
}  // namespace

void ViewRegistry::RegisterFactory(ViewId id, Factory factory) {
  if (factory) Factories()[static_cast<int>(id)] = std::move(factory);
  else Factories().erase(static_cast<int>(id));
}

const ViewRegistry::Factory* ViewRegistry::Find(ViewId id) {
  auto it = Factories().find(static_cast<int>(id));
  return it == Factories().end() ? nullptr : &it->second;
}

void ViewRegistry::Clear() { Factories().clear(); }

const std::vector<ViewId>& ViewRegistry::ControllerOrder() {
  using V = ViewId;
  static const std::vector<ViewId> order = {
      V::DebugInfo, V::Debug, V::Main, V::MapEditor, V::AdjustEntity, V::LevelEditor, V::EditorEntitySelect,
      V::EditorSelectMap, V::EditorDialog, V::Background, V::Game, V::Pause, V::Victory, V::TimeUp, V::NoMove,
      V::Fail, V::QuitLevel, V::Level, V::CrownLv, V::Awards, V::CollectActivity, V::CollectActivityClaim,
      V::BuyLives, V::StarChest, V::LevelChest, V::OpenBox, V::Profile, V::ProfileQuit, V::ChangeName,
      V::JoinTeamHint, V::SelectBadge, V::TeamInfo, V::LeaveTeamConfirm, V::ChangeTeamConfirm, V::TeamEdit,
      V::ShowFuncBubble, V::SeasonStart, V::SeasonEnd, V::BuyPass, V::PassIntro, V::Season, V::ShowBubble,
      V::CollectActivityInfo, V::FreeLives, V::Rate, V::Language, V::Quit, V::BuyProp, V::Update,
      V::CheckOrders, V::Shop, V::RemoveAds, V::EndlessTreasure, V::EndlessTreasure2, V::CupRace,
      V::CupRaceStart, V::CupFinish, V::CupRank, V::TeamBattle, V::TeamBattleFinish, V::TeamBattleRank,
      V::TeamTreasure, V::TeamTreasureRank, V::SkyRace, V::SkyRaceRank, V::SpaceMission, V::SpaceMIssionInfo,
      V::SpaceMissionRank, V::NewbieGift, V::ShowEntryBubble, V::GuideEntity, V::GuideTime, V::GuideProp,
      V::GuidePreProp, V::ShowFly, V::UnlockProp, V::Graduate, V::GraduateRank, V::GraduateFinish, V::Wheel,
      V::PrivacyPolocy, V::GoodsLayerParam, V::BuyPassOver, V::Lava, V::LavaStart, V::LavaActivity,
      V::LavaIntro, V::LavaComplete, V::ShowLogo};
  return order;
}
