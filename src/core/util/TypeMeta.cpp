/*
 * Stores type records in a table owned by the current GameContext, so each context has its own
 * registrations; lookups scan it linearly in registration order.
 */
#include "src/core/util/TypeMeta.h"

#include <cxxabi.h>

#include <cstdlib>

#include "src/core/GameContext.h"

namespace {
// The registered types, kept in the current GameContext.
struct TypeTable {
  // Appending to a deque leaves references to its elements valid, so entries handed out earlier
  // survive later registrations.
  std::deque<TypeMeta::TypeInfo> types;
};
std::deque<TypeMeta::TypeInfo>& Types() { return GameContext::Current().Get<TypeTable>().types; }
}  // namespace

// The name counts only on first registration; a known type keeps its old one.
TypeMeta::TypeInfo& TypeMeta::Entry(std::type_index type, std::string name) {
  for (TypeInfo& t : Types())
    if (t.type == type) return t;
  Types().push_back(TypeInfo{type, std::move(name), {}});
  return Types().back();
}

const TypeMeta::TypeInfo* TypeMeta::Find(std::type_index type) {
  for (const TypeInfo& t : Types())
    if (t.type == type) return &t;
  return nullptr;
}

const std::deque<TypeMeta::TypeInfo>& TypeMeta::AllTypes() { return Types(); }

std::string TypeMeta::Demangle(const char* name) {
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string out = (status == 0 && d) ? d : name;
  // The demangler allocates its result with malloc, so it is freed here, after the copy; freeing
  // null is harmless.
  std::free(d);
  return out;
}
