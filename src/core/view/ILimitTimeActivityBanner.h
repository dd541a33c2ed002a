#pragma once
// The slot of the level-start popup that shows the banner of a limited-time rank race. The rank
// races' UILimitTimeActivityBanner implements it on the root of the UI_LIMIT_TIME_ACTIVITY_BANNER
// template and picks the banner from its races; the popup drives it from its own hooks:
//
//   ILimitTimeActivityBanner* host = ILimitTimeActivityBanner::Create(banner_rect);
//   host->Init();                        // once
//   host->SetWidth(w);                   // on resize; kept for banners made later
//   host->ShowForLevel(true);            // on open: a race banner for normal and round levels
//   float h = host->GetCurrentHeight();  // 0 when no banner is shown
//   host->ShowNone();                    // on close
#include "engine/core/GameObject.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_LIMIT_TIME_ACTIVITY_BANNER.h"

class ILimitTimeActivityBanner {
 public:
  virtual ~ILimitTimeActivityBanner() = default;
  virtual void Init() = 0;
  virtual void RefreshTexts() = 0;
  virtual void SetWidth(float width) = 0;
  // The banner of the race the player may join (the sky race first), or none when `raceLevel` is
  // false or no race takes joins.
  virtual void ShowForLevel(bool raceLevel) = 0;
  virtual void ShowNone() = 0;
  virtual float GetCurrentHeight() = 0;

  // A host from its template under `parent`; none (and a log line) when the template or its class
  // is missing.
  static ILimitTimeActivityBanner* Create(engine::GameObject* parent) {
    ResMgr* res = ResMgr::InstanceIfAlive();
    std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_LIMIT_TIME_ACTIVITY_BANNER) : nullptr;
    engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent) : nullptr;
    ILimitTimeActivityBanner* host = go ? go->GetComponent<ILimitTimeActivityBanner>() : nullptr;
    if (!host) {
      Log::Error("ILimitTimeActivityBanner.Create: no banner host template");
      if (go) engine::GameObject::Destroy(go);
    }
    return host;
  }
};
