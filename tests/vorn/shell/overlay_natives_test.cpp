// The `window` overlays and the FPS monitor calls as a script reaches them: a mounted application
// whose whole window is one clickable box runs the test's handler on a simulated click (an event
// call, where overlays may change), and the handler's results and errors are read back from
// globals. Also the nested views behind overlay content and `cx.new`, and the click's event object.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"
#include "vorn/shell/call_scope.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;

using Overlays = shell_test::ClickHost;

// Runs script text through a click host and compares the string that comes back with the expected
// result or thrown error. The same host gives access to the shell root, window and application, so
// a test can then check that the dialog layers, sheet, toasts and FPS fields agree with what the
// script was told. NestedViews is read along the way to follow a content view from its creation
// into the overlay that takes it. State carries over from click to click within a test, so the
// order of steps matters: an open overlay's backdrop can take the next press before the handler
// sees it.
TEST(OverlayNatives, WrongOptionsThrowAtTheCallAndChangeNothing) {
  Overlays o;
  // call is wrapped as a handler body, so `window.push_toast('Saved')` runs as `return
  // window.push_toast('Saved');`. thrown is the whole error text, class name included, compared
  // exactly.
  struct Case {
    const char* call;
    const char* thrown;
  } cases[] = {
      {"window.open_dialog(() => __vorn.div(), { bogus: true })",
       "TypeError: unknown option `bogus` for window.open_dialog(content, options)"},
      {"window.open_dialog(() => __vorn.div(), { backdrop_dismissable: 1 })",
       "TypeError: backdrop_dismissable must be boolean"},
      {"window.open_dialog(() => __vorn.div(), 'quiet')",
       "TypeError: window.open_dialog(content, options) expects an options object"},
      {"window.open_dialog(__vorn.div())",
       "TypeError: window.open_dialog takes a function returning an element, not an element and not a view class"},
      {"window.open_sheet_at('Left', () => __vorn.div())",
       "TypeError: unknown sheet placement `Left`; expected left, right, top or bottom"},
      {"window.push_toast('Saved')",
       "TypeError: window.push_toast(options) expects an object, such as { title: \"Saved\" }"},
      {"window.push_toast({ description: 'x' })",
       "TypeError: window.push_toast(options) requires a `title`; it is the sentence the user reads"},
      {"window.push_toast({ title: 'a', level: 'fatal' })",
       "TypeError: unknown toast level `fatal`; expected info, success, warning or error"},
      {"window.push_toast({ title: 'a', timeout: -1 })",
       "TypeError: window.push_toast(options) expects `timeout` to be a number of milliseconds, or null to keep the "
       "toast until it is dismissed"},
      {"window.push_toast({ title: 'a', timeout: Infinity })",
       "TypeError: window.push_toast(options) expects `timeout` to be a number of milliseconds, or null to keep the "
       "toast until it is dismissed"},
      {"window.push_toast({ title: 'a', colour: 'red' })",
       "TypeError: unknown option `colour` for window.push_toast(options)"},
      {"window.push_toast({ title: '' })", "InternalError: could not mount toast"},
      {"__vorn.show_fps_monitor({ anchor: 'Top_right' })",
       "TypeError: show_fps_monitor(options): unknown anchor `Top_right`; expected one of top_left, top_right, "
       "bottom_left, bottom_right, top_center, bottom_center, left_center, right_center"},
      {"__vorn.show_fps_monitor({ anchor: 'center' })",
       "TypeError: show_fps_monitor(options): unknown anchor `center`; expected one of top_left, top_right, "
       "bottom_left, bottom_right, top_center, bottom_center, left_center, right_center"},
      {"__vorn.show_fps_monitor({ frame_budget: 0 })",
       "TypeError: show_fps_monitor(options): frame_budget must be a positive number of milliseconds that a Duration "
       "can hold"},
      {"__vorn.show_fps_monitor({ frame_budget: -5 })",
       "TypeError: show_fps_monitor(options): frame_budget must be a positive number of milliseconds that a Duration "
       "can hold"},
      {"__vorn.show_fps_monitor({ frame_budget: '8' })",
       "TypeError: show_fps_monitor(options): frame_budget must be a positive number of milliseconds that a Duration "
       "can hold"},
      {"__vorn.show_fps_monitor({ frame_budget: Infinity })",
       "TypeError: show_fps_monitor(options): frame_budget must be a positive number of milliseconds that a Duration "
       "can hold"},
      {"__vorn.show_fps_monitor([])",
       "TypeError: show_fps_monitor(options) expects an object, such as { anchor: \"bottom_left\" }"},
      {"__vorn.show_fps_monitor({ corner: 'top_left' })",
       "TypeError: unknown option `corner` for show_fps_monitor(options)"},
  };
  // One host serves the whole table. A refused call that still opened a dialog would put a
  // backdrop over the box and make the following cases fail too.
  for (const Case& c : cases) {
    EXPECT_EQ(o.Click(std::string("return ") + c.call + ";"), c.thrown) << c.call;
  }
  ShellRoot* root = o.Root();
  ASSERT_NE(root, nullptr);
  // These checks come after the last case, so a partial change made by an earlier refusal and left
  // standing shows up here.
  EXPECT_EQ(root->dialogs.len, 0);
  EXPECT_FALSE(root->sheet.Valid());
  EXPECT_EQ(root->toasts.toasts.len, 0);
  EXPECT_FALSE(root->fps_visible);
  // Several cases pass a usable content function and fail on another argument, such as `bogus:
  // true` or the placement `Left`. Zero shows that no content view made for them stayed in the
  // table.
  EXPECT_EQ(o.NestedViews(), 0) << "a refused overlay's content view is released, not leaked";
}

// Takes a stack of two dialogs and then a sheet through opening, backdrop presses and host closes.
// The steps build on each other: the dialogs must be gone before the sheet's handler can run at
// all.
TEST(OverlayNatives, AClickHandlerOpensStacksAndClosesOverlays) {
  Overlays o;
  // The array comes back joined by commas: 1 and 2 from the two opens, then true, which shows that
  // the dialogs already count as active inside the handler that opened them.
  EXPECT_EQ(o.Click("const c = () => __vorn.div().w(40).h(40).bg('primary');"
                    "return [window.open_dialog(c), window.open_dialog(c, { backdrop_dismissable: false }),"
                    "        window.has_active_dialog()];"),
            "1,2,true");
  ShellRoot* root = o.Root();
  // A hard stop, because dialogs[1] is indexed below.
  ASSERT_EQ(root->dialogs.len, 2);
  EXPECT_EQ(o.NestedViews(), 0) << "each dialog took its content view out of the table";
  // Index 1 is the dialog opened second, the top of the stack. It set only backdrop_dismissable,
  // so escape_dismissable must still hold its default of true.
  ShellDialogLayer* top = EntityGet(o.host.app, Entity<ShellDialogLayer>{root->dialogs[1]});
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->options.backdrop_dismissable);
  EXPECT_TRUE(top->options.escape_dismissable);
  ScriptView* shown = ScriptView::Of(o.host.app, top->content);
  ASSERT_NE(shown, nullptr) << "the content is a script view";
  EXPECT_NE(shown->snapshot, nullptr) << "the dialog's content rendered in the frame after the click";
  // The id is copied out now because top points into a layer that the close below takes down. An
  // id can still be looked up afterwards and then gives null.
  EntityId content = top->content;

  // The top dialog's backdrop takes the press; not dismissable, it keeps both dialogs.
  EXPECT_EQ(o.Click("return 'under the backdrop';"), "<not run>");
  EXPECT_EQ(root->dialogs.len, 2);
  // backdrop_dismissable governs presses only: the host's close succeeds on the same dialog that
  // just withstood one.
  ASSERT_TRUE(ShellRootCloseDialog(o.host.window, o.host.app));
  EXPECT_EQ(EntityGet(o.host.app, content), nullptr) << "closing drops the content view";
  // Draws a frame between the close and the press, so the press meets the window as it stands with
  // one dialog left.
  TestDraw(o.host.window);
  // The remaining dialog is the top one now, with a dismissable backdrop: the press closes it.
  o.Click("return 'pressed';");
  EXPECT_EQ(root->dialogs.len, 0);

  // The two opens use different placements so that the survivor can be told apart: 'left' first,
  // then open_sheet without a placement, which gives right.
  EXPECT_EQ(o.Click("window.open_sheet_at('left', () => __vorn.div());"
                    "window.open_sheet(() => __vorn.div()); return window.has_active_sheet();"),
            "true");
  ShellSheetLayer* sheet = EntityGet(o.host.app, Entity<ShellSheetLayer>{root->sheet});
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->placement, PlacementRight) << "the second sheet replaced the first";
  EXPECT_NE(ScriptView::Of(o.host.app, sheet->content), nullptr) << "its content view lives while it is open";
  // The result is ignored because the press goes to the sheet's backdrop and not to the box. What
  // counts is the sheet's state afterwards.
  o.Click("return 'pressed';");
  EXPECT_FALSE(root->sheet.Valid()) << "a press on the sheet's backdrop closes it";
  // With nothing open, the close calls report instead of throwing: false for a single dialog or
  // sheet, 0 for the number of dialogs closed. Getting a result at all also shows that no backdrop
  // is left over the box.
  EXPECT_EQ(o.Click("return [window.has_active_dialog(), window.close_dialog(), window.close_all_dialogs(),"
                    "        window.close_sheet()];"),
            "false,false,0,false");
}

TEST(OverlayNatives, ToastsAndTheMonitorFromAHandler) {
  Overlays o;
  // The three toasts cover an absent, a null and a fractional timeout. The handler returns the
  // last push's result, and undefined shows that push_toast hands no id back to the script.
  EXPECT_EQ(o.Click("window.push_toast({ title: 'Saved', description: 'All files', level: 'success' });"
                    "window.push_toast({ title: 'Kept', timeout: null, id: 'keep' });"
                    "return window.push_toast({ title: 'Brief', timeout: 10.9 });"),
            "undefined");
  ShellRoot* root = o.Root();
  ASSERT_EQ(root->toasts.toasts.len, 3);
  // Points into the toast list, so it is read only before the next click, which changes that list.
  const ShellToasts::Entry* saved = &root->toasts.toasts[0];
  // No id was given, so one was generated; the first in this host ends in 1.
  EXPECT_EQ(shell_test::Str(saved->id.text), "shell-toast-1");
  EXPECT_EQ(shell_test::Str(saved->value.description), "All files");
  EXPECT_EQ(saved->value.level, ToastLevelSuccess);
  EXPECT_TRUE(saved->auto_dismiss);
  // Without a timeout the toast dismisses itself after 5000 ms, and none of that time has been
  // used up yet.
  EXPECT_EQ(saved->remaining_ms, 5000);
  EXPECT_FALSE(root->toasts.toasts[1].auto_dismiss) << "a null timeout keeps the toast";
  EXPECT_EQ(shell_test::Str(root->toasts.toasts[1].id.text), "keep");
  EXPECT_EQ(root->toasts.toasts[2].remaining_ms, 10) << "the timeout is truncated to whole milliseconds";

  // Removal takes effect within the handler: the first call on 'keep' gives true and the second
  // false, the same answer as for an id that was not pushed.
  EXPECT_EQ(o.Click("return [window.remove_toast('keep'), window.remove_toast('keep'), window.remove_toast('none')];"),
            "true,false,false");
  EXPECT_EQ(o.Click("window.clear_toasts(); return 'cleared';"), "cleared");
  // Clearing starts the exit phase instead of dropping entries at once, so those still listed must
  // be in that phase.
  for (const ShellToasts::Entry& t : root->toasts.toasts) EXPECT_EQ(t.phase, ToastManagerExiting);

  // At the top left: the card takes the clicks that land on it, and the next clicks land at the
  // bottom left.
  EXPECT_EQ(o.Click("__vorn.show_fps_monitor({ anchor: 'top_left', frame_budget: 8 });"
                    "return __vorn.fps_monitor_visible();"),
            "true");
  EXPECT_EQ(root->fps_anchor, FpsTopLeft);
  EXPECT_TRUE(root->fps_budget_set);
  // The script gives milliseconds and the field holds seconds: 8 becomes 0.008.
  EXPECT_FLOAT_EQ(root->fps_budget, 0.008f);
  // hide_fps_monitor tells whether there was a monitor to hide, so the second call in the same
  // handler gives false.
  EXPECT_EQ(o.Click("return [__vorn.hide_fps_monitor(), __vorn.hide_fps_monitor(), __vorn.fps_monitor_visible()];"),
            "true,false,false");
  EXPECT_EQ(o.Click("__vorn.show_fps_monitor(); return __vorn.fps_monitor_visible();"), "true");
  // The anchor is not remembered from the earlier call: top_left was set before the hide, and a
  // call without options goes back to the default.
  EXPECT_EQ(root->fps_anchor, FpsTopRight) << "no options: the top right again";
}

// Covers the phases in which overlay calls are refused: during render, and with no host call under
// way.
TEST(OverlayNatives, OverlaysRefuseRenderAndCallsOutsideAnyScript) {
  Overlays o;
  EXPECT_EQ(o.DuringRender("window.push_toast({ title: 'x' });"),
            "TypeError: window.push_toast(options) is not allowed during the `render` phase; overlays may only be "
            "opened or closed while handling an event or a task");
  // A dialog's content view is refused before the dialog is: retained views are made in events.
  EXPECT_EQ(o.DuringRender("window.open_dialog(() => __vorn.div());"),
            "TypeError: cx.new(Class, props) cannot run during render; create retained state in init() or an event "
            "handler");
  // This goes straight to the runtime with no handler around it, hence the phase `none`. The
  // script catches its own error and returns it as text.
  EXPECT_EQ(Value(o.host.runtime, "(() => { try { window.close_sheet(); } catch (e) { return String(e); } })()"),
            "TypeError: window.close_sheet() is not allowed during the `none` phase; overlays may only be opened or "
            "closed while handling an event or a task");
  // A query follows a wider rule than a change: its message also names init() as a valid place,
  // but it still needs a live host call.
  EXPECT_EQ(Value(o.host.runtime,
                  "(() => { try { return window.has_active_sheet(); } catch (e) { return String(e); } "
                  "})()"),
            "TypeError: window.has_active_sheet() needs a live host call; call it from init(), an event handler or a "
            "task");
  // The refused dialog already failed at cx.new, so neither a toast nor a content view may remain.
  EXPECT_EQ(o.Root()->toasts.toasts.len, 0);
  EXPECT_EQ(o.NestedViews(), 0);
}

TEST(OverlayNatives, AContentViewMountsOnceAndItsTokenIsNotAnotherApplicationsToTake) {
  Overlays o;
  // Calls __open_dialog with a raw token so that the same token can be given twice. The text joins
  // both outcomes: 1 from the first open, then the error, since the first open took the view.
  EXPECT_EQ(o.Click("class C extends __vorn.View { render() { return __vorn.div(); } }"
                    "const t = cx.new(C).__handle;"
                    "const first = __open_dialog(t);"
                    "try { __open_dialog(t); } catch (e) { return first + ' ' + String(e); }"),
            "1 TypeError: dialog content has already been released");
  // The dialog has to go before the next click, or its backdrop would take the press.
  ASSERT_TRUE(ShellRootCloseDialog(o.host.window, o.host.app));
  // A token made under another policy (another application in the same runtime) is not found.
  EXPECT_EQ(o.Click("class C extends __vorn.View { render() { return __vorn.div(); } }"
                    "globalThis.token = cx.new(C).__handle; return globalThis.token;"),
            "2");
  Policy* other = PolicyNew();
  {
    // Enters an event scope by hand with the same window, application and view as a click, but
    // with the other policy, so that the policy is what makes the token unknown. The scope ends
    // with the block, before that policy is released.
    shell::CallScopeGuard scope =
        shell::ScopeEnter(o.host.window, o.host.app, ScopePhaseEvent, o.view->entity, other, o.host.runtime, nullptr);
    // The message is the one for a token already used, so a script cannot tell a foreign token
    // from a spent one.
    EXPECT_EQ(Value(o.host.runtime,
                    "(() => { try { __open_sheet(undefined, globalThis.token); }"
                    " catch (e) { return String(e); } })()"),
              "TypeError: sheet content has already been released");
  }
  PolicyRelease(other);
  EXPECT_EQ(o.NestedViews(), 1) << "the refused token is still its maker's";
  // The same token works in a click under its maker's policy. The expression folds two checks into
  // one: __open_sheet returns undefined, and the sheet is active.
  EXPECT_EQ(o.Click("return __open_sheet('bottom', globalThis.token) === undefined && window.has_active_sheet();"),
            "true");
  // Mounting took the view out of the table, so the count falls from 1 to 0.
  EXPECT_EQ(o.NestedViews(), 0);
}

}  // namespace
}  // namespace vorn
