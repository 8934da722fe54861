// The transcript fixture application (tests/data/shell_apps/transcript), loaded as `vorn-shell run
// -d` loads it, importing its components from "vorn-component": what a person sees of it, kept as
// a PNG (bubbles at the start and the end, a marker and an attachment, a 12-column grid with a
// locked tile and, after a press, a selected one, an open popover on its surface with 12 px of
// padding); the transcript building only the rows it lays out, a throwing row showing its error
// alone and a null row left empty.

#include <gtest/gtest.h>

#include <string>

#include "component_shell/app_fixture.h"

namespace vorn::component_shell::test {
namespace {

TEST(TranscriptApp, ShowsTheTranscriptGridAndPopoverAsAPersonSeesThem) {
  ShellApp app(FixtureApp("transcript"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();

  // The other party's bubble starts at the left, the user's own ends at the right.
  El* them = app.FindId("from-them");
  El* me = app.FindId("from-me");
  ASSERT_NE(them, nullptr) << app.Dump();
  ASSERT_NE(me, nullptr);
  El* page = app.FindId("page");
  ASSERT_NE(page, nullptr);
  EXPECT_LT(them->bounds.x, page->bounds.x + page->bounds.w / 3);
  EXPECT_GT(me->bounds.x + me->bounds.w, page->bounds.x + page->bounds.w * 2 / 3);
  EXPECT_NE(app.FindText("Today"), nullptr) << "the marker";
  EXPECT_NE(app.FindId("report-name"), nullptr) << "the attachment's content";

  // Twelve columns: spans of 3, 4 and 5 take a quarter, a third and the rest of the width.
  El* a = app.FindId("tile-A");
  El* b = app.FindId("tile-B");
  El* c = app.FindId("tile-C");
  ASSERT_TRUE(a && b && c) << app.Dump();
  EXPECT_LT(a->bounds.x, b->bounds.x);
  EXPECT_LT(b->bounds.x, c->bounds.x);
  EXPECT_NEAR(b->bounds.w / a->bounds.w, 4.0 / 3.0, 0.08);
  EXPECT_NEAR(c->bounds.w / a->bounds.w, 5.0 / 3.0, 0.08);

  // The popover is open on its surface, its body 12 points in.
  El* body = app.FindId("popover-body");
  ASSERT_NE(body, nullptr) << app.Dump();
  El* surface = app.FindId("content");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->style.padL, 12);
  EXPECT_EQ(surface->style.padT, 12);
  EXPECT_NE(surface->style.shadowCount, 0) << "the popover surface";
  EXPECT_NE(app.FindId("popover-trigger:details"), nullptr);
  ASSERT_TRUE(app.Click(b));
  EXPECT_EQ(app.Value("globalThis.selected.join(',')"), "B") << "on_select once, with the id";
  // Pressing the locked tile moves nothing.
  f32 a_x = app.FindId("tile-A")->bounds.x;
  ASSERT_TRUE(app.Click(app.FindId("tile-A")));
  EXPECT_EQ(app.FindId("tile-A")->bounds.x, a_x);
  ASSERT_TRUE(app.Click(app.FindId("tile-B")));
  EXPECT_EQ(app.Value("globalThis.selected.join(',')"), "B,A,B") << "once per change of the selected id";

  EXPECT_NE(app.FindId("popover-body"), nullptr) << "the script holds the popover open";
  ASSERT_TRUE(app.Png("transcript.png"));
}

TEST(TranscriptApp, TheTranscriptBuildsOnlyTheRowsItLaysOut) {
  ShellApp app(FixtureApp("transcript"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  int asked = std::stoi(app.Value("new Set(globalThis.rows).size"));
  int lowest = std::stoi(app.Value("Math.min(...globalThis.rows)"));
  EXPECT_GT(asked, 0);
  EXPECT_LT(asked, 60) << "of 1000 rows, only those near the newest are built";
  EXPECT_GE(lowest, 900) << "following the newest row";

  EXPECT_NE(app.FindText("Row 999"), nullptr) << app.Dump();
  EXPECT_EQ(app.FindText("Row 998"), nullptr);
  EXPECT_EQ(app.FindText("Row 997"), nullptr) << "a null row is empty";
  EXPECT_NE(app.FindText("Row 996"), nullptr) << "the rows around the failures still render";
  std::string failed;
  int failing_rows = 0;
  for (const std::string& t : app.Texts())
    if (t.rfind("Failed to render message row: ", 0) == 0) failed += t, failing_rows++;
  EXPECT_NE(failed.find("row 998 broke"), std::string::npos) << failed << app.Dump();
  EXPECT_EQ(failing_rows, 1) << "one failing row: " << failed;
}

}  // namespace
}  // namespace vorn::component_shell::test
