#pragma once
// Where paint tests write the images they paint: a "paint_artifacts" folder beside the test
// program, made on first use, so a person can look at what a test saw.

#include <unistd.h>

#include <sys/stat.h>
#include <string>

namespace vorn {

inline std::string ArtefactPath(const char* name) {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string dir = n > 0 ? std::string(path, size_t(n)) : std::string(".");
  dir = dir.substr(0, dir.rfind('/')) + "/paint_artifacts";
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

}  // namespace vorn
