#pragma once
// The four scenes of the game with their builders, and the wiring of the start-up layer into the
// layers below it (scene switcher services, view-root hooks).
#include "engine/core/Scene.h"

namespace StartupScenes {

// Registers Init (splash with InitScreen), Start (Entry and the view root), Main and Game.
void RegisterAll(engine::SceneManager& scenes);
// Points the scene switcher and the view root at the view manager, the screen, the sound and the
// player layer. Called once before the first scene loads; calling it again does no harm.
void InstallServices();
// Registers the view classes and controllers of every subsystem built into the game (their own
// views, or their stand-ins) and the effect components. Before the UI manager is first used.
void RegisterViews();

}  // namespace StartupScenes
