// The forms fixture application (tests/data/shell_apps/forms), loaded as `vorn-shell run -d` loads
// it: a six-cell one-time code in three groups and a two-month calendar as a person sees them,
// kept as a PNG, and a name field whose typed edits reach the script once each with the whole
// text, however often the application renders, while a text the script sets itself is silent;
// below them an input group framing a textarea between its label and a Send button that hands the
// script the note, and two resizable panels split by the styled handle.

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

TEST(FormsApp, DrawsTheNoteGroupAroundItsTextareaAndTwoPanelsSplitByTheHandle) {
  ShellApp app(FixtureApp("forms"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();

  // The label above the textarea's two lines, the button below them, all inside the group's frame.
  El* label = app.FindText("Note");
  El* first = app.FindText("Meet at noon");
  El* second = app.FindText("Bring the plans");
  El* send = app.FindText("Send");
  El* note = app.FindId("note");
  for (El* el : {label, first, second, send, note}) ASSERT_NE(el, nullptr) << app.Dump();
  EXPECT_LT(label->bounds.y, first->bounds.y);
  EXPECT_LT(first->bounds.y, second->bounds.y);
  EXPECT_LT(second->bounds.y, send->bounds.y);
  EXPECT_GE(send->bounds.y + send->bounds.h, second->bounds.y + second->bounds.h);
  EXPECT_LE(send->bounds.y + send->bounds.h, note->bounds.y + note->bounds.h);
  ASSERT_TRUE(app.Click(send));
  EXPECT_EQ(app.Value("JSON.stringify(globalThis.sent)"), "[\"Meet at noon\\nBring the plans\"]");

  // The first panel is 120 wide; at its edge the handle draws its line, unlike either panel.
  El* left = app.FindText("Left");
  El* right = app.FindText("Right");
  El* panels = app.FindId("panels");
  for (El* el : {left, right, panels}) ASSERT_NE(el, nullptr) << app.Dump();
  int y = (int)(panels->bounds.y + panels->bounds.h / 2);
  int edge = (int)panels->bounds.x + 120;
  EXPECT_GT(right->bounds.x, (f32)edge);
  std::vector<int> muted = app.Pixel(edge - 20, y);
  std::vector<int> page = app.Pixel(edge + 60, y);
  std::vector<int> line = app.Pixel(edge, y);
  EXPECT_NE(muted, page) << "the first panel has its own background";
  EXPECT_NE(line, muted);
  EXPECT_NE(line, page);
}

}  // namespace
}  // namespace vorn::component_shell::test
