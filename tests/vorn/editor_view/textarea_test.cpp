// The text area and code editor element in headless frames (640 × 400, DejaVu Sans Mono 12): the
// empty area, a 100,000-line text scrolled to its middle, soft-wrapped rows rebuilt for a new
// width within the frame, the column pass limited per frame, rows of a line, folds, the caret at
// a soft-wrap boundary, extra cursors and indent guides.

#include "vorn/editor_view/textarea.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_str.h"
#include "vorn/editor_view/display_geometry.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_view.h"

namespace vorn {
namespace {

constexpr f32 kTaW = 640, kTaH = 400;

struct TextareaView {
  std::function<El*(Ctx*)> build;
  static El* Render(TextareaView* v, Ctx* ctx) { return v->build ? v->build(ctx) : Div(ctx->arena); }
};

class TextareaFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<TextareaView>(app);
    style.font_family = FontFamilyIntern(base::Str("DejaVu Sans Mono"));
    style.mono = 1;
    s.mode = InputMultiLine;
    EntityGet(app, view)->build = [this](Ctx* c) {
      root = code ? Editor::New(c, &s, style) : Textarea::New(c, &s, style, false);
      // The scroll host: the viewport bound to the state, its rows scrolled by the layout offset.
      host = Div(c->arena)->W(hostW)->H(kTaH)->ClipX()->ScrollY(InputLayoutScrollY(&s))->HideScrollbar();
      host->BindInputText(&s)->Child(root);
      return Div(c->arena)->W(kTaW)->H(kTaH)->FlexRow()->Child(host);
    };
    w = TestWindowOpen(app, view.id, kTaW, kTaH, 1);
  }
  void TearDown() override {
    if (s.focused) InputBlur(&s, app, w);
    TestAppFree(app);
  }
  void Code() {
    code = true;
    s.mode = InputCodeEditor;
    s.layoutMode.kind = LayoutModeCodeEditor;
    s.layoutMode.lineNumbers = false;
  }
  void Focus() {
    s.focusId = FocusHandleNew(app);
    WindowSetFocusId(w, s.focusId);
    InputFocus(&s, app, w);
  }
  void Draw() {
    AppInvalidate(w);
    TestDraw(w);
  }
  const InputLastPaint* Painted() const { return InputLastPaintCurrent(&s, w); }
  // The painted rows' first bytes, in display order.
  std::vector<int> RowStarts() const {
    std::vector<int> out;
    if (const InputLastPaint* lp = Painted())
      for (int i = 0; i < lp->rows.row_count; i++) out.push_back(lp->rows.rows[i].row_start);
    return out;
  }
  int LineStart(int line) { return InputLineStartOffset(&s, line); }
  f32 Lh() const { return s.lineHeight; }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<TextareaView> view;
  InputState s;
  InputEditorStyle style;
  bool code = false;
  f32 hostW = kTaW;
  El* root = nullptr;
  El* host = nullptr;
};

std::string TaLines(int n, const char* prefix = "line ") {
  std::string t;
  for (int i = 0; i < n; i++) t += prefix + std::to_string(i) + (i + 1 < n ? "\n" : "");
  return t;
}

TEST_F(TextareaFrame, EmptyAreaShowsItsPlaceholderAndACaretAtZero) {
  InputSetPlaceholder(&s, S("Write here"));
  s.scrollOffsetY = 50;
  Focus();
  Draw();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->firstChild, nullptr);
  EXPECT_EQ(root->firstChild->next, nullptr);
  EXPECT_EQ(std::string(root->firstChild->text.s, size_t(root->firstChild->text.len)), "Write here");
  EXPECT_EQ(root->caret, 0);
  EXPECT_DOUBLE_EQ(s.contentH, Lh());
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 0);
  EXPECT_DOUBLE_EQ(s.scrollOrigin, 0);
  // Unfocused: the placeholder stays, the caret goes.
  InputBlur(&s, app, w);
  Draw();
  EXPECT_LT(root->caret, 0);
}

TEST_F(TextareaFrame, HundredThousandLinesScrolledToTheMiddleBuildOnlyTheViewport) {
  Code();
  std::string text = TaLines(100000);
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  Draw();
  f64 middle = 50000.0 * Lh();
  InputSetScrollYF64(&s, app, w, middle);
  Draw();
  Draw();  // a second frame: the viewport is the host's now, not the window's
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  int rows = lp->rows.row_count;
  int viewportRows = int(kTaH / Lh());
  EXPECT_LE(rows, viewportRows + 5);
  EXPECT_GE(rows, viewportRows);
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, middle);
  // The origin is the first built line's document y, two lines above the top one.
  EXPECT_GT(s.scrollOrigin, 65536);
  EXPECT_DOUBLE_EQ(s.scrollOrigin, 49998.0 * Lh());
  EXPECT_EQ(lp->rows.rows[0].row_start, LineStart(49998));
  // Line 50000 sits at the viewport's top edge.
  const RangeDecorationRow* top = nullptr;
  for (int i = 0; i < rows; i++)
    if (lp->rows.rows[i].row_start == LineStart(50000)) top = &lp->rows.rows[i];
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->el, nullptr);
  EXPECT_NEAR(top->el->bounds.y, host->bounds.y, 0.5);
  EXPECT_EQ(std::string(top->el->text.s, size_t(top->el->text.len)), "line 50000");
}

TEST_F(TextareaFrame, FewLinesAreBuiltWholeWithoutFillers) {
  InputSetValue(&s, S("only"));
  Draw();
  ASSERT_NE(root->firstChild, nullptr);
  EXPECT_EQ(root->firstChild->next, nullptr);  // the one line, no filler above or below
  EXPECT_EQ(RowStarts(), std::vector<int>({0}));
}

TEST_F(TextareaFrame, AWidthChangeRewrapsTheRowsInTheSameFrame) {
  s.softWrap = 1;
  std::string para(300, 'x');
  for (size_t i = 9; i < para.size(); i += 10) para[i] = ' ';
  InputSetValue(&s, base::Str(para.data(), int(para.size())));
  Draw();
  Draw();
  size_t wide = RowStarts().size();
  ASSERT_GE(wide, 2u);
  hostW = 320;
  Draw();  // one frame
  size_t narrow = RowStarts().size();
  EXPECT_GT(narrow, wide);
  EXPECT_FLOAT_EQ(s.wrapMap.laid_out_width, 320);
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  for (int i = 0; i < lp->rows.row_count; i++) {
    ASSERT_NE(lp->rows.rows[i].el, nullptr);
    EXPECT_LE(lp->rows.rows[i].el->bounds.x + lp->rows.rows[i].el->bounds.w, 320.5f);
  }
}

TEST_F(TextareaFrame, TheColumnPassRunsAtMostTwiceInAFrame) {
  s.softWrap = 1;
  std::string text = TaLines(50);
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  Draw();
  auto* u = static_cast<EditorUnderlay*>(root->hookCtx);
  ASSERT_NE(u, nullptr);
  // After the frame: this hook call starts a new frame count. Two passes rebuild the rows, the
  // third finds its frame's passes spent and leaves them.
  El* before = root->firstChild;
  LayoutEditorColumn(&w->paint, root, u);
  El* first = root->firstChild;
  EXPECT_NE(first, before);
  LayoutEditorColumn(&w->paint, root, u);
  El* second = root->firstChild;
  EXPECT_NE(second, first);
  LayoutEditorColumn(&w->paint, root, u);
  EXPECT_EQ(root->firstChild, second);
}

TEST_F(TextareaFrame, FoldedLinesAreLeftOutAndTheCaretInAFoldDrawsOnItsFirstLine) {
  Code();
  s.layoutMode.folding = true;
  std::string text = TaLines(12);
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  FoldRange range{3, 7};
  FoldMapSetCandidates(&s.foldMap, &range, 1);
  FoldMapSetFolded(&s.foldMap, 3, true);
  Focus();
  s.selection = Selection{LineStart(5) + 2, LineStart(5) + 2};
  Draw();
  std::vector<int> starts = RowStarts();
  std::vector<int> expected;
  for (int line : {0, 1, 2, 3, 7, 8, 9, 10, 11}) expected.push_back(LineStart(line));
  EXPECT_EQ(starts, expected);
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  const El* three = lp->rows.rows[3].el;
  const El* seven = lp->rows.rows[4].el;
  EXPECT_NEAR(seven->bounds.y - three->bounds.y, Lh(), 0.01);
  EXPECT_EQ(three->caret, 0);  // the hidden caret shows at the start of the fold's line
  EXPECT_DOUBLE_EQ(s.contentH, 9 * Lh() + InputEmptyBottomHeight(true, -1, s.viewportH, Lh()));
}

TEST_F(TextareaFrame, ACaretAtAWrapBoundaryFollowsItsAffinity) {
  s.softWrap = 1;
  hostW = 200;
  std::string para = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll";
  InputSetValue(&s, base::Str(para.data(), int(para.size())));
  Focus();
  Draw();
  Draw();
  std::vector<int> starts = RowStarts();
  ASSERT_GE(starts.size(), 2u);
  int boundary = starts[1];
  s.selection = Selection{boundary, boundary};
  for (u8 affinity : {u8(0), u8(1)}) {
    s.affinity = affinity;
    Draw();
    const InputLastPaint* lp = Painted();
    ASSERT_NE(lp, nullptr);
    const El* upper = lp->rows.rows[0].el;
    const El* lower = lp->rows.rows[1].el;
    if (affinity) {
      EXPECT_EQ(upper->caret, boundary) << "the end of the upper row";
      EXPECT_LT(lower->caret, 0);
    } else {
      EXPECT_LT(upper->caret, 0);
      EXPECT_EQ(lower->caret, 0) << "the start of the lower row";
    }
  }
}

TEST_F(TextareaFrame, ATextEndingInALineBreakHasAnEmptyLastRowWithTheCaret) {
  InputSetValue(&s, S("ab\n"));
  Focus();
  s.selection = Selection{3, 3};
  Draw();
  EXPECT_EQ(RowStarts(), std::vector<int>({0, 3}));
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(lp->rows.rows[1].row_len, 0);
  EXPECT_EQ(lp->rows.rows[1].el->caret, 0);
  EXPECT_NEAR(lp->rows.rows[1].el->bounds.h, Lh(), 0.5);
}

TEST_F(TextareaFrame, ExtraSelectionsUseTheSelectionColourWithoutAPrimaryOne) {
  InputSetValue(&s, S("one two\nthree"));
  Focus();
  style.selection_color = Rgba{10, 20, 200, 120};
  style.caret_color = Rgba{200, 0, 0, 255};
  s.selection = Selection{0, 0};
  s.extraCursors.Append(CursorSelection{4, 7, 0});
  s.extraCursors.Append(CursorSelection{10, 10, 0});  // "th|ree" on the second line
  Draw();
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  const El* row = lp->rows.rows[0].el;
  EXPECT_EQ(row->selStart, -1);  // the empty marker: the extra ranges take the selection colour
  EXPECT_EQ(row->selColor, style.selection_color);
  ASSERT_EQ(row->Marks().extraSelCount, 1);
  EXPECT_EQ(row->Marks().extraSelRanges[0].start, 4);
  EXPECT_EQ(row->Marks().extraSelRanges[0].end, 7);
  const El* second = lp->rows.rows[1].el;
  ASSERT_EQ(second->Marks().extraCaretCount, 1);
  EXPECT_EQ(second->Marks().extraCarets[0], 2);  // counted from its row's start
  EXPECT_EQ(second->Marks().caretColor, style.caret_color);
}

TEST_F(TextareaFrame, IndentGuidesCountATabAndTwoSpacesAsSixColumns) {
  InputSetValue(&s, S("\t  x\nplain"));
  style.indent_guide_color = Rgba{0, 0, 0, 80};
  style.guide_tab_size = 4;
  Draw();
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(lp->rows.rows[0].el->Marks().indentGuideA, 6);
  EXPECT_EQ(lp->rows.rows[0].el->Marks().indentGuideB, 4);
  EXPECT_EQ(lp->rows.rows[1].el->Marks().indentGuideA, 0);
}

TEST_F(TextareaFrame, ALongLineIsDrawnWithoutDocumentSpans) {
  std::string shortLine = "short", longLine(10001, 'x');
  std::string text = shortLine + "\n" + longLine;
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  TextSpan spans[1];
  spans[0].start = 0, spans[0].end = int(text.size());
  spans[0].color = Rgba{200, 0, 0, 255};
  style.spans = spans;
  style.span_count = 1;
  Draw();
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  EXPECT_GT(lp->rows.rows[0].el->spanCount, 0);
  EXPECT_EQ(lp->rows.rows[1].el->spanCount, 0);
}

}  // namespace
}  // namespace vorn
