// The kit's log: every line reaches standard error with one LF, then the sink the application
// set; without a sink standard error alone has it.
#include "vorn/base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace base {
namespace {

std::vector<std::string> gSinkLines;

void RecordingSink(Str line) { gSinkLines.emplace_back(line.s ? line.s : "", line.s ? line.len : 0); }

struct LogCase {
  Str line;
  const char* err;   // what standard error gets
  const char* sink;  // what the sink gets
};

TEST(Log, EachLineReachesStandardErrorThenTheSink) {
  const LogCase cases[] = {
      {Str("abc"), "abc\n", "abc"},        {Str("def\n"), "def\n", "def\n"}, {Str(""), "\n", ""},
      {Str("ghi-cut", 3), "ghi\n", "ghi"}, {Str("x", -4), "\n", ""},  // a negative length is an empty line
  };
  gSinkLines.clear();
  LogSink before = LogSetSink(RecordingSink);
  for (const LogCase& c : cases) {
    ::testing::internal::CaptureStderr();
    log(c.line);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
    ASSERT_FALSE(gSinkLines.empty());
    EXPECT_EQ(gSinkLines.back(), c.sink);
  }
  EXPECT_EQ(gSinkLines.size(), std::size(cases));
  EXPECT_EQ(LogSetSink(before), RecordingSink);
}

TEST(Log, WithoutSinkOnlyStandardErrorHasTheLine) {
  gSinkLines.clear();
  LogSink before = LogSetSink(nullptr);
  ::testing::internal::CaptureStderr();
  log(Str("alone"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "alone\n");
  EXPECT_TRUE(gSinkLines.empty());
  LogSetSink(before);
}

}  // namespace
}  // namespace base
