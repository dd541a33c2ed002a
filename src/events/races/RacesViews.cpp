#include "src/events/races/RacesViews.h"

void RegisterRacesViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterStandIn<UICupRaceView, CupRaceViewController>(registry, ViewId::CupRace, "UICupRaceView");
  RegisterStandIn<UICupStartView, CupStartViewController>(registry, ViewId::CupRaceStart, "UICupStartView");
  RegisterStandIn<UICupFinishView, CupFinishViewController>(registry, ViewId::CupFinish, "UICupFinishView");
  RegisterStandIn<UICupRankView, CupRankViewController>(registry, ViewId::CupRank, "UICupRankView");
  RegisterStandIn<UISkyRaceView, SkyRaceViewController>(registry, ViewId::SkyRace, "UISkyRaceView");
  RegisterStandIn<UISkyRaceRankView, SkyRaceRankViewController>(registry, ViewId::SkyRaceRank, "UISkyRaceRankView");
  RegisterStandIn<UISpaceMissionView, SpaceMissionViewController>(registry, ViewId::SpaceMission, "UISpaceMissionView");
  RegisterStandIn<UISpaceMissionInfoView, SpaceMissionInfoViewController>(registry, ViewId::SpaceMIssionInfo, "UISpaceMissionInfoView");
  RegisterStandIn<UISpaceMissionRankView, SpaceMissionRankViewController>(registry, ViewId::SpaceMissionRank, "UISpaceMissionRankView");
  RegisterStandIn<UIGraduateView, GraduateViewController>(registry, ViewId::Graduate, "UIGraduateView");
  RegisterStandIn<UIGraduateRankView, GraduateRankViewController>(registry, ViewId::GraduateRank, "UIGraduateRankView");
  RegisterStandIn<UIGraduateFinishView, GraduateFinishViewController>(registry, ViewId::GraduateFinish, "UIGraduateFinishView");
}
