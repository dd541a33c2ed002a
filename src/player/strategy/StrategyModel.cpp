/*
 * Turns the raw text of a strategy cell into its typed value. SetText stores the text and runs the
 * Parse of the concrete kind, and a standard exception from there leaves as a StrategyError that
 * carries the raw text. Condition and dictionary cells share one list format: pieces between
 * commas, each wrapped in one character on either side, which Unwrap strips.
 */
#include "src/player/strategy/StrategyModel.h"

#include "engine/core/Strings.h"
#include "src/core/config/NumberText.h"
#include "src/player/strategy/StrategyError.h"

using engine::strings::Trim;

namespace strategy_text {

namespace {
size_t LeadLength(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}
}  // namespace

std::optional<std::string_view> Unwrap(std::string_view piece) {
  if (piece.empty()) return std::nullopt;
  // A lead byte can announce more bytes than the piece holds, so the length is clamped to the
  // piece.
  size_t first = std::min(LeadLength(static_cast<unsigned char>(piece[0])), piece.size());
  size_t last = piece.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(piece[last]) & 0xC0) == 0x80) --last;
  // "(a)" has first 1 and last 2 and gives "a"; "()" has both at 1 and gives an empty view, which
  // callers skip, unlike none, which they raise on.
  if (last < first) return std::nullopt;  // a single character
  return piece.substr(first, last - first);
}

}  // namespace strategy_text

void StrategyModel::SetText(const std::string& text) {
  // Stored before parsing, so a cell that fails to parse still holds the new text.
  text_ = text;
  try {
    Parse();
  } catch (const std::exception& e) {
    throw StrategyError("解析数据异常，rawData:" + text + "\n" + e.what() + "\n" + "at StrategyModel.SetText");
  }
}

void BoolModel::Parse() {
  std::string t = engine::strings::ToLowerAscii(Trim(text_));
  value_ = t == "true" || t == "yes";
}

void IntModel::Parse() {
  auto v = engine::strings::ParseInt32(Trim(text_));
  if (!v) throw StrategyError("转换异常，" + text_ + "不是整型");
  value_ = *v;
}

void ConditionModel::Parse() {
  expressions_.clear();
  for (std::string_view piece : engine::strings::Split(Trim(text_), ',')) {
    if (piece.empty()) continue;
    auto inner = strategy_text::Unwrap(piece);
    if (!inner) throw StrategyError("条件(" + std::string(piece) + ")缺少包裹字符");
    if (inner->empty()) continue;
    expressions_.emplace_back(*inner);
  }
}

bool ConditionModel::IsValid() const {
  for (const ConditionExpression& e : expressions_)
    if (!e.Evaluate()) return false;
  return true;
}

void DictModel::Parse() {
  dict_.clear();
  for (std::string_view piece : engine::strings::Split(Trim(text_), ',')) {
    if (piece.empty()) continue;
    auto inner = strategy_text::Unwrap(piece);
    if (!inner) throw StrategyError("参数(" + std::string(piece) + ")缺少包裹字符");
    std::vector<std::string_view> parts;
    for (std::string_view p : engine::strings::Split(*inner, '='))
      if (!p.empty()) parts.push_back(p);
    // Empty parts are already gone: "k==1" gives k and 1. In "k=1=2" the third part is ignored,
    // and a piece with fewer than two parts adds nothing.
    if (parts.size() < 2) continue;
    std::string key(Trim(parts[0]));
    std::string value(Trim(parts[1]));
    if (key.empty() || value.empty()) continue;
    // emplace does not overwrite, so a false second marks a repeated key.
    if (!dict_.emplace(key, value).second) throw StrategyError("参数键重复:" + key);
  }
}
