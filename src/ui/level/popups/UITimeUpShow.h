#pragma once
// The fly-in of the time-up popup's extra seconds (template ui_time_up_show.json): "+n" in its own
// canvas above the popup, with a trail and a burst effect made on first use.
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"

class UITimeUpShowBinder : public engine::Component {
 public:
  static constexpr const char* kShow = "show_tmpu";
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::RichText* show_tmpu() { return binder_.Get<engine::RichText>(kShow); }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
};

class UITimeUpShow : public UITimeUpShowBinder {
 public:
  void Init(int sortingLayerId, int sortingOrder);
  void SetText(int seconds, bool big);
  engine::RectTransform* textRect() const { return textRect_.GetAlive(); }
  void SetTrail(bool on);
  void SetExplode(bool on);
  const std::string& text() const { return text_; }

 private:
  void SetEffect(engine::Ref<engine::GameObject>& effect, int prefab, bool on);
  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::GameObject> trail_, burst_;
  engine::Ref<engine::RectTransform> textRect_;
  int layer_ = 0, order_ = 0;
  std::string text_;
};

void RegisterTimeUpShow(ComponentRegistry& registry);
