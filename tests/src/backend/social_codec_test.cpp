// Readers and writers of teams, the team board, groups, leaderboards, mail and team events.
#include <gtest/gtest.h>

#include "tests/src/backend/TestSupport.h"

using namespace velmora;
using backend_test::Bytes;
using backend_test::Raw;
using backend_test::Values;
using nlohmann::json;

namespace {

class SocialCodec : public ::testing::Test {
 protected:
  // The tests only turn bytes into records and requests into bytes, so no server is started for
  // this address. The expected "Brevalle" and "de" further down are set on no request object; they
  // come from outside it.
  void SetUp() override { VelmoraSdk::Init(backend_test::GameConfig("127.0.0.1", 1)); }
  LogCapture quiet{false};  // the engine log, kept off the console
  template <typename T>
  T Decode(const std::vector<uint8_t>& bytes) {
    // A DecodeError passes straight through, which is what the EXPECT_THROW checks rely on.
    return CustomFormatter::Deserialize<T>(bytes);
  }
};

// Writes eleven values, the last being only the header of the member map. The caller must follow
// with exactly that many key and value pairs, and with the admin list where the answer has one.
Raw& TeamValues(Raw& r, uint32_t members) {
  r.Str("t1").Str("logo").Str("Name").Nil().Int(30).Int(5).Int(100).Int(7).Str("leader").Int(1).Map(members);
  return r;
}

TEST_F(SocialCodec, TeamReaders) {
  Raw create;
  // Twelve is the code plus the eleven of TeamValues. The info answer below ends with an admin
  // list as well, hence its 13.
  create.Arr(12).Int(1005);
  TeamValues(create, 2).Str("m1").Str("{}").Str("m1").Str("{\"second\":1}");
  auto c = Decode<Res_TeamCreate>(create.Bytes());
  EXPECT_EQ(c.code, 1005);  // create carries the team with 1005 too
  EXPECT_EQ(c.team.id, "t1");
  EXPECT_FALSE(c.team.description);
  ASSERT_TRUE(c.team.memberDictionary);
  EXPECT_EQ(c.team.memberDictionary->at("m1"), "{\"second\":1}");  // a repeated key keeps the later value
  EXPECT_FALSE(c.team.adminList);

  // A join with 1007 reads no team values; a join holding only the code does not decode.
  EXPECT_FALSE(Decode<Res_TeamJoin>(Bytes({1007, "t1"})).team.id);
  // Unlike a join, a leave consists of the code alone, so the same one-value answer decodes there.
  EXPECT_THROW(Decode<Res_TeamJoin>(Bytes({200})), DecodeError);
  EXPECT_EQ(Decode<Res_TeamLeave>(Bytes({200})).code, 200);
  // A nil in place of the team values is accepted and leaves the team unset, whereas a missing
  // value is an error.
  EXPECT_FALSE(Decode<Res_TeamCreate>(Bytes({200, nullptr})).team.id);

  Raw info;
  info.Arr(13).Int(200);
  TeamValues(info, 0).Arr(0);
  auto i = Decode<Res_TeamQueryInfo>(info.Bytes());
  EXPECT_FALSE(i.team.memberDictionary);  // empty map and list: absent, not empty
  EXPECT_FALSE(i.team.adminList);
  Raw nilKey;
  nilKey.Arr(13).Int(200);
  // Nil stands for an absent value elsewhere, but as a map key it makes the whole answer
  // undecodable.
  TeamValues(nilKey, 1).Nil().Str("x").Arr(0);
  EXPECT_THROW(Decode<Res_TeamQueryInfo>(nilKey.Bytes()), DecodeError);

  // Here an empty admin list stays present, unlike in the info answer above; only nil makes it
  // absent. Code that tells "no admins" from "not sent" depends on this.
  auto admins = Decode<Res_TeamAddAdmin>(Bytes({200, json::array()}));
  ASSERT_TRUE(admins.adminList);
  EXPECT_TRUE(admins.adminList->empty());
  EXPECT_FALSE(Decode<Res_TeamRemoveAdmin>(Bytes({1005, nullptr})).adminList);

  // Five values per element whatever the element's count says.
  auto q = Decode<Res_TeamQuery>(Raw().Arr(2).Int(200).Arr(1).Arr(9).Str("a").Nil().Str("n").Int(30).Int(4).Bytes());
  // The header claims nine values but five follow. A reader that trusted the count would run past
  // the end of the bytes instead of taking 4 as the member count.
  ASSERT_EQ(q.teamBaseInfoList.size(), 1u);
  EXPECT_EQ(q.teamBaseInfoList[0].curMemberCount, 4);
  EXPECT_TRUE(Decode<Res_TeamSearch>(Bytes({200, json::array()})).teamBaseInfoList.empty());
}

TEST_F(SocialCodec, TeamRequests) {
  Req_TeamEdit edit;
  edit.userId = "u";
  // The struct takes the minimum level before the status, the wire the other way round: 10, 2 goes
  // out as 2, 10. Two different numbers are needed to notice a swap.
  edit.editTeamParams = EditTeamParams{"L", "D", 10, 2};
  EXPECT_EQ(Values(CustomFormatter::Serialize(edit)), json({"Brevalle", "u", "L", "D", 2, 10}));  // status first
  Req_TeamCreate create;
  create.userId = "u";
  create.createTeamParams = CreateTeamParams{"L", "N", "D", 1, 3, ""};
  EXPECT_EQ(Values(CustomFormatter::Serialize(create)), json({"Brevalle", "u", "L", "N", "D", 1, 3, ""}));
  Req_TeamQueryInfo info;
  info.teamId = "T";
  EXPECT_EQ(Values(CustomFormatter::Serialize(info)), json({"Brevalle", 2, "T"}));
  Req_TeamApplyHelps help;
  help.userId = "u";
  help.helpLimit = 5;
  help.param = "{}";
  EXPECT_EQ(Values(CustomFormatter::Serialize(help)), json({"Brevalle", "u", 5, "{}"}));
  // The two treasure requests order their ids differently: completing sends user then treasure,
  // the history sends treasure then user. Distinct letters make a mix-up visible.
  Req_CompleteTeamTreasure done;
  done.treasureId = "T";
  done.userId = "U";
  EXPECT_EQ(Values(CustomFormatter::Serialize(done)), json({"Brevalle", "U", "T"}));
  Req_QueryHistoryTeamTreasureInfo hist;
  hist.treasureId = "T";
  hist.userId = "U";
  EXPECT_EQ(Values(CustomFormatter::Serialize(hist)), json({"Brevalle", "T", "U"}));
}

TEST_F(SocialCodec, BoardReaders) {
  // With the update flag false the last value is not read as messages. It does not have the six
  // values of a message row, and decoding still succeeds with an empty list.
  auto unchanged = Decode<Res_TeamQueryMsg>(Bytes({200, 99, "digest", false, {{"more"}}}));
  EXPECT_EQ(unchanged.teamMsgMd5, "digest");
  EXPECT_FALSE(unchanged.isUpdate);
  EXPECT_TRUE(unchanged.teamMsgList.empty());
  auto updated = Decode<Res_TeamQueryMsg>(Bytes({200, 99, "d2", true, {{"m1", 5, "s", nullptr, "{}", 7}}}));
  ASSERT_EQ(updated.teamMsgList.size(), 1u);
  EXPECT_FALSE(updated.teamMsgList[0].senderNickname);
  EXPECT_EQ(updated.teamMsgList[0].createTime, 7);
  // Nil after the code gives an empty board, but leaving the second value out altogether is a
  // decode error.
  auto chat = Decode<Res_TeamChat>(Bytes({1005, nullptr}));
  EXPECT_EQ(chat.code, 1005);
  EXPECT_TRUE(chat.teamMsgList.empty());
  EXPECT_THROW(Decode<Res_TeamChat>(Bytes({200})), DecodeError);
  EXPECT_EQ(Decode<Res_TeamGivingLife>(Bytes({200})).code, 200);
}

TEST_F(SocialCodec, GroupReaders) {
  auto g = Decode<Res_GroupInfo>(Raw().Arr(4).Int(200).Str("g1").Map(0).Int(3).Bytes());
  EXPECT_EQ(g.groupId, "g1");
  ASSERT_TRUE(g.memberInfoDict);
  EXPECT_EQ(g.level, 3);
  // Same bytes as before except for the nil id. It ends the reading: the map stays absent and the
  // level is 0 although 3 was sent. With an id, the empty map above counts as present, unlike a
  // team's member map.
  auto nilId = Decode<Res_GroupInfo>(Raw().Arr(4).Int(200).Nil().Map(0).Int(3).Bytes());
  EXPECT_FALSE(nilId.groupId);
  EXPECT_FALSE(nilId.memberInfoDict);
  EXPECT_EQ(nilId.level, 0);

  Raw senior;
  // The second value is itself a pair: the group with its ten values, then the ranking with three.
  // The ranking's members come as an array of pairs, not a map, so their order carries meaning; a
  // sorted container would put "a" before "b".
  senior.Arr(2).Int(200).Arr(2);
  senior.Arr(10).Str("sg").Str("code").Int(1).Int(2).Int(50).Int(600).Int(300).Map(0).Map(0).Map(0);
  senior.Arr(3).Map(0).Arr(2).Json({"b", "1"}).Json({"a", "2"}).Int(4);
  auto s = Decode<Res_SeniorGroup>(senior.Bytes());
  ASSERT_TRUE(s.seniorGroup && s.seniorGroupTop);
  EXPECT_EQ(s.seniorGroup->maxMemberCount, 50);
  ASSERT_EQ(s.seniorGroupTop->memberInfoDict.entries.size(), 2u);
  EXPECT_EQ(s.seniorGroupTop->memberInfoDict.entries[0].first, "b");  // arrival order
  EXPECT_EQ(s.seniorGroupTop->userTopIndex, 4);

  auto none = Decode<Res_SeniorGroupAward>(Bytes({404, nullptr}));
  EXPECT_TRUE(none.awardInfoDict.empty());
  // Position decides the key: the second value becomes "group", the third "top". A nil item still
  // makes an entry, only without an item id, while the nil answer above makes no entry at all.
  auto award = Decode<Res_SeniorGroupAward>(Bytes({200, {1, "item"}, {2, nullptr}}));
  EXPECT_EQ(award.awardInfoDict.at("group").awardItemId, "item");
  EXPECT_FALSE(award.awardInfoDict.at("top").awardItemId);
  EXPECT_EQ(Decode<Res_GroupSaveData>(Bytes({200})).code, 200);

  Req_GroupJoin join;
  join.userId = "u";
  join.startTime = 1000;
  join.endTime = 2000;
  join.data = "{}";
  join.category = 2;
  // The 2 after the game and the closing 0 are not set by this test; the category is the 2 next to
  // last.
  EXPECT_EQ(Values(CustomFormatter::Serialize(join)), json({"Brevalle", 2, "u", 1000, 2000, "{}", 2, 0}));
}

TEST_F(SocialCodec, LeaderboardAndMailReaders) {
  Raw top;
  top.Arr(4).Int(200).Int(300).Map(2);
  // The list under key 2 has four-value player rows and lands in topInfoDictionary. The one under
  // key 5 has six-value team rows and lands in teamTopInfoDictionary, where the empty first
  // element is dropped, leaving one row.
  top.Int(2).Arr(1).Json({"md5", "team", "tid", "{}"});
  top.Int(5).Arr(2).Arr(0).Json({"t", "n", "l", 1, 2, 3});
  // Too large for 32 bits, so the time must be read as a 64-bit value.
  top.Int(1767052800000);
  auto t = Decode<Res_TopInfo>(top.Bytes());
  EXPECT_EQ(t.refreshSecond, 300);
  EXPECT_EQ(t.topInfoDictionary.at(2)[0].teamId, "tid");
  EXPECT_EQ(t.teamTopInfoDictionary.at(5).size(), 1u);
  EXPECT_EQ(t.curServerTime, 1767052800000);

  // Each fame member is a map with one pair, id to data. An empty map still yields a member, just
  // without an id, whereas empty leaderboard rows are skipped.
  auto fame = Decode<Res_FameInfo>(Raw().Arr(2).Int(200).Map(1).Int(1).Arr(2).Map(1).Str("k").Str("v").Map(0).Bytes());
  ASSERT_EQ(fame.fameInfosList.size(), 1u);
  ASSERT_EQ(fame.fameInfosList[0].fameMemberInfoList.size(), 2u);
  EXPECT_EQ(fame.fameInfosList[0].fameMemberInfoList[0].md5UserId, "k");
  EXPECT_FALSE(fame.fameInfosList[0].fameMemberInfoList[1].md5UserId);

  EXPECT_FALSE(Decode<Res_EmailQuery>(Bytes({200, json::array()})).userEmailsList);
  // The nil element is dropped, so one mail remains from two elements.
  auto mails = Decode<Res_EmailQuery>(Bytes({200, {nullptr, {"id", 6, "c", 0, 9}}}));
  ASSERT_TRUE(mails.userEmailsList);
  ASSERT_EQ(mails.userEmailsList->size(), 1u);
  EXPECT_EQ((*mails.userEmailsList)[0].category, 6);

  Req_EmailQuery q;
  q.userId = "u";
  EXPECT_EQ(Values(CustomFormatter::Serialize(q)), json({"Brevalle", "u", "de"}));  // lower-cased language
  Req_TopInfo ti;
  ti.userId = "u";
  // A type list that was never set goes out as an empty array, not as nil.
  EXPECT_EQ(Values(CustomFormatter::Serialize(ti)), json({"Brevalle", "u", 2, json::array()}));
}

TEST_F(SocialCodec, TeamEventReaders) {
  // Empty arrays stay present here, in contrast to the mail list, which becomes absent when empty.
  auto battle = Decode<Res_TeamBattleInfo>(Bytes({200, "b1", 5000, 60, json::array(), json::array()}));
  EXPECT_EQ(battle.battleId, "b1");
  EXPECT_EQ(battle.endTime, 5000);
  ASSERT_TRUE(battle.teamMemberList && battle.globalList);
  EXPECT_TRUE(battle.teamMemberList->empty());
  auto skip = Decode<Res_TeamTreasureInfo>(
      Bytes({200, {json::array(), {"m", false, "{}"}}, "tr", 1, 2, 3, 4}));
  ASSERT_TRUE(skip.teamMemberList);
  EXPECT_EQ(skip.teamMemberList->size(), 1u);  // the empty element is skipped
  EXPECT_EQ(skip.sumItemCount, 4);
  EXPECT_FALSE(Decode<Res_TeamBattleInfo>(Bytes({1005, nullptr})).teamMemberList);
  EXPECT_THROW(Decode<Res_TeamBattleInfo>(Bytes({200})), DecodeError);
  EXPECT_EQ(Decode<Res_CompleteTeamTreasure>(Bytes({200})).code, 200);
  // Without flag values the answer still decodes, and the battle flag reads as false.
  auto flags = Decode<Res_QueryUserTeamData>(Bytes({1004, nullptr}));
  EXPECT_EQ(flags.code, 1004);
  EXPECT_FALSE(flags.userTeamData.isBattleOpen);
  auto on = Decode<Res_QueryUserTeamData>(Bytes({200, {true, false, false, true, false}}));
  EXPECT_TRUE(on.userTeamData.isTreasureOpen);
}

}  // namespace
