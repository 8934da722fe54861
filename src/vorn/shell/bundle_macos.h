// The macOS bundle: an unsigned application bundle whose launcher finds or installs vorn-shell
// and runs the packaged application with it; its Info.plist, PkgInfo and .icns icon.
//
//   BundleMacos ── launcher (BundleScriptOrFail) ── Info.plist, PkgInfo ── BundleWriteIcns
//     └─ AddApplication ── staging folder ".bundle-partial" ── exchanged with the final A.app
#pragma once

#include "vorn/base/str.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/bundle.h"

namespace vorn::shell {

// The macOS launcher template (filled by BundleScriptOrFail).
extern const char* const kBundleMacosLauncherSh;

// The Info.plist text: the ten keys (eleven with an icon) in byte order of their names. Heap.
base::Str BundleInfoPlist(const PluginManifest& manifest, const BundleNames& names, bool hasIcon);

// The .icns file of a square RGBA icon (edge x edge pixels, row-major): one PNG member per edge of
// 16 to 1024 pixels that is not larger than the icon. Heap result.
bool BundleWriteIcns(const unsigned char* pixels, int edge, base::Str* out, base::Str* error);

}  // namespace vorn::shell
