/*
 * Serves the MessagePack operations posted under /velmoraServer/ from a SQLite database, and a
 * JSON install lookup at /get. Start configures the HTTP server and runs it on a thread; the POST
 * route reads a body under its size limit and hands it to Serve, which finds the handler that
 * Route registered. A handler runs either on the calling thread's own reading connection or in a
 * transaction on the writer under dbMutex_, and its reply can then be altered by an injected
 * fault. mutex_ guards the state in memory: faults, clock, recording, install callbacks, id
 * counter and stop flag. Where both locks are needed, dbMutex_ is taken first and mutex_ inside
 * it, because operations ask for the time and for ids while they hold the database.
 */
#include "BuildPaths.h"
#include "local_backend/LocalBackend.h"

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "local_backend/HttpServer.h"
#include "local_backend/Operations.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/Md5.h"

namespace local_backend {
using velmora::MsgCursor;
using velmora::MsgWriter;

namespace {

// Executed each time a LocalBackend is constructed, hence IF NOT EXISTS throughout. That also
// means that a column added here does not reach a table that already exists in a database file.
// Several inserts below name no columns (mails, strategies, configs, version_info,
// senior_group_info), so they depend on the column order given here. Some keys carry rules:
// team_members is keyed by user_id alone, so a user is in one team at most, and version_info can
// hold a single row.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users(user_id TEXT PRIMARY KEY, md5 TEXT NOT NULL, data TEXT, country TEXT,
  platform INTEGER, channel INTEGER, version TEXT, user_category TEXT, origin TEXT, campaign TEXT, team_id TEXT,
  created INTEGER);
CREATE TABLE IF NOT EXISTS uids(category TEXT NOT NULL, uid TEXT NOT NULL, user_id TEXT NOT NULL,
  PRIMARY KEY(category, uid));
CREATE TABLE IF NOT EXISTS mails(id TEXT PRIMARY KEY, user_id TEXT NOT NULL, category INTEGER, content TEXT,
  status INTEGER, create_time INTEGER);
CREATE TABLE IF NOT EXISTS strategies(id TEXT PRIMARY KEY, cycle_index INTEGER, remaining INTEGER,
  create_time INTEGER, base_start INTEGER, base_end INTEGER, infos TEXT);
CREATE TABLE IF NOT EXISTS configs(category INTEGER PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS version_info(id INTEGER PRIMARY KEY CHECK(id = 1), version TEXT, mode INTEGER,
  title TEXT, content TEXT);
CREATE TABLE IF NOT EXISTS transactions(id TEXT PRIMARY KEY, user_id TEXT NOT NULL, product_id TEXT,
  pay_type INTEGER, status INTEGER, create_time INTEGER);
CREATE TABLE IF NOT EXISTS data_events(seq INTEGER PRIMARY KEY AUTOINCREMENT, project_id TEXT, user_id TEXT,
  base_data TEXT, event_data TEXT);
CREATE TABLE IF NOT EXISTS archives(user_id TEXT NOT NULL, project_id TEXT NOT NULL, upload_code TEXT,
  bytes BLOB, PRIMARY KEY(user_id, project_id));
CREATE TABLE IF NOT EXISTS senior_group_info(user_id TEXT, category INTEGER, code TEXT, status INTEGER,
  valid INTEGER, calc INTEGER);
CREATE TABLE IF NOT EXISTS teams(id TEXT PRIMARY KEY, logo TEXT, name TEXT, description TEXT, max_member INTEGER,
  min_level INTEGER, score INTEGER, week_helps INTEGER, leader TEXT, status INTEGER, created INTEGER);
CREATE TABLE IF NOT EXISTS team_members(team_id TEXT NOT NULL, user_id TEXT NOT NULL PRIMARY KEY, md5 TEXT NOT NULL,
  joined INTEGER);
CREATE TABLE IF NOT EXISTS team_admins(team_id TEXT NOT NULL, md5 TEXT NOT NULL, PRIMARY KEY(team_id, md5));
CREATE TABLE IF NOT EXISTS team_msgs(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE, team_id TEXT,
  category INTEGER, sender TEXT, nickname TEXT, content TEXT, create_time INTEGER);
CREATE INDEX IF NOT EXISTS team_msgs_board ON team_msgs(team_id, seq);
CREATE TABLE IF NOT EXISTS groups(id TEXT PRIMARY KEY, category INTEGER, start_time INTEGER, end_time INTEGER,
  level INTEGER, senior INTEGER, code TEXT);
CREATE TABLE IF NOT EXISTS group_members(group_id TEXT NOT NULL, user_id TEXT NOT NULL, md5 TEXT NOT NULL,
  data TEXT, completed INTEGER DEFAULT 0, PRIMARY KEY(group_id, user_id));
CREATE TABLE IF NOT EXISTS rounds(id TEXT PRIMARY KEY, kind TEXT, team_id TEXT, end_time INTEGER, valid INTEGER,
  level INTEGER);
CREATE TABLE IF NOT EXISTS round_done(round_id TEXT, user_id TEXT, PRIMARY KEY(round_id, user_id));
CREATE TABLE IF NOT EXISTS round_points(round_id TEXT, user_id TEXT, points INTEGER, PRIMARY KEY(round_id, user_id));
CREATE TABLE IF NOT EXISTS round_claims(round_id TEXT, user_id TEXT, chests INTEGER, PRIMARY KEY(round_id, user_id));
CREATE TABLE IF NOT EXISTS team_changes(user_id TEXT, left_time INTEGER);
CREATE TABLE IF NOT EXISTS help_requests(user_id TEXT PRIMARY KEY, asked INTEGER);
CREATE TABLE IF NOT EXISTS tops(seq INTEGER PRIMARY KEY AUTOINCREMENT, category INTEGER, t1 TEXT, t2 TEXT,
  t3 TEXT, t4 TEXT, cur INTEGER, max INTEGER, score INTEGER);
)sql";

// Converts one decoded value for the request recording. The result is lossy on purpose of display:
// anything nested more than 64 levels down becomes null, which bounds the recursion, and binary or
// extension data becomes a marker text.
nlohmann::json ToJson(const msgpack::object& o, int depth = 0) {
  if (depth > 64) return nullptr;
  switch (o.type) {
    case msgpack::type::NIL: return nullptr;
    case msgpack::type::BOOLEAN: return o.via.boolean;
    case msgpack::type::POSITIVE_INTEGER: return o.via.u64;
    case msgpack::type::NEGATIVE_INTEGER: return o.via.i64;
    // msgpack-c widens a 32-bit float into the same f64 field, so both types are read from there.
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: return o.via.f64;
    // MessagePack strings carry a length and no terminating zero, so the size has to be passed
    // along.
    case msgpack::type::STR: return std::string(o.via.str.ptr, o.via.str.size);
    case msgpack::type::ARRAY: {
      nlohmann::json a = nlohmann::json::array();
      for (uint32_t i = 0; i < o.via.array.size; ++i) a.push_back(ToJson(o.via.array.ptr[i], depth + 1));
      return a;
    }
    // A JSON object takes only string keys, while a MessagePack key can have any type. Pairs keep
    // the key's type, the order and duplicates: {1: "a"} becomes [[1, "a"]].
    case msgpack::type::MAP: {
      nlohmann::json a = nlohmann::json::array();  // maps are recorded as [[key, value], ...]
      for (uint32_t i = 0; i < o.via.map.size; ++i)
        a.push_back({ToJson(o.via.map.ptr[i].key, depth + 1), ToJson(o.via.map.ptr[i].val, depth + 1)});
      return a;
    }
    default: return "<bin/ext>";
  }
}

// A request body is a run of MessagePack values with no array around them, so they are decoded one
// after another until the bytes run out. The bytes 01 02 give [1, 2], and an empty body gives [].
nlohmann::json ValuesOf(const std::vector<uint8_t>& plain) {
  nlohmann::json values = nlohmann::json::array();
  const char* data = reinterpret_cast<const char*>(plain.data());
  size_t off = 0;
  // No array, map, string, binary or extension can have more elements or bytes than the whole body
  // has bytes. With these limits a short body that announces a huge length is refused before
  // memory is set aside for it. The last argument limits the nesting.
  msgpack::unpack_limit limit(plain.size(), plain.size(), plain.size(), plain.size(), plain.size(), 64);
  while (off < plain.size()) {
    try {
      // unpack moves off past the value it has read, which is what brings the loop to its end.
      auto h = msgpack::unpack(data, plain.size(), off, nullptr, nullptr, limit);
      values.push_back(ToJson(h.get()));
    } catch (const std::exception&) {
      // After a decoding error it is unknown where the next value would start, so the values read
      // so far are kept and the rest is given up.
      values.push_back("<malformed>");
      break;
    }
  }
  return values;
}

// Builds the reply as one array: the result code, then the handler's values. The payload already
// holds the encoded values without a header, so the header counts them plus one: code 0 with two
// values becomes an array of three. out.count must match the number of values written to
// out.payload, or the client would read the array wrongly.
std::vector<uint8_t> Frame(const ReplyOut& out) {
  MsgWriter head;
  head.ArrayHeader(1 + out.count);
  head.Int(out.code);
  std::vector<uint8_t> bytes = head.Bytes();
  std::vector<uint8_t> payload = out.payload.Bytes();
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

// The same Encode call turns an incoming body into plain bytes in Serve, so it works in both
// directions.
void SetBody(httplib::Response& res, const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> scrambled = velmora::HttpTools::Encode(plain);
  res.set_content(std::string(scrambled.begin(), scrambled.end()), "application/x-msgpack");
}

}  // namespace

std::string LocalBackend::HashUserId(const std::string& userId) { return velmora::Md5Hex(userId); }

// ------------------------------------------------------------------------------------------------
// Settings

Settings Settings::Load(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  // With exceptions turned off, a syntax error yields a discarded value, which is not an object
  // either. Broken JSON and a file that holds, say, a list therefore end in the same error below.
  auto j = nlohmann::json::parse(file, nullptr, false);
  if (!j.is_object()) throw std::runtime_error(path + " is not a JSON object");
  // Starts from the defaults: a missing key keeps its default and an unknown key is ignored, but a
  // known key with a wrong type or range throws, so that a bad value stops the load instead of
  // being replaced quietly.
  Settings s;
  auto bytes = [&](const char* key, size_t& value) {
    if (!j.contains(key)) return;
    // The parser stores whole numbers without a sign as unsigned, so this first test already
    // refuses negative numbers, fractions and texts before get is called. The upper bound itself,
    // 2147483648, is accepted.
    if (!j[key].is_number_unsigned() || j[key].get<uint64_t>() == 0 || j[key].get<uint64_t>() > (1ull << 31))
      throw std::runtime_error(path + ": " + key + " must be a byte count from 1 to 2147483648");
    value = j[key].get<size_t>();
  };
  auto seconds = [&](const char* key, double& value) {
    if (!j.contains(key)) return;
    // Zero is refused, 0.5 and 3600 are accepted.
    if (!j[key].is_number() || j[key].get<double>() <= 0 || j[key].get<double>() > 3600)
      throw std::runtime_error(path + ": " + key + " must be seconds above 0, at most 3600");
    value = j[key].get<double>();
  };
  auto count = [&](const char* key, int& value, int min) {
    if (!j.contains(key)) return;
    // The comparison is made on 64 bits, before the value is narrowed to int, so a large number
    // cannot wrap into the accepted range.
    if (!j[key].is_number_integer() || j[key].get<int64_t>() < min || j[key].get<int64_t>() > 100000)
      throw std::runtime_error(path + ": " + key + " must be a whole number from " + std::to_string(min));
    value = j[key].get<int>();
  };
  bytes("maxBodyBytes", s.maxBodyBytes);
  bytes("maxSavedDataBytes", s.maxSavedDataBytes);
  bytes("maxArchiveBytes", s.maxArchiveBytes);
  // The minimum is 0 here because 0 workers means a pool sized to the machine.
  count("workers", s.workers, 0);
  count("keepAliveMaxRequests", s.keepAliveMaxRequests, 1);
  count("minTeamBattleMembers", s.minTeamBattleMembers, 1);
  count("maxTeamEventDelta", s.maxTeamEventDelta, 1);
  if (j.contains("treasureLevelMembers")) {
    const auto& levels = j["treasureLevelMembers"];
    if (!levels.is_array() || levels.empty())
      throw std::runtime_error(path + ": treasureLevelMembers must be a list of member counts");
    // A list in the file replaces the default list as a whole instead of being appended to it.
    s.treasureLevelMembers.clear();
    for (const auto& v : levels) {
      if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1000)
        throw std::runtime_error(path + ": a treasure level's member count must be a whole number from 0 to 1000");
      s.treasureLevelMembers.push_back(v.get<int>());
    }
  }
  seconds("keepAliveSeconds", s.keepAliveSeconds);
  seconds("headerReadSeconds", s.headerReadSeconds);
  seconds("bodyReadSeconds", s.bodyReadSeconds);
  if (j.contains("groupSizes")) {
    const auto& sizes = j["groupSizes"];
    if (!sizes.is_object()) throw std::runtime_error(path + ": groupSizes must map a category to a size or a list");
    auto size = [&](const nlohmann::json& v) {
      if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 1000)
        throw std::runtime_error(path + ": a group size must be a whole number from 1 to 1000");
      return v.get<int>();
    };
    for (const auto& [key, value] : sizes.items()) {
      int64_t category = 0;
      try {
        category = std::stoll(key);
      } catch (const std::exception&) {
        throw std::runtime_error(path + ": groupSizes: " + key + " is no category number");
      }
      // A single number is stored as a list of one, so GroupSize has one form to deal with: "3":
      // 20 and "3": [20] mean the same.
      std::vector<int> list;
      if (value.is_array())
        for (const auto& v : value) list.push_back(size(v));
      else
        list.push_back(size(value));
      if (list.empty()) throw std::runtime_error(path + ": groupSizes: " + key + " lists no size");
      // Only the categories named in the file are overwritten; defaults for other categories stay.
      s.groupSizes[category] = list;
    }
  }
  if (j.contains("houseRacers")) {
    if (!j["houseRacers"].is_boolean()) throw std::runtime_error(path + ": houseRacers must be true or false");
    s.houseRacers = j["houseRacers"].get<bool>();
  }
  count("teamBoardMessages", s.teamBoardMessages, 1);
  count("maxChatChars", s.maxChatChars, 1);
  bytes("maxMessageParamBytes", s.maxMessageParamBytes);
  bytes("maxTeamMessageBytes", s.maxTeamMessageBytes);
  count("teamBattleListTeams", s.teamBattleListTeams, 1);
  count("maxTeamEventPointsPerHour", s.maxTeamEventPointsPerHour, 1);
  count("maxTeamHelps", s.maxTeamHelps, 1);
  count("teamHelpCooldownSeconds", s.teamHelpCooldownSeconds, 0);
  return s;
}

// The level is an index into the category's list, clamped at both ends. With sizes [10, 20, 30],
// level 1 gives 20, level 7 gives 30 and level -1 gives 10; a list of one serves every level. A
// category without sizes gives 50, and that early return also keeps the clamp's upper bound from
// falling below 0.
int Settings::GroupSize(int64_t category, int64_t level) const {
  auto it = groupSizes.find(category);
  if (it == groupSizes.end() || it->second.empty()) return 50;
  const std::vector<int>& sizes = it->second;
  return sizes[static_cast<size_t>(std::clamp<int64_t>(level, 0, static_cast<int64_t>(sizes.size()) - 1))];
}

// Tries the directory from the environment, then the working directory, then the source tree if it
// was compiled in. The first file that exists decides: if it is invalid, Load throws and no later
// candidate is tried. Without a file the built-in defaults are returned and from is emptied.
Settings Settings::LoadDefault(std::string* from) {
  std::vector<std::string> candidates;
  if (const char* assets = std::getenv("GAME_ASSETS_DIR"))
    candidates.push_back(std::string(assets) + "/settings/local_backend.json");
  candidates.push_back("assets/settings/local_backend.json");
#ifdef GAME_SOURCE_DIR
  candidates.push_back(std::string(GAME_SOURCE_DIR) + "/assets/settings/local_backend.json");
#endif
  for (const auto& path : candidates) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    // Set before Load, so the caller knows which file was chosen even when loading it throws.
    if (from) *from = path;
    return Load(path);
  }
  if (from) from->clear();
  return Settings();
}

// ------------------------------------------------------------------------------------------------
// The server

LocalBackend::LocalBackend(const std::string& dbPath, const Settings& settings)
    : settings_(settings), dbPath_(dbPath), db_(std::make_unique<Sql>(dbPath)) {
  // WAL with NORMAL syncing: a commit is in the journal (the operating system's cache) before it is
  // acknowledged, so a killed server keeps every acknowledged write; only the machine losing power
  // can drop the last commits before the next checkpoint (see docs/backend.md).
  if (dbPath != ":memory:") db_->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  db_->Exec(kSchema);
  // COUNT(*) yields one row even for an empty table, so front() is valid. The default goes in only
  // while there is no strategy at all, so seeded ones are never mixed with it on a restart.
  if (Sql::Int(db_->Query("SELECT COUNT(*) FROM strategies").front()[0]) == 0) {
    // A default strategy assignment so that a fresh backend answers the strategy section.
    db_->Query("INSERT INTO strategies VALUES('s1', 1, 86400000, 0, 0, 0, ?)", {std::string(R"(["{\"_id\":\"default\"}"])")});
  }
  // Needs the tables created above, and runs while no server thread exists yet, so no request can
  // see the team tables before the repair.
  startupRepairs_ = RepairTeamTables();
  RegisterAccountHandlers();
  RegisterTeamHandlers();
  RegisterGroupHandlers();
}

// The server's handlers and its thread hold a pointer to this object, so they must be gone before
// its members are destroyed.
LocalBackend::~LocalBackend() { Stop(); }

// Sets up limits and routes, binds, and returns once the server is running. The result is the
// bound port, which matters when port 0 was asked for; a failed bind throws.
int LocalBackend::Start(const std::string& host, int port) {
  ServerLimits limits;
  limits.workers = settings_.workers;
  limits.keepAliveMaxRequests = settings_.keepAliveMaxRequests;
  limits.keepAliveSeconds = settings_.keepAliveSeconds;
  limits.headerReadSeconds = settings_.headerReadSeconds;
  limits.bodyReadSeconds = settings_.bodyReadSeconds;
  server_ = std::make_unique<HttpServer>(limits);
  server_->set_tcp_nodelay(true);
  // A declared length above the largest limit is refused by httplib before the handler runs.
  server_->set_payload_max_length(std::max(settings_.maxBodyBytes, settings_.maxArchiveBytes));
  // LogRequest calls requestLog_ without testing it, so it is hooked up only when a log function
  // is there.
  if (requestLog_) server_->SetRequestDone([this](const ServedRequest& served) { LogRequest(served); });
  // This lambda and the next are captured by copy in the handlers below, because those run long
  // after Start has returned. The archive limit applies to this one exact path.
  auto limitFor = [this](const httplib::Request& req) {
    return req.path == "/velmoraServer/v1/uploadArchive" ? settings_.maxArchiveBytes : settings_.maxBodyBytes;
  };
  // A chunked request declares no length and counts as 0 here, so it passes the early checks and
  // is held to its limit while it is being read. A number too large for strtoull becomes the
  // largest value and so exceeds the limit.
  auto declaredLength = [](const httplib::Request& req) -> size_t {
    if (!req.has_header("Content-Length")) return 0;
    return static_cast<size_t>(std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10));
  };
  // A client that asks first is told at once when its body is too large.
  server_->set_expect_100_continue_handler([=](const httplib::Request& req, httplib::Response& res) {
    // Returning 100 makes httplib tell the client to go on and send the body; another status is
    // the final answer.
    if (declaredLength(req) <= limitFor(req)) return 100;
    // The client may still send the body after this refusal. Closing the connection keeps those
    // bytes from being taken for the next request.
    HttpServer::CloseAfterReply();
    res.status = 413;
    return 413;
  });
  // Runs once the header is read, before httplib reads the body.
  server_->set_pre_routing_handler([=](const httplib::Request& req, httplib::Response& res) {
    // Has to come first: it ends the header deadline, and DiscardBody below works under the body
    // deadline.
    HttpServer::HeaderRead();
    if (declaredLength(req) > limitFor(req)) {
      // The body is read and dropped (never kept), so that the client reads the answer.
      HttpServer::DiscardBody(declaredLength(req));
      res.status = 413;
      res.set_content("request body too large", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    // The client ends its multipart upload with the close delimiter and no CRLF after it, which
    // RFC 2046 allows but httplib's own form parser refuses; every body is read raw (the upload's
    // form is parsed here), so a form sent to any operation stays under its limit too.
    if (req.is_multipart_form_data()) {
      auto& mutableReq = const_cast<httplib::Request&>(req);  // the server's own, non-const request
      // The original type is kept under another header name, since its boundary parameter is what
      // a form parser needs to split the body.
      std::string type = req.get_header_value("Content-Type");
      // The headers are a multimap, so emplace alone would leave the multipart type in place
      // beside the new one.
      mutableReq.headers.erase("Content-Type");
      mutableReq.headers.emplace("Content-Type", "application/octet-stream");
      mutableReq.headers.emplace("X-Multipart-Content-Type", type);
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // The body is read here, in pieces, and the operation's limit holds while it comes in, for a
  // declared length and a chunked body alike: past the limit, reading stops, the answer is 413 and
  // the connection closes (the rest of the body is never read).
  server_->Post(R"(/velmoraServer/(.+))", [=, this](const httplib::Request& req, httplib::Response& res,
                                                    const httplib::ContentReader& read) {
    const size_t limit = limitFor(req);
    std::string body;
    bool over = false;
    const bool whole = read([&](const char* data, size_t n) {
      // body never grows past limit, so the subtraction cannot go below zero, whereas adding n to
      // the size could overflow. With a limit of 10 and 8 bytes held, a piece of 2 is accepted and
      // a piece of 3 stops the reading.
      if (n > limit - body.size()) {
        over = true;
        return false;
      }
      body.append(data, n);
      return true;
    });
    // read also returns false when the callback stopped it, so over is what tells a body that is
    // too large (413) from one that broke off (400).
    if (over || !whole) {
      HttpServer::CloseAfterReply();
      res.status = over ? 413 : 400;
      res.set_content(over ? "request body too large" : "request body incomplete", "text/plain");
      return;
    }
    // With a content reader httplib leaves req.body empty, and Serve expects the bytes there.
    const_cast<httplib::Request&>(req).body = std::move(body);  // the server's own request
    // The captured group is the path after the prefix: /velmoraServer/v3/queryTeamMsg gives
    // v3/queryTeamMsg, the form in which handlers and faults are looked up.
    Serve(req, res, req.matches[1]);
  });
  server_->Get("/get", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string token = req.get_param_value("app_token");
    const std::string id = req.get_param_value("adjust_id");
    nlohmann::json body;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // An unknown id answers 500 "not attributed yet", a known id with a different token 403, and
      // a match 200 with the stored record. The lock covers the whole choice because the record is
      // read through a reference into the map.
      auto it = installCallbacks_.find(id);
      // Refusals carry the request's ids as their data, like the service's own answers.
      const nlohmann::json ids = {{"adjust_id", id}, {"app_token", token}, {"country", ""}, {"created_at", ""},
                                  {"campaign_name", ""}, {"network_name", ""}};
      if (it == installCallbacks_.end()) {
        body = {{"code", 500}, {"message", "install not attributed yet"}, {"data", ids}};
      } else if (it->second.appToken != token) {
        body = {{"code", 403}, {"message", "app token refused"}, {"data", ids}};
      } else {
        const InstallCallback& r = it->second;
        body = {{"code", 200},
                {"message", "ok"},
                {"data",
                 {{"adjust_id", id},
                  {"app_token", r.appToken},
                  {"country", r.country},
                  {"created_at", r.createdAt},
                  {"campaign_name", r.campaignName},
                  {"network_name", r.networkName}}}};
      }
    }
    // The HTTP status repeats the code in the body, so the two cannot disagree.
    res.status = body["code"].get<int>();
    res.set_content(body.dump(), "application/json");
  });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stop leaves the flag set. It is cleared before listening begins, or a delayed reply after a
    // restart would be cut short at once.
    stopping_ = false;
  }
  port_ = server_->Bind(host, port);
  if (port_ <= 0) {
    // Drops the server that could not bind, so that a later Stop finds nothing to stop.
    server_.reset();
    port_ = 0;
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + " (" +
                             std::strerror(errno) + ")");
  }
  // listen_after_bind blocks until the server is stopped, hence the thread. Start then waits for
  // the loop to run, because httplib's stop() acts only on a running server and a Stop right after
  // Start would otherwise have no effect.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

// The order matters. The flag and the notification first wake the workers that sit in a fault's
// delay, so that shutting down need not wait for it; then the server is stopped, its thread
// joined, and only then is the server freed, since the thread uses it to the end. A second call
// finds nothing left to do.
void LocalBackend::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
}

void LocalBackend::LogRequest(const ServedRequest& served) {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  // Fills the local tm, where gmtime would use a buffer shared between threads.
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
  // Keeps only the part of the current second, 0 to 999, since strftime has no field for
  // milliseconds.
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  // A result code counts only with HTTP 200. A successful reply logs for example
  // "v1/queryServerTime 0 1.2 ms", a refused one "HTTP 413" in place of the code.
  std::string result = served.resultCode && served.httpStatus == 200 ? std::to_string(*served.resultCode)
                                                                     : "HTTP " + std::to_string(served.httpStatus);
  char line[512];
  // snprintf cuts a line that would not fit, so a very long path can cost the end of the line but
  // cannot overrun the buffer.
  std::snprintf(line, sizeof line, "%s.%03dZ %s %s %.1f ms", stamp, ms, served.operation.c_str(), result.c_str(),
                served.milliseconds);
  requestLog_(line);
}

std::string LocalBackend::RequestUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/velmoraServer/"; }

// Sleeps for a fault's delay. The predicate form of wait_for returns the predicate's last value,
// so the negation gives true when the full time has passed and false when the server is stopping.
// The mutex is released during the wait, so other requests go on.
bool LocalBackend::Wait(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

// An empty path sets a fault for operations that have none of their own; see TakeFault. A new
// fault replaces the earlier one for the same path.
void LocalBackend::SetFault(const std::string& path, Fault fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_[path] = fault;
}

void LocalBackend::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

std::optional<Fault> LocalBackend::TakeFault(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The fault for this path wins over the one under the empty key, and only the one that is used
  // is counted down.
  for (const std::string& key : {path, std::string()}) {
    auto it = faults_.find(key);
    if (it == faults_.end()) continue;
    // Copied first, because the entry may be erased on the next line.
    Fault f = it->second;
    // times is the number of uses left: with 2, the second use brings it to 0 and removes the
    // fault. A fault set with 0 is not counted and stays until it is cleared or replaced.
    if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
    return f;
  }
  return std::nullopt;
}

void LocalBackend::SetServerTime(int64_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  fixedTime_ = ms;
}

void LocalBackend::UseSystemClock() {
  std::lock_guard<std::mutex> lock(mutex_);
  fixedTime_.reset();
}

// Gives milliseconds since the epoch, or the fixed time while one is set. It locks mutex_, which
// is not recursive, so a caller must not hold that lock; holding dbMutex_ is fine, as AddMail
// does.
int64_t LocalBackend::Now() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fixedTime_) return *fixedTime_;
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void LocalBackend::SetRecording(size_t maxRequests) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A smaller limit drops the oldest requests at once, and 0 both turns recording off and empties
  // the list.
  maxRecorded_ = maxRequests;
  while (requests_.size() > maxRecorded_) requests_.pop_front();
}

bool LocalBackend::Recording() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return maxRecorded_ > 0;
}

void LocalBackend::Record(const std::string& path, nlohmann::json values) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Serve asks Recording() first to spare itself the decoding, but the limit may have changed
  // since, so it is tested again under the lock.
  if (maxRecorded_ == 0) return;
  requests_.push_back(RecordedRequest{path, std::move(values)});
  while (requests_.size() > maxRecorded_) requests_.pop_front();
}

std::vector<RecordedRequest> LocalBackend::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy, so the caller can go through it while new requests are being recorded.
  return std::vector<RecordedRequest>(requests_.begin(), requests_.end());
}

std::optional<RecordedRequest> LocalBackend::LastRequest(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Searches from the back, where the newest requests are.
  for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
    if (it->path == path) return *it;
  return std::nullopt;
}

void LocalBackend::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

size_t LocalBackend::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

// The id is the prefix, four hex digits of a counter and twelve random ones: prefix "m" and
// counter 1 give "m0001" and twelve more digits. The counter keeps ids close together in time
// apart; after 65536 ids its digits repeat, and after a restart they may do so too, so that the
// random 48 bits must tell ids apart.
std::string LocalBackend::NewId(const char* prefix) {
  // Issued ids are letters and digits only (no "-").
  static thread_local std::mt19937_64 rng(std::random_device{}());
  uint64_t counter;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The counter is shared and needs the lock; the random generator belongs to the thread and
    // does not.
    counter = ++idCounter_;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%04llx%012llx", prefix, static_cast<unsigned long long>(counter & 0xffff),
                static_cast<unsigned long long>(rng() & 0xffffffffffffULL));
  return buf;
}

// Serve reads handlers_ without a lock, so routes have to be registered before the server starts,
// as the constructor does. A second handler for the same path replaces the first.
void LocalBackend::Route(const std::string& path, Handler handler) { handlers_[path] = std::move(handler); }

namespace {
// The connection of the reading operation running on this thread, if one is.
thread_local Sql* t_reader = nullptr;
}  // namespace

LocalBackend::Db::Db(std::unique_ptr<Sql> writer) : writer_(std::move(writer)) {}
LocalBackend::Db::~Db() = default;

// Lets the same handler code run on either connection: inside RunReading the thread's reading
// connection is used, everywhere else the writer, for which the caller must hold dbMutex_.
Sql* LocalBackend::Db::operator->() const { return t_reader ? t_reader : writer_.get(); }

// Runs read on this thread's own connection, without dbMutex_. False means that read was not run
// and the caller has to use the writer: SQLite gives each connection to ":memory:" or to an empty
// name its own private database, so a second connection would not see the data.
bool LocalBackend::RunReading(const std::function<void()>& read) {
  if (dbPath_ == ":memory:" || dbPath_.empty()) return false;
  Sql* reader = nullptr;
  {
    std::lock_guard<std::mutex> lock(readersMutex_);
    // Each thread gets one connection, opened at its first read and kept for later ones. If
    // opening throws, the slot stays empty and the next read tries again.
    std::unique_ptr<Sql>& mine = readers_[std::this_thread::get_id()];
    if (!mine) {
      mine = std::make_unique<Sql>(dbPath_, true);
      mine->Exec("PRAGMA cache_size=-512;");  // many workers: a small page cache each
    }
    // The pointer is used after the lock is released. That works because the connection does not
    // move when the map grows, and no other thread uses this thread's entry.
    reader = mine.get();
  }
  struct Scope {
    Sql* reader;
    explicit Scope(Sql* r) : reader(r) {
      // One transaction around the whole operation lets all its queries see the same state, even
      // if the writer commits between them.
      reader->Exec("BEGIN;");
      // Set only after BEGIN has succeeded: if the constructor throws, the destructor does not
      // run, and a pointer set earlier would stay behind.
      t_reader = reader;
    }
    ~Scope() {
      // Cleared before COMMIT, so the thread returns to the writer even if that statement fails.
      t_reader = nullptr;
      // An exception leaving a destructor would end the program, and this one may already be
      // running because read has thrown.
      try {
        reader->Exec("COMMIT;");
      } catch (const std::exception&) {
      }
    }
  } scope(reader);
  read();
  return true;
}

namespace {
// Operations that only read the database: they run beside the writer on a file database.
const std::set<std::string> kReadingOperations = {"v2/queryUserData", "v1/queryServerTime", "v4/queryTopInfo",
                                                  "v1/queryFameInfo", "v3/queryTeamInfo", "v3/queryTeamMsg"};
}  // namespace

void LocalBackend::Serve(const httplib::Request& req, httplib::Response& res, const std::string& path) {
  // The two archive operations have their own functions and are taken out before the lookup and
  // the smaller body limit below.
  if (path == "v1/uploadArchive") return ServeUpload(req, res);
  if (path == "v1/downloadArchive") return ServeDownload(req, res);

  auto handler = handlers_.find(path);
  if (handler == handlers_.end()) {
    res.status = 404;
    res.set_content("unknown operation", "text/plain");
    return;
  }
  if (req.body.size() > settings_.maxBodyBytes) {
    res.status = 413;
    res.set_content("request body too large", "text/plain");
    return;
  }
  std::vector<uint8_t> plain = velmora::HttpTools::Encode(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(req.body.data()), req.body.size()));
  ReplyOut out;
  try {
    // Recorded before the handler runs, so a request that the handler then refuses is in the list
    // as well.
    if (Recording()) Record(path, ValuesOf(plain));
    MsgCursor in(plain);
    // The fallback runs the handler only if RunReading has not run it, so it never runs twice. An
    // operation listed in kReadingOperations gets neither dbMutex_ nor the writer's transaction on
    // a file database, so a handler that starts to write must be taken off that list.
    if (!kReadingOperations.count(path) || !RunReading([&] { handler->second(in, out); })) {
      // Every operation is one transaction: a server killed in the middle of one leaves none of
      // its writes (no leader outside the team, no member whose user names no team).
      std::lock_guard<std::mutex> lock(dbMutex_);
      // Declared after the lock and therefore destroyed before it: when the handler throws, the
      // transaction ends without Commit while the writer is still held.
      Sql::Transaction transaction(*db_);
      handler->second(in, out);
      transaction.Commit();
    }
  } catch (const ops::TooLarge& e) {
    // This catch stands before the general one, so that data over a limit answers 413 and other
    // failures, such as malformed values, answer 400.
    res.status = 413;
    res.set_content(e.what(), "text/plain");
    return;
  } catch (const std::exception& e) {
    res.status = 400;
    res.set_content(std::string("bad request: ") + e.what(), "text/plain");
    return;
  }

  // Faults come after the handler has finished and committed, so the client sees a failure
  // although the writes were made, as with a reply lost on the way. Requests refused above do not
  // use up a fault's count.
  std::optional<Fault> fault = TakeFault(path);
  if (fault) {
    // A delay can be combined with any of the faults below, which exclude each other in the order
    // written. No database lock is held while waiting.
    if (fault->delayMs > 0 && !Wait(fault->delayMs)) {
      res.status = 503;
      return;
    }
    if (fault->dropConnection) {
      // Announces 1024 bytes and then delivers none, so the reply breaks off in the middle of its
      // body.
      res.set_content_provider(
          1024, "application/x-msgpack", [](size_t, size_t, httplib::DataSink&) { return false; }, nullptr);
      return;
    }
    if (fault->httpStatus) {
      res.status = fault->httpStatus;
      res.set_content("injected failure", "text/plain");
      return;
    }
    if (fault->emptyBody) {
      res.status = 200;
      res.set_content("", "application/x-msgpack");
      return;
    }
    if (fault->garbageBody) {
      SetBody(res, {0xc1, 0xc1, 0x00, 0xff, 0xc1});
      return;
    }
    // Only the code is replaced; the values written by the handler are still sent.
    if (fault->resultCode) out.code = *fault->resultCode;
  }
  // Comes after the fault, so the request log shows the code that the client received.
  HttpServer::SetResultCode(out.code);
  SetBody(res, Frame(out));
}

// ------------------------------------------------------------------------------------------------
// Helpers of the operations (called with dbMutex_ held)

bool LocalBackend::KnownUser(const std::string& userId) {
  // Takes no lock, since its callers already hold the database. UserExists asks the same question
  // for outside callers and does lock; calling that one from a handler would block on the lock the
  // handler holds.
  return !db_->Query("SELECT 1 FROM users WHERE user_id = ?", {userId}).empty();
}

void LocalBackend::CheckSavedData(const std::string& document) const {
  // A document of exactly the maximum size is accepted. The exception also ends the operation's
  // transaction without a commit.
  if (document.size() > settings_.maxSavedDataBytes)
    throw ops::TooLarge("saved data of " + std::to_string(document.size()) + " bytes is larger than " +
                        std::to_string(settings_.maxSavedDataBytes));
}

namespace {
// The shared player record: its field names and whether each holds a text (else a number).
constexpr std::pair<const char*, bool> kSharedFields[] = {
    {"PortraitId", false}, {"Name", true}, {"FbId", true}, {"CurLevel", false}, {"Star", false},
    {"BoxStar", false}, {"Coin", false}, {"PreProp1", false}, {"PreProp2", false}, {"Prop1", false},
    {"Prop2", false}, {"Prop3", false}, {"Prop4", false}, {"InfinityLife", false}, {"LvChestClaim", false},
    {"CollectActivityState", false}, {"CollectActivityIdx", false}, {"CollectStage", false},
    {"CollectPro", false}, {"CollectEndTime", true}, {"CollectEntityTmp", false}, {"CrownLv", false},
    {"GoldPortrait", true}, {"RoundCompCnt", false}, {"weeklyHelps", false}, {"CupCnt", false},
    {"BattleCnt", false}, {"TeamTreasureCnt", false}, {"SkyRaceCnt", false}, {"SkyRaceTime", true},
    {"TeamId", true}, {"TeamName", true}, {"SpaceMissionCnt", false}, {"SpaceMissionTime", true},
    {"FrameId", false}};
}  // namespace

// Copies only the listed fields, and only those of the expected type. A saved {"Name": "Fox",
// "Coin": "5", "Other": 1} becomes {"Name": "Fox"}: Coin is a text where a number belongs, and
// Other is not in the list.
std::string LocalBackend::PublishedRecord(const std::string& userId) {
  nlohmann::json document = ops::ParseObject(UserDataOf(userId));
  // The saved-data document holds the record under "userData".
  const nlohmann::json& saved =
      document.contains("userData") && document["userData"].is_object() ? document["userData"] : document;
  nlohmann::json published = nlohmann::json::object();
  for (const auto& [name, isText] : kSharedFields) {
    auto it = saved.find(name);
    if (it == saved.end()) continue;
    // Dropping mistyped fields lets readers rely on the type: Nickname fetches Name as a string
    // without a test.
    if (isText ? it->is_string() : it->is_number()) published[name] = *it;
  }
  return ops::Dump(published);
}

std::string LocalBackend::Nickname(const std::string& userId) {
  auto record = nlohmann::json::parse(PublishedRecord(userId));
  // The limit counts code points, not bytes, so a character of several bytes is not cut in half. A
  // record without a name gives an empty text.
  return record.contains("Name") ? ops::FirstCodePoints(record["Name"].get<std::string>(), kPlayerNameLimit) : "";
}

// ------------------------------------------------------------------------------------------------
// Seeding and inspection

std::string LocalBackend::AddMail(const std::string& userId, int category, const std::string& content, int status) {
  std::string id = NewId("m");
  // The functions in this section lock the database themselves, so they are meant for callers
  // outside an operation; a handler that called one would block on its own lock.
  std::lock_guard<std::mutex> lock(dbMutex_);
  db_->Query("INSERT INTO mails VALUES(?, ?, ?, ?, ?, ?)",
             {id, userId, int64_t{category}, content, int64_t{status}, Now()});
  return id;
}

void LocalBackend::AddStrategy(const std::string& id, int cycleIndex, int64_t remaining, int64_t createTime,
                               int64_t baseStart, int64_t baseEnd, const std::vector<std::string>& infos) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  // infos is stored as the text of a JSON array, the form the default row has too. An existing id
  // is overwritten, so "s1" replaces that default.
  db_->Query("INSERT OR REPLACE INTO strategies VALUES(?, ?, ?, ?, ?, ?, ?)",
             {id, int64_t{cycleIndex}, remaining, createTime, baseStart, baseEnd, nlohmann::json(infos).dump()});
}

void LocalBackend::SetConfig(int category, const std::string& value) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  db_->Query("INSERT OR REPLACE INTO configs VALUES(?, ?)", {int64_t{category}, value});
}

void LocalBackend::SetLatestVersion(const std::string& version, int mode, const std::string& title,
                                    const std::string& content) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  // The id is always 1, so the new version replaces the one before.
  db_->Query("INSERT OR REPLACE INTO version_info VALUES(1, ?, ?, ?, ?)", {version, int64_t{mode}, title, content});
}

void LocalBackend::AddSeniorGroupInfo(const std::string& userId, int category, const std::string& code, int status,
                                      int valid, int calc) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  // The table has no key, so repeated calls add rows instead of replacing one.
  db_->Query("INSERT INTO senior_group_info VALUES(?, ?, ?, ?, ?, ?)",
             {userId, int64_t{category}, code, int64_t{status}, int64_t{valid}, int64_t{calc}});
}

void LocalBackend::AddTopRow(int category, const std::vector<std::optional<std::string>>& texts, int cur, int max,
                             int score) {
  std::vector<SqlValue> p{int64_t{category}};
  // Fills exactly the four text columns: two texts go to t1 and t2 while t3 and t4 get an empty
  // SqlValue, and a fifth text is ignored.
  for (size_t i = 0; i < 4; ++i) p.push_back(i < texts.size() ? Sql::Of(texts[i]) : SqlValue());
  p.push_back(int64_t{cur});
  p.push_back(int64_t{max});
  p.push_back(int64_t{score});
  std::lock_guard<std::mutex> lock(dbMutex_);
  db_->Query("INSERT INTO tops(category, t1, t2, t3, t4, cur, max, score) VALUES(?, ?, ?, ?, ?, ?, ?, ?)", p);
}

void LocalBackend::SetUserTeam(const std::string& userId, const std::optional<std::string>& teamId) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  // Changes the user's own row only; team_members is not touched. An unknown user changes nothing
  // and raises no error.
  db_->Query("UPDATE users SET team_id = ? WHERE user_id = ?", {Sql::Of(teamId), userId});
}

std::optional<std::string> LocalBackend::UserData(const std::string& userId) const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  auto rows = db_->Query("SELECT data FROM users WHERE user_id = ?", {userId});
  // An unknown user gives nullopt.
  return rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
}

std::optional<std::string> LocalBackend::UserIdForUid(const std::string& category, const std::string& uid) const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  auto rows = db_->Query("SELECT user_id FROM uids WHERE category = ? AND uid = ?", {category, uid});
  return rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
}

bool LocalBackend::UserExists(const std::string& userId) const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  return !db_->Query("SELECT 1 FROM users WHERE user_id = ?", {userId}).empty();
}

std::vector<std::vector<std::string>> LocalBackend::DataEvents() const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  std::vector<std::vector<std::string>> out;
  // Ordered by seq, that is, in the order of insertion. Each entry has four texts, with an empty
  // one where the column yields none.
  for (auto& r : db_->Query("SELECT project_id, user_id, base_data, event_data FROM data_events ORDER BY seq"))
    out.push_back({Sql::Text(r[0]).value_or(""), Sql::Text(r[1]).value_or(""), Sql::Text(r[2]).value_or(""),
                   Sql::Text(r[3]).value_or("")});
  return out;
}

void LocalBackend::SetTransactionStatus(const std::string& id, int status) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  db_->Query("UPDATE transactions SET status = ? WHERE id = ?", {int64_t{status}, id});
}

int LocalBackend::MailStatus(const std::string& mailId) const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  auto rows = db_->Query("SELECT status FROM mails WHERE id = ?", {mailId});
  // -1 stands for an unknown mail, so it should not be used as a real status.
  return rows.empty() ? -1 : static_cast<int>(Sql::Int(rows[0][0]));
}

void LocalBackend::AddInstallCallback(const std::string& adjustId, const InstallCallback& record) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Kept in memory under mutex_, not in the database, so it is gone after a restart. From here on
  // /get answers for this id with the record instead of "not attributed yet"; a second call for
  // the same id replaces the record.
  installCallbacks_[adjustId] = record;
}

}  // namespace local_backend
