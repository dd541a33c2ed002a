#pragma once
// The views and controllers of this subsystem. The privacy view is a stand-in (same class name in
// its template, same ViewId): no path of the game opens it, the settings' privacy row opens the
// privacy address instead.
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/StandInView.h"
#include "src/monetisation/UIAdOverlayView.h"
#include "src/monetisation/UIGiftPackageScrollNode.h"
#include "src/monetisation/UIGiftViews.h"
#include "src/monetisation/UILivesViews.h"
#include "src/monetisation/UIShopView.h"
#include "src/monetisation/UIShopWidget.h"
#include "src/monetisation/UIStoreConfirmView.h"

GAME_STAND_IN_VIEW(UIPrivacyPolocyView)
GAME_STAND_IN_CONTROLLER(PrivacyPolocyViewController, UIPrivacyPolocyView)

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterMonetisationViews(ComponentRegistry& registry = ComponentRegistry::Instance());
