#pragma once
// What the race view benchmarks share: every view class registered and the view root built in a
// fresh context, the service layer without network (its group records are the rows), and groups
// that answer at once.
//
//   racebench::BuildViews();
//   auto services = std::make_unique<racebench::BenchServices>();   // fill its group rows
//   RaceGroups::Use(std::make_unique<racebench::LocalGroups>());
#include <functional>

#include "bench/support/ViewWorld.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaViews.h"
#include "src/events/progress/ProgressViews.h"
#include "src/events/races/RaceGroups.h"
#include "src/events/races/RacesViews.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/teams/TeamsViews.h"
#include "src/tools/ToolsViews.h"
#include "src/ui/home/UiHomeViews.h"
#include "src/ui/level/UiLevelViews.h"
#include "src/ui/main/UiMainViews.h"
#include "src/ui/widgets/SharedWidgets.h"

namespace racebench {

class BenchServices : public VelmoraHelper {
 public:
  void onSetLocalDataOfGroup(int, VelmoraData*) override {}
  void reSortGroup(int, std::vector<VelmoraDefine::RankField>&) override {}
};

// Groups that answer at once from the service layer's records (no network in a benchmark).
struct LocalGroups : RaceGroups {
  static engine::Routine Done() { co_return; }
  engine::Routine Join(int, engine::DateTime, engine::DateTime, bool, int, bool, VelmoraDataFields) override { return Done(); }
  engine::Routine Query(int) override { return Done(); }
  engine::Routine ValidateTime(std::function<void(bool)> done) override {
    done(true);
    return Done();
  }
  void Save(int, const VelmoraDataFields&) override {}
};

inline void BuildViews() { bench::BuildViews(); }

}  // namespace racebench
