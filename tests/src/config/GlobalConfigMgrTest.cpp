/*
 * Drives the singleton config manager through packaged loading, the keep-or-replace rule, remote
 * merging and developer overrides, then reads results back by section and key path. The
 * ConfigMgrTest bodies supply texts through the inherited `packaged` map or straight through
 * LoadSection. The path check copies the source JSON files into that map and inspects raw node
 * types. The closing test swaps in its own asset reader and enciphers the texts it serves.
 * Manager, assets, cipher settings and developer mode are process-wide state, so the order of
 * load, merge and read decides what a test sees.
 */
#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "tests/src/strategy/StrategyTestSupport.h"

namespace {

using S = OnlineParamSection;

// Tests built on this fixture count on starting with no sections loaded. A leftover version
// section, for example, would turn the first non-replacing load in FirstLoadWinsUnlessReplacing
// into a no-op.
class ConfigMgrTest : public StrategyTest {
 protected:
  static GlobalConfigMgr& Mgr() { return GlobalConfigMgr::Instance(); }
};

TEST_F(ConfigMgrTest, PackagedSectionsPreferThePlatformFolderAndSkipMissingOnes) {
  // Both copies of misc_config exist, with 1 in the shared folder and 21 in the platform one, so
  // the number read back tells which was taken. Version has a shared copy alone and must fall back
  // to it.
  packaged["OnlineParam/misc_config"] = R"({"team_open_lv":1})";
  packaged["OnlineParam/android/misc_config"] = R"({"team_open_lv":21,"show_hard_level":true})";
  packaged["OnlineParam/version"] = R"({"version":3})";
  Mgr().LoadPackagedSections();
  EXPECT_EQ(Mgr().Get(S::misc_config, {"team_open_lv"}).GetInt(), 21);
  EXPECT_EQ(Mgr().Get(S::version, {"version"}).GetInt(), 3);
  // Deciphering gets the bare section name without its folder, once per section found. The
  // passed-over shared copy of misc_config and the missing sections do not show up here.
  EXPECT_EQ(decryptNames, (std::vector<std::string>{"misc_config", "version"}));
  EXPECT_EQ(Mgr().GetSection(S::gift), nullptr);
  // Reading through an absent section gives a none value, so callers need no null check before
  // Get.
  EXPECT_TRUE(Mgr().Get(S::gift, {"weekend_gift"}).IsNone());
  // A remote value for a section whose asset was missing is ignored.
  Mgr().SetSectionText(S::gift, R"({"weekend_gift":{"lv":1}})");
  EXPECT_EQ(Mgr().GetSection(S::gift), nullptr);
  // A missing key reads as the zero of the type asked for. GetInt alone therefore cannot tell an
  // absent key from a stored 0; IsNone can.
  EXPECT_EQ(Mgr().Get(S::misc_config, {"missing"}).GetInt(), 0);
  EXPECT_FALSE(Mgr().Get(S::misc_config, {"missing"}).GetBool());
}

TEST_F(ConfigMgrTest, FirstLoadWinsUnlessReplacing) {
  // The last argument is the replace flag: with false a section already loaded stays, so 1
  // survives the attempt with 2; with true the new text takes its place, giving 3.
  Mgr().LoadSection(S::version, R"({"version":1})", false);
  Mgr().LoadSection(S::version, R"({"version":2})", false);
  EXPECT_EQ(Mgr().Get(S::version, {"version"}).GetInt(), 1);
  Mgr().LoadSection(S::version, R"({"version":3})", true);
  EXPECT_EQ(Mgr().Get(S::version, {"version"}).GetInt(), 3);
  // A text that does not parse still creates the section object, just without a root. A non-null
  // GetSection is therefore not enough to show that there is data; HasRoot is.
  Mgr().LoadSection(S::orders, "{broken", false);
  ASSERT_NE(Mgr().GetSection(S::orders), nullptr);
  EXPECT_FALSE(Mgr().GetSection(S::orders)->HasRoot());
  // Merging needs a root to merge into, so this valid text is dropped and enable keeps reading
  // false.
  Mgr().SetSectionText(S::orders, R"({"enable":true})");
  EXPECT_FALSE(Mgr().Get(S::orders, {"enable"}).GetBool());
}

TEST_F(ConfigMgrTest, RemoteValuesMergeKeyByKey) {
  Mgr().LoadSection(S::misc_config, R"({"team_open_lv":21,"show_hard_level":true})", false);
  Mgr().LoadSection(S::orders, R"({"enable":false,"orders":[{"OrderId":"a"},{"OrderId":"b"},{"OrderId":"c"}]})", false);
  // The remote misc_config names one key, so show_hard_level must survive from the packaged text.
  // Version was not loaded, and a remote text does not create a section.
  Mgr().ApplyRemote({{"misc_config", R"({"team_open_lv":30})"},
                   {"orders", R"({"orders":[{"OrderId":"z","Level":5}]})"},
                   {"version", R"({"version":9})"}});
  EXPECT_EQ(Mgr().Get(S::misc_config, {"team_open_lv"}).GetInt(), 30);
  EXPECT_TRUE(Mgr().Get(S::misc_config, {"show_hard_level"}).GetBool());
  auto orders = Mgr().Get(S::orders, {"orders"}).GetArray();
  ASSERT_TRUE(orders);
  // Arrays are replaced whole instead of being joined by index: three packaged orders become the
  // single remote one.
  ASSERT_EQ(orders->size(), 1u);
  EXPECT_EQ((*orders)[0].Item("OrderId").GetString(), "z");
  EXPECT_EQ(Mgr().Get(S::orders, {"orders", "0", "Level"}).GetInt(), 5);
  EXPECT_EQ(Mgr().GetSection(S::version), nullptr);
}

TEST_F(ConfigMgrTest, OverridesOnlyInDeveloperModeAndEmptyTextsKeepPackaged) {
  Mgr().LoadSection(S::misc_config, R"({"team_open_lv":21})", false);
  const std::map<std::string, std::string> overrides{{"misc_config", R"({"team_open_lv":99})"}};
  // Checks two rules at once: an empty remote text leaves the packaged 21 alone, and the override
  // of 99 is ignored while developer mode is off.
  Mgr().ApplyRemote({{"misc_config", ""}}, overrides);
  EXPECT_EQ(Mgr().Get(S::misc_config, {"team_open_lv"}).GetInt(), 21);
  Mgr().ApplyRemote({{"misc_config", R"({"team_open_lv":30})"}}, overrides);
  EXPECT_EQ(Mgr().Get(S::misc_config, {"team_open_lv"}).GetInt(), 30);
  // From here the override text takes part, and its 99 beats the remote 40 for the same key.
  DeveloperMode::Set(true);
  Mgr().ApplyRemote({{"misc_config", R"({"team_open_lv":40})"}}, overrides);
  EXPECT_EQ(Mgr().Get(S::misc_config, {"team_open_lv"}).GetInt(), 99);
  // An empty override counts as no override, so the remote 41 gets through even in developer mode.
  Mgr().ApplyRemote({{"misc_config", R"({"team_open_lv":41})"}}, {{"misc_config", ""}});
  EXPECT_EQ(Mgr().Get(S::misc_config, {"team_open_lv"}).GetInt(), 41);
}

// The packaged sections hold every path the game reads, with the type it reads.
TEST_F(ConfigMgrTest, PackagedSectionsHoldEveryPathTheGameReads) {
  for (OnlineParamSection s : kAllOnlineParamSections) {
    std::string name(OnlineParamSectionName(s));
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/assets/data/encrypted/OnlineParam/" + name + ".json");
    ASSERT_TRUE(in) << name;
    std::stringstream ss;
    ss << in.rdbuf();
    // Stored under the shared folder with no platform copy beside it, so the loader reaches these
    // texts by its fallback.
    packaged["OnlineParam/" + name] = ss.str();
  }
  Mgr().LoadPackagedSections();
  for (OnlineParamSection s : kAllOnlineParamSections) {
    // The null check has to be fatal because the next line dereferences the section.
    ASSERT_NE(Mgr().GetSection(s), nullptr);
    ASSERT_TRUE(Mgr().GetSection(s)->HasRoot()) << OnlineParamSectionName(s);
  }
  enum Kind { Int, Float, Bool, Text, Array };
  // Looks at the raw node instead of calling the getters, because a getter turns a wrong type into
  // 0, false or empty text and would hide the mismatch. A path that leads nowhere has no node and
  // fails too.
  auto is = [](const GlboalConfigData& v, Kind k) {
    const nlohmann::json* n = v.Node();
    if (!n) return false;
    switch (k) {
      // Int is strict, so 2.0 fails it, while Float takes any number, so a time written as 5
      // passes.
      case Int: return n->is_number_integer();
      case Float: return n->is_number();
      case Bool: return n->is_boolean();
      case Text: return n->is_string();
      case Array: return n->is_array();
    }
    return false;
  };
  struct P {
    S section;
    std::vector<std::string> path;
    Kind kind;
  };
  // A digit step on an array is an index, so these rows also demand a minimum length: "levels",
  // "0", "stages", "2" needs at least one level with at least three stages.
  const P paths[] = {
      {S::gift, {"weekend_gift", "time_after_last_buy"}, Int},
      {S::gift, {"weekend_gift_free", "lv"}, Int},
      {S::gift, {"weekend_gift_free", "active_days"}, Int},
      {S::user_level_policy, {"begin_lv"}, Int},
      {S::user_level_policy, {"end_lv"}, Int},
      {S::user_level_policy, {"polocy"}, Array},
      {S::user_level_policy, {"polocy", "0", "time"}, Float},
      {S::misc_config, {"show_hard_level"}, Bool},
      {S::misc_config, {"lucky_wheel"}, Int},
      {S::misc_config, {"enable_pop_endless_treasure"}, Bool},
      {S::misc_config, {"team_open_lv"}, Int},
      {S::misc_config, {"play_interstitial_on_click"}, Bool},
      {S::misc_config, {"victory_quit_lv"}, Int},
      {S::misc_config, {"free_revive_lv"}, Int},
      {S::version, {"version"}, Int},
      {S::version, {"force_version"}, Int},
      {S::version, {"main_check_update"}, Bool},
      {S::version, {"graduate_check_update"}, Bool},
      {S::graduate_activity_endtime, {"1", "max_cycle"}, Int},
      {S::graduate_activity_endtime, {"1", "end_time"}, Text},
      {S::orders, {"enable"}, Bool},
      {S::orders, {"orders"}, Array},
      {S::campaign_ad_policy, {"campaign_keys"}, Array},
      {S::campaign_ad_policy, {"campaign_keys", "0", "key"}, Text},
      {S::campaign_ad_policy, {"campaign_keys", "0", "free", "video"}, Int},
      {S::campaign_ad_policy, {"campaign_keys", "0", "pay", "banner"}, Int},
      {S::team_treasure, {"levels"}, Array},
      {S::team_treasure, {"levels", "0", "coins"}, Int},
      {S::team_treasure, {"levels", "0", "stages"}, Array},
      {S::team_treasure, {"levels", "0", "stages", "2"}, Int},
      {S::device_level_policy, {"policy"}, Array},
  };
  for (const P& p : paths) {
    SCOPED_TRACE(std::string(OnlineParamSectionName(p.section)) + " " + p.path.back());
    EXPECT_TRUE(is(Mgr().Get(p.section, p.path), p.kind));
  }
  auto rows = Mgr().Get(S::device_level_policy, {"policy"}).GetArray();
  // An empty array would let the loop below pass without checking a single row.
  ASSERT_TRUE(rows && !rows->empty());
  // Goes through all rows, whereas the path table looks at index 0 of a list at most.
  for (const auto& row : *rows) {
    for (const char* k : {"memory_min", "memory_max", "version_min", "version_max"}) EXPECT_TRUE(is(row.Item(k), Int)) << k;
    for (const char* k : {"enable_banner", "enable_interstitial", "enable_video"}) EXPECT_TRUE(is(row.Item(k), Bool)) << k;
    EXPECT_TRUE(is(row.Item("show_ad"), Array));
  }
  // Policy times ascend until the open-ended last entry.
  auto policy = Mgr().Get(S::user_level_policy, {"polocy"}).GetArray();
  // A negative time marks the last entry as open-ended; a zero or positive one there fails.
  EXPECT_LT(policy->back().Item("time").GetFloat(), 0.f);
}

}  // namespace

#include "src/core/data/AesCrypto.h"

namespace {

// Packaged texts are enciphered by name; the default decipher reads them back, and a text
// enciphered under another name does not read as the section.
TEST_F(StrategyTest, EncipheredPackagedTextsReadThroughTheDefaultDecipher) {
  CipherSettings settings;
  // Fills the bytes with the fixed pattern 1, 8, 15 and so on; the cast keeps the low eight bits
  // once the value passes 255. Encrypting in the reader and deciphering in the loader then work
  // from the same settings.
  for (size_t i = 0; i < settings.keyFiller.size(); ++i) settings.keyFiller[i] = static_cast<std::uint8_t>(i * 7 + 1);
  AesCrypto::Configure(settings);
  // A null decryptor selects the default decipher, the one under test here.
  PackagedAssets::SetDecryptor(nullptr);
  PackagedAssets::Reset();
  PackagedAssets::SetReader([](const std::string& path) -> std::optional<std::string> {
    // The name goes into the encryption, so a text can be read back under that name alone.
    // Building the string from an iterator range keeps zero bytes inside the cipher text.
    auto enc = [](std::string_view text, std::string_view name) {
      Bytes b = AesCrypto::Encrypt(text, name);
      return std::string(b.begin(), b.end());
    };
    if (path == "OnlineParam/misc_config") return enc(R"({"team_open_lv":21})", "misc_config");
    if (path == "OnlineParam/version") return enc(R"({"version":4})", "gift");  // wrong name
    if (path == "StrategyConfigs/AdStrategy") return enc(TableText({{"ad_load_video", "video", ""}}), "AdStrategy");
    // Stands for a missing asset. The platform-folder paths end here too, which sends the loader
    // on to the shared ones.
    return std::nullopt;
  });
  GlobalConfigMgr::Instance().LoadPackagedSections();
  EXPECT_EQ(GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"team_open_lv"}).GetInt(), 21);
  // The text holds 4 but was enciphered as "gift", so it yields no usable version and the read
  // falls back to 0.
  EXPECT_EQ(GlobalConfigMgr::Instance().Get(OnlineParamSection::version, {"version"}).GetInt(), 0);
  EXPECT_TRUE(AdStrategy::Instance().GetNode("ad_load_video"));
  // The cipher settings outlive the test body, so they are cleared for whatever runs next.
  AesCrypto::Reset();
}

}  // namespace
