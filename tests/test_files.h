// Small file helpers shared by tests that work on disk: a temporary folder removed at the end,
// a memory file system mounted for one test, and what the program wrote there.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The whole file as bytes, or "<missing>" when it cannot be opened, so an absent file shows
// up plainly in an expectation's failure message.
inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "<missing>";
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// True when something (a link included, not followed) is at path.
inline bool PathExists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Where tests make their temporary files and folders: $TMPDIR, else /tmp. ./test gives its run a
// fresh one of its own and fails when a test leaves anything in it, so a test never names /tmp.
inline std::string TestTempRoot() {
  const char* t = getenv("TMPDIR");
  return t && t[0] ? t : "/tmp";
}

// Removes a test's folder with everything in it, without a shell or any program: a test may have
// changed PATH, and folders it made read-only are made writable again first.
inline void RemoveTestTree(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
  }
  std::filesystem::remove_all(path, ec);
}

// A fresh folder under TestTempRoot(), removed with everything in it at the end.
struct TestDir {
  std::string path;
  TestDir() {
    std::string tmpl = TestTempRoot() + "/mvx-test-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    if (made) path = made;
  }
  ~TestDir() { RemoveTestTree(path); }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A memory file system of the given size ("5m") mounted at path (made here) for the test's
// length; mounted is false where this process may not mount (not root, or no right to). It is
// let go lazily: a descriptor still open on it cannot keep it mounted, nor the folder that holds
// it from being removed.
struct TestMount {
  std::string path;
  bool mounted = false;
  TestMount(const std::string& where, const std::string& size) : path(where) {
    mkdir(path.c_str(), 0755);
    mounted = geteuid() == 0 && mount("mvx-test", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~TestMount() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};
