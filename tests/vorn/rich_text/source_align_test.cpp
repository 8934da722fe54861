// Rendered-to-source alignment: hand-worked segment lists for entities, soft breaks, escapes,
// skipped markup and trailing line feeds; random texts keep every segment ordered, inside both
// texts and byte-equal when linear; the character search agrees with a naive search.
#include "vorn/rich_text/source_align.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_str.h"

namespace {

using vorn::SourceSegment;

// Each segment becomes one item ending in a space, with L for linear and N for the rest, so an
// expected string ends in a space and an empty list gives "". Text offsets come first, source
// offsets second.
std::string Dump(const base::Vec<SourceSegment>& segs) {
  std::string out;
  for (const SourceSegment& s : segs) {
    out += "[" + std::to_string(s.text_start) + "," + std::to_string(s.text_end) + ")->[" +
           std::to_string(s.src_start) + "," + std::to_string(s.src_end) + ")" + (s.linear ? "L" : "N") + " ";
  }
  return out;
}

std::string Align(const std::string& source, const std::string& rendered, int base = 0, bool entities = true,
                  bool escapes = true) {
  // The arena is deleted before Dump reads the segments, so nothing read there may depend on arena
  // memory.
  base::Arena* arena = base::ArenaNew();
  base::Vec<SourceSegment> out;
  vorn::AlignedSourceSegments(arena, S(source), S(rendered), base, entities, escapes, out);
  base::ArenaDelete(arena);
  return Dump(out);
}

TEST(SourceAlignment, HandWorkedCases) {
  struct Case {
    const char* name;
    std::string source, rendered;
    // Added to source offsets only; text offsets count from the start of the rendered string.
    int base;
    bool entities, escapes;
    const char* want;
  };
  // An N segment maps as a whole. In "a&amp;b" the rendered "&" at 1 takes source bytes 1 to 6,
  // and "b" resumes at 6. With entities off the "&" is an ordinary matching byte, so it joins "a"
  // in [0,2) and "amp;" is passed over. A soft break maps to the line break alone: in "a \t\r\nb"
  // that is [3,5), without the blanks at 1 and 2. A final line feed takes the blanks too, [2,5) in
  // "ab  \n".
  const Case cases[] = {
      {"named entity between letters", "a&amp;b", "a&b", 0, true, true, "[0,1)->[0,1)L [1,2)->[1,6)N [2,3)->[6,7)L "},
      {"base is added to source offsets", "a&amp;b", "a&b", 100, true, true,
       "[0,1)->[100,101)L [1,2)->[101,106)N [2,3)->[106,107)L "},
      {"entities off: the ampersand maps, the rest is skipped", "a&amp;b", "a&b", 0, false, true,
       "[0,2)->[0,2)L [2,3)->[6,7)L "},
      {"decimal and hex references", "&#65;&#x42;", "AB", 0, true, true, "[0,1)->[0,5)N [1,2)->[5,11)N "},
      {"a surrogate reference stays text", "&#xD800;", "&#xD800;", 0, true, true, "[0,8)->[0,8)L "},
      {"a reference past the code space stays text", "&#x110000;", "&#x110000;", 0, true, true, "[0,10)->[0,10)L "},
      {"an unknown name stays text", "&zz;", "&zz;", 0, true, true, "[0,4)->[0,4)L "},
      {"soft break with indentation", "a\n  b", "a b", 0, true, true, "[0,1)->[0,1)L [1,2)->[1,2)N [2,3)->[4,5)L "},
      {"trailing blanks before a CR LF break", "a \t\r\nb", "a b", 0, true, true,
       "[0,1)->[0,1)L [1,2)->[3,5)N [2,3)->[5,6)L "},
      {"escape maps both bytes", "\\*a", "*a", 0, true, true, "[0,1)->[0,2)N [1,2)->[2,3)L "},
      {"escapes off: the backslash is skipped markup", "\\*a", "*a", 0, true, false, "[0,2)->[1,3)L "},
      {"markup is skipped", "**bold** x", "bold x", 0, true, true, "[0,4)->[2,6)L [4,6)->[8,10)L "},
      {"line feed on the last line takes the rest", "ab  \n", "ab\n", 0, true, true, "[0,2)->[0,2)L [2,3)->[2,5)N "},
      {"a character with no source has no segment", "x", "xz", 0, true, true, "[0,1)->[0,1)L "},
      {"multi-byte characters map whole", "*\xC3\xA9t\xC3\xA9*", "\xC3\xA9t\xC3\xA9", 0, true, true, "[0,5)->[1,6)L "},
      {"empty rendered text", "abc", "", 0, true, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Align(c.source, c.rendered, c.base, c.entities, c.escapes), c.want) << c.name;
  }
}

TEST(SourceAlignment, AppendsAfterWhatTheVectorHolds) {
  base::Vec<SourceSegment> out;
  out.Append(SourceSegment{0, 3, 0, 3, 1});
  // The new text offsets start at 0 again, although the vector already holds text up to 3; only
  // the source side is moved, by the base of 3. "&lt;" sits at bytes 1 to 5 and so lands on [4,8).
  // The arena may be null here.
  vorn::AlignedSourceSegments(nullptr, base::Str("a&lt;"), base::Str("a<"), 3, true, true, out);
  EXPECT_EQ(Dump(out), "[0,3)->[0,3)L [0,1)->[3,4)L [1,2)->[4,8)N ");
}

// Random texts over markup-heavy bytes: each segment follows the previous one in both texts,
// lies inside both, and a linear one holds equal bytes.
TEST(SourceAlignment, RandomTextsKeepTheSegmentInvariants) {
  // A fixed seed keeps the sequence of generated numbers the same from run to run.
  std::mt19937 rng(54);
  // "amp" is one entry so that a complete "&amp;" turns up now and then, and the two-byte
  // character is one entry so that no text holds half of it.
  const std::string alphabet[] = {"a", "b", " ", "\n", "\t", "&",   ";",       "#",
                                  "x", "4", "1", "\\", "*",  "amp", "\xC3\xA9"};
  auto random_text = [&](int max) {
    std::string s;
    // Lengths run from 0 to max - 1, so empty sources and empty rendered texts are covered as
    // well.
    int n = (int)(rng() % (unsigned)max);
    for (int i = 0; i < n; i++) s += alphabet[rng() % std::size(alphabet)];
    return s;
  };
  base::Arena* arena = base::ArenaNew();
  for (int round = 0; round < 3000; round++) {
    std::string source = random_text(40), rendered = random_text(30);
    int base = (int)(rng() % 50);
    base::Vec<SourceSegment> out;
    vorn::AlignedSourceSegments(arena, S(source), S(rendered), base, rng() & 1, rng() & 1, out);
    // The running ends start where the first segment may start: 0 in the text, base in the source.
    int text_end = 0, src_end = base;
    for (const SourceSegment& s : out) {
      // Gaps are allowed, for skipped markup or characters without a source; overlap and going
      // backwards are not.
      ASSERT_LE(text_end, s.text_start) << source << " | " << rendered;
      ASSERT_LT(s.text_start, s.text_end);
      ASSERT_LE(s.text_end, (int)rendered.size());
      ASSERT_LE(src_end, s.src_start);
      ASSERT_LE(s.src_start, s.src_end);
      ASSERT_LE(s.src_end, base + (int)source.size());
      if (s.linear) {
        // Source offsets carry the base, which has to come off before indexing: with base 10,
        // src_start 12 is byte 2 of source.
        ASSERT_EQ(rendered.substr(s.text_start, s.text_end - s.text_start),
                  source.substr(s.src_start - base, s.src_end - s.src_start))
            << source << " | " << rendered;
      }
      text_end = s.text_end;
      src_end = s.src_end;
    }
  }
  base::ArenaDelete(arena);
}

// Compares bytes at each position, and the loop bound keeps the whole of c inside the source. An
// empty c would match at once, where SourceCharOffset returns -1, so callers pass non-empty
// characters.
int NaiveOffset(const std::string& source, int from, const std::string& c) {
  for (int i = from; i + (int)c.size() <= (int)source.size(); i++) {
    if (source.compare(i, c.size(), c) == 0) return i;
  }
  return -1;
}

TEST(SourceCharOffset, AgreesWithANaiveSearchBeforeAndAfterTheIndex) {
  std::mt19937 rng(7);
  int indexed_rounds = 0;
  const std::string chars[] = {"a", "b", "c", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "*", "\n"};
  for (int round = 0; round < 400; round++) {
    std::string source;
    int n = (int)(rng() % 60);
    // The sum runs from 0 to 6, so the line feed, entry 7, never gets into a source. Queries draw
    // from all eight entries, which makes a line feed a certain miss.
    for (int i = 0; i < n; i++) source += chars[rng() % 5 + (rng() % 3)];
    // The index describes one source text, so each round needs a new one, kept across all queries
    // of that round.
    vorn::SourceCharIndex index;
    int from = 0;
    bool used_index = false;
    // An empty source runs no query, and a round ends early once the position reaches the end.
    for (int q = 0; q < 30 && from < (int)source.size(); q++) {
      const std::string& c = chars[rng() % std::size(chars)];
      int got = vorn::SourceCharOffset(S(source), from, c.data(), (int)c.size(), &index);
      ASSERT_EQ(got, NaiveOffset(source, from, c)) << source << " from " << from << " '" << c << "'";
      used_index |= index.built;
      // Positions never go back, and move by whole characters.
      int step = (int)(rng() % 4);
      while (step-- > 0 && from < (int)source.size()) from += base::Utf8CharLen((u8)source[from]);
    }
    indexed_rounds += used_index;
  }
  EXPECT_GT(indexed_rounds, 50);  // both search paths were exercised
}

TEST(SourceCharOffset, BuildsTheIndexOnTheFirstMiss) {
  std::string source = "abcabc";
  vorn::SourceCharIndex index;
  // A plain scan finds this one, and a hit leaves the index unbuilt.
  EXPECT_EQ(vorn::SourceCharOffset(S(source), 0, "c", 1, &index), 2);
  EXPECT_FALSE(index.built);
  // The miss starts at 1, so the index covers the source from there on and leaves out position 0.
  EXPECT_EQ(vorn::SourceCharOffset(S(source), 1, "z", 1, &index), -1);
  EXPECT_TRUE(index.built);
  EXPECT_EQ(index.pairs.len, 5);  // positions 1 to 5
  // The index also holds the "c" at 2, but a result must not lie before the starting position.
  EXPECT_EQ(vorn::SourceCharOffset(S(source), 3, "c", 1, &index), 5);
  EXPECT_EQ(vorn::SourceCharOffset(S(source), 3, "a", 1, &index), 3);
  // The last "a" is at 3, so the built index has to report a miss as well.
  EXPECT_EQ(vorn::SourceCharOffset(S(source), 4, "a", 1, &index), -1);
  // The index is sorted by key, then position.
  for (int i = 1; i < index.pairs.len; i++) {
    EXPECT_LE(vorn::CompareSourceCharPos(&index.pairs[i - 1], &index.pairs[i]), 0);
  }
  // An empty character and a start beyond the six bytes both give -1, even with the index in
  // place.
  EXPECT_EQ(vorn::SourceCharOffset(S(source), 0, "", 0, &index), -1);
  EXPECT_EQ(vorn::SourceCharOffset(S(source), 99, "a", 1, &index), -1);
}

TEST(SourceAlignment, LongSourceWithManyMissesStaysFast) {
  // Every rendered character is missing from the source: after the first miss the index answers.
  std::string source(200000, 'a');
  // Scanning the whole source for each character would take 200000 x 200000, or 4e10, steps. No
  // time limit is asserted, so a lost index shows up as a very long run.
  std::string rendered(200000, 'b');
  base::Vec<SourceSegment> out;
  vorn::AlignedSourceSegments(nullptr, S(source), S(rendered), 0, true, true, out);
  EXPECT_EQ(out.len, 0);
}

}  // namespace
