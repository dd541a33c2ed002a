#pragma once
// The game-side service layer over the backend client (velmora::VelmoraSdk): login and identity,
// saved data, server-ranked groups, server time and the local cache files. It is abstract: the
// game supplies the hooks (VelmoraHelper) and reaches the single instance, the game context's,
// through VelmoraHelper::GetInstance(), which also installs it as the player layer's PlayerBackend.
//
//   VelmoraBase& v = VelmoraHelper::GetInstance();
//   v.Login(VelmoraDefine::LoginType::Device, false);          // runs by itself; the routine waits
//   v.SaveData({VelmoraDefine::IntDataField{"Coin", 120}});      // fire and forget
//   FrameTask::Start(v.JoinGroup(1, start, end, true, 3, true, fields));
//
// Operations return a routine for the caller to run; their body starts at the call and goes on
// by itself (JoinGroup and QueryGroupMember start when first stepped). Results arrive through the
// hooks. Everything runs on the main thread; backend replies arrive when the game pumps the
// client (velmora::VelmoraSdk::Pump, once per frame).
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
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/FrameTask.h"
#include "src/core/IUpdatable.h"
#include "src/player/backend/PlayerBackend.h"

namespace velmora {
struct TopInfo;
struct TeamTopInfo;
struct UserEmail;
}  // namespace velmora

// A text kept in the key-value store under one key, read and written there each time; a key never
// written reads as "".
class StoredText {
 public:
  explicit StoredText(const char* key) : _key(key) {}
  std::string Get() const;
  operator std::string() const { return Get(); }
  bool empty() const { return Get().empty(); }
  void Set(const std::string& value);

 private:
  const char* _key;
};

// The group id of each group category, kept in the key-value store under
// "Velmora_GroupId_<category>"; empty = in no group of that category.
class GroupIdIndexer {
 public:
  std::string operator[](int category) const;
  void Set(int category, const std::string& groupId);
  static std::string Key(int category);
};

class VelmoraBase : public IUpdatable, public PlayerBackend {
 public:
  using LoginType = VelmoraDefine::LoginType;
  using InitData = VelmoraDefine::InitData;
  using VelmoraData = VelmoraDefine::VelmoraData;
  using RankField = VelmoraDefine::RankField;
  using TeamMsg = VelmoraDefine::TeamMsg;
  using VelmoraMsgParam = VelmoraDefine::VelmoraMsgParam;

  // Log types of the log hook.
  static constexpr int kLogError = 0;
  static constexpr int kLogWarning = 2;
  static constexpr int kLogInfo = 3;

  VelmoraBase();
  ~VelmoraBase() override;
  VelmoraBase(const VelmoraBase&) = delete;
  VelmoraBase& operator=(const VelmoraBase&) = delete;

  // Configures the client library and loads the caches. Called once after construction.
  void Init();
  // At most once per second of game time: expires welfare offers of the team board.
  void OnUpdate() override;

  // ---- Login, identity, strategy ids and server time
  engine::Routine Login(LoginType loginType, bool showWaiting);
  engine::Routine LoadStrategy(bool showWaiting);
  void Logout();
  engine::Routine QueryServerTime(bool showWait);
  std::optional<engine::DateTime> GetServerTime() const;
  engine::Routine ValidateTime(bool showWait, std::function<void(bool)> callback);
  static engine::DateTime ServerTimeToDateTime(int64_t serverMs);
  static int64_t DateTimeToServerTime(engine::DateTime t);

  std::string UserId() const;
  void SetUserId(const std::string& userId);
  // Lower-case hex MD5 of the user id: the player's public identity.
  const std::string& UserIdMD5();
  bool HasLogin() const { return !UserId().empty(); }

  // ---- Saved user data and server-ranked groups (0 graduate, 1 cup race, 2 sky race, 3 space mission)
  void SaveData(const VelmoraDataFields& fields) override;
  void SaveDataWithCallback(const VelmoraDataFields& fields) override;
  void SaveGroupData(int category, const VelmoraDataFields& fields) override;
  engine::Routine JoinGroup(int category, engine::DateTime start, engine::DateTime end, bool validateTime, int level,
                            bool showWaiting, VelmoraDataFields fields);
  engine::Routine QueryGroupMember(int category);
  // The live rows of the category's group, the player's row refreshed and re-sorted.
  std::vector<RankField>& GetGroupRankData(int category);
  // Forgets the category's rows, in memory and in the cache (a new race must not rank by an old one).
  void DropGroupRankData(int category);
  engine::Routine AddFakeData();
  engine::Routine AddFakeDataOfGroup(int category, engine::DateTime start, engine::DateTime end, int level);

  // The saved-user-data document {"userData":{...}} and the group document {...} of the fields.
  static std::string BuildSaveDocument(const VelmoraDataFields& fields);
  static std::string BuildGroupDocument(const VelmoraDataFields& fields);

  // A fresh random GUID, 36 characters, hyphenated, lower case.
  static std::string NewGuid();

  // ---- Leaderboards: Global and Local of players, Team and TeamLocal of teams. Each query starts
  // when first stepped; a type outside the four ends it at once.
  using RankType = VelmoraDefine::RankType;
  using TeamRankField = VelmoraDefine::TeamRankField;
  engine::Routine QueryRank(RankType rankType, bool showWaiting);
  engine::Routine QueryRank(bool playerOrTeam, bool showWaiting);
  engine::Routine QueryRank(bool showWaiting);
  // The live rows of a player board (Global, Local), the player's row refreshed and re-sorted.
  std::vector<RankField>& GetRank(RankType rankType);
  bool IsRankEmpty(RankType rankType);
  int GetRankMax(RankType rankType) const;
  // The live rows of a team board (Team, TeamLocal).
  std::vector<TeamRankField>& GetTeamRank(RankType rankType);

  // ---- Mail
  using EmailType = VelmoraDefine::EmailType;
  using EmailData = VelmoraDefine::EmailData;
  engine::Routine QueryEmail(bool showWait);
  engine::Routine CompleteEmail(const std::string& emailId, const std::string& data, bool showWait);
  std::vector<EmailData>& GetEmailListByType(EmailType type);

  // ---- Team membership. The team's id, badge and name live in the key-value store; the layer
  // writes them, everyone may read them.
  const StoredText& TeamId = _teamIdKey;
  const StoredText& TeamLogo = _teamLogoKey;
  const StoredText& TeamName = _teamNameKey;
  using Team = velmora::Team;
  using TeamBaseInfo = velmora::TeamBaseInfo;
  engine::Routine QueryTeam(bool showWait);
  engine::Routine SearchTeam(const std::string& name, bool showWait);
  engine::Routine QueryTeamInfo(const std::string& teamId, bool showWait);
  engine::Routine CreateTeam(const std::string& logo, const std::string& name, const std::string& desc, int32_t status,
                             int32_t minLevel, const std::string& data, bool showWait);
  engine::Routine EditTeam(const std::string& logo, const std::string& desc, int32_t status, int32_t minLevel,
                           bool showWait);
  engine::Routine JoinTeam(const std::string& teamId, bool showWaiting);
  engine::Routine LeaveTeam(bool showWait);
  engine::Routine KickTeamMember(const std::string& kickMemberMd5, bool showWait);
  engine::Routine AddTeamAdmin(const std::string& selectedMd5UserId, bool showWait);
  engine::Routine RemoveTeamAdmin(const std::string& selectedMd5UserId, bool showWait);
  std::vector<TeamBaseInfo>& GetTeamList() { return _teamList; }
  std::optional<Team>& GetMyTeamData() { return _myTeamData; }
  std::optional<Team>& GetTempTeamData() { return _tempTeamData; }

  // ---- Team messages: the board as shown, changed locally before each answer.
  engine::Routine QueryTeamMsg(bool requireSort, bool showWait);
  engine::Routine TeamChat(const std::string& content, bool showWait);
  engine::Routine RequestTeamHelp(int32_t helpLimit, bool showWait);
  engine::Routine GiveTeamHelp(const std::string& msgId, bool showWait);
  engine::Routine SendTeamWelfare(const std::string& id, bool showWait);
  engine::Routine ClaimTeamWelfare(const std::string& msgId, bool showWait);
  std::vector<TeamMsg>& GetTeamMsgList() { return _teamMsgList; }
  const std::string& TeamMsgMd5() const { return _teamMsgMd5; }

  // ---- Team battle, team treasure and the user's team flags. The event ids live in the store.
  StoredText TeamBattleId{VelmoraConfig::TeamBattleIdKey};
  StoredText TeamTreasureId{VelmoraConfig::TeamTreasureIdKey};
  using TeamBattleInfo = VelmoraDefine::TeamBattleInfo;
  using TeamTreasureInfo = VelmoraDefine::TeamTreasureInfo;
  using UserTeamData = VelmoraDefine::UserTeamData;
  engine::Routine QueryTeamBattle(bool showWait);
  engine::Routine QueryHistoryTeamBattle(const std::string& battleId, bool showWait);
  engine::Routine QueryTeamTreasure(bool showWait);
  engine::Routine QueryHistoryTeamTreasure(const std::string& treasureId, bool showWait);
  engine::Routine CompleteTeamTreasure(const std::string& treasureId, bool showWait);
  engine::Routine QueryUserTeamData(bool showWait);
  // None while the event's id is empty.
  TeamBattleInfo* GetBattleInfo();
  TeamTreasureInfo* GetTreasureInfo();
  std::optional<UserTeamData>& GetUserTeamData() { return _userTeamData; }
  void ClearUserTeamData();

  // Backend texts (team names, descriptions, chat lines, nicknames) as plain text for rich-text
  // labels: markup in them shows as written.
  static std::string DisplayText(const std::string& backendText);
  std::string CurrentTeamId() const override { return TeamId; }
  std::string CurrentTeamName() const override { return TeamName; }

  GroupIdIndexer GroupId;

  // ---- The hooks the game implements, in slot order.
  virtual bool enableLog() = 0;
  virtual std::optional<InitData> getInitData() = 0;
  virtual std::string getCountryCode() = 0;
  virtual std::string getVersionName() = 0;
  virtual std::string getDeviceId() = 0;
  virtual std::string getFacebookId() = 0;
  virtual std::string getAppleId() = 0;
  virtual std::string getName() = 0;
  virtual engine::DateTime getNow() = 0;
  virtual engine::DateTime getUtcNow() = 0;
  virtual VelmoraMsgParam getTeamChatParam() = 0;
  virtual VelmoraMsgParam getTeamHelpParam() = 0;
  virtual VelmoraMsgParam getTeamWelfareParam(const std::string& welfareId) = 0;
  virtual void showWaiting(bool show) = 0;
  virtual void excuteCoroutine(engine::Routine task) = 0;
  virtual void log(int type, const std::string& text) = 0;
  virtual bool enableSaveData() = 0;
  virtual bool enableTimeValid() = 0;
  virtual bool onSync(LoginType loginType, const VelmoraDefine::UserInfo& userInfo) = 0;
  virtual void onLoginOver(bool success) = 0;
  // A save with callback is about to go out: the hook may change the values it sends.
  virtual void onSaveDataSending(VelmoraDataFields& fields) {}
  // Once per field of a save with callback, with the value that was sent.
  virtual void onSaveDataOver(const VelmoraDefine::DataField& field, bool success) = 0;
  // Members the save document of a save with callback carries besides its fields (after
  // onSaveDataSending; no onSaveDataOver for them): the team events' sequence numbers.
  virtual VelmoraDataFields saveDocumentExtras(const VelmoraDataFields& fields) { return {}; }
  virtual void onQueryRankOver(bool success) = 0;
  virtual void onQueryGroupOver(int category, bool success) = 0;
  virtual void onSetLocalRankData(VelmoraData* data) = 0;
  virtual void onSetLocalDataOfGroup(int category, VelmoraData* data) = 0;
  virtual void onSetLocalDataOfTeamBattle(VelmoraDefine::TeamBattleInfo& info) = 0;
  virtual void onSetLocalDataOfTeamTreasure(VelmoraDefine::TeamTreasureInfo& info) = 0;
  virtual void reSortRank(std::vector<RankField>& list) = 0;
  virtual void reSortGroup(int category, std::vector<RankField>& list) = 0;
  virtual void reSortTeamGroup(std::vector<VelmoraDefine::TeamRankField>& list) = 0;
  virtual void reSortTeamBattleTeam(std::vector<VelmoraDefine::TeamBattleTeamData>& list) = 0;
  virtual void reSortTeamBattleMember(std::vector<VelmoraDefine::TeamBattleMemberData>& list) = 0;
  virtual void reSortTeamTreasureMember(std::vector<VelmoraDefine::TeamTreasureMemberData>& list) = 0;
  virtual void onSetFakeData(VelmoraData& data) = 0;
  virtual void onSetFakeDataOfGroup(int category, VelmoraData& data) = 0;
  virtual void onJoinTeamFull() = 0;
  virtual void onCreateTeamOver(bool success) = 0;
  virtual void onJoinTeamOver(bool success) = 0;
  virtual void onEditTeamOver(bool success) = 0;
  virtual void onAddTeamAdminOver(bool success) = 0;
  virtual void onRemoveTeamAdminOver(bool success) = 0;
  virtual void onLoseTeam() = 0;
  virtual void onQueryTeamInfoOver(bool success) = 0;
  virtual void onQueryTeamOver(bool success) = 0;
  virtual void onSearchTeamOver(bool success) = 0;
  virtual void onLeaveTeamOver(bool success) = 0;
  virtual void onKickMemberOver(bool success) = 0;
  virtual void onQueryTeamMsgOver(bool success, bool changed) = 0;
  virtual void onTeamChatOver() = 0;
  virtual void onTeamChatResult(bool success) = 0;
  virtual void onRequestTeamHelpOver() = 0;
  virtual void onRequestTeamHelpResult(bool success) = 0;
  virtual void onGiveTeamHelpOver(const std::string& messageId) = 0;
  virtual void onGiveTeamHelpResult(bool success, const std::string& messageId) = 0;
  virtual void onSendWelfareOver() = 0;
  virtual void onSendWelfareResult(bool success) = 0;
  virtual void onClaimWelfareOver(const std::string& messageId) = 0;
  virtual void onClaimWelfareResult(bool success) = 0;
  virtual void onQueryEmailOver(bool success) = 0;
  virtual void onCompleteEmailOver() = 0;
  virtual void onCompleteEmailResult(bool success) = 0;
  virtual void onQueryTeamBattleResult(bool success) = 0;
  virtual void onQueryHistoryTeamBattleResult(bool success) = 0;
  virtual void onQueryTeamTreasureResult(bool success) = 0;
  virtual void onQueryHistoryTeamTreasureResult(bool success) = 0;
  virtual void onCompleteTeamTreasureResult(bool success) = 0;
  virtual void onQueryUserTeamDataResult(bool success) = 0;
  virtual void onTeamMsgChange(std::vector<TeamMsg>& list) = 0;
  virtual void onSortTeamMsg(std::vector<TeamMsg>& list) = 0;
  virtual void onRemoveExpiredMsg() = 0;

  // Inspection (tests, debug panel).
  const std::string& CachePath() const { return _cachePath; }
  bool LoginRunning() const { return _loginMutex; }
  std::vector<TeamMsg>& TeamMsgList() { return _teamMsgList; }
  // The strategy id of a strategy name from the last fetch ("" when unknown).
  std::string StrategyIdOf(const std::string& name) const;

 protected:
  // The end of one running body: set however the body ended.
  struct TaskState {
    bool done = false;
  };
  using TaskStatePtr = std::shared_ptr<TaskState>;

  // Starts a body now, on the app's task host, and gives its state; the body's first step runs
  // inside this call.
  TaskStatePtr _startTask(engine::Routine body);
  // Keeps a routine started for the layer (through excuteCoroutine), so that it is stopped if the
  // layer goes first.
  void _track(FrameTaskRef task);
  // Runs `body` to its end, re-yielding its waits: an exception inside it is logged and ends it;
  // `state` is marked done on every exit (end, exception, stop).
  engine::Routine _guard(engine::Routine body, TaskStatePtr state, std::string name);
  // Waits for a running body, with the waiting overlay when asked.
  engine::Routine _taskRunner(TaskStatePtr state, bool showWaiting);

  // The folder of the layer's own files (its settings override and the cache folder).
  virtual std::string _dataFolder() const;

  // ---- log
  void _log(int type, const std::string& text);
  void _onHttpErr(const std::string& name, int code);

  // ---- login internals
  engine::Routine _loginBody(LoginType loginType);
  void _onLoginSuccess(LoginType loginType, const std::optional<std::string>& userId,
                       const std::optional<std::string>& data);
  // Answers whether a user id is stored, logging in by device first when none is.
  engine::Routine _checkUserId(std::shared_ptr<bool> ok);
  engine::Routine _fetchStrategyBody();
  engine::Routine _getStrategyId(std::string name, std::shared_ptr<std::string> id);
  engine::Routine _queryServerTimeBody();
  engine::Routine _validateTimeBody(std::shared_ptr<bool> valid, std::function<void(bool)> callback);

  // ---- saves and groups
  engine::Routine _saveDataBody(VelmoraDataFields fields, bool withCallback);
  engine::Routine _saveGroupDataBody(int category, VelmoraDataFields fields);
  engine::Routine _joinGroupBody(int category, engine::DateTime start, engine::DateTime end, bool validateTime,
                                 int level, VelmoraDataFields fields);
  engine::Routine _queryGroupMemberBody(int category);
  void _takeGroupMembers(int category, const std::optional<std::map<std::string, std::optional<std::string>>>& members);
  std::vector<RankField> _convertMembers(const std::vector<std::pair<std::string, std::string>>& members);
  std::vector<RankField> _readGroupCache(int category);
  engine::Routine _fakeLogin(std::shared_ptr<std::string> fakeUserId);
  engine::Routine _addFakeDataBody();
  engine::Routine _addFakeDataOfGroupBody(int category, engine::DateTime start, engine::DateTime end, int level);

  // ---- leaderboards
  engine::Routine _queryRankBody(std::vector<int32_t> categories);
  void _onGetRankData(RankType rankType, const std::vector<velmora::TopInfo>* list);
  void _saveRankData(RankType rankType, const std::vector<velmora::TopInfo>& list);
  std::vector<velmora::TopInfo> _loadTopInfo(RankType rankType);
  void _onGetTeamRankData(RankType rankType, const std::vector<velmora::TeamTopInfo>* list);
  void _saveTeamRankData(RankType rankType, const std::vector<velmora::TeamTopInfo>& list);
  std::vector<velmora::TeamTopInfo> _loadTeamTopInfo(RankType rankType);
  static std::string RankCacheName(RankType rankType);

  // ---- mail
  engine::Routine _queryEmailBody();
  engine::Routine _completeEmailBody(std::string emailId, std::string data);
  std::optional<EmailData> _convertEmail(const velmora::UserEmail& mail);
  void _saveEmailCache();
  std::vector<EmailData> _loadEmailCache(EmailType type);
  static std::string EmailCacheName(EmailType type);

  // ---- team membership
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
  // ---- team messages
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

  // ---- team events
  engine::Routine _queryTeamBattleBody(std::optional<std::string> battleId);
  engine::Routine _queryTeamTreasureBody(std::optional<std::string> treasureId);
  engine::Routine _completeTeamTreasureBody(std::string treasureId);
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

  // ---- cache files
  std::string _fileName2Path(const std::string& fileName);
  // Replaces the file whole: the content goes to a temporary file that is renamed over the old one.
  void _writeFile(const std::string& fileName, const std::string& content);
  std::string _readFile(const std::string& fileName);
  // A JSON cache file; a file that does not parse is logged and reads as none.
  std::optional<nlohmann::json> _readJsonFile(const std::string& fileName);
  static std::string GroupCacheName(int category);

  // ---- state
  std::map<int, std::vector<RankField>> _groupRankData;
  std::map<RankType, std::vector<RankField>> _rankData{{RankType::Global, {}}, {RankType::Local, {}}};
  std::map<RankType, int> _rankMax{{RankType::Global, 0}, {RankType::Local, 0}};
  std::map<RankType, std::vector<TeamRankField>> _teamRankData{{RankType::Team, {}}, {RankType::TeamLocal, {}}};
  std::map<EmailType, std::vector<EmailData>> _emailDict;
  std::optional<Team> _myTeamData;
  std::optional<Team> _tempTeamData;
  std::vector<TeamBaseInfo> _teamList;
  std::optional<TeamBattleInfo> _teamBattleInfo;
  std::optional<TeamTreasureInfo> _teamTreasureInfo;
  std::optional<UserTeamData> _userTeamData;
  std::vector<TeamMsg> _teamMsgList;
  std::vector<velmora::TeamMsg> _teamRawMsgList;
  std::set<std::string> _givingHelp;  // message ids of gives under way
  std::string _teamMsgMd5;
  std::optional<std::vector<std::string>> _msgClaimedList;
  std::map<std::string, std::string> _cachePathTable;
  std::string _cachePath;
  bool _loginMutex = false;
  // The logins waiting for `_loginMutex`, by their tickets in the order they came: the lock goes to
  // the first, so the requests behind the logins (the saves of a fresh start) keep their order.
  std::deque<uint64_t> _loginLine;
  uint64_t _loginNextTicket = 0;
  // The user id a device login of this run was answered with: a later device login finding it
  // still stored has nothing to ask (a start logs in once, whichever request came first).
  std::string _deviceLoginOf;
  // The saves of the player's data by their tickets in the order they were made: each is sent when
  // the ones before it have been answered, so the backend stores them in that order (a later value
  // is never overwritten by an earlier one that arrived late).
  std::deque<uint64_t> _saveLine;
  uint64_t _saveNextTicket = 0;
  std::mutex _lockMutex;
  mutable std::mutex _fetchStrategyIdMutex;
  double _lastUpdateTime = 0;
  mutable std::string _useIdMD5;
  mutable std::string _useIdMD5Of;  // the user id the cached digest belongs to
  std::optional<engine::DateTime> _serverTime;
  double _timeSinceStartupWhenGetServerTime = 0;

  // The empty record a row whose data does not parse gets.
  static inline const VelmoraData _defaultData{};
  // Strategy id by strategy name, guarded by _fetchStrategyIdMutex.
  std::map<std::string, std::string> _strategyIdDict;

 private:
  StoredText _teamIdKey{VelmoraConfig::TeamIdKey};
  StoredText _teamLogoKey{VelmoraConfig::TeamLogoKey};
  StoredText _teamNameKey{VelmoraConfig::TeamNameKey};
  // Bodies still running, stopped when the layer goes (tests make and drop layers).
  std::vector<FrameTaskRef> _running;
  // Lives as long as the layer: routines handed to callers hold it weakly.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
