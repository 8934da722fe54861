// Helpers of the archive tests: a data folder for the index files, a shell runner for the
// fixture tools, and a walker that reads a listing into a map of name -> (size, isDir).
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>

#include "fs/archive/archive_index.h"
#include "fs/archive/fs_archive.h"
#include "fs/data_root.h"
#include "fs_test_util.h"

// Points the file systems' data root (and so the download cache) at a temporary folder and
// empties the memory cache, so no test sees another's indexes.
struct ArchiveTestEnv {
  TestDir dir;
  std::string data;
  ArchiveTestEnv() {
    data = dir / "data";
    FsSetDataRoot(S(data));
    ArchiveForgetCached();
  }
  ~ArchiveTestEnv() {
    ArchiveForgetCached();
    FsSetDataRoot(base::Str());
  }
  std::string operator/(const std::string& name) const { return dir / name; }
};

// Runs a shell command line; true when it exits with 0.
inline bool Sh(const std::string& cmd) { return system(("{ " + cmd + "; } >/dev/null 2>&1").c_str()) == 0; }

// Standard output of a command, or "<failed>".
inline std::string ShOut(const std::string& cmd) {
  FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) return "<failed>";
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  return pclose(p) == 0 ? out : "<failed>";
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The root of an archive's file system: "archive://<file>!".
inline std::string ArchiveRoot(const std::string& file) { return "archive://" + file + "!"; }

// Where the index of the archive as it is now (size and time) is saved; "" when it is not there.
inline std::string IndexFileOf(const std::string& archivePath) {
  struct stat st;
  if (stat(archivePath.c_str(), &st) != 0) return "";
  u64 ns = (u64)st.st_mtim.tv_sec * 1000000000ull + (u64)st.st_mtim.tv_nsec;
  base::Str p = ArchiveIndexFilePathDup(S(archivePath), (u64)st.st_size, ns);
  std::string out = Text(p);
  base::StrFree(p);
  return out;
}

struct ListedChild {
  u64 size;
  bool isDir;
  u64 time;
  bool operator==(const ListedChild& o) const { return size == o.size && isDir == o.isDir; }
};

// The children of a listing (".." left out); "<error>" -> the message when it failed.
inline std::map<std::string, ListedChild> ListChildren(FileSystem* fs, const std::string& path) {
  std::map<std::string, ListedChild> out;
  u32 l = fs->ListDir(S(path), FSListForDisplay);
  base::Str e = fs->Error(l);
  if (e.len > 0) {
    out["<error: " + Text(e) + ">"] = ListedChild{0, false, 0};
    return out;
  }
  for (int i = 0; i < fs->ChildCount(l); i++) {
    u32 c = fs->ChildAt(l, i);
    std::string name = Text(fs->Name(c));
    if (i == 0) {
      if (name != ".." || !fs->IsDir(c)) out["<no leading ..>"] = ListedChild{0, false, 0};
      continue;
    }
    out[name] = ListedChild{fs->Size(c), fs->IsDir(c), fs->ModTime(c)};
  }
  return out;
}

// Everything an archive reader yields for a member, or "<error: message>".
inline std::string ReadMember(FileSystem* fs, const std::string& path) {
  char err[256] = {};
  FSReader* r = fs->OpenRead(S(path), err, sizeof err);
  if (!r) return std::string("<error: ") + err + ">";
  std::string out;
  char buf[7000];  // an odd size, so chunks do not line up with the library's blocks
  for (;;) {
    int n = r->Read(buf, sizeof buf, err, sizeof err);
    if (n < 0) {
      out = std::string("<error: ") + err + ">";
      break;
    }
    if (n == 0) break;
    out.append(buf, (size_t)n);
  }
  delete r;
  return out;
}
