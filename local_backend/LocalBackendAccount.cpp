// Accounts, launch sections, service messages, transactions and data events of the local backend.
#include <map>

#include "local_backend/Operations.h"
#include "src/backend/client/Md5.h"

namespace local_backend {
using velmora::MsgCursor;
using velmora::MsgWriter;
using namespace ops;

// Inserts only the id, its hash and the creation time; everything else about the player is filled
// in by later updates. The hash is stored beside the id because the player boards in WriteTops
// send it in place of the id.
std::string LocalBackend::CreateUser(MsgCursor* identity) {
  std::string userId = NewId("u");
  db_->Query("INSERT INTO users(user_id, md5, created) VALUES(?, ?, ?)", {userId, HashUserId(userId), Now()});
  return userId;
}

namespace {
// Recurses only where both sides hold an object under the same name; any other value, arrays and
// null included, replaces the stored one whole. Stored {"userData":{"a":1,"b":2}} merged with
// {"userData":{"b":3}} becomes {"userData":{"a":1,"b":3}}. Nothing is ever removed: a member
// missing from the save keeps its old value.
void MergeInto(nlohmann::json& stored, const nlohmann::json& fields) {
  for (const auto& [name, value] : fields.items()) {
    auto it = stored.find(name);
    if (value.is_object() && it != stored.end() && it->is_object()) MergeInto(*it, value);
    else stored[name] = value;
  }
}
}  // namespace

std::optional<std::string> LocalBackend::UserDataOf(const std::string& userId) {
  auto rows = db_->Query("SELECT data FROM users WHERE user_id = ?", {userId});
  return rows.empty() ? std::nullopt : Sql::Text(rows[0][0]);
}

// The user's id and document travel together as one two-element array, with nil for a player who
// has saved nothing. The document is read back from the table, so a handler must finish its UPDATE
// before calling this.
void LocalBackend::WriteUserRecord(ReplyOut& out, const std::string& userId) {
  out.payload.ArrayHeader(2);
  out.payload.Str(userId);
  auto data = UserDataOf(userId);
  if (data)
    out.payload.Str(data);
  else
    out.payload.Nil();
  // Set rather than incremented: the array is a single top-level value, however many elements it
  // holds, and it is meant to be the whole payload.
  out.count = 1;
}

// The cursor reads forward only, so each handler must read the fields in the order the request
// carries them. A bare Str(in) or ReadInt64() whose result is dropped is still needed, since it
// moves the cursor past a field that isn't used.
void LocalBackend::RegisterAccountHandlers() {
  // This helper and storeIdentity are locals that end when registration returns, while the
  // handlers live on in handlers_. That is why the handlers capture with [=, this], which copies
  // the helpers; capturing them by reference would leave the handlers with dangling references.
  auto userExists = [this](const std::string& userId) { return KnownUser(userId); };
  // An UPDATE, so the user's row must exist first. All seven columns are overwritten, which means
  // a uid login from another device replaces what registration stored.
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
    // Several reads in one declaration are still ordered, because each declarator is completed
    // before the next begins. Moving them into the arguments of one call would lose that order and
    // could swap the fields.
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
    // Refused before the lookup, since otherwise everyone sending an empty uid under the same
    // category would end up sharing one account.
    if (uid.empty()) {
      out.code = kBadArgument;
      out.Nil();
      return;
    }
    // An identity is the pair of category and uid, so the same uid under two categories can belong
    // to two different users.
    auto rows = db_->Query("SELECT user_id FROM uids WHERE category = ? AND uid = ?", {uidCategory, uid});
    std::string userId;
    if (rows.empty()) {
      userId = CreateUser(nullptr);
      // Ties the identity to the new user, so that the next login with the same pair takes the
      // other branch and returns this account instead of creating another.
      db_->Query("INSERT INTO uids VALUES(?, ?, ?)", {uidCategory, uid, userId});
    } else {
      userId = *Sql::Text(rows[0][0]);
    }
    storeIdentity(userId, country, platform, channel, version, category, origin, campaign);
    WriteUserRecord(out, userId);
  });

  // Unlike the uid login, this creates no account and leaves the stored country, version and the
  // like as they were.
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
      // Binding a pair again to its own user succeeds with 200 and nil, so a repeated request does
      // no harm; a pair owned by someone else is refused. Only a new binding answers 100 together
      // with the user record.
      out.code = *Sql::Text(rows[0][0]) == userId ? 200 : kUidTaken;
      out.Nil();
      return;
    }
    db_->Query("INSERT INTO uids VALUES(?, ?, ?)", {uidCategory, uid, userId});
    out.code = 100;
    WriteUserRecord(out, userId);
  });

  // A save puts its members into the stored document (an object member into the stored object of
  // that name, so a save of a few fields under "userData" keeps the others); the override replaces
  // the whole document. A document that is no JSON object is stored as it is.
  auto saveData = [=, this](bool merge) {
    return [=, this](MsgCursor& in, ReplyOut& out) {
      Str(in);
      std::string userId = Str(in), data = Str(in);
      in.ReadInt64();
      // Checks the document as sent, before any parsing or database work; a document over the
      // limit leaves by exception.
      CheckSavedData(data);
      if (!userExists(userId)) {
        out.code = kUnknownUser;
        out.Nil();
        return;
      }
      if (merge) {
        // With exceptions turned off, malformed text yields a discarded value instead of a throw.
        // It fails is_object() below, so the merge is skipped and the text is stored unchanged.
        nlohmann::json fields = nlohmann::json::parse(data, nullptr, false);
        // The team events' counts are deltas booked to the rounds, not stored values.
        if (!BookTeamEventCounts(userId, fields, out)) {
          out.Nil();
          return;
        }
        if (fields.is_object()) {
          nlohmann::json stored = ParseObject(UserDataOf(userId));
          MergeInto(stored, fields);
          data = stored.dump();
          // The second check is needed because small saves add up: two saves of 10,000 bytes with
          // different members each pass alone but merge to about 20,000, above the default limit
          // of 16,384. It throws before the UPDATE, so the stored document stays as it was.
          CheckSavedData(data);
        }
      }
      db_->Query("UPDATE users SET data = ? WHERE user_id = ?", {data, userId});
      out.code = 100;
      // After a merge the reply carries the whole resulting document, not just the members that
      // were sent.
      WriteUserRecord(out, userId);
    };
  };
  Route("v2/userSaveData", saveData(true));
  Route("v1/userOverrideData", saveData(false));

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
    // The user leaves every team and group first, so that no row names a user who is gone.
    if (auto team = TeamOf(userId)) {
      // Posted while the team still exists, since LeaveTeam dissolves it when the last member
      // goes. Both calls come before the row deletions so that leadership can pass on while the
      // user's rows are still there.
      AddTeamMsg(*team, 2, userId, "{}");
      LeaveTeam(*team, userId);
    }
    // The table names are fixed literals here, and only the user id is bound as a parameter. A new
    // table with a user_id column has to be added to this list, or its rows will outlive the user.
    for (const char* table : {"group_members", "senior_group_info", "round_done", "round_points", "round_claims", "team_changes",
                              "archives", "transactions", "uids", "mails", "users"})
      db_->Query(std::string("DELETE FROM ") + table + " WHERE user_id = ?", {userId});
  });

  Route("v6/launch", [this](MsgCursor& in, ReplyOut& out) { WriteLaunch(in, out); });

  Route("v1/queryServerTime", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    out.payload.Int(Now());
    out.count = 1;
  });

  // Each array entry is read as two values, a category and the MD5 of the client's copy. If a
  // category is repeated, the last MD5 counts; an empty array makes WriteConfigs send every value
  // in full.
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
      // Compares for inequality, not order: any difference from the stored version sets the flag,
      // whether the client's is older or newer. Without a stored row the reply keeps its four
      // values as false, 0, nil and nil.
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
    // Derived from the code alone, with no outside call and no stored state, so the same code
    // gives the same id each time. The result is 26 characters: "wx" and the first 24 of the 32
    // hex digits.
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
    // The status repeats the literal 2 written in the INSERT above, so the two must change
    // together. ordered_json keeps the members in the order given here, where plain json would
    // sort them by name.
    nlohmann::ordered_json info = {{"id", id}, {"productId", productId}, {"status", 2}, {"payType", payType}};
    out.payload.Str(info.dump());
    out.count = 1;
  });

  Route("v1/queryTransaction", [this](MsgCursor& in, ReplyOut& out) {
    Str(in);
    std::string userId = Str(in), id = Str(in);
    // Matching on the user as well makes another player's transaction look the same as one that
    // does not exist.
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
    // Rows are gathered first because the array header must state its length before any element.
    // Unknown ids are dropped, so three ids with one unknown give an array of two, and the client
    // has to match results by id, not by position.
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

  // Events are stored without checking that the user exists, and the reply has no payload values.
  // An empty array stores nothing and still succeeds.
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
    // A value is sent only when the client named no MD5 for the category or a different one;
    // otherwise nil takes its place and the row keeps four elements. With categories 1 and 2
    // stored and a matching MD5 for 1 only, the rows are [1, false, md5, nil] and [2, true, md5,
    // value].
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

// The leaderboards of the categories asked for, as both the launch reply and v4/queryTopInfo give
// them: the refresh seconds, then per category the seeded rows and the live ones (players who saved
// their data, or the teams by score).
void LocalBackend::WriteTops(MsgWriter& w, const std::vector<int32_t>& categories) {
  w.Int(300);  // refresh seconds
  w.MapHeader(static_cast<uint32_t>(categories.size()));
  for (int32_t c : categories) {
    w.Int(c);
    // Decides the row shape for the whole category: team rows have six elements, three texts and
    // three numbers, while player rows have four texts. Both team categories show the same live
    // list.
    const bool team = c == 4 || c == 5;
    auto seeded = db_->Query("SELECT t1, t2, t3, t4, cur, max, score FROM tops WHERE category = ? ORDER BY seq", {int64_t{c}});
    std::vector<SqlRow> live =
        team ? db_->Query(
                   "SELECT t.id, t.name, t.logo, (SELECT COUNT(*) FROM team_members m WHERE m.team_id = t.id), "
                   "t.max_member, t.score FROM teams t ORDER BY t.score DESC, t.created LIMIT 100")
             : db_->Query(
                   "SELECT u.md5, t.name, u.team_id, u.user_id FROM users u LEFT JOIN teams t ON t.id = u.team_id "
                   "WHERE u.data IS NOT NULL AND u.user_id NOT LIKE 'house-%' ORDER BY u.created LIMIT 100");
    // Seeded rows come on top of the live ones, whose queries stop at 100, so a board can be
    // longer than 100. The header must count both lists, as they are written one after the other
    // into the same array.
    w.ArrayHeader(static_cast<uint32_t>(seeded.size() + live.size()));
    for (auto& r : seeded) {
      w.ArrayHeader(team ? 6 : 4);
      for (int i = 0; i < (team ? 3 : 4); ++i) TextOrNil(w, Sql::Text(r[i]));
      if (team) {
        // Numbers start at column 4 in a seeded row because t4 sits at index 3 and is used by
        // player boards only. Live team rows have no such column, so theirs start at index 3.
        w.Int(Sql::Int(r[4]));
        w.Int(Sql::Int(r[5]));
        w.Int(Sql::Int(r[6]));
      }
    }
    for (auto& r : live) {
      w.ArrayHeader(team ? 6 : 4);
      for (int i = 0; i < 3; ++i) TextOrNil(w, Sql::Text(r[i]));
      if (!team) w.Str(PublishedRecord(*Sql::Text(r[3])));  // never the user id itself
      if (team) {
        w.Int(Sql::Int(r[3]));
        w.Int(Sql::Int(r[4]));
        w.Int(Sql::Int(r[5]));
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
  // The category and MD5 lists follow only when at least one section is requested; with no keys
  // the request ends here. Once there are keys, both lists are read whichever sections were asked
  // for.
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
  // The sections for the user's data and team index rows[0] without testing for an empty result;
  // they rely on this check having found the user.
  if (db_->Query("SELECT 1 FROM users WHERE user_id = ?", {userId}).empty()) {
    out.code = kUnknownUser;
    out.Nil();
    return;
  }
  MsgWriter& w = out.payload;
  // The number of entries is announced before any is written, so a requested key cannot be left
  // out later; that is why an unrecognised one still gets a value in the default case.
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
          // Text that does not parse, or parses to something other than an array, becomes an empty
          // list, so the strategy still has its seven elements.
          if (!infos.is_array()) infos = nlohmann::json::array();
          w.ArrayHeader(static_cast<uint32_t>(infos.size()));
          // The client receives strings only: a string element goes out as it is, anything else as
          // its JSON text, so the number 5 becomes "5".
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
        // The array has one element even for a player without a team, in which case it holds nil.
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
        // For a requested key 9 the whole value is [{"unknown": [9, nil]}, "section"]. The headers
        // must match what follows them, or the client would misread the sections after this one.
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

}  // namespace local_backend
