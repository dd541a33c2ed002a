// What every backend operation of the client puts on the wire and what it makes of the replies,
// against a transcript kept beside this file (wire_calls.golden): for fixed inputs, the path, the
// headers and the scrambled body of each request; for fixed replies (success and error codes with
// no payload, a short reply, garbage, an empty body, an HTTP error), the result and the library's
// log lines; for each refused argument, the log line, the result and that nothing was sent.
// Set WIRE_CALLS_WRITE=1 to write the transcript anew (only when a change of the wire is meant).
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "BuildPaths.h"
#include "tests/src/backend/TestSupport.h"

using namespace velmora;

namespace {

// A server that records each request as it came and answers with the reply set for the test.
class RecordingServer {
 public:
  // The default is status 200 with an empty body; SetReply replaces both values together.
  struct Reply {
    int status = 200;
    std::vector<uint8_t> plain;  // scrambled before it goes out
  };

  // The handler runs on the server's threads while the test thread sets replies and takes
  // requests, so it holds the mutex for its whole body. A request is therefore recorded and
  // answered against one consistent reply.
  RecordingServer() {
    server_.set_tcp_nodelay(true);
    server_.Post(R"(/velmoraServer/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      std::ostringstream line;
      line << "  > POST " << req.path << "\n";
      for (const auto& [name, value] : req.headers) {
        // These vary between runs: Host carries the port picked at start, and httplib adds the
        // REMOTE_ and LOCAL_ entries itself. Recording them would make the transcript differ each
        // time.
        if (name == "Host" || name.starts_with("REMOTE_") || name.starts_with("LOCAL_")) continue;
        line << "  > " << name << ": " << value << "\n";
      }
      // The scrambled body is binary, so it is kept as hex to hold the transcript to plain text
      // lines.
      line << "  > body " << Hex(req.body) << "\n";
      requests_.push_back(line.str());
      res.status = reply_.status;
      // Every reply goes through the library's own Encode, the garbage one included, so what is
      // malformed there is the plain content and not the scrambling.
      auto scrambled = HttpTools::Encode(reply_.plain);
      res.set_content(std::string(scrambled.begin(), scrambled.end()), "application/x-msgpack");
    });
    // Binding here, before the thread starts, fixes the port early. The constructor then waits
    // until the server runs, so a caller can connect as soon as it returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // stop() makes listen_after_bind return; without it the join would wait forever.
  ~RecordingServer() {
    server_.stop();
    thread_.join();
  }
  int Port() const { return port_; }
  void SetReply(Reply r) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = std::move(r);
  }
  // Hands over the recorded requests and leaves the list empty, so each run sees only what it sent
  // itself.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(requests_, {});
  }

  // Two lower-case digits per byte, high half first: 0xc1 becomes "c1". The loop variable is
  // unsigned because a negative char would give a negative index into the digits.
  static std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  // Guards reply_ and requests_.
  std::mutex mutex_;
  Reply reply_;
  std::vector<std::string> requests_;
  int port_ = 0;
};

// A reply's outcome as one line.
template <typename Res>
std::string Describe(const Result<Res>& r) {
  // An error is reported ahead of a response, and a result with neither becomes "none".
  if (r.HasError()) return "error " + *r.error;
  if (!r.HasResponse()) return "none";
  // Not every response type has a code field, so its presence is tested at compile time; a type
  // without one is described only as "response".
  if constexpr (requires { r.response->code; }) return "response code " + std::to_string(r.response->code);
  return "response";
}

// One call of the facade: its name and how it starts with fixed inputs (`refuse` picks the
// argument left empty, -1 none).
struct Call {
  std::string name;
  // The runner tries indexes 0 up to this count, so it must match the highest index used in the
  // call's expression plus one. With 0, the call gets only its runs with fixed replies.
  int refusals;  // how many arguments the facade checks
  // Starts the call and returns; `done` later gets the outcome as one line of text.
  std::function<void(int refuse, std::function<void(std::string)> done)> start;
};

// Turns a typed callback into one that reports text. That hides the response type, which lets
// calls with different results share one vector.
template <typename Res>
Callback<Res> Into(std::function<void(std::string)> done) {
  return [done = std::move(done)](Result<Res> r) { done(Describe(r)); };
}

// Gives an empty text when this argument is the one to be refused and the fixed value otherwise.
// With refuse at -1 no index matches, so every argument keeps its value.
Text T(int refuse, int index, const char* value) { return refuse == index ? Text("") : Text(value); }

// The call expression goes into the body of a lambda, where it can use the names x and done. It is
// variadic because the expression has commas of its own, and #Name makes the operation's name the
// heading in the transcript.
#define CALL(Name, Res, refusals, ...)                                                  \
  Call {                                                                                \
#Name, refusals, [](int x, std::function <void(std::string)> done) { __VA_ARGS__; } \
  }
// Moves `done` away, so it may appear only once in each call's expression.
#define DONE(Res) Into<Res>(std::move(done))

// The list's order is the transcript's order, so adding, moving or renaming an entry changes the
// golden file. Inputs are constants for the same reason: a clock value or random id would never
// compare equal.
std::vector<Call> Calls() {
  using std::nullopt;
  // An index counts the checked arguments, not the position in the call: in SeniorGroupQuery the
  // group id is index 0 although "u1" stands before it. Arguments that aren't plain text are
  // emptied in their own way: an absent struct, an empty list for EmailMultiComplete, or 0 for the
  // number in SeniorGroupJoin.
  return {
      CALL(UserUidRegister, Res_UserRegister, 0, VelmoraSdk::UserUidRegister(DONE(Res_UserRegister))),
      CALL(UserUidLogin, Res_UserUidLogin, 1, VelmoraSdk::UserUidLogin(T(x, 0, "dev-1"), "deviceId", DONE(Res_UserUidLogin))),
      CALL(UserLogin, Res_UserLogin, 1, VelmoraSdk::UserLogin(T(x, 0, "u1"), DONE(Res_UserLogin))),
      CALL(UserSaveData, Res_UserSaveData, 2,
           VelmoraSdk::UserSaveData(T(x, 0, "u1"), T(x, 1, "{\"userData\":{\"Coin\":5}}"), DONE(Res_UserSaveData))),
      CALL(UserOverrideData, Res_UserOverrideData, 2,
           VelmoraSdk::UserOverrideData(T(x, 0, "u1"), T(x, 1, "{}"), DONE(Res_UserOverrideData))),
      CALL(QueryUserData, Res_QueryUserData, 1, VelmoraSdk::QueryUserData(T(x, 0, "u1"), DONE(Res_QueryUserData))),
      CALL(UserUidBind, Res_UserUidBind, 3,
           VelmoraSdk::UserUidBind(T(x, 0, "u1"), T(x, 1, "google"), T(x, 2, "g-7"), DONE(Res_UserUidBind))),
      CALL(DeleteUser, Res_UserDelete, 1, VelmoraSdk::DeleteUser(T(x, 0, "u1"), DONE(Res_UserDelete))),
      CALL(Launch, Res_Launch, 2,
           VelmoraSdk::Launch(T(x, 0, "u1"),
                              x == 1 ? std::optional<LaunchParams>()
                                     : LaunchParams{std::vector<int32_t>{1, 2, 7}, std::vector<int32_t>{1, 4},
                                                    std::map<int32_t, Text>{{1, Text("m1")}, {3, Text()}}},
                              DONE(Res_Launch))),
      CALL(EmailRead, Res_OperationStatus, 2, VelmoraSdk::EmailRead(T(x, 0, "u1"), T(x, 1, "m9"), DONE(Res_OperationStatus))),
      CALL(EmailComplete, Res_OperationStatus, 2,
           VelmoraSdk::EmailComplete(T(x, 0, "u1"), T(x, 1, "m9"), "", DONE(Res_OperationStatus))),
      CALL(EmailMultiComplete, Res_OperationStatus, 2,
           VelmoraSdk::EmailMultiComplete(
               T(x, 0, "u1"),
               x == 1 ? std::optional<std::vector<Text>>(std::vector<Text>{}) : std::vector<Text>{Text("m1"), Text("m2")},
               "{\"a\":1}", DONE(Res_OperationStatus))),
      CALL(EmailQuery, Res_EmailQuery, 1, VelmoraSdk::EmailQuery(T(x, 0, "u1"), DONE(Res_EmailQuery))),
      CALL(QueryTopInfo, Res_TopInfo, 1,
           VelmoraSdk::QueryTopInfo(T(x, 0, "u1"), std::vector<int32_t>{1, 2, 4}, DONE(Res_TopInfo))),
      CALL(QueryFameInfo, Res_FameInfo, 0, VelmoraSdk::QueryFameInfo(DONE(Res_FameInfo))),
      CALL(TeamCreate, Res_TeamCreate, 2,
           VelmoraSdk::TeamCreate(
               T(x, 0, "u1"), x == 1 ? std::optional<CreateTeamParams>() : CreateTeamParams{"L2", "Alpha", "desc", 1, 12, "{}"},
               DONE(Res_TeamCreate))),
      CALL(TeamEdit, Res_TeamEdit, 2,
           VelmoraSdk::TeamEdit(T(x, 0, "u1"), x == 1 ? std::optional<EditTeamParams>() : EditTeamParams{"L3", "d2", 20, 2},
                                DONE(Res_TeamEdit))),
      CALL(TeamJoin, Res_TeamJoin, 2, VelmoraSdk::TeamJoin(T(x, 0, "u1"), T(x, 1, "t5"), DONE(Res_TeamJoin))),
      CALL(TeamLeave, Res_TeamLeave, 1, VelmoraSdk::TeamLeave(T(x, 0, "u1"), DONE(Res_TeamLeave))),
      CALL(TeamKickMember, Res_TeamKickMember, 2,
           VelmoraSdk::TeamKickMember(T(x, 0, "u1"), T(x, 1, "md5x"), DONE(Res_TeamKickMember))),
      CALL(TeamQuery, Res_TeamQuery, 1, VelmoraSdk::TeamQuery(T(x, 0, "u1"), DONE(Res_TeamQuery))),
      CALL(TeamQueryInfo, Res_TeamQueryInfo, 1, VelmoraSdk::TeamQueryInfo(T(x, 0, "t5"), DONE(Res_TeamQueryInfo))),
      CALL(TeamSearch, Res_TeamSearch, 1, VelmoraSdk::TeamSearch(T(x, 0, "Al%"), DONE(Res_TeamSearch))),
      CALL(TeamAddAdmin, Res_TeamAddAdmin, 2, VelmoraSdk::TeamAddAdmin(T(x, 0, "u1"), T(x, 1, "md5a"), DONE(Res_TeamAddAdmin))),
      CALL(TeamRemoveAdmin, Res_TeamRemoveAdmin, 2,
           VelmoraSdk::TeamRemoveAdmin(T(x, 0, "u1"), T(x, 1, "md5a"), DONE(Res_TeamRemoveAdmin))),
      CALL(TeamQueryMsg, Res_TeamQueryMsg, 1, VelmoraSdk::TeamQueryMsg(T(x, 0, "u1"), "digest", DONE(Res_TeamQueryMsg))),
      CALL(TeamChat, Res_TeamChat, 2, VelmoraSdk::TeamChat(T(x, 0, "u1"), T(x, 1, "hello"), Text(), DONE(Res_TeamChat))),
      CALL(TeamApplyHelps, Res_TeamApplyHelps, 1,
           VelmoraSdk::TeamApplyHelps(T(x, 0, "u1"), 5, "{\"p\":1}", DONE(Res_TeamApplyHelps))),
      CALL(TeamGivingLife, Res_TeamGivingLife, 2,
           VelmoraSdk::TeamGivingLife(T(x, 0, "u1"), T(x, 1, "msg3"), DONE(Res_TeamGivingLife))),
      CALL(TeamSendWelfareMsg, Res_TeamWelfareMsg, 2,
           VelmoraSdk::TeamSendWelfareMsg(T(x, 0, "u1"), T(x, 1, "s4"), Text(), DONE(Res_TeamWelfareMsg))),
      CALL(TeamReceiveWelfareMsg, Res_TeamWelfareMsg, 2,
           VelmoraSdk::TeamReceiveWelfareMsg(T(x, 0, "u1"), T(x, 1, "msg4"), DONE(Res_TeamWelfareMsg))),
      CALL(GroupJoin, Res_GroupInfo, 1,
           VelmoraSdk::GroupJoin(x == 0 ? std::optional<JoinGroupParams>() : JoinGroupParams{"u1", 1000, 2000, "{\"d\":1}", 2, 3},
                                 DONE(Res_GroupInfo))),
      CALL(GroupQuery, Res_GroupInfo, 1, VelmoraSdk::GroupQuery(T(x, 0, "g1"), 2, DONE(Res_GroupInfo))),
      CALL(GroupQueryByCode, Res_GroupInfo, 1,
           VelmoraSdk::GroupQueryByCode(
               x == 0 ? std::optional<QueryGroupByCodeParams>() : QueryGroupByCodeParams{"u1", 1000, 2000, 3, 1},
               DONE(Res_GroupInfo))),
      CALL(GroupSaveData, Res_GroupSaveData, 3,
           VelmoraSdk::GroupSaveData(T(x, 0, "u1"), T(x, 1, "g1"), T(x, 2, "{}"), 2, DONE(Res_GroupSaveData))),
      CALL(SeniorGroupJoin, Res_SeniorGroup, 3,
           VelmoraSdk::SeniorGroupJoin(x == 0 ? 0 : 4, T(x, 1, "u1"), T(x, 2, "{}"), DONE(Res_SeniorGroup))),
      CALL(SeniorGroupQuery, Res_SeniorGroup, 1, VelmoraSdk::SeniorGroupQuery("u1", T(x, 0, "sg"), 4, DONE(Res_SeniorGroup))),
      CALL(SeniorGroupSaveData, Res_OperationStatus, 3,
           VelmoraSdk::SeniorGroupSaveData(T(x, 0, "u1"), T(x, 1, "sg"), T(x, 2, "{}"), 4, DONE(Res_OperationStatus))),
      CALL(SeniorGroupAward, Res_SeniorGroupAward, 1,
           VelmoraSdk::SeniorGroupAward("u1", T(x, 0, "sg"), 4, DONE(Res_SeniorGroupAward))),
      CALL(QueryTeamBattleInfo, Res_TeamBattleInfo, 0, VelmoraSdk::QueryTeamBattleInfo("u1", DONE(Res_TeamBattleInfo))),
      CALL(QueryHistoryTeamBattleInfo, Res_TeamBattleInfo, 0,
           VelmoraSdk::QueryHistoryTeamBattleInfo("b1", "u1", DONE(Res_TeamBattleInfo))),
      CALL(QueryTeamTreasureInfo, Res_TeamTreasureInfo, 0, VelmoraSdk::QueryTeamTreasureInfo("u1", DONE(Res_TeamTreasureInfo))),
      CALL(QueryHistoryTeamTreasureInfo, Res_TeamTreasureInfo, 0,
           VelmoraSdk::QueryHistoryTeamTreasureInfo("tr1", "u1", DONE(Res_TeamTreasureInfo))),
      CALL(CompleteTeamTreasure, Res_CompleteTeamTreasure, 0,
           VelmoraSdk::CompleteTeamTreasure("tr1", "u1", DONE(Res_CompleteTeamTreasure))),
      CALL(QueryUserTeamData, Res_QueryUserTeamData, 0, VelmoraSdk::QueryUserTeamData("u1", DONE(Res_QueryUserTeamData))),
      CALL(QueryServerTime, Res_QueryServerTime, 0, VelmoraSdk::QueryServerTime(DONE(Res_QueryServerTime))),
      CALL(QueryConfigInfo, Res_QueryConfigInfo, 0,
           VelmoraSdk::QueryConfigInfo("u1", {{1, Text("a")}, {2, Text("b")}}, DONE(Res_QueryConfigInfo))),
      CALL(QueryVersionUpdateInfo, Res_QueryVersionUpdateInfo, 0,
           VelmoraSdk::QueryVersionUpdateInfo("u1", DONE(Res_QueryVersionUpdateInfo))),
      CALL(QueryWeChatOpenId, Res_WeChatQuerySession, 0, VelmoraSdk::QueryWeChatOpenId("code7", DONE(Res_WeChatQuerySession))),
      CALL(CreateTransaction, Res_CreateTransaction, 0,
           VelmoraSdk::CreateTransaction("u1", "p.coins", 1, DONE(Res_CreateTransaction))),
      CALL(QueryTransaction, Res_QueryTransaction, 0, VelmoraSdk::QueryTransaction("u1", "tx1", DONE(Res_QueryTransaction))),
      CALL(QueryMultiTransaction, Res_QueryMultiTransaction, 0,
           VelmoraSdk::QueryMultiTransaction("u1", std::vector<Text>{Text("tx1"), Text("tx2")}, DONE(Res_QueryMultiTransaction))),
      CALL(SendDataEvent, Res_DataEvent, 0,
           {
             Req_DataEvent batch;
             batch.dataEventList.push_back(DataEvent{Text("Brevalle"), Text("u1"), Text("{}"), Text("e1")});
             VelmoraSdk::SendDataEvent(batch, DONE(Res_DataEvent));
           }),
  };
}
#undef CALL
#undef DONE

// Builds a reply as a MessagePack array that starts with the code. Frame(200, true) is the pair of
// 200 and nil, and Frame(200, false) is an array holding 200 alone, so the payload slot is missing
// and not merely nil.
std::vector<uint8_t> Frame(std::optional<int> code, bool nilPayload) {
  backend_test::Raw raw;
  if (!code) return raw.Bytes();
  raw.Arr(nilPayload ? 2 : 1).Int(*code);
  if (nilPayload) raw.Nil();
  return raw.Bytes();
}

// One server and one initialised client serve the whole test; Run separates the calls by clearing
// the log before each one and taking the recorded requests after it.
class WireCalls : public ::testing::Test {
 protected:
  // The server is a member and already listening by now, so its port can go into the
  // configuration. A failed assertion here keeps the test body from running without settings.
  void SetUp() override {
    ASSERT_TRUE(VelmoraConfig::LoadFrom(backend_test::SettingsPath()));
    log = std::make_unique<backend_test::SdkLogCapture>();
    VelmoraSdk::Init(backend_test::GameConfig("127.0.0.1", server.Port()));
  }
  // Runs before the members are destroyed, so the client's kept connections close while the server
  // is still up.
  void TearDown() override { HttpTools::CloseIdleConnections(); }

  // Runs one call to its end and writes what it sent, its result and the log lines it wrote.
  void Run(const Call& call, int refuse, std::ostringstream& out) {
    log->Clear();
    std::optional<std::string> got;
    call.start(refuse, [&](std::string r) { got = std::move(r); });
    // A call that never completes costs 10 seconds and is then written as "did not complete", so
    // it shows up as a difference from the transcript and doesn't hang the run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!got && std::chrono::steady_clock::now() < deadline) {
      VelmoraSdk::Pump();
      if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order within a run is fixed: requests, result, log lines. A refused call that sends
    // nothing has no ">" lines here, which is how the transcript proves that nothing went out.
    for (const auto& r : server.Take()) out << r;
    out << "  = " << got.value_or("did not complete") << "\n";
    for (const auto& l : log->Lines()) out << "  log " << l << "\n";
  }

  // Members are destroyed in reverse order, so the log capture ends first and the server goes
  // last.
  RecordingServer server;
  LogCapture quiet{false};
  std::unique_ptr<backend_test::SdkLogCapture> log;
};

// Each call runs once against each of the 12 replies, six shapes and six error codes, and then
// once per checked argument with that argument left empty. Everything goes into one text, compared
// with the golden file only at the end.
TEST_F(WireCalls, EveryOperationSendsAndReadsAsRecorded) {
  struct Reply {
    const char* name;
    RecordingServer::Reply reply;
  };
  // The HTTP 500 case carries the same body as the first one, so any difference in its outcome
  // comes from the status alone.
  std::vector<Reply> replies = {{"ok, no payload", {200, Frame(200, true)}},
                                {"saved", {200, Frame(100, true)}},
                                {"short", {200, Frame(200, false)}},
                                {"garbage", {200, {0xc1, 0xc1, 0x07}}},
                                {"empty", {200, {}}},
                                {"http 500", {500, Frame(200, true)}}};
  // These share one label; the hex of the reply in the heading line tells the codes apart.
  for (int code : {1001, 1002, 1005, 1010, 1012, 1013}) replies.push_back({"error code", {200, Frame(code, true)}});

  std::ostringstream out;
  for (const auto& call : Calls()) {
    out << call.name << "\n";
    for (const auto& r : replies) {
      server.SetReply(r.reply);
      // The heading shows the reply before scrambling, so its hex can be read directly as
      // MessagePack.
      out << " reply " << r.name << " "
          << RecordingServer::Hex({reinterpret_cast<const char*>(r.reply.plain.data()), r.reply.plain.size()}) << " status "
          << r.reply.status << "\n";
      Run(call, -1, out);
    }
    // No reply is set for these runs. The last one, code 1013, stays in place, and a refused call
    // should never reach it.
    for (int i = 0; i < call.refusals; ++i) {
      out << " refuse argument " << i << "\n";
      Run(call, i, out);
    }
  }

  const std::string path = std::string(GAME_SOURCE_DIR) + "/tests/src/backend/wire_calls.golden";
  // Only the exact value "1" rewrites the file; unset or any other value just compares.
  if (const char* w = std::getenv("WIRE_CALLS_WRITE"); w && std::string(w) == "1") {
    // Renewing the transcript on purpose: it is written, then compared like any other run.
    std::ofstream(path, std::ios::binary) << out.str();
  }
  // The stream that writes is a temporary and closes at the end of its statement, so a renewed
  // transcript is complete on disk before it is opened here. Binary mode on both sides keeps line
  // endings untouched.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no transcript at " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  // Line by line, so that a difference names its call.
  std::istringstream a(expected.str()), b(out.str());
  // `current` holds the latest line that doesn't start with a space. Call names are written
  // without indent and the lines under them with one, so it names the call in which a difference
  // lies.
  std::string la, lb, current;
  int lineNo = 0;
  while (true) {
    // Both reads happen on every pass, so the two texts advance together even after one has run
    // out.
    bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
    ++lineNo;
    if (!ga && !gb) break;
    if (gb && !lb.empty() && lb[0] != ' ') current = lb;
    // A text that ends early shows "<end>" against the other's next line, so missing or extra
    // lines fail as well. The first difference stops the test, because one added line would shift
    // everything after it.
    ASSERT_EQ(ga ? la : "<end>", gb ? lb : "<end>") << "line " << lineNo << " in " << current;
  }
}

}  // namespace
