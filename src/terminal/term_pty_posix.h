#pragma once
// The pseudo terminal of a terminal tab: the user's shell as a child in its own session with the
// terminal as its controlling terminal, a detached reader thread collecting what it writes, and
// the owner's calls to take that output, type, resize and end the shell.
//
//   PtyStart ── fork: child (setsid, slave as 0/1/2, exec sh -c) | parent: reader thread
//   reader: read ── buffer (locked) ── wake once per take ... EOF ── reap ── exited ── wake
//   owner: PtyTake / PtyWrite / PtyResize / PtyClose (SIGHUP while unreaped)

#include <atomic>

#include "vorn/base/platform.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"

// Shared by the owner and the reader thread; the last of the two references frees it.
struct Pty {
  base::Mutex mu;
  int master = -1;
  int pid = -1;
  base::Vec<char> out;       // locked: read and not yet taken
  bool exited = false;       // locked: the child has been reaped
  int exitCode = 0;          // locked: its status, 1 when a signal ended it
  bool wakePending = false;  // locked: woken and not taken since
  void (*wake)() = nullptr;  // locked; cleared by PtyClose
  std::atomic<int> refs{0};
};

// Starts the shell command (spliced into "sh -c" as it is) in the folder (none: the program's
// own) on a cols x rows terminal. Null on failure, with a heap error text in *outError (the
// caller frees it).
Pty* PtyStart(base::Str shell, base::Str dir, int cols, int rows, void (*wake)(), base::Str* outError);
// Writes every byte, resuming after partial writes and interruptions; silent on errors.
void PtyWrite(Pty* pty, base::Str bytes);
void PtyResize(Pty* pty, int cols, int rows);
// Appends what was read to out and empties the buffer; true when any bytes came.
bool PtyTake(Pty* pty, base::Vec<char>* out, bool* outExited, int* outExitCode);
// Drops the owner's reference, hanging up a shell that has not ended yet. Null is allowed.
void PtyClose(Pty* pty);
// The TerminalShell setting, else $SHELL quoted for the shell, else "/bin/sh"; temp arena.
base::Str PtyDefaultShellTemp();
// text as one word for sh: in single quotes, each ' written as '\''; temp arena.
base::Str PtyShellQuoteTemp(base::Str text);
