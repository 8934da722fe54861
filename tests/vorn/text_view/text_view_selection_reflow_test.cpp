// A window selection inside text views across frames that lay the text out again: a width change
// keeps the same characters selected with the window points on them, appended text keeps it, and
// a selection over two views is cleared when either view's text is parsed anew.

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "vorn/base/exec.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/text_hit.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_state.h"
#include "vorn/text_view/window_selection_text.h"

namespace vorn {
namespace {

constexpr const char* kSrLong =
    "# Notes\n\nThe quick brown fox jumps over the lazy dog while the cat watches from the warm "
    "window sill and the bird sings somewhere far away in the old garden.\n\nSome **bold** text.";

struct SrViews {
  Entity<TextViewState> states[2];
  bool rawHtmlOff[2] = {};
  static El* Render(SrViews* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->Pad(8);
    for (int i = 0; i < 2; i++) {
      TextView* t = TextView::New(ctx, v->states[i])->Font(14);
      if (v->rawHtmlOff[i]) t->MarkdownRawHtml(false);
      root->Child(t->IntoEl());
    }
    return root;
  }
};

class SelectionReflowViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    views = EntityNew<SrViews>(app);
    V()->states[0] = TextViewState::Markdown(app, base::Str(kSrLong));
    V()->states[1] = TextViewState::Markdown(app, base::Str("Second *view* here."));
    w = TestWindowOpen(app, views.id, 600, 400, 1);
    ASSERT_NE(w, nullptr);
    Draw(600);
  }
  void TearDown() override { TestAppFree(app); }
  SrViews* V() { return EntityGet(app, views); }
  TextViewState* State(int i) { return EntityGet(app, V()->states[i]); }
  void Draw(int width) {
    w->redraw = true;
    HeadlessFrame f(w, width, 400);
  }
  // The offset of a text in the painted hits of a view (its first occurrence), and its hit.
  int OffsetOf(int view, const char* text, const TextHit** hit = nullptr) {
    for (const TextHit& h : w->paint.textHits) {
      if (h.owner != State(view)->self || !h.text.s) continue;
      size_t at = std::string(h.text.s, size_t(h.text.len)).find(text);
      if (at == std::string::npos) continue;
      if (hit) *hit = &h;
      return h.textStart + int(at);
    }
    return -1;
  }
  void Select(int anchor, int focus) {
    WindowSelection* s = WindowSelectionEnsure(w);
    s->anchor = anchor, s->focus = focus, s->hasText = true, s->present = true;
    for (const TextHit& h : w->paint.textHits)
      if (h.textStart <= anchor && anchor <= h.textStart + h.text.len) s->scopeKey = h.scope;
    WindowSelectionApply(w);
  }
  std::string Selected() {
    char buf[2048];
    return std::string(buf, size_t(WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)));
  }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<SrViews> views;
};

TEST_F(SelectionReflowViewTest, AWidthChangeKeepsTheSameCharactersSelectedAndThePointsOnThem) {
  int from = OffsetOf(0, "brown"), to = OffsetOf(0, "garden");
  ASSERT_GE(from, 0);
  ASSERT_GT(to, from);
  Select(from, to + 6);
  Draw(600);
  std::string before = Selected();
  ASSERT_EQ(before.rfind("brown", 0), 0u) << before;
  ASSERT_EQ(before.size() - before.rfind("garden"), 6u) << before;
  WindowSelection* s = w->selection;
  s->pointsValid = true;
  s->anchorPoint = s->focusPoint = base::PointF{-5, -5};
  // Narrow: the paragraph wraps onto more lines; the points follow the characters.
  Draw(220);
  Draw(220);
  ASSERT_TRUE(WindowSelectionHas(w));
  EXPECT_EQ(Selected(), before);
  const TextHit* garden = nullptr;
  int at = OffsetOf(0, "garden", &garden);
  ASSERT_NE(garden, nullptr);
  EXPECT_EQ(s->focus, at + 6);
  Bounds caret = TextHitCaretBounds(&w->paint, garden, at + 6 - garden->textStart, true);
  EXPECT_FLOAT_EQ(s->focusPoint.x, caret.x);
  EXPECT_GE(s->focusPoint.y, caret.y);
  EXPECT_LE(s->focusPoint.y, caret.y + caret.h);
  EXPECT_GT(s->anchorPoint.x, 0);
  // And back.
  Draw(600);
  EXPECT_EQ(Selected(), before);
}

TEST_F(SelectionReflowViewTest, AppendedTextKeepsTheSelection) {
  int from = OffsetOf(0, "quick"), to = OffsetOf(0, "lazy");
  Select(from, to + 4);
  Draw(600);
  std::string before = Selected();
  ASSERT_FALSE(before.empty());
  u64 required = State(0)->required_generation;
  State(0)->PushStr(base::Str("\n\nAn appended paragraph that is long enough to matter."), app, w);
  ASSERT_TRUE(ExecWaitIdle(20000));
  TestRunUntilParked(app);
  Draw(600);
  Draw(600);
  EXPECT_EQ(State(0)->required_generation, required);
  EXPECT_GE(OffsetOf(0, "An appended"), 0);
  ASSERT_TRUE(WindowSelectionHas(w));
  EXPECT_EQ(Selected(), before);
}

// The text of either view parsed anew (here by a change of its parser configuration, which no
// input reports) ends a selection that runs across both; one inside the other view is kept.
TEST_F(SelectionReflowViewTest, ASelectionOverTwoViewsIsClearedWhenEitherTextIsParsedAnew) {
  struct Case {
    int anchorView, focusView, replaced;
    bool cleared;
  } cases[] = {{0, 1, 0, true}, {0, 1, 1, true}, {0, 0, 1, false}};
  for (const Case& c : cases) {
    V()->rawHtmlOff[0] = V()->rawHtmlOff[1] = false;
    Draw(600);
    ASSERT_TRUE(ExecWaitIdle(20000));
    TestRunUntilParked(app);
    Draw(600);
    int a = OffsetOf(c.anchorView, c.anchorView == 0 ? "quick" : "Second");
    int f = OffsetOf(c.focusView, c.focusView == 0 ? "garden" : "here");
    ASSERT_GE(a, 0);
    ASSERT_GT(f, a);
    Select(a, f + 4);
    Draw(600);
    ASSERT_TRUE(WindowSelectionHas(w)) << (&c - cases);
    u64 required = State(c.replaced)->required_generation;
    V()->rawHtmlOff[c.replaced] = true;
    Draw(600);
    ASSERT_GT(State(c.replaced)->required_generation, required);
    EXPECT_EQ(WindowSelectionHas(w), !c.cleared) << (&c - cases);
    WindowSelectionClear(w);
  }
}

}  // namespace
}  // namespace vorn
