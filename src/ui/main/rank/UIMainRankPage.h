/*
 * Splits a leaderboard into layers: binder classes reach template children by path, tab and row
 * components build on them, slot records carry one entry each, and the page ties these together.
 * An entry's data and target position live in its slot, so they outlast the row view, which is
 * borrowed from a queue and given back. Players and teams have parallel state (slots, view queue,
 * template, row size, own row), and two flags say which board is chosen. A table of times, one per
 * query key, spaces out the requests.
 */
#pragma once
// The rank page (page 1 of the main view, UI_MAIN_RANK_RECT): the player and team leaderboards that
// the service layer caches, each global or local, in a virtualised list. Every board entry has a
// pooled slot record; only slots in sight hold a row view (UI_MAIN_RANK_NODE), recycled through a
// queue. The player's own row stays pinned to the bottom edge while its place is below the view.
//
// Its rows: UIMainRankNodeWidget (one player) and UIMainRankingTabNode (the global / local tab).
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PoolQueue.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IMainPage.h"

// Declaring these two is enough here: one appears only as a pointer, the other only inside
// shared_ptr, which accepts an incomplete type. Code that uses their members needs the full
// headers.
class UIPortraitNode;
class PrefabTemplate;

// ---- the global / local tab ----

class UIMainRankingTabNodeBinder : public engine::Component {
 public:
  static constexpr const char* kNormal = "normal_go";
  static constexpr const char* kSelect = "select_go";
  static constexpr const char* kShow = "show_tmpu";
  // Gives the binder the object from which the child paths are resolved, so it has to run before
  // the accessors below are used.
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::GameObject* normal_go() { return binder_.Object(kNormal); }
  engine::GameObject* select_go() { return binder_.Object(kSelect); }
  engine::RichText* show_tmpu() { return binder_.Get<engine::RichText>(kShow); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  // A subclass that overrides OnDestroy() must call this version too, otherwise Forget() is
  // skipped and the binder keeps what it holds.
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIMainRankingTabNode : public UIMainRankingTabNodeBinder {
 public:
  bool IsGlobal = true;
  void Init(bool isGlobal);
  void Localize() { RefreshCaption(); }
  void RefreshCaption();
  // The argument tells which side is selected, not whether this tab is; IsGlobal is the tab's own
  // side to compare it with.
  void SetSelected(bool globalSelected);
};

// ---- one player row ----

class UIMainRankNodeWidgetBinder : public engine::Component {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kPortrait = "portrait_rect";
  static constexpr const char* kRankText = "rank_tmpu";
  static constexpr const char* kRankImg = "rank_img";
  static constexpr const char* kName = "name_rect";
  // The slash steps down one level: both name labels hang under name_rect, as round_tmpu does
  // under round_rect_img, so moving or hiding the parent takes them along.
  static constexpr const char* kNameText = "name_rect/name_txt";
  static constexpr const char* kGoldName = "name_rect/gold_name_txt";
  static constexpr const char* kTeamName = "team_name_tmpu";
  static constexpr const char* kRound = "round_rect_img";
  static constexpr const char* kRoundText = "round_rect_img/round_tmpu";
  static constexpr const char* kLevelDesc = "level_desc_tmpu";
  static constexpr const char* kLevel = "level_tmpu";

  void BindRoot() { binder_.SetRoot(gameObject()); }
  // Null when the object carries a plain transform instead of a RectTransform, so check the result
  // before use.
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>(kBg); }
  engine::RectTransform* portrait_rect() { return binder_.Rect(kPortrait); }
  engine::RichText* rank_tmpu() { return binder_.Get<engine::RichText>(kRankText); }
  engine::UIImage* rank_img() { return binder_.Get<engine::UIImage>(kRankImg); }
  engine::RectTransform* name_rect() { return binder_.Rect(kName); }
  engine::RichText* name_txt() { return binder_.Get<engine::RichText>(kNameText); }
  // Returned as an object, unlike name_txt(): it can be switched on and off directly, but setting
  // its text means fetching the component first.
  engine::GameObject* gold_name_txt() { return binder_.Object(kGoldName); }
  engine::RichText* team_name_tmpu() { return binder_.Get<engine::RichText>(kTeamName); }
  engine::UIImage* round_rect_img() { return binder_.Get<engine::UIImage>(kRound); }
  engine::RichText* round_tmpu() { return binder_.Get<engine::RichText>(kRoundText); }
  engine::RichText* level_desc_tmpu() { return binder_.Get<engine::RichText>(kLevelDesc); }
  engine::RichText* level_tmpu() { return binder_.Get<engine::RichText>(kLevel); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIMainRankNodeWidget : public UIMainRankNodeWidgetBinder {
 public:
  // Sprite names set on the template; RankImgs[k] is the medal of rank k + 1.
  std::string NormalBg, SelfBg, NormalStarBg, SelfStarBg;
  // With three names, ranks 1 to 3 use indexes 0 to 2, while rank 4 has no entry and rank 0, the
  // default in a slot, would give -1. The index needs a range check before use.
  std::vector<std::string> RankImgs;

  void Bind();
  void Localize();
  // Names and team names come from the backend: they are shown as typed, never read as markup.
  void SetData(int rank, int rankMax, int portraitId, int frameId, const std::string& name, bool gold,
               const std::string& teamName, int level, int roundCount, bool isMe, bool showRound);
  UIPortraitNode* portrait() const;

 private:
  // A Ref rather than a raw pointer, so a portrait destroyed elsewhere reads as gone instead of
  // dangling.
  engine::Ref<engine::GameObject> portrait_;
};

// ---- slot records ----

class PlayerRankRow {
 public:
  int rank = 0;
  int rankMax = 0;
  VelmoraDefine::VelmoraData data;
  std::string encryptUserId, teamId, teamName;
  bool isMe = false;
  bool showRound = false;
  // Kept in the slot and not in the view, so the place of a row is known even while no view is
  // attached to it.
  glm::vec2 target{0.f};
  engine::Ref<UIMainRankNodeWidget> node;

  void Apply();
  // Overwriting with a default record resets all fields at once, including ones added later. The
  // reference to the view goes too, without the view being returned to any queue, so release it
  // first.
  void Dispose() { *this = PlayerRankRow(); }
};

class TeamRankRow {
 public:
  int rank = 0;
  glm::vec2 target{0.f};
  VelmoraDefine::TeamRankField field;
  // The row view shown for this slot (a component implementing ITeamRankRow), none out of sight.
  engine::Ref<engine::Component> node;
  void Dispose() { *this = TeamRankRow(); }
};

// ---- the page ----

class UIMainRankPageWidgetBinder : public MainPageBase {
 public:
  // Every bound path and the component read there.
  using PathKind = ChildPathKind;
  using BoundPath = ChildPath;
  static const std::vector<BoundPath>& AllPaths();

  void BindRoot() { binder_.SetRoot(gameObject()); }
  // The three short accessors differ only in what they fetch at a path: the RectTransform, the
  // RichText or the object itself. Paths are plain strings, so a misspelt one compiles and shows
  // up only at run time.
  engine::RectTransform* R(const char* path) { return binder_.Rect(path); }
  engine::RichText* T(const char* path) { return binder_.Get<engine::RichText>(path); }
  engine::GameObject* O(const char* path) { return binder_.Object(path); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIMainRankPageWidget : public UIMainRankPageWidgetBinder {
 public:
  // These values are the keys of throttle_, so boards that map to the same key share one waiting
  // time.
  enum class RankQueryKey { All = 0, Player = 1, Team = 2, PlayerGlobal = 3, PlayerLocal = 4, TeamGlobal = 5, TeamLocal = 6 };
  enum class RankQueryMode { All = 0, PlayerTeam = 1, RankType = 2 };
  // How the boards are grouped into one query; set once, never changed.
  static constexpr RankQueryMode QueryMode = RankQueryMode::PlayerTeam;

  // With the default row height of 150, rows repeat every 160 units; ten rows with both margins
  // would take 15 + 10 * 150 + 9 * 10 + 15 = 1620.
  static constexpr float kTopMargin = 15.f, kBottomMargin = 15.f, kSpacing = 10.f;
  static constexpr float kScrollTween = 0.4f, kControlThreshold = 10.f, kControlHide = 3.f;
  // A double like the times in throttle_, so adding it to a large clock value does not round to
  // float precision.
  static constexpr double kQueryInterval = 60.0;
  static constexpr float kDragThreshold = 0.05f;

  void SetPageSize(glm::vec2 pageSize, glm::vec2 sizeWithTopInset) override;
  void Localize() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  void SetVisible(bool visible) override;
  void OnShown() override;
  void ApplyLayout() override;

  void SetListening(bool on);
  void RefreshTabs();
  void ShowRankData(bool showData, bool resetScroll);
  // The list comes as a pointer, which lets a missing board (null) be told apart from an empty
  // one.
  void BuildPlayerRows(const std::vector<VelmoraDefine::RankField>* list, int rankMax, bool resetScroll);
  void BuildTeamRows(const std::vector<VelmoraDefine::TeamRankField>* list, bool resetScroll);
  void LayoutPlayerRows();
  void LayoutTeamRows();
  void RequestRank();
  void UpdateScrollControls();
  void SetLoading(bool on);
  void SetTopControlShown(bool on);
  void SetBottomControlShown(bool on);
  void OnScroll();
  void OnRankDataResponse();
  void OnPlayerTabClick();
  void OnTeamTabClick();
  void OnRankingTabClick(bool isGlobal);
  void OnRankTypeChanged();
  void OnPageDragStart(engine::PointerEventData& e);
  void OnPageDrag(engine::PointerEventData& e);
  void OnPageDragStop(engine::PointerEventData& e);
  engine::Routine ScrollToEnd(bool top);
  engine::Routine PromptName();
  // The id is taken by value so the routine owns its copy and can still read it after the caller's
  // string is gone.
  engine::Routine OpenTeamInfo(std::string teamId);

  VelmoraDefine::RankType CurrentRankType() const;
  // Static, so the key depends on the board type and the constant QueryMode, not on the state of a
  // page.
  static RankQueryKey QueryKeyOf(VelmoraDefine::RankType type);

  // ---- read by tests ----
  const std::vector<PlayerRankRow*>& playerSlots() const { return playerSlots_; }
  const std::vector<TeamRankRow*>& teamSlots() const { return teamSlots_; }
  PlayerRankRow* ownPlayerSlot() const { return ownPlayer_; }
  size_t idlePlayerViews() const { return playerQueue_.size(); }
  size_t idleTeamViews() const { return teamQueue_.size(); }
  engine::RectTransform* content() { return R("ranking_sr/viewport/ranking_content_rect"); }
  engine::ScrollRect* scroll() const { return scroll_.GetAlive(); }
  float rowHeight() const { return playerRowSize_.y; }
  glm::vec2 viewSize() const { return viewSize_; }
  const std::vector<engine::Ref<UIMainRankingTabNode>>& tabs() const { return tabs_; }
  bool playerSelected() const { return playerSelected_; }
  bool globalSelected() const { return globalSelected_; }
  bool topControlShown() const { return topShown_; }
  bool bottomControlShown() const { return bottomShown_; }
  int queriesSent() const { return queriesSent_; }
  // A key with no entry reads as 0.0, meaning no wait has been recorded. find() is used because
  // operator[] would insert an entry and cannot be called on a const map.
  double ThrottleUntil(RankQueryKey key) const {
    auto it = throttle_.find(key);
    return it == throttle_.end() ? 0.0 : it->second;
  }

 protected:
  void OnBind() override;

 private:
  UIMainRankNodeWidget* TakePlayerNode();
  void ReleasePlayerNode(UIMainRankNodeWidget* node);
  // Team views travel as plain components, so the caller has to cast to ITeamRankRow to fill one;
  // player views keep their concrete type.
  engine::Component* TakeTeamNode();
  void ReleaseTeamNode(engine::Component* node);
  void ForwardPageDrags(ZEventListener* l);
  void OnPlayerRowClick(PlayerRankRow* slot);
  void CreateTab(bool isGlobal);
  engine::Canvas* PageCanvas();

  bool bound_ = false;
  engine::Ref<engine::ScrollRect> scroll_;
  glm::vec2 viewSize_{0.f};
  int dragState_ = 0;  // 0 undecided, 1 vertical, 2 horizontal
  glm::vec2 dragStart_{0.f};
  std::vector<PlayerRankRow*> playerSlots_;
  engine::PoolQueue<engine::Ref<UIMainRankNodeWidget>> playerQueue_;
  // Null means there is no own row. A raw pointer does not notice when its record is disposed or
  // reused for another entry, so it must be set afresh whenever the slots are rebuilt. The same
  // goes for ownTeam_.
  PlayerRankRow* ownPlayer_ = nullptr;
  float ownPlayerY_ = 0.f;
  std::vector<TeamRankRow*> teamSlots_;
  engine::PoolQueue<engine::Ref<engine::Component>> teamQueue_;
  std::shared_ptr<PrefabTemplate> teamRowTemplate_;
  TeamRankRow* ownTeam_ = nullptr;
  float ownTeamY_ = 0.f;
  std::shared_ptr<PrefabTemplate> playerRowTemplate_;
  // Starting values that stand until a size is assigned; rowHeight() reports the y of this one,
  // not of teamRowSize_.
  glm::vec2 playerRowSize_{1000.f, 150.f};
  glm::vec2 teamRowSize_{1000.f, 150.f};
  // Two independent flags give four boards; the page starts on the global player board.
  bool playerSelected_ = true, globalSelected_ = true;
  std::vector<engine::Ref<UIMainRankingTabNode>> tabs_;
  bool draggedThisFrame_ = false;
  float idleTime_ = 0.f;
  bool topShown_ = false, bottomShown_ = false;
  std::map<RankQueryKey, double> throttle_;
  int scrollListener_ = 0;
  int queriesSent_ = 0;
};

void RegisterMainRankPage(ComponentRegistry& registry);
