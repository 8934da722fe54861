// A questionnaire's choice controls and keys in a headless window: radios for single choice and
// checkboxes for multiple, positions among enabled choices, Enter on a choice, the questionnaire's
// arrow, Enter and letter keys, an item of 70,000 choices whose click on choice 65,536 picks exactly
// that one, and both kinds of item painted under test state styles into a PNG.

#include "vorn/headless_components/questionnaire_controls.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_pixels.h"
#include "questionnaire_fixture.h"
#include "vorn/paint/paint_artifacts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"

namespace vorn {
namespace {

using Choice = QuestionnaireChoiceDefinition;
using Item = QuestionnaireItemDefinition;
using EK = QuestionnaireEventKind;

// Four choices with "b" disabled, so index and position differ: "a", "c" and "d" have indexes 0, 2
// and 3 but positions 1, 2 and 3. Only "a" has a description.
Item Abcd(const char* id, bool multiple) {
  return Item::New(id, id)
      .WithChoice(Choice::New("a", "Apple").WithDescription("Red or green"))
      .WithChoice(Choice::New("b", "Banana").WithDisabled(true))
      .WithChoice(Choice::New("c", "Cherry"))
      .WithChoice(Choice::New("d", "Date"))
      .WithMultiple(multiple);
}

// A context with the fixture's window and an arena of its own, for building controls directly.
struct BuildCtx {
  // Declared before ctx and released in the destructor, so controls built through ctx must not be
  // used once the BuildCtx is gone.
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  explicit BuildCtx(QuestionnaireFixture& f) {
    ctx.app = f.app;
    // Copied at construction, so the fixture has to be opened before a BuildCtx is made from it.
    ctx.window = f.w;
    ctx.arena = arena;
  }
  ~BuildCtx() { base::ArenaDelete(arena); }
};

TEST(QuestionnaireChoiceControl, RadiosForSingleChoiceCheckboxesForMultiple) {
  QuestionnaireFixture f({Abcd("one", false), Abcd("many", true)});
  f.Open();
  BuildCtx b(f);
  // The disabled "b" is the odd row of each kind: position and size are 0, it has no click handler
  // and it lacks the focus handle. The sizes of 3 count enabled choices only, which is why "c" is
  // second and "d" third.
  struct Case {
    const char* item;
    const char* choice;
    bool radio;
    u8 role;
    int position, size;
    bool clickable;
  } cases[] = {
      {"one", "a", true, RoleRadioButton, 1, 3, true}, {"one", "b", true, RoleRadioButton, 0, 0, false},
      {"one", "c", true, RoleRadioButton, 2, 3, true}, {"one", "d", true, RoleRadioButton, 3, 3, true},
      {"many", "a", false, RoleCheckBox, 1, 3, true},  {"many", "b", false, RoleCheckBox, 0, 0, false},
      {"many", "d", false, RoleCheckBox, 3, 3, true},
  };
  for (const Case& c : cases) {
    QuestionnaireChoiceControl ctl;
    ASSERT_TRUE(QuestionnaireChoiceControl::New(&b.ctx, f.q, c.item, c.choice, "ctl", &ctl)) << c.item << c.choice;
    EXPECT_EQ(ctl.is_radio, c.radio);
    EXPECT_EQ(ctl.el->role, c.role);
    EXPECT_EQ(ctl.el->Aria().ariaPositionInSet, c.position) << c.item << c.choice;
    EXPECT_EQ(ctl.el->Aria().ariaSizeOfSet, c.size) << c.item << c.choice;
    EXPECT_EQ(!ctl.el->Events().onClick.Empty(), c.clickable) << c.item << c.choice;
    // Compared with the flag and not just expected true, so a disabled choice that carried its
    // focus handle would fail as well.
    EXPECT_EQ(ctl.el->style.focusId == f.ChoiceHandle(c.item, c.choice), c.clickable) << c.item << c.choice;
    EXPECT_EQ(Text(ctl.el->Aria().ariaLabel), Text(f.s->ChoiceDefinition(c.item, c.choice)->label));
  }
  QuestionnaireChoiceControl ctl;
  ASSERT_TRUE(QuestionnaireChoiceControl::New(&b.ctx, f.q, "one", "a", "ctl", &ctl));
  EXPECT_EQ(Text(ctl.el->Aria().ariaDescription), "Red or green");
  EXPECT_FALSE(QuestionnaireChoiceControl::New(&b.ctx, f.q, "one", "zz", "ctl", &ctl));
  EXPECT_FALSE(QuestionnaireChoiceControl::New(&b.ctx, f.q, "zz", "a", "ctl", &ctl));
  // A checked radio still takes the click: picking it again confirms the item.
  f.s->ActivateChoice("one", "c", &f.ctx);
  ASSERT_TRUE(QuestionnaireChoiceControl::New(&b.ctx, f.q, "one", "c", "ctl", &ctl));
  EXPECT_EQ(ctl.el->ariaToggled, 2);
  EXPECT_FALSE(ctl.el->Events().onClick.Empty());
  // Building a control for a dropped questionnaire must fail with false, since the handle no
  // longer leads to any state to read.
  EntityDrop(f.app, f.q.id);
  EXPECT_FALSE(QuestionnaireChoiceControl::New(&b.ctx, f.q, "one", "a", "ctl", &ctl));
}

TEST(QuestionnaireChoiceControl, AClickOnADisabledChoiceDoesNothing) {
  QuestionnaireFixture f({Abcd("one", false), Abcd("many", true)});
  Window* w = f.Open();
  TestSimulateClick(w, f.Centre("one/b"), Modifiers{});
  TestSimulateClick(w, f.Centre("many/b"), Modifiers{});
  EXPECT_EQ(AnswerOf(f.s, "one"), "");
  EXPECT_EQ(AnswerOf(f.s, "many"), "");
  TestSimulateClick(w, f.Centre("many/c"), Modifiers{});
  EXPECT_EQ(AnswerOf(f.s, "many"), "c");
  // One condition on purpose: && stops at the size check, so events[0] isn't read when nothing was
  // recorded. The size also shows that the two clicks on disabled choices emitted nothing.
  EXPECT_TRUE(f.Rec()->events.size() == 1u && f.Rec()->events[0].item == "many");
}

TEST(QuestionnaireKeys, EnterOnTheSelectedChoiceMovesOnAndOnAnotherIsPassedOn) {
  QuestionnaireFixture f({Abcd("q1", false), Abcd("q2", false)});
  Window* w = f.Open();
  base::Str cherry[] = {"c"};
  // Selects "c" from outside, which schedules no confirm, so any later move to q2 is the work of
  // Enter.
  f.s->SetAnswer("q1", QuestionnaireAnswer{}.WithChoices(base::GetTempArena(), cherry, 1), &f.ctx);
  f.s->FocusChoice("q1", "a", &f.ctx);
  TestSettle(w);
  // The focus is on "a" while "c" is selected. Enter confirms only when the focused choice is the
  // selected one, so q1 stays current.
  PressKeystroke(w, "enter");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  f.s->FocusChoice("q1", "c", &f.ctx);
  TestSettle(w);
  EXPECT_TRUE(PressKeystroke(w, "enter"));
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
}

TEST(QuestionnaireKeys, EnterOnAChoiceActsOnlyPlainAndOnTheSelectedChoice) {
  struct Case {
    const char* what;
    const char* choice;
    bool repeat, shift;
    bool handled;
  } cases[] = {
      {"the selected choice", "c", false, false, true},
      {"another choice", "a", false, false, false},
      {"an auto-repeated Enter", "c", true, false, false},
      {"Shift with it", "c", false, true, false},
  };
  for (const Case& c : cases) {
    QuestionnaireFixture f({Abcd("q1", false), Abcd("q2", false)});
    f.Open();
    f.s->ActivateChoice("q1", "c", &f.ctx);
    KeyEvent e;
    e.key = 13;
    e.down = true;
    e.repeat = c.repeat;
    e.shift = c.shift;
    int k = f.s->FindItem("q1");
    // Calls the choice's key handler directly, without focus or window dispatch in between. Item
    // and choice reach it as indexes packed into one argument, so they are looked up by id first.
    ChoiceConfirmKey(f.s, &f.ctx, &e, QuestionnaireChoiceArg(k, f.s->FindChoice(k, c.choice)));
    // A handler reports that it took the key by clearing propagate. An event left propagating goes
    // on to whoever handles keys next.
    EXPECT_EQ(!e.propagate, c.handled) << c.what;
    EXPECT_EQ(Text(f.s->CurrentItem()), c.handled ? "q2" : "q1") << c.what;
  }
}

TEST(QuestionnaireKeys, ModifiedEnterAndTheRightArrow) {
  struct Case {
    const char* what;
    const char* key;
    bool answered;
    const char* after;
  } cases[] = {
      {"ctrl-enter confirms from the item", "ctrl-enter", true, "q2"},
      {"ctrl-enter on an empty item only marks it", "ctrl-enter", false, "q1"},
      {"shift-enter is not ours", "shift-enter", true, "q1"},
      {"right on an unanswered item is not handled", "right", false, "q1"},
      {"right on an answered item moves on", "right", true, "q2"},
      {"left on the first item stays", "left", true, "q1"},
  };
  for (const Case& c : cases) {
    // Multiple-choice items, so answering q1 starts no delayed confirm. Any move seen below comes
    // from the key alone.
    QuestionnaireFixture f({Abcd("q1", true), Abcd("q2", true)});
    Window* w = f.Open();
    if (c.answered) f.s->ActivateChoice("q1", "d", &f.ctx);
    f.s->FocusCurrentItem(&f.ctx);
    TestSettle(w);
    PressKeystroke(w, c.key);
    EXPECT_EQ(Text(f.s->CurrentItem()), c.after) << c.what;
  }
  // The handler itself says whether it took the key.
  QuestionnaireFixture f({Abcd("q1", true), Abcd("q2", true)});
  f.Open();
  f.s->FocusCurrentItem(&f.ctx);
  KeyEvent right;
  right.key = 39;
  right.down = true;
  QuestionnaireHandleKeyDown(f.q, &right, &f.ctx);
  EXPECT_TRUE(right.propagate);
  f.s->ActivateChoice("q1", "a", &f.ctx);
  // Copied before the handled call below, while propagate is still true. A copy made afterwards
  // would start out as handled, and the check on the repeated key would mean nothing.
  KeyEvent repeated = right;
  repeated.repeat = true;
  QuestionnaireHandleKeyDown(f.q, &repeated, &f.ctx);
  EXPECT_TRUE(repeated.propagate);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  // The same event as in the first call, now with an answer present: the right arrow is taken only
  // when the item is answered.
  QuestionnaireHandleKeyDown(f.q, &right, &f.ctx);
  EXPECT_FALSE(right.propagate);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
}

TEST(QuestionnaireKeys, UpAndDownInTheFieldStayWithTypedText) {
  struct Case {
    const char* what;
    const char* text;
    int key;
    bool handled;
    const char* answer;
  } cases[] = {
      {"up from an empty field picks the last enabled choice", "", 38, true, "d"},
      {"down from an empty field wraps to the first", "", 40, true, "a"},
      {"up with text stays in the field", "note", 38, false, "|note"},
      {"down with text stays in the field", "note", 40, false, "|note"},
  };
  // The field acts as a stop after the last choice: from an empty field, up goes to "d" and down
  // wraps round to "a". With text in it both keys are passed on, so the typed note isn't replaced
  // by a pick.
  for (const Case& c : cases) {
    InputState field;
    QuestionnaireFixture f({Abcd("q", false).WithInput(QuestionnaireInputDefinition::New(&field, "Other"))});
    f.Open();
    if (c.text[0]) f.s->SetInputValue("q", c.text, &f.ctx);
    f.s->FocusInput("q", &f.ctx);
    KeyEvent e;
    e.key = c.key;
    e.down = true;
    QuestionnaireHandleKeyDown(f.q, &e, &f.ctx);
    EXPECT_EQ(!e.propagate, c.handled) << c.what;
    EXPECT_EQ(AnswerOf(f.s, "q"), c.answer) << c.what;
  }
}

TEST(QuestionnaireKeys, ALetterPicksItsChoiceAndSchedulesTheConfirm) {
  QuestionnaireFixture f({Abcd("q1", false), Abcd("q2", false)});
  f.s->WithShortcuts(QuestionnaireShortcutMode::Letters);
  Window* w = f.Open();
  f.s->FocusCurrentItem(&f.ctx);
  TestSettle(w);
  // Letters are dealt out to enabled choices only: A is Apple, B Cherry and C Date. A letter acts
  // like a click, with focus on the choice and the 150 ms confirm.
  PressKeystroke(w, "b");  // B is Cherry: Banana is disabled
  EXPECT_EQ(AnswerOf(f.s, "q1"), "c");
  EXPECT_EQ(w->focusedId, f.ChoiceHandle("q1", "c"));
  EXPECT_TRUE(f.s->confirm_pending);
  TestAdvanceClock(f.app, 150);
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  PressKeystroke(w, "x");  // no such shortcut
  EXPECT_EQ(AnswerOf(f.s, "q2"), "");
}

TEST(QuestionnaireKeys, ArrowsOnAFocusedRadioMoveTheSelection) {
  QuestionnaireFixture f({Abcd("q1", false), Abcd("q2", false)});
  Window* w = f.Open();
  f.s->ActivateChoice("q1", "a", &f.ctx);
  f.s->FocusChoice("q1", "a", &f.ctx);
  TestSettle(w);
  PressKeystroke(w, "down");
  EXPECT_EQ(AnswerOf(f.s, "q1"), "c");  // over the disabled Banana
  // With a radio focused, left and right move the selection within the item. The same right arrow
  // pressed on the item itself would go on to the next question.
  PressKeystroke(w, "right");
  EXPECT_EQ(AnswerOf(f.s, "q1"), "d");
  PressKeystroke(w, "left");
  EXPECT_EQ(AnswerOf(f.s, "q1"), "c");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  // Selecting by arrow schedules no confirm. If it did, pausing on a choice for 150 ms while
  // stepping through the list would leave the question.
  EXPECT_FALSE(f.s->confirm_pending);
}

// --- An item of 70,000 choices ---

TEST(QuestionnaireChoiceControl, AClickOnChoice65536PicksExactlyThatChoice) {
  // More than 65,536, so that a choice index no longer fits into 16 bits.
  constexpr int kChoices = 70000;
  std::vector<std::string> ids;
  ids.reserve(kChoices);
  for (int i = 0; i < kChoices; i++) ids.push_back("c" + std::to_string(i));
  std::vector<Choice> choices;
  choices.reserve(kChoices);
  // The Str only points at the characters in ids, so all strings are in place before the first
  // choice is made, and ids stays untouched until the fixture has been built.
  for (const std::string& id : ids) choices.push_back(Choice::New(base::Str(id.data(), int(id.size())), "choice"));
  // A second item: item 1 with choice 0 is what item 0's choice 65,536 would alias as 16-bit halves.
  std::vector<Item> items = {Item::New("big", "Big").WithChoices(choices.data(), kChoices),
                             Item::New("small", "Small").WithChoice(Choice::New("s0", "S0"))};
  QuestionnaireFixture f(items);
  ids.clear();                                // the state has its own copies
  // Has to be set before Open, which builds the controls. With 16-bit halves, item 0 with choice
  // 65,536 and item 1 with choice 0 would both pack to 65,536, so a click on the first could
  // answer "small". 65,535 is the last index that would still fit.
  f.only = {{0, 65535}, {0, 65536}, {1, 0}};  // three controls, not 70,000, in the window
  Window* w = f.Open();
  TestSimulateClick(w, f.Centre("big/c65536"), Modifiers{});
  EXPECT_EQ(AnswerOf(f.s, "big"), "c65536");
  EXPECT_EQ(AnswerOf(f.s, "small"), "");
  EXPECT_EQ(w->focusedId, f.ChoiceHandle("big", "c65536"));
  const QuestionnaireChoiceControl& ctl = f.View()->built["big/c65536"];
  // Positions start at 1, so index 65,536 is announced as 65,537. Position and size count all the
  // item's choices, though only two of them have controls in the window.
  EXPECT_EQ(ctl.el->Aria().ariaPositionInSet, 65537);
  EXPECT_EQ(ctl.el->Aria().ariaSizeOfSet, kChoices);
}

// --- Painted ---

constexpr u32 kCheckedRadio = 0x2060d0, kDisabledBox = 0xb0b0b0, kCheckedBox = 0x20a040, kDisabledRadio = 0xd08020;

TEST(QuestionnaireChoiceControl, BothKindsPaintUnderTheirStateStyles) {
  QuestionnaireFixture f({Abcd("one", false), Abcd("many", true)});
  // Four distinct colours, one for each kind and state, so a radio painted with a checkbox style
  // or a swapped state shows up as a wrong pixel.
  RadioStyles radio;
  radio.Checked(FillStateStyle(kCheckedRadio)).Disabled(FillStateStyle(kDisabledRadio));
  CheckboxStyles box;
  box.Checked(FillStateStyle(kCheckedBox)).Disabled(FillStateStyle(kDisabledBox));
  constexpr int kW = 200, kH = 80;
  Window* w = f.Open(kW, kH);
  QuestionnaireView* v = f.View();
  // The view takes pointers, so both style objects must live until the frame is drawn. They are
  // set after Open, and the TestSettle below brings the new styles and answers into the view.
  v->radio_styles = &radio;
  v->checkbox_styles = &box;
  f.s->ActivateChoice("one", "c", &f.ctx);
  f.s->ActivateChoice("many", "d", &f.ctx);
  TestSettle(w);
  cairo_surface_t* frame = DrawWindowFrame(w, kW, kH);
  auto at = [&](const char* key) {
    base::PointF p = f.Centre(key);
    // Samples the middle of the control, where a state style's fill shows; the fractional centre
    // is cut down to a whole pixel.
    return FramePixel(frame, int(p.x), int(p.y));
  };
  EXPECT_TRUE(PixelNear(at("one/c"), kCheckedRadio)) << std::hex << at("one/c");
  EXPECT_TRUE(PixelNear(at("one/b"), kDisabledRadio)) << std::hex << at("one/b");
  EXPECT_TRUE(PixelNear(at("many/b"), kDisabledBox)) << std::hex << at("many/b");
  EXPECT_TRUE(PixelNear(at("many/d"), kCheckedBox)) << std::hex << at("many/d");
  EXPECT_FALSE(PixelNear(at("one/a"), kCheckedRadio));  // an unchecked radio keeps no fill
  EXPECT_FALSE(PixelNear(at("many/a"), kCheckedBox));
  // Written whether or not the pixel checks passed: they are EXPECTs, so a failing run still
  // leaves the picture and reaches the destroy below, which frees the surface.
  EXPECT_EQ(cairo_surface_write_to_png(frame, ArtefactPath("QuestionnaireChoices.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(frame);
}

}  // namespace
}  // namespace vorn
