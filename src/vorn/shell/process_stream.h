// Streaming child processes for scripts: the platform-neutral pieces (UTF-8 decoding that
// carries a cut character across reads, line splitting with its 8 MiB limit, the locked event
// box that worker threads fill and the main thread drains, the standard-input queue and pump,
// the shared core with its timeout) and the POSIX back end that starts and tears down a child.
//
//   reader thread x2:  read 64 KiB -> ProcessDecodeFeed -> ProcessEventPush
//   standard input:    ProcessStreamWrite (main) -> queue -> ProcessStdinPump (thread) -> pipe
//   waiter thread:     poll every 20 ms; timeout -> kill the group; ended -> kill the group,
//                      reap, join the readers, ProcessEventPushExit (always the last event)
//   main thread:       ProcessStreamPoll about every 10 ms; ProcessStreamKill; ReleaseStream
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn::shell {

// A line of output longer than this without a line break stops the child.
constexpr int kProcessMaxLineBytes = 8388608;
// Readers stop reading while more than this many bytes of events wait for the main thread.
constexpr long long kProcessMaxQueuedBytes = 16777216;

struct ProcessStreamEvent {
  enum Kind : u8 { kStdout = 0, kStderr = 1, kExit = 2 };
  u8 kind;
  base::Str text;  // heap: the output, or for an exit event the stop reason when there is one
  bool exited;     // the child ended through exit: code is meaningful
  i32 code;
  base::Str signal;  // heap: the name of the signal that ended the child
  bool hasReason;
  void Free();
};

struct Utf8Carry {
  unsigned char bytes[4];
  i32 count;
};

struct LineCarry {
  base::StrBuilder line;  // the pending partial line, on the C heap
};

struct ProcessDecodeState {
  Utf8Carry utf8;
  LineCarry lines;
  bool linesMode;  // whole lines instead of chunks
};

struct ProcessEventBox {
  // The events lock guards events, queuedBytes, killed, reaped, reason and closing.
  std::mutex eventsLock;
  base::Vec<ProcessStreamEvent> events;
  long long queuedBytes = 0;           // text bytes of the queued events
  bool killed = false;                 // the runtime killed the process group
  bool reaped = false;                 // the waiter is collecting or has collected the child's status
  bool closing = false;                // the stream is being released: nobody drains the events any more
  base::Str reason;                    // heap: the first stop reason
  std::condition_variable roomSignal;  // a drain or closing wakes readers waiting for room
  // The standard-input lock guards the queue and ended, failed and stopped; piped is set
  // before any thread starts.
  std::mutex stdinLock;
  std::condition_variable stdinSignal;
  base::StrBuilder stdinQueue;
  bool piped = false;
  bool ended = false;
  bool failed = false;
  bool stopped = false;
};

// --- UTF-8 ---
void Utf8CarryInit(Utf8Carry* carry);
// Decoded text (malloc'd; the null Str when empty). Ill-formed bytes become U+FFFD; a sequence cut
// by the end of the bytes is carried into the next call.
base::Str Utf8CarryDecode(Utf8Carry* carry, const void* bytes, int count);
// What was still pending: one U+FFFD for a cut sequence.
base::Str Utf8CarryFinish(Utf8Carry* carry);

// --- Lines ---
void LineCarryInit(LineCarry* carry);
void LineCarryFree(LineCarry* carry);
// Appends every complete line (without its line break and one carriage return before it) to
// lines (heap texts; freed when lines is null). False when the pending line passes 8 MiB.
bool LineCarryPush(LineCarry* carry, base::Str text, base::Vec<base::Str>* lines, base::Str* error);
// The pending partial line (heap; empty when none); the carry is emptied.
base::Str LineCarryFinish(LineCarry* carry);

// --- Events ---
void ProcessEventBoxInit(ProcessEventBox* box, bool piped);
void ProcessEventBoxFree(ProcessEventBox* box);
void ProcessEventPush(ProcessEventBox* box, ProcessStreamEvent event);
void ProcessEventTake(ProcessEventBox* box, base::Vec<ProcessStreamEvent>* out);
void ProcessEventSetReason(ProcessEventBox* box, base::Str reason);
base::Str ProcessEventTakeReason(ProcessEventBox* box);
bool ProcessEventKilled(ProcessEventBox* box);
void ProcessEventMarkKilled(ProcessEventBox* box);
bool ProcessEventReaped(ProcessEventBox* box);
void ProcessEventMarkReaped(ProcessEventBox* box);
void ProcessEventPushExit(ProcessEventBox* box, ProcessStreamEvent event);
// Blocks a reader while more than 16 MiB of events wait, until a drain or closing.
void ProcessEventWaitRoom(ProcessEventBox* box);
void ProcessEventClose(ProcessEventBox* box);

// --- Standard input ---
bool ProcessStdinEnqueue(ProcessEventBox* box, base::Str text, base::Str* error);
void ProcessStdinEnd(ProcessEventBox* box);
void ProcessStdinStop(ProcessEventBox* box);
void ProcessStdinFail(ProcessEventBox* box);
bool ProcessStdinTake(ProcessEventBox* box, base::StrBuilder* bytes, bool* ended);
// write returns how many bytes it wrote; 0 or less fails the pump.
using ProcessStdinWrite = long (*)(void* context, const char* bytes, int count);
void ProcessStdinPump(ProcessEventBox* box, ProcessStdinWrite write, void* context);

// --- Decoding ---
void ProcessDecodeInit(ProcessDecodeState* state, bool lines);
void ProcessDecodeFree(ProcessDecodeState* state);
bool ProcessDecodeFeed(ProcessDecodeState* state, ProcessEventBox* box, int kind, const void* bytes, int count,
                       base::Str* error);
void ProcessDecodeFinish(ProcessDecodeState* state, ProcessEventBox* box, int kind);

// --- The core ---
struct ProcessSpawnOptions {
  base::Str workingDirectory;
  bool pipedStdin;  // "pipe"; otherwise the null device
  bool lines;
  double timeoutSeconds;  // 0: none
};

struct ProcessStreamCore {
  ProcessEventBox box;
  base::Str command;           // heap, NUL-terminated
  base::Str workingDirectory;  // heap, NUL-terminated; empty when not given
  double timeoutSeconds = 0;
  i32 pid = 0;
  ProcessDecodeState out{};
  ProcessDecodeState err{};
};

void ProcessStreamCoreInit(ProcessStreamCore* core, base::Str command, const ProcessSpawnOptions* options);
void ProcessStreamCoreFree(ProcessStreamCore* core);
void ProcessStreamCoreTimedOut(ProcessStreamCore* core);
int ProcessTimeoutMilliseconds(double seconds);

// --- A started stream (POSIX) ---
struct ProcessStream {
  ProcessStreamCore core;
  int outFd = -1, errFd = -1, inFd = -1;
  pthread_t readers[2]{}, stdinThread{}, waiter{};
  bool readerStarted[2] = {false, false};
  bool stdinStarted = false, waiterStarted = false;
  bool waited = false;       // the child's status was collected (by the waiter or at release)
  bool spawnFailed = false;  // no child: the folder or the program failed, exit status 127
  double startSeconds = 0;   // monotonic
};

// Starts command with arguments (argv[0] is the program's path, found through the absolute PATH
// entries unless the command holds a '/') in its own process group, with an empty environment.
// False with the lookup's message, "creating child-process pipes failed", "running `%s` failed"
// or the thread failure; a folder or program that fails to run still starts a stream that ends
// with 127.
bool ProcessStreamStart(base::Str command, const base::Str* args, int count, const ProcessSpawnOptions* options,
                        ProcessStream** out, base::Str* error);
bool ProcessStreamStarted(ProcessStream* stream, bool ok, ProcessStream** out);
void ProcessStreamFree(ProcessStream* stream);
void ProcessStreamThreadsFailed(base::Str command, base::Str* error);
int ProcessStreamPid(ProcessStream* stream);
ProcessStreamCore* ProcessStreamCoreOf(ProcessStream* stream);
void ProcessStreamPoll(ProcessStream* stream, base::Vec<ProcessStreamEvent>* out);
bool ProcessStreamWrite(ProcessStream* stream, base::Str text, base::Str* error);
void ProcessStreamEnd(ProcessStream* stream);
void ProcessStreamKill(ProcessStream* stream);
void ReleaseStream(ProcessStream* stream);

// The name of a signal as an exit event carries it ("SIGTERM", or "signal %d"); heap.
base::Str ProcessSignalName(int signal);

}  // namespace vorn::shell
