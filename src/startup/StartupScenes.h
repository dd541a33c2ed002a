#pragma once
// The four scenes of the game with their builders.
#include "engine/core/Scene.h"

namespace StartupScenes {

// Registers Init (splash with InitScreen), Start (Entry and the view root), Main and Game.
void RegisterAll(engine::SceneManager& scenes);

}  // namespace StartupScenes
