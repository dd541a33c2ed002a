// Captures of the shared widgets over a plain backdrop, written under <build>/test-artifacts for a
// look by eye, with a few pixels checked.
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "engine/ui/UISystem.h"
#include "src/core/GameContext.h"
#include "src/core/ids/view/CheckOrders.h"
#include "src/core/ids/view/Language.h"
#include "src/core/ids/view/Rate.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/ShowEntryBubble.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/core/ids/view/ShowLogo.h"
#include "src/core/ids/view/Update.h"
#include "src/core/res/names/PrefabName/UI_MAIN_SETTING_RECT.h"
#include "src/core/res/names/PrefabName/UI_PROP_QUAD_WIDGET.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/home/UIMainEntryBubbleView.h"
#include "src/ui/main/Install.h"
#include "src/ui/main/dialogs/UICheckOrdersView.h"
#include "src/ui/main/dialogs/UIRateView.h"
#include "src/ui/main/dialogs/UISettingsViews.h"
#include "src/ui/main/widgets/UIBubbleViews.h"
#include "src/ui/main/widgets/UICommonPop.h"
#include "src/ui/main/widgets/UIShowFlyView.h"
#include "src/ui/widgets/PropQuad.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

class WidgetsCaptureTest : public ViewTest {
 protected:
  WidgetsCaptureTest() : ViewTest({.graphics = true, .width = 540, .height = 960}) {}
  void SetUp() override {
    ViewTest::SetUp();
    GameContext& game = GameContext::Current().WithEngine(nullptr);
    ui_main::Install(game);
    std::filesystem::create_directories(kArtifacts);
    // A light backdrop behind the views.
    engine::GameObject* go = engine::UISystem::CreateUIObject("backdrop", root->BackCanvas->gameObject());
    auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform());
    rt->StretchToParent();
    go->AddComponent<engine::UIImage>()->SetColor(engine::Color(0.93f, 0.88f, 0.78f, 1.f));
  }
  void TearDown() override {
    Port<ItemFlyView>::Install(nullptr);
    ViewTest::TearDown();
  }
  engine::RectTransform* Marker(glm::vec2 pos, engine::Color color) {
    engine::GameObject* go = engine::UISystem::CreateUIObject("marker", root->BackCanvas->gameObject());
    auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform());
    rt->SetSizeDelta({120.f, 120.f});
    rt->SetAnchoredPosition(pos);
    go->AddComponent<engine::UIImage>()->SetColor(color);
    return rt;
  }
  bool NotBackdrop(glm::u8vec4 px) { return std::abs(px.r - 237) > 12 || std::abs(px.g - 224) > 12 || std::abs(px.b - 199) > 12; }
};

}  // namespace

TEST_F(WidgetsCaptureTest, FlyInMidFlight) {
  ASSERT_TRUE(harness->hasGraphics());
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowFly, {}));
  Step();
  for (auto [type, item, y] : {std::tuple{ShowFlyParam::FlyType::ScaleAndMove, ItemId::Coin, 150.f},
                               std::tuple{ShowFlyParam::FlyType::Bezier, ItemId::Prop2, 300.f}}) {
    ShowFlyParam p;
    p.itemId = item;
    p.count = 5;
    p.flyType = type;
    p.interval = 0.15f;
    p.duration = 0.8f;
    p.randomRange = {40.f, 40.f};
    p.startPos = {140.f, y, 0.f};
    p.endPos = {420.f, 860.f};
    GameUtil::ShowFly(p);
  }
  Step(60, 0.0125f);  // 0.75 s in: the first icons are on their way, the last still waiting
  Step();
  harness->CapturePng(kArtifacts + "/widgets_fly_midflight.png");
  int icons = 0;
  for (int y = 40; y < 960; y += 20)
    for (int x = 20; x < 540; x += 20) icons += NotBackdrop(harness->ReadPixel(x, y)) ? 1 : 0;
  EXPECT_GT(icons, 10);
}

TEST_F(WidgetsCaptureTest, FloatingMessage) {
  ASSERT_TRUE(harness->hasGraphics());
  Step();
  auto* pop = dynamic_cast<UICommonPop*>(root->CommonPop.GetAlive());
  ASSERT_NE(pop, nullptr);
  PopParam p;
  p.text = "No internet connection, please try again later";
  pop->Show(p);
  Step(40, 0.02f);
  harness->CapturePng(kArtifacts + "/widgets_floating_message.png");
  EXPECT_TRUE(NotBackdrop(harness->ReadPixel(100, 512)));  // the message panel, risen from its start
}

// A reward tile for the capture: a coloured square (the in-level interface draws the real one).
class CaptureTile : public engine::Component, public IPropQuadWidget {
 public:
  void Bind() override {}
  void SetProp(const PropConfig& p) override {
    if (auto* img = gameObject()->GetComponent<engine::UIImage>())
      img->SetColor(p.Type == ItemId::Coin ? engine::Color(0.95f, 0.75f, 0.2f, 1.f) : engine::Color(0.35f, 0.55f, 0.9f, 1.f));
  }
};

// The hint, function and entry bubbles pointing at three markers, and a reward bubble of 7.
TEST_F(WidgetsCaptureTest, Bubbles) {
  ASSERT_TRUE(harness->hasGraphics());
  ComponentRegistry::Instance().Register<CaptureTile>("CaptureTile");
  Step();
  ResMgr::InstanceIfAlive()->AllPrefabs[static_cast<int>(PrefabNames::UI_PROP_QUAD_WIDGET)].Asset = PrefabTemplate::Parse(
      "tile", R"({"format": 1, "class": "CaptureTile", "root": {"name": "tile", "rect": {"sizeDelta": [150, 150]},
                  "components": [{"class": "CaptureTile"}, {"class": "Image"}]}})");
  LanguageMgr::Instance().LoadFromText(
      "key\ten\nHintKey\tUnlocks at level {0}: win levels to open the season bank\nViewTeamBtn\tView\nJoinBtn\tJoin\n"
      "KickBtn\tKick\nSkyRaceEntryHint\tWin {0} more levels to join the race!\n");
  engine::RectTransform* left = Marker({-420.f, 600.f}, engine::Color(0.4f, 0.6f, 0.4f, 1.f));
  engine::RectTransform* middle = Marker({0.f, -80.f}, engine::Color(0.6f, 0.4f, 0.4f, 1.f));
  engine::RectTransform* right = Marker({420.f, -300.f}, engine::Color(0.4f, 0.4f, 0.6f, 1.f));
  Step();
  ShowBubbleParam hint;
  hint.target = engine::Ref<engine::RectTransform>(left);
  hint.dir = ShowBubbleParam::BubbleDir::Down;
  hint.offset = {0.f, 60.f};
  hint.key = "HintKey";
  hint.args = {15};
  hint.width = 420.f;
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowBubble, {std::any(hint)}));
  ShowFuncBubbleParam func;
  func.target = engine::Ref<engine::RectTransform>(middle);
  func.offset = {0.f, 60.f};
  func.funcs = {{2, "ViewTeamBtn", nullptr}, {3, "JoinBtn", nullptr}, {1, "KickBtn", nullptr}};
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowFuncBubble, {std::any(func)}));
  ShowEntryBubbleParam entry;
  entry.target = engine::Ref<engine::RectTransform>(right);
  entry.flip = true;
  entry.offset = {60.f, 0.f};
  entry.key = "SkyRaceEntryHint";
  entry.args = {3};
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowEntryBubble, {std::any(entry)}));
  Step(30);
  harness->CapturePng(kArtifacts + "/widgets_bubbles.png");
  mgr().CloseViewImmediate(ViewIds::ShowBubble);
  mgr().CloseViewImmediate(ViewIds::ShowFuncBubble);
  mgr().CloseViewImmediate(ViewIds::ShowEntryBubble);

  ShowBubbleParam rewards;
  rewards.isProp = true;
  rewards.target = engine::Ref<engine::RectTransform>(middle);
  rewards.offset = {0.f, 60.f};
  for (int i = 0; i < 7; ++i) rewards.props.emplace_back(i % 3 ? ItemId::Prop1 : ItemId::Coin, 5);
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowBubble, {std::any(rewards)}));
  Step(30);
  harness->CapturePng(kArtifacts + "/widgets_reward_bubble.png");
  EXPECT_FALSE(NotBackdrop(harness->ReadPixel(5, 5)));
}

// The settings page, then the language popup over it, in a Latin, a Cyrillic and a CJK language.
TEST_F(WidgetsCaptureTest, SettingsPageInThreeLanguages) {
  ASSERT_TRUE(harness->hasGraphics());
  Step();
  auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_MAIN_SETTING_RECT);
  ASSERT_NE(tpl, nullptr);
  auto* page = tpl->Instantiate(root->BackCanvas->gameObject())->GetComponent<UIMainSettingPageWidget>();
  ASSERT_NE(page, nullptr);
  page->Bind(nullptr, nullptr, nullptr, nullptr);
  page->SetPageSize(root->GetSize(), root->GetSize());
  for (auto [lang, name] : {std::pair{0, "en"}, std::pair{2, "ru"}, std::pair{3, "zh"}}) {
    PlayerDataStore::SetInt(PlayerDataKey::CurrentLanguage, lang);
    page->Localize();
    page->OnOpen();
    Step(3);
    harness->CapturePng(kArtifacts + "/settings_page_" + name + ".png");
    for (const char* label : {"setting_tittle_tmpu", "btns/btn_layout/privacy_btn/privacy_tmpu", "btns/btn_layout/contact_btn/contact_tmpu"}) {
      engine::RichText* t = page->T(label);
      ASSERT_NE(t, nullptr);
      EXPECT_FALSE(t->text().empty()) << label << " " << name;
      EXPECT_LE(t->preferredWidth(), t->rectTransform()->size().x + 1.f) << label << " " << name;
    }
    ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Language, {}));
    Step(3);
    harness->CapturePng(kArtifacts + "/language_popup_" + name + ".png");
    mgr().CloseViewImmediate(ViewIds::Language);
    page->OnClose();
  }
  PlayerDataStore::SetInt(PlayerDataKey::CurrentLanguage, 0);
}

// The rate, update (forced) and check-orders dialogs.
TEST_F(WidgetsCaptureTest, Dialogs) {
  ASSERT_TRUE(harness->hasGraphics());
  Step();
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Rate, {}));
  Step(2);
  mgr().GetView<UIRateView>(ViewIds::Rate)->OnStarClick(4);
  Step(2);
  harness->CapturePng(kArtifacts + "/dialog_rate.png");
  mgr().CloseViewImmediate(ViewIds::Rate);
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Update, {std::any(true)}));
  Step(3);
  harness->CapturePng(kArtifacts + "/dialog_update_forced.png");
  mgr().CloseViewImmediate(ViewIds::Update);
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::CheckOrders, {}));
  mgr().GetView<UICheckOrdersView>(ViewIds::CheckOrders)->order_id_tinput()->SetText("GPA.0000-1111-2222");
  Step(3);
  harness->CapturePng(kArtifacts + "/dialog_check_orders.png");
}

// The level-complete banner while it idles.
TEST_F(WidgetsCaptureTest, LevelCompleteBanner) {
  ASSERT_TRUE(harness->hasGraphics());
  Step();
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::ShowLogo, {}));
  Step(100, 0.01f);
  harness->CapturePng(kArtifacts + "/banner_level_complete.png");
  EXPECT_TRUE(NotBackdrop(harness->ReadPixel(270, 405)));
}
