/*
 * Holds an on/off state and, within a group, turns the other members off when one comes on. Set
 * stores the state, shows or hides the graphic, calls the group and then notifies; clicks and
 * SetIsOn both come through it.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) {
    Refresh();
    return;
  }
  // Stored before the group and listeners run, so a nested call with the same state stops at the
  // check above.
  isOn_ = on;
  Refresh();
  // The listeners of toggles turned off here run before this toggle's own.
  if (on && group_) group_->TurnedOn(this);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::Refresh() {
  if (Graphic* g = graphic.Get()) g->gameObject()->SetActive(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_ == group) return;
  if (group_) group_->Remove(this);
  group_ = group;
  if (group_) {
    group_->Add(this);
    if (isOn_) group_->TurnedOn(this);
  }
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (!interactable || !enabled() || e.button != PointerEventData::InputButton::Left) return;
  // The last toggle of a group that must keep one on stays on.
  if (isOn_ && group_ && !group_->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn()) return t;
  return nullptr;
}

void ToggleGroup::Add(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Remove(Toggle* t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end()); }

void ToggleGroup::TurnedOn(Toggle* on) {
  // A copy: a listener may change the group's members.
  const std::vector<Toggle*> members = toggles_;
  for (Toggle* t : members)
    if (t != on && t->isOn()) t->SetIsOn(false);
}

void ToggleGroup::OnDestroy() {
  // SetGroup(nullptr) erases the toggle from toggles_, which would invalidate a loop over the
  // vector itself.
  const std::vector<Toggle*> members = toggles_;
  for (Toggle* t : members) t->SetGroup(nullptr);
}

}  // namespace engine
