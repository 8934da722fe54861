// Kit events reaching script handlers: a click's event object and cx, a handler that throws (its
// text goes to the log, the kit goes on), and ids that name no live handler (nothing runs, nothing
// is logged).

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"
#include "vorn/runtime/input_records.h"

namespace vorn {
namespace {

using shell_test::ClickHost;

TEST(EventDispatch, AClickHandlerGetsTheClickObjectAndAContext) {
  ClickHost c;
  struct Case {
    Modifiers modifiers;
    const char* seen;
  } cases[] = {
      {Modifiers{}, "1|shift,control,alt,platform,function|false,false,false,false,false|function"},
      {Modifiers{true, false, true, false, false},
       "1|shift,control,alt,platform,function|true,true,false,false,false|function"},
      {Modifiers{false, true, false, true, true},
       "1|shift,control,alt,platform,function|false,false,true,true,true|function"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.Click("const m = event.modifiers;"
                      "return [event.click_count, Object.keys(m).join(), Object.values(m).join(), typeof cx.notify]"
                      "  .join('|');",
                      k.modifiers),
              k.seen);
  }
}

TEST(EventDispatch, AThrowingHandlerIsLoggedAndStaleIdsRunNothing) {
  ClickHost c;
  ASSERT_EQ(runtime_test::Eval(c.host.runtime,
                               "globalThis.calls = 0;"
                               "globalThis.onClick = () => { globalThis.calls++; throw new Error('handler broke'); };"),
            "");
  shell_test::LogCapture log;
  TestSimulateClick(c.host.window, base::PointF{20, 20}, Modifiers{});
  EXPECT_EQ(runtime_test::Value(c.host.runtime, "globalThis.calls"), "1");
  bool logged = false;
  for (const std::string& line : log.lines) logged = logged || line.find("handler broke") != std::string::npos;
  EXPECT_TRUE(logged) << "the handler's failure is in the log";

  log.lines.clear();
  ClickEvent click{};
  click.clickCount = 1;
  for (u64 id : {0ull, 999999ull, ~0ull}) c.host.runtime->DispatchClick(id, click, c.host.window, c.host.app);
  c.host.runtime->DispatchClick(1, click, nullptr, c.host.app);
  EXPECT_EQ(runtime_test::Value(c.host.runtime, "globalThis.calls"), "1");
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace vorn
