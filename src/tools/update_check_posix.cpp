// The platform half of self-update on Linux. The running copy is a release folder (the folder
// that holds the executable); it may replace itself when that folder and its parent are writable
// and it does not live under /usr, where the system's package manager owns it. The installation
// unpacks the verified zip beside the running folder into a stage, refuses an older version and
// starts a detached relauncher script that waits for this process to end, swaps the folders,
// cleans up and starts the new executable. The archive's integrity was checked before (size and
// SHA-256 from the update document): there is no code signature to check here.

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/update_check.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/sha256.h"

extern char** environ;

namespace {

std::string gSelfExeForTest;  // empty: this process's executable
int gParentPidForTest = 0;
std::string gMachineIdPath = "/etc/machine-id";
int gLastRelauncherPid = 0;

// The new release inside the stage, the old one moved aside, and the file naming the version.
constexpr const char* kNewFolderName = "MorvaneFileManager";
constexpr const char* kOldFolderName = "old";
constexpr const char* kVersionFileName = "VERSION";
// Salt of the app-specific machine id: the raw id never leaves the machine.
constexpr const char* kMachineIdApp = "MorvaneFileManager update check";

// The relauncher: $1 the pid to wait for, $2 the release folder, $3 the stage, $4 the new
// release, $5 where the old one goes, $6 the archive, $7 the executable's name in the folder.
// It gives up after 300 rounds of 0.2 s; every path removes the stage, the archive and the
// archive's private folder, and a failed move puts the old release back and starts it again.
const char kRelauncher[] =
    "app=\"$2\"; stage=\"$3\"; new=\"$4\"; old=\"$5\"; zip=\"$6\"; exe=\"$7\"\n"
    "i=0\n"
    "clean() { /bin/rm -rf \"$stage\"; /bin/rm -f \"$zip\"; /bin/rmdir \"${zip%/*}\" 2>/dev/null; }\n"
    "while /bin/kill -0 \"$1\" 2>/dev/null; do\n"
    "  st=$(/bin/ps -o state= -p \"$1\" 2>/dev/null || true)\n"
    "  case \"$st\" in *Z*) break ;; esac\n"
    "  i=$((i + 1))\n"
    "  if [ \"$i\" -gt 300 ]; then\n"
    "    clean; exit 1\n"
    "  fi\n"
    "  /bin/sleep 0.2\n"
    "done\n"
    "if [ -d \"$new\" ]; then\n"
    "  /usr/bin/touch \"$new\" || true\n"
    "fi\n"
    "if ! /bin/mv \"$app\" \"$old\"; then\n"
    "  clean; exec \"$app/$exe\"\n"
    "fi\n"
    "if ! /bin/mv \"$new\" \"$app\"; then\n"
    "  /bin/mv \"$old\" \"$app\"; clean\n"
    "  exec \"$app/$exe\"\n"
    "fi\n"
    "clean\n"
    "exec \"$app/$exe\"\n";

void SetErr(char* err, int errLen, const char* format, ...) {
  if (!err || errLen <= 0) return;
  va_list ap;
  va_start(ap, format);
  vsnprintf(err, (size_t)errLen, format, ap);
  va_end(ap);
}

std::string SelfExePath() {
  if (!gSelfExeForTest.empty()) return gSelfExeForTest;
  char buf[4096] = {};
  if (!base::PlatGetExePath(buf, (int)sizeof buf)) return std::string();
  return buf;
}

std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsDir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool UnderUsr(const std::string& path) { return path == "/usr" || path.rfind("/usr/", 0) == 0; }

// A member name that stays inside the stage: relative, without ".." parts.
bool SafeMemberName(const char* name) {
  if (!name || !*name || name[0] == '/') return false;
  std::string n(name);
  size_t start = 0;
  while (start <= n.size()) {
    size_t end = n.find('/', start);
    if (end == std::string::npos) end = n.size();
    if (n.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

bool CopyEntryData(archive* in, archive* out) {
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int r = archive_read_data_block(in, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return true;
    if (r != ARCHIVE_OK) return false;
    if (archive_write_data_block(out, block, size, offset) != ARCHIVE_OK) return false;
  }
}

// Unpacks a zip into dest. Members are refused when their names leave dest, when they are links
// of either kind or anything else but files and folders, or when they would be written through a
// symbolic link; set-id bits are not restored.
bool UnpackZip(const char* zip, const std::string& dest) {
  archive* in = archive_read_new();
  archive* out = archive_write_disk_new();
  if (!in || !out) {
    if (in) archive_read_free(in);
    if (out) archive_write_free(out);
    return false;
  }
  archive_read_support_format_zip(in);
  archive_write_disk_set_options(
      out, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS);
  bool ok = archive_read_open_filename(in, zip, 65536) == ARCHIVE_OK;
  archive_entry* entry = nullptr;
  while (ok) {
    int r = archive_read_next_header(in, &entry);
    if (r == ARCHIVE_EOF) break;
    const char* name = r == ARCHIVE_OK ? archive_entry_pathname(entry) : nullptr;
    // Only files and folders: a link named like the release folder or the program would make
    // any place on the disk the new release.
    mode_t type = archive_entry_filetype(entry);
    ok = SafeMemberName(name) && !archive_entry_hardlink(entry) && !archive_entry_symlink(entry) &&
         (type == AE_IFREG || type == AE_IFDIR);
    if (!ok) break;
    std::string full = dest + "/" + name;
    archive_entry_set_pathname(entry, full.c_str());
    ok = archive_write_header(out, entry) == ARCHIVE_OK && CopyEntryData(in, out) &&
         archive_write_finish_entry(out) == ARCHIVE_OK;
  }
  if (archive_write_close(out) != ARCHIVE_OK) ok = false;
  archive_write_free(out);
  archive_read_free(in);
  return ok;
}

// The first line of the new release's version file, trimmed; empty when there is none.
std::string ReadVersion(const std::string& folder) {
  std::string path = folder + "/" + kVersionFileName;
  base::Str text = base::ReadBoundedFileTemp(base::Str(path.c_str()), 256);
  if (!text.s || text.len <= 0) return std::string();
  int end = 0;
  while (end < text.len && text.s[end] != '\n' && text.s[end] != '\r') end++;
  base::Str line = base::StrTrimAscii(base::Str(text.s, end));
  return std::string(line.s ? line.s : "", (size_t)(line.len > 0 ? line.len : 0));
}

// Starts argv[0] with stdin, stdout and stderr on /dev/null and no other inherited descriptor;
// in a session of its own when detached. The pid, or -1 with errno set.
pid_t SpawnQuiet(char* const argv[], bool detached) {
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  if (detached) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return pid;
}

void UpdateWaitChild(pid_t pid) {
  if (pid <= 0) return;
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

}  // namespace

// --- Queries ---

base::Str SelfAppBundle() {
  std::string exe = SelfExePath();
  std::string dir = DirOf(exe);
  if (dir.empty()) return base::Str();
  return base::StrDup(base::Str(dir.c_str(), (int)dir.size()));
}

bool MacUpdateCanUpdateSelf(char* err, int errLen) {
  std::string exe = SelfExePath();
  std::string app = DirOf(exe);
  if (app.empty() || app == "/") {
    SetErr(err, errLen, "not in a release folder");
    return false;
  }
  if (UnderUsr(app)) {
    SetErr(err, errLen, "'%s' is installed by the system's package manager", app.c_str());
    return false;
  }
  std::string parent = DirOf(app);
  if (access(parent.c_str(), W_OK) != 0 || access(app.c_str(), W_OK) != 0) {
    SetErr(err, errLen, "can't write '%s'", app.c_str());
    return false;
  }
  return true;
}

bool MacOSVersion(char* buf, int size) {
  if (!buf || size <= 0) return false;
  buf[0] = 0;
  struct utsname u;
  if (uname(&u) != 0) return false;
  long part[3] = {0, 0, 0};
  const char* p = u.release;
  for (int i = 0; i < 3 && *p >= '0' && *p <= '9'; i++) {
    part[i] = strtol(p, const_cast<char**>(&p), 10);
    if (*p != '.') break;
    p++;
  }
  int n = snprintf(buf, (size_t)size, "%ld.%ld.%ld", part[0], part[1], part[2]);
  if (n <= 0 || n >= size) {
    buf[0] = 0;
    return false;
  }
  return true;
}

bool MacPlatformUUID(char* buf, int size) {
  if (!buf || size <= 0) return false;
  buf[0] = 0;
  base::Str text = base::ReadBoundedFileTemp(base::Str(gMachineIdPath.c_str()), 256);
  base::Str id = base::StrTrimAscii(text);
  if (id.len != 32 || id.len >= size) return false;
  for (int i = 0; i < id.len; i++) {
    char c = id.s[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  memcpy(buf, id.s, (size_t)id.len);
  buf[id.len] = 0;
  return true;
}

base::Str MachineIdAppSpecificTemp(base::Str machineId) {
  u8 mac[32];
  vorn::shell::HmacSha256(machineId, base::Str(kMachineIdApp), mac);
  base::Str hex = base::AllocStrTemp(64);
  base::HexEncode(mac, 32, hex.s);
  return base::Str(hex.s, 64);
}

void RemoveDir(const char* path) {
  if (!path || !*path) return;
  char* argv[] = {const_cast<char*>("/bin/rm"), const_cast<char*>("-rf"), const_cast<char*>(path), nullptr};
  UpdateWaitChild(SpawnQuiet(argv, false));
}

// --- Installation ---

bool MacUpdateInstallZip(const char* zipPath, const char* runningVersion, char* err, int errLen) {
  if (!MacUpdateCanUpdateSelf(err, errLen)) return false;
  std::string exe = SelfExePath();
  std::string app = DirOf(exe);
  std::string exeName = exe.substr(app.size() + 1);
  std::string templ = DirOf(app) + "/.MorvaneFileManager-update-XXXXXX";
  std::string stage = templ;
  if (!mkdtemp(stage.data())) {
    SetErr(err, errLen, "mkdtemp('%s') failed: %d", templ.c_str(), errno);
    return false;
  }
  // Unpacking refuses to go through symbolic links, so the stage is named by its real path.
  char real[PATH_MAX];
  if (realpath(stage.c_str(), real)) stage = real;
  std::string fresh = stage + "/" + kNewFolderName;
  std::string old = stage + "/" + kOldFolderName;
  struct stat st;
  std::string freshExe = fresh + "/" + exeName;
  bool unpacked = UnpackZip(zipPath, stage) && IsDir(fresh) && stat(freshExe.c_str(), &st) == 0 &&
                  S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
  if (!unpacked) {
    SetErr(err, errLen, "unpacking '%s' failed", zipPath);
    RemoveDir(stage.c_str());
    return false;
  }
  std::string version = ReadVersion(fresh);
  base::Str running(runningVersion ? runningVersion : "");
  if (!UpdateVersionInstallable(base::Str(version.c_str(), (int)version.size()), running)) {
    SetErr(err, errLen, "version '%s' is not installable over '%s'", version.c_str(), runningVersion);
    RemoveDir(stage.c_str());
    return false;
  }
  std::string pid = std::to_string(gParentPidForTest > 0 ? gParentPidForTest : (int)getpid());
  char* argv[] = {const_cast<char*>("/bin/sh"),
                  const_cast<char*>("-c"),
                  const_cast<char*>(kRelauncher),
                  const_cast<char*>("sh"),
                  pid.data(),
                  app.data(),
                  stage.data(),
                  fresh.data(),
                  old.data(),
                  const_cast<char*>(zipPath),
                  exeName.data(),
                  nullptr};
  pid_t child = SpawnQuiet(argv, true);
  if (child < 0) {
    SetErr(err, errLen, "starting the relauncher failed: %d", errno);
    RemoveDir(stage.c_str());
    return false;
  }
  gLastRelauncherPid = (int)child;
  return true;
}

// --- Test seams ---

void UpdateSetSelfExeForTest(const char* exePath) { gSelfExeForTest = exePath ? exePath : ""; }
void UpdateSetParentPidForTest(int pid) { gParentPidForTest = pid; }
void UpdateSetMachineIdPathForTest(const char* path) { gMachineIdPath = path ? path : "/etc/machine-id"; }
int UpdateLastRelauncherPid() { return gLastRelauncherPid; }
