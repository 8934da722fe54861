#pragma once
// The pseudo terminal of a terminal tab: the user's shell as a child in its own session with the
// terminal as its controlling terminal, a detached reader thread collecting what it writes, and
// the owner's calls to take that output, type, resize and end the shell.
//
//   PtyStart ── fork: child (setsid, slave as 0/1/2, exec sh -c) | parent: reader thread
//   reader: read ── buffer (locked) ── wake once per take ... EOF ── reap ── exited ── wake
//           buffer full ── waits for a take (the shell's writes block in the kernel meanwhile)
//   owner: PtyTake (a slice at a time) / PtyWrite / PtyResize / PtyClose (SIGHUP while unreaped)

#include <atomic>

#include "vorn/base/platform.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"

// The most output the reader holds for the owner: at this size it stops reading the terminal
// until the owner takes some, so a program that writes without end (yes) waits in its write
// instead of growing our memory. One MiB is many screens of text and a few frames of slices.
constexpr int kPtyBufferMax = 1 << 20;

// Shared by the owner and the reader thread; the last of the two references frees it.
struct Pty {
  base::Mutex mu;
  base::CondVar room;  // signalled when a take or the close makes room in `out`
  int master = -1;
  int pid = -1;
  base::Vec<char> out;         // locked: read and not yet taken
  bool exited = false;         // locked: the child has been reaped
  int exitCode = 0;            // locked: its status, 1 when a signal ended it
  bool wakePending = false;    // locked: woken and not taken since
  bool readerWaiting = false;  // locked: the reader waits for room in a full buffer
  bool closed = false;         // locked: the owner has let go; what is read is dropped
  void (*wake)() = nullptr;    // locked; cleared by PtyClose
  std::atomic<int> refs{0};
};

// Starts the shell command (spliced into "sh -c" as it is) in the folder (none: the program's
// own) on a cols x rows terminal. Null on failure, with a heap error text in *outError (the
// caller frees it).
Pty* PtyStart(base::Str shell, base::Str dir, int cols, int rows, void (*wake)(), base::Str* outError);
// Writes every byte, resuming after partial writes and interruptions; silent on errors.
void PtyWrite(Pty* pty, base::Str bytes);
void PtyResize(Pty* pty, int cols, int rows);
// Appends up to maxBytes of what was read to out (all of it when maxBytes < 0) and removes them
// from the buffer; true when any bytes came. *outMore tells whether bytes are left for another
// take (the owner is not woken for them again); *outExited is set only once nothing is left, so
// the last output is always taken before the end is seen. outMore may be null.
bool PtyTake(Pty* pty, base::Vec<char>* out, int maxBytes, bool* outExited, int* outExitCode, bool* outMore);
// Drops the owner's reference, hanging up a shell that has not ended yet. Null is allowed.
void PtyClose(Pty* pty);
// The TerminalShell setting, else $SHELL quoted for the shell, else "/bin/sh"; temp arena.
base::Str PtyDefaultShellTemp();
// text as one word for sh: in single quotes, each ' written as '\''; temp arena.
base::Str PtyShellQuoteTemp(base::Str text);
