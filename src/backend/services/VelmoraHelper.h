#pragma once
// The game's implementation of the service layer's hooks, and the single instance through which
// the game reaches the backend. The instance is the game context's (a VelmoraInstance there).
//
//   VelmoraHelper::GetInstance().Login(VelmoraDefine::LoginType::Device, false);
//
// A test puts its own implementation in place before the first use; it is registered as the made
// one would be, and Destroy drops it:
//   auto& fake = static_cast<FakeServices&>(
//       GameContext::Current().Add<VelmoraInstance>(std::make_unique<FakeServices>()).Get());
//   GameContext::Current().Destroy<VelmoraInstance>();
//
// The backend is chosen by the stored VelmoraInitDataIndex (0: the production settings); the test
// backends of the list are reached over plain HTTP and only in developer mode.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "src/backend/services/VelmoraBase.h"

class VelmoraHelper;

// The context's holder of the service layer's instance. Registered on arrival as the player
// layer's PlayerBackend and with UpdateMgr (priority 2); on leaving it takes itself off both.
class VelmoraInstance {
 public:
  VelmoraInstance() = default;
  explicit VelmoraInstance(std::unique_ptr<VelmoraHelper> instance);
  ~VelmoraInstance();
  VelmoraInstance(const VelmoraInstance&) = delete;
  VelmoraInstance& operator=(const VelmoraInstance&) = delete;
  VelmoraHelper& Get() const { return *instance_; }
  bool Has() const { return instance_ != nullptr; }

 private:
  friend class VelmoraHelper;
  void Register();
  std::unique_ptr<VelmoraHelper> instance_;
};

class VelmoraHelper : public VelmoraBase {
 public:
  // The single instance: made, initialised and registered with UpdateMgr (priority 2) on first use.
  static VelmoraHelper& GetInstance();
  static bool HasInstance();

  // The backends the developer tools choose from, by index: 0 none (the production settings),
  // 1 production, 2 the external test backend, 3 and 4 the local-network test backends.
  static std::vector<std::optional<InitData>> ServerList();

  // Refresh tasks of the team events: the running event while no id is kept, else the kept one.
  engine::Routine RefreshTeamBattle(bool showWaiting);
  engine::Routine RefreshTeamTreasure(bool showWaiting);
  // The player's team-event flags, when the player is in a team; ends at once otherwise.
  engine::Routine RefreshUserTeamData(bool showWaiting);

  // The number of mails of a type.
  int GetEmailCount(EmailType type);

  bool enableLog() override;
  std::optional<InitData> getInitData() override;
  std::string getCountryCode() override;
  std::string getVersionName() override;
  std::string getDeviceId() override;
  std::string getFacebookId() override { return std::string(); }
  std::string getAppleId() override { return std::string(); }
  std::string getName() override;
  engine::DateTime getNow() override;
  engine::DateTime getUtcNow() override;
  VelmoraMsgParam getTeamChatParam() override;
  VelmoraMsgParam getTeamHelpParam() override;
  VelmoraMsgParam getTeamWelfareParam(const std::string& welfareId) override;
  void showWaiting(bool show) override;
  void excuteCoroutine(engine::Routine task) override;
  void log(int type, const std::string& text) override;
  bool enableSaveData() override;
  bool enableTimeValid() override;
  bool onSync(LoginType, const VelmoraDefine::UserInfo&) override { return true; }
  void onLoginOver(bool) override {}
  void onSaveDataSending(VelmoraDataFields& fields) override;
  void onSaveDataOver(const VelmoraDefine::DataField& field, bool success) override;
  VelmoraDataFields saveDocumentExtras(const VelmoraDataFields& fields) override;
  void onQueryRankOver(bool success) override;
  void onQueryGroupOver(int category, bool success) override;
  void onSetLocalRankData(VelmoraData* data) override;
  void onSetLocalDataOfGroup(int category, VelmoraData* data) override;
  void onSetLocalDataOfTeamBattle(VelmoraDefine::TeamBattleInfo&) override {}
  void onSetLocalDataOfTeamTreasure(VelmoraDefine::TeamTreasureInfo&) override {}
  void reSortRank(std::vector<RankField>& list) override;
  void reSortGroup(int category, std::vector<RankField>& list) override;
  void reSortTeamGroup(std::vector<VelmoraDefine::TeamRankField>& list) override;
  void reSortTeamBattleTeam(std::vector<VelmoraDefine::TeamBattleTeamData>& list) override;
  void reSortTeamBattleMember(std::vector<VelmoraDefine::TeamBattleMemberData>& list) override;
  void reSortTeamTreasureMember(std::vector<VelmoraDefine::TeamTreasureMemberData>& list) override;
  void onSetFakeData(VelmoraData& data) override;
  void onSetFakeDataOfGroup(int category, VelmoraData& data) override;
  void onJoinTeamFull() override;
  void onCreateTeamOver(bool success) override;
  void onJoinTeamOver(bool success) override;
  void onEditTeamOver(bool success) override;
  void onAddTeamAdminOver(bool) override {}
  void onRemoveTeamAdminOver(bool) override {}
  void onLoseTeam() override;
  void onQueryTeamInfoOver(bool success) override;
  void onQueryTeamOver(bool) override {}
  void onSearchTeamOver(bool success) override;
  void onLeaveTeamOver(bool success) override;
  void onKickMemberOver(bool) override {}
  void onQueryTeamMsgOver(bool success, bool changed) override;
  void onTeamChatOver() override;
  void onTeamChatResult(bool success) override;
  void onRequestTeamHelpOver() override;
  void onRequestTeamHelpResult(bool success) override;
  void onGiveTeamHelpSending(const std::string& messageId) override;
  void onGiveTeamHelpOver(const std::string& messageId) override;
  void onGiveTeamHelpResult(bool success, const std::string& messageId) override;
  void onSendWelfareOver() override;
  void onSendWelfareResult(bool success) override;
  void onClaimWelfareOver(const std::string& messageId) override;
  void onClaimWelfareResult(bool) override {}
  void onQueryEmailOver(bool success) override;
  void onCompleteEmailOver() override;
  void onCompleteEmailResult(bool) override {}
  void onQueryTeamBattleResult(bool success) override;
  void onQueryHistoryTeamBattleResult(bool success) override;
  void onQueryTeamTreasureResult(bool) override {}
  void onQueryHistoryTeamTreasureResult(bool) override {}
  void onCompleteTeamTreasureResult(bool) override {}
  void onQueryUserTeamDataResult(bool success) override;
  void onTeamMsgChange(std::vector<TeamMsg>& list) override;
  void onSortTeamMsg(std::vector<TeamMsg>& list) override;
  void onRemoveExpiredMsg() override;

  // The coins for a life given to a teammate. They are paid with the backend's confirmation in one
  // write that drops the give from the pending gives (kept from before the request goes out), so
  // they are paid once whatever step a kill stops; a give of an earlier run whose answer was lost
  // is settled from the next board: paid when the board shows the life as given, dropped otherwise.
  static constexpr int kTeamHelpCoins = 2;
  static constexpr const char* kPendingGivesKey = "TeamHelpPendingGives";
  static std::vector<std::string> PendingGives();

 private:
  // After a creation or a join.
  void _onEnterTeam(bool creation);

  // Per team-event counter, the points that saves on their way carry.
  std::map<std::string, int32_t> _pendingInFlight;
};
