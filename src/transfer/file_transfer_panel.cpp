// What the user sees of a window's running transfers and how the user acts on them: the
// progress panel (one thin row per transfer above the status bar) and the question "The file
// already exists" with its four answers, the answer for all remaining files and Cancel.
// Render functions copy the transfer fields under mu and never hold it while building; handlers
// take mu only to store an answer or a cancel and wake the waiting worker.

#include <stdio.h>

#include "base/time_format.h"
#include "file_list/file_filter.h"
#include "transfer/file_transfer.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/check_box.h"
#include "vorn/component/progress.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"

namespace {

constexpr float kPanelRowH = 22;
constexpr float kPanelBarW = 120;
constexpr float kPanelFileBarW = 80;
constexpr float kPanelBarH = 6;
constexpr float kPanelFont = 12;
constexpr float kConflictFont = 13;
constexpr float kConflictLabelW = 70;
constexpr float kConflictDialogW = 620;

// What one row shows, copied under the transfer's mu.
struct PanelRowFacts {
  int id = 0;
  bool cancel = false;
  bool scanning = false;
  int totalCount = 0;
  int doneCount = 0;
  u64 totalBytes = 0;
  u64 doneBytes = 0;
  u64 fileBytes = 0;
  u64 fileDoneBytes = 0;
  base::Str currentName;  // frame arena
};

PanelRowFacts PanelReadRow(FileTransfer* t, base::Arena* arena) {
  PanelRowFacts f;
  f.id = t->id;
  t->mu.Lock();
  f.cancel = t->cancel;
  f.scanning = t->scanning;
  f.totalCount = t->totalCount;
  f.doneCount = t->doneCount;
  f.totalBytes = t->totalBytes;
  f.doneBytes = t->doneBytes;
  f.fileBytes = t->fileBytes;
  f.fileDoneBytes = t->fileDoneBytes;
  f.currentName = base::StrDup(arena, t->currentName);
  t->mu.Unlock();
  return f;
}

// A share in percent; 0 when there is nothing to share (only folders, or a kind without bytes).
float PanelPercent(u64 done, u64 total) { return total == 0 ? 0.0f : float(double(done) * 100.0 / double(total)); }

vorn::El* PanelBar(vorn::Ctx* ctx, base::Str id, float width, float value, bool loading) {
  vorn::El* bar =
      vorn::component::Progress::New(ctx)->Id(id)->W(width)->H(kPanelBarH)->Value(value)->Loading(loading)->IntoEl();
  return bar ? bar->Shrink0() : vorn::Div(ctx->arena);
}

// A counter text of fixed width: it keeps its place while the name beside it is cut.
vorn::El* PanelCounter(vorn::Ctx* ctx, const vorn::Theme& t, base::Str text) {
  return vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))->Font(kPanelFont)->Fg(t.foreground)->Shrink0();
}

// The last text of a row takes the width that is left and is cut with an ellipsis.
vorn::El* PanelRest(vorn::Ctx* ctx, const vorn::Theme& t, base::Str text) {
  return vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))
      ->Font(kPanelFont)
      ->Fg(t.foreground)
      ->Truncate()
      ->Grow(1)
      ->MinW(0);
}

// The view entity the panel's and the question's listeners reach.
vorn::Entity<AppView> PanelSelf(AppView* view, vorn::Ctx* ctx) {
  return vorn::Entity<AppView>{view->entity.Valid() ? view->entity : ctx->self};
}

void PanelCancelClicked(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 id) {
  FileTransferOnCancel(view, ctx, click, int(id));
}

vorn::El* PanelCancelEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const PanelRowFacts& f) {
  if (f.cancel) {
    return vorn::TextEl(ctx->arena, base::Str("Cancelling…"))->Font(kPanelFont)->Fg(t.muted_foreground)->Shrink0();
  }
  vorn::El* b = vorn::component::Button::New(ctx, base::StrDup(ctx->arena, base::fmt("file-transfer-cancel-%d", f.id)))
                    ->Link()
                    ->WithSize(vorn::UiSize::XSmall())
                    ->Label(base::Str("Cancel"))
                    ->OnClick(vorn::ListenWithArg(PanelSelf(view, ctx), &PanelCancelClicked, u64(u32(f.id))))
                    ->IntoEl();
  return b ? b->Shrink0() : vorn::Div(ctx->arena);
}

base::Str PanelIdTemp(vorn::Ctx* ctx, const char* format, int id) {
  return base::StrDup(ctx->arena, base::fmt(format, id));
}

void PanelFillRow(vorn::El* row, vorn::Ctx* ctx, const vorn::Theme& t, const TransferKindInfo* info,
                  const PanelRowFacts& f) {
  base::Str noun(info ? info->noun : "");
  if (f.scanning) {
    row->Child(PanelBar(ctx, PanelIdTemp(ctx, "file-transfer-%d-items", f.id), kPanelBarW, 0, true));
    row->Child(PanelRest(ctx, t, base::fmt("Scanning %s", noun)));
    return;
  }
  if (!info || !info->byteView) {
    float value = f.totalCount > 0 ? float(i64(f.doneCount) * 100) / float(f.totalCount) : 0.0f;
    row->Child(PanelBar(ctx, PanelIdTemp(ctx, "file-transfer-%d-items", f.id), kPanelBarW, value, false));
    row->Child(PanelRest(
        ctx, t, base::fmt("%s / %s  %s", FormatCountTemp(f.doneCount), FormatCountTemp(f.totalCount), f.currentName)));
    return;
  }
  row->Child(PanelBar(ctx, PanelIdTemp(ctx, "file-transfer-%d-total", f.id), kPanelBarW,
                      PanelPercent(f.doneBytes, f.totalBytes), false));
  row->Child(PanelCounter(ctx, t, base::fmt("%s / %s", TransferSizeTemp(f.doneBytes), TransferSizeTemp(f.totalBytes))));
  row->Child(PanelCounter(ctx, t, base::fmt("%s / %s", FormatCountTemp(f.doneCount), FormatCountTemp(f.totalCount))));
  row->Child(PanelBar(ctx, PanelIdTemp(ctx, "file-transfer-%d-file", f.id), kPanelFileBarW,
                      PanelPercent(f.fileDoneBytes, f.fileBytes), false));
  row->Child(
      PanelCounter(ctx, t, base::fmt("%s / %s", TransferSizeTemp(f.fileDoneBytes), TransferSizeTemp(f.fileBytes))));
  row->Child(PanelRest(ctx, t, f.currentName));
}

// --- The question ---

void ConflictAnswerClicked(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 answer) {
  ConflictOnAnswer(view, ctx, click, int(answer));
}

// The check box hands over its new value; the view's flag is flipped whatever it says, so a
// click always shows the opposite of what was on screen.
void ConflictToggleClicked(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64) {
  ConflictOnToggleAll(view, ctx, click);
}

vorn::El* ConflictDetailRow(vorn::Ctx* ctx, const vorn::Theme& t, const char* label, base::Str value) {
  vorn::El* row = vorn::Div(ctx->arena)->FlexRow()->WFrac(1)->Gap(8);
  row->Child(vorn::TextEl(ctx->arena, base::Str(label))
                 ->Font(kConflictFont)
                 ->Fg(t.muted_foreground)
                 ->W(kConflictLabelW)
                 ->Shrink0());
  row->Child(vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, value))
                 ->Font(kConflictFont)
                 ->Fg(t.foreground)
                 ->Truncate()
                 ->Grow(1)
                 ->MinW(0));
  return row;
}

// The facts of the question, copied under the transfer's mu.
struct ConflictFacts {
  TransferKind kind = TransferKindCopy;
  base::Str path;  // frame arena
  u64 srcSize = 0, srcTime = 0, dstSize = 0, dstTime = 0;
};

bool ConflictRead(FileTransfer* t, base::Arena* arena, ConflictFacts* out) {
  t->mu.Lock();
  bool waiting = t->conflictWaiting;
  if (waiting) {
    out->path = base::StrDup(arena, t->conflictPath);
    out->srcSize = t->conflictSrcSize;
    out->srcTime = t->conflictSrcTime;
    out->dstSize = t->conflictDstSize;
    out->dstTime = t->conflictDstTime;
  }
  t->mu.Unlock();
  out->kind = t->kind;
  return waiting;
}

bool ConflictIsOutput(TransferKind kind) { return kind == TransferKindArchive || kind == TransferKindChecksums; }

vorn::El* ConflictBody(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const ConflictFacts& f) {
  vorn::El* body = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->Gap(6);
  body->Child(ConflictDetailRow(ctx, t, "Existing", ConflictDetailsTemp(f.dstSize, f.dstTime)));
  if (ConflictIsOutput(f.kind)) return body;
  const char* incoming = f.kind == TransferKindMove ? "Moving" : "Copying";
  body->Child(ConflictDetailRow(ctx, t, incoming, ConflictDetailsTemp(f.srcSize, f.srcTime)));
  vorn::El* all = vorn::component::Checkbox::New(ctx, base::Str("conflict-all"))
                      ->Label(base::Str("Do this for all remaining files"))
                      ->Checked(view->conflictApplyAll)
                      ->OnChange(vorn::ListenWithArg(PanelSelf(view, ctx), &ConflictToggleClicked, 0))
                      ->IntoEl();
  if (all) body->Child(vorn::Div(ctx->arena)->PadT(6)->Child(all));
  return body;
}

vorn::El* ConflictAnswerButton(AppView* view, vorn::Ctx* ctx, const char* id, const char* label, int answer,
                               AppButtonKind kind) {
  return AppButtonEl(ctx, base::Str(id), base::Str(label), kind,
                     vorn::ListenWithArg(PanelSelf(view, ctx), &ConflictAnswerClicked, u64(answer)), base::Str(),
                     false);
}

vorn::El* ConflictFooter(AppView* view, vorn::Ctx* ctx, TransferKind kind) {
  vorn::El* footer = vorn::Div(ctx->arena)->FlexRow()->ItemsCenter()->Gap(8);
  footer->Child(AppButtonEl(ctx, base::Str("conflict-cancel"), base::Str("Cancel"), AppButtonDefault,
                            vorn::Listen(PanelSelf(view, ctx), &ConflictOnCancel), base::Str("Esc"), false));
  footer->Child(ConflictAnswerButton(view, ctx, "conflict-skip", "Skip", 3, AppButtonDefault));
  footer->Child(ConflictAnswerButton(view, ctx, "conflict-both", "Keep Both", 4, AppButtonDefault));
  if (ConflictIsOutput(kind)) {
    footer->Child(vorn::Div(ctx->arena));  // the place of Replace If Newer: an output has no source time
  } else {
    footer->Child(ConflictAnswerButton(view, ctx, "conflict-newer", "Replace If Newer", 2, AppButtonDefault));
  }
  footer->Child(ConflictAnswerButton(view, ctx, "conflict-replace", "Replace", 1, AppButtonPrimary));
  return footer;
}

// The transfer with that id in the view's list; null when it has gone.
FileTransfer* PanelFindTransfer(AppView* view, int id) {
  for (FileTransfer* t : view->transfers) {
    if (t->id == id) return t;
  }
  return nullptr;
}

}  // namespace

vorn::El* RenderFileTransfer(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->transfers.len == 0) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  const vorn::Background rowBg = vorn::ThemeTokenByKey(t, "status_bar.background");
  vorn::El* column = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->Shrink0();
  for (FileTransfer* transfer : view->transfers) {
    PanelRowFacts f = PanelReadRow(transfer, ctx->arena);
    vorn::El* row = vorn::Div(ctx->arena)
                        ->FlexRow()
                        ->WFrac(1)
                        ->H(kPanelRowH)
                        ->Shrink0()
                        ->ItemsCenter()
                        ->Gap(8)
                        ->Bg(rowBg)
                        ->BorderT(1, t.border)
                        ->PadX(8);
    row->Child(PanelCancelEl(view, ctx, t, f));
    PanelFillRow(row, ctx, t, TransferKindInfoOf(transfer->kind), f);
    column->Child(row);
  }
  return column;
}

void FileTransferOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, int id) {
  if (!view) return;
  FileTransfer* t = PanelFindTransfer(view, id);
  if (!t) return;
  TransferCancel(t);
  if (ctx) vorn::Notify(ctx);
}

vorn::El* RenderTransferConflict(AppView* view, vorn::Ctx* ctx) {
  // Null while no question is on screen, as every closed dialog of the window.
  if (!view || !ctx || !view->conflictTransfer) return nullptr;
  ConflictFacts f;
  if (!ConflictRead(view->conflictTransfer, ctx->arena, &f)) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  AppDialogSpec spec;
  spec.id = base::Str("transfer-conflict");
  spec.open = true;
  spec.title = base::Str("The file already exists");
  spec.message = f.path;
  spec.body = ConflictBody(view, ctx, t, f);
  spec.footer = ConflictFooter(view, ctx, f.kind);
  spec.width = kConflictDialogW;
  spec.enterOk = false;  // no answer is the default: Enter must not replace a file by accident
  spec.onCancel = vorn::Listen(PanelSelf(view, ctx), &ConflictOnCancel);
  return AppDialogEl(view, ctx, spec);
}

base::Str ConflictDetailsTemp(u64 size, u64 fileTime) {
  base::Str sizeText = size < 1024 ? base::fmt("%s bytes", FormatCountTemp(i64(size))) : TransferSizeTemp(size);
  if (fileTime == 0) return sizeText;
  return base::fmt("%s, %s", sizeText, FormatGoFileTimeTemp(base::Str("2006-01-02 15:04:05"), fileTime));
}

void ConflictOnAnswer(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, int answer) {
  if (!view) return;
  if (FileTransfer* t = view->conflictTransfer) {
    t->mu.Lock();
    // A worker that stopped waiting (cancelled from the panel) keeps what it has.
    if (t->conflictWaiting) {
      t->conflictAnswer = answer;
      if (view->conflictApplyAll) t->conflictAnswerAll = answer;
      t->conflictWaiting = false;
      t->cv.Broadcast();
    }
    t->mu.Unlock();
    view->conflictTransfer = nullptr;
  }
  if (ctx) vorn::Notify(ctx);
}

void ConflictOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  if (FileTransfer* t = view->conflictTransfer) {
    TransferCancel(t);  // the whole transfer stops, not only the file in question
    view->conflictTransfer = nullptr;
  }
  if (ctx) vorn::Notify(ctx);
}

void ConflictOnToggleAll(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  view->conflictApplyAll = !view->conflictApplyAll;
  if (ctx) vorn::Notify(ctx);
}
