#pragma once
// The endless treasure: a weekly chain of bundles taken strictly in order, most free, a few paid.
// A run lasts from Monday 00:00 local time to the next Monday; the parity of the week of the year
// picks the chain (type 0: 33 offers in the six-node view, type 1: 18 in the three-row view). The
// whole state is five player-data keys; the manager keeps nothing in memory. The activity ticker
// ticks it first of its managers, at most once a second. Times are local. Main thread only.
//
//   EndlessTreasureMgr::Instance().Tick();              // ends an expired run, else tries to start one
//   EndlessTreasureMgr::Instance().GrantOffer(stage);   // the next offer only, once
#include <vector>

#include "platform/IapProduct.h"
#include "src/core/Singleton.h"
#include "src/core/ViewIdFwd.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemId.h"
#include "src/player/timed/IActivity.h"

// One bundle: a product (None: free) and the awards in their order of granting and display.
class EndlessTreasureOffer {
 public:
  explicit EndlessTreasureOffer(IapProductId product = IapProductId::None) : Product(product) {}
  EndlessTreasureOffer& AddAward(ItemId item, int32_t count) {
    Awards.emplace_back(item, count);
    return *this;
  }

  IapProductId Product;
  std::vector<PropConfig> Awards;
};

// The two chains, built on first use; which one is current follows EndlessTreasureType.
class EndlessTreasureConfig {
 public:
  static constexpr int StartWeekday = 1;  // Monday
  static constexpr int DurationDays = 7;

  static const std::vector<EndlessTreasureOffer>& OfferChain0();
  static const std::vector<EndlessTreasureOffer>& OfferChain1();
  static const std::vector<EndlessTreasureOffer>& GetCurrentChain();
  static int GetOfferCount();
  static ViewId GetViewId();
};

class EndlessTreasureMgr : public Singleton<EndlessTreasureMgr>, public IActivity {
 public:
  void Tick() override;
  bool IsRunning() const;
  void ShowTimeLeft(engine::RichText* label) const;
  void TrackCollect(int collectLevel, float collectPrice) const;

  // Grants the current offer when `index` is it: its awards in order (reason EndlessTresure), the
  // stage past it and the refresh event. False for any other index or while no run is open.
  bool GrantOffer(int index);
  // A restored order of a paid product of the chain: the current offer is granted as by
  // GrantOffer; an offer the run already took gives nothing; one not reached (or a run that is
  // over) gives its awards and leaves the stage. Returns what was granted.
  std::vector<PropConfig> RestorePaidOffer(IapProductId product);

  // Called by the tick only.
  void TryStart();
  void CheckEnd();
};

class EndlessTreasureMgrBinding : public EndlessTreasureMgrPort {
 public:
  bool IsRunning() const override { return EndlessTreasureMgr::Instance().IsRunning(); }
  int GetOfferCount() const override { return EndlessTreasureConfig::GetOfferCount(); }
  bool GrantOffer(int index) override { return EndlessTreasureMgr::Instance().GrantOffer(index); }
  std::vector<PropConfig> RestorePaidOffer(IapProductId product) override {
    return EndlessTreasureMgr::Instance().RestorePaidOffer(product);
  }
  void ShowTimeLeft(engine::RichText* label) const override { EndlessTreasureMgr::Instance().ShowTimeLeft(label); }
};
