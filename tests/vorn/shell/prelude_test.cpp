// The script library against stand-ins of the element, view and task natives that record every
// call: how element handles route methods, how children become nodes, the checks of motions,
// backgrounds and paths, contexts, tasks, view checkpoints and overlays. Each row evaluates an
// expression after the stand-ins are installed and compares its text.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "runtime_test_util.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;

// Every stand-in logs "name(args as JSON)" (an undefined argument as nothing), keeps its arguments
// in lastArgs and answers the next number from 100 (every call takes one).
const char kStandIns[] = R"js(
globalThis.calls = [];
globalThis.nextNode = 100;
for (const name of ["__component", "__attach", "__apply", "__state", "__group_hover", "__slot", "__text_slot",
                    "__child_view", "__path", "__view_new", "__view_release", "__open_dialog", "__task_new",
                    "__task_finish", "__task_reject", "__task_cancel", "__focus_handle_new", "__cx_notify",
                    "__cx_notify_current", "__open_url", "__timer_after", "__retained_component", "__text_view",
                    "__list", "__uniform_list", "__v_virtual_list", "__h_virtual_list", "__pagination_items"]) {
  globalThis[name] = (...args) => {
    globalThis.lastArgs = args;
    calls.push(name + "(" + args.map((a) => typeof a === "function" ? "fn" : JSON.stringify(a)).join(",") + ")");
    return nextNode++;
  };
}
globalThis.el = __make_element(1);
globalThis.log = () => calls.join(";");
)js";

using PreludeCase = runtime_test::ExpressionCase;

class PreludeTest : public runtime_test::StandInTest<kStandIns> {};

// A row's result is compared as text, so an array shows its elements joined with commas, and an
// empty log leaves a bare comma at the end, as in ordinaryMembers. An empty log after a caught
// error is a result too: groupHoverFunctionCheckedFirst shows that the arguments are checked
// before any native is called, so a bad call leaves no half-made state behind. Comparisons with el
// inside a row check that a method returned the very handle it was called on, which chaining
// relies on.
TEST_P(PreludeTest, Evaluates) { ExpectRow(); }

// A name the handle doesn't know turns into __apply with that name, while inherited names such as
// toString keep their usual meaning and symbols give undefined. Each read of such a name makes a
// new function bound to its handle, so el.p_4 === el.p_4 is false, and calling el.bogus on another
// handle still acts on 1. Passing el.gap to forEach sends the item, the index and the array:
// [4,0,[4]]. Children that are 0 or false become text; null throws. In hoverState the native's
// answer, 100, is the handle the style calls go to.
INSTANTIATE_TEST_SUITE_P(
    Elements, PreludeTest,
    ::testing::Values(
        PreludeCase{"unknownMethodApplies", "[el.bogus(1, 'x') === el, log()]", "true,__apply(1,\"bogus\",[1,\"x\"])"},
        PreludeCase{"ordinaryMembers", "[typeof el.toString, el.constructor === Object, el.__id, log()]",
                    "function,true,1,"},
        PreludeCase{"symbolIsUndefined", "typeof el[Symbol('x')]", "undefined"},
        PreludeCase{"childZero", "(el.child(0), el.child(false), log())",
                    "__component(\"text\",\"0\");__attach(1,100);__component(\"text\",\"false\");__attach(1,102)"},
        PreludeCase{"childElement", "(el.children([__make_element(7), 'a']), log())",
                    "__attach(1,7);__component(\"text\",\"a\");__attach(1,101)"},
        PreludeCase{"childNull", "el.child(null)",
                    "<threw: TypeError: child(value) expects an element, primitive text, or an entity from "
                    "cx.new(Class, props)"},
        PreludeCase{"childSlotAndEntity", "(el.child({ __slot: 2 }), el.child({ __entity: true, __handle: 9 }), log())",
                    "__text_slot(2);__attach(1,100);__child_view(9);__attach(1,102)"},
        PreludeCase{"whenFalseIgnoresBranch", "el.when(false, 42) === el && log() === ''", "true"},
        PreludeCase{"whenBranchMustReturn", "el.when(true, () => {})", "<threw: when(...) must return the element"},
        PreludeCase{"whenNeedsFunction", "el.when(1, 42)",
                    "<threw: TypeError: when(condition, branch) expects a function"},
        PreludeCase{"mapNeedsFunction", "el.map(3)", "<threw: TypeError: map(transform) expects a function"},
        PreludeCase{"hoverState", "(el.hover((s) => s.opacity(0.5)), log())",
                    "__state(1,\"hover\");__apply(100,\"opacity\",[0.5])"},
        PreludeCase{"hoverNeedsFunction", "el.focus(1)", "<threw: TypeError: focus(declare) expects a function"},
        PreludeCase{"slot", "(el.trigger('t'), log())", "__component(\"text\",\"t\");__slot(1,\"trigger\",100)"},
        PreludeCase{"groupHoverName", "el.group_hover('', () => {})",
                    "<threw: TypeError: group_hover(group, declare) expects the group's name first"},
        PreludeCase{"groupHoverFunctionCheckedFirst",
                    "(() => { try { el.group_hover('g', 1) } catch (e) {} return log() })()", ""},
        PreludeCase{"trackFocus", "(el.track_focus({ __handle: 4 }), el.track_focus(5), log())",
                    "__apply(1,\"track_focus\",[4]);__apply(1,\"track_focus\",[5])"},
        PreludeCase{"trackFocusBad", "el.track_focus('x')",
                    "<threw: TypeError: track_focus(handle) expects a handle from cx.focus_handle()"},
        PreludeCase{"transitionNumber", "(el.transition('opacity', 300), log())",
                    "__apply(1,\"transition\",[\"opacity\",300,0,\"ease-out\"])"},
        PreludeCase{"transitionProperty", "el.transition('color', 10)",
                    "<threw: TypeError: transition supports opacity, width, height, left or top"},
        PreludeCase{"transitionTooLong", "el.transition('top', { duration: 86400001 })",
                    "<threw: RangeError: transition duration must not exceed 86400000 milliseconds"},
        PreludeCase{"transitionNegativeDelay", "el.transition('top', { delay: -1 })",
                    "<threw: TypeError: transition delay must be a finite non-negative number"},
        PreludeCase{"transitionEasing", "el.transition('top', { easing: 'bounce' })",
                    "<threw: TypeError: transition easing must be linear, ease-in, ease-out or ease-in-out"},
        PreludeCase{"springDefaults", "(el.spring('width'), log())", "__apply(1,\"spring\",[\"width\",250,1,0.001])"},
        PreludeCase{"springEpsilonZero", "el.spring('width', { epsilon: 0 })",
                    "<threw: TypeError: spring epsilon must be a finite positive number"},
        PreludeCase{"restrictedRoutesSlots",
                    "(() => { const r = __vorn.__element(5); r.content('x'); r.child('y'); "
                    "return log(); })()",
                    "__apply(5,\"content\",[\"x\"]);__component(\"text\",\"y\");__attach(5,101)"},
        PreludeCase{"restrictedTrackFocus", "(__vorn.__element(5).track_focus(3), log())",
                    "__apply(5,\"track_focus\",[3])"},
        // Methods taken off a handle act on that handle whenever they are called, whatever the
        // receiver of the later call.
        PreludeCase{"detachedUnknownMethod", "(() => { const g = el.bogus; return [g(2) === el, log()]; })()",
                    "true,__apply(1,\"bogus\",[2])"},
        PreludeCase{"detachedTableMethod", "(() => { const f = el.child; return [f('x') === el, log()]; })()",
                    "true,__component(\"text\",\"x\");__attach(1,100)"},
        PreludeCase{"boundMethodsKeepTheirHandle",
                    "(() => { el.bogus.call(__make_element(9), 3); el.hover.call(null, (s) => s.opacity(1));"
                    " [4].forEach(el.gap); return log(); })()",
                    "__apply(1,\"bogus\",[3]);__state(1,\"hover\");__apply(101,\"opacity\",[1]);"
                    "__apply(1,\"gap\",[4,0,[4]])"},
        PreludeCase{
            "methodsAreFunctions",
            "[typeof el.p_4, typeof el.child, el.p_4 instanceof Function, typeof el.p_4.apply, el.p_4 === el.p_4]",
            "function,function,true,function,false"},
        PreludeCase{"handlesShareAFrozenPrototype",
                    "(() => { 'use strict'; const p = Object.getPrototypeOf(el); let patched = 'yes';"
                    " try { p.child = 1; } catch (e) { patched = e.name; }"
                    " return [p === Object.getPrototypeOf(__make_element(2)), Object.isFrozen(p), patched,"
                    " JSON.stringify(el), 'child' in el, el.hasOwnProperty('__id')]; })()",
                    "true,true,TypeError,{\"__id\":1},false,true"},
        PreludeCase{"handlesAreOrdinaryObjects",
                    "[el instanceof Object, 'toString' in el, Object.prototype.isPrototypeOf(el), 'bogus' in el]",
                    "true,true,true,false"},
        PreludeCase{"ownPropertiesComeFirst", "(() => { const e = __make_element(3); e.child = 5; return e.child; })()",
                    "5"},
        PreludeCase{"accordionHeaderTakesElements",
                    "(__vorn.AccordionHeader.new(__make_element(4)), __vorn.AccordionHeader.new(__vorn.__element(6)),"
                    " log())",
                    "__component(\"AccordionHeader\",,,);__slot(100,\"trigger\",4);"
                    "__component(\"AccordionHeader\",,,);__slot(102,\"trigger\",6)"},
        PreludeCase{"accordionHeaderRefusesLookalikes", "__vorn.AccordionHeader.new({ __id: 4 })",
                    "<threw: TypeError: AccordionHeader.new(trigger) expects an AccordionTrigger element"}),
    runtime_test::RowName());

// Backgrounds are values: opacity(0.5) returns a frozen copy and leaves the first at 1. Gradient
// parts are kept as text, and a plain first colour gets the position 0. A path only collects
// commands; natives are called when it is painted. A polygon of three points becomes one move_to,
// two line_to and a close. In paintPath, __path answers 100 and the commands are then replayed on
// 100 in their order. A percentage must have no space before its sign, a stroke must be wider than
// 0, and dashes need a stroke.
INSTANTIATE_TEST_SUITE_P(
    Paint, PreludeTest,
    ::testing::Values(
        PreludeCase{"gradient",
                    "JSON.stringify(__vorn.Background.linear_gradient(90, 'red', "
                    "__vorn.Background.stop('blue', 0.4)).values)",
                    "[\"90\",\"red\",\"0\",\"blue\",\"0.4\"]"},
        PreludeCase{"gradientBadStop", "__vorn.Background.linear_gradient(0, 1, 'x')",
                    "<threw: TypeError: gradient from stop must be a color or Background.stop(color, percentage)"},
        PreludeCase{"opacityCopy",
                    "(() => { const a = __vorn.Background.solid('red'); const b = a.opacity(0.5); "
                    "return [a.opacityFactor, b.opacityFactor, Object.isFrozen(b)]; })()",
                    "1,0.5,true"},
        PreludeCase{"colorSpace", "__vorn.Background.solid('red').color_space('OKLAB').colorSpace", "oklab"},
        PreludeCase{"colorSpaceBad", "__vorn.Background.solid('red').color_space('p3')",
                    "<threw: TypeError: background color_space must be srgb or oklab"},
        PreludeCase{"percentCoordinate",
                    "JSON.stringify(__vorn.PathBuilder.fill().move_to('50%', -2).build().commands)",
                    "[[\"move_to\",\"50%\",-2]]"},
        PreludeCase{"spacedPercent", "__vorn.PathBuilder.fill().move_to('50 %', 1)",
                    "<threw: TypeError: move_to coordinate must be a finite pixel number or percentage string"},
        PreludeCase{"tooFewArguments", "__vorn.PathBuilder.fill().curve_to(1, 2)",
                    "<threw: TypeError: curve_to expects at least 4 argument(s)"},
        PreludeCase{"dashOnFill", "__vorn.PathBuilder.fill().dash_array([1])",
                    "<threw: TypeError: dash_array is only available on stroke paths"},
        PreludeCase{"strokeWidth", "__vorn.PathBuilder.stroke(0)",
                    "<threw: TypeError: stroke width must be a finite positive number"},
        PreludeCase{"polygon",
                    "JSON.stringify(__vorn.PathBuilder.stroke(2).add_polygon([[0, 0], [1, 0], [1, 1]]).build())",
                    "{\"__path\":true,\"fill\":false,\"width\":2,\"commands\":[[\"move_to\",0,0],[\"line_to\",1,0],"
                    "[\"line_to\",1,1],[\"close\"]]}"},
        PreludeCase{"paintPath",
                    "(window.paint_path(__vorn.PathBuilder.fill().move_to(1, 2).close().build(), 'red'), "
                    "log())",
                    "__path(true,\"solid\",[\"red\"],1,\"srgb\",0);__apply(100,\"move_to\",[1,2]);"
                    "__apply(100,\"close\",[])"},
        PreludeCase{"paintPathNeedsPath", "window.paint_path({}, 'red')",
                    "<threw: TypeError: window.paint_path(path, background) expects a Path built by PathBuilder"}),
    runtime_test::RowName());

// A function that throws in spawn rejects its task instead of throwing at the caller; the error
// logs as {} because JSON sees no enumerable fields in it. In constructDefersInit, new runs init
// once, __construct does not, and __initialize does, giving 1 and then 2. A checkpoint follows
// references, cycles included, and undo restores changed, added and deleted properties in every
// object reached. The limit row holds 10,001 objects besides the outer one, past the 10,000
// allowed. An overlay makes its view first, so when opening fails view 100 is released before the
// error goes on.
INSTANTIATE_TEST_SUITE_P(
    ViewsAndTasks, PreludeTest,
    ::testing::Values(
        PreludeCase{"spawnThrowingRejects",
                    "(() => { const t = __ambient_context.spawn(() => { throw new Error('x'); });"
                    " return [typeof t.cancel, Object.isFrozen(t), log()]; })()",
                    "function,true,__task_new();__task_reject(100,{})"},
        PreludeCase{"spawnNeedsFunction", "__ambient_context.spawn(1)",
                    "<threw: TypeError: cx.spawn(fn) expects a function"},
        PreludeCase{"contextNotify",
                    "(__context(7).notify(), __ambient_context.notify(), __context(7).open_url(5), log())",
                    "__cx_notify(7);__cx_notify_current();__open_url(7,\"5\")"},
        PreludeCase{"contextsFrozen",
                    "Object.isFrozen(__context(1)) && Object.isFrozen(window) && Object.isFrozen(__vorn)", "true"},
        PreludeCase{"newNeedsView", "__ambient_context.new(class {}, {})",
                    "<threw: TypeError: cx.new(Class, props) expects a View subclass"},
        PreludeCase{"bindKeysNeedsArray", "__ambient_context.bind_keys({})",
                    "<threw: TypeError: cx.bind_keys(bindings) expects an array of { keystroke, action, context? }"},
        PreludeCase{"constructDefersInit",
                    "(() => { globalThis.inits = 0; class V extends __vorn.View { init() { inits++; } }"
                    " new V({}); const v = __construct(V); const before = inits;"
                    " __initialize(v, {}, null); return [before, inits]; })()",
                    "1,2"},
        PreludeCase{"checkpointCycle",
                    "(() => { const a = { n: 1 }; const b = { a }; a.b = b; a.self = a;"
                    " const undo = __checkpoint_view(a); a.n = 2; b.extra = 3; delete a.self; undo();"
                    " return [a.n, 'extra' in b, a.self === a]; })()",
                    "1,false,true"},
        PreludeCase{"checkpointLimit",
                    "(() => { const o = {}; for (let i = 0; i < 10001; i++) o['k' + i] = {};"
                    " __checkpoint_view(o); })()",
                    "<threw: RangeError: a nested view update reached the 10,000-object rollback limit"},
        PreludeCase{"withCx", "__vorn.with_cx((cx) => cx === __ambient_context)", "true"},
        PreludeCase{"overlayNeedsFunction", "window.open_dialog(el)",
                    "<threw: TypeError: window.open_dialog takes a function returning an element, not an element and "
                    "not a view class"},
        PreludeCase{"overlayReleasedOnFailure",
                    "(() => { globalThis.__open_dialog = () => { throw new Error('no'); };"
                    " try { window.open_dialog(() => el); } catch (e) { calls.push(e.message); }"
                    " return log(); })()",
                    "__view_new(fn,);__view_release(100);no"}),
    runtime_test::RowName());

// __component takes a kind, a text, a handle and an index, and a factory leaves the ones it
// doesn't use undefined: TableCell fills the last with 2, DatePicker the third with 4. Ids and
// paths are sent as text, so 5 becomes "5", and AccordionItem drops its argument altogether.
// AccordionHeader accepts only a handle made by the library: el passes, but a plain object with
// the same __id of 1 is refused. In flexAndDiv the div is 100 and its text 101, hence the attach
// of 101 to 100. Pagination converts '2' to 2 and fills in 7.
INSTANTIATE_TEST_SUITE_P(
    Factories, PreludeTest,
    ::testing::Values(
        PreludeCase{"flexAndDiv", "(__vorn.div().child('x'), __vorn.v_flex(), log())",
                    "__component(\"div\",,,);__component(\"text\",\"x\");__attach(100,101);"
                    "__component(\"v_flex\",,,)"},
        PreludeCase{"pathsAsText", "(__vorn.svg(3), __vorn.image('a.png'), log())",
                    "__component(\"svg\",\"3\",,);__component(\"image\",\"a.png\",,)"},
        PreludeCase{"namedTakesIdAsText", "(__vorn.Button.new(5).bogus(), log())",
                    "__component(\"Button\",\"5\",,);__apply(100,\"bogus\",[])"},
        PreludeCase{"plainHasNoText", "(__vorn.AccordionItem.new('ignored'), __vorn.resizable_panel(), log())",
                    "__component(\"AccordionItem\",,,);__component(\"ResizablePanel\",,,)"},
        PreludeCase{"tableRowsCarryTheirIndex", "(__vorn.TableCell.new('c', 2), log())",
                    "__component(\"TableCell\",\"c\",,2)"},
        PreludeCase{"scrollbarAxis", "(__vorn.Scrollbar.horizontal('s'), log())",
                    "__component(\"Scrollbar\",\"s\",,);__apply(100,\"axis\",[\"horizontal\"])"},
        PreludeCase{"datePickerFocus", "(__vorn.DatePicker.new('d', { __handle: 4 }), __vorn.DatePicker.new(1), log())",
                    "__component(\"DatePicker\",\"d\",4,);__component(\"DatePicker\",\"1\",,)"},
        PreludeCase{"retainedBindsTheState", "(__vorn.Slider.new({ __handle: 9 }), log())",
                    "__retained_component(\"Slider\",9)"},
        PreludeCase{"textView", "(__vorn.TextView.markdown('t', '# hi'), log())",
                    "__text_view(\"t\",\"# hi\",\"markdown\")"},
        PreludeCase{"accordionHeaderFillsTrigger", "(__vorn.AccordionHeader.new(el), log())",
                    "__component(\"AccordionHeader\",,,);__slot(100,\"trigger\",1)"},
        PreludeCase{"accordionHeaderNeedsElement", "__vorn.AccordionHeader.new({ __id: 1 })",
                    "<threw: TypeError: AccordionHeader.new(trigger) expects an AccordionTrigger element"},
        PreludeCase{"paginationDefault", "(__vorn.pagination_items('2', 10), log())", "__pagination_items(2,10,7)"},
        PreludeCase{"factoriesFrozen", "Object.isFrozen(__vorn.Button) && Object.isFrozen(__vorn.Scrollbar)", "true"}),
    runtime_test::RowName());

// list takes a render function for one item and wraps it into one for a range, with the end left
// out: start 2 and end 5 give items 2, 3 and 4. The row reaches that wrapper as lastArgs[3], the
// fourth argument. The other lists call render once per range, so their message for a missing
// function differs. Counts are not converted: 2.7 and the text '3' are both refused. Item sizes
// are one number for all items or an array of matching length, so two sizes for three items throw.
INSTANTIATE_TEST_SUITE_P(
    Lists, PreludeTest,
    ::testing::Values(
        PreludeCase{"listRendersEachItemInOrder",
                    "(() => { __vorn.list(7, 5, (i) => 'k' + i, (i, cx) => 'r' + i + cx);"
                    " return [log(), lastArgs[3]({ start: 2, end: 5 }, '!')]; })()",
                    "__list(\"7\",5,fn,fn),r2!,r3!,r4!"},
        PreludeCase{"listEmptyRange",
                    "(__vorn.list('l', 0, String, () => 1), lastArgs[3]({ start: 0, end: 0 }).length)", "0"},
        PreludeCase{"fractionalCount", "__vorn.list('l', 2.7, String, () => 1)",
                    "<threw: TypeError: list(id, item_count, get_key, render) needs a whole, non-negative item_count"},
        PreludeCase{"countAsText", "__vorn.uniform_list('l', '3', String, () => 1)",
                    "<threw: TypeError: uniform_list(id, item_count, get_key, render) needs a whole, non-negative"},
        PreludeCase{"missingGetKey", "__vorn.list('l', 1, 'k', () => 1)",
                    "<threw: TypeError: list(id, item_count, get_key, render) needs get_key(index) to return each "
                    "item's stable string key"},
        PreludeCase{"listRenderRole", "__vorn.list('l', 1, String)",
                    "<threw: TypeError: list(id, item_count, get_key, render) needs a render function; it is called "
                    "once per item on screen, with the item's index"},
        PreludeCase{"rangeRenderRole", "__vorn.uniform_list('l', 1, String, null)",
                    "<threw: TypeError: uniform_list(id, item_count, get_key, render) needs a render function; it is "
                    "called once per visible range, not once per item"},
        PreludeCase{"sizesPerItem", "__vorn.v_virtual_list('v', 3, [1, 2], String, () => [])",
                    "<threw: TypeError: v_virtual_list(id, item_count, item_sizes, get_key, render) was given 2 item "
                    "sizes for 3 items; pass one number, or exactly one per item"},
        PreludeCase{"virtualListCall", "(__vorn.h_virtual_list(1, 2, 20, String, () => []), log())",
                    "__h_virtual_list(\"1\",2,20,fn,fn)"}),
    runtime_test::RowName());

}  // namespace
}  // namespace vorn
