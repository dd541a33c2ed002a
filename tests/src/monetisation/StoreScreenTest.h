#pragma once
// The monetisation popups over the real main screen (its home page holds the lives icon), with every
// view registered, the desktop's simulated store and its confirm dialog, and recording controllers
// for the level-start popup, the Awards view and the shop, which these popups open.
#include <cstring>
#include <map>

#include "engine/ui/Text.h"
#include "platform/AdSDKListener.h"
#include "platform/NativeBridge.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformServices.h"
#include "platform/SimulatedStore.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/Shop.h"
#include "src/monetisation/AdsMgr.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/monetisation/UIStoreConfirmView.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/strategy/StrategyTables.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {

// What the views the popups opened were opened with.
struct Opened {
  static inline std::map<ViewId, std::vector<engine::Args>> args;
};
template <ViewId Id>
class RecordingController : public ViewController<UIViewBase> {
  void SetArgs(const engine::Args& a) override { Opened::args[Id].push_back(a); }
};

class StoreScreenTest : public MainScreenTest {
 protected:
  using MainScreenTest::MainScreenTest;
  void SetUp() override {
    MainScreenTest::SetUp();
    PDS::SetInt(K::HasInit, 1);
    ViewRegistry::Register<RecordingController<ViewIds::Level>>(ViewIds::Level);
    ViewRegistry::Register<RecordingController<ViewIds::Awards>>(ViewIds::Awards);
    ViewRegistry::Register<RecordingController<ViewIds::Shop>>(ViewIds::Shop);
    Opened::args.clear();
    PlatformServices::InstallLocal();
    Store().ApplySettings();
    InstallStoreConfirm(ComponentRegistry::Instance());
    InstallAds(GameContext::Current());
    InstallPurchases(GameContext::Current());
    UserSegmentCounters::Init();
  }
  void TearDown() override {
    // Routines of the online services (a login attempt without a backend) end before they go.
    if (AppTaskHost* host = AppTaskHost::InstanceIfAlive()) host->StopAllRoutines();
    MainScreenTest::TearDown();
  }
  static SimulatedStore& Store() { return PlatformContext::Current().Get<SimulatedStore>(); }

  // The store's confirm dialog, while it shows.
  static engine::GameObject* Dialog() {
    engine::GameObject* top = UIViewRoot::InstanceIfAlive()->RootTransform->gameObject();
    for (engine::Transform* c : top->transform().children())
      if (c->gameObject()->name == "UIStoreConfirmView" && !c->gameObject()->IsDestroyed()) return c->gameObject();
    return nullptr;
  }
  // Buys in the store's dialog.
  void ConfirmPurchase() {
    ASSERT_NE(Dialog(), nullptr);
    Tap(Dialog()->Find(UIStoreConfirmView::kBuyPath));
    Step();
  }
  void Capture(const std::string& name) { ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/" + name)); }
  int Coins() const { return UserDataMgr::GetItemCount(ItemId::Coin); }
};

// The kind of a bound child by its name's suffix.
inline void ExpectKind(engine::GameObject* go, const std::string& path) {
  SCOPED_TRACE(path);
  ASSERT_NE(go, nullptr);
  auto ends = [&](const char* s) { return path.size() >= strlen(s) && path.compare(path.size() - strlen(s), strlen(s), s) == 0; };
  if (ends("_tmpu")) { EXPECT_NE(go->GetComponent<engine::RichText>(), nullptr); }
  if (ends("_txt")) { EXPECT_NE(go->GetComponent<engine::Text>(), nullptr); }
  if (ends("_btn") || ends("_img") || ends("_go")) { EXPECT_NE(go->GetComponent<engine::UIImage>(), nullptr); }
  if (ends("_rect")) { EXPECT_NE(go->GetComponent<engine::RectTransform>(), nullptr); }
}

}  // namespace mainscreen
