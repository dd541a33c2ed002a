#pragma once
// The strategy variables the remote strategy tables may name in their conditions.
#include <functional>

class StrategyVariables {
 public:
  StrategyVariables() = delete;

  // Registers all 113 variables in ParamRegistry in their fixed order. A second call fails on the
  // first name with the registry's duplicate message.
  static void Register();

  static constexpr int kIntCount = 82;
  static constexpr int kDoubleCount = 20;
  static constexpr int kTextCount = 11;
};
