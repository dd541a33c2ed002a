/*
 * Splits the bar into two layers: a binder base that turns fixed child paths into components, and
 * the widget on top, which holds the figures on display, the running tweens and the event
 * handlers. Callers reach the widget through two interfaces, ITopWidget with items as plain ints
 * and ICoinBar with ItemId. The int versions only cast and pass on, so both routes end in the same
 * code and share the same roll and shake slots.
 */
#pragma once
// The strip at the top of the home and shop pages: portrait, lives with their countdown, coins.
// A component, not a view: hosts create it from UI_TOP_WIDGET (ITopWidget::Create) and call Init,
// Localize, Open, UpdateLives (every tick) and Close from their own hooks. The bar binds no clicks;
// hosts bind them on the areas the binder exposes.
//
// Numbers roll to a new value (0.1 s per unit, at most 0.6 s, shown rounded up) instead of jumping;
// one roll per number and one shake per area: a new one replaces the running one.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/ITopWidget.h"
#include "src/player/items/ItemId.h"
#include "src/ui/widgets/Portraits.h"
#include "src/ui/widgets/UICoinDisplays.h"

namespace GameEvents {
// A forward declaration is enough here, because the handler below takes the event by reference.
struct OnAddProp;
}

class UITopWidgetBinder : public engine::Component {
 public:
  static constexpr const char* kPortraitPos = "portrait_pos_rect";
  static constexpr const char* kPortraitHint = "portrait_pos_rect/portrait_hint_go";
  static constexpr const char* kCoinRect = "coin_rect";
  static constexpr const char* kCoinText = "coin_rect/coin/coin_tmpu";
  static constexpr const char* kCoinAdd = "coin_rect/coin/coin_add_go";
  static constexpr const char* kLifeRect = "life_rect";
  static constexpr const char* kFreeLifeHint = "life_rect/life/free_life_hint_go";
  static constexpr const char* kFreeLifeHintText = "life_rect/life/free_life_hint_go/free_life_hint_tmpu";
  static constexpr const char* kLifeGo = "life_rect/life/life_go";
  static constexpr const char* kLifeText = "life_rect/life/life_go/life_tmpu";
  static constexpr const char* kInfinityLife = "life_rect/life/infinity_life_go";
  static constexpr const char* kLifeTime = "life_rect/life/life_time_tmpu";
  static constexpr const char* kLifeTimeFull = "life_rect/life/life_time_full_tmpu";
  static constexpr const char* kLifeFullGroup = "life_rect/life_full_cg";
  static constexpr const char* kLifeFullText = "life_rect/life_full_cg/life_full_tmpu";

  // Has to run before the getters below are used, as their paths are relative to this root;
  // UITopWidget::Init does it.
  void BindChildren() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* GetCoinRect() { return binder_.Rect(kCoinRect); }
  engine::RectTransform* GetLifeRect() { return binder_.Rect(kLifeRect); }
  engine::GameObject* GetLifeIcon() { return binder_.Object(kLifeGo); }
  engine::CanvasGroup* GetLifeFullGroup() { return binder_.Get<engine::CanvasGroup>(kLifeFullGroup); }
  engine::RichText* Label(const char* path) { return binder_.Get<engine::RichText>(path); }
  ChildBinder& binder() { return binder_; }

 protected:
  // An override in a derived class has to call this, or the binder is not told to forget its
  // children.
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UITopWidget : public UITopWidgetBinder, public ITopWidget, public ICoinBar {
 public:
  // In seconds. At 60 ticks a second, roughly one UpdateLives call in six or seven does any work.
  static constexpr float kLivesRefreshInterval = 0.1f;

  // ---- ITopWidget ----
  void Init(bool showPlus, bool withPortrait) override;
  void Localize() override;
  void Open() override;
  void Close() override;
  void UpdateLives() override;
  void ShowLifeFullHint() override;
  void StopLifeFullHint() override;
  void ShakePortrait() override;
  // The cast picks the ItemId overload; passing the int on unchanged would call this same function
  // without end.
  void ShakeItem(int item) override { ShakeItem(static_cast<ItemId>(item)); }
  void AddCoinsRolled(int item, int delta) override { AddCoinsRolled(static_cast<ItemId>(item), delta); }
  void RollItem(int item, int target) override { RollItem(static_cast<ItemId>(item), target); }
  // This and the next three override the interface under names the binder also uses. The qualified
  // call reaches the binder's getter; an unqualified one would recurse.
  engine::RectTransform* GetCoinRect() override { return UITopWidgetBinder::GetCoinRect(); }
  engine::RectTransform* GetLifeRect() override { return UITopWidgetBinder::GetLifeRect(); }
  engine::GameObject* GetLifeIcon() override { return UITopWidgetBinder::GetLifeIcon(); }
  engine::CanvasGroup* GetLifeFullGroup() override { return UITopWidgetBinder::GetLifeFullGroup(); }
  engine::GameObject* GetPortraitObject() override;
  engine::GameObject* gameObjectOfBar() override { return gameObject(); }

  // ---- ICoinBar ----
  engine::RectTransform* GetCoinArea() override { return GetCoinRect(); }
  void ShakeItem(ItemId item) override;
  void AddCoinsRolled(ItemId item, int delta) override;

  void RollItem(ItemId item, int target);
  // Null when Init made no portrait or the node has since been destroyed, so callers check it.
  UIPortraitNode* GetPortraitNode() const { return portrait_.GetAlive(); }

  void RefreshFreeLifeHint();
  void RefreshPortrait();
  void RefreshFrame();
  void RefreshNewFrameHint();

  // The figure on screen, which trails the target while a roll runs.
  int displayedLives() const { return displayedLives_; }
  int displayedCoins() const { return displayedCoins_; }
  bool IsRolling(ItemId item) const;
  // Relies on the pointer being emptied both when the fade completes and in StopLifeFullHint.
  bool lifeFullHintRunning() const { return lifeFullHint_ != nullptr; }

 private:
  // The values index shakes_, so a further slot needs a larger array there.
  enum Slot { CoinSlot = 0, LifeSlot = 1, PortraitSlot = 2 };
  void OnAddProp(const GameEvents::OnAddProp& e);
  void OnRefreshFreeLife(const engine::Args&) { RefreshFreeLifeHint(); }
  void OnPortraitChange(const engine::Args&) { RefreshPortrait(); }
  void OnFrameChange(const engine::Args&) { RefreshFrame(); }
  void OnNewFrameCountChange(const engine::Args&) { RefreshNewFrameHint(); }
  void Unregister();
  // The tween keeps the addresses of slot and displayed after the call returns, so both must be
  // members of this bar and never locals.
  void RollNumber(engine::RichText* label, engine::TweenPtr& slot, int& displayed, int target);
  void ShakeArea(engine::RectTransform* rect, Slot slot);
  void OnDestroy() override;

  engine::Ref<UIPortraitNode> portrait_;
  int displayedLives_ = 0, displayedCoins_ = 0;
  engine::TweenPtr livesRoll_, coinsRoll_;
  std::array<engine::TweenPtr, 3> shakes_;
  double lastLivesRefresh_ = 0.0;
  bool livesRefreshed_ = false;
  engine::SequencePtr lifeFullHint_;
};

void RegisterTopWidget(ComponentRegistry& registry);
