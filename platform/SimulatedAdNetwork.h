#pragma once
// This build's ad-mediation network: a local network of our own that behaves like the phone's.
// Loads complete after a short delay (or fail, by setting); full-screen ads play in the game window
// through the presenter the layers above install (an "ad playing" overlay with a countdown and a
// skip button), and report displayed, revenue, reward and hidden in that order; the banner is a
// strip of fixed height at the bottom.
//
// Deterministic mode (tests): no delays. A load completes inside the call with the next scripted
// load outcome (success when none is scripted) and a show plays the next scripted show outcome
// (watched to the end when none is scripted) without the presenter.
//
// The network lives in the platform context (one per context, made on first use).
//
//   auto& net = PlatformContext::Current().Get<SimulatedAdNetwork>();
//   net.deterministic = true;
//   net.scriptedLoads = {false, false, true};
//   net.scriptedShows = {SimulatedAdNetwork::ShowOutcome::Skipped};
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The kind passed on with a revenue.
enum class AdFormatKind { Interstitial = 0, RewardedVideo = 1, Banner = 2 };

// What a callback tells about one ad.
struct AdInfo {
  std::string adUnitId;
  std::string networkName;
  std::string placement;
  double revenue = 0.0;  // US dollars
};

// The network's callbacks, set by its one user (the ad wrapper).
struct AdNetworkCallbacks {
  std::function<void(bool gdprRegion)> sdkInitialized;
  std::function<void(AdFormatKind, const std::string& adUnitId)> loaded;
  std::function<void(AdFormatKind, const std::string& adUnitId, int errorCode)> loadFailed;
  std::function<void(AdFormatKind, const AdInfo&)> displayed, displayFailed, clicked, hidden, revenuePaid;
  std::function<void(const AdInfo&)> rewardReceived;
};

class SimulatedAdNetwork {
 public:
  enum class ShowOutcome { Watched, Skipped, DisplayFailed };
  // Plays one full-screen ad: calls `done(true)` once the countdown ran out, `done(false)` when the
  // player skipped it. Installed by the layers above (the overlay view); none = watched at once.
  using Presenter = std::function<void(AdFormatKind kind, const AdInfo& ad, int seconds, std::function<void(bool watched)> done)>;

  // ---- settings (assets/settings/platform.json "ads"; tests set them) ----
  bool deterministic = false;
  double loadSeconds = 1.0;
  bool failLoads = false;
  bool gdprRegion = false;
  std::string networkName = "simulated";
  double interstitialRevenue = 0.004, rewardedRevenue = 0.012, bannerRevenue = 0.0005;
  int interstitialSeconds = 3, rewardedSeconds = 5;
  float bannerHeightDp = 50.f, screenDensity = 1.f;
  // Deterministic mode's outcomes, consumed in order.
  std::deque<bool> scriptedLoads;
  std::deque<ShowOutcome> scriptedShows;

  AdNetworkCallbacks callbacks;
  Presenter presenter;
  // Draws or takes away the banner strip (height in screen pixels) when the banner's shown state
  // changes. Installed by the layers above; none = not drawn.
  std::function<void(bool shown, float heightPixels)> bannerPresenter;

  // ---- the SDK's operations ----
  void SetSdkKey(const std::string& key) { sdkKey_ = key; }
  bool HasSdkKey() const { return !sdkKey_.empty(); }
  // Reports the initialisation (at once in deterministic mode, else on the next tick).
  void Initialize(const std::vector<std::string>* adUnits);
  void Load(AdFormatKind kind, const std::string& adUnitId);
  bool IsReady(const std::string& adUnitId) const;
  void Show(AdFormatKind kind, const std::string& adUnitId, const std::string& placement);
  // The banner loads like any unit; shown, it is the fixed strip at the bottom.
  void CreateBanner(const std::string& adUnitId);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);
  bool BannerShown() const { return bannerShown_; }
  float AdaptiveBannerHeight() const { return bannerHeightDp; }
  float ScreenDensity() const { return screenDensity; }
  void ShowDebugger();

  // Delivers what is due at `now` (seconds of unscaled time): the initialisation, finished loads.
  void Tick(double now);
  // Loads in flight (unit ids).
  std::vector<std::string> PendingLoads() const;
  bool Initialized() const { return initialized_; }
  std::string BannerUnit() const { return bannerUnit_; }

  // Takes its settings from PlatformSettings.
  void ApplySettings();

 private:
  struct Pending {
    AdFormatKind kind;
    std::string unit;
    double due = -1.0;  // set on the first tick after the request
  };
  void Finish(AdFormatKind kind, const std::string& unit, bool success);
  void Play(AdFormatKind kind, const AdInfo& ad, ShowOutcome outcome);
  void Close(AdFormatKind kind, const AdInfo& ad, bool watched);

  std::string sdkKey_;
  bool initialized_ = false, initPending_ = false, bannerShown_ = false, playing_ = false;
  std::string bannerUnit_;
  std::vector<Pending> pending_;
  std::map<std::string, bool> ready_;
};
