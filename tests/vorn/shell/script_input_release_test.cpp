// A script input whose change handler releases its state and renders again without the input, as
// a person types into it or presses Enter in a text area: the handler sees the new text, the
// view shows what it rendered instead, and nothing touches the released state after the handler
// (AddressSanitizer reports any such touch); so does one whose focus handler releases it as a
// press focuses it.

#include <gtest/gtest.h>

#include <string>

#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_records.h"
#include "vorn/shell/retained_store.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// `kind` is the state's maker and `element` the element that shows it.
std::string GoneApp(const char* kind, const char* element) {
  return std::string(R"(
const V = __vorn;
globalThis.heard = [];
export default class Gone extends V.View {
  init() {
    this.text = V.)") +
         kind + R"(.new({});
    this.text.on('change', (e, cx) => {
      heard.push(JSON.stringify(this.text.value()));
      this.text.release();
      this.text = null;
      cx.notify();
    });
    this.text.on('submit', () => heard.push('submit'));
  }
  render() {
    const shown = this.text ? V.)" +
         element + R"(.new(this.text).w(200).h(60) : V.div().child('gone');
    return V.div().size_full().bg('background').p(8).child(shown);
  }
}
)";
}

// Mounts the host's app and draws its first frame; the input state the retained store keeps for
// it, or null when there is none or the app did not mount (a failure that names why).
InputState* MountShowingInput(shell_test::ShellHost& host) {
  std::string failure;
  if (!host.Mount(&failure)) {
    ADD_FAILURE() << failure;
    return nullptr;
  }
  TestDraw(host.window);
  InputState* input = nullptr;
  for (const shell::RetainedEntry* e : host.runtime->retained.entries) {
    if (e->input) input = e->input;
  }
  return input;
}

TEST(ScriptInputRelease, AChangeHandlerMayReleaseTheInputItCameFrom) {
  struct Case {
    const char* kind;
    const char* element;
    const char* keys;
    const char* heard;
  } cases[] = {
      {"InputState", "Input", "x", "\"x\""},
      {"TextareaState", "Textarea", "enter", "\"\\n\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    shell_test::ShellHost host{240, 120};
    host.Write("main.js", GoneApp(c.kind, c.element));
    InputState* input = MountShowingInput(host);
    ASSERT_NE(input, nullptr);
    InputFocus(input, host.app, host.window);
    ASSERT_EQ(host.window->focusedInput, input);
    TestSimulateKeystrokes(host.window, c.keys);
    TestDraw(host.window);
    EXPECT_EQ(runtime_test::Value(host.runtime, "heard.join(' ')"), c.heard) << "the change, and no submit after it";
    EXPECT_EQ(host.window->focusedInput, nullptr) << "the window let go of the released input";
    for (const shell::RetainedEntry* e : host.runtime->retained.entries) EXPECT_EQ(e->input, nullptr);
    EXPECT_EQ(runtime_test::Value(host.runtime, "globalThis.heard.length"), "1");
  }
}

// A person presses a field whose focus handler releases its state and renders the view without
// it: the press that focused the field stops there, and the pointer moving and letting go before
// the next frame reads nothing of the released field.
TEST(ScriptInputRelease, AFocusHandlerMayReleaseTheInputAPressFocuses) {
  shell_test::ShellHost host{240, 120};
  host.Write("main.js", R"(
const V = __vorn;
globalThis.heard = [];
export default class Gone extends V.View {
  init() {
    this.text = V.InputState.new({});
    this.text.on('focus', (e, cx) => {
      heard.push('focus');
      this.text.release();
      this.text = null;
      cx.notify();
    });
  }
  render() {
    const shown = this.text ? V.Input.new(this.text).w(200).h(60) : V.div().child('gone');
    return V.div().size_full().bg('background').p(8).child(shown);
  }
}
)");
  InputState* input = MountShowingInput(host);
  ASSERT_NE(input, nullptr);
  base::PointF at{input->screenBounds.x + 10, input->screenBounds.y + input->screenBounds.h / 2};
  TestDispatchInputRaw(host.window, InputMouseDown(MouseLeft, at.x, at.y, Modifiers{}, 1, false));
  TestDispatchInputRaw(host.window, InputMouseMove(at.x + 5, at.y, true, MouseLeft, Modifiers{}));
  TestDispatchInputRaw(host.window, InputMouseUp(MouseLeft, at.x + 5, at.y, Modifiers{}, 1));
  TestDraw(host.window);
  EXPECT_EQ(runtime_test::Value(host.runtime, "heard.join(' ')"), "focus");
  EXPECT_EQ(host.window->focusedInput, nullptr) << "the window let go of the released input";
  for (const shell::RetainedEntry* e : host.runtime->retained.entries) EXPECT_EQ(e->input, nullptr);
}

}  // namespace
}  // namespace vorn
