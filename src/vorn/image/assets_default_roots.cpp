// The default asset roots, registered once when an application is made: the assets folder of the
// working folder and of the executable's folder, then the folders met walking up to six levels
// from each (an application's own assets, its example's assets, the component examples). Only
// folders that exist are kept, earlier candidates win, and at most 12 roots are registered.

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "vorn/base/platform.h"
#include "vorn/image/assets.h"

namespace vorn {

namespace {

constexpr int kDefaultRootLevels = 6;
constexpr int kRootBuf = kAssetsPathMax + 1;

// base + "/" + rel (rel alone for an empty base), registered when it exists.
void AssetsAddUnder(const char* base, const char* rel) {
  char path[2 * kRootBuf];
  int n = base[0] ? std::snprintf(path, sizeof path, "%s/%s", base, rel) : std::snprintf(path, sizeof path, "%s", rel);
  if (n >= 0 && n <= kAssetsPathMax) AddRootRaw(path);
}

bool AssetsIsSep(char c) { return c == '/' || c == '\\'; }

// Drops trailing separators, the last component, then the separators before it.
void AssetsParentOf(char* d) {
  int n = int(std::strlen(d));
  while (n > 0 && AssetsIsSep(d[n - 1])) n--;
  while (n > 0 && !AssetsIsSep(d[n - 1])) n--;
  while (n > 0 && AssetsIsSep(d[n - 1])) n--;
  d[n] = 0;
}

void AssetsWorkingFolder(char* out) {
  if (!getcwd(out, kRootBuf)) out[0] = 0;
}

void AssetsExecutableFolder(char* out) {
  out[0] = 0;
  if (!base::PlatGetExePath(out, kRootBuf)) {
    out[0] = 0;
    return;
  }
  int n = int(std::strlen(out));
  while (n > 0 && !AssetsIsSep(out[n - 1])) n--;
  while (n > 0 && AssetsIsSep(out[n - 1])) n--;
  out[n] = 0;
}

void AssetsWalkUp(const char* start, const char* assets, const char* example, const char* componentExample) {
  char d[kRootBuf];
  std::snprintf(d, sizeof d, "%s", start);
  for (int level = 0; level < kDefaultRootLevels && d[0]; level++) {
    AssetsAddUnder(d, assets);
    if (example[0]) AssetsAddUnder(d, example), AssetsAddUnder(d, componentExample);
    AssetsAddUnder(d, ".work/vorn-component");
    char before[kRootBuf];
    std::memcpy(before, d, sizeof d);
    AssetsParentOf(d);
    if (std::strcmp(before, d) == 0) break;
  }
}

}  // namespace

void AssetsAddDefaultRoots(base::Str appName) {
  char name[kRootBuf];
  base::StrCopyCapped(name, sizeof name, appName);
  char assets[2 * kRootBuf], example[3 * kRootBuf] = "", componentExample[3 * kRootBuf] = "";
  if (name[0]) std::snprintf(assets, sizeof assets, "assets/%s", name);
  else std::snprintf(assets, sizeof assets, "assets");
  if (name[0]) {
    std::snprintf(example, sizeof example, "examples/%s/assets", name);
    std::snprintf(componentExample, sizeof componentExample, ".work/vorn-component/examples/%s/assets", name);
  }
  char work[kRootBuf], exe[kRootBuf];
  AssetsWorkingFolder(work);
  AssetsExecutableFolder(exe);
  AssetsAddUnder(work, assets);
  AssetsAddUnder(exe, assets);
  AssetsWalkUp(work, assets, example, componentExample);
  AssetsWalkUp(exe, assets, example, componentExample);
}

}  // namespace vorn
