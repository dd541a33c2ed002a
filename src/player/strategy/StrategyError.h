#pragma once
// The error the strategy layer raises: a table that cannot load, a cell that cannot parse, a
// condition that cannot be evaluated. Consumers catch it at their boundary and treat it as "no row".
#include <stdexcept>
#include <string>

class StrategyError : public std::runtime_error {
 public:
  explicit StrategyError(const std::string& message) : std::runtime_error(message) {}
};
