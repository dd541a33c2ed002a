#include "src/events/races/RacesViews.h"
#include "src/core/ViewId.h"

#include "src/events/races/RaceBanners.h"
#include "src/events/races/SkyRaceViews.h"
#include "src/events/races/SpaceMissionViews.h"

void RegisterRacesViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterSkyRaceViews(registry);
  RegisterSpaceMissionViews(registry);
  RegisterRaceBanners(registry);
  RegisterStandIn<UICupRaceView, CupRaceViewController>(registry, ViewId::CupRace, "UICupRaceView");
  RegisterStandIn<UICupStartView, CupStartViewController>(registry, ViewId::CupRaceStart, "UICupStartView");
  RegisterStandIn<UICupFinishView, CupFinishViewController>(registry, ViewId::CupFinish, "UICupFinishView");
  RegisterStandIn<UICupRankView, CupRankViewController>(registry, ViewId::CupRank, "UICupRankView");
  RegisterStandIn<UIGraduateView, GraduateViewController>(registry, ViewId::Graduate, "UIGraduateView");
  RegisterStandIn<UIGraduateRankView, GraduateRankViewController>(registry, ViewId::GraduateRank, "UIGraduateRankView");
  RegisterStandIn<UIGraduateFinishView, GraduateFinishViewController>(registry, ViewId::GraduateFinish, "UIGraduateFinishView");
}
