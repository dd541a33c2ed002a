#include "src/core/gameutil/Calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"

namespace GameUtil {
namespace {
using namespace std::chrono;
using Ticks = duration<int64_t, std::ratio<1, 10000000>>;
constexpr int64_t kTicksPerDay = 86400LL * kTicksPerSecond;

}  // namespace

const engine::Clock* CurrentClockForUtil() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? &e->clock() : nullptr;
}

DateTime MinDateTime() { return DateTime::min(); }

int64_t ToTicks(DateTime t) {
  if (t == DateTime::min()) return 0;
  return floor<Ticks>(t.time_since_epoch()).count() + kUnixEpochTicks;
}

DateTime FromTicks(int64_t ticks) {
  using Dur = DateTime::duration;
  // DateTime's range expressed in ticks since 1970; outside it the value is clamped.
  const int64_t lo = ceil<Ticks>(Dur::min()).count();
  const int64_t hi = floor<Ticks>(Dur::max()).count();
  if (ticks <= 0 || ticks - kUnixEpochTicks < lo) return DateTime::min();
  const int64_t rel = ticks - kUnixEpochTicks;
  if (rel > hi) return DateTime::max();
  return DateTime(duration_cast<Dur>(Ticks(rel)));
}

DateTime::duration TimeUntil(DateTime end, DateTime now) {
  constexpr int64_t kLimit = 200LL * 365 * 86400 * kTicksPerSecond;
  const int64_t ticks = std::clamp(ToTicks(end) - ToTicks(now), -kLimit, kLimit);
  return duration_cast<DateTime::duration>(duration<int64_t, std::ratio<1, kTicksPerSecond>>(ticks));
}

DateParts Parts(DateTime t) {
  // The clock counts nanoseconds, so it spans the years 1677 to 2262; a time never set reads as
  // the earliest instant, where rounding down to its day would overflow. Such times are held to
  // the whole years inside that span.
  static const DateTime kFirst = sys_days{year{1678} / 1 / 1};
  static const DateTime kLast = sys_days{year{2262} / 1 / 1} - seconds{1};
  t = std::clamp(t, kFirst, kLast);
  auto dp = floor<days>(t);
  year_month_day ymd{dp};
  hh_mm_ss<system_clock::duration> hms{t - dp};
  DateParts p;
  p.year = static_cast<int>(ymd.year());
  p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  p.hour = static_cast<int>(hms.hours().count());
  p.minute = static_cast<int>(hms.minutes().count());
  p.second = static_cast<int>(hms.seconds().count());
  p.dayOfWeek = static_cast<int>(weekday{dp}.c_encoding());
  return p;
}

DateTime MakeDate(int year, int month, int day, int hour, int minute, int second) {
  sys_days d = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
  return DateTime(d) + hours(hour) + minutes(minute) + seconds(second);
}

namespace {
// Whole seconds of a float for the countdown texts: clamped into [lo, a million days] first, so huge
// and infinite values convert to an integer defined (and days fit an int); not-a-number reads as 0.
int64_t WholeSeconds(float secondsIn, double lo) {
  constexpr double kMaxSeconds = 86400.0 * 1'000'000;
  const double v = static_cast<double>(secondsIn);
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::floor(std::clamp(v, lo, kMaxSeconds)));
}
}  // namespace

CountdownText BuildCountdownText(float secondsIn) {
  CountdownText out;
  int64_t s = WholeSeconds(secondsIn, 0.0);
  int64_t days = s / 86400;
  int64_t hrs = s / 3600 - days * 24;
  int64_t mins = s / 60 - (s / 3600) * 60;
  int64_t secs = s % 60;
  if (s >= 86400 && hrs == 0) {
    out.key = s > 172799 ? "CommonTimeDaysDesc" : "CommonTimeDayDesc";
    out.days = static_cast<int>(days);
  } else {
    // Every plain form is at most 15 characters below a million days: it fits a short string's own
    // storage, so a ticking countdown formats without touching the heap.
    char buf[32];
    int n = 0;
    if (s >= 86400) n = std::snprintf(buf, sizeof buf, "%lldd %lldh", (long long)days, (long long)hrs);
    else if (hrs >= 1)
      n = std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (long long)hrs, (long long)mins, (long long)secs);
    else if (mins < 1) n = std::snprintf(buf, sizeof buf, "00:%02lld", (long long)secs);
    else n = std::snprintf(buf, sizeof buf, "00:%02lld:%02lld", (long long)mins, (long long)secs);
    out.text.assign(buf, static_cast<size_t>(std::clamp(n, 0, int(sizeof buf) - 1)));
  }
  return out;
}

std::string FormatMinSec(float secondsIn) {
  int64_t s = WholeSeconds(secondsIn, -86400.0 * 1'000'000);
  // Both fields lie in (-60, 60); the text fits a short string's own storage, so a ticking clock
  // formats without touching the heap.
  const int m = static_cast<int>(s / 60 - (s / 3600) * 60), sec = static_cast<int>(s % 60);
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "%s%02d:%s%02d", m < 0 ? "-" : "", std::abs(m), sec < 0 ? "-" : "",
                              std::abs(sec));
  return std::string(buf, static_cast<size_t>(std::max(n, 0)));
}

DateTime Now() {
  const engine::Clock* c = CurrentClockForUtil();
  if (c) return c->Now();
  return system_clock::now();
}

double NowTotalSeconds() { return static_cast<double>(ToTicks(Now())) / static_cast<double>(kTicksPerSecond); }

DateTime TodayAt(int hour, int minute, int second) {
  return UIUtil::DateOnly(Now()) + hours(hour) + minutes(minute) + seconds(second);
}

int DaysInMonth(int year, int month) {
  year = std::clamp(year, 1, 9999);
  month = std::clamp(month, 1, 12);
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

bool HasCrossedDailyTime(DateTime from, DateTime to, int hour, int minute, int second) {
  auto at = [&](DateTime d) { return UIUtil::DateOnly(d) + hours(hour) + minutes(minute) + seconds(second); };
  DateTime target = at(to);
  if (from < target && target <= to) return true;
  // Each pass compares the moving instant, so a start at or after the time of day only passes step 1.
  int guard = 0;
  for (DateTime c = from; c < to && guard < 100000; c += days(1), ++guard) {
    DateTime t = at(c);
    if (c < t && t <= to) return true;
  }
  return false;
}

int GetWeekOfYear(DateTime t) {
  DateParts p = Parts(t);
  DateTime start = UIUtil::WeekdayStart(MakeDate(p.year, 1, 1), 1, 0, 0, 0);
  int64_t wholeDays = duration_cast<days>(t - start).count();
  return static_cast<int>(wholeDays / 7);
}

}  // namespace GameUtil

namespace UIUtil {
using namespace std::chrono;

DateTime DateOnly(DateTime t) { return DateTime(floor<days>(t)); }

bool IsSameDay(DateTime a, DateTime b) { return floor<days>(a) == floor<days>(b); }

int DaysBetween(DateTime a, DateTime b) {
  return static_cast<int>(duration_cast<days>(DateOnly(a) - DateOnly(b)).count());
}

int IsoWeekday(int dow) { return dow == 0 ? 7 : dow; }

DateTime WeekdayStart(DateTime t, int weekdayNum, int h, int m, int s) {
  DateTime shifted = t - hours(h) - minutes(m) - seconds(s);
  int d = IsoWeekday(weekdayNum) - IsoWeekday(GameUtil::Parts(shifted).dayOfWeek);
  return DateOnly(shifted + days(d));
}

bool IsOddWeek(DateTime t) {
  DateTime monday = GameUtil::MakeDate(1970, 1, 5);
  auto diff = t - monday;
  int64_t wholeDays = duration_cast<days>(diff).count();  // truncated toward zero
  int64_t q = wholeDays / 7 + (wholeDays < 0 ? 1 : 0);
  return (q % 2) != 0;
}

int64_t ToUnixSeconds(DateTime localTime) {
  seconds offset{0};
  if (const engine::Clock* c = GameUtil::CurrentClockForUtil()) offset = c->LocalOffset();
  int64_t utcTicks = GameUtil::ToTicks(localTime - offset);
  return (utcTicks - GameUtil::kUnixEpochTicks) / GameUtil::kTicksPerSecond;
}

}  // namespace UIUtil
