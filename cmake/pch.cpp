// The source of the precompiled-header targets (cmake/GameTargets.cmake, _game_pch): empty, the
// headers are the point.
