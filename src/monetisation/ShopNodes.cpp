/*
 * Builds and fills the entries of the shop list: each one reads its children by path through its
 * binder and shows data from ShopCatalog, CommodityInfoMgr and the player store. Product nodes
 * need BindChildren before SetConfig, which stores the row and pushes it into the labels; the
 * remove-ads, pass and free-coin nodes bind themselves in Init, so Init comes before their other
 * calls. A gift node also sizes its boxes and passes them to LayoutAwardGrid, with one cell size
 * shared through the game context. The free-coin node alone has a changing state, which Refresh
 * works out again after a claim, on localisation and from Tick.
 */
#include "src/monetisation/ShopNodes.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "platform/SDKInterface.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnRefreshShopHint.h"
#include "src/core/ids/view/BuyPass.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_COMMON_BTN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_CLOCK.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/GameConst.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/monetisation/UIShopWidget.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

void PlayButtonSound() { SoundMgr::Instance().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f); }

// This and the helpers below accept null, so a template that lacks an optional child simply shows
// nothing there.
void SetKey(engine::RichText* label, const std::string& key) {
  if (label) LanguageMgr::Instance().SetText(label, key);
}
void SetPlain(engine::RichText* label, const std::string& text) {
  if (label) label->SetText(text);
}
void SetActive(engine::GameObject* go, bool on) {
  if (go && go->activeSelf() != on) go->SetActive(on);
}
void SetIcon(engine::UIImage* image, ItemId item) {
  if (image) image->SetSprite(GameUtil::GetItemIconSprite(item));
}
engine::RectTransform* RectOf(engine::GameObject* go) { return go ? go->GetComponent<engine::RectTransform>() : nullptr; }

// Goes through the levels type of the same name, because that one has the amount formatting.
std::string AmountText(const PropConfig& award) { return levels::PropConfig(award.Type, award.Count).GetAmountText(); }

}  // namespace

// Searches the prefab table by name and casts the index found to PrefabName, so the order of
// AllPrefabs has to match the enum. With no live ResMgr the search is skipped and the call ends in
// the same log line as an unknown name.
engine::GameObject* MakeFromTemplate(const std::string& name, engine::GameObject* parent) {
  std::shared_ptr<PrefabTemplate> prefab;
  if (ResMgr::InstanceIfAlive()) {
    for (size_t i = 0; i < ResMgr::InstanceIfAlive()->AllPrefabs.size() && !prefab; ++i)
      if (ResMgr::InstanceIfAlive()->AllPrefabs[i].Name == name) prefab = ResMgr::InstanceIfAlive()->GetPrefab(static_cast<PrefabName>(i));
  }
  if (!prefab) {
    Log::ErrorFormat("Shop: no template {0}", name);
    return nullptr;
  }
  // The registry turns the template's component names into classes, so RegisterShopNodes has to
  // run before any node is made here.
  engine::GameObject* go = prefab->Instantiate(parent, &ComponentRegistry::Instance());
  if (go && parent) UIUtil::SetLayerRecursive(&go->transform(), parent->layer);
  return go;
}

// The handlers are assigned, not added: a second call on the same button replaces the earlier
// click and drags.
void ShopButton(engine::GameObject* button, std::function<void()> onClick, const ShopDragHandlers& drags) {
  ZEventListener* l = ZEventListener::Get(button);
  if (!l) return;
  l->OnClick = std::move(onClick);
  l->OnStartDrag = drags.start;
  l->OnDraging = drags.drag;
  l->OnStopDrag = drags.end;
}

// ---- coin node ----

void UIShopCoinNodeWidget::BindChildren() { binder.SetRoot(gameObject()); }

engine::RectTransform* UIShopCoinNodeWidget::GetRect() { return RectOf(gameObject()); }

void UIShopCoinNodeWidget::SetConfig(const ProductConfig& config) {
  // The row is kept so that GetConfig can tell the list which product this node sells.
  config_ = config;
  SetPlain(binder.Get<engine::RichText>(kCoins), std::to_string(config.coins));
  SetPlain(binder.Get<engine::RichText>(kPrice), CommodityInfoMgr::Instance().GetPriceText(config.product));
  SetIcon(binder.Get<engine::UIImage>(kIcon), ItemId::Coin);
}

// ---- gift awards and their grid ----

void UIShopGiftAwardWidget::SetAward(const PropConfig& award) {
  // There is no separate bind step for award widgets, so the root is set on each call, for new and
  // reused widgets alike.
  binder.SetRoot(gameObject());
  SetIcon(binder.Get<engine::UIImage>(kIcon), award.Type);
  const bool timed = InfiniteItemTimer::IsTimedItem(award.Type);
  engine::RichText* count = binder.Get<engine::RichText>(kCount);
  SetPlain(count, timed ? std::string() : fmt::format("x{}", award.Count));
  // Both the count and the mark are switched every time, because a grid widget may have shown the
  // other kind of award before.
  if (count) SetActive(count->gameObject(), !timed);
  SetActive(binder.Object(kInfinity), timed);
}

namespace {
// Held in the game context rather than in a static, so a new context starts from zero and measures
// its own template.
struct ShopAwardCells {
  glm::vec2 size{0.f};
};
}  // namespace

glm::vec2& ShopAwardCellSize() { return GameContext::Current().Get<ShopAwardCells>().size; }

// The widget list is a pool owned by the caller: it grows to the number of awards, is refilled on
// later calls and never shrinks. The cells are placed around the centre of the box.
void LayoutAwardGrid(engine::RectTransform* box, const std::vector<PropConfig>& awards, const std::string& prefabName,
                     std::vector<engine::Ref<UIShopGiftAwardWidget>>& widgets, glm::vec2 boxSize, glm::vec2& cellSize) {
  if (!box) return;
  const int n = static_cast<int>(awards.size());
  while (static_cast<int>(widgets.size()) < n) {
    engine::GameObject* go = MakeFromTemplate(prefabName, box->gameObject());
    UIShopGiftAwardWidget* w = go ? go->GetComponent<UIShopGiftAwardWidget>() : nullptr;
    // Without this exit a missing template would keep the loop running forever, as the pool would
    // never reach n.
    if (!w) break;
    go->transform().SetLocalScale(glm::vec3(1.f));
    // Taken from the template's own size, before any fitting scale, since the sums below apply the
    // scale themselves.
    if (cellSize == glm::vec2(0.f))
      if (auto* rt = RectOf(go)) cellSize = rt->sizeDelta();
    widgets.push_back(w->ref<UIShopGiftAwardWidget>());
  }
  const glm::vec2 cell = cellSize;
  const float w = cell.x, h = cell.y;
  // Also keeps the divisions below away from zero columns, rows or cell sides.
  if (n > 0 && w > 0 && h > 0) {
    // Cells are drawn at 0.78 of their size and the space left is split evenly into gaps; if an
    // axis has no space left, its gap becomes 0 and the scale drops until the cells fit. With a
    // box 334 wide and two columns, U is 294: cells 100 wide give gaps of (294 - 156) / 3 = 46 and
    // a scale of 0.78, while cells 200 wide give no gap and 294 / 2 / 200 = 0.735. The smaller
    // result of the two axes is used for both, so icons keep their proportions.
    const float U = boxSize.x - 40.f, V = boxSize.y - 40.f;
    const int k = std::min(n, 2);
    // One gap more than there are columns: 2 for a single award, otherwise 3.
    const int e = n < 2 ? n + 1 : 3;
    const int m = (n + 1) / 2;
    const float gx = std::max((U - 0.78f * w * k) / e, 0.f);
    const float gy = std::max((V - 0.78f * h * m) / (m + 1), 0.f);
    const float s = std::min((U - gx * e) / k / w, (V - gy * (m + 1)) / m / h);
    for (int i = 0; i < n && i < static_cast<int>(widgets.size()); ++i) {
      UIShopGiftAwardWidget* aw = widgets[i].GetAlive();
      if (!aw) continue;
      const int r = i / 2, c = i % 2;
      // Number of cells in this row, so that a half-filled last row is centred: 5 awards make 3
      // rows and the last holds 5 - 6 + 2 = 1, which lands at x = 0. In a full row with cells 100
      // wide, scale 0.78 and gap 46, the centres are at -62 and 62.
      const int u = r == m - 1 ? n - 2 * m + 2 : 2;
      const float x = s * w / 2 + gx * (1 + c) + s * w * c - (gx * (u + 1) + s * w * u) / 2;
      const float y = (gy * (m + 1) + s * h * m) / 2 - r * s * h - gy * (r + 1) - s * h / 2;
      SetActive(aw->gameObject(), true);
      aw->transform().SetLocalScale(glm::vec3(s, s, 1.f));
      if (auto* rt = RectOf(aw->gameObject())) {
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetAnchoredPosition({x, y});
      }
      aw->SetAward(awards[i]);
    }
  }
  // Widgets left from a longer award list are hidden and stay in the pool for the next call.
  for (size_t i = n; i < widgets.size(); ++i)
    if (UIShopGiftAwardWidget* aw = widgets[i].GetAlive()) SetActive(aw->gameObject(), false);
}

// ---- gift node ----

void UIShopGiftNodeWidget::BindChildren() { binder.SetRoot(gameObject()); }

engine::RectTransform* UIShopGiftNodeWidget::GetRect() { return RectOf(gameObject()); }

// Works from the stored row, so it can be called again after a language change without a new
// SetConfig.
void UIShopGiftNodeWidget::Localize() {
  SetKey(binder.Get<engine::RichText>(kTitle), config_.nameKey.value_or(std::string()));
  if (!config_.flagKey.empty()) SetKey(binder.Get<engine::RichText>(kFlagText), config_.flagKey);
}

void UIShopGiftNodeWidget::SetConfig(const ProductConfig& config) {
  // Stored before Localize runs below, which reads the title and flag keys from it.
  config_ = config;
  SetPlain(binder.Get<engine::RichText>(kCoins), std::to_string(config.coins));
  SetPlain(binder.Get<engine::RichText>(kPrice), CommodityInfoMgr::Instance().GetPriceText(config.product));
  SetActive(binder.Object(kFlag), !config.flagKey.empty());
  SetIcon(binder.Get<engine::UIImage>("bg/coins_bg/coin_go/coin_icon_img"), ItemId::Coin);
  SetIcon(binder.Get<engine::UIImage>("bg/awards_bg_rect/life_rect/life_icon_img"), ItemId::InfinityLife);
  if (auto* clock = binder.Get<engine::UIImage>(kClock); clock && ResMgr::InstanceIfAlive())
    clock->SetSprite(ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_ICON_COMMON_PROP_CLOCK));
  Localize();

  // 1-3. the duration line under the timed items
  int infinity = 0;
  // One line serves the whole box, so the last timed item in the list decides the duration; 0
  // means there is none and the line is hidden.
  if (config.timedItems)
    for (const PropConfig& t : *config.timedItems)
      if (InfiniteItemTimer::IsTimedItem(t.Type)) infinity = t.Count;
  const bool lives = config.livesSeconds > 0;
  SetActive(binder.Object(kLives), lives);
  if (lives) SetPlain(binder.Get<engine::RichText>(kLivesText), AmountText({ItemId::InfinityLife, config.livesSeconds}));
  engine::GameObject* line = binder.Object(kDuration);
  SetActive(line, infinity > 0);
  if (infinity > 0) {
    engine::RichText* text = binder.Get<engine::RichText>(kDurationText);
    // Whole hours, rounded down: 7200 seconds read "2h" and 5400 read "1h".
    SetPlain(text, fmt::format("{}h", infinity / 3600));
    engine::RectTransform* clock = RectOf(binder.Object(kClock));
    engine::RectTransform* textRect = text ? RectOf(text->gameObject()) : nullptr;
    if (clock && textRect) {
      // Centres clock and text as one group with 10 units between them. A clock 30 wide and a text
      // 50 wide make half = 45, so the clock's centre goes to -30 and the text's to 20, and the
      // group spans -45 to 45. The text must already be set, because its preferred width is
      // measured here.
      const float c = clock->sizeDelta().x * clock->transform().localScale().x;
      const float t = text->preferredWidth();
      textRect->SetSizeDelta({t, textRect->sizeDelta().y});
      const float half = (c + 10.f + t) / 2.f;
      clock->SetAnchoredPosition({c / 2.f - half, clock->anchoredPosition().y});
      textRect->SetAnchoredPosition({c + 10.f + t / 2.f - half, textRect->anchoredPosition().y});
    }
  }

  // 4. the three boxes across the awards area
  engine::RectTransform* area = RectOf(binder.Object(kAwards));
  const glm::vec2 size = area ? area->rect().size() : glm::vec2(0.f);
  const float A = size.x, B = size.y;
  // The boxes have fixed widths and the gaps take up the rest of the area. At A = 700 with lives,
  // g = (700 - 651) / 2 = 24.5, so the boxes start at 0, 283.5 and 540 and the last ends at 700;
  // without lives the single gap is 59 and the timed box starts at 393.
  propsWidth = lives ? 259.f : 334.f;
  timedWidth = lives ? 232.f : 307.f;
  livesWidth = lives ? 160.f : 0.f;
  const float g = lives ? (A - 259.f - 232.f - 160.f) / 2.f : A - 334.f - 307.f;
  // Anchors and pivot sit at the left middle, so x is the distance from the area's left edge to
  // the box's left edge.
  auto place = [B](engine::RectTransform* rt, float x, float width) {
    if (!rt) return;
    rt->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    rt->SetPivot({0.f, 0.5f});
    rt->SetAnchoredPosition({x, 0.f});
    rt->SetSizeDelta({width, B});
  };
  engine::RectTransform* props = RectOf(binder.Object(kProps));
  engine::RectTransform* timed = RectOf(binder.Object(kTimed));
  place(props, 0.f, propsWidth);
  place(timed, g + propsWidth, timedWidth);
  if (lives) place(RectOf(binder.Object(kLives)), 2 * g + propsWidth + timedWidth, livesWidth);
  engine::RectTransform* grid = RectOf(binder.Object(kTimedGrid));
  // The duration line takes its height from the grid, which hangs from the top of the box so that
  // the space stays free at the bottom.
  float gridHeight = B;
  if (infinity > 0)
    if (auto* l = RectOf(line)) gridHeight -= l->sizeDelta().y;
  if (grid) {
    grid->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    grid->SetPivot({0.5f, 1.f});
    grid->SetAnchoredPosition({0.f, 0.f});
    // The anchors stretch across the parent, so a width delta of 0 means as wide as the timed box.
    grid->SetSizeDelta({0.f, gridHeight});
  }

  // 5. the grids
  LayoutAwardGrid(props, config.props.value_or(std::vector<PropConfig>{}), awardTemplate, propWidgets_, {propsWidth, B},
                  ShopAwardCellSize());
  LayoutAwardGrid(grid, config.timedItems.value_or(std::vector<PropConfig>{}), awardTemplate, timedWidgets_,
                  {timedWidth, gridHeight}, ShopAwardCellSize());
}

// ---- remove-ads node ----

void UIShopRemoveAdsAward::SetAward(const PropConfig& award) {
  binder.SetRoot(gameObject());
  SetIcon(binder.Get<engine::UIImage>(kIcon), award.Type);
  // Infinite lives are a timed item too but get no mark here; their duration text is still shown.
  SetActive(binder.Object(kInfinity), InfiniteItemTimer::IsTimedItem(award.Type) && award.Type != ItemId::InfinityLife);
  SetPlain(binder.Get<engine::RichText>(kCount), RemoveAdsAmountText(award));
}

std::string RemoveAdsAmountText(const PropConfig& award) {
  if (award.Type == ItemId::Coin) return std::to_string(award.Count);
  if (InfiniteItemTimer::IsTimedItem(award.Type)) return AmountText(award);
  return fmt::format("x{}", award.Count);
}

// Positions come from the index, not from the number made, so a failed object leaves a gap and the
// others keep their places. In a row 600 wide, three awards are centred at 100, 300 and 500.
std::vector<engine::GameObject*> MakeAwardRow(engine::GameObject* row, const std::string& templateName, size_t count) {
  std::vector<engine::GameObject*> made;
  engine::RectTransform* rowRect = RectOf(row);
  if (!rowRect) return made;
  const float width = rowRect->rect().width;
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* go = MakeFromTemplate(templateName, row);
    engine::RectTransform* rt = RectOf(go);
    if (!rt) continue;
    rt->SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({width * (static_cast<float>(i) + 0.5f) / static_cast<float>(count), 0.f});
    made.push_back(go);
  }
  return made;
}

engine::RectTransform* UIShopRemoveAdNodeWidget::GetRect() { return RectOf(gameObject()); }

// Adds a new set of award objects under the row on every call, so it is meant to run once per
// node.
void UIShopRemoveAdNodeWidget::Init(const ShopDragHandlers& drags, int seller) {
  binder.SetRoot(gameObject());
  seller_ = seller;
  const auto& awards = ShopCatalog::RemoveAdsAwards();
  const auto row = MakeAwardRow(binder.Object(kAwards), "ui_shop_remove_ads_award_widget", awards.size());
  for (size_t i = 0; i < row.size(); ++i)
    if (auto* award = row[i]->GetComponent<UIShopRemoveAdsAward>()) award->SetAward(awards[i]);
  // The click handler holds a Ref and looks the node up when pressed, since the node may be gone
  // by then. The pay source is also read at that moment, so it can be set after Init.
  engine::Ref<UIShopRemoveAdNodeWidget> self = ref<UIShopRemoveAdNodeWidget>();
  ShopButton(binder.Object(kBuy), [self] {
    UIShopRemoveAdNodeWidget* n = self.GetAlive();
    if (!n) return;
    PlayButtonSound();
    SDKInterface::BuyProduct(IapProductId::RemoveAdsAward, n->paySource, n->seller_);
  }, drags);
}

void UIShopRemoveAdNodeWidget::Localize() { SetKey(binder.Get<engine::RichText>(kTitle), "RemoveAdsShopTittle"); }

void UIShopRemoveAdNodeWidget::RefreshPrice() {
  SetPlain(binder.Get<engine::RichText>(kPrice), CommodityInfoMgr::Instance().GetPriceText(IapProductId::RemoveAdsAward));
}

// ---- buy-pass node ----

engine::RectTransform* UIShopBuyPassNodeWidget::GetRect() { return RectOf(gameObject()); }

void UIShopBuyPassNodeWidget::Init(const ShopDragHandlers& drags) {
  binder.SetRoot(gameObject());
  engine::Ref<UIShopBuyPassNodeWidget> self = ref<UIShopBuyPassNodeWidget>();
  ShopButton(binder.Object(kButton), [self] {
    UIShopBuyPassNodeWidget* n = self.GetAlive();
    if (!n) return;
    PlayButtonSound();
    // Checked at the click, not in Init, so a pass activated in the meantime is respected: the
    // button then only makes its sound.
    if (!PDS::GetBool(K::SeasonPassState)) UIMgr::Instance().OpenView<UIViews::BuyPass>({n->paySource});
  }, drags);
}

void UIShopBuyPassNodeWidget::Localize() {
  SetKey(binder.Get<engine::RichText>(kTitle), "SeasonTittle");
  SetKey(binder.Get<engine::RichText>(kButtonText), "SeasonActivateBtn");
}

// ---- free-coins node ----

engine::RectTransform* UIShopFreeCoinNodeWidget::GetRect() { return RectOf(gameObject()); }

void UIShopFreeCoinNodeWidget::Init(UIShopWidget* widget, const ShopDragHandlers& drags) {
  binder.SetRoot(gameObject());
  // A null widget is allowed; a claim then grants the coins without the flying animation.
  widget_ = widget ? widget->ref<UIShopWidget>() : engine::Ref<UIShopWidget>();
  engine::Ref<UIShopFreeCoinNodeWidget> self = ref<UIShopFreeCoinNodeWidget>();
  ShopButton(binder.Object(kFree), [self] {
    UIShopFreeCoinNodeWidget* n = self.GetAlive();
    if (!n) return;
    PlayButtonSound();
    if (SDKInterface::IsNetworkReachable()) {
      n->Claim();
    } else if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
      root->ShowToast("OfflineDesc", true);
    }
  }, drags);
  // This only starts the video. The coins follow when OnRewardedVideoOver reports the same
  // placement.
  ShopButton(binder.Object(kVideo), [] { SDKInterface::PlayRewardedVideo(kPlacement); }, drags);
  SetPlain(binder.Get<engine::RichText>(kAmount), std::to_string(kCoins));
  SetIcon(binder.Get<engine::UIImage>("conis_bg/coin_icon_img"), ItemId::Coin);
}

void UIShopFreeCoinNodeWidget::Localize() {
  SetKey(binder.Get<engine::RichText>(kFreeText), "FreeCoinBtn");
  SetKey(binder.Get<engine::RichText>(kVideoText), "FreeCoinBtn");
  Refresh();
}

// The start value of -1000 lets the first tick refresh at once. After a refresh at 12.0, a tick at
// 12.9 does nothing and one at 13.0 refreshes again.
void UIShopFreeCoinNodeWidget::Tick() {
  const float now = engine::Time::time();
  if (now - lastRefresh_ < 1.f) return;
  lastRefresh_ = now;
  Refresh();
}

// The cooldown comes first, then the free claim while the count is 0, then the video. With 90
// seconds left the node waits with a countdown; with none left and a count of 2 it offers the
// video if one is ready, and otherwise waits with the no-ads text.
void UIShopFreeCoinNodeWidget::Refresh() {
  const double secs = ShopCatalog::GetFreeCoinSeconds();
  const bool ready = SDKInterface::IsRewardedReady(kPlacement);
  const int count = PDS::GetInt(K::ShopFreeCoinCount);
  engine::RichText* wait = binder.Get<engine::RichText>(kWaitText);
  if (secs > 0) {
    if (wait) GameUtil::SetCountdownText(wait, static_cast<float>(secs));
  } else if (!ready) {
    SetKey(wait, "FreeCoinNoAds");
  }
  if (secs > 0) state_ = State::Waiting;
  else if (count <= 0) state_ = State::Free;
  else state_ = ready ? State::Video : State::Waiting;
  SetActive(binder.Object(kFree), state_ == State::Free);
  SetActive(binder.Object(kVideo), state_ == State::Video);
  SetActive(binder.Object(kWait), state_ == State::Waiting);
}

void UIShopFreeCoinNodeWidget::OnRewardedVideoOver(const std::string& placement) {
  if (placement == kPlacement) Claim();
}

// Does not test the cooldown or the state itself: the free button and the finished video decide
// when it runs. The claim is recorded before the event and Refresh, because Refresh reads the new
// count and cooldown to pick the next button.
void UIShopFreeCoinNodeWidget::Claim() {
  UserDataMgr::AddItem(ItemId::Coin, kCoins, ItemChangeReason::Shop, false, true);
  ShopCatalog::RecordFreeCoinClaim();
  if (UIShopWidget* w = widget_.GetAlive()) w->FlyCoins(kCoins);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshShopHint);
  Refresh();
}

void RegisterShopNodes(ComponentRegistry& registry) {
  // One name stands for the whole group, so repeated calls do nothing; new node classes belong in
  // this same function.
  if (registry.Has("UIShopCoinNodeWidget")) return;
  registry.Register<UIShopCoinNodeWidget>("UIShopCoinNodeWidget");
  // Registered as a field so that a gift template can name its own award widget in place of the
  // default.
  registry.Register<UIShopGiftNodeWidget>("UIShopGiftNodeWidget").Field("awardTemplate", &UIShopGiftNodeWidget::awardTemplate);
  registry.Register<UIShopGiftAwardWidget>("UIShopGiftAwardWidget");
  registry.Register<UIShopRemoveAdNodeWidget>("UIShopRemoveAdNodeWidget");
  registry.Register<UIShopRemoveAdsAward>("UIShopRemoveAdsAward");
  registry.Register<UIShopBuyPassNodeWidget>("UIShopBuyPassNodeWidget");
  registry.Register<UIShopFreeCoinNodeWidget>("UIShopFreeCoinNodeWidget");
}
