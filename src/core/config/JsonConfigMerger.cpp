/*
 * Keeps a JSON object as a shared read-only document, lays later texts over it and hands out
 * values by key path. The constructor and MergeText both go through Parse, so the root is either
 * absent or an object. A merge fills a copy and then swaps the pointer, while the values handed
 * out share the document that was current when they were read. MergeObjects stands apart: it edits
 * plain JSON in place under stricter rules.
 */
#include "src/core/config/JsonConfigMerger.h"

#include "engine/core/JsonText.h"
#include "src/core/Log.h"

namespace {

// Merge rule for section texts: see JsonConfigMerger::MergeText.
void MergeInto(nlohmann::json& target, const nlohmann::json& source) {
  // Merging {"a":{"y":3,"z":null}} into {"a":{"x":1,"y":2}} recurses into a, replaces y and skips
  // z, giving {"a":{"x":1,"y":3}}.
  for (auto it = source.begin(); it != source.end(); ++it) {
    const nlohmann::json& value = it.value();
    if (value.is_null()) continue;
    auto found = target.find(it.key());
    if (found == target.end()) {
      // An added member is copied whole, with any nulls nested in it, as the null test above sees
      // only the members being walked.
      target[it.key()] = value;
    } else if (found->is_object() && value.is_object()) {
      MergeInto(*found, value);
    } else {
      *found = value;
    }
  }
}

bool SameKind(const nlohmann::json& a, const nlohmann::json& b) {
  // The library types a parsed 5 as unsigned and -5 as signed, so comparing types alone would keep
  // -5 from replacing 5. Integer and float still differ: 1.5 does not replace 1.
  if (a.is_number_integer() && b.is_number_integer()) return true;
  return a.type() == b.type();
}

}  // namespace

JsonConfigMerger::JsonConfigMerger(std::string_view text) {
  if (auto parsed = Parse(text)) root_ = std::make_shared<const nlohmann::json>(std::move(*parsed));
}

std::optional<nlohmann::json> JsonConfigMerger::Parse(std::string_view text) {
  std::string message;
  try {
    nlohmann::json j = engine::ParseJson(text);
    if (j.is_object()) return j;
    message = std::string("the text is not a JSON object but ") + j.type_name();
  } catch (const nlohmann::json::exception& e) {
    message = e.what();
  }
  Log::ErrorFormat("Json 解析失败，msg:{0} raw:\n{1}\n{2}", message, std::string(text),
                   std::string("at JsonConfigMerger.Parse"));
  return std::nullopt;
}

void JsonConfigMerger::MergeText(std::string_view text) {
  // Empty text is turned away before Parse, which would log it as an error.
  if (!root_ || text.empty()) return;
  auto parsed = Parse(text);
  if (!parsed) return;
  // A new document, so that values read before the merge keep pointing into the old one.
  auto merged = std::make_shared<nlohmann::json>(*root_);
  MergeInto(*merged, *parsed);
  // Swapped in only after the merge is complete, so an exception on the way leaves the old root in
  // place.
  root_ = std::move(merged);
}

GlboalConfigData JsonConfigMerger::Item(std::string_view key) const {
  if (!root_) return {};
  auto it = root_->find(key);
  if (it == root_->end()) return {};
  return GlboalConfigData(root_, &*it);
}

template <typename It>
GlboalConfigData JsonConfigMerger::GetRange(It begin, It end) const {
  if (begin == end) return GlboalConfigData::Empty();
  // The first key names a member of the root; later ones may also index arrays, so the path
  // "items", "0" gives the first element of items.
  GlboalConfigData node = Item(*begin);
  for (++begin; begin != end && !node.IsNone(); ++begin) node = node.Item(*begin);
  return node;
}

GlboalConfigData JsonConfigMerger::Get(const std::vector<std::string>& path) const {
  return GetRange(path.begin(), path.end());
}

GlboalConfigData JsonConfigMerger::Get(std::initializer_list<std::string_view> path) const {
  return GetRange(path.begin(), path.end());
}

void JsonConfigMerger::MergeObjects(nlohmann::json* target, const nlohmann::json* source) {
  if (!target || !source || !target->is_object() || !source->is_object()) return;
  for (auto it = source->begin(); it != source->end(); ++it) {
    auto found = target->find(it.key());
    if (found == target->end()) continue;
    const nlohmann::json& value = it.value();
    if (value.is_null() || found->is_null() || !SameKind(*found, value)) continue;
    // Only objects are merged by member; an array of the same kind is replaced whole.
    if (found->is_object())
      MergeObjects(&*found, &value);
    else
      *found = value;
  }
}

void JsonConfigMerger::LogJson(const nlohmann::json& object) {
  // Writes one line, and the replace handler substitutes invalid UTF-8 where dump would otherwise
  // throw.
  Log::Info(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
