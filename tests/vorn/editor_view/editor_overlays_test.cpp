// The language-feature overlays of a code editor on the pinned clock: ghost rows of a multi-line
// inline completion pushing later lines down and its first line in a box after the caret, severity
// underlines in their colours (none for a transparent colour), the definition link under Ctrl
// suppressing hover requests, and the hover request's delay from nowhere and its switch at once
// while a hover shows. Frames are painted to check the wavy underline and the half-alpha ghost text.

#include "vorn/editor_view/editor_overlays.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_frame_fixture.h"
#include "vorn/text/lsp.h"
#include "vorn/text/text_word.h"

namespace vorn {
namespace {

constexpr Rgba kErr{220, 0, 0, 255}, kWarn{230, 140, 0, 255}, kInfo{0, 90, 220, 255}, kHint{0, 150, 0, 255};
constexpr Rgba kLink{120, 0, 200, 255};

class EditorOverlays : public EditorFrame {
 protected:
  void SetUp() override {
    style.diag_color_0 = kErr, style.diag_color_1 = kWarn, style.diag_color_2 = kInfo, style.diag_color_3 = kHint;
    style.link_underline_color = kLink;
    style.placeholder_color = Rgba{0, 0, 255, 255};
    Open();
    std::string t;
    for (int i = 0; i < 10; i++) t += "alpha beta " + std::to_string(i) + "\n";  // 13 bytes a line
    Text(t);
    Focus();
  }
  void Caret(int offset) { InputSetSelectedRangeWithDirection(&s, app, w, offset, offset, false); }
  void Complete(const char* text) {
    s.inlineCompletion.text = base::Str(text);
    s.inlineCompletion.idle = false;
  }
  // The text element under the root whose text is `text`.
  static const El* TextIn(const El* el, const std::string& text) {
    if (!el) return nullptr;
    if (el->kind == ElText && el->text.len == int(text.size()) && std::string(el->text.s, el->text.len) == text)
      return el;
    for (const El* c = el->firstChild; c; c = c->next)
      if (const El* f = TextIn(c, text)) return f;
    return nullptr;
  }
  // The window x where the pointer hits caret position `column` of line `line` (the hit testing
  // of the painted rows locates it).
  f32 XOf(int line, int column) {
    const El* row = RowOf(line);
    if (!row) return -1;
    int want = line * 13 + column;
    f32 y = row->bounds.y + row->bounds.h / 2;
    for (f32 x = row->bounds.x; x < row->bounds.x + 400; x += 0.5f)
      if (InputIndexForPosition(&s, &w->paint, x, y, nullptr, nullptr) == want) return x;
    return -1;
  }
  // The pointer at caret position `column` of line `line`, with the modifiers of its event.
  void PointAt(int line, int column, bool ctrl = false) {
    const El* row = RowOf(line);
    ASSERT_NE(row, nullptr) << line;
    w->pointerX = XOf(line, column);
    ASSERT_GE(w->pointerX, 0) << line << ":" << column;
    w->pointerY = row->bounds.y + row->bounds.h / 2;
    w->modifiers = Modifiers{};
    w->modifiers.ctrl = ctrl;
  }
  void PointOutside() {
    w->pointerX = 5000, w->pointerY = 5000;
    w->modifiers = Modifiers{};
  }
  void After(double ms) {
    TestAdvanceClock(app, ms);
    Draw();
  }
};

TEST_F(EditorOverlays, AMultiLineCompletionAddsGhostRowsUnderTheCaretsLine) {
  struct Case {
    const char* completion;
    int ghostRows;
    const char* boxText;  // null: no box
    const char* rowTexts[2];
  } cases[] = {
      {"Tail", 0, "Tail", {nullptr, nullptr}},
      {"Tail\nsecond\nthird", 2, "Tail", {"second", "third"}},
      {"\nsecond\nthird", 2, nullptr, {"second", "third"}},
  };
  Draw();
  f32 lh = Lh();
  ASSERT_GT(lh, 0);
  for (const Case& c : cases) {
    Caret(2 * 13 + 5);  // after "alpha" on line 2
    Complete(c.completion);
    Draw();
    Draw();
    EXPECT_EQ(s.inlineCompletion.ghostLine, 2) << c.completion;
    EXPECT_EQ(s.inlineCompletion.ghostRows, c.ghostRows) << c.completion;
    ASSERT_NE(RowOf(2), nullptr);
    ASSERT_NE(RowOf(3), nullptr);
    EXPECT_FLOAT_EQ(RowOf(3)->bounds.y - RowOf(2)->bounds.y, lh * f32(1 + c.ghostRows)) << c.completion;
    for (int r = 0; r < 2; r++) {
      if (!c.rowTexts[r]) continue;
      const El* ghost = TextIn(root, c.rowTexts[r]);
      ASSERT_NE(ghost, nullptr) << c.rowTexts[r];
      EXPECT_NEAR(ghost->bounds.y, RowOf(2)->bounds.y + lh * f32(r + 1), 1) << c.rowTexts[r];
    }
    const El* box = c.boxText ? TextIn(root, c.boxText) : nullptr;
    if (c.boxText) {
      ASSERT_NE(box, nullptr) << c.completion;
      // Its box stands one point right of the painted caret, at the top of the caret's row.
      const El* holder = nullptr;
      for (const El* e = root->firstChild; e; e = e->next)
        if (e->firstChild == box) holder = e;
      ASSERT_NE(holder, nullptr);
      EXPECT_NEAR(holder->bounds.x + holder->Cold().paintOffset.x, s.caretPointX + 1, 0.75f) << c.completion;
      EXPECT_NEAR(holder->bounds.y + holder->Cold().paintOffset.y, RowOf(2)->bounds.y, 0.75f) << c.completion;
    } else {
      int boxes = 0;
      for (const El* e = root->firstChild; e; e = e->next) boxes += e->LayoutHookGet() == PositionInlineCompletion;
      EXPECT_EQ(boxes, 0) << "no box for an empty first line";
    }
  }
  // Unfocused, nothing is shown and the lines close up again.
  InputBlur(&s, app, w);
  Draw();
  EXPECT_EQ(s.inlineCompletion.ghostRows, 0);
  EXPECT_FLOAT_EQ(RowOf(3)->bounds.y - RowOf(2)->bounds.y, lh);
}

TEST_F(EditorOverlays, DiagnosticsUnderlineInTheirSeverityColours) {
  struct Case {
    u8 severity;
    bool warnTransparent;
    bool underlined;
    Rgba colour;
  } cases[] = {
      {0, false, true, kErr},  {1, false, true, kWarn}, {2, false, true, kInfo},
      {3, false, true, kHint}, {5, false, true, kHint}, {1, true, false, Rgba{}},
  };
  for (const Case& c : cases) {
    style.diag_color_1 = c.warnTransparent ? Rgba{0, 0, 0, 0} : kWarn;
    Diagnostic d;
    d.start = 13 + 6, d.end = 13 + 10;  // "beta" on line 1
    d.severity = c.severity;
    s.diagnostics = &d;
    s.diagnosticCount = 1;
    Draw();
    const El* row = RowOf(1);
    ASSERT_NE(row, nullptr);
    int n = row->Marks().underlineCount;
    EXPECT_EQ(n, c.underlined ? 1 : 0) << int(c.severity);
    if (n == 1) {
      const TextSpan& u = row->Marks().underlines[0];
      EXPECT_EQ(u.start, 6);
      EXPECT_EQ(u.end, 10);
      EXPECT_EQ(u.color, c.colour) << int(c.severity);
      EXPECT_EQ(u.style[1], 1) << "wavy";
    }
    EXPECT_EQ(RowOf(2)->Marks().underlineCount, 0);
    s.diagnostics = nullptr;
    s.diagnosticCount = 0;
    Draw();
  }
}

int gHoverCalls = 0;
base::Str CountingHover(void*, base::Arena* arena, base::Str text, int offset, Selection* range) {
  gHoverCalls++;
  int ws = offset, we = offset;
  TextWordRangeAt(text, offset, &ws, &we);
  *range = Selection{ws, we};
  return base::StrDup(arena, base::Str(text.s + ws, we - ws));
}

int gDefinitionCalls = 0;
int WordDefinition(void*, base::Arena*, base::Str, int, DefinitionLink* out, int capacity) {
  gDefinitionCalls++;
  if (capacity > 0) out[0] = DefinitionLink{Selection{}, base::Str(), Selection{0, 5}};
  return 1;
}

TEST_F(EditorOverlays, HoverWaitsFromNowhereAndSwitchesAtOnceWhileShown) {
  gHoverCalls = 0;
  HoverProvider::Install(HoverProvider{nullptr, CountingHover}, &s);
  Draw();
  PointAt(1, 1);  // over "alpha"
  Draw();
  EXPECT_EQ(gHoverCalls, 0);
  EXPECT_TRUE(w->animationFrameWanted) << "frames keep coming until the delay has passed";
  After(100);
  EXPECT_EQ(gHoverCalls, 0);
  After(60);
  EXPECT_EQ(gHoverCalls, 1);
  EXPECT_EQ(std::string(s.hoverPopover.text.s, s.hoverPopover.text.len), "alpha");
  EXPECT_EQ(s.hoverWord.start, 13);
  EXPECT_EQ(s.hoverWord.end, 18);
  After(500);
  EXPECT_EQ(gHoverCalls, 1) << "resting on the same word asks nothing more";
  // Onto another word while a hover shows: asked in the same frame.
  PointAt(1, 7);  // "beta"
  Draw();
  EXPECT_EQ(gHoverCalls, 2);
  EXPECT_EQ(std::string(s.hoverPopover.text.s, s.hoverPopover.text.len), "beta");
  // The anchor bounds are where "beta" was painted on line 1.
  Draw();
  EXPECT_EQ(s.hoverAnchorRange.start, 13 + 6);
  EXPECT_NEAR(s.hoverAnchor.y, RowOf(1)->bounds.y, 1);
  EXPECT_GT(s.hoverAnchor.w, 0);
  // Off the text: cleared; back onto a word: from nowhere again.
  PointOutside();
  Draw();
  EXPECT_EQ(s.hoverPopover.text.len, 0);
  PointAt(3, 1);
  Draw();
  After(100);
  EXPECT_EQ(gHoverCalls, 2);
  After(60);
  EXPECT_EQ(gHoverCalls, 3);
}

TEST_F(EditorOverlays, CtrlOverAWordUnderlinesTheDefinitionLinkAndHoldsHoversBack) {
  gHoverCalls = gDefinitionCalls = 0;
  HoverProvider::Install(HoverProvider{nullptr, CountingHover}, &s);
  DefinitionProvider::Install(DefinitionProvider{nullptr, WordDefinition}, &s);
  Diagnostic d;
  d.start = 2 * 13 + 6, d.end = 2 * 13 + 10;  // another line's diagnostic keeps its underline
  s.diagnostics = &d;
  s.diagnosticCount = 1;
  Draw();
  PointAt(2, 1, true);  // Ctrl over "alpha" of line 2
  Draw();
  Draw();
  EXPECT_GE(gDefinitionCalls, 1);
  EXPECT_EQ(s.hoverDefinition.range.start, 2 * 13);
  EXPECT_EQ(s.hoverDefinition.range.end, 2 * 13 + 5);
  const El* row = RowOf(2);
  ASSERT_EQ(row->Marks().underlineCount, 1) << "the link replaces the row's diagnostic underline";
  EXPECT_EQ(row->Marks().underlines[0].color, kLink);
  EXPECT_EQ(row->Marks().underlines[0].style[1], 0) << "straight";
  EXPECT_EQ(row->Marks().underlines[0].start, 0);
  EXPECT_EQ(row->Marks().underlines[0].end, 5);
  EXPECT_GT(s.linkBounds.w, 0);
  EXPECT_TRUE(InputDefinitionLinkContains(&s, 2 * 13 + 2));
  After(400);
  EXPECT_EQ(gHoverCalls, 0) << "no hover while the link shows";
  // Ctrl released: the link goes, the diagnostic underline is back, the hover starts waiting.
  PointAt(2, 1, false);
  Draw();
  Draw();
  EXPECT_EQ(s.hoverDefinition.range.end, 0);
  EXPECT_FALSE(InputDefinitionLinkContains(&s, 2 * 13 + 2));
  EXPECT_EQ(RowOf(2)->Marks().underlines[0].color, kErr);
  After(200);
  EXPECT_EQ(gHoverCalls, 1);
  s.diagnostics = nullptr;
  s.diagnosticCount = 0;
}

TEST_F(EditorOverlays, PaintsAWavyUnderlineAndHalfAlphaGhostRows) {
  Diagnostic d;
  d.start = 13 + 6, d.end = 13 + 10;
  d.severity = 0;
  s.diagnostics = &d;
  s.diagnosticCount = 1;
  Caret(4 * 13 + 12);  // the end of line 4
  Complete(" tail\nGHOSTROW\nGHOSTROW");
  Draw();
  Draw();
  ASSERT_EQ(s.inlineCompletion.ghostRows, 2);
  EditorPixels px(w, 640, 400, 1);
  px.Png("overlays_underline_and_ghost_rows.png");
  // The underline: red pixels under "beta" on more than one pixel row (a wave, not a line).
  const El* row = RowOf(1);
  int x0 = int(XOf(1, 6)), x1 = int(XOf(1, 10));
  ASSERT_GT(x1, x0);
  f32 advance = f32(x1 - x0) / 4;
  int rows = 0;
  for (int y = int(row->bounds.y + row->bounds.h / 2); y < int(row->bounds.y + row->bounds.h + 3); y++) {
    bool red = false;
    for (int x = x0; x < x1; x++) red |= EditorNear(px.Px(x, y), kErr, 60);
    rows += red;
  }
  EXPECT_GE(rows, 2) << "a wave spans several pixel rows";
  // The ghost rows: blue text drawn at half alpha, so no pixel reaches full blue.
  const El* line4 = RowOf(4);
  int y0 = int(line4->bounds.y + line4->bounds.h), y1 = int(line4->bounds.y + 3 * line4->bounds.h);
  int inked = 0, minRed = 255;
  for (int y = y0; y < y1; y++)
    for (int x = int(line4->bounds.x); x < int(line4->bounds.x + 8 * advance); x++) {
      Rgba p = px.Px(x, y);
      if (p.b > p.r + 40) inked++, minRed = std::min(minRed, int(p.r));
    }
  EXPECT_GT(inked, 30) << "the ghost text is drawn";
  EXPECT_GT(minRed, 90) << "at half alpha, never solid";
  EXPECT_FLOAT_EQ(RowOf(5)->bounds.y - line4->bounds.y, 3 * Lh());
  s.diagnostics = nullptr;
  s.diagnosticCount = 0;
}

}  // namespace
}  // namespace vorn
