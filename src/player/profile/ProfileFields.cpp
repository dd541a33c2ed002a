// The backend copies of the profile and of the rank events' show data.
#include <cstdio>

#include "platform/SDKInterface.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/core/gameutil/Calendar.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;
using namespace VelmoraDefine;

namespace {
// Reads the store at the moment of the call, so a built list is a snapshot and later changes need
// a new build. The backend name and the key are given separately because they can differ:
// "BoxStar" is filled from CurStar, "LvChestClaim" from LvChestClaimLv.
IntDataField Int(const char* name, K key) { return IntDataField{name, PDS::GetInt(key)}; }
// Keeps the value typed as a date, unlike CollectEndTime in the profile, which goes through
// DateText and is sent as a string.
DataTimeDataField Date(const char* name, K key) { return DataTimeDataField{name, PDS::GetDateTime(key, true)}; }

// General date and time text: "yyyy-MM-dd HH:mm:ss".
std::string DateText(engine::DateTime t) {
  const auto p = GameUtil::Parts(t);
  char buf[48];
  // Zero padding keeps the width fixed: 5 March 2024, 7:04:09 gives "2024-03-05 07:04:09", 19
  // characters plus the terminator, well within the buffer.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return buf;
}

// Identity fields shared by the round, cup, sky race and space mission builders, so a change here
// alters all four. Each call returns a new list, which the caller may extend freely.
VelmoraDataFields ShowHead() {
  return {Int("PortraitId", K::PortraitId), Int("FrameId", K::FrameId), StringDataField{"Name", PDS::GetString(K::Name)},
          StringDataField{"FbId", SDKInterface::GetFacebookId()}, Date("GoldPortrait", K::GoldProtraitPrivilegeEndTime)};
}
}  // namespace

VelmoraDataFields UserDataMgr::BuildProfileFields() {
  // Coins and props are read by ItemId through GetItemCount, so their store keys are not repeated
  // here; the other values come straight from the store, apart from the Facebook id, which the SDK
  // supplies.
  return {
      Int("PortraitId", K::PortraitId),
      StringDataField{"Name", PDS::GetString(K::Name)},
      StringDataField{"FbId", SDKInterface::GetFacebookId()},
      Int("CurLevel", K::CurLevel),
      Int("Star", K::TotalStar),
      Int("BoxStar", K::CurStar),
      IntDataField{"Coin", GetItemCount(ItemId::Coin)},
      IntDataField{"PreProp1", GetItemCount(ItemId::PreProp1)},
      IntDataField{"PreProp2", GetItemCount(ItemId::PreProp2)},
      IntDataField{"PreProp3", GetItemCount(ItemId::PreProp3)},
      IntDataField{"Prop1", GetItemCount(ItemId::Prop1)},
      IntDataField{"Prop2", GetItemCount(ItemId::Prop2)},
      IntDataField{"Prop3", GetItemCount(ItemId::Prop3)},
      IntDataField{"Prop4", GetItemCount(ItemId::Prop4)},
      FloatDataField{"InfinityLife", PDS::GetFloat(K::InfinityLife)},
      Int("LvChestClaim", K::LvChestClaimLv),
      Int("CollectActivityState", K::CollectActivityState),
      Int("CollectActivityIdx", K::CollectActivityIdx),
      Int("CollectStage", K::CollectStage),
      Int("CollectPro", K::CollectPro),
      StringDataField{"CollectEndTime", DateText(PDS::GetDateTime(K::CollectEndTime, true))},
      Int("CollectEntityTmp", K::CollectEntityTmp),
      Int("CrownLv", K::CrownLv),
      Date("GoldPortrait", K::GoldProtraitPrivilegeEndTime),
      Int("RoundCompCnt", K::RoundCompCnt),
      Int("FrameId", K::FrameId),
  };
}

VelmoraDataFields UserDataMgr::BuildTeamBattleShowFields() {
  // Carries the two counts alone, without the ShowHead identity fields.
  return {Int("BattleCnt", K::BattleCnt), Int("TeamTreasureCnt", K::TeamTreasureCnt)};
}

VelmoraDataFields UserDataMgr::BuildRoundRankShowFields() {
  auto f = ShowHead();
  f.push_back(Int("RoundCompCnt", K::RoundCompCnt));
  return f;
}

VelmoraDataFields UserDataMgr::BuildCupRankShowFields() {
  auto f = ShowHead();
  f.push_back(Int("CupCnt", K::CupCnt));
  return f;
}

VelmoraDataFields UserDataMgr::BuildSkyRaceShowFields() {
  auto f = ShowHead();
  // The team id and name come from the installed backend port, not from the player data store.
  const PlayerBackend& backend = Port<PlayerBackend>::Get();
  f.push_back(Int("SkyRaceCnt", K::SkyRaceCnt));
  f.push_back(Date("SkyRaceTime", K::SkyRaceTime));
  f.push_back(StringDataField{"TeamId", backend.CurrentTeamId()});
  f.push_back(StringDataField{"TeamName", backend.CurrentTeamName()});
  return f;
}

VelmoraDataFields UserDataMgr::BuildSpaceMissionShowFields() {
  auto f = ShowHead();
  f.push_back(Int("SpaceMissionCnt", K::SpaceMissionCnt));
  // Like the sky race, this sends a time beside its count; the round and cup lists send the count
  // alone.
  f.push_back(Date("SpaceMissionTime", K::SpaceMissionTime));
  return f;
}
