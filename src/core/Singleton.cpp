/*
 * Collects reset functions and runs them newest first.
 */
#include "src/core/Singleton.h"

std::vector<void (*)()>& SingletonRegistry::Resets() {
  static auto* resets = new std::vector<void (*)()>;
  return *resets;
}

void SingletonRegistry::Add(void (*reset)()) { Resets().push_back(reset); }

void SingletonRegistry::ResetAllForTests() {
  auto& resets = Resets();
  // A reset must not call Add, which could invalidate the iterator.
  for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}
