// The search session of an editor state: opening and closing the panel, setting the query,
// stepping through the matches with wrap-around, replacing one match or all of them (one undo
// step), and keeping the matches current after edits while the search is live. Stepping never
// moves the selection: the caller selects the reported range.

#include <cmath>
#include <cstring>

#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/search_matcher.h"

namespace vorn {

namespace {

f32 SearchLineHeight(const InputState* s) { return s->lineHeight > 0 ? s->lineHeight : 20; }

// The matches against the state's text as it is now.
void Refresh(InputState* s) { SearchMatcherUpdateVersioned(&s->search.matcher, InputValue(s), s->version); }

bool SameAsQuery(const SearchSession& session, base::Str query, bool ignoreCase) {
  int a = session.query.s ? session.query.len : 0, b = query.s ? query.len : 0;
  return a == b && session.ignoreCase == ignoreCase &&
         (a == 0 || std::memcmp(session.query.s, query.s, size_t(a)) == 0);
}

// Sets the query; when it changed, the current match becomes the first at or after the offset
// that was at the top of the view.
void ApplyQuery(InputState* s, base::Str query, bool ignoreCase) {
  bool changed = !SameAsQuery(s->search, query, ignoreCase);
  s->search.revealOffset = changed ? FirstVisibleOffset(s) : -1;
  SearchSessionSetQuery(&s->search, query, ignoreCase);
  Refresh(s);
  if (changed && s->search.matcher.matches.len > 0) {
    SearchMatcherCursorByOffset(&s->search.matcher, s->search.revealOffset);
  }
}

// Moves to the next or previous match (with wrap) and scrolls its end, or its start, into view.
bool Step(InputState* s, Window* window, Selection* out, bool (*move)(SearchMatcher*, Selection*), bool toEnd) {
  if (!s) return false;
  Refresh(s);
  Selection m;
  if (!move(&s->search.matcher, &m)) return false;
  InputScrollToSearchOffset(s, window, toEnd ? m.end : m.start);
  AppInvalidate(window);
  if (out) *out = m;
  return true;
}

}  // namespace

bool InputIsReplaceable(const InputState* s) { return s && s->replaceEnabled && !s->disabled && !s->readOnly; }

u64 InputSearchActivationRevision(const InputState* s) { return s ? s->searchActivationRevision : 0; }

void InputOpenSearch(InputState* s, App*, Window* window, bool replace) {
  if (!s || !s->searchEnabled) return;
  s->searchActivationRevision++;
  s->search.open = true;
  s->searchLive = true;
  s->search.replaceMode = replace && InputIsReplaceable(s);
  base::Str query = s->search.query.s ? s->search.query : base::Str("", 0);
  Selection sel = s->selection;
  if (sel.start < sel.end && sel.start >= 0 && sel.end <= s->text.len) {
    query = base::StrDupTemp(s->text.els + sel.start, sel.end - sel.start);
  }
  ApplyQuery(s, query, s->search.ignoreCase);
  AppInvalidate(window);
}

void InputCloseSearch(InputState* s, App*, Window* window) {
  if (!s) return;
  s->search.open = false;
  s->searchLive = false;
  AppInvalidate(window);
}

void InputSetSearchReplaceMode(InputState* s, App*, Window* window, bool on) {
  if (!s) return;
  s->search.replaceMode = on && InputIsReplaceable(s);
  AppInvalidate(window);
}

void InputSetSearchQuery(InputState* s, App*, Window* window, base::Str query, bool ignoreCase) {
  if (!s) return;
  s->searchLive = true;
  ApplyQuery(s, query, ignoreCase);
  AppInvalidate(window);
}

bool InputSearchNext(InputState* s, App*, Window* window, Selection* out) {
  return Step(s, window, out, SearchMatcherNext, true);
}

bool InputSearchPrev(InputState* s, App*, Window* window, Selection* out) {
  return Step(s, window, out, SearchMatcherPrev, false);
}

bool InputSearchReplaceOne(InputState* s, App* app, Window* window, base::Str replacement) {
  if (!InputIsReplaceable(s)) return false;
  Refresh(s);
  SearchMatcher& m = s->search.matcher;
  if (m.index < 0 || m.index >= m.matches.len) return false;
  Selection current = m.matches[m.index];
  bool last = m.index == m.matches.len - 1;
  if (last) m.index = 0;  // the next current match is the first
  // After the re-match the kept index names the match that followed the replaced one.
  Selection following = m.matches[last ? 0 : m.index + 1];
  SearchMatcherBeginReplacement(&m);
  int shift = following.start > current.start ? replacement.len - (current.end - current.start) : 0;
  InputScrollToSearchOffset(s, window, following.end + shift);
  InputReplaceTextInRange(s, app, window, &current, replacement);
  return true;
}

int InputSearchReplaceAll(InputState* s, App* app, Window* window, base::Str replacement) {
  if (!InputIsReplaceable(s)) return 0;
  Refresh(s);
  const SearchMatcher& m = s->search.matcher;
  int count = m.matches.len;
  if (count == 0) return 0;
  base::Str text = InputValue(s);
  base::StrBuilder out;
  out.arena = base::GetTempArena();
  int at = 0;
  for (const Selection& match : m.matches) {
    out.Append(base::Str(text.s + at, match.start - at));
    if (replacement.s && replacement.len > 0) out.Append(replacement);
    at = match.end;
  }
  out.Append(base::Str(text.s + at, text.len - at));
  base::Str next = out.AsStr();
  if (!next.s && out.len > 0) return 0;  // out of memory: nothing replaced
  SearchMatcherBeginReplacement(&s->search.matcher);
  Selection all{0, text.len};
  InputLiveWatch live(s);
  if (!InputReplaceTextInRange(s, app, window, &all, next.s ? next : base::Str("", 0))) return 0;
  if (live.Alive()) InputScrollToSearchOffset(s, window, 0);
  return count;
}

void InputScrollToSearchOffset(InputState* s, Window* window, int offset) {
  if (!s) return;
  if (window && s->softWrap) WrapMapCatchUp(s, &window->paint);
  InputScrollToOffset(s, offset, InputMoveNone);
}

int FirstVisibleOffset(InputState* s) {
  if (!s || s->scrollOffsetY <= 0) return 0;
  f64 h = SearchLineHeight(s);
  f64 y = s->scrollOffsetY - InlineCompletionRowsAbove(s) * h;
  f64 rows = y > 0 ? std::floor(y / h) : 0;
  int row = rows < f64(INT32_MAX) ? int(rows) : INT32_MAX;
  int lines = InputLinesLen(s);
  FoldMapRebuild(&s->foldMap, lines);
  // Once laid out, the display map counts every row (wrap rows, spacer rows, folded lines left
  // out), so a row may lie far past the line count and still show text; before any layout it
  // counts none and each visible line is one row.
  InputDisplayMapRef map = InputDisplayMap(s);
  int shownRows = InputDisplayRowCount(map);
  int line =
      shownRows > 0 ? (row < shownRows ? InputDisplayRowBufferLine(map, row) : -1) : FoldMapLineAt(&s->foldMap, row);
  if (line < 0 || line >= lines) return s->text.len;
  return InputLineStartOffset(s, FoldMapNearestVisibleLine(&s->foldMap, line));
}

void InputUpdateSearch(InputState* s) {
  if (s && s->searchLive) Refresh(s);
}

}  // namespace vorn
