// Streaming child processes: decoding and line rules on their own, the event box and the
// standard-input pump with a seam for a busy writer, then real /bin/sh children end to end.
#include "vorn/shell/process_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vorn/shell/shell_test_util.h"

// A namespace of its own: the using-directives stay here in a unity batch of several tests.
namespace process_stream_test {

using namespace shell_test;

using namespace vorn::shell;

// U+FFFD, the replacement character, in UTF-8. The decoder puts it where bytes are not valid.
const std::string kFffd = "\xEF\xBF\xBD";

TEST(ShellProcessDecode, Utf8AcrossReads) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::string decoded;  // every decode and the finish, joined
    // One entry for each read, then one for the finish, so there is always one more piece than
    // reads. It pins down when text comes out, which the joined string cannot show.
    std::vector<std::string> pieces;
  };
  // A prefix that could still become valid is held back: C3 yields nothing until A9 arrives. Bytes
  // that cannot become valid are replaced one by one, so E2 82 41 gives two marks and an A, but E2
  // 82 cut off by the end of output gives a single mark at the finish. F4 90 needs no further
  // read, since F4 allows no second byte above 8F.
  const Case cases[] = {
      {"e acute split", {"\xC3", "\xA9"}, "\xC3\xA9", {"", "\xC3\xA9", ""}},
      {"cut at the end", {"x\xE2\x82"}, "x" + kFffd, {"x", kFffd}},
      {"bad third byte", {"\xE2\x82\x41"}, kFffd + kFffd + "A", {kFffd + kFffd + "A", ""}},
      {"four bytes in three reads",
       {"\xF0\x9F", "\x98", "\x80!"},
       "\xF0\x9F\x98\x80!",
       {"", "", "\xF0\x9F\x98\x80!", ""}},
      {"invalid leads", {"\xC0\xAF\xF5\xFF"}, kFffd + kFffd + kFffd + kFffd, {kFffd + kFffd + kFffd + kFffd, ""}},
      {"surrogate", {"\xED\xA0\x80"}, kFffd + kFffd + kFffd, {kFffd + kFffd + kFffd, ""}},
      {"overlong three bytes", {"\xE0\x80\x80"}, kFffd + kFffd + kFffd, {kFffd + kFffd + kFffd, ""}},
      {"largest code point",
       {"\xF4\x8F\xBF\xBF", "\xF4\x90"},
       "\xF4\x8F\xBF\xBF" + kFffd + kFffd,
       {"\xF4\x8F\xBF\xBF", kFffd + kFffd, ""}},
  };
  for (const Case& c : cases) {
    Utf8Carry carry;
    Utf8CarryInit(&carry);
    std::vector<std::string> pieces;
    for (const std::string& r : c.reads) pieces.push_back(Take(Utf8CarryDecode(&carry, r.data(), (int)r.size())));
    pieces.push_back(Take(Utf8CarryFinish(&carry)));
    std::string joined;
    for (const std::string& p : pieces) joined += p;
    EXPECT_EQ(joined, c.decoded) << c.name;
    EXPECT_EQ(pieces, c.pieces) << c.name;
  }
}

TEST(ShellProcessDecode, LinesDropOneCarriageReturnAndEmptyLines) {
  ProcessEventBox box;
  ProcessDecodeState state;
  ProcessDecodeInit(&state, true);
  // The first feed ends the line "a\r", which loses its return, drops the empty line and keeps "b"
  // pending. The next feed completes "b\r\r", of which only the last return goes.
  ASSERT_TRUE(ProcessDecodeFeed(&state, &box, 1, "a\r\n\nb", 5, nullptr));
  ASSERT_TRUE(ProcessDecodeFeed(&state, &box, 1, "\r\r\n", 3, nullptr));  // a line of "b\r" -> "b\r"
  ASSERT_TRUE(ProcessDecodeFeed(&state, &box, 1, "tail", 4, nullptr));
  // "tail" has no newline, so it stays in the carry until the finish turns it into an event.
  ProcessDecodeFinish(&state, &box, 1);
  base::Vec<ProcessStreamEvent> events;
  ProcessEventTake(&box, &events);
  std::vector<std::string> texts;
  for (ProcessStreamEvent& e : events) {
    EXPECT_EQ(e.kind, 1);
    texts.push_back(Str(e.text));
    e.Free();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b\r", "tail"}));
  ProcessDecodeFree(&state);
  ProcessEventBoxFree(&box);
}

TEST(ShellProcessDecode, ALineOverEightMebibytesFailsTheRead) {
  LineCarry carry;
  LineCarryInit(&carry);
  // 8 x 1024 x 1024 bytes, exactly the limit. The limit concerns text still waiting for its
  // newline.
  std::string big(8388608, 'x');
  base::Vec<base::Str> lines;
  base::Str err;
  ASSERT_TRUE(LineCarryPush(&carry, S(big), &lines, &err));  // exactly 8 MiB pending: still fine
  // The newline completes the 8 MiB line, "first" is a line of its own, and "yy" remains pending
  // for the next step.
  EXPECT_TRUE(LineCarryPush(&carry, "\nfirst\nyy", &lines, &err));
  ASSERT_EQ(lines.len, 2);
  EXPECT_EQ(lines[0].len, 8388608);
  EXPECT_EQ(Str(lines[1]), "first");
  base::StrVecFree(&lines);
  // The pending "yy" plus 8388606 bytes is 8388608 again. No newline arrives, so no line is
  // produced and the list may be null.
  EXPECT_TRUE(LineCarryPush(&carry, S(std::string(8388606, 'z')), nullptr, &err));  // 8 MiB pending
  // The "z" and its newline complete a line of 8388609 bytes, which passes because nothing of it
  // stays pending. "second" passes too, and the 8388609 bytes left without a newline make the call
  // fail.
  std::string over = "z\nsecond\n" + std::string(8388609, 'w');
  EXPECT_FALSE(LineCarryPush(&carry, S(over), &lines, &err));
  EXPECT_EQ(Take(err), "a line of output exceeded 8 MiB without a newline");
  ASSERT_EQ(lines.len, 2);  // the lines this call produced are still there
  EXPECT_EQ(lines[0].len, 8388609);
  EXPECT_EQ(Str(lines[1]), "second");
  base::StrVecFree(&lines);
  LineCarryFree(&carry);
  // Through the feed, a failed read queues nothing at all.
  ProcessEventBox box;
  ProcessDecodeState state;
  ProcessDecodeInit(&state, true);
  // LineCarryPush alone would still hand out "done" before failing. The feed withholds it, which
  // is why the box is expected to be empty and not to hold one event.
  std::string read = "done\n" + std::string(8388609, 'y');
  EXPECT_FALSE(ProcessDecodeFeed(&state, &box, 0, read.data(), (int)read.size(), &err));
  EXPECT_EQ(Take(err), "a line of output exceeded 8 MiB without a newline");
  base::Vec<ProcessStreamEvent> events;
  ProcessEventTake(&box, &events);
  EXPECT_EQ(events.len, 0);
  ProcessDecodeFree(&state);
  ProcessEventBoxFree(&box);
}

TEST(ShellProcessDecode, TimeoutsAndReasons) {
  // Rounds to the nearest millisecond: 1.0004 s is 1000.4 ms and becomes 1000, 1.0006 s is 1000.6
  // ms and becomes 1001.
  EXPECT_EQ(ProcessTimeoutMilliseconds(1.0004), 1000);
  EXPECT_EQ(ProcessTimeoutMilliseconds(1.0006), 1001);
  ProcessStreamCore core;
  ProcessSpawnOptions options{};
  options.timeoutSeconds = 2.5;
  ProcessStreamCoreInit(&core, "worker", &options);
  ProcessStreamCoreTimedOut(&core);
  // The timeout has already set a reason, and the first one stays: the exit event below carries
  // the timeout's text.
  ProcessEventSetReason(&core.box, base::StrDup(base::Str("second reason")));
  ProcessStreamEvent exit{};
  exit.exited = true;
  // The event is pushed without a text of its own; the box adds the reason it has kept.
  ProcessEventPushExit(&core.box, exit);
  base::Vec<ProcessStreamEvent> events;
  ProcessEventTake(&core.box, &events);
  ASSERT_EQ(events.len, 1);
  EXPECT_EQ(events[0].kind, ProcessStreamEvent::kExit);
  EXPECT_TRUE(events[0].hasReason);
  EXPECT_EQ(Str(events[0].text), "`worker` timed out after 2500 ms");
  events[0].Free();
  ProcessStreamCoreFree(&core);
}

TEST(ShellProcessStdin, RefusalsInTheirOrder) {
  ProcessEventBox box;
  base::Str err;
  // This box was never initialised with a pipe, and that refusal has a message of its own.
  EXPECT_FALSE(ProcessStdinEnqueue(&box, "x", &err));
  EXPECT_EQ(Take(err), "ChildProcess.write(text) needs a child spawned with { stdin: \"pipe\" }");
  ProcessEventBoxInit(&box, true);
  // Empty text is no error while standard input is open.
  EXPECT_TRUE(ProcessStdinEnqueue(&box, "", &err));
  ProcessStdinFail(&box);
  EXPECT_FALSE(ProcessStdinEnqueue(&box, "x", &err));
  EXPECT_EQ(Take(err), "stdin is closed: the process is no longer reading it");
  ProcessStdinEnd(&box);  // ended is checked before failed
  EXPECT_FALSE(ProcessStdinEnqueue(&box, "x", &err));
  EXPECT_EQ(Take(err), "stdin has already been closed");
  ProcessEventBoxFree(&box);
  ProcessEventBox stopped;
  ProcessEventBoxInit(&stopped, true);
  ProcessStdinStop(&stopped);
  // The error pointer is optional; the refusal is still reported by the return value.
  EXPECT_FALSE(ProcessStdinEnqueue(&stopped, "x", nullptr));
  ProcessEventBoxFree(&stopped);
}

// A writer that holds its first call until the test lets it go: the pump is busy while the
// script writes more and ends standard input.
struct HeldWriter {
  std::mutex m;
  std::condition_variable cv;
  // Both flags are guarded by m. entered tells the test that the pump is inside a write, released
  // lets that write go on.
  bool entered = false, released = false;
  std::string written;
  int calls = 0;
};

long HeldWrite(void* context, const char* bytes, int count) {
  HeldWriter* w = (HeldWriter*)context;
  std::unique_lock<std::mutex> lock(w->m);
  // Only the first call blocks. Waiting on cv gives up the mutex, so the test can take it to see
  // entered and set released.
  if (w->calls++ == 0) {
    w->entered = true;
    w->cv.notify_all();
    w->cv.wait(lock, [&] { return w->released; });
  }
  int n = count > 3 ? 3 : count;  // short writes: the pump must finish each batch itself
  w->written.append(bytes, (size_t)n);
  return n;
}

long FailingWrite(void*, const char*, int) { return -1; }

TEST(ShellProcessStdin, BytesWrittenBeforeEndStillReachTheChild) {
  ProcessEventBox box;
  ProcessEventBoxInit(&box, true);
  HeldWriter w;
  // The pump keeps running until standard input ends or a write fails, so it needs a thread of its
  // own here.
  std::thread pump([&] { ProcessStdinPump(&box, HeldWrite, &w); });
  ASSERT_TRUE(ProcessStdinEnqueue(&box, "first ", nullptr));
  {
    std::unique_lock<std::mutex> lock(w.m);
    // Waits until the pump is held inside its first write. Without this, "second" could be queued
    // before the pump took anything, and the busy writer would go untested.
    ASSERT_TRUE(w.cv.wait_for(lock, std::chrono::seconds(30), [&] { return w.entered; }));
  }
  ASSERT_TRUE(ProcessStdinEnqueue(&box, "second", nullptr));
  // Ends the input while "second" is still queued behind the held write. The pump has to deliver
  // it before it returns.
  ProcessStdinEnd(&box);
  base::Str err;
  EXPECT_FALSE(ProcessStdinEnqueue(&box, "late", &err));
  EXPECT_EQ(Take(err), "stdin has already been closed");
  {
    std::lock_guard<std::mutex> lock(w.m);
    w.released = true;
  }
  w.cv.notify_all();
  // After the join no other thread touches w, so written can be read without the lock.
  pump.join();
  EXPECT_EQ(w.written, "first second");
  ProcessEventBoxFree(&box);
  // A failing write ends the pump and closes standard input for the script.
  ProcessEventBox failing;
  ProcessEventBoxInit(&failing, true);
  ASSERT_TRUE(ProcessStdinEnqueue(&failing, "x", nullptr));
  // Runs on the test's own thread and without ProcessStdinEnd, so it returns only because the
  // failed write stops the pump.
  ProcessStdinPump(&failing, FailingWrite, nullptr);
  EXPECT_FALSE(ProcessStdinEnqueue(&failing, "y", &err));
  EXPECT_EQ(Take(err), "stdin is closed: the process is no longer reading it");
  ProcessEventBoxFree(&failing);
}

// --- Real children ---

struct Outcome {
  std::vector<ProcessStreamEvent> events;  // output events in order
  std::string out, err;
  bool sawExit = false;
  // Cleared when an event follows the exit within the same batch, since output must be delivered
  // before the exit.
  bool exitWasLast = true;
  ProcessStreamEvent exit{};
  // Collect hands the polled events over to this struct, texts included, so they are freed here
  // and not in the polling loop.
  ~Outcome() {
    for (ProcessStreamEvent& e : events) e.Free();
    exit.Free();
  }
};

// Polls as the script's task does until the exit event, for at most 60 s.
void Collect(ProcessStream* s, Outcome* o) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!o->sawExit && std::chrono::steady_clock::now() < deadline) {
    base::Vec<ProcessStreamEvent> batch;
    ProcessStreamPoll(s, &batch);
    for (ProcessStreamEvent& e : batch) {
      // The rest of the batch is still examined after the exit was seen; the outer loop stops only
      // once the batch is done.
      if (o->sawExit) o->exitWasLast = false;
      if (e.kind == ProcessStreamEvent::kExit) {
        o->exit = e;
        o->sawExit = true;
        continue;
      }
      (e.kind == 0 ? o->out : o->err) += Str(e.text);
      o->events.push_back(e);
    }
    batch.Free();
    if (!o->sawExit) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Starts the script under /bin/sh. A function with a return value cannot use ASSERT, so a failed
// start is recorded here and gives null, which callers check before going on.
ProcessStream* StartShell(const std::string& script, ProcessSpawnOptions options = {}) {
  base::Str args[2] = {"-c", S(script)};
  ProcessStream* s = nullptr;
  base::Str err;
  EXPECT_TRUE(ProcessStreamStart("/bin/sh", args, 2, &options, &s, &err)) << Take(err);
  return s;
}

TEST(ShellProcessStream, SplitCharacterAndCutEnd) {
  // The octal 303 and 251 are C3 and A9, one character, and the pause lets them arrive in separate
  // reads. 342 202 is E2 82, the start of a three-byte character that the end of output cuts off,
  // which gives one replacement character.
  ProcessStream* s = StartShell("printf '\\303'; sleep 0.2; printf '\\251|'; printf '\\342\\202'");
  ASSERT_NE(s, nullptr);
  Outcome o;
  Collect(s, &o);
  ASSERT_TRUE(o.sawExit);
  EXPECT_EQ(o.out, "\xC3\xA9|" + kFffd);
  EXPECT_TRUE(o.exit.exited);
  EXPECT_EQ(o.exit.code, 0);
  EXPECT_TRUE(o.exitWasLast);
  ReleaseStream(s);
}

TEST(ShellProcessStream, LinesModeWithCrLf) {
  ProcessSpawnOptions options{};
  options.lines = true;
  // "b" has no newline and is delivered when the output ends. The non-zero exit is an ordinary
  // end, so no reason is attached to it.
  ProcessStream* s = StartShell("printf 'a\\r\\n\\nb'; printf 'warn\\n' >&2; exit 3", options);
  ASSERT_NE(s, nullptr);
  Outcome o;
  Collect(s, &o);
  ASSERT_TRUE(o.sawExit);
  std::vector<std::string> out;
  for (ProcessStreamEvent& e : o.events)
    if (e.kind == 0) out.push_back(Str(e.text));
  EXPECT_EQ(out, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(o.err, "warn");
  EXPECT_TRUE(o.exit.exited);
  EXPECT_EQ(o.exit.code, 3);
  EXPECT_FALSE(o.exit.hasReason);
  ReleaseStream(s);
}

TEST(ShellProcessStream, ALongLineKillsTheChild) {
  ProcessSpawnOptions options{};
  options.lines = true;
  // 9437184 bytes are 9 MiB, and tr turns them into one line of x without a newline, past the 8
  // MiB limit. The closing sleep keeps the script from ending by itself before the kill.
  ProcessStream* s = StartShell("printf 'before\\n'; head -c 9437184 /dev/zero | tr '\\000' x; sleep 30", options);
  ASSERT_NE(s, nullptr);
  Outcome o;
  Collect(s, &o);
  ASSERT_TRUE(o.sawExit);
  EXPECT_TRUE(o.exit.hasReason);
  EXPECT_EQ(Str(o.exit.text), "a line of output exceeded 8 MiB without a newline");
  EXPECT_FALSE(o.exit.exited);
  EXPECT_EQ(Str(o.exit.signal), "SIGKILL");
  for (ProcessStreamEvent& e : o.events) EXPECT_LE(e.text.len, 8388608);
  ReleaseStream(s);
}

TEST(ShellProcessStream, TimeoutKillsAChildIgnoringTerm) {
  ProcessSpawnOptions options{};
  options.timeoutSeconds = 1;
  // The empty trap makes the shell ignore SIGTERM, and the sleep it starts inherits that. SIGKILL
  // cannot be ignored, so the expected signal is that one.
  ProcessStream* s = StartShell("trap '' TERM; sleep 30", options);
  ASSERT_NE(s, nullptr);
  Outcome o;
  Collect(s, &o);
  ASSERT_TRUE(o.sawExit);
  EXPECT_EQ(Str(o.exit.text), "`/bin/sh` timed out after 1000 ms");
  EXPECT_EQ(Str(o.exit.signal), "SIGKILL");
  ReleaseStream(s);
}

TEST(ShellProcessStream, AChildClosingItsInputLeavesTheShellRunning) {
  ProcessSpawnOptions options{};
  options.pipedStdin = true;
  options.lines = true;
  // "closed" is printed after the shell has given up its input, so seeing that line tells the test
  // that the reader is gone and writing can begin.
  ProcessStream* s = StartShell("exec 0<&-; echo closed; sleep 30", options);
  ASSERT_NE(s, nullptr);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() < deadline) {
    base::Vec<ProcessStreamEvent> batch;
    ProcessStreamPoll(s, &batch);
    for (ProcessStreamEvent& e : batch) {
      closed = closed || Str(e.text) == "closed";
      e.Free();
    }
    batch.Free();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(closed);
  std::string chunk(65536, 'w');
  base::Str err;
  bool refused = false;
  while (!refused && std::chrono::steady_clock::now() < deadline) {
    // A write is accepted into a queue first, so early ones may succeed. The refusal comes only
    // after the pump has met the closed pipe, hence the repetition.
    refused = !ProcessStreamWrite(s, S(chunk), &err);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(Take(err), "stdin is closed: the process is no longer reading it");
  // The closed input did not end the child, which is still sleeping, so the test kills it to get
  // the exit event.
  ProcessStreamKill(s);
  Outcome o;
  Collect(s, &o);
  EXPECT_TRUE(o.sawExit);
  EXPECT_EQ(Str(o.exit.signal), "SIGKILL");
  // Reads the box inside the stream, so it has to happen before ReleaseStream.
  EXPECT_TRUE(ProcessEventKilled(&ProcessStreamCoreOf(s)->box));
  ReleaseStream(s);
}

TEST(ShellProcessStream, PipedInputReachesTheChildBeforeEnd) {
  ProcessSpawnOptions options{};
  options.pipedStdin = true;
  ProcessStream* s = nullptr;
  base::Str err;
  ASSERT_TRUE(ProcessStreamStart("cat", nullptr, 0, &options, &s, &err)) << Take(err);
  EXPECT_GT(ProcessStreamPid(s), 0);
  ASSERT_TRUE(ProcessStreamWrite(s, "hello ", &err));
  ASSERT_TRUE(ProcessStreamWrite(s, "world", &err));
  // cat runs until its input ends, so without this call Collect would wait out its full minute.
  ProcessStreamEnd(s);
  EXPECT_FALSE(ProcessStreamWrite(s, "late", &err));
  EXPECT_EQ(Take(err), "stdin has already been closed");
  Outcome o;
  Collect(s, &o);
  EXPECT_EQ(o.out, "hello world");
  EXPECT_TRUE(o.exit.exited);
  EXPECT_EQ(o.exit.code, 0);
  ReleaseStream(s);
  // Without a pipe the child reads the null device and the script cannot write.
  ASSERT_TRUE(ProcessStreamStart("cat", nullptr, 0, nullptr, &s, &err)) << Take(err);
  // The options were null, which means no pipe, and the refusal names that cause.
  EXPECT_FALSE(ProcessStreamWrite(s, "x", &err));
  EXPECT_EQ(Take(err), "ChildProcess.write(text) needs a child spawned with { stdin: \"pipe\" }");
  Outcome empty;
  Collect(s, &empty);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.exit.code, 0);
  ReleaseStream(s);
}

TEST(ShellProcessStream, ChildrenStartWithAnEmptyEnvironment) {
  // Puts a known variable into the parent, so a leak would show even if the test itself had been
  // started with an empty environment.
  setenv("SHELL_STREAM_SECRET", "leaked", 1);
  ProcessStream* s = nullptr;
  base::Str err;
  ASSERT_TRUE(ProcessStreamStart("env", nullptr, 0, nullptr, &s, &err)) << Take(err);
  Outcome o;
  Collect(s, &o);
  EXPECT_EQ(o.out, "");
  EXPECT_TRUE(o.exit.exited);
  EXPECT_EQ(o.exit.code, 0);
  ReleaseStream(s);
  unsetenv("SHELL_STREAM_SECRET");
}

// The program is looked up before anything starts: a missing or non-executable one is a start
// failure with the lookup's message, and no child or thread is left behind.
TEST(ShellProcessStream, AProgramThatCannotBeFoundFailsTheStart) {
  TempDir dir;
  std::string plain = dir / "plain-file";
  WriteFile(plain, "not a program");
  // The two messages differ in their ending: a bare name is searched for on PATH, while a command
  // given as a path is checked where it stands.
  const std::pair<std::string, std::string> cases[] = {
      {"no-such-program-for-streams", "running `no-such-program-for-streams` failed: executable was not found on PATH"},
      {plain, "running `" + plain + "` failed: executable was not found"},
  };
  for (const auto& [command, message] : cases) {
    ProcessStream* s = nullptr;
    base::Str err;
    EXPECT_FALSE(ProcessStreamStart(S(command), nullptr, 0, nullptr, &s, &err)) << command;
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(Take(err), message);
    // The start left s null, so this also relies on ReleaseStream accepting null.
    ReleaseStream(s);
  }
}

TEST(ShellProcessStream, FailingFolderOrProgramEndsWith127) {
  struct Case {
    const char* command;
    const char* folder;
  };
  // A program that is found but cannot run in its folder still starts a stream that ends with 127.
  for (Case c : {Case{"pwd", "/no/such/folder"}, Case{"pwd", "/etc/hostname"}}) {
    ProcessSpawnOptions options{};
    // One folder does not exist and the other is a plain file. The start does not check for this:
    // it succeeds, and the failure appears as exit code 127, the status shells use for a command
    // they could not find.
    options.workingDirectory = c.folder;
    ProcessStream* s = nullptr;
    base::Str err;
    ASSERT_TRUE(ProcessStreamStart(c.command, nullptr, 0, &options, &s, &err)) << c.command << Take(err);
    Outcome o;
    Collect(s, &o);
    ASSERT_TRUE(o.sawExit) << c.command;
    EXPECT_TRUE(o.exit.exited) << c.command;
    EXPECT_EQ(o.exit.code, 127) << c.command;
    ReleaseStream(s);
  }
  // The counterpart with a usable folder: the same program succeeds, so the 127 above comes from
  // the folder and not from pwd.
  ProcessSpawnOptions tmp{};
  tmp.workingDirectory = "/tmp";
  ProcessStream* s = nullptr;
  ASSERT_TRUE(ProcessStreamStart("pwd", nullptr, 0, &tmp, &s, nullptr));
  Outcome o;
  Collect(s, &o);
  EXPECT_EQ(o.out, "/tmp\n");
  ReleaseStream(s);
}

TEST(ShellProcessStream, ReleaseWhileRunningKillsTheGroup) {
  // One sleep runs in the background and one in the foreground, so ending the shell alone would
  // leave both alive.
  ProcessStream* s = StartShell("sleep 30 & sleep 30; echo never");
  ASSERT_NE(s, nullptr);
  auto started = std::chrono::steady_clock::now();
  ReleaseStream(s);
  // The bound lies below the 30 s of the sleeps, so a release that waited for them to end by
  // themselves would fail.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(25));
}

TEST(ShellProcessStream, SignalNames) {
  EXPECT_EQ(Take(ProcessSignalName(SIGTERM)), "SIGTERM");
  EXPECT_EQ(Take(ProcessSignalName(SIGPIPE)), "SIGPIPE");
  // A signal without a listed name falls back to its number. The number differs between platforms,
  // so the expected text is built from the constant.
  EXPECT_EQ(Take(ProcessSignalName(SIGUSR1)), "signal " + std::to_string(SIGUSR1));
}

}  // namespace process_stream_test
