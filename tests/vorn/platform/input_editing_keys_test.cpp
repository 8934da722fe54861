// Editing a bound text field end to end on a headless window: raw key codes through
// WindowKeyDown and typed code points through WindowChar resolve in the field's "Input" key
// context to the editing actions (Linux bindings: Ctrl is the secondary modifier), and an action
// the field leaves alone reaches the window's other handlers.

#include <gtest/gtest.h>

#include <string>

#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/key_press.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

struct FieldView {
  FocusHandle field = 0;
  InputState input;
  int moveUps = 0;

  static void OnMoveUp(FieldView* v, Ctx*, const ActionEvent*) { v->moveUps++; }
  static El* Render(FieldView* v, Ctx* ctx) {
    El* root = Div(ctx->arena);
    root->OnAction(input::MoveUp(), ListenerOf(ctx->self, reinterpret_cast<ListenerFn>(&OnMoveUp)));
    root->Child(Div(ctx->arena)->FocusId(v->field)->BindInput(&v->input));
    return root;
  }
};

class EditingKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    Entity<FieldView> e = EntityNew<FieldView>(app);
    view = EntityGet(app, e);
    view->field = FocusHandleNew(app);
    w = TestWindowOpen(app, e.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
    TestFocus(w, view->field);
    ASSERT_EQ(w->focusedInput, &view->input);
  }
  void TearDown() override { TestAppFree(app); }
  std::string Text() { return InputCStr(&view->input); }
  // A key press with raw modifiers, then the character the platform would send after it.
  void Key(int code, bool shift, bool ctrl, u32 character = 0) {
    WindowKeyDown(w, code, shift, ctrl, false, false, false, 0);
    if (character) WindowChar(w, character, ctrl, false);
    WindowKeyUp(w, code, shift, ctrl, false, false, false);
    TestSettle(w);
  }

  App* app = nullptr;
  Window* w = nullptr;
  FieldView* view = nullptr;
};

TEST_F(EditingKeys, TypingDeletingSelectingAndUndoingWithKeyCodes) {
  for (char c : std::string("hello world")) {
    bool upper = false;
    int code = c == ' ' ? 32 : c - 'a' + 65;
    Key(code, upper, false, u32(c));
  }
  EXPECT_EQ(Text(), "hello world");
  Key(8, false, true);  // Ctrl+Backspace: the previous word
  EXPECT_EQ(Text(), "hello ");
  Key(65, false, true);  // Ctrl+A selects all and types nothing
  EXPECT_EQ(Text(), "hello ");
  EXPECT_EQ(view->input.selection.end - view->input.selection.start, 6);
  Key(67, false, true);  // Ctrl+C
  Key(8, false, false);
  EXPECT_EQ(Text(), "");
  Key(90, false, true);  // Ctrl+Z
  EXPECT_EQ(Text(), "hello ");
  Key(86, false, true);  // Ctrl+V over the restored selection
  Key(86, false, true);
  EXPECT_EQ(Text(), "hello hello ");
  Key(89, false, true);  // Ctrl+Y: nothing to redo after new edits
  EXPECT_EQ(Text(), "hello hello ");
  base::Str clip = ClipboardGetText(base::GetTempArena(), w);
  EXPECT_EQ(std::string(clip.s, clip.len), "hello ");
}

TEST_F(EditingKeys, KeystrokeTextDrivesTheSameBindings) {
  TestSimulateInput(w, base::Str("ab cd"));
  TestSimulateKeystrokes(w, "left left shift-home");
  EXPECT_EQ(view->input.selection.start, 0);
  EXPECT_EQ(view->input.selection.end, 3);
  TestSimulateKeystrokes(w, "delete");
  EXPECT_EQ(Text(), "cd");
  TestSimulateKeystrokes(w, "ctrl-z ctrl-shift-z");
  EXPECT_EQ(Text(), "cd");
}

TEST_F(EditingKeys, AnActionTheFieldLeavesGoesOnToTheWindow) {
  TestSimulateInput(w, base::Str("x"));
  TestSimulateKeystrokes(w, "up");
  EXPECT_EQ(view->moveUps, 1) << "a single-line field does not take Up";
  view->input.mode = InputMultiLine;
  TestSimulateKeystrokes(w, "up");
  EXPECT_EQ(view->moveUps, 1);
  EXPECT_TRUE(TestDispatchAction(w, input::MoveUp(), 0));
  EXPECT_EQ(view->moveUps, 1) << "the test dispatcher offers the field first too";
}

}  // namespace
}  // namespace vorn
