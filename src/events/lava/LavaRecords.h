#pragma once
// The lava climb's records: the members standing at each stage (LavaActivityStageMember), the
// players shown on the climb (LavaActivityShowData, JSON) and the stage last shown on the climb
// view. One lives in the current GameContext; the lava event's Install puts it behind the player
// layer's LavaRecordsPort, so UserDataMgr's lava operations reach the same values.
//
//   LavaRecords& r = LavaRecords::Get();
//   r.FillLavaShowData(12);
//   r.shownLavaStage() = PlayerDataStore::GetInt(PlayerDataKey::LavaActivityStage);
#include <memory>
#include <optional>
#include <vector>

#include "src/player/records/FeatureRecordPorts.h"
#include "src/player/records/StoredList.h"

class LavaRecords : public LavaRecordsPort {
 public:
  static LavaRecords& Get();

  // The element; 0 for a stage below 0 or past the list.
  int GetLavaStageMember(int stage) override;
  // The cached list itself (the lava event changes it in place, then saves).
  std::vector<int>& GetLavaStageMembers() override;
  void SaveLavaStageMembers() override;

  // The record at the index; none below 0 or past the list.
  std::shared_ptr<LavaActivityShowData> GetLavaShowData(int index) override;
  int GetLavaShowDataCount();
  // Clears the list, appends 12 new records of which the first is the player's, and stores.
  void ResetLavaShowData() override;
  // The player's record has -1 as portrait and frame; another a random portrait and frame 1 to 6.
  std::shared_ptr<LavaActivityShowData> NewLavaShowData(bool isPlayer) override;
  // Removes that very record (searched from the end) and stores; a record not in the list changes nothing.
  void RemoveLavaShowData(const std::shared_ptr<LavaActivityShowData>& record) override;
  // Appends non-player records until the list holds `count`, storing only when one was added.
  void FillLavaShowData(int count) override;

  int& shownLavaStage() override { return shownStage_; }
  void CaptureShown() override;
  void Forget() override;

 private:
  LavaActivityShowDataList& ShowList();
  void SaveShowList();

  StoredList<int> members_{PlayerDataKey::LavaActivityStageMember};
  std::optional<LavaActivityShowDataList> show_;
  int shownStage_ = 0;
};
