#pragma once
// One banner gift offer as a page of an offer carousel (the in-level time-up and no-move popups):
// title, coins, a grid of the offer's awards and lives, and its price. A purchase it started grants
// the offer, rests it 12 hours and swaps the page for the next due offer, or removes the page.
// Closing the carousel releases an unsold offer so that it may show again.
//
//   auto* page = <UI_GIFT_PACKAGE_SCROLL_NODE instantiated>->GetComponent<UIGiftPackageScrollNode>();
//   page->BindChildren();
//   page->SetPaySource(PaySource::BottomBannerSlotFull);
//   page->SetGift(*BannerGiftMgr::Instance().PopNextGift());
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/IapProduct.h"
#include "src/core/view/ChildBinder.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/ui/widgets/GiftOfferPages.h"
#include "src/ui/widgets/UIHorizonScrollWidget.h"

class ComponentRegistry;

// One award of the page: the item's icon and its amount.
class UIGiftPackageScrollAward : public engine::Component {
 public:
  static constexpr const char* kIcon = "prop_img";
  static constexpr const char* kCount = "count_tmpu";

  void SetAward(const PropConfig& award);
  const PropConfig& GetAward() const { return award_; }
  engine::RectTransform* GetRect();
  void Show(bool shown) { gameObject()->SetActive(shown); }
  // Coins and timed items show their amount or duration, other items "x" and the count.
  static std::string AmountText(const PropConfig& award);
  ChildBinder binder;

 protected:
  void OnDestroy() override { binder.Forget(); }

 private:
  PropConfig award_;
};

class UIGiftPackageScrollNode : public engine::Component, public IHorizonScrollNode {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kTitle = "tittle_tmpu";
  static constexpr const char* kCoins = "coin_tmpu";
  static constexpr const char* kAwards = "awards_rect";
  static constexpr const char* kPay = "pay_btn";
  static constexpr const char* kPrice = "pay_btn/price_tmpu";
  static constexpr const char* kFlag = "off_go";
  static constexpr const char* kFlagText = "off_go/off_tmpu";
  static constexpr const char* kPurpleTitle = "font_en SDF - shop - gift - purple - tittle";
  static constexpr const char* kNormalTitle = "font_en SDF - shop - gift - normal - tittle";
  // The award grid, the same for every page: cells and gaps, four cells a row.
  static inline const glm::vec2 CellSize{75.f, 75.f};
  static inline const glm::vec2 CellGap{10.f, 10.f};
  static constexpr int kPerRow = 4;

  // The background tints of purple (newbie gift) and normal offers, set on the template.
  glm::vec4 normalBg{1.f};
  glm::vec4 purpleBg{1.f};

  void BindChildren();
  void SetPaySource(PaySource source) { source_ = source; }
  void SetGift(const BannerGiftOffer& offer);
  const BannerGiftOffer& gift() const { return offer_; }
  const std::vector<engine::Ref<UIGiftPackageScrollAward>>& awards() const { return awards_; }
  // The centre of award i of n in the grid.
  static glm::vec2 CellCentre(int i, int n);

  engine::RectTransform* GetRect() override;
  void Localize() override;
  void Setup(UIHorizonScrollWidget* widget, DragHandler onStartDrag, DragHandler onDrag, DragHandler onStopDrag) override;
  void Close() override;
  void OnPaySuccess(int iapProductId, int seller) override;
  void OnVideoAdOver(const std::string&) override {}

  ChildBinder binder;

 protected:
  void OnDestroy() override { binder.Forget(); }

 private:
  void Refresh();
  BannerGiftOffer offer_;
  PaySource source_ = PaySource::BottomBannerSlotFull;
  int seller_ = 0;
  std::vector<engine::Ref<UIGiftPackageScrollAward>> awards_;
  engine::Ref<UIHorizonScrollWidget> carousel_;
};

// Makes gift pages for the in-level carousels from the banner-gift queue (monetisation::Install
// makes it in the game context).
class GiftPageMaker : public GiftOfferPages {
 public:
  IHorizonScrollNode* MakeGiftPage(engine::GameObject* parent, PaySource source) override;
};

void RegisterGiftPageViews(ComponentRegistry& registry);
