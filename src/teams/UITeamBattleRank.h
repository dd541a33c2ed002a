#pragma once
// The team battle's ranking widget (UI_TEAM_BATTLE_RANK_WIDGET), held by the battle screen and the
// result view: a team tab (all teams by contribution) and a member tab (the player's team by battle
// points, split by two separator rows). Rows are records of the shared virtual list; only rows in
// sight hold a node, pooled per kind. The player's own row sticks to the list's bottom edge while its
// place lies below the viewport, drawn last and unmasked.
//
//   rank->Init();
//   rank->SetSize(w, h, bottomInset);
//   rank->OnOpen();                        // team tab, list from the service layer's battle data
//   co_yield rank->SlideInTask();          // the rows' entrance
//
// TeamRankRows is the list logic both this widget and the treasure screen's member list run on.
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/view/ChildBinder.h"
#include "src/teams/TeamBattleManager.h"
#include "src/teams/TeamVirtualList.h"

class UICommonTeamBadge;
class UICommonCoinGroup;
class IPortraitWidget;

namespace teamrank {
enum class RowKind { Team = 0, Member = 1, Seperate = 2 };

// The root height of a template (its rect's height); 0 when it is missing.
float TemplateHeight(PrefabName name);
// Every maskable graphic under a node, gathered once so that switching the flag allocates nothing.
class MaskableSet {
 public:
  void Gather(engine::GameObject* root);
  void Set(bool maskable);

 private:
  std::vector<engine::Ref<engine::MaskableGraphic>> graphics_;
  int state_ = -1;
};
// A sprite of the catalogue by name; none for an empty or unknown name.
std::shared_ptr<engine::Sprite> SpriteOf(const std::string& name);
// The place as a badge (1..badges) or as a number.
void ShowPlace(engine::UIImage* img, engine::RichText* number, int rank, const std::vector<std::string>& badges);
// An award in a coin group: coins as the coin icon and a number, other items as their icon (fitted
// to the group's slot) and "x{0}".
void ShowAward(UICommonCoinGroup* group, const TeamBattleAward& award);
// Whether the gold portrait of a member's record is still on.
bool GoldOn(const VelmoraDefine::VelmoraData& d);

// A member row's head and name: the portrait made in the row's slot (at 0.6 scale) and the name as
// typed (never read as markup), shown plain or, while the gold portrait is on, as the gold name.
class MemberLook {
 public:
  void Init(engine::RectTransform* portraitSlot);
  void Show(engine::RichText* name, engine::RichText* goldName, int portraitId, int frameId, const std::string& text,
            bool gold, const engine::Color& color);

 private:
  IPortraitWidget* portrait_ = nullptr;
  engine::Ref<engine::GameObject> portraitGo_;
};

// The member list of a team ranking as list entries: one per member in the service's order (rank =
// place + 1, own by the player's id), then a separator (style 1, "TeamBattleNoContribution") before
// the first member without `points`, and one (style 2, `banKey`) before the first banned member.
// `Entry` is a list's own entry record with kind, rank, member, own and the separator's fields.
template <class Entry>
std::vector<Entry> MemberEntries(const std::vector<VelmoraDefine::TeamBattleMemberData>* members, const std::string& me,
                                 int32_t VelmoraDefine::VelmoraData::*points, const char* banKey) {
  using Member = VelmoraDefine::TeamBattleMemberData;
  std::vector<Entry> entries;
  if (members)
    for (size_t i = 0; i < members->size(); ++i) {
      const Member& m = (*members)[i];
      Entry e;
      e.kind = RowKind::Member;
      e.rank = static_cast<int>(i) + 1;
      e.member = &m;
      e.own = !me.empty() && me == m.userIdMd5;
      entries.push_back(e);
    }
  auto insertBefore = [&entries](auto pred, int style, const char* key) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.kind == RowKind::Member && pred(*e.member); });
    if (it == entries.end()) return;
    Entry sep;
    sep.kind = RowKind::Seperate;
    sep.separatorStyle = style;
    sep.separatorKey = key;
    entries.insert(it, sep);
  };
  insertBefore([points](const Member& m) { return !m.userData || (*m.userData).*points == 0; }, 1, "TeamBattleNoContribution");
  insertBefore([](const Member& m) { return m.isBan; }, 2, banKey);
  return entries;
}
}  // namespace teamrank

// What the list asks of a row node, whichever list it is in.
class ITeamBattleRankRow {
 public:
  virtual ~ITeamBattleRankRow() = default;
  virtual engine::RectTransform* GetRect() = 0;
  virtual void SetMaskable(bool maskable) = 0;
  virtual teamrank::RowKind GetKind() const = 0;
};

class TeamBattleRankRowBase : public engine::Component, public ITeamBattleRankRow {
 public:
  std::string NormalBg, SelfBg, NormalStarBg, SelfStarBg;
  std::vector<std::string> RankImgs;

  engine::RectTransform* GetRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  void SetMaskable(bool maskable) override { maskables_.Set(maskable); }
  const ChildBinder& binder() const { return binder_; }

  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::RichText* rank_tmpu() { return binder_.Get<engine::RichText>("rank_tmpu"); }
  engine::UIImage* rank_img() { return binder_.Get<engine::UIImage>("rank_img"); }
  engine::RichText* name_txt() { return binder_.Get<engine::RichText>("name_txt"); }
  engine::UIImage* shield_img() { return binder_.Get<engine::UIImage>("shield_img"); }
  engine::RichText* shields_tmpu() { return binder_.Get<engine::RichText>("shield_img/shields_tmpu"); }
  engine::UIImage* shield_icon_img() { return binder_.Get<engine::UIImage>("shield_img/shield_icon_img"); }
  engine::RectTransform* coin_group_pos_rect() { return binder_.Rect("coin_group_pos_rect"); }
  UICommonCoinGroup* award() const;

 protected:
  void InitCommon();
  void ShowAward(const TeamBattleAward& award);
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
  teamrank::MaskableSet maskables_;
  engine::Ref<engine::Component> award_;
};

class UITeamBattleRankTeamNode : public TeamBattleRankRowBase {
 public:
  void Init();
  void SetData(int rank, const std::string& logo, const std::string& name, const TeamBattleAward& award, int contribution,
               bool own);
  teamrank::RowKind GetKind() const override { return teamrank::RowKind::Team; }
  engine::RectTransform* logo_rect() { return binder_.Rect("logo_rect"); }
  UICommonTeamBadge* badge() const;

 private:
  engine::Ref<engine::Component> badge_;
};

class UITeamBattleRankMemberNode : public TeamBattleRankRowBase {
 public:
  void Init();
  void SetData(int rank, int portraitId, int frameId, const std::string& name, bool gold, const TeamBattleAward& award,
               int points, bool own);
  teamrank::RowKind GetKind() const override { return teamrank::RowKind::Member; }
  engine::RectTransform* portrait_rect() { return binder_.Rect("portrait_rect"); }
  engine::RichText* gold_name_txt() { return binder_.Get<engine::RichText>("gold_name_txt"); }

 private:
  teamrank::MemberLook look_;
};

class UITeamBattleRankSeperateNode : public engine::Component, public ITeamBattleRankRow {
 public:
  std::string NormalSp, NotParticipateSp;

  void Init();
  void SetData(int style, const std::string& key);
  engine::RectTransform* GetRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  void SetMaskable(bool maskable) override { maskables_.Set(maskable); }
  teamrank::RowKind GetKind() const override { return teamrank::RowKind::Seperate; }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::RichText* notice_tmpu() { return binder_.Get<engine::RichText>("notice_tmpu"); }
  const std::string& key() const { return key_; }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
  teamrank::MaskableSet maskables_;
  std::string key_;
};

// The list logic of both team rankings over the shared virtual list: layout with the top and bottom
// margins, the own row's pin, the viewport's bottom offset, binding the rows in sight, and the rows'
// slide-in.
class TeamRankRows {
 public:
  struct Binding {
    engine::Ref<engine::ScrollRect> scroll;
    engine::Ref<engine::RectTransform> scrollRect, viewport, content;
  };
  using Make = TeamVirtualList::Make;
  using Fill = TeamVirtualList::Fill;

  void Init(Binding binding, Make make, Fill fill);
  void SetInset(float inset) { inset_ = inset; }
  float inset() const { return inset_; }
  // Where the own row stops: its top at this content-relative y when the content is at 0.
  void SetPinLine(float pin) { pin_ = pin; }
  float pinLine() const { return pin_; }
  // Lays the rows out (own: the own row's index, or -1) and binds the rows in sight.
  void Layout(const std::vector<TeamVirtualList::Row>& rows, int own);
  void ForgetOwn() { own_ = -1; }
  void OnScroll();
  // Starts the slide-in; the caller waits for the sequence, then calls EndSlideIn.
  engine::SequencePtr StartSlideIn();
  void EndSlideIn();
  // Completes (or kills) a running slide-in.
  void KillSlideIn(bool complete);
  bool locked() const { return locked_; }

  const TeamVirtualList& list() const { return list_; }
  int own() const { return own_; }
  bool ownAtHome() const { return ownAtHome_; }
  float ownNaturalY() const { return ownY_; }
  float contentHeight() const { return contentHeight_; }
  float viewHeight() const;
  engine::RectTransform* content() const { return binding_.content.GetAlive(); }
  engine::ScrollRect* scroll() const { return binding_.scroll.GetAlive(); }

 private:
  Binding binding_;
  TeamVirtualList list_;
  float inset_ = 0.f, pin_ = 0.f, ownY_ = 0.f, contentHeight_ = 0.f;
  int own_ = -1;
  bool ownAtHome_ = false, locked_ = false;
  engine::SequencePtr slide_;
};

namespace teamrank {
// A member's record, an empty one when the service sent none.
const VelmoraDefine::VelmoraData& MemberData(const VelmoraDefine::TeamBattleMemberData& m);

// Lays the entries out as the list's rows: each entry's row data is reset and given the entry's
// kind, rank and own flag; a separator takes its style and key at `separatorHeight`, any other row
// is filled by `fill(entry, data)`, which returns the row's height. The first own row is pinned.
template <class Entry, class Data, class Fill>
void LayoutEntries(TeamRankRows& list, const std::vector<Entry>& entries, std::vector<Data>& data, float separatorHeight,
                   Fill fill) {
  data.resize(entries.size());
  std::vector<TeamVirtualList::Row> rows;
  rows.reserve(entries.size());
  int own = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    Data& d = data[i];
    d.Dispose();
    d.kind = e.kind;
    d.rank = e.rank;
    d.own = e.own;
    float h = separatorHeight;
    if (e.kind == RowKind::Seperate) {
      d.separatorStyle = e.separatorStyle;
      d.separatorKey = e.separatorKey;
    } else {
      h = fill(e, d);
    }
    if (e.own && own < 0) own = static_cast<int>(i);
    rows.push_back({static_cast<int>(e.kind), h});
  }
  list.Layout(rows, own);
}
}  // namespace teamrank

class UITeamBattleRank : public engine::Component {
 public:
  using RowKind = teamrank::RowKind;
  // One entry of the list, as built from the battle data.
  struct ShowDataWrapper {
    RowKind kind = RowKind::Team;
    int rank = 0;
    const VelmoraDefine::TeamBattleMemberData* member = nullptr;
    const VelmoraDefine::TeamBattleTeamData* team = nullptr;
    int separatorStyle = 0;
    const char* separatorKey = "";
    bool own = false;
  };
  // One row record's data (the list's records carry the index into these).
  struct RowData {
    RowKind kind = RowKind::Team;
    int rank = 0;
    std::string teamId, name, logo;
    TeamBattleAward award{0, 0, 0};
    int value = 0;
    bool own = false;
    int portraitId = 0, frameId = 0;
    bool gold = false;
    int separatorStyle = 0;
    std::string separatorKey;
    void Dispose() { *this = RowData(); }
  };

  void Init();
  void SetSize(float width, float height, float bottomInset);
  void Localize();
  void OnOpen();
  void OnClose();
  bool IsAnimating() const { return rows_.locked(); }
  void Rebuild();
  engine::Routine SlideInTask();
  void SelectTab(bool member);
  void RefreshTabs();
  void OnScroll() { rows_.OnScroll(); }
  void OnTeamRowClick(size_t index);

  bool memberTab() const { return memberTab_; }
  const std::vector<ShowDataWrapper>& entries() const { return entries_; }
  const std::vector<RowData>& data() const { return data_; }
  const TeamRankRows& rows() const { return rows_; }
  TeamRankRows& rows() { return rows_; }

  engine::GameObject* ranks_sr() { return binder_.Object("ranks_sr"); }
  engine::RectTransform* viewport() { return binder_.Rect("ranks_sr/viewport"); }
  engine::RectTransform* rank_content_rect() { return binder_.Rect("ranks_sr/viewport/rank_content_rect"); }
  engine::GameObject* battle_tab_go() { return binder_.Object("tabs_rect/battle_tab_go"); }
  engine::GameObject* battle_tab_normal_go() { return binder_.Object("tabs_rect/battle_tab_go/battle_tab_normal_go"); }
  engine::GameObject* battle_tab_select_go() { return binder_.Object("tabs_rect/battle_tab_go/battle_tab_select_go"); }
  engine::GameObject* team_tab_go() { return binder_.Object("tabs_rect/team_tab_go"); }
  engine::GameObject* team_tab_normal_go() { return binder_.Object("tabs_rect/team_tab_go/team_tab_normal_go"); }
  engine::GameObject* team_tab_select_go() { return binder_.Object("tabs_rect/team_tab_go/team_tab_select_go"); }
  const ChildBinder& binder() const { return binder_; }
  void OnDestroy() override;

 private:
  void BuildTeamRows();
  void BuildMemberRows();
  void LayoutRows();
  engine::Component* MakeNode(RowKind kind, engine::RectTransform* content);
  void FillNode(engine::Component* node, size_t index);

  ChildBinder binder_;
  TeamRankRows rows_;
  bool memberTab_ = false;
  std::vector<ShowDataWrapper> entries_;
  std::vector<RowData> data_;
  float teamH_ = 0.f, memberH_ = 0.f, sepH_ = 0.f;
  int scrollListener_ = 0;
};

void RegisterTeamBattleRank(ComponentRegistry& registry);
