// The retained input, text-area, slider and one-time-code states a script makes: creation and its
// refusals, reading and changing them from event handlers, text with inline tokens and the token
// errors a script sees, their event subscriptions, release, and the element a state's maker
// pushes. Each table row runs in a click handler, where retained state may change.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <algorithm>
#include <string>
#include <vector>

#include "click_host.h"
#include "headless_frame.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/shell/scope_test_util.h"
#include "vorn/shell/theme_tokens.h"
#include "vorn/shell/token_values.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

using runtime_test::Value;
using shell_test::ClickHost;

// Scripts are run inside a hosted shell, and what they return or throw is compared as text; where
// the text is not enough, the tests look up the retained entry behind a script object and read the
// native model. States are made in click handlers and kept on globalThis, so later steps and
// render-time calls can reach them. Table rows therefore depend on the rows before them. The token
// tests go on to draw headless frames, find chips by their exact theme colour, send pointer input
// at those pixels and read back what the script's handlers recorded.
struct Step {
  const char* body;
  // The returned value as text or, when the body throws, the error's name and message, as in
  // "TypeError: textarea rows must be positive".
  const char* result;
};

// Runs the rows in order on one host, so a row sees the globals and states left by earlier ones. A
// mismatch is reported with the row's script and the rest still run, so one broken row can bring
// down later rows that build on it.
void RunSteps(ClickHost& c, const Step* steps, int count) {
  for (int i = 0; i < count; i++) EXPECT_EQ(c.Click(steps[i].body), steps[i].result) << steps[i].body;
}

// Goes from a script global to its native entry by way of the handle's decimal text. The name must
// be a global that holds a state: std::stoull throws on text that is not a number. A handle with
// no entry gives null, which the callers check before use.
const shell::RetainedEntry* EntryOf(ClickHost& c, const char* name) {
  std::string handle = Value(c.host.runtime, std::string(name) + ".__handle");
  return c.host.runtime->retained.Find(std::stoull(handle));
}

// The rows form one story: s, o, i and t are made midway, used by later rows and, except for t,
// released near the end. Moving or removing a row can change what the following ones see.
TEST(RetainedStates, TheInputsTable) {
  ClickHost c;
  // The rows keep c_str() pointers into this string and the next, so both must outlive the table
  // and stay unchanged.
  const std::string kSliderBounds =
      "TypeError: SliderState.new needs a finite min below max, a positive step and a valid scale";
  const std::string kOtpLength = "TypeError: OtpState.new(length) expects a whole number between 1 and 64";
  // Slider s has the range 0 to 100, so 150 reads back as 100, -5 as 0 and [20, 250] as [20,100];
  // setting 42.5 turns the pair back into one number. The refused native calls after that must
  // leave 42.5 in place. The one-time code is not cut to its cells: eight characters are kept with
  // a length of 6. Handing a native the handle of another kind of state gives the same error as a
  // released one.
  const Step steps[] = {
      // Sliders: bounds, scale, values and clamping.
      {"return V().SliderState.new({ min: 10 }).value();", "10"},
      {"return V().SliderState.new({ min: 5, max: 1 }).value();", kSliderBounds.c_str()},
      {"return V().SliderState.new({ min: 0, max: 10, scale: 'logarithmic' }).value();", kSliderBounds.c_str()},
      {"return V().SliderState.new({ min: 0, max: 10, step: 0 }).value();", kSliderBounds.c_str()},
      {"return V().SliderState.new({ max: Infinity }).value();", kSliderBounds.c_str()},
      {"return V().SliderState.new({ scale: 'cubic' }).value();", kSliderBounds.c_str()},
      {"const s = V().SliderState.new({ min: 1, max: 1000, scale: 'logarithmic', value: 10 });"
       "return [s.value(), s.min_value(), s.max_value(), s.step_value()].join();",
       "10,1,1000,1"},
      {"return V().SliderState.new({ value: [1, 2, 3] }).value();",
       "TypeError: slider value must contain one number or a [start, end] pair"},
      {"return V().SliderState.new({ value: [NaN] }).value();", "TypeError: slider values must be finite numbers"},
      {"globalThis.s = V().SliderState.new({ max: 100 }); s.set_value(150); return s.value();", "100"},
      {"s.set_value(-5); return s.value();", "0"},
      {"s.set_value([20, 250]); return JSON.stringify(s.value());", "[20,100]"},
      {"s.set_value(42.5); return JSON.stringify(s.value());", "42.5"},
      {"return __slider_set_value(s.__handle, [1, 2, 3]);",
       "TypeError: slider value must contain one number or a [start, end] pair"},
      {"return __slider_set_value(s.__handle, 5);",
       "TypeError: slider value must contain one number or a [start, end] pair"},
      {"return __slider_set_value(s.__handle, 'x');", "TypeError: slider values must be finite numbers"},
      {"return JSON.stringify(s.value());", "42.5"},
      // One-time codes: the length bounds, values longer than the cells, masking.
      {"return V().OtpState.new(0).len();", kOtpLength.c_str()},
      {"return V().OtpState.new(65).len();", kOtpLength.c_str()},
      {"return V().OtpState.new(64).len();", "64"},
      {"globalThis.o = V().OtpState.new(6, { value: '12' }); o.set_value('12345678');"
       "return [o.value(), o.len(), o.is_masked()].join();",
       "12345678,6,false"},
      {"o.set_masked(true); return o.is_masked();", "true"},
      {"return __otp_set_masked(o.__handle);", "TypeError: set_masked expects a boolean"},
      // Text states: values, the numeric options and the row policy.
      {"globalThis.i = V().InputState.new({ placeholder: 'Name', value: 'ann' }); return i.value();", "ann"},
      {"i.set_value(null); return '[' + i.value() + ']';", "[]"},
      {"i.set_value(7); i.replace('x'); return i.value();", "7x"},
      {"globalThis.t = V().TextareaState.new({ rows: 3 }); return t.value() === '';", "true"},
      {"return V().TextareaState.new({ rows: 0 });",
       "TypeError: TextareaState.new rows must be a positive whole number"},
      {"return __input_set_step(t.__handle, 2);", "TypeError: this input state has been released"},
      {"return __textarea_set_rows(i.__handle, 2);", "TypeError: this textarea state has been released"},
      {"return t.set_auto_grow(3, 2);", "TypeError: auto-grow max rows must not be below min rows"},
      {"return __textarea_set_auto_grow(t.__handle, 3);", "TypeError: auto-grow max rows must not be below min rows"},
      {"return t.set_auto_grow(0, 4);", "TypeError: textarea rows must be positive"},
      {"return t.set_rows(0);", "TypeError: textarea rows must be positive"},
      {"return i.set_step(Infinity);", "TypeError: numeric input option must be finite or null"},
      // A native called without its arguments names the one missing.
      {"return __slider_set_value(s.__handle);", "TypeError: set_value(): the value argument is missing"},
      {"return __input_replace_range_with_token(i.__handle, { start: 0, end: 1 });",
       "TypeError: replace_range_with_token(): the token argument is missing"},
      {"return __input_value();", "TypeError: value(): the handle argument is missing"},
      {"return __textarea_state_new(null, null);", "TypeError: TextareaState.new(...): the rows argument is missing"},
      {"return __retained_component('Input');", "TypeError: new(state): the state argument is missing"},
      // Release: once, then every method reports the state as released.
      {"return [o.release(), o.release()].join();", "true,false"},
      {"return o.value();", "TypeError: this OTP state has been released"},
      {"return [s.release(), s.release()].join();", "true,false"},
      {"return s.value();", "TypeError: this slider state has been released"},
      {"return [i.release(), i.release(), i.value === undefined].join();", "true,false,false"},
      {"return i.value();", "TypeError: this text state has been released"},
      {"return i.on('change', () => {});", "TypeError: this retained state has been released"},
      {"return t.on('select', () => {});", "TypeError: unknown retained-state event name"},
      {"return __textarea_on(t.__handle, 'change', 5);", "TypeError: state.on(event, handler) expects a function"},
  };
  // Must run before the table, whose rows reach the module through V(). The empty result shows
  // that the assignment raised no error.
  EXPECT_EQ(runtime_test::Eval(c.host.runtime, "globalThis.V = () => __vorn;"), "");
  RunSteps(c, steps, (int)(sizeof steps / sizeof steps[0]));
}

// Reading a state back through the script could hide a value that never reached the native side,
// so this test sets values from the script and checks the entity and the input models directly.
TEST(RetainedStates, TheKitModelsHoldWhatTheScriptSet) {
  ClickHost c;
  EXPECT_EQ(c.Click("globalThis.s = __vorn.SliderState.new({ min: 0, max: 200, value: 50 });"
                    "globalThis.t = __vorn.TextareaState.new({ value: 'a' });"
                    "globalThis.i = __vorn.InputState.new({});"
                    "s.set_value(150); t.set_auto_grow(2, 5); t.set_soft_wrap(true); t.set_submit_on_enter(true);"
                    "i.set_min(1); i.set_max(null); i.set_step(0.5); i.set_masked(true); return 'ok';"),
            "ok");
  const shell::RetainedEntry* slider = EntryOf(c, "s");
  ASSERT_NE(slider, nullptr);
  // The retained entry keeps only the slider's entity id; the state itself belongs to the app and
  // is fetched through it.
  const SliderState* state = EntityGet(c.host.app, Entity<SliderState>{slider->slider});
  ASSERT_NE(state, nullptr);
  EXPECT_FLOAT_EQ(state->value, 150);
  // The thumb's place is the value as a share of the range: (150 - 0) / (200 - 0) = 0.75.
  EXPECT_FLOAT_EQ(state->thumbValue, 0.75f) << "the thumb follows the value";

  const shell::RetainedEntry* textarea = EntryOf(c, "t");
  ASSERT_NE(textarea, nullptr);
  EXPECT_EQ(textarea->input->layoutMode.kind, LayoutModeAutoGrow);
  EXPECT_EQ(textarea->input->layoutMode.minRows, 2);
  EXPECT_EQ(textarea->input->layoutMode.maxRows, 5);
  // The visible rows start at the lower bound, so set_auto_grow(2, 5) gives 2 rows.
  EXPECT_EQ(textarea->input->layoutMode.rows, 2);
  EXPECT_EQ(textarea->input->softWrap, 1);
  EXPECT_EQ(textarea->input->submitOnEnter, 1);
  EXPECT_EQ(c.Click("t.set_rows(4); return 'ok';"), "ok");
  // A fixed row count replaces auto-grow instead of joining it. The entry pointer fetched before
  // the click is read again here, so the change was made to the same input model.
  EXPECT_EQ(textarea->input->layoutMode.kind, LayoutModeFixedRows);
  EXPECT_EQ(textarea->input->layoutMode.rows, 4);

  const shell::RetainedEntry* input = EntryOf(c, "i");
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->has_minimum);
  EXPECT_EQ(input->minimum, 1);
  // Null clears a limit, so set_max(null) leaves the flag false, while set_min(1) and
  // set_step(0.5) set theirs along with the value.
  EXPECT_FALSE(input->has_maximum);
  EXPECT_TRUE(input->has_step);
  EXPECT_EQ(input->step, 0.5);
  EXPECT_EQ(input->input->masked, 1);
}

// Three situations are told apart: changing or creating a state during render is refused, reading
// one during render is allowed, and both creating and reading need a live host call.
TEST(RetainedStates, ChangesAreRefusedWhileTheViewRenders) {
  ClickHost c;
  // The states are made in a click because creation is refused during render as well, which is
  // checked further down.
  EXPECT_EQ(c.Click("globalThis.i = __vorn.InputState.new({ value: 'kept' });"
                    "globalThis.s = __vorn.SliderState.new(); globalThis.o = __vorn.OtpState.new(4); return 'ok';"),
            "ok");
  struct Case {
    const char* body;
    // The name the message begins with. It differs by kind: the text input reports a plain
    // set_value(), the slider and the one-time code put their type in front.
    const char* refused;
  } cases[] = {
      {"i.set_value('x');", "set_value()"},          {"s.set_value(3);", "SliderState.set_value()"},
      {"o.set_value('1');", "OtpState.set_value()"}, {"o.focus();", "OtpState.focus()"},
      {"i.on('change', () => {});", "state.on()"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c.DuringRender(k.body), std::string("TypeError: ") + k.refused +
                                          " cannot run during render or layout; mutate retained state from an event "
                                          "handler or task")
        << k.body;
  }
  EXPECT_EQ(c.DuringRender("__vorn.SliderState.new();"),
            "TypeError: SliderState.new(...) cannot run during render; create retained state in init() or an event "
            "handler");
  EXPECT_EQ(c.DuringRender("globalThis.read = i.value();"), "<none>") << "reading is allowed in render";
  EXPECT_EQ(Value(c.host.runtime, "globalThis.read"), "kept");
  std::string outside = runtime_test::Eval(c.host.runtime, "__vorn.OtpState.new(4)");
  // Only the first line is compared, as the error text can go on with a stack trace. Without a
  // newline, find gives npos and substr keeps the whole text.
  EXPECT_EQ(outside.substr(0, outside.find('\n')), "TypeError: OtpState.new(...) needs a live host call");
  std::string read = runtime_test::Eval(c.host.runtime, "i.value()");
  EXPECT_EQ(read.substr(0, read.find('\n')), "TypeError: value() needs a live host call");
  // Handle 123 belongs to no state, and the lookup comes before the host call check. That is why
  // this call reports a released state, while i.value() above, with a live handle, reports the
  // missing host call.
  std::string released = runtime_test::Eval(c.host.runtime, "__input_value(123)");
  EXPECT_EQ(released.substr(0, released.find('\n')), "TypeError: this text state has been released")
      << "a released handle reads as released even outside a host call";
}

// A second change handler on a one-time code takes the place of the first, whereas an input calls
// its handlers in the order they were added. The heard list records both behaviours in one string.
TEST(RetainedStates, OtpHandlersReplaceEachOtherAndInputHandlersGather) {
  ClickHost c;
  EXPECT_EQ(c.Click("globalThis.heard = [];"
                    "globalThis.o = __vorn.OtpState.new(6); globalThis.i = __vorn.InputState.new({});"
                    "o.on('change', () => heard.push('otp first')); o.on('change', () => heard.push('otp second'));"
                    "i.on('change', () => heard.push('input first'));"
                    "i.on('change', (e) => heard.push('input second ' + JSON.stringify(e)));"
                    "i.on('submit', (e) => heard.push('submit ' + JSON.stringify(e))); return 'ok';"),
            "ok");
  const shell::RetainedEntry* otp = EntryOf(c, "o");
  const shell::RetainedEntry* input = EntryOf(c, "i");
  ASSERT_TRUE(otp && input);
  // Events are addressed by handle, not by entry, so the entries are turned back into the handles
  // the runtime gave out.
  u64 otp_handle = c.host.runtime->retained.HandleOf(otp), input_handle = c.host.runtime->retained.HandleOf(input);
  // The events go straight to the runtime, without typing or focus, so the test covers only the
  // step from a native event to the script's handlers.
  c.host.runtime->DispatchOtpEvent(otp_handle, OtpEvent{OtpEventKind::Change}, c.host.window, c.host.app);
  c.host.runtime->DispatchInputEvent(input_handle, InputEvent{InputEventChange, 0, 0}, c.host.window, c.host.app);
  // The 1 and 0 come out in the script's event object as secondary true and shift false; the
  // change event before it arrives as an empty object.
  c.host.runtime->DispatchInputEvent(input_handle, InputEvent{InputEventSubmit, 1, 0}, c.host.window, c.host.app);
  EXPECT_EQ(Value(c.host.runtime, "heard.join('|')"),
            "otp second|input first|input second {}|submit {\"secondary\":true,\"shift\":false}");
}

// A maker checks the kind of state behind the handle, not just that it is alive. Input and
// Textarea both hold text, yet each refuses the other's state; NumberInput takes the same state as
// Input. A handle that is not a number gets the same error.
TEST(RetainedStates, AStateMakerPushesANodeOnlyForItsKindOfState) {
  ClickHost c;
  EXPECT_EQ(c.Click("globalThis.i = __vorn.InputState.new({}); globalThis.s = __vorn.SliderState.new();"
                    "globalThis.o = __vorn.OtpState.new(4); globalThis.t = __vorn.TextareaState.new({}); return 'ok';"),
            "ok");
  const std::string kWrong = "TypeError: this retained state has been released or has the wrong type";
  struct Case {
    const char* render;
    // A std::string and not a pointer, since the rows mix literals with copies of kWrong.
    std::string result;
  } cases[] = {
      {"__vorn.Input.new(i)", "element"},    {"__vorn.NumberInput.new(i)", "element"},
      {"__vorn.Textarea.new(t)", "element"}, {"__vorn.SliderThumb.new(s)", "element"},
      {"__vorn.OtpInput.new(o)", "element"}, {"__vorn.Input.new(t)", kWrong},
      {"__vorn.Textarea.new(i)", kWrong},    {"__vorn.Slider.new(o)", kWrong},
      {"__vorn.OtpInput.new(s)", kWrong},    {"__vorn.Input.new({ __handle: 'x' })", kWrong},
  };
  for (const Case& k : cases) {
    // The body leaves its finding in globalThis.rendered, which DuringRender hands back when
    // nothing throws. If the maker throws, that assignment is not reached and the error text comes
    // back instead. A numeric __id is taken as the sign of a pushed node.
    std::string body = std::string("const e = ") + k.render +
                       "; globalThis.rendered = typeof e.__id === 'number' ? 'element' : 'none';";
    EXPECT_EQ(c.DuringRender(body), k.result) << k.render;
  }
}

// --- Inline tokens ---

TEST(Utf16ToUtf8Checked, OffsetsLandOnCharacterBoundariesOrAreRefused) {
  // In bytes, a is at 0, the emoji at 1 to 4, b at 5 and the accented letter at 6 and 7. In UTF-16
  // units they start at 0, 1, 3 and 4, as the emoji takes two units. So offset 3 maps to byte 5
  // and the end, offset 5, to byte 8. The literal is split before b because b is a hex digit and
  // would be read as part of \x80.
  const std::string mixed =
      "a\xF0\x9F\x98\x80"
      "b\xC3\xA9";  // a, U+1F600, b, U+00E9
  // Four bytes that count as four units, so offsets and bytes agree: 4 is the end of the text and
  // 5 lies past it.
  const std::string broken =
      "\xE2\x82"
      "x\x80";  // a cut three-byte lead, x, a stray continuation
  struct Case {
    const std::string* text;
    double offset;
    bool ok;
    // Compared only when the offset is accepted; the 0 in refused rows is a filler.
    int byte;
    // 0 for an accepted offset, 1 for one that is negative, fractional, not finite or past the
    // end, and 2 for one that falls between the two halves of a surrogate pair.
    int code;
  } cases[] = {
      {&mixed, 0, true, 0, 0},
      {&mixed, 1, true, 1, 0},
      {&mixed, 2, false, 0, 2},
      {&mixed, 3, true, 5, 0},
      {&mixed, 4, true, 6, 0},
      {&mixed, 5, true, 8, 0},
      {&mixed, 6, false, 0, 1},
      {&mixed, -1, false, 0, 1},
      {&mixed, 1.5, false, 0, 1},
      {&mixed, NAN, false, 0, 1},
      {&mixed, INFINITY, false, 0, 1},
      // Malformed bytes count one unit each, as the engine decodes them.
      {&broken, 1, true, 1, 0},
      {&broken, 2, true, 2, 0},
      {&broken, 4, true, 4, 0},
      {&broken, 5, false, 0, 1},
  };
  for (const Case& k : cases) {
    // Neither -1 is an expected result, so an output the function failed to write cannot pass as
    // correct.
    int byte = -1, code = -1;
    bool ok = shell::Utf16ToUtf8Checked(base::Str(k.text->data(), (int)k.text->size()), k.offset, &byte, &code);
    EXPECT_EQ(ok, k.ok) << k.offset;
    EXPECT_EQ(code, k.code) << k.offset;
    if (k.ok) EXPECT_EQ(byte, k.byte) << k.offset;
    if (k.ok) {
      EXPECT_EQ(shell::Utf8ToUtf16Offset(base::Str(k.text->data(), (int)k.text->size()), k.byte), (int)k.offset)
          << "the walk back gives the offset again";
    }
  }
  // Byte 100 is far past the 8 bytes of the text, and the answer is its full length of 5 units.
  EXPECT_EQ(shell::Utf8ToUtf16Offset(base::Str(mixed.data(), (int)mixed.size()), 100), 5) << "limited to the text";
}

// Ranges are in UTF-16 units, as script strings count them. The rows share one input i, and
// several check that a refused call left the text and tokens of an earlier row alone.
TEST(InlineTokens, TheTokensTable) {
  ClickHost c;
  const std::string kRange = "Error: token range is outside the document or empty";
  const std::string kBoundary = "Error: token range splits a Unicode grapheme";
  // The first value, a, emoji, b, is 4 units long: 1 to 3 covers the emoji, 2 falls inside it, and
  // 5 is past the end. The empty range 4 to 4 is fine for a selection, where it places the caret
  // at the end. A token's text must equal the text under its range, so 'ab' over 0 to 1, which
  // holds just a, is refused. Setting a plain string, or content without tokens, drops the tokens
  // there were.
  const Step steps[] = {
      {"globalThis.i = __vorn.InputState.new({ value: 'a\\u{1F600}b' });"
       "i.replace_range_with_token({ start: 1, end: 3 }, { id: 'smile', text: '\\u{1F600}' });"
       "return JSON.stringify(i.content());",
       "{\"text\":\"a\xF0\x9F\x98\x80"
       "b\",\"tokens\":[{\"range\":{\"start\":1,\"end\":3},\"token\":{\"id\":\"smile\","
       "\"text\":\"\xF0\x9F\x98\x80\",\"label\":\"\xF0\x9F\x98\x80\"}}]}"},
      {"return JSON.stringify(__input_tokens(i.__handle).map((t) => t.range));", "[{\"start\":1,\"end\":3}]"},
      {"try { i.set_selected_range({ start: 2, end: 3 }); } catch (e) { return [e.name, e.code, e.message].join('|'); "
       "}",
       "Error|InvalidBoundary|token range splits a Unicode grapheme"},
      {"return i.set_selected_range({ start: 0, end: 5 });", kRange.c_str()},
      {"return i.set_selected_range({ start: 3, end: 1 });", kRange.c_str()},
      {"return i.set_selected_range({ start: -1, end: 1 });", kRange.c_str()},
      {"return i.set_selected_range({ start: 1.5, end: 2 });", kRange.c_str()},
      {"return i.set_selected_range({ start: 'x', end: 2 });", kRange.c_str()},
      {"return i.set_selected_range([0, 1]);", kRange.c_str()},
      {"i.set_selected_range({ start: 4, end: 4 }); return 'ok';", "ok"},
      {"return i.replace_with_token(['a']);", "TypeError: token must be a plain object"},
      {"return i.replace_with_token({ id: '', text: 'x' });",
       "Error: token requires a nonempty ID, text and label without control characters"},
      // Content: labels default to the text; a failing span leaves the text as it was.
      {"i.set_value({ text: '@ann hi', tokens: [{ range: { start: 0, end: 4 }, token: { id: 'u1', text: '@ann', label: "
       "null } }] });"
       "return JSON.stringify(i.tokens());",
       "[{\"range\":{\"start\":0,\"end\":4},\"token\":{\"id\":\"u1\",\"text\":\"@ann\",\"label\":\"@ann\"}}]"},
      {"return i.set_value({ text: 'ab', tokens: [{ range: { start: 0, end: 5 }, token: { id: 'x', text: 'ab' } }] });",
       kRange.c_str()},
      {"return i.set_value({ text: 'ab', tokens: [{ range: { start: 0, end: 1 }, token: { id: 'x', text: 'ab' } }] });",
       "Error: token text does not match its range or input normalization"},
      {"return i.set_value({ text: 'ab', tokens: 'x' });", "TypeError: content.tokens must be an array"},
      {"return __input_set_content(i.__handle, []);", "TypeError: content must be a plain object"},
      {"return i.value() + ' ' + i.tokens().length;", "@ann hi 1"},
      {"i.set_value({ text: 'plain' }); return i.value() + ' ' + i.tokens().length;", "plain 0"},
      {"i.set_value('@bo'); i.set_selected_range({ start: 0, end: 3 });"
       "i.replace_with_token({ id: 'u2', text: '@bo', label: 'Bo' }); return JSON.stringify(i.tokens()[0].token);",
       "{\"id\":\"u2\",\"text\":\"@bo\",\"label\":\"Bo\"}"},
      {"i.set_value('x'); return i.tokens().length;", "0"},
  };
  RunSteps(c, steps, (int)(sizeof steps / sizeof steps[0]));
}

// --- What a person sees: the inputs fixture (tests/data/shell_apps/inputs), which
// `vorn-shell run -d` opens the same way ---

std::vector<int> Rgb(const HeadlessFrame& frame, int x, int y) {
  // The frame stores blue first, so the channels are turned round to red, green, blue, the order
  // TokenColour returns. Without this the two would not compare equal.
  const u8* px = frame.At(x, y);
  return {px[2], px[1], px[0]};
}

// Gives a theme colour as the whole channel values a drawn pixel has, so pixels can be compared
// exactly instead of within a tolerance.
std::vector<int> TokenColour(shell_test::ShellHost& host, const char* name) {
  // The theme is looked up within a host scope, so the guard has to live until the colour has been
  // read.
  shell::CallScopeGuard scope = shell::EnterHostScope(host.window, host.app);
  Hsla color{};
  EXPECT_TRUE(shell::ThemeTokenColor(base::Str(name), &color)) << name;
  Rgba c = HslaToRgbaRounded(color);
  return {c.r, c.g, c.b};
}

// The box of pixels in the colour within the rows [top, bottom); w 0 when there is none.
Bounds ColourBox(const HeadlessFrame& frame, const std::vector<int>& colour, int width, int top, int bottom) {
  // The box starts inside out, so the first matching pixel sets all four sides, and x1 still being
  // -1 afterwards means none matched.
  int x0 = width, y0 = bottom, x1 = -1, y1 = -1;
  for (int y = top; y < bottom; y++) {
    for (int x = 0; x < width; x++) {
      // Only exact matches count. Edge pixels blended with the background are left out, which can
      // make the box slightly smaller than the shape.
      if (Rgb(frame, x, y) != colour) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return Bounds{};
  // Both ends are inclusive, hence the + 1: pixels 20 to 59 make a width of 40.
  return Bounds{(f32)x0, (f32)y0, (f32)(x1 - x0 + 1), (f32)(y1 - y0 + 1)};
}

// One pass through the life of a chip: it is drawn, hovered, pushed aside by an edit and clicked.
// The steps build on each other, since the pointer stays where an earlier step put it.
TEST(InlineTokens, AnInputShowsAChipOverTheMention) {
  shell_test::ShellHost host{320, 200};
  host.Write("main.js", shell_test::ReadFile(std::string(MVX_TEST_DATA_DIR) + "/shell_apps/inputs/main.js"));
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  // The window must be drawn before its pixels are taken.
  TestDraw(host.window);
  HeadlessFrame frame(host.window, 320, 200);
  frame.WritePng("shell_frames", "input_token_chip.png");
  std::vector<int> destructive = TokenColour(host, "destructive");
  // Searches the full frame, so the test needs the chip to be the only thing drawn in this colour;
  // anything else would stretch the box.
  Bounds chip = ColourBox(frame, destructive, 320, 0, 200);
  EXPECT_NEAR(chip.w, 40, 1) << "the script's chip, 40 wide";
  EXPECT_NEAR(chip.h, 16, 1);
  EXPECT_GT(chip.x, 12) << "after the text \"hi \"";
  // The label is drawn inside the chip, so not every pixel of it is the chip's colour.
  int other = 0;
  // Counts the pixels inside the box that are not the chip's colour. A chip drawn without its
  // label would leave close to none.
  for (int y = (int)chip.y; y < (int)(chip.y + chip.h); y++) {
    for (int x = (int)chip.x; x < (int)(chip.x + chip.w); x++) other += Rgb(frame, x, y) != destructive;
  }
  EXPECT_GT(other, 10) << "the label \"Ann\" on the chip";
  // The thumb: the only run of ten or more pixels in the primary colour (text strokes are thinner).
  std::vector<int> primary = TokenColour(host, "primary");
  int thumb_x = -1, thumb_y = -1;
  for (int y = 0; y < 200 && thumb_x < 0; y++) {
    // run is declared in the loop header and so begins at 0 on each row; pixels at the end of one
    // row can't join those at the start of the next.
    for (int x = 0, run = 0; x < 320; x++) {
      run = Rgb(frame, x, y) == primary ? run + 1 : 0;
      if (run == 10) {
        // x is the tenth pixel of the run, so its first is 9 to the left: a run starting at 68 is
        // noticed at 77. The outer loop stops once thumb_x is set, leaving the topmost row with
        // such a run.
        thumb_x = x - 9, thumb_y = y;
        break;
      }
    }
  }
  EXPECT_GT(thumb_y, chip.y + chip.h) << "the slider's thumb, below the input";
  // The track starts at 8, and a value of 30 out of 100 is 60 along its 200 pixels, so 68 is
  // expected.
  EXPECT_NEAR(thumb_x, 8 + 0.3 * 200, 2) << "at 30 of 0 to 100 along the 200-wide track";

  // The pointer over the chip reaches the script's hover handler with the token's range.
  base::PointF centre{chip.x + chip.w / 2, chip.y + chip.h / 2};
  TestSimulateMouseMove(host.window, centre, false, 0, Modifiers{});
  // What the handler recorded is read only after a further draw, as with the edit and the click
  // below.
  TestDraw(host.window);
  EXPECT_EQ(runtime_test::Value(host.runtime, "globalThis.heard"), "over 3-7");

  // Text typed before the chip while the pointer is over it moves the chip away: the leave names
  // the range the chip had when the pointer entered.
  InputState* input = nullptr;
  // The entry is found by kind, since the test has no script global to ask for a handle. With
  // several inputs in the app the last one would be taken.
  for (const shell::RetainedEntry* e : host.runtime->retained.entries) {
    if (e->kind == shell::RetainedInput) input = e->input;
  }
  ASSERT_NE(input, nullptr);
  // Overwrites the earlier "over 3-7", so the later check can tell a leave that was heard from one
  // that never came.
  EXPECT_EQ(runtime_test::Eval(host.runtime, "globalThis.heard = 'edited';"), "");
  // An empty range at the start makes the replacement a pure insertion before the rest of the
  // text.
  Selection front{0, 0};
  // The two emoji are 8 bytes but 4 UTF-16 units, so the token's range moves from 3-7 to 7-11. The
  // leave checked below must still say 3-7.
  InputReplaceTextInRange(input, host.app, host.window, &front, base::Str("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
  // The pointer is not moved again, so the leave has to come from drawing the chip at its new
  // place.
  TestDraw(host.window);
  TestDraw(host.window);
  EXPECT_EQ(runtime_test::Value(host.runtime, "globalThis.heard"), "left 3-7");

  // A click on the chip where it is now reaches the click handler with the token.
  HeadlessFrame moved(host.window, 320, 200);
  Bounds now = ColourBox(moved, destructive, 320, 0, 200);
  EXPECT_GT(now.x, chip.x) << "the chip moved right";
  TestSimulateClick(host.window, base::PointF{now.x + now.w / 2, now.y + now.h / 2}, Modifiers{});
  TestDraw(host.window);
  EXPECT_EQ(runtime_test::Value(host.runtime, "globalThis.heard"), "clicked user-ann");
}

// Two chips whose renderer gives each a click handler: drawing the second keeps the first's, and a
// chip's own handler runs for a click on it.
const char* kTwoChipsApp = R"(
const V = __vorn;
globalThis.clicks = [];
export default class Chips extends V.View {
  init() {
    this.text = V.InputState.new({});
    this.text.set_value({ text: '@a @b', tokens: [
      { range: { start: 0, end: 2 }, token: { id: 'a', text: '@a' } },
      { range: { start: 3, end: 5 }, token: { id: 'b', text: '@b' } },
    ] });
  }
  render() {
    return V.div().size_full().bg('background').p(8).child(V.Input.new(this.text).w(200).h(28)
      .token((info) => V.div().w(30).h(16).bg('destructive').on_click(() => clicks.push(info.token.id))));
  }
}
)";

// Both chips come from one renderer callback, called once per token, and each closure holds its
// own info. If the handlers shared a slot, a click on the first chip would record b or nothing.
TEST(InlineTokens, EveryChipKeepsTheHandlersItsRendererGaveIt) {
  shell_test::ShellHost host{240, 80};
  host.Write("main.js", kTwoChipsApp);
  std::string failure;
  ASSERT_NE(host.Mount(&failure), nullptr) << failure;
  TestDraw(host.window);
  HeadlessFrame frame(host.window, 240, 80);
  std::vector<int> destructive = TokenColour(host, "destructive");
  // The first chip: the leftmost run of its colour.
  Bounds both = ColourBox(frame, destructive, 240, 0, 80);
  // Two chips of 30 plus the space between them come to more than 60; a single chip would stop the
  // test here, before the clicks.
  ASSERT_GT(both.w, 60) << "two chips side by side";
  // Half a chip's width, 15, in from the left edge is the middle of the first chip; the click
  // further down goes the same distance in from the right edge to hit the second.
  TestSimulateClick(host.window, base::PointF{both.x + 15, both.y + both.h / 2}, Modifiers{});
  TestDraw(host.window);
  TestSimulateClick(host.window, base::PointF{both.x + both.w - 15, both.y + both.h / 2}, Modifiers{});
  TestDraw(host.window);
  // Handlers append to the list, so "a,b" also shows that each click ran one handler and that the
  // first click did not reach the second chip.
  EXPECT_EQ(runtime_test::Value(host.runtime, "clicks.join()"), "a,b");
}

}  // namespace
}  // namespace vorn
