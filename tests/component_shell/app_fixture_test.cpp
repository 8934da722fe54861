// The headless application fixture on applications of its own and on the counter fixture: it
// opens the window the manifest asks for, shows the first render, follows a click to the next
// frame, keeps the script's log lines, answers script expressions, gives the runtime the component
// catalogue as the run command does, and reports a folder that does not load with the reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "component_shell/app_fixture.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn::component_shell::test {
namespace {

TEST(ShellAppFixture, TheCounterOpensAtItsManifestSizeAndCountsAClick) {
  ShellApp app(FixtureApp("counter"));
  ASSERT_TRUE(app.loaded()) << app.failure();
  EXPECT_EQ(app.window->paint.viewportW, 360);
  EXPECT_EQ(app.window->paint.viewportH, 240);
  ASSERT_NE(app.FindText("Clicked 0 times"), nullptr) << app.Dump();
  ASSERT_TRUE(app.Click(app.FindText("Click me"))) << app.Dump();
  EXPECT_EQ(app.FindText("Clicked 0 times"), nullptr);
  EXPECT_NE(app.FindText("Clicked 1 times"), nullptr) << app.Dump();
  EXPECT_NE(app.Dump().find("Clicked 1 times"), std::string::npos);
  EXPECT_TRUE(app.Png("fixture_counter.png"));
}

TEST(ShellAppFixture, KeepsTheLogAnswersExpressionsAndHasTheCatalogue) {
  shell_test::TempDir dir;
  shell_test::WriteFile(dir / "main.js",
                        "import { View, div } from 'vorn-kit';\n"
                        "globalThis.spinnerType = typeof __vorn_components.Spinner;\n"
                        "export default class App extends View {\n"
                        "  render() { console.log('rendering ' + 6 * 7); return div().id('page').child('hello'); }\n"
                        "}\n");
  ShellApp app(dir.path, 200, 100);
  ASSERT_TRUE(app.loaded()) << app.failure();
  EXPECT_EQ(app.window->paint.viewportW, 200);
  EXPECT_TRUE(app.Logged("rendering 42")) << app.Log().size();
  EXPECT_EQ(app.Value("globalThis.spinnerType"), "function");
  EXPECT_EQ(app.Eval("globalThis.x = 3;"), "");
  EXPECT_EQ(app.Value("globalThis.x * 2"), "6");
  EXPECT_NE(app.Eval("throw new Error('no')").find("no"), std::string::npos);
  El* page = app.FindId("page");
  ASSERT_NE(page, nullptr) << app.Dump();
  EXPECT_GT(page->bounds.w, 0);
  std::vector<std::string> texts = app.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "hello"), texts.end());
  app.ClearLog();
  EXPECT_TRUE(app.Log().empty());
}

TEST(ShellAppFixture, AFolderThatDoesNotLoadSaysWhy) {
  struct Case {
    const char* main_js;  // null: no main.js at all
    const char* reason;
  } cases[] = {
      {nullptr, "main.js"},
      {"export default 42;\n", ""},
      {"import { Nothing } from 'vorn-component';\nexport default class A {}\n", "Nothing"},
  };
  for (const Case& c : cases) {
    shell_test::TempDir dir;
    if (c.main_js) shell_test::WriteFile(dir / "main.js", c.main_js);
    ShellApp app(dir.path);
    EXPECT_FALSE(app.loaded()) << (c.main_js ? c.main_js : "(none)");
    EXPECT_FALSE(app.failure().empty()) << (c.main_js ? c.main_js : "(none)");
    EXPECT_NE(app.failure().find(c.reason), std::string::npos) << app.failure();
  }
}

}  // namespace
}  // namespace vorn::component_shell::test
