/*
 * Runs the popup that drops a chest in from a given screen point, opens it on a tap, fans out its
 * awards, then pays them and flies them away. Each opening rolls the awards before the chest
 * appears and moves through the phases Drop, Open and Claim. One task and one tween sequence are
 * kept at a time; a tap or a finished rewarded video starts the next task. The flags for opened,
 * claimed and live video button keep a step from running twice or too early. Origin and kind must
 * be set before the view opens, because the roll and the drop read them.
 */
#include "src/events/lava/UIOpenBoxView.h"

#include <cmath>
#include <utility>

#include <glm/trigonometric.hpp>

#include "engine/core/Format.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnLevelBtnShake.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/OpenBox.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_BOX_OPEN.h"
#include "src/core/res/names/PrefabName/UI_LEVEL_BOX_SG.h"
#include "src/core/res/names/PrefabName/UI_PROP_QUAD_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_STAR_BOX_SG.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/GameConst.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/widgets/PropQuad.h"

namespace {

// Below the holder: the chest template's root (its skeletal animation) and its two pictures.
constexpr const char* kChestSg = "box_sg";
constexpr const char* kChestClosed = "box_sg/box_img";
constexpr const char* kChestOpen = "box_sg/box_open_img";

void SetShown(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Depth-first search below `t`, which is not tested itself. A child is checked before its own
// subtree, so with duplicate names the first one met in that order is returned; null when nothing
// matches.
engine::GameObject* FindByName(engine::Transform& t, std::string_view name) {
  for (engine::Transform* c : t.children()) {
    if (!c) continue;
    if (c->gameObject()->name == name) return c->gameObject();
    if (engine::GameObject* g = FindByName(*c, name)) return g;
  }
  return nullptr;
}

// Hands back the same tween, so the ease can be set inside the call that inserts it into a
// sequence.
template <class T>
T WithEase(T tween, engine::Ease ease) {
  tween->SetEase(ease);
  return tween;
}

}  // namespace

// Only stores the values: kind picks the reward table and the chest template, the point and scale
// are where the drop starts. A negative x scale marks a mirrored icon and changes where the chest
// lands.
void UIOpenBoxView::SetOrigin(OpenBoxKind kind, glm::vec3 screenPoint, glm::vec3 scale) {
  kind_ = kind;
  startPoint_ = screenPoint;
  startScale_ = scale;
}

void UIOpenBoxView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  // The handlers hold a weak reference and look the view up on each click, so a click after the
  // view is gone does nothing.
  engine::Ref<UIOpenBoxView> self(this);
  if (engine::UIImage* claim = claim_go())
    ZEventListener::Get(claim->gameObject())->OnClick = [self] {
      if (UIOpenBoxView* v = self.GetAlive()) v->OnClaimTap();
    };
  if (engine::RectTransform* ad = ad_btn())
    ZEventListener::Get(ad->gameObject())->OnClick = [self] {
      if (UIOpenBoxView* v = self.GetAlive()) v->OnDoubleByAd();
    };
}

void UIOpenBoxView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(claim_tmpu(), "OpenBoxClaim");
  lang.SetRawText(ad_tmpu(), engine::FormatComposite("{0} X 2", {lang.GetText("OpenBoxClaim")}));
}

void UIOpenBoxView::OnOpen() { Begin(); }

// Tweens and task stop first, so nothing still drives the chest when it is destroyed. The award
// tiles are kept for the next opening, hidden and back at scale 1, while the chest is made anew
// each time.
void UIOpenBoxView::OnClose() {
  StopAll();
  for (const auto& w : widgets_)
    if (engine::RectTransform* r = w.GetAlive()) {
      r->gameObject()->SetActive(false);
      r->SetLocalScale(glm::vec3(1.f));
    }
  DestroyChest();
}

void UIOpenBoxView::StopAll() {
  // Stopping a task ends its input block too.
  task_.Stop();
  if (sequence_) sequence_->Kill();
  sequence_.reset();
}

// Looked up on each call because the chest is replaced with every opening. Null when the chest or
// its template is missing, so callers test the result.
engine::SkeletonAnimation* UIOpenBoxView::chestAnimation() const {
  engine::RectTransform* c = chest();
  engine::GameObject* sg = c ? c->gameObject()->Find(kChestSg) : nullptr;
  return sg ? sg->GetComponent<engine::SkeletonAnimation>() : nullptr;
}

// Starts a fresh round. The old sequence and chest go first, then the awards are rolled, so what
// the chest holds is settled before any tap or video.
void UIOpenBoxView::Begin() {
  StopAll();
  DestroyChest();
  RollAwards();
  doubled_ = false;
  claimed_ = false;
  opened_ = false;
  adLive_ = false;
  // Asked once per round: the button's visibility and the timings in OpenTask both use this
  // answer, so they agree even if a video becomes ready later.
  videoReady_ = SDKInterface::IsRewardedReady(kPlacement);
  if (videoReady_) SDKInterface::TrackTA("ad_show_button", [](TaProperties& p) { p.Add("view_reason", kPlacement); });
  if (engine::RectTransform* ad = ad_btn_pos_rect()) ad->gameObject()->SetActive(videoReady_);
  phase_ = OpenBoxPhase::Drop;
  task_ = FrameTask::Start(DropTask(), false);
}

void UIOpenBoxView::RollAwards() {
  // The numbering runs against the enum's look: a level chest takes set 2, a star chest set 1.
  const levels::OpenBoxSet& table =
      kind_ == OpenBoxKind::Level ? levels::GameConst::OpenBoxRewards2() : levels::GameConst::OpenBoxRewards1();
  // Copies the level table's entries into the item code's own type of the same name, one group per
  // weighted list, since the roll takes that type.
  std::vector<std::vector<::PropConfigWeight>> groups;
  for (const levels::WeightedList& list : table) {
    std::vector<::PropConfigWeight>& g = groups.emplace_back();
    for (const levels::PropConfigWeight& e : list) g.push_back({e.Item, e.Count, e.Weight});
  }
  awards_ = GameUtil::RollPropConfigs(groups);
}

// Decides whether the full claim surface receives taps. This is separate from the input block,
// which ends earlier than the hint's growth in OpenTask.
void UIOpenBoxView::SetClaimTarget(bool on) {
  if (engine::UIImage* claim = claim_go()) claim->raycastTarget = on;
}

// chest_ refers to the holder, so destroying it takes the chest template's instance along. The
// reference is cleared so that later lookups find no chest.
void UIOpenBoxView::DestroyChest() {
  if (engine::RectTransform* c = chest_.GetAlive()) engine::GameObject::Destroy(c->gameObject());
  chest_ = {};
}

// Flies the chest from the icon's place to the middle and ends in phase Open. Until that phase is
// set, OnClaimTap finds no case that applies and ignores taps.
engine::Routine UIOpenBoxView::DropTask() {
  if (engine::UIImage* bg = bg_img()) {
    engine::Color c = bg->color();
    c.a = 0.f;
    bg->SetColor(c);
  }
  if (engine::RichText* hint = claim_tmpu()) hint->transform().SetLocalScale(glm::vec3(0.f));
  if (engine::RectTransform* ad = ad_btn()) ad->SetLocalScale(glm::vec3(0.f));
  SetClaimTarget(true);
  engine::RectTransform* pos = box_pos_rect();
  // ClaimTask shrinks this rect to 0, so it has to be restored or the next chest would stay
  // invisible.
  if (pos) pos->SetLocalScale(glm::vec3(1.f));
  ScopedInputBlock block;

  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl =
      res ? res->GetPrefab(kind_ == OpenBoxKind::Level ? PrefabNames::UI_LEVEL_BOX_SG : PrefabNames::UI_STAR_BOX_SG) : nullptr;
  // The chest's animations pose the chest itself, so the drop moves a holder around it.
  engine::GameObject* holder = pos ? engine::UISystem::CreateUIObject("box_holder", pos->gameObject()) : nullptr;
  engine::GameObject* go = tpl && holder ? tpl->Instantiate(holder) : nullptr;
  engine::RectTransform* box = holder ? dynamic_cast<engine::RectTransform*>(&holder->transform()) : nullptr;
  // A missing chest is only logged. The phases still advance and the awards can still be claimed,
  // just without the picture.
  if (!go) Log::Error("UIOpenBoxView: the chest template could not be made");
  chest_ = engine::Ref<engine::RectTransform>(box);
  if (engine::SkeletonAnimation* sg = chestAnimation()) sg->SetAnimation(0, "enter", true);
  SetShown(box ? box->gameObject()->Find(kChestClosed) : nullptr, true);
  SetShown(box ? box->gameObject()->Find(kChestOpen) : nullptr, false);

  // A mirrored icon keeps its flip: the chest lands at x 100 with x scale -1, where a normal one
  // lands at x 0 with scale 1.
  const bool mirrored = startScale_.x < 0.f;
  sequence_ = engine::MakeSequence();
  if (engine::UIImage* bg = bg_img()) sequence_->Insert(0.f, WithEase(engine::FadeTo(bg, kBgAlpha, 0.1f), engine::Ease::Linear));
  if (box && pos) {
    glm::vec2 local{0.f};
    engine::Canvas* canvas = GetCanvas();
    // Converts the icon's screen point into the parent's local space, so the chest begins right
    // over the icon that was tapped or shown.
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(pos, {startPoint_.x, startPoint_.y},
                                                                     canvas ? canvas->worldCamera() : nullptr, local);
    box->SetAnchoredPosition(local);
    box->SetLocalScale(startScale_);
    sequence_->Insert(
        0.f, WithEase(engine::AnchorPosAxisTo(box, engine::Axis::X, mirrored ? 100.f : 0.f, 0.5f), engine::Ease::Linear));
    // X moves evenly while Y accelerates over the same 0.5 s, which bends the path into a falling
    // curve.
    sequence_->Insert(0.f, WithEase(engine::AnchorPosAxisTo(box, engine::Axis::Y, 0.f, 0.5f), engine::Ease::InQuad));
    sequence_->Insert(0.f,
                      WithEase(engine::ScaleTo(box, glm::vec3(mirrored ? -1.f : 1.f, 1.f, 1.f), 0.5f), engine::Ease::InQuad));
  }
  engine::LinkTo(sequence_.get(), gameObject());
  engine::Wait done = engine::WaitForTween(sequence_);
  co_yield done;
  // "enter" was started as a loop, so it would go on after landing; its track is cleared before
  // "idle" takes over.
  if (engine::SkeletonAnimation* sg = chestAnimation()) {
    sg->ClearTracks();
    sg->AddAnimation(0, "idle", true, 0.f);
  }
  phase_ = OpenBoxPhase::Open;
}

// One tap surface serves two steps: opening the chest, then claiming. phase_ stays Open while
// OpenTask runs, so opened_ is what stops a second tap from opening again; claimed_ does the same
// for the payout.
void UIOpenBoxView::OnClaimTap() {
  if (IsBusy() || claimed_) return;
  if (phase_ == OpenBoxPhase::Open && !opened_) {
    opened_ = true;
    task_ = FrameTask::Start(OpenTask(), false);
  } else if (phase_ == OpenBoxPhase::Claim) {
    claimed_ = true;
    task_ = FrameTask::Start(ClaimTask(), false);
  }
}

// Only starts the video. Nothing is doubled until OnRewardedDone reports the end of this
// placement.
void UIOpenBoxView::OnDoubleByAd() {
  if (!adLive_ || claimed_) return;
  GameUtil::PlayButtonClick();
  SDKInterface::PlayRewardedVideo(kPlacement);
}

// The event is heard for every placement, so others are filtered out here. Setting claimed_ before
// the task starts shuts out a normal claim, and with it a second payout.
void UIOpenBoxView::OnRewardedDone(const std::string& placement) {
  if (placement != kPlacement || !adLive_ || claimed_) return;
  claimed_ = true;
  doubled_ = true;
  // The rest of the open task (the hint growing) is cut short.
  StopAll();
  task_ = FrameTask::Start(ClaimTask(), false);
}

// Grows the tile pool to the number of awards and never shrinks it. With 4 tiles from an earlier
// chest and 3 awards now, tiles 0 to 2 are filled and tile 3 is hidden.
void UIOpenBoxView::PrepareAwardWidgets() {
  engine::RectTransform* show = show_rect();
  const int n = static_cast<int>(awards_.size());
  if (show && static_cast<int>(widgets_.size()) < n) {
    ResMgr* res = ResMgr::InstanceIfAlive();
    std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_PROP_QUAD_WIDGET) : nullptr;
    if (!tpl) Log::Error("UIOpenBoxView: no award tile template UI_PROP_QUAD_WIDGET");
    while (tpl && static_cast<int>(widgets_.size()) < n) {
      engine::GameObject* go = tpl->Instantiate(show->gameObject());
      engine::RectTransform* r = go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
      // Without this break a failed instance would loop forever, as the pool would not grow. The
      // pool then stays short, which is why other methods take the smaller of the two sizes.
      if (!r) break;
      if (IPropQuadWidget* q = FindPropQuad(go)) q->Bind();
      widgets_.emplace_back(r);
    }
  }
  for (int i = 0; i < static_cast<int>(widgets_.size()); ++i) {
    engine::RectTransform* r = widgets_[i].GetAlive();
    if (!r) continue;
    if (i < n) ShowWidgetProp(r, awards_[i]);
    r->gameObject()->SetActive(i < n);
  }
}

void UIOpenBoxView::ShowWidgetProp(engine::RectTransform* widget, const PropConfig& prop) {
  if (IPropQuadWidget* q = widget ? FindPropQuad(widget->gameObject()) : nullptr) q->SetProp(prop);
}

// Adds the fan to `seq` from `start` on: tiles leave the chest's award point 0.05 s apart, each
// taking 0.25 s to move and grow. Needs PrepareAwardWidgets first, which makes and fills the
// tiles.
void UIOpenBoxView::SpreadAwards(engine::Sequence& seq, float start) {
  engine::RectTransform* show = show_rect();
  engine::RectTransform* from = box_awards_rect();
  if (!show || !from) return;
  // Tiles are children of the show rect, so the chest's award point is brought into that rect's
  // local space.
  const glm::vec3 p = show->InverseTransformPoint(from->position());
  const int n = static_cast<int>(std::min(awards_.size(), widgets_.size()));
  for (int i = 0; i < n; ++i) {
    engine::RectTransform* w = widgets_[i].GetAlive();
    if (!w) continue;
    w->SetLocalPosition({p.x, p.y, 0.f});
    w->SetLocalEulerAngles(glm::vec3(0.f));
    w->SetLocalScale(glm::vec3(0.f));
    // Centres the fan on straight up. For 3 tiles the angles are -kFanStep, 0 and +kFanStep; for 2
    // they are minus and plus half a step; a single tile gets 0.
    const float theta = glm::radians(kFanStep * i - kFanStep / 2.f * (n - 1));
    const float at = start + 0.05f * i;
    // Sine gives x and cosine gives y, because the angle is measured from the vertical.
    const glm::vec3 end{p.x + kFanRadius * std::sin(theta), p.y + kFanRadius * std::cos(theta), 0.f};
    seq.Insert(at, WithEase(engine::LocalMoveTo(w, end, 0.25f), engine::Ease::OutCubic));
    seq.Insert(at, WithEase(engine::ScaleTo(w, kAwardScale, 0.25f), engine::Ease::OutCubic));
  }
}

engine::Routine UIOpenBoxView::OpenTask() {
  ScopedInputBlock block;
  // The input block ends before the hint has grown, so the claim surface is switched off on its
  // own until then.
  SetClaimTarget(false);
  sequence_ = engine::MakeSequence();
  if (engine::UIImage* bg = bg_img()) sequence_->Insert(0.f, WithEase(engine::FadeTo(bg, kBgAlpha, 0.1f), engine::Ease::Linear));
  if (engine::SkeletonAnimation* sg = chestAnimation()) sg->SetAnimation(0, "open", false);
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_BOX_OPEN, 0.01f, 1.f);
  // The lid comes off as the awards leave.
  engine::Ref<engine::RectTransform> box = chest_;
  sequence_->InsertCallback(0.2f, [box] {
    if (engine::RectTransform* c = box.GetAlive()) {
      SetShown(c->gameObject()->Find(kChestClosed), false);
      SetShown(c->gameObject()->Find(kChestOpen), true);
    }
  });
  PrepareAwardWidgets();
  SpreadAwards(*sequence_, 0.25f);
  const int n = static_cast<int>(std::min(awards_.size(), widgets_.size()));
  // The moment the last tile lands: with 3 awards it starts at 0.25 + 0.10 and takes 0.25, giving
  // 0.6. With no tiles it is just the fan's start, 0.25.
  float t = n > 0 ? (n - 1) * 0.05f + 0.5f : 0.25f;
  engine::RectTransform* ad = ad_btn();
  if (videoReady_ && ad) {
    sequence_->Insert(t, WithEase(engine::ScaleTo(ad, 1.f, 0.2f), engine::Ease::OutSine));
    t += 0.2f;
  }
  engine::Ref<UIOpenBoxView> self(this);
  // From here on the video button reacts and a finished video counts; before this both are
  // ignored.
  sequence_->InsertCallback(t, [self] {
    if (UIOpenBoxView* v = self.GetAlive()) v->adLive_ = true;
  });
  // With a video on offer the hint comes 1 s later, giving the button time alone. For 3 awards the
  // button is out at 0.8 and the hint grows from 1.8 to 2.0; without a video it grows from 0.6 to
  // 0.8.
  const float hintAt = videoReady_ ? t + 1.f : t;
  if (engine::RichText* hint = claim_tmpu()) {
    auto grow = WithEase(engine::ScaleTo(&hint->transform(), 1.f, 0.2f), engine::Ease::OutSine);
    sequence_->Insert(hintAt, grow);
  }
  sequence_->InsertCallback(hintAt + 0.2f, [self] {
    if (UIOpenBoxView* v = self.GetAlive()) v->SetClaimTarget(true);
  });
  sequence_->AppendCallback([self] {
    if (UIOpenBoxView* v = self.GetAlive()) v->phase_ = OpenBoxPhase::Claim;
  });
  engine::LinkTo(sequence_.get(), gameObject());
  // Input opens when the fan and the video button are out; the hint may still be growing then,
  // and the claim phase begins when it has grown.
  std::weak_ptr<engine::Tween> running = sequence_;
  // The weak pointer keeps the wait from holding the sequence alive, and a sequence that is gone
  // or inactive ends the wait too, so the input block cannot hang on it.
  engine::Wait out = engine::WaitUntil{[running, t] {
    auto s = running.lock();
    return !s || !s->IsActive() || s->Elapsed() >= t;
  }};
  co_yield out;
}

// Picks the play button the awards fly to: the small one when its container is active in the
// hierarchy, otherwise the big one. Null when the main view or the button is missing; ClaimTask
// then hides the tiles instead of flying them.
engine::RectTransform* UIOpenBoxView::GetHomeFlyTarget() const {
  if (!UIMgr::HasInstance()) return nullptr;
  UIViewBase* main = UIMgr::Instance().GetView<UIViewBase>(ViewIds::Main);
  engine::GameObject* home = main ? FindByName(main->transform(), "home_main_rect") : nullptr;
  if (!home) return nullptr;
  engine::GameObject* small = home->Find("home_play_rect/play_btn_go");
  engine::GameObject* btn = small && small->activeInHierarchy() ? home->Find("home_play_rect/play_btn_go/play_btn")
                                                                : home->Find("home_play_rect/play_btn_big_go/play_big_btn");
  return btn ? dynamic_cast<engine::RectTransform*>(&btn->transform()) : nullptr;
}

// Four scale steps that last 0.06 + 0.09 + 0.15 + 0.2 = 0.5 s. ClaimTask advances its clock by the
// same 0.5 per tile, so both must change together.
void UIOpenBoxView::DoubleBounce(engine::Sequence& seq, engine::RectTransform* w) {
  seq.Append(WithEase(engine::ScaleTo(w, 1.8f, 0.06f), engine::Ease::OutSine));
  seq.Append(WithEase(engine::ScaleTo(w, 1.425f, 0.09f), engine::Ease::InOutSine));
  seq.Append(WithEase(engine::ScaleTo(w, 1.65f, 0.15f), engine::Ease::InOutSine));
  seq.Append(WithEase(engine::ScaleTo(w, 1.5f, 0.2f), engine::Ease::InSine));
}

// Reached once per round at most, since claimed_ lets a single ClaimTask start after each Begin.
void UIOpenBoxView::PayAwards(const std::vector<PropConfig>& awards) {
  // The awards and the release of the kept chest are one write.
  RewardGrant::PayPending("open_box", kOpenBoxKeptKey, awards, ItemChangeReason::OpenBox, {.noEvent = true});
}

// Pays first and animates afterwards, so closing the view during the flight does not cost the
// player the awards. Ends by closing the view.
engine::Routine UIOpenBoxView::ClaimTask() {
  ScopedInputBlock block;
  // Doubled in place, so the payout, the tile labels and the coin event all read the same figure:
  // a count of 50 becomes 100 in each.
  if (doubled_)
    for (PropConfig& a : awards_) a.Count *= 2;
  PayAwards(awards_);
  engine::RectTransform* target = GetHomeFlyTarget();
  engine::Ref<engine::RectTransform> targetRef(target);

  sequence_ = engine::MakeSequence();
  if (engine::RichText* hint = claim_tmpu())
    sequence_->Insert(0.f, WithEase(engine::ScaleTo(&hint->transform(), 0.f, 0.2f), engine::Ease::InSine));
  if (engine::RectTransform* ad = ad_btn())
    sequence_->Insert(0.f, WithEase(engine::ScaleTo(ad, 0.f, 0.2f), engine::Ease::InSine));
  if (engine::RectTransform* pos = box_pos_rect())
    sequence_->Insert(0.f, WithEase(engine::ScaleTo(pos, 0.f, 0.2f), engine::Ease::InSine));
  // The hint, button and chest are gone by 0.2, and the tiles' own steps begin there.
  float t = 0.2f;
  const int n = static_cast<int>(std::min(awards_.size(), widgets_.size()));
  // The bounces are appended, so they run one after another. With 3 tiles they end at 0.7, 1.2 and
  // 1.7, and at each end that tile switches to its doubled count.
  if (doubled_) {
    for (int i = 0; i < n; ++i) {
      engine::RectTransform* w = widgets_[i].GetAlive();
      if (!w) continue;
      DoubleBounce(*sequence_, w);
      t += 0.5f;
      sequence_->InsertCallback(t, [self = engine::Ref<UIOpenBoxView>(this), i] {
        UIOpenBoxView* v = self.GetAlive();
        if (v && i < static_cast<int>(v->widgets_.size())) v->ShowWidgetProp(v->widgets_[i].GetAlive(), v->awards_[i]);
      });
    }
  }
  if (engine::UIImage* bg = bg_img()) sequence_->Insert(t, WithEase(engine::FadeTo(bg, 0.f, 0.2f), engine::Ease::Linear));
  engine::RectTransform* show = show_rect();
  engine::Ref<UIOpenBoxView> self(this);
  // Tiles leave 0.1 s apart. The step is in the loop header, so a skipped tile still uses up its
  // slot.
  for (int i = 0; i < n; ++i, t += 0.1f) {
    engine::RectTransform* w = widgets_[i].GetAlive();
    if (!w) continue;
    engine::Ref<engine::RectTransform> wr(w);
    const PropConfig award = awards_[i];
    // Coins do not fly to the play button: the tile shrinks where it is, then its screen position
    // and the amount go out as an event.
    if (award.Type == ItemId::Coin) {
      sequence_->Insert(t, WithEase(engine::ScaleTo(w, 0.f, 0.2f), engine::Ease::InSine));
      sequence_->InsertCallback(t + 0.2f, [self, wr, award] {
        UIOpenBoxView* v = self.GetAlive();
        engine::RectTransform* r = wr.GetAlive();
        if (!v || !r) return;
        // Measured when the callback runs, before the tile is hidden and its scale reset for
        // reuse.
        const glm::vec3 screen = GameUtil::WorldToScreenPoint(v->GetCanvas(), r);
        r->gameObject()->SetActive(false);
        r->SetLocalScale(glm::vec3(1.f));
        GameEvents::Send(GameEvents::OnMainShopCoin{screen, award.Count});
      });
    } else if (target && show) {
      // The button's position is taken while the sequence is built, so a button that moves later
      // does not change the flight's end.
      const glm::vec3 end = show->InverseTransformPoint(target->position());
      sequence_->Insert(t, WithEase(engine::LocalMoveTo(w, end, 0.5f), engine::Ease::InBack));
      sequence_->InsertCallback(t + 0.5f, [wr] {
        if (engine::RectTransform* r = wr.GetAlive()) r->gameObject()->SetActive(false);
        ZEventSystem::DispatchEvent(GameEventIds::OnLevelBtnShake);
      });
    } else {
      // With nowhere to fly, the tile vanishes at its turn, and the button shake event is still
      // sent as after a flight.
      sequence_->InsertCallback(t, [wr] {
        if (engine::RectTransform* r = wr.GetAlive()) r->gameObject()->SetActive(false);
        ZEventSystem::DispatchEvent(GameEventIds::OnLevelBtnShake);
      });
    }
  }
  engine::LinkTo(sequence_.get(), gameObject());
  engine::Wait done = engine::WaitForTween(sequence_);
  co_yield done;
  for (const auto& w : widgets_)
    if (engine::RectTransform* r = w.GetAlive()) r->gameObject()->SetActive(false);
  DestroyChest();
  if (UIMgr::HasInstance()) UIMgr::Instance().CloseView(ViewIds::OpenBox);
}

// ---------------------------------------------------------------- controller

void OpenBoxViewController::OnParams(const Params& params) {
  // Any kind other than Level is treated as Star, so an unknown number still gives a valid chest.
  if (UIOpenBoxView* v = view())
    v->SetOrigin(params.kind == static_cast<int>(OpenBoxKind::Level) ? OpenBoxKind::Level : OpenBoxKind::Star, params.screenPoint,
                 params.iconScale);
}

void OpenBoxViewController::OnVisibleChanged(bool visible) {
  // Runs on showing as well as hiding, so repeated shows leave one handler and a single video end
  // is not reported twice.
  ZEventSystem::Unregister(GameEventIds::OnVideoAdOver, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnVideoAdOver>(this, [this](const GameEvents::OnVideoAdOver& e) {
    if (UIOpenBoxView* v = view()) v->OnRewardedDone(e.placement);
  });
}

void RegisterOpenBoxView(ComponentRegistry& registry) {
  registry.Register<UIOpenBoxView>("UIOpenBoxView");
  ViewRegistry::Register<OpenBoxViewController>(ViewIds::OpenBox);
}
