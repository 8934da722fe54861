#pragma once
// One run of plain text that takes part in the window text selection: a wrapping text element
// with an optional size, colour and weight, highlights, a participant handle, and a reveal request
// that scrolls the line holding a byte range into view once per change of the range.
//
//   SelectableText::New ── setters ── IntoEl ── text element (selectable, owner, click id)
//                                            └─ reveal record ── SelectableRevealLine (paint hook)
//                                                 ── on-reveal listener, else the window's reveal request

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/text/rope.h"
#include "vorn/text/text_selection.h"

namespace vorn {

struct PaintCtx;

// The range a window last revealed for one selectable text (by element id).
struct SelectableRevealState {
  Selection revealed{-1, -1};
};

// Highlight counts past this would pass the largest int in bytes.
constexpr int kSelectableTextMaxHighlights = 41297762;

struct SelectableText {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id;
  base::Str text;
  TextSelectionHandle handle;
  bool hasHandle = false;
  u64 documentOrder = 0;  // kept for participants; the element does not read it
  f32 fontSize = 0;       // 0 or less keeps the inherited size
  Rgba textColour = RgbaBlack();
  bool hasTextColour = false;
  int weightLevel = 0;  // 2 or more is semibold
  Rgba selectionColour = RgbaBlack();
  bool hasSelectionColour = false;
  const TextHighlight* highlights = nullptr;
  int highlightCount = 0;
  Selection revealRange{-1, -1};
  Listener onReveal;

  static SelectableText* New(Ctx* ctx, base::Str id, base::Str text);
  static SelectableText* WithHandle(Ctx* ctx, base::Str id, TextSelectionHandle handle, base::Str text);
  SelectableText* DocumentOrder(u64 order);
  SelectableText* TextStyle(f32 size, Rgba colour);
  SelectableText* Font(f32 size);
  SelectableText* Semibold();
  SelectableText* Highlights(const TextHighlight* list, int count);
  SelectableText* SelectionColor(Rgba colour);
  SelectableText* RevealRange(Selection range);
  // Called with the revealed line's Bounds instead of the window's reveal request.
  SelectableText* OnReveal(Listener listener);
  El* IntoEl();
};

// The paint hook that reveals the requested range's line once.
void SelectableRevealLine(PaintCtx* pc, El* el, void* record);

}  // namespace vorn
