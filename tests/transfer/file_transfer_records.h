// Transfer records registered in a view without a thread, in the state a worker leaves them:
// the tick, the panel and the question read nothing else, so tests set exactly what a worker
// would have set and let the tick finish them.
#pragma once

#include <string>

#include "test_str.h"
#include "transfer/file_transfer.h"
#include "window/app_view.h"

// The worker's error count and first error, read under its lock as the panel reads them.
inline int RecordErrors(FileTransfer* t) {
  t->mu.Lock();
  int n = t->errorCount;
  t->mu.Unlock();
  return n;
}

inline std::string RecordFirstError(FileTransfer* t) {
  t->mu.Lock();
  std::string e = Text(t->firstError);
  t->mu.Unlock();
  return e;
}

// A running record of the kind at the end of the view's list, with the view's next id.
inline FileTransfer* RecordAdd(AppView* view, TransferKind kind) {
  FileTransfer* t = TransferNew(kind);
  t->id = ++view->lastTransferId;
  view->transfers.Append(t);
  return t;
}

inline void RecordItem(FileTransfer* t, const std::string& src, const std::string& dst, bool isDir,
                       bool exists = false) {
  TransferItem item{};
  item.src = base::StrDup(base::Str(src.data(), int(src.size())));
  if (!dst.empty()) item.dst = base::StrDup(base::Str(dst.data(), int(dst.size())));
  item.isDir = isDir;
  item.exists = exists;
  t->items.Append(item);
}

inline void RecordSource(FileTransfer* t, const std::string& path) {
  t->sources.Append(base::StrDup(base::Str(path.data(), int(path.size()))));
}

// Failures as TransferFail records them, each with the same text.
inline void RecordFailures(FileTransfer* t, int count, const char* error) {
  for (int i = 0; i < count; i++) TransferFail(t, base::Str(error));
}

inline void RecordSet(FileTransfer* t, void (*change)(FileTransfer* t)) {
  t->mu.Lock();
  change(t);
  t->mu.Unlock();
}

// The worker has returned.
inline void RecordDone(FileTransfer* t) {
  RecordSet(t, [](FileTransfer* r) {
    r->scanning = false;
    r->conflictWaiting = false;
    r->done = true;
  });
}

// Every record still in the view is marked done, so the view's destruction finds nothing running.
inline void RecordsDoneAll(AppView* view) {
  for (FileTransfer* t : view->transfers) RecordDone(t);
}
