// The text area and code editor element in headless frames (640 × 400, DejaVu Sans Mono 12): the
// empty area, a 100,000-line text scrolled to its middle, soft-wrapped rows rebuilt for a new
// width within the frame, the column pass limited per frame, rows of a line, folds, the caret at
// a soft-wrap boundary, extra cursors and indent guides.

#include "vorn/editor_view/textarea.h"

#include <gtest/gtest.h>
#include <cmath>

#include <cstdlib>

#include <functional>
#include <string>

#include "build_view.h"
#include "headless_frame.h"
#include "pango_reference.h"
#include "test_str.h"
#include "vorn/editor_view/display_geometry.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/editor_underlay.h"
#include "vorn/editor_view/input_hit.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/editor_view/row_hit.h"
#include "vorn/editor_view/text_services.h"
#include "vorn/elements/fonts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/fold_map.h"
#include "vorn/text/input_view.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace {

constexpr f32 kTaW = 640, kTaH = 400;

class TextareaFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<BuildView>(app);
    style.font_family = FontFamilyIntern(base::Str("DejaVu Sans Mono"));
    style.mono = 1;
    s.mode = InputMultiLine;
    EntityGet(app, view)->build = [this](Ctx* c) {
      root = code ? Editor::New(c, &s, style) : Textarea::New(c, &s, style, false);
      // The scroll host: the viewport bound to the state, the rows moved up by the layout offset.
      root->MarginT(-InputLayoutScrollY(&s));
      host = Div(c->arena)->W(hostW)->H(hostH)->ClipX()->ClipY();
      host->BindInputText(&s)->Child(root);
      El* page = Div(c->arena)->W(kTaW)->H(kTaH)->FlexRow();
      if (hostX > 0) page->Child(Div(c->arena)->W(hostX)->H(kTaH)->Shrink0());
      return page->Child(host);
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
  Entity<BuildView> view;
  InputState s;
  InputEditorStyle style;
  bool code = false;
  f32 hostW = kTaW;
  f32 hostH = kTaH;
  f32 hostX = 0;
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

// A point maps to the offset under it in the rows the last frame built: far down a long text
// (past the scroll origin) and scrolled sideways.
TEST_F(TextareaFrame, PointsMapToTheOffsetsOfTheBuiltRows) {
  Code();
  std::string prefix = "entry " + std::string(120, '-') + " ";  // wider than the viewport
  std::string text = TaLines(100000, prefix.c_str());
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  Draw();
  InputSetScrollOffset(&s, app, w, base::PointF{30, f32(70000.0 * Lh())});
  Draw();
  Draw();
  ASSERT_GT(s.scrollOrigin, 65536);
  ASSERT_FLOAT_EQ(s.offsetX, 30);
  f32 cell = PangoReferenceWidth("x", "DejaVu Sans Mono", 12);
  struct Case {
    int line, column;
  } cases[] = {{70000, 5}, {70001, 6}, {70010, 15}};
  for (const Case& c : cases) {
    f64 docY = f64(c.line) * Lh() + Lh() / 2;
    f32 y = f32(host->bounds.y + (docY - s.scrollOffsetY));
    // The text starts 6 points (the editor's gap) right of the column, moved left by the scroll.
    f32 x = host->bounds.x + 6 - 30 + (f32(c.column) + 0.3f) * cell;
    if (x < host->bounds.x) continue;
    EXPECT_EQ(InputIndexForPosition(&s, &w->paint, x, y, nullptr, nullptr), LineStart(c.line) + c.column)
        << c.line << ":" << c.column;
  }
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
  auto* u = static_cast<EditorUnderlay*>(root->HookCtxGet());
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

// Rows whose height flips back and forth (a scrollbar that comes and goes changes the width)
// ask for one more frame, not for one frame after another.
TEST_F(TextareaFrame, AColumnHeightFlippingBackAsksForOneRedrawNotOneEveryFrame) {
  s.softWrap = 1;
  std::string text = TaLines(10);
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  Draw();
  auto* u = static_cast<EditorUnderlay*>(root->HookCtxGet());
  ASSERT_NE(u, nullptr);
  const u64 frame = w->frame;
  auto pass = [&](u64 at, int lines) {
    w->frame = at;
    std::string t = TaLines(lines);
    InputSetValue(&s, base::Str(t.data(), int(t.size())));
    w->redraw = false;
    f32 before = root->bounds.h;
    LayoutEditorColumn(&w->paint, root, u);
    EXPECT_NE(root->bounds.h, before) << lines;
    return w->redraw;
  };
  EXPECT_TRUE(pass(frame + 5, 14));
  EXPECT_FALSE(pass(frame + 6, 10)) << "flipping straight back: no second redraw";
  EXPECT_TRUE(pass(frame + 8, 14)) << "later changes redraw again";
  EXPECT_TRUE(pass(frame + 9, 20)) << "a column that keeps growing redraws every time";
  w->frame = frame + 9;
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

// --- Painted frames (640 × 400, kept as PNGs among the test artefacts in textarea_frames/) ---

bool TaNear(const u8* px, Rgba c, int tolerance = 20) {
  return std::abs(px[2] - c.r) <= tolerance && std::abs(px[1] - c.g) <= tolerance && std::abs(px[0] - c.b) <= tolerance;
}

Rgba TaOver(Rgba top, Rgba under) {
  auto mix = [&](u8 t, u8 u) { return u8(u + (t - u) * (top.a / 255.0) + 0.5); };
  return Rgba{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 255};
}

class TextareaPainted : public TextareaFrame {
 protected:
  Rgba Background() const { return RuntimeStyleNow(app)->background; }
  // Pixels of the box far from the background: ink.
  int Ink(const HeadlessFrame& f, Bounds box) const {
    int n = 0;
    for (int y = std::max(int(box.y), 0); y < std::min(int(box.y + box.h), int(kTaH)); y++)
      for (int x = std::max(int(box.x), 0); x < std::min(int(box.x + box.w), int(kTaW)); x++)
        n += !TaNear(f.At(x, y), Background(), 60);
    return n;
  }
  const RangeDecorationRow& Row(int i) const { return Painted()->rows.rows[i]; }
};

// (a) A 100-line code editor: the caret line's band under the text, a selection and the caret.
TEST_F(TextareaPainted, CodeEditorWithCaretSelectionAndActiveLine) {
  Code();
  style.active_line_color = Rgba{214, 232, 255, 255};
  style.selection_color = Rgba{30, 90, 220, 110};
  style.caret_color = Rgba{210, 20, 20, 255};
  std::string text;
  for (int i = 0; i < 100; i++) text += "int value_" + std::to_string(i) + " = " + std::to_string(i * 7) + ";\n";
  text.pop_back();
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  Focus();
  s.selection = Selection{LineStart(4) + 4, LineStart(4) + 11};  // "value_4", caret at its end
  Draw();
  Draw();
  HeadlessFrame f(w, int(kTaW), int(kTaH));
  EXPECT_TRUE(f.WritePng("textarea_frames", "a_code_editor.png"));
  ASSERT_NE(Painted(), nullptr);
  const El* line4 = Row(4).el;
  const El* line6 = Row(6).el;
  f32 mid4 = line4->bounds.y + line4->bounds.h / 2, mid6 = line6->bounds.y + line6->bounds.h / 2;
  EXPECT_TRUE(TaNear(f.At(600, int(mid4)), style.active_line_color)) << "the band spans the line";
  EXPECT_TRUE(TaNear(f.At(600, int(mid6)), Background())) << "other lines have none";
  EXPECT_TRUE(TaNear(f.At(2, int(mid4)), style.active_line_color)) << "the band reaches the left edge";
  f32 cell = PangoReferenceWidth("x", "DejaVu Sans Mono", 12);
  f32 x0 = line4->bounds.x;
  // Inside "value_4" between glyph stems: the selection over the band, somewhere in the cell.
  int washed = 0;
  for (int x = int(x0 + 5 * cell); x < int(x0 + 6 * cell); x++)
    for (int y = int(line4->bounds.y) + 1; y < int(line4->bounds.y + line4->bounds.h) - 1; y++)
      washed += TaNear(f.At(x, y), TaOver(style.selection_color, style.active_line_color), 24);
  EXPECT_GT(washed, 4);
  int caretX = int(std::lround(x0 + 11 * cell));
  int red = 0;
  for (int dx = -1; dx <= 1; dx++) red += TaNear(f.At(caretX + dx, int(mid4)), style.caret_color, 40);
  EXPECT_GE(red, 1) << "the caret after the selection";
  EXPECT_GT(Ink(f, line6->bounds), 20);
}

// (b) A soft-wrapped paragraph whose continuation rows keep its leading spaces, and a
// right-to-left line end-aligned in a text area.
TEST_F(TextareaPainted, WrappedParagraphIndentAndRightToLeftLine) {
  s.softWrap = 1;
  std::string para = "    ";
  for (int i = 0; i < 24; i++) para += "word" + std::to_string(i) + " ";
  std::string rtl = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd";
  std::string text = para + "\n" + rtl;
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  Draw();
  Draw();
  HeadlessFrame f(w, int(kTaW), int(kTaH));
  EXPECT_TRUE(f.WritePng("textarea_frames", "b_wrap_indent_rtl.png"));
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  ASSERT_GE(lp->rows.row_count, 3);  // the paragraph wraps, the RTL line follows
  f32 four = 4 * PangoReferenceWidth("x", "DejaVu Sans Mono", 12);
  const El* first = Row(0).el;
  const El* second = Row(1).el;
  EXPECT_FALSE(Row(1).first_of_line);
  EXPECT_NEAR(second->bounds.x - first->bounds.x, four, 0.6) << "continuation rows indented by 4 spaces";
  const RangeDecorationRow& last = Row(lp->rows.row_count - 1);
  EXPECT_TRUE(last.first_of_line && last.last_of_line);
  Bounds b = last.el->bounds;
  EXPECT_NEAR(b.x + b.w, root->bounds.x + root->bounds.w, 1.0) << "end-aligned";
  EXPECT_GT(Ink(f, Bounds{kTaW - 120, b.y, 120, b.h}), 20);
  EXPECT_EQ(Ink(f, Bounds{0, b.y, 300, b.h}), 0);
}

// (c) Fold {3, 7}: lines 4 to 6 are absent, line 7 follows line 3.
TEST_F(TextareaPainted, FoldLeavesOutItsLines) {
  Code();
  s.layoutMode.folding = true;
  std::string text = TaLines(12);
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  FoldRange range{3, 7};
  FoldMapSetCandidates(&s.foldMap, &range, 1);
  FoldMapSetFolded(&s.foldMap, 3, true);
  Draw();
  HeadlessFrame f(w, int(kTaW), int(kTaH));
  EXPECT_TRUE(f.WritePng("textarea_frames", "c_fold_3_7.png"));
  ASSERT_NE(Painted(), nullptr);
  ASSERT_EQ(Painted()->rows.row_count, 9);
  f32 lh = Lh(), top = Row(0).el->bounds.y;
  for (int i = 0; i < 9; i++) EXPECT_GT(Ink(f, Bounds{0, top + i * lh, kTaW, lh}), 10) << "row " << i;
  EXPECT_EQ(Ink(f, Bounds{0, top + 9 * lh, kTaW, 3 * lh}), 0);
  EXPECT_EQ(std::string(Row(4).el->text.s, size_t(Row(4).el->text.len)), "line 7");
}

// (d) Scrolled sideways: the text moves left and is cut at the column's left edge.
TEST_F(TextareaPainted, ScrolledSidewaysTextIsClippedAtTheColumnEdge) {
  hostX = 40;
  hostW = kTaW - 40;
  std::string text;
  for (int i = 0; i < 12; i++) text += std::string(120, char('a' + i)) + "\n";
  InputSetValue(&s, base::Str(text.data(), int(text.size())));
  Draw();
  InputSetScrollOffset(&s, app, w, base::PointF{100, 0});
  Draw();
  HeadlessFrame f(w, int(kTaW), int(kTaH));
  EXPECT_TRUE(f.WritePng("textarea_frames", "d_scrolled_sideways.png"));
  EXPECT_FLOAT_EQ(s.offsetX, 100);
  ASSERT_NE(Painted(), nullptr);
  const El* row = Row(0).el;
  EXPECT_NEAR(row->bounds.x, 40 - 100, 0.5);
  Bounds band{0, row->bounds.y, 40, Lh() * 12};
  EXPECT_EQ(Ink(f, band), 0) << "nothing left of the column";
  EXPECT_GT(Ink(f, Bounds{40, row->bounds.y, 30, Lh() * 12}), 50) << "text right at its edge";
}

// (e) Lines of millions of characters in a proportional font without soft wrap (wide and narrow
// letters, accented ones of two bytes; about 20 million points), one of them with a tab every 200
// characters, built as stretches around what is in view: End paints the caret where the hit test
// puts the line's end, with the last glyphs inked just left of it; the last ten characters
// selected are washed from where the hit test puts the first of them to the end; a click on a
// glyph near the end lands on its column; the line stays a few stretches, not one element.
struct HugeLineCase {
  const char* name;
  std::string unit;
  int repeat;
};

class TextareaHugeLine : public TextareaPainted, public ::testing::WithParamInterface<HugeLineCase> {};

TEST_P(TextareaHugeLine, IsPaintedWhereItsColumnsAre) {
  Code();
  style.font_family = FontFamilyIntern(base::Str("DejaVu Sans"));
  style.mono = 0;
  style.caret_color = Rgba{210, 20, 20, 255};
  style.selection_color = Rgba{30, 90, 220, 110};
  const std::string& unit = GetParam().unit;
  std::string line;
  line.reserve(unit.size() * size_t(GetParam().repeat));
  for (int i = 0; i < GetParam().repeat; i++) line += unit;
  line.back() = 'W';
  const int n = int(line.size());
  InputSetValue(&s, S(line + "\nnext"));
  Focus();
  Draw();
  TestSimulateKeystrokes(w, "end");
  Draw();
  Draw();
  ASSERT_EQ(s.selection.end, n);
  ASSERT_GT(s.offsetX, 1.0e7);
  // Where measurement and hit testing put a byte offset of the line, as a window x.
  auto windowX = [&](int offset) { return InputRowsOriginX(&s) + (InputOffsetDocX(&s, offset) - s.scrollOriginX); };
  auto rowOf = [&](int offset) -> const El* {
    const InputLastPaint* lp = Painted();
    for (int i = 0; lp && i < lp->rows.row_count; i++) {
      const RangeDecorationRow& r = lp->rows.rows[i];
      if (r.el && r.line_start == 0 && offset >= r.row_start && offset <= r.row_start + r.row_len) return r.el;
    }
    return nullptr;
  };
  const El* row = rowOf(n);
  ASSERT_NE(row, nullptr);
  {
    int stretches = 0, bytes = 0;
    for (int i = 0; i < Painted()->rows.row_count; i++) {
      const RangeDecorationRow& r = Painted()->rows.rows[i];
      if (r.line_start == 0 && r.el) stretches++, bytes += r.row_len;
    }
    EXPECT_LE(stretches, 16);
    EXPECT_LT(bytes, 64 << 10) << "the stretches around the view, not the line";
  }
  const int top = int(row->bounds.y), bottom = int(row->bounds.y + row->bounds.h);
  const f64 endX = windowX(n);
  ASSERT_GT(endX, host->bounds.x + 100);
  ASSERT_LT(endX, host->bounds.x + kTaW);
  EXPECT_EQ(InputIndexForPosition(&s, &w->paint, f32(endX - 1), f32(top + 3), nullptr, nullptr), n);
  {
    HeadlessFrame f(w, int(kTaW), int(kTaH));
    EXPECT_TRUE(f.WritePng("textarea_frames", "e_huge_proportional_line.png"));
    int lo = int(kTaW), hi = -1;
    for (int x = 0; x < int(kTaW); x++)
      if (TaNear(f.At(x, (top + bottom) / 2), style.caret_color, 40)) lo = std::min(lo, x), hi = std::max(hi, x);
    ASSERT_GE(hi, 0) << "no caret painted";
    EXPECT_NEAR(lo, endX, 1.5);
    EXPECT_LE(hi - lo, 2);
    const f64 lastThree = windowX(n - 3);
    EXPECT_GT(Ink(f, Bounds{f32(lastThree), f32(top), f32(lo - 1 - lastThree), f32(bottom - top)}), 20)
        << "the last glyphs are painted before the caret";
  }

  TestSimulateKeystrokes(w,
                         "shift-left shift-left shift-left shift-left shift-left shift-left shift-left "
                         "shift-left shift-left shift-left");
  Draw();
  const int first = s.selection.start;
  ASSERT_EQ(s.selection.end, n);
  ASSERT_LT(first, n - 10);  // ten characters, two of them of two bytes
  {
    HeadlessFrame f(w, int(kTaW), int(kTaH));
    const Rgba washed = TaOver(style.selection_color, Background());
    int lo = int(kTaW), hi = -1;
    for (int y = top; y < bottom; y++)
      for (int x = 0; x < int(kTaW); x++)
        if (TaNear(f.At(x, y), washed, 12)) lo = std::min(lo, x), hi = std::max(hi, x);
    ASSERT_GE(hi, 0) << "no selection painted";
    EXPECT_NEAR(lo, windowX(first), 1.5);
    EXPECT_NEAR(hi + 1, windowX(n), 1.5);
  }

  // A click a third of the way into a glyph lands before it: the glyphs stand where the columns are.
  for (int column : {first, first + 2, n - 3, n - 1}) {  // "ïve WW mmW": two bytes, then one each
    SCOPED_TRACE(column);
    int next = column + 1;
    while ((u8(line[size_t(next)]) & 0xC0) == 0x80) next++;
    const f64 a = windowX(column), b = windowX(next);
    ASSERT_GT(b - a, 2);
    TestSimulateClick(w, base::PointF{f32(a + (b - a) / 3), f32(top + 3)}, Modifiers{});
    Draw();
    EXPECT_EQ(s.selection.start, column);
    EXPECT_EQ(s.selection.end, column);
  }
}

// 25 characters, three of them of two bytes.
const std::string kHugeWords = "Wide iii \xc3\xa9t\xc3\xa9 na\xc3\xafve WW mm ";

// Eight of the words with a tab last.
std::string TabbedHugeWords() {
  std::string u;
  for (int i = 0; i < 8; i++) u += kHugeWords;
  u.back() = '\t';
  return u;
}

INSTANTIATE_TEST_SUITE_P(Lines, TextareaHugeLine,
                         ::testing::Values(HugeLineCase{"plain", kHugeWords, 120000},
                                           HugeLineCase{"tabbed", TabbedHugeWords(), 10000}),
                         [](const ::testing::TestParamInfo<HugeLineCase>& info) { return info.param.name; });

// Without soft wrap, End on a line of 200 characters in a 640-point view scrolls sideways until
// the caret shows with room to its right; typing there keeps it in view; Home scrolls back.
TEST_F(TextareaFrame, EndOnALongLineScrollsTheCaretIntoView) {
  Code();
  InputSetValue(&s, S(std::string(200, 'm') + "\nshort"));
  Focus();
  Draw();
  ASSERT_EQ(s.offsetX, 0);
  const f32 m = PangoReferenceWidth("m", "DejaVu Sans Mono", s.fontSize);
  ASSERT_GT(200 * m, kTaW);  // the line is wider than the view
  // Where the last frame drew the caret: the x of its row element plus the caret's columns.
  auto caretShows = [&](int offset) {
    const InputLastPaint* lp = Painted();
    if (!lp || lp->rows.row_count < 1 || !lp->rows.rows[0].el) return ::testing::AssertionFailure() << "no row";
    const RangeDecorationRow& row = lp->rows.rows[0];
    f32 x = row.el->bounds.x + f32(offset - row.row_start) * m;
    if (x < host->bounds.x || x > host->bounds.x + kTaW - 4)
      return ::testing::AssertionFailure() << "caret x " << x << " outside the view";
    return ::testing::AssertionSuccess();
  };
  TestSimulateKeystrokes(w, "end");
  EXPECT_EQ(s.selection.end, 200);
  EXPECT_GT(s.offsetX, 200 * m + 5 - kTaW - 1);  // at least far enough for 5 points of room
  Draw();
  EXPECT_TRUE(caretShows(200));
  TestSimulateKeystrokes(w, "x y z");
  Draw();
  EXPECT_EQ(s.selection.end, 203);
  EXPECT_TRUE(caretShows(203));
  TestSimulateKeystrokes(w, "home");
  Draw();
  EXPECT_EQ(s.offsetX, 0);
  EXPECT_TRUE(caretShows(0));
}

// While a very long line's estimated rows are made exact a stretch per frame, the text at the top
// of a view scrolled far into the line stays there: the exact rows above it are fewer or more than
// the estimated ones (here the line's start packs about 75 bytes a row, the rest 41), and the view
// follows the text, not the row number.
TEST_F(TextareaFrame, AViewInALongLineHoldsStillWhileItsRowsAreMadeExact) {
  s.softWrap = 1;
  s.wrapMap.lazy_line_bytes = 150000;
  std::string line;
  while (line.size() < 100000) line += "a b c d e f g h ";
  while (line.size() < 700000) line += std::string(40, 'w') + " ";
  InputSetValue(&s, S(line + "\nnext"));
  Draw();
  Draw();  // the column pass wraps at the laid-out width: exactly only at the line's start
  ASSERT_EQ(s.wrapMap.pending_line, 0);
  const int rows = InputWrapRows(&s, 0, nullptr, nullptr);
  ASSERT_GT(rows, 1000);
  // The row at the top of the view as the last frame drew it: its first byte.
  auto topRowStart = [&]() {
    const InputLastPaint* lp = Painted();
    for (int i = 0; lp && i < lp->rows.row_count; i++) {
      const RangeDecorationRow& row = lp->rows.rows[i];
      if (row.el && row.el->bounds.y <= host->bounds.y + 0.5f && row.el->bounds.y + Lh() > host->bounds.y + 0.5f)
        return row.row_start;
    }
    return -1;
  };
  InputSetScrollYF64(&s, app, w, f64(rows) * 0.75 * Lh());
  Draw();  // the scroll applies, and a stretch of rows is made exact
  const int top = topRowStart();
  ASSERT_GT(top, 300000);
  const f64 within = s.scrollOffsetY - std::floor(s.scrollOffsetY / Lh()) * Lh();
  int frames = 0;
  for (; frames < 40 && s.wrapMap.pending_line >= 0; frames++) {
    Draw();
    int now = topRowStart();
    // Rows made exact start elsewhere than the estimated ones: the top row is the one holding it.
    EXPECT_LE(now, top) << "frame " << frames;
    EXPECT_GT(now, top - 82) << "frame " << frames;
    EXPECT_NEAR(s.scrollOffsetY - std::floor(s.scrollOffsetY / Lh()) * Lh(), within, 0.01) << "frame " << frames;
  }
  EXPECT_GT(frames, 1);
  EXPECT_LT(s.wrapMap.pending_line, 0);
}

// A line of 300,000 characters costs a screenful: with soft wrap only the rows in view are built
// (of its 7,500), without it only a slice around what is in view, placed at its true x; End
// reaches the line's last column, 2 million points out.
TEST_F(TextareaFrame, AHugeLineIsBuiltOnlyWhereItCanBeSeen) {
  Code();
  std::string line;
  for (int i = 0; i < 30000; i++) line += "abcdefghi ";
  InputSetValue(&s, S(line + "\nnext"));
  Focus();
  s.softWrap = 1;
  Draw();
  Draw();  // the column pass wraps at the laid-out width
  int rows = InputWrapRows(&s, 0, nullptr, nullptr);
  EXPECT_GT(rows, 1000);
  ASSERT_NE(Painted(), nullptr);
  EXPECT_LE(Painted()->rows.row_count, int(kTaH / Lh()) + 8);
  EXPECT_EQ(RowStarts().front(), 0);

  s.softWrap = 0;
  Draw();
  const f32 m = PangoReferenceWidth("m", "DejaVu Sans Mono", s.fontSize);
  ASSERT_EQ(Painted()->rows.row_count, 2);
  const RangeDecorationRow& first = Painted()->rows.rows[0];
  EXPECT_EQ(first.row_start, 0);
  EXPECT_LT(first.row_len, 1000);
  EXPECT_GE(s.contentW, 300000 * m);  // the true width, not an overflowed one
  TestSimulateKeystrokes(w, "end");
  Draw();
  const RangeDecorationRow& last = Painted()->rows.rows[0];
  EXPECT_EQ(last.row_start + last.row_len, 300000);
  EXPECT_LT(last.row_len, 1000);
  // The slice stands where its columns are: the caret's x is inside the view.
  f32 caretX = last.el->bounds.x + f32(last.row_len) * m;
  EXPECT_GE(caretX, host->bounds.x);
  EXPECT_LE(caretX, host->bounds.x + kTaW);
}

// Along one line of 300,000 and of 3,000,000 characters (about 2 and 22 million points, past
// where single precision tells one column from the next) widths and positions stay exact: the
// line is as wide as its columns and one more character widens it by one advance; End shows the
// caret at the last column; a click on either side of any column's left edge near the end lands
// on that column, so the text stands where its columns are; a step left moves the caret's x by
// one advance.
TEST_F(TextareaFrame, PositionsAlongAHugeLineStayExact) {
  Code();
  Focus();
  for (int n : {300000, 3000000}) {
    SCOPED_TRACE(n);
    std::string line(size_t(n), ' ');
    for (int i = 0; i < n; i++) line[size_t(i)] = char('a' + i % 23);
    InputSetValue(&s, S(line + "\nnext"));
    TestSimulateKeystrokes(w, "ctrl-home");
    Draw();
    const f64 m = PangoReferenceWidth("m", "DejaVu Sans Mono", s.fontSize);
    const f64 width = s.widestLine.width, content = s.contentW;
    EXPECT_NEAR(width, n * m, m / 2);

    TestSimulateKeystrokes(w, "end");
    Draw();
    ASSERT_EQ(s.selection.end, n);
    const f64 endX = InputOffsetDocX(&s, n);
    EXPECT_NEAR(endX, n * m, m / 2);
    EXPECT_GE(endX, s.offsetX);
    EXPECT_LE(endX, s.offsetX + s.viewportW);
    const RangeDecorationRow& row = Painted()->rows.rows[0];
    ASSERT_NE(row.el, nullptr);
    ASSERT_EQ(row.row_start + row.row_len, n);
    const f64 rowX = row.el->bounds.x;
    EXPECT_GE(rowX + (n - row.row_start) * m, host->bounds.x);
    EXPECT_LE(rowX + (n - row.row_start) * m, host->bounds.x + kTaW);
    const f32 y = row.el->bounds.y + Lh() / 2;
    for (int back : {0, 1, 7, 40, 80}) {
      const int column = n - back;
      const f64 at = rowX + (column - row.row_start) * m;
      ASSERT_GT(at - m, host->bounds.x) << back;
      for (f64 side : {-0.45, 0.45}) {
        EXPECT_EQ(InputIndexForPosition(&s, &w->paint, f32(at + side * m), y, nullptr, nullptr), column)
            << back << " " << side;
      }
    }

    TestSimulateKeystrokes(w, "left");
    ASSERT_EQ(s.selection.end, n - 1);
    EXPECT_NEAR(endX - InputOffsetDocX(&s, n - 1), m, 0.01);

    TestSimulateKeystrokes(w, "end q");
    Draw();
    ASSERT_EQ(s.selection.end, n + 1);
    EXPECT_NEAR(s.widestLine.width - width, m, 0.01);
    EXPECT_NEAR(s.contentW - content, m, 0.01);
  }
}

// Along a proportional line of 8 MB (twice the text the measurement cache keeps) a walk shapes
// the pieces around where it lands, not the line: End, each of three steps left and a click shape
// a few pieces each (with the frame that shows them), and the caret stands where the whole line's
// summed measurement puts it. An edit in the middle moves every x after it by the inserted
// text's width and none before it, as measuring the edited line afresh does.
TEST_F(TextareaFrame, WalksAlongAnEightMegabyteLineShapeAFewPieces) {
  Code();
  style.font_family = FontFamilyIntern(base::Str("DejaVu Sans"));
  style.mono = 0;
  const std::string unit = "Wide iii \xc3\xa9t\xc3\xa9 na\xc3\xafve WW mm ";  // 28 bytes
  std::string line;
  line.reserve(unit.size() * 300000);
  for (int i = 0; i < 300000; i++) line += unit;
  line.back() = 'W';
  const int n = int(line.size());
  InputSetValue(&s, S(line + "\nnext"));
  Focus();
  Draw();
  PaintCtx* pc = &w->paint;
  auto summed = [&](const std::string& text, int upTo) {
    f64 x = -1;
    EXPECT_TRUE(TextMeasureAdvanceToF64(pc, S(text), upTo, s.fontSize, s.measureFontBits, &x));
    return x;
  };
  const u64 few = 4 * u64(kTextMeasPieceLen);
  auto shapedBy = [&](const std::function<void()>& act) {
    const u64 before = pc->shapedBytes;
    act();
    Draw();
    return pc->shapedBytes - before;
  };
  EXPECT_LE(shapedBy([&] { TestSimulateKeystrokes(w, "end"); }), few);
  ASSERT_EQ(s.selection.end, n);
  const f64 endX = InputOffsetDocX(&s, n);
  EXPECT_NEAR(endX, summed(line, n), 1e-6);
  EXPECT_NEAR(s.widestLine.width, endX, 1e-6);
  for (int i = 1; i <= 3; i++) {
    EXPECT_LE(shapedBy([&] { TestSimulateKeystrokes(w, "left"); }), few) << i;
    ASSERT_EQ(s.selection.end, n - i);
  }
  f32 mmW = 0;
  ASSERT_TRUE(TextMeasureAdvance(pc, base::Str("mmW"), s.fontSize, s.measureFontBits, &mmW));
  EXPECT_NEAR(endX - InputOffsetDocX(&s, n - 3), mmW, 0.05);

  // A third of the way into the glyph before the last one lands before it.
  const f64 a = InputOffsetDocX(&s, n - 2), b = InputOffsetDocX(&s, n - 1);
  ASSERT_GT(b - a, 2);
  const f32 y = host->bounds.y + Lh() / 2;
  const f64 windowX = InputRowsOriginX(&s) + (a + (b - a) / 3 - s.scrollOriginX);
  EXPECT_LE(shapedBy([&] { TestSimulateClick(w, base::PointF{f32(windowX), y}, Modifiers{}); }), few);
  EXPECT_EQ(s.selection.end, n - 2);

  // Typing "mmm " in the middle, after a space: the caret's move there shows a new stretch of the
  // line; the edit's own frame shapes a few pieces again.
  const int middle = int(line.find(' ', size_t(n / 2))) + 1;
  const f64 early = InputOffsetDocX(&s, middle - 100), late = InputOffsetDocX(&s, n - 10);
  InputMoveTo(&s, app, w, middle);
  Draw();
  for (char c : std::string("mmm ")) {
    EXPECT_LE(shapedBy([&] { InputTypeChar(&s, app, w, u32(c)); }), few) << c;
  }
  f32 typed = 0;
  ASSERT_TRUE(TextMeasureAdvance(pc, base::Str("mmm "), s.fontSize, s.measureFontBits, &typed));
  EXPECT_EQ(InputOffsetDocX(&s, middle - 100), early);
  EXPECT_NEAR(InputOffsetDocX(&s, n - 10 + 4) - late, typed, 0.05);
  line.insert(size_t(middle), "mmm ");
  EXPECT_NEAR(InputOffsetDocX(&s, n + 4), summed(line, n + 4), 1e-3);
  EXPECT_NEAR(s.widestLine.width, InputOffsetDocX(&s, n + 4), 1e-6);
}

// A long line built as a slice keeps its caret in view when the view is resized: the caret's x is
// kept along the line, not from the slice's start, so a caret that showed counts as shown. A
// shorter view scrolls the caret's row up into it; a narrower one scrolls the line sideways.
TEST_F(TextareaFrame, AResizeKeepsTheCaretOfASlicedLineInView) {
  Code();
  std::string line(300000, ' ');
  for (size_t i = 0; i < line.size(); i++) line[i] = char('a' + i % 23);
  const std::string text = TaLines(18) + "\n" + line + "\nnext";
  struct Case {
    const char* name;
    f32 w, h;
  } cases[] = {{"shorter", kTaW, 120}, {"narrower", 400, kTaH}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hostW = kTaW, hostH = kTaH;
    InputSetValue(&s, S(text));
    if (!s.focused) Focus();
    Draw();
    TestSimulateKeystrokes(w, "ctrl-end up end left left left");
    Draw();
    Draw();
    const int caret = LineStart(18) + int(line.size()) - 3;
    ASSERT_EQ(s.selection.end, caret);
    // The caret's place in the document against the view's scroll and size.
    auto caretShows = [&]() {
      const f64 x = InputOffsetDocX(&s, caret), y = InputOffsetDisplayY(&s, caret, Lh());
      if (x < s.offsetX || x > s.offsetX + s.viewportW - 1)
        return ::testing::AssertionFailure() << "caret x " << x << " outside " << s.offsetX << "+" << s.viewportW;
      if (y < s.scrollOffsetY || y + Lh() > s.scrollOffsetY + s.viewportH)
        return ::testing::AssertionFailure() << "caret y " << y << " outside " << s.scrollOffsetY << "+" << s.viewportH;
      return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(caretShows());
    ASSERT_GT(s.offsetX, 1.0e6);  // far along the line: its row is a slice
    bool sliced = false;
    for (int i = 0; i < Painted()->rows.row_count; i++) {
      const RangeDecorationRow& r = Painted()->rows.rows[i];
      sliced = sliced || (r.line_start == LineStart(18) && r.row_start > r.line_start);
    }
    ASSERT_TRUE(sliced);

    // A resize while the input is not focused ends any following of the caret: the next resize
    // asks whether the caret was in view.
    InputBlur(&s, app, w);
    hostH = kTaH - 10;
    Draw();
    Focus();
    Draw();
    ASSERT_EQ(s.caretGeometry.following, 0);
    // The caret's x kept for that is its x along the line.
    EXPECT_NEAR(s.caretGeometry.caret_x, InputOffsetDocX(&s, caret), 1.5);

    hostW = c.w, hostH = c.h;
    for (int i = 0; i < 3; i++) Draw();
    ASSERT_EQ(s.viewportW, c.w);
    ASSERT_EQ(s.viewportH, c.h);
    EXPECT_TRUE(caretShows());
    EXPECT_EQ(s.selection.end, caret);
  }
}

// The input-level hit test reads the painted frame: a point in the gutter reports the gutter
// and the row's line (column 1 when no column holds the point); a point on the text its offset and line; a point off
// the input nothing; and an edit since the frame makes the geometry unusable.
TEST_F(TextareaFrame, HitTestTellsGutterFromText) {
  Code();
  s.layoutMode.lineNumbers = true;
  InputSetValue(&s, S(TaLines(20)));
  Draw();
  const InputLastPaint* lp = Painted();
  ASSERT_NE(lp, nullptr);
  ASSERT_NE(lp->underlay, nullptr);
  const EditorUnderlay* u = lp->underlay;
  ASSERT_GT(u->gutter_rect[2], 0);
  const RangeDecorationRow* row2 = nullptr;
  for (int i = 0; i < lp->rows.row_count; i++)
    if (lp->rows.rows[i].row_start == LineStart(2)) row2 = &lp->rows.rows[i];
  ASSERT_NE(row2, nullptr);
  f32 y = row2->el->bounds.y + Lh() / 2;
  // The numbers' column, then the gap between it and the text (in the gutter, on no column).
  f32 numbers = u->gutter_x + u->column_x[1] + u->column_width[1] / 2;
  f32 gap = u->gutter_x + s.gutterWidth + s.gutterPadding / 2;
  ASSERT_GT(u->column_width[1], 0);
  struct Case {
    f32 x;
    u8 in_column;
  };
  InputHit hit;
  for (Case c : {Case{numbers, 1}, Case{gap, 0}}) {
    ASSERT_TRUE(InputHitTest(&s, w, base::PointF{c.x, y}, &hit));
    EXPECT_EQ(hit.in_gutter, 1);
    EXPECT_EQ(hit.line, 2);
    EXPECT_EQ(hit.offset, -1);
    EXPECT_EQ(hit.gutter_column, 1);
    EXPECT_EQ(hit.in_column, c.in_column);
  }

  f32 m = PangoReferenceWidth("m", "DejaVu Sans Mono", s.fontSize);
  ASSERT_TRUE(InputHitTest(&s, w, base::PointF{row2->el->bounds.x + 2.6f * m, y}, &hit));
  EXPECT_EQ(hit.in_gutter, 0);
  EXPECT_EQ(hit.line, 2);
  EXPECT_EQ(hit.offset, LineStart(2) + 3);

  EXPECT_FALSE(InputHitTest(&s, w, base::PointF{host->bounds.x - 50, y}, &hit));
  Selection at{0, 0};
  InputReplaceTextInRange(&s, app, w, &at, S("x"));
  EXPECT_FALSE(InputHitTest(&s, w, base::PointF{numbers, y}, &hit));  // the frame shows an older text
}

}  // namespace
}  // namespace vorn
