#pragma once
// The views and controllers of this subsystem.
#include "engine/routine/Routine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/monetisation/UIAdOverlayView.h"
#include "src/monetisation/UIGiftPackageScrollNode.h"
#include "src/monetisation/UIGiftViews.h"
#include "src/monetisation/UILivesViews.h"
#include "src/monetisation/UIPrivacyPolocyView.h"
#include "src/monetisation/UIShopView.h"
#include "src/monetisation/UIShopWidget.h"
#include "src/monetisation/UIStoreConfirmView.h"

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterMonetisationViews(ComponentRegistry& registry = ComponentRegistry::Instance());
