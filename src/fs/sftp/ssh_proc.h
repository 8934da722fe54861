// One ssh child in subsystem mode and the SFTP packets over its standard input and output: the
// child's start with its environment (secrets only there), non-blocking pipes with an answer
// deadline that counts silence, whole-packet reads, writes, and killing the child; the exact
// command line built from a store, the SFTP handshake, and how a failure becomes the text the
// user sees and a line of the activity log.
//
//   ConnectStore(store) -> SshArgsBuild -> SshProc::Start -> INIT/VERSION -> requests (sftp_proto.h)
//   every wait: SshProc::WaitMore (poll slice <= 200 ms, deadline = last byte + 15 s)
//   SshProc::Close: SIGKILL to the child's process group, reap, free
#pragma once

#include "fs/sftp/fs_sftp.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

constexpr int kSshAnswerTimeoutMs = 15000;
constexpr int kSshRequestLimit = 8 * 1024 * 1024;  // bytes one request may bring in
constexpr int kSftpPacketMax = 1024 * 1024;        // an SFTP packet's length, both directions
constexpr int kSshStderrKeep = 65536;
constexpr int kSshReadChunk = 8192;     // standard error, per wait
constexpr int kSshStdoutChunk = 65536;  // standard output, per wait: a whole pipe's worth
constexpr int kSshPollSliceMs = 200;
constexpr int kSshErrDrainMs = 5000;  // for an ssh that ended early to finish saying why
constexpr int kSshPipeBytes = 1 << 20;
constexpr int kSshErrLen = 512;
constexpr int kSshDefaultPort = 22;
constexpr int kSftpConnectTimeoutDisplay = 4;  // seconds, a folder shown in a file list
constexpr int kSftpConnectTimeout = 10;        // seconds, everything else

// Milliseconds of the monotonic clock (wall-clock seconds times 1000 when it cannot be read).
i64 SshNowMs();

// A clock the answer deadline of one session counts by instead of SshNowMs: a test drives it to
// reach a deadline (or stop just short of one) without waiting the real seconds out.
using SshClockFn = i64 (*)(void* ctx);

struct SshBytes {
  u8* p = nullptr;
  int len = 0;
  int cap = 0;
  int start = 0;  // the receive buffer's consumed front: bytes before it are moved out only when
                  // room is needed, not after every packet (a packet per move made big
                  // downloads quadratic in the bytes buffered)
};

struct SshProc {
  char err[kSshErrLen] = {};  // empty: no error so far
  SshBytes rx;                // stdout bytes no packet has consumed yet
  SshBytes stderrText;        // at most kSshStderrKeep bytes
  SshBytes last;              // payload of the packet Next returned last
  int requestBytes = 0;
  u64 received = 0;
  i64 startMs = 0;
  bool timedOut = false;
  int exitCode = -1;
  bool stdoutClosed = false, stderrClosed = false, exited = false;
  bool posixRename = false;
  bool writeWaiting = false;  // WriteAll waits for room in the pipe: the wait also ends when room comes
  i64 deadline = 0;
  // The clock the deadline counts by (AnswerNowMs); null: SshNowMs.
  SshClockFn answerClock = nullptr;
  void* answerClockCtx = nullptr;
  int pid = -1;
  int in = -1, out = -1, errFd = -1;

  i64 AnswerNowMs() { return answerClock ? answerClock(answerClockCtx) : SshNowMs(); }
  bool Start(base::Vec<base::Str>& args, base::Str password, base::Str keyPass);
  bool WaitMore();
  bool WriteAll(const void* bytes, int len);
  bool Next(u8* type, const u8** payload, int* len);
  bool Acc(const void* bytes, int len);
  void AppendErr(const void* bytes, int len);
  bool Side(const void* bytes, int len);
  void Consume(int count);
  void PollExit();
  // Reads the error stream until ssh closes it, for at most ms.
  void ReadErrUntilClosed(int ms);
  void Close();
  // Before each request: a new deadline and a new receive budget.
  void BeginRequest();
};

// An outgoing payload under construction; never above kSftpPacketMax bytes.
struct Pkt {
  u8* p = nullptr;
  int len = 0;
  int cap = 0;
  ~Pkt();
  bool U8(u8 v);
  bool U32(u32 v);
  bool U64(u64 v);
  bool AddStr(base::Str s);
  // Room for n bytes in all, so that a large payload is not grown by doubling.
  bool Reserve(int n);
};

bool Send(SshProc* proc, u8 type, const Pkt* pkt);

// A reader over a received payload; every read refuses bytes that are not there.
struct PktReader {
  const u8* p;
  int len;
  int pos;
};
bool RdU32(PktReader* r, u32* v);
bool RdU64(PktReader* r, u64* v);
bool RdStr(PktReader* r, base::Str* s);

// The argument list ssh runs with for a store (heap strings; SshArgsFree frees them).
void SshArgsBuild(const SftpStoreInfo& store, int connectTimeoutSec, base::Vec<base::Str>* args);
void SshArgsFree(base::Vec<base::Str>* args);
void AddOptEq(base::Vec<base::Str>* args, base::Str name, base::Str value);

// Validates, starts ssh with the store's command line and completes the SFTP handshake; on
// failure the user's text is in err and proc may be closed by the caller.
bool ConnectStore(const SftpStoreInfo& store, SshProc* proc, base::Vec<base::Str>* args, char* err, int errLen,
                  int connectTimeoutSec);

// The running executable's path (heap), empty when it cannot be told; a malloc'ed C copy.
base::Str ExePathDup();
char* ZDup(base::Str s);

// The user's text for a failed operation: ssh's last non-blank line of standard error, else the
// record's own error, else fallback.
void UseErr(SshProc* proc, char* err, int errLen, base::Str fallback);

// Activity records of the SFTP area; ActEnd without ok also writes the diagnostic log line.
int ActBegin(base::Str op, base::Str path, base::Str path2);
void ActEnd(int id, SshProc* proc, bool ok, base::Str errText, base::Str result);

// A count with "," between groups of three digits (temp arena).
base::Str SftpGroupedTemp(u64 n);
