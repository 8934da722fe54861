#pragma once
// The filter field of a file list: its language, its parsed forms, its flat and recursive views
// and the search help.
//
// Two languages are read here. The file lists' filter text (FileFilterParseText) is a list of
// terms: words a name must (or, written "-word", must not) contain, and clauses beginning with
// ':' for recursion (":r"), the flat view (":flat"), the entry type (":type dir"), the size
// (":size > 1mb"), the age (":age < 2 weeks") and the modification date (":date-after
// 2024-01-31"). The place lists (processes, connections, packages, cleaner) read a simpler one
// (ParsePanelFilter): words and clauses named by the caller, whose arguments each place compares
// itself, numbers through FilterArgCompare.
//
// Both parsers accept any text: what they cannot read is dropped or kept as a word, never an
// error. A size or age whose value does not fit 64 bits drops its clause.

#include "file_list/file_filter.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct InputEvent;
}  // namespace vorn

// --- The file lists' filter ---

// Fills the filter from the text; never fails. Ages count back from the current time; dates are
// local dates and times.
void FileFilterParseText(base::Str text, FileFilter* out);

// The comparison operator at the start of the text: ">=" 2, "<=" 4, "==" 5, ">" 1, "<" 3, 0 when
// none. *length gets the bytes it takes (0 when none).
int ParseSizeOp(base::Str s, int* length);
// A type argument: "dir", "dirs", "folder", "key" give 1 (folders), "file", "files", "value" 2
// (files), ignoring ASCII case; a leading '-' (on a text of two bytes or more) swaps them.
// 0 for anything else.
int ParseTypeArg(base::Str s);
// UTC calendar fields to 100-ns ticks since 1601-01-01 UTC. False when the fields are no real date
// and time (the conversion back must give every field again) or the time lies before 1601.
bool SystemTimeToFileTime(int year, int month, int day, int hour, int minute, int second, i64* ticks);

// --- The place lists' filter ---

struct PanelFilterWord {
  base::Str text;  // points into the parsed text
  bool excluded = false;
};

struct PanelFilterClause {
  base::Str name;  // the caller's name
  base::Str arg;   // into the parsed text, or a temp string when an operator and a value were joined
  bool negated = false;
};

// Valid as long as the parsed text and the calling thread's temp arena.
struct PanelFilter {
  PanelFilterWord words[16];
  int wordCount = 0;
  PanelFilterClause clauses[8];
  int clauseCount = 0;
};

// Fills the panel filter from the text, recognising the clauses named in names (the first name,
// in the given order, that the text after ':' starts with and that no ASCII letter follows).
void ParsePanelFilter(base::Str text, const base::Str* names, int nameCount, PanelFilter* out);
// The text holds every required word and no excluded one (ASCII case ignored); true without words.
// Clauses are left to the places.
bool PanelFilterWordsMatch(const PanelFilter* filter, base::Str text);
// Compares the value with a clause argument such as ">=2.5gb", "<10", "=3" or "3" (equality).
// An argument without digits accepts every value. With isSize, a unit (kb, mb, gb, b) scales the
// argument's number.
bool FilterArgCompare(base::Str arg, double value, bool isSize);

// --- The filter field of a view ---

// The active tab's filter text without one leading '?' (temp arena or into the input's text).
base::Str AppFilterText(AppView* view);
// Parses AppFilterText into the active tab's filter.
void ParseFileFilter(AppView* view);

// The field's change handler: the list is filtered again at once (a flat result gives way to
// the folder's plain listing until the scanner has the new one), the scanner is told the new
// filter, the list scrolls to the top and the cursor goes to the first row that passes (after
// Escape cleared the field it stays where it was). The change that "/" causes by focusing the
// field puts the field's text and selection back instead.
void FilterOnChange(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event);
// The flat-view command: adds ":flat" to the filter text of a real folder list or removes it,
// then filters as for a change (the cursor stays on its row). Other lists: nothing.
void AppToggleFlatView(AppView* view, vorn::Ctx* ctx);

// The search help overlay while it is shown; null otherwise.
vorn::El* RenderSearchHelp(AppView* view, vorn::Ctx* ctx);
// The filter field of the tab being painted.
vorn::El* RenderFilterField(AppView* view, vorn::Ctx* ctx);
// The filter field in a row of its own under the path bar, when the path bar has no room for it
// (its room for the field is under FilterMinW); null otherwise.
vorn::El* RenderFilterRow(AppView* view, vorn::Ctx* ctx);
// The field's minimum width: 16 widths of "0" in the UI font and 37 points; 149 without a window.
float FilterMinW(vorn::Ctx* ctx);
