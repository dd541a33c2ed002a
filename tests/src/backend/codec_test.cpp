// Message encoding: request bodies by position, the response frame, the launch reader, and a
// randomized decoder run over malformed bodies.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "tests/src/backend/TestSupport.h"

using namespace velmora;
using backend_test::Bytes;
using backend_test::Raw;
using backend_test::Values;
using nlohmann::json;

namespace {

// Encodes and decodes in memory without a server, so port 1 merely fills the configuration. Init
// matters all the same: requests take the project id, language, version and similar values from
// it.
class Codec : public ::testing::Test {
 protected:
  void SetUp() override {
    VelmoraSdk::Init(backend_test::GameConfig("127.0.0.1", 1));
    log = std::make_unique<backend_test::SdkLogCapture>();
  }
  template <typename T>
  T Decode(const std::vector<uint8_t>& bytes) {
    return CustomFormatter::Deserialize<T>(bytes);
  }
  LogCapture quiet{false};  // the engine log, kept off the console
  std::unique_ptr<backend_test::SdkLogCapture> log;
};

// A reader fills its payload only if the code is the one that carries it for that reply and the
// next value is not nil. Otherwise the payload stays unset and the value there is not checked, as
// "x" under 404 shows.
TEST_F(Codec, ResponseFrameStopsOnNilOrForeignCode) {
  auto nil = Decode<Res_UserUidLogin>(Bytes({200, nullptr}));
  EXPECT_EQ(nil.code, 200);
  EXPECT_FALSE(nil.serverUserInfo);

  auto foreign = Decode<Res_UserUidLogin>(Bytes({404, "x"}));
  EXPECT_EQ(foreign.code, 404);
  EXPECT_FALSE(foreign.serverUserInfo);

  // A code-only reader accepts a one-element array; a reader that looks further does not.
  EXPECT_EQ(Decode<Res_UserDelete>(Bytes({404})).code, 404);
  // Throws although 404 carries no payload: this reader looks at the second value whatever the
  // code is.
  EXPECT_THROW(Decode<Res_UserUidLogin>(Bytes({404})), DecodeError);
  EXPECT_EQ(Decode<Res_UserDelete>(Bytes({200, "anything"})).code, 200);

  // Payload codes: 100 for save, override and bind; 200 for the others.
  auto save = Decode<Res_UserSaveData>(Bytes({100, {"u1", "d"}}));
  ASSERT_TRUE(save.serverUserInfo);
  EXPECT_EQ(save.serverUserInfo->userId, "u1");
  EXPECT_EQ(save.serverUserInfo->data, "d");
  EXPECT_FALSE(Decode<Res_UserUidLogin>(Bytes({100, {"u1", "d"}})).serverUserInfo);
  EXPECT_FALSE(Decode<Res_UserSaveData>(Bytes({200, {"u", "{}"}})).serverUserInfo);

  // A nil inside the record leaves just that field unset, and values after the record are ignored.
  auto nilData = Decode<Res_UserUidLogin>(Bytes({200, {"u", nullptr}, "extra", 7}));
  ASSERT_TRUE(nilData.serverUserInfo);
  EXPECT_FALSE(nilData.serverUserInfo->data);
  EXPECT_TRUE(log->Has("### Res_UserUidLogin Deserialize"));
}

TEST_F(Codec, TypeMismatchesAndShortBodiesFail) {
  const std::vector<std::vector<uint8_t>> bad = {
      {},                                  // empty
      Bytes("not an array"),               // wrong outer type
      Bytes({"200", nullptr}),             // str where the code is read
      Bytes({200, {1, 2}}),                // int where a text is read
      Bytes({200, {"u"}}),                 // record runs past the end
      Bytes({200.5, nullptr}),             // float code
      Bytes({int64_t{1} << 40, nullptr}),  // code does not fit 32 bits
  };
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_THROW(Decode<Res_UserUidLogin>(bad[i]), DecodeError) << i;
  // Truncated: the header promises more than the body holds.
  auto full = Bytes({200, {"user", "data"}});
  // The full body is 14 bytes: 1 for the outer header, 2 for 200, 1 for the inner header and 5 for
  // each text. So n runs from 1 to 13, and the longest cut lacks only the last letter of "data".
  // The empty body is already in the table above.
  for (size_t n = 1; n < full.size(); ++n)
    EXPECT_THROW(Decode<Res_UserUidLogin>(std::vector<uint8_t>(full.begin(), full.begin() + n)), DecodeError) << n;
  // A forged count far beyond the body is refused without allocating for it.
  std::vector<uint8_t> forged = {0xdd, 0xff, 0xff, 0xff, 0xff, 0xcc, 0xc8};
  EXPECT_THROW(Decode<Res_UserUidLogin>(forged), DecodeError);
}

TEST_F(Codec, AccountRequestsInWireOrder) {
  Req_UserUidLogin login;
  login.uid = "dev1";
  login.uidCategory = "deviceId";
  EXPECT_EQ(Values(CustomFormatter::Serialize(login)),
            json({"Brevalle", "DE", 2, 1, "1.2.3", "dev1", "A", "default", "campaign_1", "deviceId"}));
  EXPECT_TRUE(log->Has("### Req_UserUidLogin Serialize"));

  Req_UserUidBind bind;
  bind.userId = "u";
  bind.uid = "fb1";
  bind.uidCategory = "facebook";
  // Bind writes the category before the uid, while login has the uid first and the category last.
  // Both are texts, so a swap would still encode; the comparison by position is what reveals it.
  EXPECT_EQ(Values(CustomFormatter::Serialize(bind)), json({"Brevalle", "u", "facebook", "fb1", "1.2.3", 2, 1}));

  Req_UserSaveData save;
  save.userId = "u";
  save.data = "{}";
  EXPECT_EQ(Values(CustomFormatter::Serialize(save)), json({"Brevalle", "u", "{}", 2}));

  EXPECT_EQ(Values(CustomFormatter::Serialize(Req_UserRegister())),
            json({"Brevalle", "DE", 2, 1, "1.2.3", "A", "default", "campaign_1"}));

  // An absent text cannot be written.
  login.uidCategory.reset();
  EXPECT_THROW(CustomFormatter::Serialize(login), EncodeError);
}

TEST_F(Codec, LaunchRequestKeyListRules) {
  Req_Launch req;
  req.userId = "u";
  LaunchParams p;
  p.keyList = std::vector<int32_t>{};
  p.topCategoryList = std::vector<int32_t>{1, 2};
  p.configMd5Dict = std::map<int32_t, Text>{{1, "abc"}};
  req.launchParams = p;
  // Empty key list: the body ends right after it, whatever else is set.
  EXPECT_EQ(Values(CustomFormatter::Serialize(req)), json({"Brevalle", "u", "DE", 2, 1, json::array()}));

  p.keyList = std::vector<int32_t>{4};
  p.topCategoryList.reset();
  p.configMd5Dict.reset();
  // The request holds its own copy of the parameters, so changes to p take effect only after it is
  // assigned again.
  req.launchParams = p;
  // With a key in the list, the two absent collections are still written, as empty arrays. The
  // body then has eight values, against six when the key list is empty.
  EXPECT_EQ(Values(CustomFormatter::Serialize(req)),
            json({"Brevalle", "u", "DE", 2, 1, {4}, json::array(), json::array()}));

  p.keyList = std::vector<int32_t>{2, 7};
  p.topCategoryList = std::vector<int32_t>{1, 4};
  p.configMd5Dict = std::map<int32_t, Text>{{1, "m1"}, {3, "m3"}};
  req.launchParams = p;
  // The dictionary is expected as an array of [key, text] pairs, not as a map. Values would show a
  // map as "<other>", and the comparison would fail.
  EXPECT_EQ(Values(CustomFormatter::Serialize(req)),
            json({"Brevalle", "u", "DE", 2, 1, {2, 7}, {1, 4}, {{1, "m1"}, {3, "m3"}}}));
}

TEST_F(Codec, LaunchReplySections) {
  Raw r;
  // The nine entries have the keys 9, 1, 2, 3, 4, 5, 6, 7 and 8, in this order. The count has to
  // follow when a section is added or removed.
  r.Arr(2).Int(200).Map(9);
  // Placed first on purpose of order: if the skip stopped short inside this nested value, the
  // remainder would be read as the next key and upset the sections after it.
  r.Int(9).Json({{1, {2, {3, "deep"}}}, {{"k", {true, nullptr}}}});  // unknown: skipped whole
  r.Int(1).Int(1700000000123);
  // Section 2 is a refresh time followed by a map from category to rows. Keys 1 and 4 in the next
  // two lines belong to that inner map; the outer key 4, the strategies, comes later. Category 1
  // has rows of four texts and fills topInfoDictionary, category 4 has rows of six values and
  // fills teamTopInfoDictionary.
  r.Int(2).Int(600).Map(2);
  r.Int(1).Arr(2).Json({"md5a", "teamA", "t1", "{\"level\":3}"}).Json(json::array());
  r.Int(4).Arr(2).Json(json::array()).Json({"t9", "Nine", "logo9", 3, 30, 900});
  r.Int(3).Arr(3).Nil().Json({"m1", 6, "c1", 0, 5}).Json({"m2", 1, nullptr, 2, 6});
  r.Int(4).Arr(1).Json({"s1", 2, 100, 200, 300, 400, {"{\"a\":1}", nullptr}});
  r.Int(5).Json({"u1", nullptr});
  // The team id arrives wrapped in a one-element array, not as a bare text.
  r.Int(6).Json({"team7"});
  r.Int(7).Arr(1).Json({1, true, "md5", "value"});
  r.Int(8).Arr(1).Json({2, "code8", 1, 60, 30});
  auto res = Decode<Res_Launch>(r.Bytes());
  EXPECT_EQ(res.code, 200);
  EXPECT_EQ(res.serverTime, 1700000000123);
  EXPECT_EQ(res.refreshSecond, 600);
  // ASSERT rather than EXPECT wherever the lines below dereference or index the result, so a
  // missing section ends the test instead of reading an empty optional.
  ASSERT_TRUE(res.topInfoDictionary && res.teamTopInfoDictionary);
  ASSERT_EQ(res.topInfoDictionary->at(1).size(), 1u);
  EXPECT_EQ(res.topInfoDictionary->at(1)[0].teamName, "teamA");
  EXPECT_EQ(res.topInfoDictionary->at(1)[0].topData, "{\"level\":3}");
  ASSERT_EQ(res.teamTopInfoDictionary->at(4).size(), 1u);  // the empty element added nothing
  EXPECT_EQ(res.teamTopInfoDictionary->at(4)[0].score, 900);
  ASSERT_TRUE(res.userEmailsList);
  ASSERT_EQ(res.userEmailsList->size(), 2u);  // the nil was skipped
  EXPECT_EQ((*res.userEmailsList)[0].category, 6);
  EXPECT_FALSE((*res.userEmailsList)[1].content);
  ASSERT_TRUE(res.userStrategyList);
  EXPECT_EQ((*res.userStrategyList)[0].baseEndTime, 400);
  // Nil is treated differently by place: in the mail list it is dropped, here it stays as an unset
  // entry and counts towards the size, and in place of a whole strategy it fails the decode.
  ASSERT_EQ((*res.userStrategyList)[0].strategyInfoList.size(), 2u);
  EXPECT_FALSE((*res.userStrategyList)[0].strategyInfoList[1]);
  ASSERT_TRUE(res.serverUserInfo);
  EXPECT_EQ(res.userTeamId, "team7");
  ASSERT_TRUE(res.configInfoList);
  EXPECT_TRUE((*res.configInfoList)[0].isUpdate);
  ASSERT_TRUE(res.seniorGroupInfoList);
  EXPECT_EQ((*res.seniorGroupInfoList)[0].code, "code8");
}

TEST_F(Codec, LaunchReplyEdgeCases) {
  // Only key 4 with an empty array: nothing is set.
  auto empty = Decode<Res_Launch>(Raw().Arr(2).Int(200).Map(1).Int(4).Arr(0).Bytes());
  // An empty strategy array leaves the list unset, not present and empty.
  EXPECT_FALSE(empty.userStrategyList);
  EXPECT_EQ(empty.serverTime, 0);
  EXPECT_FALSE(empty.topInfoDictionary);

  // [200, nil]: code and no sections.
  EXPECT_EQ(Decode<Res_Launch>(Bytes({200, nullptr})).code, 200);
  // A key that arrives twice: the later value wins.
  auto twice = Decode<Res_Launch>(Raw().Arr(2).Int(200).Map(2).Int(1).Int(5).Int(1).Int(9).Bytes());
  EXPECT_EQ(twice.serverTime, 9);
  // A nil strategy element fails the whole decode.
  EXPECT_THROW(Decode<Res_Launch>(Raw().Arr(2).Int(200).Map(1).Int(4).Arr(1).Nil().Bytes()), DecodeError);
  // Section 2 takes two values after its key: a generic map reader would go wrong here.
  auto tops = Decode<Res_Launch>(
      Raw().Arr(2).Int(200).Map(2).Int(2).Int(30).Map(0).Int(1).Int(77).Bytes());
  // After the code the map holds 2, 30, {}, 1, 77. Taking 30 as the whole value of key 2 would
  // make the empty map the next key, and the server time would be lost.
  EXPECT_EQ(tops.refreshSecond, 30);
  EXPECT_EQ(tops.serverTime, 77);
  // An empty map gives a dictionary that is present but empty, unlike the empty strategy array
  // above.
  EXPECT_TRUE(tops.topInfoDictionary && tops.topInfoDictionary->empty());
  // A str where a count is expected.
  EXPECT_THROW(Decode<Res_Launch>(Raw().Arr(2).Int(200).Map(1).Int(3).Str("x").Bytes()), DecodeError);
}

TEST_F(Codec, ServiceAndTransactionReaders) {
  // The time is read whatever the code is, here 500, and so a nil in its place is an error even
  // with 200.
  auto time = Decode<Res_QueryServerTime>(Bytes({500, 1234}));
  EXPECT_EQ(time.code, 500);
  EXPECT_EQ(time.curServerTime, 1234);
  EXPECT_THROW(Decode<Res_QueryServerTime>(Bytes({200, nullptr})), DecodeError);

  EXPECT_TRUE(Decode<Res_QueryConfigInfo>(Bytes({200, json::array()})).configInfoList.empty());
  // This list is not optional, so nil and an empty array look the same to the caller. The
  // multi-transaction reply below keeps them apart: empty array present, nil unset.
  EXPECT_TRUE(Decode<Res_QueryConfigInfo>(Bytes({500, nullptr})).configInfoList.empty());
  EXPECT_THROW(Decode<Res_QueryConfigInfo>(Bytes({200})), DecodeError);

  auto version = Decode<Res_QueryVersionUpdateInfo>(Bytes({200, false, 0, nullptr, nullptr}));
  EXPECT_FALSE(version.isUpdate);
  EXPECT_FALSE(version.title);

  auto multi = Decode<Res_QueryMultiTransaction>(Bytes({200, json::array()}));
  ASSERT_TRUE(multi.transactionInfos);
  EXPECT_TRUE(multi.transactionInfos->empty());
  EXPECT_FALSE(Decode<Res_QueryMultiTransaction>(Bytes({200, nullptr})).transactionInfos);
  EXPECT_EQ(Decode<Res_CreateTransaction>(Bytes({200, "{\"id\":1}"})).transactionInfo, "{\"id\":1}");
  EXPECT_THROW(Decode<Res_WeChatQuerySession>(Bytes({200})), DecodeError);

  Req_QueryMultiTransaction q;
  q.userId = "u";
  q.transactionIdList = std::vector<Text>{};
  EXPECT_EQ(Values(CustomFormatter::Serialize(q)), json({"Brevalle", "u", json::array()}));

  Req_QueryConfigInfo c;
  c.userId = "u";
  // The list was never set and is written as an empty array, whereas an absent text makes the
  // encoder throw.
  EXPECT_EQ(Values(CustomFormatter::Serialize(c)), json({"Brevalle", 2, 1, "1.2.3", "u", "DE", json::array()}));
}

TEST_F(Codec, DataEventBatchHasNoLeadingProjectId) {
  Req_DataEvent req;
  req.dataEventList.push_back(DataEvent{"Brevalle", "u", "{}", "e"});
  // Three levels of brackets: the list of top-level values, the batch as its single value, and one
  // event record of four texts.
  EXPECT_EQ(Values(CustomFormatter::Serialize(req)), json({{{"Brevalle", "u", "{}", "e"}}}));
}

TEST_F(Codec, ScrambleIsItsOwnInverse) {
  ASSERT_TRUE(VelmoraConfig::LoadFrom(backend_test::SettingsPath()));
  EXPECT_TRUE(HttpTools::Encode(std::vector<uint8_t>{}).empty());
  // Covers each possible byte value once, 0 to 255.
  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
  auto once = HttpTools::Encode(all);
  // A function that returned its input unchanged would also be its own inverse, so this check is
  // what rules that out.
  EXPECT_NE(once, all);
  EXPECT_EQ(HttpTools::Encode(once), all);
}

// Many malformed bodies through every reader: each decodes or throws DecodeError, nothing else.
TEST_F(Codec, RandomizedMalformedBodiesNeverCrash) {
  // Readers log as they decode, and 1,800 bodies through 31 readers make 55,800 decodes.
  VelmoraSdk::SetLogStatus(false);
  // The fixed seed yields the same sequence of numbers in every run, so a failure can be repeated.
  std::mt19937 rng(20261230);
  // The lambda receives itself as self, because it cannot refer to its own name while its type is
  // still being deduced.
  auto randomValue = [&](auto&& self, Raw& r, int depth) -> void {
    // Kinds 6 to 8 open an array or a map. Values start at depth 1, so containers occur at depths
    // 1 to 3, and from depth 4 only plain values are drawn, which ends the recursion.
    int kind = static_cast<int>(rng() % (depth > 3 ? 6 : 9));
    switch (kind) {
      case 0: r.Nil(); break;
      case 1: r.Int(static_cast<int64_t>(rng() % 400) - 50); break;
      // Shifts a 32-bit number left by 20, giving values below 2^52: mostly too large for a 32-bit
      // field, yet within int64.
      case 2: r.Int(static_cast<int64_t>(rng()) << 20); break;
      case 3: r.Str(std::string(rng() % 6, 'a')); break;
      case 4: r.Bool(rng() % 2); break;
      case 5: r.Int(200); break;
      case 6:
      case 7: {
        uint32_t n = rng() % 6;
        r.Arr(n);
        for (uint32_t i = 0; i < n; ++i) self(self, r, depth + 1);
        break;
      }
      default: {
        uint32_t n = rng() % 4;
        r.Map(n);
        for (uint32_t i = 0; i < n; ++i) {
          // Keys 0 to 9 cover launch sections 1 to 8 and leave 0 and 9 as unknown ones.
          r.Int(rng() % 10);
          self(self, r, depth + 1);
        }
      }
    }
  };
  auto all = [&](const std::vector<uint8_t>& body) {
    // The argument serves only to name the reply type. Catching DecodeError alone is the point: an
    // exception of another type escapes and fails the test.
    auto one = [&](auto tag) {
      using T = decltype(tag);
      try {
        (void)CustomFormatter::Deserialize<T>(body);
      } catch (const DecodeError&) {
      }
    };
    one(Res_UserUidLogin());
    one(Res_UserSaveData());
    one(Res_UserDelete());
    one(Res_Launch());
    one(Res_QueryServerTime());
    one(Res_QueryConfigInfo());
    one(Res_QueryVersionUpdateInfo());
    one(Res_OperationStatus());
    one(Res_CreateTransaction());
    one(Res_QueryTransaction());
    one(Res_QueryMultiTransaction());
    one(Res_WeChatQuerySession());
    one(Res_DataEvent());
    one(Res_DownloadArchive());
    one(Res_TeamCreate());
    one(Res_TeamJoin());
    one(Res_TeamQueryInfo());
    one(Res_TeamAddAdmin());
    one(Res_TeamQuery());
    one(Res_TeamLeave());
    one(Res_TeamQueryMsg());
    one(Res_TeamChat());
    one(Res_GroupInfo());
    one(Res_SeniorGroup());
    one(Res_SeniorGroupAward());
    one(Res_TopInfo());
    one(Res_FameInfo());
    one(Res_EmailQuery());
    one(Res_TeamBattleInfo());
    one(Res_TeamTreasureInfo());
    one(Res_QueryUserTeamData());
  };
  const auto start = std::chrono::steady_clock::now();
  int bodies = 0;
  for (int i = 0; i < 450; ++i) {
    Raw r;
    // Mostly frames that look like replies (an array with a code), so readers get deep.
    uint32_t n = 1 + rng() % 5;
    // About two thirds of the frames get 200 and the rest 100, the two codes under which the
    // readers tested above go on to a payload.
    r.Arr(n).Int(rng() % 3 ? 200 : 100);
    for (uint32_t k = 1; k < n; ++k) randomValue(randomValue, r, 1);
    std::vector<uint8_t> body = r.Bytes();
    all(body);
    // Truncations and byte flips of the same body.
    all(std::vector<uint8_t>(body.begin(), body.begin() + rng() % (body.size() + 1)));
    std::vector<uint8_t> flipped = body;
    // The body has at least a header and a code, so the modulus is never zero. Positions may
    // repeat, so up to three bytes change.
    for (int f = 0; f < 3; ++f) flipped[rng() % flipped.size()] = static_cast<uint8_t>(rng());
    all(flipped);
    std::vector<uint8_t> noise(rng() % 24);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    all(noise);
    bodies += 4;
  }
  // 450 rounds with four bodies each: as built, cut, altered and pure noise.
  EXPECT_EQ(bodies, 1800);
  // The time limit makes the test fail if readers spend long on forged counts, even when they
  // throw the right error in the end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
