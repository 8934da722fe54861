// The Verify Checksums tool: reading checksum files in both line forms and checking every file
// they name inside the file's folder. The verify job is shared with its thread under the job's
// mutex and freed by whichever side finishes last: the tool releasing a done job, or the thread
// finishing an abandoned one.

#include "tools/checksums.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/path_names.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/hash.h"
#include "vorn/component/check_box.h"
#include "vorn/component/virtual_list.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_keys.h"
#include "window/selection.h"

// --- Reading checksum files ---

namespace {

constexpr i64 kVerifyFileMax = 64ll << 20;  // bytes of a checksum file
const char* const kVerifyReadError = "The checksum file could not be read, or is too large.";

struct VerifyCollect {
  base::StrBuilder text;
  bool tooLarge = false;
};

bool VerifyIsHexDigits(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

bool VerifyIsDigest(base::Str s) { return (s.len == 32 || s.len == 40 || s.len == 64) && VerifyIsHexDigits(s); }

// A line parsed: the digest and the name; the name is a temp copy when it was unescaped.
struct VerifyLine {
  base::Str digest, name;
};

// "ALGO (name) = digest": the last ") =" before a valid digest ends the name, so a name may
// hold its own parentheses. 1 found, 0 no candidate, -1 an empty name.
int ParseTagLine(base::Str line, VerifyLine* out) {
  int open = -1;
  for (int i = 1; i + 1 < line.len; i++) {
    if (line.s[i] == ' ' && line.s[i + 1] == '(') {
      open = i;
      break;
    }
  }
  if (open < 1 || open + 2 >= line.len - 1) return 0;
  for (int eq = line.len - 1; eq >= open + 3; eq--) {
    if (line.s[eq] != '=' || line.s[eq - 1] != ' ' || line.s[eq - 2] != ')') continue;
    int d = eq + 1;
    while (d < line.len && line.s[d] == ' ') d++;
    base::Str digest(line.s + d, line.len - d);
    if (!VerifyIsDigest(digest)) continue;
    int nameStart = open + 2, nameEnd = eq - 2;
    if (nameEnd <= nameStart) return -1;
    out->digest = digest;
    out->name = base::Str(line.s + nameStart, nameEnd - nameStart);
    return 1;
  }
  return 0;
}

// "[\]digest *name", "[\]digest  name" or "[\]digest<TAB>name".
bool ParsePlainLine(base::Str line, VerifyLine* out) {
  int i = 0;
  bool escaped = line.len > 0 && line.s[0] == '\\';
  if (escaped) i = 1;
  int start = i;
  while (i < line.len && line.s[i] != ' ' && line.s[i] != '\t') i++;
  base::Str digest(line.s + start, i - start);
  if (!VerifyIsDigest(digest) || i >= line.len) return false;
  if (line.s[i] == '\t') {
    i++;
  } else {
    if (i + 1 >= line.len || (line.s[i + 1] != '*' && line.s[i + 1] != ' ')) return false;
    i += 2;
  }
  if (i >= line.len) return false;
  base::Str name(line.s + i, line.len - i);
  if (escaped) {
    base::Str copy = base::AllocStrTemp(name.len);
    if (!copy.s) return false;
    int n = 0;
    for (int k = 0; k < name.len; k++) {
      char c = name.s[k];
      if (c == '\\' && k + 1 < name.len) {
        c = name.s[++k];
        if (c == 'n') c = '\n';
      }
      copy.s[n++] = c;
    }
    name = base::Str(copy.s, n);
  }
  out->digest = digest;
  out->name = name;
  return true;
}

bool VerifyIsSep(char c) { return c == '/' || c == '\\'; }

// Names that would leave the checksum file's folder are never read: empty, rooted, with a drive
// or a scheme (":"), with a "." or ".." segment, or a remote path. Backslashes count as
// separators here, so a name written on another system cannot climb out either.
bool NameOutsideFolder(base::Str name) {
  if (name.len == 0 || VerifyIsSep(name.s[0]) || RemoteIsPath(name)) return true;
  int segStart = 0;
  for (int i = 0; i <= name.len; i++) {
    if (i < name.len && name.s[i] == ':') return true;
    if (i < name.len && !VerifyIsSep(name.s[i])) continue;
    int len = i - segStart;
    const char* seg = name.s + segStart;
    if ((len == 1 && seg[0] == '.') || (len == 2 && seg[0] == '.' && seg[1] == '.')) return true;
    segStart = i + 1;
  }
  return false;
}

// The folder joined with each non-empty "/" segment of the name. A backslash is an ordinary
// character of a file name on this system, so a listed "a\b" names that file.
base::Str VerifyChildPathTemp(base::Str folder, base::Str name) {
  base::Str path = folder;
  int segStart = 0;
  for (int i = 0; i <= name.len; i++) {
    if (i < name.len && name.s[i] != '/') continue;
    if (i > segStart) path = FsChildPathTemp(path, base::Str(name.s + segStart, i - segStart));
    segStart = i + 1;
  }
  return path;
}

bool CollectChunk(const void* data, int n, void* ctx) {
  auto* c = static_cast<VerifyCollect*>(ctx);
  if (i64(c->text.len) + n > kVerifyFileMax) {
    c->tooLarge = true;
    return false;
  }
  return c->text.Append(base::Str(static_cast<const char*>(data), n));
}

bool VerifyOnProgress(i64, void* user) {
  auto* job = static_cast<VerifyJob*>(user);
  pthread_mutex_lock(&job->mutex);
  bool stop = job->stop;
  pthread_mutex_unlock(&job->mutex);
  return !stop;
}

VerifyResult* VerifyResultNew(base::Str name, u8 kind) {
  auto* r = static_cast<VerifyResult*>(std::malloc(sizeof(VerifyResult) + size_t(name.len) + 1));
  if (!r) return nullptr;
  char* text = reinterpret_cast<char*>(r + 1);
  if (name.len > 0) std::memcpy(text, name.s, size_t(name.len));
  text[name.len] = 0;
  r->name = base::Str(text, name.len);
  r->kind = kind;
  return r;
}

void VerifyResultsFree(base::Vec<VerifyResult*>* results) {
  for (VerifyResult* r : *results) std::free(r);
  results->Clear();
}

void VerifySetStr(base::Str* slot, base::Str value) {
  base::StrFree(*slot);
  *slot = value.len > 0 ? base::StrDup(value) : base::Str();
}

// The result of one listed name; false when stop was set while the file was read.
bool VerifyCheckName(VerifyJob* job, const VerifyLine& line, u8* kind) {
  if (NameOutsideFolder(line.name)) {
    *kind = VerifyOutside;
    return true;
  }
  ChecksumAlgo algo = line.digest.len == 32 ? kChecksumMd5 : line.digest.len == 40 ? kChecksumSha1 : kChecksumSha256;
  char hex[65], err[256];
  base::Str path = VerifyChildPathTemp(job->folder, line.name);
  if (HashFileHex(path, algo, &VerifyOnProgress, job, hex, err, int(sizeof err))) {
    *kind = base::StrEqI(line.digest, hex) ? VerifyOk : VerifyDifferent;
    return true;
  }
  *kind = VerifyMissing;
  return VerifyOnProgress(0, job);
}

bool VerifyOnlyBlanks(base::Str line) {
  for (int i = 0; i < line.len; i++) {
    if (line.s[i] != ' ' && line.s[i] != '\r') return false;
  }
  return true;
}

void VerifyLineOf(VerifyJob* job, base::Str line) {
  while (line.len > 0 && (line.s[line.len - 1] == '\r' || line.s[line.len - 1] == '\n')) line.len--;
  if (line.len == 0 || line.s[0] == '#' || line.s[0] == ';') return;
  VerifyLine parsed;
  int tag = ParseTagLine(line, &parsed);
  bool found = tag == 1 || (tag == 0 && ParsePlainLine(line, &parsed));
  if (!found) {
    if (tag == -1 || !VerifyOnlyBlanks(line)) {
      pthread_mutex_lock(&job->mutex);
      job->notChecksums++;
      pthread_mutex_unlock(&job->mutex);
    }
    return;
  }
  pthread_mutex_lock(&job->mutex);
  VerifySetStr(&job->current, parsed.name);
  pthread_mutex_unlock(&job->mutex);
  u8 kind = VerifyOk;
  if (!VerifyCheckName(job, parsed, &kind)) return;  // stopped: no result
  VerifyResult* r = VerifyResultNew(parsed.name, kind);
  pthread_mutex_lock(&job->mutex);
  if (r) job->results.Append(r);
  job->filesDone++;
  pthread_mutex_unlock(&job->mutex);
}

}  // namespace

void VerifyJobFree(VerifyJob* job) {
  if (!job) return;
  VerifyResultsFree(&job->results);
  base::StrFree(job->path);
  base::StrFree(job->folder);
  base::StrFree(job->current);
  base::StrFree(job->error);
  pthread_mutex_destroy(&job->mutex);
  delete job;
}

void VerifyThread(VerifyJob* job) {
  VerifyCollect collect;
  char err[256] = "";
  bool read = FsxReadChunks(job->path, &CollectChunk, &collect, err, int(sizeof err));
  if (!read || collect.tooLarge) {
    pthread_mutex_lock(&job->mutex);
    VerifySetStr(&job->error, base::Str(!collect.tooLarge && err[0] ? err : kVerifyReadError));
    pthread_mutex_unlock(&job->mutex);
  } else {
    base::Str text = collect.text.AsStr();
    if (text.len >= 3 && std::memcmp(text.s, "\xEF\xBB\xBF", 3) == 0) text = base::Str(text.s + 3, text.len - 3);
    int start = 0;
    while (start < text.len) {
      if (!VerifyOnProgress(0, job)) break;
      int end = start;
      while (end < text.len && text.s[end] != '\n') end++;
      {
        TempArenaScope scope;
        VerifyLineOf(job, base::Str(text.s + start, end - start));
      }
      start = end + 1;
    }
  }
  collect.text.Free();
  pthread_mutex_lock(&job->mutex);
  job->done = true;
  bool abandoned = job->abandoned;
  pthread_mutex_unlock(&job->mutex);
  if (abandoned) VerifyJobFree(job);
}

// --- The tool ---

namespace {

constexpr float kVerifyRowH = 24;  // one line of 12-point text with room above and below

VerifyThreadStarter gVerifyStart = &base::PlatThreadRun;

VerifyTool* ToolOf(AppView* view) { return view ? view->verifyTool : nullptr; }

void VerifyRebuildRows(VerifyTool* tool) {
  tool->visible.Clear();
  for (int i = 0; i < tool->results.len; i++) {
    if (tool->showOk || tool->results[i]->kind != VerifyOk) tool->visible.Append(i);
  }
}

// Lets go of the job: a done one is freed here, a running one is told to stop and freed by its
// thread.
void VerifyReleaseJob(VerifyJob* job) {
  if (!job) return;
  pthread_mutex_lock(&job->mutex);
  job->stop = true;
  bool done = job->done;
  if (!done) job->abandoned = true;
  pthread_mutex_unlock(&job->mutex);
  if (done) VerifyJobFree(job);
}

void VerifyToolFree(VerifyTool* tool) {
  if (!tool) return;
  VerifyReleaseJob(tool->job);
  VerifyResultsFree(&tool->results);
  base::StrFree(tool->path);
  base::StrFree(tool->error);
  delete tool;
}

const char* VerifyKindText(u8 kind) {
  switch (kind) {
    case VerifyOk:
      return "OK";
    case VerifyDifferent:
      return "different";
    case VerifyMissing:
      return "missing or unreadable";
    default:
      return "outside this folder";
  }
}

base::Str VerifyHeadlineTemp(VerifyTool* tool) {
  if (VerifyJob* job = tool->job) {
    pthread_mutex_lock(&job->mutex);
    base::Str line = base::fmt("Checking %d: %s", job->filesDone + 1, job->current);
    pthread_mutex_unlock(&job->mutex);
    return line;
  }
  if (tool->error.len > 0) return tool->error;
  if (tool->results.len == 0) return base::Str("No checksums in this file");
  int bad = 0;
  for (VerifyResult* r : tool->results) bad += r->kind != VerifyOk;
  if (bad == 0) return base::fmt("All %d files match", tool->results.len);
  return base::fmt("%d of %d files don't match", bad, tool->results.len);
}

void VerifyOnClose(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view) return;
  VerifyFreeView(view);
  AppFocusFileList(view, ctx);
  AppSyncFeatureTimers(view);
  if (ctx) vorn::Notify(ctx);
}

namespace {

void VerifyRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) { VerifyOpen(view, ctx); }
const bool kVerifyCommandRegistered = CmdRegisterOperation(kCmdVerifyChecksums, 0, &VerifyRunCommand);

}  // namespace

void VerifyOnShowOk(AppView* view, vorn::Ctx* ctx, const void*) {
  VerifyTool* tool = ToolOf(view);
  if (!tool) return;
  tool->showOk = !tool->showOk;
  VerifyRebuildRows(tool);
  if (ctx) vorn::Notify(ctx);
}

void VerifyOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  VerifyTool* tool = ToolOf(view);
  if (!tool || !e) return;
  tool->scroll.offset = e->offsetY;
  if (ctx) vorn::Notify(ctx);
}

// The result table's scroll identity: a hash of its id, far above the small ids the file lists
// number their panes with.
int VerifyScrollId() {
  base::Str id("verify-list");
  return int((base::Fnv1a32(base::kFnv32Offset, id.s, size_t(id.len)) & 0x3FFFFFFFu) | 0x40000000u);
}

vorn::El* VerifyRenderRow(vorn::Ctx* ctx, const VerifyResult* r, const vorn::Theme& t) {
  base::Arena* arena = vorn::CtxArena(ctx);
  vorn::El* row = vorn::Div(arena)->FlexRow()->ItemsCenter()->WFrac(1)->H(kVerifyRowH)->Gap(8)->PadX(6)->Shrink0();
  row->Child(
      vorn::TextEl(arena, base::StrDup(arena, r->name))->Font(12)->Fg(t.foreground)->Truncate()->Grow(1)->MinW(0));
  row->Child(
      vorn::TextEl(arena, base::Str(VerifyKindText(r->kind)))->Font(12)->Fg(t.muted_foreground)->W(150)->Shrink0());
  return row;
}

// Row callback of the result table: the row-th shown result.
vorn::El* VerifyRowAt(void* data, vorn::Ctx* ctx, int row) {
  VerifyTool* tool = ToolOf(static_cast<AppView*>(data));
  if (!tool || row < 0 || row >= tool->visible.len) return nullptr;
  return VerifyRenderRow(ctx, tool->results[tool->visible[row]], *vorn::ThemeNow(vorn::CtxApp(ctx)));
}

vorn::El* VerifyShowOkBox(AppView* view, vorn::Ctx* ctx, bool on) {
  vorn::Listener toggle = vorn::Listen(vorn::Entity<AppView>{view->entity}, &VerifyOnShowOk);
  return vorn::component::Checkbox::New(ctx, base::Str("verify-show-ok"))
      ->Label(base::Str("Show files that match"))
      ->Checked(on)
      ->OnChange(toggle)
      ->IntoEl();
}

}  // namespace

void VerifyOpen(AppView* view, vorn::Ctx* ctx) {
  if (!view || view->verifyTool) return;
  TempArenaScope scope;
  base::Str path = AppSingleSelectedFilePathTemp(view);
  if (path.len == 0) return;
  auto* tool = new VerifyTool;
  tool->path = base::StrDup(path);
  auto* job = new VerifyJob;
  job->path = base::StrDup(path);
  job->folder = base::StrDup(PathDir(path));
  tool->job = job;
  view->verifyTool = tool;
  if (!gVerifyStart(base::MakeFunc0(&VerifyThread, job))) {
    job->error = base::StrDup(base::Str("Could not start verifying."));
    job->done = true;
  }
  AppSyncFeatureTimers(view);
  if (ctx) vorn::Notify(ctx);
}

VerifyThreadStarter VerifySetThreadStarter(VerifyThreadStarter start) {
  VerifyThreadStarter old = gVerifyStart;
  gVerifyStart = start ? start : &base::PlatThreadRun;
  return old;
}

bool VerifyTickWanted(AppView* view) {
  VerifyTool* tool = ToolOf(view);
  return tool && tool->job;
}

void VerifyOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  VerifyTool* tool = ToolOf(view);
  if (!tool || !tool->job) return;
  VerifyJob* job = tool->job;
  pthread_mutex_lock(&job->mutex);
  bool done = job->done;
  pthread_mutex_unlock(&job->mutex);
  if (done) {
    // The thread has finished with the job: nothing else touches it now.
    tool->job = nullptr;
    for (VerifyResult* r : job->results) tool->results.Append(r);
    job->results.Clear();
    tool->notChecksums = job->notChecksums;
    VerifySetStr(&tool->error, job->error);
    VerifyRebuildRows(tool);
    VerifyJobFree(job);
    AppSyncFeatureTimers(view);
  }
  if (ctx) vorn::Notify(ctx);
}

void VerifyFreeView(AppView* view) {
  if (!view || !view->verifyTool) return;
  VerifyToolFree(view->verifyTool);
  view->verifyTool = nullptr;
}

vorn::El* RenderVerifyTool(AppView* view, vorn::Ctx* ctx) {
  VerifyTool* tool = ToolOf(view);
  if (!tool || !ctx) return nullptr;
  base::Arena* arena = vorn::CtxArena(ctx);
  const vorn::Theme& t = *vorn::ThemeNow(vorn::CtxApp(ctx));
  vorn::Entity<AppView> self{view->entity};
  vorn::Listener close = vorn::Listen(self, &VerifyOnClose);

  vorn::El* body = vorn::Div(arena)->FlexCol()->WFrac(1)->Grow(1)->MinH(0)->Gap(10);
  body->Child(vorn::TextEl(arena, base::StrDup(arena, VerifyHeadlineTemp(tool)))
                  ->Font(13)
                  ->Fg(t.foreground)
                  ->Truncate()
                  ->WFrac(1)
                  ->MinW(0));
  body->Child(VerifyShowOkBox(view, ctx, tool->showOk));
  if (tool->visible.len > 0) {
    // Only the rows in view are built: a file of tens of thousands of names stays one screen of rows.
    vorn::El* list = vorn::component::VirtualList::New(ctx, tool->visible.len)
                         ->Id(base::Str("verify-list"))
                         ->RowH(kVerifyRowH)
                         ->Handle(&tool->scroll)
                         ->Scroll(VerifyScrollId(), vorn::Listen(self, &VerifyOnScroll))
                         ->Row(&VerifyRowAt, view)
                         ->IntoEl();
    // It takes the room the headline and the box leave (not its parent's whole height).
    if (list)
      body->Child(list->H(vorn::kSizeAuto)->Grow(1)->Shrink(1)->Basis(0)->MinH(0)->Border(1, t.border)->Radius(4));
  }
  if (tool->notChecksums > 0) {
    body->Child(vorn::TextEl(arena, base::fmt("%d lines were not checksums", tool->notChecksums))
                    ->Font(12)
                    ->Fg(t.muted_foreground));
  }

  vorn::WindowSizeInfo size = vorn::WindowSize(ctx->window);
  AppDialogSpec spec;
  spec.id = base::Str("verify-checksums");
  spec.open = true;
  spec.title = base::Str("Verify checksums");
  spec.message = tool->path;
  spec.body = body;
  spec.onCancel = close;
  spec.enterOk = false;
  spec.width = size.width - 40 < 720 ? size.width - 40 : 720;
  spec.height = size.height - 40 < 520 ? size.height - 40 : 520;
  spec.footer = AppButtonEl(ctx, base::Str("verify-close"), base::Str(tool->job ? "Cancel" : "Close"), AppButtonDefault,
                            close, base::Str("Esc"), false);
  return AppDialogEl(view, ctx, spec);
}

// --- Registration ---

namespace {

// The feature's row of the window views' feature table.
const bool kVerifyRegistered =
    AppFeatureRegister(AppFeature{kFeatVerify, 100, &ScopedTick<VerifyOnTick>, &VerifyTickWanted, &VerifyFreeView});

}  // namespace
