#include "src/events/progress/ProgressViews.h"

void RegisterProgressViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterStandIn<UICollectActivityView, CollectActivityViewController>(registry, ViewId::CollectActivity, "UICollectActivityView");
  RegisterStandIn<UICollectActivityClaimView, CollectActivityClaimViewController>(registry, ViewId::CollectActivityClaim, "UICollectActivityClaimView");
  RegisterStandIn<UIBuyPassView, BuyPassViewController>(registry, ViewId::BuyPass, "UIBuyPassView");
  RegisterStandIn<UISeasonView, SeasonViewController>(registry, ViewId::Season, "UISeasonView");
  RegisterStandIn<UICollectActivityInfoView, CollectActivityInfoViewController>(registry, ViewId::CollectActivityInfo, "UICollectActivityInfoView");
  RegisterStandIn<UIEndlessTreasureView, EndlessTreasureViewController>(registry, ViewId::EndlessTreasure, "UIEndlessTreasureView");
  RegisterStandIn<UIEndlessTreasure2View, EndlessTreasure2ViewController>(registry, ViewId::EndlessTreasure2, "UIEndlessTreasure2View");
  RegisterStandIn<UIBuyPassOverView, BuyPassOverViewController>(registry, ViewId::BuyPassOver, "UIBuyPassOverView");
  RegisterStandIn<UISeasonStartView, SeasonStartViewController>(registry, ViewId::SeasonStart, "UISeasonStartView");
  RegisterStandIn<UISeasonEndView, SeasonEndViewController>(registry, ViewId::SeasonEnd, "UISeasonEndView");
  RegisterStandIn<UIPassIntroView, PassIntroViewController>(registry, ViewId::PassIntro, "UIPassIntroView");
}
