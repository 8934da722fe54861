#pragma once
// Rows for the file list's tests: folder rows by name, home-view rows with a section and the
// header flag, and a folder list of n rows named f00000, f00001, ...

#include <stdio.h>

#include <string>

#include "file_list/file_list.h"
#include "test_str.h"

// A row of a folder list (or of the home view, with a section and the header flag).
inline FileRow* ViewTestRow(const std::string& name, int section = 0, bool header = false) {
  FileRow tmpl{};
  tmpl.name = S(name);
  tmpl.section = section;
  tmpl.isHeader = header;
  tmpl.isFsItem = !header;
  return FileRowAlloc(tmpl);
}

inline void ViewTestFill(FileList* list, int n) {
  FileListFree(list);
  FileListSetDir(list, S("/fixture"));
  list->rows = FileRowsAlloc(n);
  list->count = n;
  for (int i = 0; i < n; i++) {
    char name[32];
    snprintf(name, sizeof name, "f%05d", i);
    list->rows[i] = ViewTestRow(name);
  }
}
