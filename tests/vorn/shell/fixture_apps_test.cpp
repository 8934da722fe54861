// Every application under tests/data/shell_apps as its author meets it in a CI: `vorn-shell check`
// of each ends, and each one's own code type-checks against the declarations `vorn-shell types`
// writes beside it, under the editor configuration that command writes (fixtures given the same
// declarations and configuration are checked as one program).

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "vorn/shell/shell_test_util.h"

namespace vorn {
namespace {

std::string Shell() { return std::string(MVX_BINARY_DIR) + "/vorn-shell"; }
std::string Fixtures() { return std::string(MVX_TEST_DATA_DIR) + "/shell_apps"; }

std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  DIR* dir = opendir(Fixtures().c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name[0] != '.' && access((Fixtures() + "/" + name + "/main.js").c_str(), R_OK) == 0) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Fixtures that `check` refuses, and the reason its report must give: a web view needs the
// desktop's web engine, which the display-less check has not.
struct Refusal {
  const char* fixture;
  const char* reason;
};
constexpr Refusal kRefused[] = {{"web_page", "no native webview"}};

TEST(FixtureApps, CheckOfEveryFixtureEnds) {
  ASSERT_EQ(access(Shell().c_str(), X_OK), 0) << Shell() << " is not built";
  std::vector<std::string> names = FixtureNames();
  ASSERT_GE(names.size(), 20u) << Fixtures();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    shell_test::TempDir home;
    int status = -1;
    std::string output = shell_test::RunTool("HOME='" + std::string(home.path) + "' timeout -s KILL 240 '" + Shell() +
                                                 "' check -d '" + Fixtures() + "/" + name + "'",
                                             &status);
    ASSERT_TRUE(WIFEXITED(status)) << "the check did not end: " << output;
    const Refusal* refused = nullptr;
    for (const Refusal& r : kRefused)
      if (name == r.fixture) refused = &r;
    if (refused) {
      EXPECT_EQ(WEXITSTATUS(status), 1) << output;
      EXPECT_NE(output.find(refused->reason), std::string::npos) << output;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    }
  }
}

TEST(FixtureApps, EveryFixturesCodeTypeChecksAgainstTheDeclarationsWrittenBesideIt) {
  std::string tsc = std::string(MVX_SOURCE_DIR) + "/tools/typescript/node_modules/typescript/bin/tsc";
  ASSERT_TRUE(shell_test::HaveTool("node")) << "node is missing: run scripts/install-deps";
  ASSERT_EQ(access(tsc.c_str(), R_OK), 0) << tsc << " is missing: run scripts/install-deps";
  ASSERT_EQ(access(Shell().c_str(), X_OK), 0) << Shell() << " is not built";
  std::vector<std::string> names = FixtureNames();
  ASSERT_GE(names.size(), 20u) << Fixtures();
  shell_test::TempDir dir;
  // Each fixture is copied and given its declarations and configuration. Fixtures given the same
  // ones are checked as one program, which pays for the declarations once: checking them is most
  // of a checker's ten seconds, so one program for each fixture cost minutes of a test run.
  std::map<std::string, std::vector<std::string>> groups;  // declarations and configuration: fixtures
  for (const std::string& name : names) {
    std::string app = std::string(dir.path) + "/" + name;
    int status = -1;
    std::string output = shell_test::RunTool("cp -R '" + Fixtures() + "/" + name + "' '" + app + "'", &status);
    ASSERT_EQ(status, 0) << output;
    output = shell_test::RunTool("'" + Shell() + "' types -d '" + app + "'", &status);
    ASSERT_EQ(status, 0) << name << ": " << output;
    std::string config = shell_test::ReadFile(app + "/jsconfig.json");
    ASSERT_FALSE(config.empty()) << name << ": " << output;
    std::string declarations = shell_test::ReadFile(app + "/vorn-kit.d.ts");
    ASSERT_FALSE(declarations.empty()) << name << ": " << output;
    groups[declarations + '\0' + config].push_back(name);
  }
  // A program per group: the first fixture's configuration and declarations, every fixture's
  // own scripts; the checkers run four at a time, each writing its output and status.
  std::string list;
  int group = 0;
  for (const auto& [key, members] : groups) {
    std::string program = std::string(dir.path) + "/program-" + std::to_string(group++);
    std::string include = "\"" + members[0] + "/vorn-kit.d.ts\"";
    for (const std::string& name : members) include += ", \"" + name + "/**/*.js\"";
    shell_test::WriteFile(program + ".json",
                          "{\"extends\": \"./" + members[0] + "/jsconfig.json\", \"include\": [" + include + "]}\n");
    list += program + "\n";
  }
  shell_test::WriteFile(std::string(dir.path) + "/programs.txt", list);
  int status = -1;
  std::string output = shell_test::RunTool("xargs -P 4 -I{} sh -c \"node '" + tsc +
                                               "' -p '{}.json' > '{}.out' 2>&1; echo \\$? > '{}.status'\" < '" +
                                               std::string(dir.path) + "/programs.txt'",
                                           &status);
  ASSERT_EQ(status, 0) << output;
  group = 0;
  for (const auto& [key, members] : groups) {
    std::string program = std::string(dir.path) + "/program-" + std::to_string(group++);
    std::string fixtures;
    for (const std::string& name : members) fixtures += " " + name;
    EXPECT_EQ(shell_test::ReadFile(program + ".status"), "0\n")
        << "fixtures" << fixtures << ": " << shell_test::ReadFile(program + ".out");
  }
}

}  // namespace
}  // namespace vorn
