/*
 * Picks each suffix character independently, so two players can draw the same name.
 */
#include "src/player/records/PlayerNameGenerator.h"

#include "engine/core/Random.h"

std::string PlayerNameGenerator::Generate() {
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = "Player_";
  // The upper bound 36 is exclusive, which keeps the index off the terminating null.
  for (int i = 0; i < 4; ++i) name += kChars[engine::Random::Range(0, 36)];
  return name;
}
