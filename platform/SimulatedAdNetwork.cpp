/*
 * Plays the part of an ad network in memory. A load waits in the pending list until Tick finds it
 * due, then its result is recorded as the unit's readiness and reported; a show uses up that
 * readiness and runs through displayed, revenue, reward and hidden. Deterministic mode skips the
 * waiting and reports inside the call itself, so callbacks may re-enter this class, and state is
 * therefore updated before they are called. One playing flag covers all full-screen units, so a
 * second show during an ad fails.
 */
#include "platform/SimulatedAdNetwork.h"

#include <algorithm>

#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"

namespace {
// Passed for every failed load, whether a setting, a script or the missing key caused it.
constexpr int kNoFill = 204;
}

// Overwrites these fields, so values set by hand must come after it; SelfMaxSDK::Init calls it
// each time. Deterministic mode and the scripts are not touched.
void SimulatedAdNetwork::ApplySettings() {
  const auto& a = PlatformSettings::Get().ads;
  loadSeconds = a.loadSeconds;
  failLoads = a.failLoads;
  gdprRegion = a.gdprRegion;
  networkName = a.networkName;
  interstitialRevenue = a.interstitialRevenue;
  rewardedRevenue = a.rewardedRevenue;
  bannerRevenue = a.bannerRevenue;
  interstitialSeconds = a.interstitialSeconds;
  rewardedSeconds = a.rewardedSeconds;
  bannerHeightDp = static_cast<float>(a.bannerHeightDp);
  screenDensity = static_cast<float>(a.screenDensity);
}

void SimulatedAdNetwork::Initialize(const std::vector<std::string>* adUnits) {
  PlatformLog::Info("SimulatedAdNetwork: initialise with " + std::to_string(adUnits ? adUnits->size() : 0) + " ad units" +
                    (sdkKey_.empty() ? " and no SDK key" : ""));
  if (deterministic) {
    initialized_ = true;
    if (callbacks.sdkInitialized) callbacks.sdkInitialized(gdprRegion);
  } else {
    initPending_ = true;
  }
}

void SimulatedAdNetwork::Load(AdFormatKind kind, const std::string& adUnitId) {
  if (deterministic) {
    bool ok = true;
    if (!scriptedLoads.empty()) {
      ok = scriptedLoads.front();
      scriptedLoads.pop_front();
    }
    Finish(kind, adUnitId, ok);
    return;
  }
  for (const Pending& p : pending_)
    if (p.unit == adUnitId) return;  // one load per unit at a time
  // Load has no clock, so -1 marks the request as unstamped. With loadSeconds 1, a first tick at
  // 10.0 sets the due time to 11.0.
  pending_.push_back({kind, adUnitId, -1.0});
}

bool SimulatedAdNetwork::IsReady(const std::string& adUnitId) const {
  auto it = ready_.find(adUnitId);
  return it != ready_.end() && it->second;
}

void SimulatedAdNetwork::Finish(AdFormatKind kind, const std::string& unit, bool success) {
  // Overrides a scripted success too, though the script entry has been consumed by then.
  if (success && sdkKey_.empty()) success = false;  // an account without key gets no fill
  ready_[unit] = success;
  if (success) {
    if (callbacks.loaded) callbacks.loaded(kind, unit);
    // Covers a banner shown before its load finished; ShowBanner books the opposite order, so
    // either way the first display is paid once.
    if (kind == AdFormatKind::Banner && bannerShown_ && callbacks.revenuePaid)
      callbacks.revenuePaid(kind, {unit, networkName, "banner", bannerRevenue});
  } else if (callbacks.loadFailed) {
    callbacks.loadFailed(kind, unit, kNoFill);
  }
}

void SimulatedAdNetwork::Tick(double now) {
  if (initPending_) {
    initPending_ = false;
    initialized_ = true;
    if (callbacks.sdkInitialized) callbacks.sdkInitialized(gdprRegion);
  }
  std::vector<Pending> due;
  for (Pending& p : pending_) {
    if (p.due < 0) p.due = now + loadSeconds;
    if (p.due <= now) due.push_back(p);
  }
  // Removed before Finish reports them: a callback may call Load, which would change the list
  // during a walk and refuse a unit still listed.
  std::erase_if(pending_, [now](const Pending& p) { return p.due >= 0 && p.due <= now; });
  for (const Pending& p : due) Finish(p.kind, p.unit, !failLoads);
}

std::vector<std::string> SimulatedAdNetwork::PendingLoads() const {
  std::vector<std::string> out;
  for (const Pending& p : pending_) out.push_back(p.unit);
  return out;
}

void SimulatedAdNetwork::Show(AdFormatKind kind, const std::string& adUnitId, const std::string& placement) {
  const double revenue = kind == AdFormatKind::RewardedVideo ? rewardedRevenue : interstitialRevenue;
  AdInfo ad{adUnitId, networkName, placement, revenue};
  ShowOutcome outcome = ShowOutcome::Watched;
  // A show refused here consumes no scripted outcome.
  if (!IsReady(adUnitId) || playing_) {
    outcome = ShowOutcome::DisplayFailed;
  } else if (deterministic && !scriptedShows.empty()) {
    outcome = scriptedShows.front();
    scriptedShows.pop_front();
  }
  // Cleared for a failed display as well, so each show needs a fresh load.
  ready_[adUnitId] = false;
  Play(kind, ad, outcome);
}

void SimulatedAdNetwork::Play(AdFormatKind kind, const AdInfo& ad, ShowOutcome outcome) {
  if (outcome == ShowOutcome::DisplayFailed) {
    if (callbacks.displayFailed) callbacks.displayFailed(kind, ad);
    return;
  }
  playing_ = true;
  if (callbacks.displayed) callbacks.displayed(kind, ad);
  if (callbacks.revenuePaid) callbacks.revenuePaid(kind, ad);
  if (!deterministic && presenter) {
    const int seconds = kind == AdFormatKind::RewardedVideo ? rewardedSeconds : interstitialSeconds;
    // The presenter's answer may come much later, so kind and ad are captured by value; the
    // network itself must still exist then.
    presenter(kind, ad, seconds, [this, kind, ad](bool watched) { Close(kind, ad, watched); });
    return;
  }
  Close(kind, ad, outcome == ShowOutcome::Watched);
}

void SimulatedAdNetwork::Close(AdFormatKind kind, const AdInfo& ad, bool watched) {
  if (!playing_) return;  // a presenter that answers twice
  // Lowered before the callbacks, so a handler of hidden can already start the next ad.
  playing_ = false;
  // The reward must precede hidden, because the wrapper books a cancelled video when hidden
  // arrives without one.
  if (watched && kind == AdFormatKind::RewardedVideo && callbacks.rewardReceived) callbacks.rewardReceived(ad);
  if (callbacks.hidden) callbacks.hidden(kind, ad);
}

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId) {
  bannerUnit_ = adUnitId;
  Load(AdFormatKind::Banner, adUnitId);
}

void SimulatedAdNetwork::ShowBanner(const std::string& adUnitId) {
  if (adUnitId != bannerUnit_) return;
  // Only the change from hidden to shown books revenue and draws the strip; repeated calls do
  // nothing. The strip is drawn even while the load is pending.
  const bool first = !bannerShown_;
  bannerShown_ = true;
  if (first && IsReady(adUnitId) && callbacks.revenuePaid)
    callbacks.revenuePaid(AdFormatKind::Banner, {adUnitId, networkName, "banner", bannerRevenue});
  if (first && bannerPresenter) bannerPresenter(true, bannerHeightDp * screenDensity);
}

void SimulatedAdNetwork::HideBanner(const std::string& adUnitId) {
  if (adUnitId != bannerUnit_ || !bannerShown_) return;
  // The next ShowBanner counts as a first one again and, with the banner still ready, books
  // revenue again.
  bannerShown_ = false;
  if (bannerPresenter) bannerPresenter(false, 0.f);
}

void SimulatedAdNetwork::ShowDebugger() { PlatformLog::Info("SimulatedAdNetwork: debugger has nothing to show"); }
