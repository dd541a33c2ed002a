#pragma once
// The season pass: a monthly track of 31 stages that tickets from won levels fill one after the
// other. Every reached stage unlocks a free award and a paid one (the paid one needs the pass); the
// tickets after the last stage go into a coin bank that pays the pass holders at the season's end.
// The manager owns the stage table and the rules; every value lives in the player data store, so
// it holds nothing but the table. The home page starts and ends seasons while it builds its popup
// queue (TryStart, EndAndCollectAwards) and books the tickets of the last won level (AddCollect).
// Times are UTC. Main thread only.
//
//   SeasonPassMgr& season = SeasonPassMgr::Instance();
//   season.TryStart();                       // needs the strategy row "store_node_buy_pass"
//   season.AddCollect(5);                    // reaches stages 1-4, one ticket into stage 5
//   auto awards = season.EndAndCollectAwards();  // none before the end time
#include <optional>
#include <vector>

#include "engine/core/Time.h"
#include "src/core/Singleton.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/events/SeasonPassBooking.h"
#include "src/player/items/ItemId.h"
#include "src/player/timed/IActivity.h"

enum class SeasonAwardKind : int { Privilege = 0, Prop = 1, Box = 2 };

// One award of a stage: the pass's privileges, one item, or a box of items.
struct SeasonAward {
  SeasonAwardKind Kind = SeasonAwardKind::Privilege;
  ItemId Item = ItemId::None;
  int32_t Count = 0;
  int32_t BoxId = 0;
  std::vector<PropConfig> Awards;

  static SeasonAward MakePrivilege();
  static SeasonAward MakeProp(ItemId item, int32_t count);
  static SeasonAward MakeBox(int32_t boxId, std::vector<PropConfig> awards);
  // The award as items: a box's own list, one entry for an item, none for the privileges.
  std::vector<PropConfig> GetAwards() const;
};

struct SeasonStageConfig {
  int32_t Threshold = 0;
  SeasonAward FreeAward;
  SeasonAward PaidAward;
};

struct SeasonStageTable {
  std::vector<SeasonStageConfig> Rows;
};

class SeasonPassMgr : public Singleton<SeasonPassMgr>, public IActivity {
 public:
  static constexpr int kStageCount = 31;
  static constexpr int kBankUnitTickets = 10;
  static constexpr int kBankUnitCoins = 500;
  static constexpr int kBankMaxCoins = 5000;

  bool IsRunning() const;
  bool HasTimeLeft() const;
  // The end time minus now (an unset end time reads as the install time, so it lies in the past).
  engine::DateTime::duration GetTimeLeft() const;
  void ShowTimeLeft(engine::RichText* label) const;
  // 08:00 UTC on the first day of the month after (utc - 8 h).
  static engine::DateTime ComputeEndTime(engine::DateTime utc);

  void TryStart();
  void AddCollect(int tickets);
  float GetStageProgress() const;
  int GetUnclaimedAwardCount() const;
  int GetPendingBankCount() const;
  // The award of a reached stage (the free one, or the paid one with a pass), granted and marked
  // claimed in one write; false (nothing done) when it is claimed already or not claimable.
  bool ClaimAward(int stage, bool free);
  // None while the end time lies ahead; else ends the season and grants the unclaimed awards of
  // the reached stages and the bank (the end and the grant one write), and gives them, one entry
  // per item, sorted by item.
  std::optional<std::vector<PropConfig>> EndAndCollectAwards();
  void TrackMatchPass(int level) const;
  // Books a bought pass: the state, the two privileges until the season's end, stage 0's paid award
  // (the privileges themselves), the celebration flag, then OnBuySeasonPass, OnRefreshSeason,
  // OnRefreshMain and ShowBuyPassOver. Acts once: false (nothing done) while the pass is booked.
  bool BookPass();
  // Seasons start and end on the home page's return, not on the ticker.
  void Tick() override {}

  const SeasonStageTable& Stages() const { return table_; }

 private:
  friend class Singleton<SeasonPassMgr>;
  SeasonPassMgr();
  SeasonStageTable table_;
};

class SeasonPassBookingBinding : public SeasonPassBookingPort {
 public:
  bool BookPass() override { return SeasonPassMgr::Instance().BookPass(); }
};

// The port of the layers below and the ticker's source.
class SeasonPassMgrBinding : public SeasonPassMgrPort {
 public:
  bool IsRunning() const override { return M().IsRunning(); }
  bool HasTimeLeft() const override { return M().HasTimeLeft(); }
  int GetUnclaimedAwardCount() const override { return M().GetUnclaimedAwardCount(); }
  int GetPendingBankCount() const override { return M().GetPendingBankCount(); }
  void TryStart() override { M().TryStart(); }
  std::optional<std::vector<PropConfig>> EndAndCollectAwards() override { return M().EndAndCollectAwards(); }
  void AddCollect(int count) override { M().AddCollect(count); }
  float GetStageProgress() const override { return M().GetStageProgress(); }
  void ShowTimeLeft(engine::RichText* label) const override { M().ShowTimeLeft(label); }

 private:
  static SeasonPassMgr& M() { return SeasonPassMgr::Instance(); }
};
