// The theme natives through the script library: cx.theme() builds and parses the JSON once per
// revision, set_theme refuses bad themes with their exact messages and installs good ones from
// an event, never from a render.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "runtime_test_util.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/theme_tokens.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;

// The colours of a script theme, the border given as written and every other colour one value.
std::string Colors(const std::string& border = "\"#e4e4e4\"") {
  // Builds the object from the runtime's own token names, so a colour added there is covered
  // without an edit here. The border is pasted in as script source: the default carries its own
  // quotes, while "7" produces a number.
  std::string out = "{";
  const char* name = shell::ThemeColorTokenNames();
  // The names lie one after another, each ended by a zero byte, and an empty name ends the list.
  // Each step therefore skips the name's length plus one.
  for (bool first = true; *name; name += strlen(name) + 1, first = false) {
    out += std::string(first ? "" : ",") + name + ":" + (std::string(name) == "border" ? border : "\"#102030\"");
  }
  return out + "}";
}

// The seven values differ from one another, so a test that reads back xxl as 7 also shows that the
// fields were not mixed up.
const char kSpacing[] = "{xxs:1,xs:2,sm:3,md:4,lg:5,xl:6,xxl:7}";
const char kRadius[] = "{none:0,sm:1,md:2,lg:3,xl:4,full:99}";

// Both arguments are script source, so an appearance needs its own quotes, as in "'dark'". An
// empty one leaves the key out altogether, which is how the missing-key case is made.
std::string Theme(const std::string& appearance, const std::string& tokens) {
  return "({" + (appearance.empty() ? "" : "appearance:" + appearance + ",") + "tokens:" + tokens + "})";
}

// Typography is optional: when empty, the key is omitted, and the good theme below is accepted
// without it.
std::string Tokens(const std::string& colors, const std::string& spacing, const std::string& radius,
                   const std::string& typography = "") {
  std::string t = "{colors:" + colors + ",spacing:" + spacing + ",radius:" + radius;
  if (!typography.empty()) t += ",typography:" + typography;
  return t + "}";
}

class ThemeNativesTest : public ::testing::Test {
 protected:
  // A new app, window and runtime for each test keep an installed theme or a moved revision from
  // reaching the next one.
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 120, 80, 1);
    ShellError error;
    runtime = ShellRuntime::New(nullptr, &error, nullptr);
    ASSERT_NE(runtime, nullptr);
    // The wrapper counts snapshot builds and passes them on to the original. It goes in before a
    // test reads the theme, so the first build is counted too. A test that calls __theme_snapshot
    // directly adds to the count.
    EXPECT_EQ(Eval(runtime,
                   "globalThis.builds = 0; const snap = __theme_snapshot; "
                   "globalThis.__theme_snapshot = (g) => { builds++; return snap(g); };"),
              "");
  }
  void TearDown() override {
    // The runtime is released while the app still exists.
    runtime->Release();
    TestAppFree(app);
  }
  // The natives find their window and app through the entered scope. The guard must be kept in a
  // named variable: a temporary would end the scope at once, and the calls after it would have no
  // host.
  shell::CallScopeGuard Scope(u8 phase) {
    return shell::ScopeEnter(window, app, phase, kNoEntity, nullptr, runtime, nullptr);
  }
  App* app = nullptr;
  Window* window = nullptr;
  ShellRuntime* runtime = nullptr;
};

TEST_F(ThemeNativesTest, ThemeIsBuiltOncePerRevisionAndFrozen) {
  auto scope = Scope(ScopePhaseRender);
  // Two separate reads joined as text: the border `#e4e4e4` followed by the medium radius 6. Both
  // must come from a single build.
  EXPECT_EQ(Value(runtime, "__ambient_context.theme().colors.border + __ambient_context.theme().radius.md"),
            "#e4e4e46");
  EXPECT_EQ(Value(runtime, "builds"), "1");
  // The nested objects are tested, since freezing only the outer theme would still let a script
  // change a colour.
  EXPECT_EQ(Value(runtime,
                  "Object.isFrozen(__ambient_context.theme().colors) && "
                  "Object.isFrozen(__ambient_context.theme().typography.md)"),
            "true");
  EXPECT_EQ(Value(runtime, "builds"), "1");
  // Both colour groups and the light ending.
  std::string json = Value(runtime, "__theme_snapshot()");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // colours appear at the top level and again under `colors`, which the next check covers.
  EXPECT_EQ(json.rfind("{\"background\":\"#ffffff\",\"foreground\":\"#090909\",", 0), 0u) << json;
  EXPECT_NE(json.find(",\"colors\":{\"background\":\"#ffffff\""), std::string::npos);
  EXPECT_NE(json.find("\"spacing\":{\"xxs\":2,\"xs\":4,\"sm\":8,\"md\":12,\"lg\":16,\"xl\":24,\"xxl\":32}"),
            std::string::npos);
  EXPECT_NE(json.find("\"md\":{\"size\":16,\"line_height\":24,\"weight\":400}"), std::string::npos);
  EXPECT_TRUE(json.ends_with("},\"appearance\":\"light\",\"is_dark\":false}")) << json;
}

// The new values differ from the defaults, 7 against 32 for xxl and dark against light, so stale
// data would show both natively and in the script.
TEST_F(ThemeNativesTest, SetThemeFromAnEventInstallsAndMovesTheRevision) {
  auto scope = Scope(ScopePhaseEvent);
  std::string before = Value(runtime, "__theme_revision()");
  // The typography is deliberately partial: one field of one step and one family. An absent field
  // must keep its current value instead of being refused or reset.
  EXPECT_EQ(Eval(runtime,
                 "__vorn.set_theme(" +
                     Theme("'dark'", Tokens(Colors(), kSpacing, kRadius, "{md:{size:17},sans:'DejaVu Sans'}")) + ")"),
            "");
  // One install moves the revision by exactly one; the script side uses that number to know when
  // its copy is old.
  EXPECT_EQ(std::stoi(Value(runtime, "__theme_revision()")), std::stoi(before) + 1);
  base_theme::Theme installed = base_theme::Theme::Global(app);
  EXPECT_TRUE(installed.is_dark);
  // A six-digit colour is given full opacity.
  EXPECT_EQ(installed.colors.border, (Rgba{0xe4, 0xe4, 0xe4, 0xff}));
  EXPECT_EQ(installed.spacing.xxl, 7);
  // Only md's size changed; its other fields and the other steps kept theirs.
  EXPECT_EQ(installed.typography.md.size, 17);
  EXPECT_EQ(installed.typography.md.line_height, 24);
  EXPECT_EQ(installed.typography.lg.size, 18);
  EXPECT_EQ(std::string(installed.typography.sans.s, (size_t)installed.typography.sans.len), "DejaVu Sans");
  // The script's copy is marked dirty and reads the new theme.
  EXPECT_EQ(Value(runtime, "__ambient_context.theme().is_dark + ' ' + __ambient_context.theme().spacing.xxl"),
            "true 7");
  std::string json = Value(runtime, "__theme_snapshot()");
  EXPECT_TRUE(json.ends_with("},\"appearance\":\"dark\",\"is_dark\":true}")) << json;
}

struct RefusalCase {
  // Becomes the last part of the test's name, so it must be unique and hold only characters the
  // test framework accepts.
  const char* name;
  std::string theme;
  // Only the start of the failure is compared, so the five-digit colour case can stop after
  // "`border`: " and leave the parser's reason open.
  const char* failure;
};

class SetThemeRefusalTest : public ThemeNativesTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SetThemeRefusalTest, RefusesAndChangesNothing) {
  // An event scope is where setting a theme is allowed, so a refusal here comes from the theme's
  // content.
  auto scope = Scope(ScopePhaseEvent);
  std::string revision = Value(runtime, "__theme_revision()");
  std::string failure = Eval(runtime, "__vorn.set_theme(" + GetParam().theme + ")");
  EXPECT_EQ(failure.rfind(GetParam().failure, 0), 0u) << failure;
  // A refused theme must leave no trace. Nearly all the cases ask for dark over the light default,
  // so a partial install would show in one of these two checks.
  EXPECT_EQ(Value(runtime, "__theme_revision()"), revision);
  EXPECT_FALSE(base_theme::Theme::Global(app).is_dark);
}

// Built during static initialization, before a test has run, so the helpers it calls must not need
// an app or a runtime.
const std::string kGood = Tokens(Colors(), kSpacing, kRadius);

// Apart from the first, these cases break one part of an otherwise usable theme where they can.
// The missing colour reported is the first absent one, `foreground` when only `background` is
// given. A weight of 1000.4 is refused, not rounded down to 1000, and an array does not pass for
// an object.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SetThemeRefusalTest,
    ::testing::Values(
        RefusalCase{"notObject", "[1]", "TypeError: set_theme(theme) expects an object"},
        RefusalCase{"noAppearance", Theme("", kGood), "TypeError: theme is missing `appearance`"},
        RefusalCase{"badAppearance", Theme("'Dark'", kGood), "TypeError: theme appearance must be `light` or `dark`"},
        RefusalCase{"noTokens", "({appearance:'dark'})", "TypeError: theme is missing `tokens`"},
        RefusalCase{"tokensArray", Theme("'dark'", "[]"), "TypeError: theme tokens must be an object"},
        RefusalCase{"noRadius", Theme("'dark'", "{colors:" + Colors() + ",spacing:" + kSpacing + "}"),
                    "TypeError: theme tokens is missing `radius`"},
        RefusalCase{"fiveDigitColor", Theme("'dark'", Tokens(Colors("\"#12345\""), kSpacing, kRadius)),
                    "TypeError: theme color `border`: "},
        RefusalCase{"colorNotString", Theme("'dark'", Tokens(Colors("7"), kSpacing, kRadius)),
                    "TypeError: theme color `border` must be a string"},
        RefusalCase{"missingColor", Theme("'dark'", Tokens("{background:'#fff'}", kSpacing, kRadius)),
                    "TypeError: theme tokens.colors is missing `foreground`"},
        RefusalCase{"negativeSpacing",
                    Theme("'dark'", Tokens(Colors(), "{xxs:-1,xs:2,sm:3,md:4,lg:5,xl:6,xxl:7}", kRadius)),
                    "TypeError: theme token `xxs` must be finite and non-negative"},
        RefusalCase{"zeroSize", Theme("'dark'", Tokens(Colors(), kSpacing, kRadius, "{md:{size:0}}")),
                    "TypeError: theme typography `md.size` must be above zero"},
        RefusalCase{"heavyWeight", Theme("'dark'", Tokens(Colors(), kSpacing, kRadius, "{md:{weight:1000.4}}")),
                    "TypeError: theme typography `md.weight` must be between 1 and 1000"},
        RefusalCase{"familyNumber", Theme("'dark'", Tokens(Colors(), kSpacing, kRadius, "{mono:3}")),
                    "TypeError: theme typography `mono` must be a string"},
        RefusalCase{"styleArray", Theme("'dark'", Tokens(Colors(), kSpacing, kRadius, "{xs:[]}")),
                    "TypeError: theme typography `xs` must be an object"},
        RefusalCase{"scalesNotObjects", Theme("'dark'", Tokens(Colors(), "[]", kRadius)),
                    "TypeError: theme token colors, spacing, and radius must be objects"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The accepted side of two limits refused above: spacing may be 0 though not -1, and weight may be
// 1000 though not 1000.4.
TEST_F(ThemeNativesTest, BoundaryValuesAreAccepted) {
  auto scope = Scope(ScopePhaseEvent);
  EXPECT_EQ(Eval(runtime, "__vorn.set_theme(" +
                              Theme("'light'", Tokens(Colors(), "{xxs:0,xs:2,sm:3,md:4,lg:5,xl:6,xxl:7}", kRadius,
                                                      "{md:{weight:1000}}")) +
                              ")"),
            "");
  EXPECT_EQ(base_theme::Theme::Global(app).typography.md.weight, 1000);
}

TEST_F(ThemeNativesTest, SetThemeDuringRenderOrWithoutHostIsRefused) {
  {
    // The inner block ends this scope, so the calls after it run with no host at all. The theme is
    // a good one both times, which leaves the phase or the missing host as the only cause.
    auto scope = Scope(ScopePhaseRender);
    EXPECT_EQ(Eval(runtime, "__vorn.set_theme(" + Theme("'dark'", kGood) + ")")
                  .rfind("TypeError: set_theme(theme) cannot run during render or layout; switch themes from an event "
                         "handler or task",
                         0),
              0u);
  }
  EXPECT_EQ(Eval(runtime, "__vorn.set_theme(" + Theme("'dark'", kGood) + ")")
                .rfind("TypeError: set_theme(theme) needs a live host call; call it from an event handler\n", 0),
            0u);
  // Reading the revision needs a host too. Value returns the exception as text beginning with
  // "<threw: ", so the refusal can be compared like a result.
  EXPECT_EQ(Value(runtime, "__theme_revision()").rfind("<threw: TypeError: cx.theme() needs a live host call", 0), 0u);
}

}  // namespace
}  // namespace vorn
