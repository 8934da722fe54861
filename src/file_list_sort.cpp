// The command line's sort switches. The switch names are fixed words; the column that follows is
// handed to the tab's sort, which knows no column until the list sort is built.
#include "file_list_sort.h"

#include "base/str_util.h"

bool AppSortArgParse(base::Str arg, int* direction) {
  if (arg.len < 2 || arg.s[0] != '-') return false;
  int start = arg.s[1] == '-' ? 2 : 1;
  base::Str name(arg.s + start, arg.len - start);
  int found = 0;
  if (str::EqI(name, "sort")) {
    found = 0;
  } else if (str::EqI(name, "sort-asc")) {
    found = 1;
  } else if (str::EqI(name, "sort-desc")) {
    found = -1;
  } else {
    return false;
  }
  if (direction) *direction = found;
  return true;
}

bool AppApplySortArg(AppView*, base::Str, int) { return false; }
