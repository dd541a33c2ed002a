#pragma once
// A test's change of the level being played: the controller's session with one value changed, as a
// level entered that way would have it.
//
//   ChangeSession(*gc, [](LevelSession& s) { s.Kind = LevelKind::Challenge; });
#include <functional>
#include <utility>

#include "src/board/GameController.h"

inline void ChangeSession(GameController& gc, const std::function<void(LevelSession&)>& change) {
  LevelSession s = gc.Session();
  change(s);
  gc.SetSession(std::move(s));
}
