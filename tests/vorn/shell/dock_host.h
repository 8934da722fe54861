// A mounted script application that draws one dock area under a 20 px clickable strip: the test
// sets globals before mounting (onInit makes the area and its panels), a simulated click on the
// strip runs the test's handler in an event call, a render can run one once, and chrome handlers
// come from globalThis.chrome.
// Panel views count their builds and record the states deserialize() is given.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/shell/runtime_impl.h"

namespace shell_test {

inline const char* kDockApp = R"(
const V = __vorn;
class Panel extends V.View {
  init(props) {
    this.label = props && props.label ? props.label : 'rebuilt';
    this.colour = props && props.colour;
    globalThis.builds = (globalThis.builds || 0) + 1;
    if (globalThis.panelInit) globalThis.panelInit(this);
  }
  render() { return V.div().size_full().bg(this.colour || 'background').child(this.label); }
  serialize() { return globalThis.serialize ? globalThis.serialize(this) : { label: this.label }; }
  deserialize(state) {
    globalThis.restored = (globalThis.restored || []).concat([JSON.stringify(state)]);
    this.label = state.label;
  }
}
globalThis.Panel = Panel;
export default class Docks extends V.View {
  init(props, cx) { if (globalThis.onInit) globalThis.onInit(this, cx); }
  render(cx) {
    if (globalThis.duringRender) globalThis.duringRender(this, cx);
    const strip = V.div().h(20).w_full().on_click((event, cx) => globalThis.onClick(event, cx, this));
    const page = V.v_flex().size_full().child(strip);
    if (this.area) {
      let dock = V.dock_area(this.area).w_full().flex_1();
      if (globalThis.chrome) dock = globalThis.chrome(dock);
      page.child(dock);
    }
    return page;
  }
}
)";

struct DockHost {
  ShellHost host{400, 300};
  vorn::ScriptView* view = nullptr;

  // setup: global statements run before the application mounts (onInit, chrome, ...).
  explicit DockHost(const std::string& setup = "") {
    host.Write("main.js", kDockApp);
    EXPECT_EQ(runtime_test::Eval(host.runtime, setup), "");
    std::string failure;
    view = host.Mount(&failure);
    EXPECT_NE(view, nullptr) << failure;
    vorn::TestDraw(host.window);
  }

  // Runs body (a function body of event, cx and the view) as the strip's click handler; its
  // result as text, or the text of what it threw.
  std::string Click(const std::string& body) {
    std::string set = "globalThis.onClick = (event, cx, view) => { try { globalThis.out = String((() => {" + body +
                      "})()); } catch (e) { globalThis.out = String(e); } };";
    EXPECT_EQ(runtime_test::Eval(host.runtime, set + "globalThis.out = '<not run>';"), "");
    vorn::TestSimulateClick(host.window, base::PointF{10, 10}, vorn::Modifiers{});
    vorn::TestDraw(host.window);
    return runtime_test::Value(host.runtime, "globalThis.out");
  }

  // Runs body (a function body of the view and cx) once, in the view's next render; its result as
  // text, or the text of what it threw.
  std::string DuringRender(const std::string& body) {
    std::string set =
        "globalThis.duringRender = (view, cx) => { globalThis.duringRender = null; try { globalThis.out = "
        "String((() => {" +
        body + "})()); } catch (e) { globalThis.out = String(e); } };";
    EXPECT_EQ(runtime_test::Eval(host.runtime, set + "globalThis.out = '<not run>';"), "");
    vorn::ScriptView::Refresh(view, nullptr);
    vorn::TestDraw(host.window);
    return runtime_test::Value(host.runtime, "globalThis.out");
  }

  std::string Value(const std::string& expression) { return runtime_test::Value(host.runtime, expression); }
};

}  // namespace shell_test
