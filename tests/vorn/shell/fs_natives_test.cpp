// The file natives as a script reaches them from a click handler: paths resolved against the
// application's read and write roots, the promise settled on the main thread with strings, byte
// arrays, entry and stats objects, option checks and limits thrown at the call, and jobs that
// outlive their window, that cannot start, or whose result cannot be built.

#include <gtest/gtest.h>
#include <quickjs.h>
#include <unistd.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>

#include "click_host.h"
#include "vorn/base/exec.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/fs_rooted.h"
#include "vorn/shell/policy.h"

namespace vorn {
namespace {

using runtime_test::Value;
using shell_test::ClickHost;
using shell_test::ReadFile;
using shell_test::TempDir;
using shell_test::WriteFile;

// Each test builds a fresh click host, runs a script expression through it and compares the
// outcome as one tagged string: "ok:" for a fulfilled promise, "err:" for a rejected one, "threw:"
// for an exception at the call itself. The struct here grants one temporary folder for both
// reading and writing, and its helpers turn names into paths for C++ and quoted literals for
// scripts. The tests then look at the disk directly, and at the runtime's task count, which has to
// be back at zero once a job is over.
struct FsNativesHost {
  ClickHost c;
  TempDir data;
  std::string root;
  FsNativesHost() {
    char real[PATH_MAX];
    // The error texts expected below contain root, so it is the resolved path when realpath
    // succeeds; a temporary folder that lies behind a link would otherwise be spelled differently.
    root = realpath(data.path, real) ? real : data.path;
    c.host.policy->capabilities.AddReadRoot(shell_test::S(root));
    c.host.policy->capabilities.AddWriteRoot(shell_test::S(root));
  }
  std::string Path(const std::string& name) const { return root + "/" + name; }
  std::string Js(const std::string& name) const { return "'" + Path(name) + "'"; }
};

// Counts the jobs the runtime still holds. A job adds its entry when it starts and the entry
// leaves when the job completes on the main thread, so a number above zero means a completion is
// still to come.
int FsTasks(ClickHost& c) { return c.host.runtime->impl->tasks.len; }

TEST(ShellFsNatives, TheFileApiRoundTripsThroughTheWorkerPool) {
  FsNativesHost f;
  ClickHost& c = f.c;
  EXPECT_EQ(c.Await("__shell_fs.writeFile(" + f.Js("a.txt") + ", 'héllo')"), "ok:undefined");
  EXPECT_EQ(ReadFile(f.Path("a.txt")), "héllo");
  EXPECT_EQ(c.Await("__shell_fs.readFile(" + f.Js("a.txt") + ", 'UTF-8')"), "ok:héllo");
  // Without an encoding the result is bytes. The é takes two bytes in UTF-8, so the array has
  // length 6 where the string has 5 characters.
  EXPECT_EQ(c.Await("__shell_fs.readFile(" + f.Js("a.txt") + ")", "(v instanceof Uint8Array) + ':' + v.length"),
            "ok:true:6");
  EXPECT_EQ(c.Await("__shell_fs.writeFile(" + f.Js("bytes") + ", new Uint8Array([0, 255, 10]))"), "ok:undefined");
  // The explicit length 3 is needed because the data begins with a NUL, which would otherwise end
  // the string at once. Byte 255 cannot occur in UTF-8, so a match also shows that nothing was
  // converted on the way.
  EXPECT_EQ(ReadFile(f.Path("bytes")), std::string("\0\xff\n", 3));
  EXPECT_EQ(c.Await("__shell_fs.mkdir(" + f.Js("d/e/f") + ", { recursive: true })"), "ok:undefined");
  // Js("") gives the root with a trailing slash, which has to be accepted as the root itself. The
  // entries come back sorted by name, so the joined text can be compared directly.
  EXPECT_EQ(c.Await("__shell_fs.readdir(" + f.Js("") + ", { withFileTypes: true })",
                    "v.map((e) => e.name + (e.isDirectory() ? '/' : '')).join(',')"),
            "ok:a.txt,bytes,d/");
  EXPECT_EQ(c.Await("__shell_fs.readdir('.')", "v.join(',')"), "ok:a.txt,bytes,d")
      << "a relative path lies under the first read root";
  // atimeMs and birthtimeMs are reported as 0, not as the file's real times. mtimeMs is a whole
  // number, and the mtime date has to agree with it exactly.
  EXPECT_EQ(c.Await("__shell_fs.stat(" + f.Js("a.txt") + ")",
                    "[v.isFile(), v.isDirectory(), v.size, v.atimeMs, v.birthtimeMs, Number.isInteger(v.mtimeMs),"
                    " v.mtime.getTime() === v.mtimeMs].join(',')"),
            "ok:true,false,6,0,0,true,true");
  // A missing last name is an ordinary answer, false. A missing folder on the way to it rejects
  // the promise instead, because the question could not be answered.
  EXPECT_EQ(c.Await("__shell_fs.exists(" + f.Js("nope") + ")"), "ok:false");
  EXPECT_EQ(c.Await("__shell_fs.exists(" + f.Js("nope/deeper") + ")"),
            "err:cannot open `" + f.root + "/nope/deeper`: No such file or directory");
  // The link's target does not exist, so readlink and lstat can succeed only by looking at the
  // link itself.
  ASSERT_EQ(symlink("target", f.Path("link").c_str()), 0);
  EXPECT_EQ(c.Await("__shell_fs.readlink(" + f.Js("link") + ")"), "ok:target");
  EXPECT_EQ(c.Await("__shell_fs.lstat(" + f.Js("link") + ")", "v.isSymbolicLink()"), "ok:true");
  EXPECT_EQ(c.Await("__shell_fs.rename(" + f.Js("a.txt") + ", " + f.Js("d/b.txt") + ")"), "ok:undefined");
  EXPECT_EQ(ReadFile(f.Path("d/b.txt")), "héllo");
  EXPECT_EQ(c.Await("__shell_fs.unlink(" + f.Js("d/b.txt") + ")"), "ok:undefined");
  EXPECT_EQ(c.Await("__shell_fs.rmdir(" + f.Js("d/e/f") + ")"), "ok:undefined");
  // Removing d/e/f left d/e in place, so d is still not empty although b.txt has gone.
  EXPECT_EQ(c.Await("__shell_fs.rmdir(" + f.Js("d") + ")"),
            "err:cannot remove `" + f.root + "/d`: Directory not empty");
  EXPECT_EQ(FsTasks(c), 0);
}

TEST(ShellFsNatives, RefusalsAreThrownAtTheCall) {
  FsNativesHost f;
  ClickHost& c = f.c;
  // This is script source, evaluated in the call: one more than 8388608, which is 8 * 1024 * 1024.
  // An x is one byte in UTF-8, so characters and bytes agree here.
  std::string big = "'x'.repeat(8388609)";
  // Every expectation starts with "threw:", so a call that returned a promise and rejected it
  // later would fail the comparison. An object without an encoding gets the message about UTF-8,
  // while a number gets the one about the argument's form.
  const std::pair<std::string, std::string> cases[] = {
      {"__shell_fs.readFile('/etc/hostname')", "threw:TypeError: `/etc/hostname` is outside every granted read root"},
      {"__shell_fs.readFile(" + f.Js("x") + ", 'latin1')",
       "threw:TypeError: fs.readFile only supports UTF-8 text decoding"},
      {"__shell_fs.readFile(" + f.Js("x") + ", {})", "threw:TypeError: fs.readFile only supports UTF-8 text decoding"},
      {"__shell_fs.readFile(" + f.Js("x") + ", 5)",
       "threw:TypeError: fs.readFile encoding must be \"utf8\" or { encoding: \"utf8\" }"},
      {"__shell_fs.readFile(" + f.Js("x") + ", { encoding: 'utf8', flag: 'r' })",
       "threw:TypeError: unknown option `flag` for fs.readFile options; expected encoding"},
      {"__shell_fs.mkdir(" + f.Js("m") + ", { recursive: true, mode: 7 })",
       "threw:TypeError: unknown option `mode` for fs.mkdir(path, options); expected recursive"},
      {"__shell_fs.mkdir(" + f.Js("m") + ", true)",
       "threw:TypeError: fs.mkdir(path, options) expects an options object"},
      {"__shell_fs.readdir(" + f.Js("") + ", { withFileTypes: 1 })",
       "threw:TypeError: fs.readdir(path, options).withFileTypes must be boolean"},
      {"__shell_fs.writeFile(" + f.Js("w") + ", 5)",
       "threw:TypeError: fs.writeFile(path, contents) expects a string or Uint8Array"},
      {"__shell_fs.writeFile(" + f.Js("w") + ", " + big + ")",
       "threw:RangeError: fs.writeFile contents exceed the 8388608-byte write limit"},
      {"__shell_fs.writeFile(" + f.Js("w") + ", new Uint8Array(8388609))",
       "threw:RangeError: fs.writeFile contents exceed the 8388608-byte write limit"},
      {"__shell_fs.writeFile(" + f.Js("a\\u0000b") + ", 'x')",
       "threw:TypeError: a filesystem path may not hold a NUL character"},
      {"__fs_read()", "threw:TypeError: fs.readFile is missing its path argument"},
  };
  for (const auto& [call, expected] : cases) {
    EXPECT_EQ(c.Await(call), expected) << call;
  }
  EXPECT_EQ(FsTasks(c), 0) << "no refusal left a task behind";
  // Several refused writes named w, so its absence shows that they stopped before touching the
  // disk. This has to be read before the next call, which does create w.
  EXPECT_EQ(ReadFile(f.Path("w")), "<missing>");
  EXPECT_EQ(c.Await("__shell_fs.writeFile(" + f.Js("w") + ", 'x'.repeat(8388608))"), "ok:undefined")
      << "exactly the limit is accepted";
}

// Scripts read, write, list, rename and remove through a folder that another thread keeps
// swapping for a link to a canary folder outside the roots: the canary stays byte for byte.
TEST(ShellFsNatives, ScriptsNeverReachThroughAFolderSwappedForALink) {
  FsNativesHost f;
  TempDir canary;
  WriteFile(canary / "a", "canary a");
  WriteFile(canary / "b", "canary b");
  ASSERT_EQ(mkdir((canary / "sub").c_str(), 0777), 0);
  WriteFile(canary / "sub/c", "canary c");
  std::string flip = f.Path("flip"), aside = f.Path("flip-dir"), link = f.Path("flip-link");
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    for (int n = 0; !stop.load(); n++) {
      if (n % 2 == 0) {
        mkdir(aside.c_str(), 0777);
        WriteFile(aside + "/a", "inside");
        rename(aside.c_str(), flip.c_str());
      } else {
        symlink(canary.path, link.c_str());
        // A link cannot be renamed over a real folder, so when flip is one the first rename fails;
        // the folder is then removed and the rename tried again.
        if (rename(link.c_str(), flip.c_str()) != 0) {
          shell::RemoveTreeAt(shell_test::S(flip));
          rename(link.c_str(), flip.c_str());
        }
      }
    }
  });
  // Eight calls in each of 40 rounds make 320 promises. The race decides which of them succeed, so
  // allSettled gathers both kinds and the test checks just the number; a call that threw would
  // break off the loop and change the result.
  std::string calls =
      "(() => { const fs = __shell_fs; const p = (n) => '" + f.root +
      "/flip/' + n; const all = [];"
      "for (let i = 0; i < 40; i++) {"
      "  all.push(fs.writeFile(p('a'), 'overwritten'), fs.unlink(p('b')), fs.readFile(p('a'), 'utf8'),"
      "    fs.readdir(p('sub')), fs.writeFile(p('sub/c'), 'x'), fs.rmdir(p('sub')), fs.mkdir(p('sub/new')),"
      "    fs.rename(p('a'), '" +
      f.root +
      "/stolen'));"
      "}"
      "return Promise.allSettled(all); })()";
  EXPECT_EQ(f.c.Await(calls, "v.length"), "ok:320");
  // The thread uses local variables by reference and must be joined before they go. Joining before
  // the canary is read also means that nothing is still swapping folders during the checks.
  stop = true;
  flipper.join();
  EXPECT_EQ(ReadFile(canary / "a"), "canary a");
  EXPECT_EQ(ReadFile(canary / "b"), "canary b");
  EXPECT_EQ(ReadFile(canary / "sub/c"), "canary c");
  // The mkdir call would add a name without changing any of the three files, so it needs a check
  // of its own.
  EXPECT_NE(access((canary / "sub/new").c_str(), F_OK), 0);
}

TEST(ShellFsNatives, TheFirstWriteCreatesAMissingWriteRoot) {
  ClickHost c;
  TempDir data;
  std::string root = std::string(data.path) + "/not/yet/there";
  // The root is granted while three levels of its path are still missing: granting it does not
  // require the folder to exist.
  c.host.policy->capabilities.AddWriteRoot(shell_test::S(root));
  EXPECT_EQ(c.Await("__shell_fs.writeFile('" + root + "/f', 'made')"), "ok:undefined");
  EXPECT_EQ(ReadFile(root + "/f"), "made");
}

TEST(ShellFsNatives, AJobWhoseWindowClosedSettlesNothingAndIsFreed) {
  FsNativesHost f;
  ClickHost& c = f.c;
  WriteFile(f.Path("x"), "data");
  // Started from an event call made here, so that nothing runs the main queue before the window
  // closes: the job's completion comes after it either way.
  {
    shell::CallScopeGuard scope = shell::ScopeEnter(c.host.window, c.host.app, ScopePhaseEvent, kNoEntity,
                                                    c.host.policy, c.host.runtime, nullptr);
    // Both handlers overwrite the marker, so a rejection would be noticed as well as a success.
    EXPECT_EQ(runtime_test::Eval(c.host.runtime,
                                 "globalThis.settled = '<pending>';"
                                 "__shell_fs.readFile(" +
                                     f.Js("x") +
                                     ", 'utf8').then(() => { globalThis.settled = 'ran'; },"
                                     " () => { globalThis.settled = 'rejected'; });"),
              "");
  }
  // The worker may already have finished reading, but the entry stays until the main queue runs
  // the completion, and that has not happened yet.
  EXPECT_EQ(FsTasks(c), 1);
  WindowClosed(c.host.window);
  // First the pool is given time to finish, then the main queue runs what the job posted. In the
  // other order the completion could arrive after the queue had been drained.
  ExecWaitIdle(10000);
  TestRunUntilParked(c.host.app);
  EXPECT_EQ(Value(c.host.runtime, "globalThis.settled"), "<pending>");
  EXPECT_EQ(FsTasks(c), 0) << "the task went with its job (the leak checker sees the job freed)";
}

TEST(ShellFsNatives, AResultThatCannotBeBuiltLeavesThePromisePendingAndIsLogged) {
  FsNativesHost f;
  ClickHost& c = f.c;
  WriteFile(f.Path("x"), "data");
  shell_test::LogCapture log;
  // The stat job calls this script function on the main thread to build its result, so replacing
  // it with one that throws makes the file operation succeed and the conversion fail.
  EXPECT_EQ(runtime_test::Eval(c.host.runtime, "globalThis.__shell_fs_stats = () => { throw new Error('no stats'); };"),
            "");
  // Click is used because the promise never settles, which leaves nothing for Await to report.
  c.Click("globalThis.settled = '<pending>'; __shell_fs.stat(" + f.Js("x") +
          ").then(() => { globalThis.settled = 'ok'; }, () => { globalThis.settled = 'err'; }); return '';");
  // Each round lets the workers finish and then runs the main queue. The loop ends as soon as the
  // task is gone, and after 100 rounds at the latest, so a stuck job fails the check below and
  // does not hang the test.
  for (int i = 0; i < 100 && FsTasks(c) > 0; i++) {
    ExecWaitIdle(100);
    TestRunUntilParked(c.host.app);
  }
  EXPECT_EQ(FsTasks(c), 0);
  EXPECT_EQ(Value(c.host.runtime, "globalThis.settled"), "<pending>");
  bool logged = false;
  for (const std::string& line : log.lines) logged = logged || line.find("no stats") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST(ShellFsNatives, APoolThatRefusesWorkGivesTheCouldNotStartError) {
  FsNativesHost f;
  ClickHost& c = f.c;
  ExecShutdown();
  std::string got = c.Click("try { __shell_fs.readFile(" + f.Js("x") +
                            "); return 'no throw'; }"
                            " catch (e) { return String(e); }");
  // The pool is started again before the host is torn down and before other tests in the process
  // need it. The script's answer was saved first, so it can be compared afterwards.
  ExecInit();
  EXPECT_EQ(got, "InternalError: fs could not start background work");
  // The refused job must not leave its entry behind, since no completion would ever come to remove
  // it.
  EXPECT_EQ(FsTasks(c), 0);
}

}  // namespace
}  // namespace vorn
