// Helpers shared by the shell service tests: texts in and out of base::Str, temporary folders,
// whole files, and the external checkers they run.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "vorn/base/log.h"
#include "vorn/base/str.h"

namespace shell_test {

// The text of a heap Str, which is freed; a variable is left empty for its next use.
inline std::string Take(base::Str&& s) {
  std::string r(s.s ? s.s : "", (size_t)s.len);
  base::StrFree(s);
  return r;
}
inline std::string Take(base::Str& s) {
  std::string r = Take(static_cast<base::Str&&>(s));
  s = base::Str();
  return r;
}
// The inode number of the file at path, 0 when it cannot be read: whether a file was replaced.
inline ino_t Inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
// Runs body on a thread of its own and waits for it: the thread's default policy, call-scope
// stack and generation counters start fresh there.
template <typename F>
void OnFreshThread(F body) {
  std::thread t(body);
  t.join();
}

inline std::vector<std::string>* gLogLines = nullptr;
inline void CollectLogLine(base::Str line) {
  if (gLogLines) gLogLines->push_back(std::string(line.s, (size_t)line.len));
}

// Collects the log's lines while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  base::LogSink previous;
  LogCapture() {
    gLogLines = &lines;
    previous = base::LogSetSink(CollectLogLine);
  }
  ~LogCapture() {
    base::LogSetSink(previous);
    gLogLines = nullptr;
  }
};

inline base::Str S(const std::string& s) { return base::Str(s.data(), (int)s.size()); }
inline std::string Str(base::Str s) { return std::string(s.s ? s.s : "", (size_t)s.len); }

struct TempDir {
  char path[4096];
  TempDir() {
    snprintf(path, sizeof path, "%s/shell_services_XXXXXX", TestTempRoot().c_str());
    EXPECT_NE(mkdtemp(path), nullptr);
  }
  ~TempDir() { (void)system((std::string("rm -rf '") + path + "'").c_str()); }
  std::string operator/(const char* name) const { return std::string(path) + "/" + name; }
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

// The whole file, or "<missing>" when it cannot be opened.
inline std::string ReadFile(const std::string& path) {
  std::string out;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  fclose(f);
  return out;
}

inline bool HaveTool(const char* name) {
  return system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command line, returning its standard output and error; *status is pclose's result.
inline std::string RunTool(const std::string& command, int* status) {
  std::string out;
  *status = -1;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  *status = pclose(p);
  return out;
}

}  // namespace shell_test
