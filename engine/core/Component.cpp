/*
 * Carries a component's enabled state through to its callbacks, the engine's update lists and the
 * per-kind tracked lists. SetEnabled decides which callbacks are due and runs them through
 * CallSafely, which turns an exception into an error line in the log. SetEnabledCalled moves the
 * component in or out of the lists just before OnEnable or OnDisable runs. Tracked lists are
 * unordered so that changes stay cheap; a version counter tells InOrder when to sort them again.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Internal.h"
#include "engine/core/Logger.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {
std::string TypeName(const std::type_info& t) {
  int status = 0;
  // The demangler allocates its result with malloc, so the pointer has to release it with free,
  // not delete.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

void CallSafely(Component* c, const char* what, void (Component::*fn)()) {
  try {
    (c->*fn)();
  } catch (const std::exception& e) {
    Logger::Write(LogLevel::Error, "Exception in " + TypeName(typeid(*c)) + "." + what + " of '" + c->name() +
                                       "': " + e.what());
  } catch (...) {
    Logger::Write(LogLevel::Error,
                  "Exception in " + TypeName(typeid(*c)) + "." + what + " of '" + c->name() + "': unknown");
  }
}
}  // namespace detail

Component::Component() = default;
Component::~Component() {
  if (trackedIn_) trackedIn_->Remove(this);
  if (inUpdates_)
    if (Engine* e = Engine::CurrentOrNull()) e->LeaveUpdates(this);
}

void Component::SetWantsUpdate(bool value) {
  if (value == wantsUpdate_) return;
  wantsUpdate_ = value;
  if (!inUpdates_) return;
  if (Engine* e = Engine::CurrentOrNull()) {
    if (value) e->ListForUpdates(this);
    else e->UnlistFromUpdates(this);
  }
}

void Component::SetEnabledCalled(bool value) {
  enabledCalled_ = value;
  if (receivesUpdates_ && value != inUpdates_) {
    if (Engine* e = Engine::CurrentOrNull()) {
      if (value) e->JoinUpdates(this);
      else e->LeaveUpdates(this);
    }
  }
  // Removal goes through trackedIn_ rather than the current engine, so it also works when there is
  // none.
  if (trackedKind_ == TrackedKind::None) return;
  if (value && !trackedIn_) {
    if (Engine* e = Engine::CurrentOrNull()) e->tracked().Add(this);
  } else if (!value && trackedIn_) {
    trackedIn_->Remove(this);
  }
}

void TrackedComponents::Add(Component* c) {
  auto& list = lists_[static_cast<int>(c->trackedKind_)];
  c->trackedIndex_ = static_cast<int>(list.size());
  c->trackedIn_ = this;
  list.push_back(c);
  ++version_;
}

// The returned list is refilled in place by a later rebuild, so a caller must not hold iterators
// into it across an Add or Remove followed by another call.
const std::vector<Component*>& TrackedComponents::InOrder(TrackedKind kind, SceneManager& scenes) {
  if (orderedVersion_ != version_) {
    Order(scenes);
    orderedVersion_ = version_;
  }
  return ordered_[static_cast<int>(kind)];
}

void TrackedComponents::Order(SceneManager& sm) {
  scenes_.clear();
  for (int i = 0; i < sm.sceneCount(); ++i) scenes_.push_back(sm.GetSceneAt(i));
  scenes_.push_back(sm.dontDestroyOnLoadScene());
  for (int k = 1; k < kTrackedKindCount; ++k) {
    keys_.clear();
    paths_.clear();
    for (Component* c : lists_[k]) {
      // The path from the root, reversed at the end: the component's place on its object after a
      // 0 (so an object's components come before its children's), each level's sibling index + 1,
      // then the scene's place.
      const auto first = static_cast<uint32_t>(paths_.size());
      GameObject* go = c->gameObject();
      uint32_t index = 0;
      for (const auto& owned : go->components()) {
        if (owned.get() == c) break;
        ++index;
      }
      // Example: component 1 on a root with sibling index 2 in scene 0 pushes 1, 0, 3, 0 and reads
      // 0, 3, 0, 1 once reversed. The first component of that root's first child reads 0, 3, 1, 0,
      // 0 and sorts after it, since 0 < 1 in third place.
      paths_.push_back(index);
      paths_.push_back(0);
      for (Transform* t = &go->transform(); t; t = t->parent()) paths_.push_back(static_cast<uint32_t>(t->GetSiblingIndex()) + 1);
      const auto scene = std::find(scenes_.begin(), scenes_.end(), go->scene());
      paths_.push_back(static_cast<uint32_t>(scene - scenes_.begin()));
      std::reverse(paths_.begin() + first, paths_.end());
      // Keys hold offsets, not pointers, because paths_ may reallocate while it grows.
      keys_.push_back({c, first, static_cast<uint32_t>(paths_.size()) - first});
    }
    const uint32_t* data = paths_.data();
    std::sort(keys_.begin(), keys_.end(), [data](const Key& a, const Key& b) {
      return std::lexicographical_compare(data + a.first, data + a.first + a.count, data + b.first, data + b.first + b.count);
    });
    ordered_[k].clear();
    for (const Key& key : keys_) ordered_[k].push_back(key.c);
  }
}

void TrackedComponents::Remove(Component* c) {
  auto& list = lists_[static_cast<int>(c->trackedKind_)];
  const int i = c->trackedIndex_;
  if (i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<size_t>(i)] == c) {
    // The last entry fills the gap: removing B from A, B, C, D leaves A, D, C with D's index now
    // 1. If c is itself last, its index is reset below.
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->trackedIndex_ = i;
    list.pop_back();
  }
  c->trackedIndex_ = -1;
  c->trackedIn_ = nullptr;
  ++version_;
}

// Clears one bit: passes_ goes from 3 to 2 here, and to 0 once the base LateUpdate has run too.
void Component::Update() { passes_ &= static_cast<uint8_t>(~kHasUpdate); }
void Component::LateUpdate() { passes_ &= static_cast<uint8_t>(~kHasLateUpdate); }

const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name : empty;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  GameObject::NoteStructureChange();
  if (IsDestroyed() || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (value) {
    if (!awoken_) {
      // Set before the call, so toggling enabled inside Awake cannot run Awake twice.
      awoken_ = true;
      detail::CallSafely(this, "Awake", &Component::Awake);
      if (IsDestroyed() || !enabled_) return;
    }
    // Awake may have disabled and re-enabled the component, in which case the nested call already
    // ran OnEnable.
    if (!enabledCalled_) {
      SetEnabledCalled(true);
      detail::CallSafely(this, "OnEnable", &Component::OnEnable);
    }
  } else if (enabledCalled_) {
    // Cleared first, so an OnDisable that enables the component again gets a fresh OnEnable.
    SetEnabledCalled(false);
    detail::CallSafely(this, "OnDisable", &Component::OnDisable);
  }
}

}  // namespace engine
