/*
 * Checks date, countdown, random-pick and curve helpers as plain function calls, without an engine
 * Harness. Dates come from MakeDate, whose omitted time parts mean midnight, so expected values
 * are whole calendar days unless an hour is given. Boundary cases sit on both sides of a change of
 * form or period, such as 86399 and 86400 seconds. The random tests either leave one possible
 * outcome or check a property that holds for each outcome, so they do not hang on the numbers
 * drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/RandomPicks.h"

using GameUtil::MakeDate;

TEST(Countdown, TextsAtTheBoundaries) {
  struct Case { float s; const char* text; const char* key; int days; };
  const Case cases[] = {
      {0.f, "00:00", "", 0},          {-5.f, "00:00", "", 0},         {59.9f, "00:59", "", 0},
      {60.f, "00:01:00", "", 0},      {3599.f, "00:59:59", "", 0},    {3600.f, "01:00:00", "", 0},
      {86399.f, "23:59:59", "", 0},   {86400.f, "", "CommonTimeDayDesc", 1},
      {90000.f, "1d 1h", "", 0},      {172799.f, "1d 23h", "", 0},   {172800.f, "", "CommonTimeDaysDesc", 2},
  };
  for (const auto& c : cases) {
    auto t = GameUtil::BuildCountdownText(c.s);
    EXPECT_EQ(t.text, c.text) << c.s;
    EXPECT_EQ(t.key, c.key) << c.s;
    if (*c.key) { EXPECT_EQ(t.days, c.days) << c.s; }
  }
  // 3725 s is 1 h 2 min 5 s; whole hours are dropped, not folded into the minutes.
  EXPECT_EQ(GameUtil::FormatMinSec(3725.f), "02:05");
  EXPECT_EQ(GameUtil::FormatMinSec(59.f), "00:59");
}

// Huge, infinite and not-a-number seconds are clamped before they become integers: a million days
// at most, not-a-number as 0.
TEST(Countdown, HugeAndInfiniteSecondsAreClamped) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float s : {1e30f, inf}) {
    auto t = GameUtil::BuildCountdownText(s);
    EXPECT_EQ(t.key, "CommonTimeDaysDesc") << s;
    EXPECT_EQ(t.days, 1'000'000) << s;
    // The clamped million days is a whole number of hours, so minutes and seconds both come out as
    // 0.
    EXPECT_EQ(GameUtil::FormatMinSec(s), "00:00") << s;
  }
  EXPECT_EQ(GameUtil::BuildCountdownText(std::nanf("")).text, "00:00");
  EXPECT_EQ(GameUtil::FormatMinSec(std::nanf("")), "00:00");
  EXPECT_EQ(GameUtil::FormatMinSec(-inf), "00:00");
  EXPECT_EQ(GameUtil::BuildCountdownText(-inf).text, "00:00");
}

TEST(Calendar, WeeksAndDays) {
  // Wednesday 2026-01-07 10:00.
  auto wed = MakeDate(2026, 1, 7, 10);
  EXPECT_EQ(UIUtil::WeekdayStart(wed, 1, 0, 0, 0), MakeDate(2026, 1, 5));
  // Weeks run Monday to Sunday, so day 0, the Sunday, is the one that ends this week, not the one
  // before Wednesday.
  EXPECT_EQ(UIUtil::WeekdayStart(wed, 0, 0, 0, 0), MakeDate(2026, 1, 11));
  // Monday 07:00 is before the 08:00 start, so it still belongs to the previous week; the result
  // is that week's Monday at midnight, without the 8 hours.
  EXPECT_EQ(UIUtil::WeekdayStart(MakeDate(2026, 1, 5, 7), 1, 8, 0, 0), MakeDate(2025, 12, 29));

  // Days before the year's first Monday form week 0. In 2026 that Monday is 5 January; 31 December
  // is 360 days later, so 360 / 7 + 1 = 52.
  EXPECT_EQ(GameUtil::GetWeekOfYear(MakeDate(2026, 1, 1)), 0);
  EXPECT_EQ(GameUtil::GetWeekOfYear(MakeDate(2026, 1, 4, 23)), 0);
  EXPECT_EQ(GameUtil::GetWeekOfYear(MakeDate(2026, 1, 5)), 1);
  EXPECT_EQ(GameUtil::GetWeekOfYear(MakeDate(2026, 12, 31)), 52);

  EXPECT_TRUE(UIUtil::IsOddWeek(MakeDate(1970, 1, 12)));
  // 2922 weeks lie between 12 January 1970 and this Monday, an even number, so both have the same
  // parity; it flips at Monday midnight.
  EXPECT_TRUE(UIUtil::IsOddWeek(MakeDate(2026, 1, 12)));
  EXPECT_FALSE(UIUtil::IsOddWeek(MakeDate(2026, 1, 5)));
  EXPECT_FALSE(UIUtil::IsOddWeek(MakeDate(2026, 1, 11, 23)));

  EXPECT_EQ(UIUtil::DaysBetween(MakeDate(2026, 3, 1, 1), MakeDate(2026, 2, 28, 23)), 1);
  EXPECT_EQ(UIUtil::DaysBetween(MakeDate(2026, 2, 28), MakeDate(2026, 3, 1)), -1);
  EXPECT_EQ(UIUtil::IsoWeekday(0), 7);
  EXPECT_EQ(UIUtil::IsoWeekday(3), 3);
  EXPECT_EQ(GameUtil::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(GameUtil::DaysInMonth(2100, 2), 28);
  EXPECT_EQ(GameUtil::DaysInMonth(2026, 13), 31);  // month clamped to 12
  EXPECT_EQ(GameUtil::ToTicks(MakeDate(1970, 1, 1)), GameUtil::kUnixEpochTicks);
  EXPECT_EQ(GameUtil::FromTicks(GameUtil::ToTicks(wed)), wed);
}

TEST(Calendar, HasCrossedDailyTime) {
  auto d1_23 = MakeDate(2026, 1, 1, 23);
  auto d3_01 = MakeDate(2026, 1, 3, 1);
  EXPECT_FALSE(GameUtil::HasCrossedDailyTime(d1_23, d3_01, 8, 0, 0));  // documented behaviour
  EXPECT_TRUE(GameUtil::HasCrossedDailyTime(d1_23, d3_01, 0, 0, 0));
  EXPECT_TRUE(GameUtil::HasCrossedDailyTime(MakeDate(2026, 1, 1, 7), MakeDate(2026, 1, 1, 9), 8, 0, 0));
  EXPECT_FALSE(GameUtil::HasCrossedDailyTime(MakeDate(2026, 1, 1, 9), MakeDate(2026, 1, 1, 10), 8, 0, 0));
  EXPECT_TRUE(GameUtil::HasCrossedDailyTime(MakeDate(2026, 1, 1, 23, 59, 59), MakeDate(2026, 1, 2, 0, 0, 1), 0, 0, 0));
}

TEST(RandomPicks, WeightedAndSubsets) {
  engine::Random::Seed(7);
  std::vector<char> abc{'a', 'b', 'c'};
  std::vector<int> w{0, 0, 5};
  int idx = 99;
  // A limit of 2 leaves out the 5, so the weights in reach add up to 0: nothing is picked and idx
  // is overwritten with -1.
  EXPECT_EQ(GameUtil::WeightedPickLimited(&abc, 2, &w, idx), '\0');
  EXPECT_EQ(idx, -1);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(GameUtil::WeightedPickLimited<char>(&abc, 1, nullptr, idx), 'a');
    EXPECT_EQ(idx, 0);
  }
  std::vector<int> w2{1, 0};  // 'c' lies beyond the weights and never wins
  for (int i = 0; i < 20; ++i) EXPECT_EQ(GameUtil::WeightedPick(&abc, &w2, idx), 'a');
  EXPECT_EQ(GameUtil::WeightedPickLimited<char>(nullptr, -1, nullptr, idx), '\0');

  std::vector<int> src{1, 2, 3}, dst{9};
  GameUtil::RandomSubset(&src, &dst, 10);
  EXPECT_EQ(dst, src);
  GameUtil::RandomSubset(&src, &dst, 2);
  ASSERT_EQ(dst.size(), 2u);
  EXPECT_LT(dst[0], dst[1]);  // source order kept

  std::vector<int> empty, one{4};
  GameUtil::Shuffle(empty);
  GameUtil::Shuffle(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{4});
  std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
  GameUtil::Shuffle(many);
  // Sorted first, because the check is that no element is lost or doubled, whatever order came
  // out.
  std::sort(many.begin(), many.end());
  EXPECT_EQ(many, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  std::vector<int> bounds{2, 5};
  std::vector<int> bw{1, 0};
  for (int i = 0; i < 20; ++i) {
    float v = GameUtil::RandomFromWeightedBounds(&bounds, &bw);
    EXPECT_GE(v, 2.f);
    EXPECT_LE(v, 5.f);
  }
}

TEST(RandomPicks, ClampAndBezier) {
  EXPECT_EQ(GameUtil::Clamp(5, 0, 10), 5);
  EXPECT_EQ(GameUtil::Clamp(-1, 0, 10), 0);
  EXPECT_EQ(GameUtil::Clamp(11, 0, 10), 10);
  // Inverted bounds: below min gives min, everything else max.
  EXPECT_EQ(GameUtil::Clamp(3, 10, 0), 10);
  EXPECT_EQ(GameUtil::Clamp(12, 10, 0), 0);
  glm::vec2 p0{0, 0}, p1{4, 8}, p2{8, 0};
  EXPECT_EQ(GameUtil::GetQuadraticBezierPoint(0.f, p0, p1, p2), p0);
  EXPECT_EQ(GameUtil::GetQuadraticBezierPoint(1.f, p0, p1, p2), p2);
  // The middle weighs the control point double: ((0 + 8 + 8) / 4, (0 + 16 + 0) / 4) = (4, 4).
  EXPECT_EQ(GameUtil::GetQuadraticBezierPoint(0.5f, p0, p1, p2), (p0 + 2.f * p1 + p2) / 4.f);
  EXPECT_EQ(GameUtil::GetCubicBezierPoint(1.f, p0, p1, p2, glm::vec2{3, 3}), glm::vec2(3, 3));
}
