#include "src/core/ZEventSystem.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "src/core/GameContext.h"
#include "src/core/Log.h"

namespace {

struct EventList {
  // Entries are heap nodes so that one stays put while its handler runs, even when that handler
  // registers more entries for the same event.
  std::vector<std::unique_ptr<HandlerEntry>> entries;
  int dispatchDepth = 0;
};

// The registrations of one game context.
struct Registry {
  std::unordered_map<int, EventList> lists;  // node-based: a list stays put while others are added

  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  ~Registry() {
    // A handler's captures may unregister as they go: they find an empty registry, not one half
    // destroyed.
    auto doomed = std::move(lists);
    lists.clear();
  }
};

// Registering makes the context's registry; everything else only looks for it, so a destructor
// that unregisters while its context goes away makes nothing.
Registry& TheRegistry() { return GameContext::Current().Get<Registry>(); }
Registry* FindRegistry() { return GameContext::Current().Find<Registry>(); }

EventList* Find(GameEventId id) {
  Registry* registry = FindRegistry();
  if (!registry) return nullptr;
  auto it = registry->lists.find(static_cast<int>(id));
  return it == registry->lists.end() ? nullptr : &it->second;
}

void Sweep(EventList& list) {
  std::erase_if(list.entries, [](const std::unique_ptr<HandlerEntry>& e) { return e->removed; });
}

}  // namespace

void ZEventSystem::RegisterChecked(GameEventId id, const void* owner, ZeventHandler handler, OwnerTextFn ownerText,
                                   std::function<bool()> ownerAlive) {
  if (!owner) return;
  if (!handler) {
    if (Log::enabled())
      Log::ErrorFormat("ZEventSystem.Regist failed, eventType:{0} obj:{1}, no event handler", GameEventIdName(id),
                       ownerText(owner));
    return;
  }
  if (handler.target() != owner) {
    if (Log::enabled())
      Log::ErrorFormat("ZEventSystem.Regist failed, eventType:{0} obj:{1}, obj and event handler not compatiable",
                       GameEventIdName(id), ownerText(owner));
    return;
  }
  auto entry = std::make_unique<HandlerEntry>();
  entry->owner = owner;
  entry->handler = std::move(handler);
  entry->ownerAlive = std::move(ownerAlive);
  TheRegistry().lists[static_cast<int>(id)].entries.push_back(std::move(entry));
}

void ZEventSystem::Unregister(GameEventId id, const void* owner) {
  EventList* list = Find(id);
  if (!list) return;
  for (auto& e : list->entries)
    if (!owner || e->owner == owner) e->removed = true;
}

void ZEventSystem::UnregisterOwner(const void* owner) {
  Registry* registry = owner ? FindRegistry() : nullptr;
  if (!registry) return;
  for (auto& [id, list] : registry->lists) {
    bool any = false;
    for (auto& e : list.entries)
      if (e->owner == owner) any = e->removed = true;
    // Lists that no dispatch is walking drop the entries now: their events may never come again.
    if (any && list.dispatchDepth == 0) Sweep(list);
  }
}

void ZEventSystem::DispatchEvent(GameEventId id, const engine::Args& args) {
  EventList* list = Find(id);
  if (!list) return;
  ++list->dispatchDepth;
  // The length is read again at each step: entries added by a handler run in this same pass.
  for (std::size_t i = 0; i < list->entries.size(); ++i) {
    HandlerEntry* entry = list->entries[i].get();
    if (entry->removed) continue;
    if (entry->ownerAlive && !entry->ownerAlive()) {
      entry->removed = true;
      continue;
    }
    try {
      entry->handler(args);
    } catch (...) {
      if (Log::enabled()) {
        ExceptionInfo info = DescribeCurrentException();
        Log::ErrorFormat("ZEventSystem.Dispatch failed, eventType {0}\n{1}\n{2}", GameEventIdName(id), info.message,
                         info.trace);
      }
    }
  }
  // Taking entries out while an outer dispatch of the same event still walks the list would make
  // it skip entries, so only the outermost dispatch sweeps.
  if (--list->dispatchDepth == 0) Sweep(*list);
}

const engine::Args& ZEventSystem::EmptyArgs() {
  static const engine::Args* empty = new engine::Args();
  return *empty;
}

std::size_t ZEventSystem::EntryCount(GameEventId id) {
  EventList* list = Find(id);
  return list ? list->entries.size() : 0;
}

std::size_t ZEventSystem::HandlerCount(GameEventId id) {
  EventList* list = Find(id);
  if (!list) return 0;
  std::size_t n = 0;
  for (auto& e : list->entries)
    if (!e->removed) ++n;
  return n;
}
