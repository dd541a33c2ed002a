#pragma once
// The fly-items effect: a full-screen overlay (ViewIds::ShowFly, a standing view opened after every
// scene switch) that flies copies of an item's icon from one screen point to another, one after
// the other, along a Bezier curve or as a pop-in followed by a straight move. Callers go through
// GameUtil::ShowFly (src/player/gameutil/ShowFly.h), which this subsystem's Install connects.
//
// Templates: UI_SHOW_FLY (ui_show_fly.json; root class UIShowFlyView, the container "fly_rect"
// that fills the view) and UI_SHOW_FLY_ELEMENT (ui_show_fly_element.json; root class
// UIShowFlyElement with its image "fly_img").
#include <deque>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/player/gameutil/ShowFly.h"

class UIShowFlyElementBinder : public engine::Component {
 public:
  static constexpr const char* kImagePath = "fly_img";
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() const { return dynamic_cast<engine::RectTransform*>(&const_cast<UIShowFlyElementBinder*>(this)->transform()); }
  engine::UIImage* fly_img() { return binder_.Get<engine::UIImage>(kImagePath); }
  const ChildBinder& binder() const { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
};

// One flying icon.
class UIShowFlyElement : public UIShowFlyElementBinder {
 public:
  // Sets the image's sprite at its native size (none: an empty image).
  void SetIcon(std::shared_ptr<engine::Sprite> sprite);
  // -1 (SpriteNames::None) clears the sprite; any other value takes it from the catalogue.
  void SetIconByName(SpriteName name);
};

class UIShowFlyViewBinder : public UIViewBase {
 public:
  static constexpr const char* kContainerPath = "fly_rect";
  engine::RectTransform* fly_rect() { return Bind<engine::RectTransform>(kContainerPath); }
};

class UIShowFlyView : public UIShowFlyViewBinder {
 public:
  static constexpr float kReleaseDelay = 0.02f;

  // Starts a flight; an empty handle (and nothing flies, no action is called) when count < 1.
  FlyHandle Fly(const ShowFlyParam& param);

  void OnInit() override;
  void OnCleanup() override;

  glm::vec2 ScreenToLocal(glm::vec2 screen);
  UIShowFlyElement* TakeElement();
  // Gives an element back to the pool, after `delay` seconds when above 0.
  void ReleaseElement(UIShowFlyElement* element, float delay);

  // Insert the tweens of one icon into `seq`; `onArrive` runs when the icon reaches `end`.
  static void ScaleAndMoveFly(engine::Sequence* seq, float at, float duration, UIShowFlyElement* element, glm::vec2 range,
                              glm::vec2 start, glm::vec2 end, glm::vec3 scale0, glm::vec3 scale1,
                              std::function<void()> onArrive);
  static void BezierFly(engine::Sequence* seq, float at, float duration, UIShowFlyElement* element, glm::vec2 start,
                        glm::vec2 end, glm::vec3 scale0, glm::vec3 scale1, std::function<void()> onArrive);

  // ---- state, for tests ----
  size_t PooledCount() const { return pool_.size(); }
  size_t ElementCount() const { return created_; }
  const std::vector<FlyHandle>& LiveHandles() const { return live_; }

 private:
  engine::Ref<engine::RectTransform> rect_;
  engine::UICamera* camera_ = nullptr;
  std::deque<engine::Ref<UIShowFlyElement>> pool_;
  std::vector<FlyHandle> live_;
  std::vector<engine::SequencePtr> running_;
  size_t created_ = 0;
};

class ShowFlyViewController : public ViewController<UIShowFlyView> {
 public:
  // Forwards to the open view; an empty handle while the view is not open.
  FlyHandle Fly(const ShowFlyParam& param) {
    UIShowFlyView* v = view();
    return v && IsOpen ? v->Fly(param) : FlyHandle();
  }
};

void RegisterShowFly(ComponentRegistry& registry);
