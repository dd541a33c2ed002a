#pragma once
// The season pass as a page of an in-level offer carousel (the time-up and no-move popups): the
// pass's title, an award picture and description in the time look (time-up) or the shuffle look
// (no-move), and the activate button, which opens the pass offer (ViewId BuyPass) with the page's
// PaySource. Once the pass is bought the page removes itself from its carousel.
//
//   IHorizonScrollNode* page = Port<PassOfferPages>::Get().MakePassPage(parent, PaySource::BottomBannerSlotFull, false);
//
// Template: assets/templates/widgets/ui_buy_pass_scroll_node.json.
#include <string>

#include "platform/IapProduct.h"
#include "src/core/view/ChildBinder.h"
#include "src/ui/widgets/GiftOfferPages.h"
#include "src/ui/widgets/UIHorizonScrollWidget.h"

class ComponentRegistry;

class UIBuyPassScrollNodeBinder : public engine::Component {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kAwardTime = "award_time_go";
  static constexpr const char* kAwardSweep = "award_sweep_go";
  static constexpr const char* kDesc = "desc_tmpu";
  static constexpr const char* kPay = "pay_btn";
  static constexpr const char* kPrice = "pay_btn/price_tmpu";
  static constexpr const char* kTitle = "tittle_tmpu";
  static constexpr const char* kPaths[] = {kBg, kAwardTime, kAwardSweep, kDesc, kPay, kPrice, kTitle};

  ChildBinder binder;

 protected:
  void OnDestroy() override { binder.Forget(); }
};

class UIBuyPassScrollNode : public UIBuyPassScrollNodeBinder, public IHorizonScrollNode {
 public:
  void Bind();
  void SetPaySource(PaySource source) { source_ = source; }
  PaySource paySource() const { return source_; }
  void SetSweepVariant(bool sweep);
  bool sweepVariant() const { return sweep_; }
  void OnClick();

  engine::RectTransform* GetRect() override;
  void Localize() override;
  void Setup(UIHorizonScrollWidget* widget, DragHandler onStartDrag, DragHandler onDrag, DragHandler onStopDrag) override;
  void Close() override {}
  void OnPaySuccess(int iapProductId, int seller) override;
  void OnVideoAdOver(const std::string&) override {}

 private:
  engine::Ref<UIHorizonScrollWidget> carousel_;
  engine::Ref<engine::RectTransform> rect_;
  bool sweep_ = false;
  PaySource source_ = PaySource::BottomBannerSlotFull;
};

// Makes the pass page for the in-level carousels while the season runs and the pass is not bought
// (events_progress::Install makes it in the game context).
class PassPageMaker : public PassOfferPages {
 public:
  IHorizonScrollNode* MakePassPage(engine::GameObject* parent, PaySource source, bool sweepLook) override;
};

void RegisterBuyPassScrollNode(ComponentRegistry& registry);
