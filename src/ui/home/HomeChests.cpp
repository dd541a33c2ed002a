// The home page's two chests: the star chest opens at its star target, the level chest every ten
// levels. Readiness is measured against the shown progress, so a chest is ready once its bar has
// visibly filled. A click claims a ready chest or explains the chest; the popup queue's claim
// tasks claim every ready chest of a kind in turn and show the chest's explanation once.
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/LevelChest.h"
#include "src/core/ids/view/OpenBox.h"
#include "src/core/ids/view/StarChest.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/view/UIMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/home/HomeEntryPaths.h"
#include "src/ui/home/UIMainHomePageWidget.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;
namespace P = HomePaths;

bool HomeChestsPart::IsStarChestReady() const { return UserDataMgr::shownStar() >= UserDataMgr::GetStarBoxTarget(); }

bool HomeChestsPart::IsLevelChestReady() const {
  return UserDataMgr::shownLevel() >= UserDataMgr::GetNextLevelChestLevel();
}

UIViews::OpenBox::Params HomeChestsPart::OpenBoxParams(OpenBoxKind kind, const char* chestPath) {
  glm::vec3 point{0.f}, scale{1.f};
  if (engine::RectTransform* rt = page_.binder_.Rect(chestPath)) {
    engine::Canvas* canvas = page_.gameObject()->GetComponent<engine::Canvas>();
    const glm::vec2 p = engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->worldCamera() : nullptr, rt->position());
    point = {p.x, p.y, 0.f};
    scale = GameUtil::GetScaleUpTo(rt, &page_.transform());
  }
  return {static_cast<int>(kind), point, scale};
}

void HomeChestsPart::ClaimStarChest() {
  const int target = UserDataMgr::GetStarBoxTarget();  // read before the claim is counted
  UIMgr::Instance().OpenView<UIViews::OpenBox>(OpenBoxParams(OpenBoxKind::Star, P::kStarChestEntrySg));
  const int stars = std::max(0, PDS::GetInt(K::CurStar) - target);
  // The spent stars, the count and the chest kept for its box are one write.
  RewardGrant::Run("star_chest", [stars] {
    PDS::SetInt(K::CurStar, stars);
    UserDataMgr::AddStarBoxClaim();
    PDS::Store().SetInt(kOpenBoxKeptKey, static_cast<int>(OpenBoxKind::Star) + 1);
  });
  UserDataMgr::shownStar() = stars;
  page_.entries_.RefreshStarChest();
}

void HomeChestsPart::ClaimLevelChest() {
  const int level = UserDataMgr::GetNextLevelChestLevel();
  UIMgr::Instance().OpenView<UIViews::OpenBox>(OpenBoxParams(OpenBoxKind::Level, P::kLevelChestSg));
  // The local value (with the chest kept for its box, one write) is stored first and kept whatever
  // the backend answers.
  RewardGrant::Run("level_chest", [level] {
    PDS::SetInt(K::LvChestClaimLv, level);
    PDS::Store().SetInt(kOpenBoxKeptKey, static_cast<int>(OpenBoxKind::Level) + 1);
  });
  Port<PlayerBackend>::Get().SaveData({VelmoraDefine::IntDataField{"LvChestClaim", level}});
  page_.entries_.RefreshLevelChest();
}

void HomeChestsPart::OnStarChestClick() {
  GameUtil::PlayButtonClick();
  if (IsStarChestReady()) ClaimStarChest();
  else UIMgr::Instance().OpenView<UIViews::StarChest>();
}

void HomeChestsPart::OnLevelChestClick() {
  GameUtil::PlayButtonClick();
  if (IsLevelChestReady()) ClaimLevelChest();
  else UIMgr::Instance().OpenView<UIViews::LevelChest>();
}

// Claims every ready chest of a kind, one after the other once its opening popup has closed; the
// very first claim of the kind also opens the chest's explanation (without waiting for it).
engine::Routine HomeChestsPart::PlayChestClaims(bool (HomeChestsPart::*ready)() const, void (HomeChestsPart::*claim)(), PlayerDataKey ever,
                                                ViewId info) {
  engine::Ref<UIMainHomePageWidget> self(&page_);
  // A chest claimed before a kill whose box never paid opens again first.
  if (const int kept = PDS::Store().GetInt(kOpenBoxKeptKey); kept > 0 && !UIMgr::Instance().IsViewOpen(ViewIds::OpenBox)) {
    const bool level = kept - 1 == static_cast<int>(OpenBoxKind::Level);
    UIMgr::Instance().OpenView<UIViews::OpenBox>(OpenBoxParams(level ? OpenBoxKind::Level : OpenBoxKind::Star,
                                                               level ? P::kLevelChestSg : P::kStarChestEntrySg));
    co_yield GameUtil::WaitViewClosed(ViewIds::OpenBox);
  }
  while (UIMainHomePageWidget* page = self.GetAlive()) {
    if (!(page->chests().*ready)()) break;
    (page->chests().*claim)();
    co_yield GameUtil::WaitViewClosed(ViewIds::OpenBox);
    if (!PDS::GetBool(ever)) {
      PDS::SetBool(ever, true);
      UIMgr::Instance().OpenView(info, {});
    }
  }
}

engine::Routine HomeChestsPart::PlayLevelChest() {
  return PlayChestClaims(&HomeChestsPart::IsLevelChestReady, &HomeChestsPart::ClaimLevelChest, K::EverClaimLevelBox,
                         ViewIds::LevelChest);
}

engine::Routine HomeChestsPart::PlayStarChest() {
  return PlayChestClaims(&HomeChestsPart::IsStarChestReady, &HomeChestsPart::ClaimStarChest, K::EverClaimStarBox,
                         ViewIds::StarChest);
}
