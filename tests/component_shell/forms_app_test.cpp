// The forms fixture application (tests/data/shell_apps/forms), loaded as `vorn-shell run -d` loads
// it: a six-cell one-time code in three groups and a two-month calendar as a person sees them,
// kept as a PNG, and a name field whose typed edits reach the script once each with the whole
// text, however often the application renders, while a text the script sets itself is silent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "component_shell/app_fixture.h"
#include "vorn/base/str.h"

namespace vorn::component_shell::test {
namespace {

// The calendar opens at today, which the process reads once: pinned before any test runs, so the
// picture is the same on every day.
const bool kTodayPinned = [] { return setenv("VORN_TODAY", "2026-02-14", 1) == 0; }();

int CountChildren(const El* el) {
  int n = 0;
  for (const El* c = el ? el->firstChild : nullptr; c; c = c->next) n++;
  return n;
}

TEST(FormsApp, ShowsTheCodeInGroupsAndTwoMonthsAsAPersonSeesThem) {
  ASSERT_TRUE(kTodayPinned);
  base::LocalDate today = base::DateToday();
  ASSERT_EQ(today.year, 2026);
  ASSERT_EQ(today.month, 2);
  ShellApp app(FixtureApp("forms"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  ASSERT_TRUE(app.Png("forms.png"));
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();

  // The code: its wrapper holds the cells' row, three groups of two.
  El* code = app.FindId("code");
  ASSERT_NE(code, nullptr) << app.Dump();
  El* wrapper = code->firstChild;
  ASSERT_NE(wrapper, nullptr);
  El* cells = wrapper->firstChild;
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(CountChildren(cells), 3) << app.Dump();
  f32 last_right = 0;
  for (El* group = cells->firstChild; group; group = group->next) {
    EXPECT_EQ(CountChildren(group), 2);
    EXPECT_GT(group->bounds.x, last_right) << "groups stand apart, left to right";
    last_right = group->bounds.x + group->bounds.w;
  }

  // Two months side by side, from the pinned today.
  std::vector<std::string> texts = app.Texts();
  auto shown = [&](const std::string& t) {
    for (const std::string& s : texts)
      if (s.find(t) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shown("February")) << app.Dump();
  EXPECT_TRUE(shown("March")) << app.Dump();
  EXPECT_FALSE(shown("April"));
  El* calendar = app.FindId("calendar");
  ASSERT_NE(calendar, nullptr);
  EXPECT_GT(calendar->bounds.w, 400) << "two months wide";
}

TEST(FormsApp, EveryTypedEditReachesTheScriptOnceWithTheWholeTextAndSetValueIsSilent) {
  ShellApp app(FixtureApp("forms"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  app.Draw();  // rendered more than once: still one report per edit
  El* field = app.FindLabelled("Name");
  if (!field) field = app.FindId("name");
  ASSERT_NE(field, nullptr) << app.Dump();
  ASSERT_TRUE(app.Click(field));
  app.Keys("a");
  app.Draw();
  app.Keys("b");
  EXPECT_EQ(app.Value("globalThis.changes.join('|')"), "a function|ab function");
  EXPECT_EQ(app.Value("globalThis.heard.join('|')"), "a|ab") << "the state's own change handler";

  // "abc" makes the script set "zed": that text is shown and reported to nobody; typing goes on
  // from it.
  app.Keys("c");
  EXPECT_EQ(app.Value("globalThis.changes.join('|')"), "a function|ab function|abc function");
  EXPECT_EQ(app.Value("globalThis.heard.join('|')"), "a|ab|abc");
  EXPECT_NE(app.FindText("zed"), nullptr) << app.Dump();
  app.Keys("end d");
  EXPECT_EQ(app.Value("globalThis.changes.join('|')"), "a function|ab function|abc function|zedd function");
  EXPECT_EQ(app.Value("globalThis.heard.join('|')"), "a|ab|abc|zedd");
}

}  // namespace
}  // namespace vorn::component_shell::test
