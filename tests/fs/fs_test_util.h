// Helpers of the file-system tests: a temporary folder removed at the end, and small file
// makers. Expected values in the tests come from what these helpers wrote.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "vorn/base/str.h"

struct TestDir {
  std::string path;
  TestDir() {
    const char* t = getenv("TMPDIR");
    std::string tmpl = std::string(t && t[0] ? t : "/tmp") + "/mvx-fs-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    if (made) path = made;
  }
  ~TestDir() {
    std::error_code ec;
    // Folders made read-only by a test must be writable again to be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

inline base::Str S(const std::string& s) { return base::Str(s.data(), (int)s.size()); }

inline bool WriteText(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
  close(fd);
  return ok;
}

inline std::string ReadText(const std::string& path) {
  std::string out;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<missing>";
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
  close(fd);
  return out;
}

inline std::string StrOf(base::Str s) { return s.s ? std::string(s.s, (size_t)s.len) : std::string(); }
