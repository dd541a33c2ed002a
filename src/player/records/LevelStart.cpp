#include "src/player/records/LevelStart.h"

LevelStart LevelStart::Normal(int level) {
  LevelStart s;
  s.Kind = LevelKind::Normal;
  s.LevelId = level;
  return s;
}

LevelStart LevelStart::Challenge(int year, int month, int day) {
  LevelStart s;
  s.Kind = LevelKind::Challenge;
  s.Year = year;
  s.Month = month;
  s.Day = day;
  return s;
}

LevelStart LevelStart::Round(int index) {
  LevelStart s;
  s.Kind = LevelKind::Round;
  s.RoundIndex = index;
  return s;
}

LevelStart LevelStart::TryAgain() {
  LevelStart s;
  s.Kind = LevelKind::Try;
  return s;
}

engine::Args LevelStart::ToArgs() const {
  switch (Kind) {
    case LevelKind::Challenge:
      return {std::any(Kind), std::any(Year), std::any(Month), std::any(Day)};
    case LevelKind::Round:
      return {std::any(Kind), std::any(RoundIndex)};
    default:
      return {std::any(Kind), std::any(LevelId)};
  }
}

std::optional<LevelStart> LevelStart::FromArgs(const engine::Args& args) {
  if (args.empty()) return Normal(0);
  auto at = [&](size_t i) { return engine::ArgAt<int>(args, i, 0); };
  switch (engine::ArgAt<LevelKind>(args, 0, static_cast<LevelKind>(0))) {
    case LevelKind::Normal:
      return Normal(at(1));
    case LevelKind::Challenge:
      return Challenge(at(1), at(2), at(3));
    case LevelKind::Round:
      return Round(at(1));
    default:
      return std::nullopt;
  }
}
