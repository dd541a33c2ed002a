/*
 * Passes each level result to the registered event handlers in ascending key order, and asks the
 * same handlers what a win would earn. The sorted list lives in a BookState inside the current
 * GameContext, built by the first Add, and that object also subscribes to the LevelResult event.
 * Handlers are held as plain pointers, so each must be removed before it is destroyed, as
 * BookedLevelResultHandler does in its destructor. The free functions at the end are the shared
 * rules for which levels count and how many points they give.
 */
#include "src/player/events/LevelResultBook.h"

#include <algorithm>
#include <exception>
#include <string>

#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/player/records/LevelKind.h"

namespace {

struct Entry {
  int order = 0;
  LevelResultHandler* handler = nullptr;
};

// The handlers of the current context, kept sorted by key (stable: one key keeps its adding order).
class BookState {
 public:
  BookState() {
    GameEvents::On<GameEvents::LevelResult>(this, [this](const GameEvents::LevelResult& r) { Dispatch(r); });
  }
  // The subscribed lambda captures `this`, so the subscription must end with the object.
  ~BookState() { ZEventSystem::Unregister(GameEventIds::LevelResult, this); }

  void Add(int order, LevelResultHandler* handler) {
    // Taking the handler out first keeps it in the list once, so adding it again moves it to the
    // new key.
    Remove(handler);
    // upper_bound finds the place behind equal keys: 200 added to 100, 200, 300 goes between 200
    // and 300.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), order, [](int o, const Entry& e) { return o < e.order; });
    entries_.insert(at, Entry{order, handler});
  }
  // Compares addresses only and never calls the handler, so it can run from a handler's base
  // destructor.
  void Remove(const LevelResultHandler* handler) {
    std::erase_if(entries_, [handler](const Entry& e) { return e.handler == handler; });
  }
  bool Has(const LevelResultHandler* handler) const {
    return std::any_of(entries_.begin(), entries_.end(), [handler](const Entry& e) { return e.handler == handler; });
  }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  // Over a snapshot: a handler added during the booking waits for the next level; one removed
  // during it is skipped. One handler's failure is logged and the others still book.
  void Dispatch(const GameEvents::LevelResult& result) {
    // The sender may leave `reply` null; handlers then write into a local one that is dropped. One
    // reply is shared by all handlers of a result.
    GameEvents::LevelResultReply unused;
    GameEvents::LevelResultReply& reply = result.reply ? *result.reply : unused;
    // Iterating the copy keeps the loop valid when a handler adds or removes entries.
    const std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      if (!Has(e.handler)) continue;
      try {
        e.handler->OnLevelResult(result, reply);
      } catch (const std::exception& ex) {
        Log::ErrorFormat("LevelResultBook: the handler of order {0} failed: {1}", e.order, std::string(ex.what()));
      }
    }
  }

  std::vector<Entry> entries_;
};

// Gives null while no BookState exists, which the callers test, so removing or asking for stakes
// does not build one.
BookState* Find() { return GameContext::Current().Find<BookState>(); }

}  // namespace

void LevelResultBook::Add(int order, LevelResultHandler* handler) {
  if (handler) GameContext::Current().Get<BookState>().Add(order, handler);
}

void LevelResultBook::Remove(const LevelResultHandler* handler) {
  if (BookState* book = Find()) book->Remove(handler);
}

std::vector<LevelStake> LevelResultBook::Stakes(const GameEvents::LevelResult& level) {
  std::vector<LevelStake> stakes;
  const BookState* book = Find();
  if (!book) return stakes;
  // Walks the live list, not a copy, so a Stake implementation must not add or remove handlers.
  for (const Entry& e : book->Entries()) {
    try {
      if (std::optional<LevelStake> s = e.handler->Stake(level); s && s->points > 0) stakes.push_back(*s);
    } catch (const std::exception& ex) {
      Log::ErrorFormat("LevelResultBook: the stake of order {0} not read: {1}", e.order, std::string(ex.what()));
    }
  }
  return stakes;
}

int LevelResultBook::PointsOf(const std::vector<LevelStake>& stakes, CollectShowKind kind) {
  int points = 0;
  // Several events may report the same kind, so their points are summed: Cup 3 and Cup 5 give 8.
  for (const LevelStake& s : stakes)
    if (s.kind == kind) points += s.points;
  return points;
}

bool CountsForEvents(const GameEvents::LevelResult& level) {
  return level.kind == LevelKind::Normal || level.kind == LevelKind::Round;
}

// Differs from CountsForEvents: a round level without a record counts there but earns no points
// here.
bool EarnsEventPoints(const GameEvents::LevelResult& level) { return level.kind != LevelKind::Challenge && level.hasRecord; }

int PointsOfDifficulty(levels::LevelDifficulty difficulty) {
  // The difficulty's numbers: normal 0, hard 1, extreme hard 2.
  switch (static_cast<int32_t>(difficulty)) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 5;
  }
  return 0;
}

int AddToCount(PlayerDataKey key, int amount) {
  const int v = PlayerDataStore::GetInt(key) + amount;
  PlayerDataStore::SetInt(key, v);
  return v;
}
