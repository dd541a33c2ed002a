// The leaderboards: the query of the four boards, the player boards with the player's own row and
// their cut to whole hundreds, the team boards, and the cache file of each board.
#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/JsonText.h"
#include "src/backend/client/Md5.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraBase.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraReply.h"

using engine::FormatComposite;
using VelmoraDefine::RankTypeName;

namespace {

// Absent texts become empty ones, so rows from the backend and rows read back from a cache look
// the same to the code below.
std::string Or(const velmora::Text& t) { return t.value_or(std::string()); }

// The 0 after the switch is reached by a value outside the enum, which QueryRank(RankType, bool)
// has already turned away by its index check.
int CategoryOf(VelmoraDefine::RankType t) {
  switch (t) {
    case VelmoraDefine::RankType::Global: return VelmoraConfig::RankCategoryGlobal;
    case VelmoraDefine::RankType::Local: return VelmoraConfig::RankCategoryLocal;
    case VelmoraDefine::RankType::Team: return VelmoraConfig::RankCategoryTeam;
    case VelmoraDefine::RankType::TeamLocal: return VelmoraConfig::RankCategoryTeamLocal;
  }
  return 0;
}

// A missing member or one of another type reads as empty text, so one odd field in a cache does
// not cost the whole board.
std::string TextMember(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The same tolerance for numbers: a missing member, a text or a fraction such as 1.5 reads as 0.
int32_t IntMember(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

// The "Rank" rows of a board cache; throws when the document is not a board.
const nlohmann::json* CachedRows(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::runtime_error("the cache is not a JSON object");
  auto it = doc.find("Rank");
  // No list at all is taken as a board without rows, while a "Rank" of another type is an error
  // that the loaders log.
  if (it == doc.end() || it->is_null()) return nullptr;
  if (!it->is_array()) throw std::runtime_error("\"Rank\" is not a list");
  return &*it;
}

// The rows of a board cache's text, each object read by `read`; throws when the text is not a
// board.
template <typename T, typename F>
std::vector<T> CachedRowsOf(const std::string& text, F read) {
  std::vector<T> out;
  // Empty text means nothing is cached. It is answered before the parser, which would reject it as
  // malformed.
  if (text.empty()) return out;
  const nlohmann::json doc = engine::ParseJson(text);
  // rows points into doc, so doc has to stay alive until the loop has read the last row.
  if (const nlohmann::json* rows = CachedRows(doc))
    for (const nlohmann::json& r : *rows)
      if (r.is_object()) out.push_back(read(r));
  return out;
}

}  // namespace

// Saving and loading both build the name here, so each board finds its own file again. A changed
// name leaves the existing caches unread.
std::string VelmoraBase::RankCacheName(RankType rankType) {
  return std::string(VelmoraConfig::RankCacheFile) + "_" + RankTypeName(rankType);
}

// ---------------------------------------------------------------- queries

engine::Routine VelmoraRankService::QueryRank(RankType rankType, bool showWaiting) {
  const int index = static_cast<int>(rankType);
  // A value cast from outside the four boards ends the routine at once: no request goes out and
  // onQueryRankOver is not called.
  if (index < 0 || index > 3) co_return;
  std::vector<int32_t> categories(1, CategoryOf(rankType));
  // The categories are moved into the body, which keeps them by value, because it still needs them
  // after the waits for the login and the reply.
  co_yield _v._taskRunner(_v._startTask(_queryRankBody(std::move(categories))), showWaiting);
}

// True asks for the player boards, false for the team boards. The boards of one call share a
// single request.
engine::Routine VelmoraRankService::QueryRank(bool playerOrTeam, bool showWaiting) {
  std::vector<int32_t> categories;
  if (playerOrTeam) categories.assign(VelmoraConfig::RankCategoryPlayerAll.begin(), VelmoraConfig::RankCategoryPlayerAll.end());
  else categories.assign(VelmoraConfig::RankCategoryTeamAll.begin(), VelmoraConfig::RankCategoryTeamAll.end());
  co_yield _v._taskRunner(_v._startTask(_queryRankBody(std::move(categories))), showWaiting);
}

engine::Routine VelmoraRankService::QueryRank(bool showWaiting) {
  std::vector<int32_t> categories(VelmoraConfig::RankCategoryList.begin(), VelmoraConfig::RankCategoryList.end());
  co_yield _v._taskRunner(_v._startTask(_queryRankBody(std::move(categories))), showWaiting);
}

// Makes sure of a user id, asks for all categories at once and deals the reply out to the boards.
// onQueryRankOver is called once at the end, with false for a failed login, no reply or an error
// code.
engine::Routine VelmoraRankService::_queryRankBody(std::vector<int32_t> categories) {
  _v._log(kLogInfo, "查询排行榜数据");
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    _v._log(kLogInfo, FormatComposite("有userId:{0} 开始查询排行榜", {velmora::MaskUserId(_v.UserId())}));
    auto reply = Reply<velmora::Res_TopInfo>::Make();
    velmora::VelmoraSdk::QueryTopInfo(_v.UserId(), categories, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      const velmora::Res_TopInfo& res = *reply->response;
      if (res.code == 200) {
        _v._log(kLogInfo, "查询排行榜成功");
        for (int32_t c : categories) {
          // Team and player rows arrive in separate dictionaries with different row types.
          // Whatever is not a team category is handled as a player board, and as Global unless it
          // is Local.
          if (c == VelmoraConfig::RankCategoryTeam || c == VelmoraConfig::RankCategoryTeamLocal) {
            const RankType type = c == VelmoraConfig::RankCategoryTeam ? RankType::Team : RankType::TeamLocal;
            auto it = res.teamTopInfoDictionary.find(c);
            // A category missing from the reply gives a null list, which leaves both the board and
            // its cache as they were. A list that is present but empty replaces them.
            const std::vector<velmora::TeamTopInfo>* list = it == res.teamTopInfoDictionary.end() ? nullptr : &it->second;
            _onGetTeamRankData(type, list);
            if (list) _saveTeamRankData(type, *list);
          } else {
            const RankType type = c == VelmoraConfig::RankCategoryLocal ? RankType::Local : RankType::Global;
            auto it = res.topInfoDictionary.find(c);
            const std::vector<velmora::TopInfo>* list = it == res.topInfoDictionary.end() ? nullptr : &it->second;
            _onGetRankData(type, list);
            // The cache gets the rows as the backend sent them, before the sort, the cut and the
            // added player row. LoadCaches can then send them through the same steps again.
            if (list) _saveRankData(type, *list);
          }
        }
        // Set for the reply as a whole, even if one of the categories was missing from it.
        success = true;
      } else {
        _v._onHttpErr("VelmoraSdk.QueryTopInfo", res.code);
      }
    }
  }
  _v.onQueryRankOver(success);
}

// ---------------------------------------------------------------- player boards

void VelmoraRankService::_onGetRankData(RankType rankType, const std::vector<velmora::TopInfo>* list) {
  if (!list) return;
  std::vector<RankField>& rows = _rankData[rankType];
  rows.clear();
  _v._log(kLogInfo, FormatComposite("解析排行榜榜{0}", {std::string(RankTypeName(rankType))}));
  const int base = VelmoraConfig::PromiseRankMaxBase;
  // Rounds the number of received rows up to a multiple of the base. With a base of 100, 250 rows
  // give 300, 300 stay 300 and none give 0.
  const int cut = (static_cast<int>(list->size()) + base - 1) / base * base;
  const std::string& me = _v.UserIdMD5();
  const bool logging = _v.enableLog();
  std::string lines;
  for (size_t i = 0; i < list->size(); ++i) {
    const velmora::TopInfo& info = (*list)[i];
    RankField row;
    row.EncryptUserId = Or(info.encryptUserId);
    row.TeamId = Or(info.teamId);
    row.TeamName = Or(info.teamName);
    // The backend identifies rows by a digest of the user id, so the own row is found by comparing
    // digests. The test for an empty digest keeps rows without an id from being taken for the
    // player.
    row.IsMe = !me.empty() && row.EncryptUserId == me;
    const std::string data = Or(info.topData);
    // The default goes in first. If the text is empty or Parse throws, the assignment below does
    // not take place and the row stays on the board with this data.
    row.Data = _v._defaultData;
    if (!data.empty()) {
      try {
        row.Data = VelmoraData::Parse(data);
      } catch (const std::exception&) {
        _v._log(kLogError, FormatComposite("转换排行榜数据异常，index:{0} data:{1}", {static_cast<int>(i), data}));
      }
    }
    // Built only while logging is on, since a long board would otherwise cost a lot of text for
    // nothing.
    if (logging) lines += FormatComposite("idx {0} userId:{1} data:{2}\n", {static_cast<int>(i), row.EncryptUserId, data});
    rows.push_back(std::move(row));
  }
  // The player gets a row even when the backend did not rank them, so the hook and the sort below
  // have one to work with.
  if (std::none_of(rows.begin(), rows.end(), [](const RankField& r) { return r.IsMe; })) {
    RankField mine;
    mine.IsMe = true;
    rows.push_back(std::move(mine));
  }
  // The pointer is taken after the last push_back, which could move the rows, and is used before
  // the sort, which reorders them. The hook can write through it, and what it writes then counts
  // in the order.
  VelmoraData* myData = nullptr;
  for (RankField& r : rows)
    if (r.IsMe) myData = &r.Data;
  _v.onSetLocalRankData(myData);
  // Sorting comes before the cut, which goes by position. If 300 rows came without the player, 301
  // are sorted against a cut of 300: the last one is dropped unless it is the player's. With 250
  // received, the cut of 300 removes nothing.
  _v.reSortRank(rows);
  // The board keeps its first `cut` rows, and the player's row wherever it stands.
  for (size_t i = rows.size(); i-- > static_cast<size_t>(cut);)
    if (!rows[i].IsMe) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
  // This is the rounded size and not the number of rows, so it can be larger than the board: 300
  // for 250 received rows.
  _rankMax[rankType] = cut;
  _v._log(kLogInfo, lines);
}

void VelmoraRankService::_saveRankData(RankType rankType, const std::vector<velmora::TopInfo>& list) {
  nlohmann::ordered_json rank = nlohmann::ordered_json::array();
  for (const velmora::TopInfo& info : list)
    rank.push_back({{"encryptUserId", Or(info.encryptUserId)},
                    {"topData", Or(info.topData)},
                    {"teamId", Or(info.teamId)},
                    {"teamName", Or(info.teamName)}});
  nlohmann::ordered_json doc = {{"Rank", std::move(rank)}};
  // The replace handler swaps invalid UTF-8 for a replacement character. Without it, dump would
  // throw on one badly encoded name and the board would not be cached.
  _v._writeFile(_v.RankCacheName(rankType), doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// Gives the raw rows back for _onGetRankData. A damaged cache is logged and read as no rows, so it
// does not stop the loading of the other boards.
std::vector<velmora::TopInfo> VelmoraRankService::_loadTopInfo(RankType rankType) {
  const std::string text = _v._readFile(_v.RankCacheName(rankType));
  try {
    return CachedRowsOf<velmora::TopInfo>(text, [](const nlohmann::json& r) {
      return velmora::TopInfo{TextMember(r, "encryptUserId"), TextMember(r, "topData"), TextMember(r, "teamId"),
                              TextMember(r, "teamName")};
    });
  } catch (const std::exception& e) {
    _v._log(kLogError, FormatComposite("加载排行榜缓存出错，rankType:{0} msg:{1}\n{2}",
                                       {std::string(RankTypeName(rankType)), std::string(e.what()), _v.RankCacheName(rankType)}));
    return {};
  }
}

// Not a plain getter: each call writes the current team into the player's row, runs the hook and
// sorts again. The reference is to the live board, so positions and row pointers from an earlier
// call may no longer fit. A board not loaded yet is created empty, and the hook gets null.
std::vector<VelmoraBase::RankField>& VelmoraRankService::GetRank(RankType rankType) {
  std::vector<RankField>& rows = _rankData[rankType];
  VelmoraData* myData = nullptr;
  const std::string teamId = _v.TeamId, teamName = _v.TeamName;
  for (RankField& r : rows)
    if (r.IsMe) {
      r.TeamId = teamId;
      r.TeamName = teamName;
      myData = &r.Data;
    }
  _v.onSetLocalRankData(myData);
  _v.reSortRank(rows);
  return rows;
}

// A player board that holds nothing but the player's own row counts as empty, since that row is
// added even to an empty list. Through GetRank this question also runs the hook and the sort.
bool VelmoraRankService::IsRankEmpty(RankType rankType) {
  if (rankType == RankType::Team || rankType == RankType::TeamLocal) {
    auto it = _teamRankData.find(rankType);
    return it == _teamRankData.end() || it->second.empty();
  }
  const std::vector<RankField>& rows = GetRank(rankType);
  return std::all_of(rows.begin(), rows.end(), [](const RankField& r) { return r.IsMe; });
}

// Gives 0 for a board that has not been filled yet, without creating an entry for it.
int VelmoraRankService::GetRankMax(RankType rankType) const {
  auto it = _rankMax.find(rankType);
  return it == _rankMax.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- team boards

std::vector<VelmoraBase::TeamRankField>& VelmoraRankService::GetTeamRank(RankType rankType) { return _teamRankData[rankType]; }

// Unlike the player boards, a team board is neither cut nor given a row for a team that is missing
// from the list.
void VelmoraRankService::_onGetTeamRankData(RankType rankType, const std::vector<velmora::TeamTopInfo>* list) {
  if (!list) return;
  std::vector<TeamRankField>& rows = _teamRankData[rankType];
  rows.clear();
  _v._log(kLogInfo, FormatComposite("解析排行榜{0}", {std::string(RankTypeName(rankType))}));
  const std::string myTeamId = _v.TeamId;
  std::string lines;
  for (size_t i = 0; i < list->size(); ++i) {
    const velmora::TeamTopInfo& t = (*list)[i];
    lines += FormatComposite("idx {0} id:{1} name:{2} logo:{3} cur:{4} max:{5} score:{6}\n",
                             {static_cast<int>(i), Or(t.id), Or(t.name), Or(t.logo), t.curMemberCount,
                              t.maxMemberCount, t.score});
    TeamRankField row{Or(t.id), Or(t.name), Or(t.logo), t.curMemberCount, t.maxMemberCount, t.score, false};
    // A player without a team has an empty id, which must not match a row without one. The flag is
    // fixed here, before the sort, and GetTeamRank hands it out as it stands.
    row.MyTeam = !myTeamId.empty() && myTeamId == row.Id;
    rows.push_back(std::move(row));
  }
  _v.reSortTeamGroup(rows);
  _v._log(kLogInfo, lines);
}

void VelmoraRankService::_saveTeamRankData(RankType rankType, const std::vector<velmora::TeamTopInfo>& list) {
  nlohmann::ordered_json rank = nlohmann::ordered_json::array();
  // The keys written here are the ones _loadTeamTopInfo reads; a key renamed on one side would
  // come back as empty text or 0.
  for (const velmora::TeamTopInfo& t : list)
    rank.push_back({{"id", Or(t.id)},
                    {"name", Or(t.name)},
                    {"logo", Or(t.logo)},
                    {"curMemberCount", t.curMemberCount},
                    {"maxMemberCount", t.maxMemberCount},
                    {"score", t.score}});
  nlohmann::ordered_json doc = {{"Rank", std::move(rank)}};
  _v._writeFile(_v.RankCacheName(rankType), doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::vector<velmora::TeamTopInfo> VelmoraRankService::_loadTeamTopInfo(RankType rankType) {
  const std::string text = _v._readFile(_v.RankCacheName(rankType));
  try {
    return CachedRowsOf<velmora::TeamTopInfo>(text, [](const nlohmann::json& r) {
      return velmora::TeamTopInfo{TextMember(r, "id"), TextMember(r, "name"), TextMember(r, "logo"),
                                  IntMember(r, "curMemberCount"), IntMember(r, "maxMemberCount"),
                                  IntMember(r, "score")};
    });
  } catch (const std::exception& e) {
    _v._log(kLogError, FormatComposite("加载社团排行榜缓存出错，rankType:{0} msg:{1}\n{2}",
                                       {std::string(RankTypeName(rankType)), std::string(e.what()), _v.RankCacheName(rankType)}));
    return {};
  }
}

// Fills the boards from disk through the same code as a fresh reply, but without saving again. The
// own row is recognised by the user id stored at this moment.
void VelmoraRankService::LoadCaches() {
  for (RankType t : {RankType::Global, RankType::Local}) {
    const std::vector<velmora::TopInfo> rows = _loadTopInfo(t);
    // The address is not null even for an empty cache, so the board is still rebuilt: the cut is
    // 0, and the one row left is the player's.
    _onGetRankData(t, &rows);
  }
  for (RankType t : {RankType::Team, RankType::TeamLocal}) {
    const std::vector<velmora::TeamTopInfo> rows = _loadTeamTopInfo(t);
    _onGetTeamRankData(t, &rows);
  }
}
