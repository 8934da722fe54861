#pragma once
// Self-update: the latest-version check against the product web site, the offer (a notification
// or the update dialog), the verified download on the worker pool, and the installation of the
// downloaded release when the program quits for it; also the update hand-off arguments.
//
//   StartUpdateCheck / CheckForUpdates ── RequestUpdateCheck ── HttpSendAsync ── OnLatestVer
//   OnLatestVer ── OfferUpdate ── dialog OK / notification "Update" ── StartPendingUpdateDownload
//   StartPendingUpdateDownload ── ExecSpawn: DownloadUpdateWork (size + SHA-256) ── DownloadUpdateDone
//   DownloadUpdateDone ── AppQuitWhenSaved(1) ── UpdateLaunchReady ── MacUpdateInstallZip ── quit
//
// Everything but DownloadUpdateWork runs on the main thread. The platform half (whether this copy
// may replace itself, the installation with its relauncher, the machine id, the system's version)
// lives in update_check_posix.cpp.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct App;
struct ClickEvent;
struct Ctx;
struct El;
struct Window;
}  // namespace vorn

// The running version: in the request, the comparison, the dialog and the messages.
constexpr const char* kUpdateRunningVersion = "26.11.26";
// The architecture tag of the request and the key of this build's object in the document.
constexpr const char* kUpdateArch = "x64";
constexpr const char* kUpdatePlatformKey = "X64";
// The group of the update's notifications.
constexpr int kUpdateNotificationGroup = 2;

// --- Start-up and the command ---

// The hand-off arguments: -1 for a normal start, 0 when "-update-self-to" was given, 1 for a
// malformed argument.
int HandleUpdateArgs(int argc, char** argv);
// The automatic check for a window.
void StartUpdateCheck(vorn::Window* window);
// The user's check-for-updates command.
void CheckForUpdates(AppView* view, vorn::Ctx* ctx);
void RequestUpdateCheck(vorn::Window* window, bool manual);
// Records an offer and shows it: the dialog for a manual check, a notification otherwise.
void OfferUpdate(vorn::Window* window, bool manual, base::Str version, base::Str url, base::Str sha256, u64 size,
                 base::Str dmgUrl);

// --- The dialog and the offer's action ---

// The update dialog while it is open; null otherwise.
vorn::El* RenderUpdateDialog(AppView* view, vorn::Ctx* ctx);
void UpdateDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void UpdateDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
// Starts the pending update download in the ctx's window (the update offer's link).
void UpdateNotificationOnClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void StartPendingUpdateDownload(vorn::Window* window);

// --- Quit for the update ---

// Installs the downloaded update and closes every window; on failure says so.
void UpdateLaunchReady(vorn::App* app);
// Gives up the downloaded update that waited for the quit.
void UpdateCancelReady();

// --- Utilities ---

// Whether the version string r is newer than l: dotted decimal components, missing ones 0; a
// component that is empty or not all digits makes it not newer.
bool UpdateVersionIsNewer(base::Str r, base::Str l);
// Whether a release of version newVer may be installed over running: equal or newer, compared by
// the leading decimal number of each dotted part; an empty newVer is not installable.
bool UpdateVersionInstallable(base::Str newVer, base::Str running);
// True when the URL begins, byte for byte, with one of the trusted https prefixes: the update
// site's root and the download prefixes.
bool IsTrustedUpdateUrl(base::Str url);
// The update site's root ("https://host/") from MVX_UPDATE_SITE, else the setting; empty when it
// is not an https URL. The download prefixes likewise (MVX_UPDATE_DOWNLOAD_PREFIXES, spaces
// between them).
base::Str UpdateSiteTemp();
base::Str UpdateDownloadPrefixesTemp();
// Bytes 0-9, A-Z, a-z, '-', '.' and '_' as they are, every other byte as "%XX".
base::Str QueryEscapeTemp(base::Str s);
// The request's URL: the site's "/latestver-mac.json" with the version, os, arch and id.
base::Str UpdateCheckUrlTemp();
// The app-specific machine id (hex), empty when the system's machine id cannot be read.
base::Str MachineIdTemp();
// TMPDIR when set and not empty, else "/tmp".
base::Str UpdateTempDirTemp();
base::Str UpdateSelfExePathTemp();
// The kernel's name and release ("Linux 6.1.0"), empty when they cannot be read.
base::Str UpdateWindowsVerTemp();

// Blocking download into a new file at path (created exclusively, 0600), used by the worker:
// status 200 and a non-empty body; redirects are followed only to trusted URLs; a body beyond
// maxBytes (0: no limit) fails it. False leaves no file behind.
bool UpdateHttpGetToFile(base::Str url, base::Str path, u64 maxBytes);

// --- State, for the window's timers and for tests ---

bool UpdateBusy();
base::Str UpdateReadyPath();
// Forgets the pending offer and the busy state, deleting a waiting download (tests).
void UpdateResetForTest();

// --- Platform half (update_check_posix.cpp) ---

// Whether this copy may replace itself: its release folder (the executable's folder) is known,
// does not live under /usr, and it and its parent are writable. Else false with the reason.
bool MacUpdateCanUpdateSelf(char* err, int errLen);
// Unpacks the zip beside the running release folder, refuses an older version and starts the
// relauncher that swaps the folders once this process has ended. True when it started; the
// caller must then quit.
bool MacUpdateInstallZip(const char* zipPath, const char* runningVersion, char* err, int errLen);
// The kernel's version as "major.minor.patch".
bool MacOSVersion(char* buf, int size);
// The system's machine id (the 32 hex digits of /etc/machine-id).
bool MacPlatformUUID(char* buf, int size);
// The running release folder (heap, StrFree), or the null Str.
base::Str SelfAppBundle();
// Runs "/bin/rm -rf path" and waits for it.
void RemoveDir(const char* path);
// The app-specific id of a machine id as 64 hex digits in the temp arena.
base::Str MachineIdAppSpecificTemp(base::Str machineId);

// Test seams: the executable taken as the running one, its folder as the release folder (null
// restores this process's), the process the relauncher waits for (0 restores this process), and
// the machine-id file (null restores the system's).
void UpdateSetSelfExeForTest(const char* exePath);
void UpdateSetParentPidForTest(int pid);
void UpdateSetMachineIdPathForTest(const char* path);
// The relauncher's process id from the last successful installation, 0 before (tests reap it).
int UpdateLastRelauncherPid();
