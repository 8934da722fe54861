// SFTP version 3 requests and replies over one SshProc past its handshake: single requests carry
// id 1; the pipelined flows (a listing's READDIRs, a reader's READs, a writer's WRITEs) number
// theirs from 2 and end with a CLOSE of the next id. Every reply is read through length checks
// against the bytes present, so a server that breaks the protocol gets a clear error, never a
// read past its payload.
#pragma once

#include "fs/sftp/ssh_proc.h"

// The error of a request that found no working connection, for the requests here and the transfers.
inline constexpr char kSftpNoConnection[] = "Could not connect.";

enum SftpType : u8 {
  kFxpInit = 1,
  kFxpVersion = 2,
  kFxpOpen = 3,
  kFxpClose = 4,
  kFxpRead = 5,
  kFxpWrite = 6,
  kFxpOpendir = 11,
  kFxpReaddir = 12,
  kFxpRemove = 13,
  kFxpMkdir = 14,
  kFxpRmdir = 15,
  kFxpRename = 18,
  kFxpStatus = 101,
  kFxpHandle = 102,
  kFxpData = 103,
  kFxpName = 104,
  kFxpExtended = 200,
};

constexpr u32 kFxOk = 0;
constexpr u32 kFxEof = 1;
constexpr u32 kFxNoSuchFile = 2;
constexpr u32 kFxfRead = 1;
constexpr u32 kFxfWrite = 2;
constexpr u32 kFxfCreat = 8;
constexpr u32 kFxfTrunc = 16;
constexpr u32 kFxfExcl = 32;
constexpr int kSftpMaxEntries = 100000;
constexpr int kSftpReaddirInFlight = 16;

struct SftpItem {
  base::Str name;  // heap
  u64 size;        // 0 for folders
  u64 time;        // file time, 0 when the server sent none
  bool isDir;
};

void SftpItemsFree(base::Vec<SftpItem>* items);

// Whether a STATUS payload is well formed and carries the expected id.
bool StatusMessage(const u8* payload, int len, int expectedId, u32* code, base::Str* message);
// Sends one request (id 1) and expects a STATUS with id 1.
bool StatusOp(SshProc* proc, u8 type, const Pkt* payload, base::Str failure, char* err, int errLen);
// The STATUS answering one WRITE (its id is not checked).
bool WriteAnswer(SshProc* proc, char* err, int errLen);
bool OpenFile(SshProc* proc, base::Str path, u32 pflags, base::Str* handle, char* err, int errLen);
void CloseFile(SshProc* proc, base::Str handle, u32 id);
// MKDIR, RMDIR or REMOVE of path through StatusOp.
bool PathOp(SshProc* proc, u8 type, base::Str path, bool withAttrs, base::Str failure, char* err, int errLen);
bool RenameRemote(SshProc* proc, base::Str from, base::Str to, char* err, int errLen);
// OpenSSH's posix-rename: replaces an existing target; only sent when the server announced it.
bool PosixRename(SshProc* proc, base::Str from, base::Str to, char* err, int errLen);
// Lists a folder with 16 READDIRs in flight, appending to items; names left out as no file could
// have them here (other than "." and "..") are counted in *leftOut when it is given.
bool ReadNames(SshProc* proc, base::Str path, base::Vec<SftpItem>* items, char* err, int errLen,
               int* leftOut = nullptr);
// Reads one NAME reply; false when malformed (entries read before the fault stay).
bool ParseName(const u8* payload, int len, int expectedId, base::Vec<SftpItem>* items, int* leftOut = nullptr);
