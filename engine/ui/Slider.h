#pragma once
// A horizontal value slider: a press or a drag on it sets the value from the pointer's place along
// its rect. `fillRect` stretches from the left edge to the value; `handleRect` sits at the value.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Slider : public Component,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  bool interactable = true;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // Sets the range (swapped when given the wrong way round) and clamps the value into it.
  void SetRange(float min, float max);
  float value() const { return value_; }
  // Clamps (and rounds for whole numbers); notifies listeners when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0 at the minimum, 1 at the maximum (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
  void OnDrag(PointerEventData& e) override;

 protected:
  void Start() override { Refresh(); }

 private:
  void Set(float v, bool notify);
  void FromPointer(glm::vec2 screen);
  void Refresh();
  float min_ = 0.f;
  float max_ = 1.f;
  float value_ = 0.f;
};

}  // namespace engine
