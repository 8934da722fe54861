// Packing files and folders into a new archive: the formats with their names and extensions,
// and a writer over libarchive that adds folder entries and file entries, each file read
// through the file system of its own path (local, inside another archive, or online).
//
//   ArchiveWriterOpen(path, format) -> AddDir / AddFile ... -> Close (or Abort)
//
// The archive is written under a temporary name beside the target (".mvx-part", then
// ".mvx-part-2" ...) and reaches its name on Close only by a rename that never replaces, so an
// existing file is never truncated and an abandoned archive leaves nothing behind.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

enum ArchiveFormat : int {
  ArchiveFormatNone = 0,
  ArchiveFormatZip = 1,
  ArchiveFormat7z = 2,
  ArchiveFormatTar = 3,
  ArchiveFormatTarGz = 4,
  ArchiveFormatTarBz2 = 5,
  ArchiveFormatTarXz = 6,
  ArchiveFormatTarZst = 7,
};

struct ArchiveFormatName {
  const char* suffix;
  int format;
};
extern const ArchiveFormatName kFormatNames[12];

struct ArchiveWriter;

// The kFormatNames row with the longest suffix that ends the name (ASCII case-insensitive) and
// is shorter than it; null when none.
const ArchiveFormatName* FormatNameOf(base::Str name);
int ArchiveFormatForName(base::Str name);
// ".zip" ... ".tar.zst" for formats 1 to 7, empty otherwise.
base::Str ArchiveFormatExt(int format);
// The name without the suffix FormatNameOf finds, followed by the extension of the format.
base::Str ArchiveNameWithFormatTemp(base::Str name, int format);

// Called with the byte count of each chunk written; false cancels.
using ArchiveProgressFn = bool (*)(u64 bytes, void* context);

// The archive is owner-only while it is written, and stays so when any entry is not readable by
// others (a backup of a private folder); otherwise it gets a new file's bits. A part file that
// a killed writer left beside it is removed, as a copy's is.
ArchiveWriter* ArchiveWriterOpen(base::Str path, int format, char* err, int errLen);
// Entries keep the permission bits given (a folder's) or their source's (a file's), without
// set-id and sticky bits; 0, or a source without bits, gives 0755 for a folder, 0644 for a file.
bool ArchiveWriterAddDir(ArchiveWriter* w, base::Str name, u64 fileTime, u32 mode, char* err, int errLen);
// *broken is set when the call failed after the source was opened: the archive may hold a
// partial entry and must be abandoned. A source that fails to open leaves it usable.
bool ArchiveWriterAddFile(ArchiveWriter* w, base::Str name, base::Str sourcePath, u64 size, u64 fileTime,
                          ArchiveProgressFn progress, void* context, bool* broken, char* err, int errLen);
bool WriteEntryHeader(ArchiveWriter* w, base::Str name, bool isDir, u64 size, u64 fileTime, u32 mode, char* err,
                      int errLen);
// Finishes the archive, syncs it to the device and moves it to its name (never over an existing
// file); frees the writer in every case.
bool ArchiveWriterClose(ArchiveWriter* w, char* err, int errLen);
// Abandons the archive, removes its temporary file and frees the writer.
void ArchiveWriterAbort(ArchiveWriter* w);
