#pragma once
// A port: an interface that a lower layer owns and a higher layer implements. The lower layer calls
// Port<I>::Get(); the higher layer's Install puts its implementation in place at start-up.
//
//   Port<PlayerBackend>::Get().SaveData(fields);                      // the player layer
//   Port<PlayerBackend>::Install(&game.Get<VelmoraHelperBinding>());  // the online services' Install
//
// Every port is required: the boot's fault list (src/startup, written from every port the code
// names) reports a required port that nothing installed, and a debug build refuses to start with
// it. A port whose inert default is a right answer in play says so, and why, in its declaration
// (no port of the game needs that today; this is the form):
//
//   class ShareSheet {
//    public:
//     static constexpr const char* kOptionalBecause = "a desktop without a share sheet only shares less";
//     ...
//   };
//
// Until an implementation is installed Get() answers with the inert default: an I made with its
// parameterless constructor, whose operations do nothing (so I is a class with do-nothing virtual
// operations, not an abstract one); tests rely on it. The installed implementation and the inert
// default live in the current GameContext: a fresh context has every port back at its default.
// The port does not own its implementation, which must outlive its installation (an instance kept
// in the same context does). Main thread only.
#include <memory>

#include "src/core/GameContext.h"

template <class I>
concept OptionalPort = requires {
  I::kOptionalBecause;
};

template <class I>
class Port {
 public:
  Port() = delete;

  // False for a port whose declaration gives kOptionalBecause.
  static constexpr bool kRequired = !OptionalPort<I>;

  static I& Get() {
    Slot& s = Current();
    if (s.installed) return *s.installed;
    if (!s.inert) s.inert = std::make_unique<I>();
    return *s.inert;
  }
  // Puts `implementation` in place (nullptr: back to the inert default).
  static void Install(I* implementation) { Current().installed = implementation; }
  static bool IsInstalled() { return Current().installed != nullptr; }
  // The installed implementation, or nullptr.
  static I* Installed() { return Current().installed; }

 private:
  struct Slot {
    I* installed = nullptr;
    std::unique_ptr<I> inert;
  };
  static Slot& Current() { return GameContext::Current().Get<Slot>(); }
};
