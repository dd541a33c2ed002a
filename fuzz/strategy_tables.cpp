// The strategy tables over arbitrary text: each of the three tables loaded from it as a remote
// table text, then every node of it looked up (conditions evaluated against a few variables).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/Logger.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/player/strategy/StrategyConfigPaths.h"
#include "src/player/strategy/StrategyError.h"
#include "src/player/strategy/GameStrategy.h"
#include "src/player/strategy/StrategyRow.h"

namespace {
template <typename Table>
void LoadAndLookUp(Table& table, const std::string& text) {
  try {
    table.Load(text);
  } catch (const StrategyError&) {
    return;  // refused whole: the previous rows stay
  }
  for (const auto& row : table.AllRows()) {
    (void)row->ToString();
    (void)row->GetGroup();
    if (!row->GetNames()) continue;
    for (const std::string& name : *row->GetNames()) {
      try {
        if (auto found = table.GetNode(name)) (void)found->GetName();
      } catch (const StrategyError&) {
      }
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
  ParamRegistry::Register<int32_t>("u_lv_max", [] { return 25; });
  ParamRegistry::Register<int32_t>("level", [] { return 7; });
  ParamRegistry::Register<float>("rate", [] { return 0.5f; });
  ParamRegistry::Register<double>("time", [] { return 12.25; });
  ParamRegistry::Register<std::string>("country", [] { return ParamRegistry::Text("de"); });
  ParamRegistry::Register<std::string>("absent", [] { return ParamRegistry::Text(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Tables of each row kind of their own (the game's instances start from the packaged tables).
  GameStrategy<AdStrategyRow> ad;
  GameStrategy<ActivityStrategyRow> activity;
  GameStrategy<MiscStrategyRow> misc;
  LoadAndLookUp(ad, text);
  LoadAndLookUp(activity, text);
  LoadAndLookUp(misc, text);
  return 0;
}
