// A mounted script application whose whole window is one clickable box: a simulated click runs
// the test's handler in an event call (where overlays and retained views may change), and what the
// handler returned or threw is read back as text. Shared by the tests of the natives scripts
// reach from event handlers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/shell/shell_root.h"

namespace shell_test {

// The view: one box over the whole window calling globalThis.onClick, and a child view when the
// handler made one; render may run globalThis.duringRender first.
inline const char* kClickApp = R"(
const V = __vorn;
export default class Clickable extends V.View {
  render() {
    if (globalThis.duringRender) globalThis.duringRender();
    const box = V.div().size_full().bg('background').on_click((event, cx) => globalThis.onClick(event, cx, this));
    if (this.kid) box.child(this.kid);
    return box;
  }
}
)";

struct ClickHost {
  ShellHost host{400, 300};
  vorn::ScriptView* view = nullptr;

  ClickHost() {
    host.Write("main.js", kClickApp);
    std::string failure;
    view = host.Mount(&failure);
    EXPECT_NE(view, nullptr) << failure;
    vorn::TestDraw(host.window);
  }

  vorn::ShellRoot* Root() { return vorn::ShellRootOf(host.window, host.app); }

  // Runs body (the text of a function of event, cx and the view) as the click handler; its
  // result, or the text of what it threw, lands in globalThis.out.
  std::string Click(const std::string& body, vorn::Modifiers modifiers = vorn::Modifiers{}) {
    std::string set = "globalThis.onClick = (event, cx, view) => { try { globalThis.out = String((() => {" + body +
                      "})()); } catch (e) { globalThis.out = String(e); } };";
    EXPECT_EQ(runtime_test::Eval(host.runtime, set + "globalThis.out = '<not run>';"), "");
    vorn::TestSimulateClick(host.window, base::PointF{20, 280}, modifiers);
    vorn::TestDraw(host.window);
    return runtime_test::Value(host.runtime, "globalThis.out");
  }

  // Runs body (statements) inside the view's next render; what it threw, as text.
  std::string DuringRender(const std::string& body) {
    std::string set = "globalThis.duringRender = () => { try {" + body +
                      "} catch (e) { globalThis.rendered = String(e); } }; globalThis.rendered = '<none>';";
    EXPECT_EQ(runtime_test::Eval(host.runtime, set), "");
    vorn::ScriptView::Refresh(view, nullptr);
    vorn::TestDraw(host.window);
    return runtime_test::Value(host.runtime, "globalThis.rendered");
  }

  int NestedViews() const { return host.runtime->impl->nested_views.len; }

  // Runs the worker pool, the main queue and the window's timers (the pinned clock moving 10 ms a
  // round) until the script sets globalThis[name] to something other than '<pending>', or 30 s of
  // real time pass on a loaded machine. The value as text.
  std::string WaitFor(const std::string& name) {
    std::string value;
    for (int round = 0; round < 30000; round++) {
      vorn::TestRunUntilParked(host.app);
      value = runtime_test::Value(host.runtime, "globalThis['" + name + "']");
      if (value != "<pending>") return value;
      vorn::TestAdvanceClock(host.app, 10);
      usleep(1000);
    }
    return value;
  }

  // Calls the expression (which makes a promise) from a click handler and waits for it: "ok:" and
  // show(v) for a fulfilment, "err:" and the reason's message for a rejection, "threw:" and the
  // exception when the call itself threw.
  std::string Await(const std::string& expression, const std::string& show = "String(v)") {
    std::string started = Click(
        "globalThis.settled = '<pending>';"
        "try { const p = (" +
        expression +
        ");"
        "  p.then((v) => { globalThis.settled = 'ok:' + " +
        show +
        "; },"
        "         (e) => { globalThis.settled = 'err:' + (e instanceof Error ? e.message : String(e)); });"
        "} catch (e) { globalThis.settled = 'threw:' + String(e); }"
        "return 'started';");
    EXPECT_EQ(started, "started");
    return WaitFor("settled");
  }
};

}  // namespace shell_test
