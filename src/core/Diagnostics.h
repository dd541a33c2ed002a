#pragma once
// Readable names of types and of the exception being handled, for log lines.
#include <string>
#include <typeinfo>

// "UpdateMgr", "std::runtime_error": the demangled name of a type.
std::string DemangledTypeName(const std::type_info& type);

template <typename T>
std::string TypeNameOf() {
  return DemangledTypeName(typeid(T));
}

// Call only inside a catch block. `message` is what() of a std::exception (or a fixed text for
// anything else); `trace` is the best we have of where it came from: the exception's type.
struct ExceptionInfo {
  std::string message;
  std::string trace;
};
ExceptionInfo DescribeCurrentException();
