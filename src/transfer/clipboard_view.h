#pragma once
// The clipboard history view: its list, its entry viewer, deleting entries, its 200 ms timer and
// the optional spy that announces every new clipboard content.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
struct AppTab;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct ClickEvent;
struct MouseButtonEvent;
using MouseDownEvent = MouseButtonEvent;
struct ClipboardOffer;
}  // namespace vorn

// The clipboard entry viewer while an entry is open; null otherwise.
vorn::El* RenderClipboardEntry(AppView* view, vorn::Ctx* ctx);
// The fixed 200 ms clipboard-history timer of every file-manager window.
void ClipboardHistoryOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);

// Sets the current tab's sort to the clipboard history's own: by date, newest first.
void ClipboardHistorySetDefaultSort(AppView* view);
// Shows the clipboard history in the active tab with its default sort, the entry under the
// cursor kept when it already showed it; false when the history cannot be loaded (the tab and
// its sort stay as they were).
bool AppShowClipboardHistory(AppView* view);
// Makes the first selectable row with the entry id (else the first selectable row) the selected
// cursor row; nothing when no row is selectable or the list is not the clipboard history.
void SelectClipboardId(AppView* view, i64 id);
// Deletes the entries of the selected rows with one store call and keeps the cursor on the
// nearest entry that stays; false when the store deleted nothing.
bool ClipboardHistoryDeleteSelected(AppView* view);
// Opens the entry of row i in the viewer; false for an invalid row, another list or an entry
// the store cannot read.
bool ClipboardHistoryOpenEntry(AppView* view, int row);
// The viewer's Close button and a press outside its panel.
void ClipboardEntryClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void ClipboardEntryOutside(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* press);

// --- The spy ---

// The one-line preview of a copied text: leading blanks dropped, every run of spaces, tabs and
// line breaks one space, whole characters up to 447 bytes (stopping at a byte that starts no
// valid character), no final space. Temp arena.
base::Str ClipboardSpyPreviewTemp(base::Str text);
// The spy's message for what the clipboard offers (text read only when there are no files);
// empty for nothing to announce. Temp arena.
base::Str ClipboardSpyMessageTemp(const vorn::ClipboardOffer& offer, base::Str text);
