// The element builder natives in a real runtime with the script library: what each call records
// (as the spec tree's dump), every refusal with its message, that a refused call records nothing,
// and which handler registrations the layout phase refuses.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "runtime_test_util.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;

class ElementNativesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = runtime_test::NewRuntime();
    ASSERT_NE(runtime, nullptr);
    impl = runtime->impl;
    shell::ThemeTokensSync(nullptr);
    ASSERT_EQ(Eval(runtime, "globalThis.V = __vorn;"), "");
    impl->callbacks.BeginBuild(impl->context);
  }
  void TearDown() override {
    impl->callbacks.Abort(impl->context);
    runtime->Release();
  }

  // The dump of the tree below the element the expression gives, or the thrown message.
  std::string Tree(const std::string& expression) {
    std::string id = Value(runtime, "(" + expression + ").__id");
    if (id.rfind("<threw: ", 0) == 0) return id.substr(8, id.find('\n') - 8);  // the message, not the stack
    base::StrBuilder out;
    impl->spec->WriteTree(&out, (u32)std::stoul(id), 0);
    return shell_test::Take(out.TakeStr());
  }

  ShellRuntime* runtime = nullptr;
  ShellRuntimeImpl* impl = nullptr;
};

struct NativeCase {
  const char* name;
  std::string expression;
  std::string expected;  // the dump, or the thrown message
};

class NativeCases : public ElementNativesTest, public ::testing::WithParamInterface<NativeCase> {};

TEST_P(NativeCases, RecordsOrRefuses) {
  const NativeCase& c = GetParam();
  u32 before = impl->spec->Len();
  std::string got = Tree(c.expression);
  EXPECT_EQ(got, c.expected);
  if (c.expected.find("Error: ") != std::string::npos) {
    // Each case builds at most three elements before the refused call, which adds none.
    EXPECT_LE(impl->spec->Len(), before + 3) << "a refused call recorded nodes";
  }
}

const std::string k1025 = "Array.from({length: 1025}, () => 1)";

// A div's dump after methods of 250 names, m0 to m249 (more than the runtime keeps by name), then
// the first of them again.
std::string ManyNamesDump() {
  std::string out = "div";
  for (int i = 0; i < 250; i++) out += " .m" + std::to_string(i);
  return out + " .m0\n";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, NativeCases,
    ::testing::Values(
        NativeCase{"UnknownKindIsADiv", "__make_element(__component('Bogus'))", "div\n"},
        NativeCase{"KindNamesAreCaseSensitive", "__make_element(__component('button', 'x'))", "div\n"},
        NativeCase{"NamedButtonNumber", "V.Button.new(5)", "Button \"5\"\n"},
        NativeCase{"IndexedCell", "V.TableCell.new('c', 2)", "TableCell \"c\" #2\n"},
        NativeCase{"ResizablePanelKind", "V.resizable_panel()", "resizable_panel\n"},
        NativeCase{"NegativeHandle", "__component('DatePicker', 'd', -1)",
                   "TypeError: component handle must be non-negative"},
        NativeCase{"MissingKind", "__component()", "TypeError: component kind is missing"},
        NativeCase{"ChildrenAndStyles", "V.div().p_4().bg('surface').child('hi').child(V.Button.new('b'))",
                   "div .p_4 .bg(\"surface\")\n  text \"hi\"\n  Button \"b\"\n"},
        NativeCase{"Behaviours", "V.div().disabled().tooltip('tip').flex()",
                   "div :disabled() :tooltip(\"tip\") .flex\n"},
        NativeCase{"StateStyles", "V.div().hover((s) => s.bg('muted').opacity(0.5))",
                   "div :hover(.bg(\"muted\").opacity(0.5))\n"},
        NativeCase{"GroupHover",
                   "V.div().group('row').child(V.div().group_hover('row', (s) => s.text_color('primary')))",
                   "div :group(\"row\")\n  div :group_hover[\"row\"](.text_color(\"primary\"))\n"},
        NativeCase{"EmptyGroup", "V.div().group('')",
                   "TypeError: group(name) expects a non-empty string; `group_hover(name, declare)` on an element "
                   "inside it matches the same name"},
        NativeCase{"GroupHoverWithoutName", "__group_hover(V.div().__id, '')",
                   "TypeError: group_hover(group, declare) expects the group's name first, as a non-empty string"},
        NativeCase{"Slot", "V.Popover.new('p').trigger(V.Button.new('t'))",
                   "Popover \"p\"\n  @trigger\n    Button \"t\"\n"},
        NativeCase{"Handlers", "V.div().on_click(() => 1).on_mouse_down('right', () => 1).on_action('copy', () => 1)",
                   "div :on_click(fn) :on_mouse_down_right(fn) :on_action(copy, fn)\n"},
        NativeCase{"OnClickWithoutFunction", "V.div().on_click()", "TypeError: on_click(handler) expects a function"},
        NativeCase{"MouseButtonBack", "V.div().on_mouse_down('back', () => 1)",
                   "TypeError: `back` is not a mouse button; expected \"left\", \"right\" or \"middle\""},
        NativeCase{"MouseButtonMissing", "V.div().on_mouse_up(3, () => 1)",
                   "TypeError: on_mouse_up(button, handler) expects a button first: \"left\", \"right\" or \"middle\""},
        NativeCase{"MouseSecondNotFunction", "V.div().on_mouse_up('left', 3)",
                   "TypeError: on_mouse_up(button, handler) expects a function second"},
        NativeCase{"ActionWithoutName", "V.div().on_action('', () => 1)",
                   "TypeError: on_action(action, handler) expects the action's name first, as a non-empty string"},
        NativeCase{"ActionSecondNotFunction", "V.div().on_action('go', null)",
                   "TypeError: on_action(action, handler) expects a function second"},
        NativeCase{"RoleGenericContainer", "V.div().role('generic_container')",
                   "RangeError: role(\"generic_container\") announces nothing because VORN filters it from the "
                   "accessibility tree"},
        NativeCase{"RoleUnknown", "V.div().role('teapot')", "RangeError: unknown accessibility role `teapot`"},
        NativeCase{"RoleTwoArguments", "V.div().role('button', 'x')",
                   "TypeError: role(name) expects one snake_case role string"},
        NativeCase{"RoleKnown", "V.div().role('button')", "div :role(\"button\")\n"},
        NativeCase{"TooManyArguments", "__apply(V.div().__id, 'gap', " + k1025 + ")",
                   "RangeError: element method has too many arguments"},
        NativeCase{"NoReceiver", "__apply(Symbol('x'), 'p', [])", "TypeError: element method has no live receiver"},
        NativeCase{"ManyMethodNames",
                   "(() => { const d = V.div(); for (let i = 0; i < 250; i++) d['m' + i](); return d.m0(); })()",
                   ManyNamesDump()},
        NativeCase{
            "FourAndFiveArguments",
            "V.div().tooltip('a', 2, true, null).tooltip('a', 2, true, null, 'e').size_range(1, 2, 3, 4, 5)",
            "div :tooltip(\"a\", 2, true, nil) :tooltip(\"a\", 2, true, nil, \"e\") :size_range(1, 2, 3, 4, 5)\n"},
        NativeCase{"TooManyArgumentsThroughAMethod", "V.div().gap(..." + k1025 + ")",
                   "RangeError: element method has too many arguments"},
        // A method taken off an element records on that element when called later, and returns it.
        NativeCase{"DetachedMethods",
                   "(() => { const d = V.div(); const p = d.p_4, bg = d.bg, child = d.child;"
                   " p(); bg('surface'); return child('hi'); })()",
                   "div .p_4 .bg(\"surface\")\n  text \"hi\"\n"},
        NativeCase{"DetachedMethodChains", "(() => { const f = V.div().p_4; return f().on_click(() => 1); })()",
                   "div .p_4 :on_click(fn)\n"},
        NativeCase{"BoundMethodsKeepTheirElement",
                   "(() => { const a = V.div(), b = V.h_flex(); a.p_4.call(b); a.child.call(b, 'x'); "
                   "return b.child(a); })()",
                   "h_flex\n  div .p_4\n    text \"x\"\n"},
        NativeCase{"LinkHref", "V.Link.new('l').href('https://example.org/a')",
                   "Link \"l\" :href(\"https://example.org/a\")\n"},
        NativeCase{"LinkHrefRelative", "V.Link.new('l').href('/a')",
                   "TypeError: Link.href(url) expects an absolute HTTP(S) URL with a host"},
        NativeCase{"LinkHrefNumber", "V.Link.new('l').href(3)", "TypeError: Link.href expects one URL string"},
        NativeCase{"DivHrefFile", "V.div().href('file:///etc/passwd')",
                   "TypeError: href(url) expects an absolute HTTP(S) URL with a host"},
        NativeCase{"DivHrefNumber", "V.div().href(1)", "TypeError: href(url) expects a string"},
        NativeCase{"DockCommandNegative", "__apply(V.div().__id, 'select_tab', [-1, 0])",
                   "TypeError: select_tab(...) expects the group or dock its chrome handler was given as its first "
                   "argument"},
        NativeCase{"FollowMode", "V.div().with_follow_mode('sideways')",
                   "TypeError: with_follow_mode(mode) expects \"normal\" or \"tail\""},
        NativeCase{"StyleArray", "V.div().p([1])", "TypeError: `p` does not take an array"},
        NativeCase{"FunctionArgument", "V.div().tooltip(() => 1)",
                   "TypeError: unsupported argument type; expected null, boolean, number, string, Background or "
                   "function"},
        NativeCase{"EscapedSentinel", "V.div().p({__slot: 0})",
                   "TypeError: a template argument escaped the body that declared it. It can be passed to a builder "
                   "call inside the template, and nowhere else"},
        NativeCase{"EscapedHandlerSentinel", "V.div().on_click({__slot: 1})",
                   "TypeError: a template argument escaped the body that declared it. It can be passed to a builder "
                   "call inside the template, and nowhere else"},
        NativeCase{"AttachToItself", "(() => { const d = V.div(); __attach(d.__id, d.__id); return d; })()",
                   "TypeError: an element cannot be added to itself"},
        NativeCase{"AttachTwice", "(() => { const c = V.div(); V.div().child(c); return V.h_flex().child(c); })()",
                   "TypeError: element `div` was already added to a parent; elements are single-use values"},
        NativeCase{"AttachNonNumber", "__attach(1)", "TypeError: child(element) expects an element"},
        NativeCase{"TextViewMarkdown", "V.TextView.markdown('doc', '# Hi')", "TextView markdown \"doc\" \"# Hi\"\n"},
        NativeCase{"TextViewFormat", "__make_element(__text_view('d', 'x', 'rtf'))",
                   "TypeError: TextView format must be html or markdown"},
        NativeCase{"TextViewTooFew", "__text_view('d', 'x')",
                   "TypeError: TextView expects an id, document text and format"},
        NativeCase{"StrokeWidthZero", "__make_element(__path(false, 'solid', ['primary'], 1, 'srgb', 0))",
                   "path stroke\n"},
        NativeCase{"StrokeWidthInfinite", "__path(false, 'solid', ['primary'], 1, 'srgb', Infinity)",
                   "TypeError: path opacity and stroke width must be finite and non-negative"},
        NativeCase{"StrokeWidthNegative", "__path(false, 'solid', ['primary'], 1, 'srgb', -1)",
                   "TypeError: path opacity and stroke width must be finite and non-negative"},
        NativeCase{"PathNineValues", "__path(true, 'solid', ['a','b','c','d','e','f','g','h','i'], 1, 'srgb', 0)",
                   "TypeError: path background has invalid values"},
        NativeCase{"PathUnknownPaint", "__path(true, 'radial', ['a'], 1, 'srgb', 0)",
                   "TypeError: unknown Background kind"},
        NativeCase{"PathIncomplete", "__path(true, 'solid', ['a'])", "TypeError: path description is incomplete"},
        NativeCase{"PaintPath",
                   "window.paint_path(V.PathBuilder.fill().move_to(0, 0).line_to(10, 0).close().build(), 'primary')",
                   "path fill :move_to(0, 0) :line_to(10, 0) :close()\n"}),
    [](const ::testing::TestParamInfo<NativeCase>& info) { return std::string(info.param.name); });

// Methods read off handles are bound to them one read at a time, whatever else reads and drops
// methods of the same name meanwhile (more reads than the few bound methods a prototype keeps to
// bind again): a method a script still holds, by a variable, a closure, an array or a caught
// throw, acts on its own element when it is called at last.
INSTANTIATE_TEST_SUITE_P(
    HeldMethods, NativeCases,
    ::testing::Values(
        NativeCase{"HeldThroughOtherReads",
                   "(() => { const a = V.div(), b = V.h_flex(); const f = a.p_4;"
                   " for (let i = 0; i < 6; i++) b.p_2(); f(); return b.child(a); })()",
                   "h_flex .p_2 .p_2 .p_2 .p_2 .p_2 .p_2\n  div .p_4\n"},
        NativeCase{"SixHeldAtOnce",
                   "(() => { const els = [0, 1, 2, 3, 4, 5].map(() => V.div()); const fs = els.map((e) => e.p_4);"
                   " V.div().p_2().p_2().p_2(); fs.forEach((f) => f()); const root = V.h_flex();"
                   " els.forEach((e) => root.child(e)); return root; })()",
                   "h_flex\n  div .p_4\n  div .p_4\n  div .p_4\n  div .p_4\n  div .p_4\n  div .p_4\n"},
        NativeCase{"HeldByAClosure",
                   "(() => { const a = V.div(); const later = ((f) => (...x) => f(...x))(a.gap);"
                   " V.div().gap(1).gap(2); later(3); return a; })()",
                   "div .gap(3)\n"},
        NativeCase{"HeldTableMethod",
                   "(() => { const a = V.div(); const add = a.child;"
                   " for (let i = 0; i < 6; i++) V.div().child('y'); add('x'); return a; })()",
                   "div\n  text \"x\"\n"},
        NativeCase{"HeldAfterAThrow",
                   "(() => { const a = V.div(); let caught; try { throw a.p_4; } catch (e) { caught = e; }"
                   " V.div().p_2(); V.div().p_2(); caught(); return a; })()",
                   "div .p_4\n"}),
    [](const ::testing::TestParamInfo<NativeCase>& info) { return std::string(info.param.name); });

// child(value) with a string, number or boolean takes the library's steps without its frames:
// what it records, what it refuses and the natives and String it calls are the library's own.
INSTANTIATE_TEST_SUITE_P(
    TextChildren, NativeCases,
    ::testing::Values(
        NativeCase{"Numbers", "V.div().child(0).child(-0).child(1.5).child(NaN).child(1e21).child(true)",
                   "div\n  text \"0\"\n  text \"0\"\n  text \"1.5\"\n  text \"NaN\"\n  text \"1e+21\"\n"
                   "  text \"true\"\n"},
        NativeCase{"DetachedChild", "(() => { const d = V.div(); const add = d.child; add('a'); add(2); return d; })()",
                   "div\n  text \"a\"\n  text \"2\"\n"},
        NativeCase{"ToAnAttachedParent", "(() => { const p = V.div(); V.h_flex().child(p); return p.child('x'); })()",
                   "TypeError: element `div` was already added to a parent; elements are single-use values"},
        NativeCase{"ReplacedString",
                   "(() => { const saved = String; globalThis.String = (v) => 'S' + saved(v);"
                   " try { return V.div().child(4); } finally { globalThis.String = saved; } })()",
                   "div\n  text \"S4\"\n"},
        NativeCase{"ReplacedComponent",
                   "(() => { const real = __component; const d = V.div();"
                   " globalThis.__component = (kind, text) => real('Button', text + '!');"
                   " try { return d.child('go'); } finally { globalThis.__component = real; } })()",
                   "div\n  Button \"go!\"\n"},
        NativeCase{"MissingAttach",
                   "(() => { const real = __attach; const d = V.div(); delete globalThis.__attach;"
                   " try { return d.child('x'); } finally { globalThis.__attach = real; } })()",
                   "ReferenceError: '__attach' is not defined"}),
    [](const ::testing::TestParamInfo<NativeCase>& info) { return std::string(info.param.name); });

TEST_F(ElementNativesTest, ATextChildReadsAndCallsAsTheLibraryDoes) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  } cases[] = {
      {"one read of the receiver's id",
       "(() => { const d = V.div(); const id = d.__id; let reads = 0;"
       " Object.defineProperty(d, '__id', { get() { reads++; return id; } }); d.child('a'); return reads; })()",
       "1"},
      {"the attach native's arguments",
       "(() => { const real = __attach; const seen = []; const d = V.div();"
       " globalThis.__attach = (p, c) => { seen.push(p === d.__id, typeof c); return real(p, c); };"
       " try { d.child('x'); } finally { globalThis.__attach = real; } return seen.join(); })()",
       "true,number"},
      {"String's error",
       "(() => { const saved = String; const d = V.div();"
       " globalThis.String = () => { throw new Error('no text'); };"
       " try { d.child(1); } catch (e) { return e.message; } finally { globalThis.String = saved; } })()",
       "no text"},
      {"returns the receiver", "(() => { const d = V.div(); return d.child(false) === d; })()", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(runtime, c.expression), c.expected) << c.name;
}

// child(element) gives the attach native what the library's script gives it, from the same
// reads, whether its steps run natively or, where a step could run script code (a getter, a name
// found further up than the global object), in the library's own method.
TEST_F(ElementNativesTest, AnElementChildReadsAndCallsAsTheLibraryDoes) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  } cases[] = {
      {"the attach native's arguments",
       "(() => { const real = __attach; const seen = []; const d = V.div(), c = V.h_flex();"
       " globalThis.__attach = (p, k) => { seen.push(p === d.__id, k === c.__id); return real(p, k); };"
       " try { d.child(c); } finally { globalThis.__attach = real; } return seen.join(); })()",
       "true,true"},
      {"an attach getter, run once a call",
       "(() => { const real = __attach; let reads = 0; const d = V.div();"
       " Object.defineProperty(globalThis, '__attach', { configurable: true, get() { reads++; return real; } });"
       " try { d.child(V.div()).child(V.div()); } finally {"
       " Object.defineProperty(globalThis, '__attach', { value: real, writable: true, configurable: true }); }"
       " return reads; })()",
       "2"},
      {"one read of the receiver's id",
       "(() => { const d = V.div(); const id = d.__id; let reads = 0;"
       " Object.defineProperty(d, '__id', { get() { reads++; return id; } }); d.child(V.div()); return reads; })()",
       "1"},
      {"two reads of the child's id",
       "(() => { const c = V.div(); const id = c.__id; let reads = 0;"
       " Object.defineProperty(c, '__id', { get() { reads++; return id; } }); V.div().child(c); return reads; })()",
       "2"},
      {"a child id that is no number, read on as a template's slot",
       "(() => { const c = V.div(); c.__id = String(c.__id); try { V.div().child(c); } catch (e) { return e.message; }"
       " })()",
       "a template argument escaped the body that declared it. It can be passed to a builder call inside the "
       "template, and nowhere else"},
      {"the receiver returned", "(() => { const d = V.div(); return d.child(V.div()) === d; })()", "true"},
      {"the attach native's refusal",
       "(() => { const d = V.div(); try { d.child(d); } catch (e) { return e.name + ': ' + e.message; } })()",
       "TypeError: an element cannot be added to itself"},
      {"a missing attach native",
       "(() => { const real = __attach; delete globalThis.__attach;"
       " try { V.div().child(V.div()); } catch (e) { return e.message; } finally { globalThis.__attach = real; } })()",
       "'__attach' is not defined"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(runtime, c.expression), c.expected) << c.name;
}

// Element children attach where the library's method attaches them: a plain object of a node's
// number, a replaced attach native, a child of a child and a handle whose number was changed.
INSTANTIATE_TEST_SUITE_P(
    ElementChildren, NativeCases,
    ::testing::Values(NativeCase{"Nested", "V.v_flex().child(V.h_flex().child(V.div().child('a')).child(V.div()))",
                                 "v_flex\n  h_flex\n    div\n      text \"a\"\n    div\n"},
                      NativeCase{
                          "APlainObjectOfANodesNumber",
                          "(() => { const d = V.div(), c = V.h_flex().p_2(); return d.child({ __id: c.__id }); })()",
                          "div\n  h_flex .p_2\n"},
                      NativeCase{"ANumberChangedOnTheHandle",
                                 "(() => { const d = V.div(), c = V.div(), other = V.h_flex(); c.__id = other.__id;"
                                 " return d.child(c); })()",
                                 "div\n  h_flex\n"},
                      NativeCase{"ReplacedAttach",
                                 "(() => { const real = __attach; const d = V.div(), extra = V.v_flex();"
                                 " globalThis.__attach = (p, c) => { real(p, extra.__id); return real(p, c); };"
                                 " try { return d.child(V.h_flex()); } finally { globalThis.__attach = real; } })()",
                                 "div\n  v_flex\n  h_flex\n"},
                      NativeCase{"AReceiverGetterThatChangesTheChild",
                                 "(() => { const d = V.div(), c = V.div(), other = V.h_flex(); const id = d.__id;"
                                 " Object.defineProperty(d, '__id', { get() { c.__id = other.__id; return id; } });"
                                 " return d.child(c); })()",
                                 "div\n  h_flex\n"}),
    [](const ::testing::TestParamInfo<NativeCase>& info) { return std::string(info.param.name); });

// A declaration of the global scope comes before the global object's property of its name.
TEST_F(ElementNativesTest, AnElementChildCallsTheAttachDeclaredInTheGlobalScope) {
  ASSERT_EQ(Eval(runtime, "globalThis.realAttach = __attach; globalThis.attachCalls = 0;"), "");
  ASSERT_EQ(Eval(runtime, "let __attach = (p, c) => { attachCalls++; return realAttach(p, c); };"), "");
  EXPECT_EQ(Tree("V.div().child(V.div()).child(V.h_flex())"), "div\n  div\n  h_flex\n");
  EXPECT_EQ(Value(runtime, "attachCalls"), "2");
}

// The element functions hand a dropped handle out again only where nothing could tell it from a
// new one: a handle still held, one a weak collection knows, one made inextensible, frozen or
// given a property, and one whose prototype was changed all stay what they were, and each handle
// made after them is new to all of them.
TEST_F(ElementNativesTest, AHandleHandedOutAgainIsNewToEveryone) {
  struct Case {
    const char* name;
    const char* expression;
  } cases[] = {
      {"held handles stay distinct",
       "(() => { const held = []; for (let i = 0; i < 40; i++) held.push(V.div());"
       " return new Set(held).size === 40 && new Set(held.map((h) => h.__id)).size === 40; })()"},
      {"a weak set's member",
       "(() => { const seen = new WeakSet(); for (let i = 0; i < 12; i++) seen.add(V.div());"
       " for (let i = 0; i < 12; i++) if (seen.has(V.h_flex())) return false; return true; })()"},
      {"a weak map's key",
       "(() => { const seen = new WeakMap(); for (let i = 0; i < 12; i++) seen.set(V.div(), i);"
       " for (let i = 0; i < 12; i++) if (seen.has(V.div())) return false; return true; })()"},
      {"an inextensible handle",
       "(() => { for (let i = 0; i < 12; i++) Object.preventExtensions(V.div());"
       " for (let i = 0; i < 12; i++) if (!Object.isExtensible(V.div())) return false; return true; })()"},
      {"a frozen handle",
       "(() => { for (let i = 0; i < 12; i++) Object.freeze(V.div());"
       " for (let i = 0; i < 12; i++) if (Object.isFrozen(V.div())) return false; return true; })()"},
      {"a handle given a property",
       "(() => { for (let i = 0; i < 12; i++) V.div().mark = i;"
       " for (let i = 0; i < 12; i++) if ('mark' in V.div()) return false; return true; })()"},
      {"a handle given another prototype",
       "(() => { for (let i = 0; i < 12; i++) Object.setPrototypeOf(V.div(), null);"
       " for (let i = 0; i < 12; i++) if (Object.getPrototypeOf(V.div()) === null) return false; return true; })()"},
      {"each handle its own node",
       "(() => { const ids = []; for (let i = 0; i < 12; i++) ids.push(V.div().__id);"
       " return new Set(ids).size === 12; })()"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(runtime, c.expression), "true") << c.name;
  EXPECT_EQ(Tree("(() => { const row = V.h_flex(); for (let i = 0; i < 6; i++) row.child(V.div().p_2().child(i));"
                 " return row; })()"),
            "h_flex\n  div .p_2\n    text \"0\"\n  div .p_2\n    text \"1\"\n  div .p_2\n    text \"2\"\n"
            "  div .p_2\n    text \"3\"\n  div .p_2\n    text \"4\"\n  div .p_2\n    text \"5\"\n");
}

// The plain boxes are natives taking the library's steps for make(kind): the component native
// read when called and given kind and three undefined, the handle made of whatever it returned,
// and the function itself named, sized and refusing `new` as the library's own was.
INSTANTIATE_TEST_SUITE_P(
    Boxes, NativeCases,
    ::testing::Values(
        NativeCase{"EachKind", "V.div().child(V.h_flex()).child(V.v_flex().child(V.div()))",
                   "div\n  h_flex\n  v_flex\n    div\n"},
        NativeCase{"IgnoresReceiverAndArguments", "V.h_flex.call({ __id: 0 }, 'x', 2).p_2()", "h_flex .p_2\n"},
        NativeCase{"ReplacedComponent",
                   "(() => { const real = __component;"
                   " globalThis.__component = (kind, ...rest) => real('Button', kind + rest.length + rest.join('-'));"
                   " try { return V.v_flex(); } finally { globalThis.__component = real; } })()",
                   "Button \"v_flex3--\"\n"},
        NativeCase{"MissingComponent",
                   "(() => { const real = __component; delete globalThis.__component;"
                   " try { return V.div(); } finally { globalThis.__component = real; } })()",
                   "ReferenceError: '__component' is not defined"},
        NativeCase{"ComponentThrows",
                   "(() => { const real = __component; globalThis.__component = () => { throw new RangeError('no'); };"
                   " try { return V.h_flex(); } finally { globalThis.__component = real; } })()",
                   "RangeError: no"}),
    [](const ::testing::TestParamInfo<NativeCase>& info) { return std::string(info.param.name); });

// The global names a text child reads are read at each call, as the library's script reads
// them: a replaced component native is called, still after other globals were added, and after
// it was deleted and defined again the native is called once more.
TEST_F(ElementNativesTest, TheNamesATextChildReadsAreReadAtEachCall) {
  EXPECT_EQ(Tree("(() => { const d = V.div(); d.child(1); globalThis.g1 = 1; globalThis.g2 = 2;"
                 " const real = __component; globalThis.__component = (k, t) => real(k, 'replaced ' + t);"
                 " d.child(2); globalThis.g3 = 3; d.child(4); delete globalThis.__component;"
                 " globalThis.__component = real; d.child(3); return d; })()"),
            "div\n  text \"1\"\n  text \"replaced 2\"\n  text \"replaced 4\"\n  text \"3\"\n");
}

TEST_F(ElementNativesTest, ABoxIsTheLibrarysHandle) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  } cases[] = {
      {"prototype", "Object.getPrototypeOf(V.h_flex()) === Object.getPrototypeOf(__make_element(0))", "true"},
      {"own names", "Object.getOwnPropertyNames(V.div()).join() + Object.getOwnPropertySymbols(V.div()).length",
       "__id0"},
      {"id property",
       "(() => { const d = Object.getOwnPropertyDescriptor(V.v_flex(), '__id');"
       " return [typeof d.value, d.writable, d.enumerable, d.configurable, Object.isExtensible(V.div())].join(); })()",
       "number,true,true,true,true"},
      {"what the component gave",
       "(() => { const real = __component; globalThis.__component = () => 'seven';"
       " try { return V.div().__id; } finally { globalThis.__component = real; } })()",
       "seven"},
      {"a node each call", "V.div().__id !== V.div().__id", "true"},
      // Handles share their making: whatever is done to one handle is done to it alone.
      {"changed alone",
       "(() => { const a = V.div(), b = V.h_flex(); a.extra = 1; delete b.__id; Object.freeze(a); const c = V.div();"
       " return [Object.hasOwn(b, 'extra'), typeof a.__id, Object.hasOwn(c, 'extra'), Object.isFrozen(c),"
       " Object.isExtensible(c), typeof c.__id, Object.getOwnPropertyNames(c).join(), Object.hasOwn(b, '__id'),"
       " b.__id].join(); })()",
       "false,number,false,false,true,number,__id,false,"},
      // Without its own __id a handle reads none there, as an ordinary object would, and still
      // reads its methods.
      {"without its __id",
       "(() => { const b = V.div(); delete b.__id; return [typeof b.__id, typeof b.p_2, typeof b.child].join(); })()",
       "undefined,function,function"},
      {"written and redefined alone",
       "(() => { const a = V.div(), b = V.div(); a.__id = 'x'; Object.defineProperty(b, '__id', {writable: false});"
       " const c = V.v_flex(); const d = Object.getOwnPropertyDescriptor(c, '__id');"
       " return [a.__id, typeof b.__id, d.writable, d.enumerable, d.configurable, typeof c.__id].join(); })()",
       "x,number,true,true,true,number"},
      {"function", "[typeof V.h_flex, V.h_flex.name, V.div.name, V.v_flex.name, V.h_flex.length].join()",
       "function,h_flex,div,v_flex,0"},
      {"own function names", "Object.getOwnPropertyNames(V.div).sort().join()", "length,name"},
      {"not a constructor", "(() => { try { new V.div(); return 'made'; } catch (e) { return e.name; } })()",
       "TypeError"},
      {"kept by the library", "(() => { V.div = null; return typeof V.div + Object.isFrozen(V); })()", "functiontrue"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(runtime, c.expression), c.expected) << c.name;
}

// A name read through a handle's prototype gives the same on every read, whether it is worked
// out or kept from an earlier read: ordinary members (an accessor among them, read against the
// handle), symbols, table methods and names recorded by name, on plain and restricted handles.
TEST_F(ElementNativesTest, RepeatedReadsThroughThePrototypeAgree) {
  const char* reads[] = {
      "typeof e.toString + (e.toString === Object.prototype.toString)",
      "(Object.getPrototypeOf(e) === e.__proto__) + typeof e.hasOwnProperty",
      "String(e[Symbol.iterator]) + String(e[Symbol.toPrimitive])",
      "typeof e.child + typeof e.hover + (e.child !== e.child)",
      "typeof e.p_4 + (e.p_4 !== e.p_4)",
      "typeof e.bogus_name + typeof e.constructor",
      "String(e.child('x') === e) + String(e.p_4() === e)",
  };
  for (const char* make : {"V.div()", "V.__element(V.div().__id)"}) {
    std::string first;
    for (int round = 0; round < 3; round++) {
      std::string all;
      for (const char* read : reads)
        all += Value(runtime, std::string("(() => { const e = ") + make + "; return " + read + "; })()") + "|";
      if (round == 0) first = all;
      EXPECT_EQ(all, first) << make << " round " << round;
    }
    EXPECT_EQ(
        first,
        "functiontrue|truefunction|undefinedundefined|functionfunctiontrue|functiontrue|functionfunction|truetrue|")
        << make;
  }
}

// Without the sandbox the ordinary object prototype can still change, so nothing is kept: a member
// added to it after a read is what the next read gives.
TEST(ElementNativesDevelopment, ReadsFollowAnOrdinaryPrototypeThatStillChanges) {
  ShellSetDevelopmentMode(true);
  ShellRuntime* runtime = runtime_test::NewRuntime();
  ShellSetDevelopmentMode(false);
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(Value(runtime,
                  "(() => { const e = __vorn.div(); const before = typeof e.extra;"
                  " Object.prototype.extra = 5; const after = __vorn.div().extra; delete Object.prototype.extra;"
                  " return before + ' ' + after + ' ' + typeof __vorn.div().extra; })()"),
            "function 5 function");
  runtime->Release();
}

// What a script did to a method it then dropped stays with that method: a later read of the same
// name gives a method as new as the first read gave.
TEST_F(ElementNativesTest, ADroppedMethodKeepsWhatWasDoneToIt) {
  struct Case {
    const char* name;
    const char* expression;
    const char* expected;
  } cases[] = {
      {"property", "(() => { V.div().p_4.tag = 1; return String(V.div().p_4.tag); })()", "undefined"},
      {"weak map key", "(() => { const w = new WeakMap(); w.set(V.div().p_4, 1); return w.has(V.div().p_4); })()",
       "false"},
      {"weak set", "(() => { const w = new WeakSet(); w.add(V.div().child); return w.has(V.div().child); })()",
       "false"},
      {"frozen", "(() => { Object.freeze(V.div().p_4); return Object.isFrozen(V.div().p_4); })()", "false"},
      {"not extensible",
       "(() => { Object.preventExtensions(V.div().p_4); return Object.isExtensible(V.div().p_4); })()", "true"},
      {"prototype", "(() => { Object.setPrototypeOf(V.div().p_4, null); return typeof V.div().p_4.call; })()",
       "function"},
      {"two reads", "(() => { const e = V.div(); const x = e.p_4, y = e.p_4; return x !== y; })()", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(runtime, c.expression), c.expected) << c.name;
}

TEST_F(ElementNativesTest, TheKindTableHasFiftySixNames) {
  int named = 0;
  for (u8 kind = 0; kind < shell::SpecRegistered; kind++) {
    shell::Component c;
    c.kind = kind;
    base::Str name(shell::ComponentName(c));
    if (kind == 51) name = base::Str("ResizablePanel");
    if (shell::ComponentKindOf(name) == kind) named++;
  }
  EXPECT_EQ(named, 56);
  EXPECT_EQ(shell::ComponentKindOf(base::Str("TextView")), shell::SpecDiv) << "made by its own native";
  EXPECT_EQ(shell::ComponentKindOf(base::Str("dock_area")), shell::SpecDiv);
}

// A kind name gives its kind whatever string carries it: the same literal again and again, a
// string built anew for each call and dropped after it (so that another may take its place), a
// String object, for more names in turn than the native keeps by their string.
TEST_F(ElementNativesTest, AKindNameGivesItsKindWhereverItsTextComesFrom) {
  std::vector<std::string> names = {"ResizablePanel", "Bogus", "button", ""};
  for (u8 kind = 0; kind < shell::SpecRegistered; kind++) {
    shell::Component c;
    c.kind = kind;
    names.push_back(shell::ComponentName(c));
  }
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "'" : ",'") + n + "'";
  std::string got =
      Value(runtime, "(() => { const names = [" + list +
                         "]; const out = [];"
                         " for (let round = 0; round < 3; round++) for (const n of names) {"
                         "   const text = round === 0 ? n : round === 1 ? n.split('').reverse().reverse().join('')"
                         "     : new String(n);"
                         "   out.push(__component(text));"
                         " }"
                         " return out.join(','); })()");
  ASSERT_EQ(got.find("<threw"), std::string::npos) << got;
  std::vector<u32> nodes;
  for (size_t at = 0; at <= got.size();) {
    size_t comma = got.find(',', at);
    if (comma == std::string::npos) comma = got.size();
    nodes.push_back((u32)std::stoul(got.substr(at, comma - at)));
    at = comma + 1;
  }
  ASSERT_EQ(nodes.size(), names.size() * 3);
  for (size_t i = 0; i < nodes.size(); i++) {
    const std::string& name = names[i % names.size()];
    ASSERT_NE(impl->spec->Node(nodes[i]), nullptr);
    EXPECT_EQ(impl->spec->Node(nodes[i])->component.kind, shell::ComponentKindOf(base::Str(name.c_str())))
        << "'" << name << "' in round " << i / names.size();
  }
}

// A method recorded by name calls what the global apply name holds at the call: the native
// records it; a replacement is called instead, still after other globals were added; with the
// name deleted the call throws; a getter is run each time and what it gives is called.
TEST_F(ElementNativesTest, AMethodByNameCallsWhatTheApplyGlobalHoldsAtTheCall) {
  std::string tree = Tree(
      "(() => { const real = __apply; const seen = []; const d = V.div();"
      " d.p_2();"
      " globalThis.__apply = (node, name, args) => { seen.push(name + args.length); };"
      " d.px_2(1, 2); globalThis.added_1 = 1; globalThis.added_2 = 2; d.gap_2();"
      " delete globalThis.__apply; try { d.m_2(); } catch (e) { seen.push(e.name); }"
      " Object.defineProperty(globalThis, '__apply', { get() { seen.push('get'); return real; }, configurable: true });"
      " d.mt_2(); d.mx_2();"
      " Object.defineProperty(globalThis, '__apply', { value: real, writable: true, configurable: true });"
      " d.mb_2(); globalThis.seen = seen.join(); return d; })()");
  EXPECT_EQ(tree, "div .p_2 .mt_2 .mx_2 .mb_2\n");
  EXPECT_EQ(Value(runtime, "seen"), "px_22,gap_20,TypeError,get,get");
}

// A method is recorded on the node its handle's __id names when the method is read: written over,
// the handle's methods go to the node written; given another property first, the same.
TEST_F(ElementNativesTest, AMethodGoesToTheNodeTheHandleNamesWhenRead) {
  EXPECT_EQ(Tree("(() => { const a = V.div(), b = V.h_flex(); b.__id = a.__id; b.p_2(); return a; })()"), "div .p_2\n");
  EXPECT_EQ(Tree("(() => { const a = V.div(), b = V.div(); b.extra = 1; b.__id = a.__id; b.m_1(); return a; })()"),
            "div .m_1\n");
  EXPECT_EQ(Tree("(() => { const a = V.v_flex(), b = V.div(); const m = b.p_3; b.__id = a.__id; m(); b.p_4();"
                 " return a; })()"),
            "v_flex .p_4\n");
}

TEST_F(ElementNativesTest, AHandlerRecordsACallbackOfTheBuild) {
  std::string tree = Tree("V.div().on_click(() => 1)");
  ASSERT_EQ(tree, "div :on_click(fn)\n");
  const shell::SpecNode* node = impl->spec->Node(impl->spec->Len() - 1);
  u64 id = shell::NodeOp(*node, 0).callback;
  EXPECT_EQ(impl->callbacks.Count(), 1u);
  EXPECT_EQ(impl->callbacks.Find(id), nullptr) << "not callable before the build seals";
  impl->callbacks.SealBuild();
  EXPECT_NE(impl->callbacks.Find(id), nullptr);
}

TEST_F(ElementNativesTest, TheLayoutPhaseRefusesHandlersWithoutATokenFrameOrListBuild) {
  struct Phase {
    u8 phase;
    bool token_mode;
    bool refused;
  } phases[] = {{ScopePhaseLayout, false, true},
                {ScopePhaseLayout, true, false},
                {ScopePhaseRender, false, false},
                {ScopePhaseEvent, false, false}};
  for (const Phase& p : phases) {
    shell::CallScopeGuard scope = shell::ScopeEnter(nullptr, nullptr, p.phase, kNoEntity, nullptr, runtime, nullptr);
    impl->callbacks.token_mode = p.token_mode;
    std::string click = Tree("V.div().on_click(() => 1)");
    std::string down = Tree("V.div().on_mouse_down('left', () => 1)");
    impl->callbacks.token_mode = false;
    EXPECT_EQ(click.find("cannot be registered here: this renderer runs during layout") != std::string::npos, p.refused)
        << click;
    EXPECT_EQ(down.find("cannot be registered from a virtual list's item renderer") != std::string::npos, p.refused)
        << down;
  }
}

TEST_F(ElementNativesTest, OutsideABuildAHandlerThrowsAndIsNotRecorded) {
  impl->callbacks.Abort(impl->context);
  EXPECT_EQ(Tree("V.div().on_click(() => 1)"), "InternalError: a callback was registered outside a snapshot build");
  EXPECT_EQ(impl->callbacks.Count(), 0u);
}

// A style called through an element takes what the apply native takes, on every call: values it
// took before (more of them than it keeps) and values beside them that it refuses, round after
// round, colours and lengths alike.
TEST_F(ElementNativesTest, AStyleTakesWhatItsCheckTakesEveryTime) {
  struct Style {
    const char* name;
    std::vector<std::string> values;
  } styles[] = {
      {"bg",
       {"'surface'", "'muted'", "'surfac'", "'#ff0000'", "'#ff00'", "'primary'", "'surface '", "''", "'SURFACE'", "5",
        "'border'", "'#ff000'", "'surface'"}},
      {"w", {"12", "12.5", "'12furlongs'", "-0", "0", "'50%'", "'12px'", "NaN", "'auto'", "Infinity", "'12'", "12"}},
  };
  int taken = 0, refused = 0;
  for (int round = 0; round < 3; round++) {
    for (const Style& style : styles) {
      for (const std::string& value : style.values) {
        std::string chained = Tree(std::string("V.div().") + style.name + "(" + value + ")");
        std::string applied = Tree(std::string("(() => { const d = V.div(); __apply(d.__id, '") + style.name + "', [" +
                                   value + "]); return d; })()");
        EXPECT_EQ(chained, applied) << style.name << "(" << value << ") round " << round;
        (chained.find("Error") == std::string::npos ? taken : refused)++;
      }
    }
  }
  EXPECT_GT(taken, 3 * 8);
  EXPECT_GT(refused, 3 * 6);
  EXPECT_EQ(Tree("V.div().bg('surface').bg('surfac')").rfind("TypeError", 0), 0u);
  EXPECT_EQ(Tree("V.div().w(12).w('12furlongs')").rfind("TypeError", 0), 0u);
}

TEST_F(ElementNativesTest, StyleArgumentsAreJudgedAtTheCall) {
  EXPECT_NE(Tree("V.div().w('12furlongs')").find("TypeError"), std::string::npos);
  EXPECT_NE(Tree("V.div().bg('no_such_token')").find("TypeError"), std::string::npos);
  EXPECT_EQ(Tree("V.div().w(12).rounded(4)"), "div .w(12) .rounded(4)\n");
}

// Refusals longer than the engine's own message buffer (256 bytes), one of them over 1 KB: each
// reaches the script to its last byte, the list of colour tokens with its end.
TEST_F(ElementNativesTest, ARefusalsMessageReachesTheScriptWhole) {
  const std::string tokens =
      "; expected one of: background, foreground, surface, surface_foreground, primary, primary_foreground, "
      "secondary, secondary_foreground, muted, muted_foreground, accent, accent_foreground, destructive, "
      "destructive_foreground, border, input, ring \u2014 or a #rrggbb literal";
  const std::string kilobyte(1024, 'k');
  struct Refusal {
    std::string expression, message;
  } refusals[] = {
      {"V.div().bg('surfac')", "TypeError: unknown color token `surfac`" + tokens},
      {"V.div().bg('" + kilobyte + "')", "TypeError: unknown color token `" + kilobyte + "`" + tokens},
      {"V.div().on_mouse_up('" + kilobyte + "', () => {})",
       "TypeError: `" + kilobyte + "` is not a mouse button; expected \"left\", \"right\" or \"middle\""},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(Tree(r.expression), r.message);
}

}  // namespace
}  // namespace vorn
