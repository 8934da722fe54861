// Input-method geometry in headless frames with DejaVu pinned: the candidate rectangle at the
// painted caret (a range's real width on one row, width 1 across rows, an estimate on a line no
// frame painted), the character under a point (nothing beside a row's text, the whole wide
// character, UTF-16 indexes past astral characters, the real character under a password bullet).
// Positions are checked against Pango laying out the same strings.

#include "vorn/editor_view/ime_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor_frame_fixture.h"
#include "pango_reference.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/text/input_accessibility.h"
#include "vorn/text/input_ime.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/input_view.h"

namespace vorn {
namespace {

constexpr f32 kImeTol = 0.75f;

f32 ImeMono(const std::string& t) { return PangoReferenceWidth(t, "DejaVu Sans Mono", 12); }

class ImeGeometry : public EditorFrame {
 protected:
  void Caret(int offset) { InputSetSelectedRange(&s, app, w, offset, offset); }
  int Start(int line) { return InputLineStartOffset(&s, line); }
  // The UTF-16 index under a point `x` along line `line`'s text, halfway down its row.
  int HitAlong(int line, f32 x) {
    const El* row = RowOf(line);
    if (!row) return -2;
    return InputCharacterIndexForPoint(&s, w, base::PointF{row->bounds.x + x, row->bounds.y + Lh() / 2});
  }
};

TEST_F(ImeGeometry, TheCandidateRectangleIsThePaintedCaretWithTheRangesWidthOnOneRow) {
  Open();
  Text(EditorLines(30));
  Focus();
  Caret(Start(10) + 5);
  Draw();
  const El* row = RowOf(10);
  ASSERT_NE(row, nullptr);
  Bounds b;
  ASSERT_TRUE(InputImeCandidateBounds(&s, w, Selection{Start(10) + 5, Start(10) + 5}, &b));
  EXPECT_NEAR(b.x, row->bounds.x + ImeMono("int v"), kImeTol);
  EXPECT_FLOAT_EQ(b.y, row->bounds.y);
  EXPECT_FLOAT_EQ(b.w, 1);
  EXPECT_FLOAT_EQ(b.h, Lh());
  // A range on one row is as wide as its text.
  ASSERT_TRUE(InputImeCandidateBounds(&s, w, Selection{Start(10) + 4, Start(10) + 9}, &b));
  EXPECT_NEAR(b.x, row->bounds.x + ImeMono("int "), kImeTol);
  EXPECT_NEAR(b.w, ImeMono("value"), kImeTol);
  // One that goes on to the next line gets width 1 at its start.
  ASSERT_TRUE(InputImeCandidateBounds(&s, w, Selection{Start(10) + 4, Start(11) + 2}, &b));
  EXPECT_NEAR(b.x, row->bounds.x + ImeMono("int "), kImeTol);
  EXPECT_FLOAT_EQ(b.w, 1);
  // The range's two caret points, one line high at the lower.
  ASSERT_TRUE(InputRangeToBounds(&s, w, Selection{Start(10) + 4, Start(11) + 2}, &b));
  EXPECT_NEAR(b.w, ImeMono("in") - ImeMono("int "), kImeTol);
  EXPECT_FLOAT_EQ(b.h, 2 * Lh());
  // Bad arguments answer false.
  EXPECT_FALSE(InputImeCandidateBounds(nullptr, w, Selection{0, 0}, &b));
  EXPECT_FALSE(InputImeCandidateBounds(&s, nullptr, Selection{0, 0}, &b));
  EXPECT_FALSE(InputImeCandidateBounds(&s, w, Selection{0, 0}, nullptr));
  f32 origin = -5;
  EXPECT_TRUE(InputTextOriginOffset(&s, &origin));
  EXPECT_GE(origin, 0);
}

TEST_F(ImeGeometry, ARangeThatWrapsToTheNextRowGetsWidthOne) {
  hostW = 200;
  Open();
  s.softWrap = 1;
  Text(std::string(60, 'a') + "\nshort");
  Focus();
  Caret(0);
  Draw();
  Draw();  // the wrap map settles at the width the first frame laid out
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  ASSERT_GE(lp->rows.row_count, 3) << "the long line wraps";
  const RangeDecorationRow& first = lp->rows.rows[0];
  ASSERT_LT(first.row_len, 60);
  int inFirst = 2, inSecond = first.row_len + 2;
  Bounds b;
  ASSERT_TRUE(InputImeCandidateBounds(&s, w, Selection{inFirst, inFirst + 3}, &b));
  EXPECT_NEAR(b.w, ImeMono("aaa"), kImeTol);
  ASSERT_TRUE(InputImeCandidateBounds(&s, w, Selection{inFirst, inSecond}, &b));
  EXPECT_FLOAT_EQ(b.w, 1);
  EXPECT_NEAR(b.x, first.el->bounds.x + ImeMono("aa"), kImeTol);
}

TEST_F(ImeGeometry, AFreshlyTypedCaretOnALineNeverPaintedGetsTheEstimate) {
  Open();
  Text(EditorLines(200));
  Focus();
  Caret(Start(2));
  Draw();
  Bounds before;
  ASSERT_TRUE(InputImeCandidateBounds(&s, w, Selection{Start(2), Start(2)}, &before));
  ASSERT_NE(RowOf(2), nullptr);
  const f32 row2 = RowOf(2)->bounds.y;
  const f64 scroll = s.scrollOffsetY;
  // Moved to line 150 without a frame: the current frame painted the text and cannot place the
  // caret there, so there is no answer.
  int far = Start(150);
  Caret(far);
  Bounds b;
  EXPECT_FALSE(InputImeCandidateBounds(&s, w, Selection{far, far}, &b));
  ASSERT_EQ(RowOf(150), nullptr) << "line 150 lies below the viewport";
  // Typing there changes the text: the estimate places the caret by its display row.
  ASSERT_TRUE(InputReplaceTextInRange(&s, app, w, nullptr, S("x")));
  int caret = far + 1;
  ASSERT_EQ(s.selection.end, caret);
  ASSERT_TRUE(InputImeCandidateBounds(&s, w, Selection{caret, caret}, &b));
  EXPECT_FLOAT_EQ(b.y, f32(s.screenBounds.y + 150 * Lh() - s.scrollOffsetY));
  // Where the rows were painted, moved by the scroll the edit asked for to reveal the caret.
  EXPECT_NEAR(b.y, row2 + 148 * Lh() - f32(s.scrollOffsetY - scroll), kImeTol) << "in line with the rows painted";
  EXPECT_FLOAT_EQ(b.x, before.x) << "where the caret was last painted";
  EXPECT_FLOAT_EQ(b.w, 1);
  EXPECT_FLOAT_EQ(b.h, Lh());
  // Only a range that starts at the caret is estimated.
  EXPECT_FALSE(InputImeCandidateBounds(&s, w, Selection{far, caret}, &b));
}

TEST_F(ImeGeometry, TheCharacterUnderAPointInPaintedRows) {
  Open();
  // Line 1: a wide character between narrow ones; line 2: astral characters, one of them an
  // emoji made of two code points (a thumb and its skin tone).
  std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", grin = "\xF0\x9F\x98\x80", han = "\xE4\xB8\xAD";
  Text("plain line\nab" + han + "cd\nx" + thumb + "y" + grin + "z");
  Focus();
  Draw();
  const int l1 = 11, l2 = l1 + 5 + 1;  // UTF-16 starts of lines 1 and 2 (all BMP before them)
  struct Case {
    const char* what;
    int line;
    f32 x;
    int want;
  } cases[] = {
      {"inside 'n'", 0, ImeMono("plai") + ImeMono("n") / 2, 4},
      {"right of the row's end", 0, ImeMono("plain line") + 6, -1},
      {"left half of the wide character", 1, ImeMono("ab") + ImeMono(han) * 0.25f, l1 + 2},
      {"right half of the wide character", 1, ImeMono("ab") + ImeMono(han) * 0.8f, l1 + 2},
      {"the character after it", 1, ImeMono("ab" + han) + ImeMono("c") / 2, l1 + 3},
      {"right half of the two-code-point emoji", 2, ImeMono("x") + ImeMono(thumb) * 0.8f, l2 + 1},
      {"after it: four units", 2, ImeMono("x" + thumb) + ImeMono("y") / 2, l2 + 5},
      {"after another astral character: two more", 2, ImeMono("x" + thumb + "y" + grin) + ImeMono("z") / 2, l2 + 8},
      {"right of the last row's end", 2, ImeMono("x" + thumb + "y" + grin + "z") + 4, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(HitAlong(c.line, c.x), c.want) << c.what;
  // Outside the input's bounds, and with no current frame (the text changed): -1.
  EXPECT_EQ(InputCharacterIndexForPoint(&s, w, base::PointF{-5, -5}), -1);
  const El* row = RowOf(0);
  ASSERT_NE(row, nullptr);
  base::PointF onN{row->bounds.x + ImeMono("plai") + 1, row->bounds.y + Lh() / 2};
  ASSERT_EQ(InputCharacterIndexForPoint(&s, w, onN), 4);
  ASSERT_TRUE(InputReplaceTextInRange(&s, app, w, nullptr, S("q")));
  EXPECT_EQ(InputCharacterIndexForPoint(&s, w, onN), -1);
}

// A text area's row drawn in pieces (a token chip between text pieces) is hit through the pieces drawn: any
// point on the chip answers the token's start, text beside it its own character.
TEST_F(ImeGeometry, ARowWithATokenChipIsHitThroughWhatWasDrawn) {
  Open();
  s.mode = InputMultiLine;  // a text area: code editors take no tokens
  s.layoutMode.kind = LayoutMode{}.kind;
  Text("see alpha now");
  InputContent content = InputContent::New(InputValue(&s));
  content.spans.Append(InlineTokenSpan{4, 9, InlineTokenDup(InlineToken::New(S("alpha"), S("alpha")))});
  ASSERT_EQ(InputSetTokens(&s, nullptr, nullptr, content), 0);
  for (InlineTokenSpan& span : content.spans) InlineTokenSpanFree(&span);
  Focus();
  Draw();
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  ASSERT_GE(lp->rows.row_count, 1);
  const RangeDecorationRow& row = lp->rows.rows[0];
  ASSERT_GT(row.piece_count, 1) << "the row was drawn in pieces";
  const El *chip = nullptr, *after = nullptr;
  for (int i = 0; i < row.piece_count; i++) {
    if (row.pieces[i].is_chip) chip = row.pieces[i].el;
    if (!row.pieces[i].is_chip && row.pieces[i].start == 9) after = row.pieces[i].el;
  }
  ASSERT_NE(chip, nullptr);
  ASSERT_NE(after, nullptr);
  f32 y = row.el->bounds.y + Lh() / 2;
  EXPECT_EQ(InputCharacterIndexForPoint(&s, w, base::PointF{chip->bounds.x + 2, y}), 4);
  EXPECT_EQ(InputCharacterIndexForPoint(&s, w, base::PointF{chip->bounds.x + chip->bounds.w * 0.8f, y}), 4);
  EXPECT_EQ(InputCharacterIndexForPoint(&s, w, base::PointF{after->bounds.x + ImeMono(" n") - 2, y}), 10);
  EXPECT_EQ(InputCharacterIndexForPoint(&s, w, base::PointF{after->bounds.x + ImeMono(" now") + 5, y}), -1)
      << "right of the row's end";
}

TEST_F(ImeGeometry, OnARowTheCharacterIsFoundOnlyOverItsOwnExtent) {
  Open();
  Text("abc");
  Draw();
  base::Str line = S("abc");
  PaintCtx* pc = &w->paint;
  EXPECT_EQ(InputCharacterInVisualRow(pc, &s, line, WrapRowSpan{0, 3, 0, 0}, ImeMono("a") + 1), 1);
  EXPECT_EQ(InputCharacterInVisualRow(pc, &s, line, WrapRowSpan{0, 3, 0, 0}, ImeMono("abc") + 1), -1);
  EXPECT_EQ(InputCharacterInVisualRow(pc, &s, line, WrapRowSpan{1, 1, 0, 0}, 1), -1) << "an empty span";
  EXPECT_EQ(InputCharacterInVisualRow(pc, &s, line, WrapRowSpan{0, 2, 0, 0}, ImeMono("ab") + 1), -1)
      << "past the span's end, though the line goes on";
}

// The composition is drawn underlined in the code editor's row: the frame with the text still
// marked differs from the frame with the same text committed by one line of pixels under the
// marked characters, and nowhere else.
TEST_F(ImeGeometry, MarkedTextIsUnderlinedAtTheCaret) {
  Open();
  Text("one\ntwo three");
  Focus();
  Caret(8);  // after "two "
  InputReplaceAndMarkText(&s, app, w, S("abc"), nullptr, nullptr);
  ASSERT_TRUE(s.hasMarked);
  EditorPixels marked(w, 640, 400, 1);
  const El* row = RowOf(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Marks().markStart, 4);
  EXPECT_EQ(row->Marks().markEnd, 7);
  const Bounds rb = row->bounds;  // the row goes with its frame
  InputUnmarkText(&s, app, w);
  ASSERT_FALSE(s.hasMarked);
  EditorPixels committed(w, 640, 400, 1);
  ASSERT_TRUE(marked.Png("ime_marked.png"));
  int left = int(std::ceil(rb.x + ImeMono("two "))), right = int(rb.x + ImeMono("two abc"));
  int top = int(rb.y), bottom = int(rb.y + Lh());
  int underlineRows = 0;
  for (int y = top; y < bottom; y++) {
    int differ = 0;
    for (int x = left + 1; x < right - 1; x++) differ += !EditorNear(marked.Px(x, y), committed.Px(x, y), 8);
    underlineRows += differ == right - left - 2;
  }
  EXPECT_GE(underlineRows, 1) << "a line of pixels under the whole composition";
  int outside = 0;
  for (int y = 0; y < 400; y++) {
    for (int x = 0; x < 640; x++) {
      bool under = x >= left - 2 && x < right + 2 && y >= top && y < bottom;
      outside += !under && !EditorNear(marked.Px(x, y), committed.Px(x, y), 8);
    }
  }
  EXPECT_EQ(outside, 0) << "nothing else changes";
}

// A single-line password field: the bullets are hit, the real text is answered.
class ImePasswordField : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<BuildView>(app);
    style.font_family = FontFamilyIntern(base::Str("DejaVu Sans"));
    EntityGet(app, view)->build = [this](Ctx* c) {
      frame = Input::New(c, &s, style);
      return Div(c->arena)->W(320)->H(32)->FlexRow()->Child(frame);
    };
    w = TestWindowOpen(app, view.id, 320, 32, 1);
  }
  void TearDown() override { TestAppFree(app); }
  void Draw() {
    AppInvalidate(w);
    TestDraw(w);
  }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<BuildView> view;
  InputState s;
  InputEditorStyle style;
  El* frame = nullptr;
};

TEST_F(ImePasswordField, APointOverABulletAnswersTheRealCharacter) {
  // "a", "é" (two bytes), a grinning face (four bytes, two units) and "b".
  InputSetValue(&s, S("a\xC3\xA9\xF0\x9F\x98\x80"
                      "b"));
  s.masked = 1;
  Draw();
  Draw();
  f32 bullet = PangoReferenceWidth("\xE2\x80\xA2", "DejaVu Sans", 12);
  ASSERT_GT(bullet, 0);
  base::PointF at{0, s.textBounds.y + 2};
  struct Case {
    f32 bullets;
    int want;
  } cases[] = {{0.5f, 0}, {1.5f, 1}, {2.5f, 2}, {3.5f, 4}, {4.5f, -1}};
  for (const Case& c : cases) {
    at.x = s.textBounds.x + bullet * c.bullets;
    EXPECT_EQ(InputCharacterIndexForPoint(&s, w, at), c.want) << c.bullets << " bullets in";
  }
  // The caret's rectangle in the field.
  InputSetSelectedRange(&s, app, w, 1, 1);
  Bounds b;
  ASSERT_TRUE(InputImeCandidateBounds(&s, w, Selection{1, 1}, &b));
  EXPECT_NEAR(b.x, s.textBounds.x + bullet, kImeTol);
  EXPECT_FLOAT_EQ(b.h, s.lineHeight);
}

}  // namespace
}  // namespace vorn
