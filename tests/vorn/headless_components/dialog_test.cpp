// Dialogs and cancel keys: the handle's change rules, the trigger's press handling, the parts'
// ids, the keys of the "Dialog" context and the escape binding, and a whole dialog driven through
// a headless window: press the trigger, focus lands in the popup, Tab stays inside, escape closes.

#include "vorn/headless_components/dialog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vorn/elements/actions.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/focus_trap.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/keymap.h"

namespace vorn {
namespace {

// Records what listeners hear.
struct Probe {
  int changes = 0;
  DialogOpenChange last{};
  int notifications = 0;
  int presses = 0;
  int cancels = 0, confirms = 0, closes = 0, outer = 0;
  int clickCount = 0;
  // Starts at -1 so that a test can tell an argument of 0 from a handler that was never called.
  i64 arg = -1;
  // One test opens a window directly on a Probe, so the type needs a Render even though it draws
  // nothing.
  static El* Render(Probe*, Ctx*) { return nullptr; }
  static void OnChange(Probe* p, Ctx*, const DialogOpenChange* e) {
    p->changes++;
    // Keeps a copy of the event, since tests read it long after the call that delivered it has
    // returned.
    p->last = *e;
  }
  static void OnNotify(Probe* p, Ctx*, const void*) { p->notifications++; }
  static void OnPress(Probe* p, Ctx*, const MouseDownEvent*) { p->presses++; }
  static void OnCancel(Probe* p, Ctx*, const ClickEvent* e) {
    p->cancels++;
    p->clickCount = e->clickCount;
  }
  static void OnCancelArg(Probe* p, Ctx*, const ClickEvent*, u64 arg) {
    p->cancels++;
    p->arg = i64(arg);
  }
  static void OnConfirm(Probe* p, Ctx*, const ClickEvent*) { p->confirms++; }
  static void OnClose(Probe* p, Ctx*, const ClickEvent*) { p->closes++; }
  // Shares its counter with OnOuterPress, so `outer` counts both the cancel actions and the mouse
  // presses that got past the dialog parts to the window's root.
  static void OnOuter(Probe* p, Ctx*, const ActionEvent*) { p->outer++; }
  static void OnOuterPress(Probe* p, Ctx*, const MouseDownEvent*) { p->outer++; }
};

// The shared ctx is given an app but no arena or window. Elements built with it, or with
// Div(nullptr), are therefore released by the tests through ElFree, while those built on an arena
// go when the arena is deleted.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ctx.app = app;
    probe = EntityNew<Probe>(app);
  }
  void TearDown() override { TestAppFree(app); }
  Probe* P() { return EntityGet(app, probe); }
  App* app = nullptr;
  Ctx ctx;
  Entity<Probe> probe;
};

TEST_F(DialogTest, SetOpenChangesOnlyOnADifferentValue) {
  DialogHandle h = DialogHandle::New(&ctx, false);
  ASSERT_TRUE(h.id.Valid());
  h.OnOpenChange(app, Listen(probe, &Probe::OnChange));
  // Observes the handle's entity itself, next to the OnOpenChange listener, so that change events
  // and plain notifications are counted apart. The cast is needed because OnNotify takes an
  // untyped event pointer.
  EntityObserveRaw(app, h.id, ListenerOf(probe.id, reinterpret_cast<ListenerFn>(&Probe::OnNotify)));
  EXPECT_TRUE(h.Open(&ctx));
  EXPECT_EQ(P()->changes, 1);
  EXPECT_TRUE(P()->last.open);
  EXPECT_EQ(P()->last.reason, DialogReasonProgram);
  EXPECT_EQ(P()->notifications, 1);
  // A new reason alone is no change: the value is already true, so neither the change listener nor
  // the observer may run again.
  EXPECT_FALSE(h.SetOpen(&ctx, true, DialogReasonTriggerPress));  // already open
  EXPECT_EQ(P()->changes, 1);
  EXPECT_EQ(P()->notifications, 1);
  EXPECT_TRUE(h.IsOpen(app, false));
  EXPECT_TRUE(h.Close(&ctx));
  EXPECT_FALSE(P()->last.open);
  // Leaves h with an id that no longer resolves. Opening then reports false, and IsOpen answers
  // with whatever fallback the caller passes, as it also does for a default handle.
  EntityDrop(app, h.id);
  EXPECT_FALSE(h.Open(&ctx));
  EXPECT_TRUE(h.IsOpen(app, true));  // the fallback once the state is gone
  EXPECT_FALSE(DialogHandle{}.IsOpen(app, false));
  EXPECT_FALSE(DialogHandle::New(nullptr, true).id.Valid());
}

TEST_F(DialogTest, PartsCarryTheirIdsAndActions) {
  struct Case {
    El* el;
    const char* id;
    u32 action;
  } cases[] = {
      {DialogBackdrop::New(&ctx), "dialog-backdrop", 0},
      {DialogPopup::New(&ctx), "dialog-popup", 0},
      {DialogTitle::New(&ctx), "dialog-title", 0},
      {DialogDescription::New(&ctx), "dialog-description", 0},
      {AlertDialogBackdrop::New(&ctx), "alert-dialog-backdrop", 0},
      {AlertDialogPopup::New(&ctx), "alert-dialog-popup", 0},
      {AlertDialogTitle::New(&ctx), "alert-dialog-title", 0},
      {AlertDialogDescription::New(&ctx), "alert-dialog-description", 0},
      {AlertDialogCancel::New(&ctx), "alert-dialog-cancel", action::Cancel()},
      {AlertDialogAction::New(&ctx), "alert-dialog-action", action::Confirm()},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(base::StrEq(c.el->id, c.id)) << c.id;
    EXPECT_EQ(c.el->clickAction, c.action) << c.id;
    // Comparing the flag with `popup` checks both directions: the two popups must stop mouse
    // presses, and the other eight parts must not.
    bool popup = base::StrEq(c.el->id, "dialog-popup") || base::StrEq(c.el->id, "alert-dialog-popup");
    EXPECT_EQ((c.el->elFlags & ElStopMouseDown) != 0, popup) << c.id;
    ElFree(c.el);
  }
}

TEST_F(DialogTest, CloseButtonIdsComeFromItsHandle) {
  El* plain = DialogClose::New(&ctx, 0);
  EXPECT_EQ(plain->clickId, 0);
  EXPECT_EQ(plain->style.focusId, 0);
  EXPECT_EQ(plain->clickAction, action::Cancel());
  EXPECT_TRUE(base::StrEq(plain->id, "dialog-close"));
  El* handled = DialogClose::New(&ctx, -1200);
  EXPECT_EQ(handled->clickId, -1200);
  EXPECT_EQ(handled->style.focusId, -1200);
  El* trigger = Div(nullptr);
  // A wrapper around the caller's own trigger gets the ids but no click action, and the trigger
  // becomes its last child. That is why the trigger is missing from the list of elements freed at
  // the end.
  El* wrapped = DialogClose::WithTrigger(&ctx, trigger, -1201);
  EXPECT_EQ(wrapped->clickAction, 0u);
  EXPECT_EQ(wrapped->lastChild, trigger);
  EXPECT_EQ(wrapped->style.focusId, -1201);
  El* labelled = Div(nullptr);
  DialogCloseActivation(labelled);
  EXPECT_TRUE(base::StrEq(labelled->Aria().ariaLabel, "Close"));
  EXPECT_EQ(labelled->clickAction, action::Cancel());
  // Passing null must simply return; there is nothing to check afterwards.
  DialogCloseActivation(nullptr);
  for (El* el : {plain, handled, wrapped, labelled}) ElFree(el);
}

TEST_F(DialogTest, AnchoringRepointsOnlyCancelAndConfirmActions) {
  El* popup = Div(nullptr);
  El* cancel = AlertDialogCancel::New(&ctx);
  // The confirm button sits one level further down, so the test fails if the walk looks only at
  // the popup's direct children.
  El* deep = Div(nullptr)->Child(AlertDialogAction::New(&ctx));
  El* other = Div(nullptr)->OnClickAction(action::SelectUp());
  popup->Child(cancel)->Child(deep)->Child(other);
  DialogAnchorControlActions(popup, -1300);
  // The focus id is stored unsigned, so -1300 reads back as 4294965996; the cast keeps both sides
  // of the comparison the same type.
  EXPECT_EQ(cancel->Cold().clickActionFocus, u32(-1300));
  EXPECT_EQ(deep->firstChild->Cold().clickActionFocus, u32(-1300));
  EXPECT_EQ(other->Cold().clickActionFocus, 0u);
  ElFree(popup);
}

TEST_F(DialogTest, TheHostShowsWhileItsHandleIsOpen) {
  base::Arena* arena = base::ArenaNew();
  Ctx frame{app, nullptr, arena, kNoEntity, 0};
  DialogBuilder<Dialog>* d = Dialog::New(&frame);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(base::StrEq(d->name, "dialog"));
  EXPECT_EQ(d->host->role, RoleDialog);
  EXPECT_EQ(d->IntoEl(), d->host);  // open at creation
  // Until here no handle was set and the builder's own open flag, true at creation, decided what
  // IntoEl returns. From now on the handle's state overrides it, so a closed handle hides the host
  // although the flag is still true.
  d->handle = DialogHandle::New(&frame, false);
  EXPECT_NE(d->IntoEl(), d->host);
  d->handle.Open(&frame);
  EXPECT_EQ(d->IntoEl(), d->host);
  EntityDrop(app, d->handle.id);
  // The flag has to be cleared for this check to mean something: left at true, the fallback would
  // show the host again.
  d->open = false;
  EXPECT_NE(d->IntoEl(), d->host);  // the open flag once the handle's state is gone
  DialogBuilder<Dialog>* alert = AlertDialog::New(&frame);
  EXPECT_EQ(alert->host->role, RoleAlertDialog);
  EXPECT_TRUE(base::StrEq(alert->name, "alert-dialog"));
  Dialog::AccessibilityLabel(alert, "Delete?");
  EXPECT_TRUE(base::StrEq(alert->host->Aria().ariaLabel, "Delete?"));
  base::ArenaDelete(arena);
}

// Each row that must not close breaks a single condition. The limit is inclusive, so 5 against 5
// closes and 0.5 against 1 does not. NAN closes as well: every ordered comparison with it is
// false, so the check has to refuse on "value < minimum" and not accept on "value >= minimum".
TEST(DialogBackdrop, ClosesOnlyOnALeftPressPastTheMinimum) {
  struct Case {
    bool a, b;
    MouseButton button;
    float value, minimum;
    bool closes;
  } cases[] = {
      {true, true, MouseLeft, 5, 5, true},     {true, true, MouseRight, 5, 1, false},
      {true, true, MouseLeft, 0.5f, 1, false}, {false, true, MouseLeft, 5, 1, false},
      {true, false, MouseLeft, 5, 1, false},   {true, true, MouseLeft, NAN, 1, true},
      {true, true, MouseMiddle, 5, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogBackdropCloses(c.a, c.b, c.button, c.value, c.minimum), c.closes);
}

TEST(DialogKeysTable, ActionsMapToCancelAndConfirm) {
  EXPECT_EQ(DialogActionOf(action::Cancel()), 1);
  EXPECT_EQ(DialogActionOf(action::Confirm()), 2);
  EXPECT_EQ(DialogActionOf(action::SelectUp()), 0);
  EXPECT_TRUE(base::StrEq(DialogContext(), "Dialog"));
}

// Counts bindings to show the once-only rule. "Sheet" adds one however often it is asked for,
// "ColorPicker" adds its own, and the dialog keys add two, giving 1, 2 and then 4 above the start.
TEST(CancelKeysBinding, OncePerKeymapGenerationPerContext) {
  KeymapClear();
  int before = KeymapBindingCount();
  CancelInitKeys("Sheet");
  CancelInitKeys("Sheet");
  EXPECT_EQ(KeymapBindingCount(), before + 1);
  CancelInitKeys("ColorPicker");
  EXPECT_EQ(KeymapBindingCount(), before + 2);
  DialogInitKeys();
  DialogInitKeys();
  EXPECT_EQ(KeymapBindingCount(), before + 4);
  KeymapClear();
  // The count is read again because clearing removed the old bindings. All three must come back
  // (one for "Sheet", two for the dialog), which a guard that ignored the clear would prevent.
  before = KeymapBindingCount();
  CancelInitKeys("Sheet");
  DialogInitKeys();
  EXPECT_EQ(KeymapBindingCount(), before + 3);
}

// --- Through a window ---

// A trigger (100 x 30 at the top left) inside a root that hears presses and cancels, and, while
// the handle is open, a dialog whose popup holds two tab stops and binds the dialog keys.
struct DialogView {
  DialogHandle handle;
  Entity<Probe> probe;
  bool alert = false;
  // Both switches are read on every Render, so a change made by a test takes effect with the next
  // drawn frame and not before.
  bool withCancel = true;
  bool withClose = true;
  static void OnCancel(DialogView* v, Ctx* ctx, const ClickEvent*) { v->handle.Close(ctx); }
  static El* Render(DialogView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    root->OnMouseDown(Listen(v->probe, &Probe::OnOuterPress));
    root->OnAction(action::Cancel(), Listen(v->probe, &Probe::OnOuter));
    root->Child(DialogTrigger::New(ctx, Listen(v->probe, &Probe::OnPress), v->handle, "open")->W(100)->H(30));
    root->Child(Div(ctx->arena)->H(10)->FocusId(7));  // a tab stop outside the dialog
    DialogBuilder<Dialog>* d = v->alert ? AlertDialog::New(ctx) : Dialog::New(ctx);
    // The handle must be in place before IsOpen and IntoEl below, since both take the open state
    // from it.
    d->handle = v->handle;
    El* popup = (v->alert ? AlertDialogPopup::New(ctx) : DialogPopup::New(ctx))->W(200)->H(100)->FlexCol();
    popup->Child(Div(ctx->arena)->H(20)->FocusId(501));
    popup->Child(Div(ctx->arena)->H(20)->FocusId(502));
    Listener cancel =
        v->withCancel ? ListenerOf(ctx->self, reinterpret_cast<ListenerFn>(&DialogView::OnCancel)) : Listener{};
    Listener close = v->withClose ? Listen(v->probe, &Probe::OnClose) : Listener{};
    DialogBindKeys(ctx, popup, d->name, cancel, Listen(v->probe, &Probe::OnConfirm), close);
    // The popup is built and bound on every frame but attached only while the handle is open.
    if (d->handle.IsOpen(ctx->app, false)) (v->alert ? AlertDialog::Popup : Dialog::Popup)(d, popup);
    root->Child(d->IntoEl());
    return root;
  }
};

class DialogWindow : public DialogTest {
 protected:
  // Fills in the view before the window opens, because Render reads the handle, the probe and the
  // alert flag.
  Window* Open(bool alert) {
    view = EntityNew<DialogView>(app);
    DialogView* v = EntityGet(app, view);
    v->handle = DialogHandle::New(&ctx, false);
    v->probe = probe;
    v->alert = alert;
    v->handle.OnOpenChange(app, Listen(probe, &Probe::OnChange));
    return TestWindowOpen(app, view.id, 400, 300, 1);
  }
  // The point (20, 10) lies inside the 100 x 30 trigger at the window's top left.
  void Press(Window* w, MouseButton button) {
    TestSimulateMouseDown(w, base::PointF{20, 10}, button, Modifiers{}, 1);
    TestSimulateMouseUp(w, base::PointF{20, 10}, button, Modifiers{}, 1);
  }
  DialogView* V() { return EntityGet(app, view); }
  Entity<DialogView> view;
};

TEST_F(DialogWindow, TriggerPressOpensTrapsTabAndEscapeCloses) {
  Window* w = Open(false);
  Press(w, MouseRight);
  EXPECT_FALSE(V()->handle.IsOpen(app, false));
  EXPECT_EQ(P()->presses, 0);
  EXPECT_EQ(P()->outer, 1);  // a right press goes on behind the trigger
  Press(w, MouseLeft);
  EXPECT_TRUE(V()->handle.IsOpen(app, false));
  EXPECT_EQ(P()->last.reason, DialogReasonTriggerPress);
  EXPECT_EQ(P()->presses, 1);
  EXPECT_EQ(P()->outer, 1);                              // the left press stopped at the trigger
  EXPECT_EQ(WindowFocusedId(w), FocusTrapId("dialog"));  // the popup took focus
  // Focus is on the popup itself and not on a stop, so the first Tab goes to 501, the second to
  // 502, and the third wraps round to 501.
  TestSimulateKeystrokes(w, "tab");
  EXPECT_EQ(WindowFocusedId(w), 501);
  TestSimulateKeystrokes(w, "tab");
  EXPECT_EQ(WindowFocusedId(w), 502);
  TestSimulateKeystrokes(w, "tab");
  EXPECT_EQ(WindowFocusedId(w), 501);  // stays inside, never the outside stop 7
  TestSimulateKeystrokes(w, "enter");
  EXPECT_EQ(P()->confirms, 1);
  TestSimulateKeystrokes(w, "escape");
  // The fallback is true on purpose: a false answer can only come from live state that says
  // closed, not from a handle whose state is gone.
  EXPECT_FALSE(V()->handle.IsOpen(app, true));  // the on-cancel listener closed the handle
  EXPECT_EQ(P()->closes, 0);
  EXPECT_EQ(P()->outer, 1);
  // One change from the trigger press and one from escape.
  EXPECT_EQ(P()->changes, 2);
}

// Unlike the plain dialog, where the popup takes focus and a Tab is needed to reach 501, the alert
// dialog starts there.
TEST_F(DialogWindow, AnAlertDialogFocusesItsFirstTabStop) {
  Window* w = Open(true);
  Press(w, MouseLeft);
  EXPECT_EQ(WindowFocusedId(w), 501);
}

TEST_F(DialogWindow, EscapeFallsBackToCloseOrIsSwallowed) {
  Window* w = Open(false);
  V()->withCancel = false;
  Press(w, MouseLeft);
  TestSimulateKeystrokes(w, "escape");
  // OnClose only counts and leaves the handle open, so the dialog is still there for the second
  // escape.
  EXPECT_EQ(P()->closes, 1);
  EXPECT_EQ(P()->outer, 0);
  V()->withClose = false;
  // Without this frame the old close listener would still be bound when escape arrives.
  TestDraw(w);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(P()->closes, 1);
  EXPECT_EQ(P()->outer, 0);  // handled by the dialog even with nothing to run
  EXPECT_TRUE(V()->handle.IsOpen(app, false));
}

TEST_F(DialogTest, CancelKeysHandOnTheActionArgument) {
  TestWindowOpen(app, probe.id, 100, 100, 1);
  Window* w = app->windows[0];
  Ctx wctx{app, w, nullptr, probe.id, 0};
  El* el = Div(nullptr);
  CancelBindKeys(&wctx, el, "Sheet", "sheet", Listen(probe, &Probe::OnCancel));
  EXPECT_EQ(el->KeyContextGet(), KeyContextOf("Sheet"));
  ASSERT_NE(el->Events().keyListeners, nullptr);
  // Fetches the state that the bind call keeps for this element id, so that OnAction can be called
  // directly without any key input.
  CancelKeys* keys = EntityGet(app, ElementStateEntity<CancelKeys>(&wctx, "sheet", "vorn::CancelKeys"));
  ASSERT_NE(keys, nullptr);
  // A listener without an argument of its own receives the action's.
  keys->onCancel = ListenWithArg(probe, &Probe::OnCancelArg, 0);
  // The flag bits live in fn itself. Clearing both makes the listener look as if it had been given
  // no argument, so the action's 3 is passed on.
  keys->onCancel.fn &= ~(kListenerArgBound | kListenerPassArg);
  ActionEvent cancel{action::Cancel(), 3, false};
  CancelKeys::OnAction(keys, &wctx, &cancel);
  EXPECT_EQ(P()->arg, 3);
  EXPECT_FALSE(cancel.propagate);
  keys->onCancel = ListenWithArg(probe, &Probe::OnCancelArg, 9);  // an argument of its own stays
  CancelKeys::OnAction(keys, &wctx, &cancel);
  EXPECT_EQ(P()->arg, 9);
  // The event starts with propagate false, so the check below shows that OnAction turns it on for
  // an action it does not handle.
  ActionEvent other{action::Confirm(), 0, false};
  CancelKeys::OnAction(keys, &wctx, &other);
  EXPECT_TRUE(other.propagate);
  El* bare = Div(nullptr);
  CancelBindKeys(&wctx, bare, "Sheet", "sheet", Listener{});  // no function: nothing at all
  EXPECT_EQ(bare->KeyContextGet(), 0u);
  ElFree(el);
  ElFree(bare);
}

}  // namespace
}  // namespace vorn
