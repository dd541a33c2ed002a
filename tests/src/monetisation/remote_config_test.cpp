/*
 * Runs the real remote-config load over packaged sections and tables and checks what reaches the
 * merged section, the strategy tables and the player's stored data. Start writes the activated
 * values, loads the packaged sections and lets the remote service become ready; LoadRemoteConfig
 * then lays remote values and developer overrides over them. A test that skips Start runs with the
 * service not ready. Stored player values have to be set before the load or level update that
 * reads them.
 */
#include <filesystem>
#include <fstream>

#include "platform/FirebaseMgr.h"
#include "src/core/config/DeveloperMode.h"
#include "src/monetisation/RemoteConfigLoader.h"
#include "tests/src/items/PlayerTestSupport.h"

using namespace playertest;

namespace {

// The packaged sections and tables are the remote service's defaults; values activated by an
// earlier start sit in the data folder.
class RemoteConfigTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    PlatformSettings s;
    s.keys = {"app-id", "api-key", "social-id", "social-token"};
    PlatformSettings::Set(s);
    InstallRemoteConfig(GameContext::Current());
    packaged["OnlineParam/misc_config"] = R"({"a":{"b":[5,6],"c":1}})";
    // Level 20 is the bound the current level has to pass. A group time of 50 falls to entry 0 and
    // books user level 0; 500 exceeds the 100 there, falls to the -1 entry and books 1.
    packaged["OnlineParam/user_level_policy"] = R"({"end_lv":20,"polocy":[{"time":100},{"time":-1}]})";
    packaged["StrategyConfigs/AdStrategy"] = TableText({{"src", "packaged", ""}});
    packaged["StrategyConfigs/ActivityStrategy"] = TableText({{"src", "packaged", "", ""}});
    packaged["StrategyConfigs/MiscStrategy"] = TableText({{"src", "packaged", "", ""}});
    // The android folder gets the same text, so a lookup through either path yields the packaged
    // group.
    for (const char* t : {"AdStrategy", "ActivityStrategy", "MiscStrategy"})
      packaged[std::string("StrategyConfigs/android/") + t] = packaged[std::string("StrategyConfigs/") + t];
    DeveloperMode::Set(false);
  }
  void TearDown() override {
    // gtest runs TearDown even after a failed ASSERT, so a test that stops while developer mode is
    // on does not leave it on for the next one.
    DeveloperMode::Set(false);
    PlayerTest::TearDown();
  }
  // One start: packaged sections loaded, the remote services checked and their defaults set.
  void Start(const nlohmann::json& activated = nullptr) {
    // Null stands for a player without activated values: no file is written and reads fall back to
    // the service's defaults.
    if (!activated.is_null()) {
      std::filesystem::create_directories(harness->dataDir() + "/remote_config");
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the dependency check below.
      std::ofstream(harness->dataDir() + "/remote_config/activated.json") << nlohmann::json{{"values", activated}}.dump();
    }
    GlobalConfigMgr::Instance().LoadPackagedSections();
    FirebaseMgr::Instance().CheckDependencies();
    for (int i = 0; i < 3; ++i) Frame(0.02f);
    // A failed assert ends Start alone; the test body that called it goes on.
    ASSERT_TRUE(FirebaseMgr::Instance().remoteConfigReady());
  }
  static std::string Misc() {
    const JsonConfigMerger* section = GlobalConfigMgr::Instance().GetSection(OnlineParamSection::misc_config);
    // A section can exist without a root, hence both checks. dump() writes sorted keys and no
    // spaces, so tests can compare whole strings.
    return section && section->Root() ? section->Root()->dump() : std::string("(none)");
  }
  template <typename T>
  static std::string Group(T& table) {
    auto node = table.GetNode("src");
    return node ? node->GetGroup() : std::string("(none)");
  }
};

TEST_F(RemoteConfigTest, WithoutRemoteValuesTheSectionsAndTablesStayPackaged) {
  Start();
  SDKInterface::LoadRemoteConfig(true);
  EXPECT_EQ(Misc(), R"({"a":{"b":[5,6],"c":1}})");
  EXPECT_EQ(Group(AdStrategy::Instance()), "packaged");
  EXPECT_EQ(Group(MiscStrategy::Instance()), "packaged");
  EXPECT_EQ(PDS::GetString(K::ABTest), "");
}

TEST_F(RemoteConfigTest, ARemoteSectionIsMergedOverThePackagedOne) {
  // Objects merge key by key while arrays are replaced: [1] over [5,6] gives [1], not [1,6], and
  // c, which the remote text lacks, stays 1.
  Start({{"misc_config", R"({"a":{"b":[1]}})"}});
  SDKInterface::LoadRemoteConfig(true);
  EXPECT_EQ(Misc(), R"({"a":{"b":[1],"c":1}})");
}

TEST_F(RemoteConfigTest, TheTestGroupIsStoredAndSentOnceWhenItChanges) {
  PDS::SetString(K::ABTest, "A");
  Start({{"AbTest", "B"}});
  SDKInterface::LoadRemoteConfig(true);
  // The second load finds B already stored and sends nothing; without that comparison two values
  // would be recorded.
  SDKInterface::LoadRemoteConfig(true);
  EXPECT_EQ(PDS::GetString(K::ABTest), "B");
  const auto sent = PropertyValues("u_abtest");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::get<std::string>(sent[0]), "B");
}

TEST_F(RemoteConfigTest, NoRemoteValueKeepsTheStoredTestGroup) {
  PDS::SetString(K::ABTest, "A");
  // The remote service is not ready at the load: every key reads empty.
  GlobalConfigMgr::Instance().LoadPackagedSections();
  SDKInterface::LoadRemoteConfig(true);
  EXPECT_EQ(PDS::GetString(K::ABTest), "A");
  EXPECT_TRUE(PropertyValues("u_abtest").empty());
}

TEST_F(RemoteConfigTest, ATableThatDoesNotParseSkipsNeitherTheOtherTablesNorTheTestGroupNorTheUserLevel) {
  // Level 21 is past end_lv 20 and 500 is past the first entry's 100, so a load that still reaches
  // the user-level step books 1.
  PDS::SetInt(K::CurLevel, 21);
  PDS::SetFloat(K::GroupTime, 500);
  Start({{"AdStrategy", "{not a table"},
         {"ActivityStrategy", TableText({{"src", "remote", "", ""}})},
         {"MiscStrategy", TableText({{"src", "remote", "", ""}})},
         {"AbTest", "C"}});
  SDKInterface::LoadRemoteConfig(true);
  EXPECT_EQ(Group(AdStrategy::Instance()), "packaged") << "the failed table is kept whole";
  EXPECT_EQ(Group(ActivityStrategy::Instance()), "remote");
  EXPECT_EQ(Group(MiscStrategy::Instance()), "remote");
  EXPECT_EQ(PDS::GetString(K::ABTest), "C");
  EXPECT_EQ(PDS::GetInt(K::UserLevel), 1);
  EXPECT_TRUE(LoggedContaining("AdStrategy: remote table failed"));
}

TEST_F(RemoteConfigTest, ADebugOverrideWinsInDeveloperModeAndRemovingItBringsTheRemoteValueBack) {
  Start({{"AdStrategy", TableText({{"src", "remote", ""}})}});
  DeveloperMode::Set(true);
  UserDataMgr::SetOnlineParamTestValue("AdStrategy", TableText({{"src", "override", ""}}));
  SDKInterface::LoadRemoteConfig(true);
  EXPECT_EQ(Group(AdStrategy::Instance()), "override");
  UserDataMgr::SetOnlineParamTestValue("AdStrategy", "");
  SDKInterface::LoadRemoteConfig(true);
  EXPECT_EQ(Group(AdStrategy::Instance()), "remote");
  // Section overrides only with the flag.
  UserDataMgr::SetOnlineParamTestValue("misc_config", R"({"a":{"c":9}})");
  // With false the stored override is ignored: c reads 1 here and 9 after the load with true,
  // while b, absent from the override, keeps [5,6] both times.
  SDKInterface::LoadRemoteConfig(false);
  EXPECT_EQ(Misc(), R"({"a":{"b":[5,6],"c":1}})");
  SDKInterface::LoadRemoteConfig(true);
  EXPECT_EQ(Misc(), R"({"a":{"b":[5,6],"c":9}})");
  // Outside developer mode nothing overrides: the remote service's value (here its default).
  DeveloperMode::Set(false);
  // The misc_config override is still stored and the flag still asks for it, so developer mode
  // alone decides that c reads 1 again.
  EXPECT_EQ(SDKInterface::GetRemoteConfigString("misc_config", true), R"({"a":{"b":[5,6],"c":1}})");
}

TEST_F(RemoteConfigTest, TheUserLevelIsBookedOnceTheCurrentLevelPassesTheEndLevel) {
  GlobalConfigMgr::Instance().LoadPackagedSections();
  PDS::SetFloat(K::GroupTime, 50);
  // A two-entry policy books 0 or 1, so -7 tells an untouched value from a booked 0.
  PDS::SetInt(K::UserLevel, -7);
  PDS::SetInt(K::CurLevel, 20);
  SDKInterface::UpdateUserLevel();
  EXPECT_EQ(PDS::GetInt(K::UserLevel), -7) << "end_lv 20 is not below level 20";
  PDS::SetInt(K::CurLevel, 21);
  SDKInterface::UpdateUserLevel();
  EXPECT_EQ(PDS::GetInt(K::UserLevel), 0);
  PDS::SetFloat(K::GroupTime, 500);
  SDKInterface::UpdateUserLevel();
  EXPECT_EQ(PDS::GetInt(K::UserLevel), 1);
}

}  // namespace
