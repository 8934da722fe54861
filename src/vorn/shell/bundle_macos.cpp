// The macOS bundle: its tree (Info.plist, PkgInfo, the launcher, the .icns icon of PNG members,
// the application), written into a staging folder and then exchanged with the bundle already at
// the final path in one step, so that the final path never stands empty and a failed run leaves
// the earlier bundle as it was.
#include "vorn/shell/bundle_macos.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/whole_file.h"
#include "vorn/shell/archive_writers.h"
#include "vorn/shell/codecs.h"
#include "vorn/shell/fs_rooted.h"

namespace vorn::shell {

namespace {

const unsigned char kMacosLauncherShBytes[] = {
#include "vorn/shell/bundle_templates/macos_launcher.sh.inc"
    0};

struct MacosIcnsMember {
  const char* type;
  int edge;
};

// The PNG-carrying member types of the format, smallest first.
constexpr MacosIcnsMember kMacosIcnsMembers[] = {{"icp4", 16},  {"icp5", 32},  {"icp6", 64},  {"ic07", 128},
                                                 {"ic08", 256}, {"ic09", 512}, {"ic10", 1024}};

}  // namespace

const char* const kBundleMacosLauncherSh = (const char*)kMacosLauncherShBytes;

bool BundleWriteIcns(const unsigned char* pixels, int edge, base::Str* out, base::Str* error) {
  if (out) {
    base::StrFree(*out);
    *out = base::Str();
  }
  if (!pixels || edge < 16) {
    StorageError(error, "the icon must be a square PNG, ideally 1024×1024");
    return false;
  }
  // The largest member is 1024 pixels, so the working image never needs more than that edge.
  int largest = edge < 1024 ? edge : 1024;
  auto* scaled = (unsigned char*)std::malloc((size_t)largest * largest * 4);
  if (!scaled) {
    StorageError(error, "allocating an icon failed");
    return false;
  }
  base::StrBuilder members;
  bool ok = true;
  for (const MacosIcnsMember& member : kMacosIcnsMembers) {
    if (member.edge > edge) break;
    BoxScale(pixels, edge, scaled, member.edge);
    base::Str png;
    if (!PngEncode(scaled, member.edge, &png, error)) {
      ok = false;
      break;
    }
    int before = members.len;
    members.Append(base::Str(member.type, 4));
    AppendBe32(&members, (unsigned)png.len + 8);
    members.Append(png);
    bool whole = members.len == before + 8 + png.len;
    base::StrFree(png);
    if (!whole) {
      StorageError(error, "allocating an icon failed");
      ok = false;
      break;
    }
  }
  std::free(scaled);
  if (!ok) return false;
  base::StrBuilder file;
  file.Append("icns");
  AppendBe32(&file, (unsigned)members.len + 8);
  file.Append(members.AsStr());
  if (file.len != members.len + 8) {
    StorageError(error, "allocating an icon failed");
    return false;
  }
  if (out) *out = file.TakeStr();
  return true;
}

// --- Info.plist ---

namespace {

// digits "." digits "." digit..., as the three numbers without leading zeros; else the version
// as it is. Kept as text so that no number of digits can overflow.
base::Str MacosNumericVersion(base::Str version) {
  int at = 0;
  base::Str parts[3];
  for (int part = 0; part < 3; part++) {
    if (part > 0) {
      if (at >= version.len || version.s[at] != '.') return base::StrDup(version);
      at++;
    }
    int start = at;
    while (at < version.len && version.s[at] >= '0' && version.s[at] <= '9') at++;
    if (at == start) return base::StrDup(version);
    while (start < at - 1 && version.s[start] == '0') start++;
    parts[part] = base::Str(version.s + start, at - start);
  }
  return base::StrDup(base::fmt("%s.%s.%s", parts[0], parts[1], parts[2]));
}

struct MacosPlistPair {
  const char* key;
  base::Str value;
};

}  // namespace

base::Str BundleInfoPlist(const PluginManifest& manifest, const BundleNames& names, bool hasIcon) {
  base::Str numeric = MacosNumericVersion(manifest.version);
  // In ascending byte order of the keys, the icon's key between the executable's and the
  // identifier's.
  const MacosPlistPair pairs[] = {
      {"CFBundleDevelopmentRegion", base::Str("en")},
      {"CFBundleDisplayName", manifest.name},
      {"CFBundleExecutable", names.file_name},
      {"CFBundleIconFile", names.file_name},
      {"CFBundleIdentifier", manifest.id},
      {"CFBundleInfoDictionaryVersion", base::Str("6.0")},
      {"CFBundleName", manifest.name},
      {"CFBundlePackageType", base::Str("APPL")},
      {"CFBundleShortVersionString", manifest.version},
      {"CFBundleVersion", numeric},
      {"LSMinimumSystemVersion", base::Str("11.0")},
  };
  base::StrBuilder b;
  b.Append(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n");
  for (const MacosPlistPair& pair : pairs) {
    if (!hasIcon && std::strcmp(pair.key, "CFBundleIconFile") == 0) continue;
    b.Append("  <key>");
    b.Append(pair.key);
    b.Append("</key>\n  <string>");
    base::AppendHtmlEscaped(b, pair.value, true, true);
    b.Append("</string>\n");
  }
  b.Append("  <key>NSHighResolutionCapable</key>\n  <true/>\n</dict>\n</plist>\n");
  base::StrFree(numeric);
  return b.TakeStr();
}

// --- The bundle ---

namespace {

constexpr int kMacosPathLimit = 1023;

bool MacosPathUsable(base::Str path) { return path.len >= 1 && path.len <= kMacosPathLimit; }

// Fills the tree: the bundle's own files, the icon and the application.
bool MacosFillTree(BundleJob* job, base::Str launcher, base::Str* error) {
  const BundleNames& names = job->names;
  BundleTree* tree = &job->tree;
  base::Str contents = base::StrDupTemp(base::fmt("%s/Contents", names.app_name));
  bool hasIcon = job->icon_pixels != nullptr;
  struct {
    base::Str path;
    base::Str data;
    bool executable;
  } files[] = {
      {base::fmt("%s/Info.plist", contents), BundleInfoPlist(*job->manifest, names, hasIcon), false},
      {base::fmt("%s/PkgInfo", contents), base::StrDup(base::Str("APPL????")), false},
      {base::fmt("%s/MacOS/%s", contents, names.file_name), launcher, true},
  };
  bool added = true;
  for (auto& file : files) {
    // The tree takes each text, also when it cannot store it; the ones after a failure are freed here.
    if (added) {
      added = tree->Add(file.path, file.data, file.executable, false);
    } else {
      base::StrFree(file.data);
    }
  }
  if (!added) {
    BundleFail(error, "the bundle is empty");
    return false;
  }
  if (hasIcon) {
    base::Str icns;
    if (!BundleWriteIcns(job->icon_pixels, job->icon_size, &icns, error)) return false;
    if (!tree->Add(base::fmt("%s/Resources/%s.icns", contents, names.file_name), icns, false, false)) {
      BundleFail(error, "the bundle is empty");
      return false;
    }
  }
  base::Str app = base::StrDupTemp(base::fmt("%s/Resources/app", contents));
  return AddApplication(tree, job->app_dir, app, job->out_canonical, error);
}

// Writes every entry under the staging folder, in tree order; executable entries (the folders
// and the launcher) end with mode 0755.
bool MacosWriteTree(const BundleTree& tree, base::Str staging, base::Str* error) {
  for (const BundleEntry& e : tree.entries) {
    base::Str full = JoinDisk(staging, e.path);
    bool ok = e.directory ? DependencyMakeDirectories(full, error) : WriteWholeFile(full, e.data, error);
    if (!ok && e.directory && error && error->len == 0) BundleFail(error, base::fmt("cannot write %s", full));
    if (ok && e.executable && chmod(full.s, 0755) != 0) {
      BundleFail(error, base::fmt("cannot make %s executable", e.path));
      ok = false;
    }
    base::StrFree(full);
    if (!ok) return false;
  }
  return true;
}

// A folder with a Contents/Info.plist that is no folder: what an earlier run left.
bool MacosLooksLikeBundle(base::Str path) {
  base::Str plist = base::StrDupTemp(base::fmt("%s/Contents/Info.plist", path));
  return base::PlatDirExists(base::StrDupTemp(path).s) && base::PlatFileExists(plist.s);
}

// Moves the finished bundle to the final path. An earlier bundle there is exchanged with the new
// one in one step, so the final path never stands empty, and lands in the staging folder, which
// the caller removes. Where the file system cannot exchange, the old bundle is moved aside
// first and put back when the new one cannot take its place.
bool MacosMoveIntoPlace(base::Str built, base::Str final, base::Str staging, base::Str* error) {
  struct stat st;
  bool exists = lstat(final.s, &st) == 0;
  if (exists && !MacosLooksLikeBundle(final)) {
    BundleFail(error, base::fmt("%s exists and is not an application bundle; move it away first", final));
    return false;
  }
  if (!exists) {
    if (renameat2(AT_FDCWD, built.s, AT_FDCWD, final.s, RENAME_NOREPLACE) == 0) return true;
    BundleFail(error, base::fmt("cannot write %s", final));
    return false;
  }
  if (renameat2(AT_FDCWD, built.s, AT_FDCWD, final.s, RENAME_EXCHANGE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    base::Str aside = JoinDisk(staging, ".previous.app");
    bool moved = rename(final.s, aside.s) == 0;
    bool placed = moved && rename(built.s, final.s) == 0;
    if (moved && !placed) rename(aside.s, final.s);
    base::StrFree(aside);
    if (placed) return true;
  }
  BundleFail(error, base::fmt("cannot write %s", final));
  return false;
}

}  // namespace

bool BundleMacos(BundleJob* job, base::Str* message, base::Str* error) {
  base::Str launcher;
  if (!BundleScriptOrFail(kBundleMacosLauncherSh, job->values, &launcher, error)) return false;
  if (!MacosFillTree(job, launcher, error)) return false;
  base::Str staging = JoinDisk(job->out_dir, ".bundle-partial");
  base::Str built = JoinDisk(staging, job->names.app_name);
  base::Str final = JoinDisk(job->out_dir, job->names.app_name);
  bool usable = MacosPathUsable(staging);
  if (usable) RemoveTreeAt(staging);
  bool ok = usable && MacosWriteTree(job->tree, staging, error) && MacosMoveIntoPlace(built, final, staging, error);
  if (!usable) BundleFail(error, base::fmt("cannot write %s", staging));
  if (usable) RemoveTreeAt(staging);
  if (ok && message) {
    base::StrFree(*message);
    base::Str site = BundleReleaseBase();
    *message = base::StrDup(
        base::fmt("bundled %s\n%s The first launch downloads it when needed.\nThe bundle is not signed. "
                  "Sign and notarize it before giving it to anyone; see %s/shell/packaging#signing-on-macos",
                  final, job->runtime_note, site));
  }
  base::StrFree(final);
  base::StrFree(built);
  base::StrFree(staging);
  return ok;
}

}  // namespace vorn::shell
