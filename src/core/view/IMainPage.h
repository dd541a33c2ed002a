#pragma once
// The main view's pages and the main view as its pages and other subsystems see it.
//
// The main view (src/ui/main) creates its five pages from their templates (shop, rank, home, team,
// setting) and finds each through the IMainPage component on the template's root, so a page may
// live in any subsystem. Other subsystems reach the main view through IMainView:
//
//   if (auto* main = UIMgr::Instance().GetView<IMainView>(ViewIds::Main)) main->SwitchPage(3, false);
#include <functional>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/ui/ZEventListener.h"

class ITopWidget;

class IMainPage {
 public:
  // The listener of an object, made when missing, with the main view's drag handlers set so that a
  // swipe starting on it moves the pages. A page sets OnClick on it.
  using GetZel = std::function<ZEventListener*(engine::GameObject*)>;
  using DragHandler = ZEventListener::PointerCallback;

  virtual ~IMainPage() = default;
  // Once, right after the page was created.
  virtual void Bind(GetZel getZel, DragHandler onStartDrag, DragHandler onDrag, DragHandler onStopDrag) = 0;
  // The page's top bar, or none (pages with a bar get a coin-flight layer).
  virtual ITopWidget* GetTopWidget() = 0;
  // On every resize: the page size, and the same with the top inset added to its height.
  virtual void SetPageSize(glm::vec2 pageSize, glm::vec2 sizeWithTopInset) = 0;
  virtual void Localize() = 0;
  virtual void OnOpen() = 0;
  virtual void OnClose() = 0;
  virtual void OnTick() = 0;
  virtual void SetOverlayEnabled(bool shown) = 0;
  // The anchored position of the page's root.
  virtual void SetPosition(glm::vec2 position) = 0;
  // True while the page is less than 0.99 page widths from the shown position.
  virtual void SetVisible(bool visible) = 0;
  // On the current page when a page switch has finished.
  virtual void OnShown() = 0;
  // The banner inset is re-applied (resize, open, a purchase).
  virtual void ApplyLayout() = 0;
  // On every global refresh of the main screen.
  virtual void Refresh() = 0;
};

class IMainView {
 public:
  static constexpr int kPageCount = 5;
  static constexpr int kShopPage = 0, kRankPage = 1, kHomePage = 2, kTeamPage = 3, kSettingPage = 4;

  virtual ~IMainView() = default;
  // None outside 0..4.
  virtual IMainPage* GetPage(int index) const = 0;
  virtual void SwitchPage(int index, bool atOnce) = 0;
  virtual bool IsSwitching() const = 0;
  virtual int CurrentPage() const = 0;
};

// The home page's part in the season-pass "bought" sequence the main view starts.
class IMainHomePage {
 public:
  virtual ~IMainHomePage() = default;
  virtual engine::Routine ShowBuyPassOver() = 0;
  // Where items bound for the next level fly to: the play button shown now (none when hidden).
  virtual engine::RectTransform* GetPlayFlyTarget() { return nullptr; }
};

// The plumbing every page shares: its root follows the given position, its canvas is on only while
// visible, and ApplyLayout sizes the root to the page minus the bottom banner. The root's rect is
// expected to be anchored and pivoted at its top centre.
class MainPageBase : public engine::Component, public IMainPage {
 public:
  void Bind(GetZel getZel, DragHandler onStartDrag, DragHandler onDrag, DragHandler onStopDrag) override {
    getZel_ = std::move(getZel);
    onStartDrag_ = std::move(onStartDrag);
    onDrag_ = std::move(onDrag);
    onStopDrag_ = std::move(onStopDrag);
    OnBind();
  }
  ITopWidget* GetTopWidget() override { return nullptr; }
  void SetPageSize(glm::vec2 pageSize, glm::vec2) override {
    pageSize_ = pageSize;
    ApplyLayout();
  }
  void Localize() override {}
  void OnOpen() override {}
  void OnClose() override {}
  void OnTick() override {}
  void SetOverlayEnabled(bool) override {}
  void SetPosition(glm::vec2 position) override {
    if (engine::RectTransform* r = pageRect()) r->SetAnchoredPosition(position);
  }
  void SetVisible(bool visible) override {
    if (engine::Canvas* c = gameObject()->GetComponent<engine::Canvas>()) c->SetEnabled(visible);
  }
  void OnShown() override {}
  void ApplyLayout() override;
  void Refresh() override {}

  glm::vec2 pageSize() const { return pageSize_; }
  engine::RectTransform* pageRect() const { return dynamic_cast<engine::RectTransform*>(&gameObject()->transform()); }

 protected:
  // After Bind stored the getter and the handlers.
  virtual void OnBind() {}
  // The page's background (`background`) at the page size, and the top bar's picture
  // ("top_rect/top_bg_img") as wide as the bar ("top_rect").
  static void FitBackground(ChildBinder& binder, std::string_view background, glm::vec2 size);
  ZEventListener* Listener(engine::GameObject* go) const { return getZel_ && go ? getZel_(go) : nullptr; }

  GetZel getZel_;
  DragHandler onStartDrag_, onDrag_, onStopDrag_;
  glm::vec2 pageSize_{0.f};
};
