// The wrap measurers and the line wrap strategy in the pinned fonts: the fixed-pitch proof of a
// font (kept per application), counting and prefix-sum widths against shaped ones, rows of lines
// far longer than the platform's 32-bit units can measure at once, and the caches' byte bounds
// while a large text is wrapped.

#include "vorn/editor_view/wrap_measurers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "test_str.h"
#include "vorn/editor_view/wrap_map.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

class WrapMeasurersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    pc.paintApp = PaintAppNew();
    pc.app = app;
    mono = u16((FontFamilyIntern(base::Str("DejaVu Sans Mono")) << kTextFamilyShift) | 4);
    sans = u16((FontFamilyIntern(base::Str("DejaVu Sans")) << kTextFamilyShift) | 4);
    f32 w = 0;
    ASSERT_TRUE(TextMeasureAdvance(&pc, base::Str("0"), 14, mono, &w));
    digit = w;
    ASSERT_GT(digit, 0);
  }
  void TearDown() override {
    TextMeasClear(&pc);
    PaintAppFree(pc.paintApp);
    TestAppFree(app);
  }
  void Wrap(InputState* st, const std::string& text, f32 width, u16 bits, PaintCtx* paint) {
    st->mode = InputMultiLine;
    st->softWrap = 1;
    InputSetValue(st, S(text));
    InputUpdateWrapMap(st, paint, width, 14, bits);
  }
  // Ten-letter words ("abcdefghi "): a row of width 40.5 columns holds four of them.
  static std::string Words(int count) {
    std::string s;
    s.reserve(size_t(count) * 10);
    for (int i = 0; i < count; i++) s += "abcdefghi ";
    return s;
  }

  App* app = nullptr;
  PaintCtx pc;
  u16 mono = 0, sans = 0;
  f32 digit = 0;
};

TEST_F(WrapMeasurersTest, FixedPitchProofIsKeptPerFontAndApplication) {
  InputWrapMap map;
  map.font_size = 14;
  map.font_weight = mono;
  WrapMeasure first{&map, &pc};
  const WrapMonoEntry* e = WrapMonoFor(&first);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->zero_runs[1], digit);
  WrapMeasure again{&map, &pc};
  EXPECT_EQ(WrapMonoFor(&again), e);  // tested once per font
  EXPECT_EQ(AppGlobalGet<WrapMonoCache>(app)->count, 1);

  map.font_weight = sans;  // proportional: " W" is not two zeros wide
  WrapMeasure proportional{&map, &pc};
  EXPECT_EQ(WrapMonoFor(&proportional), nullptr);
  EXPECT_EQ(AppGlobalGet<WrapMonoCache>(app)->count, 2);

  WrapMeasure noPaint{&map, nullptr};
  EXPECT_EQ(WrapMonoFor(&noPaint), nullptr);
}

// Counted widths agree with shaped ones, up to 3,000,000 characters and in double precision.
TEST_F(WrapMeasurersTest, CountedWidthsAgreeWithShapingAtAnyLength) {
  InputWrapMap map;
  map.font_size = 14;
  map.font_weight = mono;
  WrapMeasure m{&map, &pc};
  ASSERT_NE(WrapMonoFor(&m), nullptr);
  for (int n : {1, 7, 4096, 4097, 300000, 3000000}) {
    std::string text(size_t(n), 'q');
    f64 counted = WrapAsciiWidthF64(&m, n);
    f64 shaped = 0;
    ASSERT_TRUE(TextMeasureAdvanceF64(&pc, S(text), 14, mono, &shaped));
    EXPECT_NEAR(counted, shaped, shaped * 1e-6) << n;
    EXPECT_NEAR(counted, f64(digit) * n, f64(digit) * n * 1e-6) << n;
  }
}

// A line is counted only when every byte is printable ASCII: one byte outside, in the first block
// of 64, inside a later block or in the tail after the last whole block, sends it to shaping.
TEST_F(WrapMeasurersTest, CountingRefusesALineWithAnyByteOutsidePrintableAscii) {
  const int n = 64 * 5 + 13;
  std::string line(size_t(n), 'q');
  ASSERT_NEAR(WrapMonoAsciiWidth(&pc, 14, mono, S(line)), f64(digit) * n, f64(digit) * n * 1e-6);
  struct Case {
    int at;
    char byte;
  } cases[] = {{0, '\t'}, {63, '\x7F'}, {64, '\x1F'}, {200, '\xC3'}, {n - 13, '\n'}, {n - 1, '\x80'}};
  for (const Case& k : cases) {
    std::string bad = line;
    bad[size_t(k.at)] = k.byte;
    EXPECT_EQ(WrapMonoAsciiWidth(&pc, 14, mono, S(bad)), -1) << k.at;
  }
  for (char edge : {' ', '~'}) {
    std::string ok = line;
    ok[100] = edge;
    EXPECT_GT(WrapMonoAsciiWidth(&pc, 14, mono, S(ok)), 0) << edge;
  }
}

TEST_F(WrapMeasurersTest, PrefixCharactersAndAdditivity) {
  EXPECT_TRUE(WrapPrefixChar('\t'));
  EXPECT_TRUE(WrapPrefixChar(0x4E2D));    // an ideograph
  EXPECT_TRUE(WrapPrefixChar(0x0416));    // Cyrillic
  EXPECT_FALSE(WrapPrefixChar(0x1F600));  // an emoji
  EXPECT_FALSE(WrapPrefixChar(0x0627));   // Arabic
  EXPECT_FALSE(WrapPrefixChar(0x00AD));   // a soft hyphen
  InputWrapMap map;
  map.font_size = 14;
  map.font_weight = mono;
  WrapMeasure m{&map, &pc};
  f32 w = 0;
  EXPECT_TRUE(WrapAdditiveWidth(&m, S("\xD0\x96"), 0x0416, &w));
  EXPECT_EQ(w, digit);
  EXPECT_TRUE(WrapAdditiveWidth(&m, S("a"), 'a', &w));
  EXPECT_EQ(w, digit);
  // Without a paint context a character never measured is estimated and nothing is kept.
  InputWrapMap bare;
  bare.font_size = 10;
  WrapMeasure est{&bare, nullptr};
  EXPECT_FLOAT_EQ(WrapCharWidthOf(&est, 0x4E2D), 6.0f);
  EXPECT_EQ(bare.other_count, 0);
}

// Characters new to a line are measured in batches of one shaping: each width is the one the
// character has alone, stored as proven additive, so that the prefix path adds it up; more than
// 16 are measured in several batches; repeats are measured once.
TEST_F(WrapMeasurersTest, NewCharactersAreMeasuredInBatchesAtTheirOwnWidths) {
  const unsigned letters[] = {0x0416, 0x03A9, 0x00E9, 0x00DF, 0x0436, 0x03B1, 0x0141, 0x017E, 0x0451, 0x2014,
                              0x00C6, 0x0152, 0x03C0, 0x042F, 0x00F1, 0x0160, 0x0104, 0x00FE, 0x03A3, 0x044F};
  for (u16 bits : {sans, mono}) {
    SCOPED_TRACE(bits == sans ? "proportional" : "fixed-pitch");
    InputWrapMap map;
    map.font_size = 14;
    map.font_weight = bits;
    WrapMeasure m{&map, &pc};
    ASSERT_TRUE(MeasureWrapWidthBatch(&m, letters, 16));
    EXPECT_EQ(map.other_count, 16);
    for (int i = 0; i < 16; i++) {
      char enc[4];
      int n = base::Utf8Encode(enc, letters[i]);
      f32 alone = 0;
      ASSERT_TRUE(TextMeasureAdvance(&pc, base::Str(enc, n), 14, bits, &alone));
      f32 w = 0;
      EXPECT_TRUE(WrapAdditiveWidth(&m, base::Str(enc, n), letters[i], &w)) << i;
      EXPECT_NEAR(w, alone, std::max(alone * 0.0001f, 0.02f)) << i;
    }
  }
  // Through the wrap (the prefix path: a fixed-pitch font with letters beyond ASCII): a line of
  // the twenty letters three times over fills the tables with each once, all additive.
  std::string line;
  for (int round = 0; round < 3; round++) {
    for (unsigned cp : letters) {
      char enc[4];
      line.append(enc, size_t(base::Utf8Encode(enc, cp)));
      line += round == 1 ? " " : "";
    }
    line += " plain words ";
  }
  f32 whole = 0;
  ASSERT_TRUE(TextMeasureAdvance(&pc, S(line), 14, mono, &whole));
  InputState st;
  Wrap(&st, line, whole / 3, mono, &pc);
  EXPECT_EQ(st.wrapMap.other_count, 20);
  for (unsigned cp : letters) {
    char enc[4];
    int n = base::Utf8Encode(enc, cp);
    WrapMeasure m{&st.wrapMap, &pc};
    f32 w = 0;
    EXPECT_TRUE(WrapAdditiveWidth(&m, base::Str(enc, n), cp, &w)) << cp;
  }
  EXPECT_GE(st.wrapMap.rows_total, 3);
  EXPECT_LE(st.wrapMap.rows_total, 5);
  // Without a paint context nothing is shaped and nothing fails.
  InputWrapMap bare;
  bare.font_size = 10;
  WrapMeasure est{&bare, nullptr};
  EXPECT_TRUE(MeasureWrapWidthBatch(&est, letters, 20));
  // ASCII letters keep their own rules: a batch says of them what one-by-one testing says (in a
  // proportional font they are never added up: pairs of them kern).
  const unsigned ascii[] = {'W', 'V', 'o'};
  for (u16 bits : {sans, mono}) {
    SCOPED_TRACE(bits == sans ? "proportional" : "fixed-pitch");
    InputWrapMap batched, alone;
    batched.font_size = alone.font_size = 14;
    batched.font_weight = alone.font_weight = bits;
    WrapMeasure mb{&batched, &pc}, ma{&alone, &pc};
    bool each = true;
    for (unsigned cp : ascii) {
      const char ch = char(cp);
      f32 w = 0;
      each = WrapAdditiveWidth(&ma, base::Str(&ch, 1), cp, &w) && each;
    }
    EXPECT_EQ(MeasureWrapWidthBatch(&mb, ascii, 3), each);
  }
}

// A tab in a slice advances to the next stop counted from the slice's start.
TEST_F(WrapMeasurersTest, PrefixWidthMeasuresTabStopsFromTheSliceStart) {
  InputWrapMap map;
  map.font_size = 14;
  WrapMeasure m{&map, &pc};
  std::string line = "ab\tcd";
  m.prefix.Resize(6);
  f64 p[6] = {0, 7, 14, 14, 21, 28};  // 7 per letter, the tab adds nothing
  for (int i = 0; i < 6; i++) m.prefix[i] = p[i];
  m.tabs.Append(2);
  WrapPrefixContext c{&m, line.data(), 5, 32};
  EXPECT_FLOAT_EQ(WrapPrefixWidth(&c, S(line)), 32 + 14);
  EXPECT_FLOAT_EQ(WrapPrefixWidth(&c, base::Str(line.data() + 1, 4)), 32 + 14);  // "b\tcd": stop at 32
  EXPECT_FLOAT_EQ(WrapPrefixWidth(&c, base::Str(line.data() + 3, 2)), 14);
}

// Lines of 300,000 and 3,000,000 characters wrap into as many rows as their words ask for,
// whether they are counted (a proven fixed-pitch font) or shaped in pieces (no application: no
// proof), and in a proportional font too. Each is wrapped whole in one update.
TEST_F(WrapMeasurersTest, HugeLinesWrapIntoTheRightRows) {
  PaintCtx shapedOnly;
  shapedOnly.paintApp = pc.paintApp;
  f32 fourWords = 0;
  ASSERT_TRUE(TextMeasureAdvance(&pc, S(Words(4)), 14, sans, &fourWords));
  f32 letter = 0;
  ASSERT_TRUE(TextMeasureAdvance(&pc, S("a"), 14, sans, &letter));
  struct Case {
    const char* what;
    u16 bits;
    PaintCtx* paint;
    f32 width;  // four words to a row
  } cases[] = {{"counted", mono, &pc, 40.5f * digit},
               {"shaped", mono, &shapedOnly, 40.5f * digit},
               {"proportional", sans, &pc, fourWords + letter / 2}};
  for (int words : {30000, 300000}) {
    std::string line = Words(words);
    const int n = words * 10, rows = words / 4;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(n));
      InputState st;
      st.wrapMap.lazy_line_bytes = 1 << 30;
      Wrap(&st, line, c.width, c.bits, c.paint);
      EXPECT_EQ(st.wrapMap.rows_total, rows);
      const i32* starts = nullptr;
      ASSERT_EQ(InputWrapRows(&st, 0, &starts, nullptr), rows);
      EXPECT_EQ(starts[1], 40);
      EXPECT_EQ(starts[rows / 2], n / 2);
      EXPECT_EQ(starts[rows - 1], n - 40);
    }
  }
  TextMeasClear(&shapedOnly);
  shapedOnly.paintApp = nullptr;
}

// Wrapping 100,000 distinct lines keeps the shaped-width cache and the frame's measurement cache
// under their byte bounds, and no layout is kept for a measurement.
TEST_F(WrapMeasurersTest, CacheBytesStayBoundedWhileWrappingManyDistinctLines) {
  std::string text;
  text.reserve(100000 * 140);
  for (int i = 0; i < 100000; i++) {
    text += "entry " + std::to_string(i) +
            " of a long list of distinct lines, each of them shaped once and kept in the shaped-width cache "
            "until its bytes are spent\n";
  }
  PaintCtx shapedOnly;  // no application: every line is shaped and cached
  shapedOnly.paintApp = pc.paintApp;
  InputState st;
  Wrap(&st, text, 4000, sans, &shapedOnly);
  EXPECT_EQ(st.wrapMap.rows_total, 100001);
  EXPECT_LE(WrapShapedCacheBytes(&st.wrapMap), 4 << 20);
  EXPECT_GT(WrapShapedCacheBytes(&st.wrapMap), 3 << 20);  // the bound was reached, not avoided
  EXPECT_LE(shapedOnly.measTextBytes, kTextMeasMaxTextBytes);
  EXPECT_LE(shapedOnly.measCount, kTextMeasMaxEntries);
  EXPECT_EQ(shapedOnly.measLayoutBytes, 0);
  TextMeasClear(&shapedOnly);
  shapedOnly.paintApp = nullptr;
}

}  // namespace
}  // namespace vorn
