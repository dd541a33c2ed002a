#pragma once
// Engine-internal helpers shared by the core's .cpp files.
#include <string>
#include <typeinfo>

namespace engine {
class Component;
class GameObject;
namespace detail {
// Readable class name of a type.
std::string TypeName(const std::type_info& t);
// Runs one lifecycle callback; an exception is logged with the component and object names.
void CallSafely(Component* c, const char* what, void (Component::*fn)());
// A parent, a sibling order or an object's scene changed (see TrackedComponents::version).
void NoteHierarchyChange();
}  // namespace detail
}  // namespace engine
