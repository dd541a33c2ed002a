/*
 * Fills one registry with the shared view basics first, then the sky race, space mission, race
 * banner, cup race and graduate views, so a caller needs a single call for the whole subsystem.
 */
#include "src/events/races/RacesViews.h"

#include "engine/routine/Routine.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/races/CupRaceViews.h"
#include "src/events/races/GraduateViews.h"
#include "src/events/races/RaceBanners.h"
#include "src/events/races/SkyRaceViews.h"
#include "src/events/races/SpaceMissionViews.h"

void RegisterRacesViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterSkyRaceViews(registry);
  RegisterSpaceMissionViews(registry);
  RegisterRaceBanners(registry);
  RegisterCupRaceViews(registry);
  RegisterGraduateViews(registry);
}
