#include "src/player/items/RewardGrant.h"

#include <stdexcept>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "src/core/GameContext.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"

namespace RewardGrant {
namespace {
struct HookSlot {
  StepHook hook;
};
}  // namespace

void SetStepHook(StepHook hook) { GameContext::Current().Get<HookSlot>().hook = std::move(hook); }

void Step(std::string_view kind, std::string_view step) {
  const HookSlot* slot = GameContext::Current().Find<HookSlot>();
  if (slot && slot->hook) slot->hook(kind, step);
}

void Run(std::string_view kind, const std::function<void()>& body) {
  {
    engine::KeyValueStore::Transaction write(PlayerDataStore::Store());
    body();
    if (!write.Commit()) throw std::runtime_error("the grant of " + std::string(kind) + " could not be stored");
  }
  Step(kind, "committed");
}

void AddItems(std::string_view kind, const std::vector<PropConfig>& items, ItemChangeReason reason, ItemOptions options) {
  for (const PropConfig& p : items) {
    // Timed items answer false although they are booked; nothing here is a refusal.
    UserDataMgr::AddItem(p.Type, p.Count, reason, options.silent, options.noEvent);
    Step(kind, "item");
  }
}

void Pay(std::string_view kind, const std::vector<PropConfig>& items, ItemChangeReason reason, const std::function<void()>& mark,
         ItemOptions options) {
  Run(kind, [&] {
    AddItems(kind, items, reason, options);
    if (mark) mark();
    Step(kind, "marked");
  });
}

}  // namespace RewardGrant
