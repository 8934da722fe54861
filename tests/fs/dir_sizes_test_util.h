// Helpers of the folder-size tests: a scan function the test controls (it records the roots it
// is called with, fills the accumulator with the files the test gave, can be held inside the
// scan until the test lets it go, and answers what the test chose), and waits for a job to leave
// the queue. Jobs live for the whole process, so every test uses roots of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fs/dir_sizes.h"
#include "test_str.h"

struct ScanGate {
  std::mutex m;
  std::condition_variable cv;
  bool open = true;
  int answer = 0;
  std::vector<std::string> roots;                  // one per call, in call order
  std::vector<std::pair<std::string, u64>> files;  // added to every scan's accumulator
  std::vector<std::string> folders;                // recorded as folder entries
  int inside = 0;                                  // calls that entered and have not returned
  void (*onEnter)(base::Str root) = nullptr;       // called first, outside the lock
};

inline ScanGate& Gate() {
  static ScanGate gate;
  return gate;
}

// Resets the gate for a new test: open, answer 0, nothing recorded.
inline void GateReset() {
  ScanGate& g = Gate();
  std::lock_guard<std::mutex> lock(g.m);
  g.open = true;
  g.answer = 0;
  g.roots.clear();
  g.files.clear();
  g.folders.clear();
  g.onEnter = nullptr;
}

inline void GateSetOpen(bool open) {
  ScanGate& g = Gate();
  {
    std::lock_guard<std::mutex> lock(g.m);
    g.open = open;
  }
  g.cv.notify_all();
}

inline int GateScan(base::Str root, DirSizeAcc* acc, base::Str) {
  ScanGate& g = Gate();
  if (g.onEnter) g.onEnter(root);
  std::unique_lock<std::mutex> lock(g.m);
  g.roots.push_back(Std(root));
  g.inside++;
  g.cv.notify_all();
  g.cv.wait(lock, [&] { return g.open; });
  for (const std::string& f : g.folders) DirSizeAddDir(acc, S(f), 0);
  for (const auto& [path, size] : g.files) DirSizeAdd(acc, S(path), size, 0);
  g.inside--;
  return g.answer;
}

// Waits (at most 20 s) until a call of GateScan is inside; false when none came.
inline bool GateWaitInside() {
  ScanGate& g = Gate();
  std::unique_lock<std::mutex> lock(g.m);
  return g.cv.wait_for(lock, std::chrono::seconds(20), [&] { return g.inside > 0; });
}

inline int JobState(const std::string& root) {
  DirSizesLock lock;
  SizeJob* job = SizeJobOf(S(root));
  return job ? job->state : -1;
}

// Waits (at most 20 s) until the job of root is neither queued nor running; its state then
// (-1 when there is no job).
inline int WaitJobSettled(const std::string& root) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int state = JobState(root);
  while ((state == SizeJobQueued || state == SizeJobRunning) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    state = JobState(root);
  }
  return state;
}

// An accumulator holding the given folder entries (path, time), then the given files (path,
// size), finished.
inline DirSizeAcc* AccOf(const std::vector<std::pair<std::string, u64>>& files,
                         const std::vector<std::pair<std::string, u64>>& folders = {}) {
  DirSizeAcc* acc = DirSizeAccNew();
  for (const auto& [path, time] : folders) DirSizeAddDir(acc, S(path), time);
  for (const auto& [path, size] : files) DirSizeAdd(acc, S(path), size, 0);
  DirSizeAccFinish(acc);
  return acc;
}

// The children DirSizesList reports, one "name size d|f" text per call.
inline void CollectChild(base::Str name, u64 size, u64 modTime, bool isDir, void* ctx) {
  auto* out = (std::vector<std::string>*)ctx;
  out->push_back(Std(name) + " " + std::to_string(size) + (isDir ? " d" : " f"));
}

// Folder totals by path (records of one path added up).
inline std::map<std::string, u64> Totals(const DirSizeAcc* acc) {
  std::map<std::string, u64> out;
  for (const FolderTotal& f : acc->folders) out[Std(f.path)] += f.size;
  return out;
}
