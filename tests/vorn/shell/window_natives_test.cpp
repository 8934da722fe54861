// The window natives as a script uses them: cx.notify() from a click handler has the view render
// again on the next frame (and nothing renders without it), during render it is refused, and a cx
// kept from an earlier call no longer works; the window's measures and commands with their phase
// and host gate; key bindings installed all or nothing; action dispatch, and the names whose id
// is a kit action's refused by it, the key bindings and on_action; the page list; URLs and granted
// paths handed to the desktop through the open-external hook.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <cstdio>
#include <string>
#include <vector>

#include "click_host.h"
#include "kit_action_names.h"
#include "vorn/elements/actions.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window_services.h"
#include "vorn/shell/shell_action.h"

namespace vorn {
namespace {

using shell_test::ClickHost;

// Counts script renders around three clicks in one host. Changing view.count by itself renders
// nothing, and each notify adds exactly one render, first through the handler's cx and then
// through the ambient context. That is why the expected totals are renders, renders + 1 and
// renders + 2.
TEST(CxNotify, AClickThatNotifiesHasTheViewRenderAgain) {
  ClickHost c;
  u64 renders = c.host.ScriptRenders();
  EXPECT_EQ(c.Click("view.count = 1; return 'quiet';"), "quiet");
  EXPECT_EQ(c.host.ScriptRenders(), renders) << "a handler that does not notify leaves the snapshot";
  // String() turns the undefined that notify() returns into text, so the same call checks both the
  // return value and the absence of an exception.
  EXPECT_EQ(c.Click("return String(cx.notify());"), "undefined");
  EXPECT_EQ(c.host.ScriptRenders(), renders + 1);
  EXPECT_EQ(c.Click("return String(__ambient_context.notify());"), "undefined") << "the ambient context notifies too";
  EXPECT_EQ(c.host.ScriptRenders(), renders + 2);
}

// Three refusals with three different messages: a live context in the wrong phase, a context kept
// past its call, and a native called while the host is not calling into script at all.
TEST(CxNotify, RenderAndAStaleContextAreRefused) {
  ClickHost c;
  EXPECT_EQ(c.DuringRender("__ambient_context.notify();"),
            "TypeError: cx.notify() is available only from an event handler or task, not during render or layout");
  // The global keeps cx reachable after its handler has returned. The next click is itself a valid
  // moment to notify, so its failure comes from the age of the kept object and not from the phase.
  EXPECT_EQ(c.Click("globalThis.kept = cx; return 'kept';"), "kept");
  EXPECT_EQ(c.Click("try { globalThis.kept.notify(); } catch (e) { return String(e); }"),
            "TypeError: cx is no longer valid: it was captured during an earlier call and used later. Use cx.spawn or "
            "take cx from the callback arguments instead.");
  // Eval runs the script directly, outside any handler or render. The message is compared as a
  // prefix that includes the newline, which fixes where the message ends and leaves whatever
  // follows it open.
  EXPECT_EQ(runtime_test::Eval(c.host.runtime, "__ambient_context.notify()")
                .rfind("TypeError: cx.notify() was called with no host call in progress\n", 0),
            0u);
}

// Reads the measures from a handler, changes the rem size, and then repeats calls in render and
// outside any host call. The order matters, because the rem size of 20 set midway is what the
// later checks read back.
TEST(WindowNatives, MeasuresAndTheRemSize) {
  ClickHost c;
  // The line height follows the rem size by a factor of about 1.618034: 16 gives 25.888544 here,
  // and 20 gives 32.3607 further down. The headless window sits at the origin and measures 400 by
  // 300.
  EXPECT_EQ(c.Click("return [window.rem_size(), window.line_height().toFixed(6), JSON.stringify(window.bounds()),"
                    "  JSON.stringify(window.viewport_size()), window.appearance(), window.is_window_active(),"
                    "  window.is_maximized(), window.is_fullscreen()].join(' ');"),
            "16 25.888544 {\"x\":0,\"y\":0,\"width\":400,\"height\":300} {\"width\":400,\"height\":300} light true "
            "false false");
  // Zero, NaN and a negative size are ignored without an exception. Had any one of them been
  // stored, the read at the end of the same handler would not still give 16, since none of the
  // later calls would restore it.
  EXPECT_EQ(c.Click("window.set_rem_size(0); window.set_rem_size(NaN); window.set_rem_size(-3);"
                    "return window.rem_size();"),
            "16");
  EXPECT_EQ(c.Click("window.set_rem_size(20); return window.line_height().toFixed(4);"), "32.3607");
  // Checks the native field as well, so the new size is known to have reached the window itself
  // and not only the value the script reads back.
  EXPECT_FLOAT_EQ(c.host.window->remSize, 20);
  // Headless there is no platform window: the commands do nothing and the flags stay.
  EXPECT_EQ(c.Click("window.zoom_window(); window.minimize_window(); window.activate_window();"
                    "window.start_window_move(); window.toggle_fullscreen();"
                    "return [window.is_maximized(), window.is_fullscreen()].join(',');"),
            "false,false");

  // The read comes before the refused write in one script. The global therefore gets its value
  // before the exception ends the script, and the line below can tell that reading worked in the
  // very phase where writing did not.
  EXPECT_EQ(c.DuringRender("globalThis.measured = window.rem_size(); window.set_rem_size(12);"),
            "TypeError: window.set_rem_size() is not allowed during the `render` phase; the window may only be changed "
            "while handling an event or a task");
  EXPECT_EQ(runtime_test::Value(c.host.runtime, "globalThis.measured"), "20") << "reading is allowed in render";
  EXPECT_EQ(c.DuringRender("window.zoom_window();"),
            "TypeError: window.zoom_window() is not allowed during the `render` phase; the window may only be changed "
            "while handling an event or a task");
  // Only the first line is compared, because the error text may go on after a newline. Without a
  // newline, find() gives npos and substr() returns the whole text, so a one-line message would
  // match too.
  std::string outside = runtime_test::Eval(c.host.runtime, "window.bounds()");
  EXPECT_EQ(outside.substr(0, outside.find('\n')),
            "TypeError: window.bounds() needs a live host call; call it from render(), init(), an event handler or a "
            "task");
}

// A second window's root that counts its renders.
struct CountingRoot {
  // Static, so the count is shared by every root of this type and lasts as long as the process.
  // The test therefore compares with a value taken beforehand and not with a fixed number.
  static int renders;
  static El* Render(CountingRoot*, Ctx* ctx) {
    renders++;
    return Div(ctx->arena);
  }
};
int CountingRoot::renders = 0;

// Opens a second window on the same application and clicks only in the first. A plain click must
// leave the second window alone, while window.refresh() must reach it.
TEST(WindowNatives, RefreshRedrawsEveryWindowOfTheApplication) {
  ClickHost c;
  auto root = EntityNew<CountingRoot>(c.host.app);
  Window* other = TestWindowOpen(c.host.app, root.id, 100, 100, 1);
  // Draws the new window once before counting, so its opening frame is not mistaken for an effect
  // of the clicks.
  TestDraw(other);
  int before = CountingRoot::renders;
  EXPECT_EQ(c.Click("view.count = 1; return 'quiet';"), "quiet");
  EXPECT_TRUE(CountingRoot::renders == before && !other->redraw) << "a click alone leaves the other window";
  EXPECT_EQ(c.Click("window.refresh(); return 'ok';"), "ok");
  // Either outcome counts: the other window may already have rendered during the click, or may
  // only be marked to redraw on its next frame.
  EXPECT_TRUE(CountingRoot::renders > before || other->redraw) << "the other window draws again";
}

// Turns the script's action name into its shell id and asks the keymap for a binding with no
// context given (null, 0). The chord found is discarded, since only its existence matters.
bool Bound(const char* action) {
  KeyChord chord;
  return KeymapBindingForAction(shell::ShellActionOf(base::Str(action)), nullptr, 0, &chord);
}

// The keymap is the process's: what a test's script binds goes with the test, or a chord it
// opened ("ctrl-k ctrl-s") would swallow the first key of every later test's "ctrl-k".
struct KeymapGuard {
  KeymapGuard() = default;
  // Copying is ruled out because each copy would clear the keymap in its own destructor, possibly
  // while the first guard's test still needs the bindings.
  KeymapGuard(const KeymapGuard&) = delete;
  KeymapGuard& operator=(const KeymapGuard&) = delete;
  ~KeymapGuard() { KeymapClear(); }
};

// Whether ctrl-k alone waits for a second chord of some binding.
bool CtrlKWaits() {
  KeyChord chord;
  if (!KeyChordParse(base::Str("ctrl-k"), &chord)) return false;
  bool pending = KeymapMatchAll(chord, nullptr, 0).pending;
  // Matching changes the keymap's pending state, so the probe has to undo it. Otherwise the next
  // key matched would be taken as the second chord of a sequence. The flag is read before this
  // call.
  KeymapClearPending();
  return pending;
}

// The cases of one script's bindings, checked as they install.
void KeyBindingsOfAScript() {
  ClickHost c;
  // The cases run in order in one host, and only the fourth installs anything. The array of 4097
  // holes gets the RangeError and not a complaint about binding 0, so the length is checked before
  // any entry is read. Indices in the messages count from 0: with f1 and f2 valid and f3 lacking
  // an action, the error names binding 2.
  struct Case {
    const char* script;
    const char* result;
  } cases[] = {
      {"return cx.bind_keys([]);", "0"},
      {"return cx.bind_keys(new Array(4097));", "RangeError: cx.bind_keys(bindings) has too many bindings"},
      {"return cx.bind_keys({ length: 1 });",
       "TypeError: cx.bind_keys(bindings) expects an array of { keystroke, action, context? }"},
      {"return cx.bind_keys([{ keystroke: 'ctrl-k ctrl-s', action: 'vb-two' },"
       "  { keystroke: 'secondary-shift-x', action: 'vb-ctx', context: 5 }]);",
       "2"},
      {"return cx.bind_keys([{ keystroke: 'ctrl-a b c d', action: 'vb-four' }]);",
       "TypeError: binding 0 has an unparsable keystroke `ctrl-a b c d`"},
      {"return cx.bind_keys([{ keystroke: '   ', action: 'vb-blank' }]);",
       "TypeError: binding 0 has an unparsable keystroke `   `"},
      {"return cx.bind_keys([{ keystroke: 'ctrl-nokey', action: 'vb-bad' }]);",
       "TypeError: binding 0 has an unparsable keystroke `ctrl-nokey`"},
      {"return cx.bind_keys([{ keystroke: 'f1', action: 'vb-first' }, { keystroke: 'f2', action: 'vb-second' },"
       "  { keystroke: 'f3' }]);",
       "TypeError: binding 2 needs a `keystroke`, such as \"cmd-s\", and a non-empty `action`"},
      {"return cx.bind_keys([{ keystroke: 'f4', action: '' }]);",
       "TypeError: binding 0 needs a `keystroke`, such as \"cmd-s\", and a non-empty `action`"},
  };
  for (const Case& k : cases) EXPECT_EQ(c.Click(k.script), k.result) << k.script;
  // The successful case returned 2, and these lookups confirm that both of its entries are in the
  // keymap. The lookups after them show that the failing lists left nothing behind.
  EXPECT_TRUE(Bound("vb-two"));
  EXPECT_TRUE(Bound("vb-ctx")) << "a context that is no string leaves the binding global";
  EXPECT_FALSE(Bound("vb-four"));
  EXPECT_FALSE(Bound("vb-first")) << "a list with a bad third entry installs none of it";
  EXPECT_FALSE(Bound("vb-second"));
  EXPECT_EQ(c.DuringRender("__ambient_context.bind_keys([{ keystroke: 'f5', action: 'vb-render' }]);"),
            "TypeError: cx.bind_keys() is not allowed during the `render` phase; bind keys from init(), an event "
            "handler or a task");
  // The refusal during render must also come before any installation, so the exception alone is
  // not enough and the keymap is checked too.
  EXPECT_FALSE(Bound("vb-render"));
}

TEST(WindowNatives, KeyBindingsInstallAllOrNothing) {
  {
    // Declared inside the inner block, so its destructor runs at the closing brace. The check for
    // a waiting ctrl-k is made once before and once after that point.
    KeymapGuard keymap;
    KeyBindingsOfAScript();
    EXPECT_TRUE(CtrlKWaits()) << "the script's chord is installed while its test runs";
  }
  EXPECT_FALSE(CtrlKWaits()) << "and gone after it";
  EXPECT_FALSE(Bound("vb-two"));
}

// The root and its child both handle vw-go. Clicking the root moves focus to the child and
// dispatches the action from there, so the recorded list shows which handler ran and that an empty
// action name throws.
TEST(WindowNatives, AnActionGoesToTheHandlersOnTheFocusPath) {
  shell_test::ShellHost host{400, 300};
  // The module has to be written before Mount loads it. Its results go into the global array seen,
  // which the test reads once the click is over.
  host.Write("main.js", R"(
const V = __vorn;
globalThis.seen = [];
export default class Actions extends V.View {
  init(props, cx) { this.focus = cx.focus_handle(); }
  render() {
    return V.div().size_full()
      .on_action('vw-go', (e) => seen.push('outer'))
      .on_click(() => {
        this.focus.focus();
        window.dispatch_action('vw-go');
        try { window.dispatch_action(''); } catch (e) { seen.push(String(e)); }
      })
      .child(V.div().w(50).h(50).track_focus(this.focus).on_action('vw-go', (e) => seen.push(e.action)));
  }
}
)");
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  TestDraw(host.window);
  // The point 100,100 is meant for the root, away from the 50 by 50 child, so the child gets focus
  // from this.focus.focus() and not from the mouse. The frame drawn before gives the click
  // something to land on.
  TestSimulateClick(host.window, base::PointF{100, 100}, Modifiers{});
  EXPECT_EQ(runtime_test::Value(host.runtime, "seen.join('|')"),
            "vw-go|TypeError: window.dispatch_action(action) expects a non-empty action name")
      << "the focused element's handler took it; the outer one did not hear it";
}

// A script name whose "shell::" id is a kit action's (one is found in a moment by inverting the
// hash) would hand the kit's own command to the script: window.dispatch_action, cx.bind_keys and
// on_action refuse it, so the inspector the kit's action opens stays shut, while the kit's action
// itself still opens it.
TEST(WindowNatives, ANameWhoseIdIsAKitActionsIsRefused) {
  // Finds a script name whose shell id equals the id of the kit's inspector action. The ASSERT
  // below it guards the premise: without a real collision the refusals that follow would prove
  // nothing.
  const std::string name = kit_action_names::ShellNameFor(action::ToggleInspector());
  ASSERT_EQ(shell::ShellActionOf(base::Str(name.c_str())), action::ToggleInspector()) << name;
  // Declared before the host, so it is destroyed after it: the keymap is cleared only once the
  // host is gone.
  KeymapGuard keymap;
  KeymapEnsureDefaults();  // the kit's own actions and their keys, as a key's dispatch installs them
  ClickHost c;
  // The colliding name stands second in its list, after a valid f6 entry, so the error names
  // binding 1 and the whole list must be dropped. The last case dispatches the ordinary name
  // vk-fine, which passes even though no handler is registered for it.
  struct Case {
    std::string script, result;
  } cases[] = {
      {"window.dispatch_action('" + name + "'); return 'dispatched';",
       "TypeError: window.dispatch_action(action): action `" + name + "` collides with a kit action"},
      {"return cx.bind_keys([{ keystroke: 'f6', action: 'vk-fine' }, { keystroke: 'f7', action: '" + name + "' }]);",
       "TypeError: binding 1: action `" + name + "` collides with a kit action"},
      {"window.dispatch_action('vk-fine'); return 'ok';", "ok"},
  };
  for (const Case& k : cases) EXPECT_EQ(c.Click(k.script), k.result) << k.script;
  EXPECT_EQ(c.DuringRender("__vorn.div().on_action('" + name + "', () => 1);"),
            "TypeError: on_action(action, handler): action `" + name + "` collides with a kit action");
  EXPECT_EQ(c.DuringRender("__vorn.div().on_action('vk-fine', () => 1);"), "<none>");
  EXPECT_FALSE(c.host.window->inspector.open) << "no kit action ran";
  EXPECT_FALSE(Bound("vk-fine")) << "a list with a colliding entry installs none of it";
  // Dispatching the kit's action natively must open the inspector. This gives the earlier check
  // its weight, since the flag does change when the action really runs.
  EXPECT_TRUE(WindowDispatchAction(c.host.window, action::ToggleInspector(), 0));
  EXPECT_TRUE(c.host.window->inspector.open) << "the kit's own action opens it";
}

TEST(WindowNatives, PageLists) {
  ClickHost c;
  auto items = [&](const std::string& args) {
    return c.Click("return JSON.stringify(__vorn_components_pages(" + args + "));");
  };
  // The wrapper fills in 7 visible pages only when the third argument is undefined. A plain falsy
  // test would also replace an explicit 0, which one of the cases passes on purpose.
  ASSERT_EQ(runtime_test::Eval(c.host.runtime,
                               "globalThis.__vorn_components_pages = (a, b, v) => __pagination_items(a, b, v === "
                               "undefined ? 7 : v);"),
            "");
  // An ellipsis carries the first and last page it hides, both inclusive. For page 5 of 10 with 7
  // visible, pages 3 to 7 surround the current one, so [2,2] hides a single page and [8,9] hides
  // two. A current page past the end, as in 9 of 3, still gives the plain list of 3.
  struct Case {
    const char* args;
    const char* items;
  } cases[] = {
      {"5, 10, 7",
       "[{\"page\":1},{\"ellipsis\":[2,2]},{\"page\":3},{\"page\":4},{\"page\":5},{\"page\":6},"
       "{\"page\":7},{\"ellipsis\":[8,9]},{\"page\":10}]"},
      {"1, 10", "[{\"page\":1},{\"page\":2},{\"page\":3},{\"page\":4},{\"ellipsis\":[5,9]},{\"page\":10}]"},
      // Page 0 stands for the first.
      {"0, 10", "[{\"page\":1},{\"page\":2},{\"page\":3},{\"page\":4},{\"ellipsis\":[5,9]},{\"page\":10}]"},
      {"0, 0", "[]"},
      {"9, 3, 200", "[{\"page\":1},{\"page\":2},{\"page\":3}]"},
      {"1, 10, 0", "[{\"page\":1},{\"page\":2},{\"page\":3},{\"ellipsis\":[4,9]},{\"page\":10}]"},
  };
  for (const Case& k : cases) EXPECT_EQ(items(k.args), k.items) << k.args;
  // With 200 visible pages allowed, all 100 pages would fit without an ellipsis, so the length of
  // 64 comes from the cap on items.
  EXPECT_EQ(c.Click("return __pagination_items(3, 100, 200).length;"), "64") << "at most 64 items";
  const char* kRange =
      "TypeError: pagination_items(current_page, total_pages, visible_pages?) expects non-negative page numbers up to "
      "4294967295 and at most 1000000 visible pages";
  // One value out of range for each argument in turn: a negative current page, an infinite total,
  // and a visible count one above the limit of 1000000. All three give the same message.
  EXPECT_EQ(c.Click("return __pagination_items(-1, 3, 7);"), kRange);
  EXPECT_EQ(c.Click("return __pagination_items(1, Infinity, 7);"), kRange);
  EXPECT_EQ(c.Click("return __pagination_items(1, 3, 1000001);"), kRange);
}

// Global because the hook is a plain function pointer and cannot carry a pointer to a test's own
// list.
std::vector<std::string> gOpened;

// Stands in for the desktop: it notes the request and opens nothing. The text is copied by its
// explicit length, and the prefix lets one list check kind, order and content together.
bool RecordOpen(base::Str text, bool is_path) {
  gOpened.push_back(std::string(is_path ? "path " : "url ") + std::string(text.s, (size_t)text.len));
  return true;
}

// Installs the recording hook for one test and removes it at scope end. The list outlives each
// test, so it is emptied here before anything new is recorded.
struct OpenRecorder {
  OpenRecorder() {
    gOpened.clear();
    SetOpenExternalHook(&RecordOpen);
  }
  ~OpenRecorder() { SetOpenExternalHook(nullptr); }
};

TEST(WindowNatives, OnlyWebUrlsOpenAndOnlyFromALiveContext) {
  ClickHost c;
  OpenRecorder recorder;
  const char* kShape = "TypeError: cx.open_url(url) expects an absolute HTTP(S) URL with a host";
  EXPECT_EQ(c.Click("cx.open_url('https://example.test/a?b=1'); return 'ok';"), "ok");
  EXPECT_EQ(c.Click("cx.open_url('mailto:someone@example.test');"), kShape);
  EXPECT_EQ(c.Click("cx.open_url('file:///etc/passwd');"), kShape);
  EXPECT_EQ(c.Click("cx.open_url('/relative');"), kShape);
  EXPECT_EQ(c.Click("__open_url(undefined);"), kShape) << "a call without the URL";
  EXPECT_EQ(c.Click("globalThis.kept = cx; return 'kept';"), "kept");
  EXPECT_EQ(c.Click("globalThis.kept.open_url('http://example.test/');"),
            "TypeError: cx is no longer valid: it was captured during an earlier call and used later. Use cx.spawn or "
            "take cx from the callback arguments instead.");
  // One entry after seven clicks: the refused URLs and the stale context never reached the hook,
  // and the accepted URL arrived with its query intact.
  EXPECT_EQ(gOpened, std::vector<std::string>{"url https://example.test/a?b=1"});
}

TEST(WindowNatives, OnlyGrantedPathsOpenAndNotThroughALink) {
  ClickHost c;
  OpenRecorder recorder;
  std::string root = c.host.folder + "/granted";
  std::string outside = c.host.folder + "/outside";
  ASSERT_EQ(std::system(("mkdir -p '" + root + "/docs' '" + outside + "' && echo hi > '" + root +
                         "/docs/a.txt' && echo secret > '" + outside + "/s.txt' && ln -s '" + outside + "/s.txt' '" +
                         root + "/link.txt' && ln -s '" + outside + "' '" + root + "/away'")
                            .c_str()),
            0);
  c.host.policy->capabilities.AddReadRoot(base::Str(root.c_str()));
  EXPECT_EQ(c.Click("cx.open_path('" + root + "/docs/a.txt'); return 'ok';"), "ok");
  EXPECT_EQ(c.Click("cx.open_path('" + root + "/docs'); return 'ok';"), "ok");
  // The path lies under the granted root by its text, but its last component is a link. Only the
  // start of the message is compared, since the reason after the colon is left open.
  std::string link = c.Click("cx.open_path('" + root + "/link.txt');");
  EXPECT_EQ(link.rfind("TypeError: cx.open_path(path) cannot open `" + root + "/link.txt`: ", 0), 0u) << link;
  // Here the final name is an ordinary file and the link is a directory in the middle of the path,
  // so checking just the last component would not catch it.
  std::string through = c.Click("cx.open_path('" + root + "/away/s.txt');");
  EXPECT_EQ(through.rfind("TypeError: cx.open_path(path) cannot open `" + root + "/away/s.txt`: ", 0), 0u) << through;
  std::string missing = c.Click("cx.open_path('" + root + "/none.txt');");
  EXPECT_EQ(missing.rfind("TypeError: cx.open_path(path) cannot open `" + root + "/none.txt`: ", 0), 0u) << missing;
  // A path outside every granted root fails with wording that is not fixed here. The test asks
  // only for a TypeError that names the path.
  std::string denied = c.Click("cx.open_path('" + outside + "/s.txt');");
  EXPECT_EQ(denied.rfind("TypeError: ", 0), 0u) << denied;
  EXPECT_NE(denied.find(outside), std::string::npos) << denied;
  EXPECT_EQ(c.Click("__open_path(undefined, 5);"), "TypeError: cx.open_path(path) expects a path");
  EXPECT_EQ(gOpened, (std::vector<std::string>{"path " + root + "/docs/a.txt", "path " + root + "/docs"}));
}

}  // namespace
}  // namespace vorn
