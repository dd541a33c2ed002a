#pragma once
// The level-complete banner (ViewIds::ShowLogo): shown when a level is won, before the victory
// popup. The banner plays "appear", idles, plays "end" and the view closes itself after 3.6 s; a
// burst particle plays behind it and the level-win sound plays. A tap ends it early.
// Template ui_show_logo.json: "bg_img", "show_logo_pos_rect" (gets a canvas of its own),
// "show_logo_pos_rect/logo_sg" (SkeletonAnimation with "appear", "idle", "end"),
// "effect_pos_rect" (the particle's parent) and "click_go" (tap area).
#include "engine/anim/SkeletonAnimation.h"
#include "engine/ui/Graphic.h"
#include "src/core/FrameTask.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"

class ParticleObject;

class UIShowLogoViewBinder : public UIViewBase {
 public:
  engine::UIImage* bg_img() { return Bind<engine::UIImage>("bg_img"); }
  engine::RectTransform* show_logo_pos_rect() { return Bind<engine::RectTransform>("show_logo_pos_rect"); }
  engine::SkeletonAnimation* logo_sg() { return Bind<engine::SkeletonAnimation>("show_logo_pos_rect/logo_sg"); }
  engine::RectTransform* effect_pos_rect() { return Bind<engine::RectTransform>("effect_pos_rect"); }
  engine::GameObject* click_go() { return BindObject("click_go"); }
};

class UIShowLogoView : public UIShowLogoViewBinder {
 public:
  static constexpr float kIdleMs = 3000.f;
  static constexpr float kEndMs = 600.f;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;

  void PlayShow();
  // Ends the banner early: only while its show runs.
  void Skip();
  void Finish();
  bool IsShowing() const { return task_.IsRunning(); }
  engine::Canvas* bannerCanvas() const { return bannerCanvas_.GetAlive(); }

 protected:
  void OnCleanup() override;

 private:
  static engine::Routine ShowTask(engine::Ref<UIShowLogoView> self);
  engine::GameObject* Particle() const;
  ParticleObject* particle_ = nullptr;  // owned by ParticleMgr; used only while its root lives
  engine::Ref<engine::Canvas> bannerCanvas_;
  FrameTaskRef task_;
};

class ShowLogoViewController : public ViewController<UIShowLogoView> {};

void RegisterShowLogo(ComponentRegistry& registry);
