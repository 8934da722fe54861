// Kit events reaching script handlers: a click's event object and cx, a handler that throws (its
// text goes to the log, the kit goes on), and ids that name no live handler (nothing runs, nothing
// is logged); hover, pointer moves, presses by button, the wheel, keys and actions as objects a
// script reads, and cx.stop_propagation() / cx.propagate() deciding whether outer handlers hear
// the event.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/shell_action.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

using shell_test::ClickHost;

// The handler folds what it sees into one string, so a case pins the click count, the names and
// order of the modifier properties, their values, and the presence of cx.notify in a single
// comparison.
TEST(EventDispatch, AClickHandlerGetsTheClickObjectAndAContext) {
  ClickHost c;
  // Modifiers is filled by position, and its order is not the script's: the first field is control
  // and the third is shift. So {true, false, true, false, false} reads as shift and control true,
  // and the other three fields give alt, platform and function.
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

// The handler raises its counter before it throws, so a count of 1 shows that it ran, and the log
// shows what became of the error. The same counter then proves that the stale ids ran nothing.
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
  // A substring is searched for, so the wording the log puts around the error's message can change
  // without breaking this test.
  for (const std::string& line : log.lines) logged = logged || line.find("handler broke") != std::string::npos;
  EXPECT_TRUE(logged) << "the handler's failure is in the log";

  // The lines of the first click are dropped here; without that the empty-log check at the end
  // would see the handler's error.
  log.lines.clear();
  ClickEvent click{};
  click.clickCount = 1;
  // Zero, a number far above what this test registers, and the largest u64 stand for ids without a
  // handler. The call after the loop passes a small id but a null window, which must also leave
  // the counter and the log as they were.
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

// Mounts kEventsApp in a 400 x 300 window with the inner box focused. A test simulates input,
// reads what the handlers noted through Seen(), and may change the inner reaction through Inner().
struct EventsHost {
  shell_test::ShellHost host{400, 300};
  ScriptView* view = nullptr;

  EventsHost() {
    // The order matters: render() passes globalThis.focusHandle to track_focus, so the handle has
    // to be in the global before Mount. Drawing comes before TestFocus, so the box that tracks
    // kInnerFocus has been laid out when the focus is set to it.
    auto* focus = new shell::RetainedEntry();
    focus->kind = shell::RetainedFocusHandle;
    focus->focus_id = kInnerFocus;
    u64 handle = host.runtime->retained.Push(focus);
    EXPECT_EQ(runtime_test::Eval(host.runtime, "globalThis.focusHandle = " + std::to_string(handle) + ";"), "");
    host.Write("main.js", kEventsApp);
    std::string failure;
    view = host.Mount(&failure);
    EXPECT_NE(view, nullptr) << failure;
    TestDraw(host.window);
    TestFocus(host.window, FocusHandle{kInnerFocus});
  }
  void MoveTo(f32 x, f32 y) {
    TestSimulateMouseMove(host.window, base::PointF{x, y}, false, MouseLeft, Modifiers{});
    TestDraw(host.window);
  }
  // What the handlers saw since the last call, one entry a line.
  std::string Seen() {
    // The list is read and then replaced by a new array. That works because note() looks up
    // globalThis.seen on each call instead of keeping the array. An empty string means that no
    // handler ran since the last read.
    std::string seen = runtime_test::Value(host.runtime, "globalThis.seen.join('\\n')");
    EXPECT_EQ(runtime_test::Eval(host.runtime, "globalThis.seen = [];"), "");
    return seen;
  }
  // The function stays in force until the next Inner call and is shared by the wheel, action and
  // key handlers, so a body has to test kind. The handlers note the event before calling it, so an
  // event it stops is still recorded for the box that stopped it.
  void Inner(const std::string& body) {
    EXPECT_EQ(runtime_test::Eval(host.runtime, "globalThis.inner = (kind, e, cx) => {" + body + "};"), "");
  }
};

// A fragment of JSON without outer braces, in the property order the script object has. A caller
// that expects it at the end of an event object adds the closing brace itself.
const char* kNoModifiers =
    R"("modifiers":{"shift":false,"control":false,"alt":false,"platform":false,"function":false})";

// local_position is the window position less the box's origin: a move to 60, 70 over the box at
// 50, 50 gives 10, 20, and a press at 70, 80 gives 20, 30.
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
  // Move and hover are searched for separately, so this test does not depend on which of them is
  // reported first.
  EXPECT_NE(seen.find("inner:hover:true"), std::string::npos) << seen;
  TestSimulateMouseDown(e.host.window, base::PointF{70, 80}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(e.host.window, base::PointF{70, 80}, MouseLeft, Modifiers{}, 1);
  EXPECT_EQ(e.Seen(), "") << "the left button has no handler here";
  // The third modifier is shift, set for the press and not for the release, which shows that the
  // up object carries its own modifiers and not those of the press.
  TestSimulateMouseDown(e.host.window, base::PointF{70, 80}, MouseRight, Modifiers{false, false, true, false, false},
                        2);
  // The count of 2 passed here does not show in the script's object: the expected up event has
  // click_count 1, while the down event keeps its 2.
  TestSimulateMouseUp(e.host.window, base::PointF{70, 80}, MouseRight, Modifiers{}, 2);
  EXPECT_EQ(e.Seen(),
            "inner:down:{\"button\":\"right\",\"click_count\":2,\"position\":{\"x\":70,\"y\":80},"
            "\"local_position\":{\"x\":20,\"y\":30},\"bounds\":{\"x\":50,\"y\":50,\"width\":100,\"height\":100},"
            "\"modifiers\":{\"shift\":true,\"control\":false,\"alt\":false,\"platform\":false,\"function\":false}}\n"
            "inner:up:{\"button\":\"right\",\"click_count\":1,\"position\":{\"x\":70,\"y\":80},"
            "\"local_position\":{\"x\":20,\"y\":30},\"bounds\":{\"x\":50,\"y\":50,\"width\":100,\"height\":100},"
            "\"modifiers\":{\"shift\":false,\"control\":false,\"alt\":false,\"platform\":false,\"function\":false}}");
  // The point 300, 250 lies outside the inner box, which spans 50 to 150 on both axes. The whole
  // text is compared, so leaving must give one hover:false and no move entry.
  e.MoveTo(300, 250);
  EXPECT_EQ(e.Seen(), "inner:hover:false");
}

// A wheel step propagates by default. The first step has no inner function set and must reach both
// boxes; the second is stopped by the script at the inner box. The newline searched for before
// outer:wheel shows that the outer box heard it after another entry.
TEST(EventDispatch, WheelStepsGoOutwardsUnlessTheScriptStopsThem) {
  EventsHost e;
  TestSimulateScrollWheel(e.host.window, base::PointF{60, 60}, base::PointF{0, -96}, Modifiers{});
  std::string seen = e.Seen();
  EXPECT_NE(seen.find("inner:wheel:{\"delta\":{\"x\":0,\"y\":-96},"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"touch_phase\":\"moved\",\"position\":{\"x\":60,\"y\":60},"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nouter:wheel:{}"), std::string::npos) << "the step went on outwards: " << seen;

  // JSON.stringify leaves out properties whose value is undefined, so the noted text cannot tell a
  // missing position from an undefined one. The body therefore turns local_position and bounds
  // into strings itself, and two undefined values give "undefinedundefined".
  e.Inner(
      "if (kind === 'wheel') { globalThis.lines = e.delta_lines === undefined ? 'none' : e.delta_lines.y;"
      "  globalThis.geometry = String(e.local_position) + String(e.bounds); cx.stop_propagation(); }");
  TestSimulateScrollWheel(e.host.window, base::PointF{60, 60}, base::PointF{0, -96}, Modifiers{});
  seen = e.Seen();
  EXPECT_EQ(seen.find("outer:wheel"), std::string::npos) << "stopped at the inner box: " << seen;
  EXPECT_EQ(runtime_test::Value(e.host.runtime, "globalThis.geometry"), "undefinedundefined");
}

// The key handler sits on the outer box while the focus is on the inner one, so a key seen there
// has travelled outwards from the focus.
TEST(EventDispatch, KeysArriveAsKeystrokesAndStopWhereTheScriptSays) {
  EventsHost e;
  TestSimulateKeystrokes(e.host.window, "ctrl-cmd-s");
  std::string seen = e.Seen();
  EXPECT_NE(seen.find("outer:key:{\"key\":\"s\",\"keystroke\":\"ctrl-cmd-s\","), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"is_held\":false,\"modifiers\":{\"shift\":false,\"control\":true,\"alt\":false,"
                      "\"platform\":true,\"function\":false}}"),
            std::string::npos)
      << seen;

  // String() is needed around key_char because Array.join writes undefined as an empty string. For
  // f13, which types no character, the text then ends in "undefined" instead of a bare separator.
  e.Inner("if (kind === 'key') { globalThis.keyText = [e.key, e.keystroke, String(e.key_char)].join('|'); }");
  TestSimulateKeystrokes(e.host.window, "f13");
  EXPECT_EQ(runtime_test::Value(e.host.runtime, "globalThis.keyText"), "f13|f13|undefined");
}

// A typed key is one key-down carrying its character; a character typed with no press before
// it (one the keyboard has no key for) is one key-down of its own.
TEST(EventDispatch, OnePressIsOneKeyDownCarryingItsCharacter) {
  EventsHost e;
  // Counts entries by their prefix, moving one character on after each hit so that the same one is
  // not found again. As Seen() empties the list, each count covers a single simulated input.
  auto keyDowns = [](const std::string& seen) {
    int n = 0;
    for (size_t at = seen.find("outer:key:"); at != std::string::npos; at = seen.find("outer:key:", at + 1)) n++;
    return n;
  };
  TestSimulateKeystrokes(e.host.window, "a");
  std::string seen = e.Seen();
  EXPECT_EQ(keyDowns(seen), 1) << seen;
  EXPECT_NE(seen.find("{\"key\":\"a\",\"keystroke\":\"a\",\"key_char\":\"a\","), std::string::npos) << seen;
  // The keystroke names the key in lower case with its modifier, while key_char holds what was
  // typed: shift-b gives "shift-b" and "B".
  TestSimulateKeystrokes(e.host.window, "shift-b");
  seen = e.Seen();
  EXPECT_EQ(keyDowns(seen), 1) << seen;
  EXPECT_NE(seen.find("\"keystroke\":\"shift-b\",\"key_char\":\"B\""), std::string::npos) << seen;
  // The two bytes are é in UTF-8. There is no press here, just text, and the handler still has to
  // get one key-down with that character.
  TestSimulateInput(e.host.window, base::Str("\xC3\xA9"));
  seen = e.Seen();
  EXPECT_EQ(keyDowns(seen), 1) << seen;
  EXPECT_NE(seen.find("\"key_char\":\"\xC3\xA9\""), std::string::npos) << seen;
}

// The default for an action is the reverse of that for keys and wheel steps: a handler that says
// nothing consumes it, so the first dispatch ends at the inner box. To send it further the script
// has to call cx.propagate().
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

// A persistent handler that records what it is given as JSON (undefined and absent told apart) in
// globalThis.got; its callback id.
u64 RecordingHandler(ClickHost& c, const std::string& name = "got") {
  // The script makes the list and ends with an arrow function, which is the value the evaluation
  // returns. The handler copies the event's own properties and writes undefined as '<undefined>',
  // since JSON.stringify would drop them. Arrays and plain values are written as they are: 7.5
  // gives "7.5". A null event and an empty object both give "{}".
  std::string make = "globalThis." + name +
                     " = []; (e, cx) => { const o = {}; if (e !== null && typeof e === 'object' && !Array.isArray(e))"
                     " { for (const k of Object.keys(e)) o[k] = e[k] === undefined ? '<undefined>' : e[k]; }"
                     " globalThis." +
                     name +
                     ".push(JSON.stringify(Array.isArray(e) || typeof e !== 'object' ? e : o)"
                     " + (typeof cx.notify === 'function' ? '' : ' no cx')); }";
  ShellRuntimeImpl* impl = c.host.runtime->impl;
  // The value from JS_Eval is owned here, so it is freed once PushPersistent has given an id; from
  // then on the handler is reached through that id.
  JSValue fn = JS_Eval(impl->context, make.c_str(), make.size(), "<test>", JS_EVAL_TYPE_GLOBAL);
  EXPECT_TRUE(JS_IsFunction(impl->context, fn));
  u64 id = impl->callbacks.PushPersistent(impl->context, fn, kNoEntity, nullptr, nullptr);
  JS_FreeValue(impl->context, fn);
  return id;
}

// Reads and empties the list of the handler made with the same name. A recorded call leaves some
// text, "{}" at the least, so an empty result means the handler was not called.
std::string Got(ClickHost& c, const std::string& name = "got") {
  std::string got = runtime_test::Value(c.host.runtime, "globalThis." + name + ".join('\\n')");
  EXPECT_EQ(runtime_test::Eval(c.host.runtime, "globalThis." + name + " = [];"), "");
  return got;
}

TEST(EventDispatch, KeyObjects) {
  ClickHost c;
  u64 id = RecordingHandler(c);
  // A printf pattern with room for shift, control and platform; alt and function are fixed at
  // false because no case below sets them. With three times "false" the text is 89 characters
  // long, well within the buffer of 160.
  const char* kMods = R"("modifiers":{"shift":%s,"control":%s,"alt":false,"platform":%s,"function":false})";
  auto mods = [&](bool shift, bool ctrl, bool cmd) {
    char text[160];
    snprintf(text, sizeof text, kMods, shift ? "true" : "false", ctrl ? "true" : "false", cmd ? "true" : "false");
    return std::string(text);
  };
  // KeyEvent is filled by position: key code, character, down, shift, control, with platform
  // seventh and held ninth. So {83, 0, true, false, true, false, true} is a press of s with
  // control and platform, written "ctrl-cmd-s". With no character, key_char is present but
  // undefined.
  struct Case {
    KeyEvent event;
    std::string seen;
  } cases[] = {
      // A typed é with shift held: no key code, so the keystroke is the key.
      {KeyEvent{0, 0xE9, true, true},
       "{\"key\":\"shift-\xC3\xA9"
       "\",\"keystroke\":\"shift-\xC3\xA9"
       "\",\"key_char\":\"\xC3\xA9"
       "\",\"is_held\":false," +
           mods(true, false, false) + "}"},
      {KeyEvent{83, 0, true, false, true, false, true},
       "{\"key\":\"s\",\"keystroke\":\"ctrl-cmd-s\",\"key_char\":\"<undefined>\",\"is_held\":false," +
           mods(false, true, true) + "}"},
      {KeyEvent{124, 0, true},
       "{\"key\":\"f13\",\"keystroke\":\"f13\",\"key_char\":\"<undefined>\",\"is_held\":false," +
           mods(false, false, false) + "}"},
      {KeyEvent{256, 0, true, false, false, false, false, false, true},
       "{\"key\":\"f25\",\"keystroke\":\"f25\",\"key_char\":\"<undefined>\",\"is_held\":true," +
           mods(false, false, false) + "}"},
      // Key up: no is_held at all.
      {KeyEvent{65, 0, false},
       "{\"key\":\"a\",\"keystroke\":\"a\",\"key_char\":\"<undefined>\"," + mods(false, false, false) + "}"},
  };
  for (const Case& k : cases) {
    // The flag is set to true anew for each case, as the caller's default for a key. The recording
    // handler says nothing about propagation, so it must come back unchanged.
    bool propagate = true;
    c.host.runtime->DispatchKey(id, k.event, &propagate, c.host.window, c.host.app);
    EXPECT_EQ(Got(c), k.seen);
    EXPECT_TRUE(propagate) << "a key goes on unless the script stops it";
  }
}

// Calls the runtime directly with hand-made events, so no box is involved: the position is the
// event's own, and local_position and bounds are undefined.
TEST(EventDispatch, WheelObjectsAndPropagation) {
  ClickHost c;
  u64 id = RecordingHandler(c);
  // A step that is not precise also gets a line count, 48 points to the line: 96 gives 2 and -48
  // gives -1. A precise step has no delta_lines. A cancelled touch is reported as "moved", like an
  // ongoing one.
  struct Case {
    f32 dy;
    bool precise;
    u8 phase;
    const char* lines;
    const char* phase_name;
  } cases[] = {
      {96, false, TouchMoved, "{\"x\":0,\"y\":2}", "moved"},
      {-48, false, TouchBegan, "{\"x\":0,\"y\":-1}", "started"},
      {30, true, TouchEnded, "\"<undefined>\"", "ended"},
      {10, true, TouchCancelled, "\"<undefined>\"", "moved"},
  };
  for (const Case& k : cases) {
    ScrollWheelEvent e{};
    e.x = 5;
    e.y = 6;
    e.dy = k.dy;
    e.precise = k.precise;
    e.phase = k.phase;
    bool propagate = true;
    c.host.runtime->DispatchScrollWheel(id, e, &propagate, c.host.window, c.host.app);
    std::string got = Got(c);
    // The search starts at delta_lines, so the raw delta in front of it is not checked here. From
    // there on, the order of the properties is part of the expectation.
    EXPECT_NE(
        got.find(std::string("\"delta_lines\":") + k.lines + ",\"touch_phase\":\"" + k.phase_name +
                 "\",\"position\":{\"x\":5,\"y\":6},\"local_position\":\"<undefined>\",\"bounds\":\"<undefined>\""),
        std::string::npos)
        << got;
  }

  // Propagation: what the handler said last counts; an action starts consumed.
  ASSERT_EQ(runtime_test::Eval(c.host.runtime, "globalThis.say = [];"), "");
  // The handler reads globalThis.say on each call, so one registered function serves all the
  // cases. 'stop' calls stop_propagation and another word calls propagate.
  std::string make =
      "(e, cx) => { for (const word of globalThis.say) word === 'stop' ? cx.stop_propagation() : "
      "cx.propagate(); }";
  ShellRuntimeImpl* impl = c.host.runtime->impl;
  JSValue fn = JS_Eval(impl->context, make.c_str(), make.size(), "<test>", JS_EVAL_TYPE_GLOBAL);
  u64 speaker = impl->callbacks.PushPersistent(impl->context, fn, kNoEntity, nullptr, nullptr);
  JS_FreeValue(impl->context, fn);
  // With no words the flags keep their starting values, true for the key and false for the action.
  // Otherwise the last word decides: after 'stop', 'go' both are true. ['stop'] alone proves
  // little for an action, which starts at false; ['go', 'stop'] is the case that shows a stop
  // taking back an earlier go.
  struct Say {
    const char* words;
    bool key_result;
    bool action_result;
  } says[] = {
      {"[]", true, false},
      {"['stop']", false, false},
      {"['stop', 'go']", true, true},
      {"['go', 'stop']", false, false},
  };
  for (const Say& k : says) {
    ASSERT_EQ(runtime_test::Eval(c.host.runtime, std::string("globalThis.say = ") + k.words + ";"), "");
    bool key = true;
    c.host.runtime->DispatchKey(speaker, KeyEvent{65, 0, true}, &key, c.host.window, c.host.app);
    EXPECT_EQ(key, k.key_result) << k.words;
    bool action = false;
    c.host.runtime->DispatchAction(speaker, base::Str("act"), &action, c.host.window, c.host.app);
    EXPECT_EQ(action, k.action_result) << k.words;
  }
  // The flags handed to the dispatch calls are locals of the loop body, so a pointer to one of
  // them must not stay published after the call that used it.
  EXPECT_EQ(gShellPropagate, nullptr) << "the published flag is put back";
}

TEST(EventDispatch, RetainedStatesHearTheirEvents) {
  ClickHost c;
  shell::RetainedStore& store = c.host.runtime->retained;
  // CreateFocus also makes the states used below for the slider, the code field and the calendar.
  // Dispatch goes by the handle and the callback's event code, so no real control has to be built
  // for this test.
  u64 input = store.CreateFocus(nullptr, kNoEntity, nullptr);
  // first is registered for two events and second for one. A submit must therefore show in both
  // lists and a change in the first alone.
  u64 first = RecordingHandler(c, "first");
  u64 second = RecordingHandler(c, "second");
  ASSERT_TRUE(store.AddCallback(input, shell::RetainedInputSubmit, first, false));
  ASSERT_TRUE(store.AddCallback(input, shell::RetainedInputSubmit, second, false));
  ASSERT_TRUE(store.AddCallback(input, shell::RetainedInputChange, first, false));
  Window* w = c.host.window;
  App* app = c.host.app;

  c.host.runtime->DispatchInputEvent(input, InputEvent{InputEventSubmit, 1, 0}, w, app);
  EXPECT_EQ(Got(c, "first"), "{\"secondary\":true,\"shift\":false}");
  EXPECT_EQ(Got(c, "second"), "{\"secondary\":true,\"shift\":false}") << "both submit handlers run";
  // Kit listeners carry the local id alone.
  c.host.runtime->DispatchInputEvent((u32)input, InputEvent{InputEventChange, 0, 0}, w, app);
  EXPECT_EQ(Got(c, "first"), "{}");
  EXPECT_EQ(Got(c, "second"), "");
  // The low 32 bits of a handle are the local id and the upper half tells stores apart. Adding 1
  // << 32 keeps the local id and changes the upper half, so the event must be dropped, although
  // the bare local id was accepted just before.
  c.host.runtime->DispatchInputEvent(input + (1ull << 32), InputEvent{InputEventChange, 0, 0}, w, app);
  EXPECT_EQ(Got(c, "first"), "") << "another store's handle";

  u64 slider = store.CreateFocus(nullptr, kNoEntity, nullptr);
  ASSERT_TRUE(store.AddCallback(slider, shell::RetainedSliderChange, first, false));
  ASSERT_TRUE(store.AddCallback(slider, shell::RetainedSliderRelease, second, false));
  // The first field chooses the event, 0 for change and 1 for release; the next two are the lower
  // and upper values. Without SliderRange the script gets the upper one as a number, 7.5, and with
  // it both as an array, [2,7.5].
  c.host.runtime->DispatchSliderEvent(slider, SliderEvent{0, 2, 7.5f, 0}, w, app);
  c.host.runtime->DispatchSliderEvent(slider, SliderEvent{0, 2, 7.5f, SliderRange}, w, app);
  c.host.runtime->DispatchSliderEvent(slider, SliderEvent{1, 2, 4, 0}, w, app);
  EXPECT_EQ(Got(c, "first"), "7.5\n[2,7.5]");
  EXPECT_EQ(Got(c, "second"), "4");

  u64 otp = store.CreateFocus(nullptr, kNoEntity, nullptr);
  ASSERT_TRUE(store.AddCallback(otp, shell::RetainedOtpComplete, first, true));
  c.host.runtime->DispatchOtpEvent(otp, OtpEvent{OtpEventKind::Complete}, w, app);
  // No handler is registered for a change of this state, so the single "{}" below comes from the
  // Complete event.
  c.host.runtime->DispatchOtpEvent(otp, OtpEvent{OtpEventKind::Change}, w, app);
  EXPECT_EQ(Got(c, "first"), "{}");

  u64 calendar = store.CreateFocus(nullptr, kNoEntity, nullptr);
  ASSERT_TRUE(store.AddCallback(calendar, shell::RetainedCalendarChange, first, true));
  // Kind 1 is a range and gives an array of two dates, with null for the end that is not set. The
  // zero kind gives an array of one date. Years are padded to four digits, so 987 becomes "0987".
  CalendarEvent range{};
  range.date.kind = 1;
  range.date.start = base::LocalDate{2026, 3, 7};
  c.host.runtime->DispatchCalendarEvent(calendar, range, w, app);
  CalendarEvent single{};
  single.date.start = base::LocalDate{987, 12, 31};
  c.host.runtime->DispatchCalendarEvent(calendar, single, w, app);
  // This call passes the low half of the handle alone. Inputs accept that, but here it must add no
  // third line to the result.
  c.host.runtime->DispatchCalendarEvent((u32)calendar, single, w, app);
  EXPECT_EQ(Got(c, "first"), "[\"2026-03-07\",null]\n[\"0987-12-31\"]") << "a calendar needs its whole handle";

  // The first submit handler releases the state: the list was taken first, and the second
  // handler, retired with the entry, is skipped without harm.
  std::string make = "(e, cx) => { globalThis.released = __focus_release(" + std::to_string(input) + "); }";
  ShellRuntimeImpl* impl = c.host.runtime->impl;
  JSValue fn = JS_Eval(impl->context, make.c_str(), make.size(), "<test>", JS_EVAL_TYPE_GLOBAL);
  u64 releaser = impl->callbacks.PushPersistent(impl->context, fn, kNoEntity, nullptr, nullptr);
  JS_FreeValue(impl->context, fn);
  u64 input2 = store.CreateFocus(nullptr, kNoEntity, nullptr);
  (void)input2;
  // The pointer is good until the state is released, which happens inside the dispatch below.
  // After that the test asks the store again through the handle and does not touch entry.
  shell::RetainedEntry* entry = store.Find(input);
  ASSERT_NE(entry, nullptr);
  entry->callbacks.Clear();
  // The releaser has to be registered first, so that the second handler is still waiting its turn
  // when the state goes away.
  ASSERT_TRUE(store.AddCallback(input, shell::RetainedInputSubmit, releaser, false));
  ASSERT_TRUE(store.AddCallback(input, shell::RetainedInputSubmit, second, false));
  c.host.runtime->DispatchInputEvent(input, InputEvent{InputEventSubmit, 0, 1}, w, app);
  EXPECT_EQ(runtime_test::Value(c.host.runtime, "globalThis.released"), "true");
  EXPECT_EQ(Got(c, "second"), "");
  EXPECT_EQ(store.Find(input), nullptr);
}

// --- Number inputs and sliders over retained states ---

// Stands in for the native that turns a state's handle into an element node: a node of the named
// kind holding the handle.
JSValue EventTestRetainedNode(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 2) return JS_ThrowTypeError(cx, "kind and handle");
  const char* kind = JS_ToCString(cx, argv[0]);
  u64 handle = 0;
  // If the text conversion fails, the index conversion is skipped, so the first exception is the
  // one that stays pending, and JS_EXCEPTION passes it on to the script. JS_ToIndex also throws
  // for a negative handle.
  if (!kind || JS_ToIndex(cx, &handle, argv[1]) < 0) {
    JS_FreeCString(cx, kind);
    return JS_EXCEPTION;
  }
  shell::Component node;
  node.kind = shell::ComponentKindOf(base::Str(kind));
  node.handle = handle;
  JS_FreeCString(cx, kind);
  // A spec arena exists while a render is running. Outside one the function throws; inside one it
  // returns the number under which the node was pushed.
  shell::SpecArena* spec = shell::RuntimeImplOf(cx)->spec;
  return spec ? JS_NewUint32(cx, spec->Push(node)) : JS_ThrowTypeError(cx, "no render");
}

// A number input (with 30-point step buttons on both sides) over globalThis.number, its on_step
// handler only while globalThis.report is set, and a slider over globalThis.slider; the root
// records the keys that reach it.
const char* kStepsApp = R"(
const V = __vorn;
globalThis.seen = [];
export default class Steps extends V.View {
  render() {
    const number = V.NumberInput.new({ __handle: globalThis.number }).absolute().left(0).top(0).w(200).h(30)
      .decrement_button(V.div().w(30).h(30))
      .increment_button(V.div().w(30).h(30));
    if (globalThis.report) number.on_step((action, cx) => seen.push('step:' + action));
    return V.div().size_full()
      .on_key_down((e) => seen.push('root:' + e.key))
      .child(number)
      .child(V.Slider.new({ __handle: globalThis.slider }).absolute().left(0).top(100).w(200).h(20));
  }
}
)";

// Both controls are drawn from states the test creates natively and passes to the script as
// handles. The test can thus compare three things after an input: the native value, what the
// script's handlers heard, and which keys went on to the root.
TEST(EventDispatch, NumberInputsStepOrReportAndSlidersReportTheirValues) {
  shell_test::ShellHost host{400, 300};
  shell::RetainedStore& store = host.runtime->retained;
  u64 number = store.CreateInput(false, base::Str(), base::Str("5"), 0, host.app, kNoEntity, nullptr);
  shell::RetainedEntry* entry = store.Find(number);
  ASSERT_NE(entry, nullptr);
  // The field starts at "5" with a step of 2 and an upper bound of 8, so stepping up gives 7 and
  // then 8 instead of 9. No lower bound is set.
  entry->has_step = true;
  entry->step = 2;
  entry->has_maximum = true;
  entry->maximum = 8;
  u64 slider = store.CreateSlider(0, 100, 1, SliderLinear, 0, 50, false, host.app, kNoEntity, nullptr);
  ASSERT_NE(slider, 0u);
  ShellRuntimeImpl* impl = host.runtime->impl;
  // The function has to be in place before Mount, whose render builds the controls from their
  // handles. JS_SetPropertyStr takes over the function value, so just the global object is freed
  // here.
  JSValue global = JS_GetGlobalObject(impl->context);
  JS_SetPropertyStr(impl->context, global, "__retained_component",
                    JS_NewCFunction(impl->context, EventTestRetainedNode, "__retained_component", 2));
  JS_FreeValue(impl->context, global);
  ASSERT_EQ(runtime_test::Eval(host.runtime, "globalThis.number = " + std::to_string(number) +
                                                 "; globalThis.slider = " + std::to_string(slider) + ";"),
            "");
  for (const char* event : {"change", "release"}) {
    // The handlers are made before main.js creates globalThis.seen. That is fine because they look
    // the list up when they are called, not when they are registered.
    std::string handler = std::string("(value, cx) => globalThis.seen.push('") + event + ":' + JSON.stringify(value))";
    JSValue fn = JS_Eval(impl->context, handler.c_str(), handler.size(), "<test>", JS_EVAL_TYPE_GLOBAL);
    u64 id = impl->callbacks.PushPersistent(impl->context, fn, kNoEntity, nullptr, nullptr);
    JS_FreeValue(impl->context, fn);
    u8 code = event[0] == 'c' ? shell::RetainedSliderChange : shell::RetainedSliderRelease;
    ASSERT_TRUE(store.AddCallback(slider, code, id, false));
  }
  host.Write("main.js", kStepsApp);
  std::string failure;
  ScriptView* view = host.Mount(&failure);
  ASSERT_NE(view, nullptr) << failure;
  TestDraw(host.window);
  auto seen = [&] {
    std::string text = runtime_test::Value(host.runtime, "globalThis.seen.join()");
    EXPECT_EQ(runtime_test::Eval(host.runtime, "globalThis.seen = [];"), "");
    return text;
  };
  // Reads through entry, which is valid as long as the number state is; it is not called after the
  // Release near the end.
  auto value = [&] { return shell_test::Str(InputValue(entry->input)); };

  // The field steps itself: by 2, clamped at 8; a key at the bound, or any other key, goes on.
  TestSimulateClick(host.window, base::PointF{185, 15}, Modifiers{});
  // The click at x 185 falls on the increment button, 30 wide at the right edge of the 200-wide
  // field, so 5 becomes 7.
  TestDraw(host.window);
  EXPECT_EQ(value(), "7");
  // Up takes 7 to 9, clamped to 8, and the key is used up. A second up changes nothing and
  // therefore reaches the root. Down gives 6, and f5 is no step key, so it goes on as well.
  struct Key {
    const char* key;
    const char* value;
    const char* seen;
  } keys[] = {{"up", "8", ""}, {"up", "8", "root:up"}, {"down", "6", ""}, {"f5", "6", "root:f5"}};
  for (const Key& k : keys) {
    TestSimulateKeystrokes(host.window, k.key);
    TestDraw(host.window);
    EXPECT_EQ(value(), k.value) << k.key;
    EXPECT_EQ(seen(), k.seen) << k.key;
  }

  // With on_step the script hears the step and the field keeps its text.
  ASSERT_EQ(runtime_test::Eval(host.runtime, "globalThis.report = true;"), "");
  // render() attaches on_step when globalThis.report is set, so the view has to be rendered again
  // before the handler is there.
  ScriptView::Refresh(view, nullptr);
  TestDraw(host.window);
  TestSimulateClick(host.window, base::PointF{15, 15}, Modifiers{});
  TestDraw(host.window);
  TestSimulateKeystrokes(host.window, "up");
  TestDraw(host.window);
  // The up key is reported as a step and does not appear as root:up, so a reported step uses up
  // the key just as an applied one does.
  EXPECT_EQ(seen(), "step:decrement,step:increment");
  EXPECT_EQ(value(), "6");

  // A press on the slider's track moves it and the script hears the value.
  TestSimulateMouseDown(host.window, base::PointF{150, 110}, MouseLeft, Modifiers{}, 1);
  // The track is 200 wide and starts at 0, with values from 0 to 100, so a press at 150 means 75.
  // The change is heard before the release, and the native state is checked as well as the
  // script's copy.
  TestSimulateMouseUp(host.window, base::PointF{150, 110}, MouseLeft, Modifiers{}, 1);
  TestDraw(host.window);
  EXPECT_EQ(seen(), "change:75,release:75");
  EXPECT_FLOAT_EQ(EntityGet(host.app, Entity<SliderState>{store.Find(slider)->slider})->value, 75);

  // A released state draws an empty box: nothing steps.
  ASSERT_TRUE(store.Release(number, nullptr));
  ScriptView::Refresh(view, nullptr);
  TestDraw(host.window);
  TestSimulateClick(host.window, base::PointF{185, 15}, Modifiers{});
  TestDraw(host.window);
  EXPECT_EQ(seen(), "");
}

TEST(EventDispatch, ADockLayoutChangeReachesTheScript) {
  ClickHost c;
  u64 id = RecordingHandler(c);
  Ctx ctx{};
  ctx.app = c.host.app;
  ctx.window = c.host.window;
  ctx.self = c.view->entity;
  // The event arrives as a pointer to a u8 kind. Kind 0 is a layout change and runs the handler;
  // kind 1 does not, which is why two calls leave one "{}".
  const u8 layout = 0, other = 1;
  ScriptView::OnDockEvent(c.view, &ctx, &layout, id);
  ScriptView::OnDockEvent(c.view, &ctx, &other, id);
  EXPECT_EQ(Got(c), "{}") << "a layout change only";
  ScriptView::OnDockEvent(nullptr, &ctx, &layout, id);
  EXPECT_EQ(Got(c), "") << "a listener of another view";
}

TEST(EventDispatch, AMenuRowDispatchesItsActionAtTheFocus) {
  EventsHost e;
  Ctx ctx{};
  ctx.app = e.host.app;
  ctx.window = e.host.window;
  ctx.self = e.view->entity;
  ClickEvent click{};
  // The click's own position is not used to find a target: the event is zeroed, and the action
  // still starts at the focused inner box, where its handler consumes it.
  ScriptView::OnDispatchAction(e.view, &ctx, &click, shell::ShellActionOf(base::Str("shell-test")));
  EXPECT_EQ(e.Seen(), "inner:action:{\"action\":\"shell-test\"}") << "from the focused box, consumed there";
  // Action 0 means none. The window is taken away after this call, so that it fails for the
  // missing action alone and the next call for the missing window alone.
  ScriptView::OnDispatchAction(e.view, &ctx, &click, 0);
  ctx.window = nullptr;
  ScriptView::OnDispatchAction(e.view, &ctx, &click, shell::ShellActionOf(base::Str("shell-test")));
  EXPECT_EQ(e.Seen(), "") << "no action, or no window";
}

TEST(EventDispatch, TypedCharactersBecomeUtf8) {
  // One character for each UTF-8 length from one to four bytes. For 0xE9 the upper bits 00011 go
  // into the lead byte, giving C3, and the low six bits 101001 into the next, giving A9.
  const std::pair<u32, std::string> cases[] = {
      {0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"}};
  for (const auto& [cp, utf8] : cases) EXPECT_EQ(shell_test::Str(ShellUtf8Temp(cp)), utf8) << cp;
}

}  // namespace
}  // namespace vorn
