// The start-up check of the team tables. Every operation is one transaction now, but a database
// written by an older server that was killed in the middle of a team operation may hold a team
// without members, a leader who is no member, an admin outside the team or a user whose row names
// another team than their membership. They are put right here, in one transaction, and reported.
#include <cstdio>

#include "local_backend/Operations.h"

namespace local_backend {

std::vector<std::string> LocalBackend::RepairTeamTables() {
  std::vector<std::string> report;
  Sql::Transaction transaction(*db_);
  auto run = [&](const char* what, const std::string& sql) {
    db_->Query(sql);
    if (const int64_t n = db_->Changes(); n > 0) report.push_back(std::to_string(n) + " " + what);
  };
  // The membership rows are the truth; a team that lost every member is dissolved as a leave would.
  run("memberships of a team that is gone", "DELETE FROM team_members WHERE team_id NOT IN (SELECT id FROM teams)");
  run("messages of a team that is gone", "DELETE FROM team_msgs WHERE team_id NOT IN (SELECT id FROM teams)");
  run("teams without members dissolved",
      "DELETE FROM teams WHERE id NOT IN (SELECT team_id FROM team_members)");
  run("messages of a dissolved team", "DELETE FROM team_msgs WHERE team_id NOT IN (SELECT id FROM teams)");
  // A leader who is no member: the team goes to its longest admin, else its longest member.
  run("teams whose leader was no member handed on",
      "UPDATE teams SET leader = (SELECT m.md5 FROM team_members m LEFT JOIN team_admins a "
      "ON a.team_id = m.team_id AND a.md5 = m.md5 WHERE m.team_id = teams.id "
      "ORDER BY a.md5 IS NULL, m.joined, m.rowid LIMIT 1) "
      "WHERE leader IS NULL OR leader NOT IN (SELECT md5 FROM team_members m WHERE m.team_id = teams.id)");
  run("admins who are no member or the leader",
      "DELETE FROM team_admins WHERE md5 NOT IN (SELECT md5 FROM team_members m WHERE m.team_id = team_admins.team_id) "
      "OR md5 = (SELECT leader FROM teams t WHERE t.id = team_admins.team_id)");
  run("user rows naming another team than their membership",
      "UPDATE users SET team_id = (SELECT team_id FROM team_members m WHERE m.user_id = users.user_id) "
      "WHERE team_id IS NOT (SELECT team_id FROM team_members m WHERE m.user_id = users.user_id)");
  transaction.Commit();
  // Members without a user row are left alone (a team may hold members the server plays itself).
  for (const std::string& line : report) std::fprintf(stderr, "[local_backend] team tables repaired: %s\n", line.c_str());
  return report;
}

}  // namespace local_backend
