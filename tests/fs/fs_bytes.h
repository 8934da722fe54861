// Whole files through a file system's own reader and writer, for the tests of remote stores: the
// bytes of a path ("<message>" when it fails) and a write of a string.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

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
