/*
 * Numbers the scenes and maps each to the name SceneSwitcher loads it by; any other value gives an
 * empty string.
 */
#pragma once
// The four scenes in build order.
#include <cstdint>
#include <string_view>

enum class SceneId : int32_t { Init = 0, Start = 1, Main = 2, Game = 3 };

constexpr std::string_view SceneIdName(SceneId id) {
  switch (id) {
    case SceneId::Init: return "Init";
    case SceneId::Start: return "Start";
    case SceneId::Main: return "Main";
    case SceneId::Game: return "Game";
  }
  return "";
}
