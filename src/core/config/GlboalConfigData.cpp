/*
 * Reads one node of a shared JSON document through conversions that return a neutral value where
 * the kind does not fit. Each value pairs a shared pointer to the document with a raw pointer into
 * it, and Item and GetArray pass both on, so even a small child keeps the whole document alive.
 * The document must not change while values point into it. Since a value without node is accepted
 * everywhere, Item calls can be chained past a missing key.
 */
#include "src/core/config/GlboalConfigData.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Strings.h"
#include "src/core/config/NumberText.h"

GlboalConfigData::GlboalConfigData(std::shared_ptr<const nlohmann::json> document, const nlohmann::json* node)
    : document_(std::move(document)), node_(node) {
  // Without an owner nothing would keep the node alive, so the value becomes empty.
  if (!document_) node_ = nullptr;
}

GlboalConfigData GlboalConfigData::FromJson(nlohmann::json node) {
  auto doc = std::make_shared<const nlohmann::json>(std::move(node));
  // Taken before the call because argument evaluation order is unspecified: doc could already be
  // moved from when get() ran.
  const nlohmann::json* p = doc.get();
  return GlboalConfigData(std::move(doc), p);
}

const GlboalConfigData& GlboalConfigData::Empty() {
  static const GlboalConfigData empty;
  return empty;
}

GlboalConfigData GlboalConfigData::Item(std::string_view key) const {
  if (!node_) return {};
  if (node_->is_array()) {
    // In an array of three, "2" gives the last element; "3", "-1" and "x" give none.
    std::optional<int> index = engine::strings::ParseInt32(key);
    if (!index || *index < 0 || static_cast<size_t>(*index) >= node_->size()) return {};
    return GlboalConfigData(document_, &(*node_)[static_cast<size_t>(*index)]);
  }
  if (node_->is_object()) {
    auto it = node_->find(key);
    if (it == node_->end()) return {};
    return GlboalConfigData(document_, &*it);
  }
  return {};
}

int GlboalConfigData::GetInt() const {
  if (!node_) return 0;
  if (node_->is_number_integer()) {
    // Signed and unsigned integers alike, clamped to the 32-bit range.
    if (node_->is_number_unsigned()) {
      // Read as unsigned because a value above the int64 range would turn negative as int64_t.
      // 3000000000 becomes 2147483647.
      auto u = node_->get<uint64_t>();
      return u > static_cast<uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(u);
    }
    auto v = node_->get<int64_t>();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
  }
  if (node_->is_number_float()) {
    double d = node_->get<double>();
    // NaN fails both range comparisons below and would reach the cast.
    if (std::isnan(d)) return 0;
    // 2.5 gives 2 and 3.5 gives 4. The limits are tested before the cast, since converting an
    // out-of-range double to int is undefined.
    double r = std::nearbyint(d);  // default rounding mode: to nearest, halves to even
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
  }
  return 0;
}

float GlboalConfigData::GetFloat() const {
  if (!node_) return 0.f;
  if (node_->is_number_integer() || node_->is_number_float()) return node_->get<float>();
  return 0.f;
}

std::string GlboalConfigData::GetString() const {
  if (!node_) return {};
  if (node_->is_string()) return node_->get<std::string>();
  // Tested first because is_number_integer is also true for unsigned values, and the largest of
  // them would print as negative.
  if (node_->is_number_unsigned()) return std::to_string(node_->get<uint64_t>());
  if (node_->is_number_integer()) return std::to_string(node_->get<int64_t>());
  if (node_->is_number_float()) return config_text::DoubleText(node_->get<double>());
  return {};
}

bool GlboalConfigData::GetBool() const { return node_ && node_->is_boolean() && node_->get<bool>(); }

std::optional<std::vector<GlboalConfigData>> GlboalConfigData::GetArray() const {
  // An empty array gives an empty vector, so callers can tell it from a node that is no array.
  if (!node_ || !node_->is_array()) return std::nullopt;
  std::vector<GlboalConfigData> out;
  out.reserve(node_->size());
  for (const auto& element : *node_) out.emplace_back(document_, &element);
  return out;
}
