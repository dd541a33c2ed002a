/*
 * Runs the season's start and end popups, which share one layout and differ in texts and
 * countdown, and the pass intro with its timed pops. The shared OnInit binds the children and
 * wires the closing taps, asking the derived class for its view id. The intro plays as a task that
 * waits on a tween sequence; both are kept as members, so that OnClose can end them at whatever
 * point the tap comes.
 */
#include "src/events/progress/UISeasonPopups.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/view/PassIntro.h"
#include "src/core/ids/view/SeasonEnd.h"
#include "src/core/ids/view/SeasonStart.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/progress/SeasonPassMgr.h"
#include "src/player/gameutil/GameUtilItems.h"

namespace {

// Assigning replaces an earlier handler, and a null object is ignored.
void OnPopupClick(engine::GameObject* go, std::function<void()> fn) {
  if (ZEventListener* l = go ? ZEventListener::Get(go) : nullptr) l->OnClick = std::move(fn);
}

}  // namespace

void UISeasonPopupView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  // The handlers capture the id by value rather than the view, so they hold no pointer to it. A
  // tap on the background closes silently, while the two buttons play the click sound first.
  const ViewId id = Id();
  OnPopupClick(BindObject(kBg), [id] { UIMgr::Instance().CloseView(id); });
  for (const char* button : {kClose, kContinue})
    OnPopupClick(BindObject(button), [id] {
      GameUtil::PlayButtonClick();
      UIMgr::Instance().CloseView(id);
    });
  GameUtil::AdjustPopupPanel(Bind<engine::RectTransform>(kFestival));
}

engine::Routine UISeasonPopupView::OpenAnimation() { co_yield GameUtil::PlayOpenAnimation(Bind<engine::RectTransform>(kMain)); }
engine::Routine UISeasonPopupView::CloseAnimation() { co_yield GameUtil::PlayCloseAnimation(Bind<engine::RectTransform>(kMain)); }

void UISeasonPopupView::SetTexts(const char* infoKey) {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "SeasonTittle");
  lang.SetText(Bind<engine::RichText>(kInfo), infoKey);
  lang.SetText(Bind<engine::RichText>(kContinueText), "ContinueButton");
}

void UISeasonStartView::OnRefresh() { SetTexts("SeasonStartInfoDesc"); }

// OnOpen sets the last refresh to -1000, so the first tick after opening passes the one-second
// check and writes the time at once.
void UISeasonStartView::OnTick() {
  const float now = engine::Time::time();
  if (now - lastTimeRefresh_ < 1.f) return;
  lastTimeRefresh_ = now;
  SeasonPassMgr::Instance().ShowTimeLeft(Bind<engine::RichText>(kTimeLeft));
}

// The countdown's place gets a fixed text here, and this view has no tick that would overwrite it.
void UISeasonEndView::OnRefresh() {
  SetTexts("SeasonEndInfoDesc");
  LanguageMgr::Instance().SetText(Bind<engine::RichText>(kTimeLeft), "ActivityFinishDesc");
}

void UIPassIntroView::OnInit() {
  for (const char* p : Paths()) BindObject(p);
  OnPopupClick(BindObject("bg_close_go"), [] { UIMgr::Instance().CloseView(ViewIds::PassIntro); });
}

void UIPassIntroView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>("tittle_tmpu"), "SeasonTittle");
  for (int i = 1; i <= 4; ++i)
    lang.SetText(Bind<engine::RichText>("intro" + std::to_string(i) + "_tmpu"), "BuyPassIntro" + std::to_string(i));
  lang.SetText(Bind<engine::RichText>("close_tmpu"), "TapToContinue");
}

void UIPassIntroView::OnOpen() {
  intro_.Stop();
  intro_ = FrameTask::Start(PlayIntro(), false);
}

void UIPassIntroView::OnClose() {
  // The task is stopped before the sequence it waits on, so nothing resumes when the sequence is
  // completed and dropped.
  intro_.Stop();
  if (sequence_) sequence_->Complete();
  sequence_.reset();
}

// Lays out the whole animation up front and then waits for it, so IsPlaying holds until the last
// pop ends: 1.55 plus 0.5, or 2.05 seconds after the start.
engine::Routine UIPassIntroView::PlayIntro() {
  static constexpr struct {
    const char* path;
    float at;
  } kPops[] = {{"intro1_rect", 0.35f}, {"intro1_tmpu", 0.45f}, {"arrow1_rect", 0.55f}, {"intro2_rect", 0.65f},
               {"intro2_tmpu", 0.75f}, {"arrow2_rect", 0.85f}, {"intro3_rect", 0.95f}, {"intro3_tmpu", 1.05f},
               {"intro4_rect", 1.25f}, {"intro4_tmpu", 1.35f}, {"close_tmpu", 1.55f}};
  engine::SequencePtr seq = engine::MakeSequence();
  seq->AppendInterval(0.05f);
  if (engine::GameObject* title = BindObject("tittle_tmpu")) {
    // Scaled to zero before the first step, so the title is not seen at full size beforehand. It
    // grows to 1.2 by 0.35 seconds, then settles to 1 between 0.4 and 0.55.
    title->transform().SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
    auto up = engine::ScaleTo(&title->transform(), 1.2f, 0.3f);
    up->SetEase(engine::Ease::OutCubic);
    seq->Insert(0.05f, up);
    auto settle = engine::ScaleTo(&title->transform(), 1.f, 0.15f);
    settle->SetEase(engine::Ease::OutSine);
    seq->Insert(0.4f, settle);
  }
  // Start times are 0.1 apart within and between steps, with 0.2 before the fourth step and before
  // the closing hint. Each pop lasts 0.5 seconds, so neighbours overlap. A missing object is
  // skipped without shifting the others.
  for (const auto& pop : kPops)
    if (engine::GameObject* go = BindObject(pop.path)) {
      go->transform().SetLocalScale(glm::vec3(0.f, 0.f, 1.f));
      auto t = engine::ScaleTo(&go->transform(), 1.f, 0.5f);
      t->SetEase(engine::Ease::OutBack);
      seq->Insert(pop.at, t);
    }
  engine::LinkTo(seq.get(), gameObject());
  sequence_ = seq;
  co_yield engine::WaitForTween(seq);
}

// The views go to the template registry by class name and the controllers to the view registry by
// id; a popup needs both.
void RegisterSeasonPopups(ComponentRegistry& registry) {
  registry.Register<UISeasonStartView>("UISeasonStartView");
  registry.Register<UISeasonEndView>("UISeasonEndView");
  registry.Register<UIPassIntroView>("UIPassIntroView");
  ViewRegistry::Register<SeasonStartViewController>(ViewIds::SeasonStart);
  ViewRegistry::Register<SeasonEndViewController>(ViewIds::SeasonEnd);
  ViewRegistry::Register<PassIntroViewController>(ViewIds::PassIntro);
}
