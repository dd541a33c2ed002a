/*
 * Splits a condition text into a name, an operator and typed values, then tests the named variable
 * against them on demand. Construction does all the parsing and raises nothing for a missing
 * operator or an unsuitable value list; those surface in Evaluate. Evaluate picks a solver by
 * operator index, the solver checks the list type, a reader fetches the variable from
 * ParamRegistry in that type, and MatchAny compares it with the items. The list, not the variable,
 * decides the type of the comparison.
 */
#include "src/player/strategy/ConditionExpression.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/core/Strings.h"
#include "src/core/config/NumberText.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/player/strategy/StrategyConfigPaths.h"
#include "src/player/strategy/StrategyError.h"

using engine::strings::Trim;

namespace {

// Tries the narrowest type first. "7" is Int, "2.5" is Float, "1e39" is Double because it exceeds
// FLT_MAX (about 3.4e38), and "abc" is String. A whole number too large for int32_t falls through
// to the floating types. Only the range is checked, so a Float item may still lose digits.
ConditionValueType Classify(std::string_view item) {
  if (engine::strings::ParseInt32(item)) return ConditionValueType::Int;
  if (auto d = config_text::ParseDouble(item)) {
    return std::fabs(*d) <= static_cast<double>(FLT_MAX) ? ConditionValueType::Float : ConditionValueType::Double;
  }
  return ConditionValueType::String;
}

[[noreturn]] void Unsupported(std::string_view op) {
  throw StrategyError("不支持" + std::string(op) + "操作符");
}

// intsOnly overrides the other two flags. None, the type of a list without items, is refused for
// every operator.
bool Accepts(ConditionValueType t, bool numbers, bool strings, bool intsOnly = false) {
  if (intsOnly) return t == ConditionValueType::Int;
  switch (t) {
    case ConditionValueType::Int:
    case ConditionValueType::Float:
    case ConditionValueType::Double: return numbers;
    case ConditionValueType::String: return strings;
    default: return false;
  }
}

// An ordered or equality test in the list's number type.
template <typename Pred>
bool CompareNumbers(std::string_view name, const ConditionValueList& v, std::string& actual, bool negate, Pred pred) {
  // The caller must have passed Accepts with strings refused, or have handled String itself: the
  // optional read in each branch is filled only for its own type.
  switch (v.type) {
    case ConditionValueType::Int:
      return ConditionExpression::MatchAny(ConditionExpression::ReadInt(name, actual), *v.ints, negate, pred);
    case ConditionValueType::Float:
      return ConditionExpression::MatchAny(ConditionExpression::ReadFloat(name, actual), *v.floats, negate, pred);
    // Stands for Double, the one numeric type left.
    default:
      return ConditionExpression::MatchAny(ConditionExpression::ReadDouble(name, actual), *v.doubles, negate, pred);
  }
}

const auto kGreaterOrEqual = [](const auto& a, const auto& b) { return a >= b; };
const auto kGreater = [](const auto& a, const auto& b) { return a > b; };
const auto kLessOrEqual = [](const auto& a, const auto& b) { return a <= b; };
const auto kLess = [](const auto& a, const auto& b) { return a < b; };
const auto kEqual = [](const auto& a, const auto& b) { return a == b; };
const auto kTextEqual = [](const std::string& a, const std::string& b) { return a == b; };
const auto kTextContains = [](const std::string& a, const std::string& b) { return a.find(b) != std::string::npos; };
// Divisible without trapping: 0 divides only 0, and -1 divides everything (INT_MIN % -1 overflows).
const auto kDivisible = [](int32_t value, int32_t item) {
  if (item == 0) return value == 0;
  if (item == -1) return true;
  // Negative values work as well, since only a zero remainder counts: -6 % 3 is 0.
  return value % item == 0;
};


// Matching is exact and case-sensitive; with contains, the item is searched for inside the
// variable's text, not the reverse.
bool SolveText(std::string_view name, const ConditionValueList& v, std::string& actual, bool negate, bool contains) {
  std::optional<std::string> text = ConditionExpression::ReadText(name, actual);
  static const std::string kEmpty;
  // An absent text is compared as an empty one. Parse drops empty items, so it neither equals nor
  // contains any item: the plain tests give false and the negated ones true.
  const std::string& value = text ? *text : kEmpty;
  return contains ? ConditionExpression::MatchAny(value, *v.items, negate, kTextContains)
                  : ConditionExpression::MatchAny(value, *v.items, negate, kTextEqual);
}

}  // namespace

// The whole list takes one type, the widest of its items. "1|2.5|3" becomes the floats 1, 2.5 and
// 3, while "1|abc" becomes String and 1 is then compared as text.
ConditionValueList ConditionValueList::Parse(std::string_view text) {
  ConditionValueList list;
  list.raw = std::string(text);
  if (text.empty()) return list;
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    std::string_view piece = text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    piece = Trim(piece);
    // Blank pieces vanish, so "1||2|" gives two items. A text of bars alone leaves an empty items
    // vector and type None.
    if (!piece.empty()) items.emplace_back(piece);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  ConditionValueType type = ConditionValueType::None;
  for (const std::string& item : items) {
    ConditionValueType t = Classify(item);
    // Relies on the numeric order of ConditionValueType, from None up to String; reordering the
    // enum would change which type wins.
    if (static_cast<int>(t) > static_cast<int>(type)) type = t;
  }
  list.type = type;
  switch (type) {
    case ConditionValueType::Int:
      list.ints.emplace();
      // The dereference holds because type Int means that Classify parsed every item with this
      // same function.
      for (const auto& item : items) list.ints->push_back(*engine::strings::ParseInt32(item));
      break;
    case ConditionValueType::Float:
      list.floats.emplace();
      // Items classified as Int are read again here, so ParseDouble has to accept whatever
      // ParseInt32 accepts.
      for (const auto& item : items) list.floats->push_back(static_cast<float>(*config_text::ParseDouble(item)));
      break;
    case ConditionValueType::Double:
      list.doubles.emplace();
      for (const auto& item : items) list.doubles->push_back(*config_text::ParseDouble(item));
      break;
    default: break;
  }
  // Moved last because the loops above still read items. The texts are kept for numeric lists too.
  list.items = std::move(items);
  return list;
}

ConditionExpression::ConditionExpression(std::string_view text) : raw_(text) { Parse(); }

void ConditionExpression::Parse() {
  if (raw_.empty()) return;
  std::string_view text = Trim(raw_);
  // The first operator in table order wins, wherever it stands in the text. Two-character
  // operators precede their one-character parts: were ">" tried before ">=", "lv>=3" would split
  // into "lv" and "=3".
  for (size_t i = 0; i < kOperators.size(); ++i) {
    size_t at = text.find(kOperators[i]);
    if (at == std::string_view::npos) continue;
    op_ = static_cast<Op>(i);
    name_ = std::string(Trim(text.substr(0, at)));
    values_ = ConditionValueList::Parse(Trim(text.substr(at + kOperators[i].size())));
    return;
  }
}

namespace {
// Indexed by Op, so the order must match both Op and kOperators.
constexpr std::array<ConditionExpression::Solver, 10> kSolvers = {
    &ConditionExpression::SolveGreaterOrEqual, &ConditionExpression::SolveGreater,
    &ConditionExpression::SolveLessOrEqual,    &ConditionExpression::SolveLess,
    &ConditionExpression::SolveNotEqual,       &ConditionExpression::SolveEqual,
    &ConditionExpression::SolveNotDivisible,   &ConditionExpression::SolveDivisible,
    &ConditionExpression::SolveNotContains,    &ConditionExpression::SolveContains,
};
}  // namespace

bool ConditionExpression::Evaluate() const {
  if (!op_) throw StrategyError("表达式(" + raw_ + ")无法求解!");
  std::string actual;
  bool verdict = kSolvers[static_cast<size_t>(*op_)](name_, values_, actual);
  // LogFormat checks the switch itself; testing it here also avoids building the argument strings
  // on each evaluation.
  if (StrategyConfigPaths::LogEnabled())
    StrategyConfigPaths::LogFormat("求解表达式{0}({1}){2}{3}，结果为{4}", name_, actual,
                                   std::string(kOperators[static_cast<size_t>(*op_)]), values_.raw,
                                   std::string(verdict ? "True" : "False"));
  return verdict;
}

// Only the int table is consulted. A variable registered solely as float raises against "3", yet
// can be read against "2.5".
int32_t ConditionExpression::ReadInt(std::string_view name, std::string& actual) {
  int32_t v = 0;
  if (ParamRegistry::TryGet<int32_t>(name, v)) {
    if (StrategyConfigPaths::LogEnabled()) actual = std::to_string(v);
    return v;
  }
  throw StrategyError("获取int参数失败:" + std::string(name));
}

float ConditionExpression::ReadFloat(std::string_view name, std::string& actual) {
  float f = 0;
  if (ParamRegistry::TryGet<float>(name, f)) {
    if (StrategyConfigPaths::LogEnabled()) actual = config_text::FloatText(f);
    return f;
  }
  int32_t i = 0;
  if (ParamRegistry::TryGet<int32_t>(name, i)) {
    if (StrategyConfigPaths::LogEnabled()) actual = std::to_string(i);
    // Integers beyond 2^24 may round: 16777217 becomes 16777216.
    return static_cast<float>(i);
  }
  throw StrategyError("获取float参数失败:" + std::string(name));
}

// Tries the tables from widest to narrowest; both fallback conversions are exact.
double ConditionExpression::ReadDouble(std::string_view name, std::string& actual) {
  double d = 0;
  if (ParamRegistry::TryGet<double>(name, d)) {
    if (StrategyConfigPaths::LogEnabled()) actual = config_text::DoubleText(d);
    return d;
  }
  float f = 0;
  if (ParamRegistry::TryGet<float>(name, f)) {
    if (StrategyConfigPaths::LogEnabled()) actual = config_text::FloatText(f);
    return static_cast<double>(f);
  }
  int32_t i = 0;
  if (ParamRegistry::TryGet<int32_t>(name, i)) {
    if (StrategyConfigPaths::LogEnabled()) actual = std::to_string(i);
    return static_cast<double>(i);
  }
  throw StrategyError("获取double参数失败:" + std::string(name));
}

std::optional<std::string> ConditionExpression::ReadText(std::string_view name, std::string& actual) {
  ParamRegistry::Text t;
  if (ParamRegistry::TryGet<std::string>(name, t)) {
    if (StrategyConfigPaths::LogEnabled()) actual = t.value_or(std::string());
    // A registered variable without a value returns an empty optional; only an unregistered name
    // raises.
    return t;
  }
  throw StrategyError("获取string参数失败:" + std::string(name));
}

// One matching item is enough, so "x>=3|10" holds from 3 upwards.
bool ConditionExpression::SolveGreaterOrEqual(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (!Accepts(v.type, true, false)) Unsupported(">=");
  return CompareNumbers(name, v, actual, false, kGreaterOrEqual);
}
bool ConditionExpression::SolveGreater(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (!Accepts(v.type, true, false)) Unsupported(">");
  return CompareNumbers(name, v, actual, false, kGreater);
}
bool ConditionExpression::SolveLessOrEqual(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (!Accepts(v.type, true, false)) Unsupported("<=");
  return CompareNumbers(name, v, actual, false, kLessOrEqual);
}
bool ConditionExpression::SolveLess(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (!Accepts(v.type, true, false)) Unsupported("<");
  return CompareNumbers(name, v, actual, false, kLess);
}
// Negates the equality test as a whole: "x!=1|2" is false for 2 and true for 3, since no item may
// match.
bool ConditionExpression::SolveNotEqual(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (!Accepts(v.type, true, true)) Unsupported("!=");
  if (v.type == ConditionValueType::String) return SolveText(name, v, actual, true, false);
  return CompareNumbers(name, v, actual, true, kEqual);
}
bool ConditionExpression::SolveEqual(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (!Accepts(v.type, true, true)) Unsupported("=");
  if (v.type == ConditionValueType::String) return SolveText(name, v, actual, false, false);
  return CompareNumbers(name, v, actual, false, kEqual);
}
// True only when no item divides the value: "x!%2|3" is false for 4 and true for 5.
bool ConditionExpression::SolveNotDivisible(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (!Accepts(v.type, false, false, true)) Unsupported("!%");
  return MatchAny(ReadInt(name, actual), *v.ints, true, kDivisible);
}
bool ConditionExpression::SolveDivisible(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (!Accepts(v.type, false, false, true)) Unsupported("%");
  return MatchAny(ReadInt(name, actual), *v.ints, false, kDivisible);
}
// True only when none of the items occurs in the text.
bool ConditionExpression::SolveNotContains(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (v.type != ConditionValueType::String) Unsupported("!~");
  return SolveText(name, v, actual, true, true);
}
bool ConditionExpression::SolveContains(std::string_view name, const ConditionValueList& v, std::string& actual) {
  if (v.type != ConditionValueType::String) Unsupported("~");
  return SolveText(name, v, actual, false, true);
}
