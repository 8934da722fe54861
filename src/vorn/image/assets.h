#pragma once
// Assets: files an application ships beside its executable (SVG icons, images, themes), named by
// a relative path such as icons/check.svg and found by asking the registered asset sources (the
// newest first), then the root folders in the order they were added. A path that is absolute or
// has a ".." component names no asset: an asset never escapes its roots. Main thread only.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/image/runtime_services.h"

namespace vorn {

constexpr int kAssetsMaxRoots = 12;
constexpr int kAssetsMaxSources = 12;
constexpr int kAssetsPathMax = 1023;
// Larger files are skipped: assets are small, and a mistaken path must not read a disk image.
constexpr int kAssetsMaxFileBytes = 8 << 20;

using AssetLoadFn = bool (*)(void* context, base::Str path, base::Vec<u8>* out);
using AssetExistsFn = bool (*)(void* context, base::Str path);

// Registers a source and returns its id (1, 2, 3, ...; never reused); 0 for a null context or
// load callback, or when 12 sources are registered.
int AssetsAddSource(void* context, AssetLoadFn load, AssetExistsFn exists);
// Removes the source, keeping the order of the others; unknown ids are ignored.
void AssetsRemoveSource(int id);
// Registers a root folder (its first 1023 bytes) when it exists, is not registered yet and fewer
// than 12 are.
void AssetsAddRoot(base::Str path);
void AddRootRaw(const char* path);
// Forgets every root and source.
void AssetsClear();

// The bytes of the asset; true with out empty for an empty file.
bool AssetsLoad(base::Str path, base::Vec<u8>* out);
// The asset's bytes as text in the temp arena, NUL-terminated; empty when missing or empty.
base::Str AssetsLoadTextTemp(base::Str path);
bool AssetsExists(base::Str path);
// Whether the asset is found without asking the source of this context: another source, a root
// or the kit's own icon set. A source that misses a name asks this before it reports the miss,
// since the lookup goes on past it.
bool AssetsFoundBeside(void* context, base::Str path);
// The first root holding a folder of that relative path, written into out (cut to outSize - 1
// bytes and NUL-terminated). Sources are not asked.
bool AssetsFindDir(base::Str relPath, char* out, int outSize);

}  // namespace vorn
