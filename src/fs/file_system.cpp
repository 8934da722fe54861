// Defaults of the file-system interface and the free functions shared by every kind. The
// defaults of unsupported operations always write one sentence, so a caller never shows an
// empty failure; the path tests ask Separator() anew each time.
#include "fs/file_system.h"

#include <stdio.h>
#include <string.h>

#include "base/str_util.h"
#include "fs/remote_path.h"
#include "vorn/base/fmt.h"

FSReader::~FSReader() = default;

bool FSReader::PermissionBits(u32*) { return false; }
FileSystem::~FileSystem() = default;

// Deletes the object itself, so it must have come from new and no pointer to it may be used
// afterwards. The virtual destructor lets the concrete kind release what it holds.
void FileSystem::Quit() { delete this; }

bool FileSystem::CreateDir(base::Str, char* err, int errLen) {
  FSSetErr(err, errLen, "Creating a directory is not supported here.");
  return false;
}

// An empty key makes SameDrive answer false, so a kind that cannot tell its drive is never taken
// for the same drive.
base::Str FileSystem::DriveKey(base::Str) { return base::Str(); }

bool FileSystem::IsLink(u32) { return false; }

bool FileSystem::StatKnown(u32) { return true; }

FSReader* FileSystem::OpenRead(base::Str, char* err, int errLen) {
  FSSetErr(err, errLen, "Reading is not supported here.");
  return nullptr;
}

bool FileSystem::Write(base::Str, u64, u64, FSReader*, const FSProgress*, char* err, int errLen) {
  FSSetErr(err, errLen, "Writing is not supported here.");
  return false;
}

bool FileSystem::Delete(base::Str, bool, char* err, int errLen) {
  FSSetErr(err, errLen, "Deleting is not supported here.");
  return false;
}

// Leaves err untouched, because 2 is no failure but the sign that the caller should copy instead.
int FileSystem::MoveNative(base::Str, base::Str, bool, char*, int) { return 2; }

int FileSystem::CopyNative(base::Str, base::Str, const FSProgress*, char*, int) { return 2; }

void FSSetErr(char* err, int errLen, base::Str msg) {
  if (!err || errLen <= 0) return;
  if (!msg.s || msg.len <= 0) msg = "Could not connect.";
  str::BufSet(base::Str(err, errLen), msg);
}

void FSSetErrno(char* err, int errLen, base::Str sentence, int errnum) {
  if (!err || errLen <= 0) return;
  if (errnum == 0) return FSSetErr(err, errLen, sentence);
  char reason[256];
  // This form of strerror_r returns the text, which may be a static string and not the buffer, so
  // reason itself is never read.
  const char* text = strerror_r(errnum, reason, sizeof reason);
  char line[512];
  snprintf(line, sizeof line, "%.*s %s.", sentence.len > 0 ? sentence.len : 0, sentence.s ? sentence.s : "",
           text && text[0] ? text : "Unknown error");
  FSSetErr(err, errLen, base::Str(line));
}

bool FSReaderAtEnd(FSReader* reader, char* err, int errLen) {
  if (!reader) return true;
  char extra;
  // The probe consumes a byte when there is one, so the reader cannot resume its copy after a
  // false answer.
  int n = reader->Read(&extra, 1, err, errLen);
  if (n == 0) return true;
  if (n > 0) FSSetErr(err, errLen, "The source changed while it was copied.");
  return false;
}

void FSAppendU64(base::StrBuilder& b, u64 value) {
  // The largest u64, 18446744073709551615, has exactly 20 digits. They are stored lowest first, so
  // 157 is held as 7, 5, 1 and appended backwards; the do loop still yields one digit for 0.
  char digits[20];
  int n = 0;
  do {
    digits[n++] = (char)('0' + value % 10);
    value /= 10;
  } while (value);
  while (n > 0) b.AppendChar(digits[--n]);
}

bool FSIsSep(FileSystem* fs, char c) {
  if (!fs) return false;
  base::Str sep = fs->Separator();
  return sep.s && sep.len > 0 && sep.s[0] == c;
}

bool FSPathEq(FileSystem* fs, base::Str a, base::Str b) {
  if (fs && fs->caseSensitive) return str::Eq(a, b);
  return str::EqI(a, b);
}

bool FSPathIsAtOrBelow(FileSystem* fs, base::Str path, base::Str folder) {
  if (!folder.s || folder.len <= 0) return false;
  if (path.len < folder.len) return false;
  base::Str head(path.s, folder.len);
  if (!FSPathEq(fs, head, folder)) return false;
  if (path.len == folder.len) return true;
  // A root such as "/" already ends in the separator: for "/etc" the next byte is 'e', and the
  // test below would wrongly reject it.
  if (FSIsSep(fs, folder.s[folder.len - 1])) return true;
  // Keeps "/a/bc" from counting as below "/a/b": the prefix matches, but the next byte is 'c' and
  // no separator.
  return FSIsSep(fs, path.s[folder.len]);
}

bool FSPathTextEq(base::Str a, base::Str b) {
  if (RemoteIsPath(a) || RemoteIsPath(b)) return str::EqI(a, b);
  return str::Eq(a, b);
}
