/*
 * Keeps one process-wide table of sorting layers and object-layer names behind a mutex. SetLayers
 * swaps in a new order and raises an atomic version; the position of an entry in the list is its
 * drawing order, while its id is a separate number that survives reordering. Most lookups take the
 * lock and scan the list, but GetLayerValueFromID answers from a per-thread copy that it rebuilds
 * when the version has moved.
 */
#include "engine/render/SortingLayer.h"

#include <array>
#include <atomic>
#include <mutex>

#include "engine/core/Logger.h"

namespace engine {

namespace {

struct Entry {
  std::string name;
  int id;
};

struct Tables {
  std::mutex mutex;
  std::vector<Entry> sorting{{"Default", 0}};
  // Only grows, so the id of a removed layer is not handed to another name.
  int nextId = 1;
  // Starts above the 0 of a fresh per-thread copy, so the first lookup on each thread fills it.
  std::atomic<uint64_t> version{1};
  std::array<std::string, 32> layerNames{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
};

Tables& T() {
  static Tables t;
  return t;
}

}  // namespace

// Builds the new list from the old one, then swaps. After {"Back", "Default", "Front"} the ids are
// 1, 0, 2; a following {"Front"} gives Default 0, Front 2, and the next new name gets 3.
void SortingLayer::SetLayers(const std::vector<std::string>& names) {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  std::vector<Entry> next;
  auto oldId = [&](const std::string& n) {
    for (auto& e : t.sorting)
      if (e.name == n) return e.id;
    return -1;
  };
  bool hasDefault = false;
  for (auto& n : names) hasDefault |= n == "Default";
  if (!hasDefault) next.push_back({"Default", 0});
  for (auto& n : names) {
    bool dup = false;
    for (auto& e : next) dup |= e.name == n;
    // Empty names and repeats are skipped; the first occurrence sets the position.
    if (dup || n.empty()) continue;
    int id = n == "Default" ? 0 : oldId(n);
    if (id < 0) id = t.nextId++;
    next.push_back({n, id});
  }
  t.sorting = std::move(next);
  t.version.fetch_add(1, std::memory_order_release);
}

uint64_t SortingLayer::version() { return T().version.load(std::memory_order_acquire); }

int SortingLayer::NameToID(std::string_view name) {
  auto& t = T();
  {
    std::lock_guard lock(t.mutex);
    for (auto& e : t.sorting)
      if (e.name == name) return e.id;
  }
  Logger::Write(LogLevel::Warning, "[Render] unknown sorting layer: " + std::string(name));
  return 0;
}

std::string SortingLayer::IDToName(int id) {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  for (auto& e : t.sorting)
    if (e.id == id) return e.name;
  return {};
}

bool SortingLayer::IsValid(int id) {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  for (auto& e : t.sorting)
    if (e.id == id) return true;
  return false;
}

int SortingLayer::GetLayerValueFromID(int id) {
  // Every renderer and canvas asks each frame: read this thread's copy of the values by id, made
  // again only when the table changed, instead of taking the lock.
  struct Values {
    uint64_t version = 0;
    std::vector<int> byId;
    int defaultValue = 0;
  };
  thread_local Values values;
  auto& t = T();
  if (values.version != t.version.load(std::memory_order_acquire)) {
    std::lock_guard lock(t.mutex);
    // Relaxed is enough here: the version is raised only while this lock is held, so it matches
    // the list read below.
    values.version = t.version.load(std::memory_order_relaxed);
    values.defaultValue = 0;
    values.byId.assign(size_t(t.nextId), -1);
    for (size_t i = 0; i < t.sorting.size(); ++i) {
      if (t.sorting[i].id == 0) values.defaultValue = int(i);
      if (t.sorting[i].id >= 0 && t.sorting[i].id < t.nextId) values.byId[size_t(t.sorting[i].id)] = int(i);
    }
  }
  const int value = id >= 0 && size_t(id) < values.byId.size() ? values.byId[size_t(id)] : -1;
  // Removed and unknown ids take the position of "Default", which need not be 0: with Back,
  // Default, Front it is 1.
  return value >= 0 ? value : values.defaultValue;
}

std::vector<std::string> SortingLayer::layers() {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> out;
  for (auto& e : t.sorting) out.push_back(e.name);
  return out;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) return;
  auto& t = T();
  std::lock_guard lock(t.mutex);
  t.layerNames[size_t(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  // Unnamed slots hold an empty string, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (size_t i = 0; i < 32; ++i)
    if (t.layerNames[i] == name) return int(i);
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  auto& t = T();
  std::lock_guard lock(t.mutex);
  return t.layerNames[size_t(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

}  // namespace engine
