// The base layer's initialisation: bindings made once per keymap generation, every default
// binding typed through a headless window's key dispatch in its context, and the layout direction
// and reduced motion taken from the desktop (a stand-in backend plays the desktop here).

#include "vorn/headless_components/base_init.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/elements/actions.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/text/input_action.h"

namespace vorn {
namespace {

TEST(BaseInit, RegistersEachBindingOncePerKeymapGeneration) {
  App* app = TestAppNew();
  KeymapClear();
  int empty = KeymapBindingCount();
  BaseInit(app);
  int all = KeymapBindingCount();
  EXPECT_GE(all - empty, 33);  // the base widgets' rows, besides the text input's and grid's
  BaseInit(app);
  EXPECT_EQ(KeymapBindingCount(), all);
  KeymapClear();
  BaseInit(app);
  EXPECT_EQ(KeymapBindingCount(), all);  // everything again after the keymap was emptied
  BaseInit(nullptr);
  EXPECT_EQ(KeymapBindingCount(), all);
  TestAppFree(app);
}

// --- Every default binding through key dispatch ---

struct DefaultBinding {
  const char* context;
  const char* keystroke;
  u32 action;
  i64 arg;
};

std::vector<DefaultBinding> DefaultBindings() {
  return {
      {"Dialog", "escape", action::Cancel(), 0},
      {"Dialog", "enter", action::Confirm(), 0},
      {"DatePicker", "enter", action::Confirm(), 0},
      {"DatePicker", "escape", action::Cancel(), 0},
      {"DatePicker", "delete", input::Delete(), 0},
      {"DatePicker", "backspace", input::Delete(), 0},
      {"Select", "space", action::Confirm(), 0},
      {"Select", "up", action::SelectUp(), 0},
      {"Select", "down", action::SelectDown(), 0},
      {"Select", "enter", action::Confirm(), 0},
      {"Select", "secondary-enter", action::Confirm(), 1},
      {"Select", "escape", action::Cancel(), 0},
      {"TimeField", "up", number_input::Increment(), 0},
      {"TimeField", "down", number_input::Decrement(), 0},
      {"TimeField", "left", action::SelectLeft(), 0},
      {"TimeField", "right", action::SelectRight(), 0},
      {"TimeField", "tab", action::SelectNextColumn(), 0},
      {"TimeField", "shift-tab", action::SelectPrevColumn(), 0},
      {"TimeField", "backspace", input::Delete(), 0},
      {"TimeField", "delete", input::Delete(), 0},
      {"Tree", "up", action::SelectUp(), 0},
      {"Tree", "down", action::SelectDown(), 0},
      {"Tree", "left", action::SelectLeft(), 0},
      {"Tree", "right", action::SelectRight(), 0},
      {"Tree", "enter", action::Confirm(), 0},
      {"Popover", "escape", action::Cancel(), 0},
      {"Popover", "enter", action::Confirm(), 0},
      {"Popover", "space", action::Confirm(), 0},
      {"PopoverContent", "escape", action::Cancel(), 0},
      {"PopoverContent", "enter", action::NoAction(), 0},
      {"PopoverContent", "space", action::NoAction(), 0},
      {"Sheet", "escape", action::Cancel(), 0},
      {"ColorPicker", "escape", action::Cancel(), 0},
  };
}

const char* const kContexts[] = {"Dialog",  "DatePicker", "Select",      "TimeField",     "Tree",
                                 "Popover", "Sheet",      "ColorPicker", "PopoverContent"};
constexpr int kContextCount = int(sizeof kContexts / sizeof kContexts[0]);

// One focusable element per context (focus id 100 + its index); the "PopoverContent" element sits
// inside the "Popover" one, and a "Select" element (focus id 300) sits inside an "Input" context.
// Every element records the actions of the table that reach it.
struct KeysView {
  std::vector<std::pair<u32, i64>> heard;
  static void OnAction(KeysView* v, Ctx*, const ActionEvent* e) { v->heard.push_back({e->action, e->arg}); }
  static El* Listening(Ctx* ctx, const char* context, int focus) {
    El* el = Div(ctx->arena)->W(20)->H(10)->FocusId(focus)->KeyContext(base::Str(context));
    Listener l = Listen(Entity<KeysView>{ctx->self}, &OnAction);
    for (const DefaultBinding& r : DefaultBindings()) el->OnAction(r.action, l);
    return el;
  }
  static El* Render(KeysView*, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    El* popover = nullptr;
    for (int i = 0; i < kContextCount; i++) {
      El* el = Listening(ctx, kContexts[i], 100 + i);
      if (std::string(kContexts[i]) == "Popover") popover = el;
      (std::string(kContexts[i]) == "PopoverContent" ? popover : root)->Child(el);
    }
    El* input = Div(ctx->arena)->KeyContext("Input")->Child(Listening(ctx, "Select", 300));
    return root->Child(input);
  }
};

int FocusOf(const char* context) {
  for (int i = 0; i < kContextCount; i++)
    if (std::string(kContexts[i]) == context) return 100 + i;
  return 0;
}

TEST(BaseInit, EveryDefaultBindingReachesItsActionInItsContext) {
  App* app = TestAppNew();
  KeymapClear();  // whatever other tests bound, only the defaults count here
  BaseInit(app);
  Entity<KeysView> view = EntityNew<KeysView>(app);
  Window* w = TestWindowOpen(app, view.id, 200, 300, 1);
  for (const DefaultBinding& r : DefaultBindings()) {
    TestFocus(w, FocusOf(r.context));
    KeysView* v = EntityGet(app, view);
    v->heard.clear();
    PressKeystroke(w, base::Str(r.keystroke));
    TestSettle(w);
    if (r.action == action::NoAction()) {
      // Swallowed: the enclosing popover's own binding of the key does not run either.
      EXPECT_TRUE(v->heard.empty()) << r.context << " " << r.keystroke;
      continue;
    }
    ASSERT_EQ(v->heard.size(), 1u) << r.context << " " << r.keystroke;
    EXPECT_EQ(v->heard[0].first, r.action) << r.context << " " << r.keystroke;
    EXPECT_EQ(v->heard[0].second, r.arg) << r.context << " " << r.keystroke;
  }
  // Space confirms a select only outside a text input.
  TestFocus(w, 300);
  EntityGet(app, view)->heard.clear();
  PressKeystroke(w, "space");
  for (const auto& h : EntityGet(app, view)->heard) EXPECT_NE(h.first, action::Confirm());
  TestAppFree(app);
}

// --- Direction and motion from the desktop ---

// Runs BaseInit with LANGUAGE set, under a backend that stands in for a desktop (any backend but
// the test platform's) whose reduce-motion setting is on.
class DesktopStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* language = getenv("LANGUAGE");
    savedLanguage = language ? language : "";
    hadLanguage = language != nullptr;
    setenv("LANGUAGE", "ar_EG:en_US", 1);
    app = TestAppNew();
    previous = Plat();
    desktop = *PlatHeadlessBackend();
    desktop.name = "desktop";
    desktop.systemReduceMotion = [](bool* reduced) {
      *reduced = true;
      return true;
    };
    MotionResetReduceForTest();
  }
  void TearDown() override {
    PlatInstall(previous);
    TestAppFree(app);
    MotionResetReduceForTest();
    if (hadLanguage) setenv("LANGUAGE", savedLanguage.c_str(), 1);
    else unsetenv("LANGUAGE");
  }
  void InitOnDesktop() {
    PlatInstall(&desktop);
    BaseInit(app);
    PlatInstall(previous);
  }
  App* app = nullptr;
  const PlatBackend* previous = nullptr;
  PlatBackend desktop{};
  std::string savedLanguage;
  bool hadLanguage = false;
};

TEST_F(DesktopStandIn, ArabicFirstGivesRightToLeftAndTheMotionSetting) {
  InitOnDesktop();
  EXPECT_EQ(LayoutDirectionGlobal(app), LayoutRtl);
  EXPECT_TRUE(MotionReduced(app));
  MotionSetReduced(false, app);  // an explicit choice of the application wins
  EXPECT_FALSE(MotionReduced(app));
}

TEST_F(DesktopStandIn, ADirectionSetBeforeIsKept) {
  LayoutDirectionSetGlobal(app, LayoutLtr);
  InitOnDesktop();
  EXPECT_EQ(LayoutDirectionGlobal(app), LayoutLtr);
}

TEST_F(DesktopStandIn, TheTestPlatformStaysLeftToRightAndReadsNoSetting) {
  BaseInit(app);
  EXPECT_EQ(LayoutDirectionGlobal(app), LayoutLtr);
  EXPECT_FALSE(MotionReduced(app));
  ApplySystemReduceMotion();  // the test platform has no setting to read
  EXPECT_FALSE(MotionReduced(app));
}

}  // namespace
}  // namespace vorn
