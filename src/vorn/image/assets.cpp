// The asset tables (up to 12 roots, up to 12 sources) and every lookup through them. Nothing is
// cached: each call searches again, so a file added or removed under a root is seen at once.
// Files are opened without blocking and read only when they are regular files of at most 8 MiB.

#include "vorn/image/assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/platform.h"
#include "vorn/image/asset_icons.h"

namespace vorn {

namespace {

struct AssetSource {
  int id = 0;
  void* context = nullptr;
  AssetLoadFn load = nullptr;
  AssetExistsFn exists = nullptr;
};

char gRoots[kAssetsMaxRoots][kAssetsPathMax + 1];
int gRootN = 0;
AssetSource gSources[kAssetsMaxSources];
int gSourceN = 0;
int gNextSource = 1;

// A relative asset path, cut to 1023 bytes, with '/' for every backslash.
struct AssetPath {
  char s[kAssetsPathMax + 1];
  int len = 0;
  base::Str Str() const { return base::Str(s, len); }
};

bool AssetPathHasDotDot(const AssetPath& p) {
  for (int i = 0; i < p.len;) {
    int end = i;
    while (end < p.len && p.s[end] != '/') end++;
    if (end - i == 2 && p.s[i] == '.' && p.s[i + 1] == '.') return true;
    i = end + 1;
  }
  return false;
}

// False for an empty path and for one that could leave the roots.
bool NormalizeAssetPath(base::Str path, AssetPath* out) {
  if (!path.s || path.len <= 0) return false;
  out->len = path.len < kAssetsPathMax ? path.len : kAssetsPathMax;
  for (int i = 0; i < out->len; i++) out->s[i] = path.s[i] == '\\' ? '/' : path.s[i];
  out->s[out->len] = 0;
  return out->s[0] != '/' && !AssetPathHasDotDot(*out);
}

// root + "/" + path (the path alone for an empty root); false when it does not fit.
bool AssetCandidate(const char* root, const AssetPath& path, char* out, int size) {
  int rootLen = int(std::strlen(root));
  int need = rootLen + (rootLen > 0 ? 1 : 0) + path.len + 1;
  if (need > size) return false;
  std::memcpy(out, root, size_t(rootLen));
  int at = rootLen;
  if (rootLen > 0) out[at++] = '/';
  std::memcpy(out + at, path.s, size_t(path.len) + 1);
  return true;
}

constexpr int kCandidateMax = 2 * (kAssetsPathMax + 1);

bool AssetStatIs(const char* path, mode_t type) {
  struct stat st;
  return stat(path, &st) == 0 && (st.st_mode & S_IFMT) == type;
}

// Reads the whole regular file into out (emptied first); false, with out empty after a short
// read, for a missing, special or oversized file.
bool ReadAssetFile(const char* path, base::Vec<u8>* out) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kAssetsMaxFileBytes;
  if (ok) {
    out->Free();
    int size = int(st.st_size);
    u8* at = size > 0 ? out->AppendBlanks(size) : nullptr;
    ok = size == 0 || at;
    for (int done = 0; ok && done < size;) {
      ssize_t n = read(fd, at + done, size_t(size - done));
      if (n <= 0) ok = false;
      else done += int(n);
    }
    if (!ok) out->Free();
  }
  close(fd);
  return ok;
}

}  // namespace

// --- Registration ---

int AssetsAddSource(void* context, AssetLoadFn load, AssetExistsFn exists) {
  if (!context || !load || gSourceN >= kAssetsMaxSources) return 0;
  gSources[gSourceN++] = AssetSource{gNextSource, context, load, exists};
  return gNextSource++;
}

void AssetsRemoveSource(int id) {
  for (int i = 0; i < gSourceN; i++) {
    if (gSources[i].id != id) continue;
    std::memmove(&gSources[i], &gSources[i + 1], sizeof(AssetSource) * size_t(gSourceN - i - 1));
    gSourceN--;
    return;
  }
}

// Paths compare exactly: Linux file systems tell letter case apart, so two spellings are two folders.
void AddRootRaw(const char* path) {
  if (!path || !path[0] || gRootN >= kAssetsMaxRoots) return;
  int len = int(strnlen(path, kAssetsPathMax));
  for (int i = 0; i < gRootN; i++) {
    if (int(std::strlen(gRoots[i])) == len && std::memcmp(gRoots[i], path, size_t(len)) == 0) return;
  }
  char copy[kAssetsPathMax + 1];
  std::memcpy(copy, path, size_t(len));
  copy[len] = 0;
  if (!AssetStatIs(copy, S_IFDIR)) return;
  std::memcpy(gRoots[gRootN++], copy, size_t(len) + 1);
}

void AssetsAddRoot(base::Str path) {
  if (!path.s || path.len <= 0) return;
  char copy[kAssetsPathMax + 1];
  base::StrCopyCapped(copy, sizeof copy, path);
  AddRootRaw(copy);
}

void AssetsClear() {
  gRootN = 0;
  gSourceN = 0;
}

int AssetsRootCount() { return gRootN + gSourceN; }

// --- Lookups ---

bool AssetsLoad(base::Str path, base::Vec<u8>* out) {
  AssetPath p;
  if (!out || !NormalizeAssetPath(path, &p)) return false;
  for (int i = gSourceN - 1; i >= 0; i--) {
    if (gSources[i].load(gSources[i].context, p.Str(), out)) return true;
  }
  char candidate[kCandidateMax];
  for (int i = 0; i < gRootN; i++) {
    if (AssetCandidate(gRoots[i], p, candidate, sizeof candidate) && ReadAssetFile(candidate, out)) return true;
  }
  return false;
}

base::Str AssetsLoadTextTemp(base::Str path) {
  base::Vec<u8> bytes;
  base::Str text;
  if (AssetsLoad(path, &bytes) && bytes.len > 0)
    text = base::StrDupTemp(reinterpret_cast<const char*>(bytes.els), bytes.len);
  bytes.Free();
  return text;
}

namespace {

// Every source but the one of `skip` (null skips none), then the roots.
bool FoundInSourcesOrRoots(const AssetPath& p, void* skip) {
  for (int i = gSourceN - 1; i >= 0; i--) {
    if (skip && gSources[i].context == skip) continue;
    if (gSources[i].exists && gSources[i].exists(gSources[i].context, p.Str())) return true;
  }
  char candidate[kCandidateMax];
  for (int i = 0; i < gRootN; i++) {
    struct stat st;
    if (AssetCandidate(gRoots[i], p, candidate, sizeof candidate) && stat(candidate, &st) == 0 && !S_ISDIR(st.st_mode))
      return true;
  }
  return false;
}

}  // namespace

bool AssetsExists(base::Str path) {
  AssetPath p;
  return NormalizeAssetPath(path, &p) && FoundInSourcesOrRoots(p, nullptr);
}

bool AssetsFoundBeside(void* context, base::Str path) {
  if (AssetIconForPath(path, nullptr)) return true;
  AssetPath p;
  return NormalizeAssetPath(path, &p) && FoundInSourcesOrRoots(p, context);
}

bool AssetsFindDir(base::Str relPath, char* out, int outSize) {
  AssetPath p;
  if (!out || outSize < 1 || !NormalizeAssetPath(relPath, &p)) return false;
  char candidate[kCandidateMax];
  for (int i = 0; i < gRootN; i++) {
    if (!AssetCandidate(gRoots[i], p, candidate, sizeof candidate) || !AssetStatIs(candidate, S_IFDIR)) continue;
    base::StrCopyZ(out, outSize, candidate);
    return true;
  }
  return false;
}

}  // namespace vorn
