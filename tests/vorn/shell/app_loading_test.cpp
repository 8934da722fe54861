// Loading, instantiating and mounting script applications from temporary folders: the folder and
// entry checks (length, "..", links), manifests, load numbers and fresh module instances, refused
// default exports and top-level await leaving no application behind, mounting once, init failures,
// and the evaluation helpers.

#include <gtest/gtest.h>
#include <quickjs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "runtime_test_util.h"
#include "shell_host.h"
#include "vorn/elements/element.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/app_module.h"

namespace vorn {
namespace {

using shell_test::Error;
using shell_test::S;
using shell_test::ShellHost;

const char* kCounter = R"(
globalThis.evaluations = (globalThis.evaluations || 0) + 1;
export default class Main extends __vorn.View {
  render() { return __vorn.div().child('n' + globalThis.evaluations); }
}
)";

struct LoadCase {
  const char* name;
  std::string folder;  // "HOST" the host's folder; else used as given
  std::string entry;
  std::string expected;  // the failure, or "" for a load
};

class LoadCases : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadCases, LoadsOrNamesTheProblem) {
  ShellHost host;
  host.Write("main.js", kCounter);
  ASSERT_EQ(system(("mkdir -p '" + host.folder + "/sub' '" + host.folder + "_outside'").c_str()), 0);
  host.Write("sub/inner.js", kCounter);
  shell_test::WriteFile(host.folder + "_outside/evil.js", kCounter);
  ASSERT_EQ(symlink((host.folder + "_outside/evil.js").c_str(), (host.folder + "/link.js").c_str()), 0);
  const LoadCase& c = GetParam();
  std::string folder = c.folder == "HOST" ? host.folder : c.folder;
  ShellError error;
  ViewType* type = host.runtime->LoadApp(S(folder), S(c.entry), host.policy, &error);
  EXPECT_EQ(Error(error), c.expected);
  EXPECT_EQ(type != nullptr, c.expected.empty());
  // A refused load leaves no application module in the runtime.
  EXPECT_EQ(host.runtime->impl->applications.len, type ? 1 : 0);
  ViewTypeRelease(type);
  ShellErrorClear(&error);
  (void)system(("rm -rf '" + host.folder + "_outside'").c_str());
}

std::string Long(int bytes) { return "/" + std::string((size_t)bytes - 1, 'a'); }

INSTANTIATE_TEST_SUITE_P(
    Folders, LoadCases,
    ::testing::Values(LoadCase{"Plain", "HOST", "main.js", ""}, LoadCase{"Nested", "HOST", "sub/inner.js", ""},
                      LoadCase{"RootHasNoMainJs", "/", "main.js", "entry module `main.js` is not a file inside `/`"},
                      LoadCase{"EmptyFolder", "", "main.js", "application directory is empty or too long"},
                      LoadCase{"Folder1024", Long(1024), "main.js", "application directory is empty or too long"},
                      // 1,023 bytes pass the length check and fail only because no such folder exists.
                      LoadCase{"Folder1023", Long(1023), "main.js",
                               "application directory `" + Long(1023) + "` does not exist"},
                      LoadCase{"Missing", "/nonexistent-shell-app", "main.js",
                               "application directory `/nonexistent-shell-app` does not exist"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// The cases above whose message names the host's own folder.
TEST(LoadEntries, EntriesOutsideTheFolderAreRefusedNamingEntryAndFolder) {
  ShellHost host;
  host.Write("main.js", kCounter);
  ASSERT_EQ(system(("mkdir -p '" + host.folder + "/sub' '" + host.folder + "_outside'").c_str()), 0);
  shell_test::WriteFile(host.folder + "_outside/evil.js", kCounter);
  ASSERT_EQ(symlink((host.folder + "_outside/evil.js").c_str(), (host.folder + "/link.js").c_str()), 0);
  std::string outside = "../" + host.folder.substr(host.folder.rfind('/') + 1) + "_outside/evil.js";
  for (std::string entry : {outside, std::string("link.js"), std::string("none.js"), std::string("sub")}) {
    ShellError error;
    ViewType* type = host.runtime->LoadApp(host.Folder(), S(entry), host.policy, &error);
    EXPECT_EQ(type, nullptr) << entry;
    EXPECT_EQ(Error(error), "entry module `" + entry + "` is not a file inside `" + host.folder + "`");
    ShellErrorClear(&error);
  }
  EXPECT_EQ(host.runtime->impl->applications.len, 0);
  (void)system(("rm -rf '" + host.folder + "_outside'").c_str());
}

TEST(LoadApplications, TwoLoadsGetTwoLoadNumbersAndFreshModules) {
  ShellHost host;
  host.Write("main.js", kCounter);
  ShellError error;
  ViewType* first = host.runtime->LoadApp(host.Folder(), S("main.js"), &error);
  ViewType* second = host.runtime->LoadApp(host.Folder(), S("main.js"), &error);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(host.runtime->impl->applications.len, 2);
  EXPECT_EQ(first->application->load_number, 1u);
  EXPECT_EQ(second->application->load_number, 2u);
  EXPECT_EQ(shell_test::Str(first->application->root), host.folder);
  EXPECT_EQ(runtime_test::Value(host.runtime, "globalThis.evaluations"), "2") << "the second load evaluated afresh";
  ViewTypeRelease(first);
  ViewTypeRelease(second);
}

TEST(LoadApplications, RefusedModulesLeaveNoApplication) {
  struct Case {
    const char* source;
    const char* expected_start;
  } cases[] = {
      {"export default 42;", "main.js must `export default` a class that extends View"},
      {"export const x = 1;", "main.js must `export default` a class that extends View"},
      // The engine has no top-level await: the module does not parse.
      {"await new Promise(() => {}); export default class extends __vorn.View {}", "SyntaxError"},
      {"throw new Error('broken at load');", "broken at load"},
  };
  for (const Case& c : cases) {
    ShellHost host;
    host.Write("main.js", c.source);
    ShellError error;
    ViewType* type = host.runtime->LoadApp(host.Folder(), S("main.js"), &error);
    EXPECT_EQ(type, nullptr) << c.source;
    EXPECT_EQ(Error(error).rfind(c.expected_start, 0), 0u) << Error(error);
    EXPECT_EQ(host.runtime->impl->applications.len, 0) << c.source;
    ShellErrorClear(&error);
  }
}

TEST(LoadApplications, ManifestNamesTheEntryAndItsDependenciesAreRefusedClearly) {
  ShellHost host;
  host.Write("start.js", kCounter);
  host.Write("vorn-shell.json", R"({"id": "demo", "name": "Demo", "entry": "start.js"})");
  ScriptView* view = host.Mount();
  ASSERT_NE(view, nullptr) << "the manifest's entry module is loaded";
  EXPECT_EQ(view->type->application->dependencies.list.len, 0);
  // A dependency that cannot be fetched stops the load with git's reason, naming the dependency.
  host.runtime->SetDependencyCacheRoot(S(host.folder + "/.cache"));
  host.Write("vorn-shell.json",
             R"({"id": "demo", "name": "Demo", "entry": "start.js", "dependencies": {"ui": "file://)" + host.folder +
                 R"(/missing.git"}})");
  std::string failure;
  EXPECT_EQ(host.Mount(&failure), nullptr);
  EXPECT_EQ(failure.rfind("could not clone Git dependency `ui`: ", 0), 0u) << failure;
  host.Write("vorn-shell.json", "{ not json");
  EXPECT_EQ(host.Mount(&failure), nullptr);
  EXPECT_EQ(failure, host.folder + "/vorn-shell.json: the manifest is not valid JSON");
  // A manifest that does not validate is refused with the check's message.
  host.Write("vorn-shell.json", R"({"id": "Demo", "name": "Demo", "entry": "start.js"})");
  EXPECT_EQ(host.Mount(&failure), nullptr);
  EXPECT_EQ(failure, host.folder +
                         "/vorn-shell.json: invalid `id` `Demo`: use lowercase letters, digits, `.`, `-` and `_`, "
                         "beginning and ending with a letter or digit");
}

// A dependency the manifest declares, on a repository of the test's reached by a file:// URL with
// no system or global git configuration, is imported by its bare name, and the editor link points
// at the checkout the script ran from.
TEST(LoadApplications, ADeclaredGitDependencyIsImportedByItsBareNameAndLinkedForEditors) {
  if (!shell_test::HaveTool("git")) GTEST_SKIP() << "git is not installed";
  ShellHost host;
  std::string repos = host.folder + "/.repos";
  std::string home = repos + "/home";
  std::string git = "HOME='" + home +
                    "' GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git -c user.name=t "
                    "-c user.email=t@example.invalid ";
  ASSERT_EQ(system(("mkdir -p '" + home + "' && " + git + "init -q --bare '" + repos + "/greet.git' && " + git +
                    "init -q '" + repos + "/work' && printf \"export const greeting = 'hi from greet';\\n\" > '" +
                    repos + "/work/index.js' && " + git + "-C '" + repos + "/work' add -A && " + git + "-C '" + repos +
                    "/work' commit -q -m one && " + git + "-C '" + repos + "/work' push -q '" + repos +
                    "/greet.git' HEAD:refs/heads/main && " + git + "--git-dir='" + repos +
                    "/greet.git' symbolic-ref HEAD refs/heads/main")
                       .c_str()),
            0);
  setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
  host.runtime->SetDependencyCacheRoot(S(repos + "/cache"));
  host.Write("vorn-shell.json",
             R"({"id": "demo", "name": "Demo", "entry": "main.js", "dependencies": {"greet": "file://)" + repos +
                 R"(/greet.git"}})");
  std::string spec = host.RenderToSpec(
      "import { greeting } from 'greet';\n"
      "export default class Main extends __vorn.View { render() { return __vorn.div().child(greeting); } }\n");
  unsetenv("GIT_CONFIG_NOSYSTEM");
  unsetenv("GIT_CONFIG_GLOBAL");
  EXPECT_NE(spec.find("hi from greet"), std::string::npos) << spec;
  char target[1024];
  ssize_t n = readlink((host.folder + "/node_modules/greet").c_str(), target, sizeof target);
  ASSERT_GT(n, 0) << "no editor link";
  std::string linked(target, size_t(n));
  EXPECT_EQ(linked.rfind(repos + "/cache/checkouts/", 0), 0u) << linked;
  EXPECT_EQ(shell_test::ReadFile(linked + "/index.js"), "export const greeting = 'hi from greet';\n");
}

TEST(LoadApplications, WithoutAManifestMainJsLoadsWithNoDependencies) {
  ShellHost host;
  host.Write("main.js", kCounter);
  EXPECT_FALSE(shell::ManifestAt(host.Folder()));
  base::Str entry;
  ShellError error;
  EntityId root =
      shell::ShellLoadApplication(host.runtime, host.Folder(), host.window, host.app, nullptr, &error, &entry);
  ASSERT_TRUE(root.Valid()) << Error(error);
  EXPECT_EQ(shell_test::Take(entry), "main.js");
  ScriptView* view = ScriptView::Of(host.app, ShellRoot::Of(host.app, root)->content);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->type->application->dependencies.list.len, 0);
  EntityId content = view->entity;
  EntityDrop(host.app, root);
  EXPECT_EQ(ScriptView::Of(host.app, content), nullptr) << "the root owns its script view";
}

TEST(CheckApplication, PrintsTheFirstRendersTreeOrTheFailure) {
  struct Case {
    const char* source;
    const char* tree;
    const char* failure_start;
  } cases[] = {
      {"export default class extends __vorn.View { render() { return __vorn.div().p_2().child('checked'); } }",
       "div .p_2\n  text \"checked\"\n", ""},
      {"export default class extends __vorn.View { render() { return 3; } }", "",
       "TypeError: render(cx) must return an element"},
      {"export default 3;", "", "main.js must `export default` a class that extends View"},
  };
  for (const Case& c : cases) {
    ShellHost host;
    host.Write("main.js", c.source);
    ShellError error;
    std::string tree = shell_test::Take(
        shell::ShellCheckApplication(nullptr, host.runtime, host.Folder(), host.window, host.app, nullptr, &error));
    EXPECT_EQ(tree, c.tree) << c.source;
    EXPECT_EQ(Error(error).rfind(c.failure_start, 0), 0u) << Error(error);
    ShellErrorClear(&error);
  }
}

// A script that allocates without end, catching each failure and going on, is stopped at the heap
// limit its manifest sets, with the heap's explanation (as a call that runs too long is stopped
// with the clock's); what it built is freed, and the runtime works on.
TEST(CheckApplication, AScriptAllocatingWithoutEndStopsAtItsManifestsLimit) {
  ShellHost host;
  host.Write("vorn-shell.json", R"({"id": "hog", "name": "Hog", "entry": "main.js", "memory-limit": 32})");
  host.Write("main.js",
             "export default class extends __vorn.View { render() {\n"
             "  const kept = [];\n"
             "  for (;;) { try { kept.push(new Array(8192).fill(kept.length)); } catch (e) {} }\n"
             "} }\n");
  ShellError error;
  std::string tree = shell_test::Take(
      shell::ShellCheckApplication(nullptr, host.runtime, host.Folder(), host.window, host.app, nullptr, &error));
  EXPECT_EQ(tree, "");
  std::string failure = Error(error);
  EXPECT_EQ(
      failure.rfind("The script ran out of memory: its JavaScript heap reached the 32 MiB limit this host set.", 0), 0u)
      << failure;
  ShellErrorClear(&error);
  EXPECT_EQ(host.runtime->MallocLimit(), 32ll << 20);
  JSMemoryUsage usage;
  JS_ComputeMemoryUsage(host.runtime->impl->engine, &usage);
  EXPECT_LT(usage.malloc_size, 16ll << 20) << "the arrays it kept are collected";
  std::string failure2;
  ViewObject* object = host.Instantiate("", &failure2);
  EXPECT_NE(object, nullptr) << failure2;
  if (object) ViewObjectRelease(object);
}

// `vorn-shell check` runs on the headless platform, whose clock stands still: a script that
// never returns is still stopped at the watchdog's limits, in real time, and the command fails
// with the report instead of hanging (the deadline of `timeout` is far past every limit).
TEST(CheckApplication, TheCommandStopsALoopAtModuleLevelInInitAndInRender) {
  struct Case {
    const char* where;
    const char* source;
  } cases[] = {
      {"module", "for (;;) {}\nexport default class extends __vorn.View { render() { return __vorn.div(); } }"},
      {"init", "export default class extends __vorn.View { init() { for (;;) {} } render() { return __vorn.div(); } }"},
      {"render", "export default class extends __vorn.View { render() { for (;;) {} } }"},
  };
  std::string shell = std::string(MVX_BINARY_DIR) + "/vorn-shell";
  ASSERT_EQ(access(shell.c_str(), X_OK), 0) << shell << " is not built";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    shell_test::TempDir dir;
    shell_test::WriteFile(dir / "main.js", c.source);
    int status = -1;
    std::string output =
        shell_test::RunTool("timeout -s KILL 240 '" + shell + "' check -d '" + dir.path + "'", &status);
    ASSERT_TRUE(WIFEXITED(status)) << "the check did not end: " << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("without"), std::string::npos) << output;
    EXPECT_NE(output.find("was stopped"), std::string::npos) << output;
  }
}

// A chip that an input's token renderer builds during `check` lives in the render's own frame
// memory: its style calls read as written, so nothing is refused and the tree prints whole.
TEST(CheckApplication, TheCommandBuildsAnInputsTokenChipIntact) {
  std::string shell = std::string(MVX_BINARY_DIR) + "/vorn-shell";
  ASSERT_EQ(access(shell.c_str(), X_OK), 0) << shell << " is not built";
  int status = -1;
  std::string output = shell_test::RunTool(
      "timeout -s KILL 240 '" + shell + "' check --print-spec -d '" + MVX_TEST_DATA_DIR + "/shell_apps/inputs'",
      &status);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_EQ(output.find("invalid style call"), std::string::npos) << output;
  EXPECT_NE(output.find(":token(fn)"), std::string::npos) << output;
}

// The commands that show no window start without the desktop libraries: the loader, asked to name
// every file it opens (also what a program opens itself), names none of GTK's or WebKit's, nor the
// module that carries the desktop backend.
TEST(CheckApplication, CommandsWithoutAWindowOpenNoDesktopLibrary) {
  std::string shell = std::string(MVX_BINARY_DIR) + "/vorn-shell";
  ASSERT_EQ(access(shell.c_str(), X_OK), 0) << shell << " is not built";
  std::string counter = std::string(MVX_TEST_DATA_DIR) + "/shell_apps/counter";
  const char* desktop[] = {"libgtk-3", "libgdk-3", "libwebkit2gtk", "libjavascriptcoregtk", "vorn-shell-desktop"};
  for (std::string words : {std::string("--help"), std::string("--version"), "check -d '" + counter + "'"}) {
    SCOPED_TRACE(words);
    int status = -1;
    std::string output =
        shell_test::RunTool("timeout -s KILL 240 env LD_DEBUG=files '" + shell + "' " + words, &status);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // The trace is there: the C library is always opened.
    ASSERT_NE(output.find("file=libc.so"), std::string::npos) << output;
    for (const char* library : desktop) EXPECT_EQ(output.find(library), std::string::npos) << library;
  }
}

// `run` opens the desktop module from the copy built into the program when the file beside it is
// not that module (here a file of another content, as a module of an older build left beside a
// new copy would be): the backend loads, binds to the program's kit and is asked for a display,
// where there is none. Opening the file instead would have failed on its contents.
TEST(CheckApplication, RunOfACopyBesideAForeignModuleFileOpensTheBuiltInModule) {
  std::string shell = std::string(MVX_BINARY_DIR) + "/vorn-shell";
  ASSERT_EQ(access(shell.c_str(), X_OK), 0) << shell << " is not built";
  shell_test::TempDir dir;
  std::string copy = dir / "vorn-shell";
  ASSERT_EQ(std::system(("ln '" + shell + "' '" + copy + "' 2>/dev/null || cp '" + shell + "' '" + copy + "'").c_str()),
            0);
  shell_test::WriteFile(dir / "vorn-shell-desktop.so", "not a module");
  int status = -1;
  std::string output = shell_test::RunTool("timeout -s KILL 240 env -u DISPLAY -u WAYLAND_DISPLAY '" + copy +
                                               "' run -d '" + MVX_TEST_DATA_DIR + "/shell_apps/counter'",
                                           &status);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 1) << output;
  EXPECT_NE(output.find("cannot open a window: no display"), std::string::npos) << output;
  EXPECT_EQ(output.find("cannot load"), std::string::npos) << output;
}

TEST(MountApplication, MountsOnceEvenWhenTheFirstMountFailed) {
  for (bool init_throws : {false, true}) {
    ShellHost host;
    host.Write("main.js", init_throws ? "export default class extends __vorn.View { init() { throw new Error('no'); } }"
                                      : kCounter);
    ShellError error;
    LoadedApplication* loaded = host.runtime->LoadApplication(host.Folder(), S("main.js"), &error);
    ASSERT_NE(loaded, nullptr) << Error(error);
    EntityId first = host.runtime->MountApplication(loaded, host.window, host.app, &error);
    EXPECT_EQ(first.Valid(), !init_throws);
    if (init_throws) EXPECT_EQ(Error(error).rfind("no", 0), 0u) << Error(error);
    EntityId second = host.runtime->MountApplication(loaded, host.window, host.app, &error);
    EXPECT_FALSE(second.Valid());
    EXPECT_EQ(Error(error), "loaded application has already been mounted");
    LoadedApplicationFree(loaded);
    ShellErrorClear(&error);
  }
}

TEST(MountApplication, RefusesAnotherRuntimesApplication) {
  ShellHost host, other;
  other.Write("main.js", kCounter);
  ShellError error;
  LoadedApplication* loaded = other.runtime->LoadApplication(other.Folder(), S("main.js"), &error);
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(host.runtime->MountApplication(loaded, host.window, host.app, &error).Valid());
  EXPECT_EQ(Error(error), "loaded application belongs to a different ShellRuntime");
  EXPECT_FALSE(host.runtime->MountApplication(nullptr, host.window, host.app, &error).Valid());
  LoadedApplicationFree(loaded);
  ShellErrorClear(&error);
}

TEST(Instantiate, InitReceivesPropertiesAndAContextAndItsFailureIsReported) {
  ShellHost host;
  std::string failure;
  ViewObject* object = host.Instantiate(
      "export default class extends __vorn.View { init(props, cx) { globalThis.seen = typeof cx.notify; } "
      "render() { return __vorn.div(); } }",
      &failure);
  ASSERT_NE(object, nullptr) << failure;
  ShellError error;
  EXPECT_TRUE(host.runtime->Eval(S("if (globalThis.seen !== 'function') throw new Error(String(globalThis.seen));"),
                                 nullptr, &error))
      << Error(error);
  ViewObjectRelease(object);
  EXPECT_EQ(host.runtime->Instantiate(nullptr, host.window, host.app, nullptr, &error, kNoEntity), nullptr);
  EXPECT_EQ(Error(error), "instantiate needs a view type from this runtime and a live Window/App");
  ShellErrorClear(&error);
}

TEST(Evaluation, EvalWaitsForPromisesAndDrainJobsKeepsItsLimit) {
  ShellHost host;
  ShellError error;
  EXPECT_TRUE(host.runtime->Eval(S("Promise.resolve(1).then(() => { globalThis.done = 1; })"), nullptr, &error));
  EXPECT_FALSE(host.runtime->Eval(S("Promise.reject(new Error('nope'))"), "<t>", &error));
  EXPECT_EQ(Error(error).rfind("nope", 0), 0u) << Error(error);
  EXPECT_FALSE(host.runtime->Eval(S("new Promise(() => {})"), nullptr, &error));
  EXPECT_EQ(Error(error), "module evaluation left a pending promise with no host work able to settle it");
  // One queued job and a limit of 0: it stays queued.
  ASSERT_TRUE(
      host.runtime->Eval(S("globalThis.later = 0; Promise.resolve().then(() => { later = 1; }); 0"), nullptr, &error));
  EXPECT_FALSE(host.runtime->DrainJobs(0, &error));
  EXPECT_EQ(Error(error), "the QuickJS job queue exceeded its drain limit");
  EXPECT_TRUE(host.runtime->DrainJobs(1024, &error));
  EXPECT_TRUE(host.runtime->Eval(S("if (later !== 1) throw new Error('job did not run');"), nullptr, &error))
      << Error(error);
  ShellErrorClear(&error);
}

}  // namespace
}  // namespace vorn
