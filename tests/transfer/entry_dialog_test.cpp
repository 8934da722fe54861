// The rule for typed file and folder names: what it refuses (names other systems would change or
// refuse, and names that are no single entry) and what it lets through (leading dots, inner dots,
// UTF-8 letters).

#include "transfer/entry_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"

namespace {

TEST(ValidEntryNameTest, RefusesWhatIsNoSingleSafeName) {
  const std::string rejected[] = {
      "",        ".",    "..",    "a/b",
      "a:b",     "a\tb", "name.", "name ",
      "a*b",     "a?b",  "a\"b",  "a<b",
      "a>b",     "a\\b", "a|b",   std::string("a\x01z"),
      "line\nx", "/",    "end..", std::string(1, '\x1f'),
  };
  for (const std::string& name : rejected) EXPECT_FALSE(ValidEntryName(S(name))) << "[" << name << "]";
  EXPECT_FALSE(ValidEntryName(base::Str())) << "a null name";
  // A NUL byte inside the counted name is a control byte too.
  EXPECT_FALSE(ValidEntryName(base::Str("a\0b", 3)));
}

TEST(ValidEntryNameTest, AcceptsDotsInsideAndUtf8) {
  const char* accepted[] = {".hidden",
                            "a..b",
                            "report.final.pdf",
                            "x",
                            "\xC3\xBC"
                            "ber",  // über
                            "\xE6\x96\x87\xE4\xBB\xB6",
                            "...a",
                            "with space",
                            "a-b_c (2)"};
  for (const char* name : accepted) EXPECT_TRUE(ValidEntryName(S(name))) << "[" << name << "]";
}

}  // namespace
