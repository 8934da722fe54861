// A copy run on a worker thread the way the window runs a transfer, for the tests that read its
// progress or cancel it meanwhile.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "transfer/file_transfer.h"
#include "vorn/base/str.h"

// Copies `source` into the folder `out` (made first); `finished` turns true when the worker has
// returned. Joined and freed when it goes out of scope.
struct TransferThreadRun {
  FileTransfer* t;
  std::atomic<bool> finished{false};
  std::thread worker;

  TransferThreadRun(const std::string& source, const std::string& out) : t(TransferNew(TransferKindCopy)) {
    std::filesystem::create_directories(out);
    t->sources.Append(base::StrDup(base::Str(source.c_str())));
    t->dest = base::StrDup(base::Str(out.c_str()));
    worker = std::thread([this] {
      TransferCopyOrMove(t);
      finished = true;
    });
  }
  TransferThreadRun(const TransferThreadRun&) = delete;
  TransferThreadRun& operator=(const TransferThreadRun&) = delete;
  ~TransferThreadRun() {
    if (worker.joinable()) worker.join();
    TransferFree(t);
  }
};
