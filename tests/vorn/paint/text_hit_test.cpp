// Text hits over real Pango text (DejaVu Sans): which hit a point finds, nearest mode across
// paragraphs, hits that block, the byte offset under a point in bold text, carets, and what
// double and triple clicks select, including selection containers and whole blocks.

#include "vorn/paint/text_hit.h"

#include <gtest/gtest.h>

#include <string>

#include "paint_test_canvas.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/paint/paint_el.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

base::Str S(const std::string& s) { return base::Str(s.data(), int(s.size())); }

class TextHitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.paintApp = TestPaintApp();
    ctx.headless = true;
    ctx.viewportW = 800, ctx.viewportH = 600;
    root = Div(nullptr);
    root->bounds = Bounds{0, 0, 800, 600};
  }
  void TearDown() override {
    TextMeasClear(&ctx);
    ElFree(root);
  }
  // A selectable 20-point DejaVu text at b; texts live as long as the test.
  El* Text(El* parent, const char* text, Bounds b) {
    El* el = TextEl(nullptr, base::Str(text))->Font(20)->FontFamily(base::Str("DejaVu Sans"))->Weight(400);
    el->Selectable();
    el->bounds = b;
    el->fontSizeResolved = 20;
    parent->Child(el);
    return el;
  }
  // A hand-made hit: a box with or without text.
  TextHit& Hit(Bounds box, const char* text, int textStart = 0) {
    TextHit h{};
    h.box = box, h.clip = Bounds{0, 0, 800, 600};
    h.fontSize = 20;
    h.text = text ? base::Str(text) : base::Str{};
    h.textStart = textStart;
    ctx.textHits.Append(h);
    return ctx.textHits[ctx.textHits.len - 1];
  }
  // An x a quarter into the character at byte i of a painted text element: the caret nearest
  // to it is the character's start.
  f32 MidOf(const El* el, int i) {
    Bounds a = ElTextCaretPoint(&ctx, el, i, false), b = ElTextCaretPoint(&ctx, el, i + 1, true);
    EXPECT_GT(b.x, a.x) << i;
    return a.x + (b.x - a.x) / 4;
  }
  PaintCtx ctx;
  El* root = nullptr;
};

TEST_F(TextHitTest, TheHitRegisteredLastWinsAndTheLocalPointIsBoxRelative) {
  Hit(Bounds{0, 0, 100, 40}, "under", 0);
  Hit(Bounds{50, 10, 100, 40}, "over", 10);
  base::PointF local;
  TextHit* h = TextHitFind(&ctx, 60, 20, TextHitQuery{}, &local, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->textStart, 10);
  EXPECT_FLOAT_EQ(local.x, 10);
  EXPECT_FLOAT_EQ(local.y, 10);
  EXPECT_EQ(TextHitFind(&ctx, 20, 20, TextHitQuery{}, &local, nullptr)->textStart, 0);
  EXPECT_EQ(TextHitFind(&ctx, 150, 20, TextHitQuery{}, &local, nullptr), nullptr);  // right edge is outside
}

TEST_F(TextHitTest, NearestModeWeighsVerticalDistanceAThousandTimes) {
  Hit(Bounds{0, 0, 100, 20}, "first", 0);
  Hit(Bounds{300, 60, 100, 20}, "second", 10);
  struct Case {
    f32 x, y;
    int start;
    f32 localX, localY;
  } cases[] = {
      {50, 45, 10, 0, 0},   // 15 above the second paragraph, 250 left of it: still the second
      {50, 35, 0, 50, 20},  // 15 below the first
      {500, 30, 0, 100, 20},
      {350, 200, 10, 50, 20},
  };
  for (const Case& c : cases) {
    TextHitQuery q;
    q.nearest = true;
    base::PointF local;
    bool nearest = false;
    TextHit* h = TextHitFind(&ctx, c.x, c.y, q, &local, &nearest);
    ASSERT_NE(h, nullptr) << c.x << "," << c.y;
    EXPECT_EQ(h->textStart, c.start) << c.x << "," << c.y;
    EXPECT_TRUE(nearest);
    EXPECT_FLOAT_EQ(local.x, c.localX) << c.x << "," << c.y;  // clamped into the box
    EXPECT_FLOAT_EQ(local.y, c.localY) << c.x << "," << c.y;
    EXPECT_EQ(TextHitFind(&ctx, c.x, c.y, TextHitQuery{}, &local, nullptr), nullptr);  // not without nearest
  }
}

TEST_F(TextHitTest, AHitWithoutTextBlocksWhatLiesBelowIt) {
  Hit(Bounds{0, 0, 100, 100}, "text below", 0);
  Hit(Bounds{0, 0, 50, 50}, nullptr);
  EXPECT_EQ(TextHitFind(&ctx, 10, 10, TextHitQuery{}, nullptr, nullptr), nullptr);
  EXPECT_NE(TextHitFind(&ctx, 70, 70, TextHitQuery{}, nullptr, nullptr), nullptr);
  TextHitQuery q;
  q.nearest = true;  // nearest to a blocker is none as well
  ctx.textHits[0].box = Bounds{0, 200, 100, 100};
  EXPECT_EQ(TextHitFind(&ctx, 10, 60, q, nullptr, nullptr), nullptr);
  EXPECT_EQ(TextHitOffsetAt(&ctx, 10, 10, true), -1);
}

TEST_F(TextHitTest, ScopeLayerAndCellFilterTheCandidates) {
  TextHit& a = Hit(Bounds{0, 0, 100, 100}, "a", 0);
  a.scope = 3, a.layer = 0;
  TextHit& b = Hit(Bounds{0, 0, 100, 100}, "b", 5);
  b.scope = 4, b.layer = 2, b.hasCell = 1, b.cell = Bounds{0, 0, 100, 100};
  struct Case {
    int scope, minLayer;
    bool cell;
    int start;  // -1 none
  } cases[] = {{-1, 0, false, 5}, {3, 0, false, 0}, {4, 0, false, 5}, {-1, 1, false, 5},
               {3, 1, false, -1}, {-1, 0, true, 5}, {3, 0, true, -1}};
  Bounds cell{0, 0, 100, 100};
  for (const Case& c : cases) {
    TextHitQuery q;
    q.scope = c.scope, q.minLayer = c.minLayer, q.cell = c.cell ? &cell : nullptr;
    TextHit* h = TextHitFind(&ctx, 10, 10, q, nullptr, nullptr);
    EXPECT_EQ(h ? h->textStart : -1, c.start) << c.scope << " " << c.minLayer << " " << c.cell;
  }
  int scope = 0;
  TextHitQuery q;
  q.scope = 3;
  EXPECT_EQ(TextHitOffsetIn(&ctx, 1, 1, q, &scope), 0);
  EXPECT_EQ(scope, 3);
}

TEST_F(TextHitTest, OffsetsInBoldTextAgreeWithTheBoldLayout) {
  const char* text = "mmmmmmmmmmmmmmmmmmmm";
  El* el = Text(root, text, Bounds{10, 10, 700, 40})->Bold();
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.textHits.len, 1);
  const TextHit& hit = ctx.textHits[0];
  EXPECT_EQ(hit.style, ElTextWeight(el));
  EXPECT_EQ(hit.el, nullptr);  // no font ranges: shaped from the hit's own fields
  TextLayout* bold = TextLayoutNew(&ctx, base::Str(text), 20, 700, false, ElTextWeight(el), el->style.lineHeight,
                                   nullptr, kTextAlignLeft);
  u16 regularWord = u16(ElTextWeight(el) & ~kTextWeightMask) | 4;
  TextLayout* regular =
      TextLayoutNew(&ctx, base::Str(text), 20, 700, false, regularWord, el->style.lineHeight, nullptr, kTextAlignLeft);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(regular, nullptr);
  int differ = 0;
  for (f32 x = 5; x < 400; x += 37) {
    int at = TextHitLocal(&ctx, &hit, base::PointF{x, 8});
    EXPECT_EQ(at, TextLayoutHitPoint(bold, base::Str(text), x, 8)) << x;
    differ += at != TextLayoutHitPoint(regular, base::Str(text), x, 8);
  }
  EXPECT_GT(differ, 0);  // the regular face would have put some of these points on other bytes
  TextLayoutRelease(bold);
  TextLayoutRelease(regular);
  EXPECT_EQ(TextHitLocal(&ctx, &hit, base::PointF{-50, 8}), 0);
  EXPECT_EQ(TextHitLocal(&ctx, &hit, base::PointF{690, 8}), 20);  // past the end: the length
}

TEST_F(TextHitTest, AnAtomicHitSnapsToItsStartOrEnd) {
  TextHit& h = Hit(Bounds{100, 0, 40, 20}, "chip", 0);
  h.atomic = 1;
  EXPECT_EQ(TextHitLocal(&ctx, &h, base::PointF{19, 5}), 0);
  EXPECT_EQ(TextHitLocal(&ctx, &h, base::PointF{20, 5}), 4);
}

TEST_F(TextHitTest, CaretBoundsFollowTheShapedTextOrShareTheBoxWithoutIt) {
  TextHit& h = Hit(Bounds{10, 20, 200, 30}, "ab", 0);
  h.style = u16((FontFamilyIntern(base::Str("DejaVu Sans")) << kTextFamilyShift) | 4);
  h.lineHeightFactor = 1;
  f32 a = MeasureText(&ctx, base::Str("a"), 20, 0, false, h.style, 1).w;
  ASSERT_GT(a, 5);
  Bounds caret = TextHitCaretBounds(&ctx, &h, 1, false);
  EXPECT_NEAR(caret.x, 10 + a, 0.05);  // after the "a"
  EXPECT_NEAR(caret.y, 20, 0.01);
  EXPECT_NEAR(caret.h, 20, 0.01);  // one line at factor 1
  EXPECT_EQ(caret.w, 0);
  base::PointF mid = TextHitCaretPoint(&ctx, &h, 1, false);
  EXPECT_NEAR(mid.y, caret.y + caret.h / 2, 0.01);
  TextHit& blocker = Hit(Bounds{10, 20, 200, 30}, nullptr);
  Bounds none = TextHitCaretBounds(&ctx, &blocker, 3, false);
  EXPECT_EQ(none.x, 10);
  EXPECT_EQ(none.h, 30);
}

// --- Multiple clicks ---

TEST_F(TextHitTest, DoubleClicksSelectWordsSpaceRunsAndSingleMarks) {
  const char* text = "alpha,  beta";
  El* el = Text(root, text, Bounds{10, 10, 700, 40});
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.textHits.len, 1);
  ctx.textHits[0].textStart = 100;  // as if other text came first
  struct Case {
    int at, start, end;
  } cases[] = {{2, 100, 105}, {5, 105, 106}, {6, 106, 108}, {7, 106, 108}, {10, 108, 112}};
  for (const Case& c : cases) {
    int s = 0, e = 0;
    ASSERT_TRUE(TextMultiClickRange(&ctx, MidOf(el, c.at), 20, 2, &s, &e)) << c.at;
    EXPECT_EQ(s, c.start) << c.at;
    EXPECT_EQ(e, c.end) << c.at;
  }
  int s = -1, e = -1;
  EXPECT_FALSE(TextMultiClickRange(&ctx, 600, 20, 2, &s, &e));  // beside the text, inside the box
  EXPECT_FALSE(TextMultiClickRange(&ctx, MidOf(el, 2), 20, 1, &s, &e));
  EXPECT_FALSE(TextMultiClickRange(&ctx, 5, 5, 2, &s, &e));  // no hit
}

TEST_F(TextHitTest, ATripleClickSelectsTheLineOrTheWholeContainer) {
  El* lines = Text(root, "one\ntwo three\nfour", Bounds{10, 300, 700, 120});
  El* box = Div(nullptr);
  box->bounds = Bounds{0, 0, 800, 200};
  box->elFlags |= ElSelectionContainer;
  root->Child(box);
  Text(box, "first paragraph", Bounds{10, 10, 700, 30});
  Text(box, "second", Bounds{10, 100, 700, 30});
  PaintEl(&ctx, root);
  ASSERT_EQ(ctx.textHits.len, 3);
  int s = 0, e = 0, scope = -5;
  base::PointF ends[2];
  // A hit outside every container: the line under the pointer ("two three", bytes 4..13).
  f32 lineY = 300 + 1.5f * (ctx.textHits[0].fontSize * 1.618034f);
  ASSERT_TRUE(TextMultiClickRangeIn(&ctx, MidOf(lines, 5), lineY, 3, -1, &s, &e, &scope, nullptr));
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e, 13);
  EXPECT_EQ(scope, 0);
  // Inside the container: everything from the first hit's start to the second's end.
  int first = ctx.textHits[1].textStart, second = ctx.textHits[2].textStart;
  ASSERT_TRUE(TextMultiClickRangeIn(&ctx, 40, 20, 3, -1, &s, &e, &scope, ends));
  EXPECT_EQ(s, first);
  EXPECT_EQ(e, second + 6);
  EXPECT_FLOAT_EQ(ends[0].x, 10);
  EXPECT_FLOAT_EQ(ends[0].y, 25);
  EXPECT_FLOAT_EQ(ends[1].x, 710);
  EXPECT_FLOAT_EQ(ends[1].y, 115);
  // Between the paragraphs no hit is under the pointer: the nearest one's container answers.
  s = e = 0;
  ASSERT_TRUE(TextMultiClickRangeIn(&ctx, 40, 70, 4, -1, &s, &e, nullptr, nullptr));
  EXPECT_EQ(s, first);
  EXPECT_EQ(e, second + 6);
  // Outside the container the nearest hit's container does not reach the point.
  EXPECT_FALSE(TextMultiClickRangeIn(&ctx, 40, 250, 3, -1, &s, &e, nullptr, nullptr));
}

TEST(TextClickWordRange, RunsOfOneClassUpTo128CharactersEachWay) {
  std::string w200(200, 'a'), w300(300, 'b');
  struct Case {
    std::string text;
    int offset;
    bool found;
    int start, end;
  } cases[] = {
      {"hello world", 1, true, 0, 5},
      {"hello world", 5, true, 5, 6},     // the space
      {"a   b", 2, true, 1, 4},           // a run of spaces
      {"x,y", 1, true, 1, 2},             // a comma alone
      {"a,,b", 1, true, 1, 2},            // other characters never extend
      {"a\nb", 1, true, 1, 2},            // a line break alone
      {w200, 99, true, 0, 200},           // the 100th letter of 200
      {w300, 150, true, 22, 279},         // capped: 128 before, 128 after
      {"h\xC3\xA9llo x", 2, true, 0, 6},  // inside a two-byte character: moved to its start
      {"ab\xC0"
       "cd",
       3, true, 0, 5},         // a stray lead byte counts as a word character
      {"ab", 2, false, 0, 0},  // at the end
      {"", 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    int s = -1, e = -1;
    EXPECT_EQ(TextClickWordRangeAt(S(c.text), c.offset, &s, &e), c.found) << c.text << " @" << c.offset;
    if (!c.found) continue;
    EXPECT_EQ(s, c.start) << c.text << " @" << c.offset;
    EXPECT_EQ(e, c.end) << c.text << " @" << c.offset;
  }
  EXPECT_FALSE(TextClickWordRangeAt(base::Str{}, 0, nullptr, nullptr));
}

TEST(TextLineRange, FromAfterTheLineFeedBeforeToTheNextOne) {
  struct Case {
    const char* text;
    int offset, start, end;
  } cases[] = {{"ab\ncd\nef", 4, 3, 5}, {"ab\ncd\nef", 2, 0, 2},  {"ab\ncd\nef", 3, 3, 5},
               {"ab\ncd\nef", 8, 6, 8}, {"ab\ncd\nef", 99, 6, 8}, {"", 0, 0, 0}};
  for (const Case& c : cases) {
    int s = -1, e = -1;
    TextLineRangeAt(base::Str(c.text), c.offset, &s, &e);
    EXPECT_EQ(s, c.start) << c.text << " @" << c.offset;
    EXPECT_EQ(e, c.end) << c.text << " @" << c.offset;
  }
}

TEST(CustomBlockSelection, ABlockIsSelectedLikeOneCharacterOfTheFlow) {
  const Bounds block{100, 100, 50, 40};  // centre x 125, rows 100..140
  struct Case {
    base::PointF a, b;
    bool selected;
    const char* what;
  } cases[] = {
      {{10, 50}, {10, 50}, false, "no selection"},
      {{110, 110}, {300, 300}, true, "one end inside"},
      {{110, 110}, {140, 130}, false, "both ends inside"},
      {{10, 200}, {300, 250}, false, "entirely below"},
      {{10, 10}, {300, 60}, false, "entirely above"},
      {{10, 50}, {300, 200}, true, "between the selection's lines"},
      {{10, 50}, {90, 120}, false, "right of the focus on the last line"},
      {{10, 50}, {160, 120}, true, "left of the focus on the last line"},
      {{90, 120}, {10, 200}, true, "right of the anchor on the first line"},
      {{160, 120}, {10, 200}, false, "left of the anchor on the first line"},
      {{90, 110}, {160, 130}, true, "across it on its rows"},
      {{130, 90}, {160, 95}, false, "both above, beside"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CustomBlockIsSelected(block, c.a, c.b), c.selected) << c.what;
    EXPECT_EQ(CustomBlockIsSelected(block, c.b, c.a), c.selected) << c.what << " (reversed)";
  }
  EXPECT_FALSE(CustomBlockIsSelected(Bounds{0, 0, 0, 10}, {-5, -5}, {50, 50}));
}

// --- One text element ---

TEST(InlineCodeBoxes, OneRowStaysAsItWasAndMoreRowsReachTheChip) {
  Bounds one[2] = {{10, 3, 20, 12}, {30, 3, 5, 14}};
  EXPECT_EQ(InlineCodeLineBoxes(one, 2, Bounds{0, 0, 100, 30}, Bounds{4, 3, 92, 24}), 0);
  EXPECT_FLOAT_EQ(one[0].w, 20);
  EXPECT_FLOAT_EQ(one[1].x, 30);
  Bounds rows[3] = {{10, 3, 30, 12}, {40, 3, 20, 12}, {4, 15, 30, 12}};
  ASSERT_EQ(InlineCodeLineBoxes(rows, 3, Bounds{0, 0, 100, 30}, Bounds{4, 3, 92, 24}), 2);
  EXPECT_FLOAT_EQ(rows[0].x, 6);   // 10 less the chip's 4 of left inset
  EXPECT_FLOAT_EQ(rows[0].w, 58);  // to 60 plus the 4 of right inset
  EXPECT_FLOAT_EQ(rows[0].y, 0);   // up to the chip's top
  EXPECT_FLOAT_EQ(rows[0].h, 15);
  EXPECT_FLOAT_EQ(rows[1].x, 0);  // not past the chip
  EXPECT_FLOAT_EQ(rows[1].w, 38);
  EXPECT_FLOAT_EQ(rows[1].y, 15);
  EXPECT_FLOAT_EQ(rows[1].h, 15);  // down to the chip's bottom
}

TEST(ElTextContent, AnInlineCodeChipsTextSitsInsideItsPaddingAndBorder) {
  El* el = TextEl(nullptr, base::Str("code"));
  el->bounds = Bounds{10, 20, 100, 30};
  el->Pad(4)->Border(2, RgbaBlack())->BorderL(3, RgbaBlack());
  Bounds plain = ElTextContentBounds(el);
  EXPECT_FLOAT_EQ(plain.x, 10);
  EXPECT_FLOAT_EQ(plain.w, 100);
  el->EnsureExt()->inlineCode = 1;
  Bounds chip = ElTextContentBounds(el);
  EXPECT_FLOAT_EQ(chip.x, 17);
  EXPECT_FLOAT_EQ(chip.y, 26);
  EXPECT_FLOAT_EQ(chip.w, 100 - 7 - 6);
  EXPECT_FLOAT_EQ(chip.h, 30 - 12);
  el->bounds.h = 5;
  EXPECT_FLOAT_EQ(ElTextContentBounds(el).h, 0);
  ElFree(el);
}

}  // namespace
}  // namespace vorn
