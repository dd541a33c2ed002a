#pragma once
// The close button's stepper through the hint panels of a lost level's popup: Reset shows the first
// panel; each Next moves on to the next panel whose condition holds (running the transition from
// the panel shown) and answers false once none is left, which is when the popup gives up.
//
//   LoseHintRotator rotator(LoseHintRotator::ScaleTransition);
//   rotator.AddHint(clock_rect, nullptr);
//   rotator.AddHint(lose_rect, [this] { return !loseList_.empty(); });
//   rotator.Reset();
//   if (!rotator.Next()) GiveUp();
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/RectTransform.h"

class LoseHintRotator {
 public:
  using Transition = std::function<engine::Routine(engine::RectTransform* from, engine::RectTransform* to)>;
  using Condition = std::function<bool()>;
  struct HintItem {
    engine::Ref<engine::RectTransform> Panel;
    Condition When;
  };

  explicit LoseHintRotator(Transition transition) : transition_(std::move(transition)) {}

  void AddHint(engine::RectTransform* panel, Condition condition);
  void Reset();
  bool Next();
  void ShowCurrent();
  int current() const { return current_; }

  // The popups' transition: the old panel shrinks to 0.6 and goes, the new one grows back from 0.6,
  // with the view root's input blocked meanwhile.
  static engine::Routine ScaleTransition(engine::RectTransform* from, engine::RectTransform* to);

 private:
  Transition transition_;
  std::vector<HintItem> hints_;
  int current_ = 0;
};
