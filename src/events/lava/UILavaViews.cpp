/*
 * Runs the popups around the lava climb: the entry view confirms the device clock, joins the event
 * and closes, the start view shows marks dropping in and leads on a tap to the climb, and two more
 * views show the final shares and the rules. The mark widget used by the start and complete views
 * is built here too, from a prefab and a record of portrait and frame ids. The start, complete and
 * intro views share one animation pattern: kill the old sequence, build a new one on a timeline in
 * seconds, link it to the view's object and wait for it. Text and bindings are set in OnInit and
 * OnRefresh, before OnOpen or the animation fills in per-opening data. The registration function
 * at the end ties the component names and view ids to these classes.
 */
#include "src/events/lava/UILavaViews.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "platform/SDKInterface.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameContext.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/view/Lava.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/LavaComplete.h"
#include "src/core/ids/view/LavaIntro.h"
#include "src/core/ids/view/LavaStart.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_LAVA_PLAYER.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaActivityMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/events/lava/LavaRecords.h"

using lava_ui::Eased;

namespace lava_ui {

// Assigns the listener's handler, so a second call on the same object replaces the first. A null
// object is ignored, which lets a template leave a node out.
void OnClick(engine::GameObject* go, std::function<void()> fn) {
  if (go) ZEventListener::Get(go)->OnClick = std::move(fn);
}

void Show(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Hides the target at once, not at time `at`, so it stays invisible until its turn. With at 0.33,
// up 0.33 and down 0.17 it reaches the peak at 0.66 and rests at scale 1 at 0.83. With down at 0
// it stays at the peak. A null target adds nothing to the sequence.
void Pop(engine::Sequence& seq, engine::Transform* t, float at, float peak, float up, float down, engine::Ease upEase,
         engine::Ease downEase) {
  if (!t) return;
  t->SetLocalScale(glm::vec3(0.f));
  seq.Insert(at, Eased(engine::ScaleTo(t, peak, up), upEase));
  if (down > 0.f) seq.Insert(at + up, Eased(engine::ScaleTo(t, 1.f, down), downEase));
}

}  // namespace lava_ui

namespace {

using lava_ui::Show;
using K = PlayerDataKey;
using PDS = PlayerDataStore;

// Kill has to come before the reset: a waiting OpenAnimation holds its own copy of the pointer, so
// dropping this one alone would leave the tweens running. An empty pointer is accepted.
void FinishSequence(engine::SequencePtr& seq) {
  if (seq) seq->Kill();
  seq.reset();
}

}  // namespace

// ---------------------------------------------------------------- player mark

float UILavaPlayer::Tilt(bool left, int side) {
  // The two flips cancel out: left with side 1 gives +kTilt again, while either one alone gives
  // -kTilt. A side other than 1 counts as the unflipped one.
  float a = kTilt;
  if (side == 1) a = -a;
  if (left) a = -a;
  return a;
}

// Returns null, after logging, when the resource manager, the template, the parent or the
// UILavaPlayer component is missing, so callers must check the result. An instance without the
// component is destroyed here and leaves no stray object under the parent. The canvas may be null,
// as the popups below pass it.
UILavaPlayer* UILavaPlayer::Make(engine::GameObject* parent, engine::Canvas* canvas) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_LAVA_PLAYER) : nullptr;
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent) : nullptr;
  UILavaPlayer* mark = go ? go->GetComponent<UILavaPlayer>() : nullptr;
  if (!mark) {
    Log::Error("UILavaPlayer: no mark template UI_LAVA_PLAYER");
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  mark->Init(canvas);
  return mark;
}

// A repeated call updates the canvas and stops there; the guard keeps a second portrait from being
// created under the same holder.
void UILavaPlayer::Init(engine::Canvas* canvas) {
  canvas_ = engine::Ref<engine::Canvas>(canvas);
  if (inited_) return;
  inited_ = true;
  for (const char* p : Paths()) BindObject(p);
  SetMasked(false);
  // The head sits inside the squash rect so that the jump's stretch shows on it.
  if (engine::RectTransform* holder = scale_rect()) {
    portrait_ = IPortraitWidget::Create(holder->gameObject());
    if (portrait_) {
      portrait_->Init(false, false);
      // The portrait is held through its interface, so the cast is what reaches its transform. One
      // that is not a component keeps the place it was created at.
      if (auto* c = dynamic_cast<engine::Component*>(portrait_)) {
        const glm::vec2 mid = holder->rect().center();
        c->transform().SetLocalPosition({mid.x, mid.y, 0.f});
        c->transform().SetLocalScale(glm::vec3(1.f));
      }
    }
  }
}

// The record is kept even when there is no portrait to show it. A null record leaves the last
// portrait and frame on screen.
void UILavaPlayer::SetData(std::shared_ptr<LavaActivityShowData> data) {
  data_ = std::move(data);
  if (!data_ || !portrait_) return;
  // A negative id stands for the local player's own choice, read from the saved data at this
  // moment. A later change of portrait shows after the next SetData. The two ids are resolved
  // separately.
  const int portrait = data_->PortraitId < 0 ? PDS::GetInt(K::PortraitId) : data_->PortraitId;
  const int frame = data_->FrameId < 0 ? PDS::GetInt(K::FrameId) : data_->FrameId;
  portrait_->SetPortrait(portrait);
  portrait_->SetFrame(frame, true);
}

void UILavaPlayer::SetMasked(bool on) {
  if (engine::GameObject* m = BindObject(kMask))
    if (auto* mask = m->GetComponent<engine::RectMask2D>()) mask->SetEnabled(on);
}

// Undoes what SetMasked and SetAngle did, along with any squash left by a jump, so that a mark can
// be used again from a neutral pose.
void UILavaPlayer::ResetMark() {
  SetMasked(false);
  if (engine::RectTransform* p = pos_rect()) {
    p->SetAnchoredPosition({0.f, 0.f});
    p->SetLocalEulerAngles(glm::vec3(0.f));
  }
  if (engine::RectTransform* s = scale_rect()) s->SetLocalScale(glm::vec3(1.f));
}

// Turns the mark and raises it by half its width times the sine, so the corner that dips in the
// turn stays at ground level. A width of 100 at 30 degrees gives 50 * 0.5 = 25 up. The absolute
// value makes left and right tilts rise alike. The anchored position is overwritten, so an offset
// set earlier is lost.
void UILavaPlayer::SetAngle(float degrees) {
  engine::RectTransform* p = pos_rect();
  if (!p) return;
  p->SetLocalEulerAngles({0.f, 0.f, degrees});
  const float half = p->rect().width / 2.f;
  p->SetAnchoredPosition({0.f, half * std::abs(std::sin(degrees * std::numbers::pi_v<float> / 180.f))});
}

// ---------------------------------------------------------------- entry

namespace {
// Held by the game's context, so a test's stand-in goes with the test's context.
struct LavaClockCheckSlot {
  LavaClockCheck check;
};
}  // namespace

// Returned by reference so that a caller can assign its own check; while it is empty, CheckClock
// uses the real time validation.
LavaClockCheck& LavaClockCheckHook() { return GameContext::Current().Get<LavaClockCheckSlot>().check; }

namespace {

// Hands `done` to exactly one of the two checks. The result comes through that callback, not
// through the end of the routine.
engine::Routine CheckClock(std::function<void(bool)> done) {
  if (LavaClockCheckHook()) return LavaClockCheckHook()(std::move(done));
  return VelmoraHelper::GetInstance().ValidateTime(false, std::move(done));
}

}  // namespace

void UILavaView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  // A tap on the background closes silently, while the close button below plays the click sound
  // first.
  lava_ui::BindClick<UILavaView>(this, BindObject(kBg), &UILavaView::Close);
  // The handler holds a weak reference, so a click that arrives after the view is destroyed does
  // nothing.
  engine::Ref<UILavaView> self(this);
  lava_ui::OnClick(BindObject(kClose), [self] {
    if (UILavaView* v = self.GetAlive()) {
      GameUtil::PlayButtonClick();
      v->Close();
    }
  });
  lava_ui::BindClick<UILavaView>(this, BindObject(kStart), &UILavaView::OnStart);
  GameUtil::AdjustPopupPanel(Bind<engine::RectTransform>(kFestival));
}

void UILavaView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "LavaTittle");
  lang.SetFormattedText(Bind<engine::RichText>(kInfo), "LavaDesc", 0, {LavaActivityMgr::kStages});
  lang.SetText(Bind<engine::RichText>(kInfoDisable), "LavaDisableDesc");
  lang.SetText(Bind<engine::RichText>(kStartText), "LavaStartBtn");
  lang.SetText(Bind<engine::RichText>(kStartDisableText), "LavaStartBtn");
}

void UILavaView::OnOpen() {
  ShowWaiting(false);
  UpdateState();
}

void UILavaView::OnTick() {
  // Unscaled time keeps the countdown moving when the game's time scale is changed, and the
  // one-second gap spares the text work on the frames between.
  if (engine::Time::unscaledTime() - lastUpdate_ > 1.f) UpdateState();
}

// One label serves two countdowns: the cooldown while it lasts, otherwise the time to the daily
// reset. With 90 seconds of cooldown it shows 90 and the disabled button and text; at exactly zero
// the active pair returns. Stamping lastUpdate_ first also restarts the one-second gap when OnOpen
// calls this.
void UILavaView::UpdateState() {
  lastUpdate_ = engine::Time::unscaledTime();
  const LavaActivityMgr& lava = LavaActivityMgr::Instance();
  const auto cd = lava.GetCooldownLeft();
  const bool cooling = cd > engine::DateTime::duration::zero();
  const auto left = cooling ? cd : lava.GetTimeToDailyReset();
  GameUtil::SetCountdownText(Bind<engine::RichText>(kTime), std::chrono::duration<float>(left).count());
  Show(BindObject(kStart), !cooling);
  Show(BindObject(kInfo), !cooling);
  Show(BindObject(kStartDisable), cooling);
  Show(BindObject(kInfoDisable), cooling);
}

void UILavaView::ShowWaiting(bool on) {
  Show(BindObject(kAsync), on);
  Show(BindObject(kButtons), !on);
}

// Both tasks are stopped before a new one starts, so a repeated tap restarts the attempt instead
// of running two joins. The clock check is a task of its own and has to be stopped separately.
void UILavaView::OnStart() {
  GameUtil::PlayButtonClick();
  check_.Stop();
  join_.Stop();
  join_ = FrameTask::Start(JoinTask(), false);
}

void UILavaView::Close() { UIMgr::Instance().CloseView(ViewIds::Lava); }

void UILavaView::OnClose() {
  // Closing during the clock check stops it before anything is joined.
  check_.Stop();
  check_.Reset();
  join_.Stop();
  join_.Reset();
  // A join stopped midway does not reach its own ShowWaiting(false), so the buttons are brought
  // back here.
  ShowWaiting(false);
}

// Shows the waiting state, runs the clock check, then either reports the failure and closes or
// joins and moves on to the start view. If Join refuses, the view stays open with its buttons
// back.
engine::Routine UILavaView::JoinTask() {
  ShowWaiting(true);
  struct Answer {
    bool done = false;
    bool valid = false;
  };
  // Shared between the routine and the callback, so the callback still has valid memory to write
  // to if closing the view has already destroyed this routine.
  auto answer = std::make_shared<Answer>();
  co_yield engine::NextFrame{};
  // The check runs as a task of its own so that closing the view can stop both.
  check_ = FrameTask::Start(CheckClock([answer](bool ok) {
                              // The result is written before the flag, because the wait below
                              // reads `valid` as soon as `done` is set.
                              answer->valid = ok;
                              answer->done = true;
                            }),
                            false);
  // The wait ends on the flag alone, so a check must call its callback on failure as well as on
  // success.
  engine::Wait answered = engine::WaitUntil{[answer] { return answer->done; }};
  co_yield answered;
  check_.Reset();
  const bool valid = answer->valid;
  ShowWaiting(false);
  // The task is over for this view; closing below must not stop the routine that closes.
  join_.Reset();
  if (!valid) {
    Log::Info("UILavaView: the device clock could not be confirmed");
    PopParam pop;
    pop.text = "NoInternetPop";
    pop.isKey = true;
    GameEvents::Send(GameEvents::OnMainPop{pop});
    Close();
    co_return;
  }
  if (LavaActivityMgr::Instance().Join()) {
    Close();
    UIMgr::Instance().OpenView<UIViews::LavaStart>();
  }
}

engine::Routine UILavaView::OpenAnimation() { co_yield GameUtil::PlayOpenAnimation(Bind<engine::RectTransform>(kMain)); }
engine::Routine UILavaView::CloseAnimation() { co_yield GameUtil::PlayCloseAnimation(Bind<engine::RectTransform>(kMain)); }

// ---------------------------------------------------------------- start

float UILavaStartView::DropStart(int i, int n) {
  // Follows a quarter sine from 0.82 towards 1.82, so the drops start spread out and crowd
  // together at the end. With 10 marks the first starts at 0.82, the second at about 0.98 and the
  // last at about 1.81. n must not be zero; the caller's loop ensures that.
  return 0.82f + std::sin(static_cast<float>(i) / static_cast<float>(n) * std::numbers::pi_v<float> / 2.f);
}

void UILavaStartView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  if (engine::RectTransform* places = Bind<engine::RectTransform>(kPlayers)) {
    const std::vector<engine::Transform*> kids = places->children();
    for (engine::Transform* place : kids) {
      if (!place) continue;
      UILavaPlayer* mark = UILavaPlayer::Make(place->gameObject(), nullptr);
      if (!mark) continue;
      if (engine::RectTransform* r = mark->self()) r->SetAnchoredPosition({0.f, 0.f});
      // Inserting at the front reverses the template's order: places A, B, C give marks C, B, A.
      // The last place therefore holds marks_[0], which drops first and gets its own kind of
      // record in OpenAnimation. A place whose mark could not be made is left out, so marks_ may
      // be shorter than the list of places.
      marks_.insert(marks_.begin(), engine::Ref<UILavaPlayer>(mark));
    }
  }
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetRawText(Bind<engine::RichText>(kAwardCount), std::to_string(LavaActivityMgr::kCoinPot));
  lang.SetRawText(Bind<engine::RichText>(kCountMax), engine::FormatComposite("/{0}", {LavaActivityMgr::kPlayers}));
  lava_ui::BindClick<UILavaStartView>(this, BindObject(kClose), &UILavaStartView::OnTap);
}

void UILavaStartView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "LavaTittle");
  lang.SetText(Bind<engine::RichText>(kAwardDesc), "LavaAwardDesc");
  lang.SetText(Bind<engine::RichText>(kCountDesc), "LavaStartDesc");
  lang.SetText(Bind<engine::RichText>(kContinueText), "TapToContinue");
}

void UILavaStartView::OnOpen() {
  // Cleared on each opening, or a view opened again would ignore the tap after its first use.
  leaving_ = false;
  SDKInterface::HideBanner();
}

void UILavaStartView::OnClose() {
  FinishSequence(sequence_);
  // The banner hidden in OnOpen comes back only if it may be shown at this moment.
  if (SDKInterface::IsBannerShowable()) SDKInterface::ShowBanner();
}

void UILavaStartView::OnCleanup() {
  FinishSequence(sequence_);
  ForgetBindings();
}

// Title, pot and counter pop in first, then the marks drop while the counter runs up, and the
// continue prompt comes last. The start poses are set immediately, so nothing flashes at full size
// before its tween begins.
engine::Routine UILavaStartView::OpenAnimation() {
  using engine::Ease;
  FinishSequence(sequence_);
  sequence_ = engine::MakeSequence();
  engine::Sequence& seq = *sequence_;
  lava_ui::Pop(seq, Bind<engine::RectTransform>(kTitleRect), 0.f, 1.1f, 0.33f, 0.17f, Ease::OutSine, Ease::InSine);
  lava_ui::Pop(seq, Bind<engine::RectTransform>(kAward), 0.33f, 1.1f, 0.33f, 0.17f, Ease::OutSine, Ease::InSine);
  lava_ui::Pop(seq, Bind<engine::RectTransform>(kCountRect), 0.49f, 1.1f, 0.33f, 0.17f, Ease::OutSine, Ease::InSine);
  engine::RichText* count = Bind<engine::RichText>(kCount);
  LanguageMgr::Instance().SetRawText(count, "1");
  const int n = static_cast<int>(marks_.size());
  float end = 0.82f;
  constexpr float c = 0.33f;
  for (int i = 0; i < n; ++i) {
    UILavaPlayer* mark = marks_[static_cast<size_t>(i)].GetAlive();
    engine::RectTransform* r = mark ? mark->self() : nullptr;
    if (!r) continue;
    r->SetLocalScale(glm::vec3(0.f));
    r->SetAnchoredPosition({0.f, 10.f});
    mark->SetData(LavaRecords::Get().NewLavaShowData(i == 0));
    const float b = DropStart(i, n);
    // One drop lasts 0.33 s in three parts: grow while stretched tall, fall the 10 units while
    // squashing flat, then settle to scale 1. For the mark starting at 0.82 these end at about
    // 0.985, 1.084 and 1.15.
    seq.Insert(b, engine::ScaleTo(r, glm::vec3(0.95f, 1.05f, 1.f), 0.5f * c));
    seq.Insert(b + 0.5f * c, Eased(engine::AnchorPosTo(r, {0.f, 0.f}, 0.3f * c), Ease::OutCubic));
    seq.Insert(b + 0.5f * c, Eased(engine::ScaleTo(r, glm::vec3(1.05f, 0.95f, 1.f), 0.3f * c), Ease::InSine));
    seq.Insert(b + 0.8f * c, Eased(engine::ScaleTo(r, glm::vec3(1.f), 0.2f * c), Ease::InSine));
  }
  // The position after the marks.
  if (n > 0) end = 0.82f + 1.f;
  engine::Ref<engine::RichText> label(count);
  seq.Insert(0.82f, Eased(engine::IntFromTo(1, LavaActivityMgr::kPlayers, end - 0.82f,
                                            [label](int v) {
                                              if (engine::RichText* t = label.GetAlive())
                                                LanguageMgr::Instance().SetRawText(t, std::to_string(v));
                                            }),
                          Ease::InCubic));
  lava_ui::Pop(seq, Bind<engine::RectTransform>(kContinue), end, 1.1f, 0.33f, 0.17f, Ease::OutSine, Ease::InSine);
  engine::LinkTo(sequence_.get(), gameObject());
  // A copy of its own keeps the sequence alive across the wait even if FinishSequence clears the
  // member meanwhile.
  engine::SequencePtr keep = sequence_;
  engine::Wait done = engine::WaitForTween(keep);
  co_yield done;
}

// The flag lets one tap through per opening; a second tap while the view is closing would open the
// climb again.
void UILavaStartView::OnTap() {
  if (leaving_) return;
  leaving_ = true;
  UIMgr& mgr = UIMgr::Instance();
  mgr.CloseView(ViewIds::LavaStart);
  mgr.OpenView<UIViews::LavaActivity>();
}

// ---------------------------------------------------------------- complete

UILavaCompleteView::Slot UILavaCompleteView::ShareSlot(int i, int a, float w, float h) {
  const int c = FirstRowCount(a);
  // OnOpen sizes the holder with the same ShareHeight call. The two must agree, since the y
  // positions are measured from the holder's middle.
  const float H = ShareHeight(a, h);
  Slot s;
  if (i < c) {
    s.row = 0;
    // Centres the row on x = 0 with gaps of 10. With w = 100 and three marks the row is 320 wide,
    // so the centres fall at -110, 0 and 110.
    s.pos = {w / 2.f + (w + 10.f) * static_cast<float>(i) - ((w + 10.f) * static_cast<float>(c) - 10.f) / 2.f, H / 2.f - h / 2.f};
  } else {
    s.row = 1;
    // The second row is centred by its own count, a - c, and lies one mark height plus 10 lower.
    // Two marks of width 100 stand at -55 and 55.
    s.pos = {w / 2.f + (w + 10.f) * static_cast<float>(i - c) - ((w + 10.f) * static_cast<float>(a - c) - 10.f) / 2.f,
             H / 2.f - h / 2.f - h - 10.f};
  }
  return s;
}

void UILavaCompleteView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  LanguageMgr::Instance().SetRawText(Bind<engine::RichText>(kAwardCount), std::to_string(LavaActivityMgr::kCoinPot));
  if (engine::RectTransform* pos = Bind<engine::RectTransform>(kWinner)) {
    UILavaPlayer* mark = UILavaPlayer::Make(pos->gameObject(), nullptr);
    winner_ = engine::Ref<UILavaPlayer>(mark);
    if (engine::RectTransform* r = mark ? mark->self() : nullptr) {
      r->SetAnchoredPosition({0.f, 0.f});
      // Half the winner's size, to match the 0.5 scale that OnOpen gives the share marks.
      shareSize_ = glm::vec2(r->rect().width, r->rect().height) / 2.f;
    }
  }
  lava_ui::BindClick<UILavaCompleteView>(this, BindObject(kClose), &UILavaCompleteView::Close);
}

void UILavaCompleteView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "LavaCompleteTittle");
  lang.SetText(Bind<engine::RichText>(kAwardDesc), "LavaAwardDesc");
  lang.SetText(Bind<engine::RichText>(kWinDesc), "LavaCompleteWinDesc");
  // Leaves the winner's own mark out of the number: 12 standing gives 11 others. The max keeps a
  // count of 0 from showing as -1.
  lang.SetFormattedText(Bind<engine::RichText>(kShareDesc), "LavaCompleteShareDesc", 0,
                        {std::max(0, LavaRecords::Get().GetLavaStageMember(LavaActivityMgr::kStages) - 1)});
  lang.SetText(Bind<engine::RichText>(kContinueText), "TapToContinue");
}

// Splits the final group between the winner's mark and the share marks. With 5 standing, record 0
// goes to the winner and records 1 to 4 to the shares. The count is taken as at least 1, and
// FillLavaShowData must run before the records are read.
void UILavaCompleteView::OnOpen() {
  const int S = std::max(1, LavaRecords::Get().GetLavaStageMember(LavaActivityMgr::kStages));
  LavaRecords::Get().FillLavaShowData(S);
  if (UILavaPlayer* w = winner()) w->SetData(LavaRecords::Get().GetLavaShowData(0));
  const int a = S - 1;
  engine::RectTransform* holder = Bind<engine::RectTransform>(kShare);
  if (!holder) return;
  // Marks are kept between openings and made only when more are needed. The break matters: if a
  // mark cannot be made the list stops growing, and the loop would not end.
  while (static_cast<int>(shares_.size()) < a) {
    UILavaPlayer* mark = UILavaPlayer::Make(holder->gameObject(), nullptr);
    if (!mark) break;
    if (engine::RectTransform* r = mark->self()) r->SetLocalScale(glm::vec3(0.5f));
    shares_.emplace_back(mark);
  }
  const float w = shareSize_.x, h = shareSize_.y;
  holder->SetSizeDelta({holder->sizeDelta().x, ShareHeight(a, h)});
  for (size_t i = 0; i < shares_.size(); ++i) {
    UILavaPlayer* mark = shares_[i].GetAlive();
    if (!mark) continue;
    const bool on = static_cast<int>(i) < a;
    // Marks left over from an earlier opening with more players are hidden, not destroyed.
    Show(mark, on);
    if (!on) continue;
    mark->SetData(LavaRecords::Get().GetLavaShowData(static_cast<int>(i) + 1));
    if (engine::RectTransform* r = mark->self()) r->SetAnchoredPosition(ShareSlot(static_cast<int>(i), a, w, h).pos);
  }
}

engine::Routine UILavaCompleteView::OpenAnimation() {
  using engine::Ease;
  FinishSequence(sequence_);
  sequence_ = engine::MakeSequence();
  engine::Sequence& seq = *sequence_;
  // Steps are 0.16 s apart, except that the winner waits until 0.98 so the coin count, running
  // from 0.48 for 0.5 s, finishes first. Pop ends at scale 1, so it is given the holder kShare and
  // not the marks inside, which must stay at half size.
  const std::pair<const char*, float> pops[] = {{kTitleRect, 0.f},     {kAward, 0.16f},        {kWinDesc, 0.32f},
                                                {kWinCoinRect, 0.48f}, {kWinner, 0.98f},       {kShareDesc, 1.14f},
                                                {kShare, 1.3f},        {kContinue, 1.4599999f}};
  for (const auto& [path, at] : pops)
    lava_ui::Pop(seq, Bind<engine::RectTransform>(path), at, 1.1f, 0.33f, 0.17f, Ease::OutSine, Ease::InSine);
  engine::Ref<engine::RichText> label(Bind<engine::RichText>(kWinCoin));
  LanguageMgr::Instance().SetRawText(label.GetAlive(), "0");
  seq.Insert(0.48f, Eased(engine::IntFromTo(0, LavaActivityMgr::Instance().GetCoinShare(), 0.5f,
                                            [label](int v) {
                                              if (engine::RichText* t = label.GetAlive())
                                                LanguageMgr::Instance().SetRawText(t, std::to_string(v));
                                            }),
                          Ease::InSine));
  engine::LinkTo(sequence_.get(), gameObject());
  engine::SequencePtr keep = sequence_;
  engine::Wait done = engine::WaitForTween(keep);
  co_yield done;
}

void UILavaCompleteView::Close() { UIMgr::Instance().CloseView(ViewIds::LavaComplete); }

void UILavaCompleteView::OnCleanup() {
  FinishSequence(sequence_);
  ForgetBindings();
}

// ---------------------------------------------------------------- intro

void UILavaIntroView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  lava_ui::OnClick(BindObject(kBg), [] { UIMgr::Instance().CloseView(ViewIds::LavaIntro); });
}

void UILavaIntroView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "LavaTittle");
  lang.SetFormattedText(Bind<engine::RichText>(kIntro1), "LavaIntro1", 0, {LavaActivityMgr::kPlayers});
  lang.SetText(Bind<engine::RichText>(kIntro2), "LavaIntro2");
  lang.SetFormattedText(Bind<engine::RichText>(kIntro3), "LavaIntro3", 0, {LavaActivityMgr::kCoinPot});
  lang.SetFormattedText(Bind<engine::RichText>(kIntro4), "LavaIntro4", 0, {LavaActivityMgr::kStages});
  lang.SetText(Bind<engine::RichText>(kCloseText), "TapToContinue");
}

engine::Routine UILavaIntroView::OpenAnimation() {
  using engine::Ease;
  FinishSequence(sequence_);
  sequence_ = engine::MakeSequence();
  engine::Sequence& seq = *sequence_;
  seq.AppendInterval(0.05f);
  if (engine::RectTransform* title = Bind<engine::RectTransform>(kTitle)) {
    title->SetLocalScale(glm::vec3(0.f));
    // The title overshoots to 1.2 by 0.35 s, holds briefly, and settles to 1 between 0.4 and 0.55.
    seq.Insert(0.05f, Eased(engine::ScaleTo(title, 1.2f, 0.3f), Ease::OutCubic));
    seq.Insert(0.4f, Eased(engine::ScaleTo(title, 1.f, 0.15f), Ease::OutSine));
  }
  const std::pair<const char*, float> grows[] = {
      {kIntro1Rect, 0.35f}, {kIntro1, 0.45f}, {kArrow1, 0.55f}, {kIntro2Rect, 0.65f}, {kIntro2, 0.75f},   {kArrow2, 0.85f},
      {kIntro3Rect, 0.95f}, {kIntro3, 1.05f}, {kIntro4, 1.25f}, {kIntro4, 1.35f},     {kCloseText, 1.55f}};
  // Each growth takes 0.5 s, longer than the gaps between starts, so neighbours overlap: the first
  // item ends at 0.85, just as the second arrow starts. OutBack overshoots by itself, so no
  // settling tween follows as for the title.
  for (const auto& [path, at] : grows) {
    engine::RectTransform* r = Bind<engine::RectTransform>(path);
    if (!r) continue;
    r->SetLocalScale(glm::vec3(0.f));
    seq.Insert(at, Eased(engine::ScaleTo(r, 1.f, 0.5f), Ease::OutBack));
  }
  engine::LinkTo(sequence_.get(), gameObject());
  engine::SequencePtr keep = sequence_;
  engine::Wait done = engine::WaitForTween(keep);
  co_yield done;
}

void UILavaIntroView::OnCleanup() {
  FinishSequence(sequence_);
  ForgetBindings();
}

// Component names have to be registered before a template that uses them is instantiated.
// RectMask2D is a general engine component that other code may have registered already, hence the
// check. The climb view is registered separately, by RegisterLavaActivityView.
void RegisterLavaPopupViews(ComponentRegistry& registry) {
  // The marks' and the stones' clipping rects.
  if (!registry.Has("RectMask2D")) registry.Register<engine::RectMask2D>("RectMask2D");
  registry.Register<UILavaPlayer>("UILavaPlayer");
  registry.Register<UILavaView>("UILavaView");
  registry.Register<UILavaStartView>("UILavaStartView");
  registry.Register<UILavaCompleteView>("UILavaCompleteView");
  registry.Register<UILavaIntroView>("UILavaIntroView");
  ViewRegistry::Register<LavaViewController>(ViewIds::Lava);
  ViewRegistry::Register<LavaStartViewController>(ViewIds::LavaStart);
  ViewRegistry::Register<LavaCompleteViewController>(ViewIds::LavaComplete);
  ViewRegistry::Register<LavaIntroViewController>(ViewIds::LavaIntro);
}
