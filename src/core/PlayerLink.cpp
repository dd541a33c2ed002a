/*
 * Answers 0 both when no engine exists and when no level is stored.
 */
#include "src/core/PlayerLink.h"

#include "engine/core/Engine.h"
#include "engine/storage/EngineStore.h"

int PlayerLink::CurrentLevel() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e ? engine::StoreOf(*e).GetInt("CurLevel", 0) : 0;
}
