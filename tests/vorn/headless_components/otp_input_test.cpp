// The one-time-code control in a headless window: typing fills the cells in order and reports
// each change and the completion, refused keys go on to the elements around it, an input
// method's full-width digit enters as ASCII, a code set by the program is kept whole however
// long, and a disabled state drops its focus at the next build.

#include "vorn/headless_components/otp_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

std::string OtpStr(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string("<null>"); }

struct Events {
  std::vector<OtpEventKind> kinds;
  static void On(Events* e, Ctx*, const OtpEvent* ev) { e->kinds.push_back(ev->kind); }
};

struct OtpView {
  Entity<OtpState> state;
  std::vector<int> outerKeys;
  Bounds box = {};
  static void OnOuterKey(OtpView* v, Ctx*, const KeyEvent* e) {
    if (e->key != 0) v->outerKeys.push_back(e->key);
  }
  static El* Render(OtpView* v, Ctx* ctx) {
    El* code = OtpInput::New(ctx, "otp", v->state)->W(200)->H(40)->BoundsOut(&v->box);
    El* outer = Div(ctx->arena)->SizeFull()->Child(code);
    outer->OnKeyDown(Listen(Entity<OtpView>{ctx->self}, &OnOuterKey));
    return outer;
  }
};

class OtpWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<OtpView>(app);
    V()->state = EntityNewState<OtpState>(app);
    heard = EntityNewState<Events>(app);
    owner = EntityNewState<Events>(app);
    EntitySubscribeRaw(app, V()->state.id, AppGlobalKey<OtpEvent>(), Listen(heard, &Events::On));
    w = TestWindowOpen(app, view.id, 300, 80, 1);
  }
  void TearDown() override { TestAppFree(app); }
  OtpView* V() { return EntityGet(app, view); }
  OtpState* O() { return EntityGet(app, V()->state); }
  std::vector<OtpEventKind>& Heard() { return EntityGet(app, heard)->kinds; }
  void ClickIn() {
    TestSimulateClick(w, base::PointF{V()->box.x + 10, V()->box.y + 10}, Modifiers{});
    TestDraw(w);
  }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<OtpView> view;
  Entity<Events> heard, owner;
};

const OtpEventKind kChange = OtpEventKind::Change, kComplete = OtpEventKind::Complete, kFocus = OtpEventKind::Focus,
                   kBlur = OtpEventKind::Blur;

TEST_F(OtpWindow, TypingFillsTheCellsAndReportsTheCompletion) {
  ClickIn();
  EXPECT_TRUE(O()->focused);
  EXPECT_EQ(w->focusedId, O()->focusHandle);
  EXPECT_TRUE(OtpCursorVisible(O(), app));
  ASSERT_EQ(Heard(), (std::vector<OtpEventKind>{kFocus}));  // once, though press and click both focus
  Heard().clear();
  TestSimulateKeystrokes(w, "1 2 3 4 5 6");
  EXPECT_EQ(OtpStr(OtpValue(O())), "123456");
  EXPECT_EQ(Heard(), (std::vector<OtpEventKind>{kChange, kChange, kChange, kChange, kChange, kChange, kComplete}));
  EXPECT_TRUE(V()->outerKeys.empty());
  TestSimulateKeystrokes(w, "7");  // full: refused and left to others
  EXPECT_EQ(OtpStr(OtpValue(O())), "123456");
  EXPECT_EQ(V()->outerKeys, (std::vector<int>{55}));
  Heard().clear();
  TestSimulateKeystrokes(w, "backspace");
  EXPECT_EQ(OtpStr(OtpValue(O())), "12345");
  EXPECT_EQ(Heard(), (std::vector<OtpEventKind>{kChange}));
  TestSimulateKeystrokes(w, "backspace backspace backspace backspace backspace");
  EXPECT_EQ(OtpStr(OtpValue(O())), "");
  V()->outerKeys.clear();
  TestSimulateKeystrokes(w, "backspace a");  // nothing to erase, and no letters: both go on
  EXPECT_EQ(V()->outerKeys, (std::vector<int>{8, 65}));
}

TEST_F(OtpWindow, AFullWidthDigitEntersAsAscii) {
  ClickIn();
  TestSimulateInput(w, base::Str("\xEF\xBC\x97"));  // U+FF17, a full-width 7
  EXPECT_EQ(OtpStr(OtpValue(O())), "7");
  TestSimulateInput(w, base::Str("\xE2\x91\xA0"));  // a circled 1 is no digit
  EXPECT_EQ(OtpStr(OtpValue(O())), "7");
  struct Case {
    u32 cp;
    char want;
  };
  for (const Case& c : {Case{'0', '0'}, Case{'9', '9'}, Case{0xFF10, '0'}, Case{0xFF19, '9'}, Case{0xFF1A, 0},
                        Case{'a', 0}, Case{0x0660, 0}, Case{0, 0}})
    EXPECT_EQ(OtpDigitChar(c.cp), c.want) << c.cp;
}

TEST_F(OtpWindow, ACodeSetByTheProgramIsKeptWhole) {
  std::string big(1 << 20, '4');
  OtpSetValue(O(), base::Str(big.data(), int(big.size())));
  EXPECT_EQ(O()->count, 1 << 20);
  EXPECT_EQ(OtpStr(OtpValue(O())), big);
  EXPECT_EQ(O()->value[1 << 20], 0);
  ClickIn();
  TestSimulateKeystrokes(w, "1");
  EXPECT_EQ(O()->count, 1 << 20);  // typing stops at the code length
  EXPECT_FALSE(OtpEditValue(O(), 0, '2'));
  EXPECT_TRUE(OtpEditValue(O(), 8, 0));
  EXPECT_EQ(O()->count, (1 << 20) - 1);
  OtpSetValue(O(), base::Str("12", -1));
  EXPECT_EQ(OtpStr(OtpValue(O())), "");
  EXPECT_EQ(OtpStr(OtpValue(nullptr)), "");
  OtpSetValue(nullptr, base::Str("1"));
}

TEST_F(OtpWindow, ADisabledStateLosesFocusAtTheNextBuild) {
  ClickIn();
  ASSERT_TRUE(O()->focused);
  Heard().clear();
  O()->disabled = true;
  TestDraw(w);
  EXPECT_FALSE(O()->focused);
  EXPECT_FALSE(OtpCursorVisible(O(), app));
  EXPECT_EQ(Heard(), (std::vector<OtpEventKind>{kBlur}));
  TestSimulateKeystrokes(w, "1");
  ClickIn();
  EXPECT_EQ(OtpStr(OtpValue(O())), "");
  EXPECT_FALSE(O()->focused);
  EXPECT_EQ(Heard(), (std::vector<OtpEventKind>{kBlur}));
}

TEST_F(OtpWindow, WindowFocusLeavingBlursAndTheOwnerHearsToo) {
  O()->onEvent = Listen(owner, &Events::On);
  ClickIn();
  TestFocus(w, FocusHandleNew(app));  // focus moves elsewhere
  TestDraw(w);
  EXPECT_FALSE(O()->focused);
  std::vector<OtpEventKind> both{kFocus, kBlur};
  EXPECT_EQ(Heard(), both);
  EXPECT_EQ(EntityGet(app, owner)->kinds, both);
  // Focus given by the window (Tab, say) is taken up at the next build.
  TestFocus(w, O()->focusHandle);
  TestDraw(w);
  EXPECT_TRUE(O()->focused);
  EXPECT_EQ(Heard().back(), kFocus);
}

TEST(OtpControl, WithoutAnIdItIsABareElement) {
  App* app = TestAppNew();
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  Entity<OtpState> state = EntityNewState<OtpState>(app);
  El* bare = OtpInput::New(&ctx, base::Str(), state);
  EXPECT_EQ(bare->id.s, nullptr);
  EXPECT_EQ(bare->style.focusId, 0);
  EXPECT_EQ(EntityGet(app, state)->self.index, state.id.index);  // bound all the same
  EXPECT_EQ(EntityGet(app, state)->focusHandle, 0);
  El* dead = OtpInput::New(&ctx, base::Str("x"), Entity<OtpState>{kNoEntity});
  EXPECT_EQ(OtpStr(dead->id), "x");
  base::ArenaDelete(arena);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
