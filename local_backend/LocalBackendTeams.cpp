// Teams and the team board of the local backend. Every team-scoped operation acts on the caller's
// own team only, with the caller's own role.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "local_backend/Operations.h"
#include "src/backend/client/Md5.h"

namespace local_backend {
using velmora::MsgCursor;
using velmora::MsgWriter;
using nlohmann::json;
using namespace ops;

// Stores teams, their members, admins, message board and weekly event points in the database, and
// answers the team calls of the game client. RegisterTeamHandlers binds each route to a lambda
// that reads its arguments in wire order, finds the caller's team where the call needs one, checks
// the caller's role, changes rows and writes the reply. Membership changes in the routes go
// through addMember and LeaveTeam, and each change posts a board message through AddTeamMsg. Event
// points arrive with a player's save in BookTeamEventCounts, which books them to the round
// CurrentTeamRound finds or creates. Methods that lock dbMutex_ must be entered without it, since
// std::mutex is not recursive; helpers such as TeamOf and CurrentTeamRound take no lock, so a
// method already holding it can call them.
std::vector<std::string> LocalBackend::TeamMembers(const std::string& teamId) const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  std::vector<std::string> out;
  for (auto& r : db_->Query("SELECT md5 FROM team_members WHERE team_id = ? ORDER BY joined, md5", {teamId}))
    out.push_back(Sql::Text(r[0]).value_or(""));
  return out;
}

// Takes dbMutex_ itself, so code that already holds the lock must not call it. A pair of group and
// md5 without a row gives nullopt rather than an empty string.
std::optional<std::string> LocalBackend::GroupMemberData(const std::string& groupId, const std::string& md5) const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  auto rows = db_->Query("SELECT data FROM group_members WHERE group_id = ? AND md5 = ?", {groupId, md5});
  return rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
}

// Reads the first row only, which relies on a user having at most one row in team_members:
// joinTeam removes the old membership before it adds the new one, and createTeam refuses a user
// who has a team.
std::optional<std::string> LocalBackend::TeamOf(const std::string& userId) {
  auto rows = db_->Query("SELECT team_id FROM team_members WHERE user_id = ?", {userId});
  return rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
}

// Removes the member first and then looks at what is left: an empty team is deleted with its
// admins and messages, and a team that lost its leader gets a new one. Leaving, being kicked and
// moving to another team all end here. It posts no message itself; callers do that beforehand.
void LocalBackend::LeaveTeam(const std::string& teamId, const std::string& userId) {
  const std::string md5 = HashUserId(userId);
  db_->Query("DELETE FROM team_members WHERE user_id = ?", {userId});
  db_->Query("INSERT INTO team_changes VALUES(?, ?)", {userId, Now()});
  // Must run before the heir is chosen, and keeps a former admin from having the role back on
  // joining the same team again.
  db_->Query("DELETE FROM team_admins WHERE team_id = ? AND md5 = ?", {teamId, md5});
  db_->Query("UPDATE users SET team_id = NULL WHERE user_id = ?", {userId});
  // The leaver's row is already gone, so no row here means that the last member left. Past this
  // block at least one member remains, which is why next[0] below can be read without a check.
  if (db_->Query("SELECT 1 FROM team_members WHERE team_id = ?", {teamId}).empty()) {
    db_->Query("DELETE FROM teams WHERE id = ?", {teamId});
    db_->Query("DELETE FROM team_admins WHERE team_id = ?", {teamId});
    db_->Query("DELETE FROM team_msgs WHERE team_id = ?", {teamId});
    return;
  }
  auto leader = db_->Query("SELECT leader FROM teams WHERE id = ?", {teamId});
  // An ordinary member or an admin leaving changes nothing more; only the leader's departure needs
  // an heir.
  if (leader.empty() || Sql::Text(leader[0][0]) != md5) return;
  // The admin who has been in the team longest, else the longest member.
  auto next = db_->Query(
      "SELECT m.md5 FROM team_members m LEFT JOIN team_admins a ON a.team_id = m.team_id AND a.md5 = m.md5 "
      "WHERE m.team_id = ? ORDER BY a.md5 IS NULL, m.joined, m.rowid LIMIT 1",
      {teamId});
  const std::string heir = Sql::Text(next[0][0]).value_or("");
  db_->Query("UPDATE teams SET leader = ? WHERE id = ?", {heir, teamId});
  // The leader is not listed among the admins: adminChange refuses the leader as its target, and
  // an admin who inherits loses the admin row here.
  db_->Query("DELETE FROM team_admins WHERE team_id = ? AND md5 = ?", {teamId, heir});
}

// Writes a team as a flat run of values whose order is the wire format, so the SELECT's columns
// and the loops below must change together. It adds to count instead of setting it, so the
// caller's count has to match what is already in the payload. A team id without a row throws, so
// callers check or create the team first.
void LocalBackend::WriteTeamValues(MsgWriter& w, const std::string& teamId, bool withAdmins, uint32_t& count) {
  auto rows = db_->Query(
      "SELECT id, logo, name, description, max_member, min_level, score, week_helps, leader, status FROM teams "
      "WHERE id = ?",
      {teamId});
  if (rows.empty()) throw std::runtime_error("team vanished");
  auto& r = rows[0];
  // Columns 0 to 3 are the texts and 4 to 7 the numbers; leader (8) and status (9) follow one by
  // one.
  for (int i = 0; i < 4; ++i) TextOrNil(w, Sql::Text(r[i]));
  for (int i = 4; i < 8; ++i) w.Int(Sql::Int(r[i]));
  TextOrNil(w, Sql::Text(r[8]));
  w.Int(Sql::Int(r[9]));
  auto members = db_->Query("SELECT user_id, md5 FROM team_members WHERE team_id = ? ORDER BY joined, rowid", {teamId});
  // Maps each member's md5 to that member's published record; the user id serves for the lookup
  // and is not written as a key.
  w.MapHeader(static_cast<uint32_t>(members.size()));
  for (auto& m : members) {
    w.Str(Sql::Text(m[1]));
    w.Str(PublishedRecord(*Sql::Text(m[0])));
  }
  // Four texts, four numbers, the leader, the status and the member map make 11 values; the admin
  // list, when asked for, makes 12.
  count += 11;
  if (!withAdmins) return;
  auto admins = db_->Query("SELECT md5 FROM team_admins WHERE team_id = ? ORDER BY md5", {teamId});
  w.ArrayHeader(static_cast<uint32_t>(admins.size()));
  for (auto& a : admins) w.Str(Sql::Text(a[0]));
  count += 1;
}

// Appends one message and then trims the board. The category tells readers how to take the
// content: 1 joined, 2 left, 3 kicked, 4 asks for help, 5 chat, 6 admin added, 7 admin removed, 8
// welfare. The nickname is stored as it is at sending, so a later rename leaves old messages
// unchanged.
std::string LocalBackend::AddTeamMsg(const std::string& teamId, int category, const std::string& userId,
                                     const std::string& content) {
  std::string id = NewId("g");
  db_->Query("INSERT INTO team_msgs(id, team_id, category, sender, nickname, content, create_time) "
             "VALUES(?, ?, ?, ?, ?, ?, ?)",
             {id, teamId, int64_t{category}, HashUserId(userId), Nickname(userId), content, Now()});
  // The board keeps its newest messages: older ones would only grow every member's board reply.
  db_->Query("DELETE FROM team_msgs WHERE team_id = ? AND seq <= (SELECT seq FROM team_msgs WHERE team_id = ? "
             "ORDER BY seq DESC LIMIT 1 OFFSET ?)",
             {teamId, teamId, int64_t{settings_.teamBoardMessages}});
  return id;
}

// Hashes the ids and contents of the whole stored board in order, so a new message, a trimmed one
// and a content changed by a given life or a received welfare all alter the digest. It also covers
// messages that WriteBoard leaves out of a reply for size.
std::string LocalBackend::BoardDigest(const std::string& teamId) {
  std::string all;
  for (auto& r : db_->Query("SELECT id, content FROM team_msgs WHERE team_id = ? ORDER BY seq", {teamId}))
    all += Sql::Text(r[0]).value_or("") + "|" + Sql::Text(r[1]).value_or("") + "\n";
  return velmora::Md5Hex(all);
}

// Writes the time, the digest, an optional update flag and the message list. A poll passes
// withUpdateFlag with the digest the client holds, and gets no list when nothing changed; replies
// to a post leave the flag out and carry the list, and clientDigest is then ignored. The count
// ends at 4 with flag and list, at 3 with either one alone.
void LocalBackend::WriteBoard(ReplyOut& out, const std::string& teamId, bool withUpdateFlag,
                              const std::string& clientDigest) {
  const std::string digest = BoardDigest(teamId);
  MsgWriter& w = out.payload;
  w.Int(Now());
  w.Str(digest);
  out.count = 2;
  if (withUpdateFlag) {
    bool update = digest != clientDigest;
    w.Bool(update);
    ++out.count;
    if (!update) return;
  }
  auto rows = db_->Query(
      "SELECT id, category, sender, nickname, content, create_time FROM team_msgs WHERE team_id = ? ORDER BY seq",
      {teamId});
  // Each message is bounded when it is stored; the whole list stays within the reply budget too
  // (its oldest messages are left out), whatever the settings and a database's history hold.
  size_t bytes = 0, first = rows.size();
  while (first > 0) {
    const SqlRow& r = rows[first - 1];
    const size_t size = 64 + Sql::Text(r[0]).value_or("").size() + Sql::Text(r[2]).value_or("").size() +
                        Sql::Text(r[3]).value_or("").size() + Sql::Text(r[4]).value_or("").size();
    if (bytes + size > kTeamReplyBudgetBytes) break;
    bytes += size;
    --first;
  }
  rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(first));
  w.ArrayHeader(static_cast<uint32_t>(rows.size()));
  for (auto& r : rows) {
    w.ArrayHeader(6);
    w.Str(Sql::Text(r[0]));
    w.Int(Sql::Int(r[1]));
    TextOrNil(w, Sql::Text(r[2]));
    TextOrNil(w, Sql::Text(r[3]));
    TextOrNil(w, Sql::Text(r[4]));
    w.Int(Sql::Int(r[5]));
  }
  ++out.count;
}

// Defines the shared checks as local lambdas and then the routes that use them. Routes capture by
// value because these locals are gone once the method returns, while the handlers live on.
void LocalBackend::RegisterTeamHandlers() {
  auto userExists = [this](const std::string& userId) { return KnownUser(userId); };
  // Ends a call with an error code and a nil payload. Calls whose success carries no payload, such
  // as leaveTeam, set the code alone instead.
  auto noTeam = [](ReplyOut& out, int code = kNoTeam) {
    out.code = code;
    out.Nil();
  };
  auto isLeader = [this](const std::string& teamId, const std::string& userId) {
    auto r = db_->Query("SELECT leader FROM teams WHERE id = ?", {teamId});
    return !r.empty() && Sql::Text(r[0][0]) == HashUserId(userId);
  };
  auto isAdmin = [this](const std::string& teamId, const std::string& md5) {
    return !db_->Query("SELECT 1 FROM team_admins WHERE team_id = ? AND md5 = ?", {teamId, md5}).empty();
  };
  // Turns the md5 by which clients name a member into the user id, within the given team only; the
  // md5 of somebody outside it gives nullopt, so a caller cannot reach into another team.
  auto memberByMd5 = [this](const std::string& teamId, const std::string& md5) -> std::optional<std::string> {
    auto r = db_->Query("SELECT user_id FROM team_members WHERE team_id = ? AND md5 = ?", {teamId, md5});
    return r.empty() ? std::nullopt : Sql::Text(r[0][0]);
  };
  auto removeMember = [this](const std::string& teamId, const std::string& userId) { LeaveTeam(teamId, userId); };
  // The level the player last saved (0 without one).
  auto playerLevel = [this](const std::string& userId) -> int64_t {
    // The false argument makes the parser return a discarded value instead of throwing. That value
    // is not an object, so a broken record counts as level 0, like a record without a whole-number
    // CurLevel.
    json record = json::parse(PublishedRecord(userId), nullptr, false);
    return record.is_object() && record.contains("CurLevel") && record["CurLevel"].is_number_integer()
               ? record["CurLevel"].get<int64_t>()
               : 0;
  };
  // A team's name and description as the client's fields limit them (code points).
  auto fitsLimit = [](const std::string& text, size_t limit) { return CodePoints(text) <= limit; };
  // The texts of a team as the create and edit forms make them, for both: UTF-8 (a text that is not
  // would break every reply that carries it), within the forms' lengths, and a badge named as the
  // catalogue names its sprites.
  auto teamTextsFit = [=](const std::string& logo, const std::string& name, const std::string& description) {
    const bool badge = logo.size() <= kTeamBadgeLimit && std::all_of(logo.begin(), logo.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    return badge && ValidUtf8(name) && ValidUtf8(description) && fitsLimit(name, kTeamNameLimit) &&
           fitsLimit(description, kTeamDescriptionLimit);
  };
  // Membership is kept in two places, team_members and users.team_id, and both are written here;
  // LeaveTeam clears both. A change to one without the other would let them disagree.
  auto addMember = [this](const std::string& teamId, const std::string& userId) {
    db_->Query("INSERT INTO team_members VALUES(?, ?, ?, ?)", {teamId, userId, HashUserId(userId), Now()});
    db_->Query("UPDATE users SET team_id = ? WHERE user_id = ?", {teamId, userId});
  };

  // ---------------------------------------------------------------- teams
  Route("v1/createTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    // Declarators of one declaration are initialised from left to right, so these reads follow the
    // wire order. The same reads written as arguments of a single function call would have no such
    // guarantee.
    std::string userId = Str(in), logo = Str(in), name = Str(in), description = Str(in);
    int64_t status = in.ReadInt64(), minLevel = in.ReadInt64();
    Str(in);  // free data
    if (!userExists(userId)) return noTeam(out, kUnknownUser);
    // A team needs a name; the description may stay empty, as the create form allows.
    if (name.empty() || !teamTextsFit(logo, name, description)) return noTeam(out, kBadArgument);
    if (auto current = TeamOf(userId)) {
      out.code = kNoTeam;  // already in a team: that team comes back
      WriteTeamValues(out.payload, *current, false, out.count);
      return;
    }
    std::string teamId = NewId("t");
    // The values follow the table's column order. Score and weekly helps start at 0, the creator
    // becomes leader, and a status other than 2 is stored as 1.
    db_->Query("INSERT INTO teams VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)",
               {teamId, logo, name, description, int64_t{teamMaxMembers_}, minLevel, HashUserId(userId),
                status == 2 ? int64_t{2} : int64_t{1}, Now()});
    addMember(teamId, userId);
    AddTeamMsg(teamId, 1, userId, "{}");
    WriteTeamValues(out.payload, teamId, false, out.count);
  });

  Route("v1/editTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), logo = Str(in), description = Str(in);
    int64_t status = in.ReadInt64(), minLevel = in.ReadInt64();
    auto team = TeamOf(userId);
    if (!team) return void(out.code = kNoTeam);
    if (!teamTextsFit(logo, "", description)) return void(out.code = kBadArgument);  // the limits of a new team
    // Brought to 1 or 2 before the comparison below, so a co-leader whose client sends 0 for an
    // open team is not refused for changing the status.
    const int64_t newStatus = status == 2 ? int64_t{2} : int64_t{1};
    if (!isLeader(*team, userId)) {
      // A co-leader changes the minimum level only: every other value must be the stored one.
      auto cur = db_->Query("SELECT logo, description, status FROM teams WHERE id = ?", {*team});
      const bool same = !cur.empty() && Sql::Text(cur[0][0]).value_or("") == logo &&
                        Sql::Text(cur[0][1]).value_or("") == description && Sql::Int(cur[0][2]) == newStatus;
      if (!isAdmin(*team, HashUserId(userId)) || !same) return void(out.code = kNotPermitted);
      db_->Query("UPDATE teams SET min_level = ? WHERE id = ?", {minLevel, *team});
      return;
    }
    db_->Query("UPDATE teams SET logo = ?, description = ?, status = ?, min_level = ? WHERE id = ?",
               {logo, description, newStatus, minLevel, *team});
  });

  Route("v2/joinTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    // Each refusal below comes before the first write, so a join that fails leaves the player in
    // the old team.
    std::string userId = Str(in), teamId = Str(in);
    if (!userExists(userId)) return noTeam(out, kUnknownUser);
    auto rows = db_->Query("SELECT max_member, status, min_level FROM teams WHERE id = ?", {teamId});
    if (rows.empty()) return noTeam(out, kNoSuchTeam);
    auto current = TeamOf(userId);
    if (current == teamId) return noTeam(out, kAlreadyMember);
    if (Sql::Int(rows[0][1]) == 2) return noTeam(out, kNotPermitted);  // a closed team takes nobody
    if (playerLevel(userId) < Sql::Int(rows[0][2])) return noTeam(out, kNotPermitted);  // below its minimum level
    // Counted at the moment of joining, and compared with >= because the newcomer is not in the
    // count: at 30 of 30 the join is refused, at 29 it passes.
    auto n = db_->Query("SELECT COUNT(*) FROM team_members WHERE team_id = ?", {teamId});
    if (Sql::Int(n[0][0]) >= Sql::Int(rows[0][0])) return noTeam(out, kTeamFull);
    // A member of another team moves: the join is the only call a change of team makes, and the
    // old team sees a leave as it would for one.
    if (current) {
      // The message goes first because LeaveTeam may delete the old team along with its board;
      // posted afterwards, it would stay behind as a row of a team that no longer exists.
      AddTeamMsg(*current, 2, userId, "{}");
      removeMember(*current, userId);
    }
    addMember(teamId, userId);
    AddTeamMsg(teamId, 1, userId, "{}");
    WriteTeamValues(out.payload, teamId, false, out.count);
  });

  Route("v1/leaveTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return void(out.code = kNoTeam);
    // Posted before the removal for the same reason as in joinTeam: the last member's leaving
    // deletes the board, this message included.
    AddTeamMsg(*team, 2, userId, "{}");
    removeMember(*team, userId);
  });

  Route("v1/kickTeamMember", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), kicked = Str(in);
    auto team = TeamOf(userId);
    if (!team) return void(out.code = kNoTeam);
    auto target = memberByMd5(*team, kicked);
    const bool leader = isLeader(*team, userId);
    const bool admin = isAdmin(*team, HashUserId(userId));
    // Leaders kick anyone but themselves; admins kick ordinary members only.
    if (!target || *target == userId || isLeader(*team, *target) || !(leader || admin) ||
        (!leader && isAdmin(*team, kicked)))
      return void(out.code = kNotPermitted);
    // The kicked player's nickname is stored in the content, because the message's own sender is
    // the one who kicked and the target is no longer a member when the board is read.
    json content = {{"md5UserId", kicked}, {"kickedNickname", Nickname(*target)}};
    AddTeamMsg(*team, 3, userId, Dump(content));
    removeMember(*team, *target);
  });

  // Shared body of the two admin routes. Only the leader may change admins, and only for another
  // member of the same team. The reply is the full admin list after the change, so the client need
  // not apply the difference itself.
  auto adminChange = [=, this](MsgCursor& in, ReplyOut& out, bool add) {
    Str(in);
    std::string userId = Str(in), selected = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    auto target = memberByMd5(*team, selected);
    if (!isLeader(*team, userId) || !target || *target == userId) return noTeam(out, kNotPermitted);
    if (add)
      db_->Query("INSERT OR IGNORE INTO team_admins VALUES(?, ?)", {*team, selected});
    else
      db_->Query("DELETE FROM team_admins WHERE team_id = ? AND md5 = ?", {*team, selected});
    json content = {{"adminName", Nickname(*target)}, {"md5UserId", selected}};
    AddTeamMsg(*team, add ? 6 : 7, userId, Dump(content));
    auto admins = db_->Query("SELECT md5 FROM team_admins WHERE team_id = ? ORDER BY md5", {*team});
    out.payload.ArrayHeader(static_cast<uint32_t>(admins.size()));
    for (auto& a : admins) out.payload.Str(Sql::Text(a[0]));
    out.count = 1;
  };
  Route("v1/addTeamAdmin", [=](MsgCursor& in, ReplyOut& out) { adminChange(in, out, true); });
  Route("v1/removeTeamAdmin", [=](MsgCursor& in, ReplyOut& out) { adminChange(in, out, false); });

  // Expects rows with the columns of listSql in their order: three texts, then the member limit
  // and the current member count.
  auto writeTeamList = [this](ReplyOut& out, const std::vector<SqlRow>& rows) {
    out.payload.ArrayHeader(static_cast<uint32_t>(rows.size()));
    for (auto& r : rows) {
      out.payload.ArrayHeader(5);
      for (int i = 0; i < 3; ++i) TextOrNil(out.payload, Sql::Text(r[i]));
      out.payload.Int(Sql::Int(r[3]));
      out.payload.Int(Sql::Int(r[4]));
    }
    out.count = 1;
  };
  // The member count is computed per team under the name n, which the callers' WHERE and ORDER BY
  // refer to. The trailing space lets them append their clause directly.
  const std::string listSql =
      "SELECT t.id, t.logo, t.name, t.max_member, (SELECT COUNT(*) FROM team_members m WHERE m.team_id = t.id) AS n "
      "FROM teams t ";
  Route("v2/queryTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    // Recommended: open teams with room that the player's level may join, the fullest first.
    writeTeamList(out, db_->Query(listSql + "WHERE t.status = 1 AND n < t.max_member AND t.min_level <= ? "
                                            "ORDER BY n DESC, t.created LIMIT 20",
                                  {playerLevel(userId)}));
  });
  Route("v2/searchTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string name = Str(in);
    // instr() keeps the search text out of any LIKE pattern.
    writeTeamList(out, db_->Query(listSql + "WHERE instr(lower(t.name), lower(?)) > 0 ORDER BY t.created LIMIT 20",
                                  {name}));
  });
  Route("v3/queryTeamInfo", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string teamId = Str(in);
    // WriteTeamValues throws for an unknown team, so the id from the client is checked here and
    // answered with a code. Unlike the board, a team's values can be read by id without being a
    // member.
    if (db_->Query("SELECT 1 FROM teams WHERE id = ?", {teamId}).empty()) return noTeam(out, kNoSuchTeam);
    WriteTeamValues(out.payload, teamId, true, out.count);
  });

  // ---------------------------------------------------------------- team board
  Route("v3/queryTeamMsg", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), digest = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    WriteBoard(out, *team, true, digest);
  });
  // A chat line is held to the chat input's length (in characters), a parameter to its size; both
  // must be UTF-8.
  auto tooLong = [this](const std::string& content, const std::string& param) {
    return !ValidUtf8(content) || !ValidUtf8(param) || CodePoints(content) > size_t(settings_.maxChatChars) ||
           param.size() > settings_.maxMessageParamBytes;
  };
  // A message's content as stored and sent (after JSON escaping) is bounded too: 1002 above it.
  auto storedTooLarge = [this](const std::string& stored) { return stored.size() > settings_.maxTeamMessageBytes; };
  Route("v2/chatInTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), content = Str(in), param = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    if (tooLong(content, param)) return noTeam(out, kBadArgument);
    // The size is measured on the dumped JSON because escaping can make a text longer than its
    // character limit suggests: a quotation mark takes two bytes once escaped.
    const std::string stored = Dump(json({{"chatContent", content}, {"param", param}}));
    if (storedTooLarge(stored)) return noTeam(out, kBadArgument);
    AddTeamMsg(*team, 5, userId, stored);
    WriteBoard(out, *team, false, "");
  });
  Route("v3/applyHelpInTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    int64_t limit = in.ReadInt64();
    std::string param = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    if (tooLong("", param)) return noTeam(out, kBadArgument);
    // One request per cooldown, for at most the lives a request may collect, whatever the client asks.
    const int64_t now = Now();
    // The last request is kept by user and not by team, so moving to another team does not start a
    // new cooldown. Times are in milliseconds, hence the factor on the setting's seconds.
    auto last = db_->Query("SELECT asked FROM help_requests WHERE user_id = ?", {userId});
    if (!last.empty() && now - Sql::Int(last[0][0]) < int64_t{settings_.teamHelpCooldownSeconds} * 1000)
      return noTeam(out, kNotPermitted);
    // A negative limit becomes 0 and one above the setting becomes the setting. A request with 0
    // helps is posted, but givingLifeInTeam answers kAlreadyDone to everyone, as 0 givers already
    // reach the sum of 0.
    const int64_t helps = std::clamp<int64_t>(limit, 0, settings_.maxTeamHelps);
    const std::string stored = Dump({{"sumProgress", helps}, {"curProgress", json::array()}, {"param", param}});
    if (storedTooLarge(stored)) return noTeam(out, kBadArgument);
    // Written after the last check, so a refused request does not start the cooldown.
    db_->Query("INSERT OR REPLACE INTO help_requests VALUES(?, ?)", {userId, now});
    AddTeamMsg(*team, 4, userId, stored);
    WriteBoard(out, *team, false, "");
  });
  // Records the caller as a giver inside the help message and mails the life to the asker. The
  // message's own curProgress list is the only record of who gave, so it both prevents a second
  // gift and enforces the limit.
  Route("v1/givingLifeInTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), msgId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return void(out.code = kNoTeam);
    // Team and category are part of the lookup, so the id of another team's message, or of a chat
    // line, finds nothing and is refused like a gift to oneself.
    auto rows = db_->Query("SELECT content, sender FROM team_msgs WHERE id = ? AND team_id = ? AND category = 4",
                           {msgId, *team});
    const std::string me = HashUserId(userId);
    if (rows.empty() || Sql::Text(rows[0][1]) == me) return void(out.code = kNotPermitted);
    json content = ParseObject(Sql::Text(rows[0][0]));
    json progress = content.value("curProgress", json::array());
    int64_t sum = content.value("sumProgress", int64_t{0});
    // With sumProgress 2 and two givers listed, a third is told it is already done, as is either
    // of the two on a second try.
    if (std::find(progress.begin(), progress.end(), me) != progress.end() ||
        static_cast<int64_t>(progress.size()) >= sum)
      return void(out.code = kAlreadyDone);
    progress.push_back(me);
    content["curProgress"] = progress;
    db_->Query("UPDATE team_msgs SET content = ? WHERE id = ?", {Dump(content), msgId});
    // The asker gets the life as a mail from the giver.
    auto asker = memberByMd5(*team, *Sql::Text(rows[0][1]));
    if (asker)
      db_->Query("INSERT INTO mails VALUES(?, ?, 6, ?, 0, ?)",
                 {NewId("m"), *asker, Dump({{"nickname", Nickname(userId)}}), Now()});
  });
  Route("v1/sendTeamWelfareMsg", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), strategyId = Str(in), param = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    // Both texts share one size limit. strategyId is checked for UTF-8 on its own as well, because
    // two halves of a split character would form valid text once joined; if the joined text and
    // strategyId are both valid, param is too.
    if (tooLong("", param + strategyId) || !ValidUtf8(strategyId)) return noTeam(out, kBadArgument);
    const std::string stored = Dump({{"strategyId", strategyId}, {"index", 0}, {"curProgress", json::array()},
                                     {"endTime", Now() + 24LL * 3600 * 1000}, {"param", param}});
    if (storedTooLarge(stored)) return noTeam(out, kBadArgument);
    AddTeamMsg(*team, 8, userId, stored);
    WriteBoard(out, *team, false, "");
  });
  // Each member may take a welfare message once, its sender included, until its endTime 24 hours
  // after posting. There is no limit on the number of receivers, unlike the help message.
  Route("v1/receiveWelfareTeamMsg", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), msgId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    auto rows = db_->Query("SELECT content FROM team_msgs WHERE id = ? AND team_id = ? AND category = 8",
                           {msgId, *team});
    if (rows.empty()) return noTeam(out, kNotPermitted);
    json content = ParseObject(Sql::Text(rows[0][0]));
    json progress = content.value("curProgress", json::array());
    const std::string me = HashUserId(userId);
    if (std::find(progress.begin(), progress.end(), me) != progress.end() ||
        content.value("endTime", int64_t{0}) < Now())
      return noTeam(out, kAlreadyDone);
    progress.push_back(me);
    content["curProgress"] = progress;
    db_->Query("UPDATE team_msgs SET content = ? WHERE id = ?", {Dump(content), msgId});
    WriteBoard(out, *team, false, "");
  });
}

}  // namespace local_backend

namespace local_backend {

namespace {
constexpr int64_t kHourMs = 3600LL * 1000;
constexpr int64_t kDayMs = 24 * kHourMs;

// Division that rounds down for negative values too, where C++ rounds toward zero: for -1 and 7
// the quotient 0 is lowered to -1, while -14 and 7 divide evenly and stay at -2.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

// The window of the Monday-based week of (now - 8 h): the battle from its Friday 08:00 for 3 days,
// the treasure from its Monday 08:00 for 4 days.
LocalBackend::RoundWindow LocalBackend::TeamRoundWindow(const std::string& kind) const {
  const int64_t now = Now();
  const int64_t day = FloorDiv(now - 8 * kHourMs, kDayMs);
  // Day 0, a Thursday, gives (0 + 7 + 3) % 7 = 3 and so Monday is day -3; day 4 gives 14 % 7 = 0
  // and is itself the Monday. The added 7 keeps the remainder from going negative for days before
  // 1970.
  const int64_t monday = day - (day % 7 + 7 + 3) % 7;  // 1970-01-01 was a Thursday
  const bool battle = kind == "battle";
  RoundWindow w;
  w.start = (monday + (battle ? 4 : 0)) * kDayMs + 8 * kHourMs;
  w.end = w.start + (battle ? 3 : 4) * kDayMs;
  w.running = now >= w.start && now < w.end;
  return w;
}

// Finds the team's round of the running window or creates it on first use, so even a reader of
// points can insert a row. The window's end time tells one week's round from another's; with no
// window running the result is nullopt.
std::optional<std::string> LocalBackend::CurrentTeamRound(const std::string& kind, const std::string& teamId) {
  const RoundWindow w = TeamRoundWindow(kind);
  if (!w.running) return std::nullopt;
  auto rows = db_->Query("SELECT id FROM rounds WHERE kind = ? AND team_id = ? AND end_time = ?", {kind, teamId, w.end});
  if (!rows.empty()) return *Sql::Text(rows[0][0]);
  std::string id = NewId(kind == "battle" ? "b" : "r");
  db_->Query("INSERT INTO rounds VALUES(?, ?, ?, ?, 1, 0)", {id, kind, teamId, w.end});
  return id;
}

// Adds to the member's total in the round, creating the row on the first points. The points are
// bound twice, once for the new row and once for the update. No cap applies here;
// BookTeamEventCounts works that out beforehand.
void LocalBackend::AddRoundPoints(const std::string& roundId, const std::string& userId, int64_t points) {
  db_->Query("INSERT INTO round_points VALUES(?, ?, ?) ON CONFLICT(round_id, user_id) DO UPDATE SET points = points + ?",
             {roundId, userId, points, points});
}

// Takes the event counts out of a save and books them as round points. It returns false only when
// a value is refused, with the code set and fields unchanged; a save without userData, or one
// whose points cannot be booked, still returns true.
bool LocalBackend::BookTeamEventCounts(const std::string& userId, json& fields, ReplyOut& out) {
  if (!fields.is_object() || !fields.contains("userData") || !fields["userData"].is_object()) return true;
  json& data = fields["userData"];
  // Each count may come with its sequence number: the points the member has earned in the event so
  // far, this save's included. A save books only what that number shows is not booked yet, so a
  // save sent again (its reply lost) books nothing twice, and one that carries the points of a
  // save that never arrived books them once. A save without it books its count as it stands.
  struct Count {
    const char* field;
    const char* sequenceField;
    const char* kind;
    int64_t delta = 0;
    std::optional<int64_t> sequence{};
  } counts[] = {{"BattleCnt", "BattleCntSeq", "battle"}, {"TeamTreasureCnt", "TeamTreasureCntSeq", "treasure"}};
  auto refuse = [&](const char* field, const json& value) {
    std::fprintf(stderr, "[local_backend] refused %s of %s: %s\n", field, HashUserId(userId).c_str(), Dump(value).c_str());
    out.code = kNotPermitted;
    return false;
  };
  // Both counts are validated before either is booked, so a bad treasure count cannot leave the
  // battle points of the same save behind.
  for (Count& c : counts) {
    if (auto seq = data.find(c.sequenceField); seq != data.end()) {
      if (!seq->is_number_integer() || seq->get<int64_t>() < 0) return refuse(c.sequenceField, *seq);
      c.sequence = seq->get<int64_t>();
    }
    auto it = data.find(c.field);
    if (it == data.end()) continue;
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > settings_.maxTeamEventDelta)
      return refuse(c.field, *it);
    c.delta = it->get<int64_t>();
  }
  const std::optional<std::string> team = TeamOf(userId);
  for (const Count& c : counts) {
    // The stored record keeps no delta: members' rows show the round totals.
    data.erase(c.field);
    data.erase(c.sequenceField);
    // The fields are already erased at this point, so points sent without a team, or outside the
    // window, are dropped and not kept for later.
    if (c.delta == 0 || !team) continue;
    const std::optional<std::string> round = CurrentTeamRound(c.kind, *team);
    if (!round) continue;
    // What the member has booked in this window, in any team, and what play can have earned by now.
    const RoundWindow window = TeamRoundWindow(c.kind);
    // Summing over the user's rounds of this window, whatever the team, means that a change of
    // team neither renews the hourly allowance nor loses track of the sequence number. COALESCE
    // turns the sum over no rows into 0.
    auto rows = db_->Query(
        "SELECT COALESCE(SUM(p.points), 0) FROM round_points p JOIN rounds r ON r.id = p.round_id "
        "WHERE p.user_id = ? AND r.kind = ? AND r.end_time = ?",
        {userId, std::string(c.kind), window.end});
    const int64_t booked = Sql::Int(rows[0][0]);
    // The started hour counts in full: at 100 points an hour, 2 h 30 min into the window gives (2
    // + 1) * 100 = 300.
    const int64_t earnable =
        int64_t{settings_.maxTeamEventPointsPerHour} * ((Now() - window.start) / (3600 * 1000) + 1);
    int64_t points = c.delta;
    // With 25 booked, a save of 10 points with sequence 30 books min(10, 30 - 25) = 5. Sent again
    // it finds 30 booked and gets 0. A sequence below what is booked gives a negative number,
    // which the last test drops.
    if (c.sequence) points = std::min(points, *c.sequence - booked);
    if (points > earnable - booked) {
      std::fprintf(stderr, "[local_backend] %s of %s cut to what play can earn: %lld of %lld\n", c.field,
                   HashUserId(userId).c_str(), static_cast<long long>(std::max<int64_t>(0, earnable - booked)),
                   static_cast<long long>(points));
      // With 300 earnable and 280 booked, 50 points are cut to 20. The excess is logged but the
      // save itself is still accepted.
      points = earnable - booked;
    }
    if (points > 0) AddRoundPoints(*round, userId, points);
  }
  return true;
}

// Books points directly, past the hourly limit and the sequence check. They still count as booked,
// so they reduce what the member's later saves can add in the same window. Returns false when the
// kind's window is not running.
bool LocalBackend::SeedTeamRoundPoints(const std::string& kind, const std::string& teamId, const std::string& userId,
                                       int64_t points) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  const std::optional<std::string> round = CurrentTeamRound(kind, teamId);
  if (!round) return false;
  AddRoundPoints(*round, userId, points);
  return true;
}

// Gives the member's points for this team in the running window, and 0 outside it or when nothing
// is booked. It is not const because CurrentTeamRound may create the round.
int64_t LocalBackend::TeamRoundPoints(const std::string& kind, const std::string& teamId, const std::string& userId) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  const std::optional<std::string> round = CurrentTeamRound(kind, teamId);
  if (!round) return 0;
  auto rows = db_->Query("SELECT points FROM round_points WHERE round_id = ? AND user_id = ?", {*round, userId});
  return rows.empty() ? 0 : Sql::Int(rows[0][0]);
}

// Creates a team together with its users, the first of whom is the leader when members is at least
// 1. It writes the rows directly, so no join messages appear on the board and the member limit is
// not applied to members.
std::string LocalBackend::SeedTeam(const std::string& name, const std::string& logo, int minLevel, int status,
                                  int members) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  const std::string teamId = NewId("t");
  const std::string leader = teamId + "-member-0";
  db_->Query("INSERT INTO teams VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)",
             {teamId, logo, name, std::string("A seeded team"), int64_t{teamMaxMembers_}, int64_t{minLevel},
              HashUserId(leader), int64_t{status == 2 ? 2 : 1}, Now()});
  for (int i = 0; i < members; ++i) {
    const std::string userId = teamId + "-member-" + std::to_string(i);
    // Levels rise from the team's minimum, or from 1 if that is lower: with minLevel 20, three
    // members get 20, 21 and 22, so each meets the team's own requirement.
    const json data = {{"Name", name + " " + std::to_string(i + 1)}, {"CurLevel", std::max(minLevel, 1) + i}};
    db_->Query("INSERT INTO users(user_id, md5, data, team_id, created) VALUES(?, ?, ?, ?, ?)",
               {userId, HashUserId(userId), Dump(data), teamId, Now()});
    // Adding i to the join time keeps the members in the order they were created, which the member
    // list and the choice of a new leader sort by.
    db_->Query("INSERT INTO team_members VALUES(?, ?, ?, ?)", {teamId, userId, HashUserId(userId), Now() + i});
  }
  return teamId;
}

// Replaces the user's stored record with the text as given, without parsing it or booking event
// counts. A user id without a row changes nothing.
void LocalBackend::SetUserDataDocument(const std::string& userId, const std::string& document) {
  std::lock_guard<std::mutex> lock(dbMutex_);
  db_->Query("UPDATE users SET data = ? WHERE user_id = ?", {document, userId});
}

}  // namespace local_backend
