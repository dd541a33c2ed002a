/*
 * Checks how values named by a PlayerDataKey are written to a key-value store and read back: the
 * stored name, the encoding, the default for an absent or mismatched value, the tick form of dates
 * and the comma form of lists. The fixture tests hand PlayerDataStore an in-memory store and
 * compare both sides, writing through one and reading through the other. That store is shared
 * static state, so it is set before each of these tests and detached afterwards. The engine tests
 * set no store themselves and follow the values into the running engine's file, through a
 * reopening and through damage to it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "engine/storage/KeyValueStore.h"
#include "src/player/PlayerDataKey.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/startup/PlayerStartup.h"
#include "tests/support/store_damage.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

class PlayerDataStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = engine::KeyValueStore::OpenInMemory();
    PDS::UseStore(store.get());
  }
  // The member store is freed with the fixture, after TearDown has run, so the static pointer is
  // cleared while the store still exists.
  void TearDown() override { PDS::UseStore(nullptr); }
  std::unique_ptr<engine::KeyValueStore> store;
};

// Counts from the calendar date alone, with no time zone involved. The parts are not checked, so
// they have to form a real date.
engine::DateTime Utc(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
  using namespace std::chrono;
  return sys_days(year(y) / month(m) / day(d)) + hours(hh) + minutes(mm) + seconds(ss);
}

}  // namespace

TEST(PlayerDataKeyTable, NumbersNamesAndEncodings) {
  // The count includes None at 0, so the last key is 308 and 309 is the first number that names no
  // key.
  EXPECT_EQ(kPlayerDataKeyCount, 309u);
  // Each name is also the text its value is stored under, so renaming an entry would leave the
  // values in existing saves unreachable. Changing an encoding has a similar effect, because a
  // value stored with another type reads as the default.
  struct {
    K key;
    int number;
    const char* name;
    PlayerDataEncoding enc;
  } cases[] = {
      {K::None, 0, "None", PlayerDataEncoding::NotStored},
      {K::CurLevel, 3, "CurLevel", PlayerDataEncoding::Int},
      {K::ShowFpsState, 9, "ShowFpsState", PlayerDataEncoding::Bool},
      {K::InfinityLife, 20, "InfinityLife", PlayerDataEncoding::Float},
      {K::LifeMgrLastUpdate, 29, "LifeMgrLastUpdate", PlayerDataEncoding::DateTime},
      {K::LevelFailTImesNormal, 59, "LevelFailTImesNormal", PlayerDataEncoding::Int},
      {K::AdjustEventSingle, 71, "AdjustEventSingle", PlayerDataEncoding::StringList},
      {K::InterstitialAdAmountRecord, 81, "InterstitialAdAmountRecord", PlayerDataEncoding::FloatList},
      {K::ChallengeRecords, 96, "ChallengeRecords", PlayerDataEncoding::IntList},
      {K::Name, 115, "Name", PlayerDataEncoding::String},
      {K::VelmoraInitDataIndex, 219, "VelmoraInitDataIndex", PlayerDataEncoding::Int},
      {K::EnableLog, 222, "EnableLog", PlayerDataEncoding::Bool},
      {K::UnlockProp3, 51, "UnlockProp3", PlayerDataEncoding::NotStored},
      {K::ThirdPartyUserId, 267, "ThirdPartyUserId", PlayerDataEncoding::NotStored},
      {K::PlayerDataRecentRecordTime, 297, "PlayerDataRecentRecordTime", PlayerDataEncoding::DateTime},
      {K::D30PayTimes, 298, "D30PayTimes", PlayerDataEncoding::IntList},
      {K::D3GameTime, 308, "D3GameTime", PlayerDataEncoding::FloatList},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<int>(c.key), c.number);
    EXPECT_EQ(PDS::KeyName(c.key), c.name);
    EXPECT_EQ(EncodingOf(c.key), c.enc);
  }
  // A number that names no key is stored under its digits; the name is kept for the process.
  EXPECT_EQ(PDS::KeyName(static_cast<K>(309)), "309");
  // This compares addresses and not texts: repeated calls return a reference to the same string,
  // which a caller may therefore hold on to.
  EXPECT_EQ(&PDS::KeyName(K::Coin), &PDS::KeyName(K::Coin));
  // A key boxed in an argument list is formatted as its name and not as its number, 222.
  EXPECT_EQ(engine::FormatComposite("{0}", engine::Args{std::any(K::EnableLog)}), "EnableLog");
  // The service layer's keys can never collide with a player key.
  for (size_t i = 0; i < kPlayerDataKeyCount; ++i)
    EXPECT_NE(PDS::KeyName(static_cast<K>(i)).rfind("Velmora_", 0), 0u) << PDS::KeyName(static_cast<K>(i));
}

TEST_F(PlayerDataStoreTest, AbsentValuesReadAsTheirDefaults) {
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 0);
  EXPECT_FALSE(PDS::GetBool(K::HasSigned));
  EXPECT_EQ(PDS::GetFloat(K::TotalPay), 0.f);
  EXPECT_EQ(PDS::GetString(K::Name), "");
  EXPECT_TRUE(PDS::GetIntList(K::ChallengeRecords).empty());
  EXPECT_TRUE(PDS::GetStringList(K::RankFakeName).empty());
  EXPECT_TRUE(PDS::GetFloatList(K::D3GameTime).empty());
  // None of the reads above has stored its default: asking for CurLevel leaves the key absent.
  EXPECT_FALSE(PDS::HasKey(K::CurLevel));
}

TEST_F(PlayerDataStoreTest, ScalarsAreStoredUnderTheKeyNameInTheirEncoding) {
  PDS::SetInt(K::CurLevel, -42);
  PDS::SetBool(K::HasSigned, true);
  PDS::SetBool(K::HasRemoveAds, false);
  PDS::SetFloat(K::TotalPay, 12.5f);
  PDS::SetString(K::Name, "玩家 one");
  EXPECT_EQ(store->GetInt("CurLevel"), -42);
  EXPECT_EQ(store->GetInt("HasSigned", -1), 1);
  // The fallback of -1 tells a stored false from an absent key. With a fallback of 0 both would
  // read the same.
  EXPECT_EQ(store->GetInt("HasRemoveAds", -1), 0);
  EXPECT_EQ(store->GetFloat("TotalPay"), 12.5f);
  EXPECT_EQ(store->GetString("Name"), "玩家 one");

  EXPECT_EQ(PDS::GetInt(K::CurLevel), -42);
  EXPECT_TRUE(PDS::GetBool(K::HasSigned));
  EXPECT_FALSE(PDS::GetBool(K::HasRemoveAds));
  // False is written out as a value, so HasKey can tell a flag that was set to false from one that
  // was never set.
  EXPECT_TRUE(PDS::HasKey(K::HasRemoveAds));
  EXPECT_EQ(PDS::GetFloat(K::TotalPay), 12.5f);
  EXPECT_EQ(PDS::GetString(K::Name), "玩家 one");

  store->SetInt("EnableLog", 2);  // any value but 0 reads as true
  EXPECT_TRUE(PDS::GetBool(K::EnableLog));

  PDS::DeleteKey(K::CurLevel);
  EXPECT_FALSE(PDS::HasKey(K::CurLevel));
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 0);
}

TEST_F(PlayerDataStoreTest, DeleteAllAlsoClearsOtherUsersValues) {
  PDS::SetInt(K::Coin, 5);
  // Written straight to the store under a name that belongs to no player key. DeleteAll wipes the
  // whole store and not just the known keys, so anything else kept there goes too.
  store->SetString("Velmora_token", "t");
  PDS::DeleteAll();
  EXPECT_FALSE(PDS::HasKey(K::Coin));
  EXPECT_FALSE(store->HasKey("Velmora_token"));
}

// A tick is 100 nanoseconds, counted from the first day of year 1, which puts the start of 1970 at
// 621355968000000000.
TEST(PlayerDataTicks, ConversionsMatchTheTickCalendar) {
  EXPECT_EQ(PDS::ToTicks(Utc(1970, 1, 1)), 621355968000000000);
  EXPECT_EQ(PDS::ToTicks(Utc(2024, 1, 1)), 638396640000000000);
  // 250 nanoseconds are 2.5 ticks; the half is dropped and 2 remain.
  EXPECT_EQ(PDS::ToTicks(Utc(2024, 1, 1) + std::chrono::nanoseconds(250)), 638396640000000002);
  // One second before 1970 is 10,000,000 ticks less, so the conversion has to hold for times
  // before the epoch as well.
  EXPECT_EQ(PDS::ToTicks(Utc(1969, 12, 31, 23, 59, 59)), 621355968000000000 - 10000000);
  // MinDateTime and tick 0 stand for each other in both directions. Other very early ticks, such
  // as 12345, also become MinDateTime, so writing such a value back would store 0.
  EXPECT_EQ(PDS::ToTicks(PDS::MinDateTime()), 0);
  EXPECT_EQ(PDS::FromTicks(0), PDS::MinDateTime());
  EXPECT_EQ(PDS::FromTicks(638396640000000000), Utc(2024, 1, 1));
  // Beyond what the engine's date-time can hold: clamped, never wrapped.
  EXPECT_EQ(PDS::FromTicks(12345), PDS::MinDateTime());
  EXPECT_EQ(PDS::FromTicks(PDS::kMaxTicks), engine::DateTime::max());
}

TEST_F(PlayerDataStoreTest, DateTimesRoundTripTheirExactTickCount) {
  // 1,234,500 nanoseconds are 12,345 ticks, which are the last digits of the stored text. A
  // conversion that passed through a double would lose them.
  const engine::DateTime t = Utc(2025, 6, 30, 13, 14, 15) + std::chrono::nanoseconds(1234500);
  PDS::SetDateTime(K::SignTime, t);
  EXPECT_EQ(store->GetString("SignTime"), std::to_string(PDS::ToTicks(t)));
  EXPECT_EQ(store->GetString("SignTime"), "638868860550012345");
  EXPECT_EQ(PDS::ToTicks(PDS::GetDateTime(K::SignTime)), 638868860550012345);
  // Reading a date and writing it back leaves the text unchanged, so repeated saves do not drift.
  PDS::SetDateTime(K::SignTime, PDS::GetDateTime(K::SignTime));
  EXPECT_EQ(store->GetString("SignTime"), "638868860550012345");
  PDS::SetDateTime(K::LoginTime, PDS::MinDateTime());
  EXPECT_EQ(store->GetString("LoginTime"), "0");
}

TEST_F(PlayerDataStoreTest, AbsentDateTimesAndTheirFallbacks) {
  // Without fallback: tick 0.
  EXPECT_EQ(PDS::GetDateTime(K::SignTime, false), PDS::MinDateTime());
  // AppInstallTime with fallback on an empty store: now (no engine here, so the wall clock).
  const auto before = std::chrono::system_clock::now();
  // The answer has to fall between two readings of the wall clock, with a second of slack at
  // either end.
  const auto now = PDS::GetDateTime(K::AppInstallTime, true);
  EXPECT_GE(now, before - std::chrono::seconds(1));
  EXPECT_LE(now, std::chrono::system_clock::now() + std::chrono::seconds(1));
  // Another key with fallback: the install time.
  const engine::DateTime install = Utc(2023, 3, 4, 5, 6, 7);
  PDS::SetDateTime(K::AppInstallTime, install);
  EXPECT_EQ(PDS::GetDateTime(K::SignTime, true), install);
  // The fallback is only returned and never stored: without it, SignTime still reads as absent
  // after the call above.
  EXPECT_EQ(PDS::GetDateTime(K::SignTime, false), PDS::MinDateTime());
}

TEST_F(PlayerDataStoreTest, DateTimeTextThatDoesNotParseOrIsOutOfRangeReadsAsTickZero) {
  // The number has to take up the whole text, so "12x" and "1.5" are rejected and not read as 12
  // and 1. Twenty nines overflow 64 bits, and the last text is the first tick after the year 9999.
  const char* texts[] = {"", "abc", "12x", "1.5", "-5", "99999999999999999999", "3155378976000000000"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    store->SetString("SignTime", text);
    // The fallback is asked for and still not used. It covers an absent key, while a value that is
    // present but unreadable gives tick 0.
    EXPECT_EQ(PDS::ToTicks(PDS::GetDateTime(K::SignTime, true)), 0);
  }
  store->SetInt("SignTime", 7);  // stored with another type
  EXPECT_EQ(PDS::ToTicks(PDS::GetDateTime(K::SignTime)), 0);
}

TEST_F(PlayerDataStoreTest, ListsSplitAtEveryComma) {
  // An empty text is a list without elements, but each comma adds one: "," gives two empty
  // elements and "7," gives 7 and an empty one. An element that is no number becomes 0 and keeps
  // its place, so "3,,x,4" reads as 3, 0, 0, 4 and later positions do not shift. An integer too
  // large for its type becomes 0 and is not clamped.
  struct {
    const char* text;
    std::vector<int> ints;
    std::vector<std::string> strings;
    std::vector<float> floats;
  } cases[] = {
      {"", {}, {}, {}},
      {"3,4", {3, 4}, {"3", "4"}, {3.f, 4.f}},
      {"3,,x,4", {3, 0, 0, 4}, {"3", "", "x", "4"}, {3.f, 0.f, 0.f, 4.f}},
      {",", {0, 0}, {"", ""}, {0.f, 0.f}},
      {"7,", {7, 0}, {"7", ""}, {7.f, 0.f}},
      {" -2 ,+5,2.5", {-2, 5, 0}, {" -2 ", "+5", "2.5"}, {-2.f, 5.f, 2.5f}},
      {"99999999999", {0}, {"99999999999"}, {99999999999.f}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The same stored text is read as all three kinds of list. The getter that is called decides
    // how the elements are read, not the encoding listed for the key.
    store->SetString("ChallengeRecords", c.text);
    EXPECT_EQ(PDS::GetIntList(K::ChallengeRecords), c.ints);
    EXPECT_EQ(PDS::GetStringList(K::ChallengeRecords), c.strings);
    EXPECT_EQ(PDS::GetFloatList(K::ChallengeRecords), c.floats);
  }
  // The caller's list is cleared first.
  std::vector<int> mine{9, 9, 9};
  store->SetString("ChallengeRecords", "1");
  PDS::GetIntList(mine, K::ChallengeRecords);
  EXPECT_EQ(mine, (std::vector<int>{1}));
}

TEST_F(PlayerDataStoreTest, ListSettersJoinWithTheSeparator) {
  PDS::SetIntList(std::vector<int>{3, 4}, K::ChallengeRecords);
  EXPECT_EQ(store->GetString("ChallengeRecords"), "3,4");
  // Empty elements and spaces are kept as they are. An element must not contain a comma, since
  // reading splits at every one and would return it as two. A list holding a single empty string
  // is stored as empty text and reads back as no elements.
  PDS::SetStringList(std::vector<std::string>{"a", "", "b c"}, K::RankFakeName);
  EXPECT_EQ(store->GetString("RankFakeName"), "a,,b c");
  PDS::SetIntList(std::vector<int>{}, K::SeasonClaimState);
  // The fallback text shows that an empty list is stored as an empty value. This is the difference
  // from a null list below, which writes nothing.
  EXPECT_EQ(store->GetString("SeasonClaimState", "unset"), "");
  EXPECT_TRUE(PDS::GetIntList(K::SeasonClaimState).empty());

  // No list: the stored value stays.
  PDS::SetIntList(static_cast<const std::vector<int>*>(nullptr), K::ChallengeRecords);
  PDS::SetStringList(static_cast<const std::vector<std::string>*>(nullptr), K::RankFakeName);
  // D3GameTime has never been set here, so this also shows that a null list does not create the
  // key.
  PDS::SetFloatList(static_cast<const std::vector<float>*>(nullptr), K::D3GameTime);
  EXPECT_EQ(store->GetString("ChallengeRecords"), "3,4");
  EXPECT_FALSE(PDS::HasKey(K::D3GameTime));
}

TEST_F(PlayerDataStoreTest, FloatListElementsReadBackAsTheSameFloat) {
  // The values are picked to expose a text form with too few digits: 1/3 and 0.1 have no exact
  // decimal of a few places, and the large negative one is the lowest finite float. 16777217 is
  // already rounded to 16777216 when it becomes a float, and that is the value which has to come
  // back.
  const std::vector<float> values{0.1f, 1e-7f, 123456.789f, -3.4028235e38f, 16777217.f, 0.f, 1.f / 3.f};
  PDS::SetFloatList(values, K::D3GameTime);
  const std::vector<float> back = PDS::GetFloatList(K::D3GameTime);
  ASSERT_EQ(back.size(), values.size());
  // Comparing the bytes allows no tolerance and would even tell 0 from -0.
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(std::memcmp(&back[i], &values[i], sizeof(float)), 0) << i;
}

TEST_F(PlayerDataStoreTest, AValueStoredWithAnotherTypeReadsAsTheDefault) {
  // The text "12" is not converted to the number 12; a mismatch in type counts as having no value.
  store->SetString("CurLevel", "12");
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 0);
  store->SetInt("TotalPay", 3);
  EXPECT_EQ(PDS::GetFloat(K::TotalPay), 0.f);
  store->SetFloat("Name", 1.f);
  EXPECT_EQ(PDS::GetString(K::Name), "");
  // Lists are stored as text, so a float under the key reads as an empty list.
  EXPECT_TRUE(PDS::GetIntList(K::Name).empty());
}

#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"
#include "engine/storage/EngineStore.h"

TEST(PlayerDataStoreEngine, UsesTheEngineStoreAndSavesOnPauseAndQuit) {
  std::string path;
  {
    // The inner block ends this engine before the next one is created, so the second part starts
    // with nothing left over from it.
    engine::testing::Harness h;
    engine::Engine& e = h.engine();
    PDS::SetInt(K::CurLevel, 17);
    PDS::SetDateTime(K::AppInstallTime, Utc(2022, 2, 2));
    // No UseStore call was made, so the value written above went to the engine's own store.
    EXPECT_EQ(engine::StoreOf(e).GetInt("CurLevel"), 17);
    // Once the store is in use, going to the background and quitting save it.
    EXPECT_GE(e.onApplicationPause.size(), 1u);
    EXPECT_GE(e.onApplicationQuit.size(), 1u);
    e.SetApplicationPaused(true);
    e.SetApplicationPaused(false);
    e.NotifyQuit();
    path = engine::StoreOf(e).path();
    ASSERT_FALSE(path.empty());
    // Opens the file a second time while the engine still runs, so the 17 must come from the disk
    // and not from the engine's memory.
    auto reopened = engine::KeyValueStore::Open(path);
    EXPECT_EQ(reopened->GetInt("CurLevel"), 17);
  }
  // A fresh engine has its own store and its own hooks.
  engine::testing::Harness h2;
  // Also shows that PlayerDataStore does not hold on to the store or the values of the engine that
  // has ended.
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 0);
  // With the fallback and no stored install time: the engine's local now.
  h2.clock().SetUtcNow(Utc(2030, 1, 1, 12));
  h2.clock().SetLocalOffset(std::chrono::hours(8));
  EXPECT_EQ(PDS::GetDateTime(K::SignTime, true), Utc(2030, 1, 1, 20));
}

TEST(PlayerDataStoreEngine, StartUpNeverWritesFirstRunDefaultsOverADamagedStore) {
  namespace fs = std::filesystem;
  engine::testing::Harness scratch;  // for its temporary folder
  for (bool backedUp : {true, false}) {
    SCOPED_TRACE(backedUp ? "with a backup" : "without a backup");
    // Each pass has its own folder, so the files the first leaves behind cannot help the second to
    // recover.
    const std::string dir = scratch.dataDir() + (backedUp ? "/with" : "/without");
    const std::string file = dir + "/prefs.sqlite";
    engine::EngineOptions options;
    options.dataDir = dir;
    {
      engine::Engine e(options);
      PDS::SetInt(K::Coin, 5555);
      PDS::SetInt(K::CurLevel, 42);
      // 400 values of 200 characters come to about 80,000, which spreads the store over many pages
      // and leaves one in the middle to damage.
      for (int i = 0; i < 400; ++i) engine::StoreOf(e).SetString("pad" + std::to_string(i), std::string(200, 'p'));
      PDS::SetInt(K::HasInit, 1);  // behind the damage
      e.NotifyQuit();
    }
    // With the backup gone, the next start has nothing to restore from.
    if (!backedUp) fs::remove(engine::KeyValueStore::BackupPath(file));
    ASSERT_TRUE(test_support::DamageMiddlePage(file));
    // Read before the second engine opens the file, because that start moves the damaged one
    // aside.
    const std::string damaged = test_support::ReadBytes(file);
    {
      engine::Engine e(options);
      // The same steps a real start takes. They run on the store as it was recovered, and this is
      // where first-run defaults would be written if the player were taken for a new one.
      UserSegmentCounters::Init();
      PlayerStartup::InitSettings();
      PlayerStartup::InitPlayerData();
      if (backedUp) {
        EXPECT_EQ(PDS::GetInt(K::Coin), 5555);
        EXPECT_EQ(PDS::GetInt(K::CurLevel), 42);
      } else {
        // A new player in a new store; the damaged one is kept as it was.
        EXPECT_EQ(engine::StoreOf(e).openState(), engine::KeyValueStore::OpenState::DamagedSetAside);
        // An untouched store would read 0 here. The 1 shows that InitPlayerData ran its first-run
        // setup, which is right only because the store is new.
        EXPECT_EQ(PDS::GetInt(K::CurLevel), 1);
      }
      e.NotifyQuit();
    }
    // Holds for both passes: the damaged file is kept byte for byte next to the store, even when
    // the backup gave the values back.
    EXPECT_EQ(test_support::ReadBytes(file + ".corrupt-1"), damaged);
  }
}
