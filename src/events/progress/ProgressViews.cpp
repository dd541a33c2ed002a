/*
 * Hands one registry to the registration function of each view group in this folder; a new group
 * needs its own call here.
 */
#include "src/events/progress/ProgressViews.h"

#include "engine/routine/Routine.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/progress/UIBuyPassScrollNode.h"
#include "src/events/progress/UIBuyPassViews.h"
#include "src/events/progress/UICollectActivityViews.h"
#include "src/events/progress/UIEndlessTreasure2View.h"
#include "src/events/progress/UIEndlessTreasureView.h"
#include "src/events/progress/UISeasonPopups.h"
#include "src/events/progress/UISeasonView.h"

void RegisterProgressViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterCollectActivityViews(registry);
  RegisterBuyPassViews(registry);
  RegisterBuyPassScrollNode(registry);
  RegisterSeasonView(registry);
  RegisterSeasonPopups(registry);
  // Both endless treasure views are needed, because EndlessTreasureConfig::GetViewId picks one of
  // them at run time from the stored type.
  RegisterEndlessTreasureView(registry);
  RegisterEndlessTreasure2View(registry);
}
