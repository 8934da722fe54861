// The script library's state handles, dock areas, dock commands and templates against stand-ins of
// their natives that record every call: what each member sends, what it makes of the answers, and
// every check that throws before a native is reached. The library object's member list is checked
// whole.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "runtime_test_util.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;

// Every stand-in logs "name(args as JSON)" and answers answers[name] when set, else the next number
// from 100. Functions log as fn, undefined as nothing.
const char kStandIns[] = R"js(
globalThis.calls = [];
globalThis.answers = {};
globalThis.nextNode = 100;
const names = ["__component", "__apply", "__slot", "__attach", "__text_slot", "__focus_focus", "__focus_is_focused",
  "__focus_release", "__focus_handle_new", "__view_new", "__view_set_props", "__view_release", "__retained_component", "__dock_area_element",
  "__template_begin", "__template_end", "__template_abort", "__template_instantiate", "__template_function",
  "__virtual_scroll_new",
  "__virtual_scroll_to_item", "__virtual_scroll_to_bottom", "__virtual_scroll_release"];
for (const kind of ["input", "textarea"]) {
  for (const m of ["state_new", "value", "content", "tokens", "set_value", "set_content", "replace_with_token",
                   "replace_range_with_token", "set_selected_range", "replace", "on", "release", "set_step",
                   "set_min", "set_max", "set_masked", "set_loading", "set_rows", "set_auto_grow", "set_soft_wrap",
                   "set_submit_on_enter"]) names.push("__" + kind + "_" + m);
}
for (const m of ["state_new", "value", "set_value", "bounds", "on", "release"]) names.push("__slider_" + m);
for (const m of ["state_new", "value", "set_value", "len", "is_masked", "set_masked", "focus", "on", "release"]) {
  names.push("__otp_" + m);
}
for (const m of ["state_new", "month_days", "year", "month", "today", "value", "set_value", "next_month",
                 "prev_month", "on", "release"]) names.push("__calendar_" + m);
for (const m of ["area_new", "add_panel", "remove_panel", "panels", "dump", "load", "has", "is_open", "toggle",
                 "remove", "size", "set_size", "set_collapsible", "is_locked", "set_locked", "is_zoomed", "zoom_out",
                 "release", "on", "register_panel"]) names.push("__dock_" + m);
for (const name of names) {
  globalThis[name] = (...args) => {
    globalThis.lastArgs = args;
    calls.push(name + "(" + args.map((a) => typeof a === "function" ? "fn" : JSON.stringify(a)).join(",") + ")");
    return name in answers ? answers[name] : nextNode++;
  };
}
globalThis.log = () => calls.join(";");
globalThis.V = __vorn;
)js";

using HandleCase = runtime_test::ExpressionCase;

class PreludeHandles : public runtime_test::StandInTest<kStandIns> {};

// Evaluates one row's expression and compares its text. In a parenthesised list the calls run from
// left to right and log() comes last, because it reads what has been recorded so far. A row
// returning an array is compared by its elements joined with commas, so sliderFromMinimum starts
// with 10 and goes on with the log. An exception shows as text starting with "<threw: ". Rows that
// must also prove which natives were reached before a throw, such as addPanelWithoutName, catch it
// themselves and put the log behind the message.
TEST_P(PreludeHandles, Evaluates) { ExpectRow(); }

// The library converts before it calls a native: set_value(5) sends "5", null sends "", an object
// goes to set_content, '3' becomes 3 and 1 becomes true. Slider and calendar values travel as
// arrays: set_value(4) sends [4]. A calendar answer of one element is unwrapped, so [null] gives
// null, while a pair stays an array. A slider without a value starts at its minimum, here 10. The
// three bounds getters ask the native each time, hence three equal log entries. A textarea lacks
// the number setters, so set_step is undefined there.
INSTANTIATE_TEST_SUITE_P(
    States, PreludeHandles,
    ::testing::Values(
        HandleCase{"inputNew", "(V.InputState.new({ value: 'x' }), log())", "__input_state_new(null,\"x\")"},
        HandleCase{
            "inputSetValueKinds",
            "(() => { const s = V.InputState.new(); s.set_value(5); s.set_value(null); s.set_value({ text: 'a' });"
            " s.replace(undefined); s.set_max(undefined); s.set_min('3'); s.set_masked(1); return log(); })()",
            "__input_state_new(null,null);__input_set_value(100,\"5\");__input_set_value(100,\"\");"
            "__input_set_content(100,{\"text\":\"a\"});__input_replace(100,\"\");__input_set_max(100,null);"
            "__input_set_min(100,3);__input_set_masked(100,true)"},
        HandleCase{
            "textareaOwnMethods",
            "(() => { const s = V.TextareaState.new({ rows: 4 }); s.set_auto_grow('2', 8); s.on('change', () => 1);"
            " s.release(); return log(); })()",
            "__textarea_state_new(null,null,4);__textarea_set_auto_grow(100,2,8);"
            "__textarea_on(100,\"change\",fn);__textarea_release(100)"},
        HandleCase{"textareaHasNoInputExtras", "typeof V.TextareaState.new().set_step", "undefined"},
        HandleCase{"sliderFromMinimum",
                   "(answers.__slider_value = [10], [V.SliderState.new({ min: 10 }).value(), log()])",
                   "10,__slider_state_new(10,100,1,\"linear\",[10]);__slider_value(100)"},
        HandleCase{"sliderRangeAndBounds",
                   "(() => { answers.__slider_value = [2, 8]; answers.__slider_bounds = [0, 10, 2];"
                   " const s = V.SliderState.new({ value: [2, 8], step: 2, scale: 'log' }); s.set_value(4);"
                   " return JSON.stringify([s.value(), s.min_value(), s.max_value(), s.step_value()]) + log(); })()",
                   "[[2,8],0,10,2]__slider_state_new(0,100,2,\"log\",[2,8]);__slider_set_value(100,[4]);"
                   "__slider_value(100);__slider_bounds(100);__slider_bounds(100);__slider_bounds(100)"},
        HandleCase{"sliderDefaults", "(V.SliderState.new(), log())", "__slider_state_new(0,100,1,\"linear\",[0])"},
        HandleCase{
            "otp",
            "(() => { const s = V.OtpState.new('6', { masked: 1 }); s.set_value(null); s.set_masked(0);"
            " s.focus(); return log(); })()",
            "__otp_state_new(6,null,true);__otp_set_value(100,\"\");__otp_set_masked(100,false);__otp_focus(100)"},
        HandleCase{"calendarValues",
                   "(() => { const c = V.CalendarState.new(); const out = [];"
                   " for (const a of [[null], ['2026-01-02'], ['2026-01-02', null]]) {"
                   " answers.__calendar_value = a; out.push(JSON.stringify(c.value())); } return out.join(' '); })()",
                   "null \"2026-01-02\" [\"2026-01-02\",null]"},
        HandleCase{"calendarSetValue",
                   "(() => { const c = V.CalendarState.new(); c.set_value(null); c.set_value('2026-03-04');"
                   " c.set_value(['2026-03-04', '2026-03-09']); return log(); })()",
                   "__calendar_state_new();__calendar_set_value(100,[null]);__calendar_set_value(100,[\"2026-03-04\"]);"
                   "__calendar_set_value(100,[\"2026-03-04\",\"2026-03-09\"])"},
        HandleCase{"calendarThreeElements", "V.CalendarState.new().set_value(['a', 'b', 'c'])",
                   "<threw: TypeError: set_value(value) range expects a two-element array [start, end]"},
        HandleCase{"calendarNumber", "V.CalendarState.new().set_value(5)",
                   "<threw: TypeError: set_value(value) expects null, a \"YYYY-MM-DD\" string, or a pair of those"},
        HandleCase{"calendarOnConverts",
                   "(() => { let seen; V.CalendarState.new().on('change', (v, cx) => { seen = [v, cx]; });"
                   " lastArgs[2](['2026-05-06', '2026-05-07'], 'cx'); return JSON.stringify(seen); })()",
                   "[[\"2026-05-06\",\"2026-05-07\"],\"cx\"]"},
        HandleCase{"scrollHandle",
                   "(() => { const h = V.VirtualListScrollHandle.new(); h.scroll_to_item('3'); h.scroll_to_bottom();"
                   " return log(); })()",
                   "__virtual_scroll_new();__virtual_scroll_to_item(100,3,\"top\");__virtual_scroll_to_bottom(100)"},
        HandleCase{"retainedElement", "(V.Input.new(V.InputState.new()), log())",
                   "__input_state_new(null,null);__retained_component(\"Input\",100)"},
        HandleCase{"buttonNumber", "(V.Button.new(5), log())", "__component(\"Button\",\"5\",,)"}),
    runtime_test::RowName());

// An option left out reaches the native as -1: the version of area "x", the size in addPanel, the
// index in drop_tab. Checks are strict, so a size of '3' is refused instead of converted, and a
// failed add_panel logs nothing beyond the area's creation. Panels arrive as JSON text: '[1,2]'
// must count 2 elements, not 5 characters. In dockAreaHooks the handler sits inside an array,
// where JSON writes null instead of fn. The row then calls it with an empty object, and 100 + '!'
// shows that the area's handle was filled in as __dock.
INSTANTIATE_TEST_SUITE_P(
    Docks, PreludeHandles,
    ::testing::Values(
        HandleCase{"areaNew", "(V.DockArea.new(7, { version: 2 }), V.DockArea.new('x'), log())",
                   "__dock_area_new(\"7\",2);__dock_area_new(\"x\",-1)"},
        HandleCase{"areaVersion", "V.DockArea.new('d', { version: 1.5 })",
                   "<threw: TypeError: DockArea.new(id, options) version expects a whole, non-negative safe integer"},
        HandleCase{"registerWithoutName", "V.DockArea.register_panel('', class extends V.View {})",
                   "<threw: TypeError: DockArea.register_panel(name, Class) needs the name the panel is added under"},
        HandleCase{"registerNotAView", "V.DockArea.register_panel('p', class {})",
                   "<threw: TypeError: DockArea.register_panel(name, Class) expects the View subclass"},
        HandleCase{"addPanelWithoutName",
                   "(() => { const a = V.DockArea.new('d'); try { a.add_panel({ __entity: true, __handle: 4 }, {}); }"
                   " catch (e) { return e.message + '|' + log(); } })()",
                   "add_panel(view, options) needs a name: it is what the panel is filed under in a saved layout, and "
                   "what register_panel finds it again by|__dock_area_new(\"d\",-1)"},
        HandleCase{"addPanelElement", "V.DockArea.new('d').add_panel(V.div(), { name: 'p' })",
                   "<threw: TypeError: add_panel(view, options) expects a view from cx.new(Class)"},
        HandleCase{"addPanel",
                   "(() => { const a = V.DockArea.new('d');"
                   " const r = a.add_panel({ __entity: true, __handle: 4 }, { name: 'files', placement: 'left',"
                   " closable: false }); return String(r) + '|' + log(); })()",
                   "undefined|__dock_area_new(\"d\",-1);__dock_add_panel(100,4,\"files\",\"left\",-1,false,true,true)"},
        HandleCase{"placement", "V.DockArea.new('d').toggle_dock('top')",
                   "<threw: TypeError: toggle_dock(placement) expects \"center\", \"left\", \"right\" or \"bottom\""},
        HandleCase{"negativeSize", "V.DockArea.new('d').set_dock_size('left', -1)",
                   "<threw: RangeError: set_dock_size(placement, size) expects a non-negative number"},
        HandleCase{"textSize", "V.DockArea.new('d').set_dock_size('left', '3')",
                   "<threw: TypeError: set_dock_size(placement, size) expects a finite number"},
        HandleCase{"removePanel", "V.DockArea.new('d').remove_panel(-2)",
                   "<threw: TypeError: remove_panel(id) expects a whole, non-negative position"},
        HandleCase{"panelsParsed", "(answers.__dock_panels = '[1,2]', V.DockArea.new('d').panels().length)", "2"},
        HandleCase{
            "dockAreaHooks",
            "(() => { const a = V.DockArea.new('d'); const el = V.dock_area(a).tab_bar((g, cx) => g.__dock + cx);"
            " return lastArgs[2][0]({}, '!') + '|' + log(); })()",
            "100!|__dock_area_new(\"d\",-1);__dock_area_element(100);__apply(101,\"tab_bar\",[null])"},
        HandleCase{"dockAreaNeedsArea", "V.dock_area({})",
                   "<threw: TypeError: dock_area(area) expects a DockArea from DockArea.new(id)"},
        HandleCase{"hookNeedsFunction", "V.dock_area(V.DockArea.new('d')).dock(3)",
                   "<threw: TypeError: dock(handler) expects a function returning an element"},
        HandleCase{"dropTabWithoutIndex", "(V.div().drop_tab({ __dock: 3, node: 9 }), log())",
                   "__component(\"div\",,,);__apply(100,\"drop_tab\",[3,9,-1])"},
        HandleCase{"toggleDockCommand", "(V.div().toggle_dock({ __dock: 3, placement: 'bottom' }), log())",
                   "__component(\"div\",,,);__apply(100,\"toggle_dock\",[3,\"bottom\"])"},
        HandleCase{"commandNeedsGroup", "V.div().select_tab({ __dock: 3 }, 0)",
                   "<threw: TypeError: select_tab(group, index) expects a tab group, which is what tab_bar and "
                   "empty_group are given"},
        HandleCase{"commandNeedsDock", "V.div().close_panel({}, 1)",
                   "<threw: TypeError: close_panel(group, panel_id) expects the group or dock your chrome handler was "
                   "given as its first argument"}),
    runtime_test::RowName());

// Making a template runs nothing of its body; the native gets a record function and an element
// maker. In recordsWhenAsked the template takes 100, __template_begin answers undefined and takes
// no number, div gets 101 and the slot for label 102, so 102 is attached to 101 and record()
// returns the 5 from __template_end. The 2 given to __template_begin counts both parameters,
// although n is unused. During recording the parameters are placeholders, so turning one into text
// throws. If the body throws, the recording is aborted and the same error reaches the caller.
INSTANTIATE_TEST_SUITE_P(
    Templates, PreludeHandles,
    ::testing::Values(
        // The template function is the native's, made of a recording function that records nothing
        // until it is called and then gives the end's id, and of the element maker.
        HandleCase{"recordsWhenAsked",
                   "(() => { answers.__template_begin = undefined; answers.__template_end = 5; const row = "
                   "__template((label, n) => V.div().child(label)); const made = log(); const [record, make] = "
                   "lastArgs; return row + '|' + made + '|' + record() + '|' + make(7).__id + '|' + log(); })()",
                   "100|__template_function(fn,fn)|5|7|__template_function(fn,fn);__template_begin(2);"
                   "__component(\"div\",,,);__text_slot(0);__attach(101,102);__template_end(101)"},
        HandleCase{"sentinelInATemplateLiteral",
                   "(__template((name) => V.div().child(`Hello ${name}`)), lastArgs[0]())",
                   "<threw: TypeError: a template argument can be passed to a builder call but not computed on."},
        HandleCase{"abortOnThrow",
                   "(() => { __template(() => { throw new Error('body'); }); const [record] = lastArgs;"
                   " try { record(); } catch (e) { return e.message + '|' + log(); } })()",
                   "body|__template_function(fn,fn);__template_begin(0);__template_abort()"},
        HandleCase{"needsFunction", "__template(3)",
                   "<threw: TypeError: template(build) expects a function that builds one element"},
        HandleCase{"entityHandle",
                   "(() => { answers.__view_new = 7; const e = __ambient_context.new(class extends V.View {}, 1);"
                   " e.set_props({ a: 1 }); e.release(); return e.__entity + '|' + log(); })()",
                   "true|__view_new(fn,1);__view_set_props(7,{\"a\":1});__view_release(7)"},
        HandleCase{"focusHandle",
                   "(() => { const f = __ambient_context.focus_handle(); f.focus(); f.is_focused(); f.release();"
                   " return log(); })()",
                   "__focus_handle_new();__focus_focus(100);__focus_is_focused(100);__focus_release(100)"}),
    runtime_test::RowName());

// Uses the fixture without a row, so nothing here may ask for the test parameter. The default sort
// compares character codes: capitals come first, then the underscore, then small letters, which
// puts TextView before Textarea and __element before div. A member that is added, renamed or
// removed needs the same change in this text, at its sorted place. Object.keys lists own
// enumerable names only, so a hidden or inherited property would not show up here.
TEST_F(PreludeHandles, TheLibraryObjectHasItsMembersAndNothingElse) {
  // The members the library promises, sorted as the script sorts them.
  EXPECT_EQ(Value(runtime, "Object.keys(__vorn).sort().join(',')"),
            "Accordion,AccordionHeader,AccordionItem,AccordionPanel,AccordionTrigger,Avatar,AvatarFallback,"
            "AvatarImage,Background,Button,CalendarState,Checkbox,Collapsible,Combobox,DatePicker,DockArea,"
            "HoverCard,Input,InputState,Link,NumberInput,OtpInput,OtpState,Pagination,PathBuilder,Popover,Popup,"
            "Progress,ProgressIndicator,ProgressTrack,Radio,RadioGroup,Scrollbar,Select,Slider,SliderIndicator,"
            "SliderState,SliderThumb,SliderTrack,Switch,Tab,Table,TableBody,TableCaption,TableCell,TableHead,"
            "TableHeader,TableRow,Tabs,TextView,Textarea,TextareaState,Toggle,ToggleGroup,View,"
            "VirtualListScrollHandle,__element,div,dock_area,dock_content,fps_monitor,fps_monitor_visible,h_flex,"
            "h_resizable,h_virtual_list,hide_fps_monitor,image,list,pagination_items,resizable_panel,set_theme,"
            "show_fps_monitor,svg,uniform_list,v_flex,v_resizable,v_virtual_list,with_cx");
  // Freezing keeps scripts from adding, replacing or deleting members of the library they all use.
  // It reaches one level deep: the objects held by the members are not covered by this check, and
  // the prelude tests look at some of them, such as Button and Scrollbar, on their own.
  EXPECT_EQ(Value(runtime, "Object.isFrozen(__vorn)"), "true");
}

}  // namespace
}  // namespace vorn
