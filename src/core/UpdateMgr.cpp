#include "src/core/UpdateMgr.h"

#include <algorithm>

#include "src/core/Log.h"

IUpdatable::~IUpdatable() { UpdateMgr::Forget(this); }

UpdateMgr::UpdateMgr() {
  for (auto& b : active) b.reserve(32);
  for (auto& b : pendingAdd) b.reserve(8);
  pendingRemove.reserve(8);
  Live().push_back(this);
}

UpdateMgr::~UpdateMgr() { std::erase(Live(), this); }

std::vector<UpdateMgr*>& UpdateMgr::Live() {
  static auto* live = new std::vector<UpdateMgr*>;
  return *live;
}

bool UpdateMgr::Contains(const std::vector<IUpdatable*>& list, const IUpdatable* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool UpdateMgr::IsActive(const IUpdatable* item) const {
  for (auto& b : active)
    if (Contains(b, item)) return true;
  return false;
}

void UpdateMgr::Add(IUpdatable* item, int priority) {
  if (!item) return;
  pendingAdd[Clamp(priority)].push_back(item);
}

void UpdateMgr::Remove(IUpdatable* item) {
  if (!item) return;
  // An object that asked to leave must not start ticking from an addition made earlier in the
  // same frame.
  for (auto& b : pendingAdd) std::erase(b, item);
  pendingRemove.push_back(item);
}

void UpdateMgr::TickOne(IUpdatable* item) {
  try {
    item->OnUpdate();
  } catch (...) {
    if (Log::enabled()) {
      ExceptionInfo info = DescribeCurrentException();
      Log::ErrorFormat("{0}\n{1}", info.message, info.trace);
    }
  }
}

void UpdateMgr::RunPass() {
  // 1. Tick. The bucket's size is read again at each step; nothing in this pass adds to it.
  for (int b = 0; b < kBucketCount; ++b) {
    auto& bucket = active[b];
    for (std::size_t i = 0; i < bucket.size(); ++i) {
      IUpdatable* item = bucket[i];
      if (!item || Contains(pendingRemove, item)) continue;
      TickOne(item);
    }
  }
  // 2. Removals: the first occurrence in each bucket.
  for (IUpdatable* item : pendingRemove) {
    for (auto& bucket : active) {
      auto it = std::find(bucket.begin(), bucket.end(), item);
      if (it != bucket.end()) bucket.erase(it);
    }
  }
  pendingRemove.clear();
  if (hasHoles_) {
    for (auto& bucket : active) std::erase(bucket, nullptr);
    hasHoles_ = false;
  }
  // 3. Additions, at most once per bucket.
  for (int b = 0; b < kBucketCount; ++b) {
    for (IUpdatable* item : pendingAdd[b])
      if (!Contains(active[b], item)) active[b].push_back(item);
    pendingAdd[b].clear();
  }
}

void UpdateMgr::Forget(IUpdatable* item) {
  for (UpdateMgr* mgr : Live()) mgr->ForgetHere(item);
}

void UpdateMgr::ForgetHere(IUpdatable* item) {
  for (auto& b : pendingAdd) std::erase(b, item);
  std::erase(pendingRemove, item);
  for (auto& bucket : active) {
    for (auto& slot : bucket) {
      if (slot == item) {
        // Null rather than erase: a pass may be walking this bucket right now.
        slot = nullptr;
        hasHoles_ = true;
      }
    }
  }
}
