#pragma once
// Typed open parameters of views. Every view has a descriptor type `UIViews::<Name>` beside its id
// (src/core/ids/view/<Name>.h) that names the id; a view that takes arguments gives it a nested
// `Params` struct whose fields are the argument array's slots in order:
//
//   namespace UIViews {
//   struct Victory {
//     static constexpr ViewId kId = ViewIds::Victory;
//     struct Params {
//       bool lavaWon = false;
//       int stars = 0;
//       VIEW_PARAMS_FIELDS(lavaWon, stars)
//     };
//   };
//   }  // namespace UIViews
//
//   UIMgr::Instance().OpenView<UIViews::Victory>({.lavaWon = true, .stars = 3});
//   UIMgr::Instance().OpenView<UIViews::Pause>();     // no arguments (a view with Params gets its defaults)
//
//   // src/core/view/ViewParams.h: the controller unpacks each open's array once
//   class VictoryViewController : public ParamsViewController<UIVictoryView, UIViews::Victory> {
//     void OnParams(const Params& p) override { ... }   // once per open
//   };
//
// When a field's type lives above src/core, the descriptor only declares `struct Params;` and the
// header that has the type defines `struct UIViews::<Name>::Params { ... };`.
//
// The manager still carries the untyped array underneath, so an open by a data-driven id with an
// array (or with none) reaches the same OnParams. Unpacking reads a slot the way engine::ArgAt does
// (numbers convert between each other, an enum takes its number, a string takes a C string); a
// missing or empty slot leaves the field's default; a slot of another type is logged as
// "ViewParams: {view} argument {i} holds {type}, expected {type}" and leaves the default too.
// An empty std::optional field packs as an empty slot (the slots after it keep their places), and
// the empty ones at the end leave no slot (a trailing argument an opener may leave out); a last
// field of type engine::Args takes every remaining slot (a view that reopens another one with its
// arguments keeps them flat in its own array).
#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Args.h"
#include "src/core/ArgSlots.h"
#include "src/core/ViewIdFwd.h"

// Names a Params struct's fields in array order; goes inside the struct.
#define VIEW_PARAMS_FIELDS(...)                   \
  auto Fields() { return std::tie(__VA_ARGS__); } \
  auto Fields() const { return std::tie(__VA_ARGS__); }

// A view descriptor: it names its view's id.
template <class V>
concept ViewType = std::same_as<std::remove_cv_t<decltype(V::kId)>, ViewId>;

// A view descriptor whose view takes arguments.
template <class V>
concept ViewWithParams = ViewType<V> && requires { typename V::Params; };

enum class ItemId : int32_t;

// Params shapes several views share.
namespace ViewParamShapes {
// The item the view is about.
struct Item {
  ItemId item{};  // ItemId::None
  VIEW_PARAMS_FIELDS(item)
};
// The view that opened this one (and that it opens again or tells when it closes).
struct Opener {
  ViewId opener = ViewIds::None;
  VIEW_PARAMS_FIELDS(opener)
};
// The view to open again when this one closes, with that view's own arguments.
struct ReturnTo {
  ViewId returnView = ViewIds::None;
  engine::Args returnArgs;
  VIEW_PARAMS_FIELDS(returnView, returnArgs)
};
}  // namespace ViewParamShapes

namespace ViewParams {
namespace detail {

using ArgSlots::OptionalValue;
using ArgSlots::ReadSlot;

void LogMismatch(ViewId id, std::size_t index, const std::type_info& held, const std::type_info& expected);
// An action field also takes the box actions travel in (an ActionWrapper slot).
bool ReadBoxedAction(const std::any& slot, std::function<void()>& out);

template <class T>
bool ReadValue(const std::any& slot, T& out) {
  if (ReadSlot(slot, out)) return true;
  if constexpr (std::is_same_v<T, std::function<void()>>) return ReadBoxedAction(slot, out);
  return false;
}

// False when the field was an empty optional (its slot is empty).
template <class F>
bool WriteField(engine::Args& args, const F& field, bool last) {
  if constexpr (std::is_same_v<F, engine::Args>) {
    if (last) {
      args.insert(args.end(), field.begin(), field.end());
      return true;
    }
    args.emplace_back(field);
  } else if constexpr (!std::is_void_v<typename OptionalValue<F>::type>) {
    if (!field) {
      args.emplace_back();
      return false;
    }
    args.emplace_back(*field);
  } else {
    args.emplace_back(field);
  }
  return true;
}

template <class F>
void ReadField(ViewId id, const engine::Args& args, std::size_t i, bool last, F& field) {
  if constexpr (std::is_same_v<F, engine::Args>) {
    if (last) {
      if (i < args.size()) field.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      return;
    }
  }
  if (i >= args.size() || !args[i].has_value()) return;
  using Value = typename OptionalValue<F>::type;
  if constexpr (std::is_void_v<Value>) {
    if (!ReadValue(args[i], field)) LogMismatch(id, i, args[i].type(), typeid(F));
  } else {
    Value value{};
    if (ReadValue(args[i], value)) field = std::move(value);
    else LogMismatch(id, i, args[i].type(), typeid(Value));
  }
}

}  // namespace detail

// The argument array of `p`, one slot per field; the empty optionals at the end leave no slot.
template <class P>
engine::Args Pack(const P& p) {
  engine::Args args;
  std::size_t keep = 0;
  const auto fields = p.Fields();
  constexpr std::size_t n = std::tuple_size_v<decltype(fields)>;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((detail::WriteField(args, std::get<I>(fields), I + 1 == n) ? static_cast<void>(keep = args.size()) : static_cast<void>(0)), ...);
  }
  (std::make_index_sequence<n>{});
  args.resize(keep);
  return args;
}

// The Params in `args` for the view `id` (named in the log lines); slots past the fields are ignored.
template <class P>
P Unpack(const engine::Args& args, ViewId id) {
  P p{};
  auto fields = p.Fields();
  constexpr std::size_t n = std::tuple_size_v<decltype(fields)>;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (detail::ReadField(id, args, I, I + 1 == n, std::get<I>(fields)), ...);
  }
  (std::make_index_sequence<n>{});
  return p;
}

}  // namespace ViewParams
