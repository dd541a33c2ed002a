// Every view, page and widget of the main screen: its template holds every path its binder asks
// for, with the component kind the binder reads there.
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "src/core/ids/view/Background.h"
#include "src/core/res/names/PrefabName/UI_BACKGROUND.h"
#include "src/core/res/names/PrefabName/UI_CHANGE_NAME.h"
#include "src/core/res/names/PrefabName/UI_COMMON_GROUP_RANK_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_COMMON_PROFILE_SHORT.h"
#include "src/core/res/names/PrefabName/UI_MAIN.h"
#include "src/core/res/names/PrefabName/UI_MAIN_HOME_RECT.h"
#include "src/core/res/names/PrefabName/UI_MAIN_RANKING_TAB_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN_RANK_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN_RANK_RECT.h"
#include "src/core/res/names/PrefabName/UI_MAIN_SETTING_RECT.h"
#include "src/core/res/names/PrefabName/UI_MAIN_SHOP_RECT.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_RECT.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_BORDER_GOLD.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_BORDER_NORMAL.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_NODE.h"
#include "src/core/res/names/PrefabName/UI_PROFILE.h"
#include "src/core/res/names/PrefabName/UI_PROFILE_FRAME_NODE.h"
#include "src/core/res/names/PrefabName/UI_PROFILE_PORTRAIT_NODE.h"
#include "src/core/res/names/PrefabName/UI_PROFILE_QUIT.h"
#include "src/core/res/names/PrefabName/UI_TOP_WIDGET.h"
#include "src/core/view/IMainPage.h"
#include "src/ui/home/UIMainHomePageWidget.h"
#include "src/ui/main/UIBackgroundView.h"
#include "src/ui/main/UIMainShopPageWidget.h"
#include "src/ui/main/profile/UIChangeNameView.h"
#include "src/ui/main/profile/UICommonProfileShort.h"
#include "src/ui/main/profile/UIProfileView.h"
#include "src/ui/main/rank/UIMainRankPage.h"
#include "src/ui/widgets/UICommonGroupRankWidget.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

enum class Kind { Rect, RichText, Image, RawImage, CanvasGroup, Mask, InputField, Object };

struct TemplateCase {
  PrefabName prefab;
  const char* rootClass;
  std::vector<std::pair<std::string, Kind>> paths;
};

std::string Check(engine::GameObject* root, const std::string& path, Kind kind) {
  engine::GameObject* go = root->Find(path);
  if (!go) return "missing";
  switch (kind) {
    case Kind::Rect: return dynamic_cast<engine::RectTransform*>(&go->transform()) ? "" : "no rect";
    case Kind::RichText: return go->GetComponent<engine::RichText>() ? "" : "no rich text";
    case Kind::Image: return go->GetComponent<engine::UIImage>() ? "" : "no image";
    case Kind::RawImage: return go->GetComponent<engine::RawImage>() ? "" : "no raw image";
    case Kind::CanvasGroup: return go->GetComponent<engine::CanvasGroup>() ? "" : "no canvas group";
    case Kind::Mask: return go->GetComponent<engine::Mask>() ? "" : "no mask";
    case Kind::InputField: return go->GetComponent<engine::InputField>() ? "" : "no input field";
    case Kind::Object: return "";
  }
  return "";
}

class TemplatesTest : public MainScreenTest {
 protected:
  TemplatesTest() : MainScreenTest({}) {}
};

TEST_F(TemplatesTest, EveryBinderPathIsInItsTemplateWithItsKind) {
  using T = UITopWidgetBinder;
  using P = UIPortraitNodeBinder;
  using S = UIMainShopPageWidgetBinder;
  std::vector<std::pair<std::string, Kind>> mainPaths;
  for (const auto& p : UIMainViewBinder::AllPaths()) {
    const Kind k = p.kind == UIMainViewBinder::PathKind::RichText   ? Kind::RichText
                   : p.kind == UIMainViewBinder::PathKind::RawImage ? Kind::RawImage
                   : p.kind == UIMainViewBinder::PathKind::Rect     ? Kind::Rect
                                                                    : Kind::Object;
    mainPaths.push_back({p.path, k});
  }
  using N = UIMainRankNodeWidgetBinder;
  std::vector<std::pair<std::string, Kind>> rankPaths;
  for (const auto& p : UIMainRankPageWidgetBinder::AllPaths()) {
    using PK = UIMainRankPageWidgetBinder::PathKind;
    rankPaths.push_back({p.path, p.kind == PK::RichText ? Kind::RichText
                                 : p.kind == PK::Image  ? Kind::Image
                                 : p.kind == PK::Rect   ? Kind::Rect
                                                        : Kind::Object});
  }
  // The profile's and its confirmation's paths: rich text where the name says so, else an object.
  auto byName = [](const std::vector<std::string>& paths) {
    std::vector<std::pair<std::string, Kind>> out;
    for (const std::string& p : paths)
      out.push_back({p, p.size() > 5 && p.compare(p.size() - 5, 5, "_tmpu") == 0 ? Kind::RichText : Kind::Rect});
    return out;
  };
  using PS = UICommonProfileShortBinder;
  using PF = UIProfileFrameNodeBinder;
  using PP = UIProfilePortraitNodeBinder;
  using G = UICommonGroupRankWidgetBinder;
  const std::vector<TemplateCase> cases = {
      {PrefabNames::UI_PROFILE, "UIProfileView", byName(UIProfileViewBinder::AllPaths())},
      {PrefabNames::UI_PROFILE_QUIT, "UIProfileQuitView", byName(UIProfileQuitViewBinder::AllPaths())},
      {PrefabNames::UI_PROFILE_PORTRAIT_NODE,
       "UIProfilePortraitNode",
       {{PP::kPortraitImg, Kind::Image}, {PP::kSelect, Kind::Object}, {PP::kSelectFlag, Kind::Object}}},
      {PrefabNames::UI_PROFILE_FRAME_NODE,
       "UIProfileFrameNode",
       {{PF::kSelect, Kind::Object},
        {PF::kBorder, Kind::Rect},
        {PF::kLock, Kind::Object},
        {PF::kNewFlag, Kind::Object},
        {PF::kNewText, Kind::RichText}}},
      {PrefabNames::UI_COMMON_PROFILE_SHORT,
       "UICommonProfileShort",
       {{PS::kPortraitRect, Kind::Rect},
        {PS::kNameInfo, Kind::Object},
        {PS::kName, Kind::RichText},
        {PS::kGoldName, Kind::RichText},
        {PS::kEdit, Kind::Object}}},
      {PrefabNames::UI_CHANGE_NAME,
       "UIChangeNameView",
       {{"bg_close_go", Kind::Object},
        {"main_rect", Kind::Rect},
        {"main_rect/tittle_tmpu", Kind::RichText},
        {"main_rect/festval_rect", Kind::Rect},
        {"main_rect/close_btn", Kind::Object},
        {"main_rect/inner/desc_tmpu", Kind::RichText},
        {"main_rect/inner/name_tinput", Kind::InputField},
        {"main_rect/inner/name_tinput/Text Area/name_hint_tmpu", Kind::RichText},
        {"main_rect/inner/name_tinput/Text Area/name_text_tmpu", Kind::RichText},
        {"main_rect/confirm_btn", Kind::Object},
        {"main_rect/confirm_btn/confirm_tmpu", Kind::RichText},
        {"main_rect/show_notice_rect", Kind::Rect}}},
      {PrefabNames::UI_COMMON_GROUP_RANK_WIDGET,
       "UICommonGroupRankWidget",
       {{G::kScroll, Kind::Rect}, {G::kViewport, Kind::Mask}, {G::kContent, Kind::Rect}}},
      {PrefabNames::UI_MAIN, "UIMainView", mainPaths},
      {PrefabNames::UI_BACKGROUND, "UIBackgroundView", {{UIBackgroundViewBinder::kBg, Kind::RawImage}}},
      {PrefabNames::UI_MAIN_SHOP_RECT,
       "UIMainShopPageWidget",
       {{S::kBg, Kind::Rect},
        {S::kShopPos, Kind::Rect},
        {S::kTop, Kind::Rect},
        {S::kTopBg, Kind::Image},
        {S::kTitle, Kind::RichText},
        {S::kTopWidgetPos, Kind::Rect}}},
      {PrefabNames::UI_MAIN_HOME_RECT, "UIMainHomePageWidget", {{UIMainHomePageWidgetBinder::kTopWidgetPos, Kind::Rect}}},
      {PrefabNames::UI_MAIN_RANK_RECT, "UIMainRankPageWidget", rankPaths},
      {PrefabNames::UI_MAIN_RANK_NODE,
       "UIMainRankNodeWidget",
       {{N::kBg, Kind::Image},
        {N::kPortrait, Kind::Rect},
        {N::kRankText, Kind::RichText},
        {N::kRankImg, Kind::Image},
        {N::kName, Kind::Rect},
        {N::kNameText, Kind::RichText},
        {N::kGoldName, Kind::RichText},
        {N::kTeamName, Kind::RichText},
        {N::kRound, Kind::Image},
        {N::kRoundText, Kind::RichText},
        {N::kLevelDesc, Kind::RichText},
        {N::kLevel, Kind::RichText}}},
      {PrefabNames::UI_MAIN_RANKING_TAB_NODE,
       "UIMainRankingTabNode",
       {{UIMainRankingTabNodeBinder::kNormal, Kind::Object},
        {UIMainRankingTabNodeBinder::kSelect, Kind::Object},
        {UIMainRankingTabNodeBinder::kShow, Kind::RichText}}},
      {PrefabNames::UI_MAIN_TEAM_RECT, "UIMainTeamPageWidget", {{"team_tittle_tmpu", Kind::RichText}}},
      {PrefabNames::UI_MAIN_SETTING_RECT,
       "UIMainSettingPageWidget",
       {{"setting_tittle_tmpu", Kind::RichText},
        {"version_tmpu", Kind::RichText},
        {"profile_pos_rect", Kind::Rect},
        {"top_rect/top_bg_img", Kind::Image},
        {"sound_rect/sound_btn/sound_mute_go", Kind::Object}}},
      {PrefabNames::UI_TOP_WIDGET,
       "UITopWidget",
       {{T::kPortraitPos, Kind::Rect},
        {T::kPortraitHint, Kind::Object},
        {T::kCoinRect, Kind::Rect},
        {T::kCoinText, Kind::RichText},
        {T::kCoinAdd, Kind::Object},
        {T::kLifeRect, Kind::Rect},
        {T::kFreeLifeHint, Kind::Object},
        {T::kFreeLifeHintText, Kind::RichText},
        {T::kLifeGo, Kind::Object},
        {T::kLifeText, Kind::RichText},
        {T::kInfinityLife, Kind::Object},
        {T::kLifeTime, Kind::RichText},
        {T::kLifeTimeFull, Kind::RichText},
        {T::kLifeFullGroup, Kind::CanvasGroup},
        {T::kLifeFullText, Kind::RichText}}},
      {PrefabNames::UI_PORTRAIT_NODE,
       "UIPortraitNode",
       {{P::kMask, Kind::Mask},
        {P::kPortraitImg, Kind::Image},
        {P::kBorderPos, Kind::Rect},
        {P::kSelect, Kind::Object},
        {P::kEditor, Kind::Object},
        {P::kSelectFlag, Kind::Object}}},
      {PrefabNames::UI_PORTRAIT_BORDER_NORMAL,
       "UIPortraitBorderNormal",
       {{UIPortraitBorderNormalBinder::kBorderImg, Kind::Image}}},
      {PrefabNames::UI_PORTRAIT_BORDER_GOLD, "UIPortraitBorderGold", {{UIPortraitBorderNormalBinder::kBorderImg, Kind::Image}}},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.rootClass);
    std::shared_ptr<PrefabTemplate> tpl = ResMgr::InstanceIfAlive()->GetPrefab(c.prefab);
    ASSERT_NE(tpl, nullptr);
    engine::GameObject* root = tpl->Instantiate(nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(ComponentRegistry::Instance().Has(c.rootClass));
    for (const auto& [path, kind] : c.paths) EXPECT_EQ(Check(root, path, kind), "") << "\"" << path << "\"";
    engine::GameObject::Destroy(root);
  }
  // The home tab's node name ends in one blank, and only that one.
  EXPECT_EQ(UIMainViewBinder::TabIconPath(2), "main_rect/bottom_rect/bottom_home_node_rect /bottom_home_rect/bottom_home_icon_rect");
  EXPECT_EQ(UIMainViewBinder::TabLabelPath(0), "main_rect/bottom_rect/bottom_shop_node_rect/bottom_shop_desc_tmpu");
}

// The open main view bound everything it asked for, and every page is its page class.
TEST_F(TemplatesTest, OpenMainViewBindsEveryPathAndItsPages) {
  UIMainView* main = OpenMain();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->missingBindings().empty()) << main->missingBindings().front();
  EXPECT_NE(dynamic_cast<UIMainShopPageWidget*>(main->GetPage(0)), nullptr);
  EXPECT_NE(dynamic_cast<UIMainHomePageWidget*>(main->GetPage(2)), nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_NE(main->GetPage(i), nullptr) << i;
  EXPECT_EQ(main->GetPage(-1), nullptr);
  EXPECT_EQ(main->GetPage(5), nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_NE(main->GetPop(i), nullptr) << i;
  auto* bar = dynamic_cast<UITopWidget*>(main->GetPage(2)->GetTopWidget());
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->binder().missing().empty());
  ASSERT_NE(bar->GetPortraitNode(), nullptr);
  EXPECT_TRUE(bar->GetPortraitNode()->binder().missing().empty());
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Background, {}));
  EXPECT_TRUE(mgr().GetView<UIBackgroundView>(ViewIds::Background)->missingBindings().empty());
}

}  // namespace
}  // namespace mainscreen

namespace mainscreen {
namespace {

// The picture covers the view at any aspect: a wider view scales by width, a taller one by height.
TEST(BackgroundCover, ScalesByTheAxisThatNeedsMore) {
  EXPECT_FLOAT_EQ(UIBackgroundView::CoverScale({2160, 1920}, {1080, 1920}), 2.f);
  EXPECT_FLOAT_EQ(UIBackgroundView::CoverScale({1080, 3840}, {1080, 1920}), 2.f);
  EXPECT_FLOAT_EQ(UIBackgroundView::CoverScale({540, 960}, {1080, 1920}), 0.5f);
  EXPECT_FLOAT_EQ(UIBackgroundView::CoverScale({100, 100}, {0, 0}), 1.f);
}

// On a desktop the view shows its texture, on the back canvas that draws before the scene's
// cameras, so the level's board draws over it.
TEST_F(TemplatesTest, BackgroundDrawsBehindTheBoard) {
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::Background, {}));
  auto* view = mgr().GetView<UIBackgroundView>(ViewIds::Background);
  auto* raw = view->Bind<engine::RawImage>(UIBackgroundViewBinder::kBg);
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(raw->enabled());
  EXPECT_EQ(raw->texture() != nullptr, ScreenUtil::IsDesktop());
  EXPECT_TRUE(view->GetCanvas()->drawsBeforeScene());
}

}  // namespace
}  // namespace mainscreen
