/*
 * Gates the mail query behind two time stamps on the engine clock, one for looking and one for
 * asking.
 */
#include "src/teams/TeamMailPoller.h"

#include "engine/core/Time.h"
#include "src/core/FrameTask.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamEventSource.h"

void TeamMailPoller::OnTick() {
  const float now = engine::Time::time();
  if (now < nextCheckTime_) return;
  nextCheckTime_ = now + kCheckInterval;
  // Leaves the query time untouched: without a network the next look, a second later, may already
  // ask.
  if (now < nextQueryTime_ || !GameUtil::IsNetworkReachable()) return;
  TeamEventSource& source = TeamEventSource::Current();
  const bool due = firstQuery_ || (PlayerDataStore::GetBool(PlayerDataKey::HasJoinedTeam) &&
                                   (source.GiveLifeMailCount() > 0 || !source.TeamId().empty()));
  if (!due) return;
  firstQuery_ = false;
  nextQueryTime_ = now + kQueryInterval;
  FrameTask::Start(source.QueryEmail(), false);
}
