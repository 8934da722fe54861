// Kit events reaching script handlers: a click's event object and cx, a handler that throws (its
// text goes to the log, the kit goes on), and ids that name no live handler (nothing runs, nothing
// is logged); hover, pointer moves, presses by button, the wheel, keys and actions as objects a
// script reads, and cx.stop_propagation() / cx.propagate() deciding whether outer handlers hear
// the event.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"
#include "vorn/runtime/input_records.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/shell_action.h"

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

// A view of two nested boxes: the outer one fills the window, the inner one is 100 x 100 at 50, 50.
// Every handler appends what it saw to globalThis.seen; globalThis.inner(kind, event, cx) may act
// on the inner box's events (stop or let them propagate).
const char* kEventsApp = R"(
const V = __vorn;
const note = (where, kind, event) => { globalThis.seen.push(where + ':' + kind + ':' + JSON.stringify(event)); };
globalThis.seen = [];
export default class Events extends V.View {
  render() {
    const inner = V.div().id('inner').absolute().left(50).top(50).w(100).h(100).bg('primary')
      .track_focus(globalThis.focusHandle)
      .on_hover((hovered) => note('inner', 'hover', hovered))
      .on_action('shell-test', (e, cx) => { note('inner', 'action', e); if (globalThis.inner) globalThis.inner('action', e, cx); })
      .on_mouse_move((e) => note('inner', 'move', e))
      .on_mouse_down('right', (e) => note('inner', 'down', e))
      .on_mouse_up('right', (e) => note('inner', 'up', e))
      .on_scroll_wheel((e, cx) => { note('inner', 'wheel', e); if (globalThis.inner) globalThis.inner('wheel', e, cx); });
    return V.div().size_full().bg('background')
      .on_key_down((e, cx) => { note('outer', 'key', e); if (globalThis.inner) globalThis.inner('key', e, cx); })
      .on_scroll_wheel((e) => note('outer', 'wheel', {}))
      .on_action('shell-test', (e) => note('outer', 'action', e))
      .child(inner);
  }
}
)";

// The focus id the inner box tracks through a retained focus handle, so keys and actions start
// there.
constexpr i32 kInnerFocus = -900001;

struct EventsHost {
  shell_test::ShellHost host{400, 300};

  EventsHost() {
    shell::RetainedEntry focus;
    focus.kind = shell::RetainedFocusHandle;
    focus.focus_id = kInnerFocus;
    u64 handle = host.runtime->retained.Add(focus);
    EXPECT_EQ(runtime_test::Eval(host.runtime, "globalThis.focusHandle = " + std::to_string(handle) + ";"), "");
    host.Write("main.js", kEventsApp);
    std::string failure;
    EXPECT_NE(host.Mount(&failure), nullptr) << failure;
    TestDraw(host.window);
    TestFocus(host.window, FocusHandle{kInnerFocus});
  }
  void MoveTo(f32 x, f32 y) {
    TestSimulateMouseMove(host.window, base::PointF{x, y}, false, MouseLeft, Modifiers{});
    TestDraw(host.window);
  }
  // What the handlers saw since the last call, one entry a line.
  std::string Seen() {
    std::string seen = runtime_test::Value(host.runtime, "globalThis.seen.join('\\n')");
    EXPECT_EQ(runtime_test::Eval(host.runtime, "globalThis.seen = [];"), "");
    return seen;
  }
  void Inner(const std::string& body) {
    EXPECT_EQ(runtime_test::Eval(host.runtime, "globalThis.inner = (kind, e, cx) => {" + body + "};"), "");
  }
};

const char* kNoModifiers =
    R"("modifiers":{"shift":false,"control":false,"alt":false,"platform":false,"function":false})";

TEST(EventDispatch, HoverMovesAndPressesReachTheirHandlersAsObjects) {
  EventsHost e;
  e.MoveTo(60, 70);
  std::string seen = e.Seen();
  EXPECT_NE(seen.find(std::string("inner:move:{\"position\":{\"x\":60,\"y\":70},\"local_position\":{\"x\":10,"
                                  "\"y\":20},\"bounds\":{\"x\":50,\"y\":50,\"width\":100,\"height\":100},\"x\":60,"
                                  "\"y\":70,\"dragging\":false,") +
                      kNoModifiers + "}"),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("inner:hover:true"), std::string::npos) << seen;
  TestSimulateMouseDown(e.host.window, base::PointF{70, 80}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(e.host.window, base::PointF{70, 80}, MouseLeft, Modifiers{}, 1);
  EXPECT_EQ(e.Seen(), "") << "the left button has no handler here";
  TestSimulateMouseDown(e.host.window, base::PointF{70, 80}, MouseRight, Modifiers{false, false, true, false, false},
                        2);
  TestSimulateMouseUp(e.host.window, base::PointF{70, 80}, MouseRight, Modifiers{}, 2);
  EXPECT_EQ(e.Seen(),
            "inner:down:{\"button\":\"right\",\"click_count\":2,\"position\":{\"x\":70,\"y\":80},"
            "\"local_position\":{\"x\":20,\"y\":30},\"bounds\":{\"x\":50,\"y\":50,\"width\":100,\"height\":100},"
            "\"modifiers\":{\"shift\":true,\"control\":false,\"alt\":false,\"platform\":false,\"function\":false}}\n"
            "inner:up:{\"button\":\"right\",\"click_count\":1,\"position\":{\"x\":70,\"y\":80},"
            "\"local_position\":{\"x\":20,\"y\":30},\"bounds\":{\"x\":50,\"y\":50,\"width\":100,\"height\":100},"
            "\"modifiers\":{\"shift\":false,\"control\":false,\"alt\":false,\"platform\":false,\"function\":false}}");
  e.MoveTo(300, 250);
  EXPECT_EQ(e.Seen(), "inner:hover:false");
}

TEST(EventDispatch, WheelStepsGoOutwardsUnlessTheScriptStopsThem) {
  EventsHost e;
  TestSimulateScrollWheel(e.host.window, base::PointF{60, 60}, base::PointF{0, -96}, Modifiers{});
  std::string seen = e.Seen();
  EXPECT_NE(seen.find("inner:wheel:{\"delta\":{\"x\":0,\"y\":-96},"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"touch_phase\":\"moved\",\"position\":{\"x\":60,\"y\":60},"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nouter:wheel:{}"), std::string::npos) << "the step went on outwards: " << seen;

  e.Inner(
      "if (kind === 'wheel') { globalThis.lines = e.delta_lines === undefined ? 'none' : e.delta_lines.y;"
      "  globalThis.geometry = String(e.local_position) + String(e.bounds); cx.stop_propagation(); }");
  TestSimulateScrollWheel(e.host.window, base::PointF{60, 60}, base::PointF{0, -96}, Modifiers{});
  seen = e.Seen();
  EXPECT_EQ(seen.find("outer:wheel"), std::string::npos) << "stopped at the inner box: " << seen;
  EXPECT_EQ(runtime_test::Value(e.host.runtime, "globalThis.geometry"), "undefinedundefined");
}

TEST(EventDispatch, KeysArriveAsKeystrokesAndStopWhereTheScriptSays) {
  EventsHost e;
  TestSimulateKeystrokes(e.host.window, "ctrl-cmd-s");
  std::string seen = e.Seen();
  EXPECT_NE(seen.find("outer:key:{\"key\":\"s\",\"keystroke\":\"ctrl-cmd-s\","), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"is_held\":false,\"modifiers\":{\"shift\":false,\"control\":true,\"alt\":false,"
                      "\"platform\":true,\"function\":false}}"),
            std::string::npos)
      << seen;

  e.Inner("if (kind === 'key') { globalThis.keyText = [e.key, e.keystroke, String(e.key_char)].join('|'); }");
  TestSimulateKeystrokes(e.host.window, "f13");
  EXPECT_EQ(runtime_test::Value(e.host.runtime, "globalThis.keyText"), "f13|f13|undefined");
}

TEST(EventDispatch, AnActionStopsAtItsFirstHandlerUnlessItPropagates) {
  EventsHost e;
  // The action starts at the focused inner box and goes outwards.
  TestDispatchAction(e.host.window, shell::ShellActionOf(base::Str("shell-test")), 0);
  EXPECT_EQ(e.Seen(), "inner:action:{\"action\":\"shell-test\"}");
  e.Inner("if (kind === 'action') { cx.stop_propagation(); cx.propagate(); }");
  TestDispatchAction(e.host.window, shell::ShellActionOf(base::Str("shell-test")), 0);
  EXPECT_EQ(e.Seen(), "inner:action:{\"action\":\"shell-test\"}\nouter:action:{\"action\":\"shell-test\"}")
      << "the last word of the handler counts";
}

TEST(EventDispatch, TypedCharactersBecomeUtf8) {
  const std::pair<u32, std::string> cases[] = {
      {0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"}};
  for (const auto& [cp, utf8] : cases) EXPECT_EQ(shell_test::Str(ShellUtf8Temp(cp)), utf8) << cp;
}

}  // namespace
}  // namespace vorn
