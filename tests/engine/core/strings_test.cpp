#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Strings.h"

namespace strings = engine::strings;
using strings::Blanks;

namespace {

TEST(Strings, WholeTextIntegers) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> refused, trimmed;  // with Blanks::Refuse, with Blanks::Trim
  };
  const Case cases[] = {
      {"42", 42, 42},
      {"-7", -7, -7},
      {"+7", 7, 7},
      {"0", 0, 0},
      {" 42", std::nullopt, 42},
      {"\t42\r\n", std::nullopt, 42},
      {"\v42\f", std::nullopt, 42},
      {"4 2", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt},  // one sign only
      {"--1", std::nullopt, std::nullopt},
      {"++1", std::nullopt, std::nullopt},
      {"12a", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"1.0", std::nullopt, std::nullopt},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", INT32_MIN, INT32_MIN},
      {"2147483648", std::nullopt, std::nullopt},
      {"\xC2\xA0" "1", std::nullopt, std::nullopt},  // a no-break space is not a blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(strings::ParseInt32(c.text), c.refused);
    EXPECT_EQ(strings::ParseInt32(c.text, Blanks::Trim), c.trimmed);
  }
  EXPECT_EQ(strings::ParseInt64(" 638000000000000000 ", Blanks::Trim), 638000000000000000LL);
  EXPECT_EQ(strings::ParseInt64("9223372036854775808"), std::nullopt);
}

TEST(Strings, SplitKeepsEmptyPiecesAndTrimAndLowerAreAsciiOnly) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(strings::Split("a,,b,", ','), (V{"a", "", "b", ""}));
  EXPECT_EQ(strings::Split("", ','), (V{""}));
  EXPECT_EQ(strings::Split("abc", ','), (V{"abc"}));
  EXPECT_EQ(strings::Split(",", ','), (V{"", ""}));
  EXPECT_EQ(strings::Trim(" \t\r\n\v\fx y\f\v\n\r\t "), "x y");
  EXPECT_EQ(strings::Trim(" \t "), "");
  EXPECT_EQ(strings::ToLowerAscii("Content-TYPE ÄÖ"), "content-type ÄÖ");
}

}  // namespace
