#pragma once
// A port: an interface that a lower layer owns and a higher layer implements. The lower layer calls
// Port<I>::Get(); the higher layer's Install puts its implementation in place at start-up. Until then
// Get() answers with an inert default: an I made with its parameterless constructor, whose operations
// do nothing (so I is a class with do-nothing virtual operations, not an abstract one).
//
//   Port<PlayerBackend>::Get().SaveData(fields);                 // the player layer
//   Port<PlayerBackend>::Install(&VelmoraHelper::GetInstance());  // the online services' Install
//
// The port does not own the implementation, which must outlive its installation (the game's
// singletons do). SingletonRegistry::ResetAllForTests() puts every installed port back to its inert
// default. Main thread only.
#include "src/core/Singleton.h"

template <class I>
class Port {
 public:
  Port() = delete;

  static I& Get() { return installed_ ? *installed_ : Inert(); }
  // Puts `implementation` in place (nullptr: back to the inert default).
  static void Install(I* implementation) {
    if (!listed_) {
      listed_ = true;
      SingletonRegistry::Add(&ResetForTests);
    }
    installed_ = implementation;
  }
  static bool IsInstalled() { return installed_ != nullptr; }
  // Tests only: back to the inert default.
  static void ResetForTests() { installed_ = nullptr; }

 private:
  static I& Inert() {
    static I inert;
    return inert;
  }
  static inline I* installed_ = nullptr;
  static inline bool listed_ = false;
};
