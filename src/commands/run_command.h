#pragma once
// The run-command engine (shell commands of a window) and its panels and output viewer.
//
//   RunCommandStart ── RunJob in gRunJobs ── RunCommandThread: pipe2, fork, /bin/sh -c, read, wait
//   RunCommandThread ── PushRunEvent (output, exit) ── gRunEvents
//   RunCommandsOnTick (every 100 ms) ── the window's events ── AppendOutput, done, history, join
//   panels: RenderRunCommandPanels, RenderRunCommandOutput, RunPanelOnAction (output, kill, close)
//
// Everything shared with the worker threads (jobs, events, abandoned windows) is guarded by one
// lock; the panels belong to their window and to the main thread.

#include <string>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct ClickEvent;
}  // namespace vorn

// The most output a panel keeps, and what is left of it after a trim.
constexpr i64 kRunOutputMax = 8 * 1024 * 1024;
constexpr i64 kRunOutputKeep = 4 * 1024 * 1024;
// What a panel's tail and a trim's search for a line start look at.
constexpr int kRunTailMaxBytes = 4096;
constexpr int kRunTailLines = 5;

// One command's panel in its window (owned by the window, main thread only).
struct RunCommandPanel {
  u64 id = 0;
  std::string command;
  std::string directory;
  std::string output;  // at most kRunOutputMax bytes
  bool dropped = false;
  std::string held;        // 1 to 3 bytes of a UTF-8 sequence waiting for the next read
  std::string tail;        // the last lines of the output
  std::string transcript;  // cached full text for the viewer
  int textTabId = 0;
  float viewerScroll = 0;
  bool dirty = true;
  int exitCode = -1;
  int error = 0;
  bool done = false;
  bool cancelled = false;
  bool fromUserCommand = false;
};

// Runs a shell command line for the window with an output panel; the run id, 0 when nothing was
// started (no window, or a command of only white space).
u64 RunCommandStart(AppView* view, vorn::Ctx* ctx, base::Str command, base::Str directory, bool fromUserCommand);
// The run-command panels of the window; null when there are none.
vorn::El* RenderRunCommandPanels(AppView* view, vorn::Ctx* ctx);
// The run-command output viewer while it is shown; null otherwise.
vorn::El* RenderRunCommandOutput(AppView* view, vorn::Ctx* ctx);
// True when the window's y lies over the panel stack (its height estimated from the tails).
bool RunCommandPanelsContainY(AppView* view, vorn::Ctx* ctx, float y);
// The window is closing: its commands run on without it, their output and ends are dropped.
void RunCommandsDetach(AppView* view);
// Kills the commands the view still owns when the window view is destroyed.
void RunCommandsFreeView(AppView* view);
// At program end: kills every running command and joins its thread.
void RunCommandsShutdown();

// --- Feature timer ---

// Moves the window's output and exit events into its panels.
void RunCommandsOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while a panel of the view is not done.
bool RunCommandsRunning(AppView* view);
// True while the job of the run id exists and has not ended; false for an unknown id.
bool RunCommandRunning(u64 runId);

// --- Panels ---

// Appends bytes read from the command to the panel: an incomplete UTF-8 sequence at the end is
// held back until the next call (unless final), the buffer is trimmed past kRunOutputMax and the
// tail is rebuilt.
void AppendOutput(RunCommandPanel* panel, base::Str bytes, bool final);
// The panel's status as the stack and the viewer show it ("running", "exit 3", ...); temp arena.
base::Str RunPanelStatusTemp(const RunCommandPanel* panel);
// The full transcript of the panel, rebuilt only when dirty.
base::Str PanelTranscriptCached(RunCommandPanel* panel);
// The panel with the run id in the view; null when none (closed or never there).
RunCommandPanel* RunPanelFind(AppView* view, u64 runId);
// A panel action: runId * 8 + action, action 1 output, 2 kill, 3 close.
constexpr int kRunActionOutput = 1, kRunActionKill = 2, kRunActionClose = 3;
void RunPanelOnAction(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 arg);
// Asks for the run's process group to be killed (now, or as soon as its child exists); false when
// the view owns no such running job.
bool RunCommandKill(AppView* view, u64 runId);
// Takes the panel out of the view and frees it (killing its command first when it runs).
void RunPanelClose(AppView* view, u64 runId);

// --- Seams for tests ---

// Points where a test can hold a command's thread: beforeFork runs on the thread once the pipe
// exists and before the child is created. threadStartError, when non-zero, stands for the error a
// failed thread creation returns. Both empty in the program.
struct RunCommandSeams {
  void (*beforeFork)(u64 runId) = nullptr;
  int threadStartError = 0;
};
extern RunCommandSeams gRunCommandSeams;
// Lets commands start again after RunCommandsShutdown (tests run many windows in one process).
void RunCommandsResetForTest();
