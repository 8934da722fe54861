// Sorting a tab's file list by a named column, as the command line asks for it ("sort",
// "sort-asc", "sort-desc" followed by a column name).
#pragma once

#include "vorn/base/str.h"

struct AppView;

// Recognises a sort switch: one or two dashes, then "sort" (direction 0), "sort-asc" (1) or
// "sort-desc" (-1), ignoring ASCII case. False leaves the direction alone.
bool AppSortArgParse(base::Str arg, int* direction);
// Applies a command-line sort to the view's current tab; false when the column is not one the
// list knows. The list's columns are sorted only once the list sort exists: until then no column
// is known and nothing changes.
bool AppApplySortArg(AppView* view, base::Str column, int direction);
