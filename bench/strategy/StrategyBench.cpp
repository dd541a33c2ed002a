// GetNode on a 200-row table with 5 conditions per row. The variables are getters over in-memory
// player values (what the boot registers reads the store's cache, never the disk).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/player/strategy/ParamRegistry.h"
#include "src/player/strategy/StrategyTables.h"

namespace {

struct InMemoryPlayer {
  int level = 57;
  int coins = 1234;
  int adState = 0;
  double ltv = 3.75;
  std::string country = "de";
} player;

void RegisterOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  ParamRegistry::Register<int32_t>("u_lv_max", [] { return player.level; });
  ParamRegistry::Register<int32_t>("u_coin", [] { return player.coins; });
  ParamRegistry::Register<int32_t>("u_ad_state", [] { return player.adState; });
  ParamRegistry::Register<double>("u_ltv", [] { return player.ltv; });
  ParamRegistry::Register<std::string>("cg_country", [] { return player.country; });
}

// Five conditions over int, text and double variables; `lastHolds` decides whether the fifth holds.
std::string Conditions(int i, bool lastHolds) {
  return "[u_lv_max>=" + std::to_string(i % 50) + "],[u_ad_state=0|2],[cg_country!=us|gb|fr],[u_ltv<1e40],[u_coin" +
         (lastHolds ? ">=" : "<") + "0]";
}

// sameName: every row under one name and only the last holds (a lookup evaluates all 1000 conditions);
// otherwise one name per row (a lookup evaluates its row's 5 conditions).
std::string Table(bool sameName) {
  nlohmann::json lines = nlohmann::json::array();
  for (int i = 0; i < 200; ++i) {
    std::string name = sameName ? "node" : "node_" + std::to_string(i);
    bool holds = !sameName || i == 199;
    lines.push_back({{"Datas", {name, "g", Conditions(i, holds), "[value=" + std::to_string(i) + "]"}}});
  }
  return nlohmann::json{{"Lines", lines}}.dump();
}

void BM_GetNode_OneRowPerName(benchmark::State& state) {
  RegisterOnce();
  MiscStrategy table;
  table.Load(Table(false));
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("node_" + std::to_string(i));
  size_t k = 0;
  for (auto _ : state) {
    auto row = table.GetNode(names[k++ % names.size()]);
    benchmark::DoNotOptimize(row);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetNode_OneRowPerName);

void BM_GetNode_AllRowsOneName_LastMatches(benchmark::State& state) {
  RegisterOnce();
  MiscStrategy table;
  table.Load(Table(true));
  for (auto _ : state) {
    auto row = table.GetNode("node");
    benchmark::DoNotOptimize(row);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetNode_AllRowsOneName_LastMatches);

}  // namespace

BENCHMARK_MAIN();
