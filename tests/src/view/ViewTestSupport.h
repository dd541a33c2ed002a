#pragma once
// A fresh engine with the packed catalogue, every subsystem's views registered and the view root built.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/testing/Harness.h"
#include "src/board/GameController.h"
#include "src/core/FrameTask.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaViews.h"
#include "src/events/progress/ProgressViews.h"
#include "src/events/races/RacesViews.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/teams/TeamsViews.h"
#include "src/tools/ToolsViews.h"
#include "src/ui/home/UiHomeViews.h"
#include "src/ui/level/UiLevelViews.h"
#include "src/ui/main/UiMainViews.h"
#include "src/ui/widgets/SharedWidgets.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ViewSteps.h"

inline void RegisterEveryView() {
  ComponentRegistry& r = ComponentRegistry::Instance();
  GameController::InstallLinks();
  RegisterSharedWidgets(r);
  RegisterFxComponents(r);
  RegisterUiLevelViews(r);
  RegisterMonetisationViews(r);
  RegisterUiMainViews(r);
  RegisterUiHomeViews(r);
  RegisterTeamsViews(r);
  RegisterRacesViews(r);
  RegisterProgressViews(r);
  RegisterLavaViews(r);
  RegisterToolsViews(r);
}

class ViewTest : public ::testing::Test {
 protected:
  explicit ViewTest(engine::testing::HarnessOptions options = {}) : options_(options) {}

  void SetUp() override {
    harness = std::make_unique<engine::testing::Harness>(options_);
    GameContext::Current().Clear();
    RegisterEveryView();
    logs.emplace();
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    root = UIViewRoot::Build();
  }

  void TearDown() override {
    logs.reset();
    GameContext::Current().Clear();
    harness.reset();
  }

  UIMgr& mgr() { return UIMgr::Instance(); }
  void Step(int frames = 1, float dt = 1.f / 60.f) { harness->Step(frames, dt); }
  bool Logged(const std::string& text) const { return logs->Contains(text); }
  // Waits until the view's animation task has ended (the longest, the space mission's info view,
  // plays 2.75 s).
  void SettleView(ViewId id) { viewsteps::Settle(*harness, id); }
  // Opens a view (tests/support/ViewSteps.h) with frames of `frameDt`; the log lines go with a
  // refused open.
  template <class TView>
  TView* Open(ViewId id, const engine::Args& args = {}) {
    if (!mgr().OpenView(id, args)) {
      ADD_FAILURE() << "refused to open " << ViewIdName(id);
      if (logs)
        for (const std::string& t : logs->Texts()) ADD_FAILURE() << t;
    }
    return viewsteps::Shown<TView>(*harness, id, frameDt);
  }
  template <class TView, ViewWithParams V>
  TView* Open(const typename V::Params& params) {
    return Open<TView>(V::kId, ViewParams::Pack(params));
  }
  // A tap on an active node's centre through the injected mouse, with frames of `frameDt`.
  bool Tap(engine::GameObject* go) { return viewsteps::Tap(*harness, go, frameDt); }
  // Steps until no task blocks input any more (opening the main view starts the home page's popup
  // queue, which blocks input while it starts and while the return animations play).
  void WaitForInput() {
    harness->StepUntil([&] { return root->GetBlockCount() == 0; }, 240);
  }
  void PressBackKey() {
    engine::Input::Current().InjectKey(engine::KeyCode::Escape, true);
    Step();
    engine::Input::Current().InjectKey(engine::KeyCode::Escape, false);
    Step();
  }

  // The frame length Open and Tap step with.
  float frameDt = viewsteps::kFrame;
  engine::testing::HarnessOptions options_;
  std::unique_ptr<engine::testing::Harness> harness;
  UIViewRoot* root = nullptr;
  std::optional<LogCapture> logs;
};
