// Small file helpers shared by tests that check what the program wrote to disk.
#pragma once

#include <sys/stat.h>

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
