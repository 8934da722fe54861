// Validation of SFTP connection settings. Host and user go onto the ssh command line, so
// anything ssh could read as an option ('-' first) or as a separator (controls, space, quotes,
// '/', '@', '\') is refused; the secrets go through a pipe line by line, so they may not hold
// NUL, LF or CR.
#include <sys/stat.h>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/sftp/fs_sftp.h"

namespace {

bool ForbiddenByte(unsigned char c) { return c < '!' || c == '"' || c == '\'' || c == '/' || c == '@' || c == '\\'; }

bool UsableWord(base::Str s, int maxLen) {
  if (s.len > maxLen || s.s[0] == '-') return false;
  for (int i = 0; i < s.len; i++) {
    if (ForbiddenByte((unsigned char)s.s[i])) return false;
  }
  return true;
}

bool UsableSecret(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] == 0 || s.s[i] == '\n' || s.s[i] == '\r') return false;
  }
  return true;
}

bool IsRegularFile(base::Str p) {
  TempArenaScope scope;
  struct stat st;
  return stat(CStrTemp(p), &st) == 0 && S_ISREG(st.st_mode);
}

bool Fail(char* err, int errLen, const char* sentence) {
  if (err && errLen > 0) str::BufSet(base::Str(err, errLen), base::Str(sentence));
  return false;
}

}  // namespace

bool SftpValidate(base::Str host, int port, base::Str user, base::Str password, base::Str keyFile, base::Str keyPass,
                  char* err, int errLen) {
  host = base::StrTrimAscii(host);
  user = base::StrTrimAscii(user);
  keyFile = base::StrTrimAscii(keyFile);
  if (host.len <= 0) return Fail(err, errLen, "Enter a host.");
  if (!UsableWord(host, 255)) return Fail(err, errLen, "That host cannot be used.");
  if (user.len <= 0) return Fail(err, errLen, "Enter a user.");
  if (!UsableWord(user, 128)) return Fail(err, errLen, "That user cannot be used.");
  if (port < 1 || port > 65535) return Fail(err, errLen, "Enter a port from 1 to 65535.");
  if (!UsableSecret(password)) return Fail(err, errLen, "That password cannot be used.");
  if (!UsableSecret(keyPass)) return Fail(err, errLen, "That passphrase cannot be used.");
  if (password.len <= 0 && keyFile.len <= 0) return Fail(err, errLen, "Enter a password or a private key.");
  if (keyFile.len > 0 && !IsRegularFile(keyFile)) return Fail(err, errLen, "That private key was not found.");
  if (err && errLen > 0) err[0] = 0;
  return true;
}
