#pragma once
// Time texts and calendar rules. Date-times are naive local wall-clock values (engine::DateTime, the
// local time of the device) unless a name says UTC. Weeks are Monday-based (Monday = 1 .. Sunday = 7).
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/core/Time.h"

namespace GameUtil {

using DateTime = engine::DateTime;

// .NET-style ticks: 100 ns since 0001-01-01 00:00.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
constexpr int64_t kMaxTicks = 3155378975999999999LL;  // 9999-12-31 23:59:59.9999999
// The smallest date-time (tick 0). DateTime cannot reach year 1, so this is its own minimum:
// every tick count below its range maps to it, and it maps back to 0; counts above are clamped.
DateTime MinDateTime();
int64_t ToTicks(DateTime t);
DateTime FromTicks(int64_t ticks);

// Calendar fields of a date-time.
struct DateParts {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int dayOfWeek = 1;  // Sunday = 0 .. Saturday = 6
};
DateParts Parts(DateTime t);
// end - now, clamped to 200 years either way: an unset (minimum) date-time lies far in the past
// without overflowing the clock's duration.
DateTime::duration TimeUntil(DateTime end, DateTime now);
DateTime MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// What a countdown label shows: either a plain text, or a localised key filled with `days`.
struct CountdownText {
  std::string text;  // set when key is empty
  std::string key;   // "CommonTimeDayDesc" / "CommonTimeDaysDesc"
  int days = 0;
};
CountdownText BuildCountdownText(float seconds);
std::string FormatMinSec(float seconds);

// The current engine's clock, or nullptr outside an engine.
const engine::Clock* CurrentClockForUtil();

DateTime Now();  // local now of the current engine's clock
double NowTotalSeconds();
DateTime TodayAt(int hour, int minute, int second);
int DaysInMonth(int year, int month);
bool HasCrossedDailyTime(DateTime from, DateTime to, int hour, int minute, int second);
int GetWeekOfYear(DateTime t);

}  // namespace GameUtil

namespace UIUtil {

using DateTime = engine::DateTime;

DateTime DateOnly(DateTime t);
bool IsSameDay(DateTime a, DateTime b);
int DaysBetween(DateTime a, DateTime b);
int IsoWeekday(int dayOfWeekSundayZero);
DateTime WeekdayStart(DateTime t, int dayOfWeekSundayZero, int hours, int minutes, int seconds);
bool IsOddWeek(DateTime t);
// Local value to Unix seconds (the local offset of the current engine's clock is taken off).
int64_t ToUnixSeconds(DateTime localTime);

}  // namespace UIUtil
