// Groups, leaderboards, mail and team events of the local backend.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>

#include "local_backend/Operations.h"

namespace local_backend {
using velmora::MsgCursor;
using velmora::MsgWriter;
using nlohmann::json;
using namespace ops;

namespace {

// The race counts a member may save; a count out of its race's range is refused.
bool CountsInRange(const std::string& data) {
  // Parsing without exceptions turns malformed text into a value that is no object, which the next
  // line lets through.
  const json doc = json::parse(data, nullptr, false);
  if (!doc.is_object()) return true;  // no record of counts: the size check is all there is
  // A missing key or a value that is no number passes, so just the counts present are judged. Both
  // bounds are inclusive: SkyRaceCnt 15 passes, 16 is refused. Comparing as double also refuses
  // 15.5, which a cast to integer would have let in as 15.
  auto within = [&](const char* key, int64_t lo, int64_t hi) {
    auto it = doc.find(key);
    return it == doc.end() || !it->is_number() || (it->get<double>() >= lo && it->get<double>() <= hi);
  };
  return within("SkyRaceCnt", 0, 15) && within("SpaceMissionCnt", 0, 7) && within("CupCnt", 0, INT32_MAX) &&
         within("RoundCompCnt", -1, INT32_MAX);
}

// House racers: members of a new sky race (category 2) or space mission (3) group that the server
// plays itself. Racer n wins a level every 20 + 12 n minutes from its group's creation, up to the
// race's finish (15 wins; the mission's stage target 3, 5 or 7). Their user id carries n and the
// creation time: "house-<n>-<ms>-<group id>".
constexpr const char* kHousePrefix = "house-";

// rfind with position 0 can match just at the start, so the prefix elsewhere in an id doesn't
// count.
bool IsHouse(const std::string& userId) { return userId.rfind(kHousePrefix, 0) == 0; }

// Formats milliseconds as UTC, whatever the host's time zone, and drops the fraction of a second:
// 1500 gives "1970-01-01 00:00:01".
std::string ServerTimeText(int64_t ms) {
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

// Computes a house racer's record purely from the id and the clock, so progress needs no timer and
// no stored state: the same id and time give the same record.
std::string HouseData(int64_t category, int64_t level, const std::string& userId, int64_t nowMs) {
  // These defaults hold when the id doesn't parse: racer 1, starting now, hence zero wins.
  int n = 1;
  long long since = nowMs;
  std::sscanf(userId.c_str() + std::strlen(kHousePrefix), "%d-%lld", &n, &since);
  const int64_t target = category == 2 ? 15 : (level <= 0 ? 3 : level == 1 ? 5 : 7);
  const int64_t paceMs = int64_t{20 + 12 * n} * 60 * 1000;
  // Whole paces since creation, held between 0 and the target. Racer 1 has a pace of 32 minutes,
  // so 100 minutes after creation it has 3 wins; in a sky race it stops at 15 after 480 minutes.
  // The lower bound covers a clock that reads earlier than the creation time.
  const int64_t wins = std::clamp<int64_t>((nowMs - since) / paceMs, 0, target);
  const char* count = category == 2 ? "SkyRaceCnt" : "SpaceMissionCnt";
  const char* time = category == 2 ? "SkyRaceTime" : "SpaceMissionTime";
  static const char* kNames[] = {"Skye", "Orbit", "Comet", "Nova", "Pilot", "Zephyr"};
  // The remainders keep the portrait within 1 to 8 and the name index inside the table for any
  // positive n. Racer 7 gets portrait 8 and the name "Orbit", the same name as racer 1.
  json doc = {{"PortraitId", 1 + n % 8},
              {"FrameId", 1},
              {"Name", kNames[static_cast<size_t>(n) % std::size(kNames)]},
              {count, wins},
              {time, ServerTimeText(since + wins * paceMs)}};
  return doc.dump();
}

}  // namespace

// Replaces a conflicting row instead of failing, unlike the plain INSERT of the join routes. The
// md5 column must come from HashUserId, since replies identify members by that hash and
// writeSenior compares against it.
void LocalBackend::SeedGroupMember(const std::string& groupId, const std::string& userId, const std::string& data) {
  db_->Query("INSERT OR REPLACE INTO group_members(group_id, user_id, md5, data) VALUES(?, ?, ?, ?)",
             {groupId, userId, HashUserId(userId), data});
}

// Builds the shared helpers first, then registers the routes that use them. The lambdas copy the
// helpers they capture, because the routes run after this function's locals are gone; a capture by
// reference would dangle. A handler must read its arguments in wire order, even those it ignores,
// or the next read gets the wrong value. Where a reply has a payload, out.count is the number of
// top-level values in it and must change together with what is written.
void LocalBackend::RegisterGroupHandlers() {
  auto userExists = [this](const std::string& userId) { return KnownUser(userId); };
  // Despite its name this answers with whatever code it is given; kNoTeam is just the default.
  auto noTeam = [](ReplyOut& out, int code = kNoTeam) { Answer(out, code); };

  // ---------------------------------------------------------------- groups
  auto writeGroup = [this](ReplyOut& out, const std::string& groupId) {
    auto g = db_->Query("SELECT level, category FROM groups WHERE id = ?", {groupId});
    auto members =
        db_->Query("SELECT md5, data, user_id FROM group_members WHERE group_id = ? ORDER BY md5", {groupId});
    const int64_t level = g.empty() ? 0 : Sql::Int(g[0][0]);
    const int64_t category = g.empty() ? 0 : Sql::Int(g[0][1]);
    out.payload.Str(groupId);
    out.payload.MapHeader(static_cast<uint32_t>(members.size()));
    // The map header has already announced the number of pairs, so the loop must write exactly one
    // key and one value per member.
    for (auto& m : members) {
      out.payload.Str(Sql::Text(m[0]));
      const std::string userId = Sql::Text(m[2]).value_or("");
      // A house racer's record is computed afresh for the reply; the data stored when the group
      // was made would show it still at its start.
      if (IsHouse(userId))
        out.payload.Str(HouseData(category, level, userId, Now()));
      else
        TextOrNil(out.payload, Sql::Text(m[1]));
    }
    out.payload.Int(g.empty() ? 0 : Sql::Int(g[0][0]));
    out.count = 3;
  };
  auto findGroup = [this](int64_t category, int64_t start, int64_t end, int64_t level, bool senior)
      -> std::optional<std::string> {
    // The first group of that category, window and level with room (the settings size groups by
    // category and level), while its window has not ended: a full or ended group takes no one.
    const int64_t size = senior ? 50 : settings_.GroupSize(category, level);
    auto rows = db_->Query(
        "SELECT g.id FROM groups g WHERE g.category = ? AND g.start_time = ? AND g.end_time = ? AND g.level = ? "
        "AND g.senior = ? AND (g.senior = 1 OR g.end_time > ?) "
        "AND (SELECT COUNT(*) FROM group_members m WHERE m.group_id = g.id) < ? ORDER BY g.id LIMIT 1",
        {category, start, end, level, int64_t{senior}, Now(), size});
    return rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
  };
  Route("v3/joinGroup", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string userId = Str(in);
    // Declarators in one declaration are initialised from left to right, so start is read before
    // end. Passing both reads as arguments of a single call would not fix that order.
    int64_t start = in.ReadInt64(), end = in.ReadInt64();
    std::string data = Str(in);
    int64_t category = in.ReadInt64(), level = in.ReadInt64();
    CheckSavedData(data);
    if (!userExists(userId)) return noTeam(out, kUnknownUser);
    if (!CountsInRange(data)) return noTeam(out, kNotPermitted);
    // Looks for a membership in the same category and window first, so a repeated join returns the
    // group the user already has. The level is not compared, and the data sent with the repeat is
    // not stored.
    auto mine = db_->Query(
        "SELECT g.id FROM groups g JOIN group_members m ON m.group_id = g.id WHERE m.user_id = ? AND g.category = ? "
        "AND g.start_time = ? AND g.end_time = ? AND g.senior = 0",
        {userId, category, start, end});
    std::string groupId;
    if (!mine.empty()) {
      groupId = *Sql::Text(mine[0][0]);
    } else {
      auto found = findGroup(category, start, end, level, false);
      groupId = found ? *found : NewId("p");
      if (!found) {
        // The group row goes in before its members, as findGroup and the member checks rely on
        // both tables.
        db_->Query("INSERT INTO groups VALUES(?, ?, ?, ?, ?, 0, NULL)", {groupId, category, start, end, level});
        if (settings_.houseRacers && (category == 2 || category == 3)) {
          const int64_t now = Now();
          // Starts at 1 to leave one seat for the joining user. With a size of 5, racers 1 to 4
          // and the user fill the group, so findGroup passes over it and the next newcomer gets a
          // group of their own.
          for (int n = 1; n < settings_.GroupSize(category, level); ++n) {
            // One creation time is shared by the whole group, and the id ends with the group id,
            // so racers with the same number in two groups made in the same millisecond still
            // differ.
            const std::string house = kHousePrefix + std::to_string(n) + "-" + std::to_string(now) + "-" + groupId;
            SeedGroupMember(groupId, house, HouseData(category, level, house, now));
          }
        }
      }
      db_->Query("INSERT INTO group_members(group_id, user_id, md5, data) VALUES(?, ?, ?, ?)",
                 {groupId, userId, HashUserId(userId), data});
    }
    writeGroup(out, groupId);
  });
  Route("v3/queryGroup", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string groupId = Str(in);
    in.ReadInt64();
    // Senior groups are turned away here because their reply has another layout, the one
    // writeSenior produces.
    if (db_->Query("SELECT 1 FROM groups WHERE id = ? AND senior = 0", {groupId}).empty())
      return noTeam(out, kNoSuchTeam);
    writeGroup(out, groupId);
  });
  Route("v3/queryGroupByCode", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string userId = Str(in);
    int64_t start = in.ReadInt64(), end = in.ReadInt64(), category = in.ReadInt64(), level = in.ReadInt64();
    // Shows the group a newcomer with these values would be placed in. Nothing is created and
    // nobody is added, so another user may take the seat before a join follows.
    auto found = findGroup(category, start, end, level, false);
    if (!found) return noTeam(out, kNoSuchTeam);
    writeGroup(out, *found);
    (void)userId;
  });
  // Shared by both save routes; the senior flag goes into the membership check, so neither route
  // can write to a group of the other kind. A successful save sends no payload.
  auto saveToGroup = [=, this](MsgCursor& in, ReplyOut& out, bool senior) {
    Str(in);
    in.ReadInt64();
    std::string userId = Str(in), groupId = Str(in), data = Str(in);
    in.ReadInt64();
    CheckSavedData(data);
    if (!CountsInRange(data)) return void(out.code = kNotPermitted);
    // Only a member may replace only their own data.
    auto rows = db_->Query(
        "SELECT 1 FROM group_members m JOIN groups g ON g.id = m.group_id WHERE m.group_id = ? AND m.user_id = ? "
        "AND g.senior = ?",
        {groupId, userId, int64_t{senior}});
    if (rows.empty()) return void(out.code = kNotPermitted);
    db_->Query("UPDATE group_members SET data = ? WHERE group_id = ? AND user_id = ?", {data, groupId, userId});
  };
  Route("v2/saveDataToGroup", [=](MsgCursor& in, ReplyOut& out) { saveToGroup(in, out, false); });
  Route("v1/saveDataSeniorGroup", [=](MsgCursor& in, ReplyOut& out) { saveToGroup(in, out, true); });

  // Writes one value: an array holding a block of ten entries and a block of three. The group must
  // exist, since its row is read without a check; the callers look it up or create it first.
  auto writeSenior = [this](ReplyOut& out, const std::string& groupId, const std::string& userId) {
    auto g = db_->Query("SELECT id, code, category, level FROM groups WHERE id = ?", {groupId});
    auto members = db_->Query("SELECT md5, data, completed FROM group_members WHERE group_id = ? ORDER BY md5",
                              {groupId});
    MsgWriter& w = out.payload;
    w.ArrayHeader(2);
    w.ArrayHeader(10);
    TextOrNil(w, Sql::Text(g[0][0]));
    TextOrNil(w, Sql::Text(g[0][1]));
    w.Int(Sql::Int(g[0][2]));
    w.Int(Sql::Int(g[0][3]));
    w.Int(50);
    // The two spans, 604800 and 86400 seconds, are also stored in senior_group_info by the join
    // route, so a change here has to be made there too.
    w.Int(7 * 24 * 3600);
    w.Int(24 * 3600);
    w.MapHeader(static_cast<uint32_t>(members.size()));
    // Counted during the first pass because the map header needs its length before the entries;
    // the second pass writes just those members.
    size_t completed = 0;
    for (auto& m : members) {
      w.Str(Sql::Text(m[0]));
      TextOrNil(w, Sql::Text(m[1]));
      completed += Sql::Int(m[2]) ? 1 : 0;
    }
    w.MapHeader(static_cast<uint32_t>(completed));
    for (auto& m : members)
      if (Sql::Int(m[2])) {
        w.Str(Sql::Text(m[0]));
        TextOrNil(w, Sql::Text(m[1]));
      }
    w.MapHeader(1);
    w.Str("1");
    w.Str("coins_100");
    w.ArrayHeader(3);
    w.MapHeader(1);
    w.Str("1");
    w.Str("coins_500");
    w.ArrayHeader(static_cast<uint32_t>(members.size()));
    // The caller's position in the array below, counted from 0 in the same md5 order. It stays -1
    // when the caller is not a member, which can happen through v1/querySeniorGroup.
    int32_t index = 0, mine = -1;
    for (auto& m : members) {
      w.ArrayHeader(2);
      w.Str(Sql::Text(m[0]));
      TextOrNil(w, Sql::Text(m[1]));
      if (Sql::Text(m[0]) == HashUserId(userId)) mine = index;
      ++index;
    }
    w.Int(mine);
    out.count = 1;
  };
  Route("v1/joinSeniorGroup", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string userId = Str(in), data = Str(in);
    int64_t category = in.ReadInt64();
    CheckSavedData(data);
    // A category of zero or less gets the same answer as an unknown user.
    if (!userExists(userId) || category <= 0) return noTeam(out, kUnknownUser);
    auto mine = db_->Query(
        "SELECT g.id FROM groups g JOIN group_members m ON m.group_id = g.id WHERE m.user_id = ? AND g.category = ? "
        "AND g.senior = 1",
        {userId, category});
    std::string groupId;
    if (!mine.empty()) {
      groupId = *Sql::Text(mine[0][0]);
    } else {
      // Senior groups have no window or level, so zeros are passed here and the same zeros are
      // stored on creation; other values would keep later joins from finding the group.
      auto found = findGroup(category, 0, 0, 0, true);
      groupId = found ? *found : NewId("s");
      // The group's join code: "C" and six characters of its id.
      std::string code = groupId.substr(1, 6);
      code.insert(code.begin(), 'C');
      if (!found) db_->Query("INSERT INTO groups VALUES(?, ?, 0, 0, 0, 1, ?)", {groupId, category, code});
      db_->Query("INSERT INTO group_members(group_id, user_id, md5, data) VALUES(?, ?, ?, ?)",
                 {groupId, userId, HashUserId(userId), data});
      db_->Query("INSERT INTO senior_group_info VALUES(?, ?, ?, 1, ?, ?)",
                 {userId, category, code, int64_t{7 * 24 * 3600}, int64_t{24 * 3600}});
    }
    writeSenior(out, groupId, userId);
  });
  Route("v1/querySeniorGroup", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string userId = Str(in), groupId = Str(in);
    in.ReadInt64();
    if (db_->Query("SELECT 1 FROM groups WHERE id = ? AND senior = 1", {groupId}).empty())
      return noTeam(out, kNoSuchTeam);
    writeSenior(out, groupId, userId);
  });
  Route("v1/completeAwardSeniorGroup", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string userId = Str(in), groupId = Str(in);
    in.ReadInt64();
    auto rows = db_->Query("SELECT completed FROM group_members WHERE group_id = ? AND user_id = ?", {groupId, userId});
    if (rows.empty()) return noTeam(out, kNotPermitted);
    // The flag makes the award a one-time claim: the first call sets it, a second gets
    // kAlreadyDone.
    if (Sql::Int(rows[0][0])) return noTeam(out, kAlreadyDone);
    db_->Query("UPDATE group_members SET completed = 1 WHERE group_id = ? AND user_id = ?", {groupId, userId});
    // Two separate top-level values, each a pair of a number and a reward, hence the count of 2.
    // The reward names repeat those in writeSenior and should stay equal to them.
    out.payload.ArrayHeader(2);
    out.payload.Int(1);
    out.payload.Str("coins_100");
    out.payload.ArrayHeader(2);
    out.payload.Int(1);
    out.payload.Str("coins_500");
    out.count = 2;
  });

  // ---------------------------------------------------------------- leaderboards
  Route("v4/queryTopInfo", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    in.ReadInt64();
    std::vector<int32_t> categories;
    // The header gives the number of elements that follow; each must be read to bring the cursor
    // to the end of the list.
    uint32_t n = in.ReadArrayHeader();
    for (uint32_t i = 0; i < n; ++i) categories.push_back(in.ReadInt32());
    WriteTops(out.payload, categories);
    out.payload.Int(Now());
    out.count = 3;
    (void)userId;
  });
  Route("v1/queryFameInfo", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    // Picks the ten earliest accounts that have saved data; no score is involved. The reply nests
    // them as one map with key 1, whose array holds a single-entry map from hash to record for
    // each user.
    auto rows = db_->Query("SELECT md5, user_id FROM users WHERE data IS NOT NULL ORDER BY created LIMIT 10");
    out.payload.MapHeader(1);
    out.payload.Int(1);
    out.payload.ArrayHeader(static_cast<uint32_t>(rows.size()));
    for (auto& r : rows) {
      out.payload.MapHeader(1);
      out.payload.Str(Sql::Text(r[0]));
      out.payload.Str(PublishedRecord(*Sql::Text(r[1])));
    }
    out.count = 1;
  });

  // ---------------------------------------------------------------- mail
  Route("v2/queryUserEmail", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    Str(in);  // language
    if (!userExists(userId)) return noTeam(out, kUnknownUser);
    // Mail set to status 1 by the completing routes drops out of the list, while mail marked read,
    // status 2, stays in it. The id settles the order of mails created at the same time.
    auto rows = db_->Query(
        "SELECT id, category, content, status, create_time FROM mails WHERE user_id = ? AND status != 1 "
        "ORDER BY create_time, id",
        {userId});
    out.payload.ArrayHeader(static_cast<uint32_t>(rows.size()));
    for (auto& r : rows) {
      out.payload.ArrayHeader(5);
      out.payload.Str(Sql::Text(r[0]));
      out.payload.Int(Sql::Int(r[1]));
      TextOrNil(out.payload, Sql::Text(r[2]));
      out.payload.Int(Sql::Int(r[3]));
      out.payload.Int(Sql::Int(r[4]));
    }
    out.count = 1;
  });
  auto setMail = [this](const std::string& userId, const std::string& id, int status) {
    // Only the owner's own mail changes; a completed mail stays completed.
    db_->Query("UPDATE mails SET status = ? WHERE id = ? AND user_id = ? AND status != 1",
               {int64_t{status}, id, userId});
    // Must directly follow the UPDATE, as it asks about the last statement. Marking a mail read
    // twice succeeds, because status 2 still matches; completing it twice fails, because status 1
    // no longer does.
    return db_->Changes() > 0;
  };
  Route("v1/readUserEmail", [=](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), id = Str(in);
    if (!setMail(userId, id, 2)) out.code = kNotPermitted;
  });
  Route("v1/completeUserEmail", [=](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), id = Str(in);
    Str(in);
    if (!setMail(userId, id, 1)) out.code = kNotPermitted;
  });
  Route("v1/multiCompleteUserEmail", [=](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    uint32_t n = in.ReadArrayHeader();
    std::vector<std::string> ids;
    for (uint32_t i = 0; i < n; ++i) ids.push_back(Str(in));
    Str(in);
    // Results are ignored on purpose of the batch: an id that is unknown, another user's or
    // already completed changes nothing, and the rest still go through.
    for (const auto& id : ids) setMail(userId, id, 1);
  });

  // ---------------------------------------------------------------- team events
  // A member's total in a round, and whether the round counts him out: for the battle a member who
  // joined after the round started, for the treasure one who changed team during it.
  auto roundInfo = [this](const std::string& roundId) {
    auto r = db_->Query("SELECT kind, team_id, end_time FROM rounds WHERE id = ?", {roundId});
    struct Info {
      std::string kind, teamId;
      int64_t start = 0, end = 0;
    } info;
    if (r.empty()) return info;
    info.kind = Sql::Text(r[0][0]).value_or("");
    info.teamId = Sql::Text(r[0][1]).value_or("");
    info.end = Sql::Int(r[0][2]);
    // Only the end is stored, so the start is counted back: 3 days, 259200000 ms, for a battle and
    // 4 days, 345600000 ms, for any other kind. These lengths decide who is counted out in
    // writeMembers.
    info.start = info.end - (info.kind == "battle" ? 3 : 4) * 24LL * 3600 * 1000;
    return info;
  };
  auto joinedDuring = [this](const std::string& userId, int64_t start, int64_t end) {
    auto j = db_->Query("SELECT joined FROM team_members WHERE user_id = ?", {userId});
    // Both bounds are exclusive: a member who joined at the very start of the round still counts.
    return !j.empty() && Sql::Int(j[0][0]) > start && Sql::Int(j[0][0]) < end;
  };
  auto changedTeamDuring = [this](const std::string& userId, int64_t start, int64_t end) {
    // Here the start is inclusive: leaving a team at the first millisecond counts as a change,
    // leaving at the end does not.
    return !db_->Query("SELECT 1 FROM team_changes WHERE user_id = ? AND left_time >= ? AND left_time < ?", {userId, start, end})
                .empty();
  };
  auto writeMembers = [=, this](MsgWriter& w, const std::string& roundId) {
    const auto info = roundInfo(roundId);
    // The round is matched in the ON clause, so a member without points stays in the list with 0;
    // in the WHERE clause the join would drop them. The list is of the team's present members, so
    // someone who has left is missing even if they scored.
    auto members = db_->Query(
        "SELECT m.user_id, m.md5, COALESCE(p.points, 0) FROM team_members m LEFT JOIN round_points p "
        "ON p.round_id = ? AND p.user_id = m.user_id WHERE m.team_id = ? ORDER BY m.joined, m.rowid",
        {roundId, info.teamId});
    w.ArrayHeader(static_cast<uint32_t>(members.size()));
    for (auto& m : members) {
      const std::string userId = *Sql::Text(m[0]);
      // This parse throws on bad text, so PublishedRecord has to return valid JSON, and an object
      // for the assignment below to work.
      json record = json::parse(PublishedRecord(userId));
      // Overwrites the count in the published record with the points of this round, so a past
      // round shows its own figures.
      record[info.kind == "battle" ? "BattleCnt" : "TeamTreasureCnt"] = Sql::Int(m[2]);
      const bool ban =
          info.kind == "battle" ? joinedDuring(userId, info.start, info.end) : changedTeamDuring(userId, info.start, info.end);
      w.ArrayHeader(3);
      w.Str(Sql::Text(m[1]));
      w.Bool(ban);
      w.Str(Dump(record));
    }
  };
  auto roundTotal = [this](const std::string& roundId) {
    // SUM over no rows is NULL, which COALESCE turns into 0. Points of members who have since left
    // are included, so the total can exceed the sum of the listed members.
    auto t = db_->Query("SELECT COALESCE(SUM(points), 0) FROM round_points WHERE round_id = ?", {roundId});
    return t.empty() ? int64_t{0} : Sql::Int(t[0][0]);
  };
  auto writeBattle = [=, this](ReplyOut& out, const std::string& roundId) {
    // The end time is what ties the teams' separate rounds into one battle: the query compares the
    // rounds of kind battle that end at this same moment.
    const int64_t end = roundInfo(roundId).end;
    MsgWriter& w = out.payload;
    w.Str(roundId);
    w.Int(end);
    w.Int(int64_t{1});
    // The teams with points in this window's battle, highest contribution first: the most the rank
    // list shows, then the caller's own team when it has points and ranks below them (the list
    // gives it the place after the last one shown).
    const std::string teamSql =
        "SELECT t.id, t.name, t.logo, SUM(p.points) AS total FROM rounds r JOIN round_points p ON p.round_id = r.id "
        "JOIN teams t ON t.id = r.team_id WHERE r.kind = 'battle' AND r.end_time = ? ";
    auto teams = db_->Query(teamSql + "GROUP BY t.id HAVING total > 0 ORDER BY total DESC, t.id LIMIT ?",
                            {end, int64_t{settings_.teamBattleListTeams}});
    const std::string own = roundInfo(roundId).teamId;
    // The check keeps a team that is already among the top ones from appearing twice. A team
    // without points is filtered out by both queries and stays unlisted.
    if (std::none_of(teams.begin(), teams.end(), [&](const SqlRow& t) { return Sql::Text(t[0]) == own; }))
      for (auto& t : db_->Query(teamSql + "AND t.id = ? GROUP BY t.id HAVING total > 0", {end, own}))
        teams.push_back(std::move(t));
    // Texts an older server stored unchecked go out within today's limits (a longer badge is no
    // catalogue name: none is sent).
    w.ArrayHeader(static_cast<uint32_t>(teams.size()));
    for (auto& t : teams) {
      const std::string logo = Sql::Text(t[2]).value_or("");
      w.Str(Dump({{"teamId", Sql::Text(t[0]).value_or("")},
                  {"name", FirstCodePoints(Sql::Text(t[1]).value_or(""), kTeamNameLimit)},
                  {"logo", logo.size() <= kTeamBadgeLimit ? logo : ""},
                  {"contribution", Sql::Int(t[3])}}));
    }
    writeMembers(w, roundId);
    out.count = 5;
  };
  auto treasureLevel = [this](const std::string& teamId) {
    auto n = db_->Query("SELECT COUNT(*) FROM team_members WHERE team_id = ?", {teamId});
    const int64_t members = n.empty() ? 0 : Sql::Int(n[0][0]);
    int64_t level = 0;
    // The level is the number of thresholds reached, whatever their order, and at least 1. With
    // thresholds 5, 10 and 20, a team of 12 has level 2 and a team of 3 has level 1.
    for (int threshold : settings_.treasureLevelMembers)
      if (members >= threshold) ++level;
    return std::max<int64_t>(1, level);
  };
  auto writeTreasure = [=, this](ReplyOut& out, const std::string& roundId) {
    const auto info = roundInfo(roundId);
    MsgWriter& w = out.payload;
    // The members come first here, while writeBattle puts them last; the order is part of the
    // reply's layout.
    writeMembers(w, roundId);
    w.Str(roundId);
    w.Int(info.end);
    w.Int(int64_t{1});
    w.Int(treasureLevel(info.teamId));
    w.Int(roundTotal(roundId));
    out.count = 6;
  };
  auto roundOfMyTeam = [this](const std::string& roundId, const std::string& kind, const std::string& teamId) {
    // Id, kind and team must match together, so a user can't read another team's round, and a
    // battle id sent to a treasure route is refused instead of being written with the wrong
    // layout.
    return !db_->Query("SELECT 1 FROM rounds WHERE id = ? AND kind = ? AND team_id = ?", {roundId, kind, teamId})
                .empty();
  };
  // Outside the window there is no current round to answer.
  auto currentRound = [this](const std::string& kind, const std::string& teamId) { return CurrentTeamRound(kind, teamId); };
  Route("v1/queryTeamBattleInfo", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    const std::optional<std::string> round = currentRound("battle", *team);
    if (!round) return noTeam(out, kNotPermitted);
    writeBattle(out, *round);
  });
  Route("v1/queryHistoryTeamBattleInfo", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    // The round id comes before the user id here, the reverse of v1/completeTeamTreasure.
    std::string battleId = Str(in), userId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    if (!roundOfMyTeam(battleId, "battle", *team)) return noTeam(out, kNotPermitted);
    writeBattle(out, battleId);
  });
  Route("v1/queryTeamTreasureInfo", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    const std::optional<std::string> round = currentRound("treasure", *team);
    if (!round) return noTeam(out, kNotPermitted);
    writeTreasure(out, *round);
  });
  Route("v1/queryHistoryTeamTreasureInfo", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string treasureId = Str(in), userId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    if (!roundOfMyTeam(treasureId, "treasure", *team)) return noTeam(out, kNotPermitted);
    writeTreasure(out, treasureId);
  });
  Route("v1/completeTeamTreasure", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), treasureId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return void(out.code = kNoTeam);
    if (!roundOfMyTeam(treasureId, "treasure", *team)) return void(out.code = kNotPermitted);
    // One claim per chest: three per member and round.
    auto done = db_->Query("SELECT chests FROM round_claims WHERE round_id = ? AND user_id = ?", {treasureId, userId});
    if (!done.empty() && Sql::Int(done[0][0]) >= 3) return void(out.code = kAlreadyDone);
    // The first claim inserts a count of 1 and later ones add to it, so the third leaves 3 and the
    // fourth is stopped by the check above.
    db_->Query("INSERT INTO round_claims VALUES(?, ?, 1) ON CONFLICT(round_id, user_id) DO UPDATE SET chests = chests + 1",
               {treasureId, userId});
  });
  Route("v1/queryUserTeamData", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out, kUserTeamNoTeam);
    auto n = db_->Query("SELECT COUNT(*) FROM team_members WHERE team_id = ?", {*team});
    const RoundWindow battle = TeamRoundWindow("battle"), treasure = TeamRoundWindow("treasure");
    out.payload.ArrayHeader(5);
    out.payload.Bool(battle.running);
    // True means the team is too small for the battle, not that it qualifies.
    out.payload.Bool(Sql::Int(n[0][0]) < settings_.minTeamBattleMembers);
    // Testing running first keeps a window that isn't open from counting anyone out. The same two
    // rules as in writeMembers apply: joining for the battle, changing team for the treasure.
    out.payload.Bool(battle.running && joinedDuring(userId, battle.start, battle.end));
    out.payload.Bool(treasure.running);
    out.payload.Bool(treasure.running && changedTeamDuring(userId, treasure.start, treasure.end));
    out.count = 1;
  });
}

}  // namespace local_backend

