// Remote stores seen through a file system's own interface, for their tests: the bytes of a path
// ("<message>" when it fails), a write of a string, a listing as text and a drive key as text.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/str_util.h"
#include "fs/file_system.h"
#include "test_str.h"

inline std::string FsReadWhole(FileSystem* fs, const std::string& path) {
  char err[256] = "";
  FSReader* r = fs->OpenRead(S(path), err, sizeof err);
  if (!r) return "<" + std::string(err) + ">";
  std::string out;
  char buf[4096];
  int n;
  while ((n = r->Read(buf, sizeof buf, err, sizeof err)) > 0) out.append(buf, (size_t)n);
  delete r;
  return n < 0 ? "<" + std::string(err) + ">" : out;
}

inline bool FsWriteText(FileSystem* fs, const std::string& path, const std::string& text, std::string* err = nullptr) {
  struct TextSource : FSReader {
    std::string data;
    size_t at = 0;
    int Read(void* dst, int len, char*, int) override {
      size_t n = std::min((size_t)len, data.size() - at);
      memcpy(dst, data.data() + at, n);
      at += n;
      return (int)n;
    }
  } source;
  source.data = text;
  char buf[512] = "";
  bool ok = fs->Write(S(path), text.size(), 0, &source, nullptr, buf, sizeof buf);
  if (err) *err = buf;
  return ok;
}

// "name/" for folders, "name=size" for files, without ".."; the listing's error text in *error.
inline std::vector<std::string> FsListText(FileSystem* fs, const std::string& path, std::string* error,
                                           FSListPurpose purpose = FSListForOperation) {
  u32 listing = fs->ListDir(S(path), purpose);
  *error = Text(fs->Error(listing));
  std::vector<std::string> out;
  for (int i = 0; i < fs->ChildCount(listing); i++) {
    u32 e = fs->ChildAt(listing, i);
    std::string name = Text(fs->Name(e));
    if (name != "..") out.push_back(name + (fs->IsDir(e) ? "/" : "=" + std::to_string(fs->Size(e))));
  }
  return out;
}

// A drive key as text; the key itself is the caller's to free.
inline std::string FsDriveKeyText(FileSystem* fs, base::Str path) {
  base::Str key = fs->DriveKey(path);
  std::string out = Text(key);
  str::Free(key);
  return out;
}
