/*
 * Turns type names and the exception being handled into log text, falling back to the raw type
 * name or a fixed message.
 */
#include "src/core/Diagnostics.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

std::string DemangledTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so free must release it.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  if (status == 0 && name) return name.get();
  return type.name();
}

ExceptionInfo DescribeCurrentException() {
  ExceptionInfo info;
  const std::type_info* type = abi::__cxa_current_exception_type();
  info.trace = type ? "exception type: " + DemangledTypeName(*type) : std::string();
  try {
    // Rethrowing lets the handlers below tell a std::exception from anything else.
    std::exception_ptr current = std::current_exception();
    if (current) std::rethrow_exception(current);
  } catch (const std::exception& e) {
    info.message = e.what();
  } catch (...) {
    info.message = "unknown exception";
  }
  return info;
}
