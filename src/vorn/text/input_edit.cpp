// The edit pipeline: every change of an editor state's text goes through
// InputReplaceTextInRange or its multi-range form. It checks permission, cleans the text,
// splices the bytes, validates and masks single-line text, records history, keeps cursors,
// folds and the view's dirty range up to date, feeds the highlighter and tells the listeners.
// History keeps only the replaced bytes, never a copy of the whole text; scratch copies of one
// edit live in the temp arena. An edit closes the editor's popup menus and ghost text, keeps a
// live search current and schedules the next inline completion.

#include <algorithm>
#include <cstring>

#include "vorn/base/platform.h"
#include "vorn/runtime/caret_blink.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_brackets.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/input_view.h"
#include "vorn/text/text_snapshot.h"

namespace vorn {

namespace {

// Gives the temp arena back to where an edit found it; scratch copies of one edit die with it,
// before any listener runs (what listeners allocate there lives until the frame ends).
struct EditScratch {
  base::Arena* arena = base::GetTempArena();
  u64 mark = arena ? base::ArenaUsed(arena) : 0;
  void Pop() {
    if (arena) arena->PopTo(mark);
    arena = nullptr;
  }
  ~EditScratch() { Pop(); }
};

bool IsLineBreakByte(char c) { return c == '\n' || c == '\r'; }

// The dirty range widened by an edit of [start, end) that inserted `inserted` bytes.
void DirtyWiden(InputDirtyRange* d, int start, int end, int inserted) {
  if (d->whole) return;
  if (!d->valid) {
    *d = InputDirtyRange{1, 0, start, end, start + inserted};
    return;
  }
  if (start < d->start) d->start = start;
  int n = d->newEnd;
  if (n < end) {
    d->oldEnd += end - n;
    n = end;
  }
  d->newEnd = n + (inserted - (end - start));
}

// Keeps the longest line through a splice that replaced lines [line, line + oldBreaks] by
// [line, line + newBreaks] (the table already holds the new starts; newLen is the new text's
// length): the new lines are measured, the others keep their lengths. When the longest line was
// among the replaced ones and no new line is at least as long, another line may be the longest
// now: it is left to be found again.
void LongestLineSplice(InputState* s, int line, int oldBreaks, int newBreaks, int newLen) {
  LineStartsCache& c = s->lineStarts;
  if (c.longestAt != c.builtAt) return;
  const base::Vec<i32>& v = c.starts;
  int cand = line, most = -1;
  for (int k = line; k <= line + newBreaks && k < v.len; k++) {
    int end = k + 1 < v.len ? v[k + 1] - 1 : newLen;
    if (end - v[k] > most) cand = k, most = end - v[k];
  }
  int old = c.longestLine;
  bool replaced = old >= line && old <= line + oldBreaks;
  if (replaced && most < c.longestLength) return;  // longestAt stays behind: found again when asked
  if (!replaced) {
    int moved = old > line + oldBreaks ? old + newBreaks - oldBreaks : old;
    if (most < c.longestLength || (most == c.longestLength && moved < cand)) cand = moved, most = c.longestLength;
  }
  c.longestLine = cand;
  c.longestLength = most;
  c.longestAt = s->version + 1;
}

// Keeps a current line-start table current across a splice instead of rebuilding it.
void LineStartsSplice(InputState* s, int start, int end, base::Str text) {
  LineStartsCache& c = s->lineStarts;
  if (!c.valid || c.builtAt != s->version) return;
  base::Vec<i32>& v = c.starts;
  int lo = 0, hi = v.len;  // first start above `start`
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (v[mid] <= start) lo = mid + 1;
    else hi = mid;
  }
  int first = lo, past = lo;
  while (past < v.len && v[past] <= end) past++;
  int added = RopeCountLineFeeds(text.s, text.len);
  int delta = text.len - (end - start);
  if (added < past - first) v.RemoveAt(first + added, (past - first) - added);
  if (added > past - first) {
    if (!base::VecInsertSpaceNT(v.NT(), int(sizeof(i32)), first, added - (past - first))) {
      c.valid = 0;
      return;
    }
  }
  for (int i = 0, k = first; i < text.len; i++) {
    if (text.s[i] == '\n') v[k++] = start + i + 1;
  }
  for (int i = first + added; i < v.len; i++) v[i] += delta;
  LongestLineSplice(s, first - 1, past - first, added, s->text.len + delta);
  c.builtAt = s->version + 1;
}

// Keeps the count of bytes other than printable ASCII and line feeds through a splice, when it
// was current: the bytes given up are counted out and the new ones in.
void OddBytesSplice(InputState* s, int start, int end, base::Str text) {
  if (s->oddBytesVersion != s->version) return;
  s->oddBytes += TextOddByteCount(text.s, text.len) - TextOddByteCount(s->text.els + start, end - start);
  s->oddBytesVersion = s->version + 1;
}

// From this size on a text lives in a mapping of its own (TextMapMake): below it, moving the
// bytes after an edit costs less than the page work.
constexpr i64 kTextMapFrom = 1 << 20;

size_t PageRound(i64 bytes) {
  size_t page = base::PlatPageSize();
  return (size_t(bytes) + page - 1) / page * page;
}

// The room from text.els to the mapping's end, less the NUL's byte (the vector's capacity).
i64 TextMapCapacity(const InputState* s) { return i64(s->textMap + s->textMapLen - s->text.els) - 1; }

// The vector's capacity for a mapped text: negative, since the mapping, not the vector, owns it.
void TextMapSetCapacity(InputState* s) { s->text.cap = -int(std::min<i64>(TextMapCapacity(s), 0x7ffffffd)); }

void TextMapPlace(InputState* s, char* map, size_t mapLen, i64 front) {
  s->textMap = map;
  s->textMapLen = mapLen;
  s->text.els = map + front;
  TextMapSetCapacity(s);
}

// Free room before a mapped text's start for an edit near it: kept in proportion to the text, so
// that typing there makes room again about once for each sixteenth of the text typed.
i64 TextMapFrontRoom(i64 len) { return std::max<i64>(kTextMapFrom, len / 16); }

// Moves the text into a mapping of its own with room at both ends (the one copy of its bytes,
// when it first grows past kTextMapFrom); false, nothing changed, without the memory.
bool TextMapMake(InputState* s, i64 want) {
  i64 front = i64(PageRound(TextMapFrontRoom(want)));
  size_t mapLen = PageRound(front + want + 1);
  char* map = static_cast<char*>(base::PlatMemReserveCommit(mapLen));
  if (!map) return false;
  base::PlatMemCommit(map, mapLen, true);  // offers large pages, as the heap's large blocks get
  int len = s->text.len;
  if (len > 0) std::memcpy(map + front, s->text.els, size_t(len));
  map[front + len] = 0;
  s->text.Free();
  s->text.len = len;
  TextMapPlace(s, map, mapLen, front);
  return true;
}

// Room for `len` bytes of text and its NUL (at least one byte, so that even the empty text has its
// NUL). A growth asks for half as much again as it needs, so the first edits after a large text
// was set do not move it: a moved buffer's pages are faulted in again when first written, which
// costs a large text far more than the edit itself. The spare is left unzeroed: every change
// writes the bytes up to the new length and the NUL after them, and nothing reads past it. A
// mapped text grows at its end by moving its pages.
bool TextRoomFor(InputState* s, i64 len) {
  if (len < 1) len = 1;
  if (len <= (s->text.cap < 0 ? -s->text.cap : s->text.cap)) return true;
  i64 want = len + len / 2;
  if (want > 0x7ffffffd) want = 0x7ffffffd;
  if (!s->textMap && want >= kTextMapFrom) return TextMapMake(s, want);
  if (!s->textMap) return s->text.ReserveUnzeroed(int(want));
  i64 front = s->text.els - s->textMap;
  size_t mapLen = PageRound(front + want + 1);
  char* map = static_cast<char*>(base::PlatMemRemap(s->textMap, s->textMapLen, mapLen));
  if (!map) return false;
  TextMapPlace(s, map, mapLen, front);
  return true;
}

// Whether the splice of [start, end) by ins bytes moves the text before it rather than the text
// after it: for a mapped text whose part before the edit is the shorter, when the room before its
// start holds what the edit adds (made there by moving the pages on when it does not).
bool TextSpliceMovesFront(InputState* s, int start, int end, int ins) {
  if (!s->textMap || start >= s->text.len - end) return false;
  i64 grow = i64(ins) - (end - start);
  i64 front = s->text.els - s->textMap;
  if (grow <= front) return true;
  size_t more = PageRound(std::max<i64>(grow - front, TextMapFrontRoom(s->text.len)));
  char* map = static_cast<char*>(base::PlatMemRemapFront(s->textMap, s->textMapLen, more));
  if (!map) return false;
  TextMapPlace(s, map, s->textMapLen + more, front + i64(more));
  return true;
}

// A text that lies inside the state's own buffer is copied out before the buffer moves.
base::Str DetachFromText(const InputState* s, base::Str text) {
  const char* lo = s->text.els;
  if (!lo || !text.s || text.s < lo || text.s > lo + s->text.len) return text;
  return base::StrDupTemp(text);
}

}  // namespace

void InputUpdateTextAreaRows(InputState* s) {
  if (s->mode == InputSingleLine || s->layoutMode.kind != LayoutModeAutoGrow) return;
  LayoutModeSetRows(&s->layoutMode, TextareaContentRows(s));
}

bool TextSplice(InputState* s, int start, int end, base::Str text) {
  int len = s->text.len;
  start = start < 0 ? 0 : start > len ? len : start;
  end = end < start ? start : end > len ? len : end;
  text = DetachFromText(s, text);
  int ins = text.s && text.len > 0 ? text.len : 0;
  i64 newLen = i64(len) - (end - start) + ins;
  if (newLen > 0x7ffffffe || (ins > 0 && !text.s)) return false;
  EditBatchSeal(s);
  TextSnapshotsLock readers(s);
  bool front = TextSpliceMovesFront(s, start, end, ins);
  if (!front && !TextRoomFor(s, newLen)) return false;
  InputTextSnapshotsSplice(s, start, end, ins);
  EditLogRecord(s, start, end, ins);
  LineStartsSplice(s, start, end, base::Str(text.s, ins));
  OddBytesSplice(s, start, end, base::Str(text.s, ins));
  if (start < s->columnAt) s->columnAt = -1;
  LineRulersSplice(s->lineRulers, kLineRulers, start, end, ins);
  char* p = s->text.els;
  if (front) {
    // The text's end stays where it is (its NUL with it); its start moves by what the edit adds.
    char* q = p - (newLen - len);
    std::memmove(q, p, size_t(start));
    if (ins) std::memcpy(q + start, text.s, size_t(ins));
    s->text.els = q;
    TextMapSetCapacity(s);
    p = q;
  } else {
    std::memmove(p + start + ins, p + end, size_t(len - end));
    if (ins) std::memcpy(p + start, text.s, size_t(ins));
    if (newLen < len) std::memset(p + newLen, 0, size_t(len - newLen));  // bytes given up are cleared
  }
  s->text.len = int(newLen);
  p[newLen] = 0;
  s->version++;
  DirtyWiden(&s->dirty, start, end, ins);
  s->highlightPending = 1;
  return true;
}

void TextMapRelease(InputState* s) {
  if (!s->textMap) return;
  base::PlatMemRelease(s->textMap, s->textMapLen);
  s->textMap = nullptr;
  s->textMapLen = 0;
  s->text.els = nullptr;
  s->text.len = 0;
  s->text.cap = 0;
}

bool TextReplaceWhole(InputState* s, base::Str text) {
  text = DetachFromText(s, text);
  int n = text.s && text.len > 0 ? text.len : 0;
  EditBatchSeal(s);
  InputTextSnapshotsDetachAll(s);
  if (!TextRoomFor(s, n)) return false;
  int old = s->text.len;
  if (n) std::memmove(s->text.els, text.s, size_t(n));
  if (n < old) std::memset(s->text.els + n, 0, size_t(old - n));
  s->text.len = n;
  s->text.els[n] = 0;
  for (LineRuler& r : s->lineRulers) LineRulerReset(&r);
  s->columnAt = -1;
  s->version++;
  s->dirty.valid = 1;
  s->dirty.whole = 1;
  EditLogOverflow(s);
  s->highlightPending = 1;
  return true;
}

base::Str NormalizeInput(base::Arena* arena, const InputState* s, base::Str text) {
  if (!s || !text.s || text.len <= 0) return base::Str("", 0);
  if (s->mask.kind == MaskKindNumber) text = NormalizeNumberInput(arena, text);
  if (s->mode != InputSingleLine || !text.s) return text;
  int keep = 0;
  for (int i = 0; i < text.len; i++) keep += !(text.s[i] == '\t' || IsLineBreakByte(text.s[i]));
  if (keep == text.len) return text;
  char* out = arena ? static_cast<char*>(arena->Push(u64(keep) + 1, 1, false))
                    : static_cast<char*>(std::malloc(size_t(keep) + 1));
  if (!out) return base::Str();
  for (int i = 0, k = 0; i < text.len; i++) {
    if (!(text.s[i] == '\t' || IsLineBreakByte(text.s[i]))) out[k++] = text.s[i];
  }
  out[keep] = 0;
  return base::Str(out, keep);
}

bool IsValidInput(const InputState* s, base::Str text) {
  if (!text.s || text.len <= 0) return true;
  if (s->validator.fn && !s->validator.fn(s->validator.context, text.s, text.len)) return false;
  return MaskIsValid(&s->mask, text);
}

base::Str InputUnmaskValue(base::Arena* arena, const InputState* s) {
  return s ? MaskUnapply(arena, &s->mask, InputValue(s)) : base::Str();
}

namespace {

// What one replace did, handed between its steps.
struct EditRecord {
  Selection range;       // the replaced bytes, in the old text
  base::Str removed;     // their copy (temp), for history
  base::Str inserted;    // the cleaned text that went in
  Selection before;      // the primary selection before the edit
  RopePoint startPoint;  // of range.start (the same in old and new text)
  int caret = 0;
  bool reformatted = false;
  base::Str oldWhole, newWhole;  // a reformatted edit's whole texts (temp)
};

// The row and column of an offset, through the line-start table when it is current.
RopePoint InputPointAt(InputState* s, int offset) {
  const LineStartsCache& c = s->lineStarts;
  if (!c.valid || c.builtAt != s->version || c.starts.len == 0) return RopeOffsetToPoint(InputValue(s), offset);
  int row = InputLineStartsLineOf(InputLineStartsTable{c.starts.len, c.starts.els}, offset);
  return RopePoint{row, offset - c.starts[row]};
}

InputEdit EditOfRecord(const EditRecord& r) {
  InputEdit e;
  e.startByte = r.range.start;
  e.oldEndByte = r.range.end;
  e.newEndByte = r.range.start + r.inserted.len;
  e.startPoint = r.startPoint;
  e.oldEndPoint = RopePointAdvance(r.startPoint, r.removed);
  e.newEndPoint = RopePointAdvance(r.startPoint, r.inserted);
  return e;
}

// Step 13: a refused single-line text goes back to the old one, unless that was refused too.
bool RollBackRefused(InputState* s, const EditRecord& r) {
  if (s->mode != InputSingleLine || s->text.len == 0 || IsValidInput(s, InputValue(s))) return false;
  base::Str now = InputValue(s);
  base::Arena* temp = base::GetTempArena();
  base::StrBuilder old;
  old.arena = temp;
  old.Append(base::Str(now.s, r.range.start));
  old.Append(r.removed);
  old.Append(base::Str(now.s + r.range.start + r.inserted.len, now.len - r.range.start - r.inserted.len));
  base::Str oldText = old.AsStr();
  if (oldText.len > 0 && !IsValidInput(s, oldText)) return false;
  TextReplaceWhole(s, oldText);
  return true;
}

// Step 14: a masked single-line text is formatted whole after every edit.
void ApplyMask(InputState* s, EditRecord* r) {
  const MaskPattern& m = s->mask;
  if (s->mode != InputSingleLine) return;
  if (!(m.kind == MaskKindNumber || (m.kind == MaskKindPattern && m.patternLen > 0))) return;
  base::Arena* temp = base::GetTempArena();
  base::Str raw = base::StrDupTemp(InputValue(s));
  base::StrBuilder out;
  out.arena = temp;
  if (!raw.s || !MaskApplyInto(&out, &m, raw)) return;
  base::Str formatted = out.AsStr();
  if (!formatted.s) formatted = base::Str("", 0);
  if (!TextReplaceWhole(s, formatted)) return;
  if (formatted.len == raw.len && (raw.len == 0 || std::memcmp(formatted.s, raw.s, size_t(raw.len)) == 0)) return;
  r->reformatted = true;
  int grow = r->inserted.len + formatted.len - raw.len;
  r->caret = r->range.start + (grow > 0 ? grow : 0);
  if (r->caret > formatted.len) r->caret = formatted.len;
  base::StrBuilder old;
  old.arena = temp;
  old.Append(base::Str(raw.s, r->range.start));
  old.Append(r->removed);
  old.Append(base::Str(raw.s + r->range.start + r->inserted.len, raw.len - r->range.start - r->inserted.len));
  r->oldWhole = old.AsStr();
  r->newWhole = InputValue(s);
}

void RecordHistory(InputState* s, const EditRecord& r, bool overrideSet, EditIntent overrideIntent,
                   const Selection* after) {
  if (r.reformatted) {
    InputDecorationsReset(s);
    Selection after{r.caret, r.caret};
    PushHistory(s, r.oldWhole, Selection{0, r.oldWhole.len}, r.newWhole, true, EditIntent::Other, r.before, &after);
    return;
  }
  InputDecorationsAdjustForEdit(s, r.range, r.inserted.len);
  PushHistory(s, r.removed, r.range, r.inserted, overrideSet, overrideIntent, r.before, after);
}

// Step 9 of a code editor's keystroke: true when it typed over a closer (nothing to insert);
// otherwise *autoClosed tells whether the closer joins the typed text.
bool BracketStep(InputState* s, App* app, Window* window, base::Str typed, AutoCloseEdit* out, bool* autoClosed) {
  *autoClosed = false;
  if (s->hasMarked || s->selection.start != s->selection.end || s->extraCursors.len > 0) return false;
  LanguageConfig config = InputLanguageConfigOf(s, app);
  if (!s->applyingFeatureEdit && !s->undo.ignoring && InputTrySkipCloser(s, app, window, typed, config)) return true;
  *autoClosed = InputAutoCloseText(base::GetTempArena(), s, app, s->selection.start, typed, config, out);
  return false;
}

// Steps 15 and 17: the auto-closed pairs follow the edit, a new pair joins, both lists go to history.
void KeepAutoClosedPairs(InputState* s, const EditRecord& r, const base::Vec<AutoClosedPairRange>& before,
                         const AutoCloseEdit* closing) {
  AutoClosedPairsAdjust(&s->autoClosedPairs, r.range.start, r.range.end, r.inserted.len);
  if (closing) {
    int caret = r.caret;
    s->autoClosedPairs.Append(
        AutoClosedPairRange{caret - closing->openerLen, caret, caret, caret + closing->closerLen});
  }
  UndoRecordAutoClosedPairs(&s->undo, before.els, before.len, s->autoClosedPairs.els, s->autoClosedPairs.len);
}

// Step 24 for multi-line states: scroll so that the caret's row stays inside the margin.
void RevealAfterEdit(InputState* s, int caret) {
  f64 h = s->lineHeight > 0 ? s->lineHeight : 20;
  f64 H = s->viewportH;
  if (H <= 0) return;
  f64 y = InputOffsetDisplayY(s, caret, f32(h));
  int wholeLines = int(H / h);
  int lines = s->layoutMode.kind == LayoutModeAutoGrow ? 1 : wholeLines > 23 ? 3 : 1;
  if (s->layoutMode.kind != LayoutModeAutoGrow && s->scrollMarginLines >= 0) lines = s->scrollMarginLines;
  if (s->layoutMode.kind != LayoutModeAutoGrow && lines > wholeLines / 2) lines = wholeLines / 2;
  f64 off = InputRevealRowF64(s->scrollOffsetY, y, f32(h), f32(H), f32(lines * h));
  f64 maxOff = s->contentH - H > 0 ? s->contentH - H : 0;
  if (off > maxOff) off = maxOff;
  s->scrollOffsetY = off;
  InputRevealOffsetX(s, caret);
}

int PreferredColumnOf(const InputState* s, int caret) {
  // The line-start table is the state's cache, kept through a const state as its readers do.
  return caret - InputLineAround(const_cast<InputState*>(s), caret).start;
}

// Steps 18 to 24: selection, composition, caret memory, rows and reveal after the bytes changed.
void AfterSplice(InputState* s, Window* window, int caret) {
  // Inserted broken sequences may join the bytes after them: the caret stays on a boundary.
  caret = Utf8ClipLeft(InputValue(s), caret);
  s->affinity = 0;
  s->selection = Selection{caret, caret};
  s->selectionReversed = 0;
  s->wordAnchorActive = 0;
  if (s->hasMarked) {
    s->hasMarked = 0;
    UndoCommitTransaction(&s->undo);
  }
  s->preferredColumn = s->text.len > 0 ? PreferredColumnOf(s, caret) : 0;
  s->preferredX = -1.0f;
  InputUpdateSearch(s);
  if (s->touchHandlesShown) {
    s->touchHandlesShown = false;
    AppInvalidate(window);
  }
  InputUpdateTextAreaRows(s);
  s->colorsStale = 1;
  s->semanticStale = 1;
  if (!s->applyingFeatureEdit) InputScheduleInlineCompletion(s);
  if (s->mode == InputSingleLine) s->revealPending = 1;
  else RevealAfterEdit(s, caret);
}

// Step 5: with extra cursors and no range, the text goes to every cursor as one step.
bool ReplaceAtAllCursors(InputState* s, App* app, Window* window, base::Str text, bool overrideSet,
                         EditIntent overrideIntent) {
  InputMergeOverlappingCursors(s);
  base::Arena* temp = base::GetTempArena();
  int n = 0;
  CursorSelection* all = AllCursors(temp, s, &n);
  if (!all) return false;
  EditIntent intent = overrideIntent;
  if (!overrideSet) {
    bool other = text.len <= 0;
    for (int i = 0; i < text.len && !other; i++) other = IsLineBreakByte(text.s[i]);
    for (int i = 0; i < n && !other; i++) other = all[i].start != all[i].end;
    intent = other ? EditIntent::Other : EditIntent::Insert;
  }
  UndoBeginTransactionWith(&s->undo, intent);
  auto* ranges = static_cast<Selection*>(temp->Push(u64(n) * sizeof(Selection), 8, false));
  auto* texts = static_cast<base::Str*>(temp->Push(u64(n) * sizeof(base::Str), 8, false));
  bool ok = ranges && texts;
  for (int i = 0; ok && i < n; i++) {
    ranges[i] = Selection{all[i].start, all[i].end};
    texts[i] = text;
  }
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = intent;
  InputLiveWatch live(s);
  ok = ok && InputReplaceTextInRanges(s, app, window, ranges, texts, n);
  if (!live.Alive()) return ok;
  s->undo.overrideSet = 0;
  UndoCommitTransaction(&s->undo);
  return ok;
}

// Step 8: the range to replace, clamped to the text and snapped to character boundaries. Steps
// being undone or redone (undo ignoring) replace exactly the bytes they recorded: text with
// broken sequences may have joined bytes across their ends.
Selection RangeToReplace(const InputState* s, const Selection* range) {
  Selection r = range ? *range : s->hasMarked ? s->marked : s->selection;
  const InlineTokenStore* store = InputTokenStore(s);
  if (store && !store->inserting) InputNormalizeTokenRange(s, &r.start, &r.end);
  base::Str t = InputValue(s);
  int len = t.len;
  int a = r.start < 0 ? 0 : r.start > len ? len : r.start;
  int b = r.end < a ? a : r.end > len ? len : r.end;
  if (s->undo.ignoring) return Selection{a, b};
  a = Utf8ClipLeft(t, a);
  b = Utf8ClipRight(t, b);
  return Selection{a, b < a ? a : b};
}

}  // namespace

bool InputReplaceTextInRange(InputState* s, App* app, Window* window, const Selection* range, base::Str text) {
  if (!s) return false;
  EditScratch scratch;
  HighlightChange guard(s);
  bool overrideSet = s->undo.overrideSet;
  EditIntent overrideIntent = s->undo.overrideIntent;
  s->undo.overrideSet = 0;
  if (s->disabled || s->readOnly) return false;
  InputHideContextMenu(s);
  InputClearInlineCompletion(s);
  if (window) BlinkPause(app, window, &s->caretBlink);
  if (s->mode != InputSingleLine && !range && !s->hasMarked && s->extraCursors.len > 0) {
    scratch.arena = nullptr;  // the listeners have run inside: what they took from the temp arena stays
    return ReplaceAtAllCursors(s, app, window, text, overrideSet, overrideIntent);
  }
  if (range && s->mode != InputSingleLine) s->extraCursors.Clear();
  base::Arena* temp = base::GetTempArena();
  EditRecord r;
  r.before = s->selection;
  r.inserted = DetachFromText(s, NormalizeInput(temp, s, text));
  if (text.len > 0 && !r.inserted.s) return false;
  r.range = RangeToReplace(s, range);
  AutoCloseEdit closing;
  bool autoClosed = false;
  if (s->mode == InputCodeEditor && s->autoClose && !range) {
    if (BracketStep(s, app, window, r.inserted, &closing, &autoClosed)) return true;
    if (autoClosed) r.inserted = closing.text;
  }
  bool ignoring = s->undo.ignoring;
  base::Vec<AutoClosedPairRange> pairsBefore;
  if (!ignoring && s->autoClosedPairs.len > 0) pairsBefore = s->autoClosedPairs;
  bool folds = s->layoutMode.kind == LayoutModeCodeEditor && s->layoutMode.folding;
  bool tell = s->batching || s->eventsEnabled;
  if (tell || folds) r.startPoint = InputPointAt(s, r.range.start);
  // History, rollback and listeners need only the replaced bytes, never the whole old text; a
  // programmatic multi-line replace that nobody hears of needs not even those.
  bool keepRemoved = !ignoring || tell || folds || s->mode == InputSingleLine;
  int removedLen = r.range.end - r.range.start;
  r.removed =
      keepRemoved && removedLen > 0 ? base::StrDupTemp(s->text.els + r.range.start, removedLen) : base::Str("", 0);
  if (!r.removed.s) return false;
  if (!TextSplice(s, r.range.start, r.range.end, r.inserted)) return false;
  InputFoldsAdjustForEdit(s, r.startPoint.row, r.removed, r.inserted);
  r.caret = r.range.start + (autoClosed ? closing.typedLen : r.inserted.len);
  if (r.caret > s->text.len) r.caret = s->text.len;
  if (RollBackRefused(s, r)) return false;
  ApplyMask(s, &r);
  Selection caretAfter{r.caret, r.caret};
  if (!ignoring) RecordHistory(s, r, overrideSet, overrideIntent, autoClosed ? &caretAfter : nullptr);
  if (!ignoring) KeepAutoClosedPairs(s, r, pairsBefore, autoClosed ? &closing : nullptr);
  AfterSplice(s, window, r.caret);
  guard.Release();
  // The edit record is made only for someone who hears of it: its points cost a pass over the text.
  bool push = !s->compositionPending && tell;
  InputEdit edit;
  if (push)
    edit = r.reformatted ? InputEdit::New(r.oldWhole, Selection{0, r.oldWhole.len}, r.newWhole) : EditOfRecord(r);
  scratch.Pop();
  if (!s->batching) EditBatchClear(s);
  if (push) EditBatchPush(s, edit);
  if (!s->batching) EmitEditsAndChange(s, app, window);
  AppInvalidate(window);
  return true;
}

namespace {

// Indexes of the ranges by start, highest first; equal starts keep their given order.
int* RangesHighestFirst(base::Arena* temp, const Selection* ranges, int count) {
  auto* order = static_cast<int*>(temp->Push(u64(count) * sizeof(int), 8, false));
  if (!order) return nullptr;
  for (int i = 0; i < count; i++) {
    int j = i;
    while (j > 0 && ranges[order[j - 1]].start < ranges[i].start) {
      order[j] = order[j - 1];
      j--;
    }
    order[j] = i;
  }
  return order;
}

// Step 8 of the multi-range replace: the carets after all ranges, as the new cursors.
void PlaceCaretsAfterRanges(InputState* s, const Selection* clamped, const int* inserted, const int* order, int count) {
  base::Arena* temp = base::GetTempArena();
  auto* carets = static_cast<int*>(temp->Push(u64(count) * sizeof(int), 8, false));
  if (!carets) return;
  i64 sum = 0;
  for (int k = count - 1; k >= 0; k--) {  // ascending start
    int i = order[k];
    i64 c = sum + clamped[i].start + inserted[i];
    carets[i] = Utf8ClipLeft(InputValue(s), int(c < s->text.len ? c : s->text.len));
    sum += inserted[i] - (clamped[i].end - clamped[i].start);
  }
  s->selection = Selection{carets[0], carets[0]};
  s->selectionReversed = 0;
  s->extraCursors.Clear();
  for (int i = 1; s->mode != InputSingleLine && i < count; i++) {
    s->extraCursors.Append(CursorSelection{carets[i], carets[i], 0, -1, -1.0f});
  }
  InputMergeOverlappingCursors(s);
  s->affinity = 0;
  s->wordAnchorActive = 0;
  int caret = InputCursor(s);
  s->preferredColumn = s->text.len > 0 ? PreferredColumnOf(s, caret) : 0;
}

}  // namespace

bool InputReplaceTextInRanges(InputState* s, App* app, Window* window, const Selection* ranges, const base::Str* texts,
                              int count) {
  if (!s) return false;
  EditScratch scratch;
  HighlightChange guard(s);
  bool overrideSet = s->undo.overrideSet;
  EditIntent overrideIntent = s->undo.overrideIntent;
  s->undo.overrideSet = 0;
  if (s->disabled || s->readOnly || count < 1 || !ranges || !texts) return false;
  base::Arena* temp = base::GetTempArena();
  int* order = RangesHighestFirst(temp, ranges, count);
  auto* clamped = static_cast<Selection*>(temp->Push(u64(count) * sizeof(Selection), 8, false));
  auto* inserted = static_cast<int*>(temp->Push(u64(count) * sizeof(int), 8, false));
  int beforeCount = 0;
  CursorSelection* before = AllCursors(temp, s, &beforeCount);
  if (!order || !clamped || !inserted || !before) return false;
  for (int i = 0; i < beforeCount && overrideSet; i++) {
    int at = overrideIntent == EditIntent::DeleteForward ? before[i].start : before[i].end;
    if (overrideIntent == EditIntent::DeleteForward || overrideIntent == EditIntent::DeleteBackward) {
      before[i].start = before[i].end = at;
    }
  }
  if (count > 1) UndoBeginTransactionWith(&s->undo, EditIntent::Other);
  bool mine = !s->batching;
  if (mine) {
    s->batching = 1;
    EditBatchClear(s);
  }
  bool ok = true;
  for (int k = 0; k < count; k++) {
    int i = order[k];
    clamped[i] = RangeToReplace(s, &ranges[i]);
    int lenBefore = s->text.len;
    s->undo.overrideSet = u8(overrideSet);
    s->undo.overrideIntent = overrideIntent;
    ok &= InputReplaceTextInRange(s, app, window, &ranges[i], texts[i]);
    inserted[i] = s->text.len - lenBefore + (clamped[i].end - clamped[i].start);
  }
  PlaceCaretsAfterRanges(s, clamped, inserted, order, count);
  if (count > 1) {
    int afterCount = 0;
    CursorSelection* after = AllCursors(temp, s, &afterCount);
    UndoRecordSelections(&s->undo, before, beforeCount, after, afterCount);
    UndoCommitTransaction(&s->undo);
  }
  scratch.Pop();
  if (mine) {
    s->batching = 0;
    if (s->editBatch.len > 0) EmitEditsAndChange(s, app, window);
  }
  AppInvalidate(window);
  return ok;
}

namespace {

// Runs an edit with the intent Other forced and both permissions lifted for that one call.
template <class F>
bool WithPermissionsLifted(InputState* s, F edit) {
  bool disabled = s->disabled, readOnly = s->readOnly;
  s->disabled = s->readOnly = false;
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = EditIntent::Other;
  InputLiveWatch live(s);
  bool ok = edit();
  if (!live.Alive()) return ok;
  s->disabled = disabled;
  s->readOnly = readOnly;
  s->selection.start = s->selection.end;
  return ok;
}

}  // namespace

bool InputInsert(InputState* s, App* app, Window* window, base::Str text) {
  if (!s) return false;
  return WithPermissionsLifted(s, [&] {
    int at = InputCursor(s);
    Selection caret{at, at};
    return InputReplaceTextInRange(s, app, window, &caret, text);
  });
}

bool InputReplace(InputState* s, App* app, Window* window, base::Str text) {
  if (!s) return false;
  return WithPermissionsLifted(s, [&] { return InputReplaceTextInRange(s, app, window, nullptr, text); });
}

void InputSetValue(InputState* s, base::Str text) {
  if (!s) return;
  // A new value is no edit of the old text: snapshots of it go void rather than keep it all.
  InputTextSnapshotsDetachAll(s);
  if (InlineTokenStore* store = InputTokens(s)) InlineTokenSpansClear(&store->spans);
  UndoSetIgnoring(&s->undo, true);
  s->eventsEnabled = 0;
  bool disabled = s->disabled, readOnly = s->readOnly;
  s->disabled = s->readOnly = false;
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = EditIntent::Other;
  Selection all{0, s->text.len};
  InputReplaceTextInRange(s, nullptr, nullptr, &all, text);
  s->disabled = disabled;
  s->readOnly = readOnly;
  UndoSetIgnoring(&s->undo, false);
  s->eventsEnabled = 1;
  EditBatchClear(s);
  s->compositionPending = 0;
  base::StrFree(s->compositionSnapshot);
  s->compositionSnapshot = base::Str();
  s->autoClosedPairs.Clear();
  s->extraCursors.Clear();
  s->affinity = 0;
  int at = s->mode == InputSingleLine ? s->text.len : 0;
  s->selection = Selection{at, at};
  s->selectionReversed = 0;
  if (s->mode == InputSingleLine) {
    s->offsetX = 0;
    s->revealPending = 0;
  } else {
    RevealAfterEdit(s, at);  // the replace above revealed the end of the new text, not the caret
  }
  UndoClear(&s->undo);
}

void InputAdoptValue(InputState* s, base::Str text) {
  if (!s) {
    base::StrFree(text);
    return;
  }
  bool plain = s->mode != InputSingleLine && s->mask.kind == MaskKindNone && !s->validator.fn && !InputTokens(s);
  if (!plain || !text.s || text.len <= 0) {
    InputSetValue(s, text);
    base::StrFree(text);
    return;
  }
  // Everything a new value resets, done on an empty text; then the block becomes the text as a
  // whole replacement does (the views and the highlighter start over).
  InputSetValue(s, base::Str());
  HighlightChange guard(s);
  EditBatchSeal(s);
  TextMapRelease(s);
  // Room the block has beyond the text is the buffer's spare: typing into a large file then grows
  // it in place instead of copying it whole at the first keystroke.
  size_t room = base::PlatHeapBlockSize(text.s);
  int capacity = room > size_t(text.len) + 1 ? int(std::min<size_t>(room - 1, 0x7ffffffd)) : text.len;
  s->text.Adopt(text.s, text.len);
  s->columnAt = -1;
  s->text.cap = capacity;  // the spare is not zeroed, as TextRoomFor's growth leaves it
  // A large text moves to a mapping of its own now, while what is in is a file's first part at
  // most, rather than at the first keystroke near its start.
  if (capacity >= kTextMapFrom) TextMapMake(s, capacity);
  s->version++;
  s->dirty.valid = 1;
  s->dirty.whole = 1;
  EditLogOverflow(s);
  s->highlightPending = 1;
  s->colorsStale = 1;
  s->semanticStale = 1;
  InputUpdateTextAreaRows(s);
  InputUpdateSearch(s);
  RevealAfterEdit(s, 0);
}

bool InputAppendLoaded(InputState* s, base::Str bytes) {
  if (!s) return false;
  if (!bytes.s || bytes.len <= 0) return true;
  // Only a plain multi-line input takes bytes as they come: anything that cleans or masks its
  // text would have to see the whole of it.
  if (s->mode == InputSingleLine || s->mask.kind != MaskKindNone || s->validator.fn || InputTokens(s)) return false;
  HighlightChange guard(s);
  int at = s->text.len;
  bool folds = s->layoutMode.kind == LayoutModeCodeEditor && s->layoutMode.folding;
  int startLine = folds ? InputPointAt(s, at).row : 0;
  if (!TextSplice(s, at, at, bytes)) return false;
  if (folds) InputFoldsAdjustForEdit(s, startLine, base::Str("", 0), bytes);
  InputUpdateSearch(s);
  InputUpdateTextAreaRows(s);
  s->colorsStale = 1;
  s->semanticStale = 1;
  return true;
}

void InputDefaultValue(InputState* s, base::Str text) {
  if (!s) return;
  HighlightChange guard(s);
  base::Str clean = NormalizeInput(base::GetTempArena(), s, text);
  if (text.len > 0 && !clean.s) return;
  TextReplaceWhole(s, clean);
  InputUpdateTextAreaRows(s);
}

}  // namespace vorn
