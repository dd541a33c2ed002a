// No label of any registered view shows a lone symbol standing for an icon: every view is opened
// over the main screen as the game builds it (its template and what its code writes into it on
// open), and every active text is read as the player sees it. The template rule alone misses a
// symbol a view writes at run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/EngineStore.h"
#include "engine/testing/Harness.h"
#include "engine/text/RichText.h"
#include "engine/ui/Text.h"
#include "platform/PlatformServices.h"
#include "src/core/GameContext.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/Main.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/StartupScenes.h"
#include "tests/src/startup/startup_fixture.h"
#include "tests/support/EveryView.h"
#include "tests/support/IconLabelRule.h"

TEST(IconLabelsOnViews, NoLabelOfAnOpenViewIsALoneSymbolStandingForAnIcon) {
  StartupFixture fixture;
  engine::testing::Harness h;
  PlatformServices::InstallLocal();
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  GameSubsystems::InstallAll(game);
  StartupScenes::RegisterAll(h.scenes());
  engine::StoreOf(h.engine());
  PlayerDataStore::SetInt(PlayerDataKey::HasInit, 1);
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 5);
  PlayerDataStore::SetBool(PlayerDataKey::HasBuyNewbieGift, true);
  h.scenes().LoadScene(static_cast<int>(SceneId::Init));
  UIMgr& ui = UIMgr::Instance();
  ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::Main) && !ui.GetController(ViewIds::Main)->IsBusy; }, 600, 0.25f));
  h.Step(4, 0.25f);

  std::vector<ViewId> base;
  for (const auto& [id, ctrl] : ui.Controllers())
    if (ui.IsViewOpen(id)) base.push_back(id);

  int checked = 0, labels = 0;
  std::vector<std::string> faults;
  for (ViewId id : everyview::OpenWalk()) {
    if (id != ViewIds::Main && !ui.OpenViewImmediate(id, {})) continue;
    h.Step(1, 0.5f);
    ViewControllerBase* ctrl = ui.GetController(id);
    if (UIViewBase* view = ctrl ? ctrl->GetView() : nullptr) {
      ++checked;
      for (engine::TextGraphic* label : view->gameObject()->GetComponentsInChildren<engine::TextGraphic>()) {
        if (!label->gameObject()->activeInHierarchy()) continue;
        ++labels;
        const std::string text = engine::StripRichText(label->text());
        if (icon_labels::StandsForAnIcon(text))
          faults.push_back(std::string(ViewIdName(id)) + " " + label->gameObject()->name + ": \"" + text + "\"");
      }
    }
    for (const auto& [open, ctrl] : ui.Controllers())
      if (ui.IsViewOpen(open) && std::find(base.begin(), base.end(), open) == base.end()) ui.CloseViewImmediate(open);
  }
  EXPECT_GT(checked, 50);
  EXPECT_GT(labels, 500);
  for (const std::string& f : faults) ADD_FAILURE() << f << " is an icon drawn as text; use an icon sprite";

  PlatformServices::UninstallLocal();
  GameContext::Current().Clear();
}
