// The preview panel: which preview a tab's list has and whether it shows, the panel's frame with
// its drag edge, close and copy buttons and wheel scrolling, the clipboard-history preview, the
// four-entry cache of previews and "Copy info". Main thread only; the cache, the copy text and the
// panel's settings live for the process, the scroll offset and bounds per view.

#include "tools/preview/preview.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "base/str_util.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "tools/preview/file_preview.h"
#include "transfer/clipboard_history.h"
#include "vorn/base/fmt.h"
#include "vorn/component/text_area.h"
#include "vorn/elements/element.h"
#include "vorn/image/render_image.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/selection.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// The click ids of the drag edge, the close button and the copy button.
constexpr int kPreviewEdgeClick = 25;
constexpr int kPreviewCloseClick = 26;
constexpr int kPreviewCopyClick = 27;
// The edge never pushes the panes above it below this much of the window.
constexpr float kPreviewPanesLeast = 260;

// PreviewCacheFind and PreviewCacheNew hand out pointers into this array, so a pointer stays
// usable until PreviewCacheNew gives its slot to another key. A slot with lastUse 0 is empty.
PreviewCacheEntry gCache[kPreviewCacheSize];
// A use counter, not a time. It is raised before it is stored, so a used entry has at least 1 and
// ranks above the empty slots' 0.
u64 gCacheClock = 0;
base::Str gCopyText;  // heap: the facts of the panel shown last

vorn::Entity<AppView> PreviewSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void PreviewRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// Also runs on entries that were never filled, with empty strings and a null image. The reset to a
// fresh entry leaves no pointer to freed memory and puts lastUse back to 0, so the slot is the
// next one taken.
void CacheEntryClear(PreviewCacheEntry* e) {
  base::StrFree(e->key);
  base::StrFree(e->facts);
  base::StrFree(e->text);
  base::StrFree(e->extra);
  vorn::RenderImageRelease(e->image);
  *e = PreviewCacheEntry{};
}

void PreviewOnScroll(AppView* view, vorn::Ctx* ctx, const vorn::ScrollEvent* e) {
  if (!e) return;
  view->previewScroll = e->offsetY;
  PreviewRedraw(ctx);
}

void PreviewOnSplitterDrag(AppView* view, vorn::Ctx* ctx, const vorn::DragMoveEvent* drag) {
  if (!drag) return;
  // The panel's bottom stays put while its top edge is dragged, so the new height is the distance
  // from the pointer to that bottom. With bounds at y 600 and height 152 the bottom is 752, and a
  // pointer at y 500 asks for 252. The bounds come from the BoundsOut of the drawn panel.
  float bottom = view->previewBounds.y + view->previewBounds.h;
  float h = bottom - drag->move.y;
  // Without a window the height is 0, which skips the limit that keeps room for the panes.
  float windowH = ctx && ctx->window ? vorn::WindowSize(ctx->window).height : 0;
  if (windowH > 0) h = std::min(h, windowH - kPreviewPanesLeast);
  // Clamping last lets the panel's own minimum win in a short window: at a window height of 300
  // the limit gives 40, and the panel still gets 80.
  h = std::clamp(h, kPreviewMinH, kPreviewMaxH);
  SettingsSetPreviewHeight(int(h));
  PreviewRedraw(ctx);
}

void PreviewOnClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) { AppTogglePreview(view, ctx); }

void PreviewOnCopy(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (gCopyText.len <= 0 || !ctx) return;
  if (ctx->window) vorn::ClipboardSetText(ctx->window, gCopyText);
  AppNotifyCopied(ctx, gCopyText);
}

}  // namespace

// --- Kinds and visibility ---

namespace {

// The preview kind of each place's list, by list kind; 0 for the places without a preview.
constexpr int kPlacePreviewKind[kPlaceKindLast + 1] = {
    /* folders */ 1,     /* Installed Programs */ 2, /* Startup Programs */ 4,  /* PATH */ 0,
    /* Recycle Bin */ 0, /* Environment */ 0,        /* Tailscale Devices */ 9, /* Registry */ 5,
    /* Stocks */ 0,      /* Processes */ 6,          /* Connections */ 7,       /* packages */ 8,
    /* PE */ 10,         /* Clean PC */ 11};

}  // namespace

// Returns the number that picks both the renderer and the on/off setting, so the checks run from
// the tabs without a list to the table of places.
int PreviewKindOf(AppView* view) {
  // Text and terminal tabs, compact mode and the disk tree show no list to preview.
  if (!view || view->textEditor || view->terminal || view->compactMode ||
      WindowCall(gWindowHooks.diskTree.shown, (const AppTab*)view))
    return 0;
  const FileList& list = view->list;
  // Tested before the table, because the clipboard history also has place kind 0 and would
  // otherwise be taken for a folder.
  if (FileListIsSpecial(&list) && list.placeKind == 0) return 3;  // the clipboard history
  // Guards the table lookup below, whose last valid index is kPlaceKindLast.
  if (list.placeKind < 0 || list.placeKind > kPlaceKindLast) return 0;
  if (list.placeKind == 0 && list.isInfo) return 0;  // the home view, built rather than read
  return kPlacePreviewKind[list.placeKind];
}

bool AppPreviewOn(AppView* view) {
  int kind = PreviewKindOf(view);
  return kind != 0 && SettingsPreviewShown(kind);
}

void AppTogglePreview(AppView* view, vorn::Ctx* ctx) {
  int kind = PreviewKindOf(view);
  if (kind == 0) return;
  // The setting belongs to the kind, so hiding the panel for folders leaves it as it was for
  // processes or connections.
  SettingsSetPreviewShown(kind, !SettingsPreviewShown(kind));
  PreviewRedraw(ctx);
}

// A setting of 0 gives 152, 50 gives 80 and 1200 gives 1000.
float PreviewHeightRule(int setting) {
  if (setting <= 0) return kPreviewDefaultH;
  return std::clamp(float(setting), kPreviewMinH, kPreviewMaxH);
}

float PreviewPanelH(AppView* view) { return AppPreviewOn(view) ? PreviewHeightRule(SettingsPreviewHeight()) : 0; }

base::Str PreviewCopyText() { return gCopyText; }

// --- The frame ---

vorn::El* PreviewFrameAround(AppView* view, vorn::Ctx* ctx, vorn::El* content, base::Str copy_text) {
  // The panel is rebuilt on each redraw, so an unchanged text is left alone. A changed one is
  // copied to the heap, because the caller's text may sit in a cache entry that is recycled before
  // the copy button is clicked. An empty text clears the old one, and PreviewCopyInfo relies on
  // this assignment to collect the facts.
  if (!str::Eq(copy_text, gCopyText)) {
    base::StrFree(gCopyText);
    gCopyText = copy_text.len > 0 ? base::StrDup(copy_text) : base::Str();
  }
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::Entity<AppView> self = PreviewSelf(view);
  vorn::El* panel = vorn::Div(arena)->Id(base::Str("preview-panel"))->WFrac(1)->Shrink0();
  panel->H(PreviewHeightRule(SettingsPreviewHeight()))->Bg(vorn::BackgroundSolidOf(t.status_bar_background));
  // BoundsOut stores the laid-out rectangle in the view, where PreviewOnSplitterDrag reads it to
  // find the panel's bottom.
  panel->BorderT(1, t.border)->BoundsOut(&view->previewBounds);
  if (content) panel->Child(content);

  vorn::El* edge = vorn::Div(arena)->Id(base::Str("preview-edge"))->Absolute()->Top(0)->Left(0)->WFrac(1)->H(4);
  edge->HoverBg(vorn::BackgroundSolidOf(t.list_active_border))->Cursor(vorn::CursorResizeUpDown);
  edge->Click(kPreviewEdgeClick)->StopMouseDown()->OnDrag(base::Str("fm-preview-split"), 0, nullptr);
  edge->OnDragMove(vorn::Listen(self, &PreviewOnSplitterDrag));
  panel->Child(edge);

  vorn::El* close = vorn::Div(arena)->Id(base::Str("preview-close"))->Absolute()->Top(6)->Right(18)->W(18)->H(18);
  close->ItemsCenter()->JustifyCenter()->Radius(3)->Bg(vorn::BackgroundSolidOf(t.status_bar_background));
  close->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background))->Click(kPreviewCloseClick);
  close->OnClick(vorn::Listen(self, &PreviewOnClose))->StopClick()->StopMouseDown();
  // The button works without its icon, so a missing asset costs the picture and not the click.
  if (vorn::El* icon = AppIconEl(arena, base::Str("icons/window-close.svg"), 10)) {
    close->Child(icon->Fg(t.muted_foreground));
  }
  panel->Child(close);

  // No facts, no button: notes such as "No text to preview" pass an empty text.
  if (copy_text.len > 0) {
    vorn::El* copy = vorn::Div(arena)->Id(base::Str("preview-copy"))->Absolute()->Bottom(6)->Right(18)->W(22)->H(22);
    copy->ItemsCenter()->JustifyCenter()->Radius(4)->Bg(vorn::BackgroundSolidOf(t.status_bar_background));
    copy->Border(1, t.border)->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background))->Click(kPreviewCopyClick);
    copy->OnClick(vorn::Listen(self, &PreviewOnCopy))->StopClick()->StopMouseDown();
    copy->Child(vorn::IconEl(arena, vorn::IconCopy, 13)->Fg(t.muted_foreground));
    panel->Child(copy);
  }
  return panel;
}

vorn::El* PreviewPanelFrame(AppView* view, vorn::Ctx* ctx, vorn::El* body, base::Str copy_text) {
  vorn::El* area = vorn::Div(ctx->arena)->FlexCol()->WFrac(1)->H(vorn::kSizeFull)->PadX(12)->PadY(8);
  // The id ties this area to PreviewOnWheel, which looks for it among the window's scroll
  // rectangles. The offset lives in the view because the elements are built anew for each render.
  area->ScrollY(view->previewScroll)->ScrollId(kPreviewScrollId);
  area->OnScroll(vorn::Listen(PreviewSelf(view), &PreviewOnScroll));
  // Shrink0 keeps the body at its full height. If it could shrink to the panel, there would be
  // nothing left to scroll.
  if (body) area->Child(body->Shrink0());
  return PreviewFrameAround(view, ctx, area, copy_text);
}

// --- The clipboard-history preview ---

namespace {

// Shows a muted one-line message in place of an entry. The text is copied to the frame's arena
// since callers pass formatted temporary text, and the empty copy text also drops the facts of the
// panel shown before.
vorn::El* ClipboardNote(AppView* view, vorn::Ctx* ctx, base::Str text) {
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::El* note = vorn::TextEl(ctx->arena, base::StrDup(ctx->arena, text))->Font(float(UiFont() - 1));
  return PreviewPanelFrame(view, ctx, note->Fg(t.muted_foreground), base::Str());
}

vorn::El* RenderClipboardPreview(AppView* view, vorn::Ctx* ctx) {
  int selected = AppSelectedCount(view);
  // Several selected rows are answered first; what follows needs exactly one row.
  if (selected >= 2) return ClipboardNote(view, ctx, base::fmt("%s items selected", FormatCountTemp(selected)));
  int r = AppSingleSelectedRow(view);
  const FileRow* row = r >= 0 ? view->list.rows[r] : nullptr;
  if (!row || row->isHeader) return ClipboardNote(view, ctx, base::Str("Select an entry to preview it"));
  // The prefix keeps history ids apart from the file paths in the same cache: entry 42 gets the
  // key "clipboard-history:42".
  base::Str key = base::fmt("clipboard-history:%lld", (long long)row->itemId);
  PreviewCacheEntry* e = PreviewCacheFind(key);
  // On a miss the text is read once and kept. An entry without text is cached as well, so later
  // renders find it and show the note without reading the history again.
  if (!e) {
    e = PreviewCacheNew(key, nullptr);
    base::Str text = ClipboardHistoryRead(row->itemId);
    // The history's text goes back through its own free function below, so the cache keeps a heap
    // copy that CacheEntryClear can free.
    e->extra = text.len > 0 ? base::StrDup(text) : base::Str();
    ClipboardHistoryFreeText(text);
    // No entry counts as loaded now, which makes the block below fill the input from the new text.
    view->previewClipboardId = -1;
  }
  if (e->extra.len <= 0) return ClipboardNote(view, ctx, base::Str("No text to preview"));
  vorn::InputState* state = &view->previewInput;
  // The input is filled only when another entry is selected. Doing it on each render would throw
  // away the user's text selection and scroll position.
  if (view->previewClipboardId != row->itemId) {
    state->mode = vorn::InputMultiLine;
    state->readOnly = true;
    vorn::InputSetValue(state, e->extra);
    vorn::InputSetSelectedRange(state, ctx->app, ctx->window, 0, 0);
    state->scrollPos = 0;
    view->previewClipboardId = row->itemId;
  }
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  float panelH = PreviewHeightRule(SettingsPreviewHeight());
  vorn::component::Textarea* area = vorn::component::Textarea::New(ctx, base::Str("clipboard-preview"), state);
  area->Readonly(true);
  // The 1 is the panel's top border and the 16 the box's padding of 8 above and below: a panel of
  // 152 leaves 135 for the text.
  vorn::El* areaEl = area->H(panelH - 1 - 16)->IntoEl();
  // The right padding of 40 is the copy button's offset of 18 plus its width of 22, so the text
  // doesn't run under the buttons.
  vorn::El* box = vorn::Div(ctx->arena)->WFrac(1)->H(panelH - 1)->PadL(12)->PadR(40)->PadY(8);
  if (areaEl) box->Child(areaEl->WFrac(1)->ClipY()->Fg(t.foreground)->Font(12)->Mono());
  // Uses the frame without the scroll area, as the text area keeps its own scroll position.
  // PreviewOnWheel then finds no area with its id and returns false.
  return PreviewFrameAround(view, ctx, box, e->extra);
}

}  // namespace

// --- The panel ---

vorn::El* RenderPreviewOfKind(AppView* view, vorn::Ctx* ctx) {
  // Doesn't look at the show setting, which lets PreviewCopyInfo render a hidden panel. Callers
  // rule out kind 0 first; it would fall to the default case.
  switch (PreviewKindOf(view)) {
    case 1:
      return RenderFilePreview(view, ctx);
    case 3:
      return RenderClipboardPreview(view, ctx);
    default: {
      // A place draws its own rows' details; one that draws none keeps the panel empty.
      const AppFeature* place = AppFeatureForPlace(view->list.placeKind);
      if (place && place->renderPreview) return place->renderPreview(view, ctx);
      return PreviewPanelFrame(view, ctx, nullptr, base::Str());
    }
  }
}

vorn::El* RenderPreviewPanel(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !AppPreviewOn(view)) return nullptr;
  // Another cursor row starts at the top; without this, a short preview could open scrolled by the
  // offset of a long one.
  if (view->cursor != view->previewRow) {
    view->previewRow = view->cursor;
    view->previewScroll = 0;
  }
  return RenderPreviewOfKind(view, ctx);
}

bool PreviewOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) {
  if (!view || !ctx || !ctx->window || !wheel || !AppPreviewOn(view)) return false;
  for (const vorn::ScrollRect& a : ctx->window->paint.scrollRects) {
    if (a.id != kPreviewScrollId) continue;
    // The pointer is outside the panel, so the answer is false and the list may scroll. The right
    // and bottom borders don't belong to the area.
    if (wheel->x < a.x || wheel->x >= a.x + a.width || wheel->y < a.y || wheel->y >= a.y + a.height) return false;
    float viewport = a.viewportHeight > 0 ? a.viewportHeight : a.height;
    // The furthest offset is what doesn't fit: content of 500 in a viewport of 152 gives 348. From
    // offset 340 a step of -20 asks for 360 and stops at 348. Content that fits gives 0.
    float most = std::max(0.0f, a.contentHeight - viewport);
    float offset = std::clamp(view->previewScroll - wheel->dy, 0.0f, most);
    if (offset != view->previewScroll) {
      view->previewScroll = offset;
      PreviewRedraw(ctx);
    }
    // The step counts as taken even when the offset is at its limit, so the list below the
    // pointer's panel doesn't start to move at the end of the preview.
    return true;
  }
  return false;
}

void PreviewCopyInfo(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->window || PreviewKindOf(view) == 0) return;
  // Cleared first, so a render that yields no facts can't leave the previous panel's text to be
  // copied.
  base::StrFree(gCopyText);
  gCopyText = base::Str();
  // The returned element is dropped. The call is made for its side effect: PreviewFrameAround
  // stores the facts in gCopyText.
  RenderPreviewOfKind(view, ctx);
  if (gCopyText.len <= 0) return;
  vorn::ClipboardSetText(ctx->window, gCopyText);
  AppNotifyCopied(ctx, gCopyText);
}

// --- The cache ---

PreviewCacheEntry* PreviewCacheFind(base::Str key) {
  for (PreviewCacheEntry& e : gCache) {
    // The test of key.s keeps an empty slot from matching an empty key.
    if (e.key.s && str::Eq(e.key, key)) {
      e.lastUse = ++gCacheClock;
      return &e;
    }
  }
  return nullptr;
}

PreviewCacheEntry* PreviewCacheNew(base::Str key, PreviewCacheEntry* reuse) {
  PreviewCacheEntry* e = reuse;
  if (!e) {
    // Finds the smallest lastUse; empty slots hold 0 and so go before used ones. With 5, 0, 7, 0
    // the second slot is taken, as an equal value doesn't replace the one found.
    e = &gCache[0];
    for (PreviewCacheEntry& c : gCache) {
      if (c.lastUse < e->lastUse) e = &c;
    }
  }
  // The old key is freed before the new one is copied, so the key passed in must not be a view
  // into the entry being recycled.
  CacheEntryClear(e);
  e->key = base::StrDup(key);
  e->lastUse = ++gCacheClock;
  return e;
}

// Each entry is reset and the copy text emptied, so nothing freed here can be reached by a later
// call.
void PreviewShutdown() {
  for (PreviewCacheEntry& e : gCache) CacheEntryClear(&e);
  base::StrFree(gCopyText);
  gCopyText = base::Str();
}

// --- Registration ---

namespace {

// The bottom area stacks the preview panel, and the list's wheel asks it first, through these hooks.
const bool kPreviewWindowHooks = [] {
  gWindowHooks.chrome.previewH = &PreviewPanelH;
  gWindowHooks.chrome.renderPreview = &RenderPreviewPanel;
  gWindowHooks.chrome.previewOnWheel = &PreviewOnWheel;
  return true;
}();

// The file menu adds its preview items by this answer.
const bool kPreviewFileMenuProbe = (gFileMenuProbes.previewKind = &PreviewKindOf, true);

// These two adapt the panel's functions to the signature of a command and ignore the command id.
void RunTogglePreview(AppView* view, vorn::Ctx* ctx, CmdId) { AppTogglePreview(view, ctx); }
void RunCopyInfo(AppView* view, vorn::Ctx* ctx, CmdId) { PreviewCopyInfo(view, ctx); }

// Space and "More info" toggle the panel of whatever list the tab shows; "Copy info" copies its facts.
const bool kPreviewCommands = CmdRegisterOperation(kCmdTogglePreview, 0, &RunTogglePreview) &&
                              CmdRegisterOperation(kCmdPreviewCopyInfo, 0, &RunCopyInfo);

}  // namespace
