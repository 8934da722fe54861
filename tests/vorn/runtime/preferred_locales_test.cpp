// The user's preferred locales from the environment, in "en-GB" form, and the line list they build.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/runtime/window_services.h"

namespace vorn {
namespace {

// Each test sets the four locale variables through the fixture and then reads the locale
// functions, which see a changed environment on their next call within the same process. The
// fixture saves and clears the variables before a test and puts them back afterwards, so the
// machine's own locale affects neither the results nor later tests. The list builder is also
// tested alone, with no environment. The index of a name here is shared by the saved values and by
// the arguments of Env, so the orders must agree.
const char* const kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

class PreferredLocalesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; i++) {
      const char* v = getenv(kVars[i]);
      saved[i] = v ? v : "";
      // Kept beside the text because a variable set to "" and an unset one both save as "", and
      // only the first may be set again in TearDown.
      had[i] = v != nullptr;
      unsetenv(kVars[i]);
    }
  }
  void TearDown() override {
    for (int i = 0; i < 4; i++) {
      if (had[i]) setenv(kVars[i], saved[i].c_str(), 1);
      else unsetenv(kVars[i]);
    }
    base::ResetTempArena();
  }
  // Sets the four variables; null leaves one unset.
  void Env(const char* language, const char* all, const char* messages, const char* lang) {
    const char* values[] = {language, all, messages, lang};
    for (int i = 0; i < 4; i++) {
      if (values[i]) setenv(kVars[i], values[i], 1);
      else unsetenv(kVars[i]);
    }
  }
  std::string saved[4];
  bool had[4] = {};
};

TEST_F(PreferredLocalesTest, OrderAndFormFromTheEnvironment) {
  // Declared outside the table because the last case keeps only a pointer into it. An entry of 300
  // letters yields no line.
  std::string longName(300, 'a');
  struct Case {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    std::string want;  // lines joined with '\n'; "<null>" for none
  } cases[] = {
      {"en_GB:de", nullptr, nullptr, "en_GB.UTF-8", "en-GB\nde"},
      {nullptr, "C", "fr_FR.UTF-8@euro", "POSIX", "fr-FR"},
      {nullptr, "de_AT", "it_IT", "en_US.UTF-8", "de-AT\nit-IT\nen-US"},
      {"de::en:", nullptr, nullptr, nullptr, "de\nen"},
      {"sr@latin:sr", nullptr, nullptr, "sr_RS", "sr\nsr-RS"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "<null>"},
      {"", "", "", "", "<null>"},
      {nullptr, nullptr, nullptr, nullptr, "<null>"},
      {"en_GB/../x:_GB:pt_BR", nullptr, nullptr, longName.c_str(), "pt-BR"},  // malformed entries skipped
  };
  // A set LC_ALL does not hide the others: de_AT, it_IT and en_US.UTF-8 give three lines in that
  // order. For "sr@latin:sr" with LANG sr_RS, the modifier is cut, the second sr is dropped as a
  // duplicate, and sr-RS stays as a line of its own.
  for (const Case& c : cases) {
    Env(c.language, c.all, c.messages, c.lang);
    EXPECT_EQ(Std(PlatPreferredLocalesTemp()), c.want) << (c.language ? c.language : "-");
  }
}

TEST_F(PreferredLocalesTest, PreferredLocaleIsTheFirstLine) {
  Env("en_GB:de:en_GB", nullptr, nullptr, nullptr);
  EXPECT_EQ(Std(PlatPreferredLocalesTemp()), "en-GB\nde");
  EXPECT_EQ(Std(PlatPreferredLocaleTemp()), "en-GB");
  Env(nullptr, nullptr, nullptr, "nl_BE.ISO-8859-1");
  EXPECT_EQ(Std(PlatPreferredLocaleTemp()), "nl-BE");
  Env(nullptr, nullptr, nullptr, "POSIX");
  EXPECT_EQ(PlatPreferredLocaleTemp().s, nullptr);
}

TEST(PlatLocaleListAdd, AddsWholeLinesOnce) {
  base::StrBuilder list;
  PlatLocaleListAdd(&list, base::Str("en-GB"));
  PlatLocaleListAdd(&list, base::Str("de"));
  PlatLocaleListAdd(&list, base::Str("en-GB"));
  PlatLocaleListAdd(&list, base::Str(""));
  PlatLocaleListAdd(&list, base::Str("en"));  // a prefix of a line is not that line
  PlatLocaleListAdd(&list, base::Str("d"));
  // A null list is accepted and ignored.
  PlatLocaleListAdd(nullptr, base::Str("fr"));
  EXPECT_EQ(std::string(list.els, (size_t)list.len), "en-GB\nde\nen\nd");
  // TakeStr hands over the builder's buffer, which the test then has to free.
  base::StrFree(list.TakeStr());
}

}  // namespace
}  // namespace vorn
