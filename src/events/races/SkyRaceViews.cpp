/*
 * Shows the sky race as lanes with a plane each and a victory panel per lane, paired by index in
 * the rank view. ReplayLanes first fills the lanes with the standing the player last saw, then
 * adds tweens that carry them to the current one. A tap on the own panel sends
 * OnSkyRaceClaimAwards, which the controller turns into a claim request on the view, and closing
 * the view starts the settlement through SkyRaceMgr::Settle. The invitation view only sets its
 * texts here.
 */
#include "src/events/races/SkyRaceViews.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/text/RichText.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnQuerySkyRaceOver.h"
#include "src/core/ids/event/OnSkyRaceClaimAwards.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/SkyRace.h"
#include "src/core/ids/view/SkyRaceRank.h"
#include "src/core/res/names/PrefabName/UI_SKY_RACE_RANK_NODE.h"
#include "src/core/res/names/PrefabName/UI_SKY_RACE_RANK_VICTORY_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/races/RaceViewSupport.h"
#include "src/events/races/SkyRaceMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/widgets/BubbleParams.h"

using racesui::OnTap;
using racesui::RectOf;

namespace {

// Text colours as packed RGB, one pair for player names and one for team names; Fill picks the own
// or the other variant.
constexpr int kNameOther = 0x592915, kNameOwn = 0x364B14, kTeamOther = 0x7A675B, kTeamOwn = 0x6C8146;

void ShowRewardBubble(engine::RectTransform* target, int rank, ShowBubbleParam::BubbleDir dir, glm::vec2 offset) {
  std::optional<std::vector<PropConfig>> list = SkyRaceMgr::GetRankReward(rank);
  // A rank without a reward opens nothing, so a badge tap bound with rank -1 has no effect.
  if (!list || !target) return;
  ShowBubbleParam p;
  p.isProp = true;
  p.target = engine::Ref<engine::RectTransform>(target);
  p.dir = dir;
  p.props = *list;
  p.offset = offset;
  UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
}


}  // namespace

// ---- lane ----

void UISkyRaceRankNode::Init() {
  BindChildren();
  if (IPortraitWidget* head = IPortraitWidget::Create(portrait_pos_rect())) {
    head->Init(false, false);
    portrait_ = head;
    // Fill uses the raw portrait_ pointer only while this reference is alive, since the widget
    // belongs to a game object that can be destroyed on its own.
    if (auto* c = dynamic_cast<engine::Component*>(head)) portraitObject_ = c->gameObject()->ref();
  }
  plane_rect();
  sky_race_cnt_tmpu();
  team_name_tmpu();
}

// Maps a win count to the x of the plane holder. The holder's own width is taken off the track so
// that the plane ends flush with it: on a track of 600 with a holder of 100, 3 of 15 wins give 3 /
// 15 * 500 = 100. A target of 0 gives 0 instead of a division by zero.
float UISkyRaceRankNode::GetPlaneX(int count, int target) {
  engine::RectTransform* track = plane_race_rect();
  engine::RectTransform* holder = plane_pos_rect();
  if (target <= 0 || !track || !holder) return 0.f;
  const float free = std::max(0.f, track->sizeDelta().x - holder->sizeDelta().x);
  return static_cast<float>(count) / static_cast<float>(target) * free;
}

// Gives the track whatever width the player info and the rank badge leave over. At width 1000 with
// 300 for the info and 150 for the badge, the track is 550 wide and starts at x 300.
void UISkyRaceRankNode::Layout(float width, float height) {
  if (engine::RectTransform* r = root_rect()) r->SetSizeDelta({width, height});
  const float info = player_info_rect() ? player_info_rect()->sizeDelta().x : 0.f;
  const float badge = rank_rect() ? rank_rect()->sizeDelta().x : 0.f;
  if (engine::RectTransform* track = plane_race_rect()) {
    track->SetSizeDelta({std::max(0.f, width - info - badge), track->sizeDelta().y});
    track->SetAnchoredPosition({info, track->anchoredPosition().y});
  }
  // The plane's x depends on the track width, so it is worked out again from the last filled count
  // after the track has changed.
  if (engine::RectTransform* holder = plane_pos_rect()) holder->SetAnchoredPosition({GetPlaneX(shownCount_, target_), 0.f});
}

// Hides the content of an empty lane but leaves its root active. The badge is not covered here,
// which is why ReplayLanes clears it with SetRankBadge(-1).
void UISkyRaceRankNode::SetVisible(bool visible) {
  if (engine::RectTransform* r = player_info_rect()) r->gameObject()->SetActive(visible);
  if (engine::RectTransform* r = plane_race_rect()) r->gameObject()->SetActive(visible);
}

void UISkyRaceRankNode::SetBubble(int count) {
  // Remembered so that AnimateCount touches the text only when the whole number changes, not on
  // each tween step.
  bubbleShown_ = count;
  if (engine::GameObject* b = sky_race_cnt_bubble_rect()) b->SetActive(count > 0);
  if (engine::RichText* t = sky_race_cnt_tmpu()) t->SetText(std::to_string(count));
}

// Sets a standing at once, without motion. It must run before AnimateCount, which measures its
// path with the target_ stored here. Lanes are reused for different racers, so colours, sprites
// and visibility are set for both the own and the other case.
void UISkyRaceRankNode::Fill(int portraitId, int frameId, const std::string& name, const std::string& teamName, bool gold,
                             int count, int target, bool finished, bool own) {
  racesui::SetSprite(player_info_bg_img(), own ? SelfInfoBg : NormalInfoBg);
  if (engine::Text* t = player_name_txt()) t->SetColor(GameUtil::ColorFromRgb(own ? kNameOwn : kNameOther));
  if (engine::RichText* t = team_name_tmpu()) t->SetColor(GameUtil::ColorFromRgb(own ? kTeamOwn : kTeamOther));
  if (engine::RectTransform* plane = plane_rect())
    racesui::SetSprite(plane->gameObject()->GetComponent<engine::UIImage>(), own ? SelfPlane : NormalPlane);
  if (portrait_ && portraitObject_.GetAlive()) {
    portrait_->SetPortrait(portraitId);
    portrait_->SetFrame(frameId, gold);
  }
  // Both name labels receive the name, and the gold flag decides which of the two is visible.
  if (engine::Text* t = player_name_txt()) {
    t->SetText(name);
    t->gameObject()->SetActive(!gold);
  }
  if (engine::Text* t = gold_player_name_txt()) {
    t->SetText(name);
    t->gameObject()->SetActive(gold);
  }
  // Team names come from other players: never read as markup.
  if (engine::RichText* t = team_name_tmpu()) t->SetText(engine::EscapeRichText(teamName));
  // The name sits at y 20.8 when a team name shares the block and at 5 when it stands alone.
  if (engine::RectTransform* holder = player_name_rect())
    holder->SetAnchoredPosition({holder->anchoredPosition().x, teamName.empty() ? 5.f : 20.8f});
  shownCount_ = count;
  target_ = target;
  if (engine::RectTransform* holder = plane_pos_rect()) {
    holder->SetAnchoredPosition({GetPlaneX(count, target), 0.f});
    // A finished racer has no plane on the track; the victory panel stands for the lane instead.
    holder->gameObject()->SetActive(!finished);
  }
  SetBubble(count);
}

void UISkyRaceRankNode::SetRankBadge(int rank) {
  engine::UIImage* img = rank_img();
  std::string sprite;
  // RankImgs is filled through the registered field, so its length is checked as well as the rank.
  // Any other rank leaves the name empty.
  if (rank >= 1 && rank <= 3 && rank - 1 < static_cast<int>(RankImgs.size())) sprite = RankImgs[rank - 1];
  if (img) {
    racesui::SetSprite(img, sprite);
    // Tested after the sprite was set, so a badge without a picture is hidden rather than drawn
    // blank.
    img->gameObject()->SetActive(img->sprite() != nullptr);
  }
  engine::RectTransform* badge = rank_rect();
  if (!badge) return;
  // The handler captures the rank by value, so it has to be bound again whenever the badge
  // changes.
  OnTap<UISkyRaceRankNode>(badge->gameObject(), this, [rank](UISkyRaceRankNode& n) {
    engine::RectTransform* b = n.rank_rect();
    ShowRewardBubble(b, rank, ShowBubbleParam::BubbleDir::Left, {b ? b->sizeDelta().x : 0.f, 0.f});
  });
}

// Adds the plane's flight to the sequence at the given time and returns how long it lasts, which
// ReplayLanes uses as the start time of the victory panel. The caller must have filled the lane
// with the old count first.
float UISkyRaceRankNode::AnimateCount(engine::Sequence* sequence, float at, int from, int to, int target, bool finished,
                                      int rank) {
  const float x0 = GetPlaneX(from, target_), x1 = GetPlaneX(to, target_);
  // The plane flies 300 units a second, held between 1 and 2 seconds: 450 units take 1.5 seconds,
  // 100 units still take 1 and 900 units take 2.
  const float duration = std::clamp(std::fabs(x1 - x0) / 300.f, 1.f, 2.f);
  // Equal counts must stop here, because the tween step below divides by their difference.
  if (!sequence || from == to) return duration;
  // The callbacks hold this reference instead of the bare pointer, since the lane may be destroyed
  // while the sequence still runs.
  engine::Ref<UISkyRaceRankNode> self(this);
  const float span = static_cast<float>(to - from);
  auto t = engine::FloatFromTo(static_cast<float>(from), static_cast<float>(to), duration, [self, from, span, x0, x1](float v) {
    UISkyRaceRankNode* n = self.GetAlive();
    if (!n) return;
    // The tween runs over the count, and x follows in proportion: going from 3 to 5, a value of 4
    // puts the plane halfway between x0 and x1.
    if (engine::RectTransform* holder = n->plane_pos_rect())
      holder->SetAnchoredPosition({x0 + (v - static_cast<float>(from)) / span * (x1 - x0), 0.f});
    // Rounding down keeps the bubble at 4 until the plane really reaches 5.
    const int shown = static_cast<int>(std::floor(v));
    if (shown != n->bubbleShown_) n->SetBubble(shown);
  });
  t->SetEase(engine::Ease::OutSine);
  t->OnComplete([self, finished, rank] {
    UISkyRaceRankNode* n = self.GetAlive();
    if (!n) return;
    // At the finish the badge and the plane make way for the victory panel, which starts to pop in
    // at this same time.
    if (finished) {
      n->SetRankBadge(-1);
      if (engine::RectTransform* holder = n->plane_pos_rect()) holder->gameObject()->SetActive(false);
    } else {
      n->SetRankBadge(rank);
    }
  });
  engine::LinkTo(t.get(), this);
  sequence->Insert(at, t);
  return duration;
}

// The plane floats from its y to a new end 2 to 5 units on the other side of 0, at 2 to 5 units a
// second (the default OutQuad ease over each stretch), then on to the next end, until StopSway.
// It is stepped by the lane's own Update rather than a new tween per stretch, so a floating plane
// allocates nothing.
void UISkyRaceRankNode::StartSway() {
  engine::RectTransform* plane = plane_rect();
  if (!plane) return;
  swayRect_ = engine::Ref<engine::RectTransform>(plane);
  NextSwayStretch(plane->anchoredPosition().y);
}

void UISkyRaceRankNode::NextSwayStretch(float from) {
  const float amount = engine::Random::Range(2.f, 5.f);
  swayFrom_ = from;
  // Aims for the other side of 0, and downwards from 0 itself. From -3 with an amount of 4 the
  // stretch is 7 units long and takes 2 seconds at a speed of 3.5.
  swayTo_ = from >= 0.f ? -amount : amount;
  swaySeconds_ = std::fabs(swayTo_ - swayFrom_) / engine::Random::Range(2.f, 5.f);
  swayElapsed_ = 0.f;
}

void UISkyRaceRankNode::Update() {
  // An empty reference means that the plane is not swaying; StartSway sets it and StopSway clears
  // it.
  engine::RectTransform* plane = swayRect_.GetAlive();
  if (!plane) return;
  swayElapsed_ += engine::Time::deltaTime();
  const float p = swaySeconds_ > 0.f ? std::min(swayElapsed_ / swaySeconds_, 1.f) : 1.f;
  const float y = swayFrom_ + (swayTo_ - swayFrom_) * engine::EaseEvaluate(engine::Ease::OutQuad, p);
  // Only y belongs to the sway, so the current x is read back and kept.
  plane->SetAnchoredPosition({plane->anchoredPosition().x, y});
  // The next stretch starts exactly where this one ended, so the plane does not jump.
  if (p >= 1.f) NextSwayStretch(swayTo_);
}

// The plane stays at its present height, and a later StartSway picks it up from there.
void UISkyRaceRankNode::StopSway() { swayRect_.Reset(); }

// ---- victory panel ----

void UISkyRaceRankVictoryNode::Localize() { LanguageMgr::Instance().SetText(claim_tmpu(), "Claim"); }

// Prepares a panel for a racer without showing it; SetShown or PopIn does that. The own panel is
// wider, carries the claim text and claims on a tap, while the panels of others only explain their
// reward.
void UISkyRaceRankVictoryNode::Fill(int rank, bool own) {
  if (engine::RectTransform* r = root_rect()) r->SetSizeDelta({own ? 488.f : 315.f, r->sizeDelta().y});
  racesui::SetSprite(bg_img(), own ? SelfBg : NormalBg);
  if (engine::RichText* c = claim_tmpu()) c->gameObject()->SetActive(own);
  if (engine::UIImage* box = box_img())
    if (box->sprite()) box->SetNativeSize();
  if (engine::UIImage* img = rank_img()) {
    const bool inside = rank - 1 >= 0 && rank - 1 < static_cast<int>(RankImgs.size());
    racesui::SetSprite(img, inside ? RankImgs[rank - 1] : std::string(), true);
    // On the own panel the rank image lets taps through to the panel behind it, where the claim
    // handler sits.
    img->raycastTarget = !own;
  }
  if (own) {
    OnTap<UISkyRaceRankVictoryNode>(
        gameObject(), this, [](UISkyRaceRankVictoryNode&) { ZEventSystem::DispatchEvent(GameEventIds::OnSkyRaceClaimAwards); });
  } else {
    // Panels are refilled as ranks change, so a claim handler from an earlier fill must not stay
    // on another racer's panel.
    OnTap<UISkyRaceRankVictoryNode>(gameObject(), this, nullptr);
  }
  const bool hasReward = SkyRaceMgr::GetRankReward(rank).has_value();
  if (hasReward && !own) {
    // For another racer the box shows what the rank earns. A rank with no reward, such as 4, ends
    // in the last branch, where the box gets no handler.
    OnTap<UISkyRaceRankVictoryNode>(box_rect(), this, [rank](UISkyRaceRankVictoryNode& n) {
      ShowRewardBubble(RectOf(n.box_rect()), rank, ShowBubbleParam::BubbleDir::Up, {0.f, 50.f});
    });
  } else if (hasReward) {
    // On the own panel the box is part of the claim target.
    OnTap<UISkyRaceRankVictoryNode>(
        box_rect(), this, [](UISkyRaceRankVictoryNode&) { ZEventSystem::DispatchEvent(GameEventIds::OnSkyRaceClaimAwards); });
  } else {
    OnTap<UISkyRaceRankVictoryNode>(box_rect(), this, nullptr);
  }
}

void UISkyRaceRankVictoryNode::SetShown(bool shown) {
  // Hidden means an x scale of 0 with the object still active, which gives PopIn a state to grow
  // from.
  if (engine::RectTransform* r = root_rect()) r->SetLocalScale(shown ? glm::vec3(1.f) : glm::vec3(0.f, 1.f, 1.f));
}

// Expects a panel hidden by SetShown(false). As y and z are already 1, the panel unfolds sideways,
// and OutBack carries it slightly past full width before it settles.
void UISkyRaceRankVictoryNode::PopIn(engine::Sequence* sequence, float at) {
  engine::RectTransform* r = root_rect();
  if (!sequence || !r) return;
  auto t = engine::ScaleTo(r, glm::vec3(1.f), 0.5f);
  t->SetEase(engine::Ease::OutBack);
  engine::LinkTo(t.get(), this);
  sequence->Insert(at, t);
}

// ---- invitation ----

GroupRace& UISkyRaceView::Race() { return SkyRaceMgr::Instance(); }

void UISkyRaceView::OnRefresh() {
  LanguageMgr::Instance().SetText(tittle_tmpu(), "SkyRaceTittle");
  LanguageMgr::Instance().SetText(info_tmpu(), "SkyRaceDesc");
  LanguageMgr::Instance().SetText(start_tmpu(), "SkyRaceStartBtn");
}

// ---- race view ----

void SkyRaceRankViewController::OnParams(const Params& params) {
  if (UISkyRaceRankView* v = view()) v->SetOpener(static_cast<int>(params.opener));
}

// Both events are handled only while the view is visible. The controller is the owner in each
// registration, and the same owner must be passed to Unregister to remove them.
void SkyRaceRankViewController::OnVisibleChanged(bool visible) {
  if (visible) {
    ZEventSystem::Register(GameEventIds::OnQuerySkyRaceOver, this, ZeventHandler(this, [this](const engine::Args&) {
                             // A rank query that finishes while the view is open replays the lanes
                             // with the fresh rows.
                             if (UISkyRaceRankView* v = view()) v->PlayRankAnimation();
                           }));
    ZEventSystem::Register(GameEventIds::OnSkyRaceClaimAwards, this, ZeventHandler(this, [this](const engine::Args&) {
                             if (UISkyRaceRankView* v = view()) v->RequestClaim();
                           }));
  } else {
    ZEventSystem::Unregister(GameEventIds::OnQuerySkyRaceOver, this);
    ZEventSystem::Unregister(GameEventIds::OnSkyRaceClaimAwards, this);
  }
}

void UISkyRaceRankView::OnInit() {
  // OnResize builds on these two heights as the fixed part of the layout, so they are taken here
  // from the rects as they were loaded.
  topHeight_ = top_rect() ? top_rect()->sizeDelta().y : 0.f;
  headerHeight_ = rank_top_rect() ? rank_top_rect()->sizeDelta().y : 0.f;
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto laneTpl = res ? res->GetPrefab(PrefabNames::UI_SKY_RACE_RANK_NODE) : nullptr;
  auto panelTpl = res ? res->GetPrefab(PrefabNames::UI_SKY_RACE_RANK_VICTORY_NODE) : nullptr;
  for (int i = 0; i < kLanes; ++i) {
    engine::GameObject* go = laneTpl && rank_node_rect() ? laneTpl->Instantiate(rank_node_rect()->gameObject()) : nullptr;
    UISkyRaceRankNode* lane = go ? go->GetComponent<UISkyRaceRankNode>() : nullptr;
    if (lane) {
      lane->Init();
      // Only the last lane draws its bottom line.
      if (engine::GameObject* line = lane->bottom_line_rect()) line->SetActive(i == kLanes - 1);
    }
    // A lane that could not be created is still added as an empty entry, as is a panel below.
    // Index i thus keeps meaning the same lane and panel, and users test the pointer instead of
    // the size.
    lanes_.emplace_back(lane);
    engine::GameObject* pgo =
        panelTpl && victory_node_rect() ? panelTpl->Instantiate(victory_node_rect()->gameObject()) : nullptr;
    UISkyRaceRankVictoryNode* panel = pgo ? pgo->GetComponent<UISkyRaceRankVictoryNode>() : nullptr;
    if (panel) {
      panel->BindChildren();
      // Panels start hidden, and ReplayLanes shows those of racers who have finished.
      panel->SetShown(false);
    }
    panels_.emplace_back(panel);
  }
  if (!laneTpl || !panelTpl) Log::Error("UISkyRaceRankView: lane or victory panel template missing");
  OnTap<UISkyRaceRankView>(close_btn(), this, [](UISkyRaceRankView&) {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::SkyRaceRank);
  });
  // The info button has no action in this view.
  info_btn();
  tittle_tmpu();
  time_left_tmpu();
  desc_tmpu();
  finish_flag_tmpu();
  rank_main_bg_rect();
  rank_main_end_bg_rect();
}

void UISkyRaceRankView::OnRefresh() {
  LanguageMgr::Instance().SetText(tittle_tmpu(), "SkyRaceTittle");
  LanguageMgr::Instance().SetText(finish_flag_tmpu(), "SkyRaceEndlineDesc");
  RefreshDescription();
  for (auto& p : panels_)
    if (UISkyRaceRankVictoryNode* n = p.GetAlive()) n->Localize();
}

void UISkyRaceRankView::OnResize() {
  engine::RectTransform* root = rect();
  if (!root) return;
  width_ = root->rect().width;
  height_ = root->rect().height;
  const float W = width_, H = height_, T = GetTopInset(), B = GetBottomInset();
  const float a = topHeight_, c = headerHeight_;
  if (engine::RectTransform* r = top_rect()) r->SetSizeDelta({W, a});
  if (engine::RectTransform* r = top_content_rect()) {
    // The top panel keeps its full height and reaches under the inset; only its content is
    // shortened and moved down by T.
    r->SetSizeDelta({W, a - T});
    r->SetAnchoredPosition({0.f, -T});
  }
  if (engine::RectTransform* r = rank_rect()) {
    r->SetSizeDelta({W, H - a});
    r->SetAnchoredPosition({0.f, -a});
  }
  const float avail = std::max(0.f, H - a - c - B);
  // Lanes share the available height but never grow beyond 208.4. For five lanes, 1000 units give
  // lanes of 200, while 1500 units give lanes of 208.4 and a block of 1042, with the rest left
  // free below.
  const float h = std::min(avail / kLanes, 208.4f);
  const float m = std::min(kLanes * h, avail);
  if (engine::RectTransform* r = rank_main_rect()) {
    r->SetSizeDelta({W, m});
    r->SetAnchoredPosition({0.f, -c});
  }
  if (engine::RectTransform* bg = rank_main_bg_rect()) {
    const glm::vec2 s = bg->sizeDelta();
    // One factor for both axes covers the block without distortion and never shrinks the picture.
    // A background of 1000 by 800 behind a block of 1200 by 1000 needs 1.2 and 1.25, so k is 1.25.
    const float k = std::max({1.f, s.x > 0.f ? W / s.x : 1.f, s.y > 0.f ? m / s.y : 1.f});
    bg->SetLocalScale(glm::vec3(k, k, 1.f));
  }
  if (engine::RectTransform* r = victory_node_rect()) r->SetSizeDelta({W, m});
  if (engine::RectTransform* r = rank_main_end_bg_rect()) r->SetSizeDelta({r->sizeDelta().x, m});
  if (engine::RectTransform* r = rank_node_rect()) r->SetSizeDelta({W, m});
  for (int i = 0; i < kLanes; ++i) {
    if (UISkyRaceRankNode* lane = this->lane(i)) {
      lane->Layout(W, h);
      if (engine::RectTransform* r = lane->root_rect()) r->SetAnchoredPosition({0.f, -h * static_cast<float>(i)});
    }
    // A lane is placed by its index and a panel half a lane lower: with lanes of 200, index 2 puts
    // the lane at -400 and the panel at -500.
    if (UISkyRaceRankVictoryNode* p = panel(i))
      if (engine::RectTransform* r = p->root_rect()) r->SetAnchoredPosition({-50.f, -h * (static_cast<float>(i) + 0.5f)});
  }
}

engine::Routine UISkyRaceRankView::OpenAnimation() { return racesui::PlayRankViewOpen(main_rect()); }

void UISkyRaceRankView::OnOpen() {
  BeginOpen(SkyRaceMgr::Instance(), time_left_tmpu());
  PlayRankAnimation();
  // The banner is hidden while the race is open; OnClose brings it back only if the scene switcher
  // says that one is shown.
  SDKInterface::HideBanner();
  for (auto& l : lanes_)
    if (UISkyRaceRankNode* n = l.GetAlive()) n->StartSway();
}

void UISkyRaceRankView::OnClose() {
  // The lane animation ends before the settlement begins, as settling may leave the group and
  // reset the count that the lanes display.
  StopRankAnimation();
  StartSettlement([](bool claim) { SkyRaceMgr::Instance().Settle(claim); }, SkyRaceMgr::Instance(), ViewIds::SkyRace);
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
  for (auto& l : lanes_)
    if (UISkyRaceRankNode* n = l.GetAlive()) n->StopSway();
}

void UISkyRaceRankView::OnTick() { TickRace(SkyRaceMgr::Instance(), time_left_tmpu(), SkyRaceMgr::Instance().HasReward()); }

void UISkyRaceRankView::RefreshDescription() {
  SkyRaceMgr& mgr = SkyRaceMgr::Instance();
  // The order of the tests matters. Expiry comes first, and a waiting reward comes before the
  // finished race, so a player in rank 2 reads the completed text and not the failed one when the
  // third racer arrives.
  const char* key = mgr.IsExpired()    ? "SkyRaceOverDesc"
                    : mgr.HasReward()  ? "SkyRaceCompleteDesc"
                    : mgr.IsRaceOver() ? "SkyRaceFailedDesc"
                                       : "SkyRaceRankDesc";
  LanguageMgr::Instance().SetText(desc_tmpu(), key);
}

void UISkyRaceRankView::ReplayLanes() {
  UISkyRaceRankView* v = this;
  SkyRaceMgr& mgr = SkyRaceMgr::Instance();
  const std::vector<GroupRace::RankRow> rows = mgr.GetRankRows();
  // The standing shown last time, which may be absent; the lanes start from it and move to the
  // rows read above.
  const std::optional<std::vector<RaceLocalData>> previous = SwapSnapshot(mgr, kLanes, "UISkyRaceRankView");
  constexpr int kTarget = SkyRaceMgr::kFinishLine;
  for (int i = 0; i < kLanes; ++i) {
    UISkyRaceRankNode* lane = v->lane(i);
    UISkyRaceRankVictoryNode* panel = v->panel(i);
    const GroupRace::RankRow* row = i < static_cast<int>(rows.size()) ? &rows[i] : nullptr;
    // With fewer racers than lanes, the spare lanes are emptied, since they may still show someone
    // from an earlier fill.
    if (!row) {
      if (lane) {
        lane->SetVisible(false);
        lane->SetRankBadge(-1);
      }
      if (panel) panel->SetShown(false);
      continue;
    }
    // Matched by user id and not by lane, so a racer who changed rank starts from their own old
    // count in the new lane.
    const RaceLocalData* old = racesui::FindShown(previous, row->first.EncryptUserId);
    const racesui::RacerLook look = racesui::LookOf(&row->first);
    const int count = row->first.HasData ? row->first.Data.SkyRaceCnt : 0;
    const int rank = row->second;
    // A racer without an earlier entry starts at the current count and so appears without a
    // flight.
    const int shownCount = old ? old->Count : count;
    const int shownRank = old ? old->Rank : rank;
    // Finished means a rank of 1 to 3 and a count of at least 15. The old values are used here, so
    // a panel the player has already seen stands at once and does not pop in again.
    const bool finishedBefore = shownRank < 4 && shownCount > kTarget - 1;
    if (lane) {
      lane->SetVisible(true);
      lane->Fill(look.portraitId, look.frameId, look.name, look.teamName, look.gold, shownCount, kTarget, finishedBefore,
                 row->first.IsMe);
      lane->SetRankBadge(rank);
    }
    if (panel) {
      // Filled even when it stays hidden, because PopIn changes only the scale.
      panel->Fill(rank, row->first.IsMe);
      panel->SetShown(finishedBefore);
    }
    // Only a changed count starts a flight. A racer who went from 13 wins to 15 and rank 3 flies
    // for d seconds, and the panel pops in at d, just as the plane arrives.
    if (count != shownCount && lane) {
      const bool finishedNow = rank < 4 && count > kTarget - 1;
      const float d = lane->AnimateCount(v->Sequence(), 0.f, shownCount, count, kTarget, finishedNow, rank);
      if (finishedNow && !finishedBefore && panel) panel->PopIn(v->Sequence(), d);
    }
  }
}

// Makes the view and node classes known by name, with the fields that can be set on them. The two
// controllers go to ViewRegistry under their view ids, whichever component registry was passed in.
void RegisterSkyRaceViews(ComponentRegistry& registry) {
  registry.Register<UISkyRaceView>("UISkyRaceView");
  registry.Register<UISkyRaceRankView>("UISkyRaceRankView");
  registry.Register<UISkyRaceRankNode>("UISkyRaceRankNode")
      .Field("NormalInfoBg", &UISkyRaceRankNode::NormalInfoBg)
      .Field("SelfInfoBg", &UISkyRaceRankNode::SelfInfoBg)
      .Field("NormalPlane", &UISkyRaceRankNode::NormalPlane)
      .Field("SelfPlane", &UISkyRaceRankNode::SelfPlane)
      .Field("RankImgs", &UISkyRaceRankNode::RankImgs);
  registry.Register<UISkyRaceRankVictoryNode>("UISkyRaceRankVictoryNode")
      .Field("RankImgs", &UISkyRaceRankVictoryNode::RankImgs)
      .Field("SelfBg", &UISkyRaceRankVictoryNode::SelfBg)
      .Field("NormalBg", &UISkyRaceRankVictoryNode::NormalBg);
  ViewRegistry::Register<SkyRaceViewController>(ViewIds::SkyRace);
  ViewRegistry::Register<SkyRaceRankViewController>(ViewIds::SkyRaceRank);
}
