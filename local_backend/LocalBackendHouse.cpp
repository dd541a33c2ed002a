// The house world of the local backend: teams of house members that a player alone can join and
// play beside, and house members in the cup race's and the graduate rounds' groups. Every number a
// house member shows follows from the seed and the server clock, so the same seed and clock give the
// same world; the simulation writes only house rows, the team rounds' house points, the house
// members' life requests and their answers to a player's requests.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>

#include "local_backend/Operations.h"

namespace local_backend {
using velmora::MsgCursor;
using nlohmann::json;
using namespace ops;

namespace {

constexpr int64_t kMinuteMs = 60LL * 1000;
constexpr int64_t kHouseDayMs = 24 * 60 * kMinuteMs;
// The house world moves in steps of the server clock: a write within this of the last step finds
// it as it was.
constexpr int64_t kStepMs = 30 * 1000;
constexpr const char* kHouseUser = "house-";

constexpr const char* kHouseSchema = R"sql(
CREATE TABLE IF NOT EXISTS house_teams(team_id TEXT PRIMARY KEY, created INTEGER, last_help INTEGER);
CREATE TABLE IF NOT EXISTS house_members(user_id TEXT PRIMARY KEY, team_id TEXT, base_level INTEGER, pace INTEGER,
  past INTEGER, daily_helps INTEGER, created INTEGER);
CREATE TABLE IF NOT EXISTS team_helps(seq INTEGER PRIMARY KEY AUTOINCREMENT, giver TEXT, team_id TEXT, time INTEGER);
CREATE INDEX IF NOT EXISTS team_helps_giver ON team_helps(giver, time);
CREATE INDEX IF NOT EXISTS team_helps_team ON team_helps(team_id, time);
)sql";

// The house teams of a fresh database. Names and descriptions stay within the create form's
// limits, badges are names of the badge catalogue.
struct HouseTeam {
  const char* name;
  const char* badge;
  const char* description;
  int status;  // 1 open, 2 closed
  int minLevel;
  int members;
};
constexpr HouseTeam kHouseTeams[] = {
    {"Sort Squad", "ui_icon_badge_1", "Friendly sorters, all welcome!", 1, 0, 29},
    {"Shelf Stars", "ui_icon_badge_4", "We play every day and help out", 1, 0, 26},
    {"Box Bandits", "ui_icon_flag_badge_2", "Win battles, share the lives", 1, 5, 22},
    {"Tidy Titans", "ui_icon_badge_7", "Top ranks only, be active", 2, 40, 30},
    {"Neat Nest", "ui_icon_badge_2", "Relaxed team, no pressure", 1, 0, 17},
    {"Stack Pack", "ui_icon_badge_9", "Chests every week!", 1, 10, 14},
    {"Étagère", "ui_icon_flag_badge_4", "Joueurs francophones bienvenus", 1, 0, 11},
    {"Полка", "ui_icon_badge_5", "Дружная команда", 1, 0, 9},
    {"整理小队", "ui_icon_badge_11", "每天一起整理货架", 1, 0, 12},
    {"Night Owls", "ui_icon_badge_3", "Late players, early helpers", 2, 20, 19},
    {"Gold Crates", "ui_icon_badge_12", "Invite only", 2, 0, 7},
    {"Quick Hands", "ui_icon_flag_badge_6", "New team, room for all", 1, 0, 3},
};

// House members' names: sixty, so that a group of fifty or a team of thirty has no name twice.
constexpr const char* kNames[] = {
    "Ava",    "Liam",   "Mia",    "Noah",   "Zoë",    "Léo",    "Emma",   "Oliver", "Sofía",  "Lucas",
    "Chloé",  "Mateo",  "Ivy",    "Ethan",  "Nora",   "Hugo",   "Lily",   "Felix",  "Aria",   "Jonas",
    "Maya",   "Oscar",  "Elena",  "Theo",   "Ruby",   "Milo",   "Clara",  "Arlo",   "Hazel",  "Finn",
    "Анна",   "Иван",   "Мария",  "Олег",   "小明",   "小红",   "美玲",   "佳怡",   "Sakura", "Haruto",
    "Yuna",   "Minjun", "Jiwoo",  "Aylin",  "Emir",   "Lena",   "Paul",   "Greta",  "Anton",  "Ines",
    "Marco",  "Giulia", "Pablo",  "Lucía",  "Omar",   "Leila",  "Kai",    "Sienna", "Rafael", "Tess"};
constexpr size_t kNameCount = std::size(kNames);
constexpr int kPortraits = 18, kFrames = 5;

uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// A number fixed by the seed, a text and two integers.
uint64_t Draw(int seed, std::string_view key, int64_t a = 0, int64_t b = 0) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ULL;
  return Mix(Mix(h ^ Mix(static_cast<uint64_t>(seed))) ^ Mix(static_cast<uint64_t>(a) * 31 + static_cast<uint64_t>(b)));
}
double Unit(uint64_t draw) { return static_cast<double>(draw >> 11) / 9007199254740992.0; }  // [0, 1)

// A house member's points over [from, until): a win every `pace` from a drawn offset, worth 1 or 2.
int64_t HousePoints(int seed, const std::string& userId, int64_t pace, int64_t from, int64_t until) {
  if (pace <= 0) return 0;
  const int64_t first = from + static_cast<int64_t>(Draw(seed, userId, from, 1) % static_cast<uint64_t>(pace));
  if (until <= first) return 0;
  const int64_t wins = (until - first - 1) / pace + 1;
  int64_t points = 0;
  for (int64_t k = 0; k < wins; ++k) points += 1 + static_cast<int64_t>(Draw(seed, userId, from, k + 2) % 2);
  return points;
}

struct HouseMember {
  std::string userId, teamId;
  int64_t baseLevel = 1, pace = 0, past = 0, dailyHelps = 0, created = 0;
};

std::vector<HouseMember> ReadMembers(Sql& db, const std::string& where, const std::vector<SqlValue>& params) {
  std::vector<HouseMember> out;
  for (auto& r : db.Query("SELECT user_id, team_id, base_level, pace, past, daily_helps, created FROM house_members " +
                              where + " ORDER BY user_id",
                          params))
    out.push_back({Sql::Text(r[0]).value_or(""), Sql::Text(r[1]).value_or(""), Sql::Int(r[2]), Sql::Int(r[3]),
                   Sql::Int(r[4]), Sql::Int(r[5]), Sql::Int(r[6])});
  return out;
}

// Helps a house member gave to other house members this week: a few a day from the week's start
// (house members have been in their teams for a month when the world is made).
int64_t SimulatedHelps(const HouseMember& m, int64_t weekStart, int64_t now) {
  return now <= weekStart ? 0 : m.dailyHelps * (now - weekStart) / kHouseDayMs;
}

json HouseRecord(const std::string& name, int64_t level, uint64_t look) {
  return {{"Name", name},
          {"CurLevel", level},
          {"PortraitId", static_cast<int64_t>(look % kPortraits)},
          {"FrameId", 1 + static_cast<int64_t>((look >> 8) % kFrames)}};
}

// The operations that only read: they may run on a read-only connection, so the house world does
// not step there.
// The operations after which team scores may have moved (points booked, members come or gone).
const std::set<std::string> kScorePaths = {"v2/userSaveData", "v2/joinTeam", "v1/leaveTeam", "v1/kickTeamMember",
                                           "v1/createTeam",   "v2/deleteUser"};

}  // namespace

bool LocalBackend::IsHouseUser(const std::string& userId) { return userId.rfind(kHouseUser, 0) == 0; }

void LocalBackend::RegisterHouse() {
  db_->Exec(kHouseSchema);
  for (auto& [path, handler] : handlers_) {
    if (IsReadingOperation(path)) continue;
    const bool scores = kScorePaths.count(path) > 0;
    handler = [this, inner = std::move(handler), scores, path](MsgCursor& in, ReplyOut& out) {
      // The house world is a side show: a step that fails is logged and the operation goes on.
      auto step = [&](auto&& run) {
        try {
          run();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "[local_backend] house world step before %s failed: %s\n", path.c_str(), e.what());
        }
      };
      step([this] { AdvanceHouse(); });
      inner(in, out);
      if (!scores) return;
      // A member who came or went changes the team's house life at once (a first life request).
      if (path != "v2/userSaveData") houseAdvanced_ = false;
      step([this] {
        AdvanceHouse();
        RefreshTeamScores();
      });
    };
  }
}

void LocalBackend::AdvanceHouse() {
  if (!settings_.houseTeams) return;
  const int64_t now = Now();
  if (houseAdvanced_ && now >= houseAdvancedAt_ && now - houseAdvancedAt_ < kStepMs) return;
  houseAdvanced_ = true;
  houseAdvancedAt_ = now;
  const int seed = settings_.houseSeed;

  // A fresh database gets its house teams, their members backdated a month so that no round of the
  // week counts them as newcomers.
  if (Sql::Int(db_->Query("SELECT COUNT(*) FROM house_teams")[0][0]) == 0) {
    int index = 0;
    for (const HouseTeam& t : kHouseTeams) {
      char teamId[16];
      std::snprintf(teamId, sizeof teamId, "house%02d", index);
      const int members = std::clamp(t.members, 1, std::max(1, teamMaxMembers_));
      const int64_t joined = now - 30 * kHouseDayMs;
      std::string leader;
      for (int j = 0; j < members; ++j) {
        char userId[32];
        std::snprintf(userId, sizeof userId, "%s%02d-%02d", kHouseUser, index, j);
        if (j == 0) leader = HashUserId(userId);
        const uint64_t d = Draw(seed, userId);
        HouseMember m;
        m.baseLevel = std::max(t.minLevel, 1) + 3 + static_cast<int64_t>(d % 120);
        m.pace = (40 + static_cast<int64_t>((d >> 8) % 200)) * kMinuteMs;  // a win every 40 to 240 minutes
        m.past = 20 + static_cast<int64_t>((d >> 16) % 400);
        m.dailyHelps = static_cast<int64_t>((d >> 24) % 4);
        const std::string name = kNames[(static_cast<size_t>(index) * 31 + static_cast<size_t>(j) * 7) % kNameCount];
        db_->Query("INSERT INTO users(user_id, md5, data, team_id, created) VALUES(?, ?, ?, ?, ?)",
                   {std::string(userId), HashUserId(userId), Dump(HouseRecord(name, m.baseLevel, d >> 32)),
                    std::string(teamId), now});
        db_->Query("INSERT INTO team_members VALUES(?, ?, ?, ?)",
                   {std::string(teamId), std::string(userId), HashUserId(userId), joined + j});
        db_->Query("INSERT INTO house_members VALUES(?, ?, ?, ?, ?, ?, ?)",
                   {std::string(userId), std::string(teamId), m.baseLevel, m.pace, m.past, m.dailyHelps, now});
      }
      db_->Query("INSERT INTO teams VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)",
                 {std::string(teamId), std::string(t.badge), std::string(t.name), std::string(t.description),
                  int64_t{std::max(teamMaxMembers_, members)}, int64_t{t.minLevel}, leader, int64_t{t.status},
                  now - 30 * kHouseDayMs + index});
      db_->Query("INSERT INTO house_teams VALUES(?, ?, 0)", {std::string(teamId), now});
      ++index;
    }
  }

  // Levels won since they came, and the points of the running rounds (set, not added: a step
  // taken twice books nothing twice).
  const std::vector<HouseMember> members = ReadMembers(*db_.operator->(), "", {});
  std::map<std::string, std::vector<const HouseMember*>> byTeam;
  for (const HouseMember& m : members) {
    byTeam[m.teamId].push_back(&m);
    const int64_t level = m.baseLevel + (now > m.created && m.pace > 0 ? (now - m.created) / m.pace : 0);
    json record = ParseObject(UserDataOf(m.userId));
    if (record.value("CurLevel", int64_t{0}) != level) {
      record["CurLevel"] = level;
      db_->Query("UPDATE users SET data = ? WHERE user_id = ?", {Dump(record), m.userId});
    }
  }
  for (const char* kind : {"battle", "treasure"}) {
    const RoundWindow w = TeamRoundWindow(kind);
    if (!w.running) continue;
    for (auto& [teamId, list] : byTeam) {
      // House members have played the round from its start, also when the world was made later.
      const std::optional<std::string> round = CurrentTeamRound(kind, teamId);
      if (!round) continue;
      for (const HouseMember* m : list) {
        const int64_t points = HousePoints(seed, m->userId + kind, m->pace, w.start, now);
        db_->Query("INSERT INTO round_points VALUES(?, ?, ?) ON CONFLICT(round_id, user_id) DO UPDATE SET "
                   "points = excluded.points WHERE points != excluded.points",
                   {*round, m->userId, points});
      }
    }
  }

  // The social side of a team with a player in it: now and then a house member asks for a life,
  // and house members answer some of the players' requests after a while.
  const int64_t period = int64_t{settings_.houseHelpMinutes} * kMinuteMs;
  for (auto& [teamId, list] : byTeam) {
    auto players = db_->Query("SELECT user_id, md5 FROM team_members WHERE team_id = ? AND user_id NOT LIKE 'house-%'",
                              {teamId});
    if (players.empty()) continue;
    auto last = db_->Query("SELECT last_help FROM house_teams WHERE team_id = ?", {teamId});
    const int64_t lastHelp = last.empty() ? 0 : Sql::Int(last[0][0]);
    if (!last.empty() && (lastHelp == 0 || now - lastHelp >= period || now < lastHelp)) {
      // The drawn member asks, or the next one whose own request is past the cooldown.
      const size_t first = Draw(seed, teamId, period > 0 ? now / period : now) % list.size();
      const HouseMember* asker = list[first];
      for (size_t k = 0; k < list.size(); ++k) {
        const HouseMember* m = list[(first + k) % list.size()];
        auto asked = db_->Query("SELECT asked FROM help_requests WHERE user_id = ?", {m->userId});
        if (asked.empty() || now - Sql::Int(asked[0][0]) >= int64_t{settings_.teamHelpCooldownSeconds} * 1000 ||
            now < Sql::Int(asked[0][0])) {
          asker = m;
          break;
        }
      }
      db_->Query("INSERT OR REPLACE INTO help_requests VALUES(?, ?)", {asker->userId, now});
      const json content = {{"sumProgress", std::min(5, settings_.maxTeamHelps)},
                            {"curProgress", json::array()},
                            {"param", Dump(json({{"GoldEndTIme", 0}, {"IsGoldHelp", false}}))}};
      AddTeamMsg(teamId, 4, asker->userId, Dump(content));
      db_->Query("UPDATE house_teams SET last_help = ? WHERE team_id = ?", {now, teamId});
    }
    for (auto& req : db_->Query("SELECT id, sender, content, create_time FROM team_msgs WHERE team_id = ? AND "
                                "category = 4 AND create_time >= ?",
                                {teamId, now - kHouseDayMs})) {
      const std::string sender = Sql::Text(req[1]).value_or("");
      auto real = std::find_if(players.begin(), players.end(), [&](const SqlRow& p) { return Sql::Text(p[1]) == sender; });
      if (real == players.end()) continue;  // only a player's requests
      const std::string msgId = Sql::Text(req[0]).value_or("");
      json content = ParseObject(Sql::Text(req[2]));
      json progress = content.value("curProgress", json::array());
      if (!progress.is_array()) continue;
      const int64_t sum = content.value("sumProgress", int64_t{0});
      bool changed = false;
      for (const HouseMember* m : list) {
        if (static_cast<int64_t>(progress.size()) >= sum) break;
        const std::string md5 = HashUserId(m->userId);
        const uint64_t d = Draw(seed, msgId, static_cast<int64_t>(Draw(seed, m->userId)));
        const int64_t delay = (5 + static_cast<int64_t>((d >> 8) % 55)) * kMinuteMs;
        if (static_cast<int>(d % 100) >= settings_.houseAnswerPercent || now < Sql::Int(req[3]) + delay ||
            std::find(progress.begin(), progress.end(), md5) != progress.end())
          continue;
        progress.push_back(md5);
        changed = true;
        CountTeamHelp(teamId, m->userId);
        db_->Query("INSERT INTO mails VALUES(?, ?, 6, ?, 0, ?)",
                   {NewId("m"), *Sql::Text((*real)[0]), Dump(json({{"nickname", Nickname(m->userId)}})), now});
      }
      if (!changed) continue;
      content["curProgress"] = progress;
      db_->Query("UPDATE team_msgs SET content = ? WHERE id = ?", {Dump(content), msgId});
    }
  }
  RefreshTeamScores();
}

// A team's score: what its members have earned, the house members' earlier rounds and every
// member's points in the team's battle and treasure rounds.
void LocalBackend::RefreshTeamScores() {
  db_->Query(
      "UPDATE teams SET score = MIN(2147483647, "
      "COALESCE((SELECT SUM(h.past) FROM house_members h JOIN team_members m ON m.user_id = h.user_id "
      "WHERE m.team_id = teams.id), 0) + "
      "COALESCE((SELECT SUM(p.points) FROM round_points p JOIN rounds r ON r.id = p.round_id JOIN team_members m "
      "ON m.user_id = p.user_id AND m.team_id = r.team_id WHERE r.team_id = teams.id), 0))");
}

// Weeks start with the treasure's window, Monday 08:00 UTC on the server clock.
int64_t LocalBackend::WeeklyHelps(const std::string& userId) {
  const int64_t weekStart = TeamRoundWindow("treasure").start, now = Now();
  int64_t helps = Sql::Int(
      db_->Query("SELECT COUNT(*) FROM team_helps WHERE giver = ? AND time >= ? AND time <= ?", {userId, weekStart, now})[0][0]);
  if (IsHouseUser(userId))
    for (const HouseMember& m : ReadMembers(*db_.operator->(), "WHERE user_id = ?", {userId}))
      helps += SimulatedHelps(m, weekStart, now);
  return helps;
}

int64_t LocalBackend::TeamWeekHelps(const std::string& teamId) {
  const int64_t weekStart = TeamRoundWindow("treasure").start, now = Now();
  int64_t helps = Sql::Int(db_->Query("SELECT COUNT(*) FROM team_helps WHERE team_id = ? AND time >= ? AND time <= ?",
                                      {teamId, weekStart, now})[0][0]);
  for (const HouseMember& m : ReadMembers(*db_.operator->(),
                                          "WHERE user_id IN (SELECT user_id FROM team_members WHERE team_id = ?)", {teamId}))
    helps += SimulatedHelps(m, weekStart, now);
  return std::min<int64_t>(helps, INT32_MAX);
}

void LocalBackend::CountTeamHelp(const std::string& teamId, const std::string& giverId) {
  db_->Query("INSERT INTO team_helps(giver, team_id, time) VALUES(?, ?, ?)", {giverId, teamId, Now()});
}

// ------------------------------------------------------------------------------------------------
// Cup race (1) and graduate (0) groups: house members "house-<n>-<created ms>-<group id>" whose
// counts grow through the race (the cup race's window; the graduate cycle's 14 days from the
// group's creation) towards a total drawn for each: many low, a few high, so that the player's
// place follows how they play.

void LocalBackend::SeedHouseGroup(const std::string& groupId, int64_t category, int64_t size) {
  const int64_t now = Now();
  for (int64_t n = 1; n < size; ++n) {
    const std::string house = kHouseUser + std::to_string(n) + "-" + std::to_string(now) + "-" + groupId;
    SeedGroupMember(groupId, house, HouseGroupMemberData(category, groupId, house));
  }
}

std::string LocalBackend::HouseGroupMemberData(int64_t category, const std::string& groupId, const std::string& userId) {
  int n = 1;
  long long since = 0;
  std::sscanf(userId.c_str() + std::strlen(kHouseUser), "%d-%lld", &n, &since);
  const int seed = settings_.houseSeed;
  int64_t from = since, span = 14 * kHouseDayMs;
  if (category == 1) {
    auto g = db_->Query("SELECT start_time, end_time FROM groups WHERE id = ?", {groupId});
    if (!g.empty() && Sql::Int(g[0][1]) > Sql::Int(g[0][0])) {
      from = Sql::Int(g[0][0]);
      span = Sql::Int(g[0][1]) - from;
    } else {
      span = 2 * kHouseDayMs;
    }
  }
  const double u = Unit(Draw(seed, groupId, n));
  // Cups 0 to 400 (a few members hardly play, half end below 50), rounds 0 to 40.
  const int64_t total = category == 1 ? static_cast<int64_t>(400 * u * u * u) : static_cast<int64_t>(41 * u * u);
  const double part = std::clamp(static_cast<double>(Now() - from) / static_cast<double>(span), 0.0, 1.0);
  const uint64_t look = Draw(seed, groupId, n, 1);
  const std::string name = kNames[(static_cast<size_t>(n) + Draw(seed, groupId) % kNameCount) % kNameCount];
  json doc = HouseRecord(name, 0, look);
  doc.erase("CurLevel");
  doc["FbId"] = "";
  doc[category == 1 ? "CupCnt" : "RoundCompCnt"] = static_cast<int64_t>(static_cast<double>(total) * part);
  return Dump(doc);
}

}  // namespace local_backend
