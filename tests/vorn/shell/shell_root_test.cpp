// The shell root's overlays in a headless window: toasts on the pinned test clock (entering,
// visible, exiting, paused under the pointer, replaced by id), the phase rule, dialog and sheet
// focus, and what a person sees of toasts, the dialog backdrop and a right sheet.

#include "vorn/shell/shell_root.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/base/exec.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn {
namespace {

// Drives the shell root's toasts, dialogs, sheets and FPS monitor in a 600 x 400 headless window
// and checks state, focus and pixels. A Host puts a white PageView under a ShellRoot; a test then
// opens overlays through the ShellRoot functions, moves time or sends input, draws, and reads the
// result back from the root, the window or a frame. Layout, accessibility and pixels are read only
// after a draw, so the order of TestDraw, clock and input calls matters. ToastQueue and
// ToastLevels need no window and work on the queue and the level names directly. The pixel
// positions in the picture tests follow from this window size.
constexpr int kW = 600, kH = 400;

// A white page with one focusable box (while `focusable`), standing in for the script view; as a
// dialog's body it is a 200 x 100 card.
struct PageView {
  // 0 stands for no focus handle. Host gives the page a real one; a view from Body keeps 0 until a
  // test assigns one.
  int focus = 0;
  // Set to false to make the focused element vanish from the next render while its handle number
  // stays the same.
  bool focusable = true;
  bool card = false;
  static El* Render(PageView* v, Ctx* ctx) {
    // Opaque white gives the picture tests a known base: untouched pixels read 255, and those
    // under the half-black backdrop about 127.
    El* el = Div(ctx->arena)->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}));
    if (v->card) {
      el->W(200)->H(100);
    } else {
      // The page fills the window, so a press at (300, 300) lands on bare background.
      el->SizeFull();
    }
    if (v->focusable) el->Child(Div(ctx->arena)->W(40)->H(20)->FocusId(v->focus));
    // A box at (100, 0) whose press handler keeps the press's default action from happening.
    El* guarded = Div(ctx->arena)->Absolute()->Left(100)->Top(0)->W(40)->H(20);
    // Bound to the entity being rendered, so the page and any dialog bodies, which share this
    // Render, each get a listener of their own. The box covers x 100 to 140 and y 0 to 20.
    guarded->OnMouseDown(Listen(Entity<PageView>{ctx->self}, &PageView::Prevent));
    return el->Child(guarded);
  }
  // Leaves focus alone itself. If the focus survives a press here, it is because the root's
  // background press handling honoured the prevented default.
  static void Prevent(PageView*, Ctx* ctx, const void*) { WindowPreventDefault(ctx); }
};

// Member order matters: the app must exist before the page entity is made from it, and both before
// the constructor body runs. The destructor frees only the app, so a test must not use the window
// or an entity after its Host has ended.
struct Host {
  App* app = TestAppNew();
  Entity<PageView> page = EntityNew<PageView>(app);
  EntityId root_id;
  Window* w = nullptr;
  Host() {
    // The handle is stored before the window opens, so even the first render gives the box its
    // focus id.
    EntityGet(app, page)->focus = FocusHandleNew(app);
    root_id = ShellRoot::New(app, page.id);
    w = TestWindowOpen(app, root_id, kW, kH, 1);
  }
  ~Host() { TestAppFree(app); }
  // Looked up from the id at each call instead of keeping a pointer to the root.
  ShellRoot* root() { return ShellRoot::Of(app, root_id); }
  // A dialog or sheet body: a kit view the test owns.
  EntityId Body() {
    // Every call makes a new entity, so two dialogs opened in one test can be told apart by id.
    Entity<PageView> body = EntityNew<PageView>(app);
    EntityGet(app, body)->card = true;
    return body.id;
  }
  // Toasts are held oldest first, so i is a position and not an identity: it shifts when an
  // earlier toast is removed or replaced. Nothing checks i here; check the count first.
  u8 Phase(int i) { return root()->toasts.toasts[i].phase; }
  std::string IdAt(int i) { return shell_test::Str(root()->toasts.toasts[i].id.text); }
};

// The ms value matters only when timed is true. An empty id leaves it to the root to make one,
// such as "shell-toast-1".
ToastRequest Toast(const char* title, bool timed, i64 ms, const char* id = "", u8 level = ToastLevelInfo) {
  ToastRequest r;
  r.title = base::Str(title);
  r.has_timeout = timed;
  r.timeout_ms = ms;
  r.id = base::Str(id);
  r.level = level;
  return r;
}

// --- Toast timing ---

TEST(ShellRootToasts, EnterStayExitOnTheTestClock) {
  // Not a phase: phases are stored as u8, so -1 can't collide with one.
  constexpr int kGone = -1;
  struct Step {
    i64 at;     // ms after the push
    int phase;  // ToastManagerPhase, or kGone
  };
  // The steps follow from 400 ms of entering, the timeout, then 200 ms of exiting: with a timeout
  // of 1,000 the toast is visible from 400, exiting from 1,400 and gone at 1,600. With timeout 0
  // the advance at 400 only makes it visible; the next one, at 450, starts the exit, which ends at
  // 650. Times within a case must rise, because its steps act on one toast in turn.
  struct Case {
    const char* name;
    bool timed;
    i64 timeout;
    std::vector<Step> steps;
  } cases[] = {
      {"a second's timeout",
       true,
       1000,
       {{399, ToastManagerEntering},
        {400, ToastManagerVisible},
        {1399, ToastManagerVisible},
        {1400, ToastManagerExiting},
        {1599, ToastManagerExiting},
        {1600, kGone}}},
      {"timeout 0 leaves on the first tick after it shows",
       true,
       0,
       {{400, ToastManagerVisible}, {450, ToastManagerExiting}, {650, kGone}}},
      {"a negative timeout counts as 0", true, -5, {{400, ToastManagerVisible}, {401, ToastManagerExiting}}},
      {"no timeout never leaves by itself", false, 0, {{400, ToastManagerVisible}, {600000, ToastManagerVisible}}},
  };
  for (const Case& c : cases) {
    Host h;
    // Read before the push; the clock is pinned, so the push happens at this same time and the
    // steps can be exact to the millisecond.
    i64 t0 = ShellRootNowMs();
    ASSERT_TRUE(ShellRootPushToast(h.w, h.app, Toast("Saved", c.timed, c.timeout))) << c.name;
    EXPECT_EQ(h.Phase(0), ToastManagerEntering) << c.name;
    for (const Step& s : c.steps) {
      // The time is passed in directly and the test clock is not moved, so the toast is stepped at
      // just the moments listed.
      ShellRootAdvanceToasts(h.w, h.app, t0 + s.at);
      if (s.phase == kGone) {
        EXPECT_EQ(ShellRootToastCount(h.w, h.app), 0) << c.name << " at " << s.at;
      } else {
        // Has to stop the test on failure, since Phase(0) below reads the first toast without a
        // check.
        ASSERT_EQ(ShellRootToastCount(h.w, h.app), 1) << c.name << " at " << s.at;
        EXPECT_EQ(h.Phase(0), s.phase) << c.name << " at " << s.at;
      }
    }
  }
}

// Here the root's own timer does the stepping: the push must start it, and the test moves only the
// clock.
TEST(ShellRootToasts, TheWindowTimerRunsThemAndStopsWhenNoneIsLeft) {
  Host h;
  ASSERT_TRUE(ShellRootPushToast(h.w, h.app, Toast("Copied", true, 0)));
  EXPECT_NE(h.root()->toast_timer, 0);
  // 400 ms to enter, one 50 ms tick for the zero timeout to run out, 200 ms to exit, and one tick
  // to spare.
  TestAdvanceClock(h.app, 400 + 50 + 200 + 50);
  EXPECT_EQ(ShellRootToastCount(h.w, h.app), 0);
  EXPECT_EQ(h.root()->toast_timer, 0) << "the 50 ms timer is cancelled with the last toast";
}

TEST(ShellRootToasts, APointerOverTheStackPausesTheCountdown) {
  Host h;
  ASSERT_TRUE(ShellRootPushToast(h.w, h.app, Toast("Hold", true, 2000)));
  // Of these 1,000 ms, 400 go to entering and 600 to the countdown, leaving 1,400 of the 2,000.
  TestAdvanceClock(h.app, 1000);  // entered, and the stack has its height
  Bounds b = h.root()->toast_layout.bounds;
  // An empty stack would leave the pointer nothing to rest on, and the pause below would not be
  // tested.
  ASSERT_GT(b.h, 0);
  TestSimulateMouseMove(h.w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, false, MouseLeft, Modifiers{});
  // Far more than the 1,400 ms left, so without the pause the toast would be gone.
  TestAdvanceClock(h.app, 10000);
  ASSERT_EQ(ShellRootToastCount(h.w, h.app), 1);
  EXPECT_EQ(h.Phase(0), ToastManagerVisible) << "paused while the pointer is over it";
  // The bottom left corner, well away from the stack at the top right, so the pause ends.
  TestSimulateMouseMove(h.w, base::PointF{5, kH - 5}, false, MouseLeft, Modifiers{});
  // 1,400 ms were left when the pointer came: 1,000 later it is still up, 1,700 later gone.
  TestAdvanceClock(h.app, 1000);
  ASSERT_EQ(ShellRootToastCount(h.w, h.app), 1);
  EXPECT_EQ(h.Phase(0), ToastManagerVisible) << "the countdown goes on where it stopped";
  // 1,700 ms since the pointer left: the remaining 1,400, the 200 ms exit and 100 to spare for the
  // timer's ticks.
  TestAdvanceClock(h.app, 700);
  EXPECT_EQ(ShellRootToastCount(h.w, h.app), 0) << "and ends";
}

// None of these toasts has a timeout, so they leave only through a replace, a remove or a clear.
TEST(ShellRootToasts, IdsReplaceRemoveAndAreMadeWhenMissing) {
  Host h;
  i64 t0 = ShellRootNowMs();
  ASSERT_TRUE(ShellRootPushToast(h.w, h.app, Toast("First", false, 0)));
  ASSERT_TRUE(ShellRootPushToast(h.w, h.app, Toast("Upload", false, 0, "upload")));
  ASSERT_TRUE(ShellRootPushToast(h.w, h.app, Toast("Second", false, 0)));
  EXPECT_EQ(h.IdAt(0), "shell-toast-1");
  // The number counts made ids, not toasts: "upload" brought its own, so the third toast gets 2.
  EXPECT_EQ(h.IdAt(2), "shell-toast-2");
  // Brings "upload" to visible first; otherwise finding the new one entering would not prove that
  // it started over.
  ShellRootAdvanceToasts(h.w, h.app, t0 + 400);
  ASSERT_EQ(h.Phase(1), ToastManagerVisible);
  // The same id again: the old one goes, the new one is the newest and enters again.
  ASSERT_TRUE(ShellRootPushToast(h.w, h.app, Toast("Upload done", false, 0, "upload", ToastLevelSuccess)));
  ASSERT_EQ(ShellRootToastCount(h.w, h.app), 3);
  // The old "upload" left position 1, "Second" moved down into it, and the replacement went to the
  // end.
  EXPECT_EQ(h.IdAt(2), "upload");
  EXPECT_EQ(shell_test::Str(h.root()->toasts.toasts[2].value.title), "Upload done");
  EXPECT_EQ(h.Phase(2), ToastManagerEntering);
  EXPECT_FALSE(ShellRootPushToast(h.w, h.app, Toast("", false, 0))) << "a toast needs a title";

  // Removing starts the exit and does not drop the toast at once. It stays in the queue while it
  // leaves, which is why a second remove finds the id but returns false.
  EXPECT_TRUE(ShellRootRemoveToast(h.w, h.app, base::Str("upload")));
  EXPECT_FALSE(ShellRootRemoveToast(h.w, h.app, base::Str("upload"))) << "already exiting";
  EXPECT_FALSE(ShellRootRemoveToast(h.w, h.app, base::Str("nothing")));
  // Returns true because "First" and "Second" were still up and could be sent away.
  EXPECT_TRUE(ShellRootClearToasts(h.w, h.app));
  // 600 ms after the last advance, longer than the 200 ms exit, so one step is enough to drop all
  // three.
  ShellRootAdvanceToasts(h.w, h.app, t0 + 1000);
  EXPECT_EQ(ShellRootToastCount(h.w, h.app), 0);
}

// The queue alone, stepped by hand: a step past a phase's end is not carried over, pausing stops
// only the countdown, and each advance names what entered and what ran out.
TEST(ToastQueue, StepsPhasesAndTellsWhatChanged) {
  using Manager = ToastManager<int, int>;
  Manager m;
  // Entering lasts 400 ms and exiting 200; the expected phase times below rest on these two
  // values.
  m.Reset(400, 200);
  // remaining_ms is the countdown, and it counts only with auto_dismiss: entry 2 starts with 0
  // left and still stays up to the last step.
  auto entry = [](int id, i64 timeout, bool auto_dismiss) {
    Manager::Entry e;
    e.id = id;
    e.value = id * 10;
    e.auto_dismiss = auto_dismiss;
    e.remaining_ms = timeout;
    return e;
  };
  ASSERT_TRUE(m.Push(
      entry(1, 5000, true), [](int id) { return id == 1; }, nullptr));
  ASSERT_TRUE(m.Push(
      entry(2, 0, false), [](int id) { return id == 2; }, nullptr));
  // One call of Advance and the state after it; phases and phase_ms hold one value for each toast
  // still queued, in queue order. Toast 1 has 5,000 ms left at 1,000. The paused advance to 9,000
  // takes nothing from it but does move its reference time, so 13,999 takes only 4,999 and leaves
  // 1, and 14,000 runs it out. It then exits for 200 ms and is removed at 14,200.
  struct Step {
    i64 now;
    bool paused;
    std::vector<int> entered, timed_out, removed;
    std::vector<u8> phases;
    std::vector<i64> phase_ms;
  } steps[] = {
      // 1,000 ms of entering make it visible with no time in the new phase, not 600.
      {1000, false, {1, 2}, {}, {}, {ToastManagerVisible, ToastManagerVisible}, {0, 0}},
      // Paused: the visible toast keeps its time.
      {9000, true, {}, {}, {}, {ToastManagerVisible, ToastManagerVisible}, {0, 0}},
      {13999, false, {}, {}, {}, {ToastManagerVisible, ToastManagerVisible}, {0, 0}},
      {14000, false, {}, {1}, {}, {ToastManagerExiting, ToastManagerVisible}, {0, 0}},
      // A paused advance still moves a leaving toast.
      {14199, true, {}, {}, {}, {ToastManagerExiting, ToastManagerVisible}, {199, 0}},
      {14200, true, {}, {}, {1}, {ToastManagerVisible}, {0}},
      {900000, false, {}, {}, {}, {ToastManagerVisible}, {0}},
  };
  i64 t0 = 0;
  // Set by hand so that the first step measures exactly 1,000 ms, whatever time the entries
  // carried after Push.
  for (Manager::Entry& e : m.toasts) e.updated_ms = t0;
  for (const Step& s : steps) {
    // New lists for each step, so they hold only what this advance reported.
    base::Vec<Manager::Entry> removed;
    base::Vec<int> entered, timed_out;
    m.Advance(s.now, s.paused, &removed, &entered, &timed_out);
    EXPECT_EQ(std::vector<int>(entered.els, entered.els + entered.len), s.entered) << s.now;
    EXPECT_EQ(std::vector<int>(timed_out.els, timed_out.els + timed_out.len), s.timed_out) << s.now;
    std::vector<int> gone;
    for (const Manager::Entry& e : removed) gone.push_back(e.id);
    EXPECT_EQ(gone, s.removed) << s.now;
    // Stops on a mismatch, because the loop below indexes the expected lists by the queue's
    // length.
    ASSERT_EQ(m.toasts.len, (int)s.phases.size()) << s.now;
    for (int i = 0; i < m.toasts.len; i++) {
      EXPECT_EQ(m.toasts[i].phase, s.phases[i]) << s.now << " #" << i;
      EXPECT_EQ(m.toasts[i].phase_ms, s.phase_ms[i]) << s.now << " #" << i;
    }
    // These vectors are released by hand, as is the queue's own after the loop.
    removed.Free();
    entered.Free();
    timed_out.Free();
  }
  m.toasts.Free();
}

TEST(ToastLevels, NamesBothWays) {
  // "Error" next to "error" pins that names match by exact case; the empty name is unknown too.
  struct Case {
    const char* name;
    bool known;
    u8 level;
  } cases[] = {{"info", true, 0},  {"success", true, 1}, {"warning", true, 2},
               {"error", true, 3}, {"Error", false, 0},  {"", false, 0}};
  for (const Case& c : cases) {
    // 99 is no level, so the check after a successful lookup proves that the call wrote the value.
    u8 level = 99;
    EXPECT_EQ(ToastLevelFromName(base::Str(c.name), &level), c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(level, c.level);
      EXPECT_EQ(shell_test::Str(ToastLevelName(level)), c.name);
    }
  }
  // A number outside the four levels falls back to "info".
  EXPECT_EQ(shell_test::Str(ToastLevelName(9)), "info");
}

// --- The phase rule ---

TEST(ShellRootPhases, OverlaysChangeOnlyInEventsAndTasks) {
  // An overlay call is refused in the render and layout phases and accepted in the event and task
  // phases. A refusal opens nothing, returns 0 and logs one line with the script's name for the
  // call.
  struct Case {
    const char* name;
    u8 phase;
    const char* logged;  // null: allowed
  } cases[] = {
      {"render", ScopePhaseRender,
       "vorn-shell: `open_dialog` is not allowed during the `render` phase; overlays may only be opened or closed "
       "while handling an event or a task\n"},
      {"layout (a row renderer)", ScopePhaseLayout,
       "vorn-shell: `open_dialog` is not allowed during the `layout` phase; overlays may only be opened or closed "
       "while handling an event or a task\n"},
      {"event", ScopePhaseEvent, nullptr},
      {"task", ScopePhaseTask, nullptr},
  };
  for (const Case& c : cases) {
    Host h;
    // Made anew for each case and before the call, so the count of lines belongs to this case
    // alone.
    shell_test::LogCapture log;
    int count = 0;
    {
      // The guard holds the phase until the inner block ends, so the checks below run outside the
      // scope.
      shell::CallScopeGuard scope = shell::ScopeEnter(h.w, h.app, c.phase, kNoEntity, nullptr, nullptr, nullptr);
      count = ShellRootOpenDialogView(h.w, h.app, h.Body(), DialogOptions{});
    }
    if (c.logged) {
      EXPECT_EQ(count, 0) << c.name;
      ASSERT_EQ(log.lines.size(), 1u) << c.name;
      EXPECT_EQ(log.lines[0], c.logged) << c.name;
    } else {
      EXPECT_EQ(count, 1) << c.name;
      EXPECT_TRUE(log.lines.empty()) << c.name;
    }
  }
  // With no scope entered there is no phase to refuse, so code outside a script may open a dialog.
  Host h;
  EXPECT_EQ(ShellRootOpenDialogView(h.w, h.app, h.Body(), DialogOptions{}), 1) << "outside any script call";
}

// --- Dialogs and sheets ---

// --- Background presses ---

TEST(ShellRootBackground, APrimaryPressOnTheBackgroundClearsTheFocus) {
  // (300, 300) is bare page, while (110, 10) lies in the box at (100, 0) whose handler prevents
  // the default.
  struct Case {
    const char* name;
    base::PointF at;
    u8 button;
    bool cleared;
  } cases[] = {
      {"background", {300, 300}, MouseLeft, true},
      {"secondary button", {300, 300}, MouseRight, false},
      {"a handler prevented the default", {110, 10}, MouseLeft, false},
  };
  for (const Case& c : cases) {
    Host h;
    int page_focus = EntityGet(h.app, h.page)->focus;
    // Draws once before focusing, so that the element carrying the handle is already in the
    // window.
    TestDraw(h.w);
    WindowSetFocusId(h.w, page_focus);
    TestDraw(h.w);
    TestSimulateMouseDown(h.w, c.at, c.button, Modifiers{}, 1);
    TestSimulateMouseUp(h.w, c.at, c.button, Modifiers{}, 1);
    // 0 means that nothing has the focus.
    EXPECT_EQ(WindowFocusedId(h.w), c.cleared ? 0 : page_focus) << c.name;
  }
}

TEST(ShellRootBackground, TheWindowSlotNamesTheRootOnceItHasRendered) {
  Host h;
  TestDraw(h.w);
  ASSERT_NE(RootWindowState(h.w), nullptr);
  EXPECT_EQ(RootWindowState(h.w)->root.Word(), h.root_id.Word());
  // A second window of the same app that shows the page directly, without a shell root around it.
  Window* plain = TestWindowOpen(h.app, h.page.id, 100, 100, 1);
  TestDraw(plain);
  // The state exists here as well, but its root stays empty; a caller must check the root and not
  // just the pointer. A null window gives a null state.
  EXPECT_EQ(RootWindowState(plain)->root.Word(), kNoEntity.Word()) << "no shell root drew in this window";
  EXPECT_EQ(RootWindowState(nullptr), nullptr);
}

TEST(ShellRootDialogs, FocusGoesToTheDialogAndBackOrIsClearedWhenItsElementIsGone) {
  // Runs twice: once with the page's focused element still there when the last dialog closes, once
  // with it gone.
  for (bool element_gone : {false, true}) {
    Host h;
    int page_focus = EntityGet(h.app, h.page)->focus;
    // Focus must be on the page before the first dialog opens, as this is what closing it has to
    // bring back.
    WindowSetFocusId(h.w, page_focus);
    TestDraw(h.w);
    EntityId first = h.Body(), second = h.Body();
    ASSERT_EQ(ShellRootOpenDialogView(h.w, h.app, first, DialogOptions{}), 1);
    // Read without a draw in between: opening moves the focus at once, and so does closing further
    // down.
    int dialog_focus = WindowFocusedId(h.w);
    EXPECT_NE(dialog_focus, page_focus);
    ASSERT_EQ(ShellRootOpenDialogView(h.w, h.app, second, DialogOptions{}), 2);
    EXPECT_EQ(ShellRootTopmostDialog(h.w, h.app).Word(), second.Word());
    TestDraw(h.w);
    EXPECT_TRUE(ShellRootCloseDialog(h.w, h.app));
    EXPECT_EQ(WindowFocusedId(h.w), dialog_focus) << "back to the dialog below";
    if (element_gone) {
      // The handle stays valid but no element carries it after the next draw, so restoring it
      // would focus something that is not on screen. The notify makes the page render again with
      // the changed field.
      EntityGet(h.app, h.page)->focusable = false;
      NotifyEntity(h.app, h.page.id, h.w);
    }
    TestDraw(h.w);
    // Returns how many it closed; just the first dialog was left.
    EXPECT_EQ(ShellRootCloseAllDialogs(h.w, h.app), 1);
    EXPECT_EQ(WindowFocusedId(h.w), element_gone ? 0 : page_focus) << (element_gone ? "cleared" : "restored");
    EXPECT_FALSE(ShellRootCloseDialog(h.w, h.app));
    EXPECT_EQ(ShellRootTopmostDialog(h.w, h.app).Word(), kNoEntity.Word());
  }
}

TEST(ShellRootDialogs, EscapeAndTheBackdropCloseWhenAllowed) {
  // The first option allows escape and the second the backdrop. Each refused case leaves the other
  // one on, so swapped options would fail the test.
  struct Case {
    const char* name;
    DialogOptions options;
    bool by_escape;
    bool closes;
  } cases[] = {
      {"escape", {true, true}, true, true},
      {"escape refused", {false, true}, true, false},
      {"backdrop", {true, true}, false, true},
      {"backdrop refused", {true, false}, false, false},
  };
  for (const Case& c : cases) {
    Host h;
    ASSERT_EQ(ShellRootOpenDialogView(h.w, h.app, h.Body(), c.options), 1);
    TestDraw(h.w);
    if (c.by_escape) {
      TestSimulateKeystrokes(h.w, "escape");
    } else {
      // The window's corner, outside the 200 x 100 body in the middle, so the click reaches the
      // backdrop.
      TestSimulateClick(h.w, base::PointF{5, 5}, Modifiers{});
    }
    EXPECT_EQ(ShellRootDialogCount(h.w, h.app), c.closes ? 0 : 1) << c.name;
  }
}

// The dialogs the window's accessibility tree shows, in tree order.
std::vector<const AccessibilityNode*> DialogNodes(Window* w) {
  std::vector<const AccessibilityNode*> nodes;
  // May be null; the loop's condition then ends it at once and the result is empty. The pointers
  // returned lead into this tree, so collect them again after a draw.
  const AccessibilityTree* t = WindowAccessibilityTreeIf(w);
  for (int i = 0; t && i < t->nodes.Size(); i++) {
    if (t->nodes[i].role == RoleDialog) nodes.push_back(&t->nodes[i]);
  }
  return nodes;
}

// The focus trap of the dialog layer at depth i: the hash of "shell-dialog-<slot>".
int DialogTrap(Host& h, int i) {
  // Uses the slot stored in the dialog's record and not its depth, since the layer's id is built
  // from the slot.
  std::string id = "shell-dialog-" + std::to_string(h.root()->dialogs[i].index);
  return FocusTrapId(base::Str(id.c_str(), (i32)id.size()));
}

TEST(ShellRootDialogs, EachIsADialogForAssistiveToolsAndTabStaysInsideTheTopOne) {
  Host h;
  int page_focus = EntityGet(h.app, h.page)->focus;
  WindowSetFocusId(h.w, page_focus);
  TestDraw(h.w);
  EntityId first = h.Body(), second = h.Body();
  // Body leaves the handle at 0; with a real one each dialog has an element that tab can reach.
  EntityGet(h.app, Entity<PageView>{first})->focus = FocusHandleNew(h.app);
  EntityGet(h.app, Entity<PageView>{second})->focus = FocusHandleNew(h.app);
  for (int open = 1; open <= 2; open++) {
    ASSERT_EQ(ShellRootOpenDialogView(h.w, h.app, open == 1 ? first : second, DialogOptions{}), open);
    TestDraw(h.w);
    TestDraw(h.w);
    std::vector<const AccessibilityNode*> dialogs = DialogNodes(h.w);
    // The lower dialog stays in the tree while covered, so the second round must find two.
    ASSERT_EQ((int)dialogs.size(), open);
    for (const AccessibilityNode* d : dialogs) EXPECT_EQ(shell_test::Str(d->name), "dialog");
    int trap = DialogTrap(h, open - 1);
    EXPECT_EQ(FocusTrapActive(h.w), trap) << "focus moved into dialog " << open;
    // Alternates tab and shift-tab. With so few elements to reach, the focus must wrap inside the
    // trap in both directions and never get back to the page.
    for (int tab = 0; tab < 4; tab++) {
      TestSimulateKeystrokes(h.w, tab % 2 ? "shift-tab" : "tab");
      TestDraw(h.w);
      EXPECT_EQ(FocusTrapActive(h.w), trap) << "tab " << tab << " of dialog " << open;
      EXPECT_NE(WindowFocusedId(h.w), page_focus);
    }
  }
  // Both traps being different is what gives the checks above and below their meaning.
  EXPECT_NE(DialogTrap(h, 0), DialogTrap(h, 1));
  // Closes just the top dialog, and the focus returns to the trap of the one below.
  TestSimulateKeystrokes(h.w, "escape");
  TestDraw(h.w);
  EXPECT_EQ(ShellRootDialogCount(h.w, h.app), 1);
  EXPECT_EQ(FocusTrapActive(h.w), DialogTrap(h, 0)) << "back in the dialog below";
}

TEST(ShellRootSheets, ASecondSheetReplacesTheFirstAndClosingReturnsToTheFocusBeforeIt) {
  Host h;
  int page_focus = EntityGet(h.app, h.page)->focus;
  WindowSetFocusId(h.w, page_focus);
  TestDraw(h.w);
  EntityId first = h.Body(), second = h.Body();
  ASSERT_TRUE(ShellRootOpenSheetView(h.w, h.app, first, PlacementRight));
  TestDraw(h.w);
  // Opened while the first sheet is still up. The focus remembered must remain the page's: going
  // back to the first sheet's would point into a view that is no longer shown.
  ASSERT_TRUE(ShellRootOpenSheetView(h.w, h.app, second, PlacementLeft));
  EXPECT_EQ(ShellRootSheet(h.w, h.app).Word(), second.Word());
  TestDraw(h.w);
  EXPECT_TRUE(ShellRootCloseSheet(h.w, h.app));
  EXPECT_FALSE(ShellRootHasSheet(h.w, h.app));
  EXPECT_EQ(WindowFocusedId(h.w), page_focus);
  // With no sheet open there is nothing to close, so the result is false.
  EXPECT_FALSE(ShellRootCloseSheet(h.w, h.app));
}

// --- Pictures ---

std::vector<int> Px(const HeadlessFrame& frame, int x, int y) {
  // The frame stores blue, green, red; the order is turned round so that tests compare with red
  // first.
  const u8* p = frame.At(x, y);
  return {p[2], p[1], p[0]};
}

TEST(ShellRootPictures, FiveToastsShowThreeCardsAtTheTopRightBorderedByLevel) {
  Host h;
  // In push order, so the last is the newest: the error card is in front with the success card
  // behind it.
  const u8 levels[] = {ToastLevelInfo, ToastLevelWarning, ToastLevelInfo, ToastLevelSuccess, ToastLevelError};
  for (int i = 0; i < 5; i++) {
    std::string title = "Toast " + std::to_string(i + 1);
    ASSERT_TRUE(ShellRootPushToast(h.w, h.app, Toast(title.c_str(), false, 0, "", levels[i])));
  }
  TestAdvanceClock(h.app, 1500);  // entered, and the stack's springs at rest
  TestDraw(h.w);
  HeadlessFrame frame(h.w, kW, kH);
  frame.WritePng("shell_frames", "root_toasts.png");
  Bounds b = h.root()->toast_layout.bounds;
  EXPECT_EQ(b.w, 320);
  // 600 - 16 - 320 = 264: a 16 px margin to the right of a 320 px stack.
  EXPECT_EQ(b.x, kW - 16 - 320);
  EXPECT_EQ(b.y, 16);
  EXPECT_EQ(h.root()->toast_layout.measured.len, 3) << "three cards are drawn";
  // The newest (an error) is in front, its border the destructive colour; the one behind it
  // (a success) peeks out below with the primary colour.
  EXPECT_EQ(Px(frame, (int)(b.x + b.w / 2), (int)b.y), (std::vector<int>{0xee, 0x44, 0x44}));
  bool primary_below = false;
  // Starts one row below the newest card's top border and searches 200 rows, since how far the
  // next card peeks out depends on the cards' heights.
  for (int y = (int)b.y + 1; y < (int)(b.y + 200) && !primary_below; y++) {
    primary_below = Px(frame, (int)(b.x + b.w / 2), y) == std::vector<int>{0x16, 0x16, 0x16};
  }
  EXPECT_TRUE(primary_below) << "the success toast's border shows behind the newest";
}

// A description longer than the card is wide wraps inside the card: the margin right of the
// stack keeps the page's white, and the card grows to hold the lines.
TEST(ShellRootPictures, ALongDescriptionWrapsInsideItsCard) {
  Host h;
  ToastRequest long_one = Toast("Export finished", false, 0);
  long_one.description = base::Str(
      "Every chapter of the manuscript was written to the exports folder, with its pictures and footnotes, "
      "and the index was rebuilt for the new page numbers.");
  ASSERT_TRUE(ShellRootPushToast(h.w, h.app, long_one));
  // Long enough for the toast to finish entering, so the card is measured at its final size.
  TestAdvanceClock(h.app, 1500);
  TestDraw(h.w);
  HeadlessFrame frame(h.w, kW, kH);
  frame.WritePng("shell_frames", "root_toast_long_description.png");
  Bounds b = h.root()->toast_layout.bounds;
  ASSERT_EQ(h.root()->toast_layout.measured.len, 1);
  Bounds card = h.root()->toast_layout.measured[0].bounds;
  EXPECT_GT(card.h, 60) << "the description takes more than one line";
  int marked = 0;
  for (int y = (int)b.y; y < (int)(b.y + card.h); y++) {
    // The stack ends at 264 + 320 = 584, so this covers columns 585 to 599 and skips the one next
    // to the edge.
    for (int x = (int)(b.x + b.w) + 1; x < kW; x++) marked += Px(frame, x, y) != std::vector<int>{255, 255, 255};
  }
  EXPECT_EQ(marked, 0) << "text ran past the card into the margin";
}

TEST(ShellRootPictures, DialogBackdropAndARightSheetOneThirdWide) {
  {
    Host h;
    ASSERT_EQ(ShellRootOpenDialogView(h.w, h.app, h.Body(), DialogOptions{}), 1);
    TestDraw(h.w);
    HeadlessFrame frame(h.w, kW, kH);
    frame.WritePng("shell_frames", "root_dialog.png");
    std::vector<int> corner = Px(frame, 3, 3);
    // 255 at half strength is 127.5, hence the tolerance.
    EXPECT_NEAR(corner[0], 127, 2) << "half-transparent black over the white page";
    EXPECT_EQ(corner[0], corner[2]);
    // The panel around the 200 x 100 body: the border's 1 px line, then the surface and the
    // padding up to the body, all undimmed.
    int left = -1;
    // Walks the middle row from the left. The dimmed page is about 127, so the first pixel above
    // 140 is the panel's edge.
    for (int x = 0; x < kW / 2 && left < 0; x++) {
      if (Px(frame, x, kH / 2)[0] > 140) left = x;
    }
    ASSERT_GT(left, 0) << "no panel at the window's middle row";
    // The centred body starts at 300 - 100 = 200, so an edge left of 198 leaves room for border
    // and padding.
    EXPECT_LT(left, kW / 2 - 100 - 2) << "the panel is wider than its body";
    EXPECT_EQ(Px(frame, kW / 2 - 100 + 1, kH / 2), (std::vector<int>{255, 255, 255})) << "the body";
    ASSERT_EQ(ShellRootOpenDialogView(h.w, h.app, h.Body(), DialogOptions{}), 2);
    TestDraw(h.w);
    HeadlessFrame second(h.w, kW, kH);
    second.WritePng("shell_frames", "root_two_dialogs.png");
    // Two stacked backdrops would halve the white twice, to about 64.
    EXPECT_NEAR(Px(second, 3, 3)[0], 127, 2) << "one backdrop: the lower dialog has none";
    EXPECT_GT(Px(second, left, kH / 2)[0], 140) << "the second dialog covers the first, undimmed";
  }
  {
    Host h;
    ASSERT_TRUE(ShellRootOpenSheetView(h.w, h.app, h.Body(), PlacementRight));
    TestDraw(h.w);
    HeadlessFrame frame(h.w, kW, kH);
    frame.WritePng("shell_frames", "root_sheet.png");
    // The sheet's white body covers the right third; the backdrop darkens the rest.
    EXPECT_EQ(Px(frame, kW * 2 / 3 + 2, kH / 2), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(Px(frame, kW - 2, kH / 2), (std::vector<int>{255, 255, 255}));
    // The sheet begins at column 400, so 402 is white and 398 is dimmed.
    EXPECT_NEAR(Px(frame, kW * 2 / 3 - 2, kH / 2)[0], 127, 2);
  }
}

// --- FPS monitor ---

TEST(ShellRootFps, TheHudSits12PixelsFromTheTopRightAndKeepsItsHistoryAcrossAHide) {
  Host h;
  EXPECT_FALSE(ShellRootHideFpsMonitor(h.w, h.app)) << "hidden already";
  FpsHudRequest request;
  request.budget_set = true;
  // An unusual value, so that finding it in the monitor below shows that the request got there.
  request.budget = 0.02f;
  ASSERT_TRUE(ShellRootShowFpsMonitor(h.w, h.app, request));
  EXPECT_TRUE(ShellRootFpsMonitorVisible(h.w, h.app));
  // Several frames, so the monitor has samples to compare after the hide.
  for (int i = 0; i < 20; i++) TestDraw(h.w);
  HeadlessFrame frame(h.w, kW, kH);
  frame.WritePng("shell_frames", "root_fps.png");
  // The HUD's dark card: its top edge on row 12 and its right edge on column width - 13, away
  // from its rounded corners.
  auto dark = [&](int x, int y) { return Px(frame, x, y)[0] < 40; };
  EXPECT_TRUE(dark(kW - 60, 12));
  EXPECT_FALSE(dark(kW - 60, 11));
  // Columns run from 0 to 599: 587 is the card's last one, and the 12 from 588 on are the margin.
  EXPECT_TRUE(dark(kW - 13, 40));
  EXPECT_FALSE(dark(kW - 12, 40));

  // Built by hand because the monitor is looked up through a Ctx; the lookup after the hide uses
  // the same one.
  Ctx ctx{h.app, h.w, h.w->frameArena, kNoEntity, 0};
  FpsMonitor* monitor = EntityGet(h.app, FpsWindowMonitor(&ctx));
  ASSERT_NE(monitor, nullptr);
  EXPECT_FLOAT_EQ(monitor->frame_budget, 0.02f) << "the script's budget";
  int samples = monitor->sampler.count;
  EXPECT_GT(samples, 0) << "drawing the HUD records the window's frames";
  EXPECT_TRUE(ShellRootHideFpsMonitor(h.w, h.app));
  TestDraw(h.w);
  // An empty request, with no budget set, must bring back the existing monitor and not make a new
  // one.
  ASSERT_TRUE(ShellRootShowFpsMonitor(h.w, h.app, FpsHudRequest{}));
  TestDraw(h.w);
  EXPECT_EQ(EntityGet(h.app, FpsWindowMonitor(&ctx)), monitor) << "the same monitor";
  // Hiding takes away the HUD but not the monitor, so the sample count may grow but must not start
  // again from zero.
  EXPECT_GE(monitor->sampler.count, samples) << "with its history";
  {
    // The HUD follows the same phase rule as the dialogs: during render the hide is refused and
    // logged.
    shell::CallScopeGuard scope = shell::ScopeEnter(h.w, h.app, ScopePhaseRender, kNoEntity, nullptr, nullptr, nullptr);
    shell_test::LogCapture log;
    EXPECT_FALSE(ShellRootHideFpsMonitor(h.w, h.app)) << "not while rendering";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("`hide_fps_monitor`"), std::string::npos);
  }
  // Waits for the background work while the app is still alive; Host's destructor frees it right
  // after.
  ExecWaitIdle(20000);  // the HUD's resource reading
}

}  // namespace
}  // namespace vorn
