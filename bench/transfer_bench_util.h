// One run of the transfer worker for the copy benchmarks, on the calling thread.
#pragma once

#include <cstdio>
#include <string>

#include "transfer/file_transfer.h"
#include "vorn/base/str.h"

// Copies (or moves) one source into a folder; false, with the first failure printed, when any
// item failed.
inline bool BenchTransferRun(bool move, const std::string& source, const std::string& destFolder) {
  FileTransfer* t = TransferNew(move ? TransferKindMove : TransferKindCopy);
  t->sources.Append(base::StrDup(base::Str(source.c_str())));
  t->dest = base::StrDup(base::Str(destFolder.c_str()));
  TransferCopyOrMove(t);
  bool ok = t->errorCount == 0;
  if (!ok) fprintf(stderr, "  %d failures; first: %.*s\n", t->errorCount, t->firstError.len, t->firstError.s);
  TransferFree(t);
  return ok;
}
