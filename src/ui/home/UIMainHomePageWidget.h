/*
 * Puts a lookup layer and the page logic into one inheritance chain: the binder class holds the
 * node paths and the ChildBinder that resolves them, and the page class derives from it and adds
 * state and behaviour. The main view drives the page through the IMainHomePage overrides, while
 * other code uses the public forwards, which pass straight to one of five part objects held by
 * value. The parts are handed the page itself and are its friends, so control also runs back from
 * a part into the page's private helpers. Shared state is small: the binder, the top bar with its
 * liveness reference, the overlay canvas, the shown difficulty and the timer counters.
 */
#pragma once
// Page 2 of the main view, the home page: the level number and the play button styled by the
// level's difficulty (or the graduate round's), the top bar with portrait, lives and coins, the
// graduate and settings buttons and, in developer mode, the two editor buttons. Opening the main
// view settles a level that was left unfinished and refreshes the page; the page's game events are
// registered from its refresh, once however often it runs, and dropped when the view closes.
//
// The page's areas are parts it owns (HomeEntriesPart, HomeChestsPart, HomeCollectProgressPart,
// HomeTokenFlightsPart, HomePopupQueuePart); the page forwards the names its callers use.
//
// Template: assets/templates/views/ui_main_home_rect.json (the binder's paths below). The sprites
// and label colours of the three difficulties are fields of the template.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/ITopWidget.h"
#include "src/player/PlayerDataKey.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/records/LevelKind.h"
#include "src/ui/home/HomeChestsPart.h"
#include "src/ui/home/HomeCollectProgressPart.h"
#include "src/ui/home/HomeEntriesPart.h"
#include "src/ui/home/HomePopupQueue.h"
#include "src/ui/home/TokenFlights.h"
#include "src/ui/widgets/CollectActivityWidgets.h"

// Keeps the template's node paths and the lookups apart from the page logic. It derives from
// MainPageBase itself, so a page built on it gets the main-page base and the binder in one step.
class UIMainHomePageWidgetBinder : public MainPageBase {
 public:
  // Paths are relative to the page and name one template node per segment, so kPlayBg steps
  // through home_main_rect, home_play_rect, play_btn_go, play_btn and bg. The compiler can't check
  // them against the template: when a node is renamed or moved there, the constants running
  // through it have to change too.
  static constexpr const char* kBg = "bg_raw";
  static constexpr const char* kMain = "home_main_rect";
  static constexpr const char* kTop = "home_top_rect";
  static constexpr const char* kSetting = "home_top_rect/setting_btn";
  static constexpr const char* kShow = "show_rect";
  static constexpr const char* kLevelDesc = "home_main_rect/home_level_go/home_level_desc_tmpu";
  static constexpr const char* kLevel = "home_main_rect/home_level_go/home_level_tmpu";
  static constexpr const char* kPlayArea = "home_main_rect/home_play_rect";
  static constexpr const char* kPlayGo = "home_main_rect/home_play_rect/play_btn_go";
  static constexpr const char* kPlayBtn = "home_main_rect/home_play_rect/play_btn_go/play_btn";
  static constexpr const char* kPlayBg = "home_main_rect/home_play_rect/play_btn_go/play_btn/bg";
  static constexpr const char* kPlayText = "home_main_rect/home_play_rect/play_btn_go/play_btn/bg/play_tmpu";
  static constexpr const char* kWarnText = "home_main_rect/home_play_rect/play_btn_go/play_btn/bg/warn_tmpu";
  static constexpr const char* kRoundText = "home_main_rect/home_play_rect/play_btn_go/play_btn/bg/round_tmpu";
  // Child of the play_btn_go wrapper and a sibling of play_btn, so toggling the button node alone
  // does not address this one.
  static constexpr const char* kPlayFestival = "home_main_rect/home_play_rect/play_btn_go/play_festval_go";
  static constexpr const char* kGraduateGo = "home_main_rect/home_play_rect/graduate_btn_go";
  static constexpr const char* kGraduateBtn = "home_main_rect/home_play_rect/graduate_btn_go/graduate_btn";
  static constexpr const char* kGraduateText = "home_main_rect/home_play_rect/graduate_btn_go/graduate_btn/bg/graduate_tmpu";
  static constexpr const char* kGraduateAct = "home_main_rect/home_play_rect/graduate_btn_go/graduate_btn/bg/graduate_act_rect";
  static constexpr const char* kGraduateRank =
      "home_main_rect/home_play_rect/graduate_btn_go/graduate_btn/bg/graduate_act_rect/graduate_rank_tmpu";
  static constexpr const char* kGraduateTime =
      "home_main_rect/home_play_rect/graduate_btn_go/graduate_btn/bg/graduate_act_rect/time_left/graduate_time_left_tmpu";
  // Hangs under the graduate button's icon, whereas the rank and time labels above hang under
  // graduate_act_rect. Switching that rect therefore does not address the drop position.
  static constexpr const char* kGraduateDrop = "home_main_rect/home_play_rect/graduate_btn_go/graduate_btn/bg/icon/graduate_drop_pos_rect";
  static constexpr const char* kStarChestGo = "home_main_rect/home_play_rect/star_chest_btn_go";
  static constexpr const char* kStarChestBtn = "home_main_rect/home_play_rect/star_chest_btn_go/star_chest_btn";
  static constexpr const char* kStarChestSg = "home_main_rect/home_play_rect/star_chest_btn_go/star_chest_btn/bg/star_chest_sg";
  // The big play button is a separate branch beside play_btn_go, with its own background and its
  // own play, warn and round labels. A change to the look of one button has to be made through the
  // other set of paths as well if both are to match.
  static constexpr const char* kPlayBigGo = "home_main_rect/home_play_rect/play_btn_big_go";
  static constexpr const char* kPlayBigBtn = "home_main_rect/home_play_rect/play_btn_big_go/play_big_btn";
  static constexpr const char* kPlayBigBg = "home_main_rect/home_play_rect/play_btn_big_go/play_big_btn/bg";
  static constexpr const char* kPlayBigText = "home_main_rect/home_play_rect/play_btn_big_go/play_big_btn/bg/play_big_tmpu";
  static constexpr const char* kWarnBigText = "home_main_rect/home_play_rect/play_btn_big_go/play_big_btn/bg/warn_big_tmpu";
  static constexpr const char* kRoundBigText = "home_main_rect/home_play_rect/play_btn_big_go/play_big_btn/bg/round_big_tmpu";
  static constexpr const char* kCollectBg = "home_main_rect/collect_activity_bg_img";
  static constexpr const char* kEditor = "home_main_rect/editor_btn";
  static constexpr const char* kEntityEditor = "home_main_rect/entity_editor_btn";
  static constexpr const char* kEntry = "home_main_rect/home_entry_rect";
  static constexpr const char* kLeft = "home_main_rect/home_entry_rect/home_left_rect";
  static constexpr const char* kRight = "home_main_rect/home_entry_rect/home_right_rect";
  // Alias of kTop, so the top widget's position and the top rect are the same node and stay so if
  // the path changes.
  static constexpr const char* kTopWidgetPos = kTop;

  // Returns the outer wrapper, while GetPlayButton returns the button node inside it. Use the
  // wrapper to address the festival node along with the button.
  engine::GameObject* GetPlayButtonObject() { return binder_.Object(kPlayGo); }
  engine::GameObject* GetPlayButton() { return binder_.Object(kPlayBtn); }
  engine::GameObject* GetPlayBigButton() { return binder_.Object(kPlayBigBtn); }
  ChildBinder& binder() { return binder_; }

 protected:
  // The page class overrides this again, so the binder is forgotten there only if the page's
  // OnDestroy calls this version explicitly.
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIMainCircleProWidget;

class UIMainHomePageWidget : public UIMainHomePageWidgetBinder, public IMainHomePage {
 public:
  // ---- template fields ----
  std::string NormalPlaySpBig, HardPlaySpBig, SuperHardPlaySpBig;
  // The name prefixes follow the difficulty numbers: 0 Normal, 1 Hard, 2 SuperHard. A further
  // difficulty would need a field in each of these groups.
  std::string NormalRoundSp, HardRoundSp, SuperHardRoundSp;
  // Colours of the play label by difficulty and of the super-hard warning.
  glm::vec4 NormalGardient{1.f}, HardGardient{1.f}, SuperHardGardient{1.f}, SuperHardWarnGardient{1.f};

  bool IsQueuePaused = false;

  // ---- IMainPage ----
  ITopWidget* GetTopWidget() override { return TopBar(); }
  void SetPageSize(glm::vec2 pageSize, glm::vec2) override;
  void Localize() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  void SetOverlayEnabled(bool shown) override;
  void ApplyLayout() override;
  void Refresh() override;
  engine::Routine ShowBuyPassOver() override { return popupQueue_.ShowBuyPassOver(); }
  engine::RectTransform* GetPlayFlyTarget() override;

  void RefreshLevelButton();
  void RegisterEvents(bool on);
  void SettleLastGame();
  // The click handlers are public, so they can be run directly without a button event.
  void OnPlayClick();
  void OnGraduateClick();
  void OnSettingClick();
  void OnLevelEditorClick();
  void OnEntityEditorClick();
  void OnLivesClick();

  // ---- popup queue (HomePopupQueuePart) ----
  HomePopupQueuePart& popupQueue() { return popupQueue_; }
  void StopPopupQueue() { popupQueue_.StopPopupQueue(); }
  const HomeQueueRun& queueRun() const { return popupQueue_.queueRun(); }
  using EntryList = HomePopupQueuePart::EntryList;
  // The checks return nothing and take the list by non-const reference, so a caller passes one
  // list through several checks and reads the outcome from it afterwards.
  void CheckCupRacePopup(EntryList& list) { popupQueue_.CheckCupRacePopup(list); }
  void CheckSkyRacePopup(EntryList& list) { popupQueue_.CheckSkyRacePopup(list); }
  void CheckUnlockPropPopup(EntryList& list) { popupQueue_.CheckUnlockPropPopup(list); }
  void CheckRatePopup(EntryList& list) { popupQueue_.CheckRatePopup(list); }
  void CheckRemoveAdsPopup(EntryList& list) { popupQueue_.CheckRemoveAdsPopup(list); }
  void CheckNewbieGiftPopup(EntryList& list) { popupQueue_.CheckNewbieGiftPopup(list); }
  void CheckSeasonEndPopup(EntryList& list) { popupQueue_.CheckSeasonEndPopup(list); }
  void CheckSeasonStartPopup(EntryList& list) { popupQueue_.CheckSeasonStartPopup(list); }

  // ---- return-to-home animations (HomeEnterAnim.cpp) ----
  using Done = std::function<void()>;
  engine::Routine PlayEnterAnimation();
  // Starts the ten sub-animations, each on its own task; each sets its flag when it ends.
  void StartSubAnimations(std::shared_ptr<std::array<bool, 10>> done);
  // The ten routines from here to AnimateGraduate take a Done callback, matching the ten flags of
  // the array above. Adding an eleventh means enlarging that array too. A path that has nothing to
  // animate must still call its Done, or its flag stays unset. The flags sit behind a shared_ptr
  // so that they can outlive the call that started the routines.
  engine::Routine AnimateStars(Done done);
  engine::Routine AnimateLevelChest(Done done);
  engine::Routine AnimateCupRace(Done done);
  engine::Routine AnimateSeasonTickets(Done done);
  engine::Routine AnimateTeamBattle(Done done);
  engine::Routine AnimateTeamTreasure(Done done);
  engine::Routine AnimateSkyRace(Done done);
  engine::Routine AnimateSpaceMission(Done done);
  engine::Routine AnimateWinStreak(Done done);
  engine::Routine AnimateGraduate(Done done);
  // Takes no Done, so it has no flag among the ten; whoever runs it has to follow its end through
  // the returned routine.
  engine::Routine AnimateCupRaceMultiplier(int oldIndex, int newIndex);
  engine::Routine RerunPopupQueue();
  void OnDebugCollect();
  void OnLevelBtnShake() { tokenFlights_.PlayLevelButtonBounce(); }
  void SetSkyRaceFanAngle(float value, float factor);

  // ---- token flights (HomeTokenFlightsPart) ----
  HomeTokenFlightsPart& tokenFlights() { return tokenFlights_; }
  // The flight is taken by value and moved on, so a caller that no longer needs its copy can move
  // it in and avoid a second one.
  engine::Routine FlyTokens(TokenFlight flight) { return tokenFlights_.FlyTokens(std::move(flight)); }
  glm::vec2 ToFlightPoint(engine::RectTransform* a, engine::RectTransform* b = nullptr) { return tokenFlights_.ToFlightPoint(a, b); }
  UIMainShowEntryCollectWidget* TakeToken() { return tokenFlights_.TakeToken(); }
  void ReleaseToken(UIMainShowEntryCollectWidget* token) { tokenFlights_.ReleaseToken(token); }
  // Hands out a mutable reference, so writes through it change the state the part itself works
  // with.
  TokenFlightState& flights() { return tokenFlights_.flights(); }
  // A child of the page by path, or none (entries the page does not hold yet are not an error).
  engine::RectTransform* FindRect(std::string_view path) const;

  // ---- entries (HomeEntriesPart) ----
  HomeEntriesPart& entries() { return entries_; }
  const HomeEntriesPart& entries() const { return entries_; }
  using EntryColumn = HomeEntriesPart::EntryColumn;
  // Static, so the fill for a progress value can be computed without a page.
  static float GetSeasonFill(float progress) { return HomeEntriesPart::GetSeasonFill(progress); }
  void RefreshStarChest() { entries_.RefreshStarChest(); }
  void RefreshWheelEntry() { entries_.RefreshWheelEntry(); }
  void FitEntryColumns() { entries_.FitEntryColumns(); }
  float GetStarChestProgress() const { return entries_.GetStarChestProgress(); }
  float baseSpacing() const { return entries_.baseSpacing(); }
  const EntryColumn& leftColumn() const { return entries_.leftColumn(); }
  const EntryColumn& rightColumn() const { return entries_.rightColumn(); }

  void SetCupRaceMultiplierAlpha(float alpha);
  // A circular progress (template UI_MAIN_CIRCLE_PRO) under the parent, bound and centred.
  UIMainCircleProWidget* CreateCircleProgress(engine::RectTransform* parent);

  // ---- chests (HomeChestsPart) ----
  HomeChestsPart& chests() { return chests_; }
  bool IsStarChestReady() const { return chests_.IsStarChestReady(); }
  bool IsLevelChestReady() const { return chests_.IsLevelChestReady(); }
  void ClaimStarChest() { chests_.ClaimStarChest(); }
  void ClaimLevelChest() { chests_.ClaimLevelChest(); }
  engine::Routine PlayStarChest() { return chests_.PlayStarChest(); }
  engine::Routine PlayLevelChest() { return chests_.PlayLevelChest(); }

  // ---- collect-activity progress (HomeCollectProgressPart) ----
  HomeCollectProgressPart& collectProgress() { return collectProgress_; }
  engine::Routine PlayCollectEntityFlight() { return collectProgress_.PlayCollectEntityFlight(); }
  engine::Routine PlayCollectProgress() { return collectProgress_.PlayCollectProgress(); }
  UICollectActivityAward* CollectAward() const { return collectProgress_.CollectAward(); }
  CollectActivityItem* CollectFlyItem() const { return collectProgress_.CollectFlyItem(); }

  // The difficulty the play button shows (0 normal, 1 hard, 2 super hard).
  int shownDifficulty() const { return difficulty_; }
  // Read-only view of the timer bookkeeping; both values start at 0, so timerRefreshes() tells a
  // page that has not refreshed yet from one that has.
  float lastTimerRefresh() const { return lastTimerRefresh_; }
  int timerRefreshes() const { return timerRefreshes_; }

 protected:
  void OnBind() override;
  // Replaces the binder's OnDestroy rather than adding to it, so the base version has to be called
  // from here for the binder to be cleared.
  void OnDestroy() override;

 private:
  // The raw interface pointer can't tell when the bar's object has been destroyed, so the tracked
  // reference is asked first. With the object gone, topBar_ may still hold the old address, yet
  // callers get nullptr. Go through this method instead of reading topBar_, and expect null from
  // GetTopWidget as well.
  ITopWidget* TopBar() const { return topBarObject_.GetAlive() ? topBar_ : nullptr; }
  engine::RichText* Label(const char* path) { return binder_.Get<engine::RichText>(path); }
  void OnClick(const char* path, std::function<void()> action);
  // A path that resolves to nothing is skipped, so optional nodes can be toggled without a test at
  // the call. The price is that a mistyped path shows no sign except a node that doesn't change.
  void Show(const char* path, bool on) {
    if (engine::GameObject* go = binder_.Object(path)) go->SetActive(on);
  }
  // Friendship lets the five parts use the page's private helpers and the inherited binder_, so
  // renaming or changing a private member here can break the parts' code too.
  friend class HomeEntriesPart;
  friend class HomePopupQueuePart;
  friend class HomeTokenFlightsPart;
  friend class HomeChestsPart;
  friend class HomeCollectProgressPart;
  void SizeEntryArea();
  engine::Canvas* SortingCanvas() const;

  // Set together with topBarObject_, which must refer to the object that carries this widget;
  // TopBar() judges one by the other.
  ITopWidget* topBar_ = nullptr;
  engine::Ref<engine::GameObject> topBarObject_;
  engine::Ref<engine::Canvas> overlay_;
  // Starts at 0, so shownDifficulty() reports normal until a difficulty has been stored.
  int difficulty_ = 0;
  float lastTimerRefresh_ = 0.f;
  int timerRefreshes_ = 0;
  // Parts are built in declaration order, and each receives the page while it is still under
  // construction. The fields above are ready by then, but parts declared further down are not: a
  // part's constructor must not reach them, as this one would by touching entries_. Destruction
  // runs the other way, collectProgress_ first and this one last, all before the inherited binder_
  // goes.
  HomePopupQueuePart popupQueue_{*this};
  HomeTokenFlightsPart tokenFlights_{*this};
  HomeChestsPart chests_{*this};


  HomeEntriesPart entries_{*this};
  HomeCollectProgressPart collectProgress_{*this};
};

// A free function, so the registry can be filled before a page exists.
void RegisterMainHomePage(ComponentRegistry& registry);
