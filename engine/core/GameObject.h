#pragma once
// A named node of a scene: active flag, layer, a Transform and a list of components.
// Objects are created with GameObject::Create and owned by the engine; hold them across frames
// through Ref<GameObject>, never by raw pointer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;

  // Created in the active scene, or in the parent's scene under `parent`.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // Same, with a Transform subclass (RectTransform) instead of the plain Transform.
  template <class TT, class... A>
  static GameObject* CreateWithTransform(std::string name, GameObject* parent = nullptr, A&&... args);

  // Deferred to the end of the frame and recursive, but effective at once: the object (and each
  // descendant) reads IsDestroyed(), gets OnDisable now and OnDestroy when freed; Refs read empty
  // after the free. Safe from inside the object's own callbacks. nullptr is ignored.
  static void Destroy(GameObject* go);
  static void Destroy(Component* c);
  // The object (a root, or moved to the root) survives single scene loads.
  static void DontDestroyOnLoad(GameObject* go);

  std::string name;
  int layer = 0;  // 0..31

  void SetActive(bool value);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  Ref<GameObject> ref() const { return Ref<GameObject>(const_cast<GameObject*>(this)); }

  // Awake (and OnEnable) run inside this call when the object is active.
  template <class T, class... A>
  T* AddComponent(A&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Calls f(T*) for each component of type T, in order, without building a list.
  template <class T, class F>
  void ForEachComponent(F&& f) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;  // itself included
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;  // itself included

  // Descendant by slash path ("Panel/Title Text"); nullptr when missing.
  GameObject* Find(std::string_view slashPath) const;
  // The components in order (the Transform first), destroyed ones included until freed.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Changes whenever the shape of any object tree or what is live in it may have changed: an object
  // created, destroyed, activated or deactivated, re-parented or reordered among its siblings, a
  // component added, destroyed, enabled or disabled. While it holds, a walk of a tree that reads only
  // those finds what it found before (and every object it met is still alive).
  static uint64_t structureVersion() { return structureVersion_; }
  // For the owners of other answers such walks read (sorting keys, maskable flags).
  static void NoteStructureChange() { ++structureVersion_; }

 private:
  friend class Engine;
  friend class SceneManager;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  static inline thread_local uint64_t structureVersion_ = 1;  // per thread, as engines are
  static GameObject* CreateRaw(std::string name, GameObject* parent, std::unique_ptr<Transform> tr);
  void AttachComponent(std::unique_ptr<Component> c);
  void ReplaceTransform(std::unique_ptr<Transform> t);
  // Recomputes activeInHierarchy of `root` and its descendants, with Awake/OnEnable/OnDisable.
  static void RefreshActiveTree(GameObject* root);
  // Destroyed components are skipped, except when the object itself is being destroyed (so that
  // OnDisable/OnDestroy code can still find its siblings).
  template <class T>
  static T* Cast(Component* c, bool allowDestroyed) {
    if (!c || (c->IsDestroyed() && !allowDestroyed)) return nullptr;
    return dynamic_cast<T*>(c);
  }
  template <class T>
  void CollectInChildren(bool includeInactive, bool allowDestroyed, std::vector<T*>& out, bool firstOnly) const;

  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class TT, class... A>
GameObject* GameObject::CreateWithTransform(std::string name, GameObject* parent, A&&... args) {
  static_assert(std::is_base_of_v<Transform, TT>, "CreateWithTransform needs a Transform type");
  return CreateRaw(std::move(name), parent, std::make_unique<TT>(std::forward<A>(args)...));
}

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  if constexpr (std::is_base_of_v<Transform, T>) {
    if (T* existing = dynamic_cast<T*>(transform_)) return existing;
  }
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = c.get();
  if constexpr (std::is_base_of_v<Transform, T>) {
    ReplaceTransform(std::move(c));
  } else {
    AttachComponent(std::move(c));
  }
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (T* t = Cast<T>(c.get(), IsDestroyed())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (T* t = Cast<T>(c.get(), IsDestroyed())) out.push_back(t);
  return out;
}

template <class T, class F>
void GameObject::ForEachComponent(F&& f) const {
  for (auto& c : components_)
    if (T* t = Cast<T>(c.get(), IsDestroyed())) f(t);
}

template <class T>
void GameObject::CollectInChildren(bool includeInactive, bool allowDestroyed, std::vector<T*>& out,
                                   bool firstOnly) const {
  if (IsDestroyed() && !allowDestroyed) return;
  if (!includeInactive && !allowDestroyed && !activeInHierarchy_) return;
  for (auto& c : components_) {
    if (T* t = Cast<T>(c.get(), allowDestroyed)) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (Transform* child : transform_->children()) {
    child->gameObject()->CollectInChildren<T>(includeInactive, allowDestroyed, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren<T>(includeInactive, IsDestroyed(), out, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren<T>(includeInactive, IsDestroyed(), out, false);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
