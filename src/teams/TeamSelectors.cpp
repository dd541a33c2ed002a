/*
 * Steps two selectors, one over the TeamTypes list and one over minimum levels, either wrapping
 * round or stopping at the ends as Init's loop flag says. Init writes no label, so Reset or
 * SetValue has to follow it for the current choice to show.
 */
#include "src/teams/TeamSelectors.h"

#include <string>

#include "src/core/ui/LanguageMgr.h"
#include "src/player/PlayerDataStore.h"

// ---- status ----

void TeamStatusOptions::Init(bool loop) {
  BindRoot();
  loop_ = loop;
}

void TeamStatusOptions::Reset() {
  index_ = 0;
  WriteLabel();
}

void TeamStatusOptions::SetValue(int32_t value) {
  // Values count from 1 and indexes from 0: value 1 selects TeamTypes[0].
  index_ = value - 1;
  WriteLabel();
}

bool TeamStatusOptions::Step(int delta) {
  constexpr int count = static_cast<int>(TeamTypes.size());
  int n = index_ + delta;
  bool moved = true;
  if (loop_) {
    n %= count;
    if (n < 0) n = count - 1;
  } else if (n < 0 || n > count - 1) {
    // Stops at the nearer end and returns false, so a caller can tell the limit was hit.
    n = n < 0 ? 0 : count - 1;
    moved = false;
  }
  if (n != index_) {
    index_ = n;
    WriteLabel();
  }
  return moved;
}

void TeamStatusOptions::WriteLabel() {
  // An index outside the list, such as -1 after SetValue(0), leaves the label's previous text
  // standing.
  if (index_ < 0 || index_ >= static_cast<int32_t>(TeamTypes.size())) return;
  if (engine::RichText* label = value_tmpu()) LanguageMgr::Instance().SetText(label, TeamTypes[static_cast<size_t>(index_)]);
}

// ---- minimum level ----

int32_t TeamMinLevelOptions::GetMaxLevel() {
  const int32_t level = PlayerDataStore::GetInt(PlayerDataKey::CurLevel);
  // Integer division rounds down to a whole step: if MoveStep were 10, level 47 would give 40.
  return level < 0 ? 0 : level / MoveStep * MoveStep;
}

void TeamMinLevelOptions::Init(bool loop) {
  BindRoot();
  loop_ = loop;
}

void TeamMinLevelOptions::Reset() {
  value_ = 0;
  WriteLabel();
}

void TeamMinLevelOptions::SetValue(int32_t value) {
  value_ = value;
  WriteLabel();
}

bool TeamMinLevelOptions::Step(int32_t delta) {
  const int32_t max = GetMaxLevel();
  int32_t n = value_ + delta;
  bool moved = true;
  if (loop_) {
    // Passing either end lands exactly on the other, dropping any excess.
    if (n < 0) n = max;
    else if (n > max) n = 0;
  } else if (n < 0) {
    n = 0;
    moved = false;
  } else if (n > max) {
    // Also where a value set above the maximum lands: the maximum, and no step taken.
    n = max;
    moved = false;
  }
  if (n != value_) {
    value_ = n;
    WriteLabel();
  }
  return moved;
}

void TeamMinLevelOptions::WriteLabel() {
  if (engine::RichText* label = value_tmpu()) label->SetText(std::to_string(value_));
}
