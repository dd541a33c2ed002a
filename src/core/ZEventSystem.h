#pragma once
// The game's publish-and-subscribe hub. Senders name an event by its GameEventId and pass an
// argument array; receivers register handlers bound to themselves and unregister by owner.
//
//   ZEventSystem::Register(GameEventIds::OnRefreshMain, this, ZeventHandler(this, &MyView::OnRefreshMain));
//   ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);     // shared empty array
//   ZEventSystem::Unregister(GameEventIds::OnRefreshMain, this);
//
// Game code sends and receives events that carry values through the typed helpers of
// src/core/GameEvents.h, which pack and unpack the array; the raw calls here are for events
// without values.
//
// Dispatch is synchronous and re-entrant: a handler may register, unregister or dispatch. A
// handler registered during a dispatch of its event runs later in that same dispatch; one
// unregistered during it is skipped. Removed entries are taken out once the outermost dispatch
// of that event returns. An owner that is a scene component and was destroyed without
// unregistering is skipped too. The registrations live in the current GameContext (a new context
// starts with none). Main thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Args.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/core/Diagnostics.h"
#include "src/core/GameEventIdFwd.h"

// A callback taking the event's argument array, bound to its target object.
class ZeventHandler {
 public:
  using Fn = std::function<void(const engine::Args&)>;

  ZeventHandler() = default;
  ZeventHandler(std::nullptr_t) {}

  // Bound to an instance method: the target is `obj`.
  template <typename T>
  ZeventHandler(T* obj, void (T::*method)(const engine::Args&))
      : target_(obj), fn_(obj && method ? Fn([obj, method](const engine::Args& a) { (obj->*method)(a); }) : Fn()) {}
  template <typename T>
  ZeventHandler(const T* obj, void (T::*method)(const engine::Args&) const)
      : target_(obj), fn_(obj && method ? Fn([obj, method](const engine::Args& a) { (obj->*method)(a); }) : Fn()) {}

  // Any callable, naming the object it acts for.
  template <typename F, typename = std::enable_if_t<std::is_invocable_v<F&, const engine::Args&>>>
  ZeventHandler(const void* target, F&& fn) : target_(target), fn_(std::forward<F>(fn)) {}

  const void* target() const { return target_; }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()(const engine::Args& args) const { fn_(args); }

 private:
  const void* target_ = nullptr;
  Fn fn_;
};

// One registration.
struct HandlerEntry {
  const void* owner = nullptr;
  ZeventHandler handler;
  bool removed = false;
  // Set for owners whose death the registry can see (scene components): a dead owner's entry is
  // skipped and swept like a removed one.
  std::function<bool()> ownerAlive;
};

class ZEventSystem {
 public:
  // Registers `handler` for `id` on behalf of `owner`. A null owner is ignored silently; a null
  // handler, or a handler bound to another object, is logged and not added.
  template <typename T>
  static void Register(GameEventId id, T* owner, ZeventHandler handler) {
    if (!owner) return;
    RegisterChecked(id, owner, std::move(handler), &OwnerTextOf<T>, MakeAliveCheck(owner));
  }
  static void Register(GameEventId id, std::nullptr_t, const ZeventHandler&) {}

  // Marks every entry of `id` whose owner is `owner` as removed; a null owner marks all of them.
  static void Unregister(GameEventId id, const void* owner);
  // Marks every entry of `owner`, whatever its event, as removed: for an owner that goes away while
  // its handlers are still registered (a view controller destroyed with its scene).
  static void UnregisterOwner(const void* owner);

  static void DispatchEvent(GameEventId id, const engine::Args& args);
  static void DispatchEvent(GameEventId id) { DispatchEvent(id, EmptyArgs()); }

  // The shared empty argument array.
  static const engine::Args& EmptyArgs();

  // Entries in the list of `id`, removed ones included (0 when it has no list).
  static std::size_t EntryCount(GameEventId id);
  // Entries of `id` not marked removed.
  static std::size_t HandlerCount(GameEventId id);

  // The owner's text form in log lines: its dynamic type's name ("UIShopView").
  template <typename T>
  static std::string OwnerTextOf(const void* owner) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<U>) {
      return "object";
    } else if constexpr (std::is_polymorphic_v<U>) {
      return DemangledTypeName(typeid(*static_cast<const U*>(owner)));
    } else {
      return DemangledTypeName(typeid(U));
    }
  }

 private:
  using OwnerTextFn = std::string (*)(const void* owner);

  template <typename T>
  static std::function<bool()> MakeAliveCheck(T* owner);

  static void RegisterChecked(GameEventId id, const void* owner, ZeventHandler handler, OwnerTextFn ownerText,
                              std::function<bool()> ownerAlive);
};

// Scene components can be destroyed without unregistering: their entries go inert then.
template <typename T>
std::function<bool()> ZEventSystem::MakeAliveCheck(T* owner) {
  if constexpr (std::is_base_of_v<engine::Component, std::remove_cv_t<T>>) {
    engine::Ref<engine::Component> ref(const_cast<std::remove_cv_t<T>*>(owner));
    return [ref] { return ref.GetAlive() != nullptr; };
  } else {
    return {};
  }
}
