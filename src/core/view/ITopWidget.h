#pragma once
// The top bar (portrait, lives, coins) as its hosts in every subsystem use it. The main screen's
// UITopWidget implements it on the root of the UI_TOP_WIDGET template; a host creates one with
// ITopWidget::Create and drives it from its own hooks:
//
//   ITopWidget* bar = ITopWidget::Create(anchor);   // none when the template is missing
//   bar->Init(false, false);                         // coins only: no plus sign, no portrait
//   bar->GetLifeRect()->gameObject()->SetActive(false);
//   bar->Localize(); bar->Open(); ... bar->UpdateLives() every tick ... bar->Close();
//
// Items are passed as the numeric value of the player layer's ItemId (Coin 1, Life 2).
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"

class ITopWidget {
 public:
  static constexpr int kCoin = 1;
  static constexpr int kLife = 2;

  virtual ~ITopWidget() = default;
  virtual void Init(bool showPlus, bool withPortrait) = 0;
  virtual void Localize() = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void UpdateLives() = 0;
  virtual void ShowLifeFullHint() = 0;
  virtual void StopLifeFullHint() = 0;
  virtual void ShakePortrait() = 0;
  virtual void ShakeItem(int item) = 0;
  virtual void AddCoinsRolled(int item, int delta) = 0;
  virtual void RollItem(int item, int target) = 0;
  virtual engine::RectTransform* GetCoinRect() = 0;
  virtual engine::RectTransform* GetLifeRect() = 0;
  virtual engine::GameObject* GetLifeIcon() = 0;
  virtual engine::CanvasGroup* GetLifeFullGroup() = 0;
  // The portrait node's object (its click target), none without a portrait.
  virtual engine::GameObject* GetPortraitObject() = 0;
  virtual engine::GameObject* gameObjectOfBar() = 0;

  // A bar from its template under `parent`; none (and a log line) when the template or its class
  // is missing.
  static ITopWidget* Create(engine::GameObject* parent);
};
