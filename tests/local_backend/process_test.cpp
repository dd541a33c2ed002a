// The local_backend executable: its options, its banner, its request log, and stopping it (by
// signal, and by kill -9 in the middle of saves).
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>
#include <variant>

#include <msgpack.hpp>

#include "BuildPaths.h"
#include "engine/core/Logger.h"
#include "local_backend/LocalBackend.h"
#include "local_backend/WireClient.h"
#include "src/backend/client/VelmoraConfig.h"

namespace fs = std::filesystem;
using local_backend::WireClient;
using Clock = std::chrono::steady_clock;

namespace {

// A file that does not exist yet reads as an empty string, which lets WaitForBanner poll before
// the child has opened its output.
std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The executable under test; LOCAL_BACKEND_BIN in the environment names another build of it.
const char* Binary() {
  const char* other = std::getenv("LOCAL_BACKEND_BIN");
  return other && *other ? other : LOCAL_BACKEND_BIN;
}

// The search moves on by one character after each match, so overlapping matches count: "aa" is
// found twice in "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One run of the executable with its output in files.
class Process {
 public:
  // `env`: "NAME=value" entries added to the child's environment.
  Process(const fs::path& dir, std::vector<std::string> args, std::vector<std::string> env = {})
      : out_(dir / ("out" + std::to_string(++runs_) + ".txt")), err_(dir / ("err" + std::to_string(runs_) + ".txt")) {
    // The child points its output at the files, adds the environment entries and then replaces
    // itself with the executable; the parent only keeps the pid.
    pid_ = ::fork();
    if (pid_ == 0) {
      std::freopen(out_.c_str(), "w", stdout);
      std::freopen(err_.c_str(), "w", stderr);
      // putenv keeps the pointer it is given instead of copying, so the strings must live until
      // execv; they do, as `env` belongs to the constructor's frame.
      for (auto& e : env) ::putenv(e.data());
      std::vector<char*> argv{const_cast<char*>(Binary())};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(Binary(), argv.data());
      // Reached only when execv fails. _Exit ends the copied test process without running its exit
      // handlers, and 127 shows up in Wait as the exit code.
      std::_Exit(127);
    }
  }
  ~Process() {
    // A test that stops early on a failed ASSERT still leaves no server running and no zombie.
    // Once Wait has collected the exit, the pid may belong to another process, so it is not
    // signalled again.
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The port of the banner, or 0 when none came within the time.
  int WaitForBanner(double seconds = 10) {
    static const std::regex banner(R"(local backend on http://127\.0\.0\.1:(\d+)/velmoraServer/)");
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    // Only Wait sets exited_, so a server that dies before printing its banner is noticed here by
    // the time running out.
    while (Clock::now() < deadline && !exited_) {
      std::smatch m;
      std::string out = Out();
      if (std::regex_search(out, m, banner)) return std::stoi(m[1]);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  // The exit code (128 + signal when killed), or -1 when it did not end within the time.
  int Wait(double seconds = 10) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
      int status = 0;
      // waitpid returns 0 while the child runs and its pid once, when it has ended. A kill by
      // SIGKILL gives 128 + 9 = 137. After that the child is collected, so a second Wait would run
      // out its time and return -1.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }
  void Signal(int sig) { ::kill(pid_, sig); }
  std::string Out() const { return ReadFile(out_); }
  std::string Err() const { return ReadFile(err_); }

 private:
  // Numbers the output files so that several runs in one directory keep theirs apart: out1 and
  // err1, then out2 and err2. The constructor raises it while setting out_ and reuses it for err_,
  // which relies on out_ being declared first.
  static inline int runs_ = 0;
  fs::path out_, err_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

class Executable : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
    velmora::VelmoraConfig::LoadFrom(std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json");
    dir = fs::temp_directory_path() /
          ("local_backend_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    db = (dir / "state.db").string();
  }
  // Runs after the test body has returned, so each Process declared there has already been
  // destroyed and no server still uses the directory.
  void TearDown() override {
    fs::remove_all(dir);
    engine::Logger::SetSink({});
  }
  // The saved data of a user, read back through the server.
  static std::string SavedData(WireClient& client, const std::string& userId) {
    // The request is the project id, the user id and a number, in that order. In the reply,
    // element 1 is the user's record and its element 1 the data text; anything but code 200 and a
    // string gives "".
    velmora::MsgWriter w;
    w.Str(WireClient::kProjectId);
    w.Str(userId);
    w.Int(2);
    auto r = client.Post("v2/queryUserData", w);
    if (r.code != 200) return "";
    size_t off = 0;
    auto h = msgpack::unpack(reinterpret_cast<const char*>(r.plain.data()), r.plain.size(), off);
    const auto& record = h.get().via.array.ptr[1];
    return record.via.array.ptr[1].type == msgpack::type::STR ? record.via.array.ptr[1].as<std::string>() : "";
  }
  fs::path dir;
  std::string db;
};

TEST_F(Executable, StopsOnASignalWithinHalfASecondWithItsDatabaseIntact) {
  // Both rounds use the same database file, so the second server also has to open what the first
  // one left behind.
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    Process p(dir, {"--port", "0", "--db", db, "--quiet"});
    const int port = p.WaitForBanner();
    ASSERT_GT(port, 0) << p.Err();  // port 0 prints the port it bound
    WireClient client("127.0.0.1", port);
    const std::string id = client.Login("device-" + std::to_string(sig));
    ASSERT_FALSE(id.empty());
    const std::string document = R"({"userData":{"CurLevel":)" + std::to_string(sig) + "}}";
    ASSERT_EQ(client.Save(id, document), 100);

    // A client that keeps its connection open with nothing to ask, and one whose request has
    // only begun, hold no worker past the stop.
    auto connect = [&] {
      int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(static_cast<uint16_t>(port));
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      return fd;
    };
    const int idle = connect(), begun = connect();
    // Announces 64 body bytes but sends two, so the server is left waiting for the other 62 when
    // the signal comes.
    const std::string partial = "POST /velmoraServer/v1/userUidLogin HTTP/1.1\r\nHost: x\r\nContent-Length: 64\r\n\r\nab";
    ASSERT_EQ(::send(begun, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    auto t0 = Clock::now();
    p.Signal(sig);
    // Waits longer than the limit checked next, so a slow stop is told apart from none: ending
    // after 0.8 s passes here and fails on the half second.
    EXPECT_EQ(p.Wait(2.0), 0) << "did not stop";
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 0.5) << "took longer than half a second";
    ::close(idle);
    ::close(begun);
    EXPECT_EQ(Count(p.Out(), "\n"), 2) << p.Out();  // the banner and "stopping": --quiet logs no request

    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto one = [&](const std::string& sql) {
      sqlite3_stmt* st = nullptr;
      std::string value;
      if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
      return value;
    };
    EXPECT_EQ(one("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(one("SELECT data FROM users WHERE user_id = '" + id + "'"), document);
    sqlite3_close(handle);
  }
}

TEST_F(Executable, RefusesWhatIsNotAPort) {
  // Text, a negative number, an empty string, trailing letters and numbers too large, 65536 being
  // just one above the highest port. Each must end with code 2, while a port that is taken ends
  // with 1.
  for (const char* bad : {"abc", "99999", "-1", "", "80x", "65536"}) {
    SCOPED_TRACE(bad);
    Process p(dir, {"--port", bad, "--db", db});
    EXPECT_EQ(p.Wait(), 2);
    EXPECT_EQ(p.Out(), "");  // no banner
    EXPECT_NE(p.Err().find("usage: local_backend"), std::string::npos) << p.Err();
    EXPECT_EQ(Count(p.Err(), "local backend:"), 1) << p.Err();
  }
}

TEST_F(Executable, APortInUseFailsBeforeTheBanner) {
  // This socket occupies a port for the server to collide with. The address leaves the port at 0,
  // so the system picks a free one and getsockname reads back which; listen makes the port truly
  // in use.
  int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  socklen_t len = sizeof addr;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);

  Process p(dir, {"--port", std::to_string(port), "--db", db});
  EXPECT_EQ(p.Wait(), 1);
  EXPECT_EQ(p.Out(), "");
  const std::string err = p.Err();
  EXPECT_EQ(Count(err, "local backend:"), 1) << err;
  EXPECT_NE(err.find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos) << err;
  ::close(holder);
}

TEST_F(Executable, LogsOneLinePerRequest) {
  Process p(dir, {"--port", "0", "--db", db});
  const int port = p.WaitForBanner();
  ASSERT_GT(port, 0);
  {
    WireClient client("127.0.0.1", port);
    const std::string id = client.Login("logged");
    ASSERT_EQ(client.Save(id, R"({"userData":{}})"), 100);
    EXPECT_EQ(client.PostBytes("v9/noSuchThing", "").status, 404);
  }
  // The log is read only after a clean exit, when everything the server had buffered has reached
  // the file.
  p.Signal(SIGTERM);
  ASSERT_EQ(p.Wait(), 0);
  const std::string out = p.Out();
  const std::string stamp = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )";
  // The first two lines end with the code inside the reply, the unknown path with its HTTP status.
  // Anchoring at a line start and a newline makes each pattern cover a whole line, stamp and
  // duration included.
  for (const std::string& line : {"v1/userUidLogin 200", "v2/userSaveData 100", "v9/noSuchThing HTTP 404"})
    EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)" + stamp + line + R"( \d+\.\d ms\n)"))) << line << "\n" << out;
  EXPECT_EQ(Count(out, " ms\n"), 3) << out;
}

// Saves run from several clients while the server is killed; after a restart on the same file,
// every save that was answered is there.
TEST_F(Executable, KillNineUnderLoadLosesNoAcknowledgedSave) {
  const int clients = 8;
  std::vector<std::string> ids(clients);
  std::vector<std::atomic<int>> acknowledged(clients);
  {
    Process p(dir, {"--port", "0", "--db", db, "--quiet"});
    const int port = p.WaitForBanner();
    ASSERT_GT(port, 0);
    for (int c = 0; c < clients; ++c) {
      WireClient client("127.0.0.1", port);
      ids[c] = client.Login("saver-" + std::to_string(c));
      ASSERT_FALSE(ids[c].empty());
    }
    std::atomic<int> total{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        WireClient client("127.0.0.1", port, 2.0);
        for (int n = 1; n <= 5000; ++n) {
          // Any other result, such as a broken connection after the kill, ends this client. The
          // number is recorded only after the answer, so acknowledged[c] never runs ahead of what
          // the server confirmed.
          if (client.Save(ids[c], R"({"userData":{"CurLevel":)" + std::to_string(n) + "}}") != 100) return;
          acknowledged[c] = n;
          ++total;
        }
      });
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (total < 400 && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(total.load(), 400) << "the saves did not get going";
    p.Signal(SIGKILL);
    EXPECT_EQ(p.Wait(), 128 + SIGKILL);
    // Joining comes before the vector is destroyed, as destroying a joinable thread would end the
    // test program, and before the acknowledged numbers are compared.
    for (auto& t : threads) t.join();
  }
  Process again(dir, {"--port", "0", "--db", db, "--quiet"});
  const int port = again.WaitForBanner();
  ASSERT_GT(port, 0) << again.Err();
  WireClient client("127.0.0.1", port);
  for (int c = 0; c < clients; ++c) {
    const std::string data = SavedData(client, ids[c]);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(data, m, std::regex(R"(CurLevel":(\d+))"))) << data;
    // A save may be stored although its answer was lost: with 57 acknowledged and the kill during
    // 58, both 57 and 58 are right, but 56 is a lost save.
    EXPECT_GE(std::stoi(m[1]), acknowledged[c].load()) << "client " << c;
  }
}

// Team operations with the server ending (as kill -9 would) after every possible statement of
// them in turn: after each end, the database a restarted server opens holds whole teams only, and
// the start-up check finds nothing to repair.
TEST_F(Executable, AKillInsideAnyTeamOperationLeavesTheTeamTablesWhole) {
  using Value = std::variant<std::string, int64_t>;
  auto post = [](WireClient& c, const std::string& path, const std::vector<Value>& values) {
    velmora::MsgWriter w;
    w.Str(WireClient::kProjectId);
    for (const Value& v : values) std::holds_alternative<int64_t>(v) ? w.Int(std::get<int64_t>(v)) : w.Str(std::get<std::string>(v));
    return c.Post(path, w);
  };
  auto teamIdOf = [](const WireClient::Reply& r) -> std::string {
    if (r.code != 200) return "";
    size_t off = 0;
    auto h = msgpack::unpack(reinterpret_cast<const char*>(r.plain.data()), r.plain.size(), off);
    return h.get().via.array.ptr[1].as<std::string>();
  };
  auto md5 = [](const std::string& id) { return local_backend::LocalBackend::HashUserId(id); };
  // Every team operation that writes more than one row, and a deleted member and leader.
  // Four players with names and levels, in a database that every round starts from.
  const std::string prepared = (dir / "prepared.db").string();
  std::vector<std::string> u;
  {
    Process p(dir, {"--port", "0", "--db", prepared, "--quiet"});
    const int port = p.WaitForBanner();
    ASSERT_GT(port, 0) << p.Err();
    WireClient c("127.0.0.1", port);
    for (const char* name : {"ann", "bob", "cid", "dee"}) {
      u.push_back(c.Login(std::string("kill-") + name));
      ASSERT_EQ(c.Save(u.back(), std::string(R"({"userData":{"Name":")") + name + R"(","CurLevel":9}})"), 100);
    }
    p.Signal(SIGTERM);
    ASSERT_EQ(p.Wait(), 0);  // closed cleanly: the file alone holds the state
  }
  // Replies are not checked, since the server may end at any step and the remaining calls then
  // simply fail. Run whole, the first team holds ann, bob, cid and dee; ann leaves and bob leads,
  // cid is kicked and founds the second team, dee moves there, and deleting bob empties the first.
  // When cid leaves, dee is alone in the second.
  auto scenario = [&](int port) {
    WireClient c("127.0.0.1", port, 2.0);
    const std::string first = teamIdOf(post(c, "v1/createTeam", {u[0], "badge_1", "First", "", int64_t{1}, int64_t{0}, ""}));
    for (int i = 1; i < 4; ++i) post(c, "v2/joinTeam", {u[i], first});
    post(c, "v1/addTeamAdmin", {u[0], md5(u[1])});
    post(c, "v2/chatInTeam", {u[2], "hello", "{}"});
    post(c, "v1/leaveTeam", {u[0]});                    // the leader leaves: the admin leads
    post(c, "v1/kickTeamMember", {u[1], md5(u[2])});
    const std::string second = teamIdOf(post(c, "v1/createTeam", {u[2], "badge_2", "Second", "", int64_t{1}, int64_t{0}, ""}));
    post(c, "v2/joinTeam", {u[3], second});             // a move: a leave of the first team
    post(c, "v2/deleteUser", {u[1], int64_t{2}});       // the last member, and leader, of the first
    post(c, "v1/leaveTeam", {u[2]});                    // the second goes to its other member
  };
  auto violations = [&](const std::string& path) {
    // Opened for writing because SQLite may have to recover a write-ahead log that the ended
    // server left beside the file.
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    std::vector<std::string> found;
    // Each query counts the rows that break one rule, so 0 is the good result. IS NOT also
    // compares NULL: a member with no user row, or whose user row names no team, is counted, where
    // <> would give NULL and drop the row.
    const std::pair<const char*, const char*> checks[] = {
        {"a team without members", "SELECT COUNT(*) FROM teams t WHERE NOT EXISTS "
                                   "(SELECT 1 FROM team_members m WHERE m.team_id = t.id)"},
        {"a leader who is no member", "SELECT COUNT(*) FROM teams t WHERE NOT EXISTS "
                                      "(SELECT 1 FROM team_members m WHERE m.team_id = t.id AND m.md5 = t.leader)"},
        {"a member of no team", "SELECT COUNT(*) FROM team_members m WHERE m.team_id NOT IN (SELECT id FROM teams)"},
        {"a member whose user row names another team",
         "SELECT COUNT(*) FROM team_members m LEFT JOIN users u ON u.user_id = m.user_id WHERE u.team_id IS NOT m.team_id"},
        {"a user row naming a team without the membership",
         "SELECT COUNT(*) FROM users u WHERE u.team_id IS NOT NULL AND NOT EXISTS "
         "(SELECT 1 FROM team_members m WHERE m.user_id = u.user_id AND m.team_id = u.team_id)"},
        {"an admin who is no member", "SELECT COUNT(*) FROM team_admins a WHERE NOT EXISTS "
                                      "(SELECT 1 FROM team_members m WHERE m.team_id = a.team_id AND m.md5 = a.md5)"},
    };
    for (const auto& [what, sql] : checks) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
          sqlite3_column_int(st, 0) > 0)
        found.push_back(what);
      sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return found;
  };

  bool completed = false;
  int rounds = 0;
  // Each round lets the server run one statement more than the last, from a fresh copy of the
  // prepared database, until the scenario finishes before the end comes. The cap of 1000 keeps the
  // loop finite.
  for (int statements = 1; statements <= 1000 && !completed; ++statements, ++rounds) {
    SCOPED_TRACE("ended after statement " + std::to_string(statements));
    const std::string path = (dir / ("kill" + std::to_string(statements) + ".db")).string();
    fs::copy_file(prepared, path);
    {
      // The variable carries the number of statements after which the server ends itself. The
      // banner is required even for 1, so the count must not end the server during start-up.
      Process p(dir, {"--port", "0", "--db", path, "--quiet"},
                {"LOCAL_BACKEND_TEST_EXIT_AFTER_STATEMENTS=" + std::to_string(statements)});
      const int port = p.WaitForBanner();
      ASSERT_GT(port, 0) << p.Err();
      // A server still running 0.2 s after the scenario makes Wait return -1, which marks the last
      // round; leaving the block then kills it.
      scenario(port);
      // The scenario ran whole before the statement came: every position has been tried.
      completed = p.Wait(0.2) < 0;
    }
    // The tables are checked once the process is gone and before another server opens the file, so
    // a repair at start-up cannot hide a half-done operation.
    EXPECT_EQ(violations(path), std::vector<std::string>{});
    if (statements % 8 == 1) {  // and a server restarted on it serves it, with nothing to repair
      Process again(dir, {"--port", "0", "--db", path, "--quiet"});
      ASSERT_GT(again.WaitForBanner(), 0) << again.Err();
      again.Signal(SIGTERM);
      EXPECT_EQ(again.Wait(), 0);
      EXPECT_EQ(again.Err().find("repaired"), std::string::npos) << again.Err();
    }
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  }
  EXPECT_TRUE(completed) << "the team operations ran more statements than the test tries";
  // Guards against the variable having no effect: the first round would then complete at once,
  // with rounds at 1 and nothing tested.
  EXPECT_GT(rounds, 20);
}

}  // namespace
