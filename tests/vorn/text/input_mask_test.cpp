// Input masks and the number parser: pattern tokens, validity of texts and single characters,
// formatting and unformatting of pattern and number masks, number normalisation, the
// placeholder, and number parsing and formatting under a decimal-comma locale.

#include "vorn/text/input_mask.h"

#include <gtest/gtest.h>

#include "input_test_util.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "test_files.h"
#include "vorn/base/c_locale.h"
#include "vorn/text/input_view.h"

namespace vorn {
namespace {

std::string Apply(const MaskPattern& m, const std::string& text) {
  base::Str r = MaskApply(base::GetTempArena(), &m, TS(text));
  return r.s ? std::string(r.s, r.len) : "<null>";
}

std::string Unapply(const MaskPattern& m, const std::string& text) {
  base::Str r = MaskUnapply(base::GetTempArena(), &m, TS(text));
  return r.s ? std::string(r.s, r.len) : "<null>";
}

struct OwnedMask {
  MaskPattern m;
  explicit OwnedMask(MaskPattern p) : m(p) {}
  ~OwnedMask() { MaskPatternFree(&m); }
};

TEST(MaskPattern, TokensAndCharacterValidity) {
  OwnedMask p(MaskPatternNew(TS("9A-#*")));
  MaskToken t;
  u32 lit = 0;
  ASSERT_TRUE(MaskTokenAt(&p.m, 2, &t, &lit));
  EXPECT_EQ(t, MaskLiteral);
  EXPECT_EQ(lit, u32('-'));
  ASSERT_TRUE(MaskTokenAt(&p.m, 3, &t, &lit));
  EXPECT_EQ(t, MaskAlphanumeric);
  EXPECT_FALSE(MaskTokenAt(&p.m, 5, &t, &lit));
  EXPECT_FALSE(MaskTokenAt(&p.m, -1, &t, &lit));
  struct Case {
    u32 ch;
    int index;
    bool ok;
  };
  for (const Case& c : {Case{'5', 0, true}, Case{'x', 0, false}, Case{'x', 1, true}, Case{'-', 2, true},
                        Case{'k', 2, true},  // fits the alphanumeric token after the literal
                        Case{'!', 2, false}, Case{'!', 4, true}, Case{'1', 5, false}}) {
    EXPECT_EQ(MaskIsValidAt(&p.m, c.ch, c.index), c.ok) << char(c.ch) << " @" << c.index;
  }
  OwnedMask num(MaskPatternNumber(','));
  EXPECT_TRUE(MaskIsValidAt(&num.m, 'x', 0));  // not a pattern: every character
}

TEST(MaskPattern, WholeTextValidity) {
  OwnedMask p(MaskPatternNew(TS("99-99")));
  struct Case {
    std::string text;
    bool ok;
  };
  for (const Case& c : {Case{"1234", true}, Case{"12-34", true}, Case{"123", true}, Case{"", true},
                        Case{"12345", false}, Case{"1a", false}, Case{"12/3", false}}) {
    EXPECT_EQ(MaskIsValid(&p.m, TS(c.text)), c.ok) << c.text;
  }
  OwnedMask empty(MaskPatternNew(TS("")));
  EXPECT_TRUE(MaskIsValid(&empty.m, TS("anything")));
}

TEST(MaskPattern, FormatsAndUnformats) {
  OwnedMask date(MaskPatternNew(TS("99/99")));
  OwnedMask code(MaskPatternNew(TS("AA-999")));
  OwnedMask phone(MaskPatternNew(TS("(999) 999-9999")));
  struct Case {
    const MaskPattern* m;
    std::string text, formatted;
  };
  for (const Case& c : {Case{&date.m, "1231", "12/31"}, Case{&date.m, "123", "12/3"}, Case{&date.m, "12/31", "12/31"},
                        Case{&date.m, "12a1", "12/"}, Case{&date.m, "123199", "12/31"}, Case{&code.m, "ab1", "ab-1"},
                        Case{&phone.m, "5551234567", "(555) 123-4567"}}) {
    EXPECT_EQ(Apply(*c.m, c.text), c.formatted) << c.text;
  }
  EXPECT_EQ(Unapply(code.m, "ab-1"), "ab1");
  EXPECT_EQ(Unapply(date.m, "12/31"), "1231");
  base::Str shown = MaskPlaceholder(base::GetTempArena(), &phone.m);
  EXPECT_EQ(std::string(shown.s, shown.len), "(___) ___-____");
  OwnedMask num(MaskPatternNumber(','));
  EXPECT_EQ(MaskPlaceholder(base::GetTempArena(), &num.m).len, 0);
}

TEST(MaskNumber, ValidityFormattingAndRawValue) {
  OwnedMask m(MaskPatternNumber(','));
  struct Valid {
    std::string text;
    bool ok;
  };
  for (const Valid& c :
       {Valid{"1,234.5", true}, Valid{"-12", true}, Valid{"+", true}, Valid{".", true}, Valid{",12", true},
        Valid{"1.2.3", false}, Valid{"12-3", false}, Valid{"1.-2", false}, Valid{"1a", false}}) {
    EXPECT_EQ(MaskIsValid(&m.m, TS(c.text)), c.ok) << c.text;
  }
  struct Fmt {
    std::string text, formatted, raw;
  };
  for (const Fmt& c :
       {Fmt{"1234567", "1,234,567", "1234567"}, Fmt{"-1234.50", "-1,234.50", "-1234.5"}, Fmt{"1.000", "1.000", "1."},
        Fmt{".5", ".5", ".5"}, Fmt{"12,34", "1,234", "1234"}, Fmt{"123", "123", "123"}}) {
    std::string f = Apply(m.m, c.text);
    EXPECT_EQ(f, c.formatted) << c.text;
    EXPECT_EQ(Unapply(m.m, f), c.raw) << c.text;
  }
  m.m.fractionDigits = 1;
  EXPECT_EQ(Apply(m.m, "1.239"), "1.2");
  m.m.fractionDigits = 0;
  EXPECT_EQ(Apply(m.m, "1234.5"), "1,234");
  OwnedMask plain(MaskPatternNumber(0));  // no separator: validates only
  EXPECT_EQ(Apply(plain.m, "1234"), "1234");
  EXPECT_FALSE(MaskIsValid(&plain.m, TS("1,234")));
}

TEST(MaskNumber, NormalisesFullWidthInput) {
  base::Str r = NormalizeNumberInput(
      base::GetTempArena(), TS("\xEF\xBC\x91\xEF\xBC\x92\xE3\x80\x82\xEF\xBC\x95\xE2\x88\x92\xEF\xBC\x8B\xEF\xBC\x8C"
                               "x"));
  EXPECT_EQ(std::string(r.s, r.len), "12.5-+,x");
}

TEST(NumberParse, AcceptsOnlyFiniteNumbersWithTrailingSpace) {
  struct Case {
    std::string text;
    bool ok;
    double value;
  };
  for (const Case& c : {Case{" 12.5 ", true, 12.5}, Case{"12px", false, 0}, Case{"", false, 0},
                        Case{"-3e2\t\n", true, -300}, Case{"inf", false, 0}, Case{"nan", false, 0},
                        Case{"1e999", false, 0}, Case{"abc", false, 0}, Case{std::string("7\0x", 3), false, 0}}) {
    double v = -1;
    EXPECT_EQ(NumberParseValue(TS(c.text), &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  // Only the first 127 bytes are read: a long number becomes its prefix.
  std::string longNumber(200, '1');
  double v = 0;
  ASSERT_TRUE(NumberParseValue(TS(longNumber), &v));
  EXPECT_DOUBLE_EQ(v, std::strtod(std::string(127, '1').c_str(), nullptr));
  EXPECT_TRUE(NumberParseValue(TS(std::string(127, '1') + "x"), &v));  // the 128th byte is never read
}

// The checks under the decimal-comma locale, run in a child process: loading a locale from a
// private folder keeps a search-path block inside the C library for the life of the process.
// The exit code names the first check that failed (0 when all held).
int CheckNumbersUnderLocale(const std::filesystem::path& dir) {
  setenv("LOCPATH", dir.c_str(), 1);
  locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", (locale_t)0);
  if (!de) return 2;
  uselocale(de);
  char buf[16];
  snprintf(buf, sizeof buf, "%g", 1.5);
  if (std::string(buf) != "1,5") return 3;  // the locale is in force: the C library writes a comma
  double v = 0;
  if (!NumberParseValue(TS("1.5"), &v) || v != 1.5) return 4;
  base::Str s = base::FormatDoubleCTemp("%g", 2.25);
  if (std::string(s.s, s.len) != "2.25") return 5;
  return 0;
}

// Under a decimal-comma locale numbers still read and write with a point.
TEST(NumberParse, IgnoresTheProcessLocale) {
  TestDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  std::filesystem::path dir = tmp.path;
  std::string cmd = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 && !std::filesystem::exists(dir / "de_DE.UTF-8")) GTEST_SKIP() << "no localedef";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(CheckNumbersUnderLocale(dir));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vorn
