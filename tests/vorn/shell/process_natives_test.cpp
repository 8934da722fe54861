// Child processes as a script starts them from click handlers, with /bin/sh and coreutils:
// process.run's exit code and captured output (an exit status of 3 fulfils), its timeout and its
// empty environment; process.spawn's events (all output before the exit), kill, standard input
// through a pipe, a grandchild that keeps the pipe open dying with the group, and a child that
// closes its standard input while the shell writes to it; the grant, argument and option checks;
// a spawn refused by a process limit; and process.exit's handler.

#include <gtest/gtest.h>
#include <quickjs.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "click_host.h"
#include "vorn/base/exec.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/process_stream.h"

namespace vorn {
namespace {

using runtime_test::Value;
using shell_test::ClickHost;
using shell_test::TempDir;

// Gives each test its own click host and temporary folder. The folder becomes a read root, so a
// script may pass it as cwd, while a place outside it such as /etc is refused. The execute grant
// is unrestricted unless a test passes its own.
struct ProcessNativesHost {
  ClickHost c;
  TempDir data;
  explicit ProcessNativesHost(const ExecuteGrant& grant = ExecuteGrant::Unrestricted()) {
    c.host.policy->capabilities.SetExecute(grant);
    c.host.policy->capabilities.AddReadRoot(shell_test::S(data.path));
  }
  // Length of the runtime's task list. A running child counts as one task, so 0 after a run, a
  // refusal or a release means nothing was left behind.
  int Tasks() { return c.host.runtime->impl->tasks.len; }
};

// Applied to the fulfilled value v. JSON.stringify makes newlines and empty streams visible: exit
// 3 with "out" on stdout and "err" on stderr reads 3|"out\n"|"err\n".
const char* kProcessShowRun = "v.code + '|' + JSON.stringify(v.stdout) + '|' + JSON.stringify(v.stderr)";

TEST(ShellProcessNatives, RunFulfilsWithTheExitCodeAndTheOutput) {
  ProcessNativesHost p;
  EXPECT_EQ(p.c.Await("process.run('/bin/sh', ['-c', 'echo out; echo err >&2; exit 3'])", kProcessShowRun),
            "ok:3|\"out\\n\"|\"err\\n\"");
  // env prints the variables it was started with, so any inherited one would show up in stdout.
  // The bare name still has to be found although the child itself gets no PATH.
  EXPECT_EQ(p.c.Await("process.run('env')", kProcessShowRun), "ok:0|\"\"|\"\"") << "the child's environment is empty";
  // $$ is the shell's own pid, so the shell kills itself and has no exit status to report. The
  // promise still fulfils.
  EXPECT_EQ(p.c.Await("process.run('/bin/sh', ['-c', 'kill -9 $$'])", kProcessShowRun), "ok:-1|\"\"|\"\"")
      << "a signal gives -1";
  EXPECT_EQ(p.c.Await("process.run('pwd', [], { cwd: '" + std::string(p.data.path) + "' })", "v.stdout"),
            "ok:" + std::string(p.data.path) + "\n");
  // The sleep is a hundred times longer than the limit, so only a working timeout can end this
  // early. Unlike a non-zero exit, a timeout rejects.
  EXPECT_EQ(p.c.Await("process.run('/bin/sh', ['-c', 'sleep 20'], { timeoutMs: 200 })"),
            "err:`/bin/sh` timed out after 200 ms");
  // Lands exactly on the limit: the array holds 4096 strings, slice(3) leaves 4093, and '-c', the
  // script and 'x' bring the list back to 4096. The shell takes 'x' as $0, so $# is 4093.
  std::string args = "Array.from({ length: 4096 }, (_, i) => String(i))";
  EXPECT_EQ(p.c.Await("process.run('/bin/sh', ['-c', 'echo $#', 'x', ..." + args + ".slice(3)])", "v.stdout"),
            "ok:4093\n")
      << "4096 arguments are accepted";
  EXPECT_EQ(p.Tasks(), 0);
}

TEST(ShellProcessNatives, RefusalsAreThrownAtTheCall) {
  ProcessNativesHost p;
  std::string folder = p.data.path;
  const std::pair<std::string, std::string> cases[] = {
      {"process.run('/bin/sh', 'not an array')",
       "TypeError: process.run(command, args) expects args to be an array of strings"},
      {"process.run('/bin/sh', Array(4097).fill('a'))",
       "RangeError: process.run(command, args) accepts at most 4096 arguments"},
      {"process.run('/bin/sh', ['x'.repeat(1048577)])", "RangeError: process.run arguments exceed the 1 MiB limit"},
      {"process.run('/bin/sh', [], { timeoutMs: 0 })",
       "TypeError: process.run(command, args, options): options.timeoutMs must be a positive number of milliseconds"},
      {"process.run('/bin/sh', [], { timeoutMs: -5 })",
       "TypeError: process.run(command, args, options): options.timeoutMs must be a positive number of milliseconds"},
      {"process.run('/bin/sh', [], { timeoutMs: '5' })",
       "TypeError: process.run(command, args, options): options.timeoutMs must be a positive number of milliseconds"},
      {"process.run('/bin/sh', [], { timeoutMs: 4294967296 })",
       "TypeError: process.run(command, args, options): options.timeoutMs must be a positive number of milliseconds"},
      {"process.run('/bin/sh', [], { cwd: 5 })",
       "TypeError: process.run(command, args, options): options.cwd must be a string"},
      {"process.run('/bin/sh', [], { cwd: '/etc' })",
       "TypeError: process.run(command, args, options): `/etc` is outside every granted read root; add its directory "
       "to capabilities.fs.read in the manifest"},
      {"process.run('/bin/sh', [], { cwd: '" + folder + "/none' })",
       "TypeError: process.run(command, args, options): options.cwd `" + folder + "/none` is not a directory"},
      {"process.run('/bin/sh\\u0000x')",
       "TypeError: process.run(command, args, options): the command may not hold a NUL character"},
      {"process.run('/bin/sh', ['a\\u0000b'])",
       "TypeError: process.run(command, args): an argument may not hold a NUL character"},
      {"process.spawn('/bin/sh', [], { stdin: null })",
       "TypeError: process.spawn(command, args, options): options.stdin must be \"pipe\" or \"null\""},
      {"process.spawn('/bin/sh', [], { lines: 1 })",
       "TypeError: process.spawn(command, args, options): options.lines must be a boolean"},
      {"process.spawn('no-such-program-anywhere')",
       "Error: running `no-such-program-anywhere` failed: executable was not found on PATH"},
      {"process.spawn('/bin/true').on('close', () => 0)",
       "TypeError: ChildProcess.on(event, handler): event must be \"stdout\", \"stderr\" or \"exit\", not \"close\""},
      {"__process_run()", "TypeError: process.run(command, args, options) is missing its command"},
  };
  // A call that returned a promise and rejected later would give 'no throw' here, so the table
  // accepts refusals only as synchronous exceptions.
  for (const auto& [call, expected] : cases) {
    EXPECT_EQ(p.c.Click("try { " + call + "; return 'no throw'; } catch (e) { return String(e); }"), expected) << call;
  }
  // One below the refused 4294967296, so this is the largest whole timeout allowed. The promise is
  // dropped, which leaves its task for the loop below to drain.
  EXPECT_EQ(p.c.Click("process.run('/bin/true', [], { timeoutMs: 4294967295 }); return 'accepted';"), "accepted");
  // Two children may still be live: the run above, and the /bin/true whose on('close') threw after
  // the spawn had succeeded. Each round moves the test clock and also sleeps for real, because the
  // children need real time to exit. The round limit turns a stuck task into a failure instead of
  // a hang.
  for (int i = 0; i < 30000 && p.Tasks() > 0; i++) {
    TestAdvanceClock(p.c.host.app, 10);
    usleep(1000);
  }
  EXPECT_EQ(p.Tasks(), 0) << "the refusals left no task";
  EXPECT_EQ(Value(p.c.host.runtime, "typeof __process_spawn"), "undefined") << "the prelude took the native away";
}

TEST(ShellProcessNatives, TheExecuteGrantComparesNamesByteForByte) {
  base::Str sh("sh");
  // The grant is matched against the command as written, not the file it leads to: with "sh"
  // granted, 'sh' runs and '/bin/sh' is refused.
  ProcessNativesHost p(ExecuteGrant::Allowed(&sh, 1));
  EXPECT_EQ(p.c.Await("process.run('sh', ['-c', 'exit 0'])", "v.code"), "ok:0");
  EXPECT_EQ(p.c.Click("try { process.run('/bin/sh'); } catch (e) { return String(e); }"),
            "TypeError: running `/bin/sh` is not granted; add it to capabilities.fs.execute");
  ProcessNativesHost none(ExecuteGrant::Denied());
  EXPECT_EQ(none.c.Click("try { process.spawn('sh'); } catch (e) { return String(e); }"),
            "TypeError: running `sh` is not granted; add it to capabilities.fs.execute");
}

// A click that spawns a child whose events are kept in globalThis.events; the exit handler sets
// globalThis.settled to the exit payload as JSON.
std::string ProcessSpawnBody(const std::string& spawn) {
  // Both globals are reset on each use, so a second spawn in the same host cannot be mistaken for
  // settled because of the first one's payload. The handlers are attached in the click that
  // spawns, and on() returns the child, which lets the calls chain.
  return "globalThis.events = []; globalThis.settled = '<pending>';"
         "globalThis.child = " +
         spawn +
         ";"
         "child.on('stdout', (t) => events.push('out:' + t)).on('stderr', (t) => events.push('err:' + t))"
         "  .on('exit', (e, cx) => { events.push('exit'); globalThis.settled = JSON.stringify(e);"
         "    globalThis.exit_cx = typeof cx.notify; });"
         "return typeof child.pid;";
}

TEST(ShellProcessNatives, SpawnDeliversAllOutputBeforeItsExit) {
  ProcessNativesHost p;
  // Three layers unescape the newline: C++ turns \\\\n into \\n, the script's string literal turns
  // that into \n, and printf prints the line break.
  EXPECT_EQ(p.c.Click(ProcessSpawnBody("process.spawn('/bin/sh', ['-c', 'printf \"a\\\\nb\\\\n\"; echo e >&2; exit 4'],"
                                       " { lines: true })")),
            "number");
  EXPECT_EQ(p.c.WaitFor("settled"), "{\"code\":4,\"signal\":null}");
  // No order is asserted between stdout and stderr, so the stdout lines are filtered out and
  // compared alone, and err:e may stand anywhere before the end. What is fixed is that the exit
  // comes last.
  EXPECT_EQ(
      Value(p.c.host.runtime, "events.filter((e) => e.startsWith('out:')).join(',') + ';' + events[events.length - 1]"),
      "out:a,out:b;exit");
  EXPECT_EQ(Value(p.c.host.runtime, "events.includes('err:e')"), "true");
  EXPECT_EQ(Value(p.c.host.runtime, "exit_cx"), "function") << "handlers get a context";
  EXPECT_EQ(p.Tasks(), 0);
  // kill and end stand outside the try, so they must be harmless after the exit; write is the call
  // that throws.
  EXPECT_EQ(p.c.Click("child.kill(); child.end(); try { child.write('x'); } catch (e) { return String(e); }"),
            "Error: the process is gone");
}

TEST(ShellProcessNatives, KillEndsTheChildWithSigkill) {
  ProcessNativesHost p;
  EXPECT_EQ(p.c.Click(ProcessSpawnBody("process.spawn('/bin/sh', ['-c', 'sleep 30'])")), "number");
  p.c.Click("child.kill(); return '';");
  // Code and signal exclude each other in this payload: a killed child has a null code, where
  // process.run reports -1.
  EXPECT_EQ(p.c.WaitFor("settled"), "{\"code\":null,\"signal\":\"SIGKILL\"}");
}

TEST(ShellProcessNatives, StandardInputThroughAPipe) {
  ProcessNativesHost p;
  EXPECT_EQ(p.c.Click(ProcessSpawnBody("process.spawn('cat', [], { stdin: 'pipe' })")), "number");
  // end() refuses later writes but does not discard earlier ones: both accepted texts come back
  // from cat below, and 'late' does not.
  EXPECT_EQ(p.c.Click("child.write('hello '); child.write('there'); child.end();"
                      "try { child.write('late'); } catch (e) { return String(e); }"),
            "Error: ChildProcess.write(text): stdin has already been closed");
  EXPECT_EQ(p.c.WaitFor("settled"), "{\"code\":0,\"signal\":null}");
  // Without the lines option the output may arrive in pieces of any size, so each piece loses its
  // four-character 'out:' prefix and the rest is joined before comparing.
  EXPECT_EQ(Value(p.c.host.runtime, "events.filter((e) => e.startsWith('out:')).map((e) => e.slice(4)).join('')"),
            "hello there");
  EXPECT_EQ(p.c.Click(ProcessSpawnBody("process.spawn('cat')") + ";"), "number");
  // This has to come before WaitFor. Once the exit has been delivered, a write to a child without
  // a pipe reports that the process is gone, as in the output test above, and not that the pipe is
  // missing.
  EXPECT_EQ(p.c.Click("try { child.write('x'); } catch (e) { return String(e); }"),
            "TypeError: ChildProcess.write(text) needs a child spawned with { stdin: \"pipe\" }");
  EXPECT_EQ(p.c.WaitFor("settled"), "{\"code\":0,\"signal\":null}") << "without a pipe cat reads end of file at once";
}

TEST(ShellProcessNatives, AChildClosingItsStandardInputLeavesTheShellRunning) {
  ProcessNativesHost p;
  EXPECT_EQ(p.c.Click(ProcessSpawnBody("process.spawn('/bin/sh', ['-c', 'exec 0<&-; sleep 0.3; echo done'],"
                                       " { stdin: 'pipe' })")),
            "number");
  // Far more than a pipe holds: the writer meets the closed pipe while the child still runs.
  p.c.Click("try { child.write('z'.repeat(1 << 20)); } catch (e) { globalThis.write_error = String(e); } return '';");
  EXPECT_EQ(p.c.WaitFor("settled"), "{\"code\":0,\"signal\":null}");
  // Whether the large write itself threw is left open. The check is that the child went on to
  // print and exit normally after closing its input.
  EXPECT_EQ(Value(p.c.host.runtime, "events.join(',')"), "out:done\n,exit");
  // Writing to a pipe nobody reads raises SIGPIPE, whose default action ends the process, so an
  // answer here means the shell withstood it.
  EXPECT_EQ(p.c.Click("return 'still here';"), "still here");
}

// True once the process has no readable stat entry, or is a zombie. A zombie counts as gone
// because it is already dead and merely waits for its parent, which for an orphan is not this
// test.
bool ProcessNativesGone(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  if (text.empty()) return true;
  // The name in parentheses may itself hold spaces or a ')', so the last ')' is the anchor and the
  // state letter follows two places on. In "123 (sleep) Z" the ')' is at index 10 and the Z at 12.
  size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

TEST(ShellProcessNatives, AGrandchildHoldingThePipeDiesWithTheGroup) {
  ProcessNativesHost p;
  // The shell prints the pid of its background sleep and exits at once. The sleep inherits stdout
  // and would hold the pipe open for 60 s, so an exit that waited for end of file would be that
  // late.
  EXPECT_EQ(p.c.Click(ProcessSpawnBody("process.spawn('/bin/sh', ['-c', 'sleep 60 & echo $!'], { lines: true })")),
            "number");
  EXPECT_EQ(p.c.WaitFor("settled"), "{\"code\":0,\"signal\":null}") << "the exit does not wait for the sleep";
  std::string pid = Value(p.c.host.runtime, "events[0].slice(4)");
  ASSERT_FALSE(pid.empty());
  bool gone = false;
  // The kill may take effect slightly after the exit event, hence the polling. Its roughly 5 s
  // stay well below the 60 s sleep, so the sleep ending by itself cannot pass the test.
  for (int i = 0; i < 5000 && !gone; i++) {
    gone = ProcessNativesGone(std::stoi(pid));
    if (!gone) usleep(1000);
  }
  EXPECT_TRUE(gone) << "the grandchild " << pid << " was killed with the group";
}

TEST(ShellProcessNatives, ReleasingTheViewKillsItsChild) {
  ProcessNativesHost p;
  // Spawning inside init ties the child to the Runner view. The script keeps kid_child in a
  // global, so the object outlives the view and can be tried after the release.
  p.c.Click(
      "class Runner extends __vorn.View {"
      "  init(props, cx) { globalThis.kid_child = process.spawn('/bin/sh', ['-c', 'sleep 60']); }"
      "  render() { return __vorn.div(); } }"
      "view.kid = cx.new(Runner); return '';");
  EXPECT_EQ(p.Tasks(), 1);
  EXPECT_EQ(p.c.Click("return view.kid.release();"), "true");
  EXPECT_EQ(p.Tasks(), 0);
  EXPECT_EQ(p.c.host.runtime->impl->streams[0], nullptr) << "the slot is emptied";
  EXPECT_EQ(p.c.Click("try { kid_child.write('x'); } catch (e) { return String(e); }"), "Error: the process is gone");
}

// In a child process of the test, with a process limit no new process fits in, a spawn fails
// cleanly with its message and leaves nothing behind.
TEST(ShellProcessNatives, AProcessLimitMakesSpawnFailCleanly) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The limit binds only a user without the privilege to pass it.
    if (getuid() == 0 && setuid(65534) != 0) _exit(2);
    // Set in the forked copy so that the test program keeps its own limit. A limit of zero leaves
    // no room for another process.
    rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(3);
    shell::ProcessStream* stream = nullptr;
    base::Str error;
    bool started = shell::ProcessStreamStart(base::Str("/bin/true"), nullptr, 0, nullptr, &stream, &error);
    bool clean = !started && stream == nullptr && error.s &&
                 std::string(error.s, (size_t)error.len) == "running `/bin/true` failed";
    // The parent learns only this status: 0 for a clean refusal, 1 for a wrong result, 2 and 3 for
    // a setup step that failed. _exit also keeps the copy from running the test program's exit
    // handlers.
    _exit(clean ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ShellProcessNatives, APoolThatRefusesWorkGivesTheCouldNotStartError) {
  ProcessNativesHost p;
  // With the pool shut down the run cannot be queued, and the call must throw instead of returning
  // a promise that never settles. ExecInit runs before the checks, so later tests have a pool
  // again even if these fail.
  ExecShutdown();
  std::string got = p.c.Click("try { process.run('/bin/true'); return 'no throw'; } catch (e) { return String(e); }");
  ExecInit();
  EXPECT_EQ(got, "InternalError: process.run could not start background work");
  EXPECT_EQ(p.Tasks(), 0);
}

ShellExitRequest gProcessExitSeen;
int gProcessExitCalls = 0;
void ProcessNativesOnExit(const ShellExitRequest& request, Ctx* ctx) {
  gProcessExitSeen = request;
  // A call without a context or window adds 100, so a final count of 1 proves both a single call
  // and a usable context.
  gProcessExitCalls += ctx && ctx->window ? 1 : 100;
}

TEST(ShellProcessNatives, ExitAsksTheHost) {
  ProcessNativesHost p;
  gProcessExitCalls = 0;
  // The handler is shared by the whole process, so it is cleared before and after use. With both
  // grant and handler absent, the first error names the grant, which shows that it is checked
  // first.
  ShellOnExitRequest(nullptr);
  EXPECT_EQ(p.c.Click("try { process.exit(2); } catch (e) { return String(e); }"),
            "TypeError: process.exit() is not granted; set capabilities.process.exit to true");
  p.c.host.policy->capabilities.Exit(true);
  EXPECT_EQ(p.c.Click("try { process.exit(2); } catch (e) { return String(e); }"),
            "InternalError: process.exit() is granted but the host installed no ShellOnExitRequest handler");
  ShellOnExitRequest(&ProcessNativesOnExit);
  // The call returns to the script: exiting is a request carrying the code and the view, and the
  // host's handler decides what follows.
  EXPECT_EQ(p.c.Click("return String(process.exit(7));"), "undefined");
  ShellOnExitRequest(nullptr);
  EXPECT_EQ(gProcessExitCalls, 1);
  EXPECT_EQ(gProcessExitSeen.code, 7);
  EXPECT_TRUE(gProcessExitSeen.view.Valid());
}

}  // namespace
}  // namespace vorn
