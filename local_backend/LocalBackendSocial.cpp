// Teams, the team board, groups, leaderboards, mail and team events of the local backend.
// Every team-scoped operation acts on the caller's own team only, with the caller's own role.
#include <httplib.h>

#include <algorithm>

#include "local_backend/LocalBackend.h"
#include "local_backend/Sql.h"
#include "src/backend/client/Md5.h"

namespace local_backend {
using velmora::MsgCursor;
using velmora::MsgWriter;
using nlohmann::json;

namespace {
// These codes go into out.code, and some serve more than one case. kNoSuchTeam also answers for a
// group that isn't found, and kAlreadyDone covers a second gift, a request with no place left, a
// late or repeated welfare claim, a repeated award and a repeated treasure.
constexpr int kUnknownUser = 1001;
constexpr int kNoTeam = 1005;
constexpr int kTeamFull = 1006;
constexpr int kAlreadyMember = 1007;
constexpr int kInAnotherTeam = 1008;
constexpr int kNotPermitted = 1010;
constexpr int kNoSuchTeam = 1012;
constexpr int kAlreadyDone = 1013;
constexpr int kUserTeamNoTeam = 1004;

// Reads the next request text and throws on nil, so a handler never works with a half-read
// request. Handlers also call it just to step over a field they don't use. In a declaration such
// as `a = Str(in), b = Str(in)` the reads run left to right, which they would not surely do as
// function arguments.
std::string Str(MsgCursor& in) {
  auto t = in.ReadText();
  if (!t) throw velmora::DecodeError("a request text is nil");
  return *t;
}

// A NULL column still takes its place in the reply as nil. Leaving it out would shift every later
// field and break the array length or count already announced.
void TextOrNil(MsgWriter& w, const std::optional<std::string>& t) { t ? w.Str(t) : w.Nil(); }

// Missing text, malformed JSON and JSON that is no object all end as {}: the parse is told not to
// throw and gives a discarded value, which is not an object. Callers need this because value()
// throws on anything but an object; "[1]" for instance becomes {}.
json ParseObject(const std::optional<std::string>& text) {
  if (!text) return json::object();
  auto j = json::parse(*text, nullptr, false);
  return j.is_object() ? j : json::object();
}
}  // namespace

// Takes dbMutex_ itself, unlike TeamOf and the other helpers below. A std::mutex can't be locked
// twice by one thread, so don't call this from code that already holds it. The md5 in the ordering
// settles members who joined in the same millisecond.
std::vector<std::string> LocalBackend::TeamMembers(const std::string& teamId) const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  std::vector<std::string> out;
  for (auto& r : db_->Query("SELECT md5 FROM team_members WHERE team_id = ? ORDER BY joined, md5", {teamId}))
    out.push_back(Sql::Text(r[0]).value_or(""));
  return out;
}

// Locks like TeamMembers. An empty result means either that there is no such member or that the
// member's data is NULL; the caller can't tell the two apart.
std::optional<std::string> LocalBackend::GroupMemberData(const std::string& groupId, const std::string& md5) const {
  std::lock_guard<std::mutex> lock(dbMutex_);
  auto rows = db_->Query("SELECT data FROM group_members WHERE group_id = ? AND md5 = ?", {groupId, md5});
  return rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
}

// The membership row decides which team a user is in. users.team_id is a copy that addMember and
// removeMember keep in step with it.
std::optional<std::string> LocalBackend::TeamOf(const std::string& userId) {
  auto rows = db_->Query("SELECT team_id FROM team_members WHERE user_id = ?", {userId});
  return rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
}

// The first of the four keys that holds a string wins, and a key with another type is passed over.
// A user without a row, without data or without such a key gets an empty nickname, not an error.
std::string LocalBackend::Nickname(const std::string& userId) {
  auto rows = db_->Query("SELECT data FROM users WHERE user_id = ?", {userId});
  json data = ParseObject(rows.empty() ? std::nullopt : Sql::Text(rows[0][0]));
  for (const char* key : {"nickName", "NickName", "nickname", "name"})
    if (data.contains(key) && data[key].is_string()) return data[key].get<std::string>();
  return "";
}

// Hands on the saved text without parsing it. A member without a user row or with NULL data counts
// as "{}", so the reply always has a record for each member.
std::string LocalBackend::MemberRecord(const std::string& userId) {
  auto rows = db_->Query("SELECT data FROM users WHERE user_id = ?", {userId});
  auto data = rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
  return data.value_or("{}");
}

// Writes the team as loose values, not wrapped in an array, so count has to grow by exactly the
// number of values written. It adds to count and doesn't set it, so values written earlier stay
// counted.
void LocalBackend::WriteTeamValues(MsgWriter& w, const std::string& teamId, bool withAdmins, uint32_t& count) {
  auto rows = db_->Query(
      "SELECT id, logo, name, description, max_member, min_level, score, week_helps, leader, status FROM teams "
      "WHERE id = ?",
      {teamId});
  // joinTeam and queryTeamInfo check the team first and createTeam has just inserted it. This can
  // still be reached when createTeam finds a membership whose team row is gone.
  if (rows.empty()) throw std::runtime_error("team vanished");
  auto& r = rows[0];
  // The loops depend on the column order of the SELECT: columns 0 to 3 are texts, 4 to 7 integers,
  // then the leader as text and the status as integer. A column added in the middle means changing
  // these bounds too.
  for (int i = 0; i < 4; ++i) TextOrNil(w, Sql::Text(r[i]));
  for (int i = 4; i < 8; ++i) w.Int(Sql::Int(r[i]));
  TextOrNil(w, Sql::Text(r[8]));
  w.Int(Sql::Int(r[9]));
  // Members go out as a map from md5 to their record. Clients name a member by that md5 in later
  // requests, and memberByMd5 turns it back into a user id.
  auto members = db_->Query("SELECT user_id, md5 FROM team_members WHERE team_id = ? ORDER BY joined, md5", {teamId});
  w.MapHeader(static_cast<uint32_t>(members.size()));
  for (auto& m : members) {
    w.Str(Sql::Text(m[1]));
    w.Str(MemberRecord(*Sql::Text(m[0])));
  }
  // Four texts, four integers, the leader, the status and the member map make 11 values. The admin
  // list, when asked for, is the twelfth.
  count += 11;
  if (!withAdmins) return;
  auto admins = db_->Query("SELECT md5 FROM team_admins WHERE team_id = ? ORDER BY md5", {teamId});
  w.ArrayHeader(static_cast<uint32_t>(admins.size()));
  for (auto& a : admins) w.Str(Sql::Text(a[0]));
  count += 1;
}

// The category says what the content holds. Here 1 is a member who came, 2 one who left, 3 a kick,
// 4 a life request, 5 a chat line, 6 and 7 an admin named or removed and 8 a welfare message. The
// nickname is copied into the row, so a later rename doesn't change old messages.
std::string LocalBackend::AddTeamMsg(const std::string& teamId, int category, const std::string& userId,
                                     const std::string& content) {
  std::string id = NewId("g");
  db_->Query("INSERT INTO team_msgs(id, team_id, category, sender, nickname, content, create_time) "
             "VALUES(?, ?, ?, ?, ?, ?, ?)",
             {id, teamId, int64_t{category}, HashUserId(userId), Nickname(userId), content, Now()});
  return id;
}

// The content is hashed along with the id because help and welfare messages are updated in place.
// With ids alone, a newly given life would leave the digest as it was and clients would keep
// showing the old progress. The order by seq makes equal boards give equal digests.
std::string LocalBackend::BoardDigest(const std::string& teamId) {
  std::string all;
  for (auto& r : db_->Query("SELECT id, content FROM team_msgs WHERE team_id = ? ORDER BY seq", {teamId}))
    all += Sql::Text(r[0]).value_or("") + "|" + Sql::Text(r[1]).value_or("") + "\n";
  return velmora::Md5Hex(all);
}

// Sets count instead of adding to it, so it must be the first thing written to a reply. The reply
// has 3 values without the flag (time, digest, rows), 4 with the flag when the board changed and 3
// when it didn't, as the rows are then left out.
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
    // The client already holds this board, so the reply ends after time, digest and flag. A client
    // that sends an unknown digest gets the full board.
    if (!update) return;
  }
  auto rows = db_->Query(
      "SELECT id, category, sender, nickname, content, create_time FROM team_msgs WHERE team_id = ? ORDER BY seq",
      {teamId});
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

// The helpers below are lambdas shared by the routes. The routes capture them by copy, since they
// run long after this method has returned and a reference to a local helper would dangle. Each
// handler reads its fields in the order they were sent, including those it drops, because the
// cursor only moves on by reading.
void LocalBackend::RegisterSocialHandlers() {
  auto userExists = [this](const std::string& userId) {
    return !db_->Query("SELECT 1 FROM users WHERE user_id = ?", {userId}).empty();
  };
  // For operations whose reply carries a payload: the refusal sends the code with a nil in the
  // payload's place. Operations that answer with a code alone set out.code directly and write
  // nothing.
  auto noTeam = [](ReplyOut& out, int code = kNoTeam) {
    out.code = code;
    out.Nil();
  };
  // Takes a user id and hashes it, while isAdmin takes the md5 itself. Passing the wrong one
  // compiles and simply answers false. A missing team or a NULL leader gives false as well.
  auto isLeader = [this](const std::string& teamId, const std::string& userId) {
    auto r = db_->Query("SELECT leader FROM teams WHERE id = ?", {teamId});
    return !r.empty() && Sql::Text(r[0][0]) == HashUserId(userId);
  };
  auto isAdmin = [this](const std::string& teamId, const std::string& md5) {
    return !db_->Query("SELECT 1 FROM team_admins WHERE team_id = ? AND md5 = ?", {teamId, md5}).empty();
  };
  // Turns the md5 a client sends into a user id, but only within the given team. An empty result
  // therefore also serves the callers as the check that the person is a member.
  auto memberByMd5 = [this](const std::string& teamId, const std::string& md5) -> std::optional<std::string> {
    auto r = db_->Query("SELECT user_id FROM team_members WHERE team_id = ? AND md5 = ?", {teamId, md5});
    return r.empty() ? std::nullopt : Sql::Text(r[0][0]);
  };
  // Takes a user out of the team and keeps the team valid afterwards. It checks no rights;
  // leaveTeam and kickTeamMember do that before they call it.
  auto removeMember = [this](const std::string& teamId, const std::string& userId) {
    db_->Query("DELETE FROM team_members WHERE user_id = ?", {userId});
    db_->Query("DELETE FROM team_admins WHERE team_id = ? AND md5 = ?", {teamId, HashUserId(userId)});
    db_->Query("UPDATE users SET team_id = NULL WHERE user_id = ?", {userId});
    // Has to be read after the membership is deleted. Otherwise the leaving user would still be
    // listed, the team would never count as empty and a leaving leader could be handed the team
    // again.
    auto left = db_->Query("SELECT user_id, md5 FROM team_members WHERE team_id = ? ORDER BY joined", {teamId});
    if (left.empty()) {
      db_->Query("DELETE FROM teams WHERE id = ?", {teamId});
      db_->Query("DELETE FROM team_msgs WHERE team_id = ?", {teamId});
    } else {
      // A team whose leader left gets the longest-standing member as its leader.
      auto leader = db_->Query("SELECT leader FROM teams WHERE id = ?", {teamId});
      bool leaderLeft = !leader.empty() && Sql::Text(leader[0][0]) == HashUserId(userId);
      if (leaderLeft) db_->Query("UPDATE teams SET leader = ? WHERE id = ?", {Sql::Of(Sql::Text(left[0][1])), teamId});
    }
  };
  // Checks nothing: the caller makes sure the user exists, has no team and that there is room.
  // Both writes belong together, as TeamOf reads the membership and the player leaderboard finds
  // the team name through users.team_id.
  auto addMember = [this](const std::string& teamId, const std::string& userId) {
    db_->Query("INSERT INTO team_members VALUES(?, ?, ?, ?)", {teamId, userId, HashUserId(userId), Now()});
    db_->Query("UPDATE users SET team_id = ? WHERE user_id = ?", {teamId, userId});
  };

  // ---------------------------------------------------------------- teams
  Route("v1/createTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), logo = Str(in), name = Str(in), description = Str(in);
    int64_t status = in.ReadInt64(), minLevel = in.ReadInt64();
    Str(in);  // free data
    if (!userExists(userId)) return noTeam(out, kUnknownUser);
    if (auto current = TeamOf(userId)) {
      out.code = kNoTeam;  // already in a team: that team comes back
      WriteTeamValues(out.payload, *current, false, out.count);
      return;
    }
    std::string teamId = NewId("t");
    // The INSERT names no columns, so the values must follow the table's own order. The member
    // limit is copied into the row, so a later change of teamMaxMembers_ leaves this team as it
    // is. Any status but 2 is stored as 1, so a 0 or a 7 makes an open team.
    db_->Query("INSERT INTO teams VALUES(?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)",
               {teamId, logo, name, description, int64_t{teamMaxMembers_}, minLevel, HashUserId(userId),
                status == 2 ? int64_t{2} : int64_t{1}, Now()});
    // Must come before WriteTeamValues, or the reply would show the new team without its founder.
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
    // Admins are refused here too; only the leader edits the team.
    if (!isLeader(*team, userId)) return void(out.code = kNotPermitted);
    db_->Query("UPDATE teams SET logo = ?, description = ?, status = ?, min_level = ? WHERE id = ?",
               {logo, description, status == 2 ? int64_t{2} : int64_t{1}, minLevel, *team});
  });

  Route("v2/joinTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), teamId = Str(in);
    if (!userExists(userId)) return noTeam(out, kUnknownUser);
    auto rows = db_->Query("SELECT max_member, status FROM teams WHERE id = ?", {teamId});
    if (rows.empty()) return noTeam(out, kNoSuchTeam);
    auto current = TeamOf(userId);
    // A user without a team passes both this line and the next: an empty optional equals no
    // string, so it doesn't match teamId either. The order matters for the code sent back, since a
    // member of this very team would otherwise be told they are in another one.
    if (current == teamId) return noTeam(out, kAlreadyMember);
    if (current) return noTeam(out, kInAnotherTeam);
    if (Sql::Int(rows[0][1]) == 2) return noTeam(out, kNotPermitted);  // a closed team takes nobody
    // With a limit of 30, a count of 29 lets the user in as the thirtieth and a count of 30
    // refuses.
    auto n = db_->Query("SELECT COUNT(*) FROM team_members WHERE team_id = ?", {teamId});
    if (Sql::Int(n[0][0]) >= Sql::Int(rows[0][0])) return noTeam(out, kTeamFull);
    addMember(teamId, userId);
    AddTeamMsg(teamId, 1, userId, "{}");
    WriteTeamValues(out.payload, teamId, false, out.count);
  });

  Route("v1/leaveTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return void(out.code = kNoTeam);
    // Posted before the removal on purpose. When the last member leaves, removeMember deletes the
    // team together with its messages; a message added after that would belong to a team that no
    // longer exists.
    AddTeamMsg(*team, 2, userId, "{}");
    removeMember(*team, userId);
  });

  Route("v1/kickTeamMember", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), kicked = Str(in);
    auto team = TeamOf(userId);
    if (!team) return void(out.code = kNoTeam);
    // Empty when the md5 belongs to nobody in the caller's team, so members of other teams can't
    // be reached. The condition below tests it first, before it is dereferenced.
    auto target = memberByMd5(*team, kicked);
    const bool leader = isLeader(*team, userId);
    const bool admin = isAdmin(*team, HashUserId(userId));
    // Leaders kick anyone but themselves; admins kick ordinary members only.
    if (!target || *target == userId || isLeader(*team, *target) || !(leader || admin) ||
        (!leader && isAdmin(*team, kicked)))
      return void(out.code = kNotPermitted);
    // The sender of this message is the one who kicked, so the kicked member's md5 and nickname
    // have to travel in the content.
    json content = {{"md5UserId", kicked}, {"kickedNickname", Nickname(*target)}};
    AddTeamMsg(*team, 3, userId, content.dump());
    removeMember(*team, *target);
  });

  // Shared body of the two admin routes. Only the leader may call it, and never for themselves, so
  // these routes don't put a leader in the admin list. Naming an admin twice is no error.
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
    AddTeamMsg(*team, add ? 6 : 7, userId, content.dump());
    // Read again after the change, so the reply is the list as it now stands and the client
    // needn't apply the change itself.
    auto admins = db_->Query("SELECT md5 FROM team_admins WHERE team_id = ? ORDER BY md5", {*team});
    out.payload.ArrayHeader(static_cast<uint32_t>(admins.size()));
    for (auto& a : admins) out.payload.Str(Sql::Text(a[0]));
    out.count = 1;
  };
  Route("v1/addTeamAdmin", [=](MsgCursor& in, ReplyOut& out) { adminChange(in, out, true); });
  Route("v1/removeTeamAdmin", [=](MsgCursor& in, ReplyOut& out) { adminChange(in, out, false); });

  // Expects rows in the column order of listSql: three texts, then the member limit, then the
  // member count.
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
  // The callers append their own WHERE and ORDER BY. SQLite lets a WHERE clause use the alias n,
  // which is how queryTeam compares the member count with the limit without repeating the
  // subquery.
  const std::string listSql =
      "SELECT t.id, t.logo, t.name, t.max_member, (SELECT COUNT(*) FROM team_members m WHERE m.team_id = t.id) AS n "
      "FROM teams t ";
  Route("v2/queryTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    // Recommended: open teams with room, the fullest first.
    writeTeamList(out, db_->Query(listSql + "WHERE t.status = 1 AND n < t.max_member ORDER BY n DESC, t.created "
                                            "LIMIT 20"));
    (void)userId;
  });
  Route("v2/searchTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    // Closed teams are found too, as there is no status filter. SQLite's built-in lower() folds
    // ASCII letters only: "sort" finds "Sort Squad", but "étagère" doesn't find "Étagère". An
    // empty search text matches every name and gives the 20 oldest teams.
    std::string name = Str(in);
    // instr() keeps the search text out of any LIKE pattern.
    writeTeamList(out, db_->Query(listSql + "WHERE instr(lower(t.name), lower(?)) > 0 ORDER BY t.created LIMIT 20",
                                  {name}));
  });
  Route("v3/queryTeamInfo", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string teamId = Str(in);
    // WriteTeamValues throws when the team is missing, so an unknown id has to be answered here.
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
  Route("v2/chatInTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), content = Str(in), param = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    AddTeamMsg(*team, 5, userId, json({{"chatContent", content}, {"param", param}}).dump());
    // The new message has just changed the digest, so the board goes out whole and without the
    // update flag. The help and welfare routes do the same.
    WriteBoard(out, *team, false, "");
  });
  Route("v3/applyHelpInTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    int64_t limit = in.ReadInt64();
    std::string param = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    // sumProgress is how many lives the request takes and curProgress collects the md5 of each
    // giver. A negative limit becomes 0, and such a request takes nothing: 0 givers already reach
    // the sum of 0.
    json content = {{"sumProgress", std::max<int64_t>(limit, 0)}, {"curProgress", json::array()}, {"param", param}};
    AddTeamMsg(*team, 4, userId, content.dump());
    WriteBoard(out, *team, false, "");
  });
  Route("v1/givingLifeInTeam", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), msgId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return void(out.code = kNoTeam);
    // Team and category are part of the lookup, so a message id from another team or of another
    // kind counts as not found. That case and the caller's own request get the same code.
    auto rows = db_->Query("SELECT content, sender FROM team_msgs WHERE id = ? AND team_id = ? AND category = 4",
                           {msgId, *team});
    const std::string me = HashUserId(userId);
    if (rows.empty() || Sql::Text(rows[0][1]) == me) return void(out.code = kNotPermitted);
    json content = ParseObject(Sql::Text(rows[0][0]));
    json progress = content.value("curProgress", json::array());
    int64_t sum = content.value("sumProgress", int64_t{0});
    // One gift per giver, up to the sum. With a sum of 5 the fifth giver finds four entries and
    // gets in; a sixth finds five and is refused.
    if (std::find(progress.begin(), progress.end(), me) != progress.end() ||
        static_cast<int64_t>(progress.size()) >= sum)
      return void(out.code = kAlreadyDone);
    progress.push_back(me);
    content["curProgress"] = progress;
    db_->Query("UPDATE team_msgs SET content = ? WHERE id = ?", {content.dump(), msgId});
    // The asker gets the life as a mail from the giver.
    auto asker = memberByMd5(*team, *Sql::Text(rows[0][1]));
    if (asker)
      db_->Query("INSERT INTO mails VALUES(?, ?, 6, ?, 0, ?)",
                 {NewId("m"), *asker, json({{"nickname", Nickname(userId)}}).dump(), Now()});
  });
  Route("v1/sendTeamWelfareMsg", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), strategyId = Str(in), param = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    // endTime is in milliseconds like Now(): 24 * 3600 * 1000 is 86,400,000, one day from now.
    json content = {{"strategyId", strategyId}, {"index", 0}, {"curProgress", json::array()},
                    {"endTime", Now() + 24LL * 3600 * 1000}, {"param", param}};
    AddTeamMsg(*team, 8, userId, content.dump());
    WriteBoard(out, *team, false, "");
  });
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
    // One claim per member, with no limit on how many members claim. A claim at exactly endTime
    // still passes, as only an earlier endTime is refused. A message without an endTime reads as 0
    // and so counts as over.
    if (std::find(progress.begin(), progress.end(), me) != progress.end() ||
        content.value("endTime", int64_t{0}) < Now())
      return noTeam(out, kAlreadyDone);
    progress.push_back(me);
    content["curProgress"] = progress;
    db_->Query("UPDATE team_msgs SET content = ? WHERE id = ?", {content.dump(), msgId});
    WriteBoard(out, *team, false, "");
  });

  // ---------------------------------------------------------------- groups
  auto writeGroup = [this](ReplyOut& out, const std::string& groupId) {
    auto g = db_->Query("SELECT level FROM groups WHERE id = ?", {groupId});
    auto members = db_->Query("SELECT md5, data FROM group_members WHERE group_id = ? ORDER BY md5", {groupId});
    out.payload.Str(groupId);
    out.payload.MapHeader(static_cast<uint32_t>(members.size()));
    for (auto& m : members) {
      out.payload.Str(Sql::Text(m[0]));
      TextOrNil(out.payload, Sql::Text(m[1]));
    }
    out.payload.Int(g.empty() ? 0 : Sql::Int(g[0][0]));
    out.count = 3;
  };
  // Taking the lowest id with room fills one group before the next is used. A group of 49 takes
  // one more; at 50 it is passed over, and joinGroup and joinSeniorGroup then create a new one.
  auto findGroup = [this](int64_t category, int64_t start, int64_t end, int64_t level, bool senior)
      -> std::optional<std::string> {
    // The first group of that category and window with room (groups hold up to 50 members).
    auto rows = db_->Query(
        "SELECT g.id FROM groups g WHERE g.category = ? AND g.start_time = ? AND g.end_time = ? AND g.level = ? "
        "AND g.senior = ? AND (SELECT COUNT(*) FROM group_members m WHERE m.group_id = g.id) < 50 ORDER BY g.id "
        "LIMIT 1",
        {category, start, end, level, int64_t{senior}});
    return rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
  };
  Route("v3/joinGroup", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string userId = Str(in);
    int64_t start = in.ReadInt64(), end = in.ReadInt64();
    std::string data = Str(in);
    int64_t category = in.ReadInt64(), level = in.ReadInt64();
    if (!userExists(userId)) return noTeam(out, kUnknownUser);
    // Joining again returns the group the user already has for this category and window. The level
    // is left out of the match on purpose of that rule: a player who has moved up a level keeps
    // their group and doesn't enter a second. The data sent with a repeated join isn't stored.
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
      if (!found) db_->Query("INSERT INTO groups VALUES(?, ?, ?, ?, ?, 0, NULL)", {groupId, category, start, end, level});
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
    // Senior groups share the table, so the flag is checked to keep their ids from being read
    // through this route.
    if (db_->Query("SELECT 1 FROM groups WHERE id = ? AND senior = 0", {groupId}).empty())
      return noTeam(out, kNoSuchTeam);
    writeGroup(out, groupId);
  });
  Route("v3/queryGroupByCode", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    std::string userId = Str(in);
    int64_t start = in.ReadInt64(), end = in.ReadInt64(), category = in.ReadInt64(), level = in.ReadInt64();
    // Shows the group a join with the same values would pick, without joining or creating one.
    // Full groups are not found here.
    auto found = findGroup(category, start, end, level, false);
    if (!found) return noTeam(out, kNoSuchTeam);
    writeGroup(out, *found);
    (void)userId;
  });
  // Shared by both save routes. The senior flag must match the group, so an ordinary save can't
  // write to a senior group or the other way round. A successful save answers with no payload.
  auto saveToGroup = [=, this](MsgCursor& in, ReplyOut& out, bool senior) {
    Str(in);
    in.ReadInt64();
    std::string userId = Str(in), groupId = Str(in), data = Str(in);
    in.ReadInt64();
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

  // Writes a single value, an array of two: first ten fields about the group, then three about
  // rewards and ranking. The array headers are fixed numbers, so a field added or dropped means
  // changing them as well. The group row must exist, since g[0] is read without a check; both
  // callers see to that.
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
    w.Int(7 * 24 * 3600);
    w.Int(24 * 3600);
    w.MapHeader(static_cast<uint32_t>(members.size()));
    // Counted during the first pass because a map header states its size before the entries. The
    // second loop must use the same test, or the header and the entries would disagree.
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
    // The caller's position in the md5 order, counted from 0. It stays -1 when the caller is not
    // in the group, which querySeniorGroup allows.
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
    if (!userExists(userId) || category <= 0) return noTeam(out, kUnknownUser);
    auto mine = db_->Query(
        "SELECT g.id FROM groups g JOIN group_members m ON m.group_id = g.id WHERE m.user_id = ? AND g.category = ? "
        "AND g.senior = 1",
        {userId, category});
    std::string groupId;
    if (!mine.empty()) {
      groupId = *Sql::Text(mine[0][0]);
    } else {
      // Senior groups have no window and no level. The zeros must match those in the INSERT below,
      // or findGroup would never find the group again and each user would get one of their own.
      auto found = findGroup(category, 0, 0, 0, true);
      groupId = found ? *found : NewId("s");
      if (!found)
        db_->Query("INSERT INTO groups VALUES(?, ?, 0, 0, 0, 1, ?)", {groupId, category, "C" + groupId.substr(1, 6)});
      db_->Query("INSERT INTO group_members(group_id, user_id, md5, data) VALUES(?, ?, ?, ?)",
                 {groupId, userId, HashUserId(userId), data});
      // The code is derived from the group id again, not read back, so this expression must stay
      // the same as the one in the groups row. An id such as "s4f21c09ab" gives "C4f21c0": the
      // prefix is dropped and the next six characters are kept.
      db_->Query("INSERT INTO senior_group_info VALUES(?, ?, ?, 1, ?, ?)",
                 {userId, category, "C" + groupId.substr(1, 6), int64_t{7 * 24 * 3600}, int64_t{24 * 3600}});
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
    // The completed flag allows the award once per member and group. It also puts the member in
    // the second map that writeSenior sends.
    if (Sql::Int(rows[0][0])) return noTeam(out, kAlreadyDone);
    db_->Query("UPDATE group_members SET completed = 1 WHERE group_id = ? AND user_id = ?", {groupId, userId});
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
    uint32_t n = in.ReadArrayHeader();
    for (uint32_t i = 0; i < n; ++i) categories.push_back(in.ReadInt32());
    MsgWriter& w = out.payload;
    w.Int(300);
    w.MapHeader(static_cast<uint32_t>(categories.size()));
    for (int32_t c : categories) {
      w.Int(c);
      // Categories 4 and 5 rank teams, with six fields a row; the others list players, with four
      // texts a row.
      const bool team = c == 4 || c == 5;
      auto seeded = db_->Query("SELECT t1, t2, t3, t4, cur, max, score FROM tops WHERE category = ? ORDER BY seq",
                               {int64_t{c}});
      // Teams come by score, players by the time their row was created. The LEFT JOIN keeps
      // players without a team, whose team name and id go out as nil. Each live list stops at 100
      // rows, while the rows from tops have no limit.
      std::vector<SqlRow> live = team
          ? db_->Query("SELECT t.id, t.name, t.logo, (SELECT COUNT(*) FROM team_members m WHERE m.team_id = t.id), "
                       "t.max_member, t.score FROM teams t ORDER BY t.score DESC, t.created LIMIT 100")
          : db_->Query("SELECT u.md5, t.name, u.team_id, u.data FROM users u LEFT JOIN teams t ON t.id = u.team_id "
                       "WHERE u.data IS NOT NULL ORDER BY u.created LIMIT 100");
      // The rows from tops come first and the live ones follow; the two lists are not merged by
      // score.
      w.ArrayHeader(static_cast<uint32_t>(seeded.size() + live.size()));
      for (auto& r : seeded) {
        w.ArrayHeader(team ? 6 : 4);
        for (int i = 0; i < (team ? 3 : 4); ++i) TextOrNil(w, Sql::Text(r[i]));
        if (team) {
          // Rows from tops have a fourth text that teams don't use, so their numbers start at
          // column 4. Live team rows have three texts, and theirs start at column 3.
          w.Int(Sql::Int(r[4]));
          w.Int(Sql::Int(r[5]));
          w.Int(Sql::Int(r[6]));
        }
      }
      for (auto& r : live) {
        w.ArrayHeader(team ? 6 : 4);
        for (int i = 0; i < (team ? 3 : 4); ++i) TextOrNil(w, Sql::Text(r[i]));
        if (team) {
          w.Int(Sql::Int(r[3]));
          w.Int(Sql::Int(r[4]));
          w.Int(Sql::Int(r[5]));
        }
      }
    }
    w.Int(Now());
    out.count = 3;
    (void)userId;
  });
  Route("v1/queryFameInfo", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    in.ReadInt64();
    auto rows = db_->Query("SELECT md5, data FROM users WHERE data IS NOT NULL ORDER BY created LIMIT 10");
    // One map entry with the key 1, holding an array of single-entry maps from md5 to data. These
    // are the ten earliest users with saved data.
    out.payload.MapHeader(1);
    out.payload.Int(1);
    out.payload.ArrayHeader(static_cast<uint32_t>(rows.size()));
    for (auto& r : rows) {
      out.payload.MapHeader(1);
      out.payload.Str(Sql::Text(r[0]));
      TextOrNil(out.payload, Sql::Text(r[1]));
    }
    out.count = 1;
  });

  // ---------------------------------------------------------------- mail
  Route("v2/queryUserEmail", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    Str(in);  // language
    if (!userExists(userId)) return noTeam(out, kUnknownUser);
    // Completed mails (status 1) are left out, while read ones (status 2) are still listed.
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
  // Answers whether a row was changed. A mail of another user, an unknown id and a completed mail
  // all give false, so completing a mail twice is refused the second time. Reading one twice
  // succeeds, since SQLite counts a matched row even if its value stays the same.
  auto setMail = [this](const std::string& userId, const std::string& id, int status) {
    // Only the owner's own mail changes; a completed mail stays completed.
    db_->Query("UPDATE mails SET status = ? WHERE id = ? AND user_id = ? AND status != 1",
               {int64_t{status}, id, userId});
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
    // The whole request is read before the first mail changes, so one that breaks off in the
    // middle throws without completing anything.
    for (uint32_t i = 0; i < n; ++i) ids.push_back(Str(in));
    Str(in);
    // The results are dropped: ids that can't be completed are skipped and the rest still go
    // through, without an error code.
    for (const auto& id : ids) setMail(userId, id, 1);
  });

  // ---------------------------------------------------------------- team events
  auto currentRound = [this](const std::string& kind, const std::string& teamId) {
    auto rows = db_->Query("SELECT id FROM rounds WHERE kind = ? AND team_id = ? AND end_time > ? ORDER BY end_time",
                           {kind, teamId, Now()});
    if (!rows.empty()) return *Sql::Text(rows[0][0]);
    std::string id = NewId(kind == "battle" ? "b" : "r");
    // The units differ: the end is in milliseconds (now plus 604,800,000), the number after it in
    // seconds (604,800). Both stand for seven days.
    db_->Query("INSERT INTO rounds VALUES(?, ?, ?, ?, ?, 1)",
               {id, kind, teamId, Now() + 7LL * 24 * 3600 * 1000, int64_t{7 * 24 * 3600}});
    return id;
  };
  auto writeMembers = [this](MsgWriter& w, const std::string& teamId) {
    auto members = db_->Query("SELECT user_id, md5 FROM team_members WHERE team_id = ? ORDER BY joined", {teamId});
    w.ArrayHeader(static_cast<uint32_t>(members.size()));
    for (auto& m : members) {
      w.ArrayHeader(3);
      w.Str(Sql::Text(m[1]));
      w.Bool(false);
      w.Str(MemberRecord(*Sql::Text(m[0])));
    }
  };
  // Five values. The row of roundId must exist, since r[0] is read unchecked; the callers take the
  // id from currentRound or test it with roundOfMyTeam first. The ten best teams go out as JSON
  // texts, not as arrays, with the team score as the contribution.
  auto writeBattle = [=, this](ReplyOut& out, const std::string& roundId) {
    auto r = db_->Query("SELECT team_id, end_time, valid FROM rounds WHERE id = ?", {roundId});
    std::string teamId = *Sql::Text(r[0][0]);
    MsgWriter& w = out.payload;
    w.Str(roundId);
    w.Int(Sql::Int(r[0][1]));
    w.Int(Sql::Int(r[0][2]));
    auto teams = db_->Query("SELECT id, name, logo, score FROM teams ORDER BY score DESC LIMIT 10");
    w.ArrayHeader(static_cast<uint32_t>(teams.size()));
    for (auto& t : teams)
      w.Str(json({{"teamId", Sql::Text(t[0]).value_or("")}, {"name", Sql::Text(t[1]).value_or("")},
                  {"logo", Sql::Text(t[2]).value_or("")}, {"contribution", Sql::Int(t[3])}})
                .dump());
    writeMembers(w, teamId);
    out.count = 5;
  };
  // Six values, with the members first, unlike the battle reply. Members and score are today's
  // even for a past round; only the id, the end, the validity and the level come from the round.
  auto writeTreasure = [=, this](ReplyOut& out, const std::string& roundId) {
    auto r = db_->Query("SELECT team_id, end_time, valid, level FROM rounds WHERE id = ?", {roundId});
    std::string teamId = *Sql::Text(r[0][0]);
    MsgWriter& w = out.payload;
    writeMembers(w, teamId);
    w.Str(roundId);
    w.Int(Sql::Int(r[0][1]));
    w.Int(Sql::Int(r[0][2]));
    w.Int(Sql::Int(r[0][3]));
    auto score = db_->Query("SELECT score FROM teams WHERE id = ?", {teamId});
    w.Int(score.empty() ? 0 : Sql::Int(score[0][0]));
    out.count = 6;
  };
  // Checks the kind along with the team, so a battle id is refused where a treasure is expected,
  // and so is a round of another team.
  auto roundOfMyTeam = [this](const std::string& roundId, const std::string& kind, const std::string& teamId) {
    return !db_->Query("SELECT 1 FROM rounds WHERE id = ? AND kind = ? AND team_id = ?", {roundId, kind, teamId})
                .empty();
  };
  Route("v1/queryTeamBattleInfo", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    auto team = TeamOf(userId);
    if (!team) return noTeam(out);
    writeBattle(out, currentRound("battle", *team));
  });
  Route("v1/queryHistoryTeamBattleInfo", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    // The round id comes before the user id here, as in the treasure history, while
    // completeTeamTreasure sends them the other way round. Both are texts, so a swap would not
    // show as a decoding error.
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
    writeTreasure(out, currentRound("treasure", *team));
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
    // Relies on the table holding each pair of round and user once: a repeat is ignored, changes
    // no row and is answered as already done. Changes() must be asked right after this statement.
    db_->Query("INSERT OR IGNORE INTO round_done VALUES(?, ?)", {treasureId, userId});
    if (db_->Changes() == 0) out.code = kAlreadyDone;
  });
  Route("v1/queryUserTeamData", [=, this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in);
    auto team = TeamOf(userId);
    // This operation has its own code for a user without a team, 1004, where the others send 1005.
    if (!team) return noTeam(out, kUserTeamNoTeam);
    auto n = db_->Query("SELECT COUNT(*) FROM team_members WHERE team_id = ?", {*team});
    out.payload.ArrayHeader(5);
    out.payload.Bool(true);
    // True while the team has fewer than three members: a team of 2 gives true, a team of 3 false.
    // It is the only one of the five flags that depends on the team.
    out.payload.Bool(Sql::Int(n[0][0]) < 3);
    out.payload.Bool(false);
    out.payload.Bool(true);
    out.payload.Bool(false);
    out.count = 1;
  });
}

}  // namespace local_backend
