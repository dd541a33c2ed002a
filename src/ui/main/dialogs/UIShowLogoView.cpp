/*
 * Runs the banner from opening to closing. OnInit prepares the particle and the sorting once,
 * OnOpen switches them on and starts a frame task, and that task plays the animations in turn. The
 * task's end and a tap both lead to Finish, which stops the sound and asks UIMgr to close the
 * view.
 */
#include "src/ui/main/dialogs/UIShowLogoView.h"

#include "src/core/fx/ParticleMgr.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/res/names/AudioName/SOUND_LEVEL_WIN.h"
#include "src/core/res/names/PrefabName/EFFECT_WIN_HIT.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"

// Null in two cases: nothing was spawned, or the particle no longer has a root object.
engine::GameObject* UIShowLogoView::Particle() const { return particle_ ? particle_->EffectRoot() : nullptr; }

void UIShowLogoView::OnInit() {
  bg_img();
  effect_pos_rect();
  // Advancing by zero seconds applies the current pose without moving the animation's time.
  if (engine::SkeletonAnimation* logo = logo_sg()) logo->Advance(0.f);  // its own state kept
  engine::Canvas* view = GetCanvas();
  if (engine::RectTransform* fx = effect_pos_rect()) {
    particle_ = ParticleMgr::Instance().Spawn(PrefabNames::EFFECT_WIN_HIT, glm::vec3(0.f), 0.f, false, fx->gameObject());
    if (engine::GameObject* root = Particle()) {
      root->transform().SetLocalPosition(glm::vec3(0.f));
      root->transform().SetLocalScale(glm::vec3(100.f));
      UIUtil::SetLayerRecursive(&root->transform(), Layers::UILayer());
      if (view) {
        particle_->SetSortingLayer(view->sortingLayerID());
        // Sorting puts the particle between the view and the logo: with the view at order 10, the
        // particle gets 11 and the logo's canvas 110.
        particle_->SetSortingOrder(view->sortingOrder() + 1);
      }
      // Stays hidden until OnOpen, so the burst does not show while the view is only being set up.
      root->SetActive(false);
    }
  }
  if (engine::RectTransform* holder = show_logo_pos_rect()) {
    engine::Canvas* c = UIUtil::GetOrAddComponent<engine::Canvas>(holder->gameObject());
    // Without the override a nested canvas sorts with its parent, and the order set below would
    // have no effect.
    c->SetOverrideSorting(true);
    if (view) {
      c->SetSortingLayerID(view->sortingLayerID());
      c->SetSortingOrder(view->sortingOrder() + 100);
    }
    bannerCanvas_ = engine::Ref<engine::Canvas>(c);
  }
  if (engine::GameObject* click = click_go()) {
    // The listener holds a Ref and checks it on each click, so a click that arrives after the view
    // is gone does nothing.
    engine::Ref<UIShowLogoView> self(this);
    ZEventListener::Get(click)->OnClick = [self] {
      if (UIShowLogoView* v = self.GetAlive()) v->Skip();
    };
  }
}

void UIShowLogoView::OnOpen() {
  if (engine::Canvas* c = bannerCanvas_.GetAlive()) c->SetEnabled(true);
  if (engine::GameObject* p = Particle()) p->SetActive(true);
  PlayShow();
}

void UIShowLogoView::OnClose() {
  if (engine::Canvas* c = bannerCanvas_.GetAlive()) c->SetEnabled(false);
  if (engine::GameObject* p = Particle()) p->SetActive(false);
}

void UIShowLogoView::PlayShow() { task_ = FrameTask::Start(ShowTask(engine::Ref<UIShowLogoView>(this))); }

// Static, with the Ref passed by value, so the coroutine never relies on a raw this. The view can
// be destroyed during either wait, which is why it is looked up again after each one.
engine::Routine UIShowLogoView::ShowTask(engine::Ref<UIShowLogoView> self) {
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_LEVEL_WIN, 0.01f, 1.f);
  if (UIShowLogoView* v = self.GetAlive())
    if (engine::SkeletonAnimation* logo = v->logo_sg()) {
      logo->ClearTracks();
      logo->SetAnimation(0, "appear", false);
      // Queued behind "appear" on the same track, so "idle" starts when that animation ends and
      // then loops.
      logo->AddAnimation(0, "idle", true, 0.f);
    }
  // This wait starts together with "appear", not with "idle", so the total is 3000 + 600 = 3600 ms
  // however long "appear" lasts.
  co_yield GameUtil::WaitMs(kIdleMs);
  if (UIShowLogoView* v = self.GetAlive())
    if (engine::SkeletonAnimation* logo = v->logo_sg()) logo->SetAnimation(0, "end", false);
  co_yield GameUtil::WaitMs(kEndMs);
  if (UIShowLogoView* v = self.GetAlive()) v->Finish();
}

void UIShowLogoView::Skip() {
  // Once Finish has reset the task, further taps stop here and cannot close the view a second
  // time.
  if (!task_.IsRunning()) return;
  task_.Stop();
  Finish();
}

void UIShowLogoView::Finish() {
  task_.Reset();
  SoundMgr::Instance().StopSound(AudioNames::SOUND_LEVEL_WIN);
  UIMgr::Instance().CloseView(ViewIds::ShowLogo);
}

void UIShowLogoView::OnCleanup() {
  if (task_.IsRunning()) task_.Stop();
  // Only the pointer is dropped here; the particle belongs to ParticleMgr.
  particle_ = nullptr;
}

void RegisterShowLogo(ComponentRegistry& registry) {
  registry.Register<UIShowLogoView>("UIShowLogoView");
  ViewRegistry::Register<ShowLogoViewController>(ViewIds::ShowLogo);
}
