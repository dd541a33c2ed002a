/*
 * Builds level starts by setting the kind and the fields that kind uses, leaving the rest at their
 * defaults. The two current variants read the player store on each call and pass the number to the
 * matching factory.
 */
#include "src/player/records/LevelStart.h"

#include "src/player/PlayerDataStore.h"

LevelStart LevelStart::Normal(int level) {
  LevelStart s;
  s.Kind = LevelKind::Normal;
  s.LevelId = level;
  return s;
}

LevelStart LevelStart::CurrentNormal() { return Normal(PlayerDataStore::GetInt(PlayerDataKey::CurLevel)); }

LevelStart LevelStart::CurrentRound() { return Round(PlayerDataStore::GetInt(PlayerDataKey::RoundCompCnt)); }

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
