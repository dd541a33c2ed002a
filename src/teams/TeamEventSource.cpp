/*
 * Turns the team managers' reads into calls on the service singleton and keeps no team data of its
 * own. Most members answer at once; those returning a Routine hand back work that still has to be
 * run. QueryEmail and CompleteTeamTreasure are coroutines that wait for a service round and then
 * act on its result. Current finds the source in the game context's slot and makes the default one
 * there on first use, unless Use has already filled it.
 */
#include "src/teams/TeamEventSource.h"

#include <algorithm>

#include "src/backend/services/VelmoraHelper.h"
#include "src/core/FrameTask.h"
#include "src/core/GameContext.h"
#include "src/player/items/RewardGrant.h"

namespace {

struct TeamEventSourceSlot {
  std::unique_ptr<TeamEventSource> source;
};

// Handed out as the base; members that need the helper's own calls cast it back unchecked, which
// holds only while the instance is a VelmoraHelper.
VelmoraBase& EventServices() { return VelmoraHelper::GetInstance(); }

}  // namespace

std::string TeamEventSource::TeamId() const { return EventServices().TeamId; }

std::string TeamEventSource::UserIdMd5() const { return EventServices().UserIdMD5(); }

bool TeamEventSource::HasLogin() const { return EventServices().HasLogin(); }

std::string TeamEventSource::BattleId() const { return EventServices().TeamBattleId; }

void TeamEventSource::ClearBattleId() { EventServices().TeamBattleId.Set(std::string()); }

const TeamEventSource::TeamBattleInfo* TeamEventSource::BattleInfo() { return EventServices().GetBattleInfo(); }

std::string TeamEventSource::TreasureId() const { return EventServices().TeamTreasureId; }

void TeamEventSource::ClearTreasureId() { EventServices().TeamTreasureId.Set(std::string()); }

const TeamEventSource::TeamTreasureInfo* TeamEventSource::TreasureInfo() { return EventServices().GetTreasureInfo(); }

std::optional<TeamEventSource::UserTeamData> TeamEventSource::UserTeam() const { return EventServices().GetUserTeamData(); }

void TeamEventSource::ClearUserTeamData() { EventServices().ClearUserTeamData(); }

engine::Routine TeamEventSource::RefreshUserTeamData() {
  return static_cast<VelmoraHelper&>(EventServices()).RefreshUserTeamData(false);
}

int TeamEventSource::GiveLifeMailCount() const {
  return static_cast<VelmoraHelper&>(EventServices()).GetEmailCount(VelmoraDefine::EmailType::TeamGiveLife);
}

engine::Routine TeamEventSource::QueryEmail() {
  VelmoraBase& services = EventServices();
  co_yield services.QueryEmail(false);
  // A mail whose life was paid but whose completion a kill cut short is completed now, not paid again.
  std::vector<VelmoraDefine::EmailData>& mails = services.GetEmailListByType(VelmoraDefine::EmailType::TeamGiveLife);
  // Evaluated after the query's yield, so it looks at the renewed list. With paid ids a and b and
  // mails b and c listed, a is forgotten, b is completed again and c is left alone.
  auto listed = [&mails](const std::string& id) {
    return std::any_of(mails.begin(), mails.end(), [&id](const VelmoraDefine::EmailData& m) { return m.Id == id; });
  };
  // A paid id is kept until a query no longer lists its mail (a failed completion brings it back).
  RewardGrant::ForgetPaidMails(listed);
  for (const std::string& id : RewardGrant::PaidMails())
    FrameTask::Start(services.CompleteEmail(id, std::string(), false), false);
}

std::string TeamEventSource::TeamName() const { return EventServices().TeamName; }

std::string TeamEventSource::TeamLogo() const { return EventServices().TeamLogo; }

engine::Routine TeamEventSource::RefreshTeamBattle() {
  return static_cast<VelmoraHelper&>(EventServices()).RefreshTeamBattle(false);
}

engine::Routine TeamEventSource::QueryHistoryTeamBattle(const std::string& battleId) {
  return EventServices().QueryHistoryTeamBattle(battleId, false);
}

engine::Routine TeamEventSource::RefreshTeamTreasure() {
  return static_cast<VelmoraHelper&>(EventServices()).RefreshTeamTreasure(false);
}

// The id is taken by value because the coroutine's frame has to keep it across the yield. `ok` may
// be null and is written only once the claim's round has ended, so a caller presets it.
engine::Routine TeamEventSource::CompleteTeamTreasure(std::string treasureId, std::shared_ptr<bool> ok) {
  VelmoraBase& services = EventServices();
  co_yield services.CompleteTeamTreasure(treasureId, false);
  if (ok) *ok = services.LastTreasureCompleted();
}

engine::Routine TeamEventSource::QueryUserTeamData() { return EventServices().QueryUserTeamData(false); }

engine::Routine TeamEventSource::ValidateTime(std::function<void(bool)> callback) {
  return EventServices().ValidateTime(false, std::move(callback));
}

TeamEventSource& TeamEventSource::Current() {
  TeamEventSourceSlot& slot = GameContext::Current().Get<TeamEventSourceSlot>();
  // Also runs after Use(nullptr), which thereby brings the default source back.
  if (!slot.source) slot.source = std::make_unique<TeamEventSource>();
  return *slot.source;
}

// Destroys the source held before, so a reference obtained from Current must not be kept across
// this call.
void TeamEventSource::Use(std::unique_ptr<TeamEventSource> source) {
  GameContext::Current().Get<TeamEventSourceSlot>().source = std::move(source);
}
