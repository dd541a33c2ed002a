#pragma once
// The online-services layer by area: login, saved data and groups, leaderboards, mail, team
// membership, the team's message board and the team events. Each service holds its area's state
// and bodies; the facade (VelmoraBase) owns one of each, gives the game the operations by their
// names, and lends the services what they share: the task host, the log, the cache files and the
// game's hooks. Only the facade and the services themselves reach a service.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "src/backend/client/TeamMessages.h"
#include "src/backend/services/VelmoraHooks.h"

class VelmoraBase;

namespace velmora {
struct TopInfo;
struct TeamTopInfo;
struct UserEmail;
}  // namespace velmora

// Login and identity, strategy ids and server time.
class VelmoraLoginService : public VelmoraNames {
 public:
  explicit VelmoraLoginService(VelmoraBase& v) : _v(v) {}

  engine::Routine Login(LoginType loginType, bool showWaiting);
  engine::Routine LoadStrategy(bool showWaiting);
  void Logout();
  engine::Routine QueryServerTime(bool showWait);
  std::optional<engine::DateTime> GetServerTime() const;
  engine::Routine ValidateTime(bool showWait, std::function<void(bool)> callback);
  std::string UserId() const;
  void SetUserId(const std::string& userId);
  const std::string& UserIdMD5();
  std::string StrategyIdOf(const std::string& name) const;

  engine::Routine _loginBody(LoginType loginType);
  void _onLoginSuccess(LoginType loginType, const std::optional<std::string>& userId, const std::optional<std::string>& data);
  // Answers whether a user id is stored, logging in by device first when none is.
  engine::Routine _checkUserId(std::shared_ptr<bool> ok);
  engine::Routine _fetchStrategyBody();
  engine::Routine _getStrategyId(std::string name, std::shared_ptr<std::string> id);
  engine::Routine _queryServerTimeBody();
  engine::Routine _validateTimeBody(std::shared_ptr<bool> valid, std::function<void(bool)> callback);

  bool _loginMutex = false;
  // The logins waiting for `_loginMutex`, by their tickets in the order they came: the lock goes to
  // the first, so the requests behind the logins (the saves of a fresh start) keep their order.
  std::deque<uint64_t> _loginLine;
  uint64_t _loginNextTicket = 0;
  // The user id a device login of this run was answered with: a later device login finding it
  // still stored has nothing to ask (a start logs in once, whichever request came first).
  std::string _deviceLoginOf;
  mutable std::mutex _fetchStrategyIdMutex;
  mutable std::string _useIdMD5;
  mutable std::string _useIdMD5Of;  // the user id the cached digest belongs to
  std::optional<engine::DateTime> _serverTime;
  double _timeSinceStartupWhenGetServerTime = 0;
  // Strategy id by strategy name, guarded by _fetchStrategyIdMutex.
  std::map<std::string, std::string> _strategyIdDict;

 private:
  VelmoraBase& _v;
};

// Saved user data and server-ranked groups (0 graduate, 1 cup race, 2 sky race, 3 space mission).
class VelmoraSaveDataService : public VelmoraNames {
 public:
  explicit VelmoraSaveDataService(VelmoraBase& v) : _v(v) {}

  void SaveData(const VelmoraDataFields& fields);
  void SaveDataWithCallback(const VelmoraDataFields& fields);
  void SaveGroupData(int category, const VelmoraDataFields& fields);
  engine::Routine JoinGroup(int category, engine::DateTime start, engine::DateTime end, bool validateTime, int level,
                            bool showWaiting, VelmoraDataFields fields);
  engine::Routine QueryGroupMember(int category);
  std::vector<RankField>& GetGroupRankData(int category);
  void DropGroupRankData(int category);
  engine::Routine AddFakeData();
  engine::Routine AddFakeDataOfGroup(int category, engine::DateTime start, engine::DateTime end, int level);

  engine::Routine _saveDataBody(VelmoraDataFields fields, bool withCallback);
  engine::Routine _saveGroupDataBody(int category, VelmoraDataFields fields);
  engine::Routine _joinGroupBody(int category, engine::DateTime start, engine::DateTime end, bool validateTime, int level,
                                 VelmoraDataFields fields);
  engine::Routine _queryGroupMemberBody(int category);
  void _takeGroupMembers(int category, const std::optional<std::map<std::string, std::optional<std::string>>>& members);
  std::vector<RankField> _convertMembers(const std::vector<std::pair<std::string, std::string>>& members);
  std::vector<RankField> _readGroupCache(int category);
  engine::Routine _fakeLogin(std::shared_ptr<std::string> fakeUserId);
  engine::Routine _addFakeDataBody();
  engine::Routine _addFakeDataOfGroupBody(int category, engine::DateTime start, engine::DateTime end, int level);

  std::map<int, std::vector<RankField>> _groupRankData;
  // The saves of the player's data by their tickets in the order they were made: each is sent when
  // the ones before it have been answered, so the backend stores them in that order (a later value
  // is never overwritten by an earlier one that arrived late).
  std::deque<uint64_t> _saveLine;
  uint64_t _saveNextTicket = 0;

 private:
  VelmoraBase& _v;
};

// Leaderboards: Global and Local of players, Team and TeamLocal of teams.
class VelmoraRankService : public VelmoraNames {
 public:
  explicit VelmoraRankService(VelmoraBase& v) : _v(v) {}

  engine::Routine QueryRank(RankType rankType, bool showWaiting);
  engine::Routine QueryRank(bool playerOrTeam, bool showWaiting);
  engine::Routine QueryRank(bool showWaiting);
  std::vector<RankField>& GetRank(RankType rankType);
  bool IsRankEmpty(RankType rankType);
  int GetRankMax(RankType rankType) const;
  std::vector<TeamRankField>& GetTeamRank(RankType rankType);
  // Reads the boards' cache files into the boards.
  void LoadCaches();

  engine::Routine _queryRankBody(std::vector<int32_t> categories);
  void _onGetRankData(RankType rankType, const std::vector<velmora::TopInfo>* list);
  void _saveRankData(RankType rankType, const std::vector<velmora::TopInfo>& list);
  std::vector<velmora::TopInfo> _loadTopInfo(RankType rankType);
  void _onGetTeamRankData(RankType rankType, const std::vector<velmora::TeamTopInfo>* list);
  void _saveTeamRankData(RankType rankType, const std::vector<velmora::TeamTopInfo>& list);
  std::vector<velmora::TeamTopInfo> _loadTeamTopInfo(RankType rankType);

  std::map<RankType, std::vector<RankField>> _rankData{{RankType::Global, {}}, {RankType::Local, {}}};
  std::map<RankType, int> _rankMax{{RankType::Global, 0}, {RankType::Local, 0}};
  std::map<RankType, std::vector<TeamRankField>> _teamRankData{{RankType::Team, {}}, {RankType::TeamLocal, {}}};

 private:
  VelmoraBase& _v;
};

// Mail, with the local trash list and one cache file per type.
class VelmoraEmailService : public VelmoraNames {
 public:
  explicit VelmoraEmailService(VelmoraBase& v) : _v(v) {}

  engine::Routine QueryEmail(bool showWait);
  engine::Routine CompleteEmail(const std::string& emailId, const std::string& data, bool showWait);
  std::vector<EmailData>& GetEmailListByType(EmailType type);
  // Reads every type's cache file.
  void LoadCaches();

  engine::Routine _queryEmailBody();
  engine::Routine _completeEmailBody(std::string emailId, std::string data);
  std::optional<EmailData> _convertEmail(const velmora::UserEmail& mail);
  void _saveEmailCache();
  std::vector<EmailData> _loadEmailCache(EmailType type);

  std::map<EmailType, std::vector<EmailData>> _emailDict;

 private:
  VelmoraBase& _v;
};

// Team membership: the player's team, another team looked at, the search list.
class VelmoraTeamService : public VelmoraNames {
 public:
  explicit VelmoraTeamService(VelmoraBase& v) : _v(v) {}

  engine::Routine QueryTeam(bool showWait);
  engine::Routine SearchTeam(const std::string& name, bool showWait);
  engine::Routine QueryTeamInfo(const std::string& teamId, bool showWait);
  engine::Routine CreateTeam(const std::string& logo, const std::string& name, const std::string& desc, int32_t status,
                             int32_t minLevel, const std::string& data, bool showWait);
  engine::Routine EditTeam(const std::string& logo, const std::string& desc, int32_t status, int32_t minLevel, bool showWait);
  engine::Routine JoinTeam(const std::string& teamId, bool showWaiting);
  engine::Routine LeaveTeam(bool showWait);
  engine::Routine KickTeamMember(const std::string& kickMemberMd5, bool showWait);
  engine::Routine AddTeamAdmin(const std::string& selectedMd5UserId, bool showWait);
  engine::Routine RemoveTeamAdmin(const std::string& selectedMd5UserId, bool showWait);

  engine::Routine _queryTeamListBody(bool search, std::string name);
  engine::Routine _queryTeamInfoBody(std::string teamId);
  engine::Routine _createTeamBody(velmora::CreateTeamParams params);
  engine::Routine _editTeamBody(velmora::EditTeamParams params);
  engine::Routine _joinTeamBody(std::string teamId);
  engine::Routine _leaveTeamBody();
  engine::Routine _kickTeamMemberBody(std::string member);
  engine::Routine _teamAdminBody(std::string member, bool add);
  void _onGetTeamInfo(const Team* team, bool myTeam);
  void _onLoseTeam();

  std::optional<Team> _myTeamData;
  std::optional<Team> _tempTeamData;
  std::vector<TeamBaseInfo> _teamList;

 private:
  VelmoraBase& _v;
};

// The team's message board as shown, changed locally before each answer, and the claimed offers.
class VelmoraTeamMsgService : public VelmoraNames {
 public:
  explicit VelmoraTeamMsgService(VelmoraBase& v) : _v(v) {}

  engine::Routine QueryTeamMsg(bool requireSort, bool showWait);
  engine::Routine TeamChat(const std::string& content, bool showWait);
  engine::Routine RequestTeamHelp(int32_t helpLimit, bool showWait);
  engine::Routine GiveTeamHelp(const std::string& msgId, bool showWait);
  engine::Routine SendTeamWelfare(const std::string& id, bool showWait);
  engine::Routine ClaimTeamWelfare(const std::string& msgId, bool showWait);
  // At most once per second of game time: expires welfare offers of the board.
  void ExpireWelfare();

  // The board changed: tells the game and rewrites the board's cache.
  void _onTeamMsgChange();
  void _saveTeamMsgData();
  std::vector<TeamMsg> _loadTeamMsgData(std::string& md5);
  TeamMsg _convertTeamMsg(const velmora::TeamMsg* msg, int32_t msgIndex, bool& valid);
  VelmoraMsgParam _convertMsgParam(const std::string& text);
  static std::string _msgParam2Str(const VelmoraMsgParam& param);
  void _onGetTeamMsg(const std::string& md5, const std::vector<velmora::TeamMsg>* msgs, bool requireSort);
  // Acts on the board an operation's answer carries: 200 merges it, 1005 forgets the team.
  bool _takeBoardAnswer(const velmora::BoardResponse* res, const char* name, const char* successText);
  engine::Routine _queryTeamMsgBody(bool requireSort);
  engine::Routine _teamChatBody(std::string content);
  engine::Routine _requestTeamHelpBody(int32_t helpLimit);
  engine::Routine _giveTeamHelpBody(std::string msgId);
  engine::Routine _sendTeamWelfareBody(std::string id);
  engine::Routine _claimTeamWelfareBody(std::string msgId);
  TeamMsg _localMessage(VelmoraDefine::TeamMsgType type, const VelmoraMsgParam& param);
  // Claimed welfare offers, stored joined by "-".
  void _loadMsgClaimList();
  bool _isMsgClaimed(const std::string& id);
  void _claimMsg(const std::string& id);
  void _removeClaimMsg(const std::string& id);
  void _saveMsgClaimList();

  std::vector<TeamMsg> _teamMsgList;
  std::vector<velmora::TeamMsg> _teamRawMsgList;
  std::set<std::string> _givingHelp;  // message ids of gives under way
  std::string _teamMsgMd5;
  std::optional<std::vector<std::string>> _msgClaimedList;
  std::mutex _lockMutex;
  double _lastUpdateTime = 0;

 private:
  VelmoraBase& _v;
};

// Team battle, team treasure and the user's team flags.
class VelmoraTeamEventService : public VelmoraNames {
 public:
  explicit VelmoraTeamEventService(VelmoraBase& v) : _v(v) {}

  engine::Routine QueryTeamBattle(bool showWait);
  engine::Routine QueryHistoryTeamBattle(const std::string& battleId, bool showWait);
  engine::Routine QueryTeamTreasure(bool showWait);
  engine::Routine QueryHistoryTeamTreasure(const std::string& treasureId, bool showWait);
  engine::Routine CompleteTeamTreasure(const std::string& treasureId, bool showWait);
  engine::Routine QueryUserTeamData(bool showWait);
  TeamBattleInfo* GetBattleInfo();
  TeamTreasureInfo* GetTreasureInfo();
  void ClearUserTeamData();
  // Reads the events' cache files.
  void LoadCaches();

  engine::Routine _queryTeamBattleBody(std::optional<std::string> battleId);
  engine::Routine _queryTeamTreasureBody(std::optional<std::string> treasureId);
  engine::Routine _completeTeamTreasureBody(std::string treasureId);
  bool _treasureCompleted = false;
  engine::Routine _queryUserTeamDataBody();
  std::vector<VelmoraDefine::TeamBattleMemberData> _convertMembers(const std::vector<velmora::TeamBattleMemberInfo>& list,
                                                                   const char* failText);
  std::vector<VelmoraDefine::TeamBattleMemberData> _convertMemberTexts(const std::vector<std::string>& texts);
  std::vector<VelmoraDefine::TeamBattleTeamData> _convertTeamBattleTeamData(const std::vector<std::string>& texts);
  void _onGetTeamBattleInfo(const std::string& battleId, int64_t endTime,
                            std::optional<std::vector<VelmoraDefine::TeamBattleMemberData>> members,
                            std::optional<std::vector<VelmoraDefine::TeamBattleTeamData>> teams);
  void _saveTeamBattleInfo();
  std::optional<TeamBattleInfo> _loadTeamBattleInfo();
  void _onGetTeamTreasureInfo(const std::string& treasureId, int64_t endTime, int32_t level, int32_t score,
                              std::optional<std::vector<VelmoraDefine::TeamTreasureMemberData>> members);
  void _saveTeamTreasureInfo();
  std::optional<TeamTreasureInfo> _loadTeamTreasureInfo();
  void _saveUserTeamData();
  std::optional<UserTeamData> _loadUserTeamData();

  std::optional<TeamBattleInfo> _teamBattleInfo;
  std::optional<TeamTreasureInfo> _teamTreasureInfo;
  std::optional<UserTeamData> _userTeamData;

 private:
  VelmoraBase& _v;
};
