#pragma once
// The team info view (ViewIds::TeamInfo, template UI_TEAM_INFO; argument: the team id). Everything
// it shows comes from a fresh team query: badge, name, description, score, minimum level, weekly
// helps, status and the member list, virtualised over pooled UI_TEAM_INFO_NODE rows. The buttons
// and row actions follow the player's role: outsiders join, members leave, the leader and the
// co-leaders edit, the leader names and removes co-leaders and kicks, a co-leader kicks plain
// members. The backend decides every action; after each one the view shows what it answers.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/routine/Routine.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/backend/client/TeamMessages.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/TeamInfo.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"

class PrefabTemplate;
class UICommonTeamBadge;
class UITeamInfoNode;

struct TeamMemberData {
  std::string userId;
  VelmoraDefine::VelmoraData data;
  bool isSelf = false, isLeader = false, isCoLeader = false;
};

class UITeamInfoViewBinder : public UIViewBase {
 public:
  engine::GameObject* close_btn() { return BindObject("top_rect/close_btn"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("top_rect/tittle_tmpu"); }
  engine::RectTransform* team_base_info_rect() { return Bind<engine::RectTransform>("team_base_info_rect"); }
  engine::RectTransform* badget_pos_rect() { return Bind<engine::RectTransform>("team_base_info_rect/badget_pos_rect"); }
  engine::RichText* team_name_tmpu() { return Bind<engine::RichText>("team_base_info_rect/team_name_tmpu"); }
  engine::RichText* team_desc_tmpu() { return Bind<engine::RichText>("team_base_info_rect/team_desc_tmpu"); }
  engine::RichText* memebers_tmpu() { return Bind<engine::RichText>("team_base_info_rect/members/memebers_tmpu"); }
  engine::RichText* memebers_desc_tmpu() { return Bind<engine::RichText>("team_base_info_rect/members/memebers_desc_tmpu"); }
  engine::RichText* team_score_desc_tmpu() { return Bind<engine::RichText>("team_base_info_rect/info/team_score_desc_tmpu"); }
  engine::RichText* team_score_tmpu() { return Bind<engine::RichText>("team_base_info_rect/info/team_score_tmpu"); }
  engine::RichText* team_min_lv_desc_tmpu() { return Bind<engine::RichText>("team_base_info_rect/info/team_min_lv_desc_tmpu"); }
  engine::RichText* team_min_lv_tmpu() { return Bind<engine::RichText>("team_base_info_rect/info/team_min_lv_tmpu"); }
  engine::RichText* team_weekly_help_desc_tmpu() {
    return Bind<engine::RichText>("team_base_info_rect/info/team_weekly_help_desc_tmpu");
  }
  engine::RichText* team_weekly_help_tmpu() { return Bind<engine::RichText>("team_base_info_rect/info/team_weekly_help_tmpu"); }
  engine::RichText* team_status_desc_tmpu() { return Bind<engine::RichText>("team_base_info_rect/info/team_status_desc_tmpu"); }
  engine::RichText* team_status_tmpu() { return Bind<engine::RichText>("team_base_info_rect/info/team_status_tmpu"); }
  engine::GameObject* my_team_func_rect() { return BindObject("team_base_info_rect/my_team_func_rect"); }
  engine::GameObject* leave_btn() { return BindObject("team_base_info_rect/my_team_func_rect/leave_btn"); }
  engine::RichText* leave_tmpu() { return Bind<engine::RichText>("team_base_info_rect/my_team_func_rect/leave_btn/leave_tmpu"); }
  engine::GameObject* edit_btn() { return BindObject("team_base_info_rect/my_team_func_rect/edit_btn"); }
  engine::RichText* edit_tmpu() { return Bind<engine::RichText>("team_base_info_rect/my_team_func_rect/edit_btn/edit_tmpu"); }
  engine::GameObject* not_my_team_func_rect() { return BindObject("team_base_info_rect/not_my_team_func_rect"); }
  engine::GameObject* join_btn() { return BindObject("team_base_info_rect/not_my_team_func_rect/join_btn"); }
  engine::RichText* join_tmpu() { return Bind<engine::RichText>("team_base_info_rect/not_my_team_func_rect/join_btn/join_tmpu"); }
  engine::RectTransform* team_members_rect() { return Bind<engine::RectTransform>("team_members_rect"); }
  engine::ScrollRect* team_members_sr() { return Bind<engine::ScrollRect>("team_members_rect/team_members_sr"); }
  engine::RectTransform* team_members_content_rect() {
    return Bind<engine::RectTransform>("team_members_rect/team_members_sr/viewport/team_members_content_rect");
  }
  engine::GameObject* async_go() { return BindObject("async_go"); }
};

class UITeamInfoView : public UITeamInfoViewBinder {
 public:
  static constexpr float kHeaderMember = 674.f, kHeaderOther = 763.f;
  static constexpr float kMargin = 15.f, kSpacing = 10.f;
  static constexpr float kSlideIn = 0.4f, kSlideStagger = 0.05f;
  enum class QueryResult { Pending = 0, Success = 1, Failure = 2 };

  // One listed member: its place, where its row sits, and the node while the row is in sight.
  struct MemberRow {
    int rank = 0;
    TeamMemberData member;
    glm::vec2 position{0.f};
    engine::Ref<engine::Component> node;
    bool viewerIsLeader = false, viewerIsCoLeader = false;
    void Dispose() { *this = MemberRow{}; }
    void Fill();
    UITeamInfoNode* Node() const;
  };

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  void OnResize() override;

  void SetTeamId(const std::string& id) { teamId_ = id; }
  void SetQueryResult(bool success) { queryResult_ = success ? QueryResult::Success : QueryResult::Failure; }
  void ApplyEdit();
  void ReloadTeam();
  void Close();
  void OnJoinClick();
  void OnEditClick();
  void OnLeaveClick();
  void OnCloseClick();

  void StartRefresh();
  void StopRefresh();
  void RefreshMembers();
  void RefreshInfoLines();
  void LayoutPanels();
  void BuildRows(bool viewerIsLeader, bool viewerIsCoLeader);
  void UpdateVisibleRows();
  void OnScroll();
  void ShowMemberActions(size_t rowIndex);
  // The actions a viewer has on a member's row (kind, key); empty when none. The own row has none.
  static std::vector<std::pair<int, std::string>> ActionsFor(bool viewerIsLeader, bool viewerIsCoLeader,
                                                             const TeamMemberData& target);
  // Members of a team in display order (level, then weekly helps, both highest first, then id);
  // a member whose saved data does not read is left out and logged.
  static std::vector<TeamMemberData> ReadMembers(const velmora::Team& team, const std::string& me);

  // ---- for tests
  const std::string& teamId() const { return teamId_; }
  const std::vector<TeamMemberData>& members() const { return members_; }
  const std::vector<MemberRow>& rows() const { return rows_; }
  bool isMember() const { return isMember_; }
  bool busy() const { return busy_; }
  float rowHeight() const { return rowSize_.y; }
  UICommonTeamBadge* badge() const;

 private:
  engine::Routine RefreshTask();
  engine::Routine ReloadTaskBody();
  engine::Routine JoinTask();
  engine::Routine MemberActionTask(int action, std::string memberId);
  UITeamInfoNode* TakeNode();
  void ReleaseNode(UITeamInfoNode* node);
  void Pop(const std::string& key, const engine::Args& args = {});
  const velmora::Team* Shown() const;

  std::string teamId_;
  std::vector<TeamMemberData> members_;
  std::vector<MemberRow> rows_;
  std::vector<engine::Ref<engine::Component>> idle_;
  std::shared_ptr<PrefabTemplate> rowTemplate_;
  glm::vec2 rowSize_{1000.f, 170.f};
  engine::Ref<engine::Component> badge_;
  bool isMember_ = false;
  bool viewerIsLeader_ = false, viewerIsCoLeader_ = false;
  QueryResult queryResult_ = QueryResult::Pending;
  bool busy_ = false;
  float viewWidth_ = 1080.f;
  float lowerOffset_ = 0.f;
  bool lowerOffsetKept_ = false;
  FrameTaskRef refreshTask_;
  int scrollListener_ = 0;
};

class TeamInfoViewController : public ParamsViewController<UITeamInfoView, UIViews::TeamInfo> {
 public:
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};

void RegisterTeamInfoView(ComponentRegistry& registry);
