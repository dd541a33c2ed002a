#pragma once
// One strategy condition: a variable name, one of ten operators and a "|"-separated value list.
// Parsed once (at table load); evaluated at every lookup against the variables of ParamRegistry.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ConditionValueType { None = 0, Int = 1, Float = 2, Double = 3, String = 4 };

struct ConditionValueList {
  std::string raw;
  ConditionValueType type = ConditionValueType::None;
  std::optional<std::vector<std::string>> items;  // none for an empty value text
  std::optional<std::vector<int32_t>> ints;       // filled for Int only
  std::optional<std::vector<float>> floats;       // filled for Float only
  std::optional<std::vector<double>> doubles;     // filled for Double only

  static ConditionValueList Parse(std::string_view text);
};

class ConditionExpression {
 public:
  // The operators in search order.
  enum class Op { GreaterOrEqual, Greater, LessOrEqual, Less, NotEqual, Equal, NotDivisible, Divisible, NotContains, Contains };
  static constexpr std::array<std::string_view, 10> kOperators = {">=", ">", "<=", "<", "!=", "=", "!%", "%", "!~", "~"};

  explicit ConditionExpression(std::string_view text);

  // The verdict for the variables' current values. Raises StrategyError when the text has no
  // operator, the operator does not accept the value type, or the variable cannot be read.
  bool Evaluate() const;

  const std::string& raw() const { return raw_; }
  bool HasOperator() const { return op_.has_value(); }
  std::optional<Op> op() const { return op_; }
  const std::string& name() const { return name_; }
  const ConditionValueList& values() const { return values_; }

  // Readers: the variable in the list's type; `actual` receives its text while the strategy log is
  // on (it is only logged). Raise on a missing name.
  static int32_t ReadInt(std::string_view name, std::string& actual);
  static float ReadFloat(std::string_view name, std::string& actual);
  static double ReadDouble(std::string_view name, std::string& actual);
  static std::optional<std::string> ReadText(std::string_view name, std::string& actual);

  // True when some item satisfies `pred` (false without items); `negate` flips both outcomes.
  template <typename V, typename I, typename P>
  static bool MatchAny(const V& value, const std::vector<I>& items, bool negate, P pred) {
    for (const I& item : items)
      if (pred(value, item)) return !negate;
    return negate;
  }

  using Solver = bool (*)(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveGreaterOrEqual(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveGreater(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveLessOrEqual(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveLess(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveNotEqual(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveEqual(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveNotDivisible(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveDivisible(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveNotContains(std::string_view name, const ConditionValueList& values, std::string& actual);
  static bool SolveContains(std::string_view name, const ConditionValueList& values, std::string& actual);

 private:
  void Parse();

  std::string raw_;
  std::optional<Op> op_;
  std::string name_;
  ConditionValueList values_;
};
