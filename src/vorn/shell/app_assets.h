#pragma once
// One application folder as a source of the kit's asset registry: a script application names
// its own files (an icon beside its main.js) by paths relative to its folder, and every read goes
// through the rooted file layer, so no asset name reaches outside the folder.
//
//   element image("icon.png") ── AssetsLoad ── sources, newest first ── AppAssetLoad ── Load
//     ── name checks ── FsRun(read, root, name) ── bytes (<= 16 MiB) │ missing: logged once

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

constexpr int kAppAssetNameMax = 1023;
constexpr int kAppAssetMaxBytes = 16777216;
constexpr int kAppAssetMissingNames = 256;

struct AppAssets {
  base::Str root;                // heap copy of the application folder
  base::Vec<base::Str> missing;  // names already reported as not found, oldest first
  int source_id = 0;             // the registry's id; 0 while not installed

  explicit AppAssets(base::Str folder);
  ~AppAssets();
  AppAssets(const AppAssets&) = delete;
  AppAssets& operator=(const AppAssets&) = delete;

  // Registers with the asset registry; true when installed (also when it already was), false
  // when the registry holds its 12 sources.
  bool Install();
  void Uninstall();
  // The name checks; on success the relative path is the name itself (not a copy).
  bool Resolve(base::Str name, base::Str* relative, base::Str* error) const;
  // Replaces out's contents with the asset's bytes.
  bool Load(base::Str name, base::Vec<u8>* out, base::Str* error);
  // True when the entry exists (a symbolic link counts, even a dangling one). A miss is reported
  // as Load reports one.
  bool Exists(base::Str name);
  // Logs a name that neither this folder nor any other asset source has, once while it is listed.
  void ReportMissing(base::Str name);
  // Replaces names with heap copies of the entries of the folder, sorted by CompareAssetNames.
  bool List(base::Str directory, base::Vec<base::Str>* names, base::Str* error) const;
};

// The registry's callbacks; the context is the AppAssets. False for a null context.
bool AppAssetLoad(void* context, base::Str name, base::Vec<u8>* out);
bool AppAssetExists(void* context, base::Str name);
// Bytewise over the common length, then the shorter first; <0, 0 or >0.
int CompareAssetNames(base::Str a, base::Str b);
// Frees and empties an optional error text.
void ErrorOutClear(base::Str* error);

}  // namespace vorn
