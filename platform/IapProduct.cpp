/*
 * Converts product ids and pay sources to names and back through tables indexed by the enum's
 * value, which requires the values to run from 0 in list order. Values outside a table print as
 * numbers; the parsers accept exact names only.
 */
#include "platform/IapProduct.h"

#include <array>
#include <string>

namespace {

#define IAP_NAME(name) #name,
constexpr std::array<std::string_view, kIapProductCount> kProductNames = {IAP_PRODUCT_IDS(IAP_NAME)};
constexpr std::array<std::string_view, kPaySourceCount> kSourceNames = {PAY_SOURCES(IAP_NAME)};
#undef IAP_NAME

std::string_view NumberText(int value) {
  // The returned view points into this per-thread buffer, and the next call on the same thread
  // overwrites it, so copy the text to keep it.
  thread_local std::string text;
  text = std::to_string(value);
  return text;
}

}  // namespace

std::string_view IapProductIdName(IapProductId id) {
  const int v = static_cast<int>(id);
  return v >= 0 && v < kIapProductCount ? kProductNames[v] : NumberText(v);
}

std::string_view PaySourceName(PaySource source) {
  const int v = static_cast<int>(source);
  return v >= 0 && v < kPaySourceCount ? kSourceNames[v] : NumberText(v);
}

std::optional<IapProductId> ParseIapProductId(std::string_view name) {
  for (int i = 0; i < kIapProductCount; ++i)
    if (kProductNames[i] == name) return static_cast<IapProductId>(i);
  return std::nullopt;
}

std::optional<PaySource> ParsePaySource(std::string_view name) {
  for (int i = 0; i < kPaySourceCount; ++i)
    if (kSourceNames[i] == name) return static_cast<PaySource>(i);
  return std::nullopt;
}
