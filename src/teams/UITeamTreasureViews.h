/*
 * Declares the widgets, views and controllers behind the two screens. The small components (chest,
 * reward widget, member row) reach their children by path through a ChildBinder of their own,
 * while each view inherits a base that holds nothing but its paths. The ranking view keeps a
 * borrowed pointer to the treasure's data next to owned row records, and passes scrolling on to
 * its TeamRankRows member. The popup is given its mode and a follow-up value from outside and does
 * its waiting in a separate frame task.
 */
#pragma once
// The team treasure's screens: the event screen (ViewIds::TeamTreasureRank, template
// UI_TEAM_TREASURE_RANK) with the team's score bar and its three chests (UI_TEAM_TREASURE_BOX) over
// the ranking of the team's members (rows UI_TEAM_TREASURE_RANK_NODE with their reward widget
// UI_TEAM_TREASURE_RANK_AWARD, separators of the battle ranking), and the intro popup
// (ViewIds::TeamTreasure, UI_TEAM_TREASURE) in Play or Join mode.
#include <optional>
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "src/core/FrameTask.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/core/ids/view/TeamTreasure.h"
#include "src/player/items/ItemId.h"
#include "src/teams/TeamTreasureManager.h"
#include "src/teams/UITeamBattleRank.h"

// A forward declaration is enough here, because the ranking view only returns a pointer to the
// badge and stores it as a plain Component reference.
class UICommonTeamBadge;

// The prefab holds two parallel branches, valid_go and invalid_go, each with its own box picture,
// complete mark and count; the claim button exists in the valid branch alone. The paths below must
// follow the prefab's hierarchy exactly: the compiler cannot notice a renamed child, which shows
// up only when the path is looked up at run time.
class UITeamTreasureBox : public engine::Component {
 public:
  enum class State { Normal = 0, Claim = 1, Complete = 2, AllComplete = 3 };
  std::string Box1, Box2, Box3, Box1Open, Box2Open, Box3Open;

  void Init(int number, bool valid);
  void SetThreshold(int threshold);
  void SetClaimText();
  void SetState(State s);
  State state() const { return state_; }
  int number() const { return number_; }
  bool valid() const { return valid_; }

  engine::GameObject* valid_go() { return binder_.Object("valid_go"); }
  engine::UIImage* box_img() { return binder_.Get<engine::UIImage>("valid_go/box_img"); }
  engine::GameObject* complete_go() { return binder_.Object("valid_go/complete_go"); }
  engine::GameObject* claim_btn() { return binder_.Object("valid_go/claim_btn"); }
  engine::RichText* claim_tmpu() { return binder_.Get<engine::RichText>("valid_go/claim_btn/claim_tmpu"); }
  engine::GameObject* valid_count_go() { return binder_.Object("valid_go/valid_count_go"); }
  engine::RichText* valid_count_tmpu() { return binder_.Get<engine::RichText>("valid_go/valid_count_go/valid_count_tmpu"); }
  engine::GameObject* invalid_go() { return binder_.Object("invalid_go"); }
  engine::UIImage* invalid_box_img() { return binder_.Get<engine::UIImage>("invalid_go/invalid_box_img"); }
  engine::GameObject* invalid_complete_go() { return binder_.Object("invalid_go/invalid_complete_go"); }
  engine::GameObject* invalid_count_go() { return binder_.Object("invalid_go/invalid_count_go"); }
  engine::RichText* invalid_count_tmpu() {
    return binder_.Get<engine::RichText>("invalid_go/invalid_count_go/invalid_count_tmpu");
  }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  // Returns a reference, so the name has to live in something that outlasts the call, such as the
  // picture strings above; a temporary would dangle.
  const std::string& Sprite(bool open) const;
  ChildBinder binder_;
  // Until Init runs, the box answers as number 1, valid and in state Normal.
  int number_ = 1;
  bool valid_ = true;
  State state_ = State::Normal;
};

// Two branches, prop_rect and coin_rect, each have a picture and a text of their own, so one
// prefab can lay a reward out in two ways.
class UITeamTreasureRankAward : public engine::Component {
 public:
  void Init();
  void SetReward(const PropConfig& reward);
  void SetMaskable(bool maskable) { maskables_.Set(maskable); }
  engine::RectTransform* prop_rect() { return binder_.Rect("prop_rect"); }
  engine::UIImage* award_img() { return binder_.Get<engine::UIImage>("prop_rect/award_img"); }
  engine::RichText* award_cnt_tmpu() { return binder_.Get<engine::RichText>("prop_rect/award_cnt_tmpu"); }
  engine::RectTransform* coin_rect() { return binder_.Rect("coin_rect"); }
  engine::UIImage* coin_img() { return binder_.Get<engine::UIImage>("coin_rect/coin_img"); }
  engine::RichText* coin_tmpu() { return binder_.Get<engine::RichText>("coin_rect/coin_tmpu"); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
  teamrank::MaskableSet maskables_;
};

// A member's row is a component on its prefab and also an ITeamBattleRankRow, so list code can ask
// for its rectangle, its kind and its masking without knowing this class. The reward widget is
// held by reference and not found by path, so award() gives null before one is set and after it is
// destroyed.
class UITeamTreasureRankNode : public engine::Component, public ITeamBattleRankRow {
 public:
  std::string NormalBg, SelfBg, NormalStarBg, SelfStarBg;
  std::vector<std::string> RankImgs;

  void Init();
  // Everything the row shows arrives as arguments, so the row needs no pointer into the ranking
  // data and can be filled again for another member.
  void SetData(int rank, int portraitId, int frameId, const std::string& name, bool gold, int points, const PropConfig& reward,
               bool own);
  // The cast gives null when the object carries a plain Transform, so a row has to be made from a
  // prefab whose root has a RectTransform.
  engine::RectTransform* GetRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  void SetMaskable(bool maskable) override { maskables_.Set(maskable); }
  teamrank::RowKind GetKind() const override { return teamrank::RowKind::Member; }

  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::RectTransform* portrait_rect() { return binder_.Rect("portrait_rect"); }
  engine::RichText* rank_tmpu() { return binder_.Get<engine::RichText>("rank_tmpu"); }
  engine::UIImage* rank_img() { return binder_.Get<engine::UIImage>("rank_img"); }
  engine::RichText* name_txt() { return binder_.Get<engine::RichText>("name_rect/name_txt"); }
  engine::RichText* gold_name_txt() { return binder_.Get<engine::RichText>("name_rect/gold_name_txt"); }
  engine::RectTransform* award_pos_rect() { return binder_.Rect("award_pos_rect"); }
  engine::UIImage* battery_rect_img() { return binder_.Get<engine::UIImage>("battery_rect_img"); }
  engine::UIImage* battery_icon_img() { return binder_.Get<engine::UIImage>("battery_rect_img/battery_icon_img"); }
  engine::RichText* battery_tmpu() { return binder_.Get<engine::RichText>("battery_rect_img/battery_tmpu"); }
  UITeamTreasureRankAward* award() const { return award_.GetAlive(); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
  teamrank::MaskableSet maskables_;
  engine::Ref<UITeamTreasureRankAward> award_;
  teamrank::MemberLook look_;
};

// Paths only, no behaviour: a change in the prefab's hierarchy is made here and leaves the view's
// logic alone. The valid and the invalid bar are siblings, each with its own rectangle and image.
class UITeamTreasureRankViewBinder : public UIViewBase {
 public:
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("top_rect"); }
  engine::RichText* tittle_txt() { return Bind<engine::RichText>("top_rect/tittle/tittle_txt"); }
  engine::GameObject* close_btn() { return BindObject("top_rect/tittle/close_btn"); }
  engine::GameObject* info_btn() { return BindObject("top_rect/tittle/info_btn"); }
  engine::RectTransform* team_rect() { return Bind<engine::RectTransform>("team_rect"); }
  engine::RectTransform* logo_rect() { return Bind<engine::RectTransform>("team_rect/logo_rect"); }
  engine::RichText* team_name_tmpu() { return Bind<engine::RichText>("team_rect/team_name_tmpu"); }
  engine::RichText* battery_pro_tmpu() { return Bind<engine::RichText>("team_rect/battery_bg/battery_pro_tmpu"); }
  engine::RectTransform* battery_pro_valid_rect() { return Bind<engine::RectTransform>("team_rect/battery_pro_valid_rect"); }
  engine::UIImage* battery_pro() { return Bind<engine::UIImage>("team_rect/battery_pro_valid_rect/battery_pro"); }
  engine::RectTransform* battery_pro_invalid_rect() { return Bind<engine::RectTransform>("team_rect/battery_pro_invalid_rect"); }
  engine::UIImage* invalid_battery_pro() {
    return Bind<engine::UIImage>("team_rect/battery_pro_invalid_rect/invalid_battery_pro");
  }
  engine::RichText* all_complete_tmpu() { return Bind<engine::RichText>("team_rect/all_complete_tmpu"); }
  engine::RectTransform* rank_rect() { return Bind<engine::RectTransform>("rank_rect"); }
  engine::GameObject* rank_sr() { return BindObject("rank_rect/rank_sr"); }
  engine::RectTransform* rank_content_rect() {
    return Bind<engine::RectTransform>("rank_rect/rank_sr/viewport/rank_content_rect");
  }
  engine::RectTransform* sync_rect() { return Bind<engine::RectTransform>("sync_rect"); }
};

// Three sets of data live side by side: info_ points at the treasure's record, entries_ lists
// light wrappers and data_ holds owned values for the rows. ProgressFill maps a score linearly
// onto the bar: 0 of 100 gives 0.045, 50 gives 0.5225 and 100 gives 1, while 120 gives 1.191, so a
// caller that wants no more than a full bar has to limit the score itself.
class UITeamTreasureRankView : public UITeamTreasureRankViewBinder {
 public:
  using TeamTreasureInfo = VelmoraDefine::TeamTreasureInfo;
  using RowKind = teamrank::RowKind;
  static constexpr float kRefreshGap = 10.f;
  // A light entry that borrows: member and separatorKey both point at data owned elsewhere, so an
  // entry is good only as long as that data lives. member stays null unless it is set, so test it
  // before reading through it.
  struct ShowDataWrapper {
    RowKind kind = RowKind::Member;
    int rank = 0;
    const VelmoraDefine::TeamTreasureMemberData* member = nullptr;
    int separatorStyle = 0;
    const char* separatorKey = "";
    bool own = false;
  };
  // The owned counterpart of ShowDataWrapper: name, reward and key are copies, so a record stays
  // readable after the treasure data has been replaced.
  struct RowData {
    RowKind kind = RowKind::Member;
    int rank = 0;
    std::string name;
    PropConfig reward;
    int contribution = 0;
    bool own = false;
    int portraitId = 0, frameId = 0;
    bool gold = false;
    int separatorStyle = 0;
    std::string separatorKey;
    // Assigning a fresh record brings each field back to its default, so a field added later is
    // cleared too without a line here. Rank 7 with own set, for example, goes back to rank 0 and
    // false.
    void Dispose() { *this = RowData(); }
  };

  // The bar's fill for a score: a 4.5 % stub when empty; not capped.
  static float ProgressFill(float value, float max) { return value / max * 0.955f + 0.045f; }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnResize() override;

  void Layout();
  void ShowHeader();
  // Takes single values and not the treasure record, so the header can be drawn from values that
  // do not come from info_.
  void SetHeader(const std::string& name, const std::string& badge, int score, int level, bool banned);
  void RefreshChests(int score, const std::vector<int>& thresholds);
  void TweenProgress(const std::vector<int>& thresholds, float from, float to);
  void OnCloseClick();
  void OnInfoClick();
  void OnChestClick(int i);
  void OnClaimClick(int i);

  void BuildRows();
  void OnScroll() { rows_.OnScroll(); }
  // A member coroutine works through this, so it must not run on after the view is destroyed;
  // OpenTask is given a reference for that reason.
  engine::Routine SlideInTask();

  const TeamTreasureInfo* info() const { return info_; }
  UITeamTreasureBox* chest(int i, bool valid) const;
  const std::vector<ShowDataWrapper>& entries() const { return entries_; }
  const std::vector<RowData>& data() const { return data_; }
  const TeamRankRows& rows() const { return rows_; }
  UICommonTeamBadge* badge() const;
  bool opening() const { return open_.IsRunning(); }
  float nextRefresh() const { return nextRefresh_; }

 private:
  // Static, with the view passed as a reference that can go dead: a coroutine resumes on later
  // frames, when the view may be gone. After each wait the reference has to be asked again before
  // the view is touched.
  static engine::Routine OpenTask(engine::Ref<UITeamTreasureRankView> self);
  void CacheInfo();
  // Making and filling are separate steps: making needs only the kind, filling needs the row's
  // index. The common Component base is returned because member rows and separators are different
  // classes.
  engine::Component* MakeNode(RowKind kind, engine::RectTransform* content);
  void FillNode(engine::Component* node, size_t index);

  // Borrowed and null at first, so code using it has to cope with a view that has no treasure
  // data. infoId_ is an owned string and stays readable even if the record behind this pointer
  // goes away.
  const TeamTreasureInfo* info_ = nullptr;
  std::string infoId_;
  // Held under the base type because UICommonTeamBadge is an incomplete type in this header;
  // badge() gives it back under its own type.
  engine::Ref<engine::Component> badge_;
  std::vector<engine::Ref<UITeamTreasureBox>> valid_, invalid_;
  float barWidth_ = 0.f, inset_ = 0.f, nextRefresh_ = 0.f;
  // opening() asks this handle and nothing else, so an open task started without storing its
  // handle here would not count as opening.
  FrameTaskRef open_;
  engine::TweenPtr countUp_;
  TeamRankRows rows_;
  std::vector<ShowDataWrapper> entries_;
  std::vector<RowData> data_;
  float memberH_ = 0.f, sepH_ = 0.f;
  int scrollListener_ = 0;
};

class TeamTreasureRankViewController : public ViewController<UITeamTreasureRankView> {};

// Play and Join each have their own button and description in the same prefab, so a change of mode
// needs no other prefab.
class UITeamTreasureViewBinder : public UIViewBase {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle/tittle_tmpu"); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::RichText* play_desc_tmpu() { return Bind<engine::RichText>("main_rect/play_desc_tmpu"); }
  engine::RichText* join_desc_tmpu() { return Bind<engine::RichText>("main_rect/join_desc_tmpu"); }
  engine::GameObject* play_btn() { return BindObject("main_rect/play_btn"); }
  engine::RichText* play_tmpu() { return Bind<engine::RichText>("main_rect/play_btn/play_tmpu"); }
  engine::GameObject* join_btn() { return BindObject("main_rect/join_btn"); }
  engine::RichText* join_tmpu() { return Bind<engine::RichText>("main_rect/join_btn/join_tmpu"); }
  engine::GameObject* sync_go() { return BindObject("main_rect/sync_go"); }
};

// SetArgs only stores the mode and the follow-up value and redraws nothing. ApplyMode takes no
// arguments and has just the stored mode to go by, so on a view that is already open it has to be
// called after SetArgs.
class UITeamTreasureView : public UITeamTreasureViewBinder {
 public:
  using Mode = TeamTreasureMode;

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void SetArgs(Mode mode, int next) {
    mode_ = mode;
    next_ = next;
  }
  // Success is kept as 1 and failure as 2, which leaves the initial 0 to mean that no answer has
  // come yet; a bool could not tell that apart from a failure.
  void SetQueryResult(bool success) { queryResult_ = success ? 1 : 2; }
  void ApplyMode();
  void CloseAndOpenNext();
  void OnPlayClick();
  void OnJoinClick();
  Mode mode() const { return mode_; }
  int next() const { return next_; }
  bool syncing() const { return sync_.IsRunning(); }

 private:
  // Static and given a reference for the same reason as the ranking view's OpenTask: the wait can
  // outlast the popup.
  static engine::Routine SyncTask(engine::Ref<UITeamTreasureView> self);
  void StopSync();
  Mode mode_ = Mode::None;
  int next_ = 0, queryResult_ = 0;
  FrameTaskRef sync_;
};

// Unlike the ranking's empty controller, this one receives parameters, typed for
// UIViews::TeamTreasure, and has its own reaction to the popup being shown or hidden.
class TeamTreasureViewController : public ParamsViewController<UITeamTreasureView, UIViews::TeamTreasure> {
 public:
  void OnVisibleChanged(bool visible) override;

 protected:
  void OnParams(const Params& params) override;
};

void RegisterTeamTreasureViews(ComponentRegistry& registry);
