// Script values bridged for element methods, evaluated in a real runtime: every refusal's
// message, the edges of Background descriptions, number texts and shadow lists, the trial of a
// style argument, and a spec arena refusal thrown as a script error.

#include "vorn/shell/value_bridge.h"

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "runtime_test_util.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn {
namespace {

using shell::Bridged;

// Gives each test a new runtime and an arena. Bridged values may point into the arena, so they
// must not be used after TearDown.
class ValueBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = runtime_test::NewRuntime();
    ASSERT_NE(runtime, nullptr);
    // The context belongs to the runtime and is not freed on its own.
    cx = runtime->impl->context;
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    runtime->Release();
  }

  // JS_GetException clears the pending exception and hands over its ownership, so a throw is
  // reported once and the next evaluation starts without it. The conversion to text can itself
  // fail and return null, hence the fallback.
  std::string PendingMessage() {
    JSValue exception = JS_GetException(cx);
    const char* text = JS_ToCString(cx, exception);
    std::string out = text ? text : "<no text>";
    JS_FreeCString(cx, text);
    JS_FreeValue(cx, exception);
    return out;
  }

  // "ok " and the value's dump, or the thrown message. method empty: BridgeValue.
  std::string Bridge(const std::string& expression, const std::string& method, Bridged* out = nullptr) {
    // Without the parentheses a case such as {a: 1} would be parsed as a block with a label, not
    // as an object.
    std::string source = "(" + expression + ")";
    JSValue value = JS_Eval(cx, source.c_str(), source.size(), "<case>", JS_EVAL_TYPE_GLOBAL);
    // The prefix keeps a mistake in the expression itself apart from a refusal by the bridge, so
    // it cannot match an expected message by accident.
    if (JS_IsException(value)) return "eval: " + PendingMessage();
    Bridged b;
    bool ok = method.empty() ? BridgeValue(cx, value, arena, &b)
                             : BridgeStyleValue(cx, base::Str(method.data(), (int)method.size()), value, arena, &b);
    // The script value is released on both paths before the result is looked at, so what b holds
    // has to outlive it: the dump below and the callers of this method still read b.
    JS_FreeValue(cx, value);
    if (!ok) return PendingMessage();
    // The result is handed out on success alone; after a refusal the caller's value is unchanged.
    if (out) *out = b;
    shell::SpecOp op;
    // The operation merely points at b, which lives until the dump is done. With its one argument,
    // the dump of the number 2.5 gives "(2.5)".
    op.args = &b;
    op.arg_count = 1;
    base::StrBuilder text;
    shell::AppendArgs(&text, op);
    return "ok " + shell_test::Take(text.TakeStr());
  }

  ShellRuntime* runtime = nullptr;
  JSContext* cx = nullptr;
  base::Arena* arena = nullptr;
};

// Builds the source text of a description. The values and the opacity are pasted in as script, not
// quoted, so a case can pass an expression such as '0'.repeat(60) or the literal -0.
std::string Background(const std::string& kind, const std::string& values, const std::string& opacity = "1") {
  return "{__background: true, kind: '" + kind + "', values: [" + values + "], opacityFactor: " + opacity +
         ", colorSpace: 'srgb'}";
}

struct BridgeCase {
  const char* name;
  std::string expression;
  std::string method;  // empty: BridgeValue
  std::string expected;
};

// Combines the fixture with the parameter interface, so the table below and the plain TEST_F cases
// share the same setup and helpers.
class BridgeCases : public ValueBridgeTest, public ::testing::WithParamInterface<BridgeCase> {};

TEST_P(BridgeCases, BridgesOrThrows) {
  const BridgeCase& c = GetParam();
  EXPECT_EQ(Bridge(c.expression, c.method), c.expected);
}

// Holds the first four of a gradient's five values: angle, first colour, first stop, second
// colour. It ends in a comma so that a case can append the second stop: with '1' the dump reads
// "90 red@0 blue@1".
const std::string kGradient = "'90', 'red', '0', 'blue', ";
// The pair sits on both sides of the limit: 32 shadows are accepted and 33 are refused. Every
// entry is valid, so the length is the sole reason for the refusal.
const std::string k32 = "Array.from({length: 32}, () => ({y: 1, color: '#000'}))";
const std::string k33 = "Array.from({length: 33}, () => ({y: 1, color: '#000'}))";

// Several rows come in pairs around a limit. Eight background values pass and nine fail. The
// number texts have 2 + 60 + 1 = 63 characters, which pass, and 2 + 61 + 1 = 64, which fail,
// though both are tiny finite numbers. A blank before a number is accepted and one after it is
// not. An opacity of -0 passes because it is not less than zero, while -0.1 is refused. A blur
// must not be negative, but a spread may be.
INSTANTIATE_TEST_SUITE_P(
    Values, BridgeCases,
    ::testing::Values(
        BridgeCase{"Null", "null", "", "ok (nil)"}, BridgeCase{"Undefined", "undefined", "", "ok (nil)"},
        BridgeCase{"Boolean", "true", "", "ok (true)"}, BridgeCase{"Float", "2.5", "", "ok (2.5)"},
        BridgeCase{"String", "'surface'", "", "ok (\"surface\")"},
        BridgeCase{"Function", "() => 1", "",
                   "TypeError: unsupported argument type; expected null, boolean, number, string, Background or "
                   "function"},
        BridgeCase{"PlainObject", "{a: 1}", "",
                   "TypeError: unsupported argument type; expected null, boolean, number, string, Background or "
                   "function"},
        BridgeCase{"ThrowingGetter", "{get __background() { throw new Error('boom'); }}", "", "Error: boom"},
        BridgeCase{"Solid", Background("solid", "'primary'"), "", "ok (Background(primary))"},
        BridgeCase{"EightValues", Background("solid", "'a','b','c','d','e','f','g','h'"), "", "ok (Background(a))"},
        BridgeCase{"NineValues", Background("solid", "'a','b','c','d','e','f','g','h','i'"), "",
                   "TypeError: invalid Background description"},
        BridgeCase{"ValuesNotAnArray", "{__background: true, kind: 'solid', values: 'red'}", "",
                   "TypeError: invalid Background description"},
        BridgeCase{"Radial", Background("radial", "'red'"), "", "TypeError: unknown Background kind"},
        BridgeCase{"SolidWithoutColor", Background("solid", ""), "", "TypeError: solid background needs a color"},
        BridgeCase{"Gradient", Background("linear-gradient", kGradient + "'1'"), "",
                   "ok (Background(linear-gradient 90 red@0 blue@1))"},
        BridgeCase{"GradientUnit", Background("linear-gradient", kGradient + "'1px'"), "",
                   "TypeError: gradient angle, colors and stop positions must be finite"},
        BridgeCase{"GradientLeadingBlank", Background("linear-gradient", kGradient + "' 0.5'"), "",
                   "ok (Background(linear-gradient 90 red@0 blue@0.5))"},
        BridgeCase{"GradientTrailingBlank", Background("linear-gradient", kGradient + "'0.5 '"), "",
                   "TypeError: gradient angle, colors and stop positions must be finite"},
        BridgeCase{"GradientFourValues", Background("linear-gradient", "'90','red','0','blue'"), "",
                   "TypeError: gradient angle, colors and stop positions must be finite"},
        BridgeCase{"Number63Characters", Background("checkerboard", "'red', '0.' + '0'.repeat(60) + '8'"), "",
                   "ok (Background(red))"},
        BridgeCase{"Number64Characters", Background("checkerboard", "'red', '0.' + '0'.repeat(61) + '8'"), "",
                   "TypeError: checkerboard size must be finite"},
        BridgeCase{"CheckerInfinite", Background("checkerboard", "'red', 'Infinity'"), "",
                   "TypeError: checkerboard size must be finite"},
        BridgeCase{"SlashNaN", Background("pattern-slash", "'red', '2', 'NaN'"), "",
                   "TypeError: slash pattern width and interval must be finite"},
        BridgeCase{"OpacityNegativeZero", Background("solid", "'red'", "-0"), "", "ok (Background(red))"},
        BridgeCase{"OpacityNegative", Background("solid", "'red'", "-0.1"), "",
                   "TypeError: background opacity must be finite and non-negative"},
        BridgeCase{"ArrayForOtherMethod", "[1, 2]", "p", "TypeError: `p` does not take an array"},
        BridgeCase{"ShadowNull", "null", "shadow", "ok (nil)"},
        BridgeCase{"ShadowSingleObject", "{y: 1, color: '#000'}", "shadow",
                   "TypeError: `shadow` expects an array of shadows; wrap a single one in [ ]: "
                   "shadow([{ y: 1, blur: 2, color: \"#00000066\" }])"},
        BridgeCase{"ShadowEmpty", "[]", "shadow", "ok (Shadows([0]))"},
        BridgeCase{"Shadow32", k32, "shadow", "ok (Shadows([32]))"},
        BridgeCase{"Shadow33", k33, "shadow", "TypeError: shadow list is too large"},
        BridgeCase{"ShadowNotObject", "[{color: '#000'}, 3]", "shadow",
                   "TypeError: shadow 1: expected an object like { y: 1, blur: 2, color: \"#00000066\" }"},
        BridgeCase{"ShadowUnknownField", "[{offset: 2, color: '#000'}]", "shadow",
                   "TypeError: shadow 0: unknown field `offset`; a shadow takes x, y, blur, spread, color, inset"},
        BridgeCase{"ShadowNegativeBlur", "[{blur: -1, color: '#000'}]", "shadow",
                   "TypeError: shadow 0: `blur` must be a finite, non-negative number of pixels"},
        BridgeCase{"ShadowNegativeSpread", "[{spread: -1, color: '#000'}]", "shadow", "ok (Shadows([1]))"},
        BridgeCase{"ShadowInfiniteX", "[{x: Infinity, color: '#000'}]", "shadow",
                   "TypeError: shadow 0: `x` must be a finite number of pixels"},
        BridgeCase{"ShadowStringY", "[{y: '2', color: '#000'}]", "shadow",
                   "TypeError: shadow 0: `y` must be a finite number of pixels"},
        BridgeCase{"ShadowWithoutColor", "[{y: 1}]", "shadow",
                   "TypeError: shadow 0: `color` is required and must be a #rgb, #rrggbb or #rrggbbaa string"},
        BridgeCase{"ShadowInsetNotBoolean", "[{color: '#000', inset: 1}]", "shadow",
                   "TypeError: shadow 0: `inset` must be a boolean"}),
    [](const ::testing::TestParamInfo<BridgeCase>& info) { return std::string(info.param.name); });

TEST_F(ValueBridgeTest, BackgroundFieldsAndShadowDefaultsAreKept) {
  Bridged b;
  // The values of a slash pattern are colour, width and interval, in that order. The dump shows
  // the colour alone, so the other fields are checked on the bridged value.
  ASSERT_EQ(Bridge(Background("pattern-slash", "'muted', '2', '6'", "0.5"), "", &b), "ok (Background(muted))");
  EXPECT_EQ(b.background->kind, shell::BackgroundSpecSlashPattern);
  EXPECT_EQ(b.background->slash_width, 2);
  EXPECT_EQ(b.background->slash_interval, 6);
  // One half has an exact float form, so the comparison needs no tolerance.
  EXPECT_EQ(b.background->opacity, 0.5f);
  EXPECT_EQ(shell_test::Str(b.background->color_space), "srgb");
  // The same variable is filled a second time, now with a shadow list. The entry leaves out x and
  // y, which have to come back as 0.
  ASSERT_EQ(Bridge("[{blur: 4, color: '#00000066', inset: true}]", "shadow", &b), "ok (Shadows([1]))");
  const shell::ShadowSpec& s = b.shadows[0];
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(s.blur, 4);
  EXPECT_TRUE(s.inset);
  EXPECT_EQ(shell_test::Str(s.color), "#00000066");
}

TEST_F(ValueBridgeTest, StyleArgumentsAreTriedOnAScratchElement) {
  // Colour tokens resolve through this thread's token cache, as a render's build syncs it.
  shell::ThemeTokensSync(nullptr);
  struct Trial {
    const char* name;
    Bridged arg;
    bool accepted;
  };
  Bridged surface = Bridged::String(base::Str("surface"));
  Bridged bogus = Bridged::String(base::Str("no_such_token"));
  // Each style method gets one argument it takes and one it refuses: a known and an unknown token
  // for bg, a number and a text with a bad unit for w.
  Trial trials[] = {{"bg", surface, true},
                    {"bg", bogus, false},
                    {"w", Bridged::Number(12), true},
                    {"w", Bridged::String(base::Str("12furlongs")), false}};
  for (const Trial& t : trials) {
    shell::SpecOp op;
    op.kind = shell::SpecOpStyle;
    op.name = base::Str(t.name);
    // The operation keeps a pointer to its argument, so this copy has to live until
    // StyleArgumentAccepts has returned.
    Bridged arg = t.arg;
    op.args = &arg;
    op.arg_count = 1;
    bool ok = StyleArgumentAccepts(cx, op);
    EXPECT_EQ(ok, t.accepted) << t.name;
    // A refusal leaves an exception pending in the context. PendingMessage takes it, so the next
    // trial does not start with an old one.
    if (!ok) EXPECT_NE(PendingMessage().find("TypeError: "), std::string::npos) << t.name;
  }
}

TEST_F(ValueBridgeTest, SpecRefusalsThrowTheirMessages) {
  // Setting the kind is enough for this refusal. SpecFailure leaves the error pending and returns
  // the exception marker, so the message is read in a second step.
  shell::SpecError error;
  error.kind = shell::SpecErrorSelf;
  EXPECT_TRUE(JS_IsException(SpecFailure(cx, error)));
  EXPECT_EQ(PendingMessage(), "TypeError: an element cannot be added to itself");
}

// The whole text has to be one number, so "2.5 " fails on its trailing blank while " 2.5" passes.
// Hexadecimal and exponent forms count as numbers. "1e999" is well formed but overflows to
// infinity, and "nan" is not finite, so both are refused.
TEST(ParseFiniteText, WholeTextOneFiniteNumber) {
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {{"1", true},      {" 2.5", true}, {"2.5 ", false}, {"", false},    {"1e3", true},
               {"1e999", false}, {"nan", false}, {"-0", true},    {"0x10", true}, {std::string(64, '1'), false}};
  for (const Case& c : cases) {
    f32 v = 0;
    // The length is passed along with the pointer, so the parser gets the text's exact extent,
    // which is 0 for the empty case.
    EXPECT_EQ(ParseFiniteText(base::Str(c.text.data(), (int)c.text.size()), &v), c.ok) << '"' << c.text << '"';
  }
}

// Marks nest: leaving the inner block gives back the 4096 bytes allocated there, and the usage
// returns exactly to what the outer mark saw. Memory taken under a mark must therefore not be used
// once that mark is gone.
TEST(ScratchMark, RewindsTheThreadsScratchArena) {
  u64 before = 0;
  {
    ScratchMark outer;
    before = base::ArenaUsed(outer.arena);
    {
      ScratchMark inner;
      base::Alloc(inner.arena, 4096);
      EXPECT_GT(base::ArenaUsed(inner.arena), before);
    }
    EXPECT_EQ(base::ArenaUsed(outer.arena), before);
  }
}

}  // namespace
}  // namespace vorn
