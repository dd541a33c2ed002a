/*
 * Simulates a shop whose only lasting record is an append-only log with one JSON object per line.
 * A purchase becomes an order, is logged as requested, gets its outcome from a script, a presenter
 * or the default, and is logged again before the listener hears of it. Because the log comes
 * first, a process that dies in between leaves an accepted order, which ReplayUnfinished reports
 * again until Acknowledge closes it. Open orders and restorable purchases are worked out by
 * reading the log, not kept in memory. Settings are read on first use by the entry points that
 * need them.
 */
#include "platform/SimulatedStore.h"

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Paths.h"
#include "platform/AdSDKListener.h"
#include "platform/MainThread.h"
#include "platform/PlatformLog.h"
#include "platform/PlatformSettings.h"

namespace fs = std::filesystem;

namespace {

// These words are also the log's vocabulary: UnfinishedOrders and RestorePurchases compare against
// "accepted", so changing one would orphan the orders already logged.
const char* OutcomeText(SimulatedStore::Outcome o) {
  switch (o) {
    case SimulatedStore::Outcome::Accept: return "accepted";
    case SimulatedStore::Outcome::Decline: return "declined";
    case SimulatedStore::Outcome::Fail: return "failed";
  }
  return "failed";
}

// Applies each key on its own, so one bad value does not discard the others. A missing file is
// passed over silently; an unreadable one is logged and leaves the store as it was.
void ReadSettingsFile(const fs::path& path, SimulatedStore& store) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j;
  try {
    j = engine::ParseJson(ss.str());
  } catch (const std::exception& e) {
    PlatformLog::Error("SimulatedStore: " + path.string() + " is not readable (" + e.what() + "), its values are left out");
    return;
  }
  if (!j.is_object()) {
    PlatformLog::Error("SimulatedStore: " + path.string() + " holds no object, its values are left out");
    return;
  }
  if (auto it = j.find("order_log"); it != j.end()) {
    // A file below the data folder: no absolute path, no step out of it.
    const fs::path file = it->is_string() ? fs::path(it->get<std::string>()) : fs::path();
    // A value that is not a string became an empty path above and fails here. "store/a.log"
    // passes; "../a.log" fails, and so does "store/../a.log", although it would end up inside.
    bool inside = !file.empty() && file.is_relative();
    for (const auto& part : file)
      if (part == "..") inside = false;
    if (inside) store.orderLogFile = file.generic_string();
    else PlatformLog::Error("SimulatedStore: order_log of " + path.string() + " is no file below the data folder, default kept");
  }
  if (auto it = j.find("restorable"); it != j.end()) {
    std::vector<std::string> ids;
    if (it->is_array())
      for (const auto& id : *it)
        if (id.is_string() && !id.get<std::string>().empty()) ids.push_back(id.get<std::string>());
    // Comparing sizes detects a dropped entry: ["a", 5] yields one id for two elements, so the
    // whole list is refused. An empty array passes and clears the list.
    if (it->is_array() && ids.size() == it->size()) store.restorableIds = std::move(ids);
    else PlatformLog::Error("SimulatedStore: restorable of " + path.string() + " is no list of store ids, default kept");
  }
  if (auto it = j.find("prices"); it != j.end()) {
    if (!it->is_array()) {
      PlatformLog::Error("SimulatedStore: prices of " + path.string() + " is no list, default kept");
      return;
    }
    std::vector<SimulatedStore::Price> prices;
    for (const auto& row : *it) {
      // Gives an empty string for a missing field, a field that is not text or a row that is no
      // object, so the single emptiness test below catches all three.
      auto text = [&](const char* name) {
        auto m = row.is_object() ? row.find(name) : row.end();
        return row.is_object() && m != row.end() && m->is_string() ? m->get<std::string>() : std::string();
      };
      SimulatedStore::Price p{text("store_id"), text("price_text"), text("amount")};
      // A price line is '|'-separated: a field holding the separator would shift the others.
      if (p.storeId.empty() || p.priceText.empty() || p.amount.empty() ||
          (p.storeId + p.priceText + p.amount).find_first_of("|\r\n") != std::string::npos) {
        PlatformLog::Error("SimulatedStore: a price row of " + path.string() + " is incomplete or malformed, skipped");
        continue;
      }
      prices.push_back(std::move(p));
    }
    // Replaces the whole list instead of merging by id, so prices in a later file hide those of an
    // earlier one. If every row was skipped, the list ends up empty.
    store.prices = std::move(prices);
  }
}

}  // namespace

// Starts again from defaults, then reads the assets file and after it the data file, so the latter
// wins key by key. Prices or ids filled in by hand must be set after this has run, or the first
// purchase or query that finds settingsRead_ unset wipes them.
void SimulatedStore::ApplySettings() {
  settingsRead_ = true;
  prices.clear();
  restorableIds.clear();
  orderLogFile = "store/orders.log";
  const std::string assets = engine::Paths::AssetsDir();
  if (!assets.empty()) ReadSettingsFile(fs::path(assets) / "settings" / "store.json", *this);
  const std::string data = engine::Paths::DataDir();
  if (!data.empty()) ReadSettingsFile(fs::path(data) / "store.json", *this);
}

// The pointer refers into prices and is valid only until that list changes. With duplicate ids the
// first row wins.
const SimulatedStore::Price* SimulatedStore::FindPrice(const std::string& storeId) const {
  for (const Price& p : prices)
    if (p.storeId == storeId) return &p;
  return nullptr;
}

void SimulatedStore::Deliver(const std::string& method, const std::string& argument) {
  if (deterministic) {
    AdSDKListener::Receive(method, argument);
    return;
  }
  // Both strings are captured by value because the posted call can run after the caller's own have
  // gone.
  MainThread::Post([method, argument] { AdSDKListener::Receive(method, argument); });
}

void SimulatedStore::InitProductIds(const std::string& commaJoinedIds) {
  if (!settingsRead_) ApplySettings();
  std::string lines;
  std::stringstream ids(commaJoinedIds);
  for (std::string id; std::getline(ids, id, ',');) {
    // Empty pieces, as in "a,,b", and ids without a price are left out. If nothing remains, no
    // message is sent at all.
    if (id.empty()) continue;
    if (const Price* p = FindPrice(id)) lines += p->storeId + "|" + p->priceText + "|" + p->amount + "\n";
  }
  if (!lines.empty()) Deliver("OnGetIapJson", lines);
}

void SimulatedStore::BuyCoins(const std::string& storeId, const std::string& payload) {
  if (!settingsRead_) ApplySettings();
  Order order;
  order.orderId = NewOrderId();
  order.storeId = storeId;
  order.payload = payload;
  const Price* price = FindPrice(storeId);
  // An unknown product fails without a "requested" line; its only log entry is "failed", with an
  // empty price.
  if (!price) {
    Finish(order, Outcome::Fail);
    return;
  }
  order.priceText = price->priceText;
  // Written before an outcome exists. An order that gets no further stays "requested", which
  // neither the replay nor the restore counts as paid.
  AppendLog(order, "requested");
  if (faultPoint) faultPoint("requested");
  if (deterministic) {
    Outcome o = Outcome::Accept;
    if (!scriptedOutcomes.empty()) {
      o = scriptedOutcomes.front();
      scriptedOutcomes.pop_front();
    }
    Finish(order, o);
    return;
  }
  if (!presenter) {
    Finish(order, Outcome::Accept);
    return;
  }
  // Raised before the presenter runs, since it may answer inside the call and lower the count
  // again. The order is copied into the callback because the local one ends with this method.
  ++pending_;
  presenter(order, [this, order, answered = false](bool accepted) mutable {
    if (answered) return;  // one answer per order
    answered = true;
    --pending_;
    Finish(order, accepted ? Outcome::Accept : Outcome::Decline);
  });
}

std::string SimulatedStore::NewOrderId() {
  if (token_.empty()) {
    // Not the game's seeded generator: every process must draw another token.
    std::random_device device;
    token_ = fmt::format("{:08x}{:08x}", device(), device());
  }
  const int64_t seconds =
      unixSeconds ? unixSeconds()
                  : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The token separates processes, the counter separates orders of one store within the same
  // second: two purchases at second 100 end in ".7" and ".8" after the same "SIM.100." and token.
  return fmt::format("SIM.{}.{}.{}", seconds, token_, nextOrder_++);
}

void SimulatedStore::Finish(const Order& order, Outcome outcome) {
  // Must stay ahead of Deliver. Were the message sent first, a stop in between could lose a paid
  // order, as the log would hold nothing to replay. The "accepted" fault point sits exactly
  // between the two steps.
  AppendLog(order, OutcomeText(outcome));
  if (outcome == Outcome::Accept && faultPoint) faultPoint("accepted");
  switch (outcome) {
    case Outcome::Accept:
      // The ordered JSON type keeps ProductId ahead of OrderId; the plain one would sort the keys.
      Deliver("OnPayOver", nlohmann::ordered_json{{"ProductId", order.storeId}, {"OrderId", order.orderId}}.dump());
      break;
    case Outcome::Decline:
      Deliver("OnPayCancel", nlohmann::ordered_json{{"ProductId", order.storeId}, {"OrderId", order.orderId}}.dump());
      break;
    case Outcome::Fail:
      Deliver("OnPayError", nlohmann::ordered_json{{"ProductId", order.storeId}, {"OrderId", order.orderId}}.dump());
      break;
  }
}

std::string SimulatedStore::OrderLogPath() const { return PlatformDataPath(orderLogFile); }

void SimulatedStore::AppendLog(const Order& order, const std::string& outcome) const {
  const fs::path path(OrderLogPath());
  std::error_code ec;
  // An error here is not examined, because the failed write below reports it. The purchase
  // continues even if the log cannot be written.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  nlohmann::ordered_json line{{"time_ms", now}, {"order_id", order.orderId}, {"store_id", order.storeId},
                              {"price", order.priceText}, {"payload", order.payload}, {"outcome", outcome}};
  if (!(out << line.dump() << '\n')) PlatformLog::Error("SimulatedStore: the order log " + path.string() + " could not be written");
}

void SimulatedStore::Acknowledge(const std::string& orderId) {
  // Only an order still open gets the line, so a repeated or unknown id adds nothing. The full
  // order is written again, which lets RestorePurchases read the store id from this line as well.
  for (const Order& order : UnfinishedOrders())
    if (order.orderId == orderId) AppendLog(order, "acknowledged");
}

// Replays the log so that the last line of an order decides. "requested" then "accepted" leaves it
// open; a following "acknowledged" removes it. Orders come back in the sequence of their
// acceptance.
std::vector<SimulatedStore::Order> SimulatedStore::UnfinishedOrders() const {
  std::vector<Order> open;
  for (const std::string& line : ReadOrderLog()) {
    // With exceptions turned off, a bad line gives a discarded value, which is no object and is
    // skipped below.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) continue;  // a line cut short by a kill
    auto text = [&](const char* name) {
      auto it = j.find(name);
      return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string id = text("order_id"), outcome = text("outcome");
    if (id.empty()) continue;
    // Dropping the earlier entry first also keeps an order accepted twice from appearing twice.
    std::erase_if(open, [&](const Order& o) { return o.orderId == id; });
    if (outcome == "accepted") open.push_back({id, text("store_id"), text("payload"), text("price")});
  }
  return open;
}

// Writes nothing to the log, so an order is reported on each call until it is acknowledged, and
// the receiver can see the same OrderId more than once. The loop runs over its own list, so
// acknowledging during delivery does not disturb it.
void SimulatedStore::ReplayUnfinished() {
  if (!settingsRead_) ApplySettings();
  const std::vector<Order> open = UnfinishedOrders();
  if (!open.empty())
    PlatformLog::Info(fmt::format("SimulatedStore: {} paid orders not finished yet are reported again", open.size()));
  for (const Order& order : open)
    Deliver("OnPayOver", nlohmann::ordered_json{{"ProductId", order.storeId}, {"OrderId", order.orderId}}.dump());
}

void SimulatedStore::RestorePurchases() {
  if (!settingsRead_) ApplySettings();
  // A restorable product paid once (accepted, granted or not yet) is restored; a declined or
  // failed order is not a purchase.
  for (const std::string& line : ReadOrderLog()) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) continue;
    auto text = [&](const char* name) {
      auto it = j.find(name);
      return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string storeId = text("store_id"), outcome = text("outcome");
    // The log is read from the oldest line and the search ends at the first match, so one call
    // restores at most one product. With no match only the log message below appears and the
    // listener hears nothing.
    if ((outcome == "accepted" || outcome == "acknowledged") &&
        std::find(restorableIds.begin(), restorableIds.end(), storeId) != restorableIds.end()) {
      PlatformLog::Info("SimulatedStore: the purchase of " + storeId + " is restored");
      Deliver("OnRestoreOver", storeId);
      return;
    }
  }
  PlatformLog::Info("SimulatedStore: no purchase to restore");
}

// A log that does not exist yet gives an empty list, since reading from an unopened stream stops
// at once.
std::vector<std::string> SimulatedStore::ReadOrderLog() const {
  std::vector<std::string> lines;
  std::ifstream in(OrderLogPath(), std::ios::binary);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}
