/*
 * Builds and drives the space mission's invitation, rank and info screens and the lane and box
 * widgets inside them. Opening the rank view, or a group answer while it is visible, refreshes the
 * texts and starts a replay, which ends up in ReplayLanes. There each lane in use is filled with
 * the state shown last and then sent to the current count by tweens in one shared sequence. Lanes
 * have to be active and laid out before that, because rocket heights come from the track's size.
 * Closing stops the replay and hands over to SpaceMissionMgr::Settle; the info screen hides the
 * rank panel while it is open and brings it back by event.
 */
#include "src/events/races/SpaceMissionViews.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnQuerySpaceMissionOver.h"
#include "src/core/ids/event/OnSpaceMissionClaimAwards.h"
#include "src/core/ids/event/ShowSpaceMissionRank.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/SpaceMIssionInfo.h"
#include "src/core/ids/view/SpaceMission.h"
#include "src/core/ids/view/SpaceMissionRank.h"
#include "src/core/res/names/PrefabName/UI_SPACE_MISSION_BOX.h"
#include "src/core/res/names/PrefabName/UI_SPACE_MISSION_RANK_LINE.h"
#include "src/core/res/names/PrefabName/UI_SPACE_MISSION_RANK_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/races/RaceViewSupport.h"
#include "src/events/races/SpaceMissionMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/widgets/BubbleParams.h"

using racesui::OnTap;
using racesui::RectOf;

namespace {

void OpenRewardBubble(int rank, engine::RectTransform* target, glm::vec2 offset) {
  // A rank without a reward opens no bubble, so callers can wire taps for any rank without
  // checking first.
  std::optional<std::vector<PropConfig>> list = SpaceMissionMgr::Instance().GetRankReward(rank);
  if (!list || !target) return;
  ShowBubbleParam p;
  p.isProp = true;
  p.target = engine::Ref<engine::RectTransform>(target);
  p.dir = ShowBubbleParam::BubbleDir::Down;
  p.props = *list;
  p.offset = offset;
  UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
}

}  // namespace

// ---- reward box ----

void UISpaceMissionBox::Show(int stage, bool open) {
  engine::UIImage* img = box_img();
  ResMgr* res = ResMgr::InstanceIfAlive();
  if (!img || !res) return;
  img->SetSprite(res->GetSprite(SpaceMissionMgr::GetBoxSprite(stage, open)));
  // The size follows the sprite just set, so this comes after SetSprite and is skipped when no
  // sprite was found.
  if (img->sprite()) img->SetNativeSize();
}

void UISpaceMissionBox::SetClickable(bool clickable) {
  // With raycastTarget off, the image no longer takes the tap, which can then reach the panel
  // behind it. The player's own lane needs this, as its whole panel is the claim button.
  if (engine::UIImage* img = box_img()) img->raycastTarget = clickable;
}

// Gives a bound box at its parent's anchor, or null. An instance made from a template without the
// component is destroyed again, so a failure leaves no stray object under the parent.
UISpaceMissionBox* UISpaceMissionBox::Create(engine::GameObject* parent) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto tpl = res ? res->GetPrefab(PrefabNames::UI_SPACE_MISSION_BOX) : nullptr;
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent) : nullptr;
  UISpaceMissionBox* box = go ? go->GetComponent<UISpaceMissionBox>() : nullptr;
  if (!box) {
    Log::Error("UISpaceMissionBox: no box template");
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  box->BindChildren();
  if (engine::RectTransform* r = box->root_rect()) r->SetAnchoredPosition({0.f, 0.f});
  return box;
}

// ---- lane ----

void UISpaceMissionRankNode::Init() {
  binder_.SetRoot(gameObject());
  if (IPortraitWidget* head = IPortraitWidget::Create(portrait_pos_rect())) {
    head->Init(false, false);
    portrait_ = head;
    // The interface pointer alone cannot show that the widget is gone, so its object is kept as a
    // Ref too. Fill uses the portrait only while that Ref is alive.
    if (auto* c = dynamic_cast<engine::Component*>(head)) portraitObject_ = c->gameObject()->ref();
  }
  rocket_rect();
  if (UISpaceMissionBox* box = UISpaceMissionBox::Create(box_pos_rect())) {
    box->SetClickable(true);
    box_ = engine::Ref<UISpaceMissionBox>(box);
  }
}

// Spreads the target's wins over the track's free height, which is its own height less the
// holder's. With a track of 1000, a holder of 100 and a target of 3, two wins give 2 / 3 * 900 =
// 600. Counts above the target are not capped.
float UISpaceMissionRankNode::GetRocketHeight(int count, int target) {
  engine::RectTransform* track = race_rect();
  engine::RectTransform* holder = rocket_pos_rect();
  if (target <= 0 || !track || !holder) return 0.f;
  return static_cast<float>(count) / static_cast<float>(target) * std::max(0.f, track->sizeDelta().y - holder->sizeDelta().y);
}

// The reverse of GetRocketHeight, rounded down, so the bubble moves to a number when the rocket
// reaches its height. With 900 free and a target of 3, a height of 650 shows 2 and 590 shows 1.
int UISpaceMissionRankNode::GetShownCount(float height, int target) {
  engine::RectTransform* track = race_rect();
  engine::RectTransform* holder = rocket_pos_rect();
  if (target <= 0 || !track || !holder) return 0;
  const float free = track->sizeDelta().y - holder->sizeDelta().y;
  // A track without room shows the count of a rocket at its top.
  if (free <= 0.f) return height > 0.f ? target : 0;
  return static_cast<int>(std::floor(height / free * static_cast<float>(target)));
}

void UISpaceMissionRankNode::SetBubble(int n) {
  // Remembered so that the flight rewrites the text only when the number changes, not on each
  // tween step. At 0 the bubble is hidden but its text is still set.
  bubbleShown_ = n;
  if (engine::GameObject* b = rocket_bubble_rect()) b->SetActive(n > 0);
  if (engine::RichText* t = space_mission_cnt_tmpu()) t->SetText(std::to_string(n));
}

void UISpaceMissionRankNode::Fill(int portraitId, int frameId, const std::string& name, bool gold, int shownCount, int target,
                                  bool wonBefore, int rank, bool own) {
  // Lanes are refilled at each replay and may change racer, so both the own and the other look are
  // set in full here instead of relying on the template's state.
  racesui::SetSprite(info_bg_img(), own ? SelfBg : NormalBg);
  racesui::SetSprite(victory_bg_img(), own ? SelfBg : NormalBg);
  if (engine::Text* t = name_txt()) t->SetColor(engine::Color(own ? SelfNameColor : NormalNameColor));
  if (engine::RectTransform* r = rocket_rect())
    racesui::SetSprite(r->gameObject()->GetComponent<engine::UIImage>(), own ? SelfRocket : NormalRocket);
  if (engine::RichText* c = claim_tmpu()) c->gameObject()->SetActive(own);
  // The player's panel is 50 higher than the others; it also shows the claim text switched on
  // above.
  if (engine::RectTransform* v = victory_rect()) v->SetSizeDelta({v->sizeDelta().x, own ? 350.f : 300.f});
  if (portrait_ && portraitObject_.GetAlive()) {
    portrait_->SetPortrait(portraitId);
    portrait_->SetFrame(frameId, gold);
  }
  // Two texts hold the name and exactly one is active, depending on `gold`; both get the text.
  if (engine::Text* t = name_txt()) {
    t->SetText(name);
    t->gameObject()->SetActive(!gold);
  }
  if (engine::Text* t = gold_name_txt()) {
    t->SetText(name);
    t->gameObject()->SetActive(gold);
  }
  // Kept for later: Layout places the rocket again from these two after a resize, and AnimateCount
  // takes its heights from target_.
  shownCount_ = shownCount;
  target_ = target;
  if (engine::RectTransform* holder = rocket_pos_rect()) {
    holder->SetAnchoredPosition({holder->anchoredPosition().x, GetRocketHeight(shownCount, target)});
    // A racer whose win was shown before has already flown off the track, so the rocket stays
    // hidden and the victory panel stands in its place.
    holder->gameObject()->SetActive(!wonBefore);
  }
  SetBubble(shownCount);
  if (engine::RichText* t = victory_rank_tmpu()) t->SetText(std::to_string(rank));
  UISpaceMissionBox* box = box_.GetAlive();
  if (box) {
    box->Show(SpaceMissionMgr::Instance().GetStage(), false);
    box->SetClickable(!own);
  }
  if (engine::RectTransform* v = victory_rect()) {
    // The tap only sends an event, and the view's controller turns it into a claim request. Other
    // racers get a null handler, since the same lane may have held the player in an earlier
    // replay.
    if (own)
      OnTap<UISpaceMissionRankNode>(v->gameObject(), this, [](UISpaceMissionRankNode&) {
        ZEventSystem::DispatchEvent(GameEventIds::OnSpaceMissionClaimAwards);
      });
    else
      OnTap<UISpaceMissionRankNode>(v->gameObject(), this, nullptr);
  }
  // `rank` is captured by value because the tap comes long after Fill has returned; the lane
  // itself arrives as the handler's argument.
  if (box)
    OnTap<UISpaceMissionRankNode>(box->gameObject(), this, [rank](UISpaceMissionRankNode& n) {
      n.ShowRewardBubble(rank, RectOf(n.box_pos_rect()), {0.f, 50.f});
    });
}

void UISpaceMissionRankNode::Layout(float width, float height) {
  if (engine::RectTransform* r = root_rect()) r->SetSizeDelta({width, height});
  engine::RectTransform* info = info_rect();
  engine::RectTransform* badge = rank_rect();
  if (engine::RectTransform* track = race_rect()) {
    // The track gets what is left between the racer's info and the rank badge. Height 1500, info
    // at y 300, and a badge 100 high at y -20 give 1500 - 300 - 100 - 20 = 1080.
    const float h = height - (info ? info->anchoredPosition().y : 0.f) - (badge ? badge->sizeDelta().y : 0.f) +
                    (badge ? badge->anchoredPosition().y : 0.f);
    track->SetSizeDelta({width, std::max(0.f, h)});
  }
  // Rocket height depends on the track's size, so it is worked out again after the track was
  // resized above.
  if (engine::RectTransform* holder = rocket_pos_rect())
    holder->SetAnchoredPosition({holder->anchoredPosition().x, GetRocketHeight(shownCount_, target_)});
}

void UISpaceMissionRankNode::ShowRewardBubble(int rank, engine::RectTransform* target, glm::vec2 offset) {
  OpenRewardBubble(rank, target, offset);
}

void UISpaceMissionRankNode::SetRankBadge(int rank) {
  engine::RectTransform* badge = rank_rect();
  if (!badge) return;
  if (rank <= 0) {
    // Hidden by scale, not by the active flag, because the flight in AnimateCount shrinks the
    // badge through the same scale.
    badge->SetLocalScale(glm::vec3(0.f));
    return;
  }
  if (engine::RichText* t = rank_tmpu()) t->SetText(std::to_string(rank));
  badge->SetLocalScale(glm::vec3(1.f));
  OnTap<UISpaceMissionRankNode>(badge->gameObject(), this,
                                [rank](UISpaceMissionRankNode& n) { n.ShowRewardBubble(rank, n.rank_rect(), {0.f, 70.f}); });
}

void UISpaceMissionRankNode::SetVictory(int rank) {
  engine::RectTransform* v = victory_rect();
  if (!v) return;
  if (rank <= 0) {
    // Only the y scale goes to 0, so PopVictory later unfolds the panel upright at full width
    // instead of growing it from a point.
    v->SetLocalScale(glm::vec3(1.f, 0.f, 1.f));
    return;
  }
  if (engine::RichText* t = victory_rank_tmpu()) t->SetText(std::to_string(rank));
  v->SetLocalScale(glm::vec3(1.f));
}

float UISpaceMissionRankNode::AnimateCount(engine::Sequence* sequence, float at, int from, int to, int target, bool winsNow,
                                           int rank) {
  const float y0 = GetRocketHeight(from, target_), y1 = GetRocketHeight(to, target_);
  // A winner does not stop at the line but flies 450 further, out of the track; OnComplete then
  // hides the rocket.
  const float end = winsNow ? y1 + 450.f : y1;
  // Other moves run at 300 units a second, held between 1 and 2 seconds: 150 units take 1 s, 450
  // take 1.5 s and 900 take 2 s. A winning flight takes 1 s whatever its distance.
  const float D = winsNow ? 1.f : std::clamp(std::fabs(y1 - y0) / 300.f, 1.f, 2.f);
  if (!sequence) return D;
  // State shared by the two tweens below: the flight notes that the line was passed, the badge
  // tween reads it. It is held by shared_ptr because the callbacks run after this function has
  // returned.
  struct Line {
    float previous;
    bool passed = false;
    bool recorded = false;
    float tc = 0.f;
  };
  auto line = std::make_shared<Line>(Line{y0});
  engine::Ref<UISpaceMissionRankNode> self(this);
  auto a = engine::FloatFromTo(y0, end, D, [self, line, winsNow, y1, target, to](float v) {
    UISpaceMissionRankNode* n = self.GetAlive();
    if (!n) return;
    // Looks for the step that crosses the line, as a tween rarely lands on it exactly: with the
    // line at 900, a step from 880 to 910 sets the flag.
    if (winsNow && line->previous < y1 && y1 <= v) line->passed = true;
    line->previous = v;
    if (engine::RectTransform* holder = n->rocket_pos_rect()) holder->SetAnchoredPosition({holder->anchoredPosition().x, v});
    // Past the target line the bubble keeps the final count.
    const int shown = std::min(n->GetShownCount(v, target), to);
    if (shown != n->bubbleShown_) n->SetBubble(shown);
  });
  a->SetEase(engine::Ease::OutSine);
  // After the flight a winner's badge and rocket are gone and the victory panel takes over.
  // Otherwise the badge stays for rank 1 only; rank 2 and below pass -1, which hides it.
  a->OnComplete([self, winsNow, rank] {
    UISpaceMissionRankNode* n = self.GetAlive();
    if (!n) return;
    if (winsNow) {
      n->SetRankBadge(-1);
      if (engine::RectTransform* holder = n->rocket_pos_rect()) holder->gameObject()->SetActive(false);
    } else {
      n->SetRankBadge(rank < 2 ? rank : -1);
    }
  });
  engine::LinkTo(a.get(), this);
  sequence->Insert(at, a);
  // The badge shrinks away within a third of a second once the rocket has passed the line.
  auto b = engine::FloatFromTo(0.f, D, D, [self, line](float t) {
    UISpaceMissionRankNode* n = self.GetAlive();
    if (!n || !line->passed) return;
    if (!line->recorded) {
      line->recorded = true;
      line->tc = t;
    }
    if (engine::RectTransform* badge = n->rank_rect())
      badge->SetLocalScale(glm::vec3(std::max(0.f, 1.f - 3.f * (t - line->tc))));
  });
  b->SetEase(engine::Ease::Linear);
  engine::LinkTo(b.get(), this);
  sequence->Insert(at, b);
  return D;
}

void UISpaceMissionRankNode::PopVictory(engine::Sequence* sequence, float at) {
  engine::RectTransform* v = victory_rect();
  if (!sequence || !v) return;
  auto t = engine::ScaleTo(v, glm::vec3(1.f), 0.5f);
  t->SetEase(engine::Ease::OutBack);
  engine::LinkTo(t.get(), this);
  // `at` is expected to be the end of the flight, so that the panel opens where the rocket has
  // just left.
  sequence->Insert(at, t);
}

void UISpaceMissionRankNode::StartSway() {
  engine::RectTransform* rocket = rocket_rect();
  if (!rocket) return;
  const float x = rocket->anchoredPosition().x;
  const float amount = engine::Random::Range(3.f, 10.f);
  // Goes to the other side of the centre each time. From x = 4 with amount 6 the goal is -6; 10
  // units at speed 4 take 2.5 s. The amount is at least 3, so the distance, and with it the time,
  // never becomes 0.
  const float end = x >= 0.f ? -amount : amount;
  const float speed = engine::Random::Range(2.f, 5.f);
  auto t = engine::AnchorPosAxisTo(rocket, engine::Axis::X, end, std::fabs(end - x) / speed);
  engine::Ref<UISpaceMissionRankNode> self(this);
  // Used for comparison only. Capturing the owning pointer in the tween's own callback would make
  // the tween keep itself alive.
  engine::Tween* raw = t.get();
  t->OnComplete([self, raw] {
    UISpaceMissionRankNode* n = self.GetAlive();
    // Only a sway that ran to its end starts the next; a stopped one was killed.
    if (n && n->swayTween_.get() == raw) n->StartSway();
  });
  engine::LinkTo(t.get(), this);
  swayTween_ = t;
}

void UISpaceMissionRankNode::StopSway() {
  if (!swayTween_) return;
  // Emptied before the kill on purpose: should Kill(true) run the completion callback, the
  // comparison there fails and no new sway starts.
  engine::TweenPtr t = std::move(swayTween_);
  t->Kill(true);
}

// ---- invitation ----

GroupRace& UISpaceMissionView::Race() { return SpaceMissionMgr::Instance(); }

void UISpaceMissionView::OnInit() {
  UIRaceInvitationView::OnInit();
  GameUtil::AdjustPopupPanel(festval_rect());
}

void UISpaceMissionView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "SpaceMissionTittle");
  const int stage = SpaceMissionMgr::Instance().GetStage();
  // A stage outside 0 to 2 takes the nearest title, in line with the clamp used for the planet
  // picture below. The title is then inserted into the description as its argument.
  const char* key = stage <= 0 ? "SpaceMission1" : stage == 1 ? "SpaceMission2" : "SpaceMission3";
  lang.SetFormattedText(info_tmpu(), "SpaceMissionDesc", 0, {std::any(lang.GetText(key))});
  lang.SetText(start_tmpu(), "SpaceMissionStartBtn");
  // The picture beside the rocket is the stage's planet.
  static constexpr const char* kPlanets[] = {"ui_space_mission_moon", "ui_space_mission_mars", "ui_space_mission_saturn"};
  racesui::SetSprite(Bind<engine::UIImage>("main_rect/planet_img"), kPlanets[std::clamp(stage, 0, 2)]);
}

// ---- race view ----

void SpaceMissionRankViewController::OnParams(const Params& params) {
  if (UISpaceMissionRankView* v = view()) v->SetOpener(static_cast<int>(params.opener));
}

void SpaceMissionRankViewController::OnVisibleChanged(bool visible) {
  if (visible) {
    // The handlers live only while the view is visible and are registered under `this`; the else
    // branch has to drop the same three events. view() is tested in each handler because it can be
    // null when the event comes.
    ZEventSystem::Register(GameEventIds::OnQuerySpaceMissionOver, this, ZeventHandler(this, [this](const engine::Args&) {
                             if (UISpaceMissionRankView* v = view()) {
                               v->RefreshTexts();
                               v->PlayRankAnimation();
                             }
                           }));
    ZEventSystem::Register(GameEventIds::OnSpaceMissionClaimAwards, this, ZeventHandler(this, [this](const engine::Args&) {
                             if (UISpaceMissionRankView* v = view()) v->RequestClaim();
                           }));
    GameEvents::On<GameEvents::ShowSpaceMissionRank>(this, [this](const GameEvents::ShowSpaceMissionRank& e) {
      // The info screen sends this event with `shown` true when it closes, which brings back the
      // panel hidden by the info button.
      if (UISpaceMissionRankView* v = view()) v->SetPanelVisible(e.shown);
    });
  } else {
    ZEventSystem::Unregister(GameEventIds::OnQuerySpaceMissionOver, this);
    ZEventSystem::Unregister(GameEventIds::OnSpaceMissionClaimAwards, this);
    ZEventSystem::Unregister(GameEventIds::ShowSpaceMissionRank, this);
  }
}

void UISpaceMissionRankView::OnInit() {
  // Taken from the template once, here; OnResize builds the rest of the layout on this height.
  topHeight_ = top_rect() ? top_rect()->sizeDelta().y : 0.f;
  ResMgr* res = ResMgr::InstanceIfAlive();
  auto laneTpl = res ? res->GetPrefab(PrefabNames::UI_SPACE_MISSION_RANK_NODE) : nullptr;
  auto lineTpl = res ? res->GetPrefab(PrefabNames::UI_SPACE_MISSION_RANK_LINE) : nullptr;
  // Makes the full number of lanes for the largest group. Smaller stages switch the surplus off in
  // OnOpen instead of destroying it.
  for (int i = 0; i < kLanes; ++i) {
    engine::GameObject* go = laneTpl && rank_content_rect() ? laneTpl->Instantiate(rank_content_rect()->gameObject()) : nullptr;
    UISpaceMissionRankNode* lane = go ? go->GetComponent<UISpaceMissionRankNode>() : nullptr;
    if (lane) lane->Init();
    // Added even when null, so that an index in lanes_ keeps matching the row index in
    // ReplayLanes.
    lanes_.emplace_back(lane);
  }
  for (int k = 0; k < kLanes - 1; ++k) {
    engine::GameObject* go = lineTpl && rank_line_rect() ? lineTpl->Instantiate(rank_line_rect()->gameObject()) : nullptr;
    lines_.emplace_back(RectOf(go));
  }
  if (!laneTpl || !lineTpl) Log::Error("UISpaceMissionRankView: lane or line template missing");
  OnTap<UISpaceMissionRankView>(close_btn(), this, [](UISpaceMissionRankView&) {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::SpaceMissionRank);
  });
  OnTap<UISpaceMissionRankView>(info_btn(), this, [](UISpaceMissionRankView& v) {
    GameUtil::PlayButtonClick();
    // Hides the panel but keeps the view open, so its controller still hears the event that shows
    // the panel again.
    v.SetPanelVisible(false);
    UIMgr::Instance().OpenView<UIViews::SpaceMIssionInfo>();
  });
  if (engine::RectTransform* hot = box_click_rect())
    OnTap<UISpaceMissionRankView>(hot->gameObject(), this, [](UISpaceMissionRankView& v) {
      engine::RectTransform* r = v.box_click_rect();
      // Lifts the bubble by half the tap area's height: an area 200 high gives an offset of 100.
      OpenRewardBubble(1, r, {0.f, r ? r->sizeDelta().y / 2.f : 0.f});
    });
  top_bg_raw();
  rank_tittle_tmpu();
  rank_planet_tmpu();
  time_left_tmpu();
  rank_desc_tmpu();
  rank_bg_rect();
}

void UISpaceMissionRankView::OnRefresh() { RefreshTexts(); }

void UISpaceMissionRankView::RefreshTexts() {
  SpaceMissionMgr& mgr = SpaceMissionMgr::Instance();
  LanguageMgr& lang = LanguageMgr::Instance();
  const int stage = mgr.GetStage();
  lang.SetText(rank_tittle_tmpu(), SpaceMissionMgr::GetStageTitleKey(stage));
  lang.SetText(rank_planet_tmpu(), SpaceMissionMgr::GetPlanetKey(stage));
  // The order decides. Expiry outranks everything, and HasReward has to come before
  // IsStageDecided, because a stage won by the player counts as decided too and would otherwise
  // get the failure text.
  if (mgr.IsExpired()) lang.SetText(rank_desc_tmpu(), "SpaceMissionOverDesc");
  else if (mgr.HasReward()) lang.SetText(rank_desc_tmpu(), "SpaceMissionCompleteDesc");
  else if (mgr.IsStageDecided()) lang.SetText(rank_desc_tmpu(), "SpaceMissionFailedDesc");
  else lang.SetFormattedText(rank_desc_tmpu(), "SpaceMissionRankDesc", 0, {std::any(mgr.GetStageTarget())});
}

engine::Routine UISpaceMissionRankView::OpenAnimation() { return racesui::PlayRankViewOpen(main_rect()); }

void UISpaceMissionRankView::OnOpen() {
  BeginOpen(SpaceMissionMgr::Instance(), time_left_tmpu());
  // The panel may still be hidden from an info screen opened during an earlier visit, so it is
  // switched on again at each opening.
  SetPanelVisible(true);
  SpaceMissionMgr& mgr = SpaceMissionMgr::Instance();
  if (engine::RawImage* raw = top_bg_raw())
    if (ResMgr* res = ResMgr::InstanceIfAlive()) raw->SetTexture(res->GetTexture(mgr.GetTopBackground()));
  const int n = mgr.GetGroupSize();
  // Comes before LayoutLanes, which skips inactive lanes; the layout in turn comes before the
  // replay, which reads the track heights. Changing this order would place rockets by old sizes.
  for (int i = 0; i < kLanes; ++i)
    if (UISpaceMissionRankNode* l = lane(i)) l->gameObject()->SetActive(i < n);
  LayoutLanes();
  RefreshTexts();
  PlayRankAnimation();
  SDKInterface::HideBanner();
  for (auto& l : lanes_)
    if (UISpaceMissionRankNode* node = l.GetAlive()) node->StartSway();
}

void UISpaceMissionRankView::OnClose() {
  // The replay ends before the settlement begins, as settling can leave the group and change the
  // stage the lanes were drawn for.
  StopRankAnimation();
  StartSettlement([](bool claim) { SpaceMissionMgr::Instance().Settle(claim); }, SpaceMissionMgr::Instance(),
                  ViewIds::SpaceMission);
  // OnOpen hides the banner without condition, so here it returns only if the scene switcher says
  // that it belongs on screen.
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
  for (auto& l : lanes_)
    if (UISpaceMissionRankNode* node = l.GetAlive()) node->StopSway();
}

void UISpaceMissionRankView::OnTick() {
  TickRace(SpaceMissionMgr::Instance(), time_left_tmpu(), SpaceMissionMgr::Instance().HasReward());
}

void UISpaceMissionRankView::OnResize() {
  engine::RectTransform* root = rect();
  if (!root) return;
  const float W = root->rect().width, H = root->rect().height, Ti = GetTopInset(), Bi = GetBottomInset();
  const float T = topHeight_;
  if (engine::RectTransform* r = top_rect()) r->SetSizeDelta({W, T});
  if (engine::RectTransform* r = top_content_rect()) {
    // The bar itself reaches to the screen's top edge, while its content starts below the inset:
    // with T = 300 and Ti = 80 the content is 220 high and sits at -80.
    r->SetSizeDelta({W, T - Ti});
    r->SetAnchoredPosition({0.f, -Ti});
  }
  if (engine::RectTransform* r = rank_rect()) {
    r->SetAnchoredPosition({0.f, -T});
    r->SetSizeDelta({W, H - T});
  }
  engine::RectTransform* content = rank_content_rect();
  // Lanes stop growing at a width of 1080 and end above the bottom inset. The separator lines
  // below use H - T instead, so they run on to the screen's bottom edge.
  if (content) content->SetSizeDelta({std::min(W, 1080.f), std::max(0.f, H - T - Bi)});
  if (engine::RectTransform* r = rank_line_rect()) {
    r->SetSizeDelta({content ? content->sizeDelta().x : W, H - T});
    if (content) r->SetAnchoredPosition(content->anchoredPosition());
  }
  if (engine::RectTransform* bg = rank_bg_rect()) {
    const glm::vec2 s = bg->sizeDelta();
    // One factor for both axes, large enough to cover the area and never below 1. A 1080 x 1600
    // picture for a 1200 x 1800 area gets max(1, 1.11, 1.125) = 1.125.
    const float k = std::max({1.f, s.x > 0.f ? W / s.x : 1.f, s.y > 0.f ? (H - T) / s.y : 1.f});
    bg->SetLocalScale(glm::vec3(k, k, 1.f));
  }
  // Last, since it reads the content and line sizes set above.
  LayoutLanes();
}

void UISpaceMissionRankView::LayoutLanes() {
  engine::RectTransform* content = rank_content_rect();
  const int n = SpaceMissionMgr::Instance().GetGroupSize();
  if (!content || n <= 0) return;
  // Positions count from the content's centre. At width 1080 with five racers, w is 216, the first
  // lane sits at 108 - 540 = -432 and the last at 432.
  const float Wc = content->sizeDelta().x, Hc = content->sizeDelta().y, w = Wc / static_cast<float>(n);
  for (int j = 0; j < kLanes; ++j) {
    UISpaceMissionRankNode* l = lane(j);
    if (!l || !l->gameObject()->activeSelf()) continue;
    l->Layout(w, Hc);
    if (engine::RectTransform* r = l->root_rect()) r->SetAnchoredPosition({w * 0.5f + w * static_cast<float>(j) - Wc * 0.5f, 0.f});
  }
  const float lineHeight = rank_line_rect() ? rank_line_rect()->sizeDelta().y : Hc;
  for (int k = 0; k < static_cast<int>(lines_.size()); ++k) {
    engine::RectTransform* line = lines_[k].GetAlive();
    if (!line) continue;
    // One line fewer than lanes, on the borders between them: three racers at width 1080 show two
    // lines, at -180 and 180, and the rest are switched off.
    const bool shown = k < n - 1;
    line->gameObject()->SetActive(shown);
    if (!shown) continue;
    line->SetSizeDelta({line->sizeDelta().x, lineHeight});
    line->SetAnchoredPosition({w * static_cast<float>(k + 1) - Wc * 0.5f, 0.f});
  }
}

void UISpaceMissionRankView::SetPanelVisible(bool visible) {
  if (engine::RectTransform* m = main_rect()) m->gameObject()->SetActive(visible);
}

void UISpaceMissionRankView::ReplayLanes() {
  SpaceMissionMgr& mgr = SpaceMissionMgr::Instance();
  const std::vector<GroupRace::RankRow> rows = mgr.GetRankRows();
  // Leaves before the snapshot is swapped, so an empty list does not wipe the state from which the
  // next replay should start.
  if (rows.empty()) return;
  const std::optional<std::vector<RaceLocalData>> previous = SwapSnapshot(mgr, kLanes, "UISpaceMissionRankView");
  const int target = mgr.GetStageTarget();
  for (int i = 0; i < kLanes; ++i) {
    UISpaceMissionRankNode* lane = this->lane(i);
    if (!lane) continue;
    const GroupRace::RankRow* row = i < static_cast<int>(rows.size()) ? &rows[i] : nullptr;
    // A lane without a racer also loses its badge and panel, so nothing from an earlier racer
    // shows up when the lane is used again.
    if (!row) {
      lane->gameObject()->SetActive(false);
      lane->SetRankBadge(-1);
      lane->SetVictory(-1);
      continue;
    }
    const int count = row->first.HasData ? row->first.Data.SpaceMissionCnt : 0;
    const int rank = row->second;
    const RaceLocalData* old = racesui::FindShown(previous, row->first.EncryptUserId);
    // A racer who is not in the old snapshot starts at the current count, so the lane shows the
    // standing at once and nothing moves.
    const int shownCount = old ? old->Count : count;
    const int shownRank = old ? old->Rank : rank;
    const racesui::RacerLook look = racesui::LookOf(&row->first);
    // With target 3, a racer going from 2 to 3 at rank 1 has winsNow true and wonBefore false,
    // which plays the winning flight. When both are true the win was seen earlier, and the panel
    // stands open from the start.
    const bool winsNow = count >= target && rank < 2;
    const bool wonBefore = shownCount >= target && shownRank < 2;
    lane->gameObject()->SetActive(true);
    lane->Fill(look.portraitId, look.frameId, look.name, look.gold, shownCount, target, wonBefore, rank, row->first.IsMe);
    lane->SetRankBadge(rank <= 1 && !(winsNow && wonBefore) ? rank : -1);
    lane->SetVictory(winsNow && wonBefore ? rank : -1);
    // Any difference is played, also a drop to 0 after a lost level. The panel of a new winner
    // opens at `d`, the moment the flight ends.
    if (count != shownCount) {
      const float d = lane->AnimateCount(Sequence(), 0.f, shownCount, count, target, winsNow, rank);
      if (winsNow && !wonBefore) lane->PopVictory(Sequence(), d);
    }
  }
}

// ---- info ----

void UISpaceMissionInfoView::OnInit() {
  OnTap<UISpaceMissionInfoView>(bg_close_go(), this,
                                [](UISpaceMissionInfoView&) { UIMgr::Instance().CloseView(ViewIds::SpaceMIssionInfo); });
  engine::RectTransform* bar = stage_pro_rect();
  for (int i = 0; i < 3; ++i) {
    UISpaceMissionBox* box = bar ? UISpaceMissionBox::Create(bar->gameObject()) : nullptr;
    if (box) {
      box->SetClickable(false);
      if (engine::RectTransform* r = box->root_rect()) {
        r->SetLocalScale(glm::vec3(1.f));
        // Puts the boxes at the ends of the three thirds of the bar. On a bar 600 wide they sit at
        // -100, 100 and 300 from its centre, in step with the fill set in OnOpen.
        r->SetAnchoredPosition({((static_cast<float>(i) + 1.f) / 3.f - 0.5f) * bar->sizeDelta().x, 0.f});
      }
    }
    // A failed box is stored as an empty reference, so box(i) still stands for stage i.
    boxes_.emplace_back(box);
  }
  for (int i = 0; i < 10; ++i) part(i);
  stage_pro();
  // The results are dropped here: the nodes are only looked up at init, and OnRefresh asks for the
  // same paths again.
  Bind<engine::RichText>("moon_rect/moon_tmpu");
  Bind<engine::RichText>("mars_rect/mars_tmpu");
  Bind<engine::RichText>("saturn_rect/saturn_tmpu");
}

void UISpaceMissionInfoView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>("tittle_tmpu"), "SpaceMissionTittle");
  lang.SetText(Bind<engine::RichText>("desc1_tmpu"), "SpaceMissionInfoDesc1");
  lang.SetText(Bind<engine::RichText>("desc2_tmpu"), "SpaceMissionInfoDesc2");
  lang.SetText(Bind<engine::RichText>("moon_rect/moon_tmpu"), "SpaceMissionMoon");
  lang.SetText(Bind<engine::RichText>("mars_rect/mars_tmpu"), "SpaceMissionMars");
  lang.SetText(Bind<engine::RichText>("saturn_rect/saturn_tmpu"), "SpaceMissionSaturn");
  lang.SetText(Bind<engine::RichText>("continue_tmpu"), "TapToContinue");
}

void UISpaceMissionInfoView::OnOpen() {
  const int stage = PlayerDataStore::GetInt(PlayerDataKey::SpaceMissionStage);
  const int count = PlayerDataStore::GetInt(PlayerDataKey::SpaceMissionCnt);
  const int target = SpaceMissionMgr::Instance().GetStageTarget();
  // A stage is worth a third of the bar and the current wins fill their share of the next third:
  // stage 1 with 2 of 5 wins gives (1 + 0.4) / 3, about 0.47. The clamp below holds counts above
  // the target within the bar.
  const float fill = target > 0 ? (static_cast<float>(stage) + static_cast<float>(count) / static_cast<float>(target)) / 3.f
                                : static_cast<float>(stage) / 3.f;
  if (engine::UIImage* pro = stage_pro()) pro->SetFillAmount(std::clamp(fill, 0.f, 1.f));
  for (int i = 0; i < 3; ++i)
    if (UISpaceMissionBox* b = box(i)) b->Show(i, i < stage);
}

// Sent on each close, however the screen was closed, since the info button left the rank panel
// hidden and nothing in the button's handler brings it back.
void UISpaceMissionInfoView::OnClose() { GameEvents::Send(GameEvents::ShowSpaceMissionRank{true}); }

engine::Routine UISpaceMissionInfoView::OpenAnimation() {
  engine::SequencePtr seq = engine::MakeSequence();
  for (int i = 0; i < 10; ++i) {
    engine::RectTransform* r = part(i);
    if (!r) continue;
    // Set to 0 now, because a part's tween begins only at kStarts[i]; until then the part would
    // stand there at full size. kStarts needs an entry for each of the ten parts.
    r->SetLocalScale(glm::vec3(0.f));
    auto t = engine::ScaleTo(r, 1.f, 0.5f);
    t->SetEase(engine::Ease::OutBack, 1.1f);
    seq->Insert(kStarts[i], t);
  }
  engine::LinkTo(seq.get(), this);
  // The routine goes on only when the whole sequence is done, so the opening lasts until the last
  // part has popped in.
  co_yield engine::WaitForTween(seq);
}

// Links the names used by templates and view ids to the classes here. The field strings have to
// match the names in the lane template, as Fill takes its sprites and name colours from these
// members.
void RegisterSpaceMissionViews(ComponentRegistry& registry) {
  registry.Register<UISpaceMissionBox>("UISpaceMissionBox");
  registry.Register<UISpaceMissionRankNode>("UISpaceMissionRankNode")
      .Field("NormalBg", &UISpaceMissionRankNode::NormalBg)
      .Field("SelfBg", &UISpaceMissionRankNode::SelfBg)
      .Field("NormalRocket", &UISpaceMissionRankNode::NormalRocket)
      .Field("SelfRocket", &UISpaceMissionRankNode::SelfRocket)
      .Field("NormalNameColor", &UISpaceMissionRankNode::NormalNameColor)
      .Field("SelfNameColor", &UISpaceMissionRankNode::SelfNameColor);
  registry.Register<UISpaceMissionView>("UISpaceMissionView");
  registry.Register<UISpaceMissionRankView>("UISpaceMissionRankView");
  registry.Register<UISpaceMissionInfoView>("UISpaceMissionInfoView");
  ViewRegistry::Register<SpaceMissionViewController>(ViewIds::SpaceMission);
  ViewRegistry::Register<SpaceMissionRankViewController>(ViewIds::SpaceMissionRank);
  ViewRegistry::Register<SpaceMissionInfoViewController>(ViewIds::SpaceMIssionInfo);
}
