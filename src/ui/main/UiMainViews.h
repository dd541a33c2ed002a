#pragma once
// The main screen's views, pages and widgets: one header that brings them all in, and the one call
// that registers their template classes and controllers.
#include "engine/routine/Routine.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/ui/main/UIBackgroundView.h"
#include "src/ui/main/UIMainShopPageWidget.h"
#include "src/ui/main/UIMainView.h"
#include "src/ui/main/UITopWidget.h"
#include "src/ui/main/dialogs/UICheckOrdersView.h"
#include "src/ui/main/dialogs/UIQuitView.h"
#include "src/ui/main/dialogs/UIRateView.h"
#include "src/ui/main/dialogs/UISettingsViews.h"
#include "src/ui/main/dialogs/UIShowLogoView.h"
#include "src/ui/main/profile/UIChangeNameView.h"
#include "src/ui/main/profile/UICommonProfileShort.h"
#include "src/ui/main/profile/UIProfileView.h"
#include "src/ui/main/rank/UIMainRankPage.h"
#include "src/ui/main/widgets/UIBubbleViews.h"
#include "src/ui/main/widgets/UICommonPop.h"
#include "src/ui/main/widgets/UIShowFlyView.h"
#include "src/ui/widgets/Portraits.h"

// Registers the view classes (templates) and the controllers (UI manager) of this subsystem.
void RegisterUiMainViews(ComponentRegistry& registry = ComponentRegistry::Instance());
