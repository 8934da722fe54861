// References to editable text and the focused-input queries: kinds from the state's mode and
// the forced constructors, accessors that answer only for their own kind, values that never
// show masked text in clear (text states and one-time codes), focus handles, and a field that
// disappears while focused: the next query blurs it. The language table is the one the
// library's start-up registers.

#include "vorn/component/any_input.h"

#include <gtest/gtest.h>

#include <string>

#include "app_ctx_test.h"
#include "build_view.h"
#include "vorn/base/arena.h"
#include "vorn/component/init.h"
#include "vorn/component/input_language.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/headless_components/otp_input.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

std::string AnyStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string("<null>"); }

const std::string kAnyBullet = "\xE2\x80\xA2";

using AnyInputTest = AppCtxTest;

TEST_F(AnyInputTest, KindsFollowTheModeOrTheConstructor) {
  InputState line, area, editor;
  area.mode = InputMultiLine;
  editor.mode = InputCodeEditor;
  struct Case {
    AnyInputState a;
    u8 kind;
    InputState *asInput, *asTextarea, *asEditor;
  } cases[] = {
      {AnyInputState::From(&line), AnyInputSingleLine, &line, nullptr, nullptr},
      {AnyInputState::From(&area), AnyInputTextarea, nullptr, &area, nullptr},
      {AnyInputState::From(&editor), AnyInputEditor, nullptr, nullptr, &editor},
      {AnyInputState::From(nullptr), AnyInputNone, nullptr, nullptr, nullptr},
      {AnyInputState::FromInput(&editor), AnyInputSingleLine, &editor, nullptr, nullptr},
      {AnyInputState::FromTextarea(&line), AnyInputTextarea, nullptr, &line, nullptr},
      {AnyInputState::FromEditor(&area), AnyInputEditor, nullptr, nullptr, &area},
      {AnyInputState::FromEditor(nullptr), AnyInputNone, nullptr, nullptr, nullptr},
  };
  int i = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.kind, c.kind) << i;
    EXPECT_EQ(c.a.AsInput(), c.asInput) << i;
    EXPECT_EQ(c.a.AsTextarea(), c.asTextarea) << i;
    EXPECT_EQ(c.a.AsEditor(), c.asEditor) << i;
    EXPECT_FALSE(c.a.AsOtp().Valid()) << i;
    i++;
  }
  EXPECT_EQ(AnyInputState::From(&line), AnyInputState::FromInput(&line));
  EXPECT_NE(AnyInputState::From(&line), AnyInputState::FromTextarea(&line));
  EXPECT_NE(AnyInputState::From(&line), AnyInputState::From(&area));
}

TEST_F(AnyInputTest, OneTimeCodesNeedALiveEntity) {
  EXPECT_EQ(AnyInputState::FromOtp(Entity<OtpState>{kNoEntity}).kind, AnyInputNone);
  EXPECT_EQ(AnyInputState::FromOtp(Entity<OtpState>{EntityId{3, 0}}).kind, AnyInputNone);
  Entity<OtpState> code = EntityNewState<OtpState>(app);
  AnyInputState a = AnyInputState::FromOtp(code);
  EXPECT_EQ(a.kind, AnyInputOtp);
  EXPECT_EQ(a.AsOtp().id, code.id);
  EXPECT_EQ(a.AsInput(), nullptr);
  EXPECT_EQ(a, AnyInputState::FromOtp(code));
}

TEST_F(AnyInputTest, ValuesOfTextStatesMaskWhatIsMasked) {
  struct Case {
    const char* text;
    bool masked;
    std::string value;
  } cases[] = {
      {"secret", false, "secret"},
      {"secret", true, kAnyBullet + kAnyBullet + kAnyBullet + kAnyBullet + kAnyBullet + kAnyBullet},
      {"h\xC3\xA9", true, kAnyBullet + kAnyBullet},  // one bullet per code point
      {"", false, "<null>"},
      {"", true, ""},  // the masked form of nothing, not null
  };
  for (const Case& c : cases) {
    InputState s;
    InputSetValue(&s, base::Str(c.text));
    s.masked = c.masked;
    base::Str v = AnyInputState::From(&s).Value(arena, app);
    EXPECT_EQ(AnyStd(v), c.value) << c.text << " masked " << c.masked;
    if (v.s) {
      EXPECT_EQ(v.s[v.len], 0);
    }
    if (c.masked && c.text[0]) {
      EXPECT_EQ(AnyStd(v).find(c.text), std::string::npos);
    }
  }
  EXPECT_EQ(AnyStd(AnyInputState{}.Value(arena, app)), "<null>");
  // Without an arena the copy is on the heap.
  InputState s;
  InputSetValue(&s, base::Str("abc"));
  base::Str heap = AnyInputState::From(&s).Value(nullptr, app);
  EXPECT_EQ(AnyStd(heap), "abc");
  base::StrFree(heap);
}

TEST_F(AnyInputTest, ValuesOfOneTimeCodes) {
  Entity<OtpState> code = EntityNewState<OtpState>(app);
  OtpState* o = EntityGet(app, code);
  AnyInputState a = AnyInputState::FromOtp(code);
  EXPECT_EQ(AnyStd(a.Value(arena, app)), "");  // an empty code gives an empty copy
  OtpSetValue(o, base::Str("4711"));
  EXPECT_EQ(AnyStd(a.Value(arena, app)), "4711");
  o->masked = true;
  EXPECT_EQ(AnyStd(a.Value(arena, app)), kAnyBullet + kAnyBullet + kAnyBullet + kAnyBullet);
  EXPECT_EQ(AnyStd(a.Value(arena, nullptr)), "<null>");  // no application
  o->focusHandle = 42;
  EXPECT_EQ(a.FocusHandleOf(nullptr, app), 42);
  EntityDrop(app, code.id);
  EXPECT_EQ(AnyStd(a.Value(arena, app)), "<null>");
  EXPECT_EQ(a.FocusHandleOf(nullptr, app), 0);
}

// A view that draws its field while `shown` is set.
struct AnyFieldView {
  InputState* state = nullptr;
  bool shown = true;
  static El* Render(AnyFieldView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->W(300)->H(40)->FlexRow();
    if (v->shown) root->Child(vorn::Input::New(ctx, v->state));
    return root;
  }
};

class FocusedInputTest : public AnyInputTest {
 protected:
  void SetUp() override {
    AnyInputTest::SetUp();
    view = EntityNew<AnyFieldView>(app);
    EntityGet(app, view)->state = &field;
    w = TestWindowOpen(app, view.id, 300, 40, 1);
    ctx = Ctx{app, w, arena, view.id, 0};
  }
  void TearDown() override {
    if (field.focused) InputBlur(&field, app, w);
    AnyInputTest::TearDown();
  }
  void Draw() {
    AppInvalidate(w);
    TestDraw(w);
  }
  InputState field;
  Entity<AnyFieldView> view;
  Window* w = nullptr;
};

TEST_F(FocusedInputTest, NoContextWindowOrFocusMeansNone) {
  EXPECT_FALSE(WindowHasFocusedInput(nullptr));
  Ctx bare{app, nullptr, arena, EntityId{}, 0};
  EXPECT_EQ(WindowFocusedInput(&bare), nullptr);
  EXPECT_FALSE(WindowHasFocusedInput(&ctx));
}

TEST_F(FocusedInputTest, ADrawnFocusedFieldOwnsTheKeyboard) {
  InputFocus(&field, app, w);
  Draw();
  EXPECT_EQ(WindowFocusedInput(&ctx), &field);
  EXPECT_TRUE(WindowHasFocusedInput(&ctx));
  EXPECT_TRUE(field.focused);  // asking changes nothing
  // Focus handle: the state's own, else the window's focused element while focused here.
  EXPECT_EQ(AnyInputState::From(&field).FocusHandleOf(w, app), field.focusId);
  InputState other;
  EXPECT_EQ(AnyInputState::From(&other).FocusHandleOf(w, app), 0);
}

TEST_F(FocusedInputTest, AFieldRemovedWhileFocusedIsBlurredByTheNextQuery) {
  InputFocus(&field, app, w);
  Draw();
  ASSERT_TRUE(WindowHasFocusedInput(&ctx));
  // Focused again while it is off the screen (a handler focusing a field that is gone): no frame
  // draws it, and the frame's focus upkeep never knew it, so it stays focused.
  EntityGet(app, view)->shown = false;
  Draw();
  InputFocus(&field, app, w);
  Draw();
  EXPECT_TRUE(field.focused);
  EXPECT_EQ(w->focusedInput, &field);
  // The next query sees that the last frame did not draw it.
  EXPECT_FALSE(WindowHasFocusedInput(&ctx));
  EXPECT_FALSE(field.focused);
  EXPECT_EQ(w->focusedInput, nullptr);
  EXPECT_EQ(WindowFocusedInput(&ctx), nullptr);
  // Shown again, it takes focus again like any field.
  EntityGet(app, view)->shown = true;
  Draw();
  InputFocus(&field, app, w);
  EXPECT_TRUE(WindowHasFocusedInput(&ctx));
}

TEST_F(FocusedInputTest, AFieldFocusedInAnotherWindowDoesNotCount) {
  InputFocus(&field, app, w);
  Draw();
  Window* second = TestWindowOpen(app, view.id, 300, 40, 1);
  ASSERT_NE(second, nullptr);
  second->focusedInput = &field;  // a stale record: the field belongs to the first window
  Ctx other{app, second, arena, view.id, 0};
  EXPECT_FALSE(WindowHasFocusedInput(&other));
  EXPECT_EQ(second->focusedInput, nullptr);
}

TEST_F(AnyInputTest, LanguageInitRegistersTheStartUpsTable) {
  App* viaInit = TestAppNew();
  Init(viaInit);
  InputLanguageInit(app);
  EXPECT_EQ(InputLanguageConfigCount(app), 3);
  InputLanguageInit(app);
  EXPECT_EQ(InputLanguageConfigCount(app), 3);  // repeated, the same three
  auto bytes = [](base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); };
  for (const char* name : {"text", "json", "python"}) {
    LanguageConfig a = InputLanguageConfig(app, base::Str(name));
    LanguageConfig b = InputLanguageConfig(viaInit, base::Str(name));
    // One table for both: the same pairs, texts and rules (each registry holds its own copies).
    ASSERT_EQ(a.bracket_count, b.bracket_count) << name;
    for (int i = 0; i < a.bracket_count; i++) {
      EXPECT_EQ(bytes(a.brackets[i].open), bytes(b.brackets[i].open)) << name;
      EXPECT_EQ(bytes(a.brackets[i].close), bytes(b.brackets[i].close)) << name;
    }
    ASSERT_EQ(a.closing_pair_count, b.closing_pair_count) << name;
    for (int i = 0; i < a.closing_pair_count; i++) {
      EXPECT_EQ(bytes(a.closing_pairs[i].open), bytes(b.closing_pairs[i].open)) << name;
      EXPECT_EQ(a.closing_pairs[i].not_in_count, b.closing_pairs[i].not_in_count) << name;
    }
    EXPECT_EQ(a.has_closing_pairs, b.has_closing_pairs) << name;
    EXPECT_EQ(bytes(a.close_before), bytes(b.close_before)) << name;
    EXPECT_EQ(bytes(a.indentation.increase_pattern), bytes(b.indentation.increase_pattern)) << name;
    EXPECT_EQ(bytes(a.indentation.decrease_pattern), bytes(b.indentation.decrease_pattern)) << name;
    EXPECT_EQ(a.has_indentation_rules, b.has_indentation_rules) << name;
  }
  LanguageConfig json = InputLanguageConfig(app, base::Str("json"));
  ASSERT_EQ(json.bracket_count, 2);
  EXPECT_EQ(bytes(json.brackets[0].open), bytes(kJsonBrackets[0].open));
  EXPECT_EQ(bytes(json.brackets[1].close), bytes(kJsonBrackets[1].close));
  ASSERT_EQ(json.closing_pair_count, 3);
  EXPECT_EQ(bytes(json.closing_pairs[2].close), bytes(kJsonPairs[2].close));
  EXPECT_EQ(bytes(InputLanguageConfig(app, base::Str("python")).indentation.increase_pattern), "[\\{\\(\\[:]\\s*$");
  InputLanguageInit(nullptr);  // nothing to register into
  TestAppFree(viaInit);
}

}  // namespace
}  // namespace vorn::component
