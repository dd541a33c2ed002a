#pragma once
// Attribution (conversion) events: once per install, once per day, or every time. The lists of
// names already sent live in UserDataMgr's event records. Each name is sent with its attribution
// token from `tokens` (empty when the name has none).
//
//   ConversionEventTracker::TrackDaily("1_1d_item3_act");
#include <map>
#include <string>
#include <string_view>

#include "src/core/UpdatableSingleton.h"

class ConversionEventTracker : public UpdatableSingleton<ConversionEventTracker> {
 public:
  static void TrackOnce(std::string_view eventName);
  static void TrackDaily(std::string_view eventName);
  static void TrackRepeat(std::string_view eventName);

  // Event name -> attribution token.
  static inline std::map<std::string, std::string, std::less<>> tokens;
  static std::string TokenOf(std::string_view eventName);

 protected:
  void OnTick() override {}
};
