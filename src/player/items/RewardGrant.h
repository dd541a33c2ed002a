#pragma once
// A reward and the mark that says it was paid (a claimed flag, a moved stage, a pending report)
// reach the store as one transaction: a process killed at any step leaves both or neither, so the
// reward is paid exactly once and never lost.
//
//   RewardGrant::Pay("wheel", {award}, ItemChangeReason::Wheel, [] { PDS::SetInt(K::WheelSpins, n + 1); });
//
// Each grant names its kind; at each step the step hook of the current context is called with the
// kind and the step: "item" after every item added, "marked" after the mark, "committed" after the
// write. Tests stop a grant there (a throw inside the transaction stands in for a kill: nothing of
// it reaches the file).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/player/items/ItemChangeReason.h"
#include "src/player/items/ItemId.h"

namespace RewardGrant {

using StepHook = std::function<void(std::string_view kind, std::string_view step)>;
void SetStepHook(StepHook hook);
void Step(std::string_view kind, std::string_view step);

struct ItemOptions {
  bool silent = false;   // see UserDataMgr::AddItem
  bool noEvent = false;
};

// Runs `body` (grants and marks) inside one store transaction (joining one already open), then
// the "committed" step. Throws when the store refuses the write; an exception from `body` rolls
// everything back.
void Run(std::string_view kind, const std::function<void()>& body);
// Adds each item inside a transaction (an "item" step after each); `mark` runs after the items.
void Pay(std::string_view kind, const std::vector<PropConfig>& items, ItemChangeReason reason, const std::function<void()>& mark,
         ItemOptions options = {});
// The items alone, for a body that Run already holds (an "item" step after each).
void AddItems(std::string_view kind, const std::vector<PropConfig>& items, ItemChangeReason reason, ItemOptions options = {});

// Rewards decided but not handed over yet (a claim popup waiting for its tap), kept under `key`:
// added inside the write that decides them (a moved stage), paid in one write with their removal,
// so a kill in between leaves them claimable on the next start.
std::vector<PropConfig> PendingRewards(std::string_view key);
void AddPending(std::string_view key, const PropConfig& reward);
// Pays `items` (the popup's rewards, the pending ones) and clears `key`, in one write.
void PayPending(std::string_view kind, std::string_view key, const std::vector<PropConfig>& items, ItemChangeReason reason,
                ItemOptions options = {});

// A list of ids kept under one key, one a line (the pending and paid marks above and beside the
// grants); an empty list deletes the key.
std::vector<std::string> StoredIds(std::string_view key);
void SetStoredIds(std::string_view key, const std::vector<std::string>& ids);

// Mail attachments: the backend's mail list lives outside the store, so the items and the mail's
// id in the paid list are one write, and the mail is completed after; a paid mail that is still
// listed (a kill before its completion) is completed again and never paid again.
bool IsMailPaid(std::string_view mailId);
// False (nothing paid) for a mail paid already.
bool PayMail(std::string_view kind, std::string_view mailId, const std::vector<PropConfig>& items, ItemChangeReason reason,
             ItemOptions options = {});
std::vector<std::string> PaidMails();
// Drops the paid ids for which `listed` says the mail has left the backend's list.
void ForgetPaidMails(const std::function<bool(const std::string& mailId)>& listed);
inline constexpr const char* kPaidMailsKey = "PaidMailIds";
inline constexpr size_t kPaidMailsKept = 64;

}  // namespace RewardGrant
