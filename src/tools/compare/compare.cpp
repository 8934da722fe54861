// The file compare window and its job. The window (main thread) and the detached compare thread
// share only the CompareJob, always under its mutex; whichever side sees the other gone frees it.
// Store and archive files are copied into a private folder (mkdtemp, 0700) whose files are made
// exclusively and never through a link, so nothing else on the machine can plant or read them;
// the folder goes when the job ends, also when the window closed in the middle of a copy.

#include "tools/compare/compare.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "settings/command_ids.h"
#include "text_tab/text_encoding.h"
#include "tools/image_view/image_view.h"
#include "transfer/local_files.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/component/builder.h"
#include "vorn/data_view/diff_file.h"
#include "vorn/data_view/diff_state.h"
#include "vorn/data_view/diff_view.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/chrome/caption_bar.h"
#include "window/dialog.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace vc = vorn::component;

// Views register here in OpenCompareWindow and take themselves out in their destructor. The
// pointers are not owned, and a view stays listed after its window has closed until it is
// destroyed, so users must test WindowOpen first.
base::Vec<CompareView*> gCompareViews;

namespace {

constexpr int kCompareErrLen = 256;  // the error texts of the file systems are cut there
constexpr int kCompareKeyEscape = 27, kCompareKeyW = 'W', kCompareKeyF8 = 119;

CompareThreadStarter gCompareStart = &base::PlatThreadRun;
// Called on the compare thread before each chunk is written, without the job's mutex held, so a
// hook may itself lock or release the job.
CompareCopyHook gCompareCopyHook = nullptr;

// A NUL in the decoded text is what marks a file as binary here. The length test keeps a null
// pointer of an empty string away from memchr.
bool HasNul(base::Str text) { return text.len > 0 && memchr(text.s, 0, (size_t)text.len) != nullptr; }

}  // namespace

// --- The job ---

void CompareJobFree(CompareJob* job) {
  if (!job) return;
  base::StrFree(job->pathA);
  base::StrFree(job->pathB);
  base::StrFree(job->message);
  base::StrFree(job->patch);
  base::StrFree(job->text);
  // Frees only the folder's name. The folder on disk was already deleted by CompareThread before
  // it marked the job done.
  base::StrFree(job->copyFolder);
  delete job;
}

// The caller must drop its pointer afterwards. Reading done and setting abandoned happen under one
// lock, and CompareThread sets done and reads abandoned under one lock too, so whichever side
// locks second sees the other's flag and exactly one of them frees the job.
void CompareJobRelease(CompareJob* job) {
  if (!job) return;
  pthread_mutex_lock(&job->mutex);
  bool done = job->done;
  if (!done) job->abandoned = true;
  pthread_mutex_unlock(&job->mutex);
  // Freed after the unlock, since the mutex lives inside the job.
  if (done) CompareJobFree(job);
}

// The first argument is ignored; callers pass the bytes copied so far, or 0.
bool CompareJobWanted(u64, CompareJob* job) {
  pthread_mutex_lock(&job->mutex);
  bool wanted = !job->abandoned;
  pthread_mutex_unlock(&job->mutex);
  return wanted;
}

// Null restores the default starter. The previous one is returned so that a test can put it back;
// a job already started is not affected.
CompareThreadStarter CompareSetThreadStarter(CompareThreadStarter start) {
  CompareThreadStarter old = gCompareStart;
  gCompareStart = start ? start : &base::PlatThreadRun;
  return old;
}

CompareCopyHook CompareSetCopyHook(CompareCopyHook hook) {
  CompareCopyHook old = gCompareCopyHook;
  gCompareCopyHook = hook;
  return old;
}

namespace {

// One local copy being written from the chunks of its source.
struct CopyState {
  CompareJob* job;
  int fd;
  u64 bytes;
  // Stays 0 unless a write or the close failed, which is how LocalCopyDup tells a write error from
  // a read error or an abandoned job.
  int writeErrno;
};

// The wanted check comes before every chunk, so closing the window stops a long copy at the next
// chunk instead of at its end.
bool CopyChunk(const void* data, int n, void* context) {
  auto* c = static_cast<CopyState*>(context);
  if (gCompareCopyHook) gCompareCopyHook(c->job);
  if (!CompareJobWanted(c->bytes, c->job)) return false;
  const char* p = static_cast<const char*>(data);
  // write may take fewer bytes than asked. With n = 1000 and a return of 600, p moves on by 600
  // and the loop writes the remaining 400.
  while (n > 0) {
    ssize_t w = write(c->fd, p, (size_t)n);
    // A signal arrived before anything was written, so the same bytes are tried again.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A return of 0 sets no errno. It is reported as a full disk, which also keeps the loop from
      // spinning without progress.
      c->writeErrno = w < 0 ? errno : ENOSPC;
      return false;
    }
    p += w;
    n -= (int)w;
    c->bytes += (u64)w;
  }
  return true;
}

// The job's private folder for its copies, made on first need; false with the error in err.
bool EnsureCopyFolder(CompareJob* job, char* err, int errLen) {
  // The second side reuses the folder that the first one made.
  if (job->copyFolder.len > 0) return true;
  TempArenaScope scope;
  base::Str pattern = base::fmt("%s/mvx-compare-XXXXXX", FsTempDirTemp());
  // mkdtemp overwrites the X characters in place, so it gets its own writable copy. The result
  // points into that temp copy, hence the heap duplicate stored in the job below.
  char* made = mkdtemp(const_cast<char*>(base::StrDupTemp(pattern).s));
  if (!made) {
    base::StrCopyCapped(err, errLen, base::fmt("Could not make a temporary folder: %s", base::Str(strerror(errno))));
    return false;
  }
  job->copyFolder = base::StrDup(base::Str(made));
  return true;
}

}  // namespace

// Returns a heap path that the caller frees: the path itself when it is local, otherwise that of a
// fresh copy. An empty result means failure, with the reason in err. The side, 0 or 1, goes into
// the file name so that the copies of A and B do not collide in the shared folder.
base::Str LocalCopyDup(base::Str path, CompareJob* job, int side, bool* copied, char* err, int errLen) {
  *copied = false;
  if (!RemoteIsPath(path)) return base::StrDup(path);
  if (!EnsureCopyFolder(job, err, errLen)) return base::Str();
  TempArenaScope scope;
  base::Str name = base::fmt("%s/mvx-compare-%llu-%d", job->copyFolder, (unsigned long long)(uintptr_t)job, side);
  // O_CLOEXEC keeps the descriptor from being inherited by programs the process starts meanwhile.
  int fd = open(name.s, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    base::StrCopyCapped(err, errLen, base::fmt("Could not make a temporary copy: %s", base::Str(strerror(errno))));
    return base::Str();
  }
  CopyState state{job, fd, 0, 0};
  bool ok = FsxReadChunks(path, &CopyChunk, &state, err, errLen);
  // close stands first in the condition so that it runs on failure too. Its own error can be a
  // delayed write error and counts, but only when nothing failed earlier, so the first cause is
  // the one reported.
  if (close(fd) != 0 && ok) {
    ok = false;
    state.writeErrno = errno;
  }
  if (!ok) {
    // A write error replaces the text in err; otherwise whatever the reader put there is kept.
    if (state.writeErrno != 0) {
      base::StrCopyCapped(err, errLen,
                          base::fmt("Could not write a temporary copy: %s", base::Str(strerror(state.writeErrno))));
    }
    unlink(name.s);
    return base::Str();
  }
  *copied = true;
  return base::StrDup(name);
}

namespace {

// What the thread found, stored into the job at once under its mutex.
struct CompareOutcome {
  // Starting as failed means that every early exit only has to set a message, or nothing at all.
  u8 kind = CompareFailed;
  char message[kCompareErrLen] = "";
  base::Str patch, text;  // heap
  int inserted = 0, deleted = 0;
  u64 firstDifference = 0;
};

// Steps 4 to 6 of a comparison whose bytes were compared (same: 1 equal, 0 different).
void CompareTexts(base::Str a, base::Str b, int same, CompareOutcome* out) {
  // Both texts are freed at the end of every branch. A branch that keeps one swaps it into the
  // outcome, which leaves an empty string here to free.
  base::Str textA, textB;
  // This test comes before the equality test, so two identical files still end as failed when one
  // cannot be read as text or is too large.
  if (!AppReadTextForCompare(a, &textA) || !AppReadTextForCompare(b, &textB)) {
    base::StrCopyCapped(out->message, kCompareErrLen, base::Str("A file could not be read, or is too large."));
  } else if (same == 1) {
    out->kind = CompareIdentical;
    // Identical files with a NUL keep no text, and TakeResult then shows the status line alone.
    if (!HasNul(textA)) std::swap(out->text, textA);
  } else if (HasNul(textA) || HasNul(textB)) {
    out->kind = CompareBinary;
  } else {
    // An empty patch means that the bytes differ while the decoded texts do not, which becomes
    // CompareSameText. A patch with content passes to the outcome and from there to the job.
    bool tooMany = false;
    base::Str patch = CompareMakePatch(textA, textB, &out->inserted, &out->deleted, &tooMany);
    if (tooMany) {
      base::StrCopyCapped(out->message, kCompareErrLen, base::Str("The files have too many lines to compare."));
    } else if (patch.len == 0) {
      out->kind = CompareSameText;
      std::swap(out->text, textA);
    } else {
      out->kind = CompareTextsDiffer;
      out->patch = patch;
    }
  }
  base::StrFree(textA);
  base::StrFree(textB);
}

}  // namespace

// Runs without the lock until the results are stored. The two paths can be read that way because
// StartJob sets them before the thread exists.
void CompareThread(CompareJob* job) {
  CompareOutcome out;
  bool copiedA = false, copiedB = false;
  base::Str a = LocalCopyDup(job->pathA, job, 0, &copiedA, out.message, kCompareErrLen);
  base::Str b;
  // B is fetched only once A is there, which saves a useless copy and keeps A's error message from
  // being overwritten.
  if (a.len > 0) b = LocalCopyDup(job->pathB, job, 1, &copiedB, out.message, kCompareErrLen);
  if (a.len > 0 && b.len > 0) {
    int same = FsxCompareFiles(a, b, &out.firstDifference, out.message, kCompareErrLen, nullptr, nullptr);
    // A negative result is a failure whose message is already set. The wanted check skips reading
    // and diffing both files when the window has gone.
    if (same >= 0 && CompareJobWanted(0, job)) CompareTexts(a, b, same, &out);
  }
  // Must come after the texts are read, because a and b may lie in this folder, and before done is
  // set, because the window may free the job from then on. Two local files never make a folder.
  if (job->copyFolder.len > 0) FsDeleteTree(job->copyFolder);
  base::StrFree(a);
  base::StrFree(b);
  // All results and done are stored in one locked section, so a window that sees done also sees
  // complete results. The heap strings of the outcome now belong to the job.
  pthread_mutex_lock(&job->mutex);
  job->kind = out.kind;
  job->patch = out.patch;
  job->text = out.text;
  job->inserted = out.inserted;
  job->deleted = out.deleted;
  job->firstDifference = out.firstDifference;
  if (out.message[0]) job->message = base::StrDup(base::Str(out.message));
  job->done = true;
  // Read in the same section that sets done. When it is false the window owns the job as soon as
  // the lock is released, and the job must not be touched here again.
  bool abandoned = job->abandoned;
  pthread_mutex_unlock(&job->mutex);
  if (abandoned) CompareJobFree(job);
}

// --- The view ---

namespace {

// Looked up by id on each use instead of keeping a pointer. Callers must handle null.
vc::DiffState* DiffStateOf(CompareView* view) {
  return view && view->app ? vorn::EntityGet(view->app, vorn::Entity<vc::DiffState>{view->diffState}) : nullptr;
}

// view->window is not reset when the window closes, so a non-null pointer alone does not mean
// open; plat decides.
bool WindowOpen(const CompareView* view) { return view->window && view->window->plat; }

}  // namespace

// Leaving the list here keeps ActivateOpenPair from walking into a destroyed view. A view whose
// window never opened is not listed, and the loop then finds nothing.
CompareView::~CompareView() {
  for (int i = 0; i < gCompareViews.len; i++) {
    if (gCompareViews[i] == this) {
      gCompareViews.RemoveAt(i);
      break;
    }
  }
  if (gCompareViews.len == 0) gCompareViews.Free();
  // The job is null when its result was taken or the close hook released it. Otherwise a running
  // thread is told to stop and frees the job itself.
  CompareJobRelease(job);
  base::StrFree(pathA);
  base::StrFree(pathB);
  base::StrFree(status);
}

// Takes over the file: it is deleted when there is no diff state and handed to the state
// otherwise.
void CompareShow(CompareView* view, vorn::Ctx* ctx, vc::DiffFile* file) {
  vc::DiffState* state = DiffStateOf(view);
  if (!state) {
    delete file;
    return;
  }
  // A's name alone picks the language for both sides, so comparing x.cpp with x.txt uses that of
  // x.cpp.
  base::Str language = AppTextLanguageForPath(view->pathA);
  if (language.len > 0) file->WithLanguage(language);
  state->SetFiles(&file, 1, ctx);
  view->hasDiff = true;
}

namespace {

// The result may be the job's own message or a temp string, so it has to be copied before the job
// is freed or the temp scope ends. With 12 inserted and 3 deleted lines it reads "+12  -3".
base::Str StatusTemp(const CompareJob* job) {
  switch (job->kind) {
    case CompareFailed:
      return job->message.len > 0 ? job->message : base::Str("The files could not be compared.");
    case CompareIdentical:
      return base::Str("The files are identical");
    case CompareSameText:
      return base::Str("The text is the same, the encoding or the line endings differ");
    case CompareBinary:
      return base::fmt("The files differ, first at byte %s", FormatCountTemp((i64)job->firstDifference));
    default:
      return base::fmt("+%s  -%s", FormatCountTemp(job->inserted), FormatCountTemp(job->deleted));
  }
}

// Shows what a finished job found.
void TakeResult(CompareView* view, vorn::Ctx* ctx, CompareJob* job) {
  view->kind = job->kind;
  StrSetOwned(&view->status, StatusTemp(job));
  if (job->kind == CompareIdentical || job->kind == CompareSameText) {
    // Identical files without text are either empty or hold a NUL, and there is nothing to show
    // for them. CompareSameText shows its text even when that is empty.
    if (job->kind == CompareSameText || job->text.len > 0) {
      if (vc::DiffFile* file = vc::DiffFile::Unchanged(base::Str("file"), job->text)) CompareShow(view, ctx, file);
    }
  } else if (job->kind == CompareTextsDiffer) {
    base::Vec<vc::DiffFile*> files;
    vc::DiffParseError error;
    // The patch covers one pair, so anything but exactly one parsed file counts as a failure. In
    // that case the parsed files are deleted here, since CompareShow did not take them.
    if (vc::DiffFile::Parse(job->patch, &files, &error) && files.len == 1) {
      CompareShow(view, ctx, files[0]);
    } else {
      for (vc::DiffFile* f : files) delete f;
      view->kind = CompareFailed;
      StrSetOwned(&view->status, base::Str("The difference could not be shown."));
    }
  }
}

}  // namespace

void CompareOnTick(CompareView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  // The job is null once its result was taken or the window is closing, so a late tick does
  // nothing.
  if (!view || !view->job) return;
  CompareJob* job = view->job;
  pthread_mutex_lock(&job->mutex);
  bool done = job->done;
  pthread_mutex_unlock(&job->mutex);
  if (!done) return;
  // The thread has finished with the job: nothing else touches it now.
  view->job = nullptr;
  TempArenaScope scope;
  // Must run before the job is freed, because the status, text and patch it uses are still the
  // job's.
  TakeResult(view, ctx, job);
  CompareJobFree(job);
  // The timer serves only to wait for the job, so it ends with it.
  if (view->timer != 0 && view->window) vorn::WindowCancelTimer(view->window, view->timer);
  view->timer = 0;
  if (ctx) vorn::Notify(ctx);
}

// Clearing the pointer matters: the view's destructor releases its job as well and would otherwise
// release this one twice. Returning true lets the window close.
bool CompareOnShouldClose(void* data, vorn::Window*) {
  auto* view = static_cast<CompareView*>(data);
  if (view) {
    CompareJobRelease(view->job);
    view->job = nullptr;
  }
  return true;
}

void ComparePrev(CompareView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (vc::DiffState* state = DiffStateOf(view)) state->PreviousChange(ctx);
  if (ctx) vorn::Notify(ctx);
}

void CompareNext(CompareView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (vc::DiffState* state = DiffStateOf(view)) state->NextChange(ctx);
  if (ctx) vorn::Notify(ctx);
}

void CompareToggleUnchanged(CompareView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  // Flips folding. When folded, 3 lines of context are passed along.
  if (vc::DiffState* state = DiffStateOf(view)) state->SetContextLines(!state->collapse_unchanged, 3, ctx);
  if (ctx) vorn::Notify(ctx);
}

void CompareToggleMode(CompareView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (vc::DiffState* state = DiffStateOf(view)) {
    state->SetMode(state->mode == vc::DiffMode::Split ? vc::DiffMode::Unified : vc::DiffMode::Split, ctx);
  }
  if (ctx) vorn::Notify(ctx);
}

void CompareOnKey(CompareView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  if (!view || !e || !e->down || !WindowOpen(view)) return;
  auto* event = const_cast<vorn::KeyEvent*>(e);
  // Escape closes whatever modifiers are held, while W needs Ctrl alone.
  if (e->key == kCompareKeyEscape || (e->key == kCompareKeyW && e->ctrl && !e->shift && !e->alt)) {
    event->propagate = false;
    vorn::AppClose(view->window);  // the window's hook lets go of the job
    // Nothing may use the view's job after this call, as the close hook can have released it.
    return;
  }
  if (e->key == kCompareKeyF8 && !e->ctrl && !e->alt && view->hasDiff) {
    event->propagate = false;
    if (e->shift) {
      ComparePrev(view, ctx, nullptr);
    } else {
      CompareNext(view, ctx, nullptr);
    }
  }
}

vorn::El* CompareView::Render(CompareView* view, vorn::Ctx* ctx) {
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  vorn::Entity<CompareView> self{view->entity};
  vorn::El* root = vorn::Div(arena)->FlexCol()->SizeFull()->Bg(vorn::BackgroundSolidOf(t.background));
  vorn::El* header = vorn::Div(arena)->FlexRow()->WFrac(1)->Gap(12)->PadX(12)->PadY(6)->Shrink0();
  for (base::Str path : {view->pathA, view->pathB}) {
    // Copied into the frame's arena so that the element does not depend on the view's own strings;
    // the status below is copied likewise because TakeResult replaces it.
    header->Child(vorn::TextEl(arena, base::StrDup(arena, path))
                      ->Font(12)
                      ->Fg(t.muted_foreground)
                      ->Truncate()
                      ->Grow(1)
                      ->Basis(0)
                      ->MinW(0));
  }
  root->Child(header);
  vorn::El* bar = vorn::Div(arena)->FlexRow()->ItemsCenter()->WFrac(1)->Gap(8)->PadX(12)->PadY(6)->Shrink0();
  bar->BorderB(1, t.border);
  base::Str status = view->kind == CompareRunning ? base::Str("Comparing…") : view->status;
  bar->Child(
      vorn::TextEl(arena, base::StrDup(arena, status))->Font(13)->Fg(t.foreground)->Truncate()->Grow(1)->MinW(0));
  vc::DiffState* state = DiffStateOf(view);
  // An unchanged file is displayed too, but it has no changes to step through or fold, so the
  // buttons appear only for differing texts.
  if (view->hasDiff && view->kind == CompareTextsDiffer && state) {
    bar->Child(AppButtonEl(ctx, base::Str("compare-prev"), base::Str("Previous"), AppButtonDefault,
                           vorn::Listen(self, &ComparePrev), base::Str("Shift+F8"), false));
    bar->Child(AppButtonEl(ctx, base::Str("compare-next"), base::Str("Next"), AppButtonDefault,
                           vorn::Listen(self, &CompareNext), base::Str("F8"), false));
    // The labels of this button and the next name what a click will do, not the current state.
    bar->Child(AppButtonEl(ctx, base::Str("compare-unchanged"),
                           base::Str(state->collapse_unchanged ? "Show All Lines" : "Fold Unchanged"), AppButtonDefault,
                           vorn::Listen(self, &CompareToggleUnchanged), base::Str(), false));
    bar->Child(AppButtonEl(ctx, base::Str("compare-mode"),
                           base::Str(state->mode == vc::DiffMode::Split ? "Unified" : "Side By Side"), AppButtonDefault,
                           vorn::Listen(self, &CompareToggleMode), base::Str(), false));
  }
  root->Child(bar);
  if (view->hasDiff && state) {
    vorn::El* diff = vc::Diff::New(ctx, vorn::Entity<vc::DiffState>{view->diffState})->HeaderVisible(false)->IntoEl();
    if (diff) root->Child(diff->WFrac(1)->Grow(1)->Basis(0)->MinH(0));
  }
  return root;
}

// --- Choosing and opening ---

namespace {

bool CompareIsParentRow(const FileRow* row) {
  return row->name.len == 2 && row->name.s[0] == '.' && row->name.s[1] == '.';
}

// B for a single A: the other pane's one selected file, else its file of A's name (names compared
// exactly: local names are case-sensitive here). Empty when there is none.
base::Str MatchInOtherPane(AppView* view, base::Str a) {
  FileList* other = AppOtherPaneTab(view);
  if (!other) return base::Str();
  // The index is that of the last selected row and means something only when the count is exactly
  // 1.
  int selected = 0, only = -1;
  for (int i = 0; i < other->count; i++) {
    if (FileRowIsSelectedItem(other->rows[i])) selected++, only = i;
  }
  // A single selected folder, or several selected rows, fall through to the search by name.
  if (selected == 1 && !other->rows[only]->isDir) return FileRowPathTemp(other, only);
  base::Str name = PathBaseName(a);
  for (int i = 0; i < other->count; i++) {
    const FileRow* row = other->rows[i];
    // Equal lengths are required before memcmp, which would otherwise match a mere prefix or read
    // past the shorter name.
    if (row->isDir || !FileRowIsItem(row) || row->name.len != name.len) continue;
    if (memcmp(row->name.s, name.s, (size_t)name.len) == 0) return FileRowPathTemp(other, i);
  }
  return base::Str();
}

// The two files of the view's panes (temp strings); false when the selection names no pair.
bool ChooseFiles(AppView* view, base::Str* a, base::Str* b) {
  FileList* list = &view->list;
  base::Str chosen[3];
  int count = 0;
  bool anyFolder = false;
  for (int i = 0; i < list->count; i++) {
    const FileRow* row = list->rows[i];
    if (!FileRowIsSelectedItem(row)) continue;
    // At most three paths are built, but counting goes on, so a selection of 500 rows is rejected
    // below without building 500 paths.
    if (count < 3) {
      chosen[count] = FileRowPathTemp(list, i);
      anyFolder = anyFolder || row->isDir;
    }
    count++;
  }
  // The cursor row stands in only when nothing is selected, and the cursor may lie outside the
  // list.
  if (count == 0 && view->cursor >= 0 && view->cursor < list->count) {
    const FileRow* row = list->rows[view->cursor];
    if (!FileRowIsItem(row) || CompareIsParentRow(row)) return false;
    chosen[count++] = FileRowPathTemp(list, view->cursor);
    anyFolder = row->isDir != 0;
  }
  if (anyFolder) return false;
  if (count == 2) {
    *a = chosen[0];
    *b = chosen[1];
  } else if (count == 1) {
    *a = chosen[0];
    *b = MatchInOtherPane(view, chosen[0]);
  } else {
    return false;
  }
  // An empty B means that the other pane had no match.
  return a->len > 0 && b->len > 0;
}

// An open window of the same pair in front (true), after emptying the views whose windows closed.
bool ActivateOpenPair(base::Str a, base::Str b) {
  for (CompareView* v : gCompareViews) {
    if (WindowOpen(v)) {
      // The order counts: with A and B swapped this is a different pair and gets its own window.
      if (str::Eq(v->pathA, a) && str::Eq(v->pathB, b)) {
        vorn::AppActivate(v->window);
        return true;
      }
    } else if (v->hasDiff) {
      // Lets a closed view drop its diff while it waits to be destroyed. Clearing hasDiff makes
      // this happen once per view.
      v->hasDiff = false;
      if (vc::DiffState* state = DiffStateOf(v)) state->SetFiles(nullptr, 0, nullptr);
    }
  }
  return false;
}

// The job gets its own copies of the paths because an abandoned job can outlive the view.
void StartJob(CompareView* view) {
  auto* job = new CompareJob;
  job->pathA = base::StrDup(view->pathA);
  job->pathB = base::StrDup(view->pathB);
  view->job = job;
  // No thread exists in this case, so the fields are set without the lock. Marking the job done
  // lets the next tick show the message like any other result.
  if (!gCompareStart(base::MakeFunc0(&CompareThread, job))) {
    job->kind = CompareFailed;
    job->message = base::StrDup(base::Str("Could not start comparing."));
    job->done = true;
  }
}

void OpenCompareWindow(vorn::Ctx* ctx, base::Str a, base::Str b) {
  vorn::App* app = ctx->app;
  vorn::Entity<CompareView> e = vorn::EntityNew<CompareView>(app);
  CompareView* view = vorn::EntityGet(app, e);
  vorn::Entity<vc::DiffState> diff = vorn::EntityNewState<vc::DiffState>(app);
  vc::DiffState* state = vorn::EntityGet(app, diff);
  vorn::Window* w = nullptr;
  if (view && state) {
    view->app = app;
    view->entity = e.id;
    view->diffState = diff.id;
    view->pathA = base::StrDup(a);
    view->pathB = base::StrDup(b);
    state->Bind(app, diff.id);
    state->WithMode(vc::DiffMode::Split);
    w = vorn::WindowOpenView(app, base::Str("Compare"), 1200, 800, e.id, vorn::WinOpts{});
  }
  // The view is neither listed nor has a job yet, so dropping whichever entities were made is all
  // the cleanup needed.
  if (!w) {
    if (e.Valid()) vorn::EntityDrop(app, e.id);
    if (diff.Valid()) vorn::EntityDrop(app, diff.id);
    AppNotify(ctx, base::Str("Could not open the compare window"), vc::NotificationError, 4000);
    return;
  }
  view->window = w;
  vorn::WindowOnKey(w, vorn::Listen(e, &CompareOnKey));
  vorn::WindowOnShouldClose(w, &CompareOnShouldClose, view);
  // The tick is set up before StartJob below, so even a comparison that finishes at once is picked
  // up by the next tick.
  view->timer = vorn::WindowSetInterval(w, 100, vorn::Listen(e, &CompareOnTick));
  CaptionApplyWindowIcon(w);
  vorn::AppSetTitle(w, base::fmt("%s - %s", PathBaseName(a), PathBaseName(b)));
  if (ctx->window) AppCenterWindowOver(w, ctx->window);
  gCompareViews.Append(view);
  StartJob(view);
  vorn::AppActivate(w);
}

}  // namespace

void AppCompareFiles(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->app) return;
  // The scope holds the chosen paths until the new view has made its heap copies.
  TempArenaScope scope;
  base::Str a, b;
  if (!ChooseFiles(view, &a, &b)) {
    AppNotify(ctx, base::Str("Select two files, or one file here and its match in the other pane"),
              vc::NotificationWarning, 4000);
    return;
  }
  if (ActivateOpenPair(a, b)) return;
  OpenCompareWindow(ctx, a, b);
}

// --- Registration ---

namespace {

void CompareRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) { AppCompareFiles(view, ctx); }
// The constant exists for its initializer, which registers the command during static
// initialization.
const bool kCompareCommandRegistered = CmdRegisterOperation(kCmdCompareFiles, 0, &CompareRunCommand);

}  // namespace
