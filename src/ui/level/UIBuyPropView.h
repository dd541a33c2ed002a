#pragma once
// The buy-prop popup (ViewIds::BuyProp): one pack of a prop or pre-prop, for coins (pack size x unit
// price) or for a rewarded video ("v_buy_prop"). The running level is paused while it is open. With
// too few coins it opens the shop over itself and stays.
//
//   UIMgr::Instance().OpenView<UIViews::BuyProp>({item, count, unitPrice});
//
// Template: assets/templates/views/ui_buy_prop.json (root class UIBuyPropView; the bound paths are
// in UIBuyPropViewBinder::Paths).
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Args.h"
#include "src/core/ids/view/BuyProp.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/player/items/ItemId.h"
#include "src/ui/level/LevelElements.h"

class UIBuyPropViewBinder : public UIViewBase {
 public:
  enum Element : int {
    BgCloseGo, MainRect, TittleTmpu, CloseBtn, PropRect, PropImg, PropCountTmpu, DescTmpu, BuyBtn, PriceTmpu, AdBtn,
    AdTmpu, FestvalRect, ElementCount
  };
  static const std::array<ElementPath, ElementCount>& Paths();
  const ElementBinder& elements() const { return elements_; }

 protected:
  void BindElements();
  void OnCleanup() override { elements_.Forget(); }
  ElementBinder elements_;
};

class UIBuyPropView : public UIBuyPropViewBinder {
 public:
  static void Register(ComponentRegistry& registry);

  // The pack on sale. A count below 1 sells one; a negative unit price is taken as 0.
  void Setup(ItemId item, int count, int unitPrice);
  ItemId item() const { return item_; }
  int count() const { return count_; }
  int unitPrice() const { return unitPrice_; }
  // Pack price in coins, computed without overflow.
  int64_t PackPrice() const { return static_cast<int64_t>(count_) * unitPrice_; }

  void OnBuyClick();
  void OnAdClick();
  void OnRewardedVideoDone(const std::string& placement);
  void Close();

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  void OnOpen() override;
  void OnClose() override;

 private:
  ItemId item_ = ItemId::None;
  int count_ = 1;
  int unitPrice_ = 0;
};

class BuyPropViewController : public ParamsViewController<UIBuyPropView, UIViews::BuyProp> {
 public:
  ~BuyPropViewController() override;
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};

void RegisterBuyPropView(ComponentRegistry& registry);
