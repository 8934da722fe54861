// Moving file contents over SFTP. A download keeps 8 READs in flight and lowers its request size
// to what the server delivers after the first short reply; an upload writes 32 KiB WRITEs with
// up to 16 in flight into a temporary beside the target, opened exclusively under a random name
// so that neither a user's file nor a second upload is ever truncated, and only then renames it
// over the target: atomically with posix-rename, else by moving the target aside, which is
// restored when the second rename fails.
#include <cstdlib>
#include <cstring>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "fs/sftp/fs_sftp_internal.h"
#include "vorn/base/fmt.h"
#include "vorn/base/random.h"

namespace {

const char kSftpNoDownload[] = "Could not download the file.";
constexpr int kSftpReadRing = 8;
constexpr int kSftpReadChunkStart = 131072;
constexpr int kSftpWriteChunk = 32768;
constexpr int kSftpWriteUnanswered = 15;

struct SftpReader : FSReader {
  SftpSession* session;
  base::Str handle;  // heap
  u64 received = 0;  // bytes DATA replies delivered
  u64 next = 0;      // where the next READ starts
  u32 lastId = 1;
  int chunk = kSftpReadChunkStart;
  u64 ringOffset[kSftpReadRing] = {};
  int ringLen[kSftpReadRing] = {};
  int oldest = 0, inFlight = 0;
  u8* left = nullptr;  // DATA bytes the caller had no room for
  int leftLen = 0, leftPos = 0;
  bool atEnd = false, failed = false;
  int act = 0;

  SftpReader(SftpSession* s, base::Str h, int a) : session(s), handle(h), act(a) {}
  ~SftpReader() override;
  int Read(void* dst, int len, char* err, int errLen) override;
  void Drain();
  int Fail(char* err, int errLen, base::Str text);
  bool FillRing(char* err, int errLen);
  int TakeData(const u8* payload, int len, int asked, void* dst, int want, char* err, int errLen);
};

int SftpReader::Fail(char* err, int errLen, base::Str text) {
  FSSetErr(err, errLen, text);
  failed = true;
  Drain();
  return -1;
}

void SftpReader::Drain() {
  while (inFlight > 0) {
    u8 type = 0;
    const u8* payload = nullptr;
    int len = 0;
    session->proc.BeginRequest();
    if (!session->proc.Next(&type, &payload, &len)) {
      inFlight = 0;
      return;
    }
    inFlight--;
  }
}

bool SftpReader::FillRing(char* err, int errLen) {
  while (inFlight < kSftpReadRing) {
    Pkt p;
    u32 id = lastId + 1;
    if (!p.U32(id) || !p.AddStr(handle) || !p.U64(next) || !p.U32((u32)chunk) || !Send(&session->proc, kFxpRead, &p)) {
      UseErr(&session->proc, err, errLen, kSftpNoConnection);
      failed = true;
      return false;
    }
    lastId = id;
    int slot = (oldest + inFlight) % kSftpReadRing;
    ringOffset[slot] = next;
    ringLen[slot] = chunk;
    inFlight++;
    next += (u64)chunk;
  }
  return true;
}

// A DATA reply for the oldest request (asked bytes at offset): hands over what fits, keeps the
// rest, and lowers the request size when the server delivered less than asked.
int SftpReader::TakeData(const u8* payload, int len, int asked, void* dst, int want, char* err, int errLen) {
  PktReader r{payload, len, 0};
  u32 id = 0;
  base::Str data;
  if (!RdU32(&r, &id) || id != lastId - (u32)inFlight || !RdStr(&r, &data) || data.len < 1 || data.len > asked) {
    return Fail(err, errLen, kSftpNoDownload);
  }
  received += (u64)data.len;
  int give = data.len;
  if (want < data.len) {
    if (!left && !(left = (u8*)malloc(kSftpReadChunkStart))) return Fail(err, errLen, "Out of memory.");
    give = want;
    memcpy(left, data.s + give, (size_t)(data.len - give));
    leftLen = data.len - give;
    leftPos = 0;
  }
  memcpy(dst, data.s, (size_t)give);
  if (data.len < asked) {
    chunk = data.len;
    Drain();
    next = received;
  }
  return give;
}

int SftpReader::Read(void* dst, int want, char* err, int errLen) {
  if (leftPos < leftLen) {
    int n = leftLen - leftPos < want ? leftLen - leftPos : want;
    memcpy(dst, left + leftPos, (size_t)n);
    leftPos += n;
    return n;
  }
  if (atEnd) return 0;
  if (failed) {
    FSSetErr(err, errLen, kSftpNoDownload);
    return -1;
  }
  session->proc.BeginRequest();
  if (!FillRing(err, errLen)) return -1;
  u8 type = 0;
  const u8* payload = nullptr;
  int len = 0;
  if (!session->proc.Next(&type, &payload, &len)) {
    UseErr(&session->proc, err, errLen, kSftpNoConnection);
    failed = true;
    return -1;
  }
  u32 expected = lastId - (u32)inFlight + 1;
  u64 offset = ringOffset[oldest];
  int asked = ringLen[oldest];
  oldest = (oldest + 1) % kSftpReadRing;
  inFlight--;
  if (type == kFxpStatus) {
    u32 code = 0;
    base::Str message;
    if (StatusMessage(payload, len, (int)expected, &code, &message) && code == kFxEof) {
      atEnd = true;
      Drain();
      return 0;
    }
    return Fail(err, errLen, message.len > 0 ? message : base::Str(kSftpNoDownload));
  }
  if (type != kFxpData || offset != received) return Fail(err, errLen, kSftpNoDownload);
  return TakeData(payload, len, asked, dst, want, err, errLen);
}

SftpReader::~SftpReader() {
  ActEnd(act, &session->proc, !failed, failed ? base::Str(kSftpNoDownload) : base::Str(),
         base::fmt("%s bytes", SftpGroupedTemp(received)));
  if (!failed) {
    Drain();
    CloseFile(&session->proc, handle, lastId + 1);
  }
  base::StrFree(handle);
  free(left);
  SessionClose(session);
}

// --- Upload ---

base::Str SftpRandomSuffixTemp(const char* kind) {
  u8 r[4] = {};
  vorn::shell::SecureRandom(r, 4);
  return base::fmt("%s-%02x%02x%02x%02x", kind, r[0], r[1], r[2], r[3]);
}

// Sends the source in WRITEs; true when every byte went out and every answer was a success.
bool SftpSendAll(SftpSession* s, base::Str handle, u64 size, FSReader* source, const FSProgress* progress, u32* lastId,
                 u64* sent, char* err, int errLen) {
  u8* buf = (u8*)malloc(kSftpWriteChunk);
  if (!buf) {
    FSSetErr(err, errLen, "Out of memory.");
    return false;
  }
  int unanswered = 0;
  bool ok = true;
  while (ok && *sent < size) {
    int want = size - *sent < (u64)kSftpWriteChunk ? (int)(size - *sent) : kSftpWriteChunk;
    int n = source->Read(buf, want, err, errLen);
    if (n == 0) FSSetErr(err, errLen, "The source ended before it gave what it promised.");
    if (n <= 0) {
      ok = false;
      break;
    }
    s->proc.BeginRequest();
    Pkt p;
    u32 id = *lastId + 1;
    if (!p.Reserve(32 + handle.len + n) || !p.U32(id) || !p.AddStr(handle) || !p.U64(*sent) ||
        !p.AddStr(base::Str((const char*)buf, n)) || !Send(&s->proc, kFxpWrite, &p)) {
      UseErr(&s->proc, err, errLen, kSftpNoConnection);
      ok = false;
      break;
    }
    *lastId = id;
    if (unanswered < kSftpWriteUnanswered) {
      unanswered++;
    } else if (!WriteAnswer(&s->proc, err, errLen)) {
      ok = false;
      break;
    }
    if (progress && progress->fn && !progress->fn((u64)n, progress->context)) ok = false;
    *sent += (u64)n;
  }
  free(buf);
  if (ok) ok = FSReaderAtEnd(source, err, errLen);
  while (ok && unanswered > 0) {
    ok = WriteAnswer(&s->proc, err, errLen);
    unanswered--;
  }
  // After a failure the answers still due are read and dropped, so that the removal of the
  // temporary that follows gets its own answer and not a late WRITE's.
  for (; !ok && unanswered > 0; unanswered--) {
    u8 type = 0;
    const u8* payload = nullptr;
    int len = 0;
    s->proc.BeginRequest();
    if (!s->proc.Next(&type, &payload, &len)) break;
  }
  return ok;
}

// Moves the finished temporary over the target.
bool SftpMoveIntoPlace(SftpSession* s, base::Str temp, char* err, int errLen) {
  base::Str target = s->path;
  if (s->proc.posixRename) return PosixRename(&s->proc, temp, target, err, errLen);
  if (RenameRemote(&s->proc, temp, target, err, errLen)) return true;
  char scratch[kSshErrLen];
  base::Str old = str::JoinTemp(target, SftpRandomSuffixTemp(".mvx-old"), "");
  if (!RenameRemote(&s->proc, target, old, scratch, sizeof scratch)) return false;
  if (RenameRemote(&s->proc, temp, target, err, errLen)) {
    PathOp(&s->proc, kFxpRemove, old, false, base::Str(), scratch, sizeof scratch);
    return true;
  }
  if (!RenameRemote(&s->proc, old, target, scratch, sizeof scratch)) {
    FSSetErr(err, errLen, base::fmt("The old file is saved as %s", old));
  }
  return false;
}

}  // namespace

FSReader* FSSftp::OpenRead(base::Str path, char* err, int errLen) {
  TempArenaScope scope;
  SftpSession* s = SessionOpen(path, err, errLen);
  if (!s) return nullptr;
  base::Str handle;
  if (!OpenFile(&s->proc, s->path, kFxfRead, &handle, err, errLen)) {
    SessionClose(s);
    return nullptr;
  }
  return new SftpReader(s, handle, ActBegin("read", s->path, base::Str()));
}

bool FSSftp::Write(base::Str path, u64 size, u64, FSReader* source, const FSProgress* progress, char* err, int errLen) {
  TempArenaScope scope;
  SftpSession* s = SessionOpen(path, err, errLen);
  if (!s) return false;
  base::Str temp = str::JoinTemp(s->path, SftpRandomSuffixTemp(".mvx-part"), "");
  base::Str handle;
  if (!OpenFile(&s->proc, temp, kFxfWrite | kFxfCreat | kFxfTrunc | kFxfExcl, &handle, err, errLen)) {
    SessionClose(s);
    CacheForgetStoreOf(path);
    return false;
  }
  int act = ActBegin("write", temp, base::Str());
  u32 lastId = 1;
  u64 sent = 0;
  bool ok = SftpSendAll(s, handle, size, source, progress, &lastId, &sent, err, errLen);
  ActEnd(act, &s->proc, ok, ok ? base::Str() : base::Str(err), base::fmt("%s bytes", SftpGroupedTemp(sent)));
  char scratch[kSshErrLen];
  if (ok) {
    CloseFile(&s->proc, handle, lastId + 1);
    ok = SftpMoveIntoPlace(s, temp, err, errLen);
  }
  if (!ok) PathOp(&s->proc, kFxpRemove, temp, false, base::Str(), scratch, sizeof scratch);
  base::StrFree(handle);
  SessionClose(s);
  CacheForgetStoreOf(path);
  return ok;
}
