/*
 * Books rewards in the player store together with the mark that they were paid. Run opens the
 * transaction and Pay fills it with the items, then the caller's mark; PayPending and PayMail are
 * Pay with marks of their own, deleting the pending key or adding the mail's id. Pending rewards
 * and id lists are kept as text, one entry a line, and are read from the store again at each call.
 */
#include "src/player/items/RewardGrant.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Strings.h"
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
    // The inner block ends the transaction's scope before the "committed" step, so a hook that
    // throws there can no longer undo the grant.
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
    // The mark runs inside Run's transaction, so an exception from it takes the items back as
    // well. It may be empty; the "marked" step is reported either way.
    if (mark) mark();
    Step(kind, "marked");
  });
}

// Each line is "type count": "1 50\n301 1800\n" reads as 50 coins and 1800 seconds of
// InfinityLife. Lines without exactly two parts, such as the empty one after the last newline, and
// lines that do not parse are skipped.
std::vector<PropConfig> PendingRewards(std::string_view key) {
  std::vector<PropConfig> out;
  const std::string text = PlayerDataStore::Store().GetString(key);
  for (std::string_view line : engine::strings::Split(text, '\n')) {
    const std::vector<std::string_view> parts = engine::strings::Split(line, ' ');
    if (parts.size() != 2) continue;
    const std::optional<int64_t> type = engine::strings::ParseInt64(parts[0], engine::strings::Blanks::Trim);
    const std::optional<int64_t> count = engine::strings::ParseInt64(parts[1], engine::strings::Blanks::Trim);
    if (!type || !count || *count < INT32_MIN || *count > INT32_MAX) continue;
    out.emplace_back(static_cast<ItemId>(*type), static_cast<int32_t>(*count));
  }
  return out;
}

void AddPending(std::string_view key, const PropConfig& reward) {
  std::string text = PlayerDataStore::Store().GetString(key);
  text += std::to_string(static_cast<int>(reward.Type)) + " " + std::to_string(reward.Count) + "\n";
  PlayerDataStore::Store().SetString(key, text);
}

void PayPending(std::string_view kind, std::string_view key, const std::vector<PropConfig>& items, ItemChangeReason reason,
                ItemOptions options) {
  // The whole key is deleted, whatever `items` holds, so the caller must pass every reward that is
  // still pending under it.
  Pay(kind, items, reason, [key] { PlayerDataStore::Store().DeleteKey(key); }, options);
}

namespace {
void SetPaidMails(const std::vector<std::string>& ids) { SetStoredIds(kPaidMailsKey, ids); }
}  // namespace

std::vector<std::string> StoredIds(std::string_view key) {
  std::vector<std::string> out;
  const std::string text = PlayerDataStore::Store().GetString(key);
  for (std::string_view id : engine::strings::Split(text, '\n'))
    if (!id.empty()) out.emplace_back(id);
  return out;
}

// An id must be non-empty and hold no newline, or StoredIds would drop or split it when reading it
// back.
void SetStoredIds(std::string_view key, const std::vector<std::string>& ids) {
  std::string text;
  for (const std::string& id : ids) text += id + "\n";
  if (text.empty()) PlayerDataStore::Store().DeleteKey(key);
  else PlayerDataStore::Store().SetString(key, text);
}

std::vector<std::string> PaidMails() { return StoredIds(kPaidMailsKey); }

bool IsMailPaid(std::string_view mailId) {
  for (const std::string& id : PaidMails())
    if (id == mailId) return true;
  return false;
}

bool PayMail(std::string_view kind, std::string_view mailId, const std::vector<PropConfig>& items, ItemChangeReason reason,
             ItemOptions options) {
  // An id lines in the characters of the kept list (one id a line).
  if (mailId.empty() || mailId.find_first_of("\r\n") != std::string_view::npos || IsMailPaid(mailId)) return false;
  Pay(kind, items, reason, [mailId] {
    std::vector<std::string> ids = PaidMails();
    ids.emplace_back(mailId);
    // New ids go to the end, so the oldest are dropped first: with 65 ids the first one is erased
    // and 64 stay.
    if (ids.size() > kPaidMailsKept) ids.erase(ids.begin(), ids.end() - kPaidMailsKept);
    SetPaidMails(ids);
  }, options);
  return true;
}

void ForgetPaidMails(const std::function<bool(const std::string& mailId)>& listed) {
  std::vector<std::string> ids = PaidMails();
  const size_t n = ids.size();
  std::erase_if(ids, [&](const std::string& id) { return !listed(id); });
  // The list is written back only when an id was dropped.
  if (ids.size() != n) SetPaidMails(ids);
}

}  // namespace RewardGrant
