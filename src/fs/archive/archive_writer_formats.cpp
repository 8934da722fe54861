// The archive formats the writer can produce, the name suffixes that imply each, and turning a
// name into one of another format. Pure text functions; results in the temp arena.
#include "base/str_util.h"
#include "fs/archive/archive_writer.h"

// The first seven rows give each format its extension.
const ArchiveFormatName kFormatNames[12] = {
    {".zip", 1},     {".7z", 2},  {".tar", 3}, {".tar.gz", 4}, {".tar.bz2", 5}, {".tar.xz", 6},
    {".tar.zst", 7}, {".cbz", 1}, {".tgz", 4}, {".tbz2", 5},   {".txz", 6},     {".tzst", 7},
};

const ArchiveFormatName* FormatNameOf(base::Str name) {
  const ArchiveFormatName* best = nullptr;
  int bestLen = 0;
  for (const ArchiveFormatName& row : kFormatNames) {
    base::Str suffix(row.suffix);
    if (suffix.len >= name.len || suffix.len <= bestLen) continue;
    if (str::EqI(base::Str(name.s + name.len - suffix.len, suffix.len), suffix)) {
      best = &row;
      bestLen = suffix.len;
    }
  }
  return best;
}

int ArchiveFormatForName(base::Str name) {
  const ArchiveFormatName* row = FormatNameOf(name);
  return row ? row->format : 0;
}

base::Str ArchiveFormatExt(int format) {
  if (format < 1 || format > 7) return base::Str();
  return base::Str(kFormatNames[format - 1].suffix);
}

base::Str ArchiveNameWithFormatTemp(base::Str name, int format) {
  const ArchiveFormatName* row = FormatNameOf(name);
  base::Str stem(name.s, name.len - (row ? (int)strlen(row->suffix) : 0));
  return str::JoinTemp(stem, ArchiveFormatExt(format), base::Str());
}
