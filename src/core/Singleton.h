#pragma once
// Single instances of the game's managers, kept in the current GameContext (src/core/GameContext.h).
//
//   Singleton<T>           plain manager classes: T::Instance() makes T on first use.
//   ComponentSingleton<T>  scene components kept as one instance on an object (named after the
//                          class) that survives scene loads; T::Instance() creates it on first use
//                          and again after it was destroyed. A component made elsewhere (a scene
//                          builder's AddComponent) becomes the instance with Adopt(this) in Awake.
//   Port<I>                (src/core/Port.h) an interface a higher layer implements.
//
// A fresh context starts with none of them; destroying it destroys every plain singleton it made,
// newest first, and forgets every component singleton's slot and every installed port.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "src/core/Diagnostics.h"
#include "src/core/GameContext.h"

template <typename T>
class Singleton {
 public:
  // Made with T's parameterless constructor on first use; the same object afterwards. The
  // instance lives in the current GameContext and goes with it.
  static T& Instance() {
    return GameContext::Current().GetOr<T>([] { return new T(); });
  }
  static bool HasInstance() { return GameContext::Current().Find<T>() != nullptr; }
  // The instance if one was made, or nullptr (makes nothing).
  static T* InstanceIfMade() { return GameContext::Current().Find<T>(); }

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;
};

// Base of scene components that exist once. `Base` is the component class it extends
// (engine::Component, or another component such as engine::RoutineHost).
template <typename T, typename Base = engine::Component>
class ComponentSingleton : public Base {
 public:
  static T& Instance() {
    if (T* live = Slot().GetAlive()) return *live;
    engine::GameObject* go = engine::GameObject::Create(ObjectName());
    engine::GameObject::DontDestroyOnLoad(go);
    T* component = go->AddComponent<T>();
    Adopt(component);
    return *component;
  }

  // The live instance, or nullptr (creates nothing).
  static T* InstanceIfAlive() { return Slot().GetAlive(); }
  static bool HasInstance() { return Slot().GetAlive() != nullptr; }

  // The name of the instance's scene object: the class name ("UpdateMgr").
  static std::string ObjectName() { return TypeNameOf<T>(); }

 protected:
  ComponentSingleton() = default;
  // Makes `component` the instance (a component added by a scene builder, from its Awake).
  static void Adopt(T* component) { Slot() = engine::Ref<T>(component); }
  // Forgets the instance if it is `component` (from its OnDestroy).
  static void Release(T* component) {
    engine::Ref<T>& slot = Slot();
    if (slot.Get() == component) slot.Reset();
  }

 private:
  // The weak handle to the instance, kept in the current context.
  struct Holder {
    engine::Ref<T> ref;
  };
  static engine::Ref<T>& Slot() { return GameContext::Current().Get<Holder>().ref; }
};
