/*
 * Checks single conditions such as "u_lv_max>=20": the text is split into a name, an operator and
 * a value list, the name is read through ParamRegistry, and Evaluate returns a verdict or throws a
 * StrategyError. The fixture registers getters with fixed results, and the expected verdicts in
 * the case tables rest on those numbers. Parsing is also checked without evaluating, through op(),
 * name() and values(). The last test leaves conditions aside and drives registration and TryGet
 * directly.
 */
#include <climits>
#include <stdexcept>

#include "src/player/strategy/ConditionExpression.h"
#include "tests/src/strategy/StrategyTestSupport.h"

namespace {

// The type argument of each Register call picks the table the name goes into. A second
// registration of a name in the same table throws, so a test on this fixture needs new names for
// its own getters of these types.
class ConditionTest : public StrategyTest {
 protected:
  void SetUp() override {
    StrategyTest::SetUp();
    ParamRegistry::Register<int32_t>("u_lv_max", [] { return 20; });
    ParamRegistry::Register<int32_t>("u_coin", [] { return 5; });
    ParamRegistry::Register<int32_t>("u_three", [] { return 3; });
    ParamRegistry::Register<int32_t>("u_five", [] { return 5; });
    ParamRegistry::Register<int32_t>("u_zero", [] { return 0; });
    // INT_MIN divided by -1 does not fit in an int, so a plain % on the two is undefined behaviour
    // in C++. The v_min%-1 cases expect a normal verdict instead.
    ParamRegistry::Register<int32_t>("v_min", [] { return INT_MIN; });
    // "x=y<5" has to split at "<" into the name x=y and the value 5, giving 3<5. Splitting at "="
    // would look for a variable named x.
    ParamRegistry::Register<int32_t>("x=y", [] { return 3; });
    ParamRegistry::Register<float>("f_rate", [] { return 0.25f; });
    ParamRegistry::Register<double>("u_ltv", [] { return 2.5; });
    ParamRegistry::Register<std::string>("u_tag", [] { return std::string("b"); });
    ParamRegistry::Register<std::string>("u_abtest", [] { return std::string("abc"); });
    ParamRegistry::Register<std::string>("cg_country", [] { return std::string("de"); });
    // This getter exists but yields an optional without a value, which differs from an
    // unregistered name: conditions on it give a verdict and do not fail.
    ParamRegistry::Register<std::string>("u_none_text", [] { return ParamRegistry::Text(); });
  }
};

struct Case {
  const char* text;
  const char* expect;  // "T", "F" or the failure message
};

TEST_F(ConditionTest, EvaluatesEveryOperatorAndValueType) {
  // The value list alone decides how the variable is read: 3|4 reads an int, 1|2.5 a float, 1e40 a
  // double, and one item that is no number makes the whole list text. So u_coin=abc asks for a
  // string and fails although u_coin is a registered int. Ordered operators need one matching
  // item: 20>10|30 holds through 10. Negated ones need every item to miss: 20!%5|3 is false
  // because 5 divides 20.
  const Case cases[] = {
      // ordered operators on ints; a list holds when any item does
      {"u_lv_max>=20", "T"},
      {"u_lv_max>=21", "F"},
      {"u_lv_max>20", "F"},
      {"u_lv_max>10|30", "T"},
      {"u_lv_max<=20", "T"},
      {"u_lv_max<=19", "F"},
      {"u_lv_max<10|30", "T"},
      {"u_lv_max<10|15", "F"},
      {"  u_lv_max >= 20 | 30 ", "T"},
      {"u_five=+5", "T"},
      // equalities on ints: "=" any item, "!=" no item
      {"u_three=3|4", "T"},
      {"u_five=3|4", "F"},
      {"u_five!=3|4", "T"},
      {"u_three!=3|4", "F"},
      {"u_coin=5", "T"},
      // divisibility; 0 divides only 0; -1 divides the smallest int without trapping
      {"u_lv_max%5", "T"},
      {"u_lv_max%3", "F"},
      {"u_lv_max!%3", "T"},
      {"u_lv_max!%5|3", "F"},
      {"u_zero%0", "T"},
      {"u_lv_max%0", "F"},
      {"u_lv_max!%0", "T"},
      {"v_min%-1", "T"},
      {"v_min!%-1", "F"},
      {"v_min%2", "T"},
      // texts: ordinal equality and containment; a missing text counts as empty
      {"cg_country!=us|gb", "T"},
      {"cg_country=us|de", "T"},
      {"cg_country=DE", "F"},
      {"u_abtest~b", "T"},
      {"u_abtest~x|y", "F"},
      {"u_abtest!~x", "T"},
      {"u_abtest!~c", "F"},
      {"u_none_text~a", "F"},
      {"u_none_text!~a", "T"},
      {"u_none_text!=a", "T"},
      {"u_abtest=1|abc", "T"},  // 1 and abc make a String list
      // floats: an int variable read as a float; a float variable
      {"u_lv_max>=19.5", "T"},
      {"u_lv_max=1|2.5", "F"},
      {"u_lv_max=20.0", "T"},
      {"f_rate=0.25", "T"},
      {"f_rate<0.2", "F"},
      // doubles: numbers beyond the float range; int and double variables read as doubles
      {"u_ltv<1e40", "T"},
      {"u_ltv>=1e40", "F"},
      {"u_lv_max<1e40", "T"},
      {"f_rate<1e40", "T"},
      // names containing "=": an operator earlier in the table wins wherever it stands
      {"x=y<5", "T"},
      {"x=y>=4", "F"},
      // failures: reader tables
      {"u_ltv>=1", "获取int参数失败:u_ltv"},
      {"u_ltv>=0.5", "获取float参数失败:u_ltv"},
      {"u_tag=5", "获取int参数失败:u_tag"},
      {"U_COIN=5", "获取int参数失败:U_COIN"},
      {"nobody>=1e40", "获取double参数失败:nobody"},
      {"u_coin=abc", "获取string参数失败:u_coin"},
      {"u_coin~5", "不支持~操作符"},
      // failures: value types the operator does not accept, before any read
      {"u_tag>b", "不支持>操作符"},
      {"nobody>b", "不支持>操作符"},
      {"u_tag=a>b", "不支持>操作符"},
      {"u_lv_max%2.5", "不支持%操作符"},
      {"u_lv_max!%x", "不支持!%操作符"},
      {"u_abtest~1", "不支持~操作符"},
      {"u_abtest!~1", "不支持!~操作符"},
      {"u_lv_max<=abc", "不支持<=操作符"},
      {"u_lv_max<abc", "不支持<操作符"},
      {"u_lv_max>=abc", "不支持>=操作符"},
      // failures: no operator
      {"u_lv_max", "表达式(u_lv_max)无法求解!"},
      {"", "表达式()无法求解!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConditionExpression e(c.text);
    // Copied into a std::string so that the comparisons below look at the characters; == on two
    // const char* would compare addresses.
    std::string expect = c.expect;
    if (expect == "T" || expect == "F") {
      EXPECT_EQ(e.Evaluate(), expect == "T");
    } else {
      try {
        e.Evaluate();
        // Without this line a case that should fail but returns a verdict would pass unnoticed. It
        // records the failure and does not throw, so the catch below is not entered.
        ADD_FAILURE() << "no failure";
      } catch (const StrategyError& err) {
        EXPECT_EQ(std::string(err.what()), expect);
      }
    }
  }
}

TEST_F(ConditionTest, EmptyValueTextFailsWithEachOperatorsMessage) {
  // Several operators contain others, so this loop also guards the matching order. If ">" were
  // tried before ">=", "u_lv_max>=" would split into u_lv_max and the value "=", and the type
  // would no longer be None.
  for (std::string_view op : ConditionExpression::kOperators) {
    std::string text = "u_lv_max" + std::string(op);
    ConditionExpression e(text);
    ASSERT_TRUE(e.HasOperator()) << text;
    EXPECT_EQ(e.values().type, ConditionValueType::None);
    try {
      e.Evaluate();
      ADD_FAILURE() << text;
    } catch (const StrategyError& err) {
      EXPECT_EQ(std::string(err.what()), "不支持" + std::string(op) + "操作符");
    }
  }
}

TEST_F(ConditionTest, ParsesTheFirstOperatorOfTheTable) {
  struct P {
    const char* text;
    ConditionExpression::Op op;
    const char* name;
    const char* raw;
    ConditionValueType type;
  };
  using O = ConditionExpression::Op;
  using T = ConditionValueType;
  // Outer spaces go from the name and the raw text, while those inside the list stay, as in "1 |
  // 2.5". The last two rows straddle the largest float, about 3.4e38: 3e38 still fits, 4e38 turns
  // the list into doubles.
  const P cases[] = {
      {"u_tag=a>b", O::Greater, "u_tag=a", "b", T::String},
      {"a>=5", O::GreaterOrEqual, "a", "5", T::Int},
      {"a<=5", O::LessOrEqual, "a", "5", T::Int},
      {"a!=5", O::NotEqual, "a", "5", T::Int},
      {"a!%5", O::NotDivisible, "a", "5", T::Int},
      {"a!~5", O::NotContains, "a", "5", T::Int},
      {" a = 1 | 2.5 ", O::Equal, "a", "1 | 2.5", T::Float},
      {"a=1||abc|", O::Equal, "a", "1||abc|", T::String},
      {"a<3e38", O::Less, "a", "3e38", T::Float},
      {"a<4e38", O::Less, "a", "4e38", T::Double},
  };
  for (const P& c : cases) {
    SCOPED_TRACE(c.text);
    ConditionExpression e(c.text);
    // ASSERT ends the test here, because the next line dereferences op(), which needs a value.
    ASSERT_TRUE(e.HasOperator());
    EXPECT_EQ(*e.op(), c.op);
    EXPECT_EQ(e.name(), c.name);
    EXPECT_EQ(e.values().raw, c.raw);
    EXPECT_EQ(e.values().type, c.type);
  }
  ConditionExpression list("a=1||abc|");
  // Splitting "1||abc|" at the bars gives 1, an empty piece, abc and another empty piece; the
  // empty ones are dropped from items, though raw keeps the text as written.
  EXPECT_EQ(*list.values().items, (std::vector<std::string>{"1", "abc"}));
  ConditionExpression floats("a=1|2.5");
  // A list has one type, so the 1 is stored as a float next to 2.5, and the int list stays unset.
  // Both numbers are exact in binary, which makes == reliable here.
  EXPECT_EQ(*floats.values().floats, (std::vector<float>{1.f, 2.5f}));
  EXPECT_FALSE(floats.values().ints.has_value());
  EXPECT_FALSE(ConditionExpression("no operator").HasOperator());
}

TEST_F(ConditionTest, LogsTheVerdictOnlyWhileTheSwitchIsOn) {
  ConditionExpression("u_lv_max>=20").Evaluate();
  EXPECT_TRUE(logs->Empty());
  // LogEnabled returns a reference to shared state, so this assignment holds for every evaluation
  // that follows in the test.
  StrategyConfigPaths::LogEnabled() = true;
  ConditionExpression("u_lv_max>=20").Evaluate();
  ConditionExpression("u_lv_max>=1e40").Evaluate();
  ConditionExpression("u_ltv<1e40").Evaluate();
  EXPECT_TRUE(Logged("求解表达式u_lv_max(20)>=20，结果为True"));
  // The log shows the variable in its own form and the value as typed: 20 and 1e40, although the
  // two are compared as doubles.
  EXPECT_TRUE(Logged("求解表达式u_lv_max(20)>=1e40，结果为False"));
  EXPECT_TRUE(Logged("求解表达式u_ltv(2.5)<1e40，结果为True"));
}

TEST_F(ConditionTest, GetterFailurePassesThrough) {
  ParamRegistry::Register<int32_t>("u_broken", []() -> int32_t { throw std::runtime_error("boom"); });
  ConditionExpression e("u_broken>=1");
  // EXPECT_THROW checks just the type, so the inner catch compares the text first and then
  // rethrows. A getter's own exception must arrive unchanged, not turned into a "获取int参数失败"
  // message.
  EXPECT_THROW(
      {
        try {
          e.Evaluate();
        } catch (const std::runtime_error& err) {
          EXPECT_STREQ(err.what(), "boom");
          throw;
        }
      },
      std::runtime_error);
}

TEST_F(ConditionTest, ConditionsReadTheValueOfTheMoment) {
  int level = 1;
  // The getter holds a reference to the local level, so it must not be called after this test
  // returns. One parsed condition gives both verdicts, which shows that the variable is read again
  // on each Evaluate.
  ParamRegistry::Register<int32_t>("u_level_now", [&] { return level; });
  ConditionExpression e("u_level_now>=10");
  EXPECT_FALSE(e.Evaluate());
  level = 10;
  EXPECT_TRUE(e.Evaluate());
}

// Runs on the plain StrategyTest fixture because ConditionTest already registers u_coin as an int
// and u_ltv as a double, and the first registrations below would throw.
TEST_F(StrategyTest, RegistryRefusesBadRegistrations) {
  ParamRegistry::Register<int32_t>("u_coin", [] { return 1; });
  try {
    ParamRegistry::Register<int32_t>("u_coin", [] { return 2; });
    ADD_FAILURE();
  } catch (const StrategyError& e) {
    EXPECT_STREQ(e.what(), "参数u_coin已经被注册");
  }
  int32_t i = 0;
  ASSERT_TRUE(ParamRegistry::TryGet<int32_t>("u_coin", i));
  EXPECT_EQ(i, 1);  // the first getter stays
  ParamRegistry::Register<double>("u_coin", [] { return 9.5; });  // another table: fine
  double d = 0;
  ASSERT_TRUE(ParamRegistry::TryGet<double>("u_coin", d));
  EXPECT_EQ(d, 9.5);
  ASSERT_TRUE(ParamRegistry::TryGet<int32_t>("u_coin", i));
  EXPECT_EQ(i, 1);

  try {
    ParamRegistry::Register<int32_t>("", [] { return 1; });
    ADD_FAILURE();
  } catch (const StrategyError& e) {
    EXPECT_STREQ(e.what(), "注册参数名字为空");
  }
  try {
    ParamRegistry::Register<std::string>("u_x", nullptr);
    ADD_FAILURE();
  } catch (const StrategyError& e) {
    EXPECT_STREQ(e.what(), "参数获取方法为空");
  }
  ParamRegistry::Register<double>("u_ltv", [] { return 3.0; });
  // Preset to 7 so that the 0 below proves a failed TryGet resets its output. The lookup fails
  // because u_ltv is registered as a double and is not converted to an int.
  i = 7;
  EXPECT_FALSE(ParamRegistry::TryGet<int32_t>("u_ltv", i));
  EXPECT_EQ(i, 0);
  // Same check for texts: the preset "x" must be gone after the failed read, leaving the optional
  // without a value.
  ParamRegistry::Text t = std::string("x");
  EXPECT_FALSE(ParamRegistry::TryGet<std::string>("u_ltv", t));
  EXPECT_FALSE(t.has_value());
}

}  // namespace
