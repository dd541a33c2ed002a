#pragma once
// A stand-in of the makers' backend for tests and local play: cpp-httplib on a loopback address,
// SQLite for its state, and the client library's scramble constant and message code.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/backend/client/MsgCursor.h"
#include "src/backend/client/MsgWriter.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace local_backend {

class Sql;
class HttpServer;
struct ServedRequest;

// The server's limits and group rules, read from "local_backend.json" (assets/settings): every
// value has the default written here, which is also the file's, but houseRacers (the file turns
// them on for local play).
struct Settings {
  size_t maxBodyBytes = 64 * 1024;            // a MessagePack request body; larger ones get 413
  size_t maxSavedDataBytes = 16 * 1024;       // a saved-data document (user or group data); 413
  size_t maxArchiveBytes = 8 * 1024 * 1024;   // an archive upload; 413
  int workers = 0;                            // connection workers; 0: four per core (16-256)
  int keepAliveMaxRequests = 100;             // requests one connection may send
  double keepAliveSeconds = 5;                // idle time before a kept-alive connection closes
  double headerReadSeconds = 5;               // time for a request's whole header to arrive
  double bodyReadSeconds = 10;                // time for its whole body to arrive, after the header
  // Members a group of a category takes, by the level it was joined with (the last size serves
  // every higher level): the races' groups are small (sky race 5; space mission 5, 4, 3 by stage),
  // the cup race's and the graduate rounds' larger. "groupSizes": {"2": 5, "3": [5, 4, 3]}.
  std::map<int64_t, std::vector<int>> groupSizes{{0, {50}}, {1, {50}}, {2, {5}}, {3, {5, 4, 3}}};
  // New sky race and space mission groups start filled with house racers whose counts move on the
  // server clock, so that one player offline sees a race. "houseRacers": true.
  bool houseRacers = false;

  // The size of a group of that category and level (50 for a category without one).
  int GroupSize(int64_t category, int64_t level) const;
  int teamBoardMessages = 100;                // a team board keeps its newest messages, no more
  int maxChatChars = 150;                     // a chat line (the chat input's own limit); 1002
  size_t maxMessageParamBytes = 1024;         // a board message's parameter text; 1002
  size_t maxTeamMessageBytes = 4096;          // a board message's content as stored and sent; 1002
  int maxTeamHelps = 5;                       // lives one request may collect (the client asks for 5)
  int teamHelpCooldownSeconds = 14400;        // a member's next request after the last one; 1010
  // Team events: a team below this many members is too small for the battle; a saved battle or
  // treasure count (a delta) above this is refused with 1010; the treasure's team level is the
  // number of these member counts the team reaches (at least 1).
  int minTeamBattleMembers = 10;
  int maxTeamEventDelta = 10000;
  // The battle's team list holds the teams with the most points, this many, and the caller's own.
  int teamBattleListTeams = 100;
  // The most battle or treasure points a member books in an event's window: this many for every
  // hour begun since the window opened (a won level earns at most 5, a level takes 20 s and more).
  int maxTeamEventPointsPerHour = 900;
  std::vector<int> treasureLevelMembers{1, 10, 20, 30, 40};

  // Reads a settings file; a missing key keeps its default. Throws on an unreadable or malformed
  // file or a value out of range.
  static Settings Load(const std::string& path);
  // The first of $GAME_ASSETS_DIR/settings, ./assets/settings and the source tree's copy that
  // exists, else the defaults; the path used goes to `from` ("" for the defaults).
  static Settings LoadDefault(std::string* from = nullptr);
};

// What goes wrong with a reply, for tests.
struct Fault {
  int delayMs = 0;                  // wait before answering
  bool dropConnection = false;      // close the connection in the middle of the reply
  int httpStatus = 0;               // answer with this HTTP status (and a short text body)
  bool emptyBody = false;           // 200 with no body
  bool garbageBody = false;         // 200 with bytes that are not MessagePack
  std::optional<int> resultCode{};  // replace the result code of the reply
  int times = -1;                   // how many replies it applies to (-1: until cleared)
};

// One request as the server decoded it: its path (after "/velmoraServer/") and its values in order.
struct RecordedRequest {
  std::string path;
  nlohmann::json values;  // array of the request's top-level values (nil -> null)
};

// The reply under construction: result code, then `count` payload values.
struct ReplyOut {
  int code = 200;
  velmora::MsgWriter payload;
  uint32_t count = 0;
  void Nil() {
    payload.Nil();
    ++count;
  }
};

class LocalBackend {
 public:
  // `dbPath` ":memory:" keeps the state in memory.
  explicit LocalBackend(const std::string& dbPath = ":memory:", const Settings& settings = Settings());
  ~LocalBackend();
  LocalBackend(const LocalBackend&) = delete;
  LocalBackend& operator=(const LocalBackend&) = delete;

  // Listens on host:port (port 0: an ephemeral port) on a thread of its own; returns the bound
  // port. Throws std::runtime_error ("cannot listen on HOST:PORT") when it cannot bind.
  int Start(const std::string& host = "127.0.0.1", int port = 0);
  // Stops listening, ends every connection and waits for the workers. Safe to call twice.
  void Stop();
  int Port() const { return port_; }
  std::string RequestUrl() const;  // "http://127.0.0.1:<port>/velmoraServer/"

  // Tests: puts a member with that data into a group (or replaces its data).
  void SeedGroupMember(const std::string& groupId, const std::string& userId, const std::string& data);

  // Fault injection: for one path ("v1/userUidLogin") or, with "", for every path.
  void SetFault(const std::string& path, Fault fault);
  void ClearFaults();

  // The server's clock: a fixed time (milliseconds since 1970) or the system clock.
  void SetServerTime(int64_t ms);
  void UseSystemClock();
  int64_t Now() const;

  // One line per served request ("<UTC time> <operation> <result code or HTTP status> <ms> ms"),
  // handed to `sink` on the worker that served it; none when unset. Set before Start.
  void SetRequestLog(std::function<void(const std::string&)> sink) { requestLog_ = std::move(sink); }

  // The decoded request values, kept for tests: the latest `maxRequests` (0: none are kept). The
  // library keeps 1000 by default; the standalone server keeps none.
  void SetRecording(size_t maxRequests);
  std::vector<RecordedRequest> Requests() const;
  std::optional<RecordedRequest> LastRequest(const std::string& path) const;
  void ClearRequests();
  size_t RequestCount() const;

  // Seeding and inspection of the state.
  std::string AddMail(const std::string& userId, int category, const std::string& content, int status = 0);
  void AddStrategy(const std::string& id, int cycleIndex, int64_t remaining, int64_t createTime, int64_t baseStart,
                   int64_t baseEnd, const std::vector<std::string>& infos);
  void SetConfig(int category, const std::string& value);
  void SetLatestVersion(const std::string& version, int mode, const std::string& title, const std::string& content);
  void AddSeniorGroupInfo(const std::string& userId, int category, const std::string& code, int status, int valid,
                          int calc);
  void AddTopRow(int category, const std::vector<std::optional<std::string>>& texts, int cur = 0, int max = 0,
                 int score = 0);
  void SetUserTeam(const std::string& userId, const std::optional<std::string>& teamId);
  // Team events: adds points to a member's total in the team's current battle ("battle") or treasure
  // ("treasure") round, as a save of the count would; false outside the round's window.
  bool SeedTeamRoundPoints(const std::string& kind, const std::string& teamId, const std::string& userId, int64_t points);
  // A member's total in the team's current round (0 without one).
  int64_t TeamRoundPoints(const std::string& kind, const std::string& teamId, const std::string& userId);
  // Teams: the member count a new team allows, and direct state for tests.
  void SetTeamMaxMembers(int count) { teamMaxMembers_ = count; }
  std::vector<std::string> TeamMembers(const std::string& teamId) const;  // hashed user ids
  // A team with `members` seeded players (the first leads it); its id. Status 1 open, 2 closed.
  std::string SeedTeam(const std::string& name, const std::string& logo, int minLevel, int status = 1, int members = 1);
  // The longest team name and description a team may have (code points), as the client limits them;
  // a badge is a sprite name of the badge catalogue: letters, digits and "_", at most 64 bytes.
  static constexpr size_t kTeamNameLimit = 11, kTeamDescriptionLimit = 30, kTeamBadgeLimit = 64;
  // A player's nickname as team messages carry it: the first code points of the saved Name, as many
  // as the name input takes.
  static constexpr size_t kPlayerNameLimit = 11;
  // The most a team board or battle reply holds, well under the client's reply cap (2 MiB).
  static constexpr size_t kTeamReplyBudgetBytes = 1024 * 1024;
  // Replaces a known player's saved document (what a save would leave).
  void SetUserDataDocument(const std::string& userId, const std::string& document);
  std::optional<std::string> GroupMemberData(const std::string& groupId, const std::string& md5) const;
  std::optional<std::string> UserData(const std::string& userId) const;
  std::optional<std::string> UserIdForUid(const std::string& category, const std::string& uid) const;
  bool UserExists(const std::string& userId) const;
  std::vector<std::vector<std::string>> DataEvents() const;  // [projectId, userId, baseData, eventData]
  void SetTransactionStatus(const std::string& id, int status);
  int MailStatus(const std::string& mailId) const;

  static std::string HashUserId(const std::string& userId);  // lower-case hex MD5

  // What the start-up check of the team tables put right in a database left by an older server
  // (one line per kind of fault, with its count; also written to stderr); empty when all was whole.
  const std::vector<std::string>& StartupRepairs() const { return startupRepairs_; }

  // The attribution service's install callback (GET /get?app_token=..&adjust_id=..): a known device
  // with the matching app token answers 200 with its record, another app token 403, an unknown
  // device 500 (not attributed yet). The body is JSON {"code","message","data"}.
  struct InstallCallback {
    std::string appToken, country, createdAt, campaignName, networkName;
  };
  void AddInstallCallback(const std::string& adjustId, const InstallCallback& record);

 private:
  using Handler = std::function<void(velmora::MsgCursor&, ReplyOut&)>;
  void RegisterAccountHandlers();
  void RegisterTeamHandlers();
  void RegisterGroupHandlers();
  // helpers of the operations (called with dbMutex_ held)
  bool KnownUser(const std::string& userId);
  void CheckSavedData(const std::string& document) const;  // throws ops::TooLarge
  // Takes a user out of their team: a leaving leader hands the team on to the first admin, else
  // to the longest member; the last member's leaving dissolves the team.
  void LeaveTeam(const std::string& teamId, const std::string& userId);
  std::optional<std::string> TeamOf(const std::string& userId);
  // Team event rounds on the server clock: the battle from Friday 08:00 UTC for 3 days, the
  // treasure from Monday 08:00 UTC for 4 days, one round per team and window.
  struct RoundWindow {
    int64_t start = 0, end = 0;
    bool running = false;
  };
  RoundWindow TeamRoundWindow(const std::string& kind) const;
  // The team's round of the running window (made on first use); none outside the window.
  std::optional<std::string> CurrentTeamRound(const std::string& kind, const std::string& teamId);
  void AddRoundPoints(const std::string& roundId, const std::string& userId, int64_t points);
  // Takes "BattleCnt" and "TeamTreasureCnt" (and their sequence numbers "BattleCntSeq" and
  // "TeamTreasureCntSeq") out of a save (under "userData") and books them as deltas, once each and
  // within what play can earn; false (the code set, nothing booked) for a negative or oversized one.
  bool BookTeamEventCounts(const std::string& userId, nlohmann::json& fields, ReplyOut& out);
  void WriteTeamValues(velmora::MsgWriter& w, const std::string& teamId, bool withAdmins, uint32_t& count);
  void WriteBoard(ReplyOut& out, const std::string& teamId, bool withUpdateFlag, const std::string& clientDigest);
  std::string BoardDigest(const std::string& teamId);
  std::string AddTeamMsg(const std::string& teamId, int category, const std::string& userId, const std::string& content);
  std::string Nickname(const std::string& userId);
  // What other players see of a user: the fields of the shared player record from the user's
  // saved-data document, as a JSON object text; nothing else of the document.
  std::string PublishedRecord(const std::string& userId);
  void Route(const std::string& path, Handler handler);
  void Serve(const httplib::Request& req, httplib::Response& res, const std::string& path);
  void LogRequest(const ServedRequest& served);
  void ServeUpload(const httplib::Request& req, httplib::Response& res);
  void ServeDownload(const httplib::Request& req, httplib::Response& res);
  std::optional<Fault> TakeFault(const std::string& path);
  bool Wait(int ms);  // false when stopping
  std::string NewId(const char* prefix);
  bool Recording() const;
  void Record(const std::string& path, nlohmann::json values);

  std::vector<std::string> RepairTeamTables();  // the start-up check (LocalBackendRepair.cpp)

  // account
  std::string CreateUser(velmora::MsgCursor* identity);
  void WriteUserRecord(ReplyOut& out, const std::string& userId);
  std::optional<std::string> UserDataOf(const std::string& userId);
  // launch sections
  void WriteLaunch(velmora::MsgCursor& in, ReplyOut& out);
  void WriteTops(velmora::MsgWriter& w, const std::vector<int32_t>& categories);
  void WriteConfigs(velmora::MsgWriter& w, const std::map<int32_t, std::string>& clientMd5);

  // The database: the connection that writes, taken under dbMutex_; an operation that only reads
  // runs on a read-only connection of its worker's own, in a read transaction of its own (a
  // snapshot), beside the writer and the other readers, when the database is a file (WAL). `db_->`
  // is the connection of the operation running on this thread.
  class Db {
   public:
    explicit Db(std::unique_ptr<Sql> writer);
    ~Db();
    Sql* operator->() const;
    Sql& operator*() const { return *operator->(); }

   private:
    std::unique_ptr<Sql> writer_;
  };
  // Runs a reading operation on this thread's read-only connection; false when there is none to
  // be had (the database lives in memory), and the caller runs it under the write lock.
  bool RunReading(const std::function<void()>& read);

  Settings settings_;
  std::string dbPath_;
  mutable std::mutex dbMutex_;
  Db db_;
  std::mutex readersMutex_;
  std::map<std::thread::id, std::unique_ptr<Sql>> readers_;
  std::unique_ptr<HttpServer> server_;
  std::function<void(const std::string&)> requestLog_;
  std::thread thread_;
  std::map<std::string, Handler> handlers_;
  int port_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::map<std::string, Fault> faults_;
  std::deque<RecordedRequest> requests_;
  size_t maxRecorded_ = 1000;
  std::optional<int64_t> fixedTime_;
  uint64_t idCounter_ = 0;
  int teamMaxMembers_ = 30;
  std::map<std::string, InstallCallback> installCallbacks_;  // under mutex_
  std::vector<std::string> startupRepairs_;
};

}  // namespace local_backend
