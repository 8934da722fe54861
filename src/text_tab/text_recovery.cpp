// The disk-change check of the shown text tab and its bar, and unsaved-edit recovery. The check
// compares the file's modification time (to the tick) and size with what the text last agreed
// with: unmodified text follows the file, modified text gets the bar, a vanished file its own bar.
// Recovery is not built yet: its bodies are the least that keep their callers right (no copy is
// ever written, so no earlier run left one behind).

#include "text_tab/text_recovery.h"

#include "app/app_view.h"
#include "base/time_format.h"
#include "file_list/path_names.h"
#include "text_tab/text_editor.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme_state.h"
#include "window/dialog.h"
#include "window/ui_style.h"

void TextRecoveryRestore(vorn::App*, vorn::Window*) {}

void TextRecoveryOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool TextRecoveryTickWanted() { return false; }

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

void TextRecoveryEdited(TextEditorView*) {}
void TextRecoveryDrop(TextEditorView*) {}
void TextRecoveryShutdown() {}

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
