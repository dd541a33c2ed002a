/*
 * Shows a race banner that slides in, offers the join, then lists the racers or the claim button.
 * The host creates a banner the first time its kind is needed, keeps it for later and shows at
 * most one at a time. A banner picks its state from its race manager: no group gives the start
 * panel, a waiting reward the claim panel, otherwise the racer strip. The base class holds what
 * both banners share, namely the nodes, the join wait and the taps; the subclasses supply texts,
 * node content and layout. Filling sets which nodes are active, and layout counts those, so
 * filling has to come first.
 */
#include "src/events/races/RaceBanners.h"

#include <algorithm>
#include <any>

#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "src/core/Log.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/ids/view/SpaceMissionRank.h"
#include "src/core/res/names/PrefabName/UI_SKY_RACE_BANNER.h"
#include "src/core/res/names/PrefabName/UI_SKY_RACE_BANNER_RANK_NODE.h"
#include "src/core/res/names/PrefabName/UI_SPACE_MISSION_BANNER.h"
#include "src/core/res/names/PrefabName/UI_SPACE_MISSION_BANNER_RANK_NODE.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/events/races/RaceViewSupport.h"
#include "src/events/races/SkyRaceMgr.h"
#include "src/events/races/SpaceMissionMgr.h"
#include "src/events/races/SpaceMissionViews.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"

using racesui::OnTap;
using racesui::RectOf;

namespace {
// Number of racer nodes a banner creates, and so the most racers it can show. The sky race layout
// also uses it for its spacing.
constexpr int kNodes = 5;
}

// ---- racer nodes ----

void UIRaceBannerRankNode::Init() {
  binder_.SetRoot(gameObject());
  if (IPortraitWidget* head = IPortraitWidget::Create(binder_.Object("portrait_pos_rect"))) {
    head->Init(false, false);
    portrait_ = head;
    // The interface pointer cannot tell whether its object still exists, so a Ref to the object is
    // kept beside it and checked before the portrait is used.
    if (auto* c = dynamic_cast<engine::Component*>(head)) portraitObject_ = c->gameObject()->ref();
  }
}

void UIRaceBannerRankNode::FillCommon(const std::string& name, int portraitId, int frameId, bool gold, int count, int target,
                                      bool own) {
  racesui::SetSprite(binder_.Get<engine::UIImage>("bg_img"), own ? SelfBg : NormalBg);
  if (portrait_ && portraitObject_.GetAlive()) {
    portrait_->SetPortrait(portraitId);
    portrait_->SetFrame(frameId, gold);
  }
  // There are two name labels, and the gold flag decides which one is visible. Both get the text,
  // but only the plain one is coloured for own or other.
  if (engine::Text* t = binder_.Get<engine::Text>("player_name_txt")) {
    t->SetColor(engine::Color(own ? SelfNameColor : NameColor));
    t->SetText(name);
    t->gameObject()->SetActive(!gold);
  }
  if (engine::Text* t = binder_.Get<engine::Text>("player_gold_name_txt")) {
    t->SetText(name);
    t->gameObject()->SetActive(gold);
  }
  racesui::SetSprite(binder_.Get<engine::UIImage>("pro_img"), own ? SelfProBg : NormalProBg);
  // Progress as count over target: a count of 7 with a target of 15 reads 7/15.
  if (engine::RichText* t = binder_.Get<engine::RichText>("pro_img/pro_tmpu"))
    t->SetText(std::to_string(count) + "/" + std::to_string(target));
}

void UISkyRaceBannerRankNode::Fill(int place, int portraitId, int frameId, const std::string& name, bool gold, int count,
                                   int target, bool own) {
  if (engine::UIImage* badge = binder_.Get<engine::UIImage>("rank_img")) {
    std::string sprite;
    // Place 1 takes the first sprite, and places past the end of the list share the last one: with
    // four sprites, place 9 uses index 3. A place of 0 is clamped to the first. An empty list
    // leaves the sprite name empty.
    if (!RankImgs.empty()) sprite = RankImgs[std::clamp(place - 1, 0, static_cast<int>(RankImgs.size()) - 1)];
    racesui::SetSprite(badge, sprite, true);
    badge->transform().SetLocalScale(glm::vec3(place >= 1 && place <= 3 ? 0.8f : 1.f));
  }
  if (engine::RichText* t = binder_.Get<engine::RichText>("rank_img/rank_tmpu")) {
    t->SetText(std::to_string(place));
    // The number is written for each place but shown only from 4 on; the first three have just
    // their badge, drawn at 0.8 scale.
    t->gameObject()->SetActive(place >= 4);
  }
  FillCommon(name, portraitId, frameId, gold, count, target, own);
}

void UISpaceMissionBannerRankNode::Fill(int place, int portraitId, int frameId, const std::string& name, bool gold, int count,
                                        int target, bool own) {
  // The leader has a badge object of its own and the numbered one starts at place 2. A place of 0,
  // meaning no rank found, shows neither.
  if (engine::GameObject* first = binder_.Object("rank_first_img")) first->SetActive(place == 1);
  if (engine::GameObject* other = binder_.Object("rank_img")) other->SetActive(place >= 2);
  if (engine::RichText* t = binder_.Get<engine::RichText>("rank_img/rank_tmpu")) t->SetText(std::to_string(place));
  FillCommon(name, portraitId, frameId, gold, count, target, own);
}

// ---- shared banner ----

void UIRaceBannerBase::InitCommon(PrefabName nodeTemplate) {
  // The root has to be set before the lookups that follow, including the strip into which the
  // nodes are instantiated.
  binder_.SetRoot(gameObject());
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res ? res->GetPrefab(nodeTemplate) : nullptr;
  engine::GameObject* strip = binder_.Object("rank_rect/nodes_rect");
  for (int i = 0; i < kNodes; ++i) {
    engine::GameObject* go = tpl && strip ? tpl->Instantiate(strip) : nullptr;
    auto* n = go ? go->GetComponent<UIRaceBannerRankNode>() : nullptr;
    if (n) {
      n->Init();
      // The first node with a root rect gives the width that both layouts use for all nodes.
      // Without one it stays at its initial value.
      if (nodeWidth_ <= 0.f && n->root_rect()) nodeWidth_ = n->root_rect()->sizeDelta().x;
    }
    // Stored even when null, so that an index into the list always means the same slot; readers
    // check each node before use.
    nodes_.emplace_back(n);
  }
  if (!tpl) Log::Error("UIRaceBanner: no racer node template");
  OnTap<UIRaceBannerBase>(binder_.Object("start_rect/start_btn"), this, [](UIRaceBannerBase& b) { b.OnStartClick(); });
  OnTap<UIRaceBannerBase>(binder_.Object("claim_rect/claim_btn"), this, [](UIRaceBannerBase& b) {
    GameUtil::PlayButtonClick();
    b.OpenRankView();
  });
  // A second tap target that opens the same rank view, without the click sound of the button.
  OnTap<UIRaceBannerBase>(binder_.Object("claim_rect/claim_click_go"), this, [](UIRaceBannerBase& b) { b.OpenRankView(); });
  SetSyncing(false);
}

// The three panels exclude one another: each is switched on or off by comparing it with the new
// state, so no panel is left over from the previous one.
void UIRaceBannerBase::SetState(State s) {
  state_ = s;
  binder_.SetActive("start_rect", s == State::Start);
  binder_.SetActive("rank_rect", s == State::Rank);
  binder_.SetActive("claim_rect", s == State::Claim);
}

// The start button and the sync indicator take turns, so the button cannot be tapped again while a
// join is awaited.
void UIRaceBannerBase::SetSyncing(bool syncing) {
  binder_.SetActive("start_rect/start_btn", !syncing);
  binder_.SetActive("start_rect/sync_rect", syncing);
}

int UIRaceBannerBase::shownNodes() const {
  int n = 0;
  // Looks at each node's own active flag and not at its parents', because nodes are filled and
  // laid out while the banner itself may still be inactive, as in PlayShow().
  for (const auto& r : nodes_)
    if (UIRaceBannerRankNode* node = r.GetAlive(); node && node->gameObject()->activeSelf()) ++n;
  return n;
}

void UIRaceBannerBase::OnStartClick() {
  if (PlaysClickOnStart()) GameUtil::PlayButtonClick();
  // Stops only this banner's earlier wait. The join belongs to the race, and the new body waits
  // for it through JoinTask().
  if (joinTask_.IsRunning()) joinTask_.Stop();
  joinTask_ = FrameTask::Start(JoinBody(engine::Ref<UIRaceBannerBase>(this), &Race()));
}

engine::Routine UIRaceBannerBase::JoinBody(engine::Ref<UIRaceBannerBase> self, GroupRace* race) {
  if (UIRaceBannerBase* b = self.GetAlive()) b->SetSyncing(true);
  co_yield race->JoinTask(false);
  // The banner can be destroyed during the wait, so it is fetched again and the pointer from
  // before the suspension is not reused.
  UIRaceBannerBase* b = self.GetAlive();
  if (!b) co_return;
  b->SetSyncing(false);
  // Success is not checked here: after a failed join the race still has no group, so ShowState()
  // simply brings back the start panel.
  b->ShowState();
  b->joinTask_.Reset();
}

void UIRaceBannerBase::OnHidden() {
  // Only this banner's wait ends; the race's own join runs on and books its result.
  if (joinTask_.IsRunning()) joinTask_.Stop();
  joinTask_.Reset();
  // A stopped wait never reaches its own SetSyncing(false), so the start button is restored here;
  // otherwise the banner would come back still showing the sync indicator.
  SetSyncing(false);
}

void UIRaceBannerBase::OpenRankView() {
  UIMgr::Instance().CloseView(ViewIds::Level);
  OpenRank(ViewIds::Level);
}

// Puts the racers into the nodes from the highest rank number to the lowest, so the leader ends up
// rightmost: ranks 2, 1, 3 are shown as 3, 2, 1. Nodes without a racer are switched off.
void UIRaceBannerBase::FillNodes(const std::vector<GroupRace::RankRow>& rows) {
  sorted_.assign(rows.begin(), rows.end());
  // The stable sort keeps the incoming order for rows of equal rank.
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const GroupRace::RankRow& a, const GroupRace::RankRow& b) {
    return a.second > b.second;
  });
  if (sorted_.size() > static_cast<size_t>(kNodes))
    Log::ErrorFormat("UIRaceBanner: {0} racers for {1} places, the first {1} shown", static_cast<int>(sorted_.size()), kNodes);
  for (int k = 0; k < kNodes; ++k) {
    UIRaceBannerRankNode* n = node(k);
    if (!n) continue;
    if (k >= static_cast<int>(sorted_.size())) {
      n->gameObject()->SetActive(false);
      continue;
    }
    if (sorted_[k].first.HasData) FillNode(n, sorted_[k]);
    OnTap<UIRaceBannerBase>(n->gameObject(), this, [](UIRaceBannerBase& b) { b.OpenRankView(); });
    n->gameObject()->SetActive(true);
  }
  // Comes after the loop because the layouts count the active nodes.
  LayoutNodes();
}

// ---- sky race banner ----

GroupRace& UISkyRaceBanner::Race() { return SkyRaceMgr::Instance(); }

void UISkyRaceBanner::OpenRank(ViewId opener) const { UIMgr::Instance().OpenView<UIViews::SkyRaceRank>({opener}); }

void UISkyRaceBanner::Init() { InitCommon(PrefabNames::UI_SKY_RACE_BANNER_RANK_NODE); }

void UISkyRaceBanner::RefreshTexts() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(binder_.Get<engine::RichText>("tittle_tmpu"), "SkyRaceTittle");
  lang.SetText(binder_.Get<engine::RichText>("start_rect/start_desc_tmpu"), "SkyRaceBannerDesc");
  lang.SetText(binder_.Get<engine::RichText>("start_rect/start_btn/start_tmpu"), "SkyRaceStartBtn");
  lang.SetText(binder_.Get<engine::RichText>("claim_rect/claim_btn/claim_tmpu"), "Claim");
  // The claim text depends on the race's result and not just on the language, so it has a method
  // of its own that Refresh() calls as well.
  RefreshClaimText();
}

void UISkyRaceBanner::RefreshClaimText() {
  const std::string key = SkyRaceMgr::Instance().GetFinishDescKey();
  // With no key the label keeps the text it had.
  if (!key.empty()) LanguageMgr::Instance().SetText(binder_.Get<engine::RichText>("claim_rect/claim_desc_tmpu"), key);
}

void UISkyRaceBanner::Refresh() {
  ShowState();
  RefreshClaimText();
}

void UISkyRaceBanner::ShowState() {
  SkyRaceMgr& mgr = SkyRaceMgr::Instance();
  // The group is asked first: without one the start panel is shown whatever the reward says. The
  // rows are filled only in the rank state, so the nodes are left untouched in the other two.
  if (!mgr.HasGroupId()) SetState(State::Start);
  else if (mgr.HasReward()) SetState(State::Claim);
  else {
    SetState(State::Rank);
    FillNodes(mgr.GetRankRows());
  }
}

void UISkyRaceBanner::FillNode(UIRaceBannerRankNode* node, const GroupRace::RankRow& row) {
  const racesui::RacerLook look = racesui::LookOf(&row.first);
  // The shared list holds nodes by their base type, and the cast reaches the sky race's own
  // Fill(). The row's data can be read without a check because FillNodes() calls this only for
  // rows that have data.
  if (auto* n = dynamic_cast<UISkyRaceBannerRankNode*>(node))
    n->Fill(row.second, look.portraitId, look.frameId, look.name, look.gold, row.first.Data.SkyRaceCnt, SkyRaceMgr::kFinishLine,
            row.first.IsMe);
}

void UISkyRaceBanner::SetWidth(float w) {
  if (engine::RectTransform* r = GetRoot()) r->SetSizeDelta({w, r->sizeDelta().y});
  if (engine::RectTransform* r = binder_.Get<engine::RectTransform>("rank_rect")) r->SetSizeDelta({w, r->sizeDelta().y});
  engine::RectTransform* line = binder_.Get<engine::RectTransform>("rank_rect/end_line_rect");
  if (engine::RectTransform* strip = binder_.Get<engine::RectTransform>("rank_rect/nodes_rect")) {
    const float s = (line ? line->anchoredPosition().x - line->sizeDelta().x / 2.f : 0.f) + w + 10.f;
    strip->SetSizeDelta({s, strip->sizeDelta().y});
    // Half the difference in width moves the strip so that, with centred anchors and pivots, its
    // left edge stays on the banner's. For s = 900 and w = 1000 the offset is -50, giving a left
    // edge at -500.
    strip->SetAnchoredPosition({(s - w) / 2.f, strip->anchoredPosition().y});
  }
  // Node positions derive from the strip's width, so they have to be computed again after each
  // resize.
  LayoutNodes();
}

void UISkyRaceBanner::LayoutNodes() {
  engine::RectTransform* strip = binder_.Get<engine::RectTransform>("rank_rect/nodes_rect");
  if (!strip) return;
  const float W = strip->sizeDelta().x, d = nodeWidth_;
  const int n = shownNodes();
  // The gap is worked out for all five places however many racers there are, so a smaller group
  // stands packed to the right, by the finish line. With W = 800 and d = 100 the gap is 50, and
  // two racers sit at x = 150 and 300, leaving one gap before the right edge at 400.
  const float g = (W - kNodes * d) / (kNodes + 1);
  // Relies on the active nodes being the first n, which is how FillNodes() hands them out.
  for (int i = 0; i < n; ++i)
    if (UIRaceBannerRankNode* node = this->node(i))
      if (engine::RectTransform* r = node->root_rect())
        r->SetAnchoredPosition({d / 2.f + W - (d + g) * static_cast<float>(n) + (g + d) * static_cast<float>(i) - W / 2.f, 0.f});
}

// ---- space mission banner ----

GroupRace& UISpaceMissionBanner::Race() { return SpaceMissionMgr::Instance(); }

void UISpaceMissionBanner::OpenRank(ViewId opener) const { UIMgr::Instance().OpenView<UIViews::SpaceMissionRank>({opener}); }

void UISpaceMissionBanner::Init() { InitCommon(PrefabNames::UI_SPACE_MISSION_BANNER_RANK_NODE); }

void UISpaceMissionBanner::RefreshStageTexts() {
  const int stage = PlayerDataStore::GetInt(PlayerDataKey::SpaceMissionStage);
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(binder_.Get<engine::RichText>("tittle_tmpu"), SpaceMissionMgr::GetStageTitleKey(stage));
  lang.SetText(binder_.Get<engine::RichText>("planet_tmpu"), SpaceMissionMgr::GetPlanetKey(stage));
}

void UISpaceMissionBanner::RefreshTexts() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(binder_.Get<engine::RichText>("tittle_tmpu"), "SpaceMissionTittle");
  lang.SetText(binder_.Get<engine::RichText>("start_rect/start_desc_tmpu"), "SpaceMissionBannerDesc");
  lang.SetText(binder_.Get<engine::RichText>("start_rect/start_btn/start_tmpu"), "SpaceMissionStartBtn");
  lang.SetText(binder_.Get<engine::RichText>("claim_rect/claim_desc_tmpu"), "FinishFirstDesc");
  lang.SetText(binder_.Get<engine::RichText>("claim_rect/claim_btn/claim_tmpu"), "Claim");
  // Has to come last: it writes the title label a second time, with the key of the current stage
  // in place of the general title.
  RefreshStageTexts();
}

void UISpaceMissionBanner::Refresh() {
  // The stage can change between two showings, so its texts are renewed on each refresh and not
  // only with the other texts.
  RefreshStageTexts();
  ShowState();
}

void UISpaceMissionBanner::ShowState() {
  SpaceMissionMgr& mgr = SpaceMissionMgr::Instance();
  if (!mgr.HasGroupId()) {
    SetState(State::Start);
  } else if (mgr.HasReward()) {
    SetState(State::Claim);
    // The box is created the first time a claim is shown and reused afterwards; if it has been
    // destroyed, the Ref gives null and a new one is made.
    if (!box_.GetAlive())
      if (UISpaceMissionBox* box = UISpaceMissionBox::Create(binder_.Object("claim_rect/claim_box_pos_rect"))) {
        box->SetClickable(false);
        box_ = engine::Ref<UISpaceMissionBox>(box);
      }
    // Called each time and not just on creation, so a reused box shows the current stage.
    if (UISpaceMissionBox* box = box_.GetAlive()) box->Show(PlayerDataStore::GetInt(PlayerDataKey::SpaceMissionStage), false);
  } else {
    SetState(State::Rank);
    FillNodes(mgr.GetRankRows());
  }
}

// Unlike the sky race with its fixed finish line, the target here is the manager's current stage
// target.
void UISpaceMissionBanner::FillNode(UIRaceBannerRankNode* node, const GroupRace::RankRow& row) {
  const racesui::RacerLook look = racesui::LookOf(&row.first);
  if (auto* n = dynamic_cast<UISpaceMissionBannerRankNode*>(node))
    n->Fill(row.second, look.portraitId, look.frameId, look.name, look.gold, row.first.Data.SpaceMissionCnt,
            SpaceMissionMgr::Instance().GetStageTarget(), row.first.IsMe);
}

void UISpaceMissionBanner::SetWidth(float w) {
  if (engine::RectTransform* r = GetRoot()) r->SetSizeDelta({w, r->sizeDelta().y});
  engine::RectTransform* rank = binder_.Get<engine::RectTransform>("rank_rect");
  if (rank) rank->SetSizeDelta({w, rank->sizeDelta().y});
  if (engine::RectTransform* start = binder_.Get<engine::RectTransform>("start_rect"))
    if (rank) start->SetSizeDelta(rank->sizeDelta());
  if (engine::RectTransform* strip = binder_.Get<engine::RectTransform>("rank_rect/nodes_rect")) {
    strip->SetSizeDelta({w, strip->sizeDelta().y});
    strip->SetAnchoredPosition({0.f, strip->anchoredPosition().y});
  }
  LayoutNodes();
}

void UISpaceMissionBanner::LayoutNodes() {
  engine::RectTransform* strip = binder_.Get<engine::RectTransform>("rank_rect/nodes_rect");
  if (!strip) return;
  const float W = strip->sizeDelta().x, d = nodeWidth_;
  const int n = shownNodes();
  if (n <= 0) return;
  // Here the gap depends on the number of racers, so any group is spread evenly over the strip.
  // With W = 800, d = 100 and three racers the gap is 125 and the nodes sit at x = -225, 0 and
  // 225.
  const float g = (W - static_cast<float>(n) * d) / static_cast<float>(n + 1);
  for (int i = 0; i < n; ++i)
    if (UIRaceBannerRankNode* node = this->node(i))
      if (engine::RectTransform* r = node->root_rect())
        r->SetAnchoredPosition({d / 2.f + g + (g + d) * static_cast<float>(i) - W / 2.f, 0.f});
}

// ---- host ----

void UILimitTimeActivityBanner::Init() {}

void UILimitTimeActivityBanner::RefreshTexts() {
  for (auto& [kind, banner] : banners_) banner->RefreshTexts();
}

void UILimitTimeActivityBanner::SetWidth(float width) {
  // Remembered as well as passed on, because a banner created later gets its width from here in
  // EnsureBanner().
  width_ = width;
  for (auto& [kind, banner] : banners_) banner->SetWidth(width);
}

// When both races can be joined the sky race wins. CanJoin() stays true for a player already in a
// group, so the banner also remains for members in the last hour.
void UILimitTimeActivityBanner::ShowForLevel(bool raceLevel) {
  if (!raceLevel) ShowKind(Kind::None);
  else if (SkyRaceMgr::Instance().CanJoin()) ShowKind(Kind::SkyRace);
  else if (SpaceMissionMgr::Instance().CanJoin()) ShowKind(Kind::SpaceMission);
  else ShowKind(Kind::None);
}

// 0 when nothing is shown, so a caller can use it directly as the space to reserve.
float UILimitTimeActivityBanner::GetCurrentHeight() { return current_ ? current_->GetHeight() : 0.f; }

IActivityBanner* UILimitTimeActivityBanner::Find(Kind kind) const {
  for (const auto& [k, banner] : banners_)
    if (k == kind) return banner;
  return nullptr;
}

// Creates a banner at most once per kind. A failed attempt is not recorded, so the next request
// for that kind tries again.
void UILimitTimeActivityBanner::EnsureBanner(Kind kind) {
  if (kind == Kind::None || Find(kind)) return;
  ResMgr* res = ResMgr::InstanceIfAlive();
  const PrefabName name = kind == Kind::SkyRace ? PrefabNames::UI_SKY_RACE_BANNER : PrefabNames::UI_SPACE_MISSION_BANNER;
  auto tpl = res ? res->GetPrefab(name) : nullptr;
  engine::GameObject* go = tpl ? tpl->Instantiate(gameObject()) : nullptr;
  IActivityBanner* banner = go ? go->GetComponent<IActivityBanner>() : nullptr;
  if (!banner) {
    Log::Error("UILimitTimeActivityBanner: no banner template");
    // An instance without the banner component is of no use and is destroyed, so it does not stay
    // behind under the host.
    if (go) engine::GameObject::Destroy(go);
    return;
  }
  banner->Init();
  banner->SetWidth(width_);
  // This list and the one below grow together, and ShowKind() pairs their entries by index, so
  // neither may be changed alone.
  banners_.emplace_back(kind, banner);
  objects_.push_back(go->ref());
  // Starts hidden because PlayShow() returns early for an active root; left active, the first
  // showing would have neither content nor animation.
  go->SetActive(false);
}

void UILimitTimeActivityBanner::ShowKind(Kind kind) {
  EnsureBanner(kind);
  // Cleared first, so that Kind::None or a banner that could not be made leaves a height of 0.
  current_ = nullptr;
  for (size_t i = 0; i < banners_.size(); ++i) {
    auto& [k, banner] = banners_[i];
    // The object's Ref is checked before the banner is called, since the banner is a component on
    // that object and its raw pointer says nothing about whether it still exists.
    engine::RectTransform* root = objects_[i].GetAlive() ? banner->GetRoot() : nullptr;
    if (!root) continue;
    if (k == kind) {
      current_ = banner;
      PlayShow(banner);
    } else if (root->gameObject()->activeSelf()) {
      root->gameObject()->SetActive(false);
      // Told only to a banner that was really visible, so its join wait ends once, when it
      // disappears.
      banner->OnHidden();
    }
  }
}

void UILimitTimeActivityBanner::KillSequence() {
  if (!sequence_) return;
  // Moved out of the member before the kill, so a call back into this method during Kill() finds
  // nothing left to stop.
  engine::SequencePtr s = std::move(sequence_);
  s->Kill(true);
}

void UILimitTimeActivityBanner::PlayShow(IActivityBanner* banner) {
  engine::RectTransform* root = banner->GetRoot();
  // A banner already on screen is left as it is: asking for the same kind again neither refreshes
  // it nor replays the animation.
  if (!root || root->gameObject()->activeSelf()) return;
  // The content is filled while the banner is still hidden, so its old state does not flash up
  // when it is activated.
  banner->Refresh();
  banner->RefreshTexts();
  KillSequence();
  root->gameObject()->SetActive(true);
  const float h = banner->GetHeight();
  // Starts one banner height below its resting place, overshoots, dips and settles within 0.3 s.
  // For a height of 200, y goes from -200 to 10, then -10, then 0.
  root->SetAnchoredPosition({0.f, -h});
  sequence_ = engine::MakeSequence();
  sequence_->Append(engine::AnchorPosAxisTo(root, engine::Axis::Y, 0.05f * h, 0.15f)->SetEase(engine::Ease::OutSine)->shared_from_this());
  sequence_->Append(engine::AnchorPosAxisTo(root, engine::Axis::Y, -0.05f * h, 0.1f)->SetEase(engine::Ease::InOutSine)->shared_from_this());
  sequence_->Append(engine::AnchorPosAxisTo(root, engine::Axis::Y, 0.f, 0.05f)->SetEase(engine::Ease::OutSine)->shared_from_this());
  engine::LinkTo(sequence_.get(), root);
  // The host takes the banner's height at once and does not wait for the animation.
  if (engine::RectTransform* host = root_rect()) host->SetSizeDelta({host->sizeDelta().x, h});
}

void RegisterRaceBanners(ComponentRegistry& registry) {
  // The style fields belong to the common base but are listed for each node type, so a new base
  // field has to be added to both lists. Only the sky race node has the list of badge sprites.
  registry.Register<UISkyRaceBannerRankNode>("UISkyRaceBannerRankNode")
      .Field("NormalBg", &UIRaceBannerRankNode::NormalBg)
      .Field("SelfBg", &UIRaceBannerRankNode::SelfBg)
      .Field("NormalProBg", &UIRaceBannerRankNode::NormalProBg)
      .Field("SelfProBg", &UIRaceBannerRankNode::SelfProBg)
      .Field("NameColor", &UIRaceBannerRankNode::NameColor)
      .Field("SelfNameColor", &UIRaceBannerRankNode::SelfNameColor)
      .Field("RankImgs", &UISkyRaceBannerRankNode::RankImgs);
  registry.Register<UISpaceMissionBannerRankNode>("UISpaceMissionBannerRankNode")
      .Field("NormalBg", &UIRaceBannerRankNode::NormalBg)
      .Field("SelfBg", &UIRaceBannerRankNode::SelfBg)
      .Field("NormalProBg", &UIRaceBannerRankNode::NormalProBg)
      .Field("SelfProBg", &UIRaceBannerRankNode::SelfProBg)
      .Field("NameColor", &UIRaceBannerRankNode::NameColor)
      .Field("SelfNameColor", &UIRaceBannerRankNode::SelfNameColor);
  // The banners and the host have no fields to fill in, but they need their entries here as well.
  registry.Register<UISkyRaceBanner>("UISkyRaceBanner");
  registry.Register<UISpaceMissionBanner>("UISpaceMissionBanner");
  registry.Register<UILimitTimeActivityBanner>("UILimitTimeActivityBanner");
}
