// The Linux bundle: a gzip-compressed tar of the launcher, the optional PNG icon and the
// application, and an install.sh beside it that knows the archive's name and checksum. The archive
// is written (and read back and hashed) before install.sh, so a newly written install.sh always
// names the archive beside it.
#include <sys/stat.h>

#include <cstdlib>

#include "vorn/base/fmt.h"
#include "vorn/base/whole_file.h"
#include "vorn/shell/archive_writers.h"
#include "vorn/shell/bundle.h"

namespace vorn::shell {

namespace {

// Step 1: the icon scaled to the largest standard edge it covers, as S/C.png.
bool LinuxAddIcon(BundleJob* job, base::Str* error) {
  static const int kEdges[] = {512, 256, 128, 64, 48, 32, 16};
  int edge = 16;
  for (int e : kEdges) {
    if (e <= job->icon_size) {
      edge = e;
      break;
    }
  }
  unsigned char* scaled = (unsigned char*)std::malloc((size_t)edge * edge * 4);
  if (!scaled) {
    BundleFail(error, base::Str("allocating an icon failed"));
    return false;
  }
  BoxScale(job->icon_pixels, job->icon_size, scaled, edge);
  base::Str png;
  bool ok = PngEncode(scaled, edge, &png, error);
  std::free(scaled);
  if (!ok) return false;
  base::Str path = base::fmt("%s/%s.png", job->names.stem, job->names.command);
  if (!job->tree.Add(path, png, false, false)) {
    BundleFail(error, base::Str("allocating an icon failed"));
    return false;
  }
  base::StrFree(job->values.icon_size);
  job->values.icon_size = base::StrDup(base::fmt("%d", edge));
  return true;
}

// Steps 2 to 4: the launcher, the application, the archive written.
bool LinuxWriteArchive(BundleJob* job, base::Str archivePath, base::Str* error) {
  base::Str launcher;
  if (!BundleScriptOrFail(kBundleLinuxLauncherSh, job->values, &launcher, error)) return false;
  if (!job->tree.Add(base::fmt("%s/%s", job->names.stem, job->names.command), launcher, true, false)) {
    BundleFail(error, base::Str("allocating a bundle entry failed"));
    return false;
  }
  base::Str app = base::StrDupTemp(base::fmt("%s/app", job->names.stem));
  if (!AddApplication(&job->tree, job->app_dir, app, job->out_canonical, error)) return false;
  base::Str tar;
  if (!WriteTar(&job->tree, &tar, error)) return false;
  bool ok = ReplaceFile(archivePath, tar, error);
  base::StrFree(tar);
  return ok;
}

// Step 6: install.sh, filled with the archive's name and checksum, made executable.
bool LinuxWriteInstaller(BundleJob* job, base::Str installPath, base::Str* error) {
  base::Str script;
  if (!BundleScriptOrFail(kBundleLinuxInstallSh, job->values, &script, error)) return false;
  bool ok = ReplaceFile(installPath, script, error);
  base::StrFree(script);
  return ok && chmod(base::StrDupTemp(installPath).s, 0755) == 0;
}

}  // namespace

bool BundleLinux(BundleJob* job, base::Str* message, base::Str* error) {
  if (job->icon_pixels && !LinuxAddIcon(job, error)) return false;
  base::Str archiveName = base::StrDup(base::fmt("%s.tar.gz", job->names.stem));
  base::Str archivePath = JoinDisk(job->out_dir, archiveName);
  base::Str installPath = JoinDisk(job->out_dir, base::Str("install.sh"));
  base::Str written, checksum;
  bool ok = LinuxWriteArchive(job, archivePath, error);
  if (ok && !ReadWholeFile(archivePath, kBundleFileLimit, &written, nullptr)) {
    BundleFail(error, base::fmt("cannot read %s", archivePath));
    ok = false;
  }
  if (ok) {
    checksum = Sha256Hex(written);
    job->values.archive = archiveName;
    job->values.archive_sha256 = checksum;
    ok = LinuxWriteInstaller(job, installPath, error);
  }
  if (ok && message) {
    base::Str url = job->values.download_url;
    base::Str publish =
        url.len > 0 ? base::fmt("\nPublish both at %s; `curl -fsSL %s/install.sh | sh` then installs it.", url, url)
                    : base::Str("");
    base::StrFree(*message);
    *message = base::StrDup(base::fmt(
        "bundled %s\nbundled %s\nUnpack the archive and run the launcher in it, or run `sh install.sh` beside the "
        "archive to install it for the current user; `sh install.sh --uninstall` removes it.%s\n%s",
        archivePath, installPath, publish, job->runtime_note));
  }
  job->values.archive = base::Str();
  job->values.archive_sha256 = base::Str();
  base::StrFree(written);
  base::StrFree(checksum);
  base::StrFree(archiveName);
  base::StrFree(archivePath);
  base::StrFree(installPath);
  return ok;
}

}  // namespace vorn::shell
