// The component library's start-up: what Init leaves behind, that running it again binds no key
// twice within one keymap generation (and binds again after a reset), the one shutdown hook,
// scrollbar modes left alone on the test platform, the three language configurations, and the
// two smaller entry points.

#include "vorn/component/init.h"

#include <gtest/gtest.h>

#include "test_str.h"

#include "vorn/component/command.h"
#include "vorn/component/notification_system.h"
#include "vorn/component/window_state.h"
#include "vorn/data_view/diff.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/list.h"
#include "vorn/headless_components/root.h"
#include "vorn/headless_components/tooltip.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_editing.h"
#include "vorn/text/language_config.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// The action and argument a chord reaches in one key context; action 0 when none.
KeyMatch MatchIn(const char* chord, const char* context) {
  KeyChord c{};
  EXPECT_TRUE(KeyChordParse(base::Str(chord), &c)) << chord;
  u32 ctx = KeyContextOf(base::Str(context));
  // A chord left pending by an earlier match could change the result of this one, and this one
  // could do the same to the next, so the pending state is cleared on both sides.
  KeymapClearPending();
  KeyMatch m = KeymapMatch(c, &ctx, 1);
  KeymapClearPending();
  return m;
}

// Gives each test a new application and an empty keymap. The keymap calls take no application, so
// bindings would outlive the one that made them; clearing in both SetUp and TearDown keeps tests
// from seeing each other's rows.
class InitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    KeymapClear();  // a generation of this test's own
  }
  void TearDown() override {
    KeymapClear();
    TestAppFree(app);
  }
  App* app = nullptr;
};

// The calls get null, but the checks look at the fixture's application: a null argument must not
// fall back to one that happens to exist.
TEST_F(InitTest, NullApplicationDoesNothing) {
  int bindings = KeymapBindingCount();
  Init(nullptr);
  RootInit(nullptr);
  UiGlobalStateInit(nullptr);
  EXPECT_EQ(KeymapBindingCount(), bindings);
  EXPECT_EQ(AppGlobalGet<BaseGlobalState>(app), nullptr);
  EXPECT_EQ(RootRegisteredPlugins(app), nullptr);
}

// Pins the borders of this entry point: the base global appears, while plugins, tooltip renderer
// and bindings stay as they were. RootInit is held to the opposite half in the next test.
TEST_F(InitTest, UiGlobalStateInitEnsuresTheBaseGlobalAlone) {
  int bindings = KeymapBindingCount();
  UiGlobalStateInit(app);
  EXPECT_NE(AppGlobalGet<BaseGlobalState>(app), nullptr);
  EXPECT_EQ(RootRegisteredPlugins(app), nullptr);
  EXPECT_EQ(AppGlobalGet<TooltipRendererDefault>(app), nullptr);
  EXPECT_EQ(KeymapBindingCount(), bindings);
}

TEST_F(InitTest, RootInitRegistersThePluginOnceAndTheTooltipRenderer) {
  int bindings = KeymapBindingCount();
  RootInit(app);
  // The second call must find the plugin already listed; adding without a check would make the
  // length 2.
  RootInit(app);
  const base::Vec<const RootPlugin*>* plugins = RootRegisteredPlugins(app);
  ASSERT_NE(plugins, nullptr);
  ASSERT_EQ(plugins->len, 1);
  EXPECT_EQ((*plugins)[0], &kWindowStatePlugin);
  ASSERT_NE(AppGlobalGet<TooltipRendererDefault>(app), nullptr);
  EXPECT_EQ(AppGlobalGet<TooltipRendererDefault>(app)->render, &TooltipRenderAnimated);
  // RootInit does not create the base global on the caller's behalf; a caller who wants it has to
  // run UiGlobalStateInit or the full Init.
  EXPECT_EQ(AppGlobalGet<BaseGlobalState>(app), nullptr);
  EXPECT_EQ(KeymapBindingCount(), bindings);
}

// The full Init covers what both smaller entry points do, and adds the theme registry and the
// notification state.
TEST_F(InitTest, LeavesItsGlobalsBehind) {
  Init(app);
  EXPECT_NE(AppGlobalGet<BaseGlobalState>(app), nullptr);
  EXPECT_NE(RegistryOf(app), nullptr);
  const base::Vec<const RootPlugin*>* plugins = RootRegisteredPlugins(app);
  ASSERT_NE(plugins, nullptr);
  EXPECT_EQ(plugins->len, 1);
  ASSERT_NE(AppGlobalGet<TooltipRendererDefault>(app), nullptr);
  EXPECT_EQ(AppGlobalGet<TooltipRendererDefault>(app)->render, &TooltipRenderAnimated);
  ASSERT_NE(AppGlobalGet<NotificationSystemState>(app), nullptr);
  EXPECT_EQ(AppGlobalGet<NotificationSystemState>(app)->app, app);
  // Unlike the state above, these two are plain globals, not looked up through an application, so
  // they can name just one application at a time.
  EXPECT_EQ(gSysApp, app);
  EXPECT_TRUE(gSysInited);
}

TEST_F(InitTest, TwiceBindsEachTableOncePerGenerationAndTheHookOnce) {
  Init(app);
  // The total is measured, not written out, so adding a binding does not break the test. The check
  // against zero keeps the later equalities from passing on an empty keymap.
  int once = KeymapBindingCount();
  EXPECT_GT(once, 0);
  EXPECT_EQ(AppShutdownHookCount(SysNotifyShutdown), 1);
  Init(app);
  EXPECT_EQ(KeymapBindingCount(), once);
  EXPECT_EQ(AppShutdownHookCount(SysNotifyShutdown), 1);
  // A reset keymap is refilled by the next call, with the same rows.
  KeymapClear();
  EXPECT_EQ(KeymapBindingCount(), 0);
  // A simple "already done" flag inside Init would leave the count at 0 here. Bindings have to be
  // remembered per keymap generation, which KeymapClear ends.
  Init(app);
  EXPECT_EQ(KeymapBindingCount(), once);
}

// A repeated registration must replace the entry of the same name: appending would give 6 after
// the second call.
TEST_F(InitTest, TwiceKeepsThreeLanguageConfigurations) {
  Init(app);
  EXPECT_EQ(InputLanguageConfigCount(app), 3);
  Init(app);
  EXPECT_EQ(InputLanguageConfigCount(app), 3);
  EXPECT_EQ(InputLanguageConfig(app, base::Str("json")).bracket_count, 2);
}

TEST_F(InitTest, BindsTheKeyContextsOfTheComponents) {
  Init(app);
  struct Case {
    const char* chord;
    const char* context;
    u32 action;
    // The argument belongs to the binding: ctrl-enter in List reaches Confirm with 1 where enter
    // in Command gives 0, and pagedown in Diff carries 5. Comparing actions alone would miss a row
    // bound with the wrong argument.
    i64 arg;
  } cases[] = {
      {"enter", "DatePicker", action::Confirm(), 0},
      {"escape", "DatePicker", action::Cancel(), 0},
      {"backspace", "DatePicker", input::Delete(), 0},
      {"left", "Carousel", action::SelectLeft(), 0},
      {"end", "Carousel", action::SelectLast(), 0},
      {"escape", "List", action::Cancel(), 0},
      {"ctrl-enter", "List", action::Confirm(), 1},
      {"down", "List", action::SelectDown(), 0},
      {"enter", "Command", action::Confirm(), 0},
      {"up", "Command", action::SelectUp(), 0},
      {"ctrl-c", "TextView", input::Copy(), 0},
      {"ctrl-a", "TextView", input::SelectAll(), 0},
      {"pagedown", "Diff", ActionOf("diff::PageDown"), 5},
      {"shift-up", "Diff", ActionOf("diff::ExtendUp"), 0},
      {"ctrl-c", "Diff", input::Copy(), 0},
  };
  for (const Case& c : cases) {
    KeyMatch m = MatchIn(c.chord, c.context);
    EXPECT_EQ(m.action, c.action) << c.chord << " in " << c.context;
    EXPECT_EQ(m.arg, c.arg) << c.chord << " in " << c.context;
  }
  // Outside its context a row does not apply.
  EXPECT_NE(MatchIn("pagedown", "List").action, ActionOf("diff::PageDown"));
}

// The two themes get different modes, so an Init that wrote one value to both would fail at least
// one of the checks.
TEST_F(InitTest, OnTheTestPlatformScrollbarModesStay) {
  AppThemeState* themes = ThemeStateOf(app);
  ASSERT_NE(themes, nullptr);
  themes->light.scrollbar_mode = ScrollbarAlways;
  themes->dark.scrollbar_mode = ScrollbarAfterScroll;
  Init(app);
  // The state is looked up again instead of read through themes, so a state that Init had replaced
  // would show up too.
  EXPECT_EQ(ThemeStateOf(app)->light.scrollbar_mode, ScrollbarAlways);
  EXPECT_EQ(ThemeStateOf(app)->dark.scrollbar_mode, ScrollbarAfterScroll);
}

TEST_F(InitTest, RegistersTheThreeLanguageConfigurations) {
  Init(app);
  LanguageConfig text = InputLanguageConfig(app, base::Str("text"));
  EXPECT_EQ(text.bracket_count, 0);
  EXPECT_EQ(text.closing_pair_count, 0);
  // An empty list of closing pairs that was set on purpose: the count is 0 but the flag is 1,
  // which keeps it apart from a list that was not given.
  EXPECT_EQ(text.has_closing_pairs, 1);
  EXPECT_EQ(Std(text.close_before), ";:.,=}])>");
  EXPECT_EQ(text.has_indentation_rules, 0);

  LanguageConfig json = InputLanguageConfig(app, base::Str("JSON"));  // names are canonicalised
  ASSERT_EQ(json.bracket_count, 2);
  EXPECT_EQ(Std(json.brackets[0].open), "{");
  EXPECT_EQ(Std(json.brackets[1].close), "]");
  ASSERT_EQ(json.closing_pair_count, 3);
  EXPECT_EQ(Std(json.closing_pairs[2].open), "\"");
  // The bytes of not_in are a counted list, not text, so both sides are built with an explicit
  // length of 2 and compared whole.
  for (int i = 0; i < 3; i++) {
    const AutoClosingPair& p = json.closing_pairs[i];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.not_in), size_t(p.not_in_count)), std::string("\x01\x02", 2))
        << i;
  }
  EXPECT_EQ(json.has_indentation_rules, 0);

  LanguageConfig python = InputLanguageConfig(app, base::Str("Python"));
  EXPECT_EQ(python.bracket_count, 3);
  EXPECT_EQ(python.closing_pair_count, 5);
  EXPECT_EQ(python.has_closing_pairs, 1);
  EXPECT_EQ(python.has_indentation_rules, 1);
  EXPECT_EQ(python.indentation.increase, nullptr);  // patterns, not functions
  // Blanks after the colon do not hide it, and a closed pair as in "return {}" opens nothing. A
  // closing bracket alone on its line decreases, but "  } else:" counts as an increase only,
  // because more text follows the bracket.
  struct Case {
    const char* line;
    bool increase, decrease;
  } cases[] = {
      {"def f():", true, false}, {"if x:   ", true, false}, {"call(", true, false},
      {"x = [", true, false},    {"x = 1", false, false},   {"return {}", false, false},
      {"    ]", false, true},    {")", false, true},        {"  } else:", true, false},
  };
  for (const Case& c : cases) {
    // Both patterns run on every line, so a line that should match one is also shown not to match
    // the other.
    EXPECT_EQ(IndentPatternMatch(python.indentation.increase_pattern, base::Str(c.line)), c.increase) << c.line;
    EXPECT_EQ(IndentPatternMatch(python.indentation.decrease_pattern, base::Str(c.line)), c.decrease) << c.line;
  }
}

}  // namespace
}  // namespace vorn::component
