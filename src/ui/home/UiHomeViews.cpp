/*
 * Passes one component registry through five register functions in turn, starting with the view
 * basics.
 */
#include "src/ui/home/UiHomeViews.h"

#include "src/ui/home/CircleProgress.h"
#include "src/ui/home/UIMainHomePageWidget.h"

void RegisterUiHomeViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterEntryBubble(registry);
  RegisterMainHomePage(registry);
  RegisterTokenWidgets(registry);
  RegisterCircleProgress(registry);
}
