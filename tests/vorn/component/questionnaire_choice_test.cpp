// The questionnaire's choice row: circles with a dot for single choice and squares with a check
// for multiple choice, the keycaps of letter and digit shortcuts over the enabled choices, the
// row's border and fill by selection and error in both themes, the disabled look, custom
// indicators and keycaps, children in place of the label, and a click that picks the choice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questionnaire_view.h"
#include "vorn/component/keystroke.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/base_theme.h"

namespace vorn::component {
namespace {

// The indicator, label and keycap columns: the row's last three children.
struct QcColumns {
  El* indicator = nullptr;
  El* label = nullptr;
  El* keycap = nullptr;
};

// Counts from the end, so a child placed before the three columns does not shift them: with four
// children the columns are at indices 1, 2 and 3. A null row or one with fewer than three children
// gives three null pointers, so a caller has to check a column before reading through it.
QcColumns QcColumnsOf(El* row) {
  std::vector<El*> kids;
  for (El* c = row ? row->firstChild : nullptr; c; c = c->next) kids.push_back(c);
  if (kids.size() < 3) return QcColumns{};
  size_t n = kids.size();
  return QcColumns{kids[n - 3], kids[n - 2], kids[n - 1]};
}

// A context on the fixture's window with an arena of its own, for building parts directly.
struct QcCtx {
  Ctx ctx;
  // Every QcCtx makes a fresh arena, so parts built through it do not depend on the window's
  // frames.
  explicit QcCtx(QvWindow& f) : ctx{f.app, f.w, base::ArenaNew(), kNoEntity, 0} {}
  // Elements built through ctx die with this arena. Declare the QcCtx after its QvWindow, as the
  // tests do: locals are destroyed in reverse order, so the arena goes while the window still
  // exists.
  ~QcCtx() { base::ArenaDelete(ctx.arena); }
};

TEST(QuestionnaireChoiceRow, CirclesWithADotForOneSquaresWithACheckForMany) {
  struct Case {
    const char* what;
    bool multiple;
    // 9999 is far above half the box's width of 16, which makes it a circle; 3 only rounds the
    // corners of a square.
    f32 radius;    // of the indicator box
    f32 mark;      // side of what the selected box holds
    u8 mark_kind;  // ElIcon for the check
    u8 role;       // of the row
  } cases[] = {
      {"single choice", false, 9999, 8, ElDiv, RoleRadioButton},
      {"multiple choice", true, 3, 14, ElIcon, RoleCheckBox},
  };
  for (const Case& c : cases) {
    QvWindow f({QvItemOf("q", "Q", 3, c.multiple, false)});
    f.Open();
    // The choice is activated on the state directly, without a click. The elements already built
    // still describe the old state, so a frame has to follow before the parts are looked up.
    f.s->ActivateChoice(S("q"), S("b"), &f.ctx);
    f.Frame();
    const base_theme::Theme& theme = questionnaire::PartTheme(f.app);
    for (const char* id : {"a", "b"}) {
      El* row = f.Part(std::string("choice-q-") + id);
      ASSERT_NE(row, nullptr) << c.what;
      EXPECT_EQ(row->role, c.role) << c.what;
      El* box = QcColumnsOf(row).indicator->firstChild;
      ASSERT_NE(box, nullptr) << c.what;
      EXPECT_FLOAT_EQ(box->style.radius, c.radius) << c.what;
      EXPECT_FLOAT_EQ(box->style.w, 16) << c.what;
      // Only "b" was activated, so "a" in the same frame serves as the unselected case:
      // input-coloured border and no mark.
      const bool selected = id[0] == 'b';
      EXPECT_EQ(box->style.borderColor, selected ? theme.colors.primary : theme.colors.input) << c.what << id;
      if (!selected) {
        EXPECT_EQ(box->firstChild, nullptr) << c.what << ": an empty box";
        continue;
      }
      EXPECT_EQ(box->style.bg.color, theme.colors.primary) << c.what;
      ASSERT_NE(box->firstChild, nullptr) << c.what;
      EXPECT_EQ(box->firstChild->kind, c.mark_kind) << c.what;
      EXPECT_FLOAT_EQ(box->firstChild->style.w, c.mark) << c.what;
      EXPECT_FLOAT_EQ(box->firstChild->style.h, c.mark) << c.what;
    }
  }
}

// The keycap's text of a choice, "" when its column is empty.
std::string QcKeycap(QvWindow& f, const std::string& item, const std::string& choice) {
  // A non-fatal EXPECT is needed here, since gtest's ASSERT macros return without a value and
  // cannot be used in a function that returns a string. A missing row is recorded as a failure and
  // then passes through QcColumnsOf as null columns, giving "".
  El* row = f.Part("choice-" + item + "-" + choice);
  EXPECT_NE(row, nullptr) << choice;
  El* column = QcColumnsOf(row).keycap;
  return column && column->firstChild ? QvTexts(column->firstChild) : std::string();
}

TEST(QuestionnaireChoiceRow, KeycapsNumberTheEnabledChoices) {
  QvWindow f({QvItemOf("letters", "L", 4, false, false), QvItemOf("skip", "S", 4, false, false),
              QvItemOf("digits", "D", 10, true, false)});
  f.s->WithShortcuts(QuestionnaireShortcutMode::Letters);
  // Disabled before the window opens. Keys are dealt out over the enabled choices only, so with b
  // out of a to d, a gets A, c gets B and d gets C.
  f.s->SetChoiceDisabled(S("skip"), S("b"), true, &f.ctx);
  f.Open();
  QcCtx b(f);
  Keystroke c;
  c.key = S("c");
  // The expected text comes from the same formatter that keystrokes use, while the next check pins
  // the literal "A".
  EXPECT_EQ(QcKeycap(f, "letters", "c"), Text(KbdFormatStr(&b.ctx, c)));
  EXPECT_EQ(QcKeycap(f, "letters", "a"), "A");
  El* cap = QcColumnsOf(f.Part("choice-letters-a")).keycap->firstChild;
  ASSERT_NE(cap, nullptr);
  EXPECT_FLOAT_EQ(cap->style.w, 20);
  EXPECT_FLOAT_EQ(cap->style.radius, 6);
  EXPECT_FLOAT_EQ(cap->style.fontSize, 10);
  EXPECT_TRUE(cap->style.flags & StyleMono);

  // Only the current question's rows can be looked up, so each change of question needs a new
  // frame before its keycaps are read.
  f.s->SetCurrentItem(S("skip"), &f.ctx);
  f.Frame();
  EXPECT_EQ(QcKeycap(f, "skip", "b"), "") << "a disabled choice has no key";
  EXPECT_EQ(QcKeycap(f, "skip", "c"), "B");
  EXPECT_EQ(QcKeycap(f, "skip", "d"), "C");

  // The mode is switched on the same state and shows in the next frame. Ten choices run from a to
  // j: i is the ninth and gets 9, and j is left without a key.
  f.s->WithShortcuts(QuestionnaireShortcutMode::Numbers);
  f.s->SetCurrentItem(S("digits"), &f.ctx);
  f.Frame();
  EXPECT_EQ(QcKeycap(f, "digits", "a"), "1");
  EXPECT_EQ(QcKeycap(f, "digits", "i"), "9");
  EXPECT_EQ(QcKeycap(f, "digits", "j"), "") << "the tenth has no digit";
  // QcKeycap returns "" both for an empty column and for a missing one, so the column itself is
  // checked separately.
  ASSERT_NE(QcColumnsOf(f.Part("choice-digits-j")).keycap, nullptr) << "the column stays, empty";
}

TEST(QuestionnaireChoiceRow, BorderAndFillFollowSelectionErrorAndTheme) {
  struct Case {
    const char* what;
    ThemeMode mode;
    bool error;
  } cases[] = {
      {"light", ThemeModeLight, false},
      {"light with an error", ThemeModeLight, true},
      {"dark", ThemeModeDark, false},
      {"dark with an error", ThemeModeDark, true},
  };
  for (const Case& c : cases) {
    QvWindow f({QvItemOf("q", "Q", 3, true, true), QvItemOf("r", "R", 2, false, false)}, c.mode);
    f.Open();
    f.s->ActivateChoice(S("q"), S("a"), &f.ctx);
    if (c.error) f.s->SetExternalError(S("q"), S("Not these"), &f.ctx);
    f.Frame();
    const ColorTokens& t = questionnaire::PartTheme(f.app).colors;
    // The fill of an unselected row depends on the theme: input at 20% opacity in dark, fully
    // transparent in light. An error does not alter it.
    const Rgba resting = c.mode == ThemeModeDark ? RgbaOpacity(t.input, 0.2f) : RgbaTransparent();
    El* on = f.Part("choice-q-a");
    El* off = f.Part("choice-q-b");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    // The error wins over selection for the border, so picked and unpicked rows share the
    // destructive colour. The fill still tells them apart, as the picked row stays muted with or
    // without an error.
    EXPECT_EQ(on->style.borderColor, c.error ? t.destructive : RgbaOpacity(t.primary, 0.4f)) << c.what;
    EXPECT_EQ(off->style.borderColor, c.error ? t.destructive : t.input) << c.what;
    EXPECT_EQ(on->style.bg.color, t.muted) << c.what;
    EXPECT_EQ(off->style.bg.color, resting) << c.what;
    EXPECT_FLOAT_EQ(on->style.border, 1) << c.what;
    EXPECT_EQ(off->StateColors().hoverBg.color, RgbaOpacity(t.muted, 0.5f)) << c.what;
    EXPECT_FLOAT_EQ(off->style.minH, 44) << c.what;
    EXPECT_FLOAT_EQ(off->style.padL, 12) << c.what;
    EXPECT_FLOAT_EQ(off->style.padT, 10) << c.what;
    EXPECT_FLOAT_EQ(off->style.radius, 8) << c.what;
  }
}

TEST(QuestionnaireChoiceRow, ADisabledChoiceIsFadedAndTakesNoHover) {
  QvWindow f({QvItemOf("q", "Q", 3, false, false)});
  f.s->SetChoiceDisabled(S("q"), S("b"), true, &f.ctx);
  f.Open();
  El* disabled = f.Part("choice-q-b");
  ASSERT_NE(disabled, nullptr);
  EXPECT_FLOAT_EQ(disabled->style.opacity, 0.5f);
  // The hover fill is absent as a flag, not merely set to the resting colour.
  EXPECT_FALSE(disabled->style.flags & StyleHasHoverBg);
  EXPECT_FLOAT_EQ(f.Part("choice-q-a")->style.opacity, 1);
  // A click on it changes nothing; a click on an enabled one picks it.
  f.Click("choice-q-b");
  QuestionnaireAnswer answer;
  // The answer is read from the state and not from the row, so this shows that the click left no
  // choice behind. The same variable is filled again after the second click.
  f.s->Answer(S("q"), base::GetTempArena(), &answer);
  EXPECT_EQ(answer.choice_count, 0);
  f.Click("choice-q-c");
  f.s->Answer(S("q"), base::GetTempArena(), &answer);
  ASSERT_EQ(answer.choice_count, 1);
  EXPECT_EQ(Text(answer.choices[0]), "c");
}

// Returning null empties the column but does not remove it, so the label and keycap keep their
// places among the last three children.
El* QcNoIndicator(Ctx*, const QuestionnaireChoiceState*) { return nullptr; }
// The text element has to come from the arena of the context passed in, so that it lives as long
// as the row around it. Here x is never picked, so the cap reads "-".
El* QcStarCap(Ctx* ctx, const QuestionnaireChoiceState* choice) {
  return TextEl(ctx->arena, choice->selected ? S("*") : S("-"));
}

TEST(QuestionnaireChoiceRow, RenderersAndChildrenReplaceTheDefaults) {
  QvWindow f({QvItemOf("q", "Q", 2, false, false).WithChoice(QvChoice::New("x", "Labelled").WithDescription("Said"))});
  f.Open();
  QcCtx b(f);
  Style wide;
  wide.w = 33;
  El* row = QuestionnaireChoice::New(&b.ctx, f.q, S("q"), S("x"))
                ->RenderIndicator(&QcNoIndicator)
                ->RenderShortcut(&QcStarCap)
                ->ContentStyle(wide, StyleField::W)
                ->IntoEl();
  ASSERT_NE(row, nullptr);
  QcColumns cols = QcColumnsOf(row);
  ASSERT_NE(cols.indicator, nullptr);
  EXPECT_EQ(cols.indicator->firstChild, nullptr) << "an empty indicator column";
  // QvTexts joins the texts it finds with "|": the label first, then the description.
  EXPECT_EQ(QvTexts(cols.label), "Labelled|Said");
  EXPECT_EQ(QvTexts(cols.keycap), "-");
  ASSERT_NE(cols.label->StyleStates(), nullptr);

  El* own = TextEl(b.ctx.arena, S("Mine"));
  // A child takes the place of the whole label column's content, so "Said" disappears along with
  // "Labelled".
  El* replaced = QuestionnaireChoice::New(&b.ctx, f.q, S("q"), S("x"))->Child(own)->IntoEl();
  EXPECT_EQ(QvTexts(QcColumnsOf(replaced).label), "Mine") << "no label, no description";
  // Not the current question, or no such choice: nothing.
  EXPECT_EQ(QuestionnaireChoice::New(&b.ctx, f.q, S("q"), S("zz"))->IntoEl(), nullptr);
  EXPECT_EQ(QuestionnaireChoice::New(&b.ctx, f.q, S("nope"), S("a"))->IntoEl(), nullptr);
}

TEST(QuestionnaireChoiceRow, ADescriptionPartHoldsCallerTextInTheSecondaryStyle) {
  QvWindow f({QvItemOf("q", "Q", 2, false, false)});
  f.Open();
  QcCtx b(f);
  El* text = TextEl(b.ctx.arena, S("Extra"));
  El* d = QuestionnaireChoiceDescription::New(&b.ctx)->Child(text)->IntoEl();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(QvTexts(d), "Extra");
  EXPECT_EQ(d->style.fg, questionnaire::PartTheme(f.app).colors.muted_foreground);
  EXPECT_FLOAT_EQ(d->style.fontSize, 14);
  // The size sets the font even without a child: 16 for large against the default 14 above.
  El* large = QuestionnaireChoiceDescription::New(&b.ctx)->WithSize(UiSize::Large())->IntoEl();
  EXPECT_FLOAT_EQ(large->style.fontSize, 16);
}

}  // namespace
}  // namespace vorn::component
