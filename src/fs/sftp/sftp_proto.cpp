// The SFTP requests the file system makes and how each reply is judged. A STATUS of another id,
// a malformed payload or an unexpected type is never taken for success; the server's own
// message is shown as it stands when it gives one.
#include "fs/sftp/sftp_proto.h"

#include "base/str_util.h"
#include "fs/file_system.h"
#include "vorn/base/fmt.h"

namespace {

const char kSftpBadAnswer[] = "Bad answer from the server.";

// The top bits of a POSIX mode hold the file type, so the mask strips the access bits before the
// comparison: 0040755 & 0170000 is 0040000, a folder, while a symbolic link's 0120777 gives
// 0120000 and is not.
constexpr u32 kSftpPermFormat = 0170000;
constexpr u32 kSftpPermDir = 0040000;
// Bits of the flags word that opens an attribute block. Each set bit announces a field that
// follows, in the order SftpParseAttrs reads them.
constexpr u32 kSftpAttrSize = 0x1, kSftpAttrUidGid = 0x2, kSftpAttrPerm = 0x4, kSftpAttrTime = 0x8,
              kSftpAttrExtended = 0x80000000u;

// The text for a STATUS code that is not success: the server's message, else failure, else
// "Could not connect.".
base::Str SftpStatusText(u32 code, base::Str message, base::Str notFound, base::Str failure) {
  // Tested before the message, so a missing path gets the caller's own wording even when the
  // server sent a text.
  if (code == kFxNoSuchFile) return notFound;
  if (message.len > 0) return message;
  return failure.len > 0 ? failure : base::Str(kSftpNoConnection);
}

// One request, one reply. No other reply may be outstanding on proc, or that older one would be
// read as the answer. True means only that a reply arrived; its type, id and status are for the
// caller to judge.
bool SftpSendAndRead(SshProc* proc, u8 type, const Pkt* pkt, u8* replyType, const u8** payload, int* len, char* err,
                     int errLen) {
  proc->BeginRequest();
  if (!Send(proc, type, pkt) || !proc->Next(replyType, payload, len)) {
    UseErr(proc, err, errLen, kSftpNoConnection);
    return false;
  }
  return true;
}

// Fields have no tags, so each announced one must be consumed in this order, even the unused owner
// and group, or the rest would be read from the wrong place. Outputs whose flag is absent are left
// untouched, so callers preset them. Flags 0x5, for example, mean an 8-byte size followed directly
// by the 4-byte permissions.
bool SftpParseAttrs(PktReader* r, u64* size, u64* time, u32* perm, bool* hasPerm) {
  u32 flags = 0, a = 0, b = 0;
  if (!RdU32(r, &flags)) return false;
  if ((flags & kSftpAttrSize) && !RdU64(r, size)) return false;
  if ((flags & kSftpAttrUidGid) && (!RdU32(r, &a) || !RdU32(r, &b))) return false;
  if (flags & kSftpAttrPerm) {
    if (!RdU32(r, perm)) return false;
    *hasPerm = true;
  }
  if (flags & kSftpAttrTime) {
    // Access time comes first, then modification time; only the second is kept, turned from Unix
    // seconds into file time ticks.
    if (!RdU32(r, &a) || !RdU32(r, &b)) return false;
    *time = (u64)b * kFileTimeTicksPerSecond + kFileTimeUnixEpoch;
  }
  if (flags & kSftpAttrExtended) {
    u32 count = 0;
    base::Str k, v;
    if (!RdU32(r, &count)) return false;
    // The count comes from the server and has no cap here, but the loop ends at the first string
    // the payload cannot supply. The pairs are skipped so that the reader stands at the next entry
    // of a NAME reply.
    for (u32 i = 0; i < count; i++) {
      if (!RdStr(r, &k) || !RdStr(r, &v)) return false;
    }
  }
  return true;
}

// A usable name is a single path component: not empty, not a reference to the folder itself or its
// parent, and free of separators and NUL.
bool SftpNameUsable(base::Str n) {
  if (n.len <= 0 || str::Eq(n, ".") || str::Eq(n, "..")) return false;
  for (int i = 0; i < n.len; i++) {
    if (n.s[i] == 0 || n.s[i] == '/' || n.s[i] == '\\') return false;
  }
  return true;
}

// One reply of the READDIR pipeline; false stops sending, with the listing's end in *done.
bool SftpReaddirReply(u8 type, const u8* payload, int len, int id, base::Vec<SftpItem>* items, int* leftOut, bool* done,
                      char* err, int errLen) {
  if (type == kFxpName) {
    if (!ParseName(payload, len, id, items, leftOut)) {
      FSSetErr(err, errLen, kSftpBadAnswer);
      return false;
    }
    // Checked after the whole reply was appended, and against everything in items, including what
    // the caller had there before. With 99,990 items, a reply of 100 leaves 100,090 in the vector
    // and the listing fails.
    if (items->Size() >= kSftpMaxEntries) {
      FSSetErr(err, errLen, "Too many entries.");
      return false;
    }
    return true;
  }
  u32 code = 0;
  base::Str message;
  if (type != kFxpStatus || !StatusMessage(payload, len, id, &code, &message)) {
    FSSetErr(err, errLen, kSftpBadAnswer);
    return false;
  }
  // End of file is how a READDIR sequence finishes normally. Any other code fails the listing,
  // even kFxOk, since a READDIR is answered with names or an end.
  if (code == kFxEof) {
    *done = true;
  } else {
    FSSetErr(err, errLen, SftpStatusText(code, message, "Folder not found.", kSftpNoConnection));
  }
  return false;
}

// The READDIR pipeline over an open handle; returns the last id sent.
u32 SftpReaddirPipeline(SshProc* proc, base::Str handle, base::Vec<SftpItem>* items, int* leftOut, bool* done,
                        char* err, int errLen) {
  // Both counters start at 1 because OPENDIR used that id. Their difference is the number of
  // replies due, and answered, once incremented, is the id the next reply must carry. If reply 2
  // holds names and reply 3 is the end, sent has reached 18 by then; replies 4 to 18 are read and
  // dropped, and CLOSE goes out as 19.
  u32 sent = 1, answered = 1;
  bool sending = true;
  for (;;) {
    while (sending && sent - answered < (u32)kSftpReaddirInFlight) {
      Pkt p;
      if (!p.U32(sent + 1) || !p.AddStr(handle) || !Send(proc, kFxpReaddir, &p)) {
        UseErr(proc, err, errLen, kSftpNoConnection);
        sending = false;
        break;
      }
      sent++;
    }
    // Leaves only when every request sent has its reply, so the CLOSE that follows cannot pick up
    // a late READDIR answer.
    if (sent == answered) return sent;
    u8 type = 0;
    const u8* payload = nullptr;
    int len = 0;
    if (!proc->Next(&type, &payload, &len)) {
      UseErr(proc, err, errLen, kSftpNoConnection);
      return sent;
    }
    answered++;
    proc->BeginRequest();
    // Once sending is off, replies are only counted. READDIRs already queued behind the end would
    // otherwise report their own end or error over the result.
    if (sending) sending = SftpReaddirReply(type, payload, len, (int)answered, items, leftOut, done, err, errLen);
  }
}

bool SftpOpendirHandle(SshProc* proc, base::Str path, base::Str* handle, char* err, int errLen) {
  Pkt p;
  u8 type = 0;
  const u8* payload = nullptr;
  int len = 0;
  if (!p.U32(1) || !p.AddStr(path)) {
    FSSetErr(err, errLen, kSftpNoConnection);
    return false;
  }
  if (!SftpSendAndRead(proc, kFxpOpendir, &p, &type, &payload, &len, err, errLen)) return false;
  PktReader r{payload, len, 0};
  u32 id = 0;
  // The handle is opaque bytes chosen by the server. It is passed on as a heap copy, which
  // ReadNames frees after the CLOSE.
  if (type == kFxpHandle && RdU32(&r, &id) && id == 1 && RdStr(&r, handle)) {
    *handle = base::StrDup(*handle);
    return true;
  }
  u32 code = 0;
  base::Str message;
  if (type == kFxpStatus && StatusMessage(payload, len, 1, &code, &message)) {
    FSSetErr(err, errLen, SftpStatusText(code, message, "Folder not found.", kSftpNoConnection));
  } else {
    FSSetErr(err, errLen, kSftpNoConnection);
  }
  return false;
}

}  // namespace

// Names are separate heap strings, so they are freed while the array that refers to them still
// exists.
void SftpItemsFree(base::Vec<SftpItem>* items) {
  for (SftpItem& it : *items) base::StrFree(it.name);
  items->Free();
}

bool StatusMessage(const u8* payload, int len, int expectedId, u32* code, base::Str* message) {
  PktReader r{payload, len, 0};
  u32 id = 0;
  *message = base::Str();
  if (!RdU32(&r, &id) || !RdU32(&r, code)) return false;
  // Id and code take 8 bytes. A reply that stops there is accepted with an empty message, but one
  // with more bytes must hold a readable string.
  if (len > 8 && !RdStr(&r, message)) return false;
  return id == (u32)expectedId;
}

// The payload must already begin with id 1, as the reply is matched against that. A reply that is
// no valid STATUS counts as a connection failure, not as the operation's own.
bool StatusOp(SshProc* proc, u8 type, const Pkt* payload, base::Str failure, char* err, int errLen) {
  u8 replyType = 0;
  const u8* reply = nullptr;
  int len = 0;
  if (!SftpSendAndRead(proc, type, payload, &replyType, &reply, &len, err, errLen)) return false;
  u32 code = 0;
  base::Str message;
  if (replyType != kFxpStatus || !StatusMessage(reply, len, 1, &code, &message)) {
    FSSetErr(err, errLen, kSftpNoConnection);
    return false;
  }
  if (code == kFxOk) return true;
  FSSetErr(err, errLen, SftpStatusText(code, message, "File not found.", failure));
  return false;
}

bool WriteAnswer(SshProc* proc, char* err, int errLen) {
  u8 type = 0;
  const u8* payload = nullptr;
  int len = 0;
  proc->BeginRequest();
  if (!proc->Next(&type, &payload, &len)) {
    UseErr(proc, err, errLen, kSftpNoConnection);
    return false;
  }
  PktReader r{payload, len, 0};
  u32 id = 0, code = 0;
  base::Str message;
  // The id is read only to reach the code behind it.
  bool status = type == kFxpStatus && RdU32(&r, &id) && RdU32(&r, &code);
  if (status && code == kFxOk) return true;
  if (status && len > 8) RdStr(&r, &message);
  FSSetErr(err, errLen, message.len > 0 ? message : base::Str("Could not write the file."));
  return false;
}

bool OpenFile(SshProc* proc, base::Str path, u32 pflags, base::Str* handle, char* err, int errLen) {
  int act = ActBegin((pflags & kFxfWrite) ? "open for write" : "open", path, base::Str());
  // The text is gathered here so that both the caller's err and ActEnd get it; err is written only
  // on failure.
  char local[kSshErrLen] = {};
  Pkt p;
  u8 type = 0;
  const u8* payload = nullptr;
  int len = 0;
  bool ok = false;
  // The last zero is an attribute block with no fields, which OPEN requires.
  if (!p.U32(1) || !p.AddStr(path) || !p.U32(pflags) || !p.U32(0)) {
    FSSetErr(local, sizeof local, "Could not open the file.");
  } else if (SftpSendAndRead(proc, kFxpOpen, &p, &type, &payload, &len, local, sizeof local)) {
    PktReader r{payload, len, 0};
    u32 id = 0, code = 0;
    base::Str h, message;
    if (type == kFxpHandle && RdU32(&r, &id) && id == 1 && RdStr(&r, &h)) {
      *handle = base::StrDup(h);
      ok = true;
    } else if (type == kFxpStatus && StatusMessage(payload, len, 1, &code, &message)) {
      FSSetErr(local, sizeof local, SftpStatusText(code, message, "File not found.", "Could not open the file."));
    } else {
      FSSetErr(local, sizeof local, "Could not open the file.");
    }
  }
  if (!ok) FSSetErr(err, errLen, local);
  ActEnd(act, proc, ok, local, base::Str());
  return ok;
}

// The reply is read so that the next request on the session, such as the rename after an upload,
// does not take it for its own answer. The id must be the one after the last sent.
void CloseFile(SshProc* proc, base::Str handle, u32 id) {
  Pkt p;
  u8 type = 0;
  const u8* payload = nullptr;
  int len = 0;
  proc->BeginRequest();
  if (p.U32(id) && p.AddStr(handle) && Send(proc, kFxpClose, &p)) proc->Next(&type, &payload, &len);
}

bool PathOp(SshProc* proc, u8 type, base::Str path, bool withAttrs, base::Str failure, char* err, int errLen) {
  const char* op = type == kFxpMkdir ? "mkdir" : type == kFxpRmdir ? "rmdir" : "remove";
  int act = ActBegin(op, path, base::Str());
  char local[kSshErrLen] = {};
  Pkt p;
  // MKDIR carries an attribute block, sent empty here; REMOVE and RMDIR carry only the path.
  bool ok = p.U32(1) && p.AddStr(path) && (!withAttrs || p.U32(0));
  // Must stay ahead of StatusOp: this covers a packet that could not be built, and placed later it
  // would overwrite the server's message.
  if (!ok) FSSetErr(local, sizeof local, failure);
  ok = ok && StatusOp(proc, type, &p, failure, local, sizeof local);
  if (!ok) FSSetErr(err, errLen, local);
  ActEnd(act, proc, ok, local, base::Str());
  return ok;
}

// Plain RENAME may be refused when the target exists, which is why SftpMoveIntoPlace has a second
// way that moves the target aside first.
bool RenameRemote(SshProc* proc, base::Str from, base::Str to, char* err, int errLen) {
  int act = ActBegin("rename", from, to);
  char local[kSshErrLen] = {};
  Pkt p;
  u8 type = 0;
  const u8* payload = nullptr;
  int len = 0;
  bool ok = false;
  if (!p.U32(1) || !p.AddStr(from) || !p.AddStr(to)) {
    FSSetErr(local, sizeof local, "Could not rename.");
  } else if (SftpSendAndRead(proc, kFxpRename, &p, &type, &payload, &len, local, sizeof local)) {
    u32 code = 0;
    base::Str message;
    if (type != kFxpStatus || !StatusMessage(payload, len, 1, &code, &message)) {
      FSSetErr(local, sizeof local, kSftpNoConnection);
    } else if (code == kFxOk) {
      ok = true;
    } else {
      FSSetErr(local, sizeof local, SftpStatusText(code, message, "File not found.", "Could not rename."));
    }
  }
  if (!ok) FSSetErr(err, errLen, local);
  ActEnd(act, proc, ok, local, base::Str());
  return ok;
}

bool PosixRename(SshProc* proc, base::Str from, base::Str to, char* err, int errLen) {
  int act = ActBegin("rename", from, to);
  char local[kSshErrLen] = {};
  Pkt p;
  // An EXTENDED request names its extension in the first string; the extension's own arguments
  // follow.
  bool ok = p.U32(1) && p.AddStr("posix-rename@openssh.com") && p.AddStr(from) && p.AddStr(to);
  if (!ok) FSSetErr(local, sizeof local, "Could not rename.");
  ok = ok && StatusOp(proc, kFxpExtended, &p, "Could not rename.", local, sizeof local);
  if (!ok) FSSetErr(err, errLen, local);
  ActEnd(act, proc, ok, local, base::Str());
  return ok;
}

bool ReadNames(SshProc* proc, base::Str path, base::Vec<SftpItem>* items, char* err, int errLen, int* leftOut) {
  int act = ActBegin("list", path, base::Str());
  // items may already hold entries, so the logged count is taken as a difference.
  int before = items->Size();
  char local[kSshErrLen] = {};
  base::Str handle;
  bool done = false;
  if (SftpOpendirHandle(proc, path, &handle, local, sizeof local)) {
    u32 last = SftpReaddirPipeline(proc, handle, items, leftOut, &done, local, sizeof local);
    CloseFile(proc, handle, last + 1);
    base::StrFree(handle);
  }
  // Only a listing that reached its end succeeds. After a failure the entries read so far stay in
  // items, and the caller still has to free them.
  if (!done) FSSetErr(err, errLen, local);
  ActEnd(act, proc, done, local, base::fmt("%s entries", SftpGroupedTemp((u64)(items->Size() - before))));
  return done;
}

bool ParseName(const u8* payload, int len, int expectedId, base::Vec<SftpItem>* items, int* leftOut) {
  PktReader r{payload, len, 0};
  u32 id = 0, count = 0;
  if (!RdU32(&r, &id) || id != (u32)expectedId || !RdU32(&r, &count) || count > (u32)kSftpMaxEntries) return false;
  for (u32 i = 0; i < count; i++) {
    base::Str name, longName;
    u64 size = 0, time = 0;
    u32 perm = 0;
    bool hasPerm = false;
    // The attributes are read even for a name that is then skipped, because the next entry starts
    // right behind them.
    if (!RdStr(&r, &name) || !RdStr(&r, &longName) || !SftpParseAttrs(&r, &size, &time, &perm, &hasPerm)) return false;
    // Without permissions the type is taken from the long name, customarily a line in the style of
    // ls -l, where a folder starts with 'd'.
    bool isDir = hasPerm ? (perm & kSftpPermFormat) == kSftpPermDir : (longName.len > 0 && longName.s[0] == 'd');
    if (!SftpNameUsable(name)) {
      // "." and ".." come in every folder's listing; any other is a name no file could have here.
      if (leftOut && !str::Eq(name, ".") && !str::Eq(name, "..")) (*leftOut)++;
      continue;
    }
    SftpItem item{base::StrDup(name), isDir ? 0 : size, time, isDir};
    if (!items->Append(item)) {
      // The item never entered the vector, so SftpItemsFree would not reach this name.
      base::StrFree(item.name);
      return false;
    }
  }
  return true;
}
