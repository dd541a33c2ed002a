/*
 * Checks composite format strings against their expected text, and typed reads from an argument
 * list with a fallback value.
 */
#include <gtest/gtest.h>

#include "engine/core/Args.h"
#include "engine/core/Format.h"

using engine::Args;
using engine::FormatComposite;

TEST(FormatComposite, Cases) {
  struct Case { const char* fmt; Args args; const char* want; };
  // Placeholders that are malformed or have no matching argument are copied through unchanged. D3
  // pads the digits without counting the sign, so -4 becomes -004. 2.25 is an exact tie at one
  // decimal and comes out as 2.2.
  const Case cases[] = {
      {"{0}", {5}, "5"},
      {"{0} and {1}", {std::string("a"), 2.5}, "a and 2.5"},
      {"{0:D2}:{1:D2}", {3, 7}, "03:07"},
      {"{0:D3}", {-4}, "-004"},
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N2}", {1234.5}, "1,234.50"},
      {"{0:F1}", {2.25f}, "2.2"},
      {"{0}", {true}, "True"},
      {"{{0}} {0}", {1}, "{0} 1"},
      {"missing {1}", {1}, "missing {1}"},
      {"bad {x} {0", {1}, "bad {x} {0"},
      {"{0,4}|{0,-4}|", {7}, "   7|7   |"},
      {"{0:0.0}", {3.14159}, "3.1"},
      {"{0}", {}, "{0}"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatComposite(c.fmt, c.args), c.want) << c.fmt;
}

TEST(ArgAt, ReadsOrDefaults) {
  enum class E { A = 0, B = 3 };
  Args a{1, std::string("x"), 2.5f, E::B, 3};
  EXPECT_EQ(engine::ArgAt<int>(a, 0), 1);
  EXPECT_EQ(engine::ArgAt<std::string>(a, 1), "x");
  // Text that cannot be read as an int gives the fallback.
  EXPECT_EQ(engine::ArgAt<int>(a, 1, -1), -1);
  EXPECT_FLOAT_EQ(engine::ArgAt<float>(a, 2), 2.5f);
  EXPECT_EQ(engine::ArgAt<E>(a, 3), E::B);
  // A plain int 3 reads back as the enumerator with that value.
  EXPECT_EQ(engine::ArgAt<E>(a, 4), E::B);
  EXPECT_EQ(engine::ArgAt<int>(a, 99, 7), 7);
}
