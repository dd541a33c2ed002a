#include "local_backend/LocalBackend.h"

#include <httplib.h>

#include <chrono>
#include <random>
#include <regex>

#include "local_backend/Sql.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/Md5.h"

namespace local_backend {
using velmora::MsgCursor;
using velmora::MsgWriter;

namespace {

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
CREATE TABLE IF NOT EXISTS groups(id TEXT PRIMARY KEY, category INTEGER, start_time INTEGER, end_time INTEGER,
  level INTEGER, senior INTEGER, code TEXT);
CREATE TABLE IF NOT EXISTS group_members(group_id TEXT NOT NULL, user_id TEXT NOT NULL, md5 TEXT NOT NULL,
  data TEXT, completed INTEGER DEFAULT 0, PRIMARY KEY(group_id, user_id));
CREATE TABLE IF NOT EXISTS rounds(id TEXT PRIMARY KEY, kind TEXT, team_id TEXT, end_time INTEGER, valid INTEGER,
  level INTEGER);
CREATE TABLE IF NOT EXISTS round_done(round_id TEXT, user_id TEXT, PRIMARY KEY(round_id, user_id));
CREATE TABLE IF NOT EXISTS tops(seq INTEGER PRIMARY KEY AUTOINCREMENT, category INTEGER, t1 TEXT, t2 TEXT,
  t3 TEXT, t4 TEXT, cur INTEGER, max INTEGER, score INTEGER);
)sql";

constexpr int kUnknownUser = 1001;
constexpr int kBadArgument = 1002;
constexpr int kUidTaken = 1003;

nlohmann::json ToJson(const msgpack::object& o, int depth = 0) {
  if (depth > 64) return nullptr;
  switch (o.type) {
    case msgpack::type::NIL: return nullptr;
    case msgpack::type::BOOLEAN: return o.via.boolean;
    case msgpack::type::POSITIVE_INTEGER: return o.via.u64;
    case msgpack::type::NEGATIVE_INTEGER: return o.via.i64;
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: return o.via.f64;
    case msgpack::type::STR: return std::string(o.via.str.ptr, o.via.str.size);
    case msgpack::type::ARRAY: {
      nlohmann::json a = nlohmann::json::array();
      for (uint32_t i = 0; i < o.via.array.size; ++i) a.push_back(ToJson(o.via.array.ptr[i], depth + 1));
      return a;
    }
    case msgpack::type::MAP: {
      nlohmann::json a = nlohmann::json::array();  // maps are recorded as [[key, value], ...]
      for (uint32_t i = 0; i < o.via.map.size; ++i)
        a.push_back({ToJson(o.via.map.ptr[i].key, depth + 1), ToJson(o.via.map.ptr[i].val, depth + 1)});
      return a;
    }
    default: return "<bin/ext>";
  }
}

nlohmann::json ValuesOf(const std::vector<uint8_t>& plain) {
  nlohmann::json values = nlohmann::json::array();
  const char* data = reinterpret_cast<const char*>(plain.data());
  size_t off = 0;
  msgpack::unpack_limit limit(plain.size(), plain.size(), plain.size(), plain.size(), plain.size(), 64);
  while (off < plain.size()) {
    try {
      auto h = msgpack::unpack(data, plain.size(), off, nullptr, nullptr, limit);
      values.push_back(ToJson(h.get()));
    } catch (const std::exception&) {
      values.push_back("<malformed>");
      break;
    }
  }
  return values;
}

std::string Str(MsgCursor& in) {
  auto t = in.ReadText();
  if (!t) throw velmora::DecodeError("a request text is nil");
  return *t;
}

std::vector<uint8_t> Frame(const ReplyOut& out) {
  MsgWriter head;
  head.ArrayHeader(1 + out.count);
  head.Int(out.code);
  std::vector<uint8_t> bytes = head.Bytes();
  std::vector<uint8_t> payload = out.payload.Bytes();
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

void SetBody(httplib::Response& res, const std::vector<uint8_t>& plain) {
  std::vector<uint8_t> scrambled = velmora::HttpTools::Encode(plain);
  res.set_content(std::string(scrambled.begin(), scrambled.end()), "application/x-msgpack");
}

}  // namespace

std::string LocalBackend::HashUserId(const std::string& userId) { return velmora::Md5Hex(userId); }

LocalBackend::LocalBackend(const std::string& dbPath) : db_(std::make_unique<Sql>(dbPath)) {
  if (dbPath != ":memory:") db_->Exec("PRAGMA journal_mode=WAL;");
  db_->Exec(kSchema);
  if (Sql::Int(db_->Query("SELECT COUNT(*) FROM strategies").front()[0]) == 0) {
    // A default strategy assignment so that a fresh backend answers the strategy section.
    db_->Query("INSERT INTO strategies VALUES('s1', 1, 86400000, 0, 0, 0, ?)",
               {std::string(R"(["{\"strategyId\":\"default\",\"group\":\"A\"}"])")});
  }
  RegisterHandlers();
}

LocalBackend::~LocalBackend() { Stop(); }

int LocalBackend::Start(const std::string& host, int port) {
  server_ = std::make_unique<httplib::Server>();
  server_->set_keep_alive_max_count(1000);
  server_->set_tcp_nodelay(true);
  // The client ends its multipart upload with the close delimiter and no CRLF after it, which
  // RFC 2046 allows but httplib's own form parser refuses; the upload body is read raw and
  // parsed here instead. The route runs before httplib reads the body.
  server_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    if (req.path == "/velmoraServer/v1/uploadArchive" && req.is_multipart_form_data()) {
      auto& mutableReq = const_cast<httplib::Request&>(req);  // the server's own, non-const request
      std::string type = req.get_header_value("Content-Type");
      mutableReq.headers.erase("Content-Type");
      mutableReq.headers.emplace("Content-Type", "application/octet-stream");
      mutableReq.headers.emplace("X-Multipart-Content-Type", type);
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_->Post(R"(/velmoraServer/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    Serve(req, res, req.matches[1]);
  });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  if (port == 0)
    port_ = server_->bind_to_any_port(host);
  else
    port_ = server_->bind_to_port(host, port) ? port : -1;
  if (port_ <= 0) throw std::runtime_error("local backend: cannot bind " + host + ":" + std::to_string(port));
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

bool LocalBackend::Run(const std::string& host, int port) {
  Start(host, port);
  if (thread_.joinable()) thread_.join();
  return true;
}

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

std::string LocalBackend::RequestUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/velmoraServer/"; }

bool LocalBackend::Wait(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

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
  for (const std::string& key : {path, std::string()}) {
    auto it = faults_.find(key);
    if (it == faults_.end()) continue;
    Fault f = it->second;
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

int64_t LocalBackend::Now() const {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fixedTime_) return *fixedTime_;
  }
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void LocalBackend::Record(const std::string& path, nlohmann::json values) {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.push_back(RecordedRequest{path, std::move(values)});
}

std::vector<RecordedRequest> LocalBackend::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::optional<RecordedRequest> LocalBackend::LastRequest(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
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

std::string LocalBackend::NewId(const char* prefix) {
  // Issued ids are letters and digits only (no "-").
  static thread_local std::mt19937_64 rng(std::random_device{}());
  uint64_t counter;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    counter = ++idCounter_;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%04llx%012llx", prefix, static_cast<unsigned long long>(counter & 0xffff),
                static_cast<unsigned long long>(rng() & 0xffffffffffffULL));
  return buf;
}

void LocalBackend::Route(const std::string& path, Handler handler) { handlers_[path] = std::move(handler); }

void LocalBackend::Serve(const httplib::Request& req, httplib::Response& res, const std::string& path) {
  if (path == "v1/uploadArchive") return ServeUpload(req, res);
  if (path == "v1/downloadArchive") return ServeDownload(req, res);

  auto handler = handlers_.find(path);
  if (handler == handlers_.end()) {
    res.status = 404;
    res.set_content("unknown operation", "text/plain");
    return;
  }
  std::vector<uint8_t> plain = velmora::HttpTools::Encode(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(req.body.data()), req.body.size()));
  ReplyOut out;
  try {
    Record(path, ValuesOf(plain));
    MsgCursor in(plain);
    std::lock_guard<std::mutex> lock(dbMutex_);
    handler->second(in, out);
  } catch (const std::exception& e) {
    res.status = 400;
    res.set_content(std::string("bad request: ") + e.what(), "text/plain");
    return;
  }

  std::optional<Fault> fault = TakeFault(path);
  if (fault) {
    if (fault->delayMs > 0 && !Wait(fault->delayMs)) {
      res.status = 503;
      return;
    }
    if (fault->dropConnection) {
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
    if (fault->resultCode) out.code = *fault->resultCode;
  }
  SetBody(res, Frame(out));
}

// ------------------------------------------------------------------------------------------------
// Seeding and inspection

std::string LocalBackend::AddMail(const std::string& userId, int category, const std::string& content, int status) {
  std::string id = NewId("m");
  std::lock_guard<std::mutex> lock(dbMutex_);
  db_->Query("INSERT INTO mails VALUES(?, ?, ?, ?, ?, ?)",
             {id, userId, int64_t{category}, content, int64_t{status}, Now()});
  return id;
}

void LocalBackend::AddStrategy(const std::string& id, int cycleIndex, int64_t remaining, int64_t createTime,
                               int64_t baseStart, int64_t baseEnd, const std::vector<std::string>& infos) {
  std::lock_guard<std::mutex> lock(dbMutex_);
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
  db_->Query("INSERT OR REPLACE INTO version_info VALUES(1, ?, ?, ?, ?)", {version, int64_t{mode}, title, content});
}

void LocalBackend::AddSeniorGroupInfo(const std::string& userId, int category, const std::string& code, int status,
                                      int valid, int calc) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  db_->Query("INSERT INTO senior_group_info VALUES(?, ?, ?, ?, ?, ?)",
             {userId, int64_t{category}, code, int64_t{status}, int64_t{valid}, int64_t{calc}});
}

void LocalBackend::AddTopRow(int category, const std::vector<std::optional<std::string>>& texts, int cur, int max,
                             int score) {
  std::vector<SqlValue> p{int64_t{category}};
  for (size_t i = 0; i < 4; ++i) p.push_back(i < texts.size() ? Sql::Of(texts[i]) : SqlValue());
  p.push_back(int64_t{cur});
  p.push_back(int64_t{max});
  p.push_back(int64_t{score});
  std::lock_guard<std::mutex> lock(dbMutex_);
  db_->Query("INSERT INTO tops(category, t1, t2, t3, t4, cur, max, score) VALUES(?, ?, ?, ?, ?, ?, ?, ?)", p);
}

void LocalBackend::SetUserTeam(const std::string& userId, const std::optional<std::string>& teamId) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  db_->Query("UPDATE users SET team_id = ? WHERE user_id = ?", {Sql::Of(teamId), userId});
}

std::optional<std::string> LocalBackend::UserData(const std::string& userId) const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  auto rows = db_->Query("SELECT data FROM users WHERE user_id = ?", {userId});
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
  return rows.empty() ? -1 : static_cast<int>(Sql::Int(rows[0][0]));
}

// ------------------------------------------------------------------------------------------------
// Operations (called with dbMutex_ held)

std::string LocalBackend::CreateUser(MsgCursor* identity) {
  std::string userId = NewId("u");
  db_->Query("INSERT INTO users(user_id, md5, created) VALUES(?, ?, ?)", {userId, HashUserId(userId), Now()});
  return userId;
}

void LocalBackend::WriteUserRecord(ReplyOut& out, const std::string& userId) {
  auto rows = db_->Query("SELECT data FROM users WHERE user_id = ?", {userId});
  out.payload.ArrayHeader(2);
  out.payload.Str(userId);
  auto data = rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
  if (data)
    out.payload.Str(data);
  else
    out.payload.Nil();
  out.count = 1;
}

void LocalBackend::RegisterHandlers() {
  auto userExists = [this](const std::string& userId) {
    return !db_->Query("SELECT 1 FROM users WHERE user_id = ?", {userId}).empty();
  };
  auto storeIdentity = [this](const std::string& userId, const std::string& country, int64_t platform,
                              int64_t channel, const std::string& version, const std::string& category,
                              const std::string& origin, const std::string& campaign) {
    db_->Query(
        "UPDATE users SET country = ?, platform = ?, channel = ?, version = ?, user_category = ?, origin = ?, "
        "campaign = ? WHERE user_id = ?",
        {country, platform, channel, version, category, origin, campaign, userId});
  };

  Route("v1/userRegister", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);  // project id
    std::string country = Str(in);
    int64_t platform = in.ReadInt64(), channel = in.ReadInt64();
    std::string version = Str(in), category = Str(in), origin = Str(in), campaign = Str(in);
    std::string userId = CreateUser(nullptr);
    storeIdentity(userId, country, platform, channel, version, category, origin, campaign);
    WriteUserRecord(out, userId);
  });

  Route("v1/userUidLogin", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string country = Str(in);
    int64_t platform = in.ReadInt64(), channel = in.ReadInt64();
    std::string version = Str(in), uid = Str(in), category = Str(in), origin = Str(in), campaign = Str(in);
    std::string uidCategory = Str(in);
    if (uid.empty()) {
      out.code = kBadArgument;
      out.Nil();
      return;
    }
    auto rows = db_->Query("SELECT user_id FROM uids WHERE category = ? AND uid = ?", {uidCategory, uid});
    std::string userId;
    if (rows.empty()) {
      userId = CreateUser(nullptr);
      db_->Query("INSERT INTO uids VALUES(?, ?, ?)", {uidCategory, uid, userId});
    } else {
      userId = *Sql::Text(rows[0][0]);
    }
    storeIdentity(userId, country, platform, channel, version, category, origin, campaign);
    WriteUserRecord(out, userId);
  });

  Route("v2/userLogin", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    Str(in);
    in.ReadInt64();
    if (!userExists(userId)) {
      out.code = kUnknownUser;
      out.Nil();
      return;
    }
    WriteUserRecord(out, userId);
  });

  Route("v1/userBind", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), uidCategory = Str(in), uid = Str(in);
    Str(in);
    in.ReadInt64();
    in.ReadInt64();
    if (!userExists(userId)) {
      out.code = kUnknownUser;
      out.Nil();
      return;
    }
    auto rows = db_->Query("SELECT user_id FROM uids WHERE category = ? AND uid = ?", {uidCategory, uid});
    if (!rows.empty()) {
      out.code = *Sql::Text(rows[0][0]) == userId ? 200 : kUidTaken;
      out.Nil();
      return;
    }
    db_->Query("INSERT INTO uids VALUES(?, ?, ?)", {uidCategory, uid, userId});
    out.code = 100;
    WriteUserRecord(out, userId);
  });

  auto saveData = [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), data = Str(in);
    in.ReadInt64();
    if (!userExists(userId)) {
      out.code = kUnknownUser;
      out.Nil();
      return;
    }
    db_->Query("UPDATE users SET data = ? WHERE user_id = ?", {data, userId});
    out.code = 100;
    WriteUserRecord(out, userId);
  };
  Route("v2/userSaveData", saveData);
  Route("v1/userOverrideData", saveData);

  Route("v2/queryUserData", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    in.ReadInt64();
    if (!userExists(userId)) {
      out.code = kUnknownUser;
      out.Nil();
      return;
    }
    WriteUserRecord(out, userId);
  });

  Route("v2/deleteUser", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    in.ReadInt64();
    if (!userExists(userId)) {
      out.code = kUnknownUser;
      return;
    }
    db_->Query("DELETE FROM uids WHERE user_id = ?", {userId});
    db_->Query("DELETE FROM mails WHERE user_id = ?", {userId});
    db_->Query("DELETE FROM users WHERE user_id = ?", {userId});
  });

  Route("v6/launch", [this](MsgCursor& in, ReplyOut& out) { WriteLaunch(in, out); });

  Route("v1/queryServerTime", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    out.payload.Int(Now());
    out.count = 1;
  });

  Route("v1/queryConfigInfo", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    in.ReadInt64();
    Str(in);
    Str(in);
    Str(in);
    std::map<int32_t, std::string> md5s;
    uint32_t n = in.ReadArrayHeader();
    for (uint32_t i = 0; i < n; ++i) {
      in.ReadArrayHeader();
      int32_t category = in.ReadInt32();
      md5s[category] = Str(in);
    }
    WriteConfigs(out.payload, md5s);
    out.count = 1;
  });

  Route("v1/queryVersionUpdateInfo", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    in.ReadInt64();
    std::string version = Str(in);
    Str(in);
    Str(in);
    auto rows = db_->Query("SELECT version, mode, title, content FROM version_info WHERE id = 1");
    if (rows.empty()) {
      out.payload.Bool(false);
      out.payload.Int(0);
      out.payload.Nil();
      out.payload.Nil();
    } else {
      out.payload.Bool(Sql::Text(rows[0][0]).value_or("") != version);
      out.payload.Int(Sql::Int(rows[0][1]));
      out.payload.Str(Sql::Text(rows[0][2]).value_or(""));
      out.payload.Str(Sql::Text(rows[0][3]).value_or(""));
    }
    out.count = 4;
  });

  Route("v1/weChatQuerySession", [](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string code = Str(in);
    if (code.empty()) {
      out.code = kBadArgument;
      out.Nil();
      return;
    }
    out.payload.Str("wx" + velmora::Md5Hex("wechat:" + code).substr(0, 24));
    out.count = 1;
  });

  Route("v1/createTransaction", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), productId = Str(in);
    int64_t payType = in.ReadInt64();
    if (!userExists(userId)) {
      out.code = kUnknownUser;
      out.Nil();
      return;
    }
    std::string id = NewId("t");
    db_->Query("INSERT INTO transactions VALUES(?, ?, ?, ?, 2, ?)", {id, userId, productId, payType, Now()});
    nlohmann::ordered_json info = {{"id", id}, {"productId", productId}, {"status", 2}, {"payType", payType}};
    out.payload.Str(info.dump());
    out.count = 1;
  });

  Route("v1/queryTransaction", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), id = Str(in);
    auto rows = db_->Query("SELECT id, product_id FROM transactions WHERE id = ? AND user_id = ?", {id, userId});
    if (rows.empty()) {
      out.code = kUnknownUser;
      out.Nil();
      return;
    }
    out.payload.Str(Sql::Text(rows[0][0]));
    out.payload.Str(Sql::Text(rows[0][1]).value_or(""));
    out.count = 2;
  });

  Route("v1/queryMultiTransaction", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    uint32_t n = in.ReadArrayHeader();
    std::vector<SqlRow> found;
    for (uint32_t i = 0; i < n; ++i) {
      std::string id = Str(in);
      auto rows = db_->Query("SELECT id, product_id, status FROM transactions WHERE id = ? AND user_id = ?",
                             {id, userId});
      if (!rows.empty()) found.push_back(rows[0]);
    }
    out.payload.ArrayHeader(static_cast<uint32_t>(found.size()));
    for (auto& r : found) {
      out.payload.ArrayHeader(3);
      out.payload.Str(Sql::Text(r[0]));
      out.payload.Str(Sql::Text(r[1]).value_or(""));
      out.payload.Int(Sql::Int(r[2]));
    }
    out.count = 1;
  });

  RegisterSocialHandlers();

  Route("v1/dataEvent", [this](MsgCursor& in, ReplyOut& out) {
    uint32_t n = in.ReadArrayHeader();
    for (uint32_t i = 0; i < n; ++i) {
      in.ReadArrayHeader();
      std::string p = Str(in), u = Str(in), b = Str(in), e = Str(in);
      db_->Query("INSERT INTO data_events(project_id, user_id, base_data, event_data) VALUES(?, ?, ?, ?)",
                 {p, u, b, e});
    }
  });
}

void LocalBackend::WriteConfigs(MsgWriter& w, const std::map<int32_t, std::string>& clientMd5) {
  auto rows = db_->Query("SELECT category, value FROM configs ORDER BY category");
  w.ArrayHeader(static_cast<uint32_t>(rows.size()));
  for (auto& r : rows) {
    int32_t category = static_cast<int32_t>(Sql::Int(r[0]));
    std::string value = Sql::Text(r[1]).value_or("");
    std::string md5 = velmora::Md5Hex(value);
    auto it = clientMd5.find(category);
    bool update = it == clientMd5.end() || it->second != md5;
    w.ArrayHeader(4);
    w.Int(category);
    w.Bool(update);
    w.Str(md5);
    if (update)
      w.Str(value);
    else
      w.Nil();
  }
}

void LocalBackend::WriteTops(MsgWriter& w, const std::vector<int32_t>& categories) {
  w.Int(300);  // refresh seconds
  w.MapHeader(static_cast<uint32_t>(categories.size()));
  for (int32_t category : categories) {
    w.Int(category);
    auto rows = db_->Query("SELECT t1, t2, t3, t4, cur, max, score FROM tops WHERE category = ? ORDER BY seq",
                           {int64_t{category}});
    w.ArrayHeader(static_cast<uint32_t>(rows.size()));
    const bool team = category == 4 || category == 5;
    for (auto& r : rows) {
      auto text = [&](int i) {
        auto t = Sql::Text(r[i]);
        t ? w.Str(t) : w.Nil();
      };
      if (team) {
        w.ArrayHeader(6);
        text(0), text(1), text(2);
        w.Int(Sql::Int(r[4]));
        w.Int(Sql::Int(r[5]));
        w.Int(Sql::Int(r[6]));
      } else {
        w.ArrayHeader(4);
        text(0), text(1), text(2), text(3);
      }
    }
  }
}

void LocalBackend::WriteLaunch(MsgCursor& in, ReplyOut& out) {
  Str(in);
  std::string userId = Str(in);
  Str(in);  // language
  in.ReadInt64();
  in.ReadInt64();
  std::vector<int32_t> keys, categories;
  std::map<int32_t, std::string> md5s;
  uint32_t nk = in.ReadArrayHeader();
  for (uint32_t i = 0; i < nk; ++i) keys.push_back(in.ReadInt32());
  if (nk > 0) {
    uint32_t nc = in.ReadArrayHeader();
    for (uint32_t i = 0; i < nc; ++i) categories.push_back(in.ReadInt32());
    uint32_t nm = in.ReadArrayHeader();
    for (uint32_t i = 0; i < nm; ++i) {
      in.ReadArrayHeader();
      int32_t category = in.ReadInt32();
      md5s[category] = Str(in);
    }
  }
  if (db_->Query("SELECT 1 FROM users WHERE user_id = ?", {userId}).empty()) {
    out.code = kUnknownUser;
    out.Nil();
    return;
  }
  MsgWriter& w = out.payload;
  w.MapHeader(static_cast<uint32_t>(keys.size()));
  for (int32_t key : keys) {
    w.Int(key);
    switch (key) {
      case 1: w.Int(Now()); break;
      case 2: WriteTops(w, categories); break;
      case 3: {
        auto rows = db_->Query(
            "SELECT id, category, content, status, create_time FROM mails WHERE user_id = ? AND status != 1 "
            "ORDER BY create_time, id",
            {userId});
        w.ArrayHeader(static_cast<uint32_t>(rows.size()));
        for (auto& r : rows) {
          w.ArrayHeader(5);
          w.Str(Sql::Text(r[0]));
          w.Int(Sql::Int(r[1]));
          w.Str(Sql::Text(r[2]).value_or(""));
          w.Int(Sql::Int(r[3]));
          w.Int(Sql::Int(r[4]));
        }
        break;
      }
      case 4: {
        auto rows = db_->Query(
            "SELECT id, cycle_index, remaining, create_time, base_start, base_end, infos FROM strategies ORDER BY id");
        w.ArrayHeader(static_cast<uint32_t>(rows.size()));
        for (auto& r : rows) {
          w.ArrayHeader(7);
          w.Str(Sql::Text(r[0]));
          for (int i = 1; i <= 5; ++i) w.Int(Sql::Int(r[i]));
          auto infos = nlohmann::json::parse(Sql::Text(r[6]).value_or("[]"), nullptr, false);
          if (!infos.is_array()) infos = nlohmann::json::array();
          w.ArrayHeader(static_cast<uint32_t>(infos.size()));
          for (auto& s : infos) w.Str(s.is_string() ? s.get<std::string>() : s.dump());
        }
        break;
      }
      case 5: {
        auto rows = db_->Query("SELECT data FROM users WHERE user_id = ?", {userId});
        w.ArrayHeader(2);
        w.Str(userId);
        auto data = Sql::Text(rows[0][0]);
        data ? w.Str(data) : w.Nil();
        break;
      }
      case 6: {
        auto rows = db_->Query("SELECT team_id FROM users WHERE user_id = ?", {userId});
        auto team = Sql::Text(rows[0][0]);
        w.ArrayHeader(1);
        team ? w.Str(team) : w.Nil();
        break;
      }
      case 7: {
        WriteConfigs(w, md5s);
        break;
      }
      case 8: {
        auto rows = db_->Query(
            "SELECT category, code, status, valid, calc FROM senior_group_info WHERE user_id = ? ORDER BY category",
            {userId});
        w.ArrayHeader(static_cast<uint32_t>(rows.size()));
        for (auto& r : rows) {
          w.ArrayHeader(5);
          w.Int(Sql::Int(r[0]));
          auto code = Sql::Text(r[1]);
          code ? w.Str(code) : w.Nil();
          w.Int(Sql::Int(r[2]));
          w.Int(Sql::Int(r[3]));
          w.Int(Sql::Int(r[4]));
        }
        break;
      }
      default:
        // A section this backend does not know: an opaque nested value the client must skip whole.
        w.ArrayHeader(2);
        w.MapHeader(1);
        w.Str("unknown");
        w.ArrayHeader(2);
        w.Int(key);
        w.Nil();
        w.Str("section");
        break;
    }
  }
  out.count = 1;
}

// ------------------------------------------------------------------------------------------------
// Archives (not MessagePack, not scrambled)

namespace {
struct FormPart {
  std::string name, filename, content;
};

// multipart/form-data with or without a CRLF after the close delimiter.
std::optional<std::vector<FormPart>> ParseForm(const std::string& contentType, const std::string& body) {
  static const std::regex boundaryRe(R"re(boundary="?([^";]+)"?)re", std::regex::icase);
  static const std::regex nameRe(R"re(name="([^"]*)")re", std::regex::icase);
  static const std::regex fileRe(R"re(filename="([^"]*)")re", std::regex::icase);
  std::smatch m;
  if (!std::regex_search(contentType, m, boundaryRe)) return std::nullopt;
  const std::string delim = "--" + m[1].str();
  if (body.compare(0, delim.size(), delim) != 0) return std::nullopt;
  std::vector<FormPart> parts;
  size_t pos = delim.size();
  while (body.compare(pos, 2, "--") != 0) {
    if (body.compare(pos, 2, "\r\n") != 0) return std::nullopt;
    pos += 2;
    size_t headEnd = body.find("\r\n\r\n", pos);
    if (headEnd == std::string::npos) return std::nullopt;
    std::string head = body.substr(pos, headEnd - pos);
    size_t start = headEnd + 4;
    size_t next = body.find("\r\n" + delim, start);
    if (next == std::string::npos) return std::nullopt;
    FormPart part;
    if (std::regex_search(head, m, nameRe)) part.name = m[1].str();
    if (std::regex_search(head, m, fileRe)) part.filename = m[1].str();
    part.content = body.substr(start, next - start);
    parts.push_back(std::move(part));
    pos = next + 2 + delim.size();
  }
  return parts;
}
}  // namespace

void LocalBackend::ServeUpload(const httplib::Request& req, httplib::Response& res) {
  auto form = ParseForm(req.get_header_value("X-Multipart-Content-Type"), req.body);
  std::map<std::string, FormPart> parts;
  if (form)
    for (auto& p : *form) parts[p.name] = p;
  auto field = [&](const char* name) -> std::optional<std::string> {
    auto it = parts.find(name);
    if (it == parts.end()) return std::nullopt;
    return it->second.content;
  };
  auto userId = field("userId"), projectId = field("projectId");
  const bool hasFile = parts.count("file") > 0;
  Record("v1/uploadArchive", nlohmann::json::array({hasFile ? parts["file"].filename : "", userId.value_or(""),
                                                    projectId.value_or(""), field("uploadCode").value_or("")}));
  if (!hasFile || !userId || !projectId || userId->empty()) {
    res.set_content("1002", "text/plain");
    return;
  }
  std::string code = NewId("a");
  {
    std::lock_guard<std::mutex> lock(dbMutex_);
    if (db_->Query("SELECT 1 FROM users WHERE user_id = ?", {*userId}).empty()) {
      res.set_content(std::to_string(kUnknownUser), "text/plain");
      return;
    }
    db_->Query("INSERT OR REPLACE INTO archives VALUES(?, ?, ?, ?)",
               {*userId, *projectId, code, Blob{parts["file"].content}});
  }
  std::optional<Fault> fault = TakeFault("v1/uploadArchive");
  if (fault && fault->resultCode) {
    res.set_content(std::to_string(*fault->resultCode), "text/plain");
    return;
  }
  res.set_content("200#" + code + "\n", "text/plain");
}

void LocalBackend::ServeDownload(const httplib::Request& req, httplib::Response& res) {
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  std::string projectId, userId;
  if (body.is_object()) {
    projectId = body.value("projectId", std::string());
    userId = body.value("userId", std::string());
  }
  Record("v1/downloadArchive", nlohmann::json::array({projectId, userId}));
  std::lock_guard<std::mutex> lock(dbMutex_);
  auto rows = db_->Query("SELECT upload_code, bytes FROM archives WHERE user_id = ? AND project_id = ?",
                         {userId, projectId});
  if (rows.empty()) {
    res.set_header("code", "404");
    res.set_content("", "application/octet-stream");
    return;
  }
  res.set_header("code", "200");
  res.set_header("uploadCode", Sql::Text(rows[0][0]).value_or(""));
  res.set_content(Sql::Text(rows[0][1]).value_or(""), "application/octet-stream");
}

}  // namespace local_backend
