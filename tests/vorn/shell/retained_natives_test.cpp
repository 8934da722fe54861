// Focus handles as a script uses them: made in init, tracked by an element, focused from a click
// so that keys reach that element's handlers; released once; refused without a host; gone with
// the view that made them or with an init that throws.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn {
namespace {

using runtime_test::Value;
using shell_test::ClickHost;

// The click handler sits on the full-size root and the key handler on a 100 by 100 child, so a
// click beside the child can still move the focus to it. is_focused() is read in the same handler,
// so it tells whether focus() takes effect at once.
const char* kKeysApp = R"(
const V = __vorn;
globalThis.seen = [];
export default class Keys extends V.View {
  init(props, cx) { this.handle = cx.focus_handle(); globalThis.handle = this.handle; }
  render() {
    return V.div().size_full()
      .on_click(() => { this.handle.focus(); globalThis.focused = this.handle.is_focused(); })
      .child(V.div().w(100).h(100).track_focus(this.handle).on_key_down((e) => seen.push(e.keystroke)));
  }
}
)";

TEST(FocusHandles, AFocusedHandleBringsKeysToTheElementThatTracksIt) {
  shell_test::ShellHost host{400, 300};
  host.Write("main.js", kKeysApp);
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  TestDraw(host.window);
  // The same chord is sent before and after the click; had the first been heard too, the last
  // check would read ctrl-k,ctrl-k.
  TestSimulateKeystrokes(host.window, "ctrl-k");
  EXPECT_EQ(Value(host.runtime, "globalThis.seen.join(',')"), "") << "nothing has the focus yet";
  // This point is in the 400 by 300 window but outside the child, so the focus comes from
  // handle.focus() and not from a press on the tracking element.
  TestSimulateClick(host.window, base::PointF{300, 250}, Modifiers{});
  TestDraw(host.window);
  EXPECT_EQ(Value(host.runtime, "globalThis.focused"), "true");
  TestSimulateKeystrokes(host.window, "ctrl-k");
  EXPECT_EQ(Value(host.runtime, "globalThis.seen.join(',')"), "ctrl-k");
}

TEST(FocusHandles, AHandleIsReleasedOnceAndRefusedAfter) {
  ClickHost c;
  // h goes on globalThis so that the next Click, a separate call, still finds it.
  EXPECT_EQ(c.Click("globalThis.h = cx.focus_handle(); return [h.is_focused(), h.release(), h.release()].join(',');"),
            "false,true,false");
  EXPECT_EQ(c.Click("try { h.focus(); } catch (e) { return String(e); }"),
            "TypeError: this focus handle state has been released");
  EXPECT_EQ(c.DuringRender("__ambient_context.focus_handle();"),
            "TypeError: cx.focus_handle() cannot run during render; create retained state in init() or an event "
            "handler");
  // Eval runs the script with no host call around it. The error is cut at its first line break, so
  // text after the message doesn't matter.
  std::string outside = runtime_test::Eval(c.host.runtime, "__ambient_context.focus_handle()");
  EXPECT_EQ(outside.substr(0, outside.find('\n')), "TypeError: cx.focus_handle() needs a live host call");
}

TEST(FocusHandles, HandlesGoWithTheViewThatMadeThemOrTheInitThatThrew) {
  ClickHost c;
  int before = c.host.runtime->retained.entries.len;
  c.Click(
      "class Kid extends __vorn.View { init(props, cx) { this.a = cx.focus_handle(); this.b = cx.focus_handle(); }"
      "  render() { return __vorn.div(); } }"
      "view.kid = cx.new(Kid);");
  // Two, not three: the nested view itself is no retained entry.
  EXPECT_EQ(c.host.runtime->retained.entries.len, before + 2);
  EXPECT_EQ(c.Click("return view.kid.release();"), "true");
  EXPECT_EQ(c.host.runtime->retained.entries.len, before) << "the released view's handles went with it";
  // The handle is made before the throw, so the failed cx.new has an entry to take back.
  std::string thrown = c.Click(
      "class Bad extends __vorn.View { init(props, cx) { cx.focus_handle(); throw new Error('late'); }"
      "  render() { return __vorn.div(); } }"
      "try { cx.new(Bad); } catch (e) { return String(e); }");
  EXPECT_NE(thrown.find("late"), std::string::npos) << thrown;
  EXPECT_EQ(c.host.runtime->retained.entries.len, before) << "nor does a throwing init leave one behind";
}

}  // namespace
}  // namespace vorn
