#pragma once
// The cell kinds of a strategy row. Each parses its raw text once (SetText) and carries a
// descriptor (flag, getter name, value type name) that the table tooling registers.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/player/strategy/ConditionExpression.h"

struct GameStrategyModel {
  std::string_view nodeFlag;
  std::string_view getterName;
  std::string_view returnTypeName;
};

class StrategyModel {
 public:
  virtual ~StrategyModel() = default;
  // Stores the raw text and parses it; a parse failure raises
  // "解析数据异常，rawData:{0}\n{1}\n{2}".
  void SetText(const std::string& text);
  const std::string& text() const { return text_; }

 protected:
  virtual void Parse() = 0;
  std::string text_;
};

class BoolModel : public StrategyModel {
 public:
  static constexpr GameStrategyModel kModel{"bool", "GetBool", "bool"};
  static constexpr std::string_view kTypeName = "BoolModel";
  bool GetBool() const { return value_; }

 protected:
  void Parse() override;

 private:
  bool value_ = false;
};

class ConditionModel : public StrategyModel {
 public:
  static constexpr GameStrategyModel kModel{"condition", "IsValid", "bool"};
  static constexpr std::string_view kTypeName = "ConditionModel";
  // True when every condition holds (or there are none); stops at the first that fails.
  // A failed evaluation raises.
  bool IsValid() const;
  const std::vector<ConditionExpression>& expressions() const { return expressions_; }

 protected:
  void Parse() override;

 private:
  std::vector<ConditionExpression> expressions_;
};

class DictModel : public StrategyModel {
 public:
  static constexpr GameStrategyModel kModel{"dict", "GetDict", "Dictionary<string, string>"};
  static constexpr std::string_view kTypeName = "DictModel";
  const std::map<std::string, std::string>& GetDict() const { return dict_; }

 protected:
  void Parse() override;

 private:
  std::map<std::string, std::string> dict_;
};

class GroupModel : public StrategyModel {
 public:
  static constexpr GameStrategyModel kModel{"group", "GetGroup", "string"};
  static constexpr std::string_view kTypeName = "GroupModel";
  const std::string& GetGroup() const { return text_; }

 protected:
  void Parse() override {}
};

class IntModel : public StrategyModel {
 public:
  static constexpr GameStrategyModel kModel{"int", "GetInt", "int"};
  static constexpr std::string_view kTypeName = "IntModel";
  int GetInt() const { return value_; }

 protected:
  void Parse() override;

 private:
  int value_ = 0;
};

class StringModel : public StrategyModel {
 public:
  static constexpr GameStrategyModel kModel{"string", "GetString", "string"};
  static constexpr std::string_view kTypeName = "StringModel";
  const std::string& GetString() const { return text_; }

 protected:
  void Parse() override {}
};

namespace strategy_text {
// The text without its first and its last character (UTF-8 aware); none when it has fewer than two.
std::optional<std::string_view> Unwrap(std::string_view piece);
}  // namespace strategy_text
