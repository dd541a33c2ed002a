/*
 * Stores a factory for each view id and supplies the fixed order in which the view ids are listed.
 * The factories sit in a table owned by the current GameContext, so a registration is found again
 * only while the same context is current. The order is a single constant list shared by all
 * contexts, and it does not depend on what has been registered. Code that walks the list and calls
 * Find for each id must therefore expect null for ids without a factory.
 */
#include "src/core/view/ViewRegistry.h"

#include <map>

#include "src/core/GameContext.h"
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

namespace {
// The registrations, kept in the current GameContext.
struct FactoryTable {
  // Keyed by the integer value of the ViewId. A std::map does not move its entries when others are
  // added, so a pointer returned by Find survives later registrations of other ids; a container
  // that relocates its elements would break that.
  std::map<int, ViewRegistry::Factory> factories;
};
// The context is looked up on each call, so the reference belongs to whichever context is current
// at that moment. Keeping it across a change of context would go on using the former table.
std::map<int, ViewRegistry::Factory>& Factories() { return GameContext::Current().Get<FactoryTable>().factories; }
}  // namespace

// An empty factory removes the id, and removing an id that is not there does nothing. A second
// registration of the same id replaces the first. Since no empty factory is ever stored, a
// non-null result of Find points to one that can be called.
void ViewRegistry::RegisterFactory(ViewId id, Factory factory) {
  if (factory) Factories()[static_cast<int>(id)] = std::move(factory);
  else Factories().erase(static_cast<int>(id));
}

// The pointer leads into the table itself, not to a copy. It stays valid until that id is removed,
// the table is cleared or its context goes away. Registering the id again with another factory
// changes what the pointer leads to.
const ViewRegistry::Factory* ViewRegistry::Find(ViewId id) {
  auto it = Factories().find(static_cast<int>(id));
  return it == Factories().end() ? nullptr : &it->second;
}

// Empties the table of the current context only and invalidates the pointers Find gave out for it.
// ControllerOrder is unaffected.
void ViewRegistry::Clear() { Factories().clear(); }

// The position in the list is the order: DebugInfo comes first and ShowLogo last. A new view takes
// part only once its id is added here, with its id header included above; registering a factory
// alone does not add it. Each id appears once, and a repeated entry would make a caller that walks
// the list meet the same view twice.
const std::vector<ViewId>& ViewRegistry::ControllerOrder() {
  namespace V = ViewIds;
  // Built on the first call and kept until the program ends, so the returned reference can be
  // held. Later calls return the same vector without building it again.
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
