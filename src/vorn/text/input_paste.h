#pragma once
// Pasting into a text field: the clipboard item's text (or its file paths) replaces every
// cursor's selection, or, when a multi-line field has as many cursors as the text has lines, one
// line goes to each cursor in document order. A clipboard with nothing to insert parks the
// field's paste target (where a paste would land) in a process-wide slot.

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/app.h"
#include "vorn/text/rope.h"

namespace vorn {

struct InputState;
struct ClipboardItem;

// A snapshot of where a paste lands: the text version, the primary selection with its direction
// and the extra cursors' ranges in stored order.
struct InputPasteTarget {
  u64 version = 0;
  Selection selection;
  bool reversed = false;
  base::Vec<Selection> extraRanges;

  // The same place: same version, selection, direction and extra ranges, pairwise.
  bool operator==(const InputPasteTarget& other) const;
};

// The state being recorded as the paste target (null otherwise), and the last target recorded.
extern InputState* gPendingPaste;
extern InputPasteTarget gPasteTarget;

InputPasteTarget InputPasteTargetOf(const InputState* state);
// Records the state's target in the process-wide slot (naming the state while it does).
void InputParkPasteTarget(InputState* state);
void InputInsertClipboard(InputState* state, App* app, Window* window, const ClipboardItem& item);
// Asynchronous clipboard reading is not provided: the desktop backend reads synchronously, so
// this does nothing and never calls the callback.
void ClipboardReadAsync(Window* window,
                        void (*callback)(void* context, App* app, Window* window, const ClipboardItem* item),
                        void* context);

}  // namespace vorn
