/*
 * Sells one pack of an item for coins or grants it after a rewarded video. The controller hands
 * the opening parameters to Setup, which stores the pack and fills the texts that the buy and
 * video paths later rely on. A purchase finishes inside the click, whereas the video's result
 * comes back later as an event that the controller forwards to the view. Both paths add the same
 * item and count and then close the popup.
 */
#include "src/ui/level/UIBuyPropView.h"

#include <algorithm>
#include <limits>

#include "engine/core/Format.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "platform/IapProduct.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/BuyProp.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/LevelPlay.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"

namespace {

constexpr const char* kPlacement = "v_buy_prop";

// The range check relies on the pre-prop ids being consecutive, so a new id has to lie between the
// two ends to be recognised.
bool IsPreProp(ItemId item) {
  const int v = static_cast<int>(item);
  return v >= static_cast<int>(ItemId::PreProp1) && v <= static_cast<int>(ItemId::PreProp3);
}

bool IsProp(ItemId item) {
  const int v = static_cast<int>(item);
  return v >= static_cast<int>(ItemId::Prop1) && v <= static_cast<int>(ItemId::Prop4);
}

// An item outside the pre-prop range is booked as a prop, even if it is not in the prop range
// either.
ItemChangeReason GrantReason(ItemId item) { return IsPreProp(item) ? ItemChangeReason::BuyPreProp : ItemChangeReason::BuyProp; }

template <class F>
void OnClick(engine::GameObject* go, F f) {
  // Assigning replaces an earlier handler, so binding again does not make one tap act twice.
  if (ZEventListener* l = ZEventListener::Get(go)) l->OnClick = std::move(f);
}

}  // namespace

const std::array<ElementPath, UIBuyPropViewBinder::ElementCount>& UIBuyPropViewBinder::Paths() {
  using K = ElementKind;
  // Kept in the order of the Element enum, which indexes the bound children.
  static const std::array<ElementPath, ElementCount> paths{{
      {"bg_close_go", K::Object},
      {"main_rect", K::Rect},
      {"main_rect/tittle_tmpu", K::RichText},
      {"main_rect/close_btn", K::Button},
      {"main_rect/prop_rect", K::Rect},
      {"main_rect/prop_rect/prop_img", K::Image},
      {"main_rect/prop_rect/prop_count_tmpu", K::RichText},
      {"main_rect/desc_tmpu", K::RichText},
      {"main_rect/buy_btn", K::Button},
      {"main_rect/buy_btn/price_tmpu", K::RichText},
      {"main_rect/ad_btn", K::Button},
      {"main_rect/ad_btn/ad_tmpu", K::RichText},
      {"main_rect/festval_rect", K::Rect},
  }};
  return paths;
}

void UIBuyPropViewBinder::BindElements() {
  // There is no bound flag here, unlike in the small widgets: cleanup forgets the children, and
  // OnInit looks them up anew.
  elements_.Bind(Paths(), [this](std::string_view p) { return BindObject(p); }, "UIBuyPropView");
}

void UIBuyPropView::Register(ComponentRegistry& registry) { registry.Register<UIBuyPropView>("UIBuyPropView"); }

void UIBuyPropView::OnInit() {
  BindElements();
  GameUtil::RegisterInlineCoin();  // the price's inline coin
  // The handlers hold this reference instead of a raw pointer, so a tap that arrives after the
  // view is gone does nothing.
  engine::Ref<UIBuyPropView> self = ref<UIBuyPropView>();
  OnClick(elements_.Object(BgCloseGo), [self] {
    if (UIBuyPropView* v = self.GetAlive()) v->Close();
  });
  OnClick(elements_.Object(CloseBtn), [self] {
    GameUtil::PlayButtonClick();
    if (UIBuyPropView* v = self.GetAlive()) v->Close();
  });
  OnClick(elements_.Object(BuyBtn), [self] {
    if (UIBuyPropView* v = self.GetAlive()) v->OnBuyClick();
  });
  OnClick(elements_.Object(AdBtn), [self] {
    if (UIBuyPropView* v = self.GetAlive()) v->OnAdClick();
  });
  GameUtil::AdjustPopupPanel(elements_.Rect(FestvalRect));
}

// Setup(item, 0, 900) sells one piece for 900 coins, and the labels show the corrected values
// because they are written after the clamping.
void UIBuyPropView::Setup(ItemId item, int count, int unitPrice) {
  item_ = item;
  // A pack of nothing or less would sell coins instead of props.
  count_ = std::max(1, count);
  // A negative price would turn the deduction in OnBuyClick into a gain of coins.
  unitPrice_ = std::max(0, unitPrice);
  if (auto* img = elements_.Get<engine::UIImage>(PropImg)) {
    img->SetSprite(GameUtil::GetItemIconSprite(item));
    img->SetNativeSize();
  }
  if (auto* t = elements_.Get<engine::RichText>(PropCountTmpu)) t->SetText(engine::FormatComposite("X{0}", {count_}));
  // The label shows the price of the whole pack: 3 pieces at 900 read 2700. Its coin sprite
  // depends on the registration done in OnInit.
  if (auto* t = elements_.Get<engine::RichText>(PriceTmpu))
    t->SetText(engine::FormatComposite("<size=80><sprite=\"Coin\" index=0></size> {0}", {PackPrice()}));
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(elements_.Get<engine::RichText>(TittleTmpu), GameUtil::GetPropNameKey(item));
  lang.SetText(elements_.Get<engine::RichText>(DescTmpu), GameUtil::GetPropDescKey(item));
  lang.SetText(elements_.Get<engine::RichText>(AdTmpu), "GamePropFree");
}

// The pause set here is lifted in OnClose, so the two must stay a pair or the level would remain
// paused.
void UIBuyPropView::OnOpen() {
  Port<LevelPlay>::Get().SetPaused(true);
  const bool ready = SDKInterface::IsRewardedReady(kPlacement);
  if (ready) SDKInterface::TrackTA("ad_show_button", [](TaProperties& p) { p.Add("view_reason", kPlacement); });
  elements_.SetActive(AdBtn, ready);
  // With a video ready the buy button moves left to share the row with the ad button; otherwise it
  // returns to x 0. Only x changes, and both cases write it because the view may be opened again.
  if (engine::RectTransform* buy = elements_.Rect(BuyBtn))
    buy->SetAnchoredPosition({ready ? -210.f : 0.f, buy->anchoredPosition().y});
}

void UIBuyPropView::OnClose() { Port<LevelPlay>::Get().SetPaused(false); }

engine::Routine UIBuyPropView::OpenAnimation() {
  engine::RectTransform* panel = elements_.Rect(MainRect);
  // A template without the panel falls back to the base class's animation.
  return panel ? GameUtil::PlayOpenAnimation(panel) : UIViewBase::OpenAnimation();
}

engine::Routine UIBuyPropView::CloseAnimation() {
  engine::RectTransform* panel = elements_.Rect(MainRect);
  return panel ? GameUtil::PlayCloseAnimation(panel) : UIViewBase::CloseAnimation();
}

void UIBuyPropView::Close() { UIMgr::Instance().CloseView(ViewIds::BuyProp); }

void UIBuyPropView::OnBuyClick() {
  GameUtil::PlayButtonClick();
  const int64_t price = PackPrice();
  // The price is checked in 64 bits before it is narrowed for AddItem. For example, 3 pieces at
  // 1,000,000,000 make 3,000,000,000, which is above 2,147,483,647, so the click is logged and
  // nothing is charged or granted.
  if (price > std::numeric_limits<int32_t>::max()) {
    Log::ErrorFormat("UIBuyPropView: the price {0} of {1} x {2} is beyond the coin range; nothing is sold", price,
                     ItemIdName(item_), count_);
    return;
  }
  const ItemChangeReason reason = GrantReason(item_);
  // The coins go first, and the item is added only if that succeeded. A false result is treated as
  // too few coins and leads to the shop.
  if (UserDataMgr::AddItem(ItemId::Coin, -static_cast<int32_t>(price), reason)) {
    UserDataMgr::AddItem(item_, count_, reason);
    Close();
    return;
  }
  // The popup is not closed here, so the player can come back and buy. An item in neither range
  // opens no shop.
  if (IsPreProp(item_)) UIMgr::Instance().OpenView<UIViews::Shop>({PaySource::PreProp});
  else if (IsProp(item_)) UIMgr::Instance().OpenView<UIViews::Shop>({PaySource::GameProp});
}

// Only starts the video; nothing is granted until OnRewardedVideoDone gets the matching placement.
void UIBuyPropView::OnAdClick() { SDKInterface::PlayRewardedVideo(kPlacement); }

void UIBuyPropView::OnRewardedVideoDone(const std::string& placement) {
  // The event also serves videos started elsewhere, and those must not pay out this pack.
  if (placement != kPlacement) return;
  UserDataMgr::AddItem(item_, count_, GrantReason(item_));
  Close();
}

void BuyPropViewController::OnParams(const Params& params) {
  if (UIBuyPropView* v = view()) v->Setup(params.item, params.count, params.unitPrice);
}

// The handler captures this controller, so it must be gone before the controller is.
BuyPropViewController::~BuyPropViewController() { ZEventSystem::Unregister(GameEventIds::OnVideoAdOver, this); }

void BuyPropViewController::OnVisibleChanged(bool visible) {
  ViewController<UIBuyPropView>::OnVisibleChanged(visible);
  // Removing the old handler first keeps a single one when the view is reported visible twice in a
  // row; two would grant the reward twice.
  ZEventSystem::Unregister(GameEventIds::OnVideoAdOver, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnVideoAdOver>(this, [this](const GameEvents::OnVideoAdOver& e) {
    if (UIBuyPropView* v = view()) v->OnRewardedVideoDone(e.placement);
  });
}

void RegisterBuyPropView(ComponentRegistry& registry) {
  // The class is skipped if the registry already has it, while the controller is registered on
  // each call.
  if (!registry.Has("UIBuyPropView")) UIBuyPropView::Register(registry);
  ViewRegistry::Register<BuyPropViewController>(ViewIds::BuyProp);
}
