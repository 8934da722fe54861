// Editing a retained text through the input group's fields the way a script drives them, every
// render a new node: typing into a field rendered every frame reports each edit once with the
// whole text; the typed text passed back as the value on each of many renders leaves caret and
// undo history alone; another value replaces the text without a report; a textarea's rows and
// auto-grow reach its state once per change of the setting, so a row count set since stays.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "binding_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/shell/text_state.h"
#include "vorn/text/input_state.h"
#include "vorn/text/layout_mode.h"

namespace vorn::component_shell {
namespace {

using shell::test::Text;

class RetainedEditing : public test::BindingTest {
 protected:
  InputState* StateOf(u64 handle, const char* kind) {
    base::Str reason;
    auto* text = static_cast<shell::TextStateEntity*>(runtime.component_states.Get(handle, kind, &reason, memory));
    return text ? &text->input : nullptr;
  }
  // The node a render makes: the field over the state with a change callback, and the value
  // when one is given.
  u32 Field(u64 handle, const std::string* value) {
    u32 node = Make("InputGroupInput", {StateArg(handle, "InputState")});
    if (value) {
      values.push_back(*value);  // the op borrows the text, as it borrows a script's
      EXPECT_TRUE(Call(node, "value", {Str(values.back().c_str())}));
    }
    EXPECT_TRUE(Call(node, "on_change", {Callback(9)}));
    return node;
  }
  u32 Area(u64 handle, const std::vector<int>& rows) {
    u32 node = Make("InputGroupTextarea", {StateArg(handle, "TextareaState")});
    if (rows.size() == 1) EXPECT_TRUE(Call(node, "rows", {Num(rows[0])}));
    if (rows.size() == 2) EXPECT_TRUE(Call(node, "auto_grow", {Num(rows[0]), Num(rows[1])}));
    return node;
  }
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const test::SeamCall& c : seam.calls) out.push_back(c.values.empty() ? "" : c.values[0]);
    return out;
  }
  std::deque<std::string> values;
};

TEST_F(RetainedEditing, TypedTextPassedBackKeepsCaretAndUndoAndAnotherValueReplacesItSilently) {
  u64 handle = NewState("InputState", {None(), None()});
  InputState* state = StateOf(handle, "InputState");
  ASSERT_NE(state, nullptr);
  // Typed into a field rendered every frame; the script has not passed anything back yet.
  root = Field(handle, nullptr);
  Open(300, 100);
  ASSERT_NE(Last(), nullptr);
  TestSimulateClick(window, test::Centre(Last()->bounds), Modifiers{});
  TestRunUntilParked(app);
  for (const char* key : {"h", "e", "y"}) {
    TestSimulateKeystrokes(window, key);
    TestRunUntilParked(app);
    Redraw();
  }
  ASSERT_EQ(Text(InputValue(state)), "hey");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"\"h\"", "\"he\"", "\"hey\""})) << "one report per edit";

  state->selection = Selection{1, 2};
  Selection caret = state->selection;
  int undo = state->undo.undoStack.len;
  ASSERT_GT(undo, 0);
  const std::string typed = "hey";
  for (int i = 0; i < 100; i++) {
    root = Field(handle, &typed);
    Redraw();
  }
  EXPECT_EQ(state->selection.start, caret.start);
  EXPECT_EQ(state->selection.end, caret.end);
  EXPECT_EQ(state->undo.undoStack.len, undo);
  EXPECT_EQ(seam.calls.size(), 3u);

  const std::string other = "other";
  root = Field(handle, &other);
  Redraw();
  EXPECT_EQ(Text(InputValue(state)), "other");
  EXPECT_EQ(seam.calls.size(), 3u) << "a value the script sets is not reported back";
  EXPECT_LE(state->undo.undoStack.len, undo) << "and is no undo step of the user's";
}

TEST_F(RetainedEditing, RowsAndAutoGrowApplyOncePerChangeOfTheSetting) {
  u64 handle = NewState("TextareaState", {Some(Str("one\ntwo"))});
  InputState* state = StateOf(handle, "TextareaState");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(Text(InputValue(state)), "one\ntwo");
  root = Area(handle, {3});
  Open(300, 200);
  EXPECT_EQ(state->layoutMode.rows, 3);
  state->layoutMode.rows = 7;  // changed since by something else
  root = Area(handle, {3});
  Redraw();
  EXPECT_EQ(state->layoutMode.rows, 7) << "the same setting is not applied again";
  root = Area(handle, {4});
  Redraw();
  EXPECT_EQ(state->layoutMode.rows, 4);
  root = Area(handle, {2, 5});
  Redraw();
  EXPECT_EQ(state->layoutMode.kind, LayoutModeAutoGrow);
  EXPECT_EQ(state->layoutMode.minRows, 2);
  EXPECT_EQ(state->layoutMode.maxRows, 5);
  EXPECT_EQ(state->layoutMode.rows, 2) << "two lines of text within 2 to 5 rows";
}

}  // namespace
}  // namespace vorn::component_shell
