#pragma once
// Single instances of the game's managers: the one way for game code to keep a global.
//
//   Singleton<T>           plain manager classes: T::Instance() makes T on first use.
//   ComponentSingleton<T>  scene components kept as one instance on an object (named after the
//                          class) that survives scene loads; T::Instance() creates it on first use
//                          and again after it was destroyed. A component made elsewhere (a scene
//                          builder's AddComponent) becomes the instance with Adopt(this) in Awake.
//   Port<I>                (src/core/Port.h) an interface a higher layer implements.
//   a static class         (private constructor, static members) where the design has no object:
//                          SceneSwitcher, ScreenUtil, ZEventSystem; each has its ResetForTests.
//
// Tests reset them all with SingletonRegistry::ResetAllForTests(): every plain singleton made so
// far, every component singleton's slot and every installed port, newest first (or one of them
// with its own ResetForTests()).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "src/core/Diagnostics.h"

// Keeps a reset function for every plain singleton that was made, for tests.
class SingletonRegistry {
 public:
  // Destroys every plain singleton made so far, newest first; the next Instance() makes a new one.
  static void ResetAllForTests();
  static void Add(void (*reset)());

 private:
  static std::vector<void (*)()>& Resets();
};

template <typename T>
class Singleton {
 public:
  // Made with T's parameterless constructor on first use; the same object afterwards.
  static T& Instance() {
    if (!instance_) {
      instance_ = new T();
      if (!listed_) {
        listed_ = true;
        SingletonRegistry::Add(&ResetForTests);
      }
    }
    return *instance_;
  }
  static bool HasInstance() { return instance_ != nullptr; }

  // Tests only: destroys the instance so the next Instance() makes a fresh one.
  static void ResetForTests() {
    T* old = instance_;
    instance_ = nullptr;
    delete old;
  }

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;

 private:
  // Never released while the process lives (kept reachable, not destroyed at exit).
  static inline T* instance_ = nullptr;
  static inline bool listed_ = false;
};

// Base of scene components that exist once. `Base` is the component class it extends
// (engine::Component, or another component such as engine::RoutineHost).
template <typename T, typename Base = engine::Component>
class ComponentSingleton : public Base {
 public:
  static T& Instance() {
    if (T* live = slot_.GetAlive()) return *live;
    engine::GameObject* go = engine::GameObject::Create(ObjectName());
    engine::GameObject::DontDestroyOnLoad(go);
    T* component = go->AddComponent<T>();
    Adopt(component);
    return *component;
  }

  // The live instance, or nullptr (creates nothing).
  static T* InstanceIfAlive() { return slot_.GetAlive(); }
  static bool HasInstance() { return slot_.GetAlive() != nullptr; }

  // The name of the instance's scene object: the class name ("UpdateMgr").
  static std::string ObjectName() { return TypeNameOf<T>(); }

  // Tests only: forgets the instance (a fresh engine forgets it by itself).
  static void ResetForTests() { slot_.Reset(); }

 protected:
  ComponentSingleton() = default;
  // Makes `component` the instance (a component added by a scene builder, from its Awake).
  static void Adopt(T* component) {
    if (!listed_) {
      listed_ = true;
      SingletonRegistry::Add(&ResetForTests);
    }
    slot_ = engine::Ref<T>(component);
  }
  // Forgets the instance if it is `component` (from its OnDestroy).
  static void Release(T* component) {
    if (slot_.Get() == component) slot_.Reset();
  }

 private:
  static inline engine::Ref<T> slot_;
  static inline bool listed_ = false;
};
