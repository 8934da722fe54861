// Paste and the parked paste target. A paste is one undo step that never merges with typing;
// with as many cursors as lines, the i-th line (carriage returns kept) goes to the cursor with
// the i-th smallest start, so lines copied from a columnar selection land back in columns.

#include "vorn/text/input_paste.h"

#include "vorn/runtime/clipboard.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

InputState* gPendingPaste = nullptr;
InputPasteTarget gPasteTarget;

bool InputPasteTarget::operator==(const InputPasteTarget& o) const {
  if (version != o.version || selection.start != o.selection.start || selection.end != o.selection.end) return false;
  if (reversed != o.reversed || extraRanges.len != o.extraRanges.len) return false;
  for (int i = 0; i < extraRanges.len; i++) {
    if (extraRanges[i].start != o.extraRanges[i].start || extraRanges[i].end != o.extraRanges[i].end) return false;
  }
  return true;
}

InputPasteTarget InputPasteTargetOf(const InputState* s) {
  InputPasteTarget t;
  if (!s) return t;
  t.version = s->version;
  t.selection = s->selection;
  t.reversed = s->selectionReversed != 0;
  for (const CursorSelection& c : s->extraCursors) t.extraRanges.Append(Selection{c.start, c.end});
  return t;
}

void InputParkPasteTarget(InputState* s) {
  gPendingPaste = s;
  gPasteTarget = InputPasteTargetOf(s);
  gPendingPaste = nullptr;
}

namespace {

int LineCount(base::Str t) { return RopeCountLineFeeds(t.s, t.len) + 1; }

// One line per cursor: true when the counts matched and the lines were placed.
bool DistributeLines(InputState* s, App* app, Window* window, base::Str text) {
  InputMergeOverlappingCursors(s);
  base::Arena* temp = base::GetTempArena();
  int n = 0;
  CursorSelection* all = AllCursors(temp, s, &n);
  if (!all || n != LineCount(text)) return false;
  int* order = CursorOrderByStart(temp, all, n);
  auto* ranges = order ? static_cast<Selection*>(temp->Push(u64(n) * sizeof(Selection), 8, false)) : nullptr;
  auto* texts = ranges ? static_cast<base::Str*>(temp->Push(u64(n) * sizeof(base::Str), 8, false)) : nullptr;
  if (!texts) return false;
  int from = 0;
  for (int k = 0; k < n; k++) {
    int to = from;
    while (to < text.len && text.s[to] != '\n') to++;
    int i = order[k];
    ranges[i] = Selection{all[i].start, all[i].end};
    texts[i] = base::Str(text.s + from, to - from);
    from = to + 1;
  }
  InputLiveWatch live(s);
  InputReplaceTextInRanges(s, app, window, ranges, texts, n);
  if (!live.Alive()) return true;  // a change handler released the state
  f32 h = s->lineHeight > 0 ? s->lineHeight : 20;
  InputScrollToCaretWithPaddingF64(s, InputOffsetDocX(s, InputCursor(s)), InputOffsetDisplayY(s, InputCursor(s), h),
                                   InputMoveNone, InputScrollPaddingRow);
  return true;
}

}  // namespace

void InputInsertClipboard(InputState* s, App* app, Window* window, const ClipboardItem& item) {
  if (!s) return;
  base::Str text = item.text.len > 0 ? item.text : item.paths;
  if (!text.s || text.len <= 0) return;
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = EditIntent::Other;
  if (s->mode != InputSingleLine && s->extraCursors.len > 0 && DistributeLines(s, app, window, text)) return;
  InputReplaceTextInRange(s, app, window, nullptr, text);
}

void ClipboardReadAsync(Window*, void (*)(void*, App*, Window*, const ClipboardItem*), void*) {}

}  // namespace vorn
