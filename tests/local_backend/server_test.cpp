// The local backend's server in-process: slow and oversized requests, the request record, what
// one player sees of another, and deleting a user.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "local_backend/WireClient.h"
#include "src/backend/client/Md5.h"
#include "tests/src/backend/LoopbackFixture.h"

using namespace velmora;
using local_backend::LocalBackend;
using local_backend::Settings;
using local_backend::WireClient;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void SendText(int fd, const std::string& text) { (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// Reads what the server sends within `seconds`; stops at the end of the stream.
std::string Receive(int fd, double seconds, bool* closed = nullptr) {
  std::string got;
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      if (closed) *closed = true;
      break;
    }
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

class Server : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
    ASSERT_TRUE(VelmoraConfig::LoadFrom(backend_test::SettingsPath()));
  }
  void TearDown() override { engine::Logger::SetSink({}); }
  std::unique_ptr<LocalBackend> Start(const Settings& settings = Settings()) {
    auto server = std::make_unique<LocalBackend>(":memory:", settings);
    server->Start("127.0.0.1", 0);
    return server;
  }
};

// 20 connections send their header a byte at a time. With the pool sized to the machine they
// leave room for everyone else; with a pool smaller than their number, the header time limit
// closes them and the normal requests are answered soon after.
TEST_F(Server, TricklingConnectionsDoNotStopNormalRequests) {
  struct Case {
    int workers;
    double headerSeconds;
    double patience;  // the most a normal login may take
  };
  for (const Case c : {Case{0, 5, 1.0}, Case{4, 1, 4.0}}) {
    SCOPED_TRACE(c.workers);
    Settings settings;
    settings.workers = c.workers;
    settings.headerReadSeconds = c.headerSeconds;
    auto server = Start(settings);
    std::vector<int> tricklers;
    for (int i = 0; i < 20; ++i) {
      int fd = Connect(server->Port());
      ASSERT_GE(fd, 0);
      SendText(fd, "POST /velmoraServer/v2/queryUserData HTTP/1.1\r\nHost: 127.0.0.1\r\n");
      tricklers.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
      while (!done) {
        for (int fd : tricklers) SendText(fd, "X");
        for (int i = 0; i < 4 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    for (int i = 0; i < 6; ++i) {
      WireClient client("127.0.0.1", server->Port(), c.patience);
      auto t0 = Clock::now();
      EXPECT_FALSE(client.Login("normal-" + std::to_string(i)).empty()) << "request " << i;
      EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), c.patience);
    }
    if (c.workers > 0) {
      // The header time limit has passed for every trickler by now: each was closed.
      std::this_thread::sleep_for(std::chrono::duration<double>(c.headerSeconds));
      for (int fd : tricklers) {
        bool closed = false;
        Receive(fd, 1.0, &closed);
        EXPECT_TRUE(closed);
      }
    }
    done = true;
    trickle.join();
    for (int fd : tricklers) ::close(fd);
    auto t0 = Clock::now();
    server->Stop();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 1.0);  // nothing holds the stop
  }
}

TEST_F(Server, BodiesAboveTheLimitsAre413AndTheConnectionGoesOn) {
  Settings settings;
  settings.maxBodyBytes = 4096;
  settings.maxSavedDataBytes = 1024;
  auto server = Start(settings);
  WireClient client("127.0.0.1", server->Port());
  const std::string id = client.Login("big");
  ASSERT_FALSE(id.empty());
  const std::string kept = R"({"userData":{"CurLevel":3}})";
  ASSERT_EQ(client.Save(id, kept), 100);

  const std::string big(2000, 'x');  // within the body limit, above the saved-data limit
  MsgWriter save;
  save.Str(WireClient::kProjectId);
  save.Str(id);
  save.Str(R"({"userData":{"Name":")" + big + R"("}})");
  save.Int(2);
  EXPECT_EQ(client.Post("v2/userSaveData", save).status, 413);
  EXPECT_EQ(client.PostBytes("v2/queryUserData", std::string(5000, 'x')).status, 413);  // above the body limit
  EXPECT_EQ(server->UserData(id), kept);
  EXPECT_EQ(client.Save(id, kept), 100);  // the same connection still serves

  // A client that asks before sending is refused before the body comes.
  int fd = Connect(server->Port());
  SendText(fd, "POST /velmoraServer/v2/userSaveData HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n"
               "Expect: 100-continue\r\n\r\n");
  EXPECT_EQ(Receive(fd, 2.0).rfind("HTTP/1.1 413", 0), 0u);
  ::close(fd);
}

// A chunked body declares no length: the limit holds while it is read. The body here never ends,
// so only a server that stops at the limit answers at all.
TEST_F(Server, ChunkedBodiesAreRefusedOnceTheyPassTheLimit) {
  Settings settings;
  settings.maxBodyBytes = 4096;
  settings.maxArchiveBytes = 8192;
  settings.bodyReadSeconds = 30;
  auto server = Start(settings);
  const std::string chunk = "400\r\n" + std::string(1024, 'x') + "\r\n";
  for (const char* path : {"v2/userSaveData", "v1/uploadArchive"}) {
    SCOPED_TRACE(path);
    int fd = Connect(server->Port());
    SendText(fd, std::string("POST /velmoraServer/") + path + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                 "Content-Type: multipart/form-data; boundary=b\r\n\r\n");
    for (int i = 0; i < 16; ++i) SendText(fd, chunk);  // 16 KiB, twice the larger limit
    bool closed = false;
    const std::string reply = Receive(fd, 3.0, &closed);
    EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply;
    EXPECT_TRUE(closed);
    ::close(fd);
  }
  WireClient client("127.0.0.1", server->Port());
  EXPECT_FALSE(client.Login("after").empty());
}

// On a file database the reading operations run on connections of their own: each sees every
// save answered before it, from any number of clients at once.
TEST_F(Server, ReadsOnAFileDatabaseSeeEverySaveAnsweredBeforeThem) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lb_reads_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    auto server = std::make_unique<LocalBackend>((dir / "state.db").string());
    server->Start("127.0.0.1", 0);
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c)
      clients.emplace_back([&, c] {
        WireClient client("127.0.0.1", server->Port());
        const std::string id = client.Login("reader" + std::to_string(c));
        for (int i = 0; i < 20; ++i) {
          if (client.Save(id, json({{"userData", {{"CurLevel", i}}}}).dump()) != 100) ++wrong;
          MsgWriter query;
          query.Str(WireClient::kProjectId), query.Str(id), query.Int(2);
          const auto reply = client.Post("v2/queryUserData", query);
          const std::string plain(reply.plain.begin(), reply.plain.end());
          if (reply.code != 200 || plain.find("\"CurLevel\":" + std::to_string(i) + "}") == std::string::npos) ++wrong;
        }
      });
    for (auto& t : clients) t.join();
    EXPECT_EQ(wrong, 0);
    server->Stop();
  }
  std::filesystem::remove_all(dir);
}

TEST_F(Server, TheRequestRecordIsBounded) {
  auto server = Start();
  server->SetRecording(3);
  WireClient client("127.0.0.1", server->Port());
  for (int i = 0; i < 5; ++i) client.Login("d" + std::to_string(i));
  ASSERT_EQ(server->RequestCount(), 3u);
  EXPECT_EQ(server->Requests().front().values[5], "d2");  // the latest three
  server->SetRecording(0);
  server->ClearRequests();
  client.Login("d9");
  EXPECT_EQ(server->RequestCount(), 0u);
}

class Players : public backend_test::Loopback {
 protected:
  std::string Player(const std::string& device, const json& userData, const json& extra = json::object()) {
    std::string id = LoginDevice(device);
    json document = extra;
    document["userData"] = userData;
    auto r = AWAIT(Res_UserSaveData, VelmoraSdk::UserSaveData(id, document.dump(), cb));
    EXPECT_TRUE(r.HasResponse() && r.response->code == 100);
    return id;
  }
  // Every reply byte of an operation, unscrambled, for searching.
  std::string RawReply(const std::string& path, const MsgWriter& body) {
    WireClient client("127.0.0.1", port);
    auto r = client.Post(path, body);
    EXPECT_EQ(r.code, 200) << path;
    return std::string(r.plain.begin(), r.plain.end());
  }
};

// Leaderboards, fame lists and team info carry the shared player record the client's views read
// (its named fields), never the rest of another player's saved data, and never their user id.
TEST_F(Players, OtherPlayersSeeOnlyTheSharedRecord) {
  server->SetServerTime(1767441600000);  // Saturday 2026-01-03 12:00 UTC: a battle runs
  const std::string a = Player("a", {{"Name", "Ann"}});
  std::string b = LoginDevice("b");
  const json shared = {{"Name", "Bob"}, {"CurLevel", 42}, {"Coin", 5555}, {"InfinityLife", 1.5}};
  json bData = shared;
  bData["Secret"] = "inventory";
  bData["FbId"] = 7;  // of the wrong kind: left out
  ASSERT_EQ(AWAIT(Res_UserSaveData,
                  VelmoraSdk::UserSaveData(b, json({{"userData", bData}, {"backupOf", b}}).dump(), cb))
                .response->code,
            100);
  auto created = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(a, CreateTeamParams{"L", "Wolves", "d", 1, 0, ""}, cb));
  ASSERT_TRUE(created.HasResponse() && created.response->team.id);
  const std::string teamId = *created.response->team.id;
  ASSERT_EQ(AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(b, teamId, cb)).response->code, 200);

  auto tops = AWAIT(Res_TopInfo, VelmoraSdk::QueryTopInfo(a, std::vector<int32_t>{1}, cb));
  ASSERT_TRUE(tops.HasResponse());
  bool sawB = false;
  for (const TopInfo& row : tops.response->topInfoDictionary.at(1))
    if (row.encryptUserId == Md5Hex(b)) {
      sawB = true;
      EXPECT_EQ(json::parse(row.topData.value_or("")), shared);
      EXPECT_EQ(row.teamName, "Wolves");
    }
  EXPECT_TRUE(sawB);
  auto info = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
  ASSERT_TRUE(info.HasResponse() && info.response->team.memberDictionary);
  EXPECT_EQ(json::parse(*info.response->team.memberDictionary->at(Md5Hex(b))), shared);
  auto fame = AWAIT(Res_FameInfo, VelmoraSdk::QueryFameInfo(cb));
  ASSERT_TRUE(fame.HasResponse() && !fame.response->fameInfosList.empty());
  for (const auto& member : fame.response->fameInfosList[0].fameMemberInfoList)
    if (member.md5UserId == Md5Hex(b)) { EXPECT_EQ(json::parse(member.data.value_or("")), shared); }

  MsgWriter top, fameBody, team, battle;
  top.Str(WireClient::kProjectId), top.Str(a), top.Int(2), top.ArrayHeader(2), top.Int(1), top.Int(2);
  fameBody.Str(WireClient::kProjectId), fameBody.Int(2);
  team.Str(WireClient::kProjectId), team.Int(2), team.Str(teamId);
  battle.Str(WireClient::kProjectId), battle.Str(a);
  for (auto [path, body] : {std::pair{"v4/queryTopInfo", &top}, std::pair{"v1/queryFameInfo", &fameBody},
                            std::pair{"v3/queryTeamInfo", &team}, std::pair{"v1/queryTeamBattleInfo", &battle}}) {
    const std::string reply = RawReply(path, *body);
    EXPECT_EQ(reply.find(b), std::string::npos) << path << " carries the other player's user id";
    EXPECT_EQ(reply.find("inventory"), std::string::npos) << path;
    EXPECT_NE(reply.find("Bob"), std::string::npos) << path;
  }
}

// A save puts its fields into the player's data, however few it carries; only the override
// replaces the whole document.
TEST_F(Players, ASaveMergesItsFieldsAndOnlyTheOverrideReplaces) {
  const std::string id = Player("m", {{"Name", "Mia"}, {"CurLevel", 42}, {"Coin", 100}});
  auto stored = [&] {
    auto r = AWAIT(Res_QueryUserData, VelmoraSdk::QueryUserData(id, cb));
    EXPECT_TRUE(r.HasResponse() && r.response->serverUserInfo);
    return json::parse(r.response->serverUserInfo->data.value_or("null"));
  };
  auto save = [&](const json& document) {
    return AWAIT(Res_UserSaveData, VelmoraSdk::UserSaveData(id, document.dump(), cb)).response->code;
  };
  ASSERT_EQ(save({{"userData", {{"Coin", 250}}}}), 100);
  ASSERT_EQ(save({{"userData", {{"LvChestClaim", 30}}}, {"note", "x"}}), 100);
  EXPECT_EQ(stored(), json({{"userData", {{"Name", "Mia"}, {"CurLevel", 42}, {"Coin", 250}, {"LvChestClaim", 30}}},
                            {"note", "x"}}));
  // Another player sees the merged record: the name and level stay.
  const std::string other = Player("o", {{"Name", "Oz"}});
  auto tops = AWAIT(Res_TopInfo, VelmoraSdk::QueryTopInfo(other, std::vector<int32_t>{1}, cb));
  ASSERT_TRUE(tops.HasResponse());
  bool seen = false;
  for (const TopInfo& row : tops.response->topInfoDictionary.at(1))
    if (row.encryptUserId == Md5Hex(id)) {
      seen = true;
      EXPECT_EQ(json::parse(row.topData.value_or("{}")).value("Name", ""), "Mia");
      EXPECT_EQ(json::parse(row.topData.value_or("{}")).value("CurLevel", 0), 42);
    }
  EXPECT_TRUE(seen);
  // The override replaces.
  const json replaced = {{"userData", {{"Coin", 1}}}};
  ASSERT_EQ(AWAIT(Res_UserOverrideData, VelmoraSdk::UserOverrideData(id, replaced.dump(), cb)).response->code, 100);
  EXPECT_EQ(stored(), replaced);
}

// The board keeps the newest messages the team page shows and refuses a chat line longer than the
// chat input allows (or one with an oversized parameter), so its reply stays small for good.
TEST_F(Players, TheTeamBoardKeepsTheNewestMessagesAndBoundsEachOne) {
  const std::string a = Player("a", {{"Name", "Ann"}});
  auto created = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(a, CreateTeamParams{"L", "Owls", "d", 1, 0, ""}, cb));
  ASSERT_TRUE(created.HasResponse() && created.response->team.id);
  const Settings defaults;
  const int posted = defaults.teamBoardMessages + 30;
  for (int i = 0; i < posted; ++i)
    ASSERT_EQ(AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, "line " + std::to_string(i), "{}", cb)).response->code, 200);
  auto board = AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(a, "", cb));
  ASSERT_TRUE(board.HasResponse() && board.response->isUpdate);
  const auto& list = board.response->teamMsgList;
  ASSERT_EQ(static_cast<int>(list.size()), defaults.teamBoardMessages);
  EXPECT_NE(list.back().content.value_or("").find("line " + std::to_string(posted - 1)), std::string::npos);
  EXPECT_NE(list.front().content.value_or("").find("line 30\""), std::string::npos) << list.front().content.value_or("");

  // 150 characters (any script) pass; one more, or a parameter above its limit, is refused and
  // leaves the board as it was.
  std::string longest;
  for (int i = 0; i < defaults.maxChatChars; ++i) longest += "\xE5\x86\x99";  // a CJK character
  EXPECT_EQ(AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, longest, "{}", cb)).response->code, 200);
  const std::string digest = *AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(a, "", cb)).response->teamMsgMd5;
  EXPECT_NE(AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, longest + "x", "{}", cb)).response->code, 200);
  const std::string bigParam = json({{"WelfareId", std::string(defaults.maxMessageParamBytes, 'w')}}).dump();
  EXPECT_NE(AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, "hi", bigParam, cb)).response->code, 200);
  auto after = AWAIT(Res_TeamQueryMsg, VelmoraSdk::TeamQueryMsg(a, digest, cb));
  ASSERT_TRUE(after.HasResponse());
  EXPECT_FALSE(after.response->isUpdate);  // unchanged: no list is sent
  EXPECT_TRUE(after.response->teamMsgList.empty());
}

// Deleting a user takes them out of their team and groups: the leader's place goes to the first
// admin, else to the longest member, and the last member's deletion dissolves the team.
TEST_F(Players, DeletingAUserLeavesNoMembershipBehind) {
  const std::string a = Player("a", {{"Name", "Ann"}}), b = Player("b", {{"Name", "Bob"}}),
                    c = Player("c", {{"Name", "Cy"}}), d = Player("d", {{"Name", "Di"}});
  auto created = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(a, CreateTeamParams{"L", "Elks", "d", 1, 0, ""}, cb));
  ASSERT_TRUE(created.HasResponse() && created.response->team.id);
  const std::string teamId = *created.response->team.id;
  for (const std::string& who : {b, c, d}) {
    server->SetServerTime(1767052800000 + static_cast<int64_t>(server->TeamMembers(teamId).size()) * 1000);
    ASSERT_EQ(AWAIT(Res_TeamJoin, VelmoraSdk::TeamJoin(who, teamId, cb)).response->code, 200);
  }
  ASSERT_TRUE(AWAIT(Res_TeamAddAdmin, VelmoraSdk::TeamAddAdmin(a, Md5Hex(c), cb)).response->adminList);
  JoinGroupParams join{a, 1000, 2000, R"({"CupCnt":1})", 1, 1};
  auto group = AWAIT(Res_GroupInfo, VelmoraSdk::GroupJoin(join, cb));
  ASSERT_TRUE(group.HasResponse() && group.response->groupId);

  auto leaderAfter = [&](const std::string& gone) -> std::optional<std::string> {
    EXPECT_EQ(AWAIT(Res_UserDelete, VelmoraSdk::DeleteUser(gone, cb)).response->code, 200);
    auto info = AWAIT(Res_TeamQueryInfo, VelmoraSdk::TeamQueryInfo(teamId, cb));
    if (!info.HasResponse() || info.response->code != 200) return std::nullopt;
    const Team& t = info.response->team;
    EXPECT_FALSE(t.memberDictionary && t.memberDictionary->count(Md5Hex(gone)));
    if (t.adminList) {
      for (const auto& admin : *t.adminList) EXPECT_NE(admin, t.leaderId);  // a leader is no admin
    }
    return t.leaderId.value_or("");
  };
  EXPECT_EQ(leaderAfter(a), Md5Hex(c));  // the admin, though Bob has been in the team longer
  EXPECT_FALSE(server->GroupMemberData(*group.response->groupId, Md5Hex(a)));
  auto chat = AWAIT(Res_TeamChat, VelmoraSdk::TeamChat(a, "still here?", "{}", cb));
  ASSERT_TRUE(chat.HasResponse());
  EXPECT_EQ(chat.response->code, 1005);  // the deleted id is in no team
  EXPECT_EQ(leaderAfter(c), Md5Hex(b));  // no admin left: the longest member
  EXPECT_EQ(leaderAfter(b), Md5Hex(d));
  EXPECT_EQ(leaderAfter(d), std::nullopt);  // the last member gone: no team
  auto search = AWAIT(Res_TeamSearch, VelmoraSdk::TeamSearch("Elks", cb));
  ASSERT_TRUE(search.HasResponse());
  EXPECT_TRUE(search.response->teamBaseInfoList.empty());
}

}  // namespace
