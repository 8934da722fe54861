// What the SFTP tests share: a temp folder per test with a fake `ssh` first on PATH (the stand-in
// server of this program, openssh's sftp-server, or a script), the log of its starts, and a table
// of stores that the file system's store finder reads instead of the settings.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fs/dir_sizes_internal.h"
#include "fs/fs_stores.h"
#include "fs/sftp/fs_sftp.h"
#include "size_scans_settle.h"
#include "vorn/base/str.h"

inline base::Str S(const std::string& s) { return base::Str(s.data(), (int)s.size()); }
inline std::string Std(base::Str s) { return std::string(s.s ? s.s : "", (size_t)(s.len > 0 ? s.len : 0)); }

inline std::mutex gTestSftpMutex;
inline std::map<std::string, SftpStoreInfo> gTestSftpStores;  // views into strings of the tests' own
inline std::vector<std::string*> gTestSftpStrings;

inline bool TestSftpStoreFind(base::Str name, SftpStoreInfo* info) {
  std::lock_guard<std::mutex> g(gTestSftpMutex);
  auto it = gTestSftpStores.find(Std(name));
  if (it == gTestSftpStores.end()) return false;
  const SftpStoreInfo& s = it->second;
  *info = SftpStoreInfo{base::StrDupTemp(s.Name),   base::StrDupTemp(s.Host),     s.Port,
                        base::StrDupTemp(s.User),   base::StrDupTemp(s.Password), base::StrDupTemp(s.KeyFile),
                        base::StrDupTemp(s.KeyPass)};
  return true;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

inline std::string SelfExe() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}

inline int CountLines(const std::string& path) {
  std::string t = ReadAll(path);
  int n = 0;
  for (char c : t) n += c == '\n';
  return n;
}

class SftpEnv : public testing::Test {
 protected:
  std::string dir;     // the test's own folder
  std::string bin;     // holds the fake ssh
  std::string served;  // the stand-in's root: server paths "/x" are served + "/x"
  std::string calls;   // one line per start of the fake ssh
  std::string savedPath;

  void SetUp() override {
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two test runs on one machine (two build folders) out of each other's way.
    dir = testing::TempDir() + "sftp_" + std::to_string(getpid()) + "_" + t->test_suite_name() + "_" + t->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/bin");
    std::filesystem::create_directories(dir + "/served");
    bin = dir + "/bin";
    served = dir + "/served";
    calls = dir + "/ssh-calls";
    const char* p = getenv("PATH");
    savedPath = p ? p : "/usr/bin:/bin";
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    FsSetSftpStoreFind(TestSftpStoreFind);
    SftpListCacheForget("sftp://box/");
    SftpListCacheForget("sftp://other/");
    // Every case starts with no sizes known, so whether a listing queues a scan is its own.
    std::vector<std::string> roots;
    {
      DirSizesLock lock;
      for (SizeJob* job : gSizeJobs) {
        std::string root = Std(job->root);
        if (root.rfind("sftp://", 0) == 0) roots.push_back(root);
      }
    }
    for (const std::string& root : roots) DirSizesForget(S(root));
  }

  void TearDown() override {
    // A scan runs with an ssh session of its own: neither a count of ssh starts nor the next
    // case's PATH and served folder may meet an earlier listing's scan.
    EXPECT_TRUE(SizeScansSettle()) << "a folder-size scan outlived its case";
    setenv("PATH", savedPath.c_str(), 1);
    FsSetSftpStoreFind(nullptr);
    std::lock_guard<std::mutex> g(gTestSftpMutex);
    gTestSftpStores.clear();
    for (std::string* s : gTestSftpStrings) delete s;
    gTestSftpStrings.clear();
    std::filesystem::remove_all(dir);
  }

  static base::Str Keep(const std::string& s) {
    auto* k = new std::string(s);
    gTestSftpStrings.push_back(k);
    return S(*k);
  }

  void AddStore(const std::string& name, const std::string& host, int port, const std::string& user,
                const std::string& password, const std::string& key = "", const std::string& pass = "") {
    std::lock_guard<std::mutex> g(gTestSftpMutex);
    gTestSftpStores[name] =
        SftpStoreInfo{Keep(name), Keep(host), port, Keep(user), Keep(password), Keep(key), Keep(pass)};
  }

  // The fake ssh: records its arguments, then runs body (a shell fragment).
  void FakeSsh(const std::string& body) {
    std::string path = bin + "/ssh";
    WriteAll(path, "#!/bin/sh\necho \"$@\" >> '" + calls + "'\n" + body + "\n");
    chmod(path.c_str(), 0755);
  }

  // The stand-in server of this program on the served folder, with knobs.
  // (ssh's askpass variables are dropped: this program would take them for an askpass start.)
  std::string StandinCommand(const std::string& knobs = "") {
    return "unset FM_SSH_ASKPASS\nexec '" + SelfExe() + "' --sftp-standin '" + served + "' " + knobs;
  }
  void Standin(const std::string& knobs = "") { FakeSsh(StandinCommand(knobs)); }

  // openssh's own sftp-server with its flags, under a file size limit (in 512-byte blocks) when given.
  void SftpServer(const std::string& flags = "", int limitBlocks = 0) {
    // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of killing the server.
    std::string limit = limitBlocks > 0 ? "trap '' XFSZ\nulimit -f " + std::to_string(limitBlocks) + "\n" : "";
    FakeSsh(limit + "cd '" + served + "'\nexec /usr/lib/openssh/sftp-server -e " + flags);
  }

  int SshStarts() { return CountLines(calls); }
  std::string StandinPath(const std::string& rel) { return "sftp://box/" + rel; }
  // The store path of a file in the served folder.
  std::string StorePath(const std::string& rel) { return "sftp://box" + served + (rel.empty() ? "" : "/" + rel); }
};
