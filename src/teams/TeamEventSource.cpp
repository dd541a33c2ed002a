#include "src/teams/TeamEventSource.h"

#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameContext.h"

namespace {

struct TeamEventSourceSlot {
  std::unique_ptr<TeamEventSource> source;
};

VelmoraBase& Services() { return VelmoraHelper::GetInstance(); }

}  // namespace

std::string TeamEventSource::TeamId() const { return Services().TeamId; }

std::string TeamEventSource::UserIdMd5() const { return Services().UserIdMD5(); }

bool TeamEventSource::HasLogin() const { return Services().HasLogin(); }

std::string TeamEventSource::BattleId() const { return Services().TeamBattleId; }

void TeamEventSource::ClearBattleId() { Services().TeamBattleId.Set(std::string()); }

const TeamEventSource::TeamBattleInfo* TeamEventSource::BattleInfo() { return Services().GetBattleInfo(); }

std::string TeamEventSource::TreasureId() const { return Services().TeamTreasureId; }

void TeamEventSource::ClearTreasureId() { Services().TeamTreasureId.Set(std::string()); }

const TeamEventSource::TeamTreasureInfo* TeamEventSource::TreasureInfo() { return Services().GetTreasureInfo(); }

std::optional<TeamEventSource::UserTeamData> TeamEventSource::UserTeam() const { return Services().GetUserTeamData(); }

void TeamEventSource::ClearUserTeamData() { Services().ClearUserTeamData(); }

engine::Routine TeamEventSource::RefreshUserTeamData() {
  return static_cast<VelmoraHelper&>(Services()).RefreshUserTeamData(false);
}

int TeamEventSource::GiveLifeMailCount() const {
  return static_cast<VelmoraHelper&>(Services()).GetEmailCount(VelmoraDefine::EmailType::TeamGiveLife);
}

engine::Routine TeamEventSource::QueryEmail() { return Services().QueryEmail(false); }

std::string TeamEventSource::TeamName() const { return Services().TeamName; }

std::string TeamEventSource::TeamLogo() const { return Services().TeamLogo; }

engine::Routine TeamEventSource::RefreshTeamBattle() {
  return static_cast<VelmoraHelper&>(Services()).RefreshTeamBattle(false);
}

engine::Routine TeamEventSource::QueryHistoryTeamBattle(const std::string& battleId) {
  return Services().QueryHistoryTeamBattle(battleId, false);
}

engine::Routine TeamEventSource::RefreshTeamTreasure() {
  return static_cast<VelmoraHelper&>(Services()).RefreshTeamTreasure(false);
}

engine::Routine TeamEventSource::CompleteTeamTreasure(const std::string& treasureId) {
  return Services().CompleteTeamTreasure(treasureId, false);
}

engine::Routine TeamEventSource::QueryUserTeamData() { return Services().QueryUserTeamData(false); }

engine::Routine TeamEventSource::ValidateTime(std::function<void(bool)> callback) {
  return Services().ValidateTime(false, std::move(callback));
}

TeamEventSource& TeamEventSource::Current() {
  TeamEventSourceSlot& slot = GameContext::Current().Get<TeamEventSourceSlot>();
  if (!slot.source) slot.source = std::make_unique<TeamEventSource>();
  return *slot.source;
}

void TeamEventSource::Use(std::unique_ptr<TeamEventSource> source) {
  GameContext::Current().Get<TeamEventSourceSlot>().source = std::move(source);
}
