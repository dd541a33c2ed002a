#pragma once
// The screen between levels: five full-size pages side by side (0 shop, 1 rank, 2 home, 3 team,
// 4 setting) behind a tab bar. One page is shown at a time; the player changes it by a tab or a
// horizontal swipe, other subsystems through IMainView::SwitchPage. The view forwards its hooks to
// the pages (IMainPage), owns one floating message and one coin-flight layer per page, shows the
// red-dot hints of the shop and team tabs, and can replace itself by a still capture of itself.
//
// MainViewController turns ten game events into calls on the view while it is shown.
//
// Template: assets/templates/views/ui_main.json (the binder's paths below; the home tab's node name
// ends in one blank).
#include <array>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/CommonPop.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/ui/widgets/UICoinDisplays.h"

class UIMainViewBinder : public UIViewBase {
 public:
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kMiddle = "main_rect/middle_rect";
  static constexpr const char* kDrag = "main_rect/middle_rect/drag_rect";
  static constexpr const char* kDragMask = "main_rect/middle_rect/drag_rect/drag_mask_rect";
  static constexpr const char* kTopBg = "main_rect/middle_rect/drag_rect/drag_mask_rect/top_bg_rect";
  static constexpr const char* kBottomBg = "main_rect/bottom_rect/bottom_bg_rect";
  static constexpr const char* kBottomSelect = "main_rect/bottom_rect/bottom_select_rect";
  static constexpr const char* kShopHint = "main_rect/bottom_rect/bottom_shop_node_rect/bottom_shop_rect/bottom_shop_icon_rect/shop_hint_go";
  static constexpr const char* kTeamHint = "main_rect/bottom_rect/bottom_team_node_rect/bottom_team_rect/bottom_team_icon_rect/team_hint_go";
  static constexpr const char* kTeamHintText =
      "main_rect/bottom_rect/bottom_team_node_rect/bottom_team_rect/bottom_team_icon_rect/team_hint_go/team_hint_tmpu";
  static constexpr const char* kCapture = "capture_raw";
  // Tab names in page order; the home node's name ends in one blank.
  static constexpr std::array<const char*, 5> kTabNames = {"shop", "rank", "home", "team", "setting"};

  static std::string TabNodePath(int i);
  static std::string TabRectPath(int i);
  static std::string TabIconPath(int i);
  static std::string TabLabelPath(int i);
  static std::string LinePath(int k);  // k = 1..4

  // Every path with the component kind a template must give it (the template tests walk it).
  struct PathKind {
    std::string path;
    enum Kind { Rect, RichText, RawImage, Object } kind;
  };
  static std::vector<PathKind> AllPaths();
};

class UIMainView : public UIMainViewBinder, public IMainView {
 public:
  static constexpr int kPageCount = 5;
  static constexpr float kTabHeight = 200.f;
  static constexpr float kSelectedTabFactor = 1.5f;
  static constexpr float kSelectedTabY = 32.6f;
  static constexpr float kTabY = -22.f;
  static constexpr float kIconScale = 0.8f;
  static constexpr float kSelectHeight = 488.f;
  static constexpr float kSwitchSeconds = 0.5f;
  static constexpr float kVisibleDistance = 0.99f;
  static constexpr float kPopY = -200.f;
  static constexpr int kCoinLayerSortingOffset = 10;
  static constexpr float kHintInterval = 1.f;
  static constexpr float kDragThresholdFactor = 0.05f;
  static constexpr float kFlickSpeed = 1000.f;
  static constexpr float kShortestDragSeconds = 0.01f;

  // ---- IMainView ----
  IMainPage* GetPage(int index) const override;
  void SwitchPage(int index, bool atOnce) override;
  bool IsSwitching() const override { return switching_; }
  int CurrentPage() const override { return current_; }

  // ---- view hooks ----
  void OnInit() override;
  void OnResize() override;
  void OnRefresh() override;
  engine::Routine OpenAnimation() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;

  // ---- event handlers (MainViewController) ----
  void OnPaySuccess();
  void RefreshPages();
  void OnJoinTeamSuccess();
  void RefreshShopHint();
  void RefreshTeamHint();
  void ShowPop(const PopParam& param);
  void ShowCoinFly(glm::vec3 screenPoint, int count, bool blockInput);
  void ShowMain(bool show, bool capture);
  void ReleaseCapture();
  void ShowBuyPassOver();

  void StopSwitch();
  void SetPagePosition(float p);
  void ApplyBannerInset();
  void LayoutCapture();
  void SyncInfinityLife();
  ZEventListener* GetPageListener(engine::GameObject* go);
  void OnStartDrag(engine::PointerEventData& e);
  void OnDrag(engine::PointerEventData& e);
  void OnStopDrag(engine::PointerEventData& e);

  // ---- state, for the tests and the pages ----
  float position() const { return position_; }
  float normalTabWidth() const { return normalTabWidth_; }
  float selectedTabWidth() const { return selectedTabWidth_; }
  float viewWidth() const { return viewWidth_; }
  glm::vec2 pageSize() const { return pageSize_; }
  float dragThreshold() const { return threshold_; }
  bool dragging() const { return dragging_; }
  CommonPopBase* GetPop(int i) const;
  UICommonShowCoin* GetCoinLayer(int i) const;
  const std::shared_ptr<engine::RenderTexture>& captureTexture() const { return capture_; }
  engine::Canvas* captureCanvas() const { return captureCanvas_.GetAlive(); }
  engine::Canvas* mainCanvas() const { return mainCanvas_.GetAlive(); }

 private:
  void CreatePages();
  float TabWidth(int i) const { return i == current_ ? selectedTabWidth_ : normalTabWidth_; }
  float TabLeft(int i) const;  // sum of the widths of tabs 0..i-1
  void RenderCapture();

  std::array<engine::Ref<engine::Component>, kPageCount> pages_;
  std::array<IMainPage*, kPageCount> pageInterfaces_{};  // each page's, read while pages_ holds it
  std::array<engine::Ref<engine::RectTransform>, kPageCount> tabNodes_, tabRects_, tabIcons_;
  std::array<engine::Ref<engine::RichText>, kPageCount> tabLabels_;
  std::array<engine::Ref<engine::RectTransform>, 4> lines_;
  std::array<engine::Ref<CommonPopBase>, kPageCount> pops_;
  std::array<engine::Ref<UICommonShowCoin>, kPageCount> coinLayers_;
  float position_ = 2.f;
  int current_ = 2;
  glm::vec2 pageSize_{0.f};
  float viewWidth_ = 0.f, normalTabWidth_ = 0.f, selectedTabWidth_ = 0.f;
  engine::SequencePtr switch_;
  bool switching_ = false;
  float startX_ = 0.f;
  bool dragging_ = false;
  glm::vec2 originPoint_{0.f};
  float originTime_ = 0.f;
  float originPosition_ = 0.f;
  float threshold_ = 0.f;
  glm::vec2 safeAreaOffsetMin_{0.f};
  float lastHintCheck_ = 0.f;
  bool stillShown_ = false;
  std::shared_ptr<engine::RenderTexture> capture_;
  engine::Ref<engine::Canvas> captureCanvas_, mainCanvas_;
};

class MainViewController : public ViewController<UIMainView> {
 public:
  void OnVisibleChanged(bool visible) override;

 private:
  void Register(UIMainView* view);
  void Unregister();
};

void RegisterMainView(ComponentRegistry& registry);
