/*
 * Shows the progress of a staged collect event and plays the handover of its rewards. The track
 * and info views read the stage and progress from the player data store and draw them through the
 * same panel helpers; each redraws its countdown about once a second. The claim view first takes
 * its arguments, then OnOpen picks one of three coroutines by mode, and a tap may start a further
 * one that pays. Those coroutines share one task slot, one sequence slot and one input block, so a
 * new opening has to stop the old motion before it starts its own.
 */
#include "src/events/progress/UICollectActivityViews.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/core/GameEvents.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/RandomPicks.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnLevelBtnShake.h"
#include "src/core/ids/view/CollectActivity.h"
#include "src/core/ids/view/CollectActivityClaim.h"
#include "src/core/ids/view/CollectActivityInfo.h"
#include "src/core/ids/view/Main.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_BOX_DOWN.h"
#include "src/core/res/names/AudioName/SOUND_STAR_MOVE.h"
#include "src/core/res/names/PrefabName/UI_COLLECT_ACTIVITY_BIG_DOT.h"
#include "src/core/res/names/PrefabName/UI_COLLECT_ACTIVITY_NODE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/progress/CollectActivityMgr.h"
#include "src/events/progress/ProgressWidgets.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/widgets/WidgetUtil.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

// Assigning OnClick replaces the handler set before, so an object has one click handler at a time.
// A null object is skipped, which lets callers pass a BindObject result directly.
void OnCollectClick(engine::GameObject* go, std::function<void()> fn) {
  if (ZEventListener* l = go ? ZEventListener::Get(go) : nullptr) l->OnClick = std::move(fn);
}

// Reads the current colour back first so that only alpha changes and the tint is kept.
void SetCollectAlpha(engine::Graphic* g, float alpha) {
  if (!g) return;
  engine::Color c = g->color();
  c.a = alpha;
  g->SetColor(c);
}

void Show(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

void Scale(engine::Component* c, glm::vec3 s) {
  if (c) c->transform().SetLocalScale(s);
}

// Gives 0 when the resource manager or the prefab is not available. The track then still lays out,
// with a pitch of just the 20 unit gap.
float TemplateHeight(PrefabName name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(name) : nullptr;
  return tpl ? WidgetUtil::TemplateSize(tpl.get()).y : 0.f;
}

// Wraps a tween up as a step of a sequence (eased, linked to the view so it dies with it).
engine::TweenPtr CollectEased(engine::TweenPtr t, engine::Ease ease) {
  // Only the ease is set here. The link to the view is made by LinkTo on the finished sequence, so
  // a sequence built from these steps needs that call too.
  t->SetEase(ease);
  return t;
}

}  // namespace

// ---- shared panel

bool CollectProgressPanel::Show(engine::UIImage* bar, engine::RichText* text, UICollectActivityAward* award) {
  // The stage is an index into the task list. Below zero or past the last task there is nothing to
  // show: the widgets stay untouched and the result is false, so a true result also tells the
  // caller that the stored stage is a valid index.
  const std::vector<CollectActivityTaskData>& tasks = CollectActivityMgr::Instance().GetTasks();
  const int stage = PDS::GetInt(K::CollectStage);
  if (stage < 0 || stage >= static_cast<int>(tasks.size())) return false;
  const int need = tasks[static_cast<size_t>(stage)].need;
  const int progress = PDS::GetInt(K::CollectPro);
  // A need of 0 would divide by zero, so it gives an empty bar. The bar is clamped but the text is
  // not: 7 of 20 fills 0.35, while 25 of 20 fills 1 and still reads "25/20".
  if (bar) bar->SetFillAmount(need > 0 ? std::clamp(static_cast<float>(progress) / static_cast<float>(need), 0.f, 1.f) : 0.f);
  if (text) text->SetText(engine::FormatComposite("{0}/{1}", engine::Args{std::any(progress), std::any(need)}));
  if (award) award->SetAward(tasks[static_cast<size_t>(stage)].reward);
  return true;
}

void CollectProgressPanel::ShowTimeLeft(engine::RichText* label) {
  // In floating seconds: an end time never stored reads as the earliest time.
  using Seconds = std::chrono::duration<double>;
  // Each time becomes a double before the subtraction. Subtracting the present from the earliest
  // integer time point would overflow.
  const double left = Seconds(PDS::GetDateTime(K::CollectEndTime).time_since_epoch()).count() -
                      Seconds(engine::Time::Now().time_since_epoch()).count();
  GameUtil::SetCountdownText(label, static_cast<float>(left));
}

// The half scale is also where PlaySingleShow ends its flight and where PlaySingleClaim starts, so
// the flying award matches the size of the one in the panel. Change the three together.
UICollectActivityAward* CollectProgressPanel::MakeAward(engine::RectTransform* holder) {
  UICollectActivityAward* award = UICollectActivityAward::Create(holder);
  if (!award) return nullptr;
  Scale(award, glm::vec3(0.5f, 0.5f, 1.f));
  return award;
}

// ---- track view

void UICollectActivityView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  nodeHeight_ = TemplateHeight(PrefabNames::UI_COLLECT_ACTIVITY_NODE);
  dotHeight_ = TemplateHeight(PrefabNames::UI_COLLECT_ACTIVITY_BIG_DOT);
  // The 20 units are the gap between neighbouring nodes. BuildTrack shifts each node by 10, half
  // of it, which centres the node in its slot.
  pitch_ = nodeHeight_ + 20.f;
  if (UICollectActivityAward* a = CollectProgressPanel::MakeAward(Bind<engine::RectTransform>(kAwardPos)))
    award_ = a->ref<UICollectActivityAward>();
  OnCollectClick(BindObject(kBg), [] { UIMgr::Instance().CloseView(ViewIds::CollectActivity); });
  OnCollectClick(BindObject(kClose), [] {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::CollectActivity);
  });
  OnCollectClick(BindObject(kInfo), [] {
    UIMgr& ui = UIMgr::Instance();
    // HoldMask is raised before the close and lowered after the open, so it spans the whole switch
    // between the two views.
    ui.HoldMask = true;
    ui.CloseView(ViewIds::CollectActivity);
    ui.OpenView<UIViews::CollectActivityInfo>({ViewIds::CollectActivity});
    ui.HoldMask = false;
  });
}

void UICollectActivityView::OnRefresh() {
  LanguageMgr::Instance().SetText(Bind<engine::RichText>(kTitle), CollectActivityMgr::Instance().GetTitleKey());
}

// Scroll position that centres the node of a stage in the viewport. With 10 rows, pitch 120, node
// height 100 and view height 600, stage 4 has its top at 120 * 5 + 10 = 610 and its centre at 660,
// so the offset is 360. Stage 9 gives -240 and becomes 0; stage 0 gives 840 and becomes 600, the
// end of the content.
float UICollectActivityView::ScrollOffset(int stage, int count, float pitch, float nodeHeight, float viewHeight) {
  const float content = pitch * static_cast<float>(count);
  const float want = pitch * static_cast<float>(count - 1 - stage) + 10.f - viewHeight / 2.f + nodeHeight / 2.f;
  // The inner max keeps the upper bound from going below 0 when the content is shorter than the
  // view; std::clamp requires ordered bounds.
  return std::clamp(want, 0.f, std::max(0.f, content - viewHeight));
}

void UICollectActivityView::OnOpen() {
  // Puts the last refresh far in the past, so the first tick after opening writes the countdown at
  // once instead of up to a second later.
  lastTimeRefresh_ = -1000.f;
  CollectProgressPanel::Show(Bind<engine::UIImage>(kBar), Bind<engine::RichText>(kBarText), award_.GetAlive());
  BuildTrack();
}

// Nodes and dots are pooled: the lists grow to the task count and never shrink, and rows beyond
// the count are hidden. Every row is set up again on each opening, so a changed stage or task list
// shows without rebuilding the widgets.
void UICollectActivityView::BuildTrack() {
  const std::vector<CollectActivityTaskData>& tasks = CollectActivityMgr::Instance().GetTasks();
  const int n = static_cast<int>(tasks.size());
  const int stage = PDS::GetInt(K::CollectStage);
  engine::RectTransform* content = Bind<engine::RectTransform>(kContent);
  engine::RectTransform* track = Bind<engine::RectTransform>(kTrack);
  if (content) content->SetSizeDelta({track ? track->size().x : content->sizeDelta().x, pitch_ * static_cast<float>(n)});

  engine::RectTransform* nodeParent = Bind<engine::RectTransform>(kNodes);
  engine::RectTransform* dotParent = Bind<engine::RectTransform>(kDots);
  while (static_cast<int>(nodes_.size()) < n) {
    UICollectActivityNode* node = ProgressWidgets::Make<UICollectActivityNode>(PrefabNames::UI_COLLECT_ACTIVITY_NODE, nodeParent);
    // A failed creation must end the loop, since the list would stay too short and the condition
    // would hold forever. The rows made so far are still used.
    if (!node) break;
    node->Init();
    nodes_.push_back(node->ref<UICollectActivityNode>());
  }
  while (static_cast<int>(dots_.size()) < n) {
    UICollectActivityBigDot* dot =
        ProgressWidgets::Make<UICollectActivityBigDot>(PrefabNames::UI_COLLECT_ACTIVITY_BIG_DOT, dotParent);
    if (!dot) break;
    dot->Init();
    dots_.push_back(dot->ref<UICollectActivityBigDot>());
  }
  for (size_t i = 0; i < nodes_.size(); ++i) {
    UICollectActivityNode* node = nodes_[i].GetAlive();
    if (!node) continue;
    const int row = static_cast<int>(i);
    // The pool may be longer than the task list, so tasks is indexed only after this check.
    if (row < n) {
      node->SetState(tasks[i].reward, CollectStageState::Of(row, stage));
      // Rows run from bottom to top: stage 0 lies lowest and the last stage at the top. With 3
      // tasks and pitch 120, row 0 sits at -250, row 1 at -130 and row 2 at -10. ScrollOffset uses
      // the same formula and has to change with it.
      if (engine::RectTransform* r = node->rect())
        r->SetAnchoredPosition({r->anchoredPosition().x, -(pitch_ * static_cast<float>(n - 1 - row) + 10.f)});
    }
    node->gameObject()->SetActive(row < n);
  }
  for (size_t j = 0; j < dots_.size(); ++j) {
    UICollectActivityBigDot* dot = dots_[j].GetAlive();
    if (!dot) continue;
    const int row = static_cast<int>(j);
    if (row < n) {
      dot->SetState(CollectStageState::Of(row, stage), row + 1);
      // Places the dot in the middle of its row's slot. With pitch 120 and dot height 40 the top
      // row's dot starts at -(60 - 20) = -40 and is centred at -60, level with the centre of a
      // node 100 high that starts at -10.
      if (engine::RectTransform* r = dot->rect())
        r->SetAnchoredPosition(
            {r->anchoredPosition().x, -(pitch_ * static_cast<float>(n - 1 - row) + pitch_ / 2.f - dotHeight_ / 2.f)});
    }
    dot->gameObject()->SetActive(row < n);
  }
  // With no current stage, for example when all are done, there is no row to centre on and the
  // scroll position is left as it is.
  if (stage < 0 || stage >= n || !content) return;
  engine::RectTransform* scroll = Bind<engine::RectTransform>(kScroll);
  // Scrolling left over from a drag is stopped first, or it would carry the content away from the
  // position set below.
  if (auto* sr = BindObject(kScroll) ? BindObject(kScroll)->GetComponent<engine::ScrollRect>() : nullptr) sr->StopMovement();
  const float viewHeight = scroll ? scroll->size().y : 0.f;
  content->SetAnchoredPosition({content->anchoredPosition().x, ScrollOffset(stage, n, pitch_, nodeHeight_, viewHeight)});
}

void UICollectActivityView::OnTick() {
  const float now = engine::Time::time();
  if (now - lastTimeRefresh_ < 1.f) return;
  lastTimeRefresh_ = now;
  CollectProgressPanel::ShowTimeLeft(Bind<engine::RichText>(kTimeLeft));
}

engine::Routine UICollectActivityView::OpenAnimation() {
  co_yield GameUtil::PlayOpenAnimation(Bind<engine::RectTransform>(kMain));
}
engine::Routine UICollectActivityView::CloseAnimation() {
  co_yield GameUtil::PlayCloseAnimation(Bind<engine::RectTransform>(kMain));
}

// ---- info view

void CollectActivityInfoView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  if (UICollectActivityAward* a = CollectProgressPanel::MakeAward(Bind<engine::RectTransform>(kAwardPos)))
    award_ = a->ref<UICollectActivityAward>();
  engine::Ref<CollectActivityInfoView> self = ref<CollectActivityInfoView>();
  OnCollectClick(BindObject(kBg), [self] {
    if (CollectActivityInfoView* v = self.GetAlive()) v->Close();
  });
  OnCollectClick(BindObject(kClose), [self] {
    GameUtil::PlayButtonClick();
    if (CollectActivityInfoView* v = self.GetAlive()) v->Close();
  });
  OnCollectClick(BindObject(kPlay), [] { GameUtil::CloseViewThenOpenLevelStart(ViewIds::CollectActivityInfo); });
  GameUtil::AdjustPopupPanel(Bind<engine::RectTransform>(kFestival));
}

void CollectActivityInfoView::OnOpen() {
  lastTimeRefresh_ = -1000.f;
  // Leaving on false is what makes the unchecked index into the tasks below valid: Show has just
  // tested the same stored stage against the same list.
  if (!CollectProgressPanel::Show(Bind<engine::UIImage>(kBar), Bind<engine::RichText>(kBarText), award_.GetAlive())) return;
  CollectActivityMgr& mgr = CollectActivityMgr::Instance();
  LanguageMgr& lang = LanguageMgr::Instance();
  const int need = mgr.GetTasks()[static_cast<size_t>(PDS::GetInt(K::CollectStage))].need;
  lang.SetText(Bind<engine::RichText>(kTitle), mgr.GetTitleKey());
  lang.SetFormattedText(Bind<engine::RichText>(kDesc), mgr.GetDescKey(), 0, engine::Args{std::any(need)});
  lang.SetText(Bind<engine::RichText>(kPlayText), "PlayButtonTxt");
}

void CollectActivityInfoView::OnTick() {
  const float now = engine::Time::time();
  if (now - lastTimeRefresh_ < 1.f) return;
  lastTimeRefresh_ = now;
  CollectProgressPanel::ShowTimeLeft(Bind<engine::RichText>(kTimeLeft));
}

// Without a return view this is a plain close. Otherwise a task closes the view, waits until it is
// gone and only then opens the view to go back to.
void CollectActivityInfoView::Close() {
  const ViewId back = returnView_;
  if (back == ViewIds::None) {
    UIMgr::Instance().CloseView(ViewIds::CollectActivityInfo);
    return;
  }
  // A second tap while the close still plays would start another close and open the return view
  // twice.
  if (closing_.IsRunning()) return;
  // The task outlives this view's close, so it holds nothing of the view.
  closing_ = FrameTask::Start(
      [](ViewId to) -> engine::Routine {
        // The target id comes in as a parameter because a coroutine keeps its parameters in its
        // own frame. A lambda capture would live in the temporary lambda, which is gone by the
        // first resume.
        UIMgr& ui = UIMgr::Instance();
        ui.HoldMask = true;
        ui.CloseView(ViewIds::CollectActivityInfo);
        co_yield GameUtil::WaitViewClosed(ViewIds::CollectActivityInfo);
        ui.OpenView(to);
        ui.HoldMask = false;
      }(back),
      false);
}

engine::Routine CollectActivityInfoView::OpenAnimation() {
  co_yield GameUtil::PlayOpenAnimation(Bind<engine::RectTransform>(kMain));
}
engine::Routine CollectActivityInfoView::CloseAnimation() {
  co_yield GameUtil::PlayCloseAnimation(Bind<engine::RectTransform>(kMain));
}

// Hands the opener over as the view Close returns to; ViewIds::None makes it close without opening
// anything.
void CollectActivityInfoViewController::OnParams(const Params& params) {
  if (CollectActivityInfoView* v = view()) v->SetReturnView(params.opener);
}

// ---- claim view

void UICollectActivityClaimView::SetArgs(CollectClaimMode mode, const PropConfig& reward, glm::vec2 source,
                                         std::optional<std::vector<PropConfig>> list) {
  mode_ = mode;
  reward_ = reward;
  sourceWorld_ = source;
  list_ = std::move(list);
}

void UICollectActivityClaimView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  engine::Canvas* canvas = GetCanvas();
  if (UICollectActivityAward* a = UICollectActivityAward::Create(Bind<engine::RectTransform>(kMain))) {
    if (canvas) a->SetSorting(canvas->sortingLayerID(), canvas->sortingOrder());
    award_ = a->ref<UICollectActivityAward>();
  }
  engine::Ref<UICollectActivityClaimView> self = ref<UICollectActivityClaimView>();
  OnCollectClick(BindObject(kClaim), [self] {
    if (UICollectActivityClaimView* v = self.GetAlive()) v->OnTapClaim();
  });
  OnCollectClick(BindObject(kOpen), [] {});
}

void UICollectActivityClaimView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "CollectActivityClaimTittle");
  lang.SetText(Bind<engine::RichText>(kClaim), "TapToClaim");
}

// Callers use the result as an anchored position of the award under kMain, so the award's anchor
// has to coincide with kMain's origin for the flights to hit their targets.
glm::vec2 UICollectActivityClaimView::LocalOf(glm::vec3 world) {
  engine::RectTransform* main = Bind<engine::RectTransform>(kMain);
  if (!main) return {0.f, 0.f};
  const glm::vec3 local = main->InverseTransformPoint(world);
  return {local.x, local.y};
}

// Control point of the curved flight: a tenth of the way along the line, pushed sideways by a
// fifth of its length. From (0, 0) to (300, 400) that is (30, 40) + (80, -60) = (110, -20), so the
// path first dips and then swings up to the target.
glm::vec2 UICollectActivityClaimView::ControlPoint(glm::vec2 from, glm::vec2 to) {
  const glm::vec2 d = to - from;
  return from + 0.1f * d + 0.2f * glm::vec2(d.y, -d.x);
}

void UICollectActivityClaimView::OnOpen() {
  // Ends whatever an earlier showing left running, before the positions, texts and awards it would
  // still be moving are reset.
  StopMotion();
  closingSelf_ = false;
  UIMgr& ui = UIMgr::Instance();
  auto* main = ui.IsViewOpen(ViewIds::Main) ? ui.GetView<IMainView>(ViewIds::Main) : nullptr;
  auto* home = main ? dynamic_cast<IMainHomePage*>(main->GetPage(IMainView::kHomePage)) : nullptr;
  engine::RectTransform* play = home ? home->GetPlayFlyTarget() : nullptr;
  // Without the home page both flights end in the middle of the view.
  playPos_ = play ? LocalOf(play->position()) : glm::vec2(0.f);
  sourcePos_ = main ? LocalOf(glm::vec3(sourceWorld_, 0.f)) : glm::vec2(0.f);
  if (UICollectActivityAward* a = mainAward()) {
    // OnClose switches this canvas off, so it has to be switched on again for each showing.
    if (engine::Canvas* c = a->canvas()) c->SetEnabled(true);
    a->SetAward(reward_);
    a->gameObject()->SetActive(false);
  }
  // Undoes what the last showing left behind: ClaimToPlayButton ends with the title at alpha 0 and
  // the claim text at scale 0. The title's 1.44 is its resting size, which PlayMultiAward relies
  // on because it does not animate the scale.
  auto reset = [this](const char* path, float scale) {
    engine::RichText* t = Bind<engine::RichText>(path);
    if (!t) return;
    t->gameObject()->SetActive(false);
    Scale(t, glm::vec3(scale, scale, 1.f));
    SetCollectAlpha(t, 1.f);
  };
  reset(kClaim, 1.f);
  reset(kTitle, 1.44f);
  reset(kOpen, 1.f);
  SetBgAlpha(0.f);
  for (auto& p : pool_)
    if (UICollectActivityAward* a = p.GetAlive()) a->gameObject()->SetActive(false);
  switch (mode_) {
    case CollectClaimMode::SingleShow:
      task_ = FrameTask::Start(PlaySingleShow(), false);
      break;
    case CollectClaimMode::SingleClaim:
      task_ = FrameTask::Start(PlaySingleClaim(), false);
      break;
    case CollectClaimMode::MultiAward:
      task_ = FrameTask::Start(PlayMultiAward(), false);
      break;
  }
}

void UICollectActivityClaimView::CloseSelf() {
  // Set before the close is requested, because OnClose reads it to tell the view's own close from
  // an outside one and to let the running task finish.
  closingSelf_ = true;
  UIMgr::Instance().CloseView(ViewIds::CollectActivityClaim);
}

void UICollectActivityClaimView::SetBgAlpha(float alpha) { SetCollectAlpha(Bind<engine::UIImage>(kBg), alpha); }

// Runs in a task of its own that StopMotion does not touch, so the sound can still play while the
// view closes. The delays passed in are 0.1 s shorter than the flights: 0.7 for 0.8 s and 0.6 for
// 0.7 s.
void UICollectActivityClaimView::StartLandingSound(float delay) {
  sound_.Stop();
  sound_ = FrameTask::Start(
      [](float wait) -> engine::Routine {
        co_yield engine::WaitSeconds{wait};
        SoundMgr::Instance().PlaySound(AudioNames::SOUND_BOX_DOWN, 0.f, 1.f);
      }(delay),
      false);
}

void UICollectActivityClaimView::StopMotion() {
  if (sequence_) sequence_->Kill(false);
  sequence_.reset();
  task_.Stop();
  // A stopped coroutine never reaches its own reset of the block, so it is released here;
  // otherwise input would stay blocked.
  block_.reset();
}

// The award grows in the middle for 0.5 s, rests 0.5 s, then flies along the curve to the source
// position while shrinking, 1.8 s in all. The view then closes itself without paying anything.
engine::Routine UICollectActivityClaimView::PlaySingleShow() {
  UICollectActivityAward* a = mainAward();
  if (!a) co_return;
  block_.emplace();
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_STAR_MOVE, 0.f, 1.f);
  a->ShowExplodeEffect(true);
  a->ShowIdleEffect(true);
  engine::RectTransform* r = a->rect();
  if (r) r->SetAnchoredPosition({0.f, 0.f});
  Scale(a, glm::vec3(0.f, 0.f, 1.f));
  a->gameObject()->SetActive(true);
  const glm::vec2 from{0.f, 0.f}, to = sourcePos_, control = ControlPoint(from, to);
  engine::Ref<UICollectActivityAward> award = a->ref<UICollectActivityAward>();
  engine::Ref<UICollectActivityClaimView> self = ref<UICollectActivityClaimView>();
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(CollectEased(engine::ScaleTo(&a->transform(), 1.f, 0.5f), engine::Ease::OutBack));
  seq->AppendInterval(0.5f);
  // The callbacks hold weak references and check them on each call, because the award or the view
  // may be destroyed while the sequence still runs.
  seq->AppendCallback([award, self] {
    if (UICollectActivityAward* w = award.GetAlive()) {
      w->ShowExplodeEffect(false);
      w->ShowTrailEffect(true);
    }
    if (UICollectActivityClaimView* v = self.GetAlive()) v->StartLandingSound(0.7f);
  });
  seq->Append(CollectEased(engine::FloatFromTo(0.f, 1.f, 0.8f,
                                               [award, from, control, to](float t) {
                                                 if (UICollectActivityAward* w = award.GetAlive())
                                                   if (engine::RectTransform* rt = w->rect())
                                                     rt->SetAnchoredPosition(
                                                         GameUtil::GetQuadraticBezierPoint(t, from, control, to));
                                               }),
                           engine::Ease::InSine));
  seq->Join(CollectEased(engine::ScaleTo(&a->transform(), 0.5f, 0.8f), engine::Ease::InSine));
  engine::LinkTo(seq.get(), gameObject());
  sequence_ = seq;
  co_yield engine::WaitForTween(seq);
  // Sent as true only after the landing; PlaySingleClaim sends false before its flight leaves.
  GameEvents::Send(GameEvents::OnActivityCollectShowAward{true});
  block_.reset();
  CloseSelf();
}

// The award flies from the source to the middle in 0.7 s, is squashed and released until 0.84 s,
// and then the texts appear. Nothing is paid here: the view stays open and waits for OnTapClaim.
engine::Routine UICollectActivityClaimView::PlaySingleClaim() {
  UICollectActivityAward* a = mainAward();
  if (!a) co_return;
  block_.emplace();
  GameEvents::Send(GameEvents::OnActivityCollectShowAward{false});
  engine::RectTransform* r = a->rect();
  if (r) r->SetAnchoredPosition(sourcePos_);
  Scale(a, glm::vec3(0.5f, 0.5f, 1.f));
  a->gameObject()->SetActive(true);
  engine::RichText* title = Bind<engine::RichText>(kTitle);
  engine::RichText* claim = Bind<engine::RichText>(kClaim);
  Scale(title, glm::vec3(0.f, 0.f, 1.f));
  SetCollectAlpha(claim, 0.f);
  StartLandingSound(0.6f);
  a->ShowIdleEffect(true);
  a->ShowTrailEffect(true);

  engine::SequencePtr seq = engine::MakeSequence();
  if (r) {
    // Different eases on the two axes bend the path. Halfway through, at 0.35 s, X has covered
    // half its distance but Y only an eighth: from (200, -400) the award is then at (100, -350).
    seq->Append(CollectEased(engine::AnchorPosAxisTo(r, engine::Axis::X, 0.f, 0.7f), engine::Ease::Linear));
    seq->Join(CollectEased(engine::AnchorPosAxisTo(r, engine::Axis::Y, 0.f, 0.7f), engine::Ease::InCubic));
  }
  seq->Join(CollectEased(engine::ScaleTo(&a->transform(), 1.f, 0.7f), engine::Ease::Linear));
  if (engine::UIImage* bg = Bind<engine::UIImage>(kBg))
    seq->Join(CollectEased(engine::FadeTo(bg, 0.75f, 0.35f), engine::Ease::Linear));
  seq->Insert(0.7f, CollectEased(engine::ScaleTo(&a->transform(), glm::vec3(1.05f, 0.95f, 1.f), 0.07f), engine::Ease::OutSine));
  seq->Insert(0.77f, CollectEased(engine::ScaleTo(&a->transform(), 1.f, 0.07f), engine::Ease::InSine));
  engine::Ref<UICollectActivityClaimView> self = ref<UICollectActivityClaimView>();
  // The texts were hidden by OnOpen and are shown at the moment their tweens start, with the title
  // at scale 0 and the claim text at alpha 0, so neither flashes up at full size first.
  seq->InsertCallback(0.84f, [self] {
    if (UICollectActivityClaimView* v = self.GetAlive()) {
      Show(v->BindObject(kTitle), true);
      Show(v->BindObject(kClaim), true);
    }
  });
  if (title) seq->Insert(0.84f, CollectEased(engine::ScaleTo(&title->transform(), 1.44f, 0.2f), engine::Ease::OutBack));
  if (claim) seq->Insert(0.84f, CollectEased(engine::FadeTo(claim, 1.f, 0.2f), engine::Ease::OutSine));
  engine::LinkTo(seq.get(), gameObject());
  sequence_ = seq;
  co_yield engine::WaitForTween(seq);
  block_.reset();
}

// Shows the whole list at once. A missing list counts as empty: no award appears, but the title
// and the claim text still do, so the view can be closed by a tap.
engine::Routine UICollectActivityClaimView::PlayMultiAward() {
  SetBgAlpha(210.f / 255.f);
  block_.emplace();
  const size_t n = list_ ? list_->size() : 0;
  engine::Canvas* canvas = GetCanvas();
  engine::RectTransform* parent = Bind<engine::RectTransform>(kAwards);
  while (pool_.size() < n) {
    UICollectActivityAward* a = UICollectActivityAward::Create(parent);
    if (!a) break;
    if (canvas) a->SetSorting(canvas->sortingLayerID(), canvas->sortingOrder());
    a->ShowIdleEffect(true);
    a->gameObject()->SetActive(false);
    pool_.push_back(a->ref<UICollectActivityAward>());
  }
  for (size_t i = 0; i < pool_.size(); ++i) {
    UICollectActivityAward* a = pool_[i].GetAlive();
    if (!a) continue;
    if (i < n) {
      // Scale 0 is set before the award is activated, so it stays invisible until its pop below.
      Scale(a, glm::vec3(0.f, 0.f, 1.f));
      a->SetAward((*list_)[i]);
    }
    a->gameObject()->SetActive(i < n);
  }
  if (engine::RichText* title = Bind<engine::RichText>(kTitle)) {
    title->gameObject()->SetActive(true);
    engine::FadeTo(title, 1.f, 0.2f);
  }
  co_yield engine::NextFrame{};
  for (size_t i = 0; i < pool_.size(); ++i) {
    if (i >= n) continue;
    if (UICollectActivityAward* a = pool_[i].GetAlive()) {
      // The pops start about 0.1 s apart and last 0.3 s each. With 4 awards the last starts at 0.3
      // s and ends at 0.6 s, while the claim text and input come back at about 0.4 s. They are not
      // part of sequence_, so StopMotion does not reach them; each is linked to its own award
      // instead.
      auto pop = engine::ScaleTo(&a->transform(), 0.7f, 0.3f);
      pop->SetEase(engine::Ease::OutBack);
      engine::LinkTo(pop.get(), a->gameObject());
    }
    co_yield engine::WaitSeconds{0.1f};
  }
  if (engine::RichText* claim = Bind<engine::RichText>(kClaim)) {
    claim->gameObject()->SetActive(true);
    SetCollectAlpha(claim, 1.f);
  }
  block_.reset();
}

void UICollectActivityClaimView::PayClaim(const std::vector<PropConfig>& rewards) {
  // The rewards and the release of the kept ones are one write.
  RewardGrant::PayPending("collect_activity", CollectActivityMgrPort::kUnclaimedKey, rewards, ItemChangeReason::CollectActivity);
}

// Multi mode pays and closes at once. Single claim mode starts a coroutine that pays: coins right
// away, other items after the flight to the play button. In the show mode a tap has no effect
// beyond the click feedback.
void UICollectActivityClaimView::OnTapClaim() {
  if (task_.IsRunning()) return;  // a sequence still plays (input is blocked meanwhile anyway)
  GameUtil::PlayButtonClick();
  if (mode_ == CollectClaimMode::MultiAward) {
    // PayClaim takes the list by reference, so it has to be paid before the reset destroys it.
    if (list_) PayClaim(*list_);
    list_.reset();
    CloseSelf();
    return;
  }
  if (mode_ != CollectClaimMode::SingleClaim) return;
  task_ = FrameTask::Start(reward_.Type == ItemId::Coin ? ClaimCoins() : ClaimToPlayButton(), false);
}

// Coins have no flight: everything is hidden, the amount is paid, and the view closes one frame
// later. The input block is held until after the close request.
engine::Routine UICollectActivityClaimView::ClaimCoins() {
  block_.emplace();
  Show(BindObject(kTitle), false);
  Show(BindObject(kClaim), false);
  if (UICollectActivityAward* a = mainAward()) a->gameObject()->SetActive(false);
  SetBgAlpha(0.f);
  const PropConfig reward = reward_;
  reward_ = {};
  PayClaim({PropConfig(ItemId::Coin, reward.Count)});
  co_yield engine::NextFrame{};
  CloseSelf();
  block_.reset();
}

engine::Routine UICollectActivityClaimView::ClaimToPlayButton() {
  UICollectActivityAward* a = mainAward();
  engine::RectTransform* r = a ? a->rect() : nullptr;
  if (!r) co_return;
  block_.emplace();
  const glm::vec2 at = r->anchoredPosition();
  // Unit direction from the play button to the award, used to draw back before the flight. With
  // the button at (0, -600) and the award at (0, 0) it is (0, 1), so the award first rises to (0,
  // 80) and then drops to the button.
  glm::vec2 away = at - playPos_;
  const float len = glm::length(away);
  // Without the home page the target is the middle, where the award already rests. The length is
  // then 0 and cannot be divided by, so the award draws back straight down to (0, -80).
  away = len > 0.001f ? away / len : glm::vec2(0.f, -1.f);
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(CollectEased(engine::AnchorPosTo(r, away * 80.f, 0.4f), engine::Ease::OutCubic));
  seq->Join(CollectEased(engine::ScaleTo(&a->transform(), 1.1f, 0.3f), engine::Ease::OutCubic));
  if (engine::RichText* title = Bind<engine::RichText>(kTitle))
    seq->Join(CollectEased(engine::FadeTo(title, 0.f, 0.2f), engine::Ease::Linear));
  if (engine::RichText* claim = Bind<engine::RichText>(kClaim))
    seq->Join(CollectEased(engine::ScaleTo(&claim->transform(), 0.f, 0.2f), engine::Ease::InBack));
  if (engine::UIImage* bg = Bind<engine::UIImage>(kBg))
    seq->Join(CollectEased(engine::FadeTo(bg, 0.f, 0.2f), engine::Ease::Linear));
  // Inserted at 0.4 s, just when the draw-back ends; the flight takes 0.6 s, so the reward is paid
  // about 1 s after the tap.
  seq->Insert(0.4f, CollectEased(engine::AnchorPosTo(r, playPos_, 0.6f), engine::Ease::InCubic));
  seq->Insert(0.4f, CollectEased(engine::ScaleTo(&a->transform(), 0.3f, 0.6f), engine::Ease::InCubic));
  engine::LinkTo(seq.get(), gameObject());
  sequence_ = seq;
  co_yield engine::WaitForTween(seq);
  // Fetched again because the award may have been destroyed during the wait, which would leave the
  // old pointer dangling. The payment below does not depend on it.
  a = mainAward();
  if (a) {
    a->ShowIdleEffect(false);
    a->ShowTrailEffect(false);
    a->ShowExplodeEffect(false);
    a->gameObject()->SetActive(false);
  }
  const PropConfig reward = reward_;
  reward_ = {};
  // Granted on arrival, once: a second tap cannot reach here while this task runs.
  PayClaim({reward});
  ZEventSystem::DispatchEvent(GameEventIds::OnLevelBtnShake);
  CloseSelf();
  co_yield engine::WaitSeconds{0.2f};
  block_.reset();
}

void UICollectActivityClaimView::OnClose() {
  // A sequence that closed the view itself runs to its end (the claim keeps input blocked 0.2 s
  // longer); any other is stopped here, and its input block with it.
  if (!closingSelf_) StopMotion();
  closingSelf_ = false;
  if (UICollectActivityAward* a = mainAward()) {
    a->ShowIdleEffect(false);
    a->ShowTrailEffect(false);
    a->ShowExplodeEffect(false);
    if (engine::Canvas* c = a->canvas()) c->SetEnabled(false);
  }
  for (auto& p : pool_)
    if (UICollectActivityAward* a = p.GetAlive()) a->gameObject()->SetActive(false);
}

// Stops the motion whatever closingSelf_ says, and the landing sound as well. The play and claim
// coroutines are members that use this view, so none may resume after it is gone.
void UICollectActivityClaimView::OnCleanup() {
  StopMotion();
  sound_.Stop();
  ForgetBindings();
}

void CollectActivityClaimViewController::OnParams(const Params& params) {
  if (UICollectActivityClaimView* v = view())
    v->SetArgs(static_cast<CollectClaimMode>(params.mode), params.reward, glm::vec2(params.screenPoint.x, params.screenPoint.y), params.list);
}

// A view needs both entries: its component under a name and its controller under a ViewId.
void RegisterCollectActivityViews(ComponentRegistry& registry) {
  RegisterCollectActivityWidgets(registry);
  registry.Register<UICollectActivityView>("UICollectActivityView");
  registry.Register<CollectActivityInfoView>("CollectActivityInfoView");
  registry.Register<UICollectActivityClaimView>("UICollectActivityClaimView");
  ViewRegistry::Register<CollectActivityViewController>(ViewIds::CollectActivity);
  ViewRegistry::Register<CollectActivityInfoViewController>(ViewIds::CollectActivityInfo);
  ViewRegistry::Register<CollectActivityClaimViewController>(ViewIds::CollectActivityClaim);
}
