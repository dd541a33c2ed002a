/*
 * Backs FlyHandle with a table of records held by the current game context. Acquire hands out a
 * slot with its generation, the other handle methods look the record up through Resolve, and
 * Release returns the slot for reuse. A stale handle resolves to null, so it reads 0 and changes
 * nothing.
 */
#include "src/player/gameutil/ShowFly.h"

#include <vector>

#include "src/core/GameContext.h"

namespace {

struct FlyRecord {
  uint32_t generation = 0;
  int remain = 0;
  bool inUse = false;
};

struct FlyTable {
  std::vector<FlyRecord> records;
  std::vector<uint32_t> free;
};

// The fly records of the current context.
FlyTable& Table() { return GameContext::Current().Get<FlyTable>(); }

FlyRecord* Resolve(uint32_t slot, uint32_t generation) {
  FlyTable& t = Table();
  if (generation == 0 || slot >= t.records.size()) return nullptr;
  FlyRecord& r = t.records[slot];
  return r.inUse && r.generation == generation ? &r : nullptr;
}

}  // namespace

int FlyHandle::RemainCount() const {
  const FlyRecord* r = Resolve(slot_, generation_);
  return r ? r->remain : 0;
}

bool FlyHandle::IsAlive() const { return Resolve(slot_, generation_) != nullptr; }

FlyHandle FlyHandle::Acquire() {
  FlyTable& t = Table();
  uint32_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<uint32_t>(t.records.size());
    t.records.emplace_back();
  }
  FlyRecord& r = t.records[slot];
  // A new generation cuts off handles of the slot's earlier flights: generation 1 on first use, 2
  // after a release. On wraparound 0 is skipped, since it marks an empty handle.
  ++r.generation;
  if (r.generation == 0) r.generation = 1;
  r.remain = 0;
  r.inUse = true;
  return FlyHandle(slot, r.generation);
}

void FlyHandle::SetRemainCount(int count) const {
  if (FlyRecord* r = Resolve(slot_, generation_)) r->remain = count < 0 ? 0 : count;
}

void FlyHandle::Release() const {
  FlyRecord* r = Resolve(slot_, generation_);
  // A second Release through a copy stops here, so a slot is not put on the free list twice.
  if (!r) return;
  r->remain = 0;
  r->inUse = false;
  Table().free.push_back(slot_);
}

int FlyHandle::LiveCount() {
  int n = 0;
  for (const FlyRecord& r : Table().records) n += r.inUse ? 1 : 0;
  return n;
}
