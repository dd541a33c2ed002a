/*
 * Brings the game up in a fixed order. Start does the work that needs no waiting and then launches
 * Boot, a routine that pauses for frames, the consent state, the loading bar and, on desktop, the
 * external resources. Calls go through Step, which swallows exceptions, so a later step can run
 * although an earlier one failed. Work that must not hold up the boot is handed to FrameTask and
 * may outlive it. The order in Boot matters, since the managers of step 2 build on the player data
 * loaded at its beginning.
 */
#include "src/startup/Entry.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "platform/NativeBridge.h"
#include "platform/SDKInterface.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/board/BoardArt.h"
#include "src/board/GameController.h"
#include "src/core/FrameTask.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/config/ExternalResLoader.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/res/ResMgr.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIViewRoot.h"
#include "src/events/races/SpaceMissionMgr.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/counters/ActivityTicker.h"
#include "src/player/counters/OnlineTimeTracker.h"
#include "src/player/counters/TimeResetScheduler.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/startup/PlayerStartup.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/player/timed/PrivilegeRegistry.h"
#include "src/startup/BootOptions.h"
#include "src/startup/StrategyVariables.h"
#include "src/teams/TeamMailPoller.h"
#include "src/tools/FpsCounter.h"

namespace {

// One boot step: its log line, then the work; a failure is logged and the boot goes on.
template <typename F>
void Step(const char* name, F&& work) {
  // The name is logged before the work, so a step that hangs or crashes is the last one in the
  // log. The guard covers only the call itself: a routine started by the work and resumed in a
  // later frame throws outside it.
  Log::InfoFormat("[Boot] {0}", std::string(name));
  try {
    work();
  } catch (const std::exception& e) {
    Log::ErrorFormat("[Boot] {0} failed: {1}", std::string(name), std::string(e.what()));
  } catch (...) {
    Log::ErrorFormat("[Boot] {0} failed", std::string(name));
  }
}

// The boot waits for the loading bar; without a view root it waits the bar's 3 s itself.
engine::Routine LoadingProgress() {
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
    co_yield root->LoadingProgressTask();
  } else {
    co_yield engine::WaitSeconds{3.f};
  }
}

engine::Routine ExternalResources() {
  co_yield ExternalResLoader::LoadAll();
}

// The splash and the loading screen are not shown again once the first screen after them is up:
// the loading screen goes, and so does the art that only they drew (the catalogue lets go of
// whatever nothing holds any more), so their textures do not stay in the driver for the session.
engine::Routine ReleaseBootScreens() {
  // Both conditions are needed: the target scene may already be current while the switch to it is
  // still going on, and the loading screen has to stay until that is over.
  auto up = [] {
    const SceneId s = SceneSwitcher::GetCurrentScene();
    return (s == SceneId::Main || s == SceneId::Game) && !SceneSwitcher::IsSwitching();
  };
  while (!up()) co_yield engine::NextFrame{};
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
    // Each object is looked up separately, since either may already be gone by now.
    if (engine::GameObject* loading = root->Loading.GetAlive()) engine::GameObject::Destroy(loading);
    if (engine::GameObject* backdrop = root->LoadingBackdrop.GetAlive()) engine::GameObject::Destroy(backdrop);
  }
  // Without this frame the two objects would still hold their art, and ReleaseUnusedArt would
  // count it as in use.
  co_yield engine::NextFrame{};  // destroyed objects go at the end of the frame that destroyed them
  if (ResMgr* res = ResMgr::InstanceIfAlive())
    Log::InfoFormat("[Boot] boot screens released: {0} sprites and textures", res->ReleaseUnusedArt());
}

// The consent state the ad SDK's initialisation stores (above 0 once it answered).
int ConsentState() { return PlayerDataStore::GetInt(PlayerDataKey::SDKShowPrivacyWindowValue); }

}  // namespace

bool Entry::IsDesktop() { return ScreenUtil::IsDesktop(); }

void Entry::Start() {
  Step("PlayerDataStore.InitSettings", [] {
    // The launch option is applied after the settings are loaded, so it has the last word over the
    // stored log switch.
    PlayerStartup::InitSettings();
    if (GameContext::Current().Get<BootOptions>().forceLog) Log::enabled() = true;
  });
  Step("UserSegmentCounters.Init", [] { UserSegmentCounters::Init(); });
  Step("SDKInterface.InitProductIds", [] {
    SDKInterface::InitProductIds(CommodityInfoMgr::Instance().GetProductIdList());
  });
  Step("Entry.LoadOnlineParam", [] {
    // A section without a packaged asset is only logged and the loop goes on; an exception ends
    // the loop, because the guard surrounds all sections together.
    for (OnlineParamSection s : kAllOnlineParamSections) LoadOnlineParam(s);
  });
  Log::Info("[Boot] boot routine started");
  StartRoutine(Boot());
}

engine::Routine Entry::Boot() {
  // The number is set before the work of its stage, so step() names the stage a waiting boot is
  // in.
  step_ = 0;
  Step("step 0: FpsCounter", [] { FpsCounter::Create(); });
  co_yield engine::NextFrame{};

  step_ = 1;
  Step("step 1: UIViewRoot.ShowLoading", [] {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowLoading();
  });
  Step("step 1: unload Init scene", [] {
    engine::SceneManager& scenes = engine::Engine::Current().scenes();
    // The Init scene is unloaded only if it is loaded, so the boot also works when it was entered
    // without that scene.
    if (scenes.GetSceneByBuildIndex(static_cast<int>(SceneId::Init))) scenes.UnloadSceneAsync(static_cast<int>(SceneId::Init));
  });
  // Has to come before the consent wait: it starts the ad SDK whose initialisation stores the
  // state that WaitForConsent looks for.
  Step("step 1: SDKInterface.ApplyDeviceAdPolicy", [] { SDKInterface::ApplyDeviceAdPolicy(); });
  if (IsDesktop()) {
    Log::Info("[Boot] step 1: desktop, no consent wait");
  } else {
    Log::Info("[Boot] step 1: Entry.WaitForConsent");
    // The waits stand outside Step because a co_yield inside its lambda could not suspend Boot.
    co_yield WaitForConsent(GameContext::Current().Get<BootOptions>().consentTimeLimit);
  }

  step_ = 2;
  Step("step 2: NativeBridge.LoadAds", [] { NativeBridge::LoadAds(); });
  Step("step 2: Entry.RegisterStrategyVariables", [] { RegisterStrategyVariables(); });
  Step("step 2: SDKInterface.InitDeviceFeatures", [] { SDKInterface::InitDeviceFeatures(); });
  Step("step 2: ScreenUtil.Init", [] { ScreenUtil::Init(); });
  // Has to precede the managers below: InfiniteItemTimer, for example, works on stored seconds,
  // and SendFirstDaysEvents reads the stored install time.
  Step("step 2: PlayerDataStore.InitPlayerData", [] { PlayerStartup::InitPlayerData(); });
  Step("step 2: UserDataMgr.Init", [] { UserDataMgr::Init(); });
  Step("step 2: OnlineTimeTracker.Init", [] { OnlineTimeTracker::Instance().Init(); });
  Step("step 2: InfiniteItemTimer.Init", [] { InfiniteItemTimer::Instance().Init(); });
  Step("step 2: TimeResetScheduler.Init", [] { TimeResetScheduler::Instance().Init(); });
  Step("step 2: ConversionEventTracker.Init", [] { ConversionEventTracker::Instance().Init(); });
  // Paid orders whose goods a kill kept from the player are reported again and granted now.
  Step("step 2: SDKInterface.QueryUnfinishedOrders", [] { SDKInterface::QueryUnfinishedOrders(); });
  Step("step 2: ActivityTicker.Init", [] { ActivityTicker::Instance().Init(); });
  Step("step 2: TeamMailPoller.Init", [] { TeamMailPoller::Instance().Init(); });
  Step("step 2: BannerGiftMgr.ResetGifts", [] { BannerGiftMgr::ResetGifts(); });
  Step("step 2: PrivilegeRegistry.Init", [] { PrivilegeRegistry::Instance().Init(); });
  // Comes after ConversionEventTracker.Init, since the events go through that tracker.
  Step("step 2: Entry.SendFirstDaysEvents", [] { SendFirstDaysEvents(); });
  // The board's programs and picture atlas are made while the loading bar runs, not on the first level.
  Step("step 2: PrepareBoardArt", [] { FrameTask::Start(PrepareBoardArt(), true); });
  Log::Info("[Boot] step 2: UIViewRoot.LoadingProgressTask");
  co_yield LoadingProgress();

  step_ = 3;
  // Devices skip this stage. On desktop the load is started as a task of its own, and Boot then
  // checks once per frame until the loader no longer reports loading.
  if (IsDesktop()) {
    Step("step 3: ExternalResLoader", [] { FrameTask::Start(ExternalResources(), false); });
    while (ExternalResLoader::IsLoading()) co_yield engine::NextFrame{};
  }

  step_ = 4;
  Step("last step: VelmoraBase.Login", [] {
    // The login goes on by itself; nothing waits for it (the saves below wait for their user id).
    (void)VelmoraHelper::GetInstance().Login(VelmoraDefine::LoginType::Device, false);
  });
  Step("last step: Entry.SaveStartData", [] { SaveStartData(); });
  Step("last step: SDKInterface.LoadRemoteConfig", [] { SDKInterface::LoadRemoteConfig(true); });
  Step("last step: Entry.WarmUpAds", [] { FrameTask::Start(WarmUpAds(), true); });
  Step("last step: VelmoraHelper.RefreshUserTeamData", [] {
    // The cast reaches RefreshUserTeamData on the helper class; it is valid only as long as the
    // instance really is a VelmoraHelper.
    FrameTask::Start(static_cast<VelmoraHelper&>(VelmoraHelper::GetInstance()).RefreshUserTeamData(false), true);
  });
  const int level = PlayerDataStore::GetInt(PlayerDataKey::CurLevel);
  // A player at level 2 or above lands on the main screen; at level 1 or below the boot goes
  // straight into the level.
  if (level > 1) {
    Step("last step: SceneSwitcher.SwitchScene(Main)", [] { SceneSwitcher::SwitchScene(SceneId::Main, {}); });
  } else {
    Step("last step: GameController.EnterLevel", [] {
      // A first level that cannot be played leaves the player on the main screen, not on the boot's.
      if (!GameController::Instance().Enter(LevelStart::CurrentNormal(), false))
        SceneSwitcher::SwitchScene(SceneId::Main, {});
    });
  }
  // Started after the scene change was requested; it waits by itself until the new screen is up,
  // so the boot can end first.
  FrameTask::Start(ReleaseBootScreens(), true);
  step_ = 5;
  // Tells only that Boot has run through: the login, the ad loads and the release of the boot
  // screens may still be under way.
  finished_ = true;
  Log::Info("[Boot] boot routine ended");
}

void Entry::RegisterStrategyVariables() { StrategyVariables::Register(); }

void Entry::LoadOnlineParam(OnlineParamSection section) {
  if (!GlobalConfigMgr::Instance().LoadPackagedSection(section))
    Log::InfoFormat("[Boot] online parameters {0}: no packaged asset, skipped", std::string(OnlineParamSectionName(section)));
}

void Entry::SendFirstDaysEvents() {
  ConversionEventTracker::TrackRepeat("1_star_game_act");
  // Both times are cut to their dates, so calendar days are counted: an install at 23:50 and a
  // start at 00:10 the next day are one day apart.
  const engine::DateTime install = UIUtil::DateOnly(PlayerDataStore::GetDateTime(PlayerDataKey::AppInstallTime, true));
  const int d = UIUtil::DaysBetween(UIUtil::DateOnly(engine::Time::Now()), install);
  // The install day is day 1, so a difference of 1 is the second day and 6 the seventh. Only a
  // start on exactly such a day sends its event; a player who stays away on the seventh day never
  // sends that one.
  switch (d) {
    case 1: ConversionEventTracker::TrackOnce("1_start_game_at2day_act"); break;
    case 6: ConversionEventTracker::TrackOnce("1_start_game_at7day_act"); break;
    case 13: ConversionEventTracker::TrackOnce("1_start_game_at14day_act"); break;
    case 29: ConversionEventTracker::TrackOnce("1_start_game_at30day_act"); break;
    default: break;
  }
}

void Entry::SaveStartData() {
  VelmoraBase& velmora = VelmoraHelper::GetInstance();
  velmora.SaveData(UserDataMgr::BuildProfileFields());
  velmora.SaveDataWithCallback(UserDataMgr::BuildTeamBattleShowFields());
  // The first argument is the group slot: 0 for the graduate round, 1 for the cup race, 2 for the
  // sky race. GoldPortraitPrivilege::OnActivate saves to slots 0 and 1 as well, so the numbers
  // must stay the same in both places.
  if (Port<GraduateMgrPort>::Get().IsRunning()) velmora.SaveGroupData(0, UserDataMgr::BuildRoundRankShowFields());
  // A running race is not enough here: without a group id there is no group to save to. The
  // graduate round above is tested only for running.
  if (const CupRaceMgrPort& cup = Port<CupRaceMgrPort>::Get(); cup.IsRunning() && cup.HasGroupId())
    velmora.SaveGroupData(1, UserDataMgr::BuildCupRankShowFields());
  if (const SkyRaceMgrPort& sky = Port<SkyRaceMgrPort>::Get(); sky.IsRunning() && sky.HasGroupId())
    velmora.SaveGroupData(2, UserDataMgr::BuildSkyRaceShowFields());
  // Unlike the other events, the space mission has no fixed slot; its manager is asked for the
  // current one.
  if (const SpaceMissionMgrPort& space = Port<SpaceMissionMgrPort>::Get(); space.IsRunning() && space.HasGroupId())
    velmora.SaveGroupData(SpaceMissionMgr::Instance().GetGroupSlot(), UserDataMgr::BuildSpaceMissionShowFields());
}

engine::Routine Entry::WarmUpAds() {
  // The loads are spread out: banners at once, interstitials after about 5 s and rewarded ads
  // after about 10 s, so they do not all start together while the first screen comes up.
  SDKInterface::LoadBannerAds();
  co_yield GameUtil::WaitMs(5000);
  SDKInterface::LoadInterstitialAds();
  co_yield GameUtil::WaitMs(5000);
  SDKInterface::LoadRewardedAds();
}

engine::Routine Entry::WaitForConsent(float timeLimit) {
  // Unscaled time keeps the limit in real seconds, whatever the game's time scale is.
  const double started = engine::Time::unscaledTimeAsDouble();
  while (ConsentState() <= 0) {
    // Checked once per frame, so the wait can run over by up to a frame: with a limit of 10 and a
    // start at 2.0, a frame at 11.99 still waits and one at 12.01 gives up.
    if (timeLimit > 0.f && engine::Time::unscaledTimeAsDouble() - started >= timeLimit) {
      Log::WarningFormat("[Boot] no consent state after {0} s; boot goes on", timeLimit);
      // Giving up returns at once, without the extra frame that follows an answer.
      co_return;
    }
    co_yield engine::NextFrame{};
  }
  // Reached directly when the state was above 0 from the start, so even then the caller resumes a
  // frame later.
  co_yield engine::NextFrame{};
}
