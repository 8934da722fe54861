// Focus traps driven through a headless window: Tab and Shift-Tab keystrokes go through the
// runtime's key handling, and traps armed while rendering pull focus on their first frame.

#include "vorn/headless_components/focus_trap.h"

#include <gtest/gtest.h>

#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"

namespace vorn {
namespace {

// A row of focusable elements: `outside` stops outside traps, then (when trapStops >= 0) a trap
// container with focus id 100 holding trapStops stops 101, 102 ...; optionally armed each frame.
struct TrapView {
  // These stops take ids 1 to `outside` and come before the trap in the tree; the count must stay
  // below 100 to keep clear of the trap's ids.
  int outside = 0;
  int trapStops = -1;
  // Gives the container a focus id equal to the trap id but keeps it out of the tab stops.
  bool containerFocusable = false;
  bool arm = false;
  int armFocus = 0;
  static El* Render(TrapView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    for (int i = 1; i <= v->outside; i++) root->Child(Div(ctx->arena)->H(10)->FocusId(i));
    if (v->trapStops < 0) return root;
    El* trap = Div(ctx->arena)->TrapId(100);
    if (v->containerFocusable) trap->FocusId(100)->TabStop(false);
    for (int i = 1; i <= v->trapStops; i++) trap->Child(Div(ctx->arena)->H(10)->FocusId(100 + i));
    root->Child(trap);
    if (v->arm) FocusTrapArm(ctx->window, 100, v->armFocus);
    return root;
  }
};

class FocusTraps : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override { TestAppFree(app); }
  Window* Open(const TrapView& v) {
    // The entity gets its own copy of v, so a test that changes the view later must write through
    // EntityGet; editing its local v has no effect.
    view = EntityNew<TrapView>(app);
    *EntityGet(app, view) = v;
    return TestWindowOpen(app, view.id, 200, 200, 1);
  }
  // Returns the id focused after the keystroke, with 0 meaning that nothing has focus.
  int Tab(Window* w, const char* key = "tab") {
    TestSimulateKeystrokes(w, key);
    return WindowFocusedId(w);
  }
  App* app = nullptr;
  Entity<TrapView> view;
};

TEST_F(FocusTraps, ThreeStopsWrapBothWays) {
  TrapView v;
  v.outside = 2;
  v.trapStops = 3;
  Window* w = Open(v);
  // Starting on the last stop makes the very first Tab wrap, 103 to 101, instead of moving on to
  // or back to the outside stops 1 and 2.
  WindowSetFocusId(w, 103);
  EXPECT_EQ(Tab(w), 101);
  EXPECT_EQ(Tab(w, "shift-tab"), 103);
  EXPECT_EQ(Tab(w, "shift-tab"), 102);
  EXPECT_EQ(FocusTrapActive(w), 100);
}

TEST_F(FocusTraps, ALoneStopStays) {
  TrapView v;
  v.outside = 1;
  v.trapStops = 1;
  Window* w = Open(v);
  WindowSetFocusId(w, 101);
  EXPECT_EQ(Tab(w), 101);
  EXPECT_EQ(Tab(w, "shift-tab"), 101);
}

TEST_F(FocusTraps, AStoplessTrapFocusesItsContainer) {
  TrapView v;
  v.outside = 1;
  v.trapStops = 0;
  v.containerFocusable = true;
  Window* w = Open(v);
  // The container is not a tab stop, yet with no stops inside it must hold focus in both
  // directions rather than let it go to outside stop 1.
  WindowSetFocusId(w, 100);
  EXPECT_EQ(Tab(w), 100);
  EXPECT_EQ(Tab(w, "shift-tab"), 100);
}

TEST_F(FocusTraps, OutsideTrapsTabNeverEntersOne) {
  TrapView v;
  v.outside = 4;
  v.trapStops = 2;
  Window* w = Open(v);
  EXPECT_EQ(WindowFocusedId(w), 0);
  EXPECT_EQ(Tab(w), 1);
  EXPECT_EQ(Tab(w), 2);
  EXPECT_EQ(Tab(w), 3);
  EXPECT_EQ(Tab(w), 4);
  EXPECT_EQ(Tab(w), 1);  // wraps past the trap
  // With nothing focused, Shift-Tab starts from the end. The trap's stops come last in the tree,
  // so 4 rather than 102 shows that they are skipped.
  WindowSetFocusId(w, 0);
  EXPECT_EQ(Tab(w, "shift-tab"), 4);
  EXPECT_EQ(FocusTrapActive(w), 0);
}

TEST_F(FocusTraps, PendingFocusOnTheFirstArmedFrameOnly) {
  TrapView v;
  v.outside = 1;
  v.trapStops = 3;
  Window* w = Open(v);
  WindowSetFocusId(w, 1);
  EntityGet(app, view)->arm = true;
  EntityGet(app, view)->armFocus = 102;
  // Setting the flag does nothing until Render runs; this draw arms the trap and moves focus from
  // 1 to 102.
  TestDraw(w);
  EXPECT_EQ(WindowFocusedId(w), 102);
  WindowSetFocusId(w, 1);  // the user moves focus out while the dialog stays
  TestDraw(w);
  EXPECT_EQ(WindowFocusedId(w), 1);
  // Not armed for a frame, then armed again: pulled in again.
  EntityGet(app, view)->arm = false;
  // This unarmed frame is what ends the previous arming; without it the next draw would be one
  // more armed frame and focus would stay on 1.
  TestDraw(w);
  EntityGet(app, view)->arm = true;
  TestDraw(w);
  EXPECT_EQ(WindowFocusedId(w), 102);
}

TEST_F(FocusTraps, UnknownPendingFocusTakesTheFirstStop) {
  TrapView v;
  v.outside = 1;
  v.trapStops = 2;
  v.arm = true;
  v.armFocus = 999;
  Window* w = Open(v);
  EXPECT_EQ(WindowFocusedId(w), 101);
}

TEST_F(FocusTraps, FocusAlreadyInsideStaysPut) {
  TrapView v;
  v.trapStops = 3;
  Window* w = Open(v);
  // armFocus is left at 0, so a trap that ignored the current focus would be expected to jump to
  // its first stop, 101.
  WindowSetFocusId(w, 103);
  EntityGet(app, view)->arm = true;
  TestDraw(w);
  EXPECT_EQ(WindowFocusedId(w), 103);
}

TEST_F(FocusTraps, EnterFromEitherEnd) {
  TrapView v;
  v.outside = 1;
  v.trapStops = 3;
  Window* w = Open(v);
  // The last argument picks the end, true for the last stop and false for the first; the result
  // says whether focus moved.
  EXPECT_TRUE(FocusTrapEnter(w, 100, true));
  EXPECT_EQ(WindowFocusedId(w), 103);
  EXPECT_FALSE(FocusTrapEnter(w, 100, true));  // already there
  EXPECT_TRUE(FocusTrapEnter(w, 100, false));
  EXPECT_EQ(WindowFocusedId(w), 101);
  EXPECT_FALSE(FocusTrapEnter(w, 0, false));
  EXPECT_FALSE(FocusTrapEnter(w, 555, false));
  EXPECT_FALSE(FocusTrapEnter(nullptr, 100, false));
  EXPECT_EQ(FocusTrapOf(w, 0), 0);
  EXPECT_EQ(FocusTrapOf(w, 42), 0);
}

// FNV-1a in 30 bits, written out here independently of the kit's hash.
int Trap30(const char* s) {
  u32 h = 2166136261u;
  // The u8 cast keeps a char above 127 from being sign-extended into the upper bits, and the
  // unsigned product wraps modulo 2^32 as the hash requires.
  for (; *s; s++) h = (h ^ u8(*s)) * 16777619u;
  h &= (1u << 30) - 1;
  // Both 0 and 1 become 1, so a hash never yields 0, the value that stands for no trap.
  return h < 2 ? 1 : int(h);
}

TEST(FocusTrapId, ThirtyBitHashes) {
  EXPECT_EQ(FocusTrapId(base::Str("")), 18652613);
  EXPECT_EQ(FocusTrapId(base::Str()), 18652613);
  EXPECT_EQ(FocusTrapId(base::Str("dialog")), Trap30("dialog"));
  EXPECT_LT(FocusTrapId(base::Str("a rather long dialog name")), 1 << 30);
}

TEST(FocusTrapContainer, MakesAFocusableTrap) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{nullptr, nullptr, arena, kNoEntity, 0};
  El* el = FocusTrapContainer::New(&ctx, base::Str("box"), 77, Div(arena));
  EXPECT_EQ(el->style.focusId, 77);
  EXPECT_EQ(el->TrapIdGet(), 77);
  EXPECT_TRUE(StrEq(el->id, "box"));
  // Id 0 hands the element back without a trap id or a name; a null context does the same, and a
  // null element gives null.
  El* plain = FocusTrapContainer::New(&ctx, base::Str("box"), 0, Div(arena));
  EXPECT_EQ(plain->TrapIdGet(), 0);
  EXPECT_EQ(plain->id.s, nullptr);
  EXPECT_EQ(FocusTrapContainer::New(nullptr, base::Str("x"), 5, plain)->TrapIdGet(), 0);
  EXPECT_EQ(FocusTrapContainer::New(&ctx, base::Str("x"), 5, nullptr), nullptr);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
