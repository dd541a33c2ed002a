/*
 * Rebuilds the engine and the player layer around each case and lets the case read back what the
 * game reported. SetUp runs the base set-up first, then clears the journal and connects the store,
 * the backend and the clock. Tracked picks events out of that journal by name, while calls to the
 * backend are read from the member itself. A derived fixture calls this SetUp before it installs
 * its own ports and this TearDown after it has removed them.
 */
#pragma once
// The main screen's tests: a fresh engine with offscreen GL (540×960 unless asked), the packed
// catalogue, every view registered, the view root, the player layer reset with a recording backend,
// and a hand-driven clock at a fixed UTC time.
#include <chrono>
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "engine/ui/UITesting.h"
#include "platform/SDKInterface.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/view/Main.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/main/UIMainView.h"
#include "src/ui/main/UITopWidget.h"
#include "src/ui/widgets/Portraits.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/src/view/ViewTestSupport.h"

namespace mainscreen {

using K = PlayerDataKey;
using PDS = PlayerDataStore;
using playertest::Utc;

class MainScreenTest : public ViewTest {
 protected:
  explicit MainScreenTest(engine::testing::HarnessOptions options = {.graphics = true, .width = 540, .height = 960})
      : ViewTest(options) {}

  void SetUp() override {
    ViewTest::SetUp();
    AnalyticsJournal::Clear();
    SDKInterface::SetStoreSource([] { return &PlayerDataStore::Store(); });
    SDKInterface::State().bottomBannerHeight = 0.f;
    backend = playertest::RecordingBackend{};
    Port<PlayerBackend>::Install(&backend);
    harness->clock().SetUtcNow(Utc(2026, 3, 10, 12, 0, 0));
    // Set after the clock, so the install time equals the present moment of the case.
    PDS::SetDateTime(K::AppInstallTime, harness->clock().UtcNow());
  }
  void TearDown() override {
    // Detached before the base tears down, so nothing reads the player store through it while that
    // goes on.
    SDKInterface::SetStoreSource(nullptr);
    ViewTest::TearDown();
  }

  UIMainView* OpenMain() {
    if (!mgr().OpenViewImmediate(ViewIds::Main, {})) return nullptr;
    Step();
    return mgr().GetView<UIMainView>(ViewIds::Main);
  }
  std::vector<std::string> Tracked(const std::string& name) const {
    std::vector<std::string> out;
    for (const AnalyticsRecord& r : AnalyticsJournal::Records())
      if (r.kind == AnalyticsRecord::Kind::Track && r.name == name) out.push_back(SDKInterface::FormatProperties(r.properties));
    return out;
  }
  static std::string ArtifactDir() {
    const std::string dir = std::string(GAME_BINARY_DIR) + "/test-artifacts";
    std::filesystem::create_directories(dir);
    return dir;
  }

  playertest::RecordingBackend backend;
};

}  // namespace mainscreen
