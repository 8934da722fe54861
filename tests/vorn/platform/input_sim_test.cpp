// Driving a headless test window end to end: keystrokes, typed text, actions and focus reach a
// rendered view through frames, and the caret blinks on the test platform's pinned clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_records.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// Sends simulated input to a headless window and checks what the rendered view hears. Key and
// character events that reach the root element become entries in the view's log, in order, while
// focus and caret state are read back directly. The fixture creates the focus handles before
// opening the window, because the opening frame already builds elements from them, then focuses
// the first child and clears the log so that each test starts empty. The caret test moves focus to
// the text field first, which makes its input the window's focused one.
const u32 kRename = ActionOf("test::Rename");

struct View {
  FocusHandle first = 0, second = 0, field = 0;
  InputState input;
  std::vector<std::string> log;
  int frames = 0;

  static void OnKey(View* v, Ctx* ctx, const KeyEvent* e) {
    // One listener receives both kinds of event; a nonzero character marks typed text, and the key
    // code is then left out of the log.
    if (e->character) {
      v->log.push_back("char:" + std::to_string(e->character));
      return;
    }
    // Modifiers are appended in the fixed order S, C, M, so Ctrl+K gives "down:75:C" and a plain
    // key has no suffix.
    std::string mods = std::string(e->shift ? "S" : "") + (e->ctrl ? "C" : "") + (e->cmd ? "M" : "");
    v->log.push_back("down:" + std::to_string(e->key) + (mods.empty() ? "" : ":" + mods));
  }
  static void OnRename(View* v, Ctx* ctx, const ActionEvent* e) { v->log.push_back("rename"); }

  static El* Render(View* v, Ctx* ctx) {
    v->frames++;
    El* root = Div(ctx->arena);
    root->OnAction(kRename, ListenerOf(ctx->self, reinterpret_cast<ListenerFn>(&OnRename)));
    root->OnKeyDown(ListenerOf(ctx->self, reinterpret_cast<ListenerFn>(&OnKey)));
    // Tab order follows the order of these children: first, second, field.
    root->Child(Div(ctx->arena)->FocusId(v->first));
    root->Child(Div(ctx->arena)->FocusId(v->second));
    root->Child(Div(ctx->arena)->FocusId(v->field)->BindInput(&v->input));
    return root;
  }
};

class InputSim : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ASSERT_NE(app, nullptr);
    Entity<View> e = EntityNew<View>(app);
    view = EntityGet(app, e);
    ASSERT_NE(view, nullptr);
    view->first = FocusHandleNew(app);
    view->second = FocusHandleNew(app);
    view->field = FocusHandleNew(app);
    w = TestWindowOpen(app, e.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
    TestFocus(w, view->first);
    view->log.clear();
  }
  void TearDown() override { TestAppFree(app); }

  App* app = nullptr;
  Window* w = nullptr;
  View* view = nullptr;
};

TEST_F(InputSim, KeystrokeTable) {
  struct Case {
    const char* keystroke;
    std::vector<std::string> events;
  } cases[] = {
      {"cmd-s", {"down:83:M"}},
      {"ctrl-k", {"down:75:C"}},
      {"a", {"down:65", "char:97"}},
      {"A", {"down:65:S", "char:65"}},
      {"shift-1", {"down:49:S", "char:49"}},
      {"space", {"down:32", "char:32"}},
      {"-", {"down:189", "char:45"}},
      {"\xc3\xa9", {"char:233"}},
      {"0123456789012345678901234567890123456789012345678", {}},  // 49 bytes
      {"ctrl-bogus", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keystroke);
    view->log.clear();
    // A Ctrl or Cmd chord presses a key without typing a character, while the two-byte UTF-8
    // letter types one without a key press. An unknown key name, an empty string and the 49-byte
    // one produce no event at all.
    PressKeystroke(w, base::Str(c.keystroke));
    EXPECT_EQ(view->log, c.events);
  }
}

TEST_F(InputSim, TypedTextPressesPrintableAsciiAndTypesTheRest) {
  TestSimulateInput(w, base::Str("H\xc3\xa9!"));
  EXPECT_EQ(view->log, (std::vector<std::string>{"down:72:S", "char:72", "char:233", "down:49:S", "char:33"}));
}

TEST_F(InputSim, KeystrokeSequenceSkipsRunsOfSpaces) {
  TestSimulateKeystrokes(w, "ctrl-x  ctrl-y");
  EXPECT_EQ(view->log, (std::vector<std::string>{"down:88:C", "down:89:C"}));
}

TEST_F(InputSim, TabKeystrokesMoveFocusThroughRenderedElements) {
  TestSimulateKeystrokes(w, "tab");
  EXPECT_EQ(WindowFocusedId(w), view->second);
  // Focus is on second here, so the first step back reaches first and the next wraps round to
  // field.
  TestSimulateKeystrokes(w, "shift-tab shift-tab");
  EXPECT_EQ(WindowFocusedId(w), view->field) << "wraps backwards";
}

TEST_F(InputSim, ActionsByIdAndFocus) {
  EXPECT_FALSE(TestDispatchAction(w, 0, 0));
  // The rename listener sits on the root, so the action has to travel up from the focused first
  // child to be found.
  EXPECT_TRUE(TestDispatchAction(w, kRename, 0));
  EXPECT_FALSE(TestDispatchAction(w, ActionOf("test::Nobody"), 0));
  TestFocus(w, 0);
  EXPECT_EQ(WindowFocusedId(w), view->first) << "handle 0 moves nothing";
  EXPECT_EQ(view->log, (std::vector<std::string>{"rename"}));
}

TEST_F(InputSim, ModifierChangeIsStored) {
  Modifiers m;
  m.shift = true;
  TestSimulateModifiersChange(w, m);
  EXPECT_TRUE(w->modifiers.shift);
}

TEST_F(InputSim, CaretBlinksOnThePinnedClockAndHoldsAfterTyping) {
  TestFocus(w, view->field);
  ASSERT_EQ(w->focusedInput, &view->input);
  EntityId blink = view->input.caretBlink;
  // Focusing shows the caret at 0 ms; it turns at 500, 1000 and 1500 ms, so it is hidden when the
  // typing below starts.
  EXPECT_TRUE(BlinkVisible(app, blink));
  TestAdvanceClock(app, 499);
  EXPECT_TRUE(BlinkVisible(app, blink));
  TestAdvanceClock(app, 1);
  EXPECT_FALSE(BlinkVisible(app, blink));
  TestAdvanceClock(app, 500);
  EXPECT_TRUE(BlinkVisible(app, blink));
  TestAdvanceClock(app, 500);
  EXPECT_FALSE(BlinkVisible(app, blink));
  TestSimulateInput(w, base::Str("x"));  // typing shows the caret at once ...
  EXPECT_TRUE(BlinkVisible(app, blink));
  TestAdvanceClock(app, 299);
  EXPECT_TRUE(BlinkVisible(app, blink));
  TestAdvanceClock(app, 1);  // ... and 300 ms later it blinks on
  EXPECT_FALSE(BlinkVisible(app, blink));
  TestSimulateKeystrokes(w, "tab");
  EXPECT_FALSE(BlinkVisible(app, blink)) << "leaving the field stops the caret";
  EXPECT_EQ(w->focusedInput, nullptr);
}

}  // namespace
}  // namespace vorn
