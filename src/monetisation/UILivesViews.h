#pragma once
// The two popups that refill lives:
//  - UIBuyLivesView (ViewId BuyLives): a full refill for coins, one life for a rewarded video, the
//    lives that team mates sent, and at times a paid life pack (UIPayLifeScrollNode) in its offer
//    carousel. Opened with [return ViewId, that view's open arguments...]; whenever it closes
//    itself it reopens the return view with those arguments.
//  - UIFreeLivesView (ViewId FreeLives): one row (UIFreeLifeNode) per team-life mail. A claim
//    completes the mail and flies a heart to the home page's lives icon, where the life arrives.
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Args.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/ScrollRect.h"
#include "platform/IapProduct.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/view/ViewParams.h"
#include "src/player/items/ItemId.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/ViewIdFwd.h"
#include "src/ui/widgets/UIHorizonScrollWidget.h"

class ComponentRegistry;

// The paid life pack as a page of the buy-lives carousel.
class UIPayLifeScrollNode : public engine::Component, public IHorizonScrollNode {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kLives = "infinity_life_rect/infinity_life_tmpu";
  static constexpr const char* kCoins = "coin_rect/coin_tmpu";
  static constexpr const char* kPay = "pay_btn";
  static constexpr const char* kPrice = "pay_btn/price_tmpu";

  // Binds the pack: PayLife..PayLife3 take their lives and coins from the table, any other product 0.
  void SetProduct(IapProductId product);
  // Who sells the pack (the buy-lives view's seller id).
  void SetSeller(int seller) { seller_ = seller; }
  IapProductId product() const { return product_; }
  int livesSeconds() const { return livesSeconds_; }
  int coins() const { return coins_; }
  // The pack's contents in grant order: infinite lives, then coins (each when above 0).
  std::vector<PropConfig> Contents() const;

  engine::RectTransform* GetRect() override;
  void Localize() override {}
  void Setup(UIHorizonScrollWidget* widget, DragHandler onStartDrag, DragHandler onDrag, DragHandler onStopDrag) override;
  void Close() override {}
  // Grants the pack for its own product, opens the Awards view and leaves the carousel.
  void OnPaySuccess(int iapProductId, int seller) override;
  void OnVideoAdOver(const std::string&) override {}

  ChildBinder binder;

 protected:
  void OnDestroy() override { binder.Forget(); }

 private:
  void Refresh();
  IapProductId product_ = IapProductId::None;
  int livesSeconds_ = 0;
  int coins_ = 0;
  int seller_ = 0;
  engine::Ref<UIHorizonScrollWidget> carousel_;
};

class UIBuyLivesView : public UIViewBase {
 public:
  static constexpr const char* kBgClose = "bg_close_go";
  static constexpr const char* kPanel = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kLifeCount = "main_rect/life_rect/life/life_txt";
  static constexpr const char* kTime = "main_rect/life_rect/time_tmpu";
  static constexpr const char* kFull = "main_rect/life_rect/full_tmpu";
  static constexpr const char* kBuy = "main_rect/buy_btn";
  static constexpr const char* kBuyText = "main_rect/buy_btn/price_tmpu";
  static constexpr const char* kFree = "main_rect/free_btn";
  static constexpr const char* kFreeText = "main_rect/free_btn/free_tmpu";
  static constexpr const char* kFreeLife = "main_rect/free_life_btn";
  static constexpr const char* kFreeLifeText = "main_rect/free_life_btn/free_life_tmpu";
  static constexpr const char* kFreeLifeHint = "main_rect/free_life_btn/hint/free_life_hint_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static constexpr const char* kPlacement = "v_get_life";
  static constexpr int kRefillCost = 900;
  static constexpr int kLifePackRest = 10800;  // seconds between a life-pack purchase and the next offer
  static constexpr float kRefreshPeriod = 0.1f;

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  void OnTick() override;

  // Where the view returns when it closes itself (0: nowhere), with that view's open arguments.
  void SetReturn(ViewId view, engine::Args args);
  ViewId returnView() const { return returnView_; }
  const engine::Args& returnArgs() const { return returnArgs_; }
  // Closes the view and opens the return view with its arguments.
  void CloseAndReturn();

  // The life pack for the player's spending: PayLife3 above 10, PayLife2 above 0, else PayLife.
  static IapProductId LifePackFor(float totalPay);
  // The life pack is offered (its strategy row holds and the last one was bought 3 h ago or more).
  static bool IsLifePackDue();

  void RefreshLives();
  void OnBuyClick();
  void OnFreeClick();
  void OnFreeLifeClick();
  void OnVideoAdOver(const std::string& placement);
  void OnAddProp(int item);
  void OnPaySuccess(IapProductId product, int seller);
  void OnScrollEmpty(UIHorizonScrollWidget* carousel);

  UIHorizonScrollWidget* carousel() const { return carousel_.GetAlive(); }
  UIPayLifeScrollNode* lifePack() const { return lifePack_.GetAlive(); }
  int sellerId() const { return seller_; }

 private:
  void PlacePanel();
  engine::Routine FreeLifeTask();

  ViewId returnView_ = ViewId{};  // None
  engine::Args returnArgs_;
  engine::Ref<engine::RectTransform> buyRect_;
  glm::vec2 buyPosition_{0.f};
  engine::Ref<UIHorizonScrollWidget> carousel_;
  engine::Ref<UIPayLifeScrollNode> lifePack_;
  std::vector<IHorizonScrollNode*> nodes_;
  float lastRefresh_ = -1.f;
  int seller_ = 0;
};

class BuyLivesViewController : public ParamsViewController<UIBuyLivesView, UIViews::BuyLives> {
 public:
  ~BuyLivesViewController() override;
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};

// One team-life mail in the free-lives list.
class UIFreeLifeNode : public engine::Component {
 public:
  static constexpr const char* kHeart = "heart_rect";
  static constexpr const char* kSender = "sender_name_tmpu";
  static constexpr const char* kDesc = "help_desc_tmpu";
  static constexpr const char* kAdd = "add_btn";
  static constexpr const char* kAddText = "add_btn/add_tmpu";

  void Bind() { binder.SetRoot(gameObject()); }
  void Localize();
  ChildBinder binder;

 protected:
  void OnDestroy() override { binder.Forget(); }
};

class UIFreeLivesView : public UIViewBase {
 public:
  static constexpr const char* kBgClose = "bg_close_go";
  static constexpr const char* kPanel = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kTotalDesc = "main_rect/total_lives/total_lives_desc_tmpu";
  static constexpr const char* kTotal = "main_rect/total_lives/total_lives_tmpu";
  static constexpr const char* kScroll = "main_rect/lives_sr";
  static constexpr const char* kViewport = "main_rect/lives_sr/viewport";
  static constexpr const char* kContent = "main_rect/lives_sr/viewport/lives_content_rect";
  static constexpr const char* kFlyLayer = "fly_heart_rect";
  static constexpr float kRowGap = 10.f;
  static constexpr float kFlyDuration = 0.5f;

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  void OnOpen() override;
  void OnRefresh() override;

  // One row per team-life mail, in mail order; rows beyond the mails are hidden.
  void RefreshRows();
  // Claims the life of mail `index` (nothing but a hint when the lives are full).
  void Claim(int index);

  // The home page's lives icon: its screen point and its size on screen; none when the main view,
  // its home page or its top bar is missing.
  struct LifeTarget {
    glm::vec2 screenPoint{0.f};
    glm::vec2 size{0.f};
  };
  std::optional<LifeTarget> _getLifePosAndScale();

  glm::vec2 rowSize() const { return rowSize_; }
  const std::vector<engine::Ref<UIFreeLifeNode>>& rows() const { return rows_; }
  size_t pooledHearts() const { return heartPool_.size(); }
  // Books the life of a give-life mail with the mark that the mail paid it (one write); false
  // (nothing booked) for a mail paid already.
  static bool PayMailLife(const std::string& mailId);

 private:
  engine::Routine ClaimTask(std::string mailId, engine::Ref<UIFreeLifeNode> row);
  engine::Routine FlyHeart(engine::Ref<UIFreeLifeNode> row);
  engine::GameObject* TakeHeart();

  glm::vec2 rowSize_{0.f};
  std::vector<engine::Ref<UIFreeLifeNode>> rows_;
  std::deque<engine::Ref<engine::GameObject>> heartPool_;
};

class FreeLivesViewController : public ViewController<UIFreeLivesView> {};

void RegisterLivesViews(ComponentRegistry& registry);
