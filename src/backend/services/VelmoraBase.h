#pragma once
// The game-side service layer over the backend client (velmora::VelmoraSdk): the facade over one
// service per area (VelmoraServices.h: login and identity, saved data and groups, leaderboards,
// mail, team, team messages, team events). It gives every operation by its name, forwarding to the
// area's service, and holds what the services share: the task host, the log and the cache files.
// It is abstract: the game supplies the hooks (VelmoraHooks, implemented by VelmoraHelper) and
// reaches the single instance, the game context's, through VelmoraHelper::GetInstance(), which also
// installs it as the player layer's PlayerBackend.
//
//   VelmoraHelper& v = VelmoraHelper::GetInstance();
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
#include "src/backend/services/VelmoraHooks.h"
#include "src/backend/services/VelmoraServices.h"
#include "src/core/FrameTask.h"
#include "src/core/IUpdatable.h"
#include "src/player/backend/PlayerBackend.h"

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

class VelmoraBase : public IUpdatable, public PlayerBackend, public VelmoraHooks {
 public:
  VelmoraBase();
  ~VelmoraBase() override;
  VelmoraBase(const VelmoraBase&) = delete;
  VelmoraBase& operator=(const VelmoraBase&) = delete;

  // Configures the client library and loads the caches. Called once after construction.
  void Init();
  // At most once per second of game time: expires welfare offers of the team board.
  void OnUpdate() override { _teamMsg.ExpireWelfare(); }

  // ---- Login, identity, strategy ids and server time
  engine::Routine Login(LoginType loginType, bool showWaiting) { return _login.Login(loginType, showWaiting); }
  engine::Routine LoadStrategy(bool showWaiting) { return _login.LoadStrategy(showWaiting); }
  void Logout() { _login.Logout(); }
  engine::Routine QueryServerTime(bool showWait) { return _login.QueryServerTime(showWait); }
  std::optional<engine::DateTime> GetServerTime() const { return _login.GetServerTime(); }
  engine::Routine ValidateTime(bool showWait, std::function<void(bool)> callback) {
    return _login.ValidateTime(showWait, std::move(callback));
  }
  static engine::DateTime ServerTimeToDateTime(int64_t serverMs);
  static int64_t DateTimeToServerTime(engine::DateTime t);

  std::string UserId() const { return _login.UserId(); }
  void SetUserId(const std::string& userId) { _login.SetUserId(userId); }
  // Lower-case hex MD5 of the user id: the player's public identity.
  const std::string& UserIdMD5() { return _login.UserIdMD5(); }
  bool HasLogin() const { return !UserId().empty(); }

  // ---- Saved user data and server-ranked groups (0 graduate, 1 cup race, 2 sky race, 3 space mission)
  void SaveData(const VelmoraDataFields& fields) override { _saveData.SaveData(fields); }
  void SaveDataWithCallback(const VelmoraDataFields& fields) override { _saveData.SaveDataWithCallback(fields); }
  void SaveGroupData(int category, const VelmoraDataFields& fields) override { _saveData.SaveGroupData(category, fields); }
  engine::Routine JoinGroup(int category, engine::DateTime start, engine::DateTime end, bool validateTime, int level,
                            bool showWaiting, VelmoraDataFields fields) {
    return _saveData.JoinGroup(category, start, end, validateTime, level, showWaiting, std::move(fields));
  }
  engine::Routine QueryGroupMember(int category) { return _saveData.QueryGroupMember(category); }
  // The live rows of the category's group, the player's row refreshed and re-sorted.
  std::vector<RankField>& GetGroupRankData(int category) { return _saveData.GetGroupRankData(category); }
  // Forgets the category's rows, in memory and in the cache (a new race must not rank by an old one).
  void DropGroupRankData(int category) { _saveData.DropGroupRankData(category); }
  engine::Routine AddFakeData() { return _saveData.AddFakeData(); }
  engine::Routine AddFakeDataOfGroup(int category, engine::DateTime start, engine::DateTime end, int level) {
    return _saveData.AddFakeDataOfGroup(category, start, end, level);
  }

  // The saved-user-data document {"userData":{...}} and the group document {...} of the fields.
  static std::string BuildSaveDocument(const VelmoraDataFields& fields);
  static std::string BuildGroupDocument(const VelmoraDataFields& fields);

  // A fresh random GUID, 36 characters, hyphenated, lower case.
  static std::string NewGuid();

  // ---- Leaderboards: Global and Local of players, Team and TeamLocal of teams. Each query starts
  // when first stepped; a type outside the four ends it at once.
  engine::Routine QueryRank(RankType rankType, bool showWaiting) { return _rank.QueryRank(rankType, showWaiting); }
  engine::Routine QueryRank(bool playerOrTeam, bool showWaiting) { return _rank.QueryRank(playerOrTeam, showWaiting); }
  engine::Routine QueryRank(bool showWaiting) { return _rank.QueryRank(showWaiting); }
  // The live rows of a player board (Global, Local), the player's row refreshed and re-sorted.
  std::vector<RankField>& GetRank(RankType rankType) { return _rank.GetRank(rankType); }
  bool IsRankEmpty(RankType rankType) { return _rank.IsRankEmpty(rankType); }
  int GetRankMax(RankType rankType) const { return _rank.GetRankMax(rankType); }
  // The live rows of a team board (Team, TeamLocal).
  std::vector<TeamRankField>& GetTeamRank(RankType rankType) { return _rank.GetTeamRank(rankType); }

  // ---- Mail
  engine::Routine QueryEmail(bool showWait) { return _email.QueryEmail(showWait); }
  engine::Routine CompleteEmail(const std::string& emailId, const std::string& data, bool showWait) {
    return _email.CompleteEmail(emailId, data, showWait);
  }
  std::vector<EmailData>& GetEmailListByType(EmailType type) { return _email.GetEmailListByType(type); }

  // ---- Team membership. The team's id, badge and name live in the key-value store; the layer
  // writes them, everyone may read them.
  const StoredText& TeamId = _teamIdKey;
  const StoredText& TeamLogo = _teamLogoKey;
  const StoredText& TeamName = _teamNameKey;
  engine::Routine QueryTeam(bool showWait) { return _team.QueryTeam(showWait); }
  engine::Routine SearchTeam(const std::string& name, bool showWait) { return _team.SearchTeam(name, showWait); }
  engine::Routine QueryTeamInfo(const std::string& teamId, bool showWait) { return _team.QueryTeamInfo(teamId, showWait); }
  engine::Routine CreateTeam(const std::string& logo, const std::string& name, const std::string& desc, int32_t status,
                             int32_t minLevel, const std::string& data, bool showWait) {
    return _team.CreateTeam(logo, name, desc, status, minLevel, data, showWait);
  }
  engine::Routine EditTeam(const std::string& logo, const std::string& desc, int32_t status, int32_t minLevel, bool showWait) {
    return _team.EditTeam(logo, desc, status, minLevel, showWait);
  }
  engine::Routine JoinTeam(const std::string& teamId, bool showWaiting) { return _team.JoinTeam(teamId, showWaiting); }
  engine::Routine LeaveTeam(bool showWait) { return _team.LeaveTeam(showWait); }
  engine::Routine KickTeamMember(const std::string& kickMemberMd5, bool showWait) {
    return _team.KickTeamMember(kickMemberMd5, showWait);
  }
  engine::Routine AddTeamAdmin(const std::string& selectedMd5UserId, bool showWait) {
    return _team.AddTeamAdmin(selectedMd5UserId, showWait);
  }
  engine::Routine RemoveTeamAdmin(const std::string& selectedMd5UserId, bool showWait) {
    return _team.RemoveTeamAdmin(selectedMd5UserId, showWait);
  }
  std::vector<TeamBaseInfo>& GetTeamList() { return _team._teamList; }
  std::optional<Team>& GetMyTeamData() { return _team._myTeamData; }
  std::optional<Team>& GetTempTeamData() { return _team._tempTeamData; }

  // ---- Team messages: the board as shown, changed locally before each answer.
  engine::Routine QueryTeamMsg(bool requireSort, bool showWait) { return _teamMsg.QueryTeamMsg(requireSort, showWait); }
  engine::Routine TeamChat(const std::string& content, bool showWait) { return _teamMsg.TeamChat(content, showWait); }
  engine::Routine RequestTeamHelp(int32_t helpLimit, bool showWait) { return _teamMsg.RequestTeamHelp(helpLimit, showWait); }
  engine::Routine GiveTeamHelp(const std::string& msgId, bool showWait) { return _teamMsg.GiveTeamHelp(msgId, showWait); }
  engine::Routine SendTeamWelfare(const std::string& id, bool showWait) { return _teamMsg.SendTeamWelfare(id, showWait); }
  engine::Routine ClaimTeamWelfare(const std::string& msgId, bool showWait) { return _teamMsg.ClaimTeamWelfare(msgId, showWait); }
  std::vector<TeamMsg>& GetTeamMsgList() { return _teamMsg._teamMsgList; }
  const std::string& TeamMsgMd5() const { return _teamMsg._teamMsgMd5; }

  // ---- Team battle, team treasure and the user's team flags. The event ids live in the store.
  StoredText TeamBattleId{VelmoraConfig::TeamBattleIdKey};
  StoredText TeamTreasureId{VelmoraConfig::TeamTreasureIdKey};
  engine::Routine QueryTeamBattle(bool showWait) { return _teamEvent.QueryTeamBattle(showWait); }
  engine::Routine QueryHistoryTeamBattle(const std::string& battleId, bool showWait) {
    return _teamEvent.QueryHistoryTeamBattle(battleId, showWait);
  }
  engine::Routine QueryTeamTreasure(bool showWait) { return _teamEvent.QueryTeamTreasure(showWait); }
  engine::Routine QueryHistoryTeamTreasure(const std::string& treasureId, bool showWait) {
    return _teamEvent.QueryHistoryTeamTreasure(treasureId, showWait);
  }
  engine::Routine CompleteTeamTreasure(const std::string& treasureId, bool showWait) {
    return _teamEvent.CompleteTeamTreasure(treasureId, showWait);
  }
  // Whether the server confirmed the last chest claim sent.
  bool LastTreasureCompleted() const { return _teamEvent._treasureCompleted; }
  engine::Routine QueryUserTeamData(bool showWait) { return _teamEvent.QueryUserTeamData(showWait); }
  // None while the event's id is empty.
  TeamBattleInfo* GetBattleInfo() { return _teamEvent.GetBattleInfo(); }
  TeamTreasureInfo* GetTreasureInfo() { return _teamEvent.GetTreasureInfo(); }
  std::optional<UserTeamData>& GetUserTeamData() { return _teamEvent._userTeamData; }
  void ClearUserTeamData() { _teamEvent.ClearUserTeamData(); }

  // Backend texts (team names, descriptions, chat lines, nicknames) as plain text for rich-text
  // labels: markup in them shows as written.
  static std::string DisplayText(const std::string& backendText);
  std::string CurrentTeamId() const override { return TeamId; }
  std::string CurrentTeamName() const override { return TeamName; }

  GroupIdIndexer GroupId;

  // Inspection (tests, debug panel).
  const std::string& CachePath() const { return _cachePath; }
  bool LoginRunning() const { return _login._loginMutex; }
  std::vector<TeamMsg>& TeamMsgList() { return _teamMsg._teamMsgList; }
  // The strategy id of a strategy name from the last fetch ("" when unknown).
  std::string StrategyIdOf(const std::string& name) const { return _login.StrategyIdOf(name); }

  // The cache file names of a board, a mail type and a group category.
  static std::string RankCacheName(RankType rankType);
  static std::string EmailCacheName(EmailType type);
  static std::string GroupCacheName(int category);

 protected:
  friend class VelmoraLoginService;
  friend class VelmoraSaveDataService;
  friend class VelmoraRankService;
  friend class VelmoraEmailService;
  friend class VelmoraTeamService;
  friend class VelmoraTeamMsgService;
  friend class VelmoraTeamEventService;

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

  // ---- cache files
  std::string _fileName2Path(const std::string& fileName);
  // Replaces the file whole: the content goes to a temporary file that is renamed over the old one.
  void _writeFile(const std::string& fileName, const std::string& content);
  std::string _readFile(const std::string& fileName);
  // A JSON cache file; a file that does not parse is logged and reads as none.
  std::optional<nlohmann::json> _readJsonFile(const std::string& fileName);

  // The parts tests and the game's hooks reach by name.
  void _onLoseTeam() { _team._onLoseTeam(); }
  bool _isMsgClaimed(const std::string& id) { return _teamMsg._isMsgClaimed(id); }
  void _claimMsg(const std::string& id) { _teamMsg._claimMsg(id); }
  TeamMsg _convertTeamMsg(const velmora::TeamMsg* msg, int32_t msgIndex, bool& valid) {
    return _teamMsg._convertTeamMsg(msg, msgIndex, valid);
  }

  // The empty record a row whose data does not parse gets.
  static inline const VelmoraData _defaultData{};

 private:
  std::map<std::string, std::string> _cachePathTable;
  std::string _cachePath;
  StoredText _teamIdKey{VelmoraConfig::TeamIdKey};
  StoredText _teamLogoKey{VelmoraConfig::TeamLogoKey};
  StoredText _teamNameKey{VelmoraConfig::TeamNameKey};
  // The services, one per area. They go after the bodies they run have been stopped.
  VelmoraLoginService _login{*this};
  VelmoraSaveDataService _saveData{*this};
  VelmoraRankService _rank{*this};
  VelmoraEmailService _email{*this};
  VelmoraTeamService _team{*this};
  VelmoraTeamMsgService _teamMsg{*this};
  VelmoraTeamEventService _teamEvent{*this};
  // Bodies still running, stopped when the layer goes (tests make and drop layers).
  std::vector<FrameTaskRef> _running;
  // Lives as long as the layer: routines handed to callers hold it weakly.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

 protected:
  // The player boards' sizes (tests set them).
  std::map<RankType, int>& _rankMax = _rank._rankMax;
};
