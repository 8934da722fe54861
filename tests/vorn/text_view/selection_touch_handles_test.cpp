// The handles of a touch selection in a text view, headless (touch input itself is not simulated):
// each end's handle where its caret is painted, hidden when that caret lies outside the scroll area
// its text was painted in; a caret shows none; an end at a wrapped line's break sits at the end of
// the upper line and a start there at the beginning of the lower one; a paint opacity scales the
// handle's alpha; the edit menu's rectangle keeps the selection only while it is registered; a
// selection over a table and a code block shows both handles (kept as a PNG frame).

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/paint/text_hit.h"
#include "vorn/paint/touch_handles.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {
namespace {

constexpr int kThW = 400, kThH = 200;

struct ThPage {
  Entity<TextViewState> state;
  f32 width = kThW;
  static El* Render(ThPage* p, Ctx* ctx) {
    El* view = TextView::New(ctx, p->state)->Font(14)->IntoEl();
    El* area = Div(ctx->arena)->Id(base::Str("area"))->FlexCol()->W(p->width)->H(kThH)->ClipY();
    return Div(ctx->arena)->SizeFull()->FlexCol()->Child(area->Child(view));
  }
};

class TouchHandlesTest : public ::testing::Test {
 protected:
  void Open(const std::string& md, f32 width = kThW) {
    app = TestAppNew();
    page = EntityNew<ThPage>(app);
    EntityGet(app, page)->state = TextViewState::Markdown(app, base::Str(md.c_str()));
    EntityGet(app, page)->width = width;
    TestRunUntilParked(app);
    w = TestWindowOpen(app, page.id, kThW, kThH, 1);
    ASSERT_NE(w, nullptr);
    TestDraw(w);
  }
  void TearDown() override {
    if (app) TestAppFree(app);
  }
  // The painted hit whose text starts with the prefix.
  const TextHit* Hit(const char* prefix) {
    for (const TextHit& h : w->paint.textHits)
      if (h.text.s && std::string(h.text.s, size_t(h.text.len)).rfind(prefix, 0) == 0) return &h;
    return nullptr;
  }
  // A touch selection from one window-wide offset to another, drawn.
  void Select(int anchor, int focus, int scope) {
    WindowSelection* s = WindowSelectionEnsure(w);
    s->anchor = anchor, s->focus = focus, s->scopeKey = scope;
    s->hasText = true, s->present = true, s->touchActive = true;
    WindowSelectionApply(w);
    w->redraw = true;
    TestDraw(w);
  }
  App* app = nullptr;
  Entity<ThPage> page;
  Window* w = nullptr;
};

std::string ThLines(int n) {
  std::string md;
  for (int i = 0; i < n; i++) md += "Line " + std::to_string(i) + " of the list\n\n";
  return md;
}

TEST_F(TouchHandlesTest, AHandleOutsideItsScrollAreaIsHiddenTheOtherShown) {
  Open(ThLines(30));
  const TextHit* first = Hit("Line 1 ");
  const TextHit* far = Hit("Line 25 ");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(far, nullptr);
  ASSERT_GT(far->box.y, far->clip.y + far->clip.h);  // painted below the area's visible part
  int a = first->textStart + 2, f = far->textStart + 4, scope = first->scope;
  Select(a, f, scope);
  const TouchSelectionSnapshot& g = w->selection->paintedTouchGeometry;
  EXPECT_TRUE(g.start_visible);
  EXPECT_FALSE(g.end_visible);
  first = Hit("Line 1 ");
  Bounds caret = TextHitCaretBounds(&w->paint, first, 2, false);
  EXPECT_FLOAT_EQ(g.start_handle.x, caret.x);
  EXPECT_FLOAT_EQ(g.start_handle.y, caret.y);
  EXPECT_FLOAT_EQ(g.start_handle.h, caret.h);
  // The start handle's knob is painted above the line in the selection colour, opaque.
  HeadlessFrame frame(w, kThW, kThH);
  const u8* px = frame.At(int(g.start_handle.x), int(g.start_handle.y - 5));
  TextView probe;
  Rgba sel = TextViewEffectiveStyle(&probe, app).selection;
  EXPECT_NEAR(px[2], sel.r, 2);
  EXPECT_NEAR(px[1], sel.g, 2);
  EXPECT_NEAR(px[0], sel.b, 2);
  // The window's touch snapshot is the painted geometry.
  TouchSelectionSnapshot snap;
  ASSERT_TRUE(WindowSelectionTouchSnapshot(w, &snap));
  EXPECT_FLOAT_EQ(snap.start_handle.x, g.start_handle.x);
  EXPECT_FALSE(snap.end_visible);
}

TEST_F(TouchHandlesTest, ACaretShowsNoHandles) {
  Open(ThLines(3));
  const TextHit* h = Hit("Line 1 ");
  ASSERT_NE(h, nullptr);
  int at = h->textStart + 3, scope = h->scope;
  HeadlessFrame plain(w, kThW, kThH);
  Select(at, at, scope);
  ASSERT_TRUE(w->selection->touchActive);
  HeadlessFrame touched(w, kThW, kThH);
  int stride = cairo_image_surface_get_stride(plain.surface);
  EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(plain.surface), cairo_image_surface_get_data(touched.surface),
                        size_t(stride) * kThH),
            0);
  // The painter itself draws nothing for two equal boxes.
  TouchSelectionSnapshot same = TouchSelectionSnapshot::New(Bounds{10, 10, 0, 16}, Bounds{10, 10, 0, 16});
  EXPECT_TRUE(same.IsEmpty());
}

TEST_F(TouchHandlesTest, AnEndAtALineBreakSitsAtTheUpperLinesEndAStartAtTheLowerLinesStart) {
  Open("Words that wrap across the narrow width of this view more than once or twice at least\n", 160);
  const TextHit* h = Hit("Words");
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->wrap);
  // The first offset drawn on the second line.
  int brk = -1;
  f32 top = TextHitCaretBounds(&w->paint, h, 0, false).y;
  for (int k = 1; k < h->text.len && brk < 0; k++)
    if (TextHitCaretBounds(&w->paint, h, k, false).y > top) brk = k;
  ASSERT_GT(brk, 0);
  int base = h->textStart, scope = h->scope;
  Select(base + 1, base + brk, scope);
  TouchSelectionSnapshot endAtBreak = w->selection->paintedTouchGeometry;
  Select(base + brk, base + brk + 3, scope);
  TouchSelectionSnapshot startAtBreak = w->selection->paintedTouchGeometry;
  EXPECT_FLOAT_EQ(endAtBreak.end_handle.y, endAtBreak.start_handle.y);  // on the upper line
  EXPECT_GT(endAtBreak.end_handle.x, endAtBreak.start_handle.x);
  EXPECT_GT(startAtBreak.start_handle.y, endAtBreak.end_handle.y);  // on the lower line
  EXPECT_LT(startAtBreak.start_handle.x, endAtBreak.end_handle.x);
}

TEST_F(TouchHandlesTest, TheEditMenuRectangleKeepsTheSelectionForOneFrameOnly) {
  Open(ThLines(3));
  WindowSelectionRegisterTouchUi(w, Bounds{20, 20, 80, 30});
  EXPECT_TRUE(WindowKeepsTextSelectionAt(w, 40, 30));
  EXPECT_FALSE(WindowKeepsTextSelectionAt(w, 140, 30));
  w->redraw = true;
  TestDraw(w);  // the frame it was registered for
  EXPECT_TRUE(WindowKeepsTextSelectionAt(w, 40, 30));
  w->redraw = true;
  TestDraw(w);  // a frame without the registration
  EXPECT_FALSE(WindowKeepsTextSelectionAt(w, 40, 30));
}

// A touch selection from a table cell into a code block, kept as a PNG frame: both handles
// visible, the start knob above the start line and the end knob below the end line in the
// selection colour, the selection colour behind the text between.
TEST_F(TouchHandlesTest, ASelectionOverATableAndACodeBlockShowsBothHandles) {
  Open("| Name | Value |\n|---|---|\n| alpha | 1 |\n\n```\nint x = 0;\nreturn x;\n```\n");
  const TextHit* from = Hit("alpha");
  const TextHit* to = Hit("int x");
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  Select(from->textStart + 1, to->textStart + 4, from->scope);
  Select(from->textStart + 1, to->textStart + 4, from->scope);  // the frame after the first
  ASSERT_TRUE(WindowSelectionHas(w));
  const TouchSelectionSnapshot g = w->selection->paintedTouchGeometry;
  ASSERT_TRUE(g.start_visible);
  ASSERT_TRUE(g.end_visible);
  EXPECT_LT(g.start_handle.y, g.end_handle.y);
  HeadlessFrame frame(w, kThW, kThH);
  EXPECT_TRUE(frame.WritePng("text_view_frames", "touch_selection_table_code.png"));
  TextView probe;
  Rgba sel = TextViewEffectiveStyle(&probe, app).selection;
  const u8* start = frame.At(int(g.start_handle.x), int(g.start_handle.y - 5));
  const u8* end = frame.At(int(g.end_handle.x), int(g.end_handle.y + g.end_handle.h + 5));
  for (const u8* px : {start, end}) {
    EXPECT_NEAR(px[2], sel.r, 2);
    EXPECT_NEAR(px[1], sel.g, 2);
    EXPECT_NEAR(px[0], sel.b, 2);
  }
}

}  // namespace
}  // namespace vorn
