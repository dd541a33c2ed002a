#pragma once
// The gift offers put before the player outside the shop.
//
// BannerGiftMgr keeps a short queue built from shop catalogue rows (the newbie gift, gift packs 2
// and 3). The in-level time-up and no-move views ask it for the next offer (PopNextGift), release
// an offer they showed and did not sell (ReleaseGift), and report a sale (OnGiftBought): a sold
// offer rests for 12 hours. The schedule persists under BannerGiftData as
// {"Datas":[{"Pay":<product>,"NextPopTime":<seconds since 0001-01-01 local>}, ...]}.
//
// WeekendGiftMgr runs the weekend window (Friday 00:00 to Monday 00:00 local) for a free or a paid
// weekend gift; in this build no gift is handed out (GetCurrentGift answers none).
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "platform/IapProduct.h"
#include "src/core/Port.h"
#include "src/core/Singleton.h"
#include "src/player/items/ItemId.h"
#include "src/player/timed/IActivity.h"

struct BannerGiftOffer {
  IapProductId product = IapProductId::None;
  int32_t coins = 0;
  bool purple = false;
  std::string flagKey;
  std::vector<PropConfig> awards;  // the row's props, then its timed items
  std::vector<PropConfig> lives;   // one InfinityLife entry when the row grants lives
  double nextShowTime = 0;         // seconds from 0001-01-01 00:00 to the earliest local time to show
  bool shown = false;              // handed out and not released; not kept

  // The offer of a catalogue row; `extraLives` stands in when the row grants no lives.
  static BannerGiftOffer FromRow(IapProductId product, bool purple, int32_t extraLives = 0);
};

class BannerGiftMgr : public Singleton<BannerGiftMgr> {
 public:
  static constexpr double kRestSeconds = 43200;

  static void ResetGifts() { Instance().Reset(); }
  void Reset();
  // The first due offer not shown yet (marked shown), or none.
  std::optional<BannerGiftOffer> PopNextGift();
  void ReleaseGift(IapProductId product);
  void OnGiftBought(IapProductId product);
  const std::vector<BannerGiftOffer>& queue() const { return queue_; }
  // Now, as the schedule counts time.
  static double NowSeconds();

 private:
  void Load();
  void Save() const;
  std::vector<BannerGiftOffer> queue_;
};

struct WeekendGiftOffer {
  IapProductId product = IapProductId::None;
  int discount = 0;
  std::vector<PropConfig> awards;
  static const WeekendGiftOffer& Free();
  static const WeekendGiftOffer& Paid();
};

// Whether a festival is open: the festival activity of the home page installs it (the inert default
// and this build's festival: never).
class FestivalOpen {
 public:
  virtual ~FestivalOpen() = default;
  virtual bool IsOpen() { return false; }
};

class WeekendGiftMgr : public Singleton<WeekendGiftMgr>, public IActivity {
 public:
  // While the window runs, checks its end; else tries to start it.
  void Tick() override;
  // Always none in this build.
  const WeekendGiftOffer* GetCurrentGift() const { return nullptr; }
  void ShowRemainingTime(engine::RichText* label) const;
  // The record the player may get now: none, the free one or the paid one.
  static const WeekendGiftOffer* SelectGift();
 private:
  void TryStart();
  void CheckEnd();
};
