// The structured content fixture application (tests/data/shell_apps/structured), loaded as the run
// command loads it, importing its components from "vorn-component": its frame is kept as a PNG;
// the question shows its lettered choices (none for the disabled one) and its actions and the key B answers with the
// second choice; the settings surface lists both pages and builds only the shown page's field; the horizontal form puts
// each label in its 120-point column beside its control; the description list is bordered; and the large table draws
// its cells with the large padding.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "component_shell/app_fixture.h"
#include "component_shell/questionnaire/questionnaire_state.h"
#include "vorn/headless_components/questionnaire.h"
#include "vorn/headless_components/questionnaire_state.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/text_state.h"
#include "vorn/text/input_state.h"

namespace vorn::component_shell {
namespace {

El* ParentOf(El* root, const El* child) {
  for (El* c = root ? root->firstChild : nullptr; c; c = c->next) {
    if (c == child) return root;
    if (El* found = ParentOf(c, child)) return found;
  }
  return nullptr;
}

TEST(StructuredApp, DrawsEachStructureAsAPersonSeesIt) {
  test::ShellApp app(test::FixtureApp("structured"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  std::string log;
  for (const std::string& line : app.Log()) log += line;
  EXPECT_FALSE(app.Logged("failed to materialize")) << log;
  ASSERT_NE(app.FindLabelled("Files"), nullptr) << log << app.Dump();
  EXPECT_TRUE(app.Png("structured.png"));
  for (const char* text :
       {"How fast should copies run?", "Pick one.", "Gently", "At full speed", "Tonight", "A", "B", "General",
        "Transfers", "Open in tabs", "Name", "Folder", "Size", "12 KB", "Owner", "a.txt", "2 KB", "Two files"})
    EXPECT_NE(app.FindText(text), nullptr) << text << "\n" << app.Dump();
  EXPECT_EQ(app.FindText("Anything else?"), nullptr) << "one question at a time";
  EXPECT_EQ(app.FindText("C"), nullptr) << "the disabled third choice has no key";

  // The settings surface builds the field of the page it shows only.
  EXPECT_NE(app.FindId("tabs-field"), nullptr);
  EXPECT_EQ(app.FindId("verify-field"), nullptr);

  // Each label sits in the form's 120-point column, beside its control; the fields stack.
  El* name = app.FindText("Name");
  El* name_box = app.FindId("name-box");
  El* folder_box = app.FindId("folder-box");
  ASSERT_TRUE(name && name_box && folder_box) << app.Dump();
  EXPECT_GE(name_box->bounds.x, name->bounds.x + 120 - 0.5f);
  EXPECT_LT(name_box->bounds.x, name->bounds.x + 160);
  EXPECT_GT(folder_box->bounds.y, name_box->bounds.y + name_box->bounds.h - 0.5f);

  // The description list draws its border.
  El* size = app.FindText("12 KB");
  El* list = size;
  while (list && list->style.border <= 0) list = ParentOf(app.Root(), list);
  EXPECT_NE(list, nullptr) << "a bordered element holds the list";

  // The large table pads its cells 12 by 8.
  El* table = app.FindLabelled("Files");
  ASSERT_NE(table, nullptr) << app.Dump();
  El* cell = ParentOf(app.Root(), app.FindText("a.txt"));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->style.padL, 12);
  EXPECT_EQ(cell->style.padT, 8);
}

TEST(StructuredApp, TheKeyOfTheSecondLetterAnswersWithTheSecondChoice) {
  test::ShellApp app(test::FixtureApp("structured"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  Ctx ctx{app.app, app.window, nullptr, kNoEntity, 0};
  Entity<QuestionnaireState> entity = QuestionnaireStateFor(&ctx, base::Str("trip"));
  QuestionnaireState* state = QuestionnaireStateOf(app.app, entity);
  ASSERT_NE(state, nullptr) << app.Dump();
  ASSERT_TRUE(state->FocusCurrentItem(&ctx));
  app.Draw();
  app.Keys("b");
  base::Arena* arena = base::ArenaNew();
  QuestionnaireAnswer answer;
  ASSERT_TRUE(state->Answer(base::Str("pace"), arena, &answer));
  EXPECT_TRUE(answer.HasChoice(base::Str("fast"))) << app.Dump();
  EXPECT_EQ(answer.choice_count, 1);
  base::ArenaDelete(arena);
}

TEST(StructuredApp, TheSecondQuestionAnswersInTheScriptsInputState) {
  test::ShellApp app(test::FixtureApp("structured"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  Ctx ctx{app.app, app.window, nullptr, kNoEntity, 0};
  QuestionnaireState* state = QuestionnaireStateOf(app.app, QuestionnaireStateFor(&ctx, base::Str("trip")));
  ASSERT_NE(state, nullptr) << app.Dump();
  ASSERT_EQ(state->SetCurrentItem(base::Str("notes"), &ctx).kind, QuestionnaireSchemaErrorKind::None);
  app.Draw();
  EXPECT_NE(app.FindText("Anything else?"), nullptr) << app.Dump();
  EXPECT_NE(app.FindText("Nothing yet"), nullptr) << "the field shows the state's text\n" << app.Dump();
  // The question's field is the text inside the script's own retained state record.
  InputState* input = state->InputStateOf(base::Str("notes"));
  ASSERT_NE(input, nullptr);
  shell::TextStateEntity* record = shell::TextStateEntity::Of(input);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->app, app.app);
  InputSetValue(input, base::Str("Copy at night"));
  app.Draw();
  EXPECT_NE(app.FindText("Copy at night"), nullptr) << app.Dump();
  EXPECT_FALSE(app.Logged("failed to materialize"));
}

// A state read from test code has a host only inside a call scope of the window: after each
// path an application takes (load, frames, keys, its questionnaire's keys) nothing of a script
// call is left on the thread, so the read outside is refused and the read inside answers, and
// once the application is gone the thread holds no scope at all.
TEST(StructuredApp, AStateReadHasAHostOnlyInsideACallWhateverRanBefore) {
  ASSERT_FALSE(shell::ScopeHasCurrent());
  {
    test::ShellApp app(test::FixtureApp("structured"));
    ASSERT_TRUE(app.loaded()) << app.failure();
    Ctx ctx{app.app, app.window, nullptr, kNoEntity, 0};
    QuestionnaireState* state = QuestionnaireStateOf(app.app, QuestionnaireStateFor(&ctx, base::Str("trip")));
    ASSERT_NE(state, nullptr) << app.Dump();
    const std::function<void()> paths[] = {
        [&] {},  // loaded and drawn
        [&] { app.Draw(); },
        [&] { app.Keys("tab tab"); },
        [&] {
          state->FocusCurrentItem(&ctx);
          app.Draw();
          app.Keys("b down");
        },
    };
    for (size_t i = 0; i < sizeof paths / sizeof paths[0]; i++) {
      SCOPED_TRACE(i);
      paths[i]();
      EXPECT_FALSE(shell::ScopeHasCurrent());
      std::string outside = app.Value("notes.value()");
      EXPECT_EQ(outside.substr(0, outside.find('\n')), "<threw: TypeError: state operation requires a live host call");
      shell::CallScopeGuard scope =
          shell::ScopeEnter(app.window, app.app, ScopePhaseEvent, kNoEntity, nullptr, app.runtime, nullptr);
      EXPECT_EQ(app.Value("notes.value()"), "Nothing yet");
    }
  }
  EXPECT_FALSE(shell::ScopeHasCurrent());
}

}  // namespace
}  // namespace vorn::component_shell
