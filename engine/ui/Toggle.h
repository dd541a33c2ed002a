#pragma once
// An on/off switch: a tap flips it. `graphic` (a check mark, a knob) is shown while it is on.
// Toggles that share a ToggleGroup behave as radio buttons: turning one on turns the others off,
// and, unless the group allows it, a tap cannot turn the last one off.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class ToggleGroup;

class Toggle : public Component, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;
  bool interactable = true;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the state and notifies listeners when it changed.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  // Joins a group (nullptr leaves it). The group must outlive the toggle or be cleared first.
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_; }

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Start() override { Refresh(); }
  void OnDestroy() override { SetGroup(nullptr); }

 private:
  void Set(bool on, bool notify);
  void Refresh();
  bool isOn_ = false;
  ToggleGroup* group_ = nullptr;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  // The first toggle of the group that is on, or nullptr.
  Toggle* ActiveToggle() const;
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 protected:
  void OnDestroy() override;

 private:
  friend class Toggle;
  void Add(Toggle* t);
  void Remove(Toggle* t);
  void TurnedOn(Toggle* on);
  std::vector<Toggle*> toggles_;
};

}  // namespace engine
