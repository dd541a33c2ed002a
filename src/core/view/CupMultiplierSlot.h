#pragma once
// The cup race's multiplier bar as the in-level popups show it, without knowing the race. The bar
// (src/events/races) implements ICupMultiplierBar; the race's Install puts a CupMultiplierSlot in
// place that makes bars and says whether a lost level would cost the player a multiplier.
//
//   if (ICupMultiplierBar* bar = Port<CupMultiplierSlot>::Get().PlaceBar(cup_multiper_pos_rect(), 0.78f)) ...
//   rotator_.AddHint(cup_multiple_rect(), [] { return Port<CupMultiplierSlot>::Get().MultiplierAtRisk(); });
#include <vector>

#include "engine/core/GameObject.h"
#include "src/core/Port.h"

class ICupMultiplierBar {
 public:
  virtual ~ICupMultiplierBar() = default;
  // One cell per multiplier, in order; called once after the bar was placed.
  virtual void SetMultipliers(const std::vector<int>& multipliers) = 0;
  // Highlights one cell (the index clamped to the cells) and lays the bar out.
  virtual void SetCurrentIndex(int index) = 0;
};

class CupMultiplierSlot {
 public:
  virtual ~CupMultiplierSlot() = default;
  // A bar under `parent` at `scale`, filled with the race's multipliers and current index; none
  // without a parent or template.
  virtual ICupMultiplierBar* PlaceBar(engine::GameObject* parent, float scale) { return nullptr; }
  // Shows the race's current index on a bar made by PlaceBar.
  virtual void ShowCurrent(ICupMultiplierBar* bar) {}
  // A race runs and its multiplier is above the first: a lost level would reset it.
  virtual bool MultiplierAtRisk() const { return false; }
};
