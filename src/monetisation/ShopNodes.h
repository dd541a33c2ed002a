#pragma once
// The nodes of the shop list, each a small template of its own:
//  - product nodes (IShopProductNode): the coin node of a coin pack, the gift node (normal or
//    purple) of a gift pack with its awards in a two-column grid;
//  - the remove-ads node with its award row, the buy-pass node and the free-coins node.
// Every node's buttons hand their drags to the shop widget, so the list scrolls from anywhere.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/monetisation/ShopCatalog.h"

class UIShopWidget;

// Start, drag and end of one drag, as the nodes pass them on.
struct ShopDragHandlers {
  std::function<void(engine::PointerEventData&)> start, drag, end;
};

// A child made from a catalogue template by its name, on its parent's render layer; none (and a
// log line) when the template is missing.
engine::GameObject* MakeFromTemplate(const std::string& name, engine::GameObject* parent);

// `count` objects made from the template under `row`, spread evenly across its width (centres at
// (i + 0.5) / count of it), in order; an object that could not be made is left out.
std::vector<engine::GameObject*> MakeAwardRow(engine::GameObject* row, const std::string& templateName, size_t count);
// An award's amount in the remove-ads rows: the plain count for coins, the duration text for timed
// items, "x{count}" otherwise.
std::string RemoveAdsAmountText(const PropConfig& award);

// Listens to clicks and drags of a button node: the click runs `onClick`, drags go to `drags`.
void ShopButton(engine::GameObject* button, std::function<void()> onClick, const ShopDragHandlers& drags);

class IShopProductNode {
 public:
  virtual ~IShopProductNode() = default;
  virtual void BindChildren() = 0;
  virtual void Localize() = 0;
  virtual const ProductConfig& GetConfig() const = 0;
  virtual void SetConfig(const ProductConfig& config) = 0;
  virtual engine::RectTransform* GetRect() = 0;
  virtual engine::GameObject* GetBuyButton() = 0;
};

class UIShopCoinNodeWidget : public engine::Component, public IShopProductNode {
 public:
  static constexpr const char* kCoins = "conis_bg/coins_tmpu";
  static constexpr const char* kBuy = "conis_bg/buy_btn";
  static constexpr const char* kPrice = "conis_bg/buy_btn/price_tmpu";
  static constexpr const char* kIcon = "conis_bg/coin_icon_img";

  void BindChildren() override;
  void Localize() override {}
  const ProductConfig& GetConfig() const override { return config_; }
  void SetConfig(const ProductConfig& config) override;
  engine::RectTransform* GetRect() override;
  engine::GameObject* GetBuyButton() override { return binder.Object(kBuy); }
  ChildBinder binder;

 private:
  ProductConfig config_;
};

// One award of a gift grid: the item's icon, "x{count}" or the infinity mark of a timed item.
class UIShopGiftAwardWidget : public engine::Component {
 public:
  static constexpr const char* kIcon = "icon_img";
  static constexpr const char* kCount = "count_tmpu";
  static constexpr const char* kInfinity = "infinity_go";
  void SetAward(const PropConfig& award);
  ChildBinder binder;
};

// Lays out `awards` as a two-column grid of award widgets made from `prefabName` under `box`
// (the gift node's boxes and the newbie-gift view share it). The first widget made while
// `cellSize` is zero fixes it.
void LayoutAwardGrid(engine::RectTransform* box, const std::vector<PropConfig>& awards, const std::string& prefabName,
                     std::vector<engine::Ref<UIShopGiftAwardWidget>>& widgets, glm::vec2 boxSize, glm::vec2& cellSize);
// The gift nodes' cell size, one per game context (zero until their first award widget).
glm::vec2& ShopAwardCellSize();

class UIShopGiftNodeWidget : public engine::Component, public IShopProductNode {
 public:
  static constexpr const char* kTitle = "bg/gift_tittle_tmpu";
  static constexpr const char* kCoins = "bg/coins_bg/coin_go/coin_count_tmpu";
  static constexpr const char* kAwards = "bg/awards_bg_rect";
  static constexpr const char* kProps = "bg/awards_bg_rect/prop_rect";
  static constexpr const char* kTimed = "bg/awards_bg_rect/pre_prop_rect";
  static constexpr const char* kTimedGrid = "bg/awards_bg_rect/pre_prop_rect/pre_prop_content_rect";
  static constexpr const char* kDuration = "bg/awards_bg_rect/pre_prop_rect/pre_prop_infinity_time_rect";
  static constexpr const char* kClock = "bg/awards_bg_rect/pre_prop_rect/pre_prop_infinity_time_rect/pre_prop_infinity_time_clock_rect";
  static constexpr const char* kDurationText = "bg/awards_bg_rect/pre_prop_rect/pre_prop_infinity_time_rect/pre_prop_infinity_time_tmpu";
  static constexpr const char* kLives = "bg/awards_bg_rect/life_rect";
  static constexpr const char* kLivesText = "bg/awards_bg_rect/life_rect/life_tmpu";
  static constexpr const char* kBuy = "bg/buy_btn";
  static constexpr const char* kPrice = "bg/buy_btn/buy_price_tmpu";
  static constexpr const char* kFlag = "bg/off_flag_go";
  static constexpr const char* kFlagText = "bg/off_flag_go/off_tmpu";

  // The award widget's template (set on the node's template).
  std::string awardTemplate = "ui_shop_gift_award_widget";

  void BindChildren() override;
  void Localize() override;
  const ProductConfig& GetConfig() const override { return config_; }
  void SetConfig(const ProductConfig& config) override;
  engine::RectTransform* GetRect() override;
  engine::GameObject* GetBuyButton() override { return binder.Object(kBuy); }
  ChildBinder binder;
  // Read by tests: the boxes' widths and x positions of the last layout.
  float propsWidth = 0, timedWidth = 0, livesWidth = 0;

 private:
  ProductConfig config_;
  std::vector<engine::Ref<UIShopGiftAwardWidget>> propWidgets_, timedWidgets_;
};

class UIShopRemoveAdsAward : public engine::Component {
 public:
  static constexpr const char* kIcon = "icon_img";
  static constexpr const char* kInfinity = "icon_img/infinity_go";
  static constexpr const char* kCount = "count_tmpu";
  void SetAward(const PropConfig& award);
  ChildBinder binder;
};

class UIShopRemoveAdNodeWidget : public engine::Component {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kTitle = "bg_img/tittle_tmpu";
  static constexpr const char* kBuy = "bg_img/buy_btn";
  static constexpr const char* kPrice = "bg_img/buy_btn/price_tmpu";
  static constexpr const char* kAwards = "bg_img/awards_rect";

  void Init(const ShopDragHandlers& drags, int seller);
  void Localize();
  void RefreshPrice();
  engine::RectTransform* GetRect();
  PaySource paySource = PaySource::UnKnown;
  ChildBinder binder;

 private:
  int seller_ = 0;
};

class UIShopBuyPassNodeWidget : public engine::Component {
 public:
  static constexpr const char* kTitle = "bg/tittle_tmpu";
  static constexpr const char* kButton = "bg/activate_btn";
  static constexpr const char* kButtonText = "bg/activate_btn/activate_tmpu";

  void Init(const ShopDragHandlers& drags);
  void Localize();
  engine::RectTransform* GetRect();
  PaySource paySource = PaySource::UnKnown;
  ChildBinder binder;
};

class UIShopFreeCoinNodeWidget : public engine::Component {
 public:
  static constexpr int kCoins = 80;
  static constexpr const char* kPlacement = "v_free_coin";
  static constexpr const char* kAmount = "conis_bg/coins_tmpu";
  static constexpr const char* kFree = "conis_bg/buy_btn";
  static constexpr const char* kFreeText = "conis_bg/buy_btn/price_tmpu";
  static constexpr const char* kHint = "conis_bg/buy_btn/hint_go";
  static constexpr const char* kWait = "conis_bg/wait_btn";
  static constexpr const char* kWaitText = "conis_bg/wait_btn/wait_tmpu";
  static constexpr const char* kVideo = "conis_bg/ad_btn";
  static constexpr const char* kVideoText = "conis_bg/ad_btn/ad_tmpu";
  enum class State { Free, Video, Waiting };

  void Init(UIShopWidget* widget, const ShopDragHandlers& drags);
  void Localize();
  // At most once a second of engine time.
  void Tick();
  void Refresh();
  void OnRewardedVideoOver(const std::string& placement);
  void Claim();
  engine::RectTransform* GetRect();
  State state() const { return state_; }
  ChildBinder binder;

 private:
  engine::Ref<UIShopWidget> widget_;
  float lastRefresh_ = -1000.f;
  State state_ = State::Waiting;
};

// The node classes, for their templates.
void RegisterShopNodes(ComponentRegistry& registry);
