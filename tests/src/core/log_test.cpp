/*
 * Drives the logging facade and checks what reaches a LogCapture: level, text and number of lines.
 * AllOps lists the six entry points once, and two tests walk that list, one with the switch on and
 * one with it off. Counted and gFormatted show whether a format was expanded at all, which the
 * captured lines alone can't tell. The remaining tests feed in malformed formats, compare the ways
 * of passing arguments and make the sink throw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/Format.h"
#include "src/core/Log.h"
#include "tests/support/LogCapture.h"

namespace {

// A value whose formatting is counted, to see whether the facade expanded a format.
struct Counted {
  int id = 0;
};
// Shared by the whole process and raised by the formatter below, so a test sets it to zero before
// it counts.
int gFormatted = 0;

void RegisterCounted() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterValueFormatter<Counted>([](const Counted& c, std::string_view) {
    ++gFormatted;
    return "counted" + std::to_string(c.id);
  });
}

struct Op {
  const char* name;
  std::function<void()> call;
  engine::LogLevel level;
  const char* text;
};

std::vector<Op> AllOps() {
  // Captured by value in the lambdas, so the arguments outlive this function.
  const engine::Args args{std::any(7), std::any(std::string("x"))};
  return {
      {"Info", [] { Log::Info("plain info"); }, engine::LogLevel::Info, "plain info"},
      {"InfoFormat", [args] { Log::InfoFormat("i {0} {1}", args); }, engine::LogLevel::Info, "i 7 x"},
      {"Warning", [] { Log::Warning("plain warning"); }, engine::LogLevel::Warning, "plain warning"},
      {"WarningFormat", [args] { Log::WarningFormat("w {1}{0}", args); }, engine::LogLevel::Warning, "w x7"},
      {"Error", [] { Log::Error("plain error"); }, engine::LogLevel::Error, "plain error"},
      {"ErrorFormat", [args] { Log::ErrorFormat("e {0}", args); }, engine::LogLevel::Error, "e 7"},
  };
}

}  // namespace

TEST(Log, EachOperationWritesAtItsOwnLevel) {
  for (const Op& op : AllOps()) {
    SCOPED_TRACE(op.name);
    LogCapture cap;
    op.call();
    ASSERT_EQ(cap.Size(), 1u);
    EXPECT_EQ(cap.Lines()[0].level, op.level);
    EXPECT_EQ(cap.Lines()[0].text, op.text);
  }
}

TEST(Log, OffByDefaultAndWhenOffWritesAndFormatsNothing) {
  RegisterCounted();
  EXPECT_FALSE(Log::enabled());  // a process starts with the switch off
  LogCapture cap(false);
  for (const Op& op : AllOps()) op.call();
  // A repeated run in the same process arrives here with the 1 counted at the end of the run
  // before.
  gFormatted = 0;
  Log::InfoFormat("{0}", engine::Args{std::any(Counted{1})});
  Log::WarningFormat("{0} {1}", Counted{2}, Counted{3});
  Log::ErrorFormat("{0}", Counted{4});
  EXPECT_TRUE(cap.Empty());
  EXPECT_EQ(gFormatted, 0);

  Log::enabled() = true;
  Log::ErrorFormat("{0}", Counted{5});
  // Counterpart to the zero above: with the switch on, the same kind of call does raise the
  // counter.
  EXPECT_EQ(gFormatted, 1);
  ASSERT_EQ(cap.Size(), 1u);
  EXPECT_EQ(cap.Lines()[0].text, "counted5");
}

TEST(Log, BadFormatsAndMissingArgumentsNeverThrow) {
  LogCapture cap;
  const char* formats[] = {"{", "}", "{0", "{5}", "{x}", "{0:}", "{-1}", "{{0}}", "{0}{1}{2}", ""};
  for (const char* f : formats) {
    SCOPED_TRACE(f);
    EXPECT_NO_THROW(Log::InfoFormat(f, engine::Args{std::any(1)}));
    EXPECT_NO_THROW(Log::ErrorFormat(f, engine::Args{}));
    EXPECT_NO_THROW(Log::WarningFormat(f, 1, "two"));
  }
  // Ten formats through three calls make 30 lines, so a bad format is still written and not
  // dropped.
  EXPECT_EQ(cap.Size(), 3 * std::size(formats));
  // A missing argument leaves its placeholder as written.
  cap.Clear();
  Log::InfoFormat("a {0} b {1}", engine::Args{std::any(std::string("x"))});
  EXPECT_EQ(cap.Lines().at(0).text, "a x b {1}");
}

TEST(Log, ListedValuesAndArrayFormsAgree) {
  LogCapture cap;
  engine::Args args{std::any(3), std::any(std::string("z"))};  // a non-const array is still the values
  // If the array were taken as one single value, {1} would have no argument and the text could not
  // be 3-z.
  Log::InfoFormat("{0}-{1}", args);
  const engine::Args& cargs = args;
  Log::InfoFormat("{0}-{1}", cargs);
  Log::InfoFormat("{0}-{1}", 3, "z");
  Log::InfoFormat("{0}-{1}", 3, std::string_view("z"));
  ASSERT_EQ(cap.Size(), 4u);
  for (auto& l : cap.Lines()) EXPECT_EQ(l.text, "3-z");
}

TEST(Log, AFailingSinkDoesNotReachTheCaller) {
  LogCapture cap;
  engine::Logger::SetSink([](engine::LogLevel, std::string_view) { throw std::runtime_error("sink down"); });
  EXPECT_NO_THROW(Log::Error("x"));
  EXPECT_NO_THROW(Log::ErrorFormat("{0}", 1));
}
