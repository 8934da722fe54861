// The declaration file of the library's whole catalogue: the deprecated Tabs alias carries its note,
// and the TypeScript compiler (tools/typescript, installed by scripts/install-deps) accepts a sample
// application written against it and refuses one that calls a style the runtime does not have.

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "component_shell/registry.h"
#include "vorn/shell/scaffolding.h"
#include "vorn/shell/shell_test_util.h"
#include "vorn/shell/shell_typings.h"

namespace vorn::component_shell {
namespace {

std::string CatalogueDeclarations() {
  base::StrBuilder b;
  shell::ShellTypeDeclarations(&b, nullptr, &Components());
  return std::string(b.AsStr().s, (size_t)b.AsStr().len);
}

TEST(CatalogueDeclarationsTest, TabsIsDeclaredWithTheTabBarDescriptionAndItsDeprecation) {
  std::string text = CatalogueDeclarations();
  const shell::ComponentDescriptor* tab_bar = Components().Find(base::Str("TabBar"));
  ASSERT_NE(tab_bar, nullptr);
  std::string tabs = "  export const Tabs: { (";
  size_t at = text.find(tabs);
  ASSERT_NE(at, std::string::npos);
  size_t doc = text.rfind("  /**\n", at);
  std::string jsdoc = text.substr(doc, at - doc);
  EXPECT_EQ(jsdoc, std::string("  /**\n   * ") + tab_bar->description +
                       "\n   * @deprecated Use TabBar; Tabs is retained as a compatibility alias.\n   */\n");
  EXPECT_NE(text.find(" | import(\"vorn-component\").TabBarElement"), std::string::npos);
}

const char* const kSample =
    "// @ts-check\n"
    "import { View, div } from 'vorn-kit';\n"
    "import { Button, Input, InputState, v_flex } from 'vorn-base';\n"
    "import { TabBar } from 'vorn-component';\n"
    "\n"
    "export default class Counter extends View {\n"
    "  init(props, cx) {\n"
    "    this.count = 0; this.name = InputState.new({ placeholder: 'Name' });\n"
    "  }\n"
    "  render() {\n"
    "    return v_flex().size_full().bg('background').p_4().gap_4().STYLE.rounded_md().w('50%')\n"
    "      .child(TabBar.new('tabs')).child(Input.new(this.name)).hover((e) => e.bg('accent').opacity(0.5))\n"
    "      .child(Button.new('count').w(160).h(40).child('Click me')\n"
    "        .on_click((event, cx) => { this.count++; cx.notify(); }))\n"
    "      .child(div().text_size(24).LENGTH.text_color('#336699').child(`Clicked ${this.count} times`));\n"
    "  }\n"
    "}\n";

const char* const kProject =
    "{\"compilerOptions\": {\"allowJs\": true, \"checkJs\": true, \"noEmit\": true, \"target\": \"es2022\", "
    "\"module\": \"es2022\", \"lib\": [\"es2022\"], \"types\": []}, \"files\": [\"vorn-kit.d.ts\", \"main.js\"]}\n";

// Runs the pinned compiler over a folder holding the declarations and main.js with style in place
// of STYLE (line 11) and length of LENGTH (line 15); its output, with its exit status in *status.
std::string Check(const std::string& declarations, const std::string& style, const std::string& length, int* status) {
  shell_test::TempDir dir;
  std::string sample = kSample;
  sample.replace(sample.find("STYLE"), 5, style);
  sample.replace(sample.find("LENGTH"), 6, length);
  shell_test::WriteFile(dir / "vorn-kit.d.ts", declarations);
  shell_test::WriteFile(dir / "main.js", sample);
  shell_test::WriteFile(dir / "tsconfig.json", kProject);
  std::string tsc = std::string(MVX_SOURCE_DIR) + "/tools/typescript/node_modules/typescript/bin/tsc";
  return shell_test::RunTool("node '" + tsc + "' -p '" + dir.path + "'", status);
}

TEST(CatalogueDeclarationsTest, TypeCheckerAcceptsASampleApplicationAndRefusesAMisspelledStyle) {
  std::string tsc = std::string(MVX_SOURCE_DIR) + "/tools/typescript/node_modules/typescript/bin/tsc";
  ASSERT_TRUE(shell_test::HaveTool("node")) << "node is missing: run scripts/install-deps";
  ASSERT_EQ(access(tsc.c_str(), R_OK), 0) << tsc << " is missing: run scripts/install-deps";
  std::string declarations = CatalogueDeclarations();
  int status = -1;
  std::string output = Check(declarations, "flex_col()", "p(4)", &status);
  EXPECT_EQ(status, 0) << output;
  // A misspelled style, and a length the runtime refuses for padding ("auto"), are refused.
  output = Check(declarations, "flex_colum()", "p('auto')", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("main.js(11,"), std::string::npos) << output;
  EXPECT_NE(output.find("Property 'flex_colum' does not exist"), std::string::npos) << output;
  EXPECT_NE(output.find("main.js(15,"), std::string::npos) << output;
}

// What `vorn-shell new` makes, with and without the component catalogue, type-checks against the
// declarations and the strict editor configuration it wrote, as a person's editor checks it.
TEST(CatalogueDeclarationsTest, NewApplicationsTypeCheckUnderTheirOwnEditorConfiguration) {
  std::string tsc = std::string(MVX_SOURCE_DIR) + "/tools/typescript/node_modules/typescript/bin/tsc";
  ASSERT_EQ(access(tsc.c_str(), R_OK), 0) << tsc << " is missing: run scripts/install-deps";
  for (const shell::FrozenComponentRegistry* registry :
       {&Components(), (const shell::FrozenComponentRegistry*)nullptr}) {
    shell_test::TempDir dir;
    std::string app = dir / "my_app";
    base::Str error;
    ASSERT_TRUE(shell::ShellCreateApplication(shell_test::S(app), registry, nullptr, &error)) << shell_test::Str(error);
    ASSERT_NE(shell_test::ReadFile(app + "/vorn-kit.d.ts"), "<missing>");
    int status = -1;
    std::string output = shell_test::RunTool("node '" + tsc + "' -p '" + app + "/jsconfig.json'", &status);
    EXPECT_EQ(status, 0) << (registry ? "with" : "without") << " the catalogue:\n" << output;
  }
}

// The fixture that calls every native taking an options record with those options type-checks
// against the declarations as written: what the runtime takes is what is declared (its run is
// TypedNativesApp's).
TEST(CatalogueDeclarationsTest, TheNativesOptionsFixtureTypeChecks) {
  std::string tsc = std::string(MVX_SOURCE_DIR) + "/tools/typescript/node_modules/typescript/bin/tsc";
  ASSERT_EQ(access(tsc.c_str(), R_OK), 0) << tsc << " is missing: run scripts/install-deps";
  shell_test::TempDir dir;
  std::string fixture = std::string(MVX_TEST_DATA_DIR) + "/shell_apps/typed_natives/main.js";
  std::string sample = shell_test::ReadFile(fixture);
  ASSERT_NE(sample, "<missing>") << fixture;
  shell_test::WriteFile(dir / "vorn-kit.d.ts", CatalogueDeclarations());
  shell_test::WriteFile(dir / "main.js", sample);
  std::string project = kProject;
  project.replace(project.find("\"noEmit\": true"), 14, "\"noEmit\": true, \"strict\": true");
  shell_test::WriteFile(dir / "tsconfig.json", project);
  int status = -1;
  std::string output = shell_test::RunTool("node '" + tsc + "' -p '" + dir.path + "'", &status);
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
}  // namespace vorn::component_shell
