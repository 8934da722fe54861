// The native menu family: its build and render messages through the descriptors, and the menus
// fixture application (tests/data/shell_apps/menus) clicked as a person clicks it: the show probe
// receives the built menu with the items' shell action ids in child order, a refusing probe's text
// reaches the last on_effect_error only, a click while the window renders is refused and reported,
// and without the probe the platform menu shows the rows and dispatches the chosen item's action,
// also when frames are drawn while it is open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/app_fixture.h"
#include "component_shell/command/command.h"
#include "vorn/component/native_menu.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_dispatch.h"
#include "vorn/runtime/key_records.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::native_menu_test {
namespace {

using test::BindingTest;
using test::gBindingLog;

// Helpers add nodes to the fixture's shared spec, and nothing is judged until Failure()
// materializes one of them. A test can therefore build a forbidden combination without an error on
// the way, then read the refusal from the log.
class NativeMenuTest : public BindingTest {
 protected:
  // With reporter false the trigger has no on_effect_error, which is itself a reason for the
  // render to refuse. The check is an EXPECT because ASSERT macros cannot be used in a function
  // that returns a value.
  u32 Trigger(bool reporter = true) {
    u32 node = Make("NativeMenuTrigger", {Str("files"), Str("Files")});
    if (reporter) EXPECT_TRUE(Call(node, "on_effect_error", {Callback(5)}));
    return node;
  }
  u32 Item(const char* label, const char* action) { return Make("NativeMenuItem", {Str(label), Str(action)}); }
  // disabled and the like, as the shell records a common behaviour.
  void Behaviour(u32 node, const char* name, bool value) {
    // The op receives this argument as a pointer with a count of 1, so the value is placed in the
    // spec's arena instead of on this function's stack, which is gone by the time the node is
    // materialized.
    shell::Bridged* flag = base::ArenaNew<shell::Bridged>(spec.arena);
    *flag = shell::Bridged::Bool(value);
    shell::SpecError e;
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with the behaviour missing.
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpCall, name, flag, 1), &e));
  }
  // The failure logged for the trigger's render; empty when it rendered.
  std::string Failure(u32 trigger) {
    // Clearing first keeps an earlier case's failure from being found. The log is left filled
    // afterwards, so a caller can search it for further messages.
    gBindingLog.clear();
    Materialize(trigger);
    const std::string prefix = "shell: failed to materialize `";
    // The last match is taken because a refused child logs its own failure too, and the trigger's
    // line comes after it.
    size_t at = gBindingLog.rfind(prefix);
    if (at == std::string::npos) return "";
    // The search starts behind the prefix, so the mark found is the one that closes the quoted
    // name. The message begins 3 characters later, the length of that mark, and runs to the end of
    // the line.
    size_t colon = gBindingLog.find("`: ", at + prefix.size());
    size_t end = gBindingLog.find('\n', colon);
    // Without a closing newline `end` is npos, the count becomes very large and substr stops at
    // the end of the log.
    return gBindingLog.substr(colon + 3, end - colon - 3);
  }
};

TEST_F(NativeMenuTest, ScriptCallsMeetTheirMessages) {
  std::string failure;
  // A label of one space is refused like an empty one. A refused Make returns kSpecNoNode and
  // leaves its text in `failure`, which the next call overwrites, so each text is checked straight
  // away.
  EXPECT_EQ(Make("NativeMenuItem", {Str(" "), Str("open")}, &failure), shell::kSpecNoNode);
  EXPECT_EQ(failure, "NativeMenuItem expects non-empty label and action id");
  EXPECT_EQ(Make("NativeMenuItem", {Str("Open"), Str("")}, &failure), shell::kSpecNoNode);
  EXPECT_EQ(failure, "NativeMenuItem expects non-empty label and action id");
  EXPECT_EQ(Make("NativeMenuTrigger", {Str("files"), Str("  ")}, &failure), shell::kSpecNoNode);
  EXPECT_EQ(failure, "NativeMenuTrigger expects non-empty id and label");
  u32 item = Item("Open", "open");
  EXPECT_FALSE(Call(item, "checked", {Str("yes")}, &failure));
  EXPECT_EQ(failure, "NativeMenuItem.checked expects boolean");
  EXPECT_FALSE(Call(item, "action", {Str(" ")}, &failure));
  EXPECT_EQ(failure, "NativeMenuItem.action expects non-empty action id");
  // Built without the helper's own callback, so the refused call below is the first
  // on_effect_error this trigger sees.
  u32 trigger = Trigger(false);
  EXPECT_FALSE(Call(trigger, "on_effect_error", {Str("f")}, &failure));
  EXPECT_EQ(failure, "NativeMenuTrigger.on_effect_error expects callback");
}

TEST_F(NativeMenuTest, ATriggerRefusesWhatTheNativeMenuCannotShow) {
  struct Case {
    const char* name;
    // Run inside the loop, not when the table is filled, so each case's nodes are recorded just
    // before their own render.
    std::function<u32()> build;
    const char* failure;  // "": renders
  } cases[] = {
      {"no on_effect_error", [this] { return Trigger(false); }, "NativeMenuTrigger requires on_effect_error(callback)"},
      {"disabled and checked",
       [this] {
         // The trigger reports only that a child was incompatible. The item's more exact message
         // is looked for after the loop.
         u32 t = Trigger();
         u32 item = Item("Wrap", "wrap");
         Behaviour(item, "disabled", true);
         EXPECT_TRUE(Call(item, "checked", {Bool(true)}));
         Attach(t, item);
         return t;
       },
       "NativeMenu entry materialized an incompatible child"},
      {"checked, then unchecked, on a disabled item",
       [this] {
         u32 t = Trigger();
         u32 item = Item("Wrap", "wrap");
         Behaviour(item, "disabled", true);
         EXPECT_TRUE(Call(item, "checked", {Bool(true)}));
         // The later call wins: the item renders as disabled and unchecked, so having once been
         // checked is no reason to refuse it.
         EXPECT_TRUE(Call(item, "checked", {Bool(false)}));
         Attach(t, item);
         return t;
       },
       ""},
      {"an ordinary child",
       [this] {
         u32 t = Trigger();
         Attach(t, Plain(shell::SpecDiv));
         return t;
       },
       "NativeMenuTrigger accepts only registered NativeMenuItem or NativeMenuSeparator children; received an "
       "ordinary element"},
      {"a styled item",
       [this] {
         u32 t = Trigger();
         u32 item = Item("Open", "open");
         Style(item, "p_2");
         Attach(t, item);
         return t;
       },
       "NativeMenu entry materialized an incompatible child"},
      {"no children", [this] { return Trigger(); }, ""},
  };
  // Failure() runs before the streamed log is read, so a mismatch prints the log of the case at
  // hand.
  for (const Case& c : cases) EXPECT_EQ(Failure(c.build()), c.failure) << c.name << "\n" << gBindingLog;
  // The item's own failure names the combination.
  u32 t = Trigger();
  u32 item = Item("Wrap", "wrap");
  Behaviour(item, "disabled", true);
  EXPECT_TRUE(Call(item, "checked", {Bool(true)}));
  Attach(t, item);
  // The returned text is the trigger's and was compared above. This call is made for the log it
  // leaves behind.
  Failure(t);
  EXPECT_NE(gBindingLog.find("NativeMenuItem cannot be both disabled and checked because the native API has no "
                             "combined constructor"),
            std::string::npos);
  // Both nodes carry a registered name over a payload of the wrong type. Each is rendered as the
  // root, so the item answers with its own message and not through a trigger.
  EXPECT_EQ(Failure(Forge<int>("NativeMenuTrigger")), "NativeMenuTrigger incompatible payload");
  EXPECT_EQ(Failure(Forge<int>("NativeMenuItem")), "NativeMenuItem incompatible payload");
}

// --- The fixture application ---

struct Shown {
  // A copy of one row that owns its label, so it can be compared after the click has returned and
  // the menu is gone.
  u8 kind;
  std::string label;
  i64 value;
  bool checked, disabled;
};
// One entry for each call of the probe, so its size also counts how often a menu was offered.
std::vector<std::vector<Shown>> gShown;
// Empty means the probe accepts the menu; other text makes it refuse with that text.
std::string gRefusal;

// The rows are recorded before the answer is chosen, so a refused menu is counted in gShown as
// well. The refusal is copied into the caller's arena and does not depend on gRefusal staying
// unchanged.
bool RecordMenu(const component::NativeMenu* menu, base::Str* error, base::Arena* arena) {
  std::vector<Shown> items;
  for (i32 i = 0; i < (i32)menu->items.Size(); i++) {
    const component::NativeMenuItem& item = const_cast<component::NativeMenu*>(menu)->items[i];
    items.push_back({item.kind, shell::test::Text(item.label), item.value, item.checked != 0, item.disabled != 0});
  }
  gShown.push_back(items);
  if (gRefusal.empty()) return true;
  *error = base::StrDup(arena, base::Str(gRefusal.c_str()));
  return false;
}

// Declare it before the ShellApp: locals are destroyed in reverse order, so the probe then stays
// installed until the application is gone.
struct ProbeScope {
  ProbeScope() {
    gShown.clear();
    gRefusal.clear();
    SetNativeMenuShowProbe(RecordMenu);
  }
  // A probe left behind would take the menu from the later test that needs the platform's own.
  ~ProbeScope() { SetNativeMenuShowProbe(nullptr); }
};

TEST(NativeMenuApp, AClickHandsTheProbeTheMenuInChildOrderWithShellActionIds) {
  ProbeScope probe;
  test::ShellApp app(test::FixtureApp("menus"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  ASSERT_TRUE(app.Click(app.FindId("files"))) << app.Dump();
  ASSERT_EQ(gShown.size(), 1u);
  const std::vector<Shown>& items = gShown[0];
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].label, "Open");
  // The expected id is made from the action's name with ShellActionOf, so the test does not depend
  // on its number.
  EXPECT_EQ(items[0].value, (i64)shell::ShellActionOf(base::Str("open")));
  EXPECT_EQ(items[1].kind, component::NativeMenuKindSeparator);
  EXPECT_EQ(items[2].value, (i64)shell::ShellActionOf(base::Str("copy"))) << "the second action";
  EXPECT_TRUE(items[2].checked);
  EXPECT_TRUE(items[3].disabled);
  EXPECT_FALSE(items[3].checked);
  EXPECT_EQ(app.Value("globalThis.errors.length"), "0");

  // Set after the first click, so the same trigger is accepted once and then refused.
  gRefusal = "no menu today";
  ASSERT_TRUE(app.Click(app.FindId("files")));
  // Joining with a bar makes a double report visible: it would read as the text twice with a bar
  // between.
  EXPECT_EQ(app.Value("globalThis.errors.join('|')"), "no menu today") << "the second on_effect_error";
  EXPECT_EQ(app.Value("globalThis.replaced.length"), "0");
}

TEST(NativeMenuApp, AClickWhileTheWindowRendersIsRefusedAndReported) {
  ProbeScope probe;
  test::ShellApp app(test::FixtureApp("menus"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  El* trigger = app.FindId("files");
  ASSERT_NE(trigger, nullptr) << app.Dump();
  {
    // The guard holds the render phase only up to the closing brace. The click has to fall inside
    // it and the draw after it.
    shell::CallScopeGuard scope =
        shell::ScopeEnter(app.window, app.app, ScopePhaseRender, kNoEntity, nullptr, app.runtime, nullptr);
    // Sent straight to the window at a point 4 in from the trigger's top left corner, using the
    // bounds of the last layout.
    TestSimulateClick(app.window, base::PointF{trigger->bounds.x + 4, trigger->bounds.y + 4}, Modifiers{});
  }
  app.Draw();
  EXPECT_TRUE(gShown.empty()) << "nothing is shown";
  EXPECT_EQ(app.Value("globalThis.errors.join('|')"),
            "component window effects are not allowed during the `render` phase");
}

// The platform's nested menu loop draws frames while the menu is open (the headless menu hook
// stands for it): the menu and the action it dispatches must not live in the frame it rewinds.
void DrawDuringMenu(void* user) {
  auto* app = static_cast<test::ShellApp*>(user);
  app->window->redraw = true;
  TestDraw(app->window);
  TestDraw(app->window);
}

// With nothing focused (the press on the trigger took the focus away) an action goes past the
// window's elements to the application's handlers: these count the two shell actions.
int gOpened = 0, gCopied = 0;
void CountOpen(Window*, ActionEvent*) { gOpened++; }
void CountCopy(Window*, ActionEvent*) { gCopied++; }

TEST(NativeMenuApp, ThePlatformMenuShowsTheRowsAndDispatchesTheChosenShellAction) {
  AppOnAction(shell::ShellActionOf(base::Str("open")), CountOpen);
  AppOnAction(shell::ShellActionOf(base::Str("copy")), CountCopy);
  // The counters are globals, so they are reset for a run that repeats the test in one process.
  gOpened = gCopied = 0;
  test::ShellApp app(test::FixtureApp("menus"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  // The hook keeps a pointer to the local `app`. Reset is declared after `app` and so runs first
  // on every way out, a failed ASSERT included, which removes the hook while the pointer is still
  // valid.
  HeadlessSetMenuHook(DrawDuringMenu, &app);
  struct Reset {
    ~Reset() {
      HeadlessSetMenuHook(nullptr, nullptr);
      HeadlessSetMenuAnswer(0);
    }
  } reset;
  // Queued before the click because the menu is shown and answered during it. Answers count
  // choosable rows only: Open is 1, the separator has no number, Copy is 2 and the disabled Delete
  // has none.
  ASSERT_TRUE(HeadlessQueueMenuAnswer(2)) << "the second choosable row: Copy";
  ASSERT_TRUE(app.Click(app.FindId("files"))) << app.Dump();
  EXPECT_EQ(std::string(HeadlessLastMenuText()), "Open #1\n-\nCopy #2 [x]\nDelete [off]\n");
  EXPECT_EQ(gCopied, 1);
  EXPECT_EQ(gOpened, 0);
  ASSERT_TRUE(HeadlessQueueMenuAnswer(1));
  ASSERT_TRUE(app.Click(app.FindId("files")));
  EXPECT_EQ(gOpened, 1);
  // Both queued answers are used up, so this menu closes without a choice. The sum stays at 1 + 1
  // = 2 while the menus shown reach 3, and a dismissal is not reported as an error.
  ASSERT_TRUE(app.Click(app.FindId("files"))) << "dismissed: nothing chosen";
  EXPECT_EQ(gOpened + gCopied, 2);
  EXPECT_EQ(HeadlessContextMenuState().shows, 3);
  EXPECT_EQ(app.Value("globalThis.errors.length"), "0");
}

}  // namespace
}  // namespace vorn::component_shell::native_menu_test
