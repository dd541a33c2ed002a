#pragma once
// Tokens that fly into the home page's entries after a level (stars, season tickets, cups,
// shields, batteries, planes, ...), their "+n" count labels, and what the page keeps of them:
// the two pools, the flight index that staggers the flights of one enter animation by 0.3 s, the
// cells that keep the tokens of one flight apart, the running entry bumps and the button bounces.
// The flights themselves are operations of HomeTokenFlightsPart, owned by the page (TokenFlights.cpp).
//
// Templates: widgets/ui_main_show_entry_collect.json ("show_img", "count_tmpu") and
// widgets/ui_main_show_entry_collect_cnt.json ("cnt_tmpu"); tokens and labels are children of the
// page's flight layer "show_rect".
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/view/ChildBinder.h"
#include "src/ui/widgets/UICoinDisplays.h"

class ComponentRegistry;

class UIMainShowEntryCollectWidgetBinder : public RootBinder<UIMainShowEntryCollectWidgetBinder> {
 public:
  static constexpr const char* kImage = "show_img";
  static constexpr const char* kCount = "count_tmpu";
  engine::UIImage* show_img() { return binder_.Get<engine::UIImage>(kImage); }
  engine::RichText* count_tmpu() { return binder_.Get<engine::RichText>(kCount); }
};

// One token.
class UIMainShowEntryCollectWidget : public UIMainShowEntryCollectWidgetBinder {
 public:
  // The sprite at its native size times `scale`; "+{0}" of the count when it is 2 or more.
  void Setup(SpriteName sprite, int count, float scale);
  void SetAlpha(float alpha);
};

class UIMainShowEntryCollectCntBinder : public RootBinder<UIMainShowEntryCollectCntBinder> {
 public:
  static constexpr const char* kCount = "cnt_tmpu";
  engine::RichText* cnt_tmpu() { return binder_.Get<engine::RichText>(kCount); }
};

// The "+n" label of a flight.
class UIMainShowEntryCollectCnt : public UIMainShowEntryCollectCntBinder {
 public:
  void SetCount(int count);
  void SetAlpha(float alpha);
};

// The arguments of one flight.
struct TokenFlight {
  engine::Ref<engine::RectTransform> bump;    // the entry that bumps as tokens land (may be none)
  SpriteName sprite{};
  int count = 0;
  engine::Ref<engine::RectTransform> target;  // where the tokens land
  glm::vec2 offset{0.f};                      // where they appear, from the target
  std::function<void()> onStart;              // when the flight starts (may be none)
  std::function<void()> onArrival;            // at each arrival (may be none)
  float iconScale = 1.f;
};

// What the page keeps of its flights.
struct TokenFlightState {
  std::deque<engine::Ref<UIMainShowEntryCollectWidget>> tokens;
  std::deque<engine::Ref<UIMainShowEntryCollectCnt>> labels;
  int FlightIndex = 0;
  std::vector<glm::ivec2> UsedCells;
  // By the entry rect's tween target id.
  std::map<uint64_t, engine::SequencePtr> EntryBumps;
  // The main view's canvas, whose world camera converts entry positions (cached on first use).
  engine::Ref<engine::Canvas> FlightCamera;
  engine::SequencePtr levelBounce, graduateBounce, starChestBounce;
  int tokensMade = 0;  // templates instantiated (tests: the pools are reused)
};

class UIMainHomePageWidget;

// The page's token flights: the pools, the flights into the entries, the entry bumps and the
// bounces of the level, graduate and star chest buttons.
class HomeTokenFlightsPart {
 public:
  explicit HomeTokenFlightsPart(UIMainHomePageWidget& page) : page_(page) {}

  engine::Routine FlyTokens(TokenFlight flight);
  engine::Routine FlyTokensSeparately(TokenFlight flight, int index, float scale);
  engine::Routine FlyTokensAsOne(TokenFlight flight, int index, float scale);
  glm::vec2 ToFlightPoint(engine::RectTransform* a, engine::RectTransform* b = nullptr);
  UIMainShowEntryCollectWidget* TakeToken();
  void ReleaseToken(UIMainShowEntryCollectWidget* token);
  UIMainShowEntryCollectCnt* TakeCountLabel();
  void ReleaseCountLabel(UIMainShowEntryCollectCnt* label);
  void BumpEntry(engine::RectTransform* rect);
  void StopEntryBump(engine::RectTransform* rect);
  void PlayLevelButtonBounce();
  void PlayGraduateButtonBounce();
  void PlayStarChestButtonBounce();
  TokenFlightState& flights() { return flights_; }

 private:
  friend class UIMainHomePageWidget;
  UIMainHomePageWidget& page_;
  TokenFlightState flights_;
};

void RegisterTokenWidgets(ComponentRegistry& registry);
