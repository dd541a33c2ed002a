/*
 * Forwards each group operation to the VelmoraHelper instance, with the slot number passed through
 * unchanged, and keeps one replaceable RaceGroups per game context.
 */
#include "src/events/races/RaceGroups.h"

#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameContext.h"

namespace {

struct RaceGroupsSlot {
  // Held by base pointer, so a derived RaceGroups can take the default's place.
  std::unique_ptr<RaceGroups> groups;
};

VelmoraBase& Services() { return VelmoraHelper::GetInstance(); }

}  // namespace

std::string RaceGroups::GroupId(int slot) const { return Services().GroupId[slot]; }

void RaceGroups::ClearGroupId(int slot) { Services().GroupId.Set(slot, std::string()); }

engine::Routine RaceGroups::Join(int slot, engine::DateTime start, engine::DateTime end, bool validateTime, int level,
                                 bool showWaiting, VelmoraDataFields fields) {
  return Services().JoinGroup(slot, start, end, validateTime, level, showWaiting, std::move(fields));
}

engine::Routine RaceGroups::Query(int slot) { return Services().QueryGroupMember(slot); }

engine::Routine RaceGroups::ValidateTime(std::function<void(bool)> done) {
  return Services().ValidateTime(false, std::move(done));
}

std::vector<RaceGroups::RankField> RaceGroups::Rows(int slot) { return Services().GetGroupRankData(slot); }

void RaceGroups::DropRows(int slot) { Services().DropGroupRankData(slot); }

void RaceGroups::Save(int slot, const VelmoraDataFields& fields) { Services().SaveGroupData(slot, fields); }

RaceGroups& RaceGroups::Current() {
  RaceGroupsSlot& slot = GameContext::Current().Get<RaceGroupsSlot>();
  // Built on first need: after an earlier Use() with a non-null object, the default is not
  // created.
  if (!slot.groups) slot.groups = std::make_unique<RaceGroups>();
  return *slot.groups;
}

void RaceGroups::Use(std::unique_ptr<RaceGroups> groups) {
  // The previous object is destroyed here, so a reference from an earlier Current() must not be
  // used afterwards. Passing null makes the next Current() build the default again.
  GameContext::Current().Get<RaceGroupsSlot>().groups = std::move(groups);
}
