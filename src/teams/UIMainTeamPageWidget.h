#pragma once
// The team page (page 3 of the main view, UI_MAIN_TEAM_RECT). It shows one of four panels: no
// internet; teams not open yet; no team (the join tab with search and recommended teams, or the
// create form, TeamCreateSearch.cpp); the player's team (header, message list, chat and life
// requests, TeamMessageList.cpp). This file holds the shell: binding, the panel switch, the game
// events, when messages are queried, the per-second refresh, both lists' layout against the page
// and the bottom banner, and the drag forwarding that lets a sideways swipe on a list move pages.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/backend/client/TeamMessages.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/FrameTask.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IMainPage.h"
#include "src/teams/TeamVirtualList.h"

class PrefabTemplate;
class UICommonTeamBadge;
class TeamStatusOptions;
class TeamMinLevelOptions;
class UIMainTeamShowCoinAward;
class ITeamMsgNode;

class UIMainTeamPageWidgetBinder : public MainPageBase {
 public:
  using PathKind = ChildPathKind;
  using BoundPath = ChildPath;
  // Every child the page binds, with the component read there.
  static const std::vector<BoundPath>& AllPaths();

  void BindRoot() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* R(std::string_view path) { return binder_.Rect(path); }
  engine::RichText* T(std::string_view path) { return binder_.Get<engine::RichText>(path); }
  engine::GameObject* O(std::string_view path) { return binder_.Object(path); }
  engine::InputField* I(std::string_view path) { return binder_.Get<engine::InputField>(path); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override;
  ChildBinder binder_;
};

class UIMainTeamPageWidget : public UIMainTeamPageWidgetBinder {
 public:
  static constexpr float MessageRefreshInterval = 10.f;
  static constexpr float kDragThreshold = 0.05f;  // of the screen width
  static constexpr int kNameLimit = 11, kDescLimit = 30, kChatLimit = 150;
  static constexpr int kCreatePrice = 200;
  static constexpr int kHelpLimit = 5, kLifeBoxMax = 10, kHelpCoins = 2;
  static constexpr int64_t kRequestCooldown = 14400;  // seconds
  enum class Panel { Offline, NotOpen, NoTeam, Team };

  // ---- IMainPage
  void SetPageSize(glm::vec2 pageSize, glm::vec2 sizeWithTopInset) override;
  void Localize() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  void SetVisible(bool visible) override;
  void OnShown() override { QueryMessages(false, false); }
  void ApplyLayout() override;
  void Refresh() override { RefreshTeamState(); }

  // ---- the shell
  void SetHooks(bool on);
  void RefreshTeamState();
  void RefreshNetworkState();
  void RefreshOwnTeam();
  void QueryMessages(bool sorted, bool forced);
  Panel CurrentPanel() const;
  void ShowToast(const std::string& key, engine::Transform* anchor, engine::Args args = {});

  // ---- no-team panel (TeamCreateSearch.cpp)
  void OnCreateTabClick();
  void OnJoinTabClick();
  void RefreshTabs();
  void RandomBadge();
  void OnBrowseBadgeClick();
  void OnMinLevelNextClick();
  void OnCreateClick();
  void OnSearchClick();
  void StartSearch(const std::string& text);
  void EndSearch(bool clearInput);
  void LoadRecommendedTeams();
  void BuildTeamRows(bool search, const std::vector<velmora::TeamBaseInfo>* teams);
  void UpdateVisibleTeamRows();
  void OnTeamCreateSuccess();
  void OnSearchTeamEmpty();
  void LayoutRecommendList();

  // ---- team panel (TeamMessageList.cpp)
  void RefreshMessages(bool scrollToEnd);
  void RebuildMessageRows(const std::vector<VelmoraDefine::TeamMsg>* list, bool scrollToEnd);
  void UpdateVisibleMessageRows();
  void ScrollChatToBottom();
  void RefreshLifeRequestButton();
  void OnRequestLifeClick();
  void OnChatInputChanged(const std::string& text);
  void OnChatInputEnd(const std::string& text);
  void OnGiveTeamHelpOver(const std::string& messageId);
  void PlayHelpCoinAward(const std::string& messageId);
  // The kind of row a message shows as; -1: none (it takes no place).
  static int MessageKind(const VelmoraDefine::TeamMsg& m);

  // ---- read by tests and benchmarks
  bool createTab() const { return createTab_; }
  bool searchShown() const { return searchShown_; }
  bool online() const { return online_; }
  float nextQueryTime() const { return nextQueryTime_; }
  int messageQueries() const { return messageQueries_; }
  const TeamVirtualList& teamRows() const { return teamList_; }
  const TeamVirtualList& messageRows() const { return msgList_; }
  const std::vector<VelmoraDefine::TeamMsg>& shownMessages() const { return shownMsgs_; }
  size_t measuredRows() const { return measured_; }
  float teamRowHeight() const { return teamRowHeight_; }
  glm::vec2 recommendViewSize() const { return recommendView_; }
  glm::vec2 chatViewSize() const { return chatView_; }
  UICommonTeamBadge* createBadge() const;
  UICommonTeamBadge* ownBadge() const;
  TeamStatusOptions* statusOptions() const;
  TeamMinLevelOptions* minLevelOptions() const;
  engine::ScrollRect* recommendScroll() const { return recommendScroll_.GetAlive(); }
  engine::ScrollRect* chatScroll() const { return chatScroll_.GetAlive(); }
  engine::RectTransform* recommendContent() { return R(kRecommendContent); }
  engine::RectTransform* chatContent() { return R(kChatContent); }
  const FrameTaskRef& listTask() const { return teamListTask_; }
  std::vector<UIMainTeamShowCoinAward*> ActiveCoinMarks() const;

  static constexpr const char* kNoTeam = "has_internet_go/no_team_go";
  static constexpr const char* kTeamGo = "has_internet_go/team_go";
  static constexpr const char* kRecommendRect = "has_internet_go/no_team_go/team_join_go/team_recommend_rect";
  static constexpr const char* kRecommendSr = "has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_sr";
  // Shown when the backend recommends no team at all: the text and a button to the create tab.
  static constexpr const char* kRecommendEmpty =
      "has_internet_go/no_team_go/team_join_go/team_recommend_rect/team_recommend_empty_go";
  static constexpr const char* kRecommendContent =
      "has_internet_go/no_team_go/team_join_go/team_recommend_rect/recommend_team_sr/viewport/recommend_team_content_rect";
  static constexpr const char* kChatSr = "has_internet_go/team_go/team_chat_sr";
  static constexpr const char* kChatContent = "has_internet_go/team_go/team_chat_sr/viewport/team_chat_content_rect";
  static constexpr const char* kFuncRect = "has_internet_go/team_go/team_func_rect";
  static constexpr const char* kChatInput = "has_internet_go/team_go/team_func_rect/team_msg_input";
  static constexpr const char* kNameInput = "has_internet_go/no_team_go/team_create_go/bg/team_create_name_tinput";
  static constexpr const char* kDescInput = "has_internet_go/no_team_go/team_create_go/bg/team_create_desc_tinput";
  static constexpr const char* kSearchInput = "has_internet_go/no_team_go/team_join_go/team_search_rect/team_search_tinput";
  static constexpr const char* kCreateBtn = "has_internet_go/no_team_go/team_create_go/team_create_btn";
  static constexpr const char* kRequestBtn = "has_internet_go/team_go/team_func_rect/team_help_request_btn";
  static constexpr const char* kRequestDisableBtn = "has_internet_go/team_go/team_func_rect/team_help_request_disable_btn";

 protected:
  void OnBind() override;

 private:
  friend class TeamPageParts;
  void BindNoTeamPanel();
  void BindTeamPanel();
  void ForwardDrags(ZEventListener* l, bool chatList);
  void OnListDragStart(engine::PointerEventData& e, bool chatList);
  void OnListDrag(engine::PointerEventData& e, bool chatList);
  void OnListDragStop(engine::PointerEventData& e, bool chatList);
  ZEventListener* ListenerOf(engine::GameObject* go);
  void Click(std::string_view path, std::function<void(UIMainTeamPageWidget*)> fn);
  void FilterInput(engine::InputField* input, const std::string& text, bool setB);
  engine::Routine MessageQueryTask(bool sorted, bool forced);
  engine::Routine TeamListTask(std::string text);
  engine::Routine CreateTeamTask();
  engine::Component* MakeMessageNode(int kind, engine::RectTransform* content);
  float MeasureMessage(const VelmoraDefine::TeamMsg& m, int kind);
  UIMainTeamShowCoinAward* TakeCoinMark();
  engine::Canvas* PageCanvas() { return gameObject()->GetComponent<engine::Canvas>(); }

  bool bound_ = false, hooked_ = false;
  bool createTab_ = false, searchShown_ = false, online_ = true;
  FrameTaskRef teamListTask_, messageQueryTask_, createTask_;
  engine::Ref<engine::Component> createBadge_, ownBadge_, status_, minLevel_;
  engine::Ref<engine::ScrollRect> recommendScroll_, chatScroll_;
  glm::vec2 recommendView_{0.f}, chatView_{0.f};
  // Team rows: the listed teams and their virtual rows.
  std::shared_ptr<PrefabTemplate> teamRowTemplate_;
  float teamRowHeight_ = 0.f;
  std::vector<velmora::TeamBaseInfo> shownTeams_;
  TeamVirtualList teamList_;
  // Message rows: the messages that show a row, top to bottom (oldest first), and their rows.
  std::map<int, std::shared_ptr<PrefabTemplate>> msgTemplates_;
  std::map<int, engine::Ref<engine::Component>> measureNodes_;
  // Measured heights: a fixed kind's once; a chat row's by message id (per chat kind), for the
  // language they were measured in (another language empties them). Messages of the fixed kinds
  // already set on a measuring row, by id.
  std::map<int, float> kindHeights_;
  std::map<int, std::unordered_map<std::string, float>> chatHeights_;
  std::unordered_set<std::string> preparedMsgs_;
  int heightsLanguage_ = -1;
  std::vector<VelmoraDefine::TeamMsg> shownMsgs_;  // written over in place on each rebuild
  std::vector<TeamVirtualList::Row> msgRows_;
  TeamVirtualList msgList_;
  size_t measured_ = 0;
  std::vector<engine::Ref<UIMainTeamShowCoinAward>> coinMarks_;
  // Timers (engine time, seconds).
  float lastLifeRefresh_ = -1.f, lastNetCheck_ = -1.f, nextQueryTime_ = 0.f;
  int messageQueries_ = 0;
  int dragState_ = 0;  // 0 undecided, 1 vertical, 2 horizontal
  glm::vec2 dragStart_{0.f};
  int recommendScrollHook_ = 0, chatScrollHook_ = 0;
  int nameHook_ = 0, descHook_ = 0, searchHook_ = 0, chatHook_ = 0, chatEndHook_ = 0;
};

void RegisterTeamPage(ComponentRegistry& registry);
