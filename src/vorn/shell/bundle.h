#pragma once
// `vorn-shell bundle`: a script application folder packaged as a desktop application. The command
// checks the folder, its manifest and icon, prepares the output folder, fills one `BundleJob` and
// hands it to the platform's builder; this header also holds what the builders share (the names,
// the walk of the application's files into a `BundleTree`, small file operations) and the filling
// of the shell scripts the macOS and Linux bundles carry.
//
//   ShellBundle ── checks ── BundleReadIcon ── DependencyMakeDirectories ── BundleNamesFrom
//     └─ BundleLinux | BundleMacos | BundleWindows
//          ├─ AddApplication ── AddDirectory (recursive, links checked, cycles ended)
//          ├─ BundleScriptOrFail ── BundleShellScript ── FillShellScript (+ runtime functions)
//          └─ WriteTar | WriteZip ── ReplaceFile (partial file renamed over the old one)
//
// Every operation fails with false and a heap text in its error slot (replacing what was there;
// a null slot is allowed).

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/app_manifest.h"
#include "vorn/shell/bundle_tree.h"
#include "vorn/shell/fetch.h"
#include "vorn/shell/shell_cli.h"

namespace base {
struct DirEntry;
}

namespace vorn::shell {

// The release of the runtime a bundle names and downloads: this runtime's own.
inline constexpr const char* kBundleRuntimeVersion = kShellVersion;
// The icon file and every application file read into a bundle.
inline constexpr int kBundleFileLimit = 64 << 20;
// A folder listing that fills every slot is refused rather than bundled in part.
inline constexpr int kBundleListingLimit = 4096;
// The release site (scheme, host and path prefix) the scripts download the runtime from and link
// the build instructions to, when VORN_SHELL_RELEASE_BASE does not name another.
inline constexpr const char* kBundleDefaultReleaseBase = "https://github.com";

struct BundleNames {
  base::Str file_name;  // heap: the manifest name made safe as a file name (else the command)
  base::Str command;    // heap: the slug of the name (else of the id's last part, else "app")
  base::Str app_name;   // heap: "%s.app" of file_name
  base::Str stem;       // heap: "%s-%s-%s" of command, version and platform name
  void Free();
};

// The values filled into the bundle scripts. Views, not owned (but see BundleJob::Free for
// icon_size); an empty value fills as two quotes.
struct BundleScriptValues {
  base::Str id;
  base::Str name;
  base::Str command;
  base::Str app_version;
  base::Str runtime_version;
  base::Str icon_size;
  base::Str archive;
  base::Str archive_sha256;
  base::Str download_url;
  base::Str stem;
  // VORN_SHELL_RELEASE_BASE without trailing "/" (else kBundleDefaultReleaseBase): where the
  // scripts download the runtime, so that a mirror or a test's stand-in can serve it.
  base::Str release_base;
};

struct BundleJob {
  base::Str app_dir;                       // borrowed
  const Invocation* invocation = nullptr;  // borrowed
  const PluginManifest* manifest = nullptr;
  BundleNames names;
  BundleScriptValues values;  // icon_size, when set, is a heap text the job frees
  BundleTree tree;
  base::Str runtime_note;                // heap
  unsigned char* icon_pixels = nullptr;  // heap RGBA, row-major; null without an icon
  i32 icon_bytes = 0;
  i32 icon_size = 0;        // the edge in pixels
  base::Str out_dir;        // heap
  base::Str out_canonical;  // heap; the application walk skips it
  void Free();
};

// --- The command ---
bool ShellBundle(base::Str app_dir, const Invocation& invocation, base::Str* message, base::Str* error);
bool BundlePlatformParse(base::Str name, BundlePlatform* out);
const char* BundlePlatformName(BundlePlatform platform);
BundlePlatform BundleHostPlatform();
// VORN_SHELL_RELEASE_BASE without trailing "/", or the default site; a view of the environment.
base::Str BundleReleaseBase();

// --- Names ---
bool BundleFileName(base::Str name, base::Str* out);  // out: heap
base::Str Slug(base::Str text);                       // heap; may be empty
bool BundleNamesFrom(const PluginManifest& manifest, BundlePlatform platform, BundleNames* out);

// --- The icon ---
// Reads an 8-bit, non-interlaced grey, grey-alpha, RGB or RGBA PNG into heap RGBA pixels
// (freed with free), with its width and height.
bool BundleReadIcon(base::Str path, unsigned char** pixels, int* width, int* height, base::Str* error);

// --- The application's files ---
bool AddApplication(BundleTree* tree, base::Str app_dir, base::Str prefix, base::Str excluded, base::Str* error);
bool BundleApplicationPaths(base::Str app_dir, base::Str prefix, base::Str excluded, base::Str* out, base::Str* error);
int CmpEntry(const base::DirEntry& a, const base::DirEntry& b);

// --- Paths and files ---
base::Str JoinDisk(base::Str a, base::Str b);  // heap
base::Str ParentPath(base::Str path);          // heap
bool DependencyMakeDirectories(base::Str path, base::Str* error);
bool ReplaceFile(base::Str path, base::Str data, base::Str* error);
bool shell_bundle_Canonical(base::Str path, base::Str* out, base::Str* error);
void BundleFail(base::Str* error, base::Str message);
base::Str Sha256Hex(base::Str bytes);  // heap

// --- Scripts ---
extern const char* const kBundleRuntimeSh;
extern const char* const kBundleLinuxLauncherSh;
extern const char* const kBundleLinuxInstallSh;
base::Str FillShellScript(base::Str script_template, const BundleScriptValues& values);  // heap
bool BundleShellScript(base::Str script_template, const BundleScriptValues& values, base::Str* script,
                       base::Str* error);
bool BundleScriptOrFail(const char* script_template, const BundleScriptValues& values, base::Str* script,
                        base::Str* error);

// --- The builders ---
bool BundleLinux(BundleJob* job, base::Str* message, base::Str* error);
bool BundleMacos(BundleJob* job, base::Str* message, base::Str* error);    // bundle_macos.h
bool BundleWindows(BundleJob* job, base::Str* message, base::Str* error);  // bundle_windows.h

}  // namespace vorn::shell
