// The archive index as a text file: a header line, one line per item ("d" or "f", entry
// number, size, time, inner path) and an "end" line with the item count. A file that does not
// parse whole is rejected; every path goes through the member-name rules and caps of a fresh
// read, and the table is finished again (implied folders, order, folder sizes), so a tampered
// file cannot show names or sizes a fresh read would not.
#include "base/str_util.h"
#include "fs/archive/archive_index_build.h"
#include "fs/file_system.h"
#include "vorn/base/arena.h"

namespace {

// Version 2: stand-in names are told apart from members; a file of version 1 is read afresh.
const base::Str kHeader("mvx-archive-index 2");
constexpr u64 kImpliedEntry = 18446744073709551615ull;  // -1 as an unsigned 64-bit value

// Reads decimal digits followed by one space; false on overflow, no digit or no space.
bool ReadNumber(base::Str line, int* pos, u64* out) {
  int i = *pos;
  u64 v = 0;
  int start = i;
  while (i < line.len && str::IsDigit(line.s[i])) {
    u64 d = (u64)(line.s[i] - '0');
    if (v > (~0ull - d) / 10) return false;
    v = v * 10 + d;
    i++;
  }
  if (i == start || i >= line.len || line.s[i] != ' ') return false;
  *out = v;
  *pos = i + 1;
  return true;
}

// False when the line does not parse; a parsed line whose path is left out still counts.
bool ParseItemLine(ArchiveIndexBuilder* b, base::Str line) {
  if (line.len < 2 || line.s[1] != ' ') return false;
  int pos = 2;
  u64 entry, size, time;
  if (!ReadNumber(line, &pos, &entry) || !ReadNumber(line, &pos, &size) || !ReadNumber(line, &pos, &time)) {
    return false;
  }
  base::Str raw(line.s + pos, line.len - pos);
  if (raw.len <= 0) return false;
  i32 entryNumber = entry >= (1ull << 31) ? -1 : (i32)entry;
  ArchiveBuilderAdd(b, raw, size, time, entryNumber, line.s[0] == 'd', false);
  return true;
}

void DropItems(ArchiveIndex* index) {
  index->items.Free();
  base::ArenaDelete(index->names);
  index->names = nullptr;
  str::Free(index->warning);
  index->warning = base::Str();
}

// Parses the "end N" line; true when N equals the number of item lines.
bool EndMatches(base::Str line, u64 itemLines) {
  if (!str::StartsWith(line, "end ")) return false;
  base::Str digits(line.s + 4, line.len - 4);
  base::Str withSpace = str::JoinTemp(digits, " ", base::Str());
  int pos = 0;
  u64 n = 0;
  return ReadNumber(withSpace, &pos, &n) && pos == withSpace.len && n == itemLines;
}

}  // namespace

base::Str ArchiveIndexTextDup(const ArchiveIndex* index) {
  base::StrBuilder b;
  b.Append(kHeader);
  b.AppendChar('\n');
  for (const ArchiveIndexItem& it : index->items) {
    b.Append(it.isDir ? "d " : "f ");
    FSAppendU64(b, it.entryNumber < 0 ? kImpliedEntry : (u64)it.entryNumber);
    b.AppendChar(' ');
    FSAppendU64(b, it.size);
    b.AppendChar(' ');
    FSAppendU64(b, it.time);
    b.AppendChar(' ');
    b.Append(it.path);
    b.AppendChar('\n');
  }
  b.Append("end ");
  FSAppendU64(b, (u64)index->items.len);
  if (!b.AppendChar('\n')) {
    b.Free();
    return base::Str();
  }
  return b.TakeStr();
}

bool ArchiveIndexLoadText(ArchiveIndex* index, base::Str text) {
  ArchiveIndexBuilder b;
  ArchiveBuilderBegin(&b, index);
  int pos = 0;
  u64 itemLines = 0;
  bool headerSeen = false;
  bool ended = false;
  while (pos < text.len) {
    int nl = pos;
    while (nl < text.len && text.s[nl] != '\n') nl++;
    if (ended || nl >= text.len) break;  // nothing may follow "end"; every line ends with a line feed
    base::Str line(text.s + pos, nl - pos);
    pos = nl + 1;
    if (!headerSeen) {
      if (!str::Eq(line, kHeader)) break;
      headerSeen = true;
    } else if (str::StartsWith(line, "end ")) {
      if (!EndMatches(line, itemLines)) break;
      ended = true;
    } else {
      if (!ParseItemLine(&b, line)) break;
      itemLines++;
    }
  }
  if (!ended || pos != text.len) {
    ArchiveBuilderFree(&b);
    DropItems(index);
    return false;
  }
  ArchiveBuilderFinish(&b);
  return true;
}
