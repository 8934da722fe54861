// The styled questionnaire's shared records and small parts: the metrics table of every size, the
// application table of published sizes (parts follow the root from the next frame; the 129th
// questionnaire empties it), element ids, the progress line, title and description, the item
// frame, the choice list's accessibility, the free-text field, and only the current question
// showing after Next.

#include "vorn/component/questionnaire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questionnaire_view.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/base_theme.h"

namespace vorn::component {
namespace {

using questionnaire::Metrics;
using questionnaire::QuestionnaireMetrics;

// --- Metrics ---

TEST(QuestionnaireMetricsTable, EveryPresetWithTheDefaultTokensAndAnExplicitSize) {
  // The null App and the real one have to give the same table, so the metrics need neither an
  // application nor a theme set by the caller.
  App* app = TestAppNew();
  struct Case {
    const char* what;
    UiSize size;
    // Expected values by metric index, so each row follows the order of the constants that index
    // QuestionnaireMetrics; a new or moved constant shifts every row. The row for 20 points is
    // medium times 20 / 16: 44 becomes 55 and 10 becomes 12.5. Indices 8 and 14 do not scale and
    // keep medium's 8 and 6.
    f32 want[15];
  } cases[] = {
      {"xsmall", UiSize::XSmall(), {8, 8, 4, 6, 2, 8, 4, 28, 6, 12, 5, 10, 16, 8, 3}},
      {"small", UiSize::Small(), {12, 12, 6, 8, 2, 10, 8, 36, 8, 14, 6, 12, 18, 9, 6}},
      {"medium", UiSize::Medium(), {16, 16, 8, 10, 2, 12, 10, 44, 8, 16, 8, 14, 20, 10, 6}},
      {"large", UiSize::Large(), {24, 24, 10, 12, 4, 16, 12, 48, 12, 18, 10, 16, 24, 12, 8}},
      {"20 points", UiSize::Points(20), {20, 20, 10, 12.5f, 2.5f, 15, 12.5f, 55, 8, 20, 10, 17.5f, 25, 12.5f, 6}},
      {"an unknown preset reads as medium", UiSize{9, 0}, {16, 16, 8, 10, 2, 12, 10, 44, 8, 16, 8, 14, 20, 10, 6}},
  };
  for (const Case& c : cases) {
    // Without the global and with it created at its defaults, the same table.
    for (App* a : {static_cast<App*>(nullptr), app}) {
      QuestionnaireMetrics m = Metrics(c.size, a);
      for (int i = 0; i < 15; i++) EXPECT_FLOAT_EQ(m[i], c.want[i]) << c.what << " metric " << i;
    }
    // Runs after the inner loop, so the first case reads app before this call and the later cases
    // read it afterwards. The call must leave the tokens at their defaults, or the rows from
    // "small" on would no longer match.
    base_theme::Theme::GlobalMut(app);
  }
  TestAppFree(app);
}

TEST(QuestionnaireMetricsTable, FollowsTheBaseThemesTokens) {
  // Only three tokens are changed; the others keep the defaults behind the table above. That is
  // why ChoiceMinHeight comes to 52: the untouched md of 12 plus the new xxl of 40, where the
  // default row has 12 + 32 = 44.
  App* app = TestAppNew();
  base_theme::Theme theme;
  theme.spacing.lg = 20;
  theme.spacing.xxl = 40;
  theme.radius.lg = 5;
  BaseThemeSet(app, theme);
  QuestionnaireMetrics m = Metrics(UiSize::Medium(), app);
  EXPECT_FLOAT_EQ(m[questionnaire::RootGap], 20);
  EXPECT_FLOAT_EQ(m[questionnaire::ChoiceMinHeight], 52);  // md + xxl
  EXPECT_FLOAT_EQ(m[questionnaire::ChoiceRadius], 5);
  EXPECT_FLOAT_EQ(Metrics(UiSize::Points(10), app)[questionnaire::ChoiceRadius], 5);  // radius lg at any size
  TestAppFree(app);
}

// --- Sizes ---

TEST(QuestionnaireSizeTable, ChoicesFollowTheRootFromTheNextFrame) {
  QvWindow f({QvItemOf("q1", "First", 3, false, true)});
  // The size must be in the view before Open(), because opening already draws the first frame and
  // the view passes the size on only while it renders.
  f.View()->root_size_set = true;
  f.View()->root_size = UiSize::XSmall();
  f.Open();
  // The first frame built the choice before the root published its size.
  EXPECT_FLOAT_EQ(f.Root()->style.gapY, 8);
  ASSERT_NE(f.Part("choice-q1-a"), nullptr);
  // 44 is medium's minimum height. The view turns the choices into elements before it calls
  // IntoEl() on the root, so in this frame they find no published size and fall back to medium,
  // while the root's own gap is already that of xsmall.
  EXPECT_FLOAT_EQ(f.Part("choice-q1-a")->style.minH, 44);
  // Frame() sets the redraw flag itself, so this shows that the next build reads the published
  // size, not that publishing asks for a frame.
  f.Frame();
  EXPECT_FLOAT_EQ(f.Part("choice-q1-a")->style.minH, 28);
  EXPECT_FLOAT_EQ(f.Part("choices-q1")->style.gapY, 4);
  // The laid-out row is as tall as its minimum: one line of 16 and 4 + 4 of padding are less.
  EXPECT_FLOAT_EQ(f.Part("choice-q1-a")->bounds.h, 28);
}

TEST(QuestionnaireSizeTable, RepublishingReplacesAndThe129thEmptiesTheTable) {
  App* app = TestAppNew();
  // One state more than the table holds: 0 to 127 fill it and 128 overflows it. All are made from
  // the same one-item schema, as only their identities matter here.
  std::vector<Entity<QuestionnaireState>> states;
  const QvItem item = QvItemOf("q", "Q", 2, false, false);
  for (int i = 0; i < 129; i++) {
    Entity<QuestionnaireState> e{kNoEntity};
    QuestionnaireStateNew(app, &item, 1, &e);
    states.push_back(e);
  }
  // The part names a state but sets no size of its own, so resolving it has to go through the
  // table.
  QuestionnairePart part;
  part.state = states[0];
  for (int i = 0; i < 128; i++) ASSERT_NE(QuestionnairePublishSize(app, states[size_t(i)], UiSize::XSmall()), nullptr);
  QuestionnairePublishSize(app, states[0], UiSize::Large());  // the same questionnaire again: replaced
  QuestionnaireSizes* table = AppGlobalGet<QuestionnaireSizes>(app);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->entries.Size(), 128);
  // The kinds count up with the presets: 1 is xsmall, 2 small, 3 medium and 4 large. Getting 4
  // with the count still at 128 shows that the second publish overwrote the xsmall entry of
  // states[0] instead of adding one, which would have emptied the full table.
  EXPECT_EQ(QuestionnaireResolveSize(app, part).kind, 4);

  // states[128] is new and the table is full, so all 128 entries go before this one is stored. A
  // questionnaire dropped this way resolves to medium until its size is published again. The table
  // pointer fetched earlier stays in use below, as the global is emptied in place.
  QuestionnaireSizeEntry* last = QuestionnairePublishSize(app, states[128], UiSize::Small());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(table->entries.Size(), 1);
  // An entry is matched by the whole entity word, whereas the element ids are built from the index
  // alone.
  EXPECT_EQ(last->state, states[128].id.Word());
  EXPECT_EQ(QuestionnaireResolveSize(app, part).kind, 3) << "dropped: medium";
  // A size set on the part comes before both the table and the medium fallback; the state is still
  // absent from the table at this point.
  part.size_set = true;
  part.size = UiSize::XSmall();
  EXPECT_EQ(QuestionnaireResolveSize(app, part).kind, 1) << "its own size";
  QuestionnairePart newest;
  newest.state = states[128];
  EXPECT_EQ(QuestionnaireResolveSize(app, newest).kind, 2);
  TestAppFree(app);
}

// --- Ids, progress, title and description ---

TEST(QuestionnaireParts, ElementIdsNameTheStateAndThePart) {
  // Declared before the window so that it is destroyed after it: the window's destructor may still
  // have to blur this field.
  InputState field;
  QvWindow f({QvItemOf("q1", "First", 2, false, false).WithInput(QuestionnaireInputDefinition::New(&field, "Other")),
              QvItemOf("q2", "Second", 2, false, false)});
  f.Open();
  // The entity's index is part of every id, so two questionnaires in one window do not share
  // element ids.
  const std::string prefix = "questionnaire-" + std::to_string(f.q.id.index) + "-";
  for (const char* part : {"root", "progress", "item-q1", "choices-q1", "choice-q1-a", "choice-q1-b", "input-q1",
                           "actions", "Skip", "Next"}) {
    EXPECT_NE(ComponentFindId(f.Root(), (prefix + part).c_str()), nullptr) << part;
  }
  EXPECT_TRUE(ComponentIdIs(f.Root(), (prefix + "root").c_str()));
  EXPECT_EQ(f.Root()->role, RoleForm);
  EXPECT_EQ(f.Root()->style.focusId, f.s->focus_handle);
  // f.ctx gets only an application and a window, never an arena, so the id is allocated for the
  // caller, who has to free it. Text() is compared first, while the string is still alive.
  base::Str id = questionnaire::ElementId(&f.ctx, f.q, S("item-x"));
  EXPECT_EQ(Text(id), prefix + "item-x");
  base::StrFree(id);  // no frame arena: a heap copy
}

TEST(QuestionnaireParts, ProgressCountsTheVisibleItems) {
  struct Case {
    const char* what;
    // Counts disabled items too, unlike the number shown. With q2 disabled the visible items are
    // q1, q3, q4 and q5, so index 3 is q4 and reads "Question 3 of 4".
    int current;  // index into the items; -1 none
    const char* text;
    int value;
  } cases[] = {
      {"the third visible item of four", 3, "Question 3 of 4", 3},
      {"the first", 0, "Question 1 of 4", 1},
      {"no current item", -1, "Question 0 of 4", 0},
  };
  for (const Case& c : cases) {
    QvWindow f({QvItemOf("q1", "1", 2, false, false), QvItemOf("q2", "2", 2, false, false).WithDisabled(true),
                QvItemOf("q3", "3", 2, false, false), QvItemOf("q4", "4", 2, false, false),
                QvItemOf("q5", "5", 2, false, false)});
    // Written straight into the state before the first frame, which also allows -1, a state with
    // no current question.
    f.s->current = c.current;
    f.Open();
    El* progress = f.Part("progress");
    ASSERT_NE(progress, nullptr) << c.what;
    EXPECT_EQ(QvTexts(progress), c.text) << c.what;
    EXPECT_EQ(progress->role, RoleProgressIndicator) << c.what;
    EXPECT_EQ(Std(progress->Aria().ariaLabel), c.text) << c.what;
    EXPECT_FLOAT_EQ(progress->Aria().ariaNumericValue, f32(c.value)) << c.what;
    // The maximum is the number of visible items, 4 of the 5, and it stays 4 when no item is
    // current and the value is 0.
    EXPECT_FLOAT_EQ(progress->Aria().ariaMaxNumericValue, 4) << c.what;
  }
}

TEST(QuestionnaireParts, TitleAndDescriptionTextsMarginsAndChildren) {
  QvWindow f({QvItemOf("plain", "Plain title", 2, false, false),
              QvItemOf("described", "Described", 2, false, false).WithDescription("Some words"),
              QvItemOf("blank", "", 2, false, false)});
  f.Open();
  // The parts are built by hand, outside a frame, so they need an arena of their own. Every
  // element made with this ctx lives until the arena is deleted at the end, and none may be used
  // after that.
  Ctx ctx{f.app, f.w, base::ArenaNew(), kNoEntity, 0};
  const base_theme::Theme& theme = questionnaire::PartTheme(f.app);

  El* plain = QuestionnaireTitle::New(&ctx, f.q, S("plain"))->IntoEl();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(QvTexts(plain), "Plain title");
  EXPECT_FLOAT_EQ(plain->style.marginB, 16) << "no description: the item gap below";
  EXPECT_EQ(plain->style.weight, 500);
  EXPECT_FLOAT_EQ(plain->style.fontSize, 18);  // lg at a rem of 16
  // The line height is stored as a ratio of the font size: 28 / 18, about 1.56.
  EXPECT_FLOAT_EQ(plain->style.lineHeight, 28.0f / 18);
  EXPECT_EQ(plain->style.fg, theme.colors.foreground);

  El* described = QuestionnaireTitle::New(&ctx, f.q, S("described"))->IntoEl();
  ASSERT_NE(described, nullptr);
  // With a description to follow, the title leaves out its bottom margin; otherwise the item gap
  // would separate the two.
  EXPECT_FLOAT_EQ(described->style.marginB, 0);
  El* description = QuestionnaireDescription::New(&ctx, f.q, S("described"))->IntoEl();
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(QvTexts(description), "Some words");
  EXPECT_EQ(description->style.fg, theme.colors.muted_foreground);
  EXPECT_FLOAT_EQ(description->style.fontSize, 14);

  // Empty texts: nothing, unless children stand in for them.
  EXPECT_EQ(QuestionnaireTitle::New(&ctx, f.q, S("blank"))->IntoEl(), nullptr);
  EXPECT_EQ(QuestionnaireDescription::New(&ctx, f.q, S("plain"))->IntoEl(), nullptr);
  El* own = TextEl(ctx.arena, S("Custom heading"));
  El* replaced = QuestionnaireTitle::New(&ctx, f.q, S("blank"))->Child(own)->IntoEl();
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(QvTexts(replaced), "Custom heading");
  EXPECT_EQ(QvTexts(QuestionnaireTitle::New(&ctx, f.q, S("plain"))->Child(TextEl(ctx.arena, S("Mine")))->IntoEl()),
            "Mine")
      << "children replace the title";
  // An id that no item has gives a null element, not a crash, so callers can pass the result on to
  // Child(), which ignores null.
  EXPECT_EQ(QuestionnaireTitle::New(&ctx, f.q, S("nope"))->IntoEl(), nullptr);

  // A window at a rem of 20 stores the font so that it still renders at 18.
  f.w->remSize = 20;
  El* scaled = QuestionnaireTitle::New(&ctx, f.q, S("plain"))->IntoEl();
  // 18 * 16 / 20 = 14.4 is stored, and at a rem of 20 it renders as 14.4 * 20 / 16 = 18. The title
  // is built anew because the size is worked out at build time.
  EXPECT_FLOAT_EQ(scaled->style.fontSize, 18.0f * 16 / 20);
  base::ArenaDelete(ctx.arena);
}

TEST(QuestionnaireParts, TextStylesBySize) {
  // Has neither application nor window, so the style helpers must manage without both; the sizes
  // then come out as at a rem of 16.
  Ctx ctx{};
  struct Case {
    UiSize size;
    f32 title, secondary, progress;
  } cases[] = {
      {UiSize::XSmall(), 14, 12, 12}, {UiSize::Small(), 16, 12, 12},    {UiSize::Medium(), 18, 14, 12},
      {UiSize::Large(), 20, 16, 14},  {UiSize::Points(16), 18, 14, 12},
  };
  base::Arena* arena = base::ArenaNew();
  for (const Case& c : cases) {
    El* t = Div(arena);
    El* s = Div(arena);
    El* p = Div(arena);
    questionnaire::TitleTextStyle(t, &ctx, c.size);
    questionnaire::SecondaryTextStyle(s, &ctx, c.size);
    questionnaire::ProgressTextStyle(p, &ctx, c.size);
    EXPECT_FLOAT_EQ(t->style.fontSize, c.title) << int(c.size.kind);
    EXPECT_FLOAT_EQ(s->style.fontSize, c.secondary) << int(c.size.kind);
    EXPECT_FLOAT_EQ(p->style.fontSize, c.progress) << int(c.size.kind);
    EXPECT_EQ(t->style.weight, 500);
    EXPECT_EQ(p->style.weight, 500);
  }
  base::ArenaDelete(arena);
}

// --- Item frame, choice list and field ---

TEST(QuestionnaireParts, OnlyTheCurrentVisibleItemHasAFrameAndChoiceListsSayTheirKind) {
  // The fourth argument of QvItemOf allows several answers. It decides the list's role: "one"
  // becomes a radio group and "many" a plain group.
  QvWindow f({QvItemOf("one", "Pick one", 3, false, false).WithDescription("Only one"),
              QvItemOf("many", "Pick many", 3, true, false)});
  f.Open();
  El* item = f.Part("item-one");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->role, RoleGroup);
  EXPECT_EQ(Std(item->Aria().ariaLabel), "Pick one");
  EXPECT_EQ(Std(item->Aria().ariaDescription), "Only one");
  // Each item has its own focus handle in the state, separate from the handle of the form's root.
  // With a tab index of -1 and no tab stop, focus can be put on the frame while the Tab key passes
  // over it.
  EXPECT_EQ(item->style.focusId, *f.s->ItemFocusHandle(S("one")));
  EXPECT_EQ(item->style.tabIndex, -1);
  EXPECT_EQ(item->style.tabStop, 0);
  EXPECT_FLOAT_EQ(item->style.gapY, 16);
  El* list = f.Part("choices-one");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role, RoleRadioGroup);
  EXPECT_EQ(list->ariaOrientation, 2) << "vertical";
  // The view builds both items every frame. The one that is not current comes out as null, and the
  // root skips it.
  EXPECT_EQ(f.Part("item-many"), nullptr);

  // Changes the state only; the tree that Part() searches stays the old one until the next frame
  // is drawn.
  f.s->SetCurrentItem(S("many"), &f.ctx);
  f.Frame();
  ASSERT_NE(f.Part("choices-many"), nullptr);
  EXPECT_EQ(f.Part("choices-many")->role, RoleGroup);
  EXPECT_EQ(f.Part("item-one"), nullptr);

  // A hidden current item shows nothing.
  Ctx ctx{f.app, f.w, base::ArenaNew(), kNoEntity, 0};
  // runtime runs parallel to the items, so index 1 is "many", which is still the current item.
  // Being current is therefore not enough to be shown: the item must be visible as well.
  f.s->runtime[1].disabled = true;
  EXPECT_EQ(QuestionnaireItem::New(&ctx, f.q, S("many"))->IntoEl(), nullptr);
  EXPECT_EQ(QuestionnaireChoices::New(&ctx, f.q, S("many"))->IntoEl(), nullptr);
  base::ArenaDelete(ctx.arena);
}

TEST(QuestionnaireParts, AfterNextThePreviousQuestionIsGoneWithoutTheCallerChangingAnything) {
  InputState first, second;
  QvWindow f({QvItemOf("q1", "First", 2, false, true).WithInput(QuestionnaireInputDefinition::New(&first, "Other")),
              QvItemOf("q2", "Second", 2, false, true).WithInput(QuestionnaireInputDefinition::New(&second, "More"))});
  f.Open();
  ASSERT_NE(f.Part("input-q1"), nullptr);
  // q1 is required, so it gets an answer before Next is pressed. Choosing one does not move on by
  // itself, as the check below shows.
  f.Click("choice-q1-b");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q1");
  f.Click("Next");
  EXPECT_EQ(Text(f.s->CurrentItem()), "q2");
  // Uses TestSettle instead of Frame(), which would draw even if nothing had asked for it.
  TestSettle(f.w);
  for (const char* gone : {"item-q1", "choices-q1", "choice-q1-a", "input-q1"})
    EXPECT_EQ(f.Part(gone), nullptr) << gone;
  for (const char* shown : {"item-q2", "choices-q2", "choice-q2-a", "input-q2"})
    EXPECT_NE(f.Part(shown), nullptr) << shown;
  EXPECT_EQ(QvTexts(f.Part("progress")), "Question 2 of 2");
}

TEST(QuestionnaireParts, TheFreeTextFieldIsStyledFromTheMetricsAndTheError) {
  InputState field;
  QvWindow f(
      {QvItemOf("q1", "First", 2, false, true).WithInput(QuestionnaireInputDefinition::New(&field, "Something else"))});
  f.Open();
  const Rgba destructive = questionnaire::PartTheme(f.app).colors.destructive;
  El* input = f.Part("input-q1");
  ASSERT_NE(input, nullptr);
  EXPECT_FLOAT_EQ(input->style.padL, 12);
  EXPECT_FLOAT_EQ(input->style.radius, 8);
  // Checked without an error first, so that the same comparison after SetExternalError shows a
  // real change of colour.
  EXPECT_NE(input->style.borderColor, destructive);
  // The definition's label is written into the caller's InputState, as its accessible name.
  EXPECT_EQ(Std(field.accessibility.label), "Something else");

  f.s->SetExternalError(S("q1"), S("Not that"), &f.ctx);
  f.Frame();
  // The frame built a new tree, so the element has to be looked up again; the old pointer belongs
  // to the frame before.
  input = f.Part("input-q1");
  ASSERT_NE(input, nullptr);
  EXPECT_FLOAT_EQ(input->style.border, 1);
  EXPECT_EQ(input->style.borderColor, destructive);

  // Typing in the field answers the question.
  f.s->ClearExternalError(S("q1"), &f.ctx);
  // The click gives the field focus, and the text that follows goes to the focused field. Its
  // position comes from the bounds of the last drawn frame, so a frame has to come before it.
  TestSimulateClick(f.w, f.Centre("input-q1"), Modifiers{});
  TestSimulateInput(f.w, S("tea"));
  QuestionnaireAnswer answer;
  // No frame is drawn after typing: the answer is read from the state and already holds the text.
  ASSERT_TRUE(f.s->Answer(S("q1"), base::GetTempArena(), &answer));
  EXPECT_EQ(Text(answer.freeform), "tea");
}

// The hook sees the element after the refinement and before the own text and the children.
struct QtHookSeen {
  int calls = 0;
  u32 mask = 0;
  // -1 stands for a hook that never ran, since 0 is the count the test expects.
  int children = -1;
};
void QtHook(El* el, void* data) {
  auto* seen = static_cast<QtHookSeen*>(data);
  seen->calls++;
  // StyleStates() is null on an element without any state styles, which counts here as an empty
  // mask.
  seen->mask = el->StyleStates() ? el->StyleStates()->masks[SlotRefine] : 0;
  seen->children = ComponentChildCount(el);
}

TEST(QuestionnaireParts, RefinementsMergeAndTheHookRunsBeforeTheContent) {
  QvWindow f({QvItemOf("q1", "First", 2, false, false)});
  f.Open();
  Ctx ctx{f.app, f.w, base::ArenaNew(), kNoEntity, 0};
  Style red, wide;
  red.bg = BackgroundSolidOf(Rgba{255, 0, 0, 255});
  // Overlaps on purpose with the width in the second refinement.
  red.w = 10;
  wide.w = 300;
  QtHookSeen seen;
  QuestionnaireProgress* progress = QuestionnaireProgress::New(&ctx, f.q);
  // The mask says which fields of a Style count. The second call names only W, so it replaces the
  // width of 10 with 300, and the unset background in wide does not wipe out the red.
  progress->Refine(red, StyleField::Bg | StyleField::W)->Refine(wide, StyleField::W);
  progress->refine_hook = &QtHook;
  progress->refine_hook_data = &seen;
  El* el = progress->IntoEl();
  ASSERT_NE(el, nullptr);
  ASSERT_NE(el->StyleStates(), nullptr);
  EXPECT_EQ(el->StyleStates()->masks[SlotRefine], StyleField::Bg | StyleField::W);
  EXPECT_FLOAT_EQ(el->StyleStates()->slots[SlotRefine].w, 300) << "the later width wins";
  EXPECT_EQ(el->StyleStates()->slots[SlotRefine].bg.color, (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.mask, StyleField::Bg | StyleField::W);
  // The hook found no children, although the finished element holds the progress text: the content
  // is added after the hook has run.
  EXPECT_EQ(seen.children, 0);
  EXPECT_EQ(QvTexts(el), "Question 1 of 1");
  // Children follow in order and replace the text; a null child is ignored.
  El* a = TextEl(ctx.arena, S("a"));
  El* b = TextEl(ctx.arena, S("b"));
  // Works because q1 is the current item after opening; for any other item IntoEl() would return
  // null and drop the children.
  El* both = QuestionnaireItem::New(&ctx, f.q, S("q1"))->Child(a)->Child(nullptr)->Child(b)->IntoEl();
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(QvTexts(both), "a|b");
  base::ArenaDelete(ctx.arena);
}

TEST(QuestionnaireParts, TheFieldIsDisabledWithItsDefinition) {
  InputState field;
  // Only the input's definition is disabled. The question itself stays enabled, or its frame and
  // the field in it would not be built at all.
  QvWindow f({QvItemOf("q1", "First", 2, false, false)
                  .WithInput(QuestionnaireInputDefinition::New(&field, "Other").WithDisabled(true))});
  f.Open();
  El* input = f.Part("input-q1");
  ASSERT_NE(input, nullptr);
  EXPECT_FLOAT_EQ(input->style.opacity, 0.5f) << "the disabled look";
  EXPECT_EQ(input->input, nullptr) << "a disabled field binds no text";
}

TEST(QuestionnaireParts, ADeadStateLeavesARootWithoutFocusAndNoParts) {
  QvWindow f({QvItemOf("q1", "First", 2, false, false)});
  f.Open();
  // The handle is copied before the entity goes. From here on the test works with the handle alone
  // and no longer reads f.s, which pointed to the dropped state.
  Entity<QuestionnaireState> dead = f.q;
  EntityDrop(f.app, f.q.id);
  Ctx ctx{f.app, f.w, base::ArenaNew(), kNoEntity, 0};
  El* root = Questionnaire::New(&ctx, dead)->IntoEl();
  ASSERT_NE(root, nullptr);
  // 0 means no focus handle: the handle was kept in the state, and that is gone.
  EXPECT_EQ(root->style.focusId, 0);
  EXPECT_EQ(QuestionnaireProgress::New(&ctx, dead)->IntoEl(), nullptr);
  EXPECT_EQ(QuestionnaireTitle::New(&ctx, dead, S("q1"))->IntoEl(), nullptr);
  EXPECT_EQ(QuestionnaireItem::New(&ctx, dead, S("q1"))->IntoEl(), nullptr);
  EXPECT_EQ(QuestionnaireChoice::New(&ctx, dead, S("q1"), S("a"))->IntoEl(), nullptr);
  EXPECT_EQ(QuestionnaireNext::New(&ctx, dead)->IntoEl(), nullptr);
  EXPECT_NE(QuestionnaireActions::New(&ctx, dead)->IntoEl(), nullptr) << "the row itself stays";
  base::ArenaDelete(ctx.arena);
}

}  // namespace
}  // namespace vorn::component
