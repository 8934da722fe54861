#pragma once
// The filter of a file list: its language and its parsed forms (the field that edits it is the
// path bar's).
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
