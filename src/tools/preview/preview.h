#pragma once
// The preview panel under the file list: the selected file's first lines, picture or facts, a
// clipboard entry's text, or what a tool place renders into it; with a drag edge, a close button
// and a copy button that copies the facts shown.
//
//   StatusColumn ── RenderPreviewPanel ── RenderPreviewOfKind ── RenderFilePreview (file_preview.h)
//                                                             └─ the clipboard-history preview
//     every body ── PreviewPanelFrame (scroll area 901) ── PreviewFrameAround (panel, edge, buttons)
//   toggle-preview (Space) ── AppTogglePreview; "Copy info" ── PreviewCopyInfo

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/input_records.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct RenderImage;
}  // namespace vorn

// The panel's height when Preview.Height is not positive, and the range a height is kept in.
constexpr float kPreviewDefaultH = 152;
constexpr float kPreviewMinH = 80;
constexpr float kPreviewMaxH = 1000;
// The panel's scroll area; the wheel over it scrolls the panel, not the list.
constexpr int kPreviewScrollId = 901;

// Frees the preview cache, the audio path and the copy text at shut-down.
void PreviewShutdown();

// The preview kind of the active tab's list (0: none): 1 folders, 2 installed programs, 3 the
// clipboard history, 4 startup programs, 5 registry, 6 processes, 7 connections, 8 packages,
// 9 Tailscale devices, 10 PE, 11 cleaner. It picks the preview panel and its setting, and so the
// file menu's "More info" and "Copy info" items.
int PreviewKindOf(AppView* view);
// The kind is not 0 and its setting is on: the panel shows.
bool AppPreviewOn(AppView* view);
// Flips and saves the setting of the current kind, then redraws; nothing for kind 0.
void AppTogglePreview(AppView* view, vorn::Ctx* ctx);
// The panel height by the height rule (152 for 0 or less, else within 80..1000).
float PreviewHeightRule(int setting);
// The panel's height while it is shown, else 0.
float PreviewPanelH(AppView* view);
// The panel while it is shown; null otherwise.
vorn::El* RenderPreviewPanel(AppView* view, vorn::Ctx* ctx);
// The body of the current kind inside its frame.
vorn::El* RenderPreviewOfKind(AppView* view, vorn::Ctx* ctx);
// A body in the panel's scroll area and frame; copy_text (key and value lines, empty for none) is
// what the copy button and "Copy info" copy.
vorn::El* PreviewPanelFrame(AppView* view, vorn::Ctx* ctx, vorn::El* body, base::Str copy_text);
// The frame without the scroll area.
vorn::El* PreviewFrameAround(AppView* view, vorn::Ctx* ctx, vorn::El* content, base::Str copy_text);
// "Copy info": renders the preview once to collect its facts and puts them on the clipboard.
void PreviewCopyInfo(AppView* view, vorn::Ctx* ctx);
// The panel's wheel; true when it took the step.
bool PreviewOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);
// The facts the copy button copies now (the panel shown last); empty when none.
base::Str PreviewCopyText();

// --- The cache of previews, by file path or clipboard entry ---

constexpr int kPreviewCacheSize = 4;
enum PreviewCacheKind : int { kPreviewFacts = 1, kPreviewImage = 2, kPreviewText = 3 };

struct PreviewCacheEntry {
  base::Str key;  // heap: a file path, or "clipboard-history:<id>"
  u64 modTime = 0;
  u64 size = 0;
  int kind = 0;
  vorn::RenderImage* image = nullptr;  // one reference, released with the entry
  base::Str facts;                     // heap
  base::Str text;                      // heap: the text preview
  base::Str extra;                     // heap: a clipboard entry's text
  bool audio = false;
  u64 lastUse = 0;
};

// The entry of the key (a hit counts as a use); null when none.
PreviewCacheEntry* PreviewCacheFind(base::Str key);
// The given entry, else the least recently used one, emptied and given the key.
PreviewCacheEntry* PreviewCacheNew(base::Str key, PreviewCacheEntry* reuse);
