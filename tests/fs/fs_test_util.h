// Helpers of the file-system tests: small file makers and checks run as an unprivileged user
// (the temporary folder and the memory file system mounted for one test are in test_files.h).
// Expected values in the tests come from what these helpers wrote.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fs/local/statx_ring.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/str.h"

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

// Runs check in a child process that, when this one is root, first becomes the unprivileged
// user "nobody" (65534), so that permission bits hold; the child's exit code (0 for success),
// or -1 when the child could not be made or did not exit.
inline int RunUnprivileged(const std::function<int()>& check) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(check());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Folders d0, d1, ... in dir, each holding files f0, f1, ... with content(folder, file) in them;
// their paths, or none when one could not be made.
inline std::vector<std::string> MakeNumberedFolders(const std::string& dir, int folders, int files,
                                                    const std::function<std::string(int, int)>& content) {
  std::vector<std::string> made;
  for (int d = 0; d < folders; d++) {
    made.push_back(dir + "/d" + std::to_string(d));
    if (mkdir(made.back().c_str(), 0755) != 0) return {};
    for (int i = 0; i < files; i++) {
      if (!WriteText(made.back() + "/f" + std::to_string(i), content(d, i))) return {};
    }
  }
  return made;
}

inline int CountEntries(const std::string& path) {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(path, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    n++;
  }
  return n;
}

// n bytes of a pattern that does not repeat at any power-of-two period, so a chunk copied to the
// wrong place shows.
inline std::string PatternBytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++) s[i] = (char)((i * 13 + i / 509) & 0xff);
  return s;
}

// The permission bits of the file a copy writes its bytes into before they have their name, as
// first seen by a progress callback (NotePartMode, with a PartMode as its context): the named
// temporary part file, or else an unnamed file of the part's folder that this process holds open
// (the kernel names those "<folder>/#<inode> (deleted)"); 0 when never seen.
struct PartMode {
  std::string part;
  mode_t seen = 0;
};

// The mode of an unnamed file of folder open in this process; 0 when there is none.
inline mode_t UnnamedFileMode(const std::string& folder) {
  std::error_code ec;
  std::string prefix = std::filesystem::canonical(folder, ec).string() + "/#";
  if (ec) return 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string link = std::filesystem::read_symlink(it->path(), ec).string();
    if (ec) {
      ec.clear();
      continue;
    }
    struct stat st;
    if (link.rfind(prefix, 0) == 0 && link.ends_with(" (deleted)") && stat(it->path().c_str(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
      return st.st_mode & 07777;
    }
  }
  return 0;
}

inline bool NotePartMode(u64, void* ctx) {
  auto* w = (PartMode*)ctx;
  struct stat st;
  // The sticky bit marks a named part file as one being written (no permission): left out.
  if (w->seen == 0 && stat(w->part.c_str(), &st) == 0) w->seen = st.st_mode & 07777 & ~S_ISVTX;
  if (w->seen == 0) w->seen = UnnamedFileMode(std::filesystem::path(w->part).parent_path().string());
  return true;
}

// Whether this system gives a statx ring at all (a container's filter or setting may forbid it):
// where it does not, listings must still come out the same, through the calls.
inline bool StatxRingGiven() {
  int err = 0;
  StatxRing* ring = StatxRingNew(8, &err);
  StatxRingFree(ring);
  return ring != nullptr;
}

// The system's own statx, put in place as a test's look-up call (which keeps listings off rings).
inline int PassThroughStat(int dirFd, const char* name, int flags, unsigned mask, struct statx* out) {
  return statx(dirFd, name, flags, mask, out);
}
