// The diff viewer's cell widths: the examples of the rule, and 10 MB of mixed text whose
// one-code-point clusters must measure as utf8proc measures them, except where the rule is
// deliberately other than utf8proc's (listed below).

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vorn/data_view/diff_view.h"
#include "vorn/text/grapheme.h"

namespace vorn::component {
namespace {

int Cells(const std::string& s) { return DiffDisplayCells(base::Str(s.data(), int(s.size()))); }

TEST(DiffDisplayCells, Examples) {
  struct Case {
    const char* name;
    std::string text;
    int cells;
  } cases[] = {
      {"ascii", "abc", 3},
      {"e and a combining acute", "e\xCC\x81", 1},
      {"two CJK ideographs", "\xE4\xB8\xAD\xE6\x96\x87", 4},
      {"thumbs-up with a skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 2},
      {"family joined by ZWJ", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 2},
      {"U+2764 alone", "\xE2\x9D\xA4", 1},
      {"U+2764 with U+FE0F", "\xE2\x9D\xA4\xEF\xB8\x8F", 2},
      {"flag of two regional indicators", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5", 2},
      {"fullwidth A", "\xEF\xBC\xA1", 2},
      {"Hangul syllable", "\xED\x95\x9C", 2},
      {"conjoining jamo", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", 2},
      {"x ZWSP x", "x\xE2\x80\x8Bx", 2},
      {"keycap one", "1\xEF\xB8\x8F\xE2\x83\xA3", 2},
      {"CR LF counts once", "\r\n", 1},
      {"a control counts one", "\x01", 1},
      {"a malformed byte is U+FFFD",
       "a\xFF"
       "b",
       3},
      {"empty", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Cells(c.text), c.cells) << c.name;
}

// Code points of one East Asian width class or one emoji property, read from the Unicode data
// files themselves.
std::vector<bool> UcdSet(const char* path, const char* value) {
  std::vector<bool> set(0x110000, false);
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    std::string range = line.substr(0, semi), field = line.substr(semi + 1);
    field.erase(0, field.find_first_not_of(" \t"));
    field.erase(field.find_last_not_of(" \t") + 1);
    if (field != value) continue;
    size_t dots = range.find("..");
    u32 lo = u32(std::stoul(range.substr(0, dots), nullptr, 16));
    u32 hi = dots == std::string::npos ? lo : u32(std::stoul(range.substr(dots + 2), nullptr, 16));
    for (u32 cp = lo; cp <= hi; cp++) set[cp] = true;
  }
  return set;
}

// Where the rule differs from utf8proc's widths, by design:
// - controls (Cc) count one cell here, utf8proc gives them none;
// - format characters (Cf), line and paragraph separators (Zl, Zp) count none here;
// - East Asian ambiguous characters count one here (utf8proc follows its own table for some);
// - emoji with default emoji presentation count two here whatever their East Asian width;
// - unassigned, private-use and surrogate code points are no text a diff shows.
bool ExcludedClass(u32 cp, const std::vector<bool>& ambiguous, const std::vector<bool>& emoji) {
  utf8proc_category_t c = utf8proc_category(utf8proc_int32_t(cp));
  return c == UTF8PROC_CATEGORY_CC || c == UTF8PROC_CATEGORY_CF || c == UTF8PROC_CATEGORY_ZL ||
         c == UTF8PROC_CATEGORY_ZP || c == UTF8PROC_CATEGORY_CN || c == UTF8PROC_CATEGORY_CO ||
         c == UTF8PROC_CATEGORY_CS || ambiguous[cp] || emoji[cp];
}

TEST(DiffDisplayCells, AgreesWithUtf8procOnTenMegabytesOfMixedText) {
  std::vector<bool> ambiguous = UcdSet("/usr/share/unicode/EastAsianWidth.txt", "A");
  std::vector<bool> emoji = UcdSet("/usr/share/unicode/emoji/emoji-data.txt", "Emoji_Presentation");
  // Blocks of many scripts, marks, symbols, wide and emoji ranges.
  const u32 blocks[][2] = {{0x20, 0x7E},     {0xA0, 0x24F},    {0x300, 0x36F},     {0x370, 0x52F},
                           {0x591, 0x6FF},   {0x900, 0xDFF},   {0xE00, 0xEFF},     {0x1100, 0x11FF},
                           {0x1E00, 0x1FFF}, {0x2000, 0x2BFF}, {0x2E80, 0x33FF},   {0x3400, 0x4DBF},
                           {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
                           {0xFE00, 0xFE6F}, {0xFF00, 0xFFEF}, {0x1F000, 0x1FAFF}, {0x20000, 0x2A6DF}};
  std::mt19937 rng(152);
  std::string text;
  text.reserve(10 << 20);
  while (text.size() < size_t(10 << 20)) {
    const u32* b = blocks[rng() % (sizeof blocks / sizeof blocks[0])];
    u32 cp = b[0] + rng() % (b[1] - b[0] + 1);
    if (utf8proc_category(utf8proc_int32_t(cp)) == UTF8PROC_CATEGORY_CN) continue;
    char buf[4];
    int n = base::Utf8Encode(buf, cp);
    text.append(buf, size_t(n));
    if (rng() % 8 == 0) text.push_back(' ');
  }
  base::Str all(text.data(), int(text.size()));
  int checked = 0, mismatches = 0, sum = 0;
  int start = 0;
  while (start < all.len) {
    int end = start + base::Utf8CharLen(u8(all.s[start]));
    while (end < all.len && !GraphemeBreakAt(all, end)) end += base::Utf8CharLen(u8(all.s[end]));
    base::Str cluster(all.s + start, end - start);
    int cells = DiffDisplayCells(cluster);
    sum += cells;
    u32 cp = 0;
    if (base::Utf8At(cluster, 0, &cp) == cluster.len && !ExcludedClass(cp, ambiguous, emoji)) {
      checked++;
      int want = utf8proc_charwidth(utf8proc_int32_t(cp));
      if (cells != want && ++mismatches <= 10)
        ADD_FAILURE() << "U+" << std::hex << cp << ": " << cells << " vs " << want;
    }
    start = end;
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(checked, 1000000);
  EXPECT_EQ(DiffDisplayCells(all), sum);  // cluster by cluster, the whole text measures the same
}

}  // namespace
}  // namespace vorn::component
