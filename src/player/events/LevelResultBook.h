#pragma once
// The running events' share of a level's end. The board sends one GameEvents::LevelResult when a
// level ends; the book takes it and hands it to every event's handler in the order of their keys,
// so an event books its own points in its own folder and the board names none of them. The same
// handlers answer what a win of the level as it stands would earn them (the stakes), which the
// popups that offer to give a level up show.
//
//   class CupRaceResult final : public BookedLevelResultHandler<LevelResultOrder::CupRace> {
//    public:
//     void OnLevelResult(const GameEvents::LevelResult& r, GameEvents::LevelResultReply& reply) override;
//     std::optional<LevelStake> Stake(const GameEvents::LevelResult& level) const override;
//   };
//   game.Get<CupRaceResult>();  // the folder's Install
//
// Handlers live in the current GameContext like everything else: a fresh context starts with none.
// Main thread only.
#include <optional>
#include <vector>

#include "src/core/GameEvents.h"
#include "src/player/PlayerDataStore.h"

// What a level's win would bring, one entry each, as the give-up popups list them.
enum class CollectShowKind { Star = 0, Collect = 1, Season = 2, Graduate = 3, Crown = 4, Cup = 5, BattleCnt = 6, TreasureCnt = 7 };

struct LevelStake {
  CollectShowKind kind = CollectShowKind::Star;
  int points = 0;
};

// The order the events book in, smaller first; handlers of one key book in the order they were
// added. A booking that reads what another wrote, or whose saves and popups must come after
// another's, takes a larger key. A new event takes a free key where its booking belongs.
namespace LevelResultOrder {
inline constexpr int SeasonPass = 100;
inline constexpr int CupRace = 200;
inline constexpr int TeamBattle = 300;
inline constexpr int TeamTreasure = 400;
inline constexpr int SkyRace = 500;
inline constexpr int SpaceMission = 600;
inline constexpr int Lava = 700;
inline constexpr int WinStreak = 800;
}  // namespace LevelResultOrder

class LevelResultHandler {
 public:
  virtual ~LevelResultHandler() = default;
  // Books the event's share of the level's end; asks the popups for what it needs through `reply`.
  virtual void OnLevelResult(const GameEvents::LevelResult& result, GameEvents::LevelResultReply& reply) = 0;
  // What a win of `level` would earn the event now; nothing when it would earn none.
  virtual std::optional<LevelStake> Stake(const GameEvents::LevelResult& level) const { return std::nullopt; }
};

// A handler that is in the book under `Order` for as long as it lives.
template <int Order>
class BookedLevelResultHandler : public LevelResultHandler {
 public:
  BookedLevelResultHandler();
  ~BookedLevelResultHandler() override;
  BookedLevelResultHandler(const BookedLevelResultHandler&) = delete;
  BookedLevelResultHandler& operator=(const BookedLevelResultHandler&) = delete;
};

class LevelResultBook {
 public:
  // Adds `handler` under its order key (a handler added twice stays once, under the newer key).
  static void Add(int order, LevelResultHandler* handler);
  static void Remove(const LevelResultHandler* handler);
  // The stakes of `level`, in the handlers' order, the events that would earn nothing left out.
  static std::vector<LevelStake> Stakes(const GameEvents::LevelResult& level);
  // The points of one kind among `stakes` (0 when none is of that kind).
  static int PointsOf(const std::vector<LevelStake>& stakes, CollectShowKind kind);
};

// ---- what most events' bookings share

// A level whose result the events count: a normal or a graduate round level.
bool CountsForEvents(const GameEvents::LevelResult& level);
// A level that earns event points: one with its record, and no challenge.
bool EarnsEventPoints(const GameEvents::LevelResult& level);
// 1, 3 or 5 by the level's difficulty; a difficulty outside the three (a damaged or newer level
// record) earns nothing.
int PointsOfDifficulty(levels::LevelDifficulty difficulty);
// Adds `amount` to a stored count and gives the new count.
int AddToCount(PlayerDataKey key, int amount);

template <int Order>
BookedLevelResultHandler<Order>::BookedLevelResultHandler() {
  LevelResultBook::Add(Order, this);
}
template <int Order>
BookedLevelResultHandler<Order>::~BookedLevelResultHandler() {
  LevelResultBook::Remove(this);
}
