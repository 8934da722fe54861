// The display and text controls in a script application loaded as the run command loads it: a Link
// click hands its href to the open hook and still runs the script's on_click, a star click reaches
// Rating.on_change with its value and the script's next render shows it, the Clipboard button fills
// the test clipboard, and a child under an Alert draws the failure box in the node's place; and
// what the controls fixture application shows of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_shell/app_fixture.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window_services.h"
#include "vorn/shell/shell_test_util.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component_shell::test {
namespace {

std::vector<std::string> gAppOpened;
bool AppCaptureOpen(base::Str text, bool isPath) {
  if (!isPath) gAppOpened.emplace_back(text.s, (size_t)text.len);
  return true;
}

const char* const kApp =
    "import { View, div } from 'vorn-kit';\n"
    "import { Link, Rating, Clipboard, Alert, Label } from 'vorn-component';\n"
    "export default class App extends View {\n"
    "  init() { this.clicks = 0; this.stars = 1; }\n"
    "  render() {\n"
    "    return div().flex().flex_col().gap_4().p_4()\n"
    "      .child(Link.new('docs').href('https://example.com/docs')\n"
    "        .on_click((event, cx) => { this.clicks++; cx.notify(); }))\n"
    "      .child(Rating.new('stars').value(this.stars).on_change((value, cx) => {\n"
    "        this.stars = value; cx.notify(); }))\n"
    "      .child(Clipboard.new('copy').value('/srv/report.txt'))\n"
    "      .child(Alert.new('broken', 'never shown').child(Label.new('child')))\n"
    "      .child(div().child(`clicks ${this.clicks} stars ${this.stars}`));\n"
    "  }\n"
    "}\n";

class DisplayApp : public ::testing::Test {
 protected:
  void SetUp() override {
    gAppOpened.clear();
    SetOpenExternalHook(AppCaptureOpen);
    shell_test::WriteFile(dir / "main.js", kApp);
  }
  void TearDown() override { SetOpenExternalHook(nullptr); }
  shell_test::TempDir dir;
};

// The cell of the nth star of the rating (the element whose click sets it).
El* StarCell(El* el, int n, int* seen, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  for (El* c = el->firstChild; c; c = c->next) {
    if (c->kind == ElIcon && (c->iconName == IconStar || c->iconName == IconStarFill)) {
      if (++*seen == n) return el;
      continue;
    }
    if (El* found = StarCell(c, n, seen, depth + 1)) return found;
  }
  return nullptr;
}

TEST_F(DisplayApp, ALinkClickOpensItsHrefAndRunsOnClick) {
  ShellApp app(dir.path, 500, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  ASSERT_NE(app.FindText("clicks 0 stars 1"), nullptr) << app.Dump();
  ASSERT_TRUE(app.Click(app.FindText("https://example.com/docs"))) << app.Dump();
  ASSERT_EQ(gAppOpened.size(), 1u);
  EXPECT_EQ(gAppOpened[0], "https://example.com/docs");
  EXPECT_NE(app.FindText("clicks 1 stars 1"), nullptr) << app.Dump();
}

TEST_F(DisplayApp, AStarClickReachesOnChangeAndTheScriptDrivesTheValue) {
  ShellApp app(dir.path, 500, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  int seen = 0;
  ASSERT_TRUE(app.Click(StarCell(app.FindId("stars"), 4, &seen))) << app.Dump();
  ASSERT_FALSE(app.Calls().empty());
  EXPECT_EQ(app.Calls().back().args, std::vector<std::string>{"4"});
  EXPECT_NE(app.FindText("clicks 0 stars 4"), nullptr) << app.Dump();
}

TEST_F(DisplayApp, TheClipboardButtonFillsTheClipboardAndAnAlertRefusesAChild) {
  ShellApp app(dir.path, 500, 400);
  ASSERT_TRUE(app.loaded()) << app.failure();
  ASSERT_TRUE(app.Click(app.FindLabelled("Copy"))) << app.Dump();
  EXPECT_EQ(app.Clipboard(), "/srv/report.txt");
  EXPECT_NE(app.FindText("Failed to render Alert"), nullptr) << app.Dump();
  EXPECT_TRUE(app.Logged("Alert does not accept child elements"));
}

// The controls fixture application's display row: a Badge of 150 shows "99+", an outlined info
// Tag, the keycap of "ctrl-shift-p", an ErrorAlert banner and a rating of 3 of 5 stars.
TEST(DisplayFixture, TheControlsApplicationShowsTheDisplayControls) {
  ShellApp app(FixtureApp("controls"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  const Theme& theme = *ThemeNow(app.app);
  EXPECT_NE(app.FindText("99+"), nullptr) << app.Dump();
  EXPECT_NE(app.FindText("Ctrl+Shift+P"), nullptr) << app.Dump();

  El* tag = app.FindId("tag");
  ASSERT_NE(tag, nullptr) << app.Dump();
  tag = tag->firstChild;
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->style.fg, theme.info_background) << "outlined: the text takes the info colour";
  EXPECT_EQ(tag->style.borderColor, theme.info_background);

  El* alert = app.FindId("failed");
  ASSERT_NE(alert, nullptr) << app.Dump();
  EXPECT_EQ(alert->role, RoleAlert);
  EXPECT_NE(app.FindText("The copy failed"), nullptr);
  El* page = app.FindId("page");
  ASSERT_NE(page, nullptr);
  EXPECT_GT(alert->bounds.w, page->bounds.w / 2) << "a banner spans the page";

  int filled = 0, empty = 0;
  std::vector<El*> stack{app.FindId("stars")};
  ASSERT_NE(stack[0], nullptr) << app.Dump();
  while (!stack.empty()) {
    El* el = stack.back();
    stack.pop_back();
    if (el->kind == ElIcon) (el->iconName == IconStarFill ? filled : empty)++;
    for (El* c = el->firstChild; c; c = c->next) stack.push_back(c);
  }
  EXPECT_EQ(filled, 3);
  EXPECT_EQ(empty, 2);
}

}  // namespace
}  // namespace vorn::component_shell::test
