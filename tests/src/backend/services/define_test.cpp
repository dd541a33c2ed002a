// Records, texts and documents of the service layer, without a backend.
#include <gtest/gtest.h>

#include "src/backend/services/VelmoraBase.h"
#include "src/core/gameutil/Calendar.h"

namespace {

using VelmoraDefine::VelmoraData;

// The three cases cover the turns of the 12-hour clock: hour 14 is written as 2 PM, hour 0 as 12
// AM and hour 12 as 12 PM. Month, day and hour carry no leading zero, minutes and seconds do.
TEST(VelmoraDefine, DateTextRoundTripsAndUnreadableTextGivesTheMinimum) {
  struct Case {
    engine::DateTime t;
    const char* text;
  };
  for (Case c : {Case{GameUtil::MakeDate(2026, 12, 25, 14, 5, 9), "12/25/2026 2:05:09 PM"},
                 Case{GameUtil::MakeDate(2026, 1, 2, 0, 0, 0), "1/2/2026 12:00:00 AM"},
                 Case{GameUtil::MakeDate(2026, 7, 4, 12, 30, 0), "7/4/2026 12:30:00 PM"}}) {
    EXPECT_EQ(VelmoraData::Dt2Str(c.t), c.text);
    EXPECT_EQ(VelmoraData::Str2Dt(c.text), c.t) << c.text;
  }
  // Reading accepts more than Dt2Str writes: a year-first text with a 24-hour time, and a date
  // alone, which means midnight.
  EXPECT_EQ(VelmoraData::Str2Dt("2026-12-25 14:05:09"), GameUtil::MakeDate(2026, 12, 25, 14, 5, 9));
  EXPECT_EQ(VelmoraData::Str2Dt("12/25/2026"), GameUtil::MakeDate(2026, 12, 25));
  // Each text breaks one rule, such as a day February lacks, a month 13, or hour 13 together with
  // PM. Failure is reported by value, not by an exception.
  for (const char* bad : {"", "tomorrow", "2/30/2026 1:00:00 PM", "13/1/2026", "12/25/2026 13:00:00 PM", "1/1/2026 x"})
    EXPECT_EQ(VelmoraData::Str2Dt(bad), GameUtil::MinDateTime()) << bad;
  // A time never set (the earliest instant) and the latest one are written as the calendar's
  // first and last whole years, without overflowing.
  EXPECT_EQ(VelmoraData::Dt2Str(engine::DateTime::min()), "1/1/1678 12:00:00 AM");
  EXPECT_EQ(VelmoraData::Dt2Str(engine::DateTime::max()), "12/31/2261 11:59:59 PM");
}

// Another player's record: bad members read as missing and the rest is kept.
TEST(VelmoraDefine, PeerDataLeavesBadMembersAtTheirDefaults) {
  std::vector<std::string> dropped;
  VelmoraData d = VelmoraData::ParsePeer(
      R"({"Name":3,"CurLevel":12,"BattleCnt":4294967296,"TeamTreasureCnt":2.5,"InfinityLife":"x","FrameId":-2})", &dropped);
  EXPECT_EQ(d.CurLevel, 12);
  EXPECT_EQ(d.FrameId, -2);
  EXPECT_EQ(d.Name, "");
  // 4294967296 is 2^32, so cutting it to 32 bits would give 0 as well; only the dropped list below
  // proves the member was refused.
  EXPECT_EQ(d.BattleCnt, 0);
  EXPECT_EQ(d.TeamTreasureCnt, 0);
  // The order is compared too, and it is not the order of the text: InfinityLife stands last there
  // but second here.
  EXPECT_EQ(dropped, (std::vector<std::string>{"Name", "InfinityLife", "BattleCnt", "TeamTreasureCnt"}));
  // Tolerance ends at the members: a document that is not an object still throws.
  EXPECT_ANY_THROW(VelmoraData::ParsePeer("[1]"));
}

TEST(VelmoraDefine, PlayerDataReadsKnownMembersAndRefusesWrongKinds) {
  // An unknown member is ignored, and null reads as a missing value instead of a wrong kind.
  VelmoraData d = VelmoraData::Parse(R"({"CurLevel":12,"Name":"Al","InfinityLife":1.5,"Other":true,"TeamId":null})");
  EXPECT_EQ(d.CurLevel, 12);
  EXPECT_EQ(d.Name, "Al");
  EXPECT_FLOAT_EQ(d.InfinityLife, 1.5f);
  EXPECT_EQ(d.TeamId, "");
  for (const char* bad : {"", "[1]", "{\"CurLevel\":\"x\"}", "{\"Name\":3}", "{"})
    EXPECT_ANY_THROW(VelmoraData::Parse(bad)) << bad;
  // Every field in declaration order, and back.
  d.FrameId = 3;
  auto fields = d.ToFields();
  // A field added to or removed from the record changes this count.
  ASSERT_EQ(fields.size(), 35u);
  EXPECT_EQ(VelmoraDefine::FieldName(fields.front()), "PortraitId");
  EXPECT_EQ(VelmoraDefine::FieldName(fields.back()), "FrameId");
  VelmoraData back = VelmoraData::Parse(d.ToJson().dump());
  EXPECT_EQ(back.CurLevel, 12);
  EXPECT_EQ(back.FrameId, 3);
}

TEST(VelmoraDefine, DocumentsKeepTheFieldOrder) {
  // The names are deliberately out of alphabetical order, since a container that sorts its keys
  // would put "a" first.
  VelmoraDataFields f{VelmoraDefine::StringDataField{"b", "x"}, VelmoraDefine::IntDataField{"a", 1}};
  EXPECT_EQ(VelmoraBase::BuildSaveDocument(f), R"({"userData":{"b":"x","a":1}})");
  EXPECT_EQ(VelmoraBase::BuildGroupDocument(f), R"({"b":"x","a":1})");
  EXPECT_EQ(VelmoraBase::BuildGroupDocument({}), "{}");
  // Text that is not UTF-8 cannot break the document.
  std::string doc = VelmoraBase::BuildGroupDocument({VelmoraDefine::StringDataField{"n", "\xff\xfe"}});
  EXPECT_TRUE(nlohmann::json::accept(doc));
}

TEST(VelmoraDefine, ServerTimeConversions) {
  EXPECT_EQ(VelmoraBase::DateTimeToServerTime(VelmoraBase::ServerTimeToDateTime(0)), 0);
  const engine::DateTime t = GameUtil::MakeDate(2026, 12, 25, 14, 5, 9);
  EXPECT_EQ(VelmoraBase::ServerTimeToDateTime(VelmoraBase::DateTimeToServerTime(t)), t);
  // One day after the epoch is 24 * 60 * 60 * 1000 = 86,400,000, so server time counts
  // milliseconds from 1970.
  EXPECT_EQ(VelmoraBase::DateTimeToServerTime(GameUtil::MakeDate(1970, 1, 2)), 86'400'000);
  // Values from the backend beyond the date-time range are clamped, not overflowed.
  EXPECT_NO_THROW((void)VelmoraBase::ServerTimeToDateTime(INT64_MAX));
  EXPECT_NO_THROW((void)VelmoraBase::ServerTimeToDateTime(INT64_MIN));
  // A wrapped value would not throw, but it could land in the past; this comparison catches that.
  EXPECT_GT(VelmoraBase::ServerTimeToDateTime(INT64_MAX), t);
}

TEST(VelmoraDefine, NewGuidIsLowerCaseHyphenated) {
  std::string g = VelmoraBase::NewGuid();
  // 32 hex digits and 4 hyphens; the assertion stops the test before the indexing below could run
  // past a shorter text.
  ASSERT_EQ(g.size(), 36u);
  for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(g[i], '-');
  for (char c : g) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << g;
  EXPECT_NE(g, VelmoraBase::NewGuid());
}

}  // namespace
