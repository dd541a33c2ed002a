#pragma once
// Metadata records on program types: a class registers records of any kind, and the GameUtil lookups
// find the first record of a kind on a type, or the first type that carries a matching record.
// The records live in the current GameContext.
//
//   TypeMeta::Add<LockBox>(GoodsBoxMeta{BoxKind::Lock});
//   std::optional<std::type_index> type;
//   const GoodsBoxMeta* meta = GameUtil::FindTypeWithMeta<GoodsBoxMeta>(
//       [](const GoodsBoxMeta& m) { return m.kind == BoxKind::Lock; }, type, candidates);
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "src/core/Log.h"

class TypeMeta {
 public:
  struct Record {
    std::type_index kind;
    std::shared_ptr<const void> value;
  };
  struct TypeInfo {
    std::type_index type;
    std::string name;
    std::vector<Record> records;
  };

  // Attaches a record to the class (in order); the class is known to the search over all types
  // from its first record on.
  template <class Class, class R>
  static void Add(R record, std::string className = {}) {
    TypeInfo& info = Entry(std::type_index(typeid(Class)), className.empty() ? Demangle(typeid(Class).name()) : className);
    info.records.push_back({std::type_index(typeid(R)), std::make_shared<const R>(std::move(record))});
  }
  // Makes a class known without records.
  template <class Class>
  static void Declare(std::string className = {}) {
    Entry(std::type_index(typeid(Class)), className.empty() ? Demangle(typeid(Class).name()) : className);
  }

  static const TypeInfo* Find(std::type_index type);
  // Every known type, in registration order.
  static const std::deque<TypeInfo>& AllTypes();
  static std::string Demangle(const char* name);

 private:
  static TypeInfo& Entry(std::type_index type, std::string name);
};

namespace GameUtil {

// The first record of kind T on the type that the predicate accepts (a none predicate accepts all);
// none when the type is none or carries no such record.
template <class T>
const T* GetTypeMeta(const std::function<bool(const T&)>& predicate, std::optional<std::type_index> type) {
  if (!type) return nullptr;
  const TypeMeta::TypeInfo* info = TypeMeta::Find(*type);
  if (!info) return nullptr;
  for (const auto& r : info->records) {
    if (r.kind != std::type_index(typeid(T))) continue;
    const T* value = static_cast<const T*>(r.value.get());
    if (!predicate || predicate(*value)) return value;
  }
  return nullptr;
}

template <class T>
const T* GetFirstTypeMeta(std::optional<std::type_index> type) {
  return GetTypeMeta<T>(nullptr, type);
}

// Searches the candidates in order, then (after the log line "未找到类型{0}") every known type.
template <class T>
const T* FindTypeWithMeta(const std::function<bool(const T&)>& predicate, std::optional<std::type_index>& outType,
                          const std::vector<std::type_index>& candidates) {
  outType.reset();
  for (const std::type_index& c : candidates) {
    if (const T* r = GetTypeMeta<T>(predicate, c)) {
      outType = c;
      return r;
    }
  }
  Log::ErrorFormat("未找到类型{0}", TypeMeta::Demangle(typeid(T).name()));
  for (const TypeMeta::TypeInfo& info : TypeMeta::AllTypes()) {
    if (const T* r = GetTypeMeta<T>(predicate, info.type)) {
      outType = info.type;
      return r;
    }
  }
  return nullptr;
}

}  // namespace GameUtil
