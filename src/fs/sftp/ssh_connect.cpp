// From a store record to a session past the SFTP handshake: the ssh command line (which never
// reads the user's ssh configuration, never asks on a terminal and never holds a secret), the
// INIT/VERSION exchange, the user's error text and the activity records of every operation.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/str_util.h"
#include "fs/activity.h"
#include "fs/file_system.h"
#include "fs/sftp/ssh_proc.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"

namespace {

std::atomic<SftpStoreFindFn> gSftpStoreFind{nullptr};

const char kSftpPosixRenameName[] = "posix-rename@openssh.com";

void SshAddArg(base::Vec<base::Str>* args, base::Str s) { args->Append(base::StrDup(s)); }

void SshAddAuthOptions(const SftpStoreInfo& s, base::Vec<base::Str>* args) {
  bool key = s.KeyFile.len > 0, password = s.Password.len > 0;
  if (!key) {
    AddOptEq(args, "PreferredAuthentications", "password");
    AddOptEq(args, "PubkeyAuthentication", "no");
    AddOptEq(args, "PasswordAuthentication", "yes");
  } else if (!password) {
    AddOptEq(args, "PreferredAuthentications", "publickey");
    AddOptEq(args, "PasswordAuthentication", "no");
  } else {
    AddOptEq(args, "PreferredAuthentications", "publickey,password");
    AddOptEq(args, "PasswordAuthentication", "yes");
  }
  // Batch mode keeps ssh from asking anyone; it is off only when askpass has an answer to give.
  bool batch = !password && (!key || s.KeyPass.len <= 0);
  AddOptEq(args, "BatchMode", batch ? "yes" : "no");
}

// Reads the extension pairs after the version; only posix-rename is acted on.
void SshReadExtensions(SshProc* proc, PktReader* r) {
  base::Str name, data;
  while (r->pos < r->len && RdStr(r, &name) && RdStr(r, &data)) {
    if (str::Eq(name, kSftpPosixRenameName)) proc->posixRename = true;
  }
}

bool SshHandshake(SshProc* proc, char* err, int errLen) {
  Pkt init;
  proc->BeginRequest();
  u8 type = 0;
  const u8* payload = nullptr;
  int len = 0;
  bool sent = init.U32(3) && Send(proc, 1, &init);
  if (!sent || !proc->Next(&type, &payload, &len)) {
    // An ssh that ended early says why on its error stream, which may not have been read yet.
    if (!sent || proc->stdoutClosed) proc->ReadErrUntilClosed(kSshErrDrainMs);
    if (!proc->exited) proc->PollExit();
    if (proc->exited && proc->exitCode == 127 && proc->stderrText.len == 0) {
      FSSetErr(err, errLen, "ssh was not found.");
    } else {
      UseErr(proc, err, errLen, "Could not connect.");
    }
    return false;
  }
  PktReader r{payload, len, 0};
  u32 version = 0;
  if (type != 2 || !RdU32(&r, &version) || version < 3) {
    FSSetErr(err, errLen, "Could not connect.");
    return false;
  }
  SshReadExtensions(proc, &r);
  return true;
}

}  // namespace

void FsSetSftpStoreFind(SftpStoreFindFn find) { gSftpStoreFind.store(find); }

bool FsSftpStoreFind(base::Str name, SftpStoreInfo* info) {
  SftpStoreFindFn find = gSftpStoreFind.load();
  return find && find(name, info);
}

void AddOptEq(base::Vec<base::Str>* args, base::Str name, base::Str value) {
  SshAddArg(args, "-o");
  args->Append(str::Join(nullptr, name, "=", value));
}

void SshArgsFree(base::Vec<base::Str>* args) {
  for (base::Str& s : *args) base::StrFree(s);
  args->Free();
}

void SshArgsBuild(const SftpStoreInfo& s, int connectTimeoutSec, base::Vec<base::Str>* args) {
  int port = s.Port > 0 ? s.Port : kSshDefaultPort;
  for (const char* a : {"ssh", "-s", "-F", "/dev/null"}) SshAddArg(args, a);
  AddOptEq(args, "StrictHostKeyChecking", "accept-new");
  const char* home = getenv("HOME");
  if (home && home[0]) {
    base::Str h(home);
    bool sep = h.s[h.len - 1] == '/' || h.s[h.len - 1] == '\\';
    AddOptEq(args, "UserKnownHostsFile", str::JoinTemp(h, sep ? "" : "/", ".ssh/known_hosts"));
  }
  AddOptEq(args, "ConnectTimeout", base::fmt("%d", connectTimeoutSec));
  AddOptEq(args, "ConnectionAttempts", "1");
  AddOptEq(args, "ServerAliveInterval", "10");
  AddOptEq(args, "ServerAliveCountMax", "3");
  AddOptEq(args, "NumberOfPasswordPrompts", "1");
  AddOptEq(args, "IdentitiesOnly", "yes");
  AddOptEq(args, "IdentityAgent", "none");
  AddOptEq(args, "KbdInteractiveAuthentication", "no");
  AddOptEq(args, "LogLevel", "ERROR");
  SshAddAuthOptions(s, args);
  if (s.KeyFile.len > 0) {
    SshAddArg(args, "-i");
    SshAddArg(args, s.KeyFile);
  }
  SshAddArg(args, "-p");
  SshAddArg(args, base::fmt("%d", port));
  SshAddArg(args, "-l");
  SshAddArg(args, s.User);
  SshAddArg(args, "--");
  bool bracket = str::ContainsChar(s.Host, ':') && s.Host.s[0] != '[';
  SshAddArg(args, bracket ? str::JoinTemp("[", s.Host, "]") : s.Host);
  SshAddArg(args, "sftp");
}

bool ConnectStore(const SftpStoreInfo& store, SshProc* proc, base::Vec<base::Str>* args, char* err, int errLen,
                  int connectTimeoutSec) {
  int port = store.Port > 0 ? store.Port : kSshDefaultPort;
  if (!SftpValidate(store.Host, port, store.User, store.Password, store.KeyFile, store.KeyPass, err, errLen)) {
    return false;
  }
  SshArgsBuild(store, connectTimeoutSec, args);
  int act = ActBegin("connect", str::JoinTemp(store.User, "@", store.Host), base::Str());
  bool ok = proc->Start(*args, store.Password, store.KeyPass);
  if (!ok) {
    if (proc->exitCode == 127) {
      FSSetErr(err, errLen, "ssh was not found.");
    } else {
      UseErr(proc, err, errLen, "Could not connect.");
    }
  } else {
    ok = SshHandshake(proc, err, errLen);
  }
  ActEnd(act, proc, ok, ok || !err ? base::Str() : base::Str(err), base::Str());
  return ok;
}

bool SftpCheckAccess(base::Str host, int port, base::Str user, base::Str password, base::Str keyFile, base::Str keyPass,
                     char* err, int errLen) {
  SftpStoreInfo store{base::Str(), base::StrTrimAscii(host),    port,   base::StrTrimAscii(user),
                      password,    base::StrTrimAscii(keyFile), keyPass};
  SshProc proc;
  base::Vec<base::Str> args;
  bool ok = ConnectStore(store, &proc, &args, err, errLen, kSftpConnectTimeout);
  SshArgsFree(&args);
  proc.Close();
  return ok;
}

// --- The user's text and the activity records ---

void UseErr(SshProc* proc, char* err, int errLen, base::Str fallback) {
  if (proc->stderrText.len > 0) {
    const char* t = (const char*)proc->stderrText.p;
    int end = proc->stderrText.len;
    while (end > 0 && (t[end - 1] == ' ' || t[end - 1] == '\t' || t[end - 1] == '\n' || t[end - 1] == '\r')) end--;
    if (end == 0) {
      FSSetErr(err, errLen, "Could not connect.");
      return;
    }
    int start = end;
    while (start > 0 && t[start - 1] != '\n' && t[start - 1] != '\r') start--;
    FSSetErr(err, errLen, base::Str(t + start, end - start));
    return;
  }
  FSSetErr(err, errLen, proc->err[0] ? base::Str(proc->err) : fallback);
}

int ActBegin(base::Str op, base::Str path, base::Str path2) {
  base::Str what = path2.len > 0 ? base::fmt("%s %s -> %s", op, path, path2) : base::fmt("%s %s", op, path);
  return ActivityBegin("SFTP", what);
}

// The last 1000 bytes of ssh's standard error on one line: line feeds as " | ", CRs dropped.
static base::Str SshStderrTailTemp(const SshProc* proc) {
  int from = proc->stderrText.len > 1000 ? proc->stderrText.len - 1000 : 0;
  base::StrBuilder b;
  for (int i = from; i < proc->stderrText.len; i++) {
    char c = (char)proc->stderrText.p[i];
    if (c == '\n') {
      b.Append(" | ");
    } else if (c != '\r') {
      b.AppendChar(c);
    }
  }
  return base::StrDupTemp(b.AsStr());
}

void ActEnd(int id, SshProc* proc, bool ok, base::Str errText, base::Str result) {
  if (ok) {
    ActivityEnd(id, true, result.len > 0 ? result : base::Str("ok"));
    return;
  }
  if (proc) {
    proc->PollExit();
    base::logf(
        "SFTP failed: %s; %dms since ssh started, %d bytes received, timed out: %d, ssh exited: %d (code %d), "
        "stdout closed: %d, stderr closed: %d, ssh stderr: %s\n",
        errText.len > 0 ? errText : base::Str("?"), (int)(SshNowMs() - proc->startMs), (int)proc->received,
        (int)proc->timedOut, (int)proc->exited, proc->exitCode, (int)proc->stdoutClosed, (int)proc->stderrClosed,
        SshStderrTailTemp(proc));
  }
  ActivityEnd(id, false, errText.len > 0 ? errText : base::Str("failed"));
}
