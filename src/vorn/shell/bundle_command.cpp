// The `bundle` command: the application folder, its manifest, entry module and icon checked in a
// fixed order (nothing is created before the checks pass), the output folder made, the names
// derived, one job filled and handed to the platform's builder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/shell/bundle.h"

namespace vorn::shell {

// --- Platforms ---

bool BundlePlatformParse(base::Str name, BundlePlatform* out) {
  // Names are matched against BundlePlatformName itself, so each spelling lives in one place. An
  // unknown name returns false and leaves out untouched.
  static const BundlePlatform kAll[] = {BundlePlatform::macos, BundlePlatform::linux, BundlePlatform::windows};
  for (BundlePlatform p : kAll) {
    if (base::StrEq(name, BundlePlatformName(p))) {
      if (out) *out = p;
      return true;
    }
  }
  return false;
}

const char* BundlePlatformName(BundlePlatform platform) {
  switch (platform) {
    case BundlePlatform::macos:
      return "macos";
    case BundlePlatform::linux:
      return "linux";
    case BundlePlatform::windows:
      return "windows";
  }
  return "macos";
}

BundlePlatform BundleHostPlatform() {
  // Windows is never the default: a host that is not macOS counts as Linux, so a Windows bundle
  // has to be asked for through the invocation.
  return base::StrEq(base::Str(base::PlatShellPlatformName()), "macos") ? BundlePlatform::macos : BundlePlatform::linux;
}

base::Str BundleReleaseBase() {
  const char* set = std::getenv("VORN_SHELL_RELEASE_BASE");
  // A variable that is set but empty counts as unset. Trimming below only shortens the view, so
  // the caller must not free the result.
  base::Str base(set && set[0] ? set : kBundleDefaultReleaseBase);
  while (base.len > 0 && base.s[base.len - 1] == '/') base.len--;
  return base;
}

// --- Names ---

base::Str Slug(base::Str text) {
  // Each run of other characters becomes one hyphen, written only once a later letter or digit
  // arrives, so none can lead or trail. "My App: Pro." gives "my-app-pro". Bytes outside ASCII are
  // separators too: "Café 2" gives "caf-2".
  base::StrBuilder out;
  bool gap = false;
  for (int i = 0; i < text.len; i++) {
    char c = text.s[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a'), letter = true;
    if (!letter) {
      gap = true;
      continue;
    }
    if (gap && out.len > 0) out.AppendChar('-');
    gap = false;
    out.AppendChar(c);
  }
  // An empty result is still a heap copy, so callers free it in either case.
  return out.len > 0 ? out.TakeStr() : base::StrDup(base::Str(""));
}

bool BundleFileName(base::Str name, base::Str* out) {
  base::StrBuilder copy;
  for (int i = 0; i < name.len;) {
    unsigned char c = (unsigned char)name.s[i];
    if (c >= 0x80) {
      int length = base::Utf8CharLen(c);
      // A multi-byte character is copied whole, but one cut off by the end of the name is taken a
      // byte at a time, which keeps the read inside the text.
      if (i + length > name.len) length = 1;
      copy.Append(base::Str(name.s + i, length));
      i += length;
      continue;
    }
    bool unsafe = c < 0x20 || c == 0x7F || c == '"' || c == '/' || c == '\\' || c == '*' || c == ':' || c == '?' ||
                  c == '<' || c == '>' || c == '|';
    copy.AppendChar(unsafe ? '-' : (char)c);
    i++;
  }
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  // Trailing dots go along with trailing spaces, while leading dots stay: "Notes. ." becomes
  // "Notes". A name made only of dots, such as "..", ends up empty and is refused, so it can never
  // act as a path step.
  int start = 0, end = copy.len;
  while (start < end && space(copy.els[start])) start++;
  while (end > start && (space(copy.els[end - 1]) || copy.els[end - 1] == '.')) end--;
  if (end <= start) return false;
  if (out) *out = base::StrDup(base::Str(copy.els + start, end - start));
  return true;
}

bool BundleNamesFrom(const PluginManifest& manifest, BundlePlatform platform, BundleNames* out) {
  if (!out) return false;
  base::Str command = Slug(manifest.name);
  if (command.len == 0) {
    base::StrFree(command);
    base::Str id = manifest.id;
    // Finds where the id's last part starts: "com.example.notes" gives "notes". Without a dot the
    // index ends at -1 and the whole id is used.
    int dot = id.len - 1;
    while (dot >= 0 && id.s[dot] != '.') dot--;
    command = Slug(base::Str(id.s + dot + 1, id.len - dot - 1));
  }
  if (command.len == 0) {
    base::StrFree(command);
    command = base::StrDup(base::Str("app"));
  }
  out->command = command;
  // The fallback is a second copy rather than the same text, because BundleNames::Free releases
  // file_name and command separately.
  if (!BundleFileName(manifest.name, &out->file_name)) out->file_name = base::StrDup(command);
  out->app_name = base::StrDup(base::fmt("%s.app", out->file_name));
  // For example, "My Notes" at version 1.2.0 for Linux gives "my-notes-1.2.0-linux".
  out->stem = base::StrDup(base::fmt("%s-%s-%s", command, manifest.version, base::Str(BundlePlatformName(platform))));
  return true;
}

void BundleNames::Free() {
  base::StrFree(file_name);
  base::StrFree(command);
  base::StrFree(app_name);
  base::StrFree(stem);
  *this = BundleNames();
}

void BundleJob::Free() {
  tree.Free();
  names.Free();
  base::StrFree(runtime_note);
  std::free(icon_pixels);
  base::StrFree(values.icon_size);
  base::StrFree(out_canonical);
  base::StrFree(out_dir);
  *this = BundleJob();
}

// --- The command ---

namespace {

bool BundleIsFile(base::Str path) {
  struct stat st;
  // stat follows links, so a link to a file passes and a dangling one does not. Anything other
  // than a folder counts as a file here.
  return path.len > 0 && stat(base::StrDupTemp(path).s, &st) == 0 && !S_ISDIR(st.st_mode);
}

// Steps 1 to 5: the manifest and the entry module.
bool BundleReadManifest(base::Str app_dir, PluginManifest* manifest, base::Str* error) {
  bool present = BundleIsFile(base::StrDupTemp(base::fmt("%s/%s", app_dir, base::Str(kManifestName))));
  if (present) {
    ShellError failure;
    bool read = PluginManifestRead(app_dir, manifest, &failure);
    if (!read) BundleFail(error, ShellErrorText(failure));
    // BundleFail has copied the text by now, so the record can be cleared.
    ShellErrorClear(&failure);
    if (!read) return false;
  }
  // Without a manifest the default entry is still looked for, and its absence is reported first.
  // An empty folder therefore fails with "no `main.js`", and only a folder that has main.js gets
  // the longer explanation about the manifest.
  base::Str entry = present ? manifest->entry : base::Str("main.js");
  base::Str entryPath = JoinDisk(app_dir, entry);
  bool entryThere = BundleIsFile(entryPath);
  base::StrFree(entryPath);
  if (!entryThere) {
    BundleFail(error, base::fmt("no `%s` in %s", entry, app_dir));
    return false;
  }
  if (!present) {
    BundleFail(error, base::fmt("%s has no %s. A bundle needs one: its `id` keeps the user's data when the "
                                "application is moved or updated, and its `name` and `version` name the bundle.",
                                app_dir, base::Str(kManifestName)));
    return false;
  }
  return true;
}

// Step 8: the icon, square and at least 16 pixels a side.
bool BundleLoadIcon(base::Str icon, BundleJob* job, base::Str* error) {
  int width = 0, height = 0;
  if (!BundleReadIcon(icon, &job->icon_pixels, &width, &height, error)) return false;
  // The pixels already belong to the job at this point, so a refusal here leaves them for
  // ShellBundle's job.Free().
  if (width != height || width < 16) {
    // The literal is split before 1024 because a hex escape takes in every hex digit that follows
    // it.
    BundleFail(error, base::fmt("%s is %d\xc3\x97%d; the icon must be a square PNG, ideally 1024\xc3\x97"
                                "1024",
                                icon, width, height));
    return false;
  }
  job->icon_size = width;
  job->icon_bytes = width * height * 4;
  return true;
}

// Steps 9 to 11: the output folder, made and resolved.
bool BundlePrepareOutput(const Invocation& in, BundleJob* job, base::Str* error) {
  if (in.out.len > 0) {
    // Copied because the job frees out_dir, while the invocation keeps its own text.
    job->out_dir = base::StrDup(in.out);
  } else {
    char cwd[1024];
    job->out_dir = getcwd(cwd, sizeof cwd) ? JoinDisk(base::Str(cwd), base::Str("dist")) : base::StrDup("dist");
  }
  base::Str failure;
  if (!DependencyMakeDirectories(job->out_dir, &failure)) {
    BundleFail(error, failure.len > 0 ? failure : base::Str("cannot create the output"));
    base::StrFree(failure);
    return false;
  }
  // The path can only be resolved once the folder exists, hence after creating it. The application
  // walk compares resolved paths with this one, so a dist folder inside the application is not
  // packed into its own bundle.
  if (!shell_bundle_Canonical(job->out_dir, &job->out_canonical, nullptr)) {
    BundleFail(error, base::fmt("cannot read %s", job->out_dir));
    return false;
  }
  return true;
}

bool BundleDispatch(BundlePlatform platform, BundleJob* job, base::Str* message, base::Str* error) {
  switch (platform) {
    case BundlePlatform::linux:
      return BundleLinux(job, message, error);
    case BundlePlatform::windows:
      return BundleWindows(job, message, error);
    case BundlePlatform::macos:
      break;
  }
  return BundleMacos(job, message, error);
}

}  // namespace

bool ShellBundle(base::Str app_dir, const Invocation& in, base::Str* message, base::Str* error) {
  base::Str scratch;
  // With a local text standing in for a null slot, the code below can use error without checking
  // it.
  if (!error) error = &scratch;
  if (message) {
    base::StrFree(*message);
    *message = base::Str();
  }
  base::StrFree(*error);
  *error = base::Str();
  PluginManifest manifest;
  if (!BundleReadManifest(app_dir, &manifest, error)) return false;
  BundlePlatform platform = in.platform_given ? in.platform : BundleHostPlatform();
  // Checked before the job starts, so a refused option leaves no output folder behind.
  if (in.download_url.len > 0 && platform != BundlePlatform::linux) {
    BundleFail(error, base::Str("`--download-url` is for the Linux bundle, whose install.sh downloads the archive"));
    return false;
  }
  // BundleJob has no destructor. From here on failures travel through ok instead of returning, so
  // that every path reaches job.Free().
  BundleJob job;
  // The order matters: the icon is read first, and a bad one stops the chain before the output
  // folder is created. Without an icon, icon_pixels stays null.
  bool ok = (in.icon.len == 0 || BundleLoadIcon(in.icon, &job, error)) && BundlePrepareOutput(in, &job, error);
  if (ok) {
    job.app_dir = app_dir;
    job.invocation = &in;
    job.manifest = &manifest;
    // The names must exist before the values are filled, since command and stem below are views
    // into them.
    BundleNamesFrom(manifest, platform, &job.names);
    job.runtime_note =
        base::StrDup(base::fmt("It uses vorn-shell %s or later when one is installed, and downloads v%s otherwise.",
                               base::Str(kBundleRuntimeVersion), base::Str(kBundleRuntimeVersion)));
    // Only this view gets shorter; the invocation's text is unchanged.
    base::Str url = in.download_url;
    while (url.len > 0 && url.s[url.len - 1] == '/') url.len--;
    job.values.id = manifest.id;
    job.values.name = manifest.name;
    job.values.app_version = manifest.version;
    job.values.command = job.names.command;
    job.values.stem = job.names.stem;
    job.values.runtime_version = base::Str(kBundleRuntimeVersion);
    job.values.download_url = url;
    job.values.release_base = BundleReleaseBase();
    base::Str built;
    ok = BundleDispatch(platform, &job, &built, error);
    // The text passes to the caller only on success with a slot to receive it; otherwise it is
    // freed here.
    if (ok && message) *message = built;
    else base::StrFree(built);
  }
  job.Free();
  base::StrFree(scratch);
  return ok;
}

}  // namespace vorn::shell
