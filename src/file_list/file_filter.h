// Small shared pieces of the file lists: the parsed filter record a tab applies to its rows and
// its tests, the count and size texts of lists and dialogs, two UTF-8 byte tests, and lists of
// paths separated by ';' (a path that holds ';', or blanks at its ends, is written in double
// quotes so that it reads back whole).
#pragma once

#include <wchar.h>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct FilterWord {
  char text[128];  // NUL-terminated, at most 127 bytes
  u8 excluded;     // the word must not occur
};

// The parsed filter of a file list (FileFilterParseText, filter.h); a plain record, copied by value
// into the scanner. A default one is empty: no words, no bounds, any type, not recursive.
struct FileFilter {
  FilterWord words[32] = {};
  int wordCount = 0;       // 0 to 32, in the order written
  i64 minSize = -1;        // bytes, inclusive; negative: no bound
  i64 maxSize = -1;        // bytes, inclusive
  i64 maxModTime = -1;     // file time, inclusive (modified before); negative: no bound
  i64 minModTime = -1;     // file time, inclusive (modified after)
  bool recursive = false;  // search below the folder instead of filtering it
  i32 typeOnly = 0;        // 0 any entry, 1 folders only, 2 files only
};

bool FileFilterEmpty(const FileFilter* f);
bool FileFilterTypeMatches(const FileFilter* f, bool isDir);
// Words always; with applyBounds also the size and time bounds (plain files of real lists).
bool FileFilterMatches(const FileFilter* f, base::Str name, bool applyBounds, i64 size, i64 modTime);

// 1234567 -> "1,234,567", -1234 -> "-1,234"; temp arena.
base::Str FormatCountTemp(i64 n);
// "1,023 B" below 1024 bytes, else the file-size text; cut into the buffer, NUL-terminated.
// The length copied; 0 and nothing written without a buffer.
int FileListFormatSize(u64 size, char* buf, int bufLen);

// The byte length of the UTF-8 character starting at pos (1 for a stray byte); 0 when pos is
// outside the string or the character runs past its end.
int Utf8CharBytes(base::Str s, int pos);

// The unread rest of a ';' list.
struct PathSpan {
  const char* s = nullptr;
  int len = 0;
};

// Takes the next part off the span: blanks (space, tab, LF, CR) trimmed, surrounding double
// quotes removed (a ';' inside quotes belongs to the part). An empty part is an empty text;
// an exhausted span gives the null Str.
base::Str PathNextSemicolonPart(PathSpan* span);
// Rebuilds the list into buf without the parts that name the same path as drop (local paths
// exactly, store paths ignoring ASCII case: FSPathTextEq) or, when
// match is given, the parts for which it answers true; empty parts go too. Parts that need
// them get their quotes back. NUL-terminated; the length written. A null buffer writes
// nothing and answers 0, *dropped still telling whether a part would be dropped.
using PathPartMatch = bool (*)(base::Str part, base::Str drop);
int PathJoinSemicolonDrop(char* buf, int bufLen, PathSpan list, PathSpan drop, PathPartMatch match, bool* dropped);
int PathJoinSemicolonWithout(char* buf, int bufLen, PathSpan list, PathSpan drop, bool* dropped);
// Writes part as one element of a ';' list (quoted when it holds ';' or end blanks, or is
// itself quoted) at buf[at]; the new length, or -1 when it does not fit with its NUL.
int PathAppendSemicolonPart(char* buf, int bufLen, int at, base::Str part);

// No drive letters here: an empty label and the local-drive kind 1.
int DriveLetterType(int drive, wchar_t* label);
