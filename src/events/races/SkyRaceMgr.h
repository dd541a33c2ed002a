#pragma once
// The sky race: a weekend race in even weeks (Friday 08:00 UTC for three days) in a backend group
// of slot 2. Every won level moves the player one step towards 15 wins; the first three racers to
// get there take ranks 1 to 3 and a reward each; once three have finished the group's race is
// over. A settled race leaves the group, and the player may join another while joins are open.
// The home page starts and ends the run, the game controller moves the count, the rank view
// settles the race when it closes (Settle).
#include <optional>
#include <vector>

#include "src/core/Singleton.h"
#include "src/events/races/GroupRace.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemId.h"

class SkyRaceMgr : public GroupRaceOf<SkyRaceMgrPort>, public Singleton<SkyRaceMgr> {
 public:
  static constexpr int kFinishLine = 15;
  static constexpr int kRewardedRanks = 3;

  SkyRaceMgr();

  // The reward of a rank (1 to 3), none for any other.
  static std::optional<std::vector<PropConfig>> GetRankReward(int rank);

  // "FinishFirstDesc" for a rank of 1 or less, "FinishSecondDesc", "FinishThirdDesc", else "".
  std::string GetFinishDescKey() const;
  // At least three racers with data reached the finish line.
  bool IsRaceOver() const;
  // The player's own row finished with a rewarded rank and the reward is not claimed.
  bool HasReward() const override;
  bool HasResult() const override;
  // 1 to 3 wins left (12 to 14 wins) while the race runs and has not expired.
  std::optional<int> GetWinsLeft() const override;

  void TryStart() override;
  void TryEnd() override;
  void ClaimReward(int rank);
  void CompleteRace();
  // What the rank view does after it closed: claims when asked (or when the run ended with a
  // reward waiting), then completes a settled race.
  void Settle(bool claimRequested);
  void Tick() {}

 protected:
  void OnRankQueried() override;
  VelmoraDataFields ShowFields() const override;
};
