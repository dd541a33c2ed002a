#pragma once
// Default player names: "Player_" and four random digits or lower-case letters.
#include <string>

class PlayerNameGenerator {
 public:
  static std::string Generate();
};
