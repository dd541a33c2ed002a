// Strategy conditions over arbitrary text: parsed, then evaluated against variables of every type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Logger.h"
#include "src/player/strategy/ConditionExpression.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/player/strategy/StrategyError.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
  ParamRegistry::Register<int32_t>("i", [] { return 42; });
  ParamRegistry::Register<int32_t>("zero", [] { return 0; });
  // The smallest int32_t has no positive counterpart, so negating it in 32 bits would overflow.
  ParamRegistry::Register<int32_t>("min", [] { return INT32_MIN; });
  ParamRegistry::Register<float>("f", [] { return 2.5f; });
  ParamRegistry::Register<double>("d", [] { return -1e300; });
  ParamRegistry::Register<std::string>("s", [] { return ParamRegistry::Text("abc"); });
  ParamRegistry::Register<std::string>("none", [] { return ParamRegistry::Text(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Views the input in place: it has no terminating zero and may hold zero bytes, so the length is
  // the only end.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)ConditionValueList::Parse(text);
  // Built outside the try: an exception from the constructor ends the run as a crash, while a
  // StrategyError from Evaluate is an accepted refusal.
  ConditionExpression condition(text);
  try {
    (void)condition.Evaluate();
  } catch (const StrategyError&) {
  }
  return 0;
}
