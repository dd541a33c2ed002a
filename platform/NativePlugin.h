#pragma once
// The bridge to the platform's native classes: a native class is found by its fully qualified name
// and its static methods are called by name with boxed arguments. The phone builds reach their own
// plug-in classes through it; this build installs local classes of its own (PlatformServices).
//
//   NativeClasses::Install("com.example.Plugin", std::make_shared<MyPlugin>());
//   NativeResult r = NativeClasses::Find("com.example.Plugin")->CallStatic("GetAnswer", {});
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// An argument as the native side receives it: 32-bit int, 32-bit float, 64-bit double or string.
using NativeArg = std::variant<int, float, double, std::string>;
// A result: none (a void method, or a null object), bool, int, double or string.
using NativeResult = std::variant<std::monostate, bool, int, double, std::string>;

// Raised by a native class for a method it does not have.
struct NativeMethodMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class NativePlugin {
 public:
  virtual ~NativePlugin() = default;
  // Calls the static method `method`; throws NativeMethodMissing for a method the class lacks.
  virtual NativeResult CallStatic(std::string_view method, const std::vector<NativeArg>& args) = 0;
};

// The native classes this process can reach, by name (kept in the platform context).
class NativeClasses {
 public:
  static void Install(const std::string& className, std::shared_ptr<NativePlugin> plugin);
  static void Remove(const std::string& className);
  // A fresh handle to the class, or null when no such class exists on this platform.
  static std::shared_ptr<NativePlugin> Find(const std::string& className);
  static void Clear();
};

// Reading arguments inside a native class: the argument at `i` as T, or `fallback`.
template <typename T>
T NativeArgAt(const std::vector<NativeArg>& args, size_t i, T fallback = T()) {
  if (i >= args.size()) return fallback;
  if (const T* v = std::get_if<T>(&args[i])) return *v;
  return fallback;
}
