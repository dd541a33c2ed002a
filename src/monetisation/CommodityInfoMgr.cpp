/*
 * Loads the packaged product table once at creation and later lays the store's price texts over
 * it. Both inputs go through ParseLines, and the getters look products up by a linear search in
 * table order. Shown texts prefer the store's value and fall back to the packaged one, while the
 * numeric price stays as packaged.
 */
#include "src/monetisation/CommodityInfoMgr.h"

#include <charconv>

#include "engine/core/Strings.h"
#include "src/core/Log.h"
#include "src/core/data/PackagedResources.h"

namespace {

float ParsePrice(const std::string& text) {
  float value = 0.f;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole field must be a number: "1.99" gives 1.99, but "1.99 USD" and "1,99" both give 0.
  return ec == std::errc() && ptr == end ? value : 0.f;
}

}  // namespace

CommodityInfoMgr::CommodityInfoMgr() {
  // Without the packaged text the table stays empty, and the getters answer with their defaults.
  const std::optional<std::string> text = PackagedResources::LoadText("DefaultCommodityInfo");
  if (text && !text->empty()) LoadDefaultInfo(*text);
}

std::vector<std::vector<std::string>> CommodityInfoMgr::ParseLines(std::string_view text) {
  std::string normalised;
  normalised.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) normalised += text[i];
  std::vector<std::vector<std::string>> lines;
  for (std::string_view raw : engine::strings::Split(normalised, '\n')) {
    const std::string_view line = engine::strings::Trim(raw);
    if (line.empty()) continue;
    std::vector<std::string> fields;
    for (std::string_view f : engine::strings::Split(line, '|')) {
      const std::string_view field = engine::strings::Trim(f);
      // Dropping empty fields moves later ones forward: "A | b | | 1.99" yields three fields,
      // which LoadDefaultInfo rejects as too short. A line of bars alone yields an empty list, so
      // callers test for that before reading fields[0].
      if (!field.empty()) fields.emplace_back(field);
    }
    lines.push_back(std::move(fields));
  }
  return lines;
}

void CommodityInfoMgr::LoadDefaultInfo(const std::string& text) {
  for (const auto& fields : ParseLines(text)) {
    const std::optional<IapProductId> product = fields.empty() ? std::nullopt : ParseIapProductId(fields[0]);
    if (fields.size() < 4 || !product || *product == IapProductId::None) {
      // The packaged table is ours; a row that is not a product row is a mistake worth a line.
      Log::ErrorFormat("CommodityInfoMgr._loadDefaultInfo, 无效的行 {0}", fields.empty() ? std::string() : fields[0]);
      continue;
    }
    // The first row for a product wins; later ones are logged and ignored.
    if (Find(*product)) {
      Log::ErrorFormat("CommodityInfoMgr._loadDefaultInfo, 重复的 productid {0}", fields[1]);
      continue;
    }
    CommodityInfo info;
    info.storeProductId = fields[1];
    info.defaultPriceLabel = fields[2];
    info.defaultPriceAmount = fields[3];
    info.price = ParsePrice(fields[3]);
    entries_.emplace_back(*product, std::move(info));
  }
}

const CommodityInfo* CommodityInfoMgr::Find(IapProductId product) const {
  // The returned pointer refers into entries_, so do not keep it across a LoadDefaultInfo call,
  // which may move the entries.
  for (const auto& [id, info] : entries_)
    if (id == product) return &info;
  return nullptr;
}

float CommodityInfoMgr::GetPrice(IapProductId product) const {
  const CommodityInfo* info = Find(product);
  return info ? info->price : 0.f;
}

std::string CommodityInfoMgr::GetPriceLabel(IapProductId product) const {
  const CommodityInfo* info = Find(product);
  if (!info) return {};
  // Label and amount fall back separately, each when its own store text is empty.
  return info->storePriceLabel.empty() ? info->defaultPriceLabel : info->storePriceLabel;
}

std::string CommodityInfoMgr::GetPriceAmount(IapProductId product) const {
  const CommodityInfo* info = Find(product);
  if (!info) return "0";
  return info->storePriceAmount.empty() ? info->defaultPriceAmount : info->storePriceAmount;
}

std::string CommodityInfoMgr::GetPriceText(IapProductId product) const {
  const std::string label = GetPriceLabel(product);
  // A packaged "$" needs its amount added, giving "$ 1.99"; a store label such as "US$1.99"
  // already contains it.
  return label == "$" ? label + " " + GetPriceAmount(product) : label;
}

std::string CommodityInfoMgr::GetStoreProductId(IapProductId product) const {
  const CommodityInfo* info = Find(product);
  return info ? info->storeProductId : std::string();
}

IapProductId CommodityInfoMgr::GetProductByStoreId(std::string_view storeProductId) const {
  for (const auto& [id, info] : entries_)
    if (info.storeProductId == storeProductId) return id;
  return IapProductId::None;
}

std::string CommodityInfoMgr::GetProductIdList() const {
  std::string out;
  for (const auto& [id, info] : entries_) {
    if (!out.empty()) out += ',';
    out += info.storeProductId;
  }
  return out;
}

void CommodityInfoMgr::ApplyStorePrices(const std::string& text) {
  if (text.empty()) return;
  for (const auto& fields : ParseLines(text)) {
    if (fields.size() < 3) {
      Log::ErrorFormat("CommodityInfoMgr._setCommodityInfo, 无效的行 {0}", fields.empty() ? std::string() : fields[0]);
      continue;
    }
    bool matched = false;
    // The loop runs on after a match, so products sharing one store id all get the new texts.
    // Products the text does not name keep what they had.
    for (auto& [id, info] : entries_) {
      if (info.storeProductId != fields[0]) continue;
      info.storePriceLabel = fields[1];
      info.storePriceAmount = fields[2];
      matched = true;
    }
    if (!matched) Log::ErrorFormat("CommodityInfoMgr._setCommodityInfo, 不存在本地productid {0}", fields[0]);
  }
}
