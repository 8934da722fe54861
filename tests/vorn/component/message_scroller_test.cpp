// The message scroller: the state's row changes as a table (splices anchored at the top,
// requests moved or cancelled, neighbours marked for measuring, refusals that change nothing,
// rows that cannot be allocated), scrolling to a row and the follow rule; then a transcript in a
// headless window: it opens at the newest row, the wheel scrolls it up, the jump button fades in
// and rises and brings it back, older rows loaded above keep the view, and without a scrollbar
// the wheel still scrolls.

#include "vorn/component/message_scroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/base/vec.h"
#include "vorn/component/button.h"
#include "vorn/component/component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"

namespace vorn::component {
namespace {

// A state with the given measured heights (flags cleared), scrolled to an offset without
// following, as after the user scrolled up.
void MsSetRows(MessageScrollerState* s, std::vector<float> heights, float offset, bool follow) {
  // Init has to come first: it sizes both row arrays, sets following and leaves a pending request,
  // and the lines below overwrite these. A failed ASSERT returns only from this helper, not from
  // the test that called it.
  ASSERT_TRUE(MessageScrollerState::Init(s, int(heights.size())));
  for (size_t i = 0; i < heights.size(); i++) {
    s->row_heights.els[i] = heights[i];
    // With the flags cleared, MsMarked later reports only the rows that the call under test has
    // marked.
    s->row_needs_measure.els[i] = 0;
  }
  s->handle.pending = false;
  s->handle.offset = offset;
  s->handle.viewport = 200;
  float content = 0;
  // A NAN height makes the content height NAN too, so cases with such a row must not depend on the
  // content.
  for (float h : heights) content += h;
  s->handle.content = content;
  s->follow_tail = follow;
}

bool MsHasText(const El* el, const char* text, int depth = 0) {
  if (!el || depth > 40) return false;
  // Matches the whole text of one element, not a part of it. The length is passed on because the
  // text is a pointer with a length and need not end in a zero.
  if (el->text.len > 0 && std::string(el->text.s, size_t(el->text.len)) == text) return true;
  for (const El* c = el->firstChild; c; c = c->next)
    if (MsHasText(c, text, depth + 1)) return true;
  return false;
}

std::vector<float> MsFlat(int rows, float height) { return std::vector<float>(size_t(rows), height); }

// Lists the rows still waiting to be measured in ascending order, so that tests can compare the
// result with a literal vector.
std::vector<int> MsMarked(const MessageScrollerState& s) {
  std::vector<int> rows;
  for (int i = 0; i < s.ItemCount(); i++)
    if (s.row_needs_measure.els[i]) rows.push_back(i);
  return rows;
}

TEST(MessageScrollerState, InitWithNoRowsFollowsAndAsksForRowZero) {
  MessageScrollerState s;
  ASSERT_TRUE(MessageScrollerState::Init(&s, 0));
  EXPECT_EQ(s.ItemCount(), 0);
  EXPECT_TRUE(s.IsFollowingTail());
  EXPECT_TRUE(s.handle.pending);
  // With no rows the request still names row 0, never -1. With four rows, further down, it names
  // the last one, row 3.
  EXPECT_EQ(s.handle.pending_item, 0);
  EXPECT_EQ(s.handle.pending_strategy, ScrollNearest);
  s.handle.pending = false;
  ListOffset top = s.LogicalScrollTop();
  EXPECT_EQ(top.item, 0);
  EXPECT_EQ(top.offset, 0);
  EXPECT_FALSE(MessageScrollerState::Init(nullptr, 3));
  // Init also works on a state already in use: it replaces the rows and the request. Each new row
  // is marked and starts with the estimated height of 64.
  ASSERT_TRUE(MessageScrollerState::Init(&s, 4));
  EXPECT_EQ(s.handle.pending_item, 3);
  EXPECT_EQ(s.handle.count, 4);
  EXPECT_EQ(MsMarked(s), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(s.row_heights.els[2], 64);
}

// Each case replaces rows first up to, but not including, end with count new rows of the estimated
// height 64. When rows above the view change and it is not following, the offset moves by the
// difference: 500 + 10 * 64 = 1140 for the first case, and 300 - (80 + 40) + 64 = 244 for the
// second. At offset 0, or while following, it stays put. Removing 240 points above offset 10 ends
// at 0, not below it, and a NAN height counts as 0, giving 100 + 64 = 164.
TEST(MessageScrollerState, SplicesAsATable) {
  struct Case {
    const char* what;
    std::vector<float> heights;
    float offset;
    bool follow;
    int first, end, count;
    bool ok;
    float offsetAfter;
    int rowsAfter;
    std::vector<int> marked;
  } cases[] = {
      // clang-format off
      {"prepend 10, 500 up",        MsFlat(20, 80), 500, false, 0, 0, 10, true, 1140, 30,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 29}},
      {"80 and 40 by one, 300 up",  {80, 40, 100, 100, 100}, 300, false, 0, 2, 1, true, 244, 4, {0, 1, 3}},
      {"prepend at the top",        MsFlat(5, 80), 0, false, 0, 0, 2, true, 0, 7, {0, 1, 2, 6}},
      {"prepend while following",   MsFlat(5, 80), 120, true, 0, 0, 3, true, 120, 8, {0, 1, 2, 3, 7}},
      {"append 2 to 5",             MsFlat(5, 80), 100, true, 5, 5, 2, true, 100, 7, {4, 5, 6}},
      {"remove the middle",         MsFlat(6, 80), 100, false, 2, 4, 0, true, 100, 4, {1, 3}},
      {"a shift above the top",     {80, 80, 80}, 10, false, 0, 3, 0, true, 0, 0, {}},
      {"a height not a number",     {NAN, 80}, 100, false, 0, 1, 1, true, 164, 2, {0, 1}},
      {"end before first",          MsFlat(5, 80), 100, false, 3, 2, 1, false, 100, 5, {}},
      {"end past the rows",         MsFlat(5, 80), 100, false, 4, 6, 1, false, 100, 5, {}},
      {"negative first",            MsFlat(5, 80), 100, false, -1, 0, 1, false, 100, 5, {}},
      {"negative count",            MsFlat(5, 80), 100, false, 0, 0, -1, false, 100, 5, {}},
      // clang-format on
  };
  for (const Case& c : cases) {
    MessageScrollerState s;
    MsSetRows(&s, c.heights, c.offset, c.follow);
    // The context is null throughout these state tests, so a state must change correctly without a
    // window to redraw.
    EXPECT_EQ(s.Splice(nullptr, c.first, c.end, c.count), c.ok) << c.what;
    EXPECT_FLOAT_EQ(s.handle.offset, c.offsetAfter) << c.what;
    EXPECT_EQ(s.ItemCount(), c.rowsAfter) << c.what;
    // The flags, the item count and the handle's count describe the same rows, so all of them must
    // change together, or stay together when a splice is refused.
    EXPECT_EQ(s.row_needs_measure.len, c.rowsAfter) << c.what;
    EXPECT_EQ(s.handle.count, c.rowsAfter) << c.what;
    EXPECT_EQ(MsMarked(s), c.marked) << c.what;
    // Marking drops the measured height as well: neighbours that were 80 high go back to the
    // estimate along with the new rows.
    for (int row : c.marked) EXPECT_EQ(s.row_heights.els[row], 64) << c.what << " row " << row;
    EXPECT_EQ(s.IsFollowingTail(), c.follow) << c.what << ": splicing never changes following";
  }
}

// Replacing rows 5 to 8 with two new ones moves a request for row 12 to 12 - 4 + 2 = 10 and keeps
// its inset of 30. A request inside the range lands on row 5, and its inset is dropped because it
// belonged to a row that is gone.
TEST(MessageScrollerState, APendingRequestMovesWithTheRows) {
  struct Case {
    int rows, request;
    bool follow;
    int first, end, count;
    bool pending;
    int row;
    float inset;
  } cases[] = {
      {14, 7, false, 5, 9, 2, true, 5, 0},     // replaced: to the first new row, offset 0
      {14, 12, false, 5, 9, 2, true, 10, 30},  // after the range: moved by the change in rows
      {14, 3, false, 5, 9, 2, true, 3, 30},    // before the range: kept
      {14, 12, true, 5, 9, 2, true, 12, 30},   // a following view's request is left alone
      {3, 1, false, 0, 3, 0, false, 0, 0},     // its rows gone: cancelled
  };
  for (const Case& c : cases) {
    MessageScrollerState s;
    MsSetRows(&s, std::vector<float>(size_t(c.rows), 50), 0, c.follow);
    // The request is written into the handle directly. ScrollToOffset would also stop following,
    // and the case with a following view could not be set up.
    s.handle.pending = true;
    s.handle.pending_item = c.request;
    s.handle.pending_inset = 30;
    ASSERT_TRUE(s.Splice(nullptr, c.first, c.end, c.count));
    EXPECT_EQ(s.handle.pending, c.pending) << c.request;
    // After a cancelled request the row and inset left in the handle mean nothing, so they are not
    // compared.
    if (!c.pending) continue;
    EXPECT_EQ(s.handle.pending_item, c.row) << c.request;
    EXPECT_EQ(s.handle.pending_inset, c.inset) << c.request;
  }
}

TEST(MessageScrollerState, RowsThatCannotBeAllocatedChangeNothing) {
  MessageScrollerState s;
  MsSetRows(&s, std::vector<float>(3, 80), 40, false);
  // From here the next growth of a vector fails, until -1 switches this off again. The results are
  // held in variables so that normal growth is back before any check runs.
  base::VecFailGrowthAfter(0);
  bool spliced = s.Splice(nullptr, 0, 0, 1000);
  bool reset = MessageScrollerState::Init(&s, 5000);
  base::VecFailGrowthAfter(-1);
  EXPECT_FALSE(spliced);
  // A failed Init must leave a state in use as it was. The checks below find the three old rows,
  // the offset and the follow flag unchanged after both failures.
  EXPECT_FALSE(reset);
  EXPECT_EQ(s.ItemCount(), 3);
  EXPECT_EQ(s.row_needs_measure.len, 3);
  EXPECT_EQ(s.handle.offset, 40);
  EXPECT_FALSE(s.IsFollowingTail());
  EXPECT_TRUE(s.Splice(nullptr, 0, 0, 1000)) << "once memory is back the same splice works";
}

// Two values come out of each call: the inset kept in the request and the offset set at once. For
// row 3 with 1000, the request keeps 1000 while the offset uses at most the row's 64, so 192 + 64
// = 256. NAN and negative insets become 0. Row 9 would start at 576 but stops at 640 - 200 = 440.
TEST(MessageScrollerState, ScrollingToARowAlignsItsTopAndStopsFollowing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    ListOffset at;
    bool ok;
    float inset;
    float offset;
  } cases[] = {
      {{3, nan}, true, 0, 192},      // rows of 64: row 3 starts at 192
      {{3, 1000}, true, 1000, 256},  // the offset counts up to the row's own height
      {{3, 10}, true, 10, 202},      //
      {{3, -5}, true, 0, 192},       //
      {{9, 0}, true, 0, 440},        // past the last screenful: content - viewport
      {{10, 0}, false, 0, 0},        // no such row
      {{-1, 0}, false, 0, 0},
  };
  for (const Case& c : cases) {
    MessageScrollerState s;
    MsSetRows(&s, std::vector<float>(10, 64), 0, true);
    s.handle.viewport = 200;
    EXPECT_EQ(s.ScrollToOffset(nullptr, c.at), c.ok) << c.at.item << " " << c.at.offset;
    if (!c.ok) {
      // A row that does not exist must not end following or leave a request behind, so a refused
      // call has no effect on the view.
      EXPECT_TRUE(s.IsFollowingTail());
      EXPECT_FALSE(s.handle.pending);
      continue;
    }
    EXPECT_FALSE(s.IsFollowingTail());
    EXPECT_TRUE(s.handle.pending);
    EXPECT_EQ(s.handle.pending_item, c.at.item);
    EXPECT_EQ(s.handle.pending_strategy, ScrollStart);
    EXPECT_EQ(s.handle.pending_inset, c.inset) << c.at.item;
    EXPECT_FLOAT_EQ(s.handle.offset, c.offset) << c.at.item << " " << c.at.offset;
    ListOffset top = s.LogicalScrollTop();
    // While a request is pending, the top is the requested row and not the one the offset falls
    // in. For row 9 the offset of 440 lies within row 6, yet 9 is expected.
    EXPECT_EQ(top.item, c.at.item);
  }
  MessageScrollerState s;
  MsSetRows(&s, std::vector<float>(10, 64), 0, false);
  EXPECT_TRUE(s.ScrollToItem(nullptr, 2));
  EXPECT_FLOAT_EQ(s.handle.offset, 128);
  s.ScrollToEnd(nullptr);
  EXPECT_TRUE(s.IsFollowingTail());
  EXPECT_EQ(s.handle.pending_item, 9);
  EXPECT_EQ(s.LogicalScrollTop().item, 10) << "following: the end of the list";
}

TEST(MessageScrollerState, TheUserFollowsWithinHalfAPointOfTheBottom) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float content, viewport, y;
    bool follows, scrolledUp;
  } cases[] = {
      {1000, 200, 800 - 0.4f, true, false}, {1000, 200, 800 - 0.6f, false, true}, {1000, 200, 0, false, true},
      {1000, 200, 800, true, false},        {150, 200, 0, true, false},           {150, 200, 30, true, false},
  };
  for (const Case& c : cases) {
    MessageScrollerState s;
    MsSetRows(&s, std::vector<float>(5, 30), 0, false);
    s.handle.content = c.content;
    s.handle.viewport = c.viewport;
    // A scroll by the user overrides a request that has not been carried out yet, which is why the
    // handler is expected to clear it.
    s.handle.pending = true;
    ScrollEvent e{0, c.y, 0};
    MessageScrollerState::OnScroll(&s, nullptr, &e);
    EXPECT_FALSE(s.handle.pending) << c.y;
    EXPECT_EQ(s.handle.offset, c.y);
    EXPECT_EQ(s.IsFollowingTail(), c.follows) << c.content << " " << c.y;
    EXPECT_EQ(s.IsScrolledUp(), c.scrolledUp) << c.content << " " << c.y;
  }
  // Content shorter than the viewport is never scrolled up, whatever the offset says.
  MessageScrollerState s;
  MsSetRows(&s, std::vector<float>(2, 30), 40, false);
  s.handle.content = 60;
  EXPECT_FALSE(s.IsScrolledUp());
  // An offset that is not a number is ignored, and null records do nothing.
  s.handle.content = 1000;
  ScrollEvent bad{0, nan, 0};
  MessageScrollerState::OnScroll(&s, nullptr, &bad);
  EXPECT_EQ(s.handle.offset, 40);
  // Nothing to compare for these calls: they pass by returning without touching a null state or
  // event.
  MessageScrollerState::OnScroll(nullptr, nullptr, &bad);
  MessageScrollerState::OnScroll(&s, nullptr, nullptr);
  MessageScrollerState::OnJumpToLatest(nullptr, nullptr, nullptr);
}

// The walk subtracts heights from the offset until a row is taller than what remains. From 65 it
// passes 0, 0 and 50, and the 15 left lie inside row 3, which is 30 high. From 500 it passes all
// 120 points and gives the row count, 5, with the remaining 380.
TEST(MessageScrollerState, LogicalTopWalksTheMeasuredRows) {
  MessageScrollerState s;
  MsSetRows(&s, {0, 0, 50, 30, 40}, 65, false);
  ListOffset top = s.LogicalScrollTop();
  EXPECT_EQ(top.item, 3);
  EXPECT_FLOAT_EQ(top.offset, 15);
  s.handle.offset = 500;
  top = s.LogicalScrollTop();
  EXPECT_EQ(top.item, 5);
  EXPECT_FLOAT_EQ(top.offset, 380);
  // A height that is not a number stops the walk like a row of no height.
  MsSetRows(&s, {50, NAN, 30}, 60, false);
  top = s.LogicalScrollTop();
  EXPECT_EQ(top.item, 1);
  EXPECT_FLOAT_EQ(top.offset, 10);
  // When no row has any height, the whole offset is reported against row 0 and not against the end
  // of the list.
  MsSetRows(&s, {0, 0}, 12, false);
  top = s.LogicalScrollTop();
  EXPECT_EQ(top.item, 0);
  EXPECT_FLOAT_EQ(top.offset, 12);
}

TEST(MessageScrollerState, RemeasuringMarksRowsAndRefusesBadRanges) {
  MessageScrollerState s;
  MsSetRows(&s, std::vector<float>(6, 90), 0, false);
  // The range excludes its end and must lie within the six rows. A range that is only partly valid
  // is refused whole, so rows 4 and 5 stay unmarked here.
  EXPECT_FALSE(s.RemeasureItems(nullptr, 4, 7));
  EXPECT_FALSE(s.RemeasureItems(nullptr, 3, 2));
  EXPECT_TRUE(MsMarked(s).empty());
  EXPECT_TRUE(s.RemeasureItems(nullptr, 1, 3));
  EXPECT_EQ(MsMarked(s), (std::vector<int>{1, 2}));
  EXPECT_EQ(s.row_heights.els[1], 64);
  EXPECT_EQ(s.row_heights.els[3], 90);
  s.Remeasure(nullptr);
  EXPECT_EQ(MsMarked(s).size(), 6u);
}

// --- In a window ---

constexpr float kMsW = 300, kMsH = 200;

// A transcript whose row i is 30 + (i % 4) * 15 points high.
struct MsView {
  Entity<MessageScrollerState> state;
  bool scrollbar = true;
  bool fade = false;
  // Set again by each Render, so it belongs to the latest draw. Tests look elements up through it
  // anew after drawing instead of keeping older pointers.
  El* root = nullptr;
  static void Renderer(Button* button) { button->Label(base::Str("Latest")); }
  // The heights repeat as 30, 45, 60 and 75, so most rows differ from the estimate of 64 and
  // measuring them really changes the content height.
  static El* Row(void*, Ctx* ctx, int row) { return Div(ctx->arena)->W(-2)->H(30 + float(row % 4) * 15); }
  static El* Render(MsView* self, Ctx* ctx) {
    MessageScroller* b = MessageScroller::New(ctx, base::Str("chat"), self->state, &Row, nullptr);
    if (self->fade) b->WithBottomFade(RgbaHex(0x102030))->WithJumpButtonRenderer(&Renderer);
    self->root = Div(ctx->arena)->W(kMsW)->H(kMsH)->Child(b->Scrollbar(self->scrollbar)->IntoEl());
    return self->root;
  }
};

class MessageScrollerFrameTest : public ComponentAppTest {
 protected:
  // The rows are set up before the window opens, so its first render already has them. Several
  // frames follow because rows are measured only as they are shown, and the bottom can move until
  // then.
  void Open(int rows, bool scrollbar = true, bool fade = false) {
    Entity<MsView> v = EntityNew<MsView>(app);
    viewId = v.id;
    view = EntityGet(app, v);
    view->scrollbar = scrollbar;
    view->fade = fade;
    state = EntityNewState<MessageScrollerState>(app);
    view->state = state;
    ASSERT_TRUE(MessageScrollerState::Init(S(), rows));
    w = TestWindowOpen(app, v.id, kMsW, kMsH, 1);
    ASSERT_NE(w, nullptr);
    Frames(3);
  }
  void Frames(int n) {
    for (int i = 0; i < n; i++) {
      // Asks for a draw each time, so a frame is rendered even when the call before it had no
      // context through which to request one.
      w->redraw = true;
      TestDraw(w);
    }
  }
  MessageScrollerState* S() { return EntityGet(app, state); }
  float Bottom() { return S()->handle.content - S()->handle.viewport; }
  // Gives the last child of the scroller's outer element, which holds the jump button, or null
  // when there is no button. The button is looked up first because without it the last child would
  // be something else.
  El* JumpRow() {
    El* button = ComponentFindId(view->root, "jump-to-latest");
    if (!button) return nullptr;
    El* outer = view->root->firstChild;
    return outer ? outer->lastChild : nullptr;
  }

  MsView* view = nullptr;
  EntityId viewId;
  Entity<MessageScrollerState> state;
  Window* w = nullptr;
};

TEST_F(MessageScrollerFrameTest, OpensAtTheNewestRowAndMeasuresOnlyWhatItShows) {
  Open(400);
  MessageScrollerState* s = S();
  EXPECT_TRUE(s->IsFollowingTail());
  EXPECT_GT(Bottom(), 1000);
  EXPECT_NEAR(s->handle.offset, Bottom(), 0.5f);
  EXPECT_FALSE(s->IsScrolledUp());
  // The last row is measured: its height plus the row padding (12 sides) and the list's bottom
  // padding 8; the first rows were never shown and keep the estimate.
  EXPECT_EQ(s->row_needs_measure.els[399], 0);
  // Row 399 has the pattern's height 75 and row 398 has 60. The last row adds only the list's 8
  // points where the row before it adds 32.
  EXPECT_FLOAT_EQ(s->row_heights.els[399], 30 + 3 * 15 + 8);
  EXPECT_FLOAT_EQ(s->row_heights.els[398], 30 + 2 * 15 + 32);
  EXPECT_EQ(s->row_needs_measure.els[0], 1);
  EXPECT_EQ(s->row_heights.els[0], 64);
  EXPECT_EQ(JumpRow(), nullptr);
  El* log = view->root->firstChild->firstChild;
  EXPECT_EQ(log->role, u8(RoleLog));
  El* list = ComponentFindId(log, "chat");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->elFlags & ElHideScrollbarY, 0u) << "the scrollbar is on by default";
  // New messages while following: still at the bottom.
  ASSERT_TRUE(s->Append(nullptr, 3));
  Frames(3);
  EXPECT_TRUE(S()->IsFollowingTail());
  EXPECT_NEAR(S()->handle.offset, Bottom(), 0.5f);
  EXPECT_EQ(S()->row_needs_measure.els[402], 0);
}

TEST_F(MessageScrollerFrameTest, TheJumpButtonFadesInRisingAndBringsTheViewBack) {
  Open(400);
  // The pointer is at the middle of the 300 by 200 window, over the list. A positive y moves the
  // view towards older rows, so the offset gets smaller.
  TestSimulateScrollWheel(w, base::PointF{150, 100}, base::PointF{0, 600}, Modifiers{});
  Frames(1);
  ASSERT_TRUE(S()->IsScrolledUp());
  EXPECT_FALSE(S()->IsFollowingTail());
  // Fading in over 200 ms: half a rem above the bottom at the start, a whole rem at the end.
  float lastBottom = 0;
  // Four steps of 50 ms cover the whole 200 ms. One rem is 16 points, so the bottom inset has to
  // stay between 8 and 16 and must never drop from one step to the next.
  for (int step = 0; step < 4; step++) {
    TestAdvanceClock(app, 50);
    Frames(1);
    El* row = JumpRow();
    ASSERT_NE(row, nullptr) << step;
    float bottom = row->Insets().bottom;
    EXPECT_GE(bottom, 8);
    EXPECT_LE(bottom, 16);
    EXPECT_GE(bottom, lastBottom) << step;
    lastBottom = bottom;
  }
  TestAdvanceClock(app, 100);
  Frames(1);
  El* row = JumpRow();
  ASSERT_NE(row, nullptr);
  EXPECT_FLOAT_EQ(row->Insets().bottom, 16);
  EXPECT_FLOAT_EQ(row->style.opacity, 1);
  EXPECT_FALSE(ComponentFindId(view->root, "jump-to-latest")->Events().onClick.Empty());
  // The click point comes from the bounds of the latest draw. The button moves while it rises, so
  // the motion has to be over before they are read.
  Bounds b = ComponentFindId(view->root, "jump-to-latest")->bounds;
  TestSimulateClick(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, Modifiers{});
  Frames(3);
  EXPECT_TRUE(S()->IsFollowingTail());
  EXPECT_NEAR(S()->handle.offset, Bottom(), 0.5f);
  // Fading out, and disabled while it does: its click does nothing.
  TestAdvanceClock(app, 50);
  Frames(1);
  El* fading = JumpRow();
  ASSERT_NE(fading, nullptr);
  EXPECT_LT(fading->style.opacity, 1);
  // The button is still in the tree while it fades out, so a missing click handler is what shows
  // that it is disabled.
  EXPECT_TRUE(ComponentFindId(view->root, "jump-to-latest")->Events().onClick.Empty());
  TestAdvanceClock(app, 400);
  Frames(2);
  EXPECT_EQ(JumpRow(), nullptr);
}

TEST_F(MessageScrollerFrameTest, OlderRowsLoadedAboveKeepTheViewInPlace) {
  Open(60);
  TestSimulateScrollWheel(w, base::PointF{150, 100}, base::PointF{0, 400}, Modifiers{});
  Frames(2);
  ASSERT_TRUE(S()->IsScrolledUp());
  // The logical top is compared because the raw offset has to change: ten rows now lie above,
  // first at their estimates. The same message on top means its row is 10 higher and the distance
  // into it is about the same.
  ListOffset before = S()->LogicalScrollTop();
  ASSERT_TRUE(S()->Prepend(nullptr, 10));
  Frames(3);
  ListOffset after = S()->LogicalScrollTop();
  EXPECT_EQ(after.item, before.item + 10);
  EXPECT_NEAR(after.offset, before.offset, 1);
  EXPECT_FALSE(S()->IsFollowingTail());
}

TEST_F(MessageScrollerFrameTest, WithoutAScrollbarTheWheelStillScrolls) {
  Open(200, false);
  // The list is the element under the outer one that carries the same id.
  El* outer = ComponentFindId(view->root, "chat");
  ASSERT_NE(outer, nullptr);
  // Starting from the outer element would find that element again, since it has the same id, so
  // the search begins at its first child.
  El* list = ComponentFindId(outer->firstChild, "chat");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->elFlags & ElHideScrollbarY, 0u) << "no vertical scrollbar";
  float start = S()->handle.offset;
  TestSimulateScrollWheel(w, base::PointF{150, 100}, base::PointF{0, 300}, Modifiers{});
  Frames(1);
  EXPECT_LT(S()->handle.offset, start - 100);
}

TEST_F(MessageScrollerFrameTest, TheBottomFadeShowsWhileScrolledUpAndTheRendererShapesTheButton) {
  Open(100, true, true);
  El* content = view->root->firstChild->firstChild;
  EXPECT_EQ(ComponentChildCount(content), 1) << "no fade at the bottom";
  TestSimulateScrollWheel(w, base::PointF{150, 100}, base::PointF{0, 500}, Modifiers{});
  Frames(1);
  TestAdvanceClock(app, 300);
  Frames(1);
  // The tree was rebuilt by the frames above, so the content element is looked up again. Its
  // second child is the fade.
  content = view->root->firstChild->firstChild;
  ASSERT_EQ(ComponentChildCount(content), 2);
  El* fade = content->lastChild;
  EXPECT_EQ(fade->style.h, 48);
  EXPECT_EQ(fade->Insets().bottom, 0);
  EXPECT_FLOAT_EQ(fade->style.opacity, 1);
  EXPECT_EQ(fade->style.bg.kind, BackgroundLinearGradient);
  // Both ends have the same colour and only the alpha differs, so the messages blend into the
  // given colour towards the bottom edge.
  EXPECT_EQ(fade->style.bg.from.color, RgbaHex(0x102030, 0));
  EXPECT_EQ(fade->style.bg.to.color, RgbaHex(0x102030));
  El* button = ComponentFindId(view->root, "jump-to-latest");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(MsHasText(button, "Latest")) << "the renderer saw the button before it was built";
  S()->ScrollToEnd(nullptr);
  Frames(2);
  TestAdvanceClock(app, 300);
  Frames(1);
  EXPECT_EQ(ComponentChildCount(view->root->firstChild->firstChild), 1) << "faded out";
}

TEST_F(MessageScrollerFrameTest, ChangesRedrawTheViewAndRefusalsDoNot) {
  Open(20);
  // The calls below change state and request a redraw but build no elements, so the context has no
  // arena. It names the view that has to be redrawn.
  Ctx ctx{app, w, nullptr, viewId, 0};
  struct Case {
    const char* what;
    bool (*change)(MessageScrollerState* s, Ctx* ctx);
    bool redraws;
  } cases[] = {
      {"append", [](MessageScrollerState* s, Ctx* c) { return s->Append(c, 2); }, true},
      {"bad splice", [](MessageScrollerState* s, Ctx* c) { return s->Splice(c, 5, 2, 1); }, false},
      {"remeasure rows", [](MessageScrollerState* s, Ctx* c) { return s->RemeasureItems(c, 0, 3); }, true},
      {"remeasure past the end", [](MessageScrollerState* s, Ctx* c) { return s->RemeasureItems(c, 0, 99); }, false},
      {"scroll to a row", [](MessageScrollerState* s, Ctx* c) { return s->ScrollToItem(c, 4); }, true},
      {"scroll to no row", [](MessageScrollerState* s, Ctx* c) { return s->ScrollToItem(c, 99); }, false},
      {"scroll to the end",
       [](MessageScrollerState* s, Ctx* c) {
         s->ScrollToEnd(c);
         return true;
       },
       true},
      {"reset",
       [](MessageScrollerState* s, Ctx* c) {
         s->Reset(c, 8);
         return true;
       },
       true},
  };
  // The cases share one state and run in order, each on the rows the previous one left: 20 grow to
  // 22 and the final reset leaves 8.
  for (const Case& c : cases) {
    Frames(1);
    // Cleared after the draw, so that a true value afterwards can only come from the change
    // itself.
    w->redraw = false;
    c.change(S(), &ctx);
    EXPECT_EQ(w->redraw, c.redraws) << c.what;
  }
  EXPECT_EQ(S()->ItemCount(), 8);
}

TEST_F(MessageScrollerFrameTest, ShortContentShowsNoButtonWhateverTheOffset) {
  Open(2);
  // The fields are written directly to get a state that looks scrolled up, although two rows do
  // not fill the viewport of 200. The button must go by the content height and not by the offset
  // alone.
  S()->follow_tail = false;
  S()->handle.offset = 30;
  Frames(2);
  TestAdvanceClock(app, 300);
  Frames(1);
  EXPECT_FALSE(S()->IsScrolledUp());
  EXPECT_EQ(JumpRow(), nullptr);
}

}  // namespace
}  // namespace vorn::component
