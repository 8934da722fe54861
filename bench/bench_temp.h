// The scratch folder of one benchmark run: a folder of its own under TMPDIR (else /tmp, or
// /dev/shm for a run that measures the processor rather than the disk), removed whole when the
// run ends, so that two runs side by side never share files or leave any behind.
#pragma once

#include <linux/magic.h>
#include <stdlib.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

inline bool BenchIsTmpfs(const std::string& dir) {
  struct statfs fs;
  return statfs(dir.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

// Where scratch folders go: TMPDIR when set, else /tmp. A run that asks for memory gets the
// first writable tmpfs of TMPDIR, /dev/shm and XDG_RUNTIME_DIR, and the disk one when none is.
inline std::string BenchTempRoot(bool memory = false) {
  const char* t = getenv("TMPDIR");
  std::string tmp = t && t[0] ? t : "/tmp";
  if (!memory) return tmp;
  const char* x = getenv("XDG_RUNTIME_DIR");
  for (std::string b : {tmp, std::string("/dev/shm"), std::string(x && x[0] ? x : "")}) {
    if (!b.empty() && BenchIsTmpfs(b) && access(b.c_str(), W_OK) == 0) return b;
  }
  return tmp;
}

// A new empty folder named after the benchmark; "" when none could be made.
inline std::string BenchMakeTempDir(const char* name, bool memory = false) {
  std::string tmpl = BenchTempRoot(memory) + "/mvx-" + name + "-XXXXXX";
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

// Removes a scratch folder and everything in it (errors are ignored: a run's figures stand).
inline void BenchRemoveTree(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

// A scratch folder that lives as long as the value; path is "" when it could not be made.
struct BenchTempDir {
  std::string path;
  explicit BenchTempDir(const char* name, bool memory = false) : path(BenchMakeTempDir(name, memory)) {}
  ~BenchTempDir() { BenchRemoveTree(path); }
  BenchTempDir(const BenchTempDir&) = delete;
  BenchTempDir& operator=(const BenchTempDir&) = delete;
  bool ok() const { return !path.empty(); }
};

// The folder of this run under the disk or the memory root, made at first use and removed when
// the program ends; the fixed names a benchmark uses go inside it.
inline const std::string& BenchRunDir(bool memory = false) {
  static BenchTempDir disk("bench"), shm("bench", true);
  return memory ? shm.path : disk.path;
}
