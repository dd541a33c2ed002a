// The main view: pages by tab and by swipe through the real pointer path under a hand-driven
// clock, the tab layout, "enter_store", resize, the still capture, the team badge and the events
// it takes while shown.
#include <SDL.h>

#include "engine/render/RenderSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Graphic.h"
#include "platform/PlatformSettings.h"
#include "platform/SelfMaxSDK.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnMainShopCoin.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/event/OnResetMainRt.h"
#include "src/core/ids/event/OnShowMain.h"
#include "src/core/ids/view/Main.h"
#include "src/monetisation/AdsMgr.h"
#include "src/monetisation/UIAdOverlayView.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

class MainViewTest : public MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    main = OpenMain();
    ASSERT_NE(main, nullptr);
    WaitForInput();
  }
  engine::uitest::StepFn Stepper(float dt = 1.f / 60.f) {
    return [this, dt] { harness->Step(1, dt); };
  }
  void TapTab(int i) {
    engine::GameObject* node = main->BindObject(UIMainViewBinder::TabNodePath(i));
    ASSERT_NE(node, nullptr);
    auto c = engine::uitest::CenterOf(node);
    ASSERT_TRUE(c.has_value());
    engine::uitest::Tap(*c, Stepper());
  }
  void Settle() { Step(45); }
  // A horizontal drag across the middle of the screen: `moves` moves of `dt` each.
  void Swipe(float fromX, float toX, int moves, float dt) {
    const float y = 520.f;
    engine::uitest::Press({fromX, y}, Stepper(dt));
    for (int i = 1; i <= moves; ++i) engine::uitest::MoveTo({fromX + (toX - fromX) * i / moves, y}, Stepper(dt));
    engine::uitest::Release({toX, y}, Stepper(dt));
  }
  int Blocks() const { return root->GetBlockCount(); }

  UIMainView* main = nullptr;
};

TEST_F(MainViewTest, OpensOnTheHomePageAtOnceWithoutTheStoreEvent) {
  EXPECT_EQ(main->CurrentPage(), 2);
  EXPECT_FLOAT_EQ(main->position(), 2.f);
  EXPECT_FALSE(main->IsSwitching());
  EXPECT_EQ(Blocks(), 0);
  EXPECT_TRUE(Tracked("enter_store").empty());
  // Only the shown page draws; its neighbours are a page width away.
  auto* home = dynamic_cast<MainPageBase*>(main->GetPage(2));
  auto* shop = dynamic_cast<MainPageBase*>(main->GetPage(0));
  EXPECT_TRUE(home->gameObject()->GetComponent<engine::Canvas>()->enabled());
  EXPECT_FALSE(shop->gameObject()->GetComponent<engine::Canvas>()->enabled());
  EXPECT_FLOAT_EQ(shop->pageRect()->anchoredPosition().x, -2.f * main->pageSize().x);
  // The selected tab is one and a half normal tabs wide; the five fill the view.
  const float w = main->viewWidth() / 5.5f;
  EXPECT_FLOAT_EQ(main->normalTabWidth(), w);
  auto* homeTab = main->Bind<engine::RectTransform>(UIMainViewBinder::TabNodePath(2));
  EXPECT_FLOAT_EQ(homeTab->sizeDelta().x, 1.5f * w);
  EXPECT_NEAR(homeTab->anchoredPosition().x, 2.f * w + 0.75f * w - main->viewWidth() / 2.f, 0.01f);
  EXPECT_TRUE(main->BindObject(UIMainViewBinder::TabLabelPath(2))->activeSelf());
  EXPECT_FALSE(main->BindObject(UIMainViewBinder::TabLabelPath(0))->activeSelf());
}

TEST_F(MainViewTest, TabTapsSwitchWithInputBlockedAndTheStoreEventOnlyWhenEnteringTheShop) {
  TapTab(0);
  EXPECT_TRUE(main->IsSwitching());
  EXPECT_EQ(Blocks(), 1);
  Settle();
  EXPECT_FALSE(main->IsSwitching());
  EXPECT_EQ(Blocks(), 0);
  EXPECT_EQ(main->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(main->position(), 0.f);
  ASSERT_EQ(Tracked("enter_store").size(), 1u);
  EXPECT_NE(Tracked("enter_store")[0].find("enter,Main"), std::string::npos) << Tracked("enter_store")[0];
  EXPECT_TRUE(main->BindObject(UIMainViewBinder::TabLabelPath(0))->activeSelf());
  EXPECT_FLOAT_EQ(main->Bind<engine::RectTransform>(UIMainViewBinder::TabRectPath(0))->anchoredPosition().y, UIMainView::kSelectedTabY);
  EXPECT_FLOAT_EQ(main->Bind<engine::RectTransform>(UIMainViewBinder::TabRectPath(2))->anchoredPosition().y, UIMainView::kTabY);
  EXPECT_NEAR(main->Bind<engine::RectTransform>(UIMainViewBinder::TabIconPath(0))->localScale().x, 1.f, 1e-4f);
  EXPECT_FLOAT_EQ(main->Bind<engine::RectTransform>(UIMainViewBinder::TabIconPath(2))->localScale().x, UIMainView::kIconScale);

  // The shop tab again: a switch runs, blocked, but no event and the tabs stay as they are.
  TapTab(0);
  EXPECT_TRUE(main->IsSwitching());
  EXPECT_EQ(Blocks(), 1);
  Settle();
  EXPECT_EQ(Blocks(), 0);
  EXPECT_EQ(Tracked("enter_store").size(), 1u);

  TapTab(4);
  Settle();
  EXPECT_EQ(main->CurrentPage(), 4);
  EXPECT_EQ(Blocks(), 0);
  TapTab(0);
  Settle();
  EXPECT_EQ(Tracked("enter_store").size(), 2u);
}

TEST_F(MainViewTest, SwipesSettleByDistanceAndFlicksBySpeed) {
  const float width = static_cast<float>(engine::RenderSystem::ScreenSize().x);
  struct Case {
    const char* what;
    float from, to;
    int moves;
    float dt;
    int expected;
  } cases[] = {
      {"shorter than the threshold: nothing moves", 300.f, 300.f - 0.04f * width, 4, 0.1f, 2},
      {"slow, less than half a page: back", 400.f, 400.f - 0.4f * width, 10, 0.1f, 2},
      {"slow, more than half a page left: next page", 500.f, 500.f - 0.8f * width, 10, 0.1f, 3},
      {"slow, more than half a page right: previous page", 40.f, 40.f + 0.8f * width, 10, 0.1f, 2},
      {"a quick flick left of a fifth of a page", 400.f, 400.f - 0.2f * width, 3, 1.f / 60.f, 3},
      {"a quick flick right", 200.f, 200.f + 0.2f * width, 3, 1.f / 60.f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Swipe(c.from, c.to, c.moves, c.dt);
    Settle();
    EXPECT_EQ(main->CurrentPage(), c.expected);
    EXPECT_FLOAT_EQ(main->position(), static_cast<float>(c.expected));
    EXPECT_FALSE(main->dragging());
    EXPECT_EQ(Blocks(), 0);
  }
}

TEST_F(MainViewTest, SwipesStopAtTheEnds) {
  main->SwitchPage(0, true);
  Swipe(100.f, 400.f, 3, 1.f / 60.f);  // a flick right on the first page
  Settle();
  EXPECT_EQ(main->CurrentPage(), 0);
  main->SwitchPage(4, true);
  Swipe(400.f, 100.f, 3, 1.f / 60.f);  // a flick left on the last page
  Settle();
  EXPECT_EQ(main->CurrentPage(), 4);
  EXPECT_EQ(Blocks(), 0);
}

// The drag counts from where it crossed the threshold (5% of the width) after the event system's own
// start, so a slow swipe has to cover clearly more than half the width to turn the page.

// A swipe that starts on a page's button moves the pages and the button raises no click.
TEST_F(MainViewTest, SwipeStartingOnTheCoinAreaMovesThePagesWithoutAClick) {
  auto* bar = main->GetPage(2)->GetTopWidget();
  engine::GameObject* coin = bar->GetCoinRect()->gameObject();
  auto c = engine::uitest::CenterOf(coin);
  ASSERT_TRUE(c.has_value());
  Swipe(c->x, c->x - 0.8f * 540.f, 10, 0.1f);
  Settle();
  EXPECT_EQ(main->CurrentPage(), 3);  // not the shop, as a click on the coins would have chosen
  // A tap on the coins switches to the shop.
  main->SwitchPage(2, true);
  engine::uitest::Tap(*c, Stepper());
  Settle();
  EXPECT_EQ(main->CurrentPage(), 0);
}

TEST_F(MainViewTest, ResizeDuringASwitchStopsItAndGivesTheBlockBack) {
  main->SwitchPage(0, false);
  Step(5);
  EXPECT_EQ(Blocks(), 1);
  root->LastRootWidth = 1.f;  // the root sees another size on the next frame
  Step();
  EXPECT_FALSE(main->IsSwitching());
  EXPECT_EQ(Blocks(), 0);
  EXPECT_EQ(main->CurrentPage(), 0);
  EXPECT_FLOAT_EQ(main->position(), 0.f);
}

TEST_F(MainViewTest, EventsReachTheViewOnlyWhileItIsShown) {
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnRefreshMain), 1u);
  // The home page's bar opens on every refresh: still one handler per event.
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
  // The shop's bar and the home's bar each listen once.
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnAddProp), 2u);
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Main));
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnRefreshMain), 0u);
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnAddProp), 0u);
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnPaySuccess), 0u);
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Main, {}));
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnRefreshMain), 1u);
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnAddProp), 2u);
  // Coins fly only on pages with a bar (home and shop); the team page has none and nothing happens.
  EXPECT_NE(main->GetCoinLayer(0), nullptr);
  EXPECT_NE(main->GetCoinLayer(2), nullptr);
  main->SwitchPage(3, true);
  ZEventSystem::DispatchEvent(GameEventIds::OnMainShopCoin, engine::Args{std::any(glm::vec3(10.f)), std::any(5)});
  EXPECT_EQ(main->GetCoinLayer(3), nullptr);
  EXPECT_FALSE(main->GetCoinLayer(2)->IsPlaying());
}

// Coins bought elsewhere fly to the home page's bar, which rolls up to the stored count.
TEST_F(MainViewTest, CoinsFlyToTheHomeBar) {
  auto* bar = dynamic_cast<UITopWidget*>(main->GetPage(2)->GetTopWidget());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->displayedCoins(), 0);
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Coin, 30, ItemChangeReason::Shop, false, true));
  ZEventSystem::DispatchEvent(GameEventIds::OnMainShopCoin,
                              engine::Args{std::any(glm::vec3(270.f, 480.f, 0.f)), std::any(30), std::any(true)});
  EXPECT_TRUE(main->GetCoinLayer(2)->IsPlaying());
  EXPECT_EQ(Blocks(), 1);
  Step(240);
  EXPECT_FALSE(main->GetCoinLayer(2)->IsPlaying());
  EXPECT_EQ(Blocks(), 0);
  EXPECT_EQ(bar->displayedCoins(), 30);
}

TEST_F(MainViewTest, InfiniteLivesAreSentOnceForTheSameRemainingTime) {
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Main));
  backend.calls.clear();
  PDS::SetFloat(InfiniteItemTimer::ItemKey(ItemId::InfinityLife), 600.f);
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Main, {}));
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Main));
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Main, {}));
  ASSERT_EQ(backend.calls.size(), 1u);
  ASSERT_EQ(backend.calls[0].fields.size(), 1u);
  const auto* f = std::get_if<VelmoraDefine::FloatDataField>(&backend.calls[0].fields[0]);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->name, "InfinityLife");
  EXPECT_FLOAT_EQ(f->value, 600.f);
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::LastSaveInfinityLife), 600.f);
}

TEST_F(MainViewTest, StillCaptureReplacesTheLiveScreenAndFollowsTheWindowSize) {
  ZEventSystem::DispatchEvent(GameEventIds::OnShowMain, engine::Args{std::any(false), std::any(true)});
  ASSERT_NE(main->captureTexture(), nullptr);
  EXPECT_EQ(main->captureTexture()->width(), 540);
  EXPECT_TRUE(main->captureCanvas()->enabled());
  EXPECT_FALSE(main->mainCanvas()->enabled());
  Step();
  harness->CapturePng(ArtifactDir() + "/main_still_capture.png");
  // The still shows what the live screen showed: the tab bar's dark blue at the bottom.
  const glm::u8vec4 bar = harness->ReadPixel(270, 950);
  EXPECT_LT(bar.r, 90);
  EXPECT_GT(bar.b, 80);

  // The window grows: the still is made again at the new size rather than stretched.
  SDL_SetWindowSize(harness->engine().window()->sdlWindow(), 600, 960);
  harness->engine().window()->RefreshSize();
  Step(2);
  ASSERT_NE(main->captureTexture(), nullptr);
  EXPECT_EQ(main->captureTexture()->width(), 600);

  // The live screen is back: the still's texture goes at once, not at the reset event.
  auto* raw = main->Bind<engine::RawImage>(UIMainViewBinder::kCapture);
  ASSERT_NE(raw, nullptr);
  ZEventSystem::DispatchEvent(GameEventIds::OnShowMain, engine::Args{std::any(true)});
  EXPECT_FALSE(main->captureCanvas()->enabled());
  EXPECT_TRUE(main->mainCanvas()->enabled());
  EXPECT_EQ(main->captureTexture(), nullptr);
  EXPECT_EQ(raw->texture(), nullptr);
  ZEventSystem::DispatchEvent(GameEventIds::OnResetMainRt);
  EXPECT_EQ(main->captureTexture(), nullptr);

  // Hidden again with a still: a fresh capture of the screen as it is now.
  ZEventSystem::DispatchEvent(GameEventIds::OnShowMain, engine::Args{std::any(false), std::any(true)});
  ASSERT_NE(main->captureTexture(), nullptr);
  EXPECT_EQ(raw->texture(), main->captureTexture());
  Step();
  EXPECT_LT(harness->ReadPixel(300, 950).r, 90);
  EXPECT_GT(harness->ReadPixel(300, 950).b, 80);
  // Hidden without a still: none is kept either.
  ZEventSystem::DispatchEvent(GameEventIds::OnShowMain, engine::Args{std::any(false), std::any(false)});
  EXPECT_EQ(main->captureTexture(), nullptr);
  EXPECT_FALSE(main->captureCanvas()->enabled());
}

TEST_F(MainViewTest, TeamBadgeCountsHelpRequestsAndADueLifeRequest) {
  auto badge = [&] { return main->BindObject(UIMainViewBinder::kTeamHint); };
  auto number = [&] { return main->Bind<engine::RichText>(UIMainViewBinder::kTeamHintText)->text(); };
  main->RefreshTeamHint();
  EXPECT_FALSE(badge()->activeSelf());  // no team
  VelmoraBase& v = VelmoraHelper::GetInstance();
  PlayerDataStore::Store().SetString(VelmoraConfig::TeamIdKey, "T1");
  auto help = [](bool helped, bool me) {
    VelmoraDefine::TeamMsg m;
    m.MsgType = VelmoraDefine::TeamMsgType::Help;
    m.HasHelped = helped;
    m.IsMe = me;
    return m;
  };
  v.GetTeamMsgList() = {help(false, false), help(false, false), help(true, false), help(false, true)};
  PDS::SetDateTime(K::LastRequestLifeTime, harness->clock().UtcNow() - std::chrono::hours(5));
  main->RefreshTeamHint();
  EXPECT_TRUE(badge()->activeSelf());
  EXPECT_EQ(number(), "3");
  PDS::SetDateTime(K::LastRequestLifeTime, harness->clock().UtcNow() - std::chrono::hours(3));
  main->RefreshTeamHint();
  EXPECT_EQ(number(), "2");
  v.GetTeamMsgList().clear();
  PlayerDataStore::Store().SetString(VelmoraConfig::TeamIdKey, "");
}


// Outside a level a banner that shows covers the screen's bottom: the main view stands on it (its
// tab bar wholly above the strip, a tap on a tab switches), and steps back down when it goes.
TEST_F(MainViewTest, AShownBannerLiftsTheTabBarAboveItUntilItGoes) {
  PlatformSettings s;
  s.ads.desktopAds = true;
  s.ads.sdkKey = "test-sdk-key";
  s.ads.bannerUnit = "b000000000000000";
  s.ads.bannerHeightDp = 50.0;
  s.ads.screenDensity = 2.0;
  s.ads.loadSeconds = 0.0;
  PlatformSettings::Set(s);
  InstallAds(GameContext::Current());
  InstallAdOverlay(ComponentRegistry::Instance());
  SelfMaxSDK::Init(nullptr);
  Step(2);
  SelfMaxSDK::CreateBanner();
  Step(2);
  ASSERT_TRUE(SelfMaxSDK::IsBannerLoaded());
  // The tab bar's lower edge, in pixels above the window's bottom edge.
  auto barBottom = [this] {
    auto* bar = main->Bind<engine::RectTransform>(UIMainView::kBottomBg);
    const std::optional<glm::vec2> c = engine::uitest::CenterOf(bar ? bar->gameObject() : nullptr);
    const float unitsToPixels = 960.f / root->GetSize().y;
    return c ? c->y - 0.5f * bar->rect().height * unitsToPixels : -1.f;
  };
  const float before = barBottom();
  EXPECT_NEAR(before, 0.f, 1.f) << "the tab bar runs down to the screen's edge";

  SelfMaxSDK::ShowBanner();
  Step(2);
  ASSERT_NE(UIBannerStrip::Current(), nullptr);
  // 50 dp at density 2: the strip covers the window's lowest 100 pixels.
  EXPECT_GE(barBottom(), 100.f - 1.f);
  EXPECT_LE(barBottom(), 100.f + 2.f);
  TapTab(4);
  Settle();
  EXPECT_EQ(main->CurrentPage(), 4);

  SelfMaxSDK::HideBanner();
  Step(2);
  EXPECT_EQ(UIBannerStrip::Current(), nullptr);
  EXPECT_NEAR(barBottom(), before, 0.5f);
  EXPECT_FLOAT_EQ(SDKInterface::State().bottomBannerHeight, 0.f);
}

}  // namespace
}  // namespace mainscreen
