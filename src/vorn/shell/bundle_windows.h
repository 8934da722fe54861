// The Windows bundle: a portable zip holding the released Windows runtime under the application's
// name, marked as a GUI program, with the application beside it in "app". The runtime comes from
// the per-user cache, else from the release zip checked against its published SHA-256.
//
//   BundleWindows ── BundleWindowsRuntimeFrom ── cache hit: read, check stored digest, PE shape
//                 │                          └─ miss: DownloadRelease (zip + .sha256) ──
//                 │                             BundleZipEntry ── PE shape ── store with digest
//                 ├─ BundleMarkAsGuiProgram ── tree: NAME.exe + app/ ── WriteZip ── ReplaceFile
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/bundle.h"

namespace vorn::shell {

// The Windows target the runtime is released for.
inline constexpr const char* kBundleWindowsTarget = "x86_64-pc-windows-msvc";

// Fetches a URL's bytes into *bytes (heap); false with a message (or none) in *error.
using BundleDownloadFn = bool (*)(base::Str url, void* context, base::Str* bytes, base::Str* error);

// Little-endian reads that fail with "the zip archive is truncated" unless offset is not negative
// and the value lies whole within size bytes.
bool U16At(const unsigned char* bytes, i64 size, i64 offset, u16* value, base::Str* error);
bool U32At(const unsigned char* bytes, i64 size, i64 offset, u32* value, base::Str* error);

// One raw DEFLATE stream that must use all of its input (at most 64 MiB). Heap result.
bool ZlibInflateRaw(base::Str raw, base::Str* out, base::Str* error);

// The bytes of one entry of an in-memory zip (stored or deflated); sizes come from the central
// directory. Heap result.
bool BundleZipEntry(base::Str zip, base::Str name, base::Str* out, base::Str* error);

// "MZ", a PE signature offset with its top bit clear, and "PE\0\0" there.
bool BundleHasPeShape(base::Str bytes);
// Sets the optional header's Subsystem to 2 (Windows GUI), in place; nothing else changes.
bool BundleMarkAsGuiProgram(base::Str executable, base::Str* error);

// GETs the URL and URL.sha256 and hands out the first when its SHA-256 equals the digest that
// the second starts with (either case). context is not used.
bool DownloadRelease(base::Str url, void* context, base::Str* bytes, base::Str* error);

// BASE/tarnwick/vorn-kit/releases/download/vVERSION/vorn-shell-TARGET.zip. Heap.
base::Str BundleWindowsReleaseUrl(base::Str base, base::Str runtimeVersion);

// The runtime executable from the cache file (checked against the digest stored beside it), or
// downloaded through download from the release site (BundleReleaseBase) and stored there with its
// digest. An empty cache path downloads and keeps nothing. The executable goes to *executable
// (heap) when given.
bool BundleWindowsRuntimeFrom(base::Str cachePath, base::Str runtimeVersion, BundleDownloadFn download, void* context,
                              base::Str* executable, base::Str* error);

}  // namespace vorn::shell
