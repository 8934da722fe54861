// Application assets: the name checks (length, no absolute or drive path, no ".." component),
// reads through the rooted file layer with the 16 MiB limit, and the once-per-name report of a
// missing asset, which a list of the last 256 such names keeps from repeating on every frame.

#include "vorn/shell/app_assets.h"

#include <algorithm>
#include <cstdio>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/image/assets.h"
#include "vorn/shell/fs_rooted.h"

namespace vorn {

namespace {

void AssetErrorSet(base::Str* error, base::Str text) {
  if (!error) return;
  base::StrFree(*error);
  *error = base::StrDup(text);
}

bool AssetIsSeparator(char c) { return c == '/' || c == '\\'; }

bool AssetNameAllowed(base::Str name) {
  if (!name.s || name.len < 1 || name.len > kAppAssetNameMax) return false;
  if (AssetIsSeparator(name.s[0])) return false;
  if (name.len >= 2 && name.s[1] == ':') return false;
  for (int start = 0; start <= name.len;) {
    int end = start;
    while (end < name.len && !AssetIsSeparator(name.s[end])) end++;
    if (end - start == 2 && name.s[start] == '.' && name.s[start + 1] == '.') return false;
    start = end + 1;
  }
  return true;
}

bool AssetNameListed(const base::Vec<base::Str>& list, base::Str name) {
  for (const base::Str& s : list)
    if (s.len == name.len && base::StrEqRest(s, name)) return true;
  return false;
}

}  // namespace

void ErrorOutClear(base::Str* error) {
  if (!error) return;
  base::StrFree(*error);
  *error = base::Str();
}

int CompareAssetNames(base::Str a, base::Str b) { return base::StrCmp(a, b); }

AppAssets::AppAssets(base::Str folder) : root(base::StrDup(folder)) {}

AppAssets::~AppAssets() {
  Uninstall();
  base::StrFree(root);
  base::StrVecFree(&missing);
}

bool AppAssets::Install() {
  if (source_id != 0) return true;
  source_id = AssetsAddSource(this, &AppAssetLoad, &AppAssetExists);
  return source_id != 0;
}

void AppAssets::Uninstall() {
  if (source_id == 0) return;
  AssetsRemoveSource(source_id);
  source_id = 0;
}

bool AppAssets::Resolve(base::Str name, base::Str* relative, base::Str* error) const {
  ErrorOutClear(error);
  if (relative) *relative = base::Str();
  if (!AssetNameAllowed(name)) {
    // The name may be up to 1 KiB of anything; the message carries it cut at its first NUL.
    AssetErrorSet(error, base::fmt("asset `%s` is outside the application directory", name));
    return false;
  }
  if (relative) *relative = name;
  return true;
}

bool AppAssets::Load(base::Str name, base::Vec<u8>* out, base::Str* error) {
  ErrorOutClear(error);
  if (!out) return false;
  out->Clear();
  base::Str relative;
  if (!Resolve(name, &relative, error)) return false;
  shell::FsResult result;
  base::Str failure;
  bool ok = shell::FsRun(shell::FsRead, root, relative, base::Str(), false, &result, &failure);
  if (ok) {
    bool fits = result.data.len <= kAppAssetMaxBytes;
    if (!fits) {
      AssetErrorSet(
          error, base::fmt("asset `%s` is %d bytes, over the %d-byte limit", name, result.data.len, kAppAssetMaxBytes));
    } else if (result.data.len > 0) {
      // The read's own heap block (NUL-terminated) becomes the output: no second copy of the file.
      out->Adopt((u8*)result.data.s, result.data.len);
      result.data = base::Str();
    }
    result.Free();
    return fits;
  }
  result.Free();
  ReportMissing(name);
  if (error) {
    base::StrFree(*error);
    *error = failure;
  } else {
    base::StrFree(failure);
  }
  return false;
}

bool AppAssets::Exists(base::Str name) {
  if (!AssetNameAllowed(name)) return false;
  shell::FsResult result;
  base::Str failure;
  bool ok = shell::FsRun(shell::FsExists, root, name, base::Str(), false, &result, &failure);
  bool exists = ok && result.exists;
  result.Free();
  base::StrFree(failure);
  if (!exists) ReportMissing(name);
  return exists;
}

// A name the folder lacks is reported only when nothing else serves it either (another source,
// an asset root, the kit's icons): the kit's own icons are asked for by every application that
// uses a checkbox or a chevron, and the registry goes on past this source to find them.
void AppAssets::ReportMissing(base::Str name) {
  // Asking the others may ask another application's folder, whose miss must not ask back.
  static bool asking = false;
  if (asking || AssetNameListed(missing, name)) return;
  asking = true;
  bool elsewhere = AssetsFoundBeside(this, name);
  asking = false;
  if (elsewhere) return;
  if (missing.len >= kAppAssetMissingNames) {
    base::StrFree(missing[0]);
    missing.RemoveAt(0);
  }
  base::Str copy = base::StrDup(name);
  if (copy.s && !missing.Append(copy)) base::StrFree(copy);
  base::log(base::fmt("asset `%s` was not found under `%s`; asset paths resolve against the application directory",
                      name, root));
}

bool AppAssets::List(base::Str directory, base::Vec<base::Str>* names, base::Str* error) const {
  ErrorOutClear(error);
  if (!names) return false;
  base::StrVecFree(names);
  base::Str relative;
  if (!Resolve(directory, &relative, error)) return false;
  shell::FsResult result;
  base::Str failure;
  if (!shell::FsRun(shell::FsList, root, relative, base::Str(), false, &result, &failure)) {
    result.Free();
    if (error) *error = failure;
    else base::StrFree(failure);
    return false;
  }
  for (const shell::FsEntry& e : result.entries) {
    base::Str copy = base::StrDup(e.name);
    if (!copy.s || !names->Append(copy)) {
      base::StrFree(copy);
      base::StrVecFree(names);
      result.Free();
      AssetErrorSet(error, base::Str("asset allocation failed"));
      return false;
    }
  }
  result.Free();
  std::sort(names->begin(), names->end(), [](base::Str a, base::Str b) { return CompareAssetNames(a, b) < 0; });
  return true;
}

bool AppAssetLoad(void* context, base::Str name, base::Vec<u8>* out) {
  return context && static_cast<AppAssets*>(context)->Load(name, out, nullptr);
}

bool AppAssetExists(void* context, base::Str name) { return context && static_cast<AppAssets*>(context)->Exists(name); }

}  // namespace vorn
