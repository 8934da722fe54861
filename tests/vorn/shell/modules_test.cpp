// Module resolution on temporary folders: an application with a dependency, imports by relative
// path, by dependency name and of built-in modules, confinement (after symbolic links are
// resolved) to the application's or the dependency's folder, host modules and their generation,
// import.meta.url, and the small text helpers of generated modules.

#include "vorn/shell/modules.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <quickjs.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "runtime_test_util.h"
#include "shell_test_util.h"
#include "vorn/shell/app_module.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/failure_text.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/view_type.h"

namespace vorn {
namespace {

using runtime_test::Eval;
using runtime_test::Value;
using shell_test::TempDir;
using shell_test::WriteFile;

// Falls back to the path as given when realpath fails. The buffer has PATH_MAX bytes because
// realpath writes into it without being told its size.
std::string Real(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? buf : path;
}

// Each test gets a fresh folder tree and a runtime holding one application. The application and
// its dependency are separate branches under base, so neither folder contains the other, and
// outside.js lies directly in base, outside both.
class ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Links are resolved before app and ui are derived from base. The expected messages quote
    // these paths word for word, so a temporary folder that is itself reached through a link would
    // otherwise make them differ from the resolved ones.
    base = Real(dir.path);
    app = base + "/app";
    ui = base + "/deps/ui";
    ASSERT_EQ(system(("mkdir -p '" + app + "/lib' '" + ui + "'").c_str()), 0);
    WriteFile(app + "/util.js", "export default 'util';");
    WriteFile(app + "/lib/deep.js", "import u from '../util'; export default 'deep:' + u;");
    WriteFile(app + "/with space.js", "export default import.meta.url;");
    WriteFile(base + "/outside.js", "export default 'outside';");
    ASSERT_EQ(symlink((base + "/outside.js").c_str(), (app + "/link.js").c_str()), 0);
    WriteFile(ui + "/index.js", "import x from './x.js'; export default 'ui:' + x;");
    WriteFile(ui + "/x.js", "export default 'x';");
    WriteFile(ui + "/stray.js", "import n from 'nope'; export default n;");
    WriteFile(ui + "/escape.js", "import u from '../../app/util.js'; export default u;");
    ShellError error;
    runtime = ShellRuntime::New(nullptr, &error, nullptr);
    ASSERT_NE(runtime, nullptr);
    // The module goes into the runtime's list below; the fixture keeps no pointer to it and does
    // not delete it.
    AppModule* module = new AppModule();
    module->root = base::StrDup(base::Str(app.c_str()));
    // This number has to agree with the ?v=3 that Import appends to the importer and that the
    // expected messages contain.
    module->load_number = 3;
    // The three texts are the dependency's name, its folder and its entry file. A bare import of
    // ui loads index.js, while ui/x.js is looked up inside the folder.
    ASSERT_TRUE(
        module->dependencies.Add(base::Str("ui"), base::Str(ui.c_str()), base::Str((ui + "/index.js").c_str())));
    runtime->impl->applications.Append(module);
  }
  void TearDown() override {
    // This drops the fixture's own reference, so a test that takes further references must give
    // them back itself.
    runtime->Release();
    // Exporting a host module names no runtime, so releasing the runtime is not relied on to
    // forget the exports. Without this call the module named broken could still be registered when
    // a later test runs.
    ShellClearExportedModules();
  }
  // Evaluates source as the module named name; "" or the failure text.
  std::string RunModule(const std::string& source, const std::string& name) {
    JSContext* cx = runtime->impl->context;
    // The entry lives until the function returns, so it covers both the evaluation and the reading
    // of the exception.
    shell::HostEntry entry(runtime->impl);
    JSValue v = JS_Eval(cx, source.c_str(), source.size(), name.c_str(), JS_EVAL_TYPE_MODULE);
    if (!JS_IsException(v)) {
      JS_FreeValue(cx, v);
      // The result is freed without being looked at, so only a failure that JS_Eval reports
      // itself, such as an import that cannot be resolved or linked, comes back as text.
      return "";
    }
    base::Str text = ExceptionText(nullptr, cx);
    return shell_test::Take(text);
  }
  // Imports the default export of specifier as if from the file importer, and returns it as a
  // string, or the failure text. The importer need not exist on disk: it is only the name given to
  // the evaluated source, and no main.js is ever written.
  std::string Import(const std::string& specifier, const std::string& importer) {
    // The import is static, so when it fails the assignment does not run and got may still hold an
    // earlier case's value. That is why the failure is returned without reading got.
    std::string failure =
        RunModule("import v from '" + specifier + "'; globalThis.got = String(v);", importer + "?v=3");
    return failure.empty() ? Value(runtime, "globalThis.got") : failure;
  }
  TempDir dir;
  std::string base, app, ui;
  ShellRuntime* runtime = nullptr;
};

// Two rows go through a second import. For ./lib/deep.js, the file deep.js imports ../util, which
// is app/util.js, and prefixes its value, giving deep:util. For ui, index.js imports ./x.js and
// gives ui:x.
TEST_F(ModulesTest, ResolvesByTheTableOfCases) {
  // All rows run in one runtime, one after another, so a module loaded for one row may already be
  // known when a later row imports it.
  struct {
    const char* specifier;
    std::string importer;
    std::string expected;  // the imported value, or the failure's start
  } cases[] = {
      {"./util", app + "/main.js", "util"},
      {"./util.js", app + "/main.js", "util"},
      {"./lib/deep.js", app + "/main.js", "deep:util"},
      {"/util", app + "/main.js", "util"},  // relative to the application root
      {"ui", app + "/main.js", "ui:x"},
      {"ui/x.js", app + "/main.js", "x"},
      {"./missing", app + "/main.js",
       "ReferenceError: cannot resolve module `./missing` from `" + app + "/main.js?v=3`"},
      {"../outside.js", app + "/main.js",
       "ReferenceError: module `../outside.js` resolves outside the application directory `" + app + "`"},
      // The link lies inside the application; what it points at does not.
      {"./link.js", app + "/main.js",
       "ReferenceError: module `./link.js` resolves outside the application directory `" + app + "`"},
      // A dependency's own imports stay inside its folder and cannot name packages it lacks.
      {"./escape.js", ui + "/index.js",
       "ReferenceError: module `../../app/util.js` resolves outside the application directory `" + ui + "`"},
      {"./stray.js", ui + "/index.js", "ReferenceError: cannot resolve module `nope` from `" + ui + "/stray.js?v=3`"},
      {"vorn-component", app + "/main.js",
       "ReferenceError: cannot resolve module `vorn-component`: this runtime has no component catalog."},
  };
  for (auto& c : cases) {
    std::string got = Import(c.specifier, c.importer);
    // Searching backwards from position 0 matches only at the very start, so this is a prefix
    // test. It applies to imported values as well as to failures, whose remaining text is left
    // open.
    EXPECT_EQ(got.rfind(c.expected, 0), 0u) << c.specifier << " from " << c.importer << ": " << got;
  }
}

TEST_F(ModulesTest, ModulesWithoutALoadNumberReachOnlyBuiltins) {
  // A stand-in for the file library's object behind "fs/promises".
  EXPECT_EQ(Eval(runtime, "globalThis.__shell_fs = { readFile: 'read' };"), "");
  // The comparisons are by identity: the imported names must be the very objects found on __vorn
  // and __shell_fs, not copies or wrappers. The fs module offers its object both as the default
  // export and through named exports.
  EXPECT_EQ(RunModule("import { View, Background } from 'vorn-kit'; import { with_cx } from 'vorn';"
                      "import fs, { readFile } from 'fs/promises';"
                      "globalThis.same = View === __vorn.View && Background === __vorn.Background && "
                      "with_cx === __vorn.with_cx && fs === __shell_fs && readFile === 'read';",
                      "<module>"),
            "");
  EXPECT_EQ(Value(runtime, "globalThis.same"), "true");
  // The check against undefined matters, because a name absent on both sides would otherwise
  // compare equal and pass.
  EXPECT_EQ(RunModule("import { div, list, image } from 'vorn-kit'; import { Button, v_flex } from 'vorn-base';"
                      "globalThis.factories = [div, list, image, Button, v_flex].every((f, i) =>"
                      "  f !== undefined && f === __vorn[['div', 'list', 'image', 'Button', 'v_flex'][i]]);",
                      "<module>"),
            "");
  EXPECT_EQ(Value(runtime, "globalThis.factories"), "true");
  // A relative path needs a folder to start from, and the name <module> leads to no application,
  // so the import is refused before any file is looked for.
  std::string failure = RunModule("import u from './util';", "<module>");
  EXPECT_EQ(failure.rfind("ReferenceError: cannot identify the application importing `./util` from `<module>`", 0), 0u)
      << failure;
  // The kit modules have no default export; "vorn-shell" resolves but exports nothing.
  EXPECT_EQ(RunModule("import kit from 'vorn-kit';", "<module>").rfind("SyntaxError", 0), 0u);
  // A SyntaxError rather than a ReferenceError shows that the specifier was resolved and that the
  // missing export is what failed.
  EXPECT_EQ(RunModule("import { View } from 'vorn-shell';", "<module>").rfind("SyntaxError", 0), 0u);
}

// The imported file exports its own import.meta.url. The module is loaded for an importer with a
// load number, yet the expected URL ends at the file name, with no ?v=3 after it.
TEST_F(ModulesTest, ImportMetaUrlEscapesThePath) {
  std::string url = Import("./with space.js", app + "/main.js");
  EXPECT_EQ(url, "file://" + app + "/with%20space.js");
}

// A callback that does nothing is enough, since the test looks only at the type of the imported
// function and at registration errors.
void NoCall(HostCall*) {}

TEST_F(ModulesTest, HostModulesBecomeGeneratedModules) {
  HostModule* good = HostModule::New(base::Str("native"));
  good->Function(base::Str("ping"), base::MakeFunc1<HostCall*>(NoCall), {});
  HostModule* bad = HostModule::New(base::Str("broken"));
  bad->Function(base::Str("do-it"), base::MakeFunc1<HostCall*>(NoCall), {});
  HostError error;
  ASSERT_TRUE(ShellExportModule(good, &error));
  // Exporting succeeds although do-it cannot be an export name; the refusal comes only when a
  // script imports the module.
  ASSERT_TRUE(ShellExportModule(bad, &error));
  // The test lets go of both modules before any import, so the imports below depend on the
  // registry holding references of its own.
  good->Release();
  bad->Release();
  EXPECT_EQ(RunModule("import { ping } from 'native'; globalThis.kind = typeof ping;", app + "/main.js?v=3"), "");
  EXPECT_EQ(Value(runtime, "globalThis.kind"), "function");
  // The import binds no names, and still the whole module is refused because of its one bad
  // function name.
  EXPECT_EQ(
      RunModule("import 'broken';", app + "/main.js?v=3")
          .rfind("ReferenceError: HostModule `broken` registered `do-it`, which is not a JavaScript identifier", 0),
      0u);
  // A name resolved under one generation of the set and loaded under another: the set changed.
  JSContext* cx = runtime->impl->context;
  // Calling the loader directly allows a generation number that the registry does not currently
  // have. Failure is a null result with the exception left pending in the context, which the next
  // line turns into text.
  EXPECT_EQ(ModuleLoad(cx, "host:native?m=999999", runtime->impl), nullptr);
  base::Str text = ExceptionText(nullptr, cx);
  EXPECT_EQ(shell_test::Take(text),
            "ReferenceError: the HostModule registry changed while `native` was being imported; export modules before "
            "loading an application");
}

// __test_scope(): what a native sees of the scope module code runs in, as
// "phase,has window,policy pointer,application pointer".
JSValue ScopeSeen(JSContext* cx, JSValueConst, int, JSValueConst*) {
  // The format must stay in step with Pointers, which builds the expected second half. Printing
  // both sides with %p avoids assuming how the platform writes a null pointer.
  char text[128];
  snprintf(text, sizeof text, "%s,%d,%p,%p", ScopePhaseName(shell::ScopeCurrentPhase()),
           shell::ScopeCurrentHost().window != nullptr, (void*)shell::ScopeCurrentPolicy(),
           (void*)shell::ScopeCurrentApplication());
  return JS_NewString(cx, text);
}

std::string Pointers(const void* policy, const void* application) {
  char text[64];
  snprintf(text, sizeof text, "%p,%p", policy, application);
  return text;
}

TEST_F(ModulesTest, HostGivenModulesBecomeViewTypes) {
  JSContext* cx = runtime->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  // JS_SetPropertyStr takes over the reference to the new function, so only the global object is
  // freed here.
  JS_SetPropertyStr(cx, global, "__test_scope", JS_NewCFunction(cx, ScopeSeen, "__test_scope", 0));
  JS_FreeValue(cx, global);
  // The rows cover an accepted class, an empty name, a missing or unsuitable default export, a
  // syntax error, a throw in the module body, and imports that fail to resolve or link. Sources
  // given this way belong to no application, so even ./util cannot be found.
  struct {
    const char* name;
    const char* source;
    const char* failure;  // the start of the error text; "" for a view type
  } cases[] = {
      {"main", "import { View } from 'vorn-kit'; export default class extends View {}", ""},
      {"", "export default function () {}", ""},
      {"main", "export default 5;", "main.js must `export default` a class that extends View"},
      {"main", "export const x = 1;", "main.js must `export default` a class that extends View"},
      {"main", "export default class {", "SyntaxError"},
      {"main", "throw new TypeError('bad');", "TypeError: bad"},
      {"main", "import u from './util';", "ReferenceError: cannot identify the application importing `./util`"},
      {"main", "import { nope } from 'vorn-kit';", "SyntaxError"},
  };
  for (auto& c : cases) {
    ShellError error;
    ViewType* type = runtime->LoadSource(base::Str(c.name), base::Str(c.source), &error);
    // The text is copied because the error is cleared at the end of the row, and its pointer is
    // null when nothing was reported.
    std::string text = error.text ? error.text : "";
    if (c.failure[0] == 0) {
      ASSERT_NE(type, nullptr) << c.source << ": " << text;
      EXPECT_TRUE(JS_IsFunction(cx, type->cls));
      EXPECT_EQ(type->runtime, runtime);
      EXPECT_EQ(type->application, nullptr);
    } else {
      EXPECT_EQ(type, nullptr) << c.source;
      EXPECT_EQ(text.rfind(c.failure, 0), 0u) << c.source << ": " << text;
    }
    // This also runs for the failed rows, where type is null.
    ViewTypeRelease(type);
    ShellErrorClear(&error);
  }
  // An application's entry module: it imports its own files, and runs as a task with no window,
  // under the policy and application it was given.
  AppModule* application = runtime->impl->applications[0];
  Policy* policy = PolicyNew();
  ShellError error;
  // The load number ties the source to the application, which is what lets it import ./util here
  // when the rows above could not.
  std::string main = app + "/main.js?v=3";
  ViewType* type = LoadModule(runtime, base::Str(main.c_str()),
                              base::Str("import u from './util'; globalThis.seen = __test_scope();"
                                        "globalThis.url = import.meta.url;"
                                        "export default class Main { static who() { return u; } }"),
                              application, policy, &error);
  ASSERT_NE(type, nullptr) << (error.text ? error.text : "");
  EXPECT_EQ(type->application, application);
  // The phase is task and the window flag is 0; the two pointers must be exactly the ones passed
  // to LoadModule.
  EXPECT_EQ(Value(runtime, "globalThis.seen"), "task,0," + Pointers(policy, application));
  EXPECT_EQ(Value(runtime, "globalThis.url"), "file://" + app + "/main.js");
  // The scope opened for loading must be closed again on return, or later host code would run
  // under this policy and application.
  EXPECT_FALSE(shell::ScopeHasCurrent());
  // The view type keeps the runtime: released here, it goes with the type's last reference.
  ShellRuntime* held = runtime;
  // One reference is the fixture's and one is the view type's. Retaining the type raises its own
  // count only, so the runtime stays at 2 until the type's second release below, which brings it
  // to 1.
  EXPECT_EQ(held->ref_count, 2);
  ViewTypeRetain(type);
  ViewTypeRelease(type);
  EXPECT_EQ(held->ref_count, 2);
  ViewTypeRelease(type);
  EXPECT_EQ(held->ref_count, 1);
  PolicyRelease(policy);
}

TEST_F(ModulesTest, AwaitRunsJobsUntilThePromiseSettles) {
  JSContext* cx = runtime->impl->context;
  // A value that is no promise succeeds at once. The chained row needs several jobs, one after
  // another, before it settles. The last promise has nothing that could settle it, so Await must
  // report that instead of looping.
  struct {
    const char* source;
    const char* failure;  // "" when it succeeds
  } cases[] = {
      {"5", ""},
      {"Promise.resolve().then(() => 1).then(() => 2)", ""},
      {"Promise.resolve().then(() => { throw new RangeError('late'); })", "RangeError: late"},
      {"Promise.reject('plain')", "plain"},
      {"new Promise(() => {})", "module evaluation left a pending promise with no host work able to settle it"},
  };
  for (auto& c : cases) {
    shell::HostEntry entry(runtime->impl);
    JSValue v = JS_Eval(cx, c.source, strlen(c.source), "<test>", JS_EVAL_TYPE_GLOBAL);
    ASSERT_FALSE(JS_IsException(v)) << c.source;
    ShellError error;
    bool ok = Await(runtime->impl, v, &error);
    // Await leaves the value to its caller, which frees it whether or not the wait succeeded.
    JS_FreeValue(cx, v);
    EXPECT_EQ(ok, c.failure[0] == 0) << c.source;
    // An empty expected text matches any error text, so for the successful rows the check of ok
    // above is the one that counts.
    EXPECT_EQ(std::string(error.text ? error.text : "").rfind(c.failure, 0), 0u)
        << c.source << ": " << (error.text ? error.text : "");
    ShellErrorClear(&error);
  }
}

// A named pipe in the application folder, as the entry or as an import, is refused at once with
// its reason, never waited on for a writer. Should the read wait all the same, a writer comes after
// 10 seconds so that the test ends and fails rather than hanging.
TEST_F(ModulesTest, AModuleThatIsNoRegularFileIsRefusedAtOnce) {
  std::string pipe = app + "/pipe.js";
  // This assertion comes before the thread starts: returning early with a thread that has not been
  // joined would end the whole process.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The wait is cut into steps of 20 ms so that the thread notices done soon and a passing run
    // does not take the full 10 seconds.
    while (!done && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    while (!done) {
      int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // succeeds only while a read waits
      // Closing at once gives the waiting reader an end of file, which is enough to release it.
      if (fd >= 0) close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  ShellError error;
  // The first read goes straight to the file reader, as for an entry module; the import further
  // down reaches the same refusal through the module loader.
  EXPECT_EQ(ReadModuleFileTemp(base::Str(pipe.c_str()), &error).s, nullptr);
  std::string read = error.text ? error.text : "";
  ShellErrorClear(&error);
  std::string imported = Import("./pipe.js", app + "/main.js");
  // The flag must be set before the join, since both loops of the writer end only through it.
  done = true;
  writer.join();
  EXPECT_EQ(read, "module `" + pipe + "` is not a regular file");
  EXPECT_EQ(imported.rfind("ReferenceError: module `" + pipe + "` is not a regular file", 0), 0u) << imported;
}

TEST(ModuleTextsTest, QuotingAndRoots) {
  struct {
    std::string in;
    const char* out;
  } quotes[] = {{"plain", "\"plain\""},
                {"a\"b\\c", "\"a\\\"b\\\\c\""},
                {"t\tn\nr\r", "\"t\\tn\\nr\\r\""},
                {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
                {"\xC3\xA9", "\"\xC3\xA9\""}};
  for (auto& q : quotes) {
    base::StrBuilder b;
    // The length is passed explicitly, so the text is taken by its byte count and not by a
    // terminator.
    AppendJsQuoted(&b, base::Str(q.in.data(), (int)q.in.size()));
    EXPECT_EQ(std::string(b.AsStr().s, (size_t)b.len), q.out);
    // TakeStr hands the builder's buffer over, and the test frees it.
    base::StrFree(b.TakeStr());
  }
  // The root itself counts as inside. The path /a/bc/d.js begins with the same characters as /a/b
  // but leaves at a folder name, so a plain prefix comparison would wrongly accept it.
  EXPECT_TRUE(WithinRoot(base::Str("/a/b"), base::Str("/a/b")));
  EXPECT_TRUE(WithinRoot(base::Str("/a/b"), base::Str("/a/b/c.js")));
  EXPECT_FALSE(WithinRoot(base::Str("/a/b"), base::Str("/a/bc/d.js")));
  EXPECT_FALSE(WithinRoot(base::Str("/a/b"), base::Str("/a")));
}

TEST(ModuleTextsTest, ReadingModuleFiles) {
  ShellError error;
  EXPECT_EQ(ReadModuleFileTemp(base::Str(""), &error).s, nullptr);
  EXPECT_STREQ(error.text, "module path is empty or too long");
  EXPECT_EQ(ReadModuleFileTemp(base::Str("/no/such/module.js"), &error).s, nullptr);
  EXPECT_STREQ(error.text, "reading module `/no/such/module.js` failed");
  TempDir dir;
  std::string big = dir / "big.js";
  // This is 8 MiB plus one byte, 8388609 in all, and is refused although the file exists and is
  // readable.
  WriteFile(big, std::string((8 << 20) + 1, ' '));
  EXPECT_EQ(ReadModuleFileTemp(base::Str(big.c_str()), &error).s, nullptr);
  std::string small = dir / "small.js";
  WriteFile(small, "export default 1;");
  // The same error object has been through the failed reads above, so finding it empty below shows
  // that a successful read leaves no old message behind.
  base::Str bytes = ReadModuleFileTemp(base::Str(small.c_str()), &error);
  EXPECT_EQ(std::string(bytes.s, (size_t)bytes.len), "export default 1;");
  EXPECT_TRUE(ShellErrorIsEmpty(error));
}

TEST(ModuleTextsTest, AgentsSections) {
  base::StrBuilder b;
  // The flag is shared by the calls so that a line break goes between sections but not before the
  // first one.
  bool first = true;
  const char* kit[] = {"View", "div"};
  AppendAgentsSection(&b, &first, "vorn-kit", "the kit", kit, 2);
  // A section with a null name adds nothing, not even a line break, so the third section follows
  // the first directly.
  AppendAgentsSection(&b, &first, nullptr, "ignored", kit, 2);
  // The count limits the list: with 1, only View is named although the array also holds div.
  AppendAgentsSection(&b, &first, "vorn-fps", "frames", kit, 1);
  EXPECT_EQ(std::string(b.AsStr().s, (size_t)b.len),
            "- `\"vorn-kit\"` \xE2\x80\x94 the kit: `View`, `div`\n- `\"vorn-fps\"` \xE2\x80\x94 frames: `View`");
  base::StrFree(b.TakeStr());
}

}  // namespace
}  // namespace vorn
