// The diagnostic store: ranges snapped to character starts of its own text, start order with
// push order among equal starts, half-open range and offset queries, and deep copies that outlive
// the producer's memory.

#include "vorn/editor_view/diagnostic_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vorn {
namespace {

Diagnostic Diag(int start, int end, u8 severity = 0) {
  Diagnostic d;
  d.start = start, d.end = end, d.severity = severity;
  return d;
}

TEST(DiagnosticSet, SnapsRangesToCharacterStartsOfItsText) {
  // Bytes 3 to 5 are one three-byte character (U+20AC).
  const char* euro =
      "abc\xE2\x82\xAC"
      "defg";
  struct Case {
    const char* text;
    int start, end;
    Selection want;
  } cases[] = {
      {"0123456789", -5, 1000, {0, 10}},  // clamped to the text
      {"0123456789", 7, 3, {7, 7}},       // end before start: empty at the start
      {euro, 4, 4, {3, 6}},               // inside a character: out to its edges
      {euro, 5, 7, {3, 7}},
      {euro, 3, 6, {3, 6}},
      {euro, 10, 12, {10, 10}},  // at the end
      {"", 2, 5, {0, 0}},        // no text: everything is 0
  };
  for (const Case& c : cases) {
    DiagnosticSet set(base::Str(c.text));
    DiagnosticEntry* e = set.Push(Diag(c.start, c.end));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->range.start, c.want.start) << c.text << " " << c.start << "-" << c.end;
    EXPECT_EQ(e->range.end, c.want.end) << c.text << " " << c.start << "-" << c.end;
    EXPECT_EQ(e->diagnostic.start, c.want.start);
    EXPECT_EQ(e->diagnostic.end, c.want.end);
  }
}

TEST(DiagnosticSet, KeepsStartOrderAndAnswersQueries) {
  DiagnosticSet set(base::Str("0123456789"));
  EXPECT_EQ(set.Summary().count, 0);
  EXPECT_EQ(set.Summary().first_start, 0);
  EXPECT_EQ(set.Summary().last_end, 0);
  Diagnostic three[] = {Diag(5, 8, 1), Diag(2, 3, 2), Diag(5, 6, 3)};
  set.Extend(three, 3);
  ASSERT_EQ(set.entries.len, 3);
  Selection order[] = {{2, 3}, {5, 8}, {5, 6}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(set.At(i)->range.start, order[i].start) << i;
    EXPECT_EQ(set.At(i)->range.end, order[i].end) << i;
  }
  EXPECT_EQ(set.At(1)->diagnostic.severity, 1);  // {5, 8} stays before the later {5, 6}
  DiagnosticSummary s = set.Summary();
  EXPECT_EQ(s.count, 3);
  EXPECT_EQ(s.first_start, 2);
  EXPECT_EQ(s.last_end, 6);
  EXPECT_EQ(set.At(-1), nullptr);
  EXPECT_EQ(set.At(3), nullptr);

  struct RangeCase {
    Selection range;
    int capacity, count;
    int firstStart;  // of out[0]; -1 when nothing is stored
  } ranges[] = {
      {{3, 5}, 3, 0, -1},  // {2, 3} ends at 3, the others start at 5
      {{2, 6}, 1, 3, 2},   // counted beyond the capacity, only the first stored
      {{7, 8}, 3, 1, 5},
      {{0, 10}, 0, 3, -1},
  };
  for (const RangeCase& c : ranges) {
    DiagnosticEntry* out[3] = {};
    EXPECT_EQ(set.Range(c.range, out, c.capacity), c.count) << c.range.start << "-" << c.range.end;
    EXPECT_EQ(out[0] ? out[0]->range.start : -1, c.firstStart) << c.range.start << "-" << c.range.end;
    if (c.capacity < 3) EXPECT_EQ(out[c.capacity], nullptr);  // nothing written past the capacity
  }
  EXPECT_EQ(set.Range(Selection{0, 10}, nullptr, 5), 3);

  ASSERT_NE(set.ForOffset(5), nullptr);
  EXPECT_EQ(set.ForOffset(5)->range.end, 8);
  EXPECT_EQ(set.ForOffset(2)->range.start, 2);
  EXPECT_EQ(set.ForOffset(8), nullptr);
  EXPECT_EQ(set.ForOffset(3), nullptr);
  set.Clear();
  EXPECT_EQ(set.Summary().count, 0);
  EXPECT_EQ(set.ForOffset(5), nullptr);
}

TEST(DiagnosticSet, AnEmptyEntryCountsOnlyStrictlyInsideARange) {
  DiagnosticSet set(base::Str("0123456789"));
  set.Push(Diag(4, 4));
  struct Case {
    Selection range;
    int count;
  } cases[] = {{{3, 5}, 1}, {{4, 6}, 0}, {{2, 4}, 0}};
  for (const Case& c : cases) EXPECT_EQ(set.Range(c.range, nullptr, 0), c.count) << c.range.start;
}

TEST(DiagnosticSet, CopiesOutliveTheProducersMemory) {
  std::string text = "let x = 1;";
  DiagnosticSet set(base::Str(text.c_str(), int(text.size())));
  std::string message = "unused variable", extra = "lint", related = "declared here", related2 = "x";
  unsigned char blob[5] = {1, 2, 3, 4, 5};
  DiagnosticRelated rel;
  rel.text = base::Str(related.c_str(), int(related.size()));
  rel.text2 = base::Str(related2.c_str(), int(related2.size()));
  rel.bytes[7] = 9;
  Diagnostic d = Diag(4, 5, 1);
  d.attributes[6] = 42;
  d.message = base::Str(message.c_str(), int(message.size()));
  d.texts[1] = base::Str(extra.c_str(), int(extra.size()));
  d.texts[2] = base::Str("ignored", -3);  // a negative length copies as empty
  d.related = &rel;
  d.related_count = 1;
  d.data = blob;
  d.data_size = 5;
  ASSERT_NE(set.Push(d), nullptr);
  // The producer's memory changes and goes away.
  message.assign(message.size(), '#');
  extra.assign(extra.size(), '#');
  related.assign(related.size(), '#');
  std::memset(blob, 0, sizeof blob);
  text.assign(text.size(), '#');
  const Diagnostic& c = set.At(0)->diagnostic;
  EXPECT_EQ(std::string(c.message.s, c.message.len), "unused variable");
  EXPECT_EQ(c.message.s[c.message.len], 0);
  EXPECT_EQ(std::string(c.texts[1].s, c.texts[1].len), "lint");
  EXPECT_EQ(c.texts[2].len, 0);
  EXPECT_EQ(c.texts[0].s, nullptr);
  EXPECT_EQ(c.attributes[6], 42);
  ASSERT_EQ(c.related_count, 1);
  EXPECT_EQ(std::string(c.related[0].text.s, c.related[0].text.len), "declared here");
  EXPECT_EQ(c.related[0].bytes[7], 9);
  ASSERT_EQ(c.data_size, 5);
  EXPECT_EQ(static_cast<const unsigned char*>(c.data)[4], 5);
  EXPECT_EQ(std::string(set.text, set.text_len), "let x = 1;");
  // Reset takes a new text and drops the entries.
  set.Reset(base::Str(nullptr, 4));
  EXPECT_EQ(set.text, nullptr);
  EXPECT_EQ(set.text_len, 0);
  EXPECT_EQ(set.entries.len, 0);
}

}  // namespace
}  // namespace vorn
