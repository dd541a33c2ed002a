/*
 * Runs the main screen: five pages side by side, a tab bar, and a popup and a coin layer per page.
 * The float position_ says where the strip stands, while current_ is the settled or target page;
 * taps, swipes and events all end in SwitchPage, which animates the first towards the second.
 * Pages are created and bound once in OnInit, laid out in OnResize and fanned out to by the open,
 * close and tick hooks. The controller subscribes to game events while the view is visible and
 * forwards them to it.
 */
#include "src/ui/main/UIMainView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "platform/SDKInterface.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/FrameTask.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ids/event/OnJoinTeamSuccess.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnMainShopCoin.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/event/OnRefreshShopHint.h"
#include "src/core/ids/event/OnRefreshTeamHint.h"
#include "src/core/ids/event/OnResetMainRt.h"
#include "src/core/ids/event/OnShowMain.h"
#include "src/core/ids/event/ShowBuyPassOver.h"
#include "src/core/ids/view/Main.h"
#include "src/core/res/names/PrefabName/UI_COMMON_POP.h"
#include "src/core/res/names/PrefabName/UI_COMMON_SHOW_COIN.h"
#include "src/core/res/names/PrefabName/UI_MAIN_HOME_RECT.h"
#include "src/core/res/names/PrefabName/UI_MAIN_RANK_RECT.h"
#include "src/core/res/names/PrefabName/UI_MAIN_SETTING_RECT.h"
#include "src/core/res/names/PrefabName/UI_MAIN_SHOP_RECT.h"
#include "src/core/res/names/PrefabName/UI_MAIN_TEAM_RECT.h"
#include "src/core/ui/Layers.h"

#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/res/ResMgr.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/IShopWidget.h"
#include "src/core/view/ITopWidget.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/timed/InfiniteItemTimer.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

// Indexed by page, so the order must match the slots in CreatePages: 0 shop, 1 rank, 2 home, 3
// team, 4 setting.
const std::array<const char*, 5> kTabTextKeys = {"MainShopTab", "MainRankTab", "MainHomeTab", "MainTeamTab", "MainSettingTab"};

}  // namespace

// ---- binder ----

std::string UIMainViewBinder::TabNodePath(int i) {
  // The home node's name is looked up with a trailing space. The rect, icon and label paths are
  // built on this one and inherit it, so trimming it would change four lookups.
  std::string name = kTabNames[static_cast<size_t>(i)];
  std::string path = "main_rect/bottom_rect/bottom_" + name + "_node_rect";
  if (name == "home") path += ' ';
  return path;
}
std::string UIMainViewBinder::TabRectPath(int i) {
  return TabNodePath(i) + "/bottom_" + kTabNames[static_cast<size_t>(i)] + "_rect";
}
std::string UIMainViewBinder::TabIconPath(int i) {
  return TabRectPath(i) + "/bottom_" + kTabNames[static_cast<size_t>(i)] + "_icon_rect";
}
std::string UIMainViewBinder::TabLabelPath(int i) {
  return TabNodePath(i) + "/bottom_" + kTabNames[static_cast<size_t>(i)] + "_desc_tmpu";
}
std::string UIMainViewBinder::LinePath(int k) { return "main_rect/bottom_rect/bottom_line_" + std::to_string(k) + "_rect"; }

// Lists 35 paths with the kind of component expected at each: 11 fixed ones, 4 separator lines and
// 4 for each of the 5 tabs. A new bound path belongs here too.
std::vector<UIMainViewBinder::PathKind> UIMainViewBinder::AllPaths() {
  std::vector<PathKind> p = {{kMain, PathKind::Rect},       {kMiddle, PathKind::Rect},   {kDrag, PathKind::Rect},
                             {kDragMask, PathKind::Rect},   {kTopBg, PathKind::Rect},    {kBottomBg, PathKind::Rect},
                             {kBottomSelect, PathKind::Rect}, {kShopHint, PathKind::Object}, {kTeamHint, PathKind::Object},
                             {kTeamHintText, PathKind::RichText}, {kCapture, PathKind::RawImage}};
  for (int k = 1; k <= 4; ++k) p.push_back({LinePath(k), PathKind::Rect});
  for (int i = 0; i < 5; ++i) {
    p.push_back({TabNodePath(i), PathKind::Rect});
    p.push_back({TabRectPath(i), PathKind::Rect});
    p.push_back({TabIconPath(i), PathKind::Rect});
    p.push_back({TabLabelPath(i), PathKind::RichText});
  }
  return p;
}

// ---- init ----

void UIMainView::OnInit() {
  engine::Canvas* viewCanvas = GetCanvas();
  if (engine::GameObject* capture = BindObject(kCapture)) {
    engine::Canvas* c = UIUtil::GetOrAddComponent<engine::Canvas>(capture);
    // The still gets its own canvas on the view's layer and order, so it can be switched
    // independently of the main canvas. It starts disabled because nothing has been captured yet.
    c->SetOverrideSorting(true);
    c->SetSortingLayerID(viewCanvas->sortingLayerID());
    c->SetSortingOrder(viewCanvas->sortingOrder());
    c->SetEnabled(false);
    captureCanvas_ = c;
  }
  if (engine::GameObject* main = BindObject(kMain)) mainCanvas_ = UIUtil::GetOrAddComponent<engine::Canvas>(main);
  // Must precede the loops below, which read the page, tab and line slots that it fills.
  CreatePages();
  for (int i = 0; i < kPageCount; ++i)
    if (IMainPage* page = GetPage(i)) {
      // The callbacks hold a checked reference instead of `this`, so a page or listener that
      // outlives the view does nothing when it fires.
      engine::Ref<UIMainView> self(this);
      page->Bind([self](engine::GameObject* go) -> ZEventListener* {
                   UIMainView* v = self.GetAlive();
                   return v ? v->GetPageListener(go) : nullptr;
                 },
                 [self](engine::PointerEventData& e) { if (UIMainView* v = self.GetAlive()) v->OnStartDrag(e); },
                 [self](engine::PointerEventData& e) { if (UIMainView* v = self.GetAlive()) v->OnDrag(e); },
                 [self](engine::PointerEventData& e) { if (UIMainView* v = self.GetAlive()) v->OnStopDrag(e); });
    }
  GetPageListener(BindObject(kDrag));
  for (int i = 0; i < kPageCount; ++i) {
    engine::RectTransform* node = tabNodes_[static_cast<size_t>(i)].GetAlive();
    if (!node) continue;
    ZEventListener* l = ZEventListener::Get(node->gameObject(), false);
    engine::Ref<UIMainView> self(this);
    l->OnClick = [self, i] {
      GameUtil::PlayButtonClick();
      if (UIMainView* v = self.GetAlive()) v->SwitchPage(i, false);
    };
  }
  engine::GameObject* middle = BindObject(kMiddle);
  std::shared_ptr<PrefabTemplate> popTpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_COMMON_POP) : nullptr;
  for (int i = 0; i < kPageCount && popTpl && middle; ++i) {
    engine::GameObject* go = popTpl->Instantiate(middle);
    if (auto* pop = go ? go->GetComponent<CommonPopBase>() : nullptr) {
      // Floating messages draw above the popups that send them (the name popup's notices): a
      // canvas of their own at the top of the popups' sorting layer.
      engine::Canvas* c = UIUtil::GetOrAddComponent<engine::Canvas>(go);
      c->SetOverrideSorting(true);
      const std::vector<int>& ids = SortingLayers::GetUILayerIds();
      // With fewer than nine layer ids, the popup falls back to the view's own layer.
      c->SetSortingLayerID(ids.size() > 8 ? ids[8] : viewCanvas->sortingLayerID());
      c->SetSortingOrder(32000);
      pop->Init(viewCanvas->worldCamera());
      pops_[static_cast<size_t>(i)] = pop;
    }
  }
  std::shared_ptr<PrefabTemplate> coinTpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_COMMON_SHOW_COIN) : nullptr;
  for (int i = 0; i < kPageCount && middle; ++i) {
    IMainPage* page = GetPage(i);
    // Runs after the pages are bound, since a page such as the shop creates its bar in OnBind. A
    // page whose top widget is absent or is not an ICoinBar gets no layer, and ShowCoinFly then
    // does nothing on it.
    auto* bar = page ? dynamic_cast<ICoinBar*>(page->GetTopWidget()) : nullptr;
    if (!bar || !coinTpl) continue;
    engine::GameObject* go = coinTpl->Instantiate(middle);
    auto* layer = go ? go->GetComponent<UICommonShowCoin>() : nullptr;
    if (!layer) {
      if (go) engine::GameObject::Destroy(go);
      continue;
    }
    layer->Init(bar, viewCanvas, kCoinLayerSortingOffset);
    coinLayers_[static_cast<size_t>(i)] = layer;
  }
}

// Fills the tab and line slots, then instantiates the pages under the middle rectangle. A page
// that fails is logged and its slot stays empty; the others are still created, which is why
// callers check GetPage for null.
void UIMainView::CreatePages() {
  for (int i = 0; i < kPageCount; ++i) {
    const auto s = static_cast<size_t>(i);
    tabNodes_[s] = Bind<engine::RectTransform>(TabNodePath(i));
    tabRects_[s] = Bind<engine::RectTransform>(TabRectPath(i));
    tabIcons_[s] = Bind<engine::RectTransform>(TabIconPath(i));
    tabLabels_[s] = Bind<engine::RichText>(TabLabelPath(i));
  }
  for (int k = 1; k <= 4; ++k) lines_[static_cast<size_t>(k - 1)] = Bind<engine::RectTransform>(LinePath(k));
  engine::GameObject* middle = BindObject(kMiddle);
  // Each pair carries its slot, so creation order and page index are independent: home is created
  // first but stored at index 2.
  const std::array<std::pair<PrefabName, int>, 5> order = {{{PrefabNames::UI_MAIN_HOME_RECT, 2},
                                                            {PrefabNames::UI_MAIN_SHOP_RECT, 0},
                                                            {PrefabNames::UI_MAIN_RANK_RECT, 1},
                                                            {PrefabNames::UI_MAIN_TEAM_RECT, 3},
                                                            {PrefabNames::UI_MAIN_SETTING_RECT, 4}}};
  for (const auto& [name, index] : order) {
    std::shared_ptr<PrefabTemplate> tpl = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(name) : nullptr;
    engine::GameObject* go = tpl && middle ? tpl->Instantiate(middle) : nullptr;
    IMainPage* page = go ? go->GetComponent<IMainPage>() : nullptr;
    if (!page) {
      Log::ErrorFormat("MainView.CreatePages: page {0} has no template or no page component", index);
      if (go) engine::GameObject::Destroy(go);
      continue;
    }
    // Both arrays must be filled together: the component reference tells whether the page still
    // lives, and the interface pointer is what callers use. GetPage hands out the second only
    // while the first is alive.
    pages_[static_cast<size_t>(index)] = dynamic_cast<engine::Component*>(page);
    pageInterfaces_[static_cast<size_t>(index)] = page;
  }
}

IMainPage* UIMainView::GetPage(int index) const {
  if (index < 0 || index >= kPageCount) return nullptr;
  return pages_[static_cast<size_t>(index)].GetAlive() ? pageInterfaces_[static_cast<size_t>(index)] : nullptr;
}

CommonPopBase* UIMainView::GetPop(int i) const {
  return i >= 0 && i < kPageCount ? pops_[static_cast<size_t>(i)].GetAlive() : nullptr;
}

UICommonShowCoin* UIMainView::GetCoinLayer(int i) const {
  return i >= 0 && i < kPageCount ? coinLayers_[static_cast<size_t>(i)].GetAlive() : nullptr;
}

// Gives an object the view's swipe handling. Pages receive this function through Bind, so their
// own controls can start a page swipe as well as the drag area can.
ZEventListener* UIMainView::GetPageListener(engine::GameObject* go) {
  ZEventListener* l = ZEventListener::Get(go, false);
  if (!l) return nullptr;
  engine::Ref<UIMainView> self(this);
  l->OnStartDrag = [self](engine::PointerEventData& e) { if (UIMainView* v = self.GetAlive()) v->OnStartDrag(e); };
  l->OnDraging = [self](engine::PointerEventData& e) { if (UIMainView* v = self.GetAlive()) v->OnDrag(e); };
  l->OnStopDrag = [self](engine::PointerEventData& e) { if (UIMainView* v = self.GetAlive()) v->OnStopDrag(e); };
  return l;
}

// ---- layout ----

void UIMainView::OnResize() {
  UIViewBase::OnResize();
  engine::RectTransform* r = rect();
  if (!r) return;
  // The offset without the banner is kept as a base. ApplyBannerInset adds the banner height to
  // this base and not to the current offset, so its repeated calls do not pile up.
  safeAreaOffsetMin_ = r->offsetMin();
  viewWidth_ = r->size().x;
  engine::RectTransform* topBg = Bind<engine::RectTransform>(kTopBg);
  engine::RectTransform* bottomBg = Bind<engine::RectTransform>(kBottomBg);
  const float design = topBg && topBg->sizeDelta().x > 0.f ? topBg->sizeDelta().x : 1080.f;
  // The bars are only ever stretched, and only sideways: with a design width of 1080, a view 1440
  // wide gives 1.33, while one 900 wide stays at 1.
  const float scale = std::max(1.f, viewWidth_ / design);
  if (topBg) topBg->SetLocalScale({scale, 1.f, 1.f});
  if (bottomBg) bottomBg->SetLocalScale({scale, 1.f, 1.f});
  // The tab bar is divided into 5.5 normal widths, so a view 1100 wide has normal tabs of 200.
  normalTabWidth_ = viewWidth_ / 5.5f;
  selectedTabWidth_ = kSelectedTabFactor * normalTabWidth_;
  engine::RectTransform* line1 = lines_[0].GetAlive();
  if (engine::RectTransform* sel = Bind<engine::RectTransform>(kBottomSelect))
    sel->SetSizeDelta({selectedTabWidth_ + 0.5f * (line1 ? line1->size().x : 0.f), kSelectHeight});
  // Measured in screen pixels, not canvas units, because OnDrag compares it with raw pointer
  // positions.
  threshold_ = kDragThresholdFactor * static_cast<float>(engine::RenderSystem::ScreenSize().x);
  if (engine::RectTransform* middle = Bind<engine::RectTransform>(kMiddle)) pageSize_ = middle->size();
  for (int i = 0; i < kPageCount; ++i)
    if (IMainPage* p = GetPage(i)) p->SetPageSize(pageSize_, {pageSize_.x, pageSize_.y + GetTopInset()});
  if (engine::RectTransform* drag = Bind<engine::RectTransform>(kDrag)) drag->SetSizeDelta(pageSize_);
  if (engine::RectTransform* mask = Bind<engine::RectTransform>(kDragMask))
    mask->SetAnchoredPosition({0.f, -SDKInterface::State().bottomBannerHeight});
  ApplyBannerInset();
  LayoutCapture();
  // A still capture of the old window size would be stretched: make it again at the new size.
  const glm::ivec2 screen = engine::RenderSystem::ScreenSize();
  if (capture_ && (capture_->width() != screen.x || capture_->height() != screen.y)) {
    ReleaseCapture();
    // The still is redrawn only while it stands in for the screen; otherwise releasing it is
    // enough, and the next RenderCapture allocates at the new size.
    if (stillShown_) RenderCapture();
  }
  // Going to the current page again, at once, puts pages, tabs and lines in place for the new
  // widths. The index does not change, so labels and icons are left alone.
  SwitchPage(current_, true);
}

// Raises the bottom edge of the view by the banner height, then lets the pages lay themselves out
// in the changed space. It reads the height afresh, so it must be called again whenever the banner
// may have changed.
void UIMainView::ApplyBannerInset() {
  if (engine::RectTransform* r = rect())
    r->SetOffsetMin(safeAreaOffsetMin_ + glm::vec2(0.f, SDKInterface::State().bottomBannerHeight));
  for (int i = 0; i < kPageCount; ++i)
    if (IMainPage* p = GetPage(i)) p->ApplyLayout();
}

// Makes the still as large as the whole view root although its parent is inset. The vertical shift
// is half the difference of the insets: top 90, bottom 30 and no banner give 30.
void UIMainView::LayoutCapture() {
  engine::RectTransform* cap = Bind<engine::RectTransform>(kCapture);
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  if (!cap || !root) return;
  const float top = GetTopInset(), bottom = GetBottomInset(), banner = SDKInterface::State().bottomBannerHeight;
  const glm::vec2 size = root->GetSize();
  cap->SetSizeDelta(size);
  cap->SetAnchoredPosition({0.f, (top - banner - bottom) / 2.f});
  engine::RectTransform* r = rect();
  const glm::vec2 mainSize = r ? r->size() : glm::vec2(0.f);
  Log::InfoFormat("MainView.OnAjustUISize top {0} bottom {1} bannerH {2} mainSize {3} size {4} pos {5}",
                  {top, bottom, banner, engine::FormatComposite("({0}, {1})", {mainSize.x, mainSize.y}),
                   engine::FormatComposite("({0}, {1})", {size.x, size.y}),
                   engine::FormatComposite("({0}, {1})", {cap->anchoredPosition().x, cap->anchoredPosition().y})});
}

// ---- page switch ----

float UIMainView::TabLeft(int i) const {
  float x = 0.f;
  for (int j = 0; j < i; ++j) x += TabWidth(j);
  return x;
}

// Moves to a page, animated or at once. Input stays blocked from here until the sequence completes
// or StopSwitch ends it. An index outside the five pages is ignored.
void UIMainView::SwitchPage(int index, bool atOnce) {
  if (index < 0 || index >= kPageCount) return;
  // Reported only on arrival from another page, so a resize while the shop is shown does not count
  // as a visit.
  if (index == 0 && current_ != 0)
    SDKInterface::TrackTA("enter_store", [](TaProperties& p) { p.Add("enter", std::string("Main")); });
  // Must come before current_ changes, because it snaps the strip to the old target and releases
  // that switch's input block. The new slide then starts from the settled position read into
  // `start`.
  StopSwitch();
  const int previous = current_;
  current_ = index;
  engine::SequencePtr seq = engine::MakeSequence();
  const float start = position_;
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->BlockInput();
  switching_ = true;
  engine::Ref<UIMainView> self(this);
  seq->Append(engine::FloatFromTo(start, static_cast<float>(index), kSwitchSeconds, [self](float v) {
    if (UIMainView* view = self.GetAlive()) view->SetPagePosition(v);
  }));
  for (int i = 0; i < kPageCount; ++i) {
    engine::RectTransform* node = tabNodes_[static_cast<size_t>(i)].GetAlive();
    if (!node) continue;
    const float w = TabWidth(i);
    seq->Join(engine::SizeDeltaTo(node, {w, kTabHeight}, kSwitchSeconds));
    // Converts a left edge into an offset from the bar's centre: in a view 1100 wide, a first tab
    // 200 wide lands at 0 + 100 - 550 = -450.
    seq->Join(engine::AnchorPosTo(node, {TabLeft(i) + w / 2.f - viewWidth_ / 2.f, 0.f}, kSwitchSeconds));
  }
  if (index != previous)
    for (int i = 0; i < kPageCount; ++i) {
      const auto s = static_cast<size_t>(i);
      if (engine::RichText* label = tabLabels_[s].GetAlive()) label->gameObject()->SetActive(i == current_);
      if (engine::RectTransform* tr = tabRects_[s].GetAlive()) tr->SetAnchoredPosition({0.f, i == current_ ? kSelectedTabY : kTabY});
      if (engine::RectTransform* icon = tabIcons_[s].GetAlive()) {
        // Icons drop to the resting scale at once, and the chosen one then grows to 1 with a
        // slight overshoot.
        icon->SetLocalScale(glm::vec3(kIconScale));
        if (i == current_) {
          auto t = engine::ScaleTo(icon, 1.f, kSwitchSeconds);
          t->SetEase(engine::Ease::OutBack);
          seq->Join(t);
        }
      }
    }
  for (int k = 1; k <= 4; ++k) {
    engine::RectTransform* line = lines_[static_cast<size_t>(k - 1)].GetAlive();
    if (!line) continue;
    seq->Join(engine::AnchorPosTo(line, {TabLeft(k) - viewWidth_ / 2.f, line->anchoredPosition().y}, kSwitchSeconds));
  }
  // The callback is stored in the sequence itself, so a strong pointer there would keep the
  // sequence alive forever.
  std::weak_ptr<engine::Sequence> weak = seq;
  seq->OnComplete([self, weak] {
    UIMainView* v = self.GetAlive();
    // A sequence that has been replaced or stopped must not release the input block of its
    // successor, so the callback acts only while its own sequence is the stored one.
    if (!v || v->switch_ != weak.lock()) return;
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
    v->switching_ = false;
    v->switch_.reset();
    if (IMainPage* p = v->GetPage(v->current_)) p->OnShown();
  });
  // Has to be stored before Complete(): the callback compares against switch_, and with an empty
  // slot it would return early, leaving input blocked and OnShown uncalled.
  switch_ = seq;
  if (atOnce) seq->Complete();
}

// Ends a running switch at its target: the strip jumps to current_, input is released and the
// sequence is killed without completing. OnShown is therefore not called for that page. Does
// nothing when no switch runs.
void UIMainView::StopSwitch() {
  if (!switch_) return;
  SetPagePosition(static_cast<float>(current_));
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
  switching_ = false;
  // Emptying switch_ before the kill leaves the view with no active switch, whatever the kill sets
  // off.
  engine::SequencePtr seq = std::move(switch_);
  switch_.reset();
  seq->Kill(false);
}

// Places everything that moves with the strip. At p = 2.25 and a page width of 1080, page 2 sits
// at -270 and page 3 at 810. Popups and coin layers are siblings of the pages, so they are moved
// separately with the same x.
void UIMainView::SetPagePosition(float p) {
  position_ = p;
  for (int i = 0; i < kPageCount; ++i) {
    const float x = (static_cast<float>(i) - p) * pageSize_.x;
    if (IMainPage* page = GetPage(i)) {
      page->SetPosition({x, 0.f});
      page->SetVisible(std::abs(p - static_cast<float>(i)) < kVisibleDistance);
    }
    if (CommonPopBase* pop = GetPop(i)) pop->SetPosition(x, kPopY);
    if (UICommonShowCoin* coins = GetCoinLayer(i)) coins->SetPosition(x, kPopY);
  }
  if (engine::RectTransform* sel = Bind<engine::RectTransform>(kBottomSelect)) {
    // The marker rests on the centre of the current tab and shifts by half its tab's width per
    // page of movement. With a view of 1100, normal tabs of 200, a selected tab of 300 and
    // current_ 2, it rests at 0, and at p = 2.5 it stands at 75.
    const float x = normalTabWidth_ * static_cast<float>(current_) + selectedTabWidth_ / 2.f - viewWidth_ / 2.f +
                    (p - static_cast<float>(current_)) * selectedTabWidth_ / 2.f;
    sel->SetAnchoredPosition({x, sel->anchoredPosition().y});
  }
}

// ---- swipes ----

void UIMainView::OnStartDrag(engine::PointerEventData& e) {
  startX_ = e.position.x;
  StopSwitch();
}

void UIMainView::OnDrag(engine::PointerEventData& e) {
  if (!dragging_) {
    // Below the threshold the gesture may still be a tap or a list scroll, so the pages stay put.
    if (std::abs(e.position.x - startX_) < threshold_) return;
    dragging_ = true;
    // The origin is taken where the threshold was crossed, not where the finger went down;
    // otherwise the pages would jump by the threshold distance.
    originPoint_ = e.position;
    originTime_ = engine::Time::time();
    originPosition_ = position_;
  }
  const float screenWidth = std::max(1.f, static_cast<float>(engine::RenderSystem::ScreenSize().x));
  // One screen width of travel equals one page: from position 2 on a 1080 screen, 270 pixels to
  // the left give 2.25. The result is not clamped, so the end pages can be pulled past the edge
  // until release.
  SetPagePosition(originPosition_ - (e.position.x - originPoint_.x) / screenWidth);
}

void UIMainView::OnStopDrag(engine::PointerEventData& e) {
  // A list's vertical drag ends here too: when it never moved the pages and they rest on the
  // current one, there is nothing to snap (no switch, no input block, the page is not shown again).
  if (!dragging_ && position_ == static_cast<float>(current_)) return;
  dragging_ = false;
  // Negative speed means a leftward swipe. The minimum duration keeps a very short drag from
  // dividing by zero or giving an extreme speed.
  const float speed = (e.position.x - originPoint_.x) / std::max(engine::Time::time() - originTime_, kShortestDragSeconds);
  const float base = std::floor(position_);
  const float fraction = std::fmod(position_, 1.f);
  int target;
  // A fast flick follows its direction whatever the distance: leftward from 2.1 goes to 3,
  // rightward from 1.9 to 1. A slow release rounds to the nearer page, so 2.25 returns to 2 and
  // 1.7 goes to 2.
  if (std::abs(speed) > kFlickSpeed) target = static_cast<int>(speed < 0.f ? base + 1.f : base);
  else target = static_cast<int>(fraction >= 0.5f ? base + 1.f : base);
  // Clamping catches pulls past the ends: a slow release at -0.2 floors to -1 and becomes 0, and
  // 4.6 gives 5 and becomes 4.
  SwitchPage(std::clamp(target, 0, kPageCount - 1), false);
}

// ---- hooks ----

void UIMainView::OnRefresh() {
  UIViewBase::OnRefresh();
  for (int i = 0; i < kPageCount; ++i)
    if (engine::RichText* label = tabLabels_[static_cast<size_t>(i)].GetAlive())
      LanguageMgr::Instance().SetText(label, kTabTextKeys[static_cast<size_t>(i)]);
  for (int i = 0; i < kPageCount; ++i)
    if (IMainPage* p = GetPage(i)) p->Localize();
}

engine::Routine UIMainView::OpenAnimation() { co_yield GameUtil::WaitMs(300); }

// Opens on the home page. The insets are applied first, so the page is placed in its final area
// before the pages get their own OnOpen.
void UIMainView::OnOpen() {
  UIViewBase::OnOpen();
  Port<ShopCatalogPort>::Get().LoadFreeCoinConfig();
  ApplyBannerInset();
  LayoutCapture();
  SwitchPage(2, true);
  for (int i = 0; i < kPageCount; ++i)
    if (IMainPage* p = GetPage(i)) p->OnOpen();
  SyncInfinityLife();
  // The dots show the state at once, not a tick later; this also binds their objects before play.
  lastHintCheck_ = engine::Time::time();
  RefreshShopHint();
  RefreshTeamHint();
}

void UIMainView::OnClose() {
  UIViewBase::OnClose();
  for (int i = 0; i < kPageCount; ++i)
    if (IMainPage* p = GetPage(i)) p->OnClose();
  // Popups and coin flights hang beside the pages, so closing a page does not end them. Each slot
  // is cleared, not just the current one, since a page may have been left with something still
  // showing.
  for (int i = 0; i < kPageCount; ++i) {
    if (CommonPopBase* pop = GetPop(i)) pop->Hide();
    if (UICommonShowCoin* coins = GetCoinLayer(i)) coins->StopAll();
  }
}

void UIMainView::OnTick() {
  UIViewBase::OnTick();
  for (int i = 0; i < kPageCount; ++i)
    if (IMainPage* p = GetPage(i)) p->OnTick();
  const float now = engine::Time::time();
  // The hints depend partly on elapsed time, which sends no event, so they are polled at an
  // interval besides being refreshed by events.
  if (now - lastHintCheck_ > kHintInterval) {
    lastHintCheck_ = now;
    RefreshShopHint();
    RefreshTeamHint();
  }
}

// Saves the remaining unlimited-life time to the backend when it differs from the last saved value
// by more than 0.1, then records it as saved. From 1800, a value of 1799.95 is skipped while 1500
// is sent.
void UIMainView::SyncInfinityLife() {
  const float last = PDS::GetFloat(K::LastSaveInfinityLife);
  const float remaining = InfiniteItemTimer::GetRemaining(ItemId::InfinityLife);
  if (std::abs(remaining - last) <= 0.1f) return;
  Port<PlayerBackend>::Get().SaveData({VelmoraDefine::FloatDataField{"InfinityLife", remaining}});
  PDS::SetFloat(K::LastSaveInfinityLife, remaining);
}

// ---- hints ----

void UIMainView::RefreshShopHint() {
  // The dot shows when the wait for free coins is over, that is at zero seconds or less.
  if (engine::GameObject* dot = BindObject(kShopHint)) dot->SetActive(Port<ShopCatalogPort>::Get().GetFreeCoinSeconds() <= 0.f);
}

// Counts what the player can act on in the team page: open help requests from others, plus one if
// a new life request is possible. Two open requests, a last request 18000 seconds ago and three
// life mails give 3. Without a helper instance or a team the count is 0 and the badge is hidden.
void UIMainView::RefreshTeamHint() {
  int count = 0;
  if (VelmoraHelper::HasInstance()) {
    VelmoraHelper& v = VelmoraHelper::GetInstance();
    if (!std::string(v.TeamId).empty()) {
      for (const VelmoraDefine::TeamMsg& m : v.GetTeamMsgList())
        if (m.MsgType == VelmoraDefine::TeamMsgType::Help && !m.HasHelped && !m.IsMe) ++count;
      const double since = std::chrono::duration<double>(engine::Time::UtcNow() - PDS::GetDateTime(K::LastRequestLifeTime, true)).count();
      const int mails = v.GetEmailCount(VelmoraDefine::EmailType::TeamGiveLife);
      // Both limits must hold: more than 14400 seconds (4 hours) since the last request, and at
      // most nine life mails waiting.
      if (since > 14400.0 && mails <= 9) ++count;
    }
  }
  if (engine::GameObject* badge = BindObject(kTeamHint)) badge->SetActive(count > 0);
  if (engine::RichText* t = Bind<engine::RichText>(kTeamHintText)) t->SetText(std::to_string(count));
}

// ---- events ----

void UIMainView::OnPaySuccess() {
  ApplyBannerInset();
  LayoutCapture();
}

void UIMainView::RefreshPages() {
  for (int i = 0; i < kPageCount; ++i)
    if (IMainPage* p = GetPage(i)) p->Refresh();
}

void UIMainView::OnJoinTeamSuccess() {
  engine::Ref<UIMainView> self(this);
  // The reference is a parameter and not a capture, because parameters are copied into the
  // coroutine's frame while captures would die with the temporary lambda. The view is checked
  // again after the waits, as it may have gone meanwhile; the messages are queried before the team
  // page is shown.
  FrameTask::Start([](engine::Ref<UIMainView> self) -> engine::Routine {
    GameEvents::Send(GameEvents::OnRefreshTeamMsg{});
    co_yield engine::NextFrame{};
    if (VelmoraHelper::HasInstance()) co_yield VelmoraHelper::GetInstance().QueryTeamMsg(true, true);
    if (UIMainView* v = self.GetAlive()) v->SwitchPage(3, false);
  }(self));
}

// Goes to the current page's popup, so the message travels with that page if the strip moves.
void UIMainView::ShowPop(const PopParam& param) {
  if (CommonPopBase* pop = GetPop(current_)) pop->Show(param);
}

void UIMainView::ShowCoinFly(glm::vec3 screenPoint, int count, bool blockInput) {
  if (UICommonShowCoin* coins = GetCoinLayer(current_)) coins->Fly(screenPoint, count, blockInput);
}

void UIMainView::RenderCapture() {
  const glm::ivec2 screen = engine::RenderSystem::ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  // The 16-bit format of a phone is not offered by the renderer; the still is an ordinary colour
  // target without depth.
  if (!capture_) capture_ = engine::RenderTexture::Create(screen.x, screen.y, 0);
  engine::RenderSystem& rs = engine::RenderSystem::Get();
  engine::Canvas* main = mainCanvas_.GetAlive();
  engine::Canvas* still = captureCanvas_.GetAlive();
  const bool mainWas = main && main->enabled(), stillWas = still && still->enabled();
  // The main canvas must be on to be drawn, even if the screen is hidden during a resize, and the
  // still must be off so it does not appear in its own picture. Both states are put back
  // afterwards.
  if (main) main->SetEnabled(true);
  if (still) still->SetEnabled(false);
  if (rs.hasGraphics() && capture_->Create()) {
    engine::RenderContext& ctx = rs.context();
    ctx.InvalidateState();
    ctx.SetTarget(capture_->framebuffer(), {0, 0, capture_->width(), capture_->height()});
    ctx.Clear(true, true, engine::Color::black());
    engine::UISystem& ui = engine::UISystem::Current();
    ui.PrepareFrame();
    ui.Render();
    ctx.InvalidateState();
    // Drawing returns to the window's framebuffer, and the interface is prepared again for that
    // target. Skipping this would leave later drawing aimed at the texture.
    ctx.SetTarget(0, {0, 0, screen.x, screen.y});
    ui.PrepareFrame();
  }
  if (main) main->SetEnabled(mainWas);
  if (still) still->SetEnabled(stillWas);
  if (auto* raw = Bind<engine::RawImage>(kCapture)) raw->SetTexture(capture_);
}

// Three outcomes: show gives the live screen, hide with capture gives the still in its place, and
// hide without capture gives neither.
void UIMainView::ShowMain(bool show, bool capture) {
  const bool still = capture && !show;
  // The picture has to be taken before the overlays and the main canvas are switched off below, or
  // they would be missing from it.
  if (still) RenderCapture();
  stillShown_ = still;
  for (int i = 0; i < kPageCount; ++i)
    if (IMainPage* p = GetPage(i)) p->SetOverlayEnabled(show);
  if (engine::Canvas* c = captureCanvas_.GetAlive()) c->SetEnabled(still);
  if (engine::Canvas* c = mainCanvas_.GetAlive()) c->SetEnabled(show);
  // The still (a screen-sized texture: 8 MB at 1080x1920) serves only while it stands in for the
  // screen; the next hiding captures the screen afresh.
  if (!still) ReleaseCapture();
}

void UIMainView::ReleaseCapture() {
  if (!capture_) return;
  // The image lets go of the texture first; otherwise its reference would keep the memory in use
  // after the reset.
  if (auto* raw = Bind<engine::RawImage>(kCapture)) raw->SetTexture(nullptr);
  capture_.reset();
}

// Closes other views, goes to the home page and plays the celebration there. Does nothing unless
// the saved flag asks for it, and that test comes before the pause is sent, so no pause is left
// without its release.
void UIMainView::ShowBuyPassOver() {
  if (!PDS::GetBool(K::ShouldShowBuyPassOver)) return;
  engine::Ref<UIMainView> self(this);
  // The home page's popup queue holds while the celebration runs: closing the views below would
  // otherwise let it open its next entry on top of the celebration.
  GameEvents::Send(GameEvents::OnPauseMainLoop{true});
  FrameTask::Start([](engine::Ref<UIMainView> self) -> engine::Routine {
    std::vector<ViewId> keep = SceneSwitcher::alwaysOpenViews();
    keep.push_back(ViewIds::Main);
    UIMgr::Instance().CloseAllExcept(keep);
    if (UIMainView* v = self.GetAlive()) v->SwitchPage(2, false);
    // Waits for the slide to end before the home page starts. The view is fetched anew each frame
    // because it may be destroyed between two of them.
    while (true) {
      UIMainView* v = self.GetAlive();
      if (!v || !v->IsSwitching()) break;
      co_yield engine::NextFrame{};
    }
    UIMainView* v = self.GetAlive();
    auto* home = v ? dynamic_cast<IMainHomePage*>(v->GetPage(2)) : nullptr;
    if (home) co_yield home->ShowBuyPassOver();
    // Reached also when the view or the home page is missing, so the popup queue is resumed on
    // those paths too.
    GameEvents::Send(GameEvents::OnPauseMainLoop{false});
  }(self));
}

// ---- controller ----

void MainViewController::OnVisibleChanged(bool visible) {
  ViewController<UIMainView>::OnVisibleChanged(visible);
  if (visible) {
    if (UIMainView* v = GetView()) Register(v);
  } else {
    Unregister();
  }
}

namespace {
// Must list each id that Register subscribes to. An id left out would keep its handler after the
// view is hidden, and Register could add another on the next showing.
constexpr GameEventId kMainEvents[] = {GameEventIds::OnPaySuccess,      GameEventIds::OnRefreshMain,
                                       GameEventIds::OnJoinTeamSuccess, GameEventIds::OnRefreshShopHint,
                                       GameEventIds::OnRefreshTeamHint, GameEventIds::OnMainPop,
                                       GameEventIds::OnMainShopCoin,    GameEventIds::OnShowMain,
                                       GameEventIds::OnResetMainRt,     GameEventIds::ShowBuyPassOver};
}  // namespace

// Clears earlier subscriptions first, so becoming visible twice does not handle an event twice.
// Handlers look the view up through a checked reference and skip it when it is gone.
void MainViewController::Register(UIMainView* view) {
  Unregister();
  engine::Ref<UIMainView> ref(view);
  auto on = [this, ref](GameEventId id, void (*fn)(UIMainView&)) {
    ZEventSystem::Register(id, this, ZeventHandler(this, [ref, fn](const engine::Args&) {
                             if (UIMainView* v = ref.GetAlive()) fn(*v);
                           }));
  };
  // Events with a payload hand the view their struct.
  auto onTyped = [this, ref]<class E>(void (*fn)(UIMainView&, const E&)) {
    GameEvents::On<E>(this, [ref, fn](const E& e) {
      if (UIMainView* v = ref.GetAlive()) fn(*v, e);
    });
  };
  namespace GE = GameEvents;
  // The plus sign turns the lambda into a function pointer, which the template needs in order to
  // deduce the event type. The untyped `on` takes a fixed pointer type, so its lambdas convert
  // without it.
  onTyped(+[](UIMainView& v, const GE::OnPaySuccess&) { v.OnPaySuccess(); });
  on(GameEventIds::OnRefreshMain, [](UIMainView& v) { v.RefreshPages(); });
  on(GameEventIds::OnJoinTeamSuccess, [](UIMainView& v) { v.OnJoinTeamSuccess(); });
  on(GameEventIds::OnRefreshShopHint, [](UIMainView& v) { v.RefreshShopHint(); });
  on(GameEventIds::OnRefreshTeamHint, [](UIMainView& v) { v.RefreshTeamHint(); });
  onTyped(+[](UIMainView& v, const GE::OnMainPop& e) { v.ShowPop(e.pop); });
  onTyped(+[](UIMainView& v, const GE::OnMainShopCoin& e) { v.ShowCoinFly(e.screenPoint, e.coins, e.blockInput); });
  onTyped(+[](UIMainView& v, const GE::OnShowMain& e) { v.ShowMain(e.show, e.capture); });
  on(GameEventIds::OnResetMainRt, [](UIMainView& v) { v.ReleaseCapture(); });
  on(GameEventIds::ShowBuyPassOver, [](UIMainView& v) { v.ShowBuyPassOver(); });
}

void MainViewController::Unregister() {
  for (GameEventId id : kMainEvents) ZEventSystem::Unregister(id, this);
}

// Two separate registrations are needed: the component name for creating the view from a template,
// and the view id for finding its controller.
void RegisterMainView(ComponentRegistry& registry) {
  registry.Register<UIMainView>("UIMainView");
  ViewRegistry::Register<MainViewController>(ViewIds::Main);
}
