#pragma once
// The small pieces that show one item each: the HUD's prop button (UICommonGamePropNode), the
// pre-prop button of the level-start and fail popups (UICommonPrePropNode) and the item tile of the
// reward bubble (UIPropQuadWidget). None handles taps: their hosts attach them and decide.
//
// Templates: assets/templates/level/ui_common_game_prop_node.json, ui_common_pre_prop_node.json,
// ui_prop_quad_widget.json; each root carries its class and an image (the button's tap target).
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "src/levels/GameConst.h"
#include "src/player/items/ItemId.h"
#include "src/ui/level/LevelElements.h"
#include "src/ui/widgets/PropQuad.h"

class ParticleObject;

class UICommonGamePropNodeBinder : public engine::Component {
 public:
  enum Element : int { PropPosRect, PropImg, LockGo, UnlockLvTmpu, PropCountGo, PropCountTmpu, BuyFlagGo, FreeGo, FreeTmpu, ElementCount };
  static const std::array<ElementPath, ElementCount>& Paths();
  const ElementBinder& elements() const { return elements_; }

 protected:
  void BindElements();
  ElementBinder elements_;
  bool bound_ = false;
};

class UICommonGamePropNode : public UICommonGamePropNodeBinder {
 public:
  // Binds the elements, takes its own image, keeps the values and shows the item's icon.
  void Init(ItemId item, int unlockLevel, engine::Canvas* canvas);
  ItemId GetItem() const { return item_; }
  int GetUnlockLevel() const { return unlockLevel_; }
  bool IsUnlocked() const { return unlocked_; }
  void Localize();
  // Locked, free in this level, in stock or to be bought; `flying`: the unlock popup's icons are on
  // their way, so the button still reads locked.
  void Refresh(bool flying);
  void ShowHint(bool on);
  engine::UIImage* GetImage() const { return image_.GetAlive(); }

 protected:
  void OnDestroy() override;

 private:
  ItemId item_ = ItemId::None;
  int unlockLevel_ = 0;
  bool unlocked_ = false;
  engine::Ref<engine::UIImage> image_;
  engine::Ref<engine::Canvas> canvas_;
  ParticleObject* hint_ = nullptr;
};

class UICommonPrePropNodeBinder : public engine::Component {
 public:
  enum Element : int { NormalBgGo, SelectBgGo, PropImg, CountGo, CountTmpu, TimeGo, TimeTmpu, AddGo, LockGo, UnlockLevelTmpu, SelectGo, ElementCount };
  static const std::array<ElementPath, ElementCount>& Paths();
  const ElementBinder& elements() const { return elements_; }

 protected:
  void BindElements();
  ElementBinder elements_;
  bool bound_ = false;
};

class UICommonPrePropNode : public UICommonPrePropNodeBinder {
 public:
  void Init(ItemId item, int unlockLevel);
  ItemId GetItem() const { return item_; }
  void SetItem(ItemId item);
  void Localize();
  void SetSelected(bool selected);
  bool IsSelected = false;
  void Refresh();
  void RefreshTimer();
  // Chosen for the next level: selected, or the item's infinite timer runs.
  bool IsChosen() const;

 protected:
  void Update() override;

 private:
  ItemId item_ = ItemId::None;
  int unlockLevel_ = 0;
  bool unlocked_ = false;
  float lastRefresh_ = 0.f;
};

class UIPropQuadWidgetBinder : public engine::Component {
 public:
  enum Element : int { PropImg, CountTmpu, CoinTmpu, ElementCount };
  static const std::array<ElementPath, ElementCount>& Paths();
  const ElementBinder& elements() const { return elements_; }

 protected:
  void BindElements();
  ElementBinder elements_;
  bool bound_ = false;
};

// The reward tile; other subsystems' views reach it through IPropQuadWidget.
class UIPropQuadWidget : public UIPropQuadWidgetBinder, public IPropQuadWidget {
 public:
  void Bind() override { BindElements(); }
  void SetProp(const PropConfig& config) override;
  const PropConfig& GetProp() const { return prop_; }
  engine::RectTransform* GetRect();
  void SetVisible(bool visible);

 private:
  PropConfig prop_;
};
