// Files that hold the user's settings, accounts and history: created owner-only (0600) inside
// an owner-only (0700) data folder, opened close-on-exec and never through a symbolic link at
// the final name's temporary sibling.
#pragma once

#include "vorn/base/str.h"

// Creates the folder (mode 0700) and any missing parents (0777 less the umask); true when it
// is a folder afterwards. An existing folder of ours loses any group and other bits.
bool PrivateDirCreate(base::Str dir);

// Writes data to a new file of its own (unnamed while it is written where the file system allows,
// then named tmpPath with this process's id and a count appended, so that writers running at
// once never share one), flushed to the device, then renames it over path and flushes the folder.
// When path is a symbolic link, the file replaced is the one it finally names
// (file::WriteTargetTemp) and the link stays; a tmpPath that extends path ("settings.txt.tmp") is
// then taken beside that file. On failure the temporary file is removed, the file is untouched
// and false returned. Temporaries that killed writes left (at tmpPath itself, or of a process
// that has ended) are removed first.
bool PrivateFileReplace(base::Str path, base::Str tmpPath, base::Str data);

// The same in two steps, for bytes written in pieces and a replacement that may be called off
// after they are written: PrivateFilePrepare writes the temporary through write(context, fd)
// (false from it fails the write; it is called once more, from the start, where an unnamed
// temporary fails and a named one is tried) and flushes it; PrivateFileCommit then renames it over the
// file, PrivateFileDiscard removes it. The names are on the heap until commit or discard.
struct PrivateFilePending {
  base::Str target;  // the file replaced (a link's final target)
  base::Str tmp;     // the written temporary
};
bool PrivateFilePrepare(base::Str path, base::Str tmpPath, bool (*write)(void* context, int fd), void* context,
                        PrivateFilePending* out);
bool PrivateFileCommit(PrivateFilePending* pending);
void PrivateFileDiscard(PrivateFilePending* pending);
