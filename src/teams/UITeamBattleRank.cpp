/*
 * Shows the team battle ranking as a scrolling list with a team tab and a member tab. Opening or
 * switching tabs rebuilds entries_ from the current event source; LayoutRows turns those into row
 * heights and copied display data in data_, and the list calls back into MakeNode and FillNode to
 * build and fill widgets by index. TeamRankRows places the rows, holds the player's own row at the
 * bottom edge until its real place scrolls into view, and runs the slide-in. Init must come first,
 * since it reads the row heights that SetSize and the layout use.
 */
#include "src/teams/UITeamBattleRank.h"
#include "engine/ui/RectOf.h"

#include <algorithm>
#include <any>

#include "engine/text/EscapeText.h"
#include "engine/text/RichText.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/UITweenTargets.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnTeamBattleTabChange.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/core/ids/view/TeamInfo.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_COMMON_COIN_GROUP.h"
#include "src/core/res/names/PrefabName/UI_TEAM_BATTLE_RANK_MEMBER_NODE.h"
#include "src/core/res/names/PrefabName/UI_TEAM_BATTLE_RANK_SEPERATE_NODE.h"
#include "src/core/res/names/PrefabName/UI_TEAM_BATTLE_RANK_TEAM_NODE.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/GoldName.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/IPortraitWidget.h"
#include "src/core/view/UIMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/TeamEventSource.h"
#include "src/ui/widgets/BubbleParams.h"
#include "src/ui/widgets/UICoinDisplays.h"

namespace teamrank {

// Reads the height from the template's JSON, so rows can be laid out before one is instantiated. A
// sizeDelta of [600, 110] gives 110; a missing template or a malformed size gives 0.
float TemplateHeight(PrefabName name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(name) : nullptr;
  if (!tpl) return 0.f;
  const nlohmann::json& doc = tpl->document();
  const nlohmann::json* size = nullptr;
  if (doc.contains("root") && doc["root"].contains("rect") && doc["root"]["rect"].contains("sizeDelta"))
    size = &doc["root"]["rect"]["sizeDelta"];
  if (!size || !size->is_array() || size->size() < 2 || !(*size)[1].is_number()) return 0.f;
  return (*size)[1].get<float>();
}

void MaskableSet::Gather(engine::GameObject* root) {
  graphics_.clear();
  // Neither 0 nor 1, so the next Set call writes to the graphics whatever value it is given.
  state_ = -1;
  if (!root) return;
  // Inactive children are included, because a hidden medal or label may be shown later. Graphics
  // added after this call are not tracked.
  for (engine::MaskableGraphic* g : root->GetComponentsInChildren<engine::MaskableGraphic>(true)) graphics_.emplace_back(g);
}

void MaskableSet::Set(bool maskable) {
  // Scrolling calls this over and over with the same value; the remembered state saves walking all
  // the graphics each time.
  if (state_ == (maskable ? 1 : 0)) return;
  state_ = maskable ? 1 : 0;
  for (auto& ref : graphics_)
    if (engine::MaskableGraphic* g = ref.GetAlive()) UIUtil::SetMaskable(g, maskable);
}

std::shared_ptr<engine::Sprite> SpriteOf(const std::string& name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  return res && !name.empty() ? res->GetSpriteByName(name) : nullptr;
}

// Shows either the badge picture or the number. With three badge names, rank 2 uses badges[1] and
// rank 4 falls back to the text "4", as does a rank whose sprite can't be found. The hidden one
// keeps its old content, which is harmless as it is rewritten before it is shown again.
void ShowPlace(engine::UIImage* img, engine::RichText* number, int rank, const std::vector<std::string>& badges) {
  std::shared_ptr<engine::Sprite> badge;
  if (rank >= 1 && rank <= static_cast<int>(badges.size())) badge = SpriteOf(badges[static_cast<size_t>(rank - 1)]);
  if (img) {
    if (badge) img->SetSprite(badge);
    img->gameObject()->SetActive(badge != nullptr);
  }
  if (number) {
    if (!badge) number->SetText(std::to_string(rank));
    number->gameObject()->SetActive(badge == nullptr);
  }
}

void ShowAward(UICommonCoinGroup* group, const TeamBattleAward& a) {
  if (!group) return;
  group->gameObject()->SetActive(a.count > 0);
  // A count of zero or less hides the group and leaves its old item in place.
  if (a.count <= 0) return;
  const ItemId item = static_cast<ItemId>(a.item);
  group->SetItem(a.reserved, item, a.count);
  // The coin picture is filled in only if the group has none after SetItem, so a sprite already
  // there is kept.
  if (engine::UIImage* coin = group->coin_img(); coin && item == ItemId::Coin && !coin->sprite())
    coin->SetSprite(GameUtil::GetItemIconSprite(ItemId::Coin));
  if (engine::UIImage* icon = group->prop_img(); icon && item != ItemId::Coin) icon->rectTransform()->SetSizeDelta({60.f, 60.f});
}

// GoldPortrait holds the time at which the gold look ends. The empty check comes first so that an
// empty string is never parsed as a date.
bool GoldOn(const VelmoraDefine::VelmoraData& d) {
  return !d.GoldPortrait.empty() && engine::Time::Now() < VelmoraDefine::VelmoraData::Str2Dt(d.GoldPortrait);
}

void MemberLook::Init(engine::RectTransform* portraitSlot) {
  if (!portraitSlot) return;
  IPortraitWidget* head = IPortraitWidget::Create(portraitSlot->gameObject());
  if (!head) return;
  head->Init(false, false);
  portrait_ = head;
  if (auto* c = dynamic_cast<engine::Component*>(head)) {
    // Tracks the life of the portrait's object. Show touches portrait_ only while this reference
    // is alive, so a portrait that isn't a component is never updated.
    portraitGo_ = c->gameObject()->ref();
    c->transform().SetLocalScale({0.6f, 0.6f, 0.6f});
  }
}

void MemberLook::Show(engine::RichText* name, engine::RichText* goldName, int portraitId, int frameId, const std::string& text,
                      bool gold, const engine::Color& color) {
  if (portrait_ && portraitGo_.GetAlive()) {
    portrait_->SetPortrait(portraitId);
    portrait_->SetFrame(frameId, gold);
  }
  // Player names are escaped so that they can't act as markup. The result is kept in a string of
  // its own because two labels may use it.
  const std::string shown = engine::EscapeRichText(text);
  if (name) {
    name->SetText(shown);
    name->SetColor(color);
    // Plain and gold labels swap places: both receive the text, but only one is active.
    name->gameObject()->SetActive(!gold);
  }
  if (goldName) {
    // A GoldName component, when present, takes the text in place of the label itself.
    if (auto* g = goldName->gameObject()->GetComponent<GoldName>()) g->SetText(shown);
    else goldName->SetText(shown);
    goldName->gameObject()->SetActive(gold);
  }
}

// Gives a shared empty record when the member has no user data, so callers can read fields without
// a null test. Otherwise the reference points into the member and lives no longer than its data.
const VelmoraDefine::VelmoraData& MemberData(const VelmoraDefine::TeamBattleMemberData& m) {
  static const VelmoraDefine::VelmoraData kEmpty;
  return m.userData ? *m.userData : kEmpty;
}

}  // namespace teamrank

namespace {

using teamrank::RowKind;

const engine::Color& TeamNameColor(bool own) {
  static const engine::Color other = GameUtil::ColorFromRgb(0x592915), mine = GameUtil::ColorFromRgb(0x364B14);
  return own ? mine : other;
}

// Close to TeamNameColor but not equal (0x582915 against 0x592915), so the two can't be merged
// without changing a colour.
const engine::Color& MemberNameColor(bool own) {
  static const engine::Color other = GameUtil::ColorFromRgb(0x582915), mine = GameUtil::ColorFromRgb(0x374C15);
  return own ? mine : other;
}

using engine::RectOf;

}  // namespace

// ---- rows ----

UICommonCoinGroup* TeamBattleRankRowBase::award() const { return dynamic_cast<UICommonCoinGroup*>(award_.GetAlive()); }

// Sets the root before any lookup, then builds the award group in its slot. If the slot, the
// template or the component is missing, award_ stays unset and ShowAward does nothing.
void TeamBattleRankRowBase::InitCommon() {
  binder_.SetRoot(gameObject());
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_COMMON_COIN_GROUP) : nullptr;
  if (engine::RectTransform* slot = coin_group_pos_rect(); slot && tpl)
    if (engine::GameObject* go = tpl->Instantiate(slot->gameObject()))
      if (auto* group = go->GetComponent<UICommonCoinGroup>()) {
        // The group needs its own binding before rect() is asked for its transform.
        group->Bind();
        if (engine::RectTransform* r = group->rect()) r->SetAnchoredPosition({0.f, 0.f});
        award_ = engine::Ref<engine::Component>(group);
      }
  // The results are dropped on purpose: the calls only run the lookups while the row is being
  // built, ahead of the first fill.
  for (auto* t : {rank_tmpu(), name_txt(), shields_tmpu()}) (void)t;
  for (auto* i : {bg_img(), rank_img(), shield_img(), shield_icon_img()}) (void)i;
}

void TeamBattleRankRowBase::ShowAward(const TeamBattleAward& a) { teamrank::ShowAward(award(), a); }

UICommonTeamBadge* UITeamBattleRankTeamNode::badge() const { return dynamic_cast<UICommonTeamBadge*>(badge_.GetAlive()); }

void UITeamBattleRankTeamNode::Init() {
  InitCommon();
  if (engine::RectTransform* slot = logo_rect())
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(slot->gameObject())) badge_ = engine::Ref<engine::Component>(b);
  // Comes last so that the graphics of the award group and the badge, both created above, are
  // gathered too. Otherwise they would keep their own masking while the row is pinned.
  maskables_.Gather(gameObject());
}

void UITeamBattleRankTeamNode::SetData(int rank, const std::string& logo, const std::string& name, const TeamBattleAward& a,
                                       int contribution, bool own) {
  if (engine::UIImage* bg = bg_img()) bg->SetSprite(teamrank::SpriteOf(own ? SelfBg : NormalBg));
  teamrank::ShowPlace(rank_img(), rank_tmpu(), rank, RankImgs);
  if (UICommonTeamBadge* b = badge()) b->SetBadge(logo);
  if (engine::RichText* t = name_txt()) {
    // A team name is the backend's text: shown as typed, never read as markup.
    t->SetText(engine::EscapeRichTextScratch(name));
    t->SetColor(TeamNameColor(own));
  }
  ShowAward(a);
  if (engine::UIImage* s = shield_img()) s->SetSprite(teamrank::SpriteOf(own ? SelfStarBg : NormalStarBg));
  if (engine::RichText* t = shields_tmpu()) t->SetText(std::to_string(contribution));
}

void UITeamBattleRankMemberNode::Init() {
  InitCommon();
  gold_name_txt();
  look_.Init(portrait_rect());
  // Has to follow the portrait and award creation, for the same reason as in the team row.
  maskables_.Gather(gameObject());
}

void UITeamBattleRankMemberNode::SetData(int rank, int portraitId, int frameId, const std::string& name, bool gold,
                                         const TeamBattleAward& a, int points, bool own) {
  if (engine::UIImage* bg = bg_img()) bg->SetSprite(teamrank::SpriteOf(own ? SelfBg : NormalBg));
  if (engine::UIImage* s = shield_img()) s->SetSprite(teamrank::SpriteOf(own ? SelfStarBg : NormalStarBg));
  teamrank::ShowPlace(rank_img(), rank_tmpu(), rank, RankImgs);
  look_.Show(name_txt(), gold_name_txt(), portraitId, frameId, name, gold, MemberNameColor(own));
  ShowAward(a);
  if (engine::RichText* t = shields_tmpu()) t->SetText(std::to_string(points));
}

void UITeamBattleRankSeperateNode::Init() {
  binder_.SetRoot(gameObject());
  bg_img();
  notice_tmpu();
  maskables_.Gather(gameObject());
}

void UITeamBattleRankSeperateNode::SetData(int style, const std::string& key) {
  // Style 1 selects NormalSp; every other value selects NotParticipateSp.
  if (engine::UIImage* bg = bg_img()) bg->SetSprite(teamrank::SpriteOf(style == 1 ? NormalSp : NotParticipateSp));
  // The text is looked up only when the key changes, so refilling a separator with the same key
  // costs nothing.
  if (key_ != key) {
    key_ = key;
    LanguageMgr::Instance().SetText(notice_tmpu(), key);
  }
}

// ---- list logic ----

void TeamRankRows::Init(Binding binding, Make make, Fill fill) {
  // The argument is moved from here, so the next line must read the content from binding_ and not
  // from the parameter.
  binding_ = std::move(binding);
  list_.Init(binding_.content.GetAlive(), std::move(make), std::move(fill));
}

// Measures the scroll area and not the viewport, because OnScroll itself moves the viewport's
// lower edge. Gives 0 when the scroll area is gone.
float TeamRankRows::viewHeight() const {
  engine::RectTransform* sr = binding_.scrollRect.GetAlive();
  return sr ? sr->rect().height : 0.f;
}

// Starts a new list at the top. Content height is both margins, plus height and spacing for each
// row, plus the inset. Supposing margins of 10 and 10, spacing 5 and inset 50, two rows of 100
// give 20 + 210 + 50 = 280.
void TeamRankRows::Layout(const std::vector<TeamVirtualList::Row>& rows, int own) {
  if (engine::RectTransform* c = content()) c->SetAnchoredPosition({0.f, 0.f});
  list_.SetRows(rows);
  float y = TeamVirtualList::kTopMargin + TeamVirtualList::kBottomMargin;
  for (const TeamVirtualList::Row& r : rows) y += r.height + TeamVirtualList::kSpacing;
  contentHeight_ = y + inset_;
  if (engine::RectTransform* c = content()) c->SetSizeWithCurrentAnchors(1, contentHeight_);
  // An index outside the rows becomes -1, meaning there is no own row to pin.
  own_ = own >= 0 && static_cast<size_t>(own) < rows.size() ? own : -1;
  // The home position is saved apart, since OnScroll overwrites the record's y while the row is
  // pinned.
  ownY_ = own_ >= 0 ? list_.records()[static_cast<size_t>(own_)]->y : 0.f;
  OnScroll();
}

// Places the widgets for the current scroll offset. It is called for scroll events and once at the
// end of Layout, so that new rows stand in place without waiting for a scroll.
void TeamRankRows::OnScroll() {
  // During the slide-in the tweens own the row positions; writing them here would fight the
  // animation.
  if (locked_) return;
  engine::RectTransform* c = content();
  if (!c) return;
  const float a = c->anchoredPosition().y, h = viewHeight();
  TeamVirtualList::Record* own = own_ >= 0 ? list_.records()[static_cast<size_t>(own_)] : nullptr;
  ownAtHome_ = false;
  if (own) {
    // Positions go negative downwards. With pin_ -700 and a home of -2000, offset 0 gives
    // max(-2000, -700) = -700, and offset 500 gives -1200, which is the same spot on screen. At
    // offset 1400 the pin value is -2100, so the row rests at -2000 and counts as home. A row near
    // the top is home from the start.
    own->y = std::max(ownY_, pin_ - a);
    ownAtHome_ = pin_ - a <= ownY_;
  }
  if (engine::RectTransform* vp = binding_.viewport.GetAlive()) {
    // With the own row at home the viewport reaches the full bottom. While it is pinned, or when
    // there is none, the lower edge is raised: an inset of 50 gives 70.
    const glm::vec2 offset{0.f, own && ownAtHome_ ? 0.f : inset_ + 20.f};
    if (vp->offsetMin() != offset) vp->SetOffsetMin(offset);
  }
  // Runs after the own row's y is settled, and before the loop that moves the live widgets to
  // their records' positions.
  list_.Refresh(h);
  for (TeamVirtualList::Record* r : list_.records())
    if (engine::RectTransform* rt = RectOf(r->widget.GetAlive()))
      if (rt->anchoredPosition() != glm::vec2(0.f, r->y)) rt->SetAnchoredPosition({0.f, r->y});
  if (!own) return;
  if (engine::Component* w = own->widget.GetAlive()) {
    // A pinned row lies where the raised viewport edge would cut it off, so it is exempt from
    // masking until it is home.
    if (auto* row = dynamic_cast<ITeamBattleRankRow*>(w)) row->SetMaskable(ownAtHome_);
    // Reordering tells the canvas its children changed: only when the row is not last already.
    engine::Transform* parent = w->transform().parent();
    if (parent && parent->children().back() != &w->transform()) w->transform().SetAsLastSibling();
  }
}

// Animates rows already laid out and returns the sequence to wait on. A slide still running is
// first completed, so its rows reach their end places. Scrolling stays off until EndSlideIn or
// KillSlideIn.
engine::SequencePtr TeamRankRows::StartSlideIn() {
  KillSlideIn(true);
  if (engine::ScrollRect* s = scroll()) {
    s->StopMovement();
    s->vertical = false;
  }
  locked_ = true;
  slide_ = engine::MakeSequence();
  float t = 0.f;
  const auto& records = list_.records();
  size_t i = 0;
  for (; i < records.size(); ++i) {
    engine::RectTransform* rt = RectOf(records[i]->widget.GetAlive());
    // Stops at the first record without a widget. Anything live beyond that gap, such as a pinned
    // own row far down the list, is handled by the second loop.
    if (!rt) break;
    // Each row starts one width to the side and is moved there at once, so it isn't seen in its
    // final place before its tween begins.
    rt->SetAnchoredPosition({rt->rect().width, records[i]->y});
    auto move = engine::AnchorPosTo(rt, {0.f, records[i]->y}, 0.4f);
    move->SetEase(engine::Ease::OutBack);
    slide_->Insert(t, move);
    t += 0.05f;
  }
  if (i < records.size()) {
    // The later rows wait until the first group is in. With seven rows, the last starts at 0.30
    // and ends at 0.70, while t is 0.35 + 0.4 = 0.75.
    t += 0.4f;
    for (; i < records.size(); ++i) {
      engine::RectTransform* rt = RectOf(records[i]->widget.GetAlive());
      if (!rt) continue;
      // Rises from two row heights below: a row of height 100 bound for -700 starts at -900.
      rt->SetAnchoredPosition({0.f, records[i]->y - 2.f * records[i]->height});
      auto move = engine::AnchorPosTo(rt, {0.f, records[i]->y}, 0.4f);
      move->SetEase(engine::Ease::OutBack);
      slide_->Insert(t, move);
      t += 0.05f;
    }
  }
  return slide_;
}

void TeamRankRows::EndSlideIn() {
  slide_.reset();
  locked_ = false;
  if (engine::ScrollRect* s = scroll()) s->vertical = true;
}

// With complete set, rows jump to their end positions; without it they stay where the tween left
// them, which suits teardown. In both cases the lock is released.
void TeamRankRows::KillSlideIn(bool complete) {
  if (engine::SequencePtr s = slide_) {
    // Cleared before Complete runs, so anything that calls back in here finds no slide left to
    // kill.
    slide_.reset();
    if (s->IsActive()) {
      if (complete) s->Complete();
      s->Kill();
    }
  }
  if (locked_) EndSlideIn();
}

// ---- widget ----

void UITeamBattleRank::Init() {
  binder_.SetRoot(gameObject());
  // These heights feed the layout and the pin line, so they are read before rows_ is set up.
  teamH_ = teamrank::TemplateHeight(PrefabNames::UI_TEAM_BATTLE_RANK_TEAM_NODE);
  memberH_ = teamrank::TemplateHeight(PrefabNames::UI_TEAM_BATTLE_RANK_MEMBER_NODE);
  sepH_ = teamrank::TemplateHeight(PrefabNames::UI_TEAM_BATTLE_RANK_SEPERATE_NODE);
  TeamRankRows::Binding b;
  if (engine::GameObject* sr = ranks_sr()) {
    engine::ScrollRect* scroll = UIUtil::GetOrAddComponent<engine::ScrollRect>(sr);
    scroll->horizontal = false;
    scroll->vertical = true;
    if (engine::RectTransform* c = rank_content_rect()) scroll->content = engine::Ref<engine::RectTransform>(c);
    if (engine::RectTransform* vp = binder_.Rect("ranks_sr/viewport")) {
      scroll->viewport = engine::Ref<engine::RectTransform>(vp);
      b.viewport = engine::Ref<engine::RectTransform>(vp);
    }
    b.scroll = engine::Ref<engine::ScrollRect>(scroll);
    b.scrollRect = engine::Ref<engine::RectTransform>(binder_.Rect("ranks_sr"));
  }
  if (engine::RectTransform* c = rank_content_rect()) b.content = engine::Ref<engine::RectTransform>(c);
  // The callbacks below hold this reference in place of a raw pointer, so a call that comes after
  // the widget is destroyed does nothing.
  engine::Ref<UITeamBattleRank> self(this);
  rows_.Init(
      std::move(b),
      [self](int kind, engine::RectTransform* content) -> engine::Component* {
        UITeamBattleRank* w = self.GetAlive();
        return w ? w->MakeNode(static_cast<RowKind>(kind), content) : nullptr;
      },
      [self](engine::Component* node, const TeamVirtualList::Record& r) {
        if (UITeamBattleRank* w = self.GetAlive()) w->FillNode(node, r.index);
      });
  auto tab = [self](engine::GameObject* go, bool member) {
    if (!go) return;
    ZEventListener::Get(go)->OnClick = [self, member] {
      GameUtil::PlayButtonClick();
      if (UITeamBattleRank* w = self.GetAlive()) w->SelectTab(member);
    };
  };
  // The battle tab lists teams, and the team tab lists members; the flag is the value for
  // memberTab_.
  tab(battle_tab_go(), false);
  tab(team_tab_go(), true);
  for (auto* go : {battle_tab_normal_go(), battle_tab_select_go(), team_tab_normal_go(), team_tab_select_go()}) (void)go;
}

void UITeamBattleRank::OnDestroy() {
  if (engine::ScrollRect* s = rows_.scroll(); s && scrollListener_) s->onValueChanged.Remove(scrollListener_);
  scrollListener_ = 0;
  // No jump to the end positions, since the rows are going away with the widget.
  rows_.KillSlideIn(false);
  binder_.Forget();
}

// The scroll area reaches bottomInset below the widget, and the pin line is raised by the same
// amount. With a team row of 100, a view of 850 and an inset of 50, the line is 100 - 850 + 50 =
// -700. The sizes must be set before viewHeight is read, or the line would come from the old
// height.
void UITeamBattleRank::SetSize(float width, float height, float bottomInset) {
  rows_.SetInset(bottomInset);
  if (auto* r = dynamic_cast<engine::RectTransform*>(&transform())) r->SetSizeDelta({width, height});
  if (engine::RectTransform* sr = binder_.Rect("ranks_sr")) sr->SetOffsetMin({0.f, -bottomInset});
  rows_.SetPinLine(teamH_ - rows_.viewHeight() + bottomInset);
}

// Each tab has a normal and a selected label that RefreshTabs swaps, so both get the same key.
void UITeamBattleRank::Localize() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(binder_.Get<engine::RichText>("tabs_rect/battle_tab_go/battle_tab_normal_go/battle_tab_normal_tmpu"),
               "TeamBattleTeamTab");
  lang.SetText(binder_.Get<engine::RichText>("tabs_rect/battle_tab_go/battle_tab_select_go/battle_tab_select_tmpu"),
               "TeamBattleTeamTab");
  lang.SetText(binder_.Get<engine::RichText>("tabs_rect/team_tab_go/team_tab_normal_go/team_tab_normal_tmpu"),
               "TeambattleMemberTab");
  lang.SetText(binder_.Get<engine::RichText>("tabs_rect/team_tab_go/team_tab_select_go/team_tab_select_tmpu"),
               "TeambattleMemberTab");
}

void UITeamBattleRank::OnOpen() {
  // Set directly: SelectTab would return early when the team tab is already current, and otherwise
  // would send the tab change event.
  memberTab_ = false;
  engine::Ref<UITeamBattleRank> self(this);
  if (engine::ScrollRect* s = rows_.scroll()) {
    // Opening twice without a close must not leave two listeners on the scroll.
    if (scrollListener_) s->onValueChanged.Remove(scrollListener_);
    scrollListener_ = s->onValueChanged.Add([self](glm::vec2) {
      if (UITeamBattleRank* w = self.GetAlive()) w->OnScroll();
    });
  }
  RefreshTabs();
  Rebuild();
}

void UITeamBattleRank::OnClose() {
  rows_.ForgetOwn();
  if (engine::ScrollRect* s = rows_.scroll(); s && scrollListener_) s->onValueChanged.Remove(scrollListener_);
  // Zero means no listener, which OnOpen and OnDestroy test before removing one.
  scrollListener_ = 0;
}

void UITeamBattleRank::SelectTab(bool member) {
  if (member == memberTab_) return;
  memberTab_ = member;
  RefreshTabs();
  Rebuild();
  // Sent last, so whoever handles it finds the tabs and rows already rebuilt. Choosing the current
  // tab sends nothing.
  ZEventSystem::DispatchEvent(GameEventIds::OnTeamBattleTabChange);
}

void UITeamBattleRank::RefreshTabs() {
  if (engine::GameObject* g = battle_tab_normal_go()) g->SetActive(memberTab_);
  if (engine::GameObject* g = team_tab_select_go()) g->SetActive(memberTab_);
  if (engine::GameObject* g = battle_tab_select_go()) g->SetActive(!memberTab_);
  if (engine::GameObject* g = team_tab_normal_go()) g->SetActive(!memberTab_);
}

void UITeamBattleRank::Rebuild() {
  rows_.ForgetOwn();
  if (memberTab_) BuildMemberRows();
  else BuildTeamRows();
}

void UITeamBattleRank::BuildTeamRows() {
  entries_.clear();
  TeamEventSource& source = TeamEventSource::Current();
  const VelmoraDefine::TeamBattleInfo* info = source.BattleInfo();
  const std::string team = source.TeamId();
  if (info && info->GlobalList)
    for (size_t i = 0; i < info->GlobalList->size(); ++i) {
      const VelmoraDefine::TeamBattleTeamData& t = (*info->GlobalList)[i];
      ShowDataWrapper e;
      e.kind = RowKind::Team;
      e.rank = static_cast<int>(i) + 1;
      // Points into the source's list and isn't a copy. LayoutRows copies what the rows show
      // straight away, so later fills and clicks don't read through it.
      e.team = &t;
      // Without the empty check, a player with no team would match an entry whose id is blank.
      e.own = !team.empty() && team == t.teamId;
      entries_.push_back(e);
    }
  LayoutRows();
}

void UITeamBattleRank::BuildMemberRows() {
  TeamEventSource& source = TeamEventSource::Current();
  const VelmoraDefine::TeamBattleInfo* info = source.BattleInfo();
  // Passes null when there is no battle or no member list. The ranking count is chosen by the
  // member pointer.
  entries_ = teamrank::MemberEntries<ShowDataWrapper>(info && info->TeamMemberList ? &*info->TeamMemberList : nullptr,
                                                      source.UserIdMd5(),
                                                      &VelmoraDefine::VelmoraData::BattleCnt, "TeamBattleNotParticipate");
  LayoutRows();
}

// Supplies, for each entry the helper hands over, the display fields and the row height as the
// return value. Separators get their height from sepH_.
void UITeamBattleRank::LayoutRows() {
  teamrank::LayoutEntries(rows_, entries_, data_, sepH_, [this](const ShowDataWrapper& e, RowData& d) {
    if (e.kind == RowKind::Team) {
      // The second argument is 0 for team ranks and 1 for member ranks.
      d.award = TeamBattleManager::GetRankAward(e.rank, 0);
      d.teamId = e.team->teamId;
      d.name = e.team->name;
      d.logo = e.team->logo;
      d.value = e.team->contribution;
      return teamH_;
    }
    const VelmoraDefine::VelmoraData& u = teamrank::MemberData(*e.member);
    // Decided once per layout: a gold look that ends while the list is open stays until the next
    // rebuild.
    d.gold = teamrank::GoldOn(u);
    // Members who have no battles or are banned keep the default award.
    if (u.BattleCnt > 0 && !e.member->isBan) d.award = TeamBattleManager::GetRankAward(e.rank, 1);
    d.name = u.Name;
    d.portraitId = u.PortraitId;
    d.frameId = u.FrameId;
    d.value = u.BattleCnt;
    return memberH_;
  });
}

// Instantiates the template for the kind, then goes by the component found on it to run the
// matching Init. Null means that no row could be made.
engine::Component* UITeamBattleRank::MakeNode(RowKind kind, engine::RectTransform* content) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  const PrefabName name = kind == RowKind::Team     ? PrefabNames::UI_TEAM_BATTLE_RANK_TEAM_NODE
                          : kind == RowKind::Member ? PrefabNames::UI_TEAM_BATTLE_RANK_MEMBER_NODE
                                                    : PrefabNames::UI_TEAM_BATTLE_RANK_SEPERATE_NODE;
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(name) : nullptr;
  engine::GameObject* go = tpl && content ? tpl->Instantiate(content->gameObject()) : nullptr;
  if (!go) return nullptr;
  if (auto* t = go->GetComponent<UITeamBattleRankTeamNode>()) {
    t->Init();
    // The row has its own listener for clicks, so drags that begin on it are passed to the scroll
    // to keep the list movable.
    GameUtil::ForwardDragToScroll(ZEventListener::Get(go, true), rows_.scroll());
    return t;
  }
  if (auto* m = go->GetComponent<UITeamBattleRankMemberNode>()) {
    m->Init();
    return m;
  }
  if (auto* s = go->GetComponent<UITeamBattleRankSeperateNode>()) {
    s->Init();
    return s;
  }
  // A template without a known row component would otherwise leave a stray object under the
  // content.
  engine::GameObject::Destroy(go);
  return nullptr;
}

void UITeamBattleRank::FillNode(engine::Component* node, size_t index) {
  // The index comes from a list record, so it is checked against the present data before use.
  if (index >= data_.size()) return;
  const RowData& d = data_[index];
  if (auto* s = dynamic_cast<UITeamBattleRankSeperateNode*>(node)) {
    s->SetData(d.separatorStyle, d.separatorKey);
  } else if (auto* m = dynamic_cast<UITeamBattleRankMemberNode*>(node)) {
    m->SetData(d.rank, d.portraitId, d.frameId, d.name, d.gold, d.award, d.value, d.own);
  } else if (auto* t = dynamic_cast<UITeamBattleRankTeamNode*>(node)) {
    t->SetData(d.rank, d.logo, d.name, d.award, d.value, d.own);
    engine::Ref<UITeamBattleRank> self(this);
    // Assigned anew at each fill, so the handler carries the index of the row the node shows now.
    ZEventListener::Get(t->gameObject(), true)->OnClick = [self, index] {
      if (UITeamBattleRank* w = self.GetAlive()) w->OnTeamRowClick(index);
    };
  }
}

void UITeamBattleRank::OnTeamRowClick(size_t index) {
  if (index >= data_.size() || data_[index].teamId.empty()) return;
  // Copied because the button's action may run after a rebuild has replaced data_.
  const std::string teamId = data_[index].teamId;
  ShowFuncBubbleParam p;
  // Finds the live widget for this index so the bubble can attach to its logo; if there is none,
  // the target stays unset.
  for (TeamVirtualList::Record* r : rows_.list().records())
    if (r->index == index)
      if (auto* t = dynamic_cast<UITeamBattleRankTeamNode*>(r->widget.GetAlive()))
        p.target = engine::Ref<engine::RectTransform>(t->logo_rect());
  p.funcs.push_back(
      BubbleFuncParam{2, "ViewTeamBtn", [teamId] { UIMgr::Instance().OpenView<UIViews::TeamInfo>({teamId}); }});
  p.isDown = false;
  p.offset = {0.f, 40.f};
  UIMgr::Instance().OpenView<UIViews::ShowFuncBubble>({p});
}

engine::Routine UITeamBattleRank::SlideInTask() {
  // Taken before the wait, because the widget may be destroyed while the tween runs. After the
  // yield, members are reached only through this reference.
  engine::Ref<UITeamBattleRank> self(this);
  engine::SequencePtr seq = rows_.StartSlideIn();
  co_yield engine::WaitForTween(seq);
  if (UITeamBattleRank* w = self.GetAlive()) w->rows_.EndSlideIn();
}

namespace {
// Team and member rows share these five member names, so one template registers both. The
// separator has other sprites and is registered on its own.
template <class T>
void RowFields(ComponentRegistry::Builder<T> entry) {
  entry.Field("NormalBg", &T::NormalBg)
      .Field("SelfBg", &T::SelfBg)
      .Field("NormalStarBg", &T::NormalStarBg)
      .Field("SelfStarBg", &T::SelfStarBg)
      .Field("RankImgs", &T::RankImgs);
}
}  // namespace

void RegisterTeamBattleRank(ComponentRegistry& registry) {
  registry.Register<UITeamBattleRank>("UITeamBattleRank");
  RowFields(registry.Register<UITeamBattleRankTeamNode>("UITeamBattleRankTeamNode"));
  RowFields(registry.Register<UITeamBattleRankMemberNode>("UITeamBattleRankMemberNode"));
  registry.Register<UITeamBattleRankSeperateNode>("UITeamBattleRankSeperateNode")
      .Field("NormalSp", &UITeamBattleRankSeperateNode::NormalSp)
      .Field("NotParticipateSp", &UITeamBattleRankSeperateNode::NotParticipateSp);
}
