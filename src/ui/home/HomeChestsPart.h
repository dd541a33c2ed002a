#pragma once
// The home page's two chests (HomeChests.cpp): readiness, the claim, the clicks on the entries and
// the claim tasks the popup queue runs. Owned by the page.
#include "engine/core/Args.h"
#include "engine/routine/Routine.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/OpenBox.h"
#include "src/player/PlayerDataKey.h"

class UIMainHomePageWidget;

class HomeChestsPart {
 public:
  explicit HomeChestsPart(UIMainHomePageWidget& page) : page_(page) {}

  bool IsStarChestReady() const;
  bool IsLevelChestReady() const;
  void ClaimStarChest();
  void ClaimLevelChest();
  void OnStarChestClick();
  void OnLevelChestClick();
  // Claim tasks the popup queue runs: every ready chest of the kind, one after the other.
  engine::Routine PlayStarChest();
  engine::Routine PlayLevelChest();

 private:
  engine::Routine PlayChestClaims(bool (HomeChestsPart::*ready)() const, void (HomeChestsPart::*claim)(), PlayerDataKey ever, ViewId info);
  // The chest's place on screen and its scale up to the page root.
  UIViews::OpenBox::Params OpenBoxParams(OpenBoxKind kind, const char* chestPath);

  UIMainHomePageWidget& page_;
};
