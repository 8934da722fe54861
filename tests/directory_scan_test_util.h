// Helpers of the directory-scanner tests: a file of a given size, and a wait that takes every
// snapshot until the scanner has nothing left to do.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "file_list/directory_scan.h"

inline void WriteFileOfSize(const std::string& path, size_t n) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << path;
  std::string bytes(n, 'x');
  ASSERT_EQ(write(fd, bytes.data(), n), (ssize_t)n);
  close(fd);
}

// Hands every snapshot taken to took (which then owns its list) until the scanner is idle twice
// in a row: a listing finished between the two reads of one check shows up as a wake in the
// next. False when that did not happen within maxMs.
inline bool SettleScanner(DirectoryScanner* scanner, const std::function<void(FileList&, DirectoryScanSummary&)>& took,
                          int maxMs = 120000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
  int quiet = 0;
  while (quiet < 2 && std::chrono::steady_clock::now() < end) {
    FileList list{};
    DirectoryScanSummary summary{};
    if (DirectoryScannerTakeSnapshot(scanner, &list, &summary)) took(list, summary);
    quiet = DirectoryScannerBusy(scanner) ? 0 : quiet + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return quiet == 2;
}
