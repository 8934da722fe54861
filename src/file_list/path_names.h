#pragma once
// Owned-string replacement, names and their comparison rules, path and file-name pieces,
// "reg://" locations, and file-list rows as paths and size texts.
//
// Where results live: a name ending in Temp returns a NUL-terminated string in the calling
// thread's temp arena (valid until that arena is rewound: each frame on the main thread, each
// job on a worker, the end of an enclosing TempArenaScope); PathBaseName, PathExt, PathDir,
// StripOuterQuotes, RegPathRest, RegLeafName and SplitCommandQuery return views into their
// argument; StrSetOwned stores heap strings. An empty result is the null Str.
//
// Names compare exactly under every path on this platform: Linux file systems tell Readme from
// README, so folding case would treat two files as one.

#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct FileList;

// --- Ownership ---
// Frees the heap string *dst holds and stores a heap copy of value (empty for length 0 or less).
void StrSetOwned(base::Str* dst, base::Str value);

// --- Names and comparison ---
// Only 'A'-'Z' fold; every other byte is left as it is.
char FoldAscii(char c);
// Whether name matches the wildcard pattern: '*' any run of bytes, '?' one byte, other bytes
// themselves ignoring ASCII case. One remembered star (on a mismatch the last '*' takes one byte
// more), so the work is at most the pattern's length times the name's, never exponential.
bool WildcardMatch(base::Str pattern, base::Str name);
// Space, tab, line feed, form feed, carriage return (not vertical tab).
bool AsciiIsSpace(char c);
base::Str AsciiLowerTemp(base::Str s);
// A name as one line of text to show: every control byte (below 0x20, and DEL) and every byte of a
// line or paragraph separator (U+2028, U+2029) becomes '?', byte for byte, so a line feed in a file
// name cannot break its row in two and offsets into the name still hold. The name itself when it
// has none; a temp copy otherwise.
base::Str OneLineNameTemp(base::Str name);
// ASCII-case-insensitive three-way order; on an equal common prefix the shorter comes first.
int StrCmpIOrder(base::Str a, base::Str b);
// Whether names under the path compare case-sensitively: always, on this platform.
bool FsNamesCaseSensitive(base::Str path);
int FsNameCmp(base::Str a, base::Str b, bool caseSensitive);
bool FsNameEq(base::Str a, base::Str b, bool caseSensitive);
// Decimal digits only (no sign, no space), at most nine of them so the value fits an int;
// *out is written only on success.
bool ParseAsciiDigits(base::Str s, int* out);

// --- Paths ('/' and '\' both separate) ---
// After the last separator; the path without one; empty after a trailing separator. An archive
// root's base name loses its closing '!'.
base::Str PathBaseName(base::Str path);
// From the last '.' of the last component, dot included; a leading-dot name is all extension.
base::Str PathExt(base::Str path);
// One of the 14 image extensions the image viewer opens (dot included), ignoring ASCII case.
bool IsImageExt(base::Str ext);
// Before the last separator; "/" for a separator at the start, "C:\" for a drive's root.
base::Str PathDir(base::Str path);
// "C:", "C:\" or "C:/", or a single separator.
bool PathIsDriveRoot(base::Str path);
base::Str StripOuterQuotes(base::Str s);
// PathJoinTemp (directory, name) and (directory, name, separator) are declared in base/file.h.
// The canonical form (links resolved, up to 1023 bytes) when it can be made, else a copy.
base::Str CanonicalPathTemp(base::Str path);
base::Str CwdTemp();  // zero-length when the working folder cannot be read
base::Str EnvVarTemp(base::Str name);
base::Str PercentDecodeTemp(base::Str s);
// Program and the untrimmed rest of a command line; a quoted program loses its quotes.
void SplitCommandQuery(base::Str text, base::Str* program, base::Str* rest);

// --- "reg://" locations ('\' between keys) ---
base::Str RegPathRest(base::Str path);
base::Str RegChildTemp(base::Str keyPath, base::Str name);
base::Str RegParentTemp(base::Str path);
base::Str RegLeafName(base::Str path);

// --- File lists ---
// The row's full path; empty for rows without one and when temp memory runs out.
base::Str FileRowPathTemp(const FileList* list, int row);
base::Str FileSizeTemp(u64 bytes);
// Loads the path (a file loads its folder); on success *selectName is the name to select (temp,
// possibly zero-length). On failure *selectName is left alone.
bool FileListLoadPathSelect(FileList* list, base::Str path, base::Str* selectName);
