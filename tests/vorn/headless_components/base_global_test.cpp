// The base layer's global record: touch presses, the text-view stack, document order, deferred
// popovers, deep-copied application menus, timing lines, index-path ids and cell confinement.

#include "vorn/headless_components/base_global.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "vorn/base/kit_clock.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/measure.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Gives each test a new app, a headless platform in its starting state and a clock pinned at 50
// seconds, so that times can be compared exactly and move only when a test pins them again.
class BaseGlobal : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    TimeNowPin(50.0);
    app = AppMake(false);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use app without
    // checking it.
    ASSERT_NE(app, nullptr);
  }
  void TearDown() override {
    // The menus are cleared while the app still exists, since the call takes it as its argument.
    AppMenuClear(app);
    AppRelease(app);
    TimeNowUnpin();
    HeadlessReset();
  }
  App* app = nullptr;
};

// The touch is noted at 50.0. At 50.999 its age is 0.999 and it counts; at 51.0 the age is exactly
// one second and it no longer does, so the limit is exclusive.
TEST_F(BaseGlobal, TouchPressCountsForLessThanOneSecond) {
  EXPECT_FALSE(BaseIsTouchPress(app));
  EXPECT_EQ(BaseGlobalStateOf(app)->lastTouchPress, -1.0);
  BaseNoteTouch(app);
  TimeNowPin(50.999);
  EXPECT_TRUE(BaseIsTouchPress(app));
  TimeNowPin(51.0);
  EXPECT_FALSE(BaseIsTouchPress(app));
  EXPECT_FALSE(BaseIsTouchPress(nullptr));
}

// A press at clock time 0 is a real press: only -1 means none.
TEST_F(BaseGlobal, TouchPressAtClockZeroCounts) {
  // Pinned back to zero before the touch is noted, so 0.0 is the stored time. At 0.5 the press is
  // half a second old; a check for a time above zero would miss it.
  TimeNowPin(0.0);
  BaseNoteTouch(app);
  TimeNowPin(0.5);
  EXPECT_TRUE(BaseIsTouchPress(app));
}

// The order matters: the readers and the pop run first, then the lookup shows that none of them
// made a record, and only the last line makes one.
TEST_F(BaseGlobal, ReadersOfAMissingRecordDoNotMakeIt) {
  EXPECT_EQ(BaseTextViewStateCurrent(app), kNoEntity);
  BaseTextViewStatePop(app);
  EXPECT_FALSE(BaseIsTextSelectionSuppressed(app));
  EXPECT_FALSE(BaseIsInDeferredContext(app));
  EXPECT_EQ(AppGlobalGet<BaseGlobalState>(app), nullptr);
  EXPECT_EQ(BaseGlobalStateOf(nullptr), nullptr);
  EXPECT_EQ(BaseSelectionNextDocumentOrder(nullptr), 0u);
  // Whichever call runs first makes the record and the other returns the same one, so initialising
  // again does not replace it.
  EXPECT_EQ(BaseGlobalStateInit(app), AppGlobalEnsure<BaseGlobalState>(app));
}

TEST_F(BaseGlobal, TextViewStackAndDocumentOrder) {
  // These ids name no entity made here; the stack stores and returns them as plain values.
  EntityId a{3, 1}, b{4, 2};
  BaseTextViewStatePush(app, a);
  BaseTextViewStatePush(app, b);
  EXPECT_EQ(BaseTextViewStateCurrent(app), b);
  BaseTextViewStatePop(app);
  EXPECT_EQ(BaseTextViewStateCurrent(app), a);
  BaseTextViewStatePop(app);
  BaseTextViewStatePop(app);  // empty: stays empty
  EXPECT_EQ(BaseTextViewStateCurrent(app), kNoEntity);
  // Numbers start at 1, which keeps 0 free as the answer for a null app.
  EXPECT_EQ(BaseSelectionNextDocumentOrder(app), 1u);
  EXPECT_EQ(BaseSelectionNextDocumentOrder(app), 2u);
  EXPECT_EQ(BaseSelectionNextDocumentOrder(app), 3u);
}

TEST_F(BaseGlobal, TextSelectionSuppressionFlag) {
  BaseSuppressTextSelection(app);
  EXPECT_TRUE(BaseIsTextSelectionSuppressed(app));
  BaseResetTextSelectionSuppression(app);
  EXPECT_FALSE(BaseIsTextSelectionSuppressed(app));
}

struct Popover {
  int n = 0;
};

TEST_F(BaseGlobal, DeferredPopoversKeepOrderWithoutDuplicatesAndForgetDeadOnes) {
  EntityId a = EntityNewState<Popover>(app).id;
  EntityId b = EntityNewState<Popover>(app).id;
  EntityId c = EntityNewState<Popover>(app).id;
  BaseRegisterDeferredPopover(app, a);
  BaseDeferredPopoverSet(app, b, true);
  BaseDeferredPopoverSet(app, a, true);  // already there
  BaseDeferredPopoverSet(app, c, true);
  BaseDeferredPopoverSet(app, kNoEntity, true);
  BaseDeferredPopoverSet(app, EntityId{2, 0}, true);
  // A reference, not a copy, so the sizes read further down follow the later changes. It is valid
  // only as long as the app's record is.
  const base::Vec<EntityId>& list = BaseGlobalStateOf(app)->deferredPopovers;
  // The calls leave a, b, c: the repeated a adds no second entry, and neither kNoEntity nor the id
  // {2, 0} is taken in.
  ASSERT_EQ(list.Size(), 3);
  BaseDeferredPopoverSet(app, b, false);
  ASSERT_EQ(list.Size(), 2);
  EXPECT_EQ(list[0], a);
  EXPECT_EQ(list[1], c);
  EXPECT_TRUE(BaseIsInDeferredContext(app));
  // With a gone, c still keeps the deferred context on. The size is read after that query, so the
  // test asks for the dead id to be gone by then, not at the moment of the drop.
  EntityDrop(app, a);
  EXPECT_TRUE(BaseIsInDeferredContext(app));
  EXPECT_EQ(list.Size(), 1);
  EntityDrop(app, c);
  EXPECT_FALSE(BaseIsInDeferredContext(app));
  EXPECT_EQ(list.Size(), 0);
}

// --- Application menus ---

MenuRow* HeapRows(int n) {
  auto* rows = new MenuRow[n];
  for (int i = 0; i < n; i++) {
    char* label = strdup(("Row " + std::to_string(i)).c_str());
    rows[i].label = base::Str(label);
    rows[i].action = u32(100 + i);
    rows[i].chord = strdup("ctrl-k");
  }
  return rows;
}

// Does not follow submenu pointers; nested arrays have to be released by their own call.
void FreeHeapRows(MenuRow* rows, int n) {
  for (int i = 0; i < n; i++) {
    // Freed memory often keeps its old contents, so a copy that still pointed here might seem
    // right. Writing x over the label first makes such sharing visible.
    std::memset(const_cast<char*>(rows[i].label.s), 'x', size_t(rows[i].label.len));
    free(const_cast<char*>(rows[i].label.s));
    free(const_cast<char*>(rows[i].chord));
  }
  delete[] rows;
}

// Builds File > Row 0 > (Row 0, Row 1), installs it, destroys the source and then reads the result
// twice: from the stored copy and from the headless menu bar.
TEST_F(BaseGlobal, AppMenusAreDeepCopiesThatReachTheMenuBar) {
  MenuRow* sub = HeapRows(2);
  MenuRow* rows = HeapRows(1);
  rows[0].submenu = sub;
  rows[0].submenuCount = 2;
  char* title = strdup("File");
  MenuDef def{base::Str(title), rows, 1, 7};
  BaseSetAppMenus(app, &def, 1);
  // Overwrites the four letters of "File" before the buffer is freed, for the same reason as in
  // FreeHeapRows.
  std::memset(title, 'x', 4);
  free(title);
  FreeHeapRows(sub, 2);
  FreeHeapRows(rows, 1);

  int count = -1;
  const MenuDef* menus = BaseAppMenus(app, &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::string(menus[0].title.s, menus[0].title.len), "File");
  // The copied title is terminated right after its four letters, so it can also be read as a C
  // string.
  EXPECT_EQ(menus[0].title.s[4], '\0');
  EXPECT_EQ(menus[0].flags, 7);
  ASSERT_EQ(menus[0].rowCount, 1);
  // Points into the stored copy, so it is used only before the menus are replaced below.
  const MenuRow& top = menus[0].rows[0];
  EXPECT_EQ(std::string(top.label.s, top.label.len), "Row 0");
  EXPECT_EQ(top.action, 100u);
  ASSERT_EQ(top.submenuCount, 2);
  EXPECT_EQ(std::string(top.submenu[1].label.s, top.submenu[1].label.len), "Row 1");
  EXPECT_STREQ(top.submenu[1].chord, "ctrl-k");

  const HeadlessMenu& bar = HeadlessMenuState();
  ASSERT_EQ(bar.count, 1);
  EXPECT_STREQ(bar.items[0].title, "File");
  ASSERT_EQ(bar.items[0].submenuCount, 1);
  // The bar shifts everything one level down: the menu is an item, its rows are that item's
  // submenu, and the nested rows are the submenu of those.
  ASSERT_EQ(bar.items[0].submenu[0].submenuCount, 2);
  EXPECT_STREQ(bar.items[0].submenu[0].submenu[0].title, "Row 0");

  BaseSetAppMenus(app, nullptr, 0);  // removes the menus
  EXPECT_EQ(BaseAppMenus(app, &count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(HeadlessMenuState().count, 0);
  EXPECT_EQ(BaseAppMenus(nullptr, nullptr), nullptr);
}

// A label of negative length is treated like a null one: "abc" with -1 comes out as null with
// length 0, while the separator flag of that row is still copied.
TEST_F(BaseGlobal, CopiedRowsKeepNullAndNegativeLabelsNull) {
  base::Arena* arena = base::ArenaNew();
  MenuRow rows[2];
  rows[0].label = base::Str("abc", -1);
  rows[0].separator = true;
  rows[1].label = base::Str();
  MenuRow* copy = CopyMenuRows(arena, rows, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy[0].label.s, nullptr);
  EXPECT_EQ(copy[0].label.len, 0);
  EXPECT_TRUE(copy[0].separator);
  EXPECT_EQ(copy[1].label.s, nullptr);
  // No rows to copy, or no array to copy from, gives null and not an empty array.
  EXPECT_EQ(CopyMenuRows(arena, rows, 0), nullptr);
  EXPECT_EQ(CopyMenuRows(arena, nullptr, 2), nullptr);
  base::ArenaDelete(arena);
}

// Follows the first row of each level only. It must be given a finished copy: on a list that leads
// back to itself, the loop would not end.
int SubmenuDepth(const MenuRow* rows) {
  int depth = 0;
  for (; rows && rows[0].submenuCount > 0; rows = rows[0].submenu) depth++;
  return depth;
}

// Menus come from scripts: a row list that leads back to itself is copied 32 submenu levels
// deep instead of recursing until the stack runs out.
TEST_F(BaseGlobal, CyclicMenuRowsStopAtThirtyTwoLevels) {
  base::Arena* arena = base::ArenaNew();
  MenuRow loop;
  loop.label = base::Str("again");
  loop.submenu = &loop;
  loop.submenuCount = 1;
  MenuRow* copy = CopyMenuRows(arena, &loop, 1);
  ASSERT_NE(copy, nullptr);
  // The top row is not counted; 32 submenu levels hang below it, and the last row there has a
  // submenu count of zero.
  EXPECT_EQ(SubmenuDepth(copy), 32);

  // Two rows that both lead back would double at every level: the row budget ends the copy.
  MenuRow pair[2];
  // Level 0 has 2 rows, level 1 has 4, and level 32 would have 2 to the power of 33, over eight
  // billion, so the depth limit alone could not hold this copy back.
  pair[0].submenu = pair[1].submenu = pair;
  pair[0].submenuCount = pair[1].submenuCount = 2;
  copy = CopyMenuRows(arena, pair, 2);
  ASSERT_NE(copy, nullptr);
  // An upper bound and not an exact depth, since the row budget may run out before the first chain
  // reaches the limit.
  EXPECT_LE(SubmenuDepth(copy), 32);
  base::ArenaDelete(arena);
}

// --- Measurement ---

void AdvanceClock12ms(void*) { TimeNowPin(TimeNow() + 0.0123454); }

// Runs one measured call and returns what it printed. The function moves the pinned clock by
// 0.0123454 seconds, so the line must read 12.345 ms whatever the machine's speed.
std::string CapturedRun(bool switchOn, bool enabled) {
  // The value is empty: the variable being present is what switches measuring on, not its
  // contents.
  if (switchOn) setenv("VORN_MEASUREMENTS", "", 1);
  else unsetenv("VORN_MEASUREMENTS");
  testing::internal::CaptureStdout();
  MeasureRunIf(base::Str("load"), enabled, base::Func0{reinterpret_cast<base::FuncPtr>(&AdvanceClock12ms), 0});
  std::string out = testing::internal::GetCapturedStdout();
  // The environment belongs to the whole process, so the switch is taken away again before the
  // next case or test.
  unsetenv("VORN_MEASUREMENTS");
  return out;
}

TEST_F(BaseGlobal, MeasureRunPrintsOnlyWithTheSwitch) {
  struct Case {
    bool switchOn, enabled;
    const char* line;
  } cases[] = {
      {true, true, "load in 12.345 ms\n"},
      {false, true, ""},
      {true, false, ""},
  };
  // The clock runs on from case to case, which does no harm because each measurement is a
  // difference of two readings.
  for (const Case& c : cases) EXPECT_EQ(CapturedRun(c.switchOn, c.enabled), c.line) << c.switchOn << c.enabled;
  testing::internal::CaptureStdout();
  MeasureRun(base::Str("none"), base::Func0{});  // a null function: nothing runs, nothing prints
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(BaseGlobal, MeasureEndPrintsOnce) {
  setenv("VORN_MEASUREMENTS", "1", 1);
  EXPECT_TRUE(MeasurementEnabled());
  // Begins at the pinned 50.0 and ends at 50.002, which gives 2.000 ms. The empty name leaves the
  // line starting with the space before "in".
  Measure m = MeasureBegin(base::Str());
  TimeNowPin(50.002);
  testing::internal::CaptureStdout();
  MeasureEnd(&m);
  // The first end uses the measurement up, so this one prints nothing; a null pointer is accepted
  // as well.
  MeasureEnd(&m);
  MeasureEnd(nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " in 2.000 ms\n");
  unsetenv("VORN_MEASUREMENTS");
  EXPECT_FALSE(MeasurementEnabled());
  // Begun with the switch off, so its end stays silent too.
  Measure off = MeasureBegin(base::Str("x"));
  testing::internal::CaptureStdout();
  MeasureEnd(&off);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// --- Ids and geometry ---

// FNV-1a written out here, independent of the kit's hash.
u32 Fnv(const char* s) {
  u32 h = 2166136261u;
  // The multiplication wraps modulo 2 to the power of 32, as the hash needs. The cast to u8 keeps
  // a character above 127 from being sign-extended and changing the upper bits.
  for (; *s; s++) h = (h ^ u8(*s)) * 16777619u;
  return h;
}

TEST(IndexPath, IdTextAndClickId) {
  base::Arena* arena = base::ArenaNew();
  base::Str s = IndexPathIdStr(arena, IndexPath{2, 5, 0});
  EXPECT_EQ(std::string(s.s, s.len), "index-path(2,5,0)");
  EXPECT_EQ(s.s[s.len], '\0');
  // A null arena gives a string that the caller has to release with StrFree; the one above goes
  // with its arena. The last part is the smallest int, written as a subtraction because 2147483648
  // does not fit an int.
  base::Str neg = IndexPathIdStr(nullptr, IndexPath{-1, 2147483647, -2147483647 - 1});
  EXPECT_EQ(std::string(neg.s, neg.len), "index-path(-1,2147483647,-2147483648)");
  base::StrFree(neg);
  // The mask keeps the low 30 bits of the hash, so the click id is never negative as an int.
  EXPECT_EQ(IndexPathClickId(IndexPath{2, 5, 0}), int(Fnv("index-path(2,5,0)") & 0x3fffffff));
  EXPECT_NE(IndexPathClickId(IndexPath{2, 5, 0}), IndexPathClickId(IndexPath{2, 5, 1}));
  base::ArenaDelete(arena);
}

// Each place of every integer, at the boundaries where a number gains or loses a digit.
TEST(IndexPath, IdTextWritesEveryDigitOfEachPart) {
  struct Case {
    IndexPath path;
    const char* text;
  } cases[] = {
      {{0, 0, 0}, "index-path(0,0,0)"},
      {{9, 10, 11}, "index-path(9,10,11)"},
      {{99, 100, 101}, "index-path(99,100,101)"},
      {{-9, -10, -100}, "index-path(-9,-10,-100)"},
      {{0, 999999, 1000000}, "index-path(0,999999,1000000)"},
      {{1000000000, -1000000000, 2000000009}, "index-path(1000000000,-1000000000,2000000009)"},
  };
  for (const Case& c : cases) {
    base::Str s = IndexPathIdStr(nullptr, c.path);
    EXPECT_EQ(std::string(s.s, size_t(s.len)), c.text);
    EXPECT_EQ(IndexPathClickId(c.path), int(Fnv(c.text) & 0x3fffffff)) << c.text;
    base::StrFree(s);
  }
}

// Hashing the whole qualified name means that a renamed action gets a different id. NoAction lives
// under "vorn::", unlike the others here.
TEST(UiActions, IdsAreTheHashesOfTheirQualifiedNames) {
  EXPECT_EQ(action::Confirm(), Fnv("ui::Confirm"));
  EXPECT_EQ(action::Cancel(), Fnv("ui::Cancel"));
  EXPECT_EQ(action::SelectPageDown(), Fnv("ui::SelectPageDown"));
  EXPECT_EQ(action::SelectPrevColumn(), Fnv("ui::SelectPrevColumn"));
  EXPECT_EQ(action::NoAction(), Fnv("vorn::NoAction"));
}

// Confinement applies when the anchor is in a cell and the two press points passed in are equal.
// The focus must then lie in the same cell, judged by its bounds, or the call fails; otherwise the
// focus passes through unchanged.
TEST(ConfineToCell, KeepsADragInItsCell) {
  // Covers x from 10 to 110 and y from 20 to 50. The far edges are allowed results: (120,30)
  // becomes (110,30), and (5,60) becomes (10,50).
  const Bounds cell{10, 20, 100, 30};
  const base::PointF press{15, 25};
  struct Case {
    bool anchorInCell;
    base::PointF press;
    bool focusInCell;
    Bounds focusCell;
    base::PointF focus;
    bool ok;
    base::PointF out;
  } cases[] = {
      {true, press, true, Bounds{10, 50, 100, 30}, {40, 60}, false, {}},          // another cell
      {true, press, false, cell, {40, 30}, false, {}},                            // outside any cell
      {true, press, true, cell, {120, 30}, true, {110, 30}},                      // 10 past the right edge
      {true, press, true, cell, {5, 60}, true, {10, 50}},                         // below and left
      {true, {16, 25}, true, Bounds{10, 50, 100, 30}, {40, 60}, true, {40, 60}},  // press elsewhere
      {false, press, false, cell, {300, 300}, true, {300, 300}},
  };
  for (const Case& c : cases) {
    // -1 is no result of any case, so it shows whether the call wrote to its outputs.
    base::PointF a{-1, -1}, f{-1, -1};
    bool ok = ConfineToCell(c.anchorInCell, c.press, cell, c.focusInCell, c.focusCell, press, c.focus, &a, &f);
    EXPECT_EQ(ok, c.ok) << c.focus.x;
    if (!c.ok) {
      EXPECT_EQ(f.x, -1);  // nothing written
      continue;
    }
    // The anchor comes from the later press argument: with (16,25) given first and (15,25) later,
    // x is 15.
    EXPECT_EQ(a.x, press.x);
    EXPECT_EQ(f.x, c.out.x);
    EXPECT_EQ(f.y, c.out.y);
  }
  // Both outputs may be null when only the answer is wanted.
  EXPECT_TRUE(ConfineToCell(true, press, cell, true, cell, press, press, nullptr, nullptr));
}

TEST(MotionWantsFrame, AsksOnceAndArmsTheWakeTime) {
  // There is no fixture here, so the test pins the clock itself and has to unpin it at the end, or
  // later tests would run on a stopped clock.
  TimeNowPin(10.0);
  App* app = AppMake(false);
  Window* w = WindowOpen(app, base::Str("m"), 100, 100, WinOpts{});
  // 9.995 plus 0.016 is 10.011, 11 ms after the pinned time. Counting from now instead would give
  // 10.016 and fail the check below.
  w->lastAnimationFrame = 9.995;
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  MotionWantsFrame(&ctx);
  EXPECT_TRUE(w->animationFrameWanted);
  EXPECT_NEAR(w->plat->nextWake, 10.011, 1e-9);  // 16 ms after the last frame
  // A context with neither app nor window is accepted and nothing is asked for.
  Ctx none{};
  MotionWantsFrame(&none);
  AppRelease(app);
  TimeNowUnpin();
}

}  // namespace
}  // namespace vorn
