// Enter and indentation. Enter copies the line's indentation and, in a code editor with smart
// indentation outside strings and comments, adds a level after an opener, removes one before a
// closer, and opens an indented empty line between a bracket pair. Tab and Shift+Tab indent at
// the carets, the line commands over whole lines; the unit is always spaces.

#include <algorithm>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/runtime/caret_blink.h"
#include "vorn/text/input_brackets.h"
#include "vorn/text/input_editing.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

base::Str Trimmed(base::Str t) {
  int a = 0, b = t.len;
  while (a < b && IsBlank(t.s[a])) a++;
  while (b > a && IsBlank(t.s[b - 1])) b--;
  return base::Str(t.s + a, b - a);
}

bool EndsWith(base::Str t, base::Str tail) {
  return tail.len > 0 && t.len >= tail.len && std::memcmp(t.s + t.len - tail.len, tail.s, size_t(tail.len)) == 0;
}

bool StartsWith(base::Str t, int at, base::Str head) {
  return head.len > 0 && at >= 0 && at + head.len <= t.len && std::memcmp(t.s + at, head.s, size_t(head.len)) == 0;
}

// The start of the line holding `at`, where a carriage return also ends a line.
int LineStartAfterAnyBreak(base::Str t, int at) {
  while (at > 0 && t.s[at - 1] != '\n' && t.s[at - 1] != '\r') at--;
  return at;
}

bool EndsWithOpener(const LanguageConfig& c, base::Str text) {
  for (int i = 0; c.brackets && i < c.bracket_count; i++) {
    if (EndsWith(text, c.brackets[i].open)) return true;
  }
  return false;
}

// With indentation rules, a set function decides, else a non-empty pattern; without rules or
// an increase pattern, a line ending in an opening bracket increases.
bool IncreaseRule(const LanguageConfig& c, base::Str before) {
  const IndentationRules& r = c.indentation;
  if (c.has_indentation_rules && r.increase) return r.increase(r.user_data, before.s, before.len);
  if (c.has_indentation_rules && r.increase_pattern.len > 0) return IndentPatternMatch(r.increase_pattern, before);
  return EndsWithOpener(c, before);
}

bool DecreaseRule(const LanguageConfig& c, base::Str rest) {
  const IndentationRules& r = c.indentation;
  if (!c.has_indentation_rules) return false;
  if (r.decrease) return r.decrease(r.user_data, rest.s, rest.len);
  return r.decrease_pattern.len > 0 && IndentPatternMatch(r.decrease_pattern, rest);
}

bool PairSplitAt(const LanguageConfig& c, base::Str t, int caret) {
  for (int i = 0; c.brackets && i < c.bracket_count; i++) {
    base::Str open = c.brackets[i].open, close = c.brackets[i].close;
    if (open.len == close.len && StartsWith(close, 0, open)) continue;  // quotes do not split
    if (StartsWith(t, caret - open.len, open) && StartsWith(t, caret, close)) return true;
  }
  return false;
}

// One level off the end of the copied indentation: a final tab, else up to tab_size spaces.
int DecreasedLength(base::Str indent, int tabSize) {
  if (indent.len > 0 && indent.s[indent.len - 1] == '\t') return indent.len - 1;
  int n = indent.len;
  while (n > 0 && indent.len - n < tabSize && indent.s[n - 1] == ' ') n--;
  return n;
}

int TabSizeOf(const InputState* s) { return s->layoutMode.tabSize > 0 ? s->layoutMode.tabSize : 2; }

}  // namespace

base::Str TabIndent(const InputState* s) {
  int n = s ? TabSizeOf(s) : 2;
  base::Str out = base::AllocStrTemp(n);
  if (!out.s) return base::Str("", 0);
  std::memset(out.s, ' ', size_t(n));
  return base::Str(out.s, n);
}

base::Str InputNextLineIndent(InputState* s, App* app, base::Arena* arena, CursorSelection cursor, int* caretOffset) {
  if (caretOffset) *caretOffset = -1;
  base::StrBuilder b;
  b.arena = arena;
  if (s->mode != InputCodeEditor) {
    b.Append(base::Str("\n"));
    return b.AsStr();
  }
  base::Str t = InputValue(s);
  int c = std::clamp(cursor.reversed ? cursor.start : cursor.end, 0, t.len);
  int lineStart = LineStartAfterAnyBreak(t, c);
  int indentEnd = lineStart;
  while (indentEnd < t.len && (t.s[indentEnd] == ' ' || t.s[indentEnd] == '\t')) indentEnd++;
  base::Str indent(t.s + lineStart, indentEnd - lineStart);
  LanguageConfig config = InputLanguageConfigOf(s, app);
  bool plain = InputSyntaxContextAt(s, app, t, c) == 0;
  bool smart = s->smartIndent && plain;
  bool split = caretOffset && smart && cursor.start == cursor.end && PairSplitAt(config, t, c);
  bool increase = false, decrease = false;
  if (smart) {
    base::Str before = Trimmed(base::Str(t.s + lineStart, c - lineStart));
    increase = split || IncreaseRule(config, before);
    if (!increase && indent.len > 0) {
      int restEnd = c;
      while (restEnd < t.len && t.s[restEnd] != '\n' && t.s[restEnd] != '\r') restEnd++;
      base::Str rest(t.s + c, restEnd - c);
      decrease = DecreaseRule(config, rest);
    }
  }
  b.Append(base::Str("\n"));
  b.Append(base::Str(indent.s, decrease ? DecreasedLength(indent, TabSizeOf(s)) : indent.len));
  for (int i = 0; increase && i < TabSizeOf(s); i++) b.Append(base::Str(" "));
  if (split) {
    *caretOffset = b.AsStr().len;
    b.Append(base::Str("\n"));
    b.Append(indent);
  }
  return b.AsStr();
}

void InsertNewlineAtEveryCursor(InputState* s, App* app, Window* window) {
  InputMergeOverlappingCursors(s);
  base::Arena* temp = base::GetTempArena();
  int n = 0;
  CursorSelection* all = AllCursors(temp, s, &n);
  auto* ranges = all ? static_cast<Selection*>(temp->Push(u64(n) * sizeof(Selection), 8, false)) : nullptr;
  auto* texts = ranges ? static_cast<base::Str*>(temp->Push(u64(n) * sizeof(base::Str), 8, false)) : nullptr;
  if (!texts) return;
  for (int i = 0; i < n; i++) {
    ranges[i] = Selection{all[i].start, all[i].end};
    texts[i] = InputNextLineIndent(s, app, temp, all[i], nullptr);
  }
  InputReplaceTextInRanges(s, app, window, ranges, texts, n);
}

bool InputEnterStep(InputState* s, App* app, Window* window, bool shift, bool secondary) {
  InputClearInlineCompletion(s);
  if (secondary || s->mode == InputSingleLine || (s->submitOnEnter && !shift)) {
    UndoBreakCoalescing(&s->undo);
    return false;
  }
  u8 feature = s->applyingFeatureEdit;
  s->applyingFeatureEdit = 1;
  InputLiveWatch live(s);
  if (s->extraCursors.len == 0 || s->hasMarked) {
    int caret = InputCursor(s);
    CursorSelection primary{s->selection.start, s->selection.end, s->selectionReversed, -1, -1.0f};
    int out = -1;
    base::Str text = InputNextLineIndent(s, app, base::GetTempArena(), primary, &out);
    InputReplaceTextInRange(s, app, window, nullptr, text);
    if (!live.Alive()) return true;  // a change handler released the state
    if (out >= 0) {
      s->selection = Selection{caret + out, caret + out};
      s->selectionReversed = 0;
      UpdatePreferredColumn(s);
      CursorSelection after{caret + out, caret + out, 0, s->preferredColumn, s->preferredX};
      UndoRecordSelections(&s->undo, nullptr, 0, &after, 1);
    }
  } else {
    InsertNewlineAtEveryCursor(s, app, window);
    if (!live.Alive()) return true;
  }
  s->applyingFeatureEdit = feature;
  BlinkPause(app, window, &s->caretBlink);
  return true;
}

// --- Indentation ---

namespace {

struct IndentPlan {
  Selection* ranges = nullptr;
  int count = 0;
  base::Str unit;
  bool indent = true;
};

int LineOf(const InputState* s, int offset) {
  return RopeCountLineFeeds(s->text.els, std::clamp(offset, 0, s->text.len));
}

// Where an offset goes once the plan's ranges are applied: past inserted units at or before it,
// back over removed units before it (an offset inside a removed unit goes to the unit's start).
int Shifted(const IndentPlan& p, int offset) {
  int delta = 0;
  for (int i = 0; i < p.count; i++) {
    int at = p.ranges[i].start;
    if (p.indent) {
      if (at <= offset) delta += p.unit.len;
    } else if (offset >= p.ranges[i].end) {
      delta -= p.unit.len;
    } else if (offset > at) {
      delta -= offset - at;
    }
  }
  return offset + delta;
}

bool LineBeginsWith(const InputState* s, int lineStart, base::Str unit) {
  return StartsWith(InputValue(s), lineStart, unit);
}

// The changed ranges, sorted by start, one per line start (whole lines) or caret.
IndentPlan PlanIndent(InputState* s, const CursorSelection* all, int n, bool wholeLines, bool indent) {
  IndentPlan p;
  p.unit = TabIndent(s);
  p.indent = indent;
  base::Arena* temp = base::GetTempArena();
  int lines = 0;
  for (int i = 0; i < n; i++) lines += wholeLines ? LineOf(s, all[i].end) - LineOf(s, all[i].start) + 1 : 1;
  p.ranges = static_cast<Selection*>(temp->Push(u64(lines) * sizeof(Selection), 8, false));
  if (!p.ranges) return p;
  for (int i = 0; i < n; i++) {
    int first = LineOf(s, all[i].start), last = wholeLines ? LineOf(s, all[i].end) : first;
    for (int line = first; line <= last; line++) {
      int start = InputLineStartOffset(s, line);
      if (!indent && !LineBeginsWith(s, start, p.unit)) continue;
      int at = indent && !wholeLines ? all[i].start : start;
      p.ranges[p.count++] = indent ? Selection{at, at} : Selection{at, at + p.unit.len};
    }
  }
  std::stable_sort(p.ranges, p.ranges + p.count, [](Selection a, Selection b) { return a.start < b.start; });
  int kept = 0;
  for (int i = 0; i < p.count; i++) {
    bool dup = kept > 0 && (p.ranges[i].start < p.ranges[kept - 1].end ||
                            (p.ranges[i].start == p.ranges[kept - 1].start && (wholeLines || !indent)));
    if (!dup) p.ranges[kept++] = p.ranges[i];
  }
  p.count = kept;
  return p;
}

void RevealCaretAfterIndent(InputState* s) {
  if (s->mode == InputSingleLine) {
    s->revealPending = 1;
    return;
  }
  f32 h = s->lineHeight > 0 ? s->lineHeight : 20;
  InputScrollToCaretWithPaddingF64(s, InputOffsetDocX(s, InputCursor(s)), InputOffsetDisplayY(s, InputCursor(s), h),
                                   InputMoveNone, InputScrollPaddingRow);
}

// False when a change handler released the state.
bool ApplyPlan(InputState* s, App* app, Window* window, const IndentPlan& p, const CursorSelection* before, int n) {
  base::Arena* temp = base::GetTempArena();
  auto* texts = static_cast<base::Str*>(temp->Push(u64(p.count) * sizeof(base::Str), 8, false));
  auto* after = static_cast<CursorSelection*>(temp->Push(u64(n) * sizeof(CursorSelection), 8, false));
  if (!texts || !after) return true;
  for (int i = 0; i < p.count; i++) texts[i] = p.indent ? p.unit : base::Str("", 0);
  for (int i = 0; i < n; i++) {
    after[i] = CursorSelection{Shifted(p, before[i].start), Shifted(p, before[i].end), before[i].reversed, -1, -1.0f};
  }
  UndoBeginTransactionWith(&s->undo, EditIntent::Other);
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = EditIntent::Other;
  InputLiveWatch live(s);
  InputReplaceTextInRanges(s, app, window, p.ranges, texts, p.count);
  if (!live.Alive()) return false;
  s->selection = Selection{after[0].start, after[0].end};
  s->selectionReversed = after[0].reversed;
  s->preferredColumn = -1;
  s->preferredX = -1.0f;
  s->extraCursors.Clear();
  for (int i = 1; i < n; i++) s->extraCursors.Append(after[i]);
  UndoRecordSelections(&s->undo, before, n, after, n);
  UndoCommitTransaction(&s->undo);
  return true;
}

}  // namespace

bool ApplyIndent(InputState* s, App* app, Window* window, IndentDirection direction, bool wholeLines) {
  if (!s || s->disabled || s->readOnly || s->mode == InputSingleLine) return false;
  if (s->layoutMode.kind == LayoutModeAutoGrow) return false;  // a text area does not indent
  int n = 0;
  CursorSelection* all = AllCursors(base::GetTempArena(), s, &n);
  if (!all) return true;
  for (int i = 0; i < n && !wholeLines; i++) wholeLines = all[i].start != all[i].end;
  bool indent = direction == IndentDirection::Indent;
  IndentPlan plan = PlanIndent(s, all, n, wholeLines, indent);
  if (plan.count == 0) return true;
  if (!wholeLines) {
    for (int i = 0; i < n; i++) all[i].reversed = 0;
  }
  if (!ApplyPlan(s, app, window, plan, all, n)) return true;
  RevealCaretAfterIndent(s);
  BlinkPause(app, window, &s->caretBlink);
  AppInvalidate(window);
  return true;
}

}  // namespace vorn
