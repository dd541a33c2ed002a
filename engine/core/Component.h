#pragma once
// Behaviour attached to a GameObject. Lifecycle, in order:
//   Awake      once, when added to an active object (or when its object first becomes active)
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      once, before its first Update (in the Update phase of the next frame run)
//   Update / LateUpdate   each frame while enabled and active
//   OnDisable  each time it stops being enabled and active (also when destroyed)
//   OnDestroy  once, when it is freed at the end of the frame it was destroyed in
// An exception thrown from any of these is logged through engine::Logger; the frame goes on.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/TrackedComponents.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A class that overrides neither is dropped from the per-frame passes after its first frame (the
  // base versions note that they ran; an override must not call them).
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const { return **transformSlot_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;
  // A component with nothing to do for a while (a button not held) can leave the per-frame passes
  // and rejoin when it has work again, in its place in the update order. Start is not affected.
  // Honoured like an enable: a leave during a pass takes effect at once, a join from the next pass.
  void SetWantsUpdate(bool value);
  bool wantsUpdate() const { return wantsUpdate_; }

  Ref<Component> ref() const { return Ref<Component>(const_cast<Component*>(this)); }
  template <class T>
  Ref<T> ref() const {
    return Ref<T>(dynamic_cast<T*>(const_cast<Component*>(this)));
  }

  // Shortcuts to the owning object's lookups (defined in GameObject.h).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // The name of the owning object ("" while detached).
  const std::string& name() const;

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  // The engine keeps a list of the enabled components of this kind (None: not listed).
  TrackedKind trackedKind() const { return trackedKind_; }

 protected:
  Component();
  // Components that never need Update/LateUpdate (transforms, plain data holders) can say so
  // from their constructor; they are then left out of the per-frame pass.
  void SetReceivesUpdates(bool value) { receivesUpdates_ = value; }
  // Kinds the engine lists while enabled (renderers, cameras, lights) say so from their constructor.
  void SetTrackedKind(TrackedKind kind) { trackedKind_ = kind; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Transform;
  friend struct ComponentAccess;
  friend class TrackedComponents;
  // Sets whether OnEnable ran (and OnDisable has not), listing or unlisting a tracked kind.
  void SetEnabledCalled(bool value);
  GameObject* gameObject_ = nullptr;
  // The owning object's transform pointer (read in place: a replaced transform is seen at once).
  Transform* const* transformSlot_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool receivesUpdates_ = true;
  bool inUpdates_ = false;   // joined the engine's update lists (enabled and active)
  bool wantsUpdate_ = true;  // listed for Update/LateUpdate while joined (SetWantsUpdate)
  uint64_t updateSeq_ = 0;   // place in the update order, given when attached
  // The passes this class may do work in: a bit goes when the base version of that pass ran.
  static constexpr uint8_t kHasUpdate = 1, kHasLateUpdate = 2;
  uint8_t passes_ = kHasUpdate | kHasLateUpdate;
  TrackedKind trackedKind_ = TrackedKind::None;
  int trackedIndex_ = -1;  // place in its list, -1 when not listed
  TrackedComponents* trackedIn_ = nullptr;
};

}  // namespace engine
