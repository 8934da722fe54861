// The disk-change check of the shown text tab and its bar, and unsaved-edit recovery. The check
// compares the file's modification time (to the tick) and size with what the text last agreed
// with: unmodified text follows the file, modified text gets the bar, a vanished file its own bar.
// Recovery keeps a copy of each modified text in this run's session folder, locked (flock) for
// as long as the run lives; a start adopts the folders whose lock nobody holds (their run ended
// without removing them) and puts their texts back, or keeps them aside under recovery/kept. A
// copy is written on a thread of its own from a snapshot of the text, so that no key waits for
// the disk; one
// at a time per editor, put in place by an atomic replace that a save or a close calls off first.
// Everything else runs on the main thread; folders are 0700 and files 0600, as they hold the
// user's text.

#include "text_tab/text_recovery.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "base/file.h"
#include "base/private_file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "file_list/path_names.h"
#include "fs/local/fs_posix.h"
#include "settings/app_data.h"
#include "text_tab/text_editor.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/base/whole_file.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"
#include "vorn/text/text_snapshot.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/notifications.h"
#include "window/ui_style.h"

// --- Disk state and bar ---

namespace {

// The check runs at most this often per shown tab: one stat a second.
constexpr double kDiskCheckSeconds = 1.0;
// Its timer comes twice as often, so that a tick a little early only waits for the next one.
constexpr int kDiskTickMs = 500;

void DiskRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

}  // namespace

// The time is taken to the tick, not to the second: a program that rewrites the file with the
// same size within the second of the last save is a change too.
void TextDiskRemember(TextEditorView* editor) {
  if (!editor) return;
  editor->diskModTime = editor->path.len > 0 ? FsFileModTimeExact(editor->path) : 0;
  editor->diskSize = editor->path.len > 0 ? FsFileSize(editor->path) : 0;
  editor->changedOnDisk = false;
  editor->deletedOnDisk = false;
  editor->lastDiskCheck = vorn::TimeNow();
}

bool TextDiskUnchanged(const TextEditorView* editor) {
  return FsFileModTimeExact(editor->path) == editor->diskModTime && FsFileSize(editor->path) == editor->diskSize;
}

void TextDiskSawChange(TextEditorView* editor) {
  if (FsExists(editor->path)) {
    editor->changedOnDisk = true;
    return;
  }
  editor->deletedOnDisk = true;
  editor->deletionAcknowledged = false;
}

void TextDiskCheck(TextEditorView* editor, vorn::Ctx* ctx) {
  if (!editor || editor->hex || editor->path.len == 0 || editor->sourceName.len > 0 || editor->changedOnDisk) return;
  double now = vorn::TimeNow();
  if (now - editor->lastDiskCheck < kDiskCheckSeconds) return;
  editor->lastDiskCheck = now;
  u64 time = FsFileModTimeExact(editor->path);
  if (time == 0 && !FsExists(editor->path)) {
    if (editor->deletedOnDisk) return;
    editor->deletedOnDisk = true;
    DiskRedraw(ctx);
    return;
  }
  if (editor->deletedOnDisk) {
    editor->deletedOnDisk = false;
    editor->deletionAcknowledged = false;
    DiskRedraw(ctx);
  }
  if (time == editor->diskModTime && FsFileSize(editor->path) == editor->diskSize) return;
  if (editor->modified) {
    editor->changedOnDisk = true;
  } else {
    TextEditorReload(editor, ctx, -1);
    // A file that can no longer be read keeps the text shown; it is not retried every second.
    TextDiskRemember(editor);
  }
  DiskRedraw(ctx);
}

vorn::El* RenderTextDiskBar(AppView*, vorn::Ctx* ctx, TextEditorView* editor) {
  if (!ctx || !editor) return nullptr;
  bool deleted = !editor->changedOnDisk && editor->deletedOnDisk && !editor->deletionAcknowledged;
  if (!editor->changedOnDisk && !deleted) return nullptr;
  base::Arena* arena = ctx->arena;
  base::Str name = PathBaseName(editor->path);
  vorn::El* bar = vorn::Div(arena)->Id(base::fmt("disk-bar-%d", editor->uid));
  bar->FlexRow()->WFrac(1)->Shrink0()->ItemsCenter()->GapX(8)->PadX(10)->PadY(4);
  vorn::El* icon = vorn::IconEl(arena, vorn::IconTriangleAlert, 14);
  vorn::El* text = vorn::TextEl(arena, deleted ? base::fmt("%s was deleted. Saving writes it again.", name)
                                               : base::fmt("%s was changed by another program.", name));
  text->Font(float(UiFont()))->Grow(1)->MinW(0)->Truncate();
  if (const vorn::Theme* theme = vorn::ThemeNow(ctx->app)) {
    bar->Bg(vorn::BackgroundSolidOf(vorn::RgbaOpacity(theme->warning_background, 0.15f)))->BorderB(1, theme->border);
    icon->Fg(theme->warning_background);
    text->Fg(theme->foreground);
  }
  bar->Child(icon)->Child(text);
  vorn::Entity<AppView> self{ctx->self};
  u64 arg = (u64)(uintptr_t)editor;
  if (deleted) {
    bar->Child(AppButtonEl(ctx, base::fmt("disk-ok-%d", editor->uid), base::Str("OK"), AppButtonDefault,
                           vorn::ListenWithArg(self, &DiskOnKeep, arg), base::Str(), false));
  } else {
    bar->Child(AppButtonEl(ctx, base::fmt("disk-reload-%d", editor->uid), base::Str("Reload"), AppButtonDefault,
                           vorn::ListenWithArg(self, &DiskOnReload, arg), base::Str(), false));
    bar->Child(AppButtonEl(ctx, base::fmt("disk-keep-%d", editor->uid), base::Str("Keep mine"), AppButtonDefault,
                           vorn::ListenWithArg(self, &DiskOnKeep, arg), base::Str(), false));
  }
  return bar;
}

void DiskOnReload(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  TextEditorView* editor = TextEditorFromArg(arg);
  if (!editor) return;
  TextEditorReload(editor, ctx, -1);
  // A failed reread keeps the text; the bar goes, as the user has seen the change.
  TextDiskRemember(editor);
  DiskRedraw(ctx);
}

void DiskOnKeep(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 arg) {
  TextEditorView* editor = TextEditorFromArg(arg);
  if (!editor) return;
  bool wasDeleted = editor->deletedOnDisk;
  TextDiskRemember(editor);
  bool missing = wasDeleted && !FsExists(editor->path);
  editor->deletedOnDisk = missing;
  editor->deletionAcknowledged = missing;
  DiskRedraw(ctx);
}

// --- Recovery copies ---

namespace {

// A copy is written once the text has been left alone this long.
constexpr double kRecoveryQuietSeconds = 1.0;
// The most read of an ".info" file, and of a recovered text.
constexpr int kRecoveryInfoMaxBytes = 65536;
constexpr int kRecoveryTextMaxBytes = 1073741824;
// Kept names tried before giving up ("name", then "2-name" to this number).
constexpr int kKeptNamesMax = 10000;

}  // namespace

void (*gTextRecoverySliceSeam)(i64 written, i64 total) = nullptr;

namespace {

base::Str gRecoveryDir;  // heap: this run's session folder; empty until first needed
int gLockFd = -1;        // the session's lock, held for the whole run

base::Str RecoveryRootTemp() {
  base::Str data = GetAppDataDirTemp();
  if (data.len <= 0) data = base::Str(".");
  return base::fmt("%s/MorvaneFileManager/recovery", data);
}

// Opens a session's lock file and takes its exclusive lock without waiting; -1 when it is held
// by a running process or cannot be opened.
int LockSessionFolder(base::Str folder) {
  TempArenaScope scope;
  int fd = open(CStrTemp(base::fmt("%s/lock", folder)), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

struct RecoveryWrite;
RecoveryWrite* WriteInFlight(int uid);

// One copy at a time per editor: while one is written, the next waits for it to end.
bool CopyIsDue(const TextEditorView* e, double now) {
  return !WriteInFlight(e->uid) && e->modified && !e->readOnly && e->sourceName.len == 0 &&
         e->editCount != e->snapshotCount && now - e->lastEditTime >= kRecoveryQuietSeconds;
}

// The path line of an ".info" file: LF, CR and "%" percent-encoded, so that no path can end its
// line early and make the rest read as another file's path.
base::Str InfoPathEncodeTemp(base::Str path) {
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  for (int i = 0; i < path.len; i++) {
    char c = path.s[i];
    if (c == '\n' || c == '\r' || c == '%') {
      b.Append(base::fmt("%%%02X", (int)(unsigned char)c));
    } else {
      b.AppendChar(c);
    }
  }
  return b.AsStr();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The next line of an ".info" text from *pos (its line feed not included); false at the end.
bool TakeInfoLine(base::Str info, int* pos, base::Str* line) {
  if (*pos >= info.len) return false;
  const char* lf = (const char*)memchr(info.s + *pos, '\n', (size_t)(info.len - *pos));
  int end = lf ? (int)(lf - info.s) : info.len;
  *line = base::Str(info.s + *pos, end - *pos);
  *pos = end + 1;
  return true;
}

// The path of the first "path=" line, decoded; empty when there is none or it does not parse.
base::Str InfoPathTemp(base::Str info) {
  int pos = 0;
  base::Str line;
  while (TakeInfoLine(info, &pos, &line)) {
    if (line.len < 5 || memcmp(line.s, "path=", 5) != 0) continue;
    base::StrBuilder b;
    b.arena = base::GetTempArena();
    for (int i = 5; i < line.len; i++) {
      if (line.s[i] != '%') {
        b.AppendChar(line.s[i]);
        continue;
      }
      int hi = i + 2 < line.len ? HexDigit(line.s[i + 1]) : -1, lo = hi >= 0 ? HexDigit(line.s[i + 2]) : -1;
      if (lo < 0) return base::Str();
      b.AppendChar((char)(hi * 16 + lo));
      i += 2;
    }
    base::Str path = b.AsStr();
    return path.len > 0 && !memchr(path.s, 0, (size_t)path.len) ? path : base::Str();
  }
  return base::Str();
}

// --- Writing copies on a thread of their own ---

// One copy being written: the text's snapshot, where it goes, and how a drop calls it off. Shared
// by the pool's job and the list of writes in flight, each holding a reference.
struct RecoveryWrite {
  int uid = 0;
  std::string txt, info, infoText;
  vorn::TextSnapshot* snapshot = nullptr;
  // Held while the copy is put in place, and by a drop that calls the write off: a copy is never
  // put in place after its text was saved or let go.
  std::mutex lock;
  bool cancelled = false;         // under the lock
  std::atomic<bool> stop{false};  // the writer gives up at its next slice
  std::atomic<int> refs{2};
  bool ok = false;
  int error = 0;
};

// Bytes read from the snapshot at a time, under its lock: the most a key ever waits for the
// writer is the copy of one such slice.
constexpr i64 kRecoverySliceBytes = 256 << 10;
// How long the end of the run waits for writes it called off.
constexpr double kRecoveryShutdownSeconds = 5.0;

std::vector<RecoveryWrite*> gRecoveryWrites;  // main thread: the writes in flight, one per editor
// Writes queued or running, for the end of the run to wait on.
std::mutex gWritesOpenLock;
std::condition_variable gWritesClosed;
int gWritesOpen = 0;

std::string Std(base::Str s) { return s.len > 0 ? std::string(s.s, size_t(s.len)) : std::string(); }

void WriteRelease(RecoveryWrite* job) {
  if (job->refs.fetch_sub(1) != 1) return;
  vorn::TextSnapshotRelease(job->snapshot);
  delete job;
}

void WriteClosed() {
  std::lock_guard<std::mutex> hold(gWritesOpenLock);
  gWritesOpen--;
  gWritesClosed.notify_all();
}

RecoveryWrite* WriteInFlight(int uid) {
  for (RecoveryWrite* job : gRecoveryWrites) {
    if (job->uid == uid) return job;
  }
  return nullptr;
}

void ForgetWrite(RecoveryWrite* job) {
  auto it = std::find(gRecoveryWrites.begin(), gRecoveryWrites.end(), job);
  if (it == gRecoveryWrites.end()) return;
  gRecoveryWrites.erase(it);
  // Its input keeps no more bytes for it.
  vorn::TextSnapshotDetach(job->snapshot);
  WriteRelease(job);
}

// Calls the write off: it puts nothing in place any more, and gives up soon.
void CancelWrite(RecoveryWrite* job) {
  job->stop = true;
  std::lock_guard<std::mutex> hold(job->lock);
  job->cancelled = true;
}

// The text in slices from the snapshot; false once the write is called off or its text went void.
bool WriteSnapshotTo(void* context, int fd) {
  RecoveryWrite* job = static_cast<RecoveryWrite*>(context);
  std::vector<char> slice(static_cast<size_t>(kRecoverySliceBytes));
  const i64 len = vorn::TextSnapshotLen(job->snapshot);
  for (i64 at = 0; at < len;) {
    if (gTextRecoverySliceSeam) gTextRecoverySliceSeam(at, len);
    if (job->stop) return false;
    i64 n = vorn::TextSnapshotRead(job->snapshot, at, slice.data(), kRecoverySliceBytes);
    if (n <= 0 || !file::WriteAll(fd, base::Str(slice.data(), int(n)))) return false;
    at += n;
  }
  if (gTextRecoverySliceSeam) gTextRecoverySliceSeam(len, len);
  return !job->stop;
}

bool WriteInfoTo(void* context, int fd) {
  const std::string& text = static_cast<RecoveryWrite*>(context)->infoText;
  return file::WriteAll(fd, base::Str(text.data(), int(text.size())));
}

base::Str AsStr(const std::string& s) { return base::Str(s.c_str(), (int)s.size()); }

void RecoveryWork(RecoveryWrite* job) {
  PrivateFilePending txt, info;
  bool ok = !job->stop && PrivateFilePrepare(AsStr(job->txt), AsStr(job->txt + ".tmp"), &WriteSnapshotTo, job, &txt) &&
            PrivateFilePrepare(AsStr(job->info), AsStr(job->info + ".tmp"), &WriteInfoTo, job, &info);
  int error = errno;
  {
    std::lock_guard<std::mutex> hold(job->lock);
    if (ok && !job->cancelled) {
      ok = PrivateFileCommit(&txt) && PrivateFileCommit(&info);
      error = errno;
    }
    PrivateFileDiscard(&txt);
    PrivateFileDiscard(&info);
  }
  job->ok = ok;
  job->error = ok ? 0 : error;
}

void RecoveryDone(RecoveryWrite* job) {
  bool failed = !job->ok && !job->stop;
  if (failed) base::logf("TextRecoveryOnTick: %s\n", base::Str(strerror(job->error)));
  ForgetWrite(job);
  WriteRelease(job);
}

// The writer's thread runs below the main thread's priority, so that on a busy machine a key never
// waits for a core while a copy is written (a key wakes the main thread ahead of it); its end goes
// back to the main thread.
constexpr int kRecoveryWriterNice = 10;

void RecoveryThread(RecoveryWrite* job) {
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), kRecoveryWriterNice);
  RecoveryWork(job);
  vorn::PostMainTask(vorn::MainTask{base::MakeFunc0(&RecoveryDone, job), base::MakeFunc0(&WriteRelease, job)});
  WriteClosed();
}

// Hands a copy of the editor's text to a thread of its own: the snapshot costs nothing in
// proportion to the text, and the disk is written off the main thread.
void StartRecoveryCopy(TextEditorView* e, base::Str dir) {
  TempArenaScope scope;
  RecoveryWrite* job = new (std::nothrow) RecoveryWrite;
  if (!job) return;
  job->uid = e->uid;
  job->txt = Std(base::fmt("%s/%d.txt", dir, e->uid));
  job->info = Std(base::fmt("%s/%d.info", dir, e->uid));
  job->infoText = Std(base::fmt("path=%s\nmtime=%llu\nsize=%llu\n", InfoPathEncodeTemp(e->path),
                                (unsigned long long)e->diskModTime, (unsigned long long)e->diskSize));
  job->snapshot = vorn::InputTextSnapshotTake(&e->state);
  if (!job->snapshot) {
    delete job;
    return;
  }
  {
    std::lock_guard<std::mutex> hold(gWritesOpenLock);
    gWritesOpen++;
  }
  gRecoveryWrites.push_back(job);
  if (!base::PlatThreadRun(base::MakeFunc0(&RecoveryThread, job))) {
    // No thread: nothing runs, and the next tick tries again.
    WriteClosed();
    gRecoveryWrites.pop_back();
    vorn::TextSnapshotDetach(job->snapshot);
    vorn::TextSnapshotRelease(job->snapshot);
    delete job;
    return;
  }
  // A failed write is tried again only after the next edit, not every tick.
  e->recoveryWritten = true;
  e->snapshotCount = e->editCount;
}

}  // namespace

base::Str SessionDir() {
  if (gRecoveryDir.len > 0) return gRecoveryDir;
  TempArenaScope scope;
  base::Str root = RecoveryRootTemp();
  // The program's own folder is owner-only like the recovery folders under it.
  if (GetAppDataDirTemp().len > 0 && AppFolderEnsureTemp().len <= 0) return base::Str();
  if (!PrivateDirCreate(root)) return base::Str();
  unsigned long long ms = (unsigned long long)(vorn::TimeNow() * 1000);
  base::Str dir = base::fmt("%s/%u-%llx", root, (unsigned)getpid(), ms);
  if (mkdir(CStrTemp(dir), 0700) != 0) return base::Str();
  int fd = LockSessionFolder(dir);
  if (fd < 0) {
    FsDeleteTree(dir);
    return base::Str();
  }
  gLockFd = fd;
  gRecoveryDir = base::StrDup(dir);
  return gRecoveryDir;
}

void TextRecoveryEdited(TextEditorView* editor) {
  if (!editor) return;
  editor->editCount++;
  editor->lastEditTime = vorn::TimeNow();
}

void TextRecoveryDrop(TextEditorView* editor) {
  if (!editor) return;
  editor->snapshotCount = editor->editCount;
  if (!editor->recoveryWritten || gRecoveryDir.len <= 0) return;
  editor->recoveryWritten = false;
  TempArenaScope scope;
  RecoveryWrite* job = WriteInFlight(editor->uid);
  if (job) CancelWrite(job);
  {
    // A write called off now cannot put its copy in place between these and its end.
    std::unique_lock<std::mutex> hold;
    if (job) hold = std::unique_lock<std::mutex>(job->lock);
    unlink(CStrTemp(base::fmt("%s/%d.info", gRecoveryDir, editor->uid)));
    unlink(CStrTemp(base::fmt("%s/%d.txt", gRecoveryDir, editor->uid)));
  }
  if (job) vorn::TextSnapshotDetach(job->snapshot);
}

bool TextRecoveryWriting() { return !gRecoveryWrites.empty(); }

bool TextRecoveryTickWanted() {
  for (const TextEditorView* e : TextEditorsAll()) {
    if (e->modified && !e->readOnly && e->sourceName.len == 0 && e->editCount != e->snapshotCount) return true;
  }
  return false;
}

void TextRecoveryOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {
  double now = vorn::TimeNow();
  bool due = false;
  for (const TextEditorView* e : TextEditorsAll()) due = due || CopyIsDue(e, now);
  if (!due) return;
  base::Str dir = SessionDir();
  if (dir.len <= 0) return;  // tried again on the next tick
  for (TextEditorView* e : TextEditorsAll()) {
    if (CopyIsDue(e, now)) StartRecoveryCopy(e, dir);
  }
}

void TextRecoveryShutdown() {
  // Writes still going are called off and waited for, so that none writes into the folder as it
  // goes.
  for (RecoveryWrite* job : gRecoveryWrites) CancelWrite(job);
  {
    std::unique_lock<std::mutex> hold(gWritesOpenLock);
    gWritesClosed.wait_for(hold, std::chrono::duration<double>(kRecoveryShutdownSeconds),
                           [] { return gWritesOpen <= 0; });
  }
  while (!gRecoveryWrites.empty()) ForgetWrite(gRecoveryWrites.back());
  if (gRecoveryDir.len <= 0) return;
  if (gLockFd >= 0) close(gLockFd);
  gLockFd = -1;
  FsDeleteTree(gRecoveryDir);
  base::StrFree(gRecoveryDir);
  gRecoveryDir = base::Str();
}

// --- Restoring at start-up ---

void ListNames(base::Str folder, bool wantFolders, std::vector<base::Str>* out) {
  out->clear();
  int fd = open(CStrTemp(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  while (struct dirent* d = readdir(dir)) {
    if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0) continue;
    struct stat st;
    if (fstatat(dirfd(dir), d->d_name, &st, 0) != 0) continue;
    if (S_ISDIR(st.st_mode) == wantFolders) out->push_back(base::StrDupTemp(base::Str(d->d_name)));
  }
  closedir(dir);
}

u64 InfoNumber(base::Str info, base::Str key) {
  int pos = 0;
  base::Str line;
  while (TakeInfoLine(info, &pos, &line)) {
    if (line.len <= key.len || memcmp(line.s, key.s, (size_t)key.len) != 0 || line.s[key.len] != '=') continue;
    u64 n = 0;
    for (int i = key.len + 1; i < line.len && line.s[i] >= '0' && line.s[i] <= '9'; i++)
      n = n * 10 + u64(line.s[i] - '0');
    return n;
  }
  return 0;
}

base::Str KeptPathTemp(base::Str path, int number) {
  base::Str kept = base::fmt("%s/kept", RecoveryRootTemp());
  if (!PrivateDirCreate(kept)) return base::Str();
  base::Str name = PathBaseName(path);
  return number <= 1 ? base::fmt("%s/%s", kept, name) : base::fmt("%s/%d-%s", kept, number, name);
}

namespace {

// Moves a recovered text under recovery/kept by the file's base name, the first free of "name",
// "2-name", "3-name", ...; each name is taken by a rename that never replaces, so two starts
// keeping texts at once cannot overwrite each other. The kept path (temp), or empty.
base::Str KeepAsideTemp(base::Str txt, base::Str path) {
  for (int n = 1; n <= kKeptNamesMax; n++) {
    base::Str kept = KeptPathTemp(path, n);
    if (kept.len <= 0) return base::Str();
    if (RenameNoReplace(txt, kept)) return kept;
    if (errno != EEXIST) return base::Str();
  }
  return base::Str();
}

void RecoveryNotify(vorn::App* app, base::Str message, vorn::component::NotificationType type) {
  if (vorn::Window* w = AppAnyFmWindow(app)) AppNotifyWindow(w, message, type, 4000);
}

// Keeps the text aside, opens it in an editable tab and says where it is. Opening a tab may draw
// a frame, which empties the temp arena: the paths are held on the heap across it.
void KeepAndTell(vorn::App* app, vorn::Window* window, const std::string& txt, const std::string& path,
                 const char* why) {
  std::string kept;
  {
    TempArenaScope scope;
    base::Str k = KeepAsideTemp(AsStr(txt), AsStr(path));
    kept.assign(k.s ? k.s : "", size_t(k.len > 0 ? k.len : 0));
  }
  if (kept.empty() || !AppOpenTextPath(app, window, AsStr(kept), false, base::Str(), false)) return;
  TempArenaScope scope;
  RecoveryNotify(app, base::fmt(why, AsStr(path), AsStr(kept)), vorn::component::NotificationWarning);
}

// Puts the recovered text into the file's editor; false when the file cannot take it.
bool RestoreInto(vorn::App* app, vorn::Window* window, const std::string& path, base::Str text, u64 mtime, u64 size) {
  if (!AppOpenTextPath(app, window, AsStr(path), false, base::Str(), false)) return false;
  TextEditorView* e = TextEditorForPath(AsStr(path));
  // A lossy file opens read-only, a large one may still be reading its rest: neither takes it.
  if (!e || e->readOnly || e->hex || e->load || e->partial) return false;
  base::Str copy = base::StrDup(text);
  if (!copy.s && text.len > 0) return false;
  vorn::InputAdoptValue(&e->state, copy);
  e->state.selection = vorn::Selection{0, 0};
  e->lineCount = vorn::InputLinesLen(&e->state);
  e->modified = true;
  e->syntaxStale = true;
  TextDiskRemember(e);
  // The file changed after the copy was made: the bar offers Reload and Keep mine at once.
  e->changedOnDisk = e->diskModTime != mtime || e->diskSize != size;
  e->editCount++;
  e->lastEditTime = 0;  // the next tick writes this run's copy
  TempArenaScope scope;
  RecoveryNotify(app, base::fmt("Recovered unsaved changes to %s", PathBaseName(AsStr(path))),
                 vorn::component::NotificationInfo);
  return true;
}

void RestoreEntry(vorn::App* app, vorn::Window* window, const std::string& folder, const std::string& number) {
  std::string txt = folder + "/" + number + ".txt", path;
  u64 mtime = 0, size = 0;
  if (!FsExists(AsStr(txt))) return;
  {
    TempArenaScope scope;
    base::Str info = base::ReadBoundedFileTemp(AsStr(folder + "/" + number + ".info"), kRecoveryInfoMaxBytes);
    base::Str p = info.len > 0 ? InfoPathTemp(info) : base::Str();
    if (p.len > 0) path.assign(p.s, size_t(p.len));
    mtime = InfoNumber(info, base::Str("mtime"));
    size = InfoNumber(info, base::Str("size"));
  }
  if (path.empty()) {
    // Where the text belongs cannot be read: it is kept, never put into some other file.
    KeepAndTell(app, window, txt, number + ".txt",
                "Could not tell which file %s belongs to. Its unsaved text is in %s");
    return;
  }
  if (!FsExists(AsStr(path))) {
    KeepAndTell(app, window, txt, path, "%s no longer exists. Its unsaved text is in %s");
    return;
  }
  base::Str text, err;
  bool read = vorn::shell::ReadWholeFile(AsStr(txt), kRecoveryTextMaxBytes, &text, &err);
  bool restored = read && RestoreInto(app, window, path, text, mtime, size);
  base::StrFree(text);
  base::StrFree(err);
  if (!restored) KeepAndTell(app, window, txt, path, "Could not restore edits into %s. Its unsaved text is in %s");
}

void RestoreSession(vorn::App* app, vorn::Window* window, const std::string& folder) {
  std::vector<std::string> numbers;
  {
    TempArenaScope scope;
    std::vector<base::Str> names;
    ListNames(AsStr(folder), false, &names);
    for (base::Str name : names) {
      if (name.len > 5 && memcmp(name.s + name.len - 5, ".info", 5) == 0) numbers.emplace_back(name.s, name.len - 5);
    }
  }
  for (const std::string& n : numbers) RestoreEntry(app, window, folder, n);
  // Texts left behind (an entry without its ".info") are lost with the folder.
  FsDeleteTree(AsStr(folder));
}

}  // namespace

void TextRecoveryRestore(vorn::App* app, vorn::Window* window) {
  // Opening tabs may reset the temp arena: what the loop walks is kept on the heap.
  std::vector<std::string> folders;
  {
    TempArenaScope scope;
    base::Str root = RecoveryRootTemp();
    std::vector<base::Str> sessions;
    ListNames(root, true, &sessions);
    base::Str own = gRecoveryDir.len > 0 ? PathBaseName(gRecoveryDir) : base::Str();
    for (base::Str name : sessions) {
      if (base::StrEq(name, "kept") || (own.len > 0 && str::Eq(name, own))) continue;
      folders.push_back(std::string(root.s, size_t(root.len)) + "/" + std::string(name.s, size_t(name.len)));
    }
  }
  for (const std::string& folder : folders) {
    int fd = LockSessionFolder(AsStr(folder));
    if (fd < 0) continue;  // its run is still going, or the lock cannot be opened
    // The run that made it is gone: the lock is let go at once and the folder adopted.
    close(fd);
    RestoreSession(app, window, folder);
  }
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kTextRecoveryRegistered = AppFeatureRegister(AppFeature{
    kFeatTextRecovery, 250, &ScopedTick<TextRecoveryOnTick>, [](AppView*) { return TextRecoveryTickWanted(); }});

// The shown tab's file is looked at on a timer of its own, so that a change is noticed while the
// window sits idle and draws nothing.
void TextDiskOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) { TextDiskCheck(view->textEditor, ctx); }

bool TextDiskTickWanted(AppView* view) {
  const TextEditorView* editor = view->textEditor;
  return editor && !editor->hex && editor->path.len > 0 && editor->sourceName.len == 0;
}

const bool kTextDiskRegistered =
    AppFeatureRegister(AppFeature{kFeatTextDisk, kDiskTickMs, &ScopedTick<TextDiskOnTick>, &TextDiskTickWanted});

}  // namespace
