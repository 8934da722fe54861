#pragma once
// Find and replace in an editor state: the matcher (a plain byte search for a query, ASCII
// letters optionally folded, matches never overlapping) over its own copy of the text, the
// session behind the search panel, and the state operations that open, step, replace and keep
// the matches current while the text changes.
//
//   InputSetSearchQuery ── SearchSessionSetQuery ── MatcherUpdateMatches
//   edit pipeline ── InputUpdateSearch (while the search is live) ── re-match, index kept

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/text/rope.h"

namespace vorn {

struct App;
struct InputState;
struct Window;

struct SearchMatcher {
  base::Vec<Selection> matches;  // text order, never overlapping
  int index = 0;                 // the current match; 0 when there is none
  bool ignoreCase = false;
  base::Str query;         // heap
  base::Vec<char> text;    // the copy the matches refer to
  u64 textVersion = 0;     // the owner's text version the copy was taken at, plus one; 0 unknown
  bool replacing = false;  // the next re-match keeps the index (clamped)

  SearchMatcher() = default;
  SearchMatcher(const SearchMatcher&) = delete;
  SearchMatcher& operator=(const SearchMatcher&) = delete;
  ~SearchMatcher() { base::StrFree(query); }
};

struct SearchSession {
  bool open = false;
  bool replaceMode = false;
  bool ignoreCase = false;
  base::Str query;        // heap
  base::Str replacement;  // heap
  int revealOffset = -1;  // first visible offset when the query last changed; -1 when it did not
  SearchMatcher matcher;

  SearchSession() = default;
  SearchSession(const SearchSession&) = delete;
  SearchSession& operator=(const SearchSession&) = delete;
  ~SearchSession() {
    base::StrFree(query);
    base::StrFree(replacement);
  }
};

// --- Matcher ---
void SearchMatcherReset(SearchMatcher* matcher);
// Copies the text and re-matches when it differs from the matcher's copy; else only clears
// `replacing`.
void SearchMatcherUpdate(SearchMatcher* matcher, base::Str text);
// The same for a text whose owner counts its changes: a version the copy was taken at needs no
// comparison, so a key in the find bar does not read the whole text again.
void SearchMatcherUpdateVersioned(SearchMatcher* matcher, base::Str text, u64 version);
void SearchMatcherUpdateQuery(SearchMatcher* matcher, base::Str query, bool ignoreCase);
void MatcherUpdateMatches(SearchMatcher* matcher);
bool SearchMatcherNext(SearchMatcher* matcher, Selection* out);
bool SearchMatcherPrev(SearchMatcher* matcher, Selection* out);
bool SearchMatcherCurrent(const SearchMatcher* matcher, Selection* out);
bool SearchMatcherPeek(const SearchMatcher* matcher, Selection* out);
bool SearchMatcherHasNextWithoutWrap(const SearchMatcher* matcher);
void SearchMatcherSetIndex(SearchMatcher* matcher, int index);
void SearchMatcherCursorByOffset(SearchMatcher* matcher, int offset);
void SearchMatcherBeginReplacement(SearchMatcher* matcher);
// "current/count" ("0/0" without matches), in the arena or on the heap when it is null; an
// empty string when memory runs out.
base::Str SearchMatcherLabel(base::Arena* arena, const SearchMatcher* matcher);

// --- Session ---
// True when the query or the option changed (both stored and the matches recomputed).
bool SearchSessionSetQuery(SearchSession* session, base::Str query, bool ignoreCase);
void SearchSessionSetReplacement(SearchSession* session, base::Str text);

// --- State operations (all do nothing for a null state) ---
void InputOpenSearch(InputState* state, App* app, Window* window, bool replace);
void InputCloseSearch(InputState* state, App* app, Window* window);
void InputSetSearchReplaceMode(InputState* state, App* app, Window* window, bool on);
bool InputIsReplaceable(const InputState* state);
void InputSetSearchQuery(InputState* state, App* app, Window* window, base::Str query, bool ignoreCase);
bool InputSearchNext(InputState* state, App* app, Window* window, Selection* out);
bool InputSearchPrev(InputState* state, App* app, Window* window, Selection* out);
bool InputSearchReplaceOne(InputState* state, App* app, Window* window, base::Str replacement);
int InputSearchReplaceAll(InputState* state, App* app, Window* window, base::Str replacement);
void InputScrollToSearchOffset(InputState* state, Window* window, int offset);
u64 InputSearchActivationRevision(const InputState* state);
int FirstVisibleOffset(InputState* state);
// After an edit: re-matches a live search against the new text.
void InputUpdateSearch(InputState* state);

}  // namespace vorn
