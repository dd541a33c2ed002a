#pragma once
// Attribution (conversion) events: once per install, once per day, or every time. The lists of
// names already sent live in UserDataMgr's event records. Each name is sent with its attribution
// token from `tokens` (the settings' attribution tokens; empty, with an error line, when the name
// has none: the plug-in call is then skipped and only the remote-analytics mirror is sent).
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
  // Every time, with a value (US dollars).
  static void TrackValue(std::string_view eventName, float value);

  // Event name -> attribution token.
  static inline std::map<std::string, std::string, std::less<>> tokens;
  static std::string TokenOf(std::string_view eventName);

 protected:
  void OnTick() override {}
};
