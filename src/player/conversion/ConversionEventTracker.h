#pragma once
// Attribution (conversion) events: once per install, once per day, or every time. The lists of
// names already sent live in UserDataMgr's event records. Each name is sent with its attribution
// token from `tokens` (the settings' attribution tokens; empty, with an error line, when the name
// has none: the plug-in call is then skipped and only the remote-analytics mirror is sent). The
// tokens live in the tracker, which the current GameContext owns.
//
//   ConversionEventTracker::TrackDaily("1_1d_item3_act");
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Time.h"
#include "platform/IapProduct.h"
#include "src/core/UpdatableSingleton.h"

class ConversionEventTracker : public UpdatableSingleton<ConversionEventTracker> {
 public:
  static void TrackOnce(std::string_view eventName);
  static void TrackDaily(std::string_view eventName);
  static void TrackRepeat(std::string_view eventName);
  // Every time, with the level (sent as five-digit text).
  static void TrackLevel(std::string_view eventName, int level);
  // Every time, with a value (US dollars).
  static void TrackValue(std::string_view eventName, float value);
  // The events of one booked purchase: the product's price point, the pay source, the coin and
  // prop buckets (counts before the purchase's goods are granted), then the all-purchases pair.
  static void TrackPurchase(IapProductId product, PaySource source);

  // Event name -> attribution token.
  using TokenTable = std::map<std::string, std::string, std::less<>>;
  static TokenTable& tokens() { return Instance().tokens_; }
  static std::string TokenOf(std::string_view eventName);

  // Registers for ticks and remembers the play time so far and the install time: play time of
  // earlier starts never fires a milestone again.
  void Init() override;

 protected:
  // At most once per second of game time: the play-time milestones of the first 24 and 48 hours,
  // the daily ones, and the three-days-in-a-row ones of the first week.
  void OnTick() override;

 private:
  TokenTable tokens_;
  float total0_ = 0.f, today0_ = 0.f;
  float lastTick_ = 0.f;
  engine::DateTime install_{};
};
