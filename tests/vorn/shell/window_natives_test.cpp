// cx.notify() as a script uses it: from a click handler it has the view render again on the next
// frame (and nothing renders without it); during render it is refused, and a cx kept from an
// earlier call no longer works.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"

namespace vorn {
namespace {

using shell_test::ClickHost;

TEST(CxNotify, AClickThatNotifiesHasTheViewRenderAgain) {
  ClickHost c;
  u64 renders = c.host.ScriptRenders();
  EXPECT_EQ(c.Click("view.count = 1; return 'quiet';"), "quiet");
  EXPECT_EQ(c.host.ScriptRenders(), renders) << "a handler that does not notify leaves the snapshot";
  EXPECT_EQ(c.Click("return String(cx.notify());"), "undefined");
  EXPECT_EQ(c.host.ScriptRenders(), renders + 1);
  EXPECT_EQ(c.Click("return String(__ambient_context.notify());"), "undefined") << "the ambient context notifies too";
  EXPECT_EQ(c.host.ScriptRenders(), renders + 2);
}

TEST(CxNotify, RenderAndAStaleContextAreRefused) {
  ClickHost c;
  EXPECT_EQ(c.DuringRender("__ambient_context.notify();"),
            "TypeError: cx.notify() is available only from an event handler or task, not during render or layout");
  EXPECT_EQ(c.Click("globalThis.kept = cx; return 'kept';"), "kept");
  EXPECT_EQ(c.Click("try { globalThis.kept.notify(); } catch (e) { return String(e); }"),
            "TypeError: cx is no longer valid: it was captured during an earlier call and used later. Use cx.spawn or "
            "take cx from the callback arguments instead.");
  EXPECT_EQ(runtime_test::Eval(c.host.runtime, "__ambient_context.notify()")
                .rfind("TypeError: cx.notify() was called with no host call in progress\n", 0),
            0u);
}

}  // namespace
}  // namespace vorn
