#pragma once
// The main view opened on its team page at 1080 x 1920 (offscreen GL) for the team page's
// benchmarks: every view registered, the platform answering as a device that is online, and the
// service layer held here without its client set up, so no request leaves the program (each one
// completes at once without an answer). The lists are fed through the service layer's held state.
#include <benchmark/benchmark.h>

// The allocation counter of the one source file of each program that includes this fixture.
#include "bench/support/AllocCounter.h"
#include "bench/support/DragStrokes.h"
#include "bench/support/ViewWorld.h"

#include <algorithm>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "bench/FrameCounters.h"
#include "engine/input/Input.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "platform/PlatformServices.h"
#include "platform/PlatformSettings.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/GameController.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/ids/view/Main.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaViews.h"
#include "src/events/progress/ProgressViews.h"
#include "src/events/races/RacesViews.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/player/PlayerDataStore.h"
#include "src/teams/TeamsViews.h"
#include "src/teams/UIMainTeamPageWidget.h"
#include "src/tools/ToolsViews.h"
#include "src/ui/home/UiHomeViews.h"
#include "src/ui/level/UiLevelViews.h"
#include "src/ui/main/UIMainView.h"
#include "src/ui/main/UiMainViews.h"
#include "src/ui/widgets/SharedWidgets.h"

namespace teambench {

struct TeamPageFixture {
  engine::testing::Harness harness{
      {.graphics = true, .width = 1080, .height = 1920, .keepLastFrame = false, .finishGpuEachFrame = true}};
  UIMainView* main = nullptr;
  UIMainTeamPageWidget* page = nullptr;

  // `teamId` empty: the no-team panel; else the player's team of that id.
  explicit TeamPageFixture(const std::string& teamId) {
    bench::BuildViews();

    PlatformSettings settings = PlatformSettings::Get();
    settings.device.networkReachable = true;
    PlatformSettings::Set(settings);
    PlatformServices::InstallLocal();
    GameContext::Current().Add<VelmoraInstance>(std::make_unique<VelmoraHelper>());
    PlayerDataStore::SetBool(PlayerDataKey::HasInputName, true);
    PlayerDataStore::SetString(PlayerDataKey::Name, "Me");
    bench::SetPlayerLevel(120);
    PlayerDataStore::Store().SetString(VelmoraConfig::TeamIdKey, teamId);
    PlayerDataStore::Store().SetString(VelmoraConfig::TeamNameKey, teamId.empty() ? "" : "Night Owls");
    PlayerDataStore::Store().SetString(VelmoraConfig::TeamLogoKey, "");

    UIMgr::Instance();
    harness.Step(2);
    if (!UIMgr::Instance().OpenViewImmediate(ViewIds::Main, {})) return;
    harness.Step(2);
    main = UIMgr::Instance().GetView<UIMainView>(ViewIds::Main);
    if (!main) return;
    main->SwitchPage(IMainView::kTeamPage, true);
    harness.Step(30);
    page = dynamic_cast<UIMainTeamPageWidget*>(main->GetPage(IMainView::kTeamPage));
  }
  ~TeamPageFixture() {
    GameContext::Current().Destroy<VelmoraInstance>();
    PlatformServices::UninstallLocal();
  }
  static VelmoraBase& services() { return VelmoraHelper::GetInstance(); }
};

// How far `content` moved over the timed strokes (counter "scroll_span").
struct ScrollSpan {
  engine::RectTransform* content;
  float lo = 1e9f, hi = -1e9f;
  void operator()() {
    const float pos = content->anchoredPosition().y;
    lo = std::min(lo, pos);
    hi = std::max(hi, pos);
  }
  void Report(benchmark::State& state) const { state.counters["scroll_span"] = hi - lo; }
};

}  // namespace teambench
