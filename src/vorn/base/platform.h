// Platform layer of the kit's foundation: every difference between operating systems sits
// behind a function whose name begins with Plat. These are the Linux bodies: per-platform
// constants, memory reservation for arenas, the executable and working folder, files,
// folders and the environment, thread waiting and naming, and the panic entry point.
// Failures are reported through results only (false, null, 0, "" in a buffer); only Panic
// ends the process.
#pragma once

#include <pthread.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>

#include <cstddef>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace base {

// --- Platform constants ---
char PlatPathSep();
bool PlatPathsCaseFold();
bool PlatIsWindows();
bool PlatSecondaryIsCommand();  // false: the secondary shortcut modifier is Ctrl here
bool PlatWordDeleteStopsAtWhitespace();
bool PlatShowsWindowControls();
bool PlatTitleBarCloseIsElement();
float PlatCaretWidth();
bool PlatScrollBounce();
bool PlatCleanOnEscape();
bool PlatScrollBounceTouch();
bool PlatOverscrollPhaselessStops();
const char* PlatMonoFontName();
// The per-user data root: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share; "" when neither can be had. Read once per process.
const char* PlatShellDataDir();
// The same rule over given values, into buf; the length, or -1 when it does not fit.
int PlatDataDirFromEnv(const char* xdgDataHome, const char* home, char* buf, int size);
const char* PlatShellPlatformName();
bool PlatBlockSelectUsesControl();
bool PlatScrollGestureLocks();
bool PlatAsyncIo();
int PlatWindowShadowSize();
inline u64 PlatArenaReserveSize() { return 67108864; }  // 64 MiB, the default arena reservation
inline u64 PlatLargePageSize() { return 2097152; }      // 2 MiB

// --- Memory ---
size_t PlatPageSize();                    // read once; 4096 when the system gives no positive answer
void* PlatMemReserve(size_t size);        // address space without access; null on failure
void* PlatMemReserveCommit(size_t size);  // readable and writable; null on failure
// Maps size bytes readable and writable with large pages; null when the system has none to give
// (the caller then falls back to ordinary pages). size is a multiple of PlatLargePageSize().
void* PlatMemReserveCommitLarge(size_t size);
// With largePages, the whole 2 MiB pages of the range may be backed by large pages (a hint).
bool PlatMemCommit(void* p, size_t size, bool largePages);
bool PlatMemCommitPages(void* p, size_t size, bool largePages);
// Has the system fill the committed pages of [p, p + size) now, in one call, instead of one fault
// per page at their first write; false when it cannot (the pages then fault in as before).
bool PlatMemPopulate(void* p, size_t size);
void PlatMemRelease(void* p, size_t size);
// A mapping from PlatMemReserveCommit of oldSize bytes made newSize bytes long (both multiples of
// the page size), its contents kept; it may move, and the pages move with it rather than being
// copied. Null on failure, the old mapping then as it was.
void* PlatMemRemap(void* p, size_t oldSize, size_t newSize);
// The same mapping of size bytes with front zeroed bytes before it (a multiple of the page size):
// returns the start of a mapping of front + size bytes whose last size bytes are the old pages,
// moved, not copied; the old address is gone. Null on failure, the old mapping then as it was.
void* PlatMemRemapFront(void* p, size_t size, size_t front);
// A heap block (freed with free(), grown with realloc()) for a large buffer that is filled and
// walked whole, such as a file's text: from PlatLargePageSize() on it is aligned to PlatLargePageSize() and
// offered large pages, so that filling and walking it costs one fault and one translation per
// 2 MiB instead of per 4 KiB page. Null on failure.
void* PlatHeapAllocLarge(size_t size);
// The bytes a heap block can hold (at least what was asked for); 0 for null.
size_t PlatHeapBlockSize(void* p);

// --- Executable, working folder and process ---
bool PlatGetExePath(char* buf, int size);
bool ExePath(char* buf, int size);
int PlatGetExeDir(char* buf, int size);          // new length, or -1 when it does not fit
int PlatExeDirFromExePath(char* buf, int size);  // the same
int PlatDirNameInPlace(char* path);
bool PlatProcSelfExePath(char* buf, int size);
char* PlatGetCwd(char* buf, int size);
int PlatProcessId();
int PlatCoreCount();
// Processor time in 100 ns units and resident memory in bytes; either pointer may be null.
bool PlatSelfUsage(u64* cpu, u64* resident);

// --- Files and folders ---
struct DirEntry {
  char name[260];
  bool isDir;
  bool isFile;
  bool isLink;
  i64 size;     // regular files only, else 0
  i64 mtimeNs;  // nanoseconds since the Unix epoch
};

bool PlatFileExists(const char* path);
bool PlatDirExists(const char* path);
bool PlatFileIsExecutable(const char* path);
bool PlatMakeExecutable(const char* path);
i64 PlatStatModifiedNs(const struct stat* st);
// Every stream is opened close-on-exec, whatever the mode says.
FILE* PlatFileOpen(Str path, const char* mode);
bool PlatFileRename(Str from, Str to);
bool PlatFileRemove(Str path);
bool PlatCanonicalPath(const char* path, char* dst, int size);
int PlatListDir(const char* dir, DirEntry* out, int max);
// The status of the entry `name` of the open folder dirFd, links not followed, into *e (name
// included); false when it cannot be read.
bool PlatStatAt(int dirFd, const char* name, DirEntry* e);

// The status of an entry with what tells one version of it from the next: its identity (device and
// inode) and both its times. A caller that keeps what it read of a folder reuses it while these
// stay the same. dirFd -1 reads path as given (from the working folder); follow decides whether a
// final link is followed. False when the status cannot be read.
struct FileStamp {
  u64 device;
  u64 inode;
  i64 mtimeNs;  // nanoseconds since the Unix epoch
  i64 ctimeNs;  // the change time, which no caller can set back
  i64 size;     // regular files only, else 0
  bool isDir;
  bool isFile;
  bool isLink;
};
bool PlatStatStampAt(int dirFd, const char* path, bool follow, FileStamp* out);
bool PlatStatStampFd(int fd, FileStamp* out);
// The wall clock file times are taken from (CLOCK_REALTIME), in nanoseconds since the Unix epoch;
// 0 when it cannot be read.
i64 PlatRealtimeNs();

// --- Folder names with the types their listing gives ---
// A walk that needs the status of only some entries reads names and listed types and asks for a
// status only where the type is not enough: no call per folder entry beyond the listing's own.
enum class DirNameType : u8 { Unknown, File, Dir, Link, Other };  // Unknown: ask PlatStatAt

struct DirName {
  const char* name;  // NUL-terminated, in the reader's buffer until its next read
  int len;
  DirNameType type;
};

// Reads an open folder's names one buffer at a time, one system call a buffer, with no
// allocation; the caller owns the descriptor and the buffer (a few KiB or more).
struct DirNameReader {
  int fd = -1;
  char* buf = nullptr;
  int cap = 0;
  int pos = 0;
  int end = 0;
  bool ended = false;   // the listing's end or a read error was met: no more reads
  bool failed = false;  // ended by a read error or a broken record, not by the listing's end
};

// A folder's descriptor (close-on-exec) for PlatReadDirName and the *At calls; -1 when it is no
// folder or cannot be opened. PlatOpenDir follows links; PlatOpenDirAt opens the entry `name` of
// the open folder parentFd and refuses a link, so a walk never leaves the tree it was given.
int PlatOpenDir(const char* path);
int PlatOpenDirAt(int parentFd, const char* name);
// The folder at path, refusing a final link as PlatOpenDirAt does, for a walk that resumes below a
// folder it did not open.
int PlatOpenDirNoFollow(const char* path);
void PlatCloseDir(int fd);
// The next entry, "." and ".." left out; false at the end of the listing or at a read error.
bool PlatReadDirName(DirNameReader* r, DirName* out);
// With true, every listed type reads Unknown, as on a file system that gives none, so a test can
// take a walk down the path that asks for each status.
void PlatDirNamesUntypedForTests(bool untyped);
// A whole regular file of at most maxBytes in the temp arena (NUL after its end); a null text when
// it is missing, longer, unreadable or no regular file (a named pipe or a device is refused at
// once, never waited on).
Str ReadBoundedFileTemp(Str path, int maxBytes);
// Every byte of n to fd, retrying interrupted and short writes; false at an error or at a write
// that makes no progress (errno ENOSPC then, as for a full disk). n <= 0 writes nothing and is true.
bool PlatWriteAll(int fd, const void* data, i64 n);
// Exactly n bytes from fd at offset (the file position stays), retrying interrupted and short
// reads; false at an error or when the file ends first. n <= 0 reads nothing and is true.
bool PlatReadAt(int fd, i64 offset, void* buf, i64 n);

// --- Environment ---
bool PlatVisitEnv(void (*fn)(Str name, Str value, void* ctx), void* ctx);

// --- Threads and waiting ---
struct Mutex {
  pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  ~Mutex() { pthread_mutex_destroy(&m); }
  void Lock() { pthread_mutex_lock(&m); }
  void Unlock() { pthread_mutex_unlock(&m); }
};

// Timed waits measure against the monotonic clock, so changing the system clock neither
// shortens nor lengthens them.
struct CondVar {
  pthread_cond_t cv;
  CondVar();
  CondVar(const CondVar&) = delete;
  CondVar& operator=(const CondVar&) = delete;
  ~CondVar();
  // Waits with m held; ms < 0 waits without limit. 0 when woken, ETIMEDOUT when the
  // deadline passed.
  int Wait(Mutex* m, int ms);
  void Signal();
  void Broadcast();
};

// The absolute monotonic deadline ms milliseconds after now, whole seconds carried out of
// the nanoseconds.
struct timespec PlatDeadlineAfterMs(struct timespec now, int ms);

// Names the calling thread with the first 15 bytes of name (the Linux limit; a longer name
// is refused by the system). Nothing for an empty name.
void PlatSetThreadName(Str name);

// --- Panic ---
using PanicHook = void (*)(const char* msg);
PanicHook SetPanicHook(PanicHook hook);
void Panic(const char* msg);

// --- Speech responsibility ---
// Linux has no per-process responsibility for microphone access: the process already asks
// in its own name, so this always tells the caller to go on.
bool PlatDisclaimSpeechResponsibility(int argc, char** argv, int* exitCode);
bool DisclaimSpeechResponsibility(int argc, char** argv, int* exitCode);

}  // namespace base
