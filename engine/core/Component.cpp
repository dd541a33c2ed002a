#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Internal.h"
#include "engine/core/Logger.h"

namespace engine {

namespace detail {
std::string TypeName(const std::type_info& t) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

void CallSafely(Component* c, const char* what, void (Component::*fn)()) {
  try {
    (c->*fn)();
  } catch (const std::exception& e) {
    Logger::Write(LogLevel::Error, "Exception in " + TypeName(typeid(*c)) + "." + what + " of '" + c->name() +
                                       "': " + e.what());
  } catch (...) {
    Logger::Write(LogLevel::Error,
                  "Exception in " + TypeName(typeid(*c)) + "." + what + " of '" + c->name() + "': unknown");
  }
}
}  // namespace detail

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name : empty;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (IsDestroyed() || !gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (value) {
    if (!awoken_) {
      awoken_ = true;
      detail::CallSafely(this, "Awake", &Component::Awake);
      if (IsDestroyed() || !enabled_) return;
    }
    if (!enabledCalled_) {
      enabledCalled_ = true;
      detail::CallSafely(this, "OnEnable", &Component::OnEnable);
    }
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    detail::CallSafely(this, "OnDisable", &Component::OnDisable);
  }
}

}  // namespace engine
