// The number input: stepping a text as a table (also under a decimal-comma locale), the arrow
// keys, the number mask, a step applied to the field or reported to the owner, the composed
// control's order, presses on it, a button whose frame is gone, and a painted flat control.

#include "vorn/headless_components/number_input.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headless_frame.h"
#include "test_files.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_mask.h"

namespace vorn {
namespace {

const StepAction kUp = StepAction::Increment, kDown = StepAction::Decrement;

// A null pointer and an empty text come out differently, so a refused step shows as <null> and
// can't be mistaken for a step that produced "".
std::string NumStr(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string("<null>"); }
base::Str NumTS(const std::string& s) { return base::Str(s.data(), int(s.size())); }

// One row of the step table. `min` and `max` count only when their flag is set, so the zeros
// beside a false flag aren't bounds. A `want` of <null> means the step gives no text and the field
// is left as it was.
struct StepCase {
  std::string text;
  StepAction action;
  double step;
  bool hasMin;
  double min;
  bool hasMax;
  double max;
  std::string want;
};

// The rows also pin how many decimals a result shows: the larger count among the text, the step
// and a bound that was hit. "1.50" up by 1 gives "2.50", "2" up by 0.25 gives "2.25", and "7.25"
// down by 0.25 clamps to 7.1 but keeps two decimals, "7.10". The count stops at 17, which the text
// with 10,000 zeros checks.
std::vector<StepCase> StepCases() {
  std::vector<StepCase> c = {
      {"", kUp, 1, false, 0, false, 0, "1"},
      {"x", kUp, 1, false, 0, false, 0, "1"},  // not a number: from 0
      {"inf", kUp, 1, false, 0, false, 0, "1"},
      {"1e400", kUp, 1, false, 0, false, 0, "1"},
      {"0x10", kUp, 1, false, 0, false, 0, "17"},           // read as the C library reads numbers
      {"x", kUp, NAN, false, 0, false, 0, "<null>"},        // a step function answering NaN
      {"1e308", kUp, 1e308, false, 0, false, 0, "<null>"},  // overflow: the field stays
      {"nan", kDown, 1, false, 0, false, 0, "-1"},
      {"3", kDown, 1, false, 0, false, 0, "2"},
      {"1", kUp, 0.1, false, 0, false, 0, "1.1"},
      {"1.25", kUp, 2, false, 0, false, 0, "3.25"},
      {"1.50", kUp, 1, false, 0, false, 0, "2.50"},
      {"2", kUp, 0.25, false, 0, false, 0, "2.25"},
      {"4 ", kUp, 1, false, 0, false, 0, "5"},
      {"9", kUp, 5, false, 0, true, 10, "10"},
      {"10", kUp, 5, false, 0, true, 10, "<null>"},  // at the maximum
      {"1", kUp, 1, true, 5, false, 0, "5"},         // clamped up to the minimum
      {"1", kUp, 1, true, 7.1, false, 0, "7.1"},
      {"7.25", kDown, 0.25, true, 7.1, false, 0, "7.10"},
      {"5", kDown, 1, true, 5, false, 0, "<null>"},
      {"x", kDown, 1, true, 5, false, 0, "5"},  // no number: clamped, never refused
      {"1." + std::string(10000, '0'), kUp, 1, false, 0, false, 0, "2." + std::string(17, '0')},
  };
  // Printed without decimals, 1e300 has 301 digits, so 400 bytes hold it and its terminator. The
  // expected text is printed rather than typed because the nearest double isn't exactly a one
  // followed by zeros.
  char big[400];
  snprintf(big, sizeof big, "%.0f", 1e300);
  c.push_back({"", kUp, 1e300, false, 0, false, 0, big});  // longer than any small buffer
  return c;
}

// The index of the first case that does not give its text, or -1.
int FirstFailingStep() {
  std::vector<StepCase> cases = StepCases();
  for (size_t i = 0; i < cases.size(); i++) {
    const StepCase& c = cases[i];
    // A plain comparison instead of an EXPECT, because this also runs in a forked child whose only
    // report to the parent is its exit status.
    if (NumStr(NumberStepValueTemp(NumTS(c.text), c.action, c.step, c.hasMin, c.min, c.hasMax, c.max)) != c.want)
      return int(i);
  }
  // The child adds one to this result, so -1 becomes exit status 0, a clean pass.
  return -1;
}

TEST(NumberStepText, StepsAsATable) {
  // The failure message cuts the text to 20 characters, or the row with 10,000 zeros would flood
  // the log.
  for (const StepCase& c : StepCases())
    EXPECT_EQ(NumStr(NumberStepValueTemp(NumTS(c.text), c.action, c.step, c.hasMin, c.min, c.hasMax, c.max)), c.want)
        << c.text.substr(0, 20) << (c.action == kUp ? " up " : " down ") << c.step;
}

// Loading a locale from a private folder keeps a search-path block inside the C library for the
// life of the process, so the table runs again in a child process.
TEST(NumberStepText, TheSameTableUnderADecimalCommaLocale) {
  TestDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  std::filesystem::path dir = tmp.path;
  std::string cmd = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
  // localedef can exit non-zero for mere warnings and still write the locale, so the test is
  // skipped only when the command failed and the folder isn't there either.
  if (std::system(cmd.c_str()) != 0 && !std::filesystem::exists(dir / "de_DE.UTF-8")) GTEST_SKIP() << "no localedef";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must leave through _exit on every path. A normal return would run the destructor of
  // `tmp` and the rest of the test program a second time, in the wrong process.
  if (child == 0) {
    // This has to come before newlocale, which looks in LOCPATH when it loads the locale.
    setenv("LOCPATH", dir.c_str(), 1);
    locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", (locale_t)0);
    // 200 and 201 mark a failed setup. They lie well above the statuses the table can give, which
    // are 1 to 23 for its 23 rows.
    if (!de) _exit(200);
    uselocale(de);
    char buf[16];
    snprintf(buf, sizeof buf, "%g", 1.5);
    // Proves that number formatting really uses the comma now. Without it the table could pass
    // under the plain C locale and show nothing.
    if (std::string(buf) != "1,5") _exit(201);  // the locale is in force
    // 0 means every row passed, otherwise the index of the first failing row plus one. If row 4
    // ("0x10") fails, the child exits with 5 and the parent prints 4.
    _exit(FirstFailingStep() + 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the first failing case is number " << WEXITSTATUS(status) - 1;
}

TEST(NumberStepText, ArrowKeysAndFixedOrComputedSteps) {
  // Preset to the opposite of what the first key should give, so the check on kUp fails if the
  // function returns true without writing the action.
  StepAction a = kDown;
  EXPECT_TRUE(NumberStepForKey(38, &a));
  EXPECT_EQ(a, kUp);
  EXPECT_TRUE(NumberStepForKey(40, &a));
  EXPECT_EQ(a, kDown);
  for (int key : {0, 37, 39, 13}) EXPECT_FALSE(NumberStepForKey(key, &a)) << key;
  // A fixed step ignores the current value: 100 goes in and 0.5 still comes out.
  EXPECT_DOUBLE_EQ(NumberStep::Fixed(0.5).Value(100, kUp, nullptr), 0.5);
  // The data word 2 is handed to the function along with the value, so 3 gives a step of 3 * 2 =
  // 6.
  NumberStep twice = NumberStep::ByValue([](f64 v, StepAction, App*, u64 data) { return v * f64(data); }, 2);
  EXPECT_DOUBLE_EQ(twice.Value(3, kUp, nullptr), 6);
  EXPECT_DOUBLE_EQ(twice.value, 1.0);
  // With no function to call, a computed step is 0 instead of a call through null.
  EXPECT_DOUBLE_EQ(NumberStep::ByValue(nullptr, 0).Value(3, kUp, nullptr), 0);
}

TEST(NumberStepText, TheNumberMaskGoesOnlyWhereNoMaskWasChosen) {
  InputState plain;
  NumberInputEnsureMask(&plain);
  EXPECT_EQ(plain.mask.kind, MaskKindNumber);
  EXPECT_EQ(plain.mask.groupSeparator, 0);
  EXPECT_EQ(plain.mask.fractionDigits, -1);
  InputState phone;
  InputSetMaskPattern(&phone, MaskPatternNew(base::Str("999-999")));
  NumberInputEnsureMask(&phone);
  EXPECT_EQ(phone.mask.kind, MaskKindPattern);
  // This mask is already of the number kind, so checking the kind alone would prove nothing. The
  // surviving comma shows that the owner's own number mask isn't replaced by the default one.
  InputState grouped;
  grouped.mask = MaskPatternNumber(',');
  NumberInputEnsureMask(&grouped);
  EXPECT_EQ(grouped.mask.groupSeparator, ',');
  // Null is accepted; returning at all is the whole check.
  NumberInputEnsureMask(nullptr);
}

// --- Applying steps ---

struct Owner {
  // Actions in the order they were reported, so a test can check both how many came and which.
  std::vector<StepAction> heard;
  static void On(Owner* o, Ctx*, const NumberInputEvent* e) {
    EXPECT_EQ(e->kind, 0);
    o->heard.push_back(e->action);
  }
};

// Stands in for a field's validator. With a step of 5, "99" becomes "104", which is three
// characters and is refused.
bool OnlyShortTexts(void*, const char*, i32 len) { return len <= 2; }

// A flat or stacked control: a red decrement button, a green field area and a blue increment
// button, each 40 x 30, the buttons stepping `input` through deferred step calls.
struct NumberView {
  InputState input;
  NumberStepTarget target;
  bool shown = true;
  bool disabled = false;
  // Filled in when the window is drawn and zero before that, so a test must call TestDraw before
  // it aims a click at one of them.
  Bounds dec = {}, content = {}, inc = {};
  // `out` must point at something that outlives this call, since the bounds are written at layout,
  // after the element is built. The callers pass fields of the view.
  static El* Box(Ctx* ctx, Rgba c, Bounds* out) {
    return Div(ctx->arena)->W(40)->H(30)->Bg(BackgroundSolidOf(c))->BoundsOut(out);
  }
  static El* Render(NumberView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}));
    if (!v->shown) return root;
    // Set at each build. Tests that apply a step directly set it themselves, so they don't depend
    // on a build having run.
    v->target.input = &v->input;
    El* dec = Box(ctx, Rgba{200, 0, 0, 255}, &v->dec);
    El* inc = Box(ctx, Rgba{0, 0, 200, 255}, &v->inc);
    // The empty listener means no owner hears of a click, so a click shows only as a change of the
    // field's text.
    dec->OnClick(NumberInputStepCallback(ctx, &v->target, kDown, Listener{}));
    inc->OnClick(NumberInputStepCallback(ctx, &v->target, kUp, Listener{}));
    El* content = Box(ctx, Rgba{0, 160, 0, 255}, &v->content);
    El* control = NumberInput::Compose(ctx, "num", &v->input, v->disabled, dec, content, inc, false, nullptr, true);
    // 120 is exactly three boxes of 40, so a flat control fills its parent with no gap between the
    // parts.
    return root->Child(Div(ctx->arena)->W(120)->H(30)->Child(control));
  }
};

class NumberInputWindow : public ::testing::Test {
 protected:
  // The view and owner entities come first because the window is opened on the view's id. The
  // target then steps by 5 up to 10, and the numbers in the tests below follow from that.
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<NumberView>(app);
    owner = EntityNewState<Owner>(app);
    V()->target.apply = true;
    V()->target.step = NumberStep::Fixed(5);
    V()->target.hasMax = true;
    V()->target.max = 10;
    w = TestWindowOpen(app, view.id, 200, 60, 1);
  }
  void TearDown() override { TestAppFree(app); }
  // Looks the entity up on each use instead of keeping a pointer to it.
  NumberView* V() { return EntityGet(app, view); }
  std::string Text() { return NumStr(InputValue(&V()->input)); }
  std::vector<StepAction>& Heard() { return EntityGet(app, owner)->heard; }
  Listener OwnerListener() { return Listen(owner, &Owner::On); }
  // Applies a step straight to the target, with no click and no drawing.
  bool Apply(StepAction a, Listener l) { return NumberInputApplyStep(&V()->target, app, w, a, l); }
  base::PointF Centre(Bounds b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<NumberView> view;
  Entity<Owner> owner;
};

TEST_F(NumberInputWindow, AStepGoesIntoTheFieldUpToItsMaximum) {
  V()->target.input = &V()->input;
  InputSetValue(&V()->input, base::Str("9"));
  // 9 + 5 would be 14, which the maximum cuts to 10. The field changed, so the step counts as done
  // and the listener isn't called.
  EXPECT_TRUE(Apply(kUp, OwnerListener()));
  EXPECT_EQ(Text(), "10");
  // A step that is written also focuses the field and gives it the number mask, though this test
  // never draws or clicks.
  EXPECT_TRUE(V()->input.focused);
  EXPECT_EQ(V()->input.mask.kind, MaskKindNumber);
  EXPECT_FALSE(Apply(kUp, OwnerListener()));  // at the maximum: nothing, and nobody hears of it
  EXPECT_EQ(Text(), "10");
  EXPECT_TRUE(Heard().empty());
  EXPECT_TRUE(Apply(kDown, OwnerListener()));
  EXPECT_EQ(Text(), "5");
  // A step computed from the value.
  V()->target.step = NumberStep::ByValue([](f64 v, StepAction, App*, u64) { return v / 5; }, 0);
  // The step is computed from the current text: 5 / 5 = 1, so 5 becomes 6. An empty listener is no
  // obstacle when the field itself takes the step.
  EXPECT_TRUE(Apply(kUp, Listener{}));
  EXPECT_EQ(Text(), "6");
}

TEST_F(NumberInputWindow, WithoutApplyTheOwnerHearsTheAction) {
  V()->target.input = &V()->input;
  V()->target.apply = false;
  InputSetValue(&V()->input, base::Str("3"));
  // Reporting counts as success even though the text stays "3", and the field gets the focus just
  // as if it had been written.
  EXPECT_TRUE(Apply(kDown, OwnerListener()));
  EXPECT_EQ(Text(), "3");
  EXPECT_TRUE(V()->input.focused);
  EXPECT_EQ(Heard(), (std::vector<StepAction>{kDown}));
  // With nothing written and nobody to tell, the step has no effect at all and the answer is
  // false.
  EXPECT_FALSE(Apply(kUp, Listener{}));
  // A text the field's validator refuses is reported instead of written.
  V()->target.apply = true;
  V()->input.validator.fn = &OnlyShortTexts;
  InputSetValue(&V()->input, base::Str("99"));
  // The maximum of 10 would keep the result from ever reaching three characters, and the validator
  // would have nothing to refuse.
  V()->target.hasMax = false;
  EXPECT_TRUE(Apply(kUp, OwnerListener()));
  EXPECT_EQ(Text(), "99");
  EXPECT_EQ(Heard(), (std::vector<StepAction>{kDown, kUp}));
}

TEST_F(NumberInputWindow, DisabledTargetsAndFieldsDoNothing) {
  V()->target.input = &V()->input;
  InputSetValue(&V()->input, base::Str("1"));
  V()->target.disabled = true;
  EXPECT_FALSE(Apply(kUp, OwnerListener()));
  // Switched back on so that the next refusal can come only from the field's own `disabled`.
  V()->target.disabled = false;
  V()->input.disabled = true;
  EXPECT_FALSE(Apply(kUp, OwnerListener()));
  // A refused step must not take the focus either.
  EXPECT_FALSE(V()->input.focused);
  EXPECT_EQ(Text(), "1");
  NumberStepTarget none;
  EXPECT_FALSE(NumberInputApplyStep(&none, app, w, kUp, OwnerListener()));
  EXPECT_FALSE(NumberInputApplyStep(nullptr, app, w, kUp, OwnerListener()));
  EXPECT_TRUE(Heard().empty());
}

TEST_F(NumberInputWindow, ButtonsStepAndAPressOnTheControlFocusesTheField) {
  InputSetValue(&V()->input, base::Str("2"));
  TestDraw(w);
  // 2 + 5 = 7 stays below the maximum, and the decrement then returns exactly to 2, so both
  // buttons are seen to use the same step.
  TestSimulateClick(w, Centre(V()->inc), Modifiers{});
  EXPECT_EQ(Text(), "7");
  TestSimulateClick(w, Centre(V()->dec), Modifiers{});
  EXPECT_EQ(Text(), "2");
  // The steps above have focused the field, so it's blurred first. Otherwise the press on the
  // content area would prove nothing.
  InputBlur(&V()->input, app, w);
  ASSERT_FALSE(V()->input.focused);
  TestSimulateClick(w, Centre(V()->content), Modifiers{});
  EXPECT_TRUE(V()->input.focused);
  // Disabled: no press listener, so the press leaves the field alone.
  InputBlur(&V()->input, app, w);
  V()->disabled = true;
  // The flag is handed to Compose while building, so it takes effect only after another draw.
  TestDraw(w);
  TestSimulateClick(w, Centre(V()->content), Modifiers{});
  EXPECT_FALSE(V()->input.focused);
}

TEST_F(NumberInputWindow, AButtonOfAFrameThatIsGoneStepsNothing) {
  InputSetValue(&V()->input, base::Str("2"));
  TestDraw(w);
  // Taken while the button is still on screen, since the later click must land where it used to
  // be.
  base::PointF inc = Centre(V()->inc);
  V()->shown = false;
  TestDraw(w);
  TestDraw(w);  // the frame arena that held the step call is reused
  TestSimulateClick(w, inc, Modifiers{});
  EXPECT_EQ(Text(), "2");
}

TEST_F(NumberInputWindow, PaintedFlatControlReadsDecrementFieldIncrement) {
  TestDraw(w);
  HeadlessFrame frame(w, 200, 60);
  frame.WritePng("number_input_frames", "flat.png");
  // Samples the middle of a box, away from its edges. The frame stores a pixel as blue, green,
  // red, so the bytes are read backwards to give red, green, blue.
  auto rgb = [&](Bounds b) {
    const u8* px = frame.At(int(b.x + b.w / 2), int(b.y + b.h / 2));
    return std::vector<int>{px[2], px[1], px[0]};
  };
  EXPECT_EQ(rgb(V()->dec), (std::vector<int>{200, 0, 0}));
  EXPECT_EQ(rgb(V()->content), (std::vector<int>{0, 160, 0}));
  EXPECT_EQ(rgb(V()->inc), (std::vector<int>{0, 0, 200}));
  EXPECT_LT(V()->dec.x, V()->content.x);
  EXPECT_LT(V()->content.x, V()->inc.x);
  EXPECT_FLOAT_EQ(V()->dec.y, V()->inc.y);
}

TEST(NumberInputCompose, StackedAndFlatOrders) {
  base::Arena* arena = base::ArenaNew();
  // Compose is given no app, window or input here. The arena is enough to build the elements, and
  // only their order is examined.
  Ctx ctx{nullptr, nullptr, arena, kNoEntity, 0};
  auto named = [&](const char* id) { return Div(arena)->Id(base::Str(id)); };
  // An element without an id prints as "_". The named parts all have ids, so in the lists below
  // "_" is a wrapper that Compose added.
  auto ids = [](El* parent) {
    std::vector<std::string> out;
    for (El* c = parent->firstChild; c; c = c->next)
      out.push_back(c->id.s ? std::string(c->id.s, size_t(c->id.len)) : "_");
    return out;
  };
  El* flat = NumberInput::Compose(&ctx, "n", nullptr, false, named("dec"), named("content"), named("inc"), false,
                                  named("extra"), true);
  EXPECT_EQ(flat->role, RoleSpinButton);
  EXPECT_EQ(ids(flat), (std::vector<std::string>{"dec", "_", "inc"}));
  // The extra element goes inside the field's wrapper, after the content, and not among the
  // buttons.
  EXPECT_EQ(ids(flat->firstChild->next), (std::vector<std::string>{"content", "extra"}));
  El* stacked = NumberInput::Compose(&ctx, "n", nullptr, false, named("dec"), named("content"), named("inc"), true,
                                     nullptr, true);
  // An ASSERT, because the next checks follow firstChild and lastChild and need both wrappers to
  // exist.
  ASSERT_EQ(ids(stacked), (std::vector<std::string>{"_", "_"}));
  EXPECT_EQ(ids(stacked->firstChild), (std::vector<std::string>{"content"}));
  EXPECT_EQ(ids(stacked->lastChild), (std::vector<std::string>{"inc", "dec"}));  // increment on top
  // The last argument turns the buttons off: both are dropped even though they were passed in, and
  // the field's wrapper remains.
  El* bare = NumberInput::Compose(&ctx, "n", nullptr, false, named("dec"), named("content"), named("inc"), false,
                                  nullptr, false);
  EXPECT_EQ(ids(bare), (std::vector<std::string>{"_"}));
  // A missing decrement button is left out entirely, with no empty slot in its place.
  El* missing =
      NumberInput::Compose(&ctx, "n", nullptr, false, nullptr, named("content"), named("inc"), false, nullptr, true);
  EXPECT_EQ(ids(missing), (std::vector<std::string>{"_", "inc"}));
  // The elements were built in this arena, so it goes only after the last check has read them.
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
