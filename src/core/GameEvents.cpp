/*
 * Words the problems that Unpack finds and logs the line for a handler that On skips.
 */
#include "src/core/GameEvents.h"

#include "src/core/Diagnostics.h"
#include "src/core/Log.h"

namespace GameEvents::detail {

namespace {
// Type names as a reader writes them: "std::string", not the library's spelled-out template.
std::string ReadableTypeName(const std::type_info& type) {
  if (type == typeid(std::string)) return "std::string";
  // An empty std::any reports typeid(void), hence this wording.
  if (type == typeid(void)) return "nothing";
  return DemangledTypeName(type);
}
}  // namespace

std::string SlotMismatch(std::size_t index, const std::type_info& held, const std::type_info& expected) {
  return "argument " + std::to_string(index) + " holds " + ReadableTypeName(held) + ", expected " + ReadableTypeName(expected);
}

// Three slots for the two-field OnAddProp read "3 arguments, expected at most 2".
std::string TooManySlots(std::size_t given, std::size_t fields) {
  return std::to_string(given) + " arguments, expected at most " + std::to_string(fields);
}

void LogUnpackFailed(GameEventId id, const std::string& ownerText, const std::string& problem) {
  // Checked first so that no id name is looked up while logging is off.
  if (Log::enabled())
    Log::ErrorFormat("GameEvents.Unpack failed, eventType:{0} obj:{1}, {2}", GameEventIdName(id), ownerText, problem);
}

}  // namespace GameEvents::detail
