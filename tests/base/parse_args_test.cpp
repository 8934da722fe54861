// Format-driven parsing: one table of formats and inputs with the values each stores and the
// rest it leaves; failing parses keep the values stored before the failing step.
#include "base/parse_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/wstr.h"

namespace {

using base::Str;

// Every case parses into two ints, two floats, two chars and two strings, in the order its
// format uses them; the args array is built from the kinds the case lists.
struct Case {
  const char* format;
  std::string input;
  const char* kinds;  // one letter per storing conversion: i int, f float, c char, s Str
  bool ok;
  std::string rest;
  std::string stored;  // what the destinations hold afterwards, printed in order
};

const int kUnset = -777;

std::string ParseCase(const Case& c, Str* restOut) {
  int ints[2] = {kUnset, kUnset};
  float floats[2] = {-1.25f, -1.25f};
  char chars[2] = {'?', '?'};
  Str strs[2] = {Str("unset"), Str("unset")};
  std::vector<str::ParseArg> args;
  int ni = 0, nf = 0, nc = 0, ns = 0;
  for (const char* k = c.kinds; *k; k++) {
    if (*k == 'i') args.push_back({str::kParseInt, &ints[ni++]});
    if (*k == 'f') args.push_back({str::kParseFloat, &floats[nf++]});
    if (*k == 'c') args.push_back({str::kParseChar, &chars[nc++]});
    if (*k == 's') args.push_back({str::kParseStr, &strs[ns++]});
  }
  *restOut = str::ParseArgs(Str(c.input.data(), (int)c.input.size()), c.format, args.data(), (int)args.size());
  std::string out;
  ni = nf = nc = ns = 0;
  for (const char* k = c.kinds; *k; k++) {
    if (!out.empty()) out += "|";
    if (*k == 'i') out += std::to_string(ints[ni++]);
    if (*k == 'f') out += std::to_string(floats[nf++]);
    if (*k == 'c') out += std::string(1, chars[nc++]);
    if (*k == 's') out += std::string(strs[ns].s, (size_t)strs[ns].len), ns++;
  }
  return out;
}

TEST(ParseArgs, Table) {
  const Case cases[] = {
      {"%f", "0.5", "f", true, "", "0.500000"},
      {"%f", "0.5abc", "f", true, "abc", "0.500000"},
      {"%f", "abc", "f", false, "", "-1.250000"},  // a value that does not read leaves the field
      {"%g", "  -2.5e1x", "f", true, "x", "-25.000000"},
      {"%d,%d", "12, -3", "ii", true, "", "12|-3"},
      {"%d", "+7 rest", "i", true, " rest", "7"},
      {"%d", "-", "i", false, "", "-777"},
      {"%d", "4294967297", "i", true, "", "1"},  // the low 32 bits
      {"%u", " 42", "i", true, "", "42"},
      {"%u", "-1", "i", false, "", "-777"},
      {"%x", "0x1F", "i", true, "", "31"},
      {"%x", "1f", "i", true, "", "31"},
      {"%x", "0x", "i", false, "", "-777"},
      {"%x", "ffg", "i", true, "g", "255"},
      {"%s=%s", "key=value", "ss", true, "", "key|value"},
      {"%s=%s", "keyvalue", "ss", false, "", "unset|unset"},
      {"%s=%s", "=value", "ss", false, "", "unset|unset"},
      {"%s", "the whole rest", "s", true, "", "the whole rest"},
      {"%s", "", "s", false, "", "unset"},
      {"%2d%2d", "1234", "ii", true, "", "12|34"},
      {"%2d%2d", "123", "ii", false, "", "12|-777"},
      {"%2d", " 5x", "i", true, "x", "5"},
      {"%3x", "ff1", "i", true, "", "4081"},
      {"%3x", "fg1", "i", false, "", "-777"},
      {"%2q", "12", "i", false, "", "-777"},
      {"a%?bc", "abc", "", true, "", ""},
      {"a%?bc", "ac", "", true, "", ""},
      {"a%?bc", "axc", "", false, "", ""},
      {"%d%$", "12", "i", true, "", "12"},
      {"%d%$", "12x", "i", false, "", "12"},
      {"%c%c", "xyz", "cc", true, "z", "x|y"},
      {"%c", "", "c", false, "", "?"},
      {"%%%d", "%5", "i", true, "", "5"},
      {"%%", "x", "", false, "", ""},
      {"a% b", "a\tb", "", true, "", ""},
      {"a% b", "ab", "", false, "", ""},
      {"a% b", "a  b", "", false, "", ""},  // exactly one whitespace character
      {"a%_b", "a \t\n b", "", true, "", ""},
      {"a%_b", "ab", "", true, "", ""},
      {"%q", "x", "", false, "", ""},
      {"abc%", "abc", "", false, "", ""},
      {"ab", "abc", "", true, "c", ""},
      {"abc", "ab", "", false, "", ""},
      {"", "unchanged", "", true, "unchanged", ""},
  };
  for (const Case& c : cases) {
    Str rest;
    std::string stored = ParseCase(c, &rest);
    SCOPED_TRACE(std::string(c.format) + " on \"" + c.input + "\"");
    EXPECT_EQ(rest.s != nullptr, c.ok);
    if (c.ok && rest.s) {
      EXPECT_EQ(std::string(rest.s, (size_t)rest.len), c.rest);
    }
    EXPECT_EQ(stored, c.stored);
  }
}

TEST(ParseArgs, NullInputsAndMismatchedArgumentsFail) {
  int i = kUnset;
  float f = 3.0f;
  str::ParseArg intArg{str::kParseInt, &i};
  str::ParseArg floatArg{str::kParseFloat, &f};
  EXPECT_EQ(str::ParseArgs(Str(), "%d", &intArg, 1).s, nullptr);
  EXPECT_EQ(str::ParseArgs(Str("1"), nullptr, &intArg, 1).s, nullptr);
  // A float destination given to %d would be written as an int: refused instead.
  EXPECT_EQ(str::ParseArgs(Str("5"), "%d", &floatArg, 1).s, nullptr);
  EXPECT_EQ(f, 3.0f);
  // More storing conversions than arguments.
  EXPECT_EQ(str::ParseArgs(Str("1 2"), "%d %d", &intArg, 1).s, nullptr);
  EXPECT_EQ(i, 1);
}

TEST(ParseArgs, WideStringDestination) {
  WStr w{};
  str::ParseArg arg{str::kParseWStr, &w};
  Str rest = str::ParseArgs(Str("caf\xC3\xA9:x"), "%s:", &arg, 1);
  ASSERT_NE(rest.s, nullptr);
  EXPECT_EQ(std::string(rest.s, (size_t)rest.len), "x");
  ASSERT_EQ(w.len, 4);
  EXPECT_EQ(w.s[3], (wchar_t)0xE9);
}

}  // namespace
