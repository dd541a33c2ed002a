#pragma once
// The event managers' tests: the player layer's fixture with the activity strategy table given by
// the test, and readers of the analytics the managers send.
#include <string>
#include <vector>

#include "src/core/ZEventSystem.h"
#include "tests/src/items/PlayerTestSupport.h"

namespace eventstest {

using namespace playertest;

class EventsTest : public PlayerTest {
 protected:
  // The activity table with a row of each name whose conditions always hold.
  static void Switches(const std::vector<std::string>& rows) {
    std::vector<std::vector<std::string>> table;
    for (const std::string& r : rows) table.push_back({r, "event", "", ""});
    ActivityStrategy::Instance().Load(TableText(table));
  }
  // The integer property `field` of every tracked event `name`, in order.
  static std::vector<int64_t> Tracked(const std::string& name, const std::string& field) {
    std::vector<int64_t> out;
    for (const AnalyticsRecord& r : Records(AnalyticsRecord::Kind::Track))
      if (r.name == name)
        if (const TaValue* v = r.properties.Find(field))
          if (const int64_t* i = std::get_if<int64_t>(v)) out.push_back(*i);
    return out;
  }
  // Counts the dispatches of `id` from now on.
  int& Count(GameEventId id) {
    counts_.push_back(std::make_unique<int>(0));
    int* n = counts_.back().get();
    ZEventSystem::Register(id, n, ZeventHandler(n, [n](const engine::Args&) { ++*n; }));
    return *n;
  }
  // The (name, int value) of every field the backend was asked to save, in order.
  static std::vector<std::pair<std::string, int>> SavedInts() {
    std::vector<std::pair<std::string, int>> out;
    for (const RecordingBackend::Call& c : BackendCalls())
      for (const VelmoraDefine::DataField& f : c.fields)
        if (const auto* i = std::get_if<VelmoraDefine::IntDataField>(&f)) out.emplace_back(i->name, i->value);
    return out;
  }

 private:
  std::vector<std::unique_ptr<int>> counts_;
};

}  // namespace eventstest
