/*
 * Declares a small hierarchy in which a shared base runs the whole revive flow and two concrete
 * views supply the differences. The binder classes map fixed child paths to typed accessors, the
 * base builds its behaviour on them, and each view adds its own children and its own ApplyRevive.
 * The controllers connect a view to game events for as long as it is visible. Level state is not
 * kept here but read through LevelRevivePort, apart from the few values a view holds for one
 * showing.
 */
#pragma once
// The popups of a lost level: time up (ViewIds::TimeUp, ui_time_up.json) and no move
// (ViewIds::NoMove, ui_no_move.json). Each offers one revive for coins or a rewarded video; the
// close button steps through the hint panels (LoseHintRotator) and gives up after the last.
//
// Both share UILostLevelPopup: the panel and its difficulty sprites, the lose nodes, the hint
// panels, the pay and video buttons and the give-up. The time-up popup adds the revive seconds and
// their fly-in (UITimeUpShow); the no-move popup's revive shuffles the board.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Args.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "platform/IapProduct.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/CupMultiplierSlot.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/levels/LevelRevivePort.h"
#include "src/player/items/ItemChangeReason.h"
#include "src/ui/level/popups/LoseHintRotator.h"
#include "src/ui/level/popups/PopupSupport.h"
#include "src/ui/level/popups/UIGameLoseNode.h"
#include "src/ui/level/popups/UITimeUpShow.h"

class ITopWidget;
class UIHorizonScrollWidget;

// The children both popups bind.
class UILostLevelPopupBinder : public UIDifficultyPopup {
 public:
  // Paths are relative to the popup's root and must match the names in the layout letter for
  // letter, odd spellings included. Renaming a parent there means changing each path below it.
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kCloseImg = "main_rect/close_btn/close_img";
  static constexpr const char* kInner = "main_rect/inner_img";
  static constexpr const char* kLose = "main_rect/inner_img/lose_rect";
  static constexpr const char* kLoseDesc = "main_rect/inner_img/lose_rect/lose_desc_tmpu";
  static constexpr const char* kLoseContent = "main_rect/inner_img/lose_rect/lose_content_rect";
  static constexpr const char* kCup = "main_rect/inner_img/cup_multiple_rect";
  static constexpr const char* kCupDesc = "main_rect/inner_img/cup_multiple_rect/cup_multiple_desc_tmpu";
  static constexpr const char* kCupPos = "main_rect/inner_img/cup_multiple_rect/cup_multiper_pos_rect";
  static constexpr const char* kPay = "main_rect/btns/pay_btn";
  static constexpr const char* kPayPrice = "main_rect/btns/pay_btn/pay_price_go";
  static constexpr const char* kPrice = "main_rect/btns/pay_btn/pay_price_go/price_tmpu";
  static constexpr const char* kPayFree = "main_rect/btns/pay_btn/pay_free_go";
  static constexpr const char* kAd = "main_rect/btns/ad_btn";
  static constexpr const char* kAdText = "main_rect/btns/ad_btn/ad_tmpu";
  static constexpr const char* kTop = "top_rect";
  static std::vector<BindPath> CommonPaths();

  // The accessors can give null when a child is missing, so the code checks the result before
  // using it.
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>(kMain); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>(kTitle); }
  engine::GameObject* close_btn() { return BindObject(kClose); }
  engine::UIImage* close_img() { return Bind<engine::UIImage>(kCloseImg); }
  engine::UIImage* inner_img() { return Bind<engine::UIImage>(kInner); }
  engine::RectTransform* lose_rect() { return Bind<engine::RectTransform>(kLose); }
  engine::RichText* lose_desc_tmpu() { return Bind<engine::RichText>(kLoseDesc); }
  engine::RectTransform* lose_content_rect() { return Bind<engine::RectTransform>(kLoseContent); }
  engine::RectTransform* cup_multiple_rect() { return Bind<engine::RectTransform>(kCup); }
  engine::RichText* cup_multiple_desc_tmpu() { return Bind<engine::RichText>(kCupDesc); }
  engine::RectTransform* cup_multiper_pos_rect() { return Bind<engine::RectTransform>(kCupPos); }
  engine::GameObject* pay_btn() { return BindObject(kPay); }
  engine::GameObject* pay_price_go() { return BindObject(kPayPrice); }
  engine::RichText* price_tmpu() { return Bind<engine::RichText>(kPrice); }
  engine::GameObject* pay_free_go() { return BindObject(kPayFree); }
  engine::GameObject* ad_btn() { return BindObject(kAd); }
  engine::RichText* ad_tmpu() { return Bind<engine::RichText>(kAdText); }
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>(kTop); }
};

// Holds the flow common to both popups. A subclass answers the protected questions below and
// implements ApplyRevive; if it overrides OnInit, OnOpen, OnRefresh or OnClose, it must also call
// the version here.
class UILostLevelPopup : public UILostLevelPopupBinder {
 public:
  UILostLevelPopup();
  void OnInit() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  void OnTick() override;

  // The next three are called by the controller's event handlers, and the click methods after them
  // by the buttons bound in OnInit.
  void OnVideoAdOver(const std::string& placement);
  void OnPaySuccess(int product, int seller);
  void OnScrollEmpty(UIHorizonScrollWidget* carousel);
  void OnCloseClick();
  void OnPayClick();
  void OnVideoClick();
  void TrackRevive(const std::string& failType);
  // Gives the player what the popup promises, resumes the level and closes the view. It does no
  // charging, tracking or counting: callers do that around it, so it must not be used as a
  // shortcut for a paid revive.
  virtual void ApplyRevive() = 0;

  const LoseHintRotator& rotator() const { return rotator_; }
  // The cup race's multiplier bar in cup_multiper_pos_rect (a child of this popup); none without.
  ICupMultiplierBar* cupBar() const { return cupBar_; }
  // The coins bar under top_rect; none when its template is missing.
  ITopWidget* topBar() const;
  // Filled by RefreshLoseNodes from loseList_, so it is current from OnOpen on.
  const std::vector<UIGameLoseNode*>& loseNodes() const { return loseNodes_; }
  // Whether the video button was shown at the last opening, not whether an ad is ready now.
  bool videoOffered() const { return videoOffered_; }

 protected:
  // What tells the two popups apart.
  virtual ViewId Id() const = 0;
  // Called once, during OnInit, so the child must be bound by then.
  virtual engine::RectTransform* FirstHint() = 0;
  virtual const char* TitleKey() const = 0;
  // Names the ad slot. It is used to ask for readiness, to play the video and to recognise its end
  // event, so it must return the same text each time.
  virtual const char* Placement() const = 0;
  virtual const char* FailType() const = 0;
  // Read at opening for the label and again at the click for the charge.
  virtual int Price() const = 0;
  // Picks the look of the pay button only; the click still charges Price().
  virtual bool FreeFace() const = 0;
  virtual bool VideoAllowed() const = 0;
  virtual ItemChangeReason SpendReason() const = 0;
  virtual PaySource ShopSource() const = 0;
  virtual ReviveWay CoinWay() const = 0;
  virtual ReviveWay VideoWay() const = 0;
  // The season pass page's look: the shuffle look in the no-move popup, the time look otherwise.
  virtual bool SweepLook() const { return false; }

  // Looked up at each call, so no view stores a reference to the level between openings.
  LevelRevivePort& level() const { return Port<LevelRevivePort>::Get(); }
  void RefreshLoseNodes();
  void PlacePanel();

  // What the player would lose by giving up, fetched in OnOpen. An empty list also removes the
  // lose panel from the hint steps.
  std::vector<LoseShowEntry> loseList_;

 private:
  std::vector<UIGameLoseNode*> loseNodes_;
  LoseHintRotator rotator_;
  ICupMultiplierBar* cupBar_ = nullptr;
  // Empty when the template or its component is missing, and also once the widget is destroyed, so
  // it goes through GetAlive() at each use.
  engine::Ref<UIHorizonScrollWidget> carousel_;
  ITopWidget* topBar_ = nullptr;  // a component of topBarObject_, read only while that lives
  engine::Ref<engine::GameObject> topBarObject_;
  bool videoOffered_ = false;
};

// ---- time up ----

class UITimeUpViewBinder : public UILostLevelPopup {
 public:
  // The clock is this popup's first hint panel. The fly-in node is created under show_time_rect,
  // beside time_tmpu, so both share one space and the node's move ends at that rect's (0, 0).
  static constexpr const char* kClock = "main_rect/inner_img/clock_rect";
  static constexpr const char* kShowTime = "main_rect/inner_img/clock_rect/clock/show_time_rect";
  static constexpr const char* kTime = "main_rect/inner_img/clock_rect/clock/show_time_rect/time_tmpu";
  static constexpr const char* kExtraPos = "main_rect/extra_time_pos_rect";
  static std::vector<BindPath> AllPaths();

  engine::RectTransform* clock_rect() { return Bind<engine::RectTransform>(kClock); }
  engine::RectTransform* show_time_rect() { return Bind<engine::RectTransform>(kShowTime); }
  engine::RichText* time_tmpu() { return Bind<engine::RichText>(kTime); }
  engine::RectTransform* extra_time_pos_rect() { return Bind<engine::RectTransform>(kExtraPos); }
};

// Adds time to the level. OnOpen fetches the seconds, OpenAnimation presents them and ApplyRevive
// grants them, so a change to one of these steps usually concerns the other two.
class UITimeUpView : public UITimeUpViewBinder {
 public:
  void OnInit() override;
  void OnOpen() override;
  engine::Routine OpenAnimation() override;
  void OnClose() override;
  void ApplyRevive() override;

  int reviveSeconds() const { return reviveSeconds_; }
  int extraSeconds() const { return extraSeconds_; }
  UITimeUpShow* showNode() const { return show_.GetAlive(); }

 protected:
  ViewId Id() const override;
  engine::RectTransform* FirstHint() override { return clock_rect(); }
  const char* TitleKey() const override { return "TimeUpTittle"; }
  const char* Placement() const override { return "v_lv_revive_add_time"; }
  const char* FailType() const override { return "no_time"; }
  int Price() const override { return level().GetRevivePrice(); }
  // A negative count marks a pending free revive. At -1 the free face shows and no video is
  // offered; at 0 or more the price shows and the video may appear. This test and VideoAllowed()
  // must stay opposites.
  bool FreeFace() const override { return level().GetPaidReviveCount() < 0; }
  bool VideoAllowed() const override { return level().GetPaidReviveCount() >= 0; }
  ItemChangeReason SpendReason() const override { return ItemChangeReason::ReviveAddTime; }
  PaySource ShopSource() const override { return PaySource::RevieveTime; }
  ReviveWay CoinWay() const override { return ReviveWay::CoinTime; }
  ReviveWay VideoWay() const override { return ReviveWay::VideoTime; }

 private:
  engine::Routine FlyIn();
  // The starting values hold until the first OnOpen; 120 matches the "+120" text set in OnInit,
  // and 0 extra seconds means no fly-in.
  int reviveSeconds_ = 120, extraSeconds_ = 0;
  engine::Ref<UITimeUpShow> show_;
};

class TimeUpViewController : public ViewController<UITimeUpView> {
 public:
  // Runs the base handling first, then subscribes or unsubscribes the view that GetView() returns.
  void OnVisibleChanged(bool visible) override;
};

// ---- no move ----

class UINoMoveViewBinder : public UILostLevelPopup {
 public:
  // Here time_tmpu belongs to add_time_rect, unlike the child of the same name in the time-up
  // popup. OnOpen hides that part, so its text is not seen.
  static constexpr const char* kSweep = "main_rect/inner_img/sweep_rect";
  static constexpr const char* kAddTime = "main_rect/inner_img/sweep_rect/add_time_rect";
  static constexpr const char* kAddTimeText = "main_rect/inner_img/sweep_rect/add_time_rect/clock/time_tmpu";
  static constexpr const char* kNoTime = "main_rect/inner_img/sweep_rect/no_time_rect";
  static constexpr const char* kDesc = "main_rect/inner_img/sweep_rect/desc_tmpu";
  static std::vector<BindPath> AllPaths();

  engine::RectTransform* sweep_rect() { return Bind<engine::RectTransform>(kSweep); }
  engine::RectTransform* add_time_rect() { return Bind<engine::RectTransform>(kAddTime); }
  engine::RichText* time_tmpu() { return Bind<engine::RichText>(kAddTimeText); }
  engine::RectTransform* no_time_rect() { return Bind<engine::RectTransform>(kNoTime); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>(kDesc); }
};

// The no-move revive always costs the first price of the table and never uses the pending free
// revive, so the button always shows that price (never the free face).
class UINoMoveView : public UINoMoveViewBinder {
 public:
  // Binds this popup's children before the base setup, which needs sweep_rect as the first hint.
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void ApplyRevive() override;

 protected:
  ViewId Id() const override;
  engine::RectTransform* FirstHint() override { return sweep_rect(); }
  const char* TitleKey() const override { return "NoMoveTittle"; }
  const char* Placement() const override { return "v_lv_revive_shuffle"; }
  const char* FailType() const override { return "no_move"; }
  // The first entry of the revive price table, or 0 when the table is empty. It does not grow with
  // the number of revives, unlike the time-up price, which the level port supplies.
  int Price() const override;
  bool FreeFace() const override { return false; }
  // No limit of its own, so the button depends only on an ad being ready.
  bool VideoAllowed() const override { return true; }
  ItemChangeReason SpendReason() const override { return ItemChangeReason::ReviveShuffle; }
  PaySource ShopSource() const override { return PaySource::ReviveShuffle; }
  ReviveWay CoinWay() const override { return ReviveWay::CoinShuffle; }
  ReviveWay VideoWay() const override { return ReviveWay::VideoShuffle; }
  // Chooses the shuffle look for the season pass page in the carousel.
  bool SweepLook() const override { return true; }
};

class NoMoveViewController : public ViewController<UINoMoveView> {
 public:
  void OnVisibleChanged(bool visible) override;
};

// Call once at startup with the registry from which the popup layouts are built.
void RegisterRevivePopups(ComponentRegistry& registry);
