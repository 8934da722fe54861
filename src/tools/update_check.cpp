// The update check, the offer, the verified download and the installation at quit. All state is
// process-wide and belongs to the main thread; the download worker reads only its own job record
// (the trusted prefixes travel in it, so the worker never reads the settings) and writes only the
// job's result flag. A download lands in a private 0700 folder as an exclusively created file,
// and nothing uses it before its size and SHA-256 matched the update document.

#include "tools/update_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/path_names.h"
#include "settings/settings.h"
#include "text_tab/text_editor.h"
#include "transfer/digests.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/http.h"
#include "vorn/base/json.h"
#include "vorn/base/log.h"
#include "vorn/base/platform.h"
#include "vorn/base/sha256.h"
#include "vorn/runtime/window.h"
#include "vorn/text/open_url.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/notifications.h"
#include "window/window_hooks.h"

using vorn::component::NotificationError;
using vorn::component::NotificationInfo;
using vorn::component::NotificationWarning;

namespace {

// The pending offer and the download's state (main thread only).
base::Str gPendingUpdateUrl;
// Heap copy of the expected SHA-256 as hex. OfferUpdate sets address, hash and size together, and
// a failed download leaves them in place, so the same offer can be started again.
base::Str gPendingUpdateHash;
u64 gPendingUpdateSize = 0;
// Fallback address, opened when the program cannot replace itself or the installation fails. Empty
// when the offer came without a usable one.
base::Str gPendingUpdateDmgUrl;
// Set when a download starts and kept set while a verified archive waits for the quit, so a second
// download cannot replace gUpdateReadyPath in between. A failure or a cancel clears it.
bool gUpdateBusy = false;
// Heap path of a verified archive; non-empty means an installation is due at quit. Whoever empties
// it after a failure or a cancel must first delete the file and its folder.
base::Str gUpdateReadyPath;

// Redirects a download follows at most, as the transport would.
constexpr int kUpdateMaxRedirects = 20;
// The document's size field is refused from here on (no archive is that large).
constexpr double kUpdateMaxSize = 1e18;

// Heap record that travels through the whole redirect chain. The callback that ends the chain
// deletes it; while another hop is under way, that hop owns it.
struct UpdateCheckRequest {
  // May belong to a window closed since the request was sent, so OnLatestVer passes it through
  // UpdLiveWindow before using it.
  vorn::Window* window;
  bool manual;
  int redirects = 0;  // hops followed so far
};

// Holds its own copies of the offer, so a newer offer can replace the gPending values while the
// worker still checks its file against the hash and size it started with.
struct DownloadUpdateJob {
  vorn::Window* window;
  base::Str url;   // heap
  base::Str hash;  // heap
  u64 size;
  base::Str path;     // heap
  base::Str trusted;  // heap: the trusted prefixes when the download started
  bool result;
};

// --- Small helpers ---

bool UpdIsDigit(char c) { return c >= '0' && c <= '9'; }

// An empty run is not a number: "1..2" has an empty middle part, which makes UpdateVersionIsNewer
// answer false when it reaches it.
bool UpdAllDigits(base::Str s) {
  if (s.len <= 0) return false;
  for (int i = 0; i < s.len; i++) {
    if (!UpdIsDigit(s.s[i])) return false;
  }
  return true;
}

// Compares two runs of decimal digits by value, whatever their length: -1, 0 or 1.
int UpdCompareDigits(base::Str a, base::Str b) {
  while (a.len > 0 && a.s[0] == '0') a = base::Str(a.s + 1, a.len - 1);
  while (b.len > 0 && b.s[0] == '0') b = base::Str(b.s + 1, b.len - 1);
  // With leading zeros gone, the longer run is the larger number: "010" against "9" becomes "10"
  // against "9" and gives 1. Nothing is converted to an integer, so long parts cannot overflow.
  if (a.len != b.len) return a.len < b.len ? -1 : 1;
  // Both runs are empty here when both were zero, as with "0" and "000"; they count as equal.
  int c = a.len > 0 ? std::memcmp(a.s, b.s, (size_t)a.len) : 0;
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The window when it still shows a file-manager view; null once it has closed.
vorn::Window* UpdLiveWindow(vorn::Window* window) {
  // The pointer may be stale, so it is compared with the windows of the live views first, and its
  // open flag is read only after a match.
  if (!window) return nullptr;
  for (AppView* v : gFmViews) {
    if (AppWindowForView(v) == window) return window->open ? window : nullptr;
  }
  return nullptr;
}

// The first window that shows a file-manager view, or null.
vorn::Window* UpdAnyFmWindow() {
  for (AppView* v : gFmViews) {
    vorn::Window* w = AppWindowForView(v);
    if (w && w->open) return w;
  }
  return nullptr;
}

void UpdNotify(vorn::Window* window, base::Str message, vorn::component::NotificationType type, int ms, int group,
               base::Str action = {}) {
  if (window) AppNotifyWindow(window, message, type, ms, group, {}, action);
}

// Deletes a downloaded archive and the private folder that held it.
void UpdDiscardDownload(base::Str path) {
  if (path.len <= 0) return;
  // unlink and rmdir take C strings, so the paths go through temporary copies; the caller needs a
  // temp arena scope.
  base::Str file = base::StrDupTemp(path);
  unlink(file.s);
  base::Str dir = base::StrDupTemp(PathDir(path));
  // rmdir removes only an empty folder, so the file has to go first.
  if (dir.len > 0) rmdir(dir.s);
}

void UpdSetPending(base::Str* slot, base::Str value) {
  // The old text is freed before the new one is copied, so value must not point into the slot
  // being set.
  base::StrFree(*slot);
  *slot = value.len > 0 ? base::StrDup(value) : base::Str();
}

// "https://" and a host, then a '/': prefixes that end at the host would trust every host that
// merely starts like it ("https://site.example.evil/...").
base::Str UpdNormalisedPrefixTemp(base::Str p) {
  base::Str https("https://");
  if (!base::StrStartsWith(p, https) || p.len <= https.len) return base::Str();
  int slash = https.len;
  while (slash < p.len && p.s[slash] != '/') slash++;
  if (slash == https.len) return base::Str();
  if (slash < p.len) return p;
  return base::fmt("%s/", p);
}

base::Str UpdEnvOrSetting(const char* env, base::Str setting) {
  // A variable that is set but empty counts as unset. The result is a view of the environment or
  // of the setting, not a copy.
  const char* e = getenv(env);
  if (e && *e) return base::Str(e);
  return setting;
}

bool UpdTrustedIn(base::Str url, base::Str prefixes) {
  // An empty prefix list accepts no address, so without any configured site or host every download
  // is refused.
  if (url.len <= 0) return false;
  int i = 0;
  while (i < prefixes.len) {
    while (i < prefixes.len && prefixes.s[i] == ' ') i++;
    int start = i;
    while (i < prefixes.len && prefixes.s[i] != ' ') i++;
    base::Str prefix(prefixes.s + start, i - start);
    // Trailing spaces in the list yield an empty run; without the length test it would match every
    // address.
    if (prefix.len > 0 && base::StrStartsWith(url, prefix)) return true;
  }
  return false;
}

// Every trusted prefix, normalised, separated by spaces: the site's root and the download hosts.
base::Str UpdTrustedPrefixesTemp() {
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  base::Str site = UpdateSiteTemp();
  if (site.len > 0) b.Append(site);
  base::Str list = UpdateDownloadPrefixesTemp();
  int i = 0;
  while (i < list.len) {
    while (i < list.len && (list.s[i] == ' ' || list.s[i] == ',')) i++;
    int start = i;
    while (i < list.len && list.s[i] != ' ' && list.s[i] != ',') i++;
    base::Str p = UpdNormalisedPrefixTemp(base::Str(list.s + start, i - start));
    // An entry that is not HTTPS or lacks a host is dropped and the rest still count. The empty
    // run after a trailing comma ends up here too.
    if (p.len <= 0) continue;
    if (b.len > 0) b.AppendChar(' ');
    b.Append(p);
  }
  return b.AsStr();
}

// The host of the update site, for the message that names where to download by hand.
base::Str UpdSiteHostTemp() {
  base::Str site = UpdateSiteTemp();
  if (site.len <= 8) return base::Str("the product web site");
  int end = 8;
  while (end < site.len && site.s[end] != '/') end++;
  return base::StrDupTemp(base::Str(site.s + 8, end - 8));
}

void UpdNotifyCannotUpdate(vorn::Window* window) {
  UpdNotify(window, base::fmt("Could not update; download the new version from %s", UpdSiteHostTemp()),
            NotificationError, 8000, kUpdateNotificationGroup);
}

void UpdFailCheck(const UpdateCheckRequest* r) {
  // A check nobody asked for fails silently, leaving just the log line; the user hears of a
  // failure when the check was manual.
  if (r->manual) UpdNotify(r->window, "Could not check for updates", NotificationError, 4000, kUpdateNotificationGroup);
}

void UpdLatest(const UpdateCheckRequest* r) {
  if (r->manual) {
    UpdNotify(r->window, base::fmt("You have the latest version %s", kUpdateRunningVersion), NotificationInfo, 4000,
              kUpdateNotificationGroup);
  }
}

// --- Reply ---

// Steps 5 to 9 of the reply: the platform object's archive, checked before it is offered.
void UpdTakeBuild(const UpdateCheckRequest* r, base::Str ver, const vorn::JsonValue* build) {
  // Missing fields fall back to empty text or 0, which the tests below then reject, so no separate
  // test for presence is needed.
  base::Str zip = vorn::JsonString(vorn::JsonGet(build, "Zip"), base::Str());
  base::Str sha = vorn::JsonString(vorn::JsonGet(build, "ZipSha256"), base::Str());
  double size = vorn::JsonNumber(vorn::JsonGet(build, "ZipSize"), 0);
  base::Str dmg = vorn::JsonString(vorn::JsonGet(build, "Dmg"), base::Str());
  // The Dmg address is optional: one outside the prefixes is blanked and the offer goes on. The
  // Zip address is required, so the same finding ends the check.
  if (dmg.len > 0 && !IsTrustedUpdateUrl(dmg)) {
    base::logf("OnLatestVer: untrusted dmg url '%s'\n", dmg);
    dmg = base::Str();
  }
  if (!IsTrustedUpdateUrl(zip)) {
    base::logf("OnLatestVer: untrusted url '%s'\n", zip);
    UpdFailCheck(r);
    return;
  }
  // 64 is the length of a SHA-256 in hex. The size test is written as a negated range so that a
  // NaN fails it as well, and the upper bound keeps the conversion to u64 below in range.
  if (sha.len != 64 || !(size >= 1 && size < kUpdateMaxSize)) {
    base::logf("OnLatestVer: missing hash or size\n");
    UpdFailCheck(r);
    return;
  }
  OfferUpdate(r->window, r->manual, ver, zip, sha, (u64)size, dmg);
}

void UpdHandleReply(const UpdateCheckRequest* r, vorn::HttpAsyncResult res) {
  int status = res.rsp ? res.rsp->status : 0;
  bool hasBody = res.rsp && res.rsp->body.len > 0;
  // A redirect that UpdFollowRedirect refused or could not send arrives here with its 3xx status
  // and is reported as a failed check.
  if (!res.ok || status != 200 || !hasBody) {
    base::logf("OnLatestVer: http failed ok=%d status=%d\n", (int)res.ok, status);
    UpdFailCheck(r);
    return;
  }
  // A view of the response's bytes, while the parsed tree goes to the temp arena opened by
  // OnLatestVer. OfferUpdate therefore copies what has to outlast this call.
  base::Str body((const char*)res.rsp->body.els, res.rsp->body.len);
  vorn::JsonValue* root = vorn::JsonParse(base::GetTempArena(), body);
  base::Str ver = vorn::JsonString(vorn::JsonGet(root, "Ver"), base::Str());
  if (ver.len <= 0) {
    base::logf("OnLatestVer: missing Ver\n");
    UpdFailCheck(r);
    return;
  }
  // Equal versions, and a Ver part that is not a number, also take this branch and count as having
  // the latest version.
  if (!UpdateVersionIsNewer(ver, kUpdateRunningVersion)) {
    base::logf("OnLatestVer: current %s latest %s\n", kUpdateRunningVersion, ver);
    UpdLatest(r);
    return;
  }
  const vorn::JsonValue* build = vorn::JsonGet(root, kUpdatePlatformKey);
  // A newer version without a build for this platform is shown as being up to date, since there is
  // nothing to offer.
  if (!build) {
    base::logf("OnLatestVer: %s has no %s build\n", ver, kUpdateArch);
    UpdLatest(r);
    return;
  }
  UpdTakeBuild(r, ver, build);
}

// The document is asked for over HTTPS only: the transport follows no redirect, and a hop is
// taken here only when it stays on HTTPS, so no answer ever comes over plain HTTP. True when
// the next hop was sent (the request lives on with it).
void OnLatestVer(UpdateCheckRequest* r, vorn::HttpAsyncResult res);

bool UpdFollowRedirect(UpdateCheckRequest* r, const vorn::HttpAsyncResult& res) {
  int status = res.rsp ? res.rsp->status : 0;
  if (!res.ok || status < 300 || status > 399) return false;
  base::Str location = res.rsp->location;
  // A missing Location fails the https test. The counter starts at 0 and is tested before it
  // grows, so 20 hops are followed and the 21st redirect is refused.
  if (!base::StrStartsWith(location, base::Str("https://")) || r->redirects >= kUpdateMaxRedirects) {
    base::logf("OnLatestVer: refused redirect to '%s'\n", location);
    return false;
  }
  r->redirects++;
  vorn::HttpReq req;
  req.url = location;
  req.noRedirect = true;
  // When the send fails, false leaves the record with OnLatestVer, which reports the failure and
  // deletes it.
  return vorn::HttpSendAsync(req, base::MakeFunc1(&OnLatestVer, r));
}

void OnLatestVer(UpdateCheckRequest* r, vorn::HttpAsyncResult res) {
  // Looked up again at every hop, because the window can close between two answers. With no window
  // left, the chain ends without a message.
  r->window = UpdLiveWindow(r->window);
  if (r->window) {
    TempArenaScope scope;
    // No delete on this path: the hop just sent will hand the same record back to this function.
    if (UpdFollowRedirect(r, res)) return;
    UpdHandleReply(r, res);
  }
  delete r;
}

// --- Download ---

struct UpdSink {
  // Opened and closed by UpdGetToFile; the sink just writes to it.
  int fd;
  u64 written;
  u64 max;
  // 0 until a write fails. It lets UpdGetHop and UpdGetToFile tell a disk error from a network one
  // and log it once, with the file's name.
  int writeErrno;
  bool tooLong;
};

bool UpdSinkWrite(void* data, const u8* bytes, int len) {
  auto* s = (UpdSink*)data;
  // A max of 0 means no limit. The whole piece is judged before any of it is written: with max
  // 100, 90 written and 20 arriving, 110 is over and the file stays at 90 bytes.
  if (s->max > 0 && s->written + (u64)len > s->max) {
    s->tooLong = true;
    return false;
  }
  while (len > 0) {
    // write may take fewer bytes than asked or be interrupted by a signal, hence the loop. A
    // result of 0 is recorded as EIO, so a failed write leaves a non-zero writeErrno.
    ssize_t n = write(s->fd, bytes, (size_t)len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      s->writeErrno = n < 0 ? errno : EIO;
      return false;
    }
    bytes += n;
    len -= (int)n;
    s->written += (u64)n;
  }
  return true;
}

// One GET of the chain; redirects are not followed by the transport, so every hop's target is
// judged before it is contacted. 1: the body is in the file; 0: failed; 2: *next is the target.
int UpdGetHop(base::Str url, base::Str trusted, UpdSink* sink, base::Str* next) {
  vorn::HttpReq req;
  req.url = url;
  req.noRedirect = true;
  req.sink = &UpdSinkWrite;
  req.sinkData = sink;
  vorn::HttpRsp rsp;
  bool got = vorn::HttpSend(req, &rsp);
  int status = rsp.status;
  int result = 0;
  if (sink->writeErrno != 0) {
    result = 0;  // the caller names the file
  } else if (got && status >= 300 && status <= 399 && rsp.location.len > 0) {
    // The target is copied to the heap because the response that holds it is freed below; the
    // caller frees the copy.
    if (UpdTrustedIn(rsp.location, trusted)) {
      *next = base::StrDup(rsp.location);
      result = 2;
    } else {
      base::logf("UpdateHttpGetToFile: redirected to untrusted '%s'\n", rsp.location);
    }
  } else if (got && status == 200 && sink->written > 0) {
    // A 200 answer counts only when bytes reached the file; an empty body is a failure.
    result = 1;
  }
  if (result == 0 && sink->writeErrno == 0)
    base::logf("UpdateHttpGetToFile: GET '%s' failed, status %d\n", url, status);
  vorn::HttpRspFree(&rsp);
  return result;
}

bool UpdGetToFile(base::Str url, base::Str path, u64 maxBytes, base::Str trusted) {
  // UpdGetHop judges the targets of redirects but not the address it is given, so the first one is
  // judged here.
  if (!UpdTrustedIn(url, trusted)) {
    base::logf("UpdateHttpGetToFile: GET '%s' failed, status %d\n", url, 0);
    return false;
  }
  base::Str file = base::StrDupTemp(path);
  // O_EXCL makes the open fail when the path already exists. That failure returns before the
  // unlink at the end, which therefore removes only a file created here.
  int fd = open(file.s, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    base::logf("UpdateHttpGetToFile: writing '%s' failed: %s\n", path, strerror(errno));
    return false;
  }
  UpdSink sink{fd, 0, maxBytes, 0, false};
  base::Str current = base::StrDup(url);
  int result = 0;
  // The bound is inclusive: the first GET plus 20 redirects, 21 requests at most.
  for (int hop = 0; hop <= kUpdateMaxRedirects; hop++) {
    base::Str next;
    result = UpdGetHop(current, trusted, &sink, &next);
    base::StrFree(current);
    current = next;
    if (result != 2) break;
  }
  // Holds text only when the hop limit ran out with one more target waiting; otherwise the last
  // hop left it empty.
  base::StrFree(current);
  if (sink.writeErrno != 0) {
    base::logf("UpdateHttpGetToFile: writing '%s' failed: %s\n", path, strerror(sink.writeErrno));
  }
  // Still 2 after the loop means too many redirects; the return value then treats it as a failure.
  if (result == 2) base::logf("UpdateHttpGetToFile: GET '%s' failed, status %d\n", url, 0);
  // Some file systems report a failed write only at close, so a complete body is given up if
  // closing fails.
  if (close(fd) != 0 && result == 1) {
    base::logf("UpdateHttpGetToFile: writing '%s' failed: %s\n", path, strerror(errno));
    result = 0;
  }
  if (result != 1) unlink(file.s);
  return result == 1;
}

void DownloadUpdateWork(DownloadUpdateJob* job) {
  TempArenaScope scope;
  // Set first, so that every early return reads as a failure in DownloadUpdateDone.
  job->result = false;
  if (!UpdGetToFile(job->url, job->path, job->size, job->trusted)) return;
  struct stat st;
  u64 actual = 0;
  base::Str file = base::StrDupTemp(job->path);
  // If stat fails, actual stays 0, which cannot match an offer from UpdTakeBuild, whose size is at
  // least 1.
  if (stat(file.s, &st) == 0) actual = (u64)st.st_size;
  char hex[65] = {};
  char err[256] = {};
  // A failed hash empties hex, and the hex[0] test below then refuses the file without comparing
  // anything.
  if (!HashFileHex(job->path, kChecksumSha256, nullptr, nullptr, hex, err, (int)sizeof err)) hex[0] = 0;
  bool sameHash = hex[0] && job->hash.len == 64 && base::StrEqIRest(base::Str(hex, 64), job->hash);
  job->result = actual == job->size && sameHash;
  if (!job->result) {
    base::logf("DownloadUpdateWork: size %llu hash %s, expected %llu %s\n", (unsigned long long)actual, hex,
               (unsigned long long)job->size, job->hash);
  }
}

// Frees memory only. The file on disk is left alone, so a caller that wants it gone runs
// UpdDiscardDownload first, while the path still exists.
void UpdFreeJob(DownloadUpdateJob* job) {
  base::StrFree(job->url);
  base::StrFree(job->hash);
  base::StrFree(job->trusted);
  base::StrFree(job->path);
  delete job;
}

// The pool dropped the job before it ran (shutdown): its file, if any, goes with it.
void DownloadUpdateDiscard(DownloadUpdateJob* job) {
  UpdDiscardDownload(job->path);
  UpdFreeJob(job);
}

void DownloadUpdateDone(DownloadUpdateJob* job) {
  TempArenaScope scope;
  // The path is taken out of the job before UpdFreeJob, because it lives on: as gUpdateReadyPath
  // on success, or until the file is deleted.
  base::Str path = job->path;
  job->path = base::Str();
  vorn::Window* window = UpdLiveWindow(job->window);
  bool ok = job->result;
  UpdFreeJob(job);
  // Even a verified archive is dropped when the window that asked for it has closed, and a later
  // offer can start afresh.
  if (!window) {
    UpdDiscardDownload(path);
    base::StrFree(path);
    gUpdateBusy = false;
    return;
  }
  if (ok) {
    base::StrFree(gUpdateReadyPath);
    gUpdateReadyPath = path;
    // gUpdateBusy stays set here. The quit may wait for unsaved text, and UpdateLaunchReady or
    // UpdateCancelReady settles the archive afterwards.
    AppQuitWhenSaved(window->app, 1);
    return;
  }
  UpdDiscardDownload(path);
  base::StrFree(path);
  gUpdateBusy = false;
  UpdNotify(window, "Could not download the update", NotificationError, 8000, kUpdateNotificationGroup);
}

// A private 0700 folder in the temporary folder holding the archive's path; empty on failure.
base::Str UpdMakeDownloadPathTemp() {
  base::Str tmp = UpdateTempDirTemp();
  if (tmp.len <= 0) return base::Str();
  // mkdtemp overwrites the six X in place, so it needs a writable copy; it creates the folder with
  // mode 0700.
  base::Str templ = base::StrDupTemp(base::fmt("%s/mvx-update-XXXXXX", tmp));
  if (!mkdtemp(templ.s)) return base::Str();
  // Only the name is made here. The file must not exist yet, because UpdGetToFile insists on
  // creating it.
  return base::fmt("%s/mvx-update-%u.%s", templ, (unsigned)getpid(), "zip");
}

}  // namespace

// --- Hand-off arguments ---

int HandleUpdateArgs(int argc, char** argv) {
  // Checks the arguments without acting on them: 1 for a missing or malformed value, 0 when
  // "-update-self-to" is present, -1 otherwise. So "-sleep-ms 50" alone gives -1 and "-sleep-ms x"
  // gives 1.
  bool selfTo = false;
  for (int i = 1; i < argc; i++) {
    base::Str a(argv[i] ? argv[i] : "");
    bool number = base::StrEqI(a, "-sleep-ms") || base::StrEqI(a, "-update-parent-pid");
    bool text = base::StrEqI(a, "-update-self-to") || base::StrEqI(a, "-delete-file");
    if (!number && !text) continue;
    if (i + 1 >= argc || !argv[i + 1]) return 1;
    // The value is consumed together with its option, so a value that looks like an option is not
    // read as one.
    base::Str value(argv[++i]);
    if (number && !UpdAllDigits(value)) return 1;
    if (text && value.len <= 0) return 1;
    if (base::StrEqI(a, "-update-self-to")) selfTo = true;
  }
  return selfTo ? 0 : -1;
}

// --- Versions, URLs and ids ---

bool UpdateVersionIsNewer(base::Str r, base::Str l) {
  // Parts are compared as numbers and a missing part counts as 0: "1.10" is newer than "1.9", and
  // "1.2" is not newer than "1.2.0". The first differing part decides, so parts after it are not
  // examined.
  int i = 0, j = 0;
  bool rDone = false, lDone = false;
  for (;;) {
    base::Str rc("0"), lc("0");
    if (!rDone) {
      int start = i;
      while (i < r.len && r.s[i] != '.') i++;
      rc = base::Str(r.s + start, i - start);
      if (!UpdAllDigits(rc)) return false;
      rDone = i >= r.len;
      i++;
    }
    if (!lDone) {
      int start = j;
      while (j < l.len && l.s[j] != '.') j++;
      lc = base::Str(l.s + start, j - start);
      if (!UpdAllDigits(lc)) return false;
      lDone = j >= l.len;
      j++;
    }
    int c = UpdCompareDigits(rc, lc);
    if (c != 0) return c > 0;
    if (rDone && lDone) return false;
  }
}

bool UpdateVersionInstallable(base::Str newVer, base::Str running) {
  // More lenient than UpdateVersionIsNewer: equal versions pass and text after a part's digits is
  // ignored, so "1.2b" is accepted over "1.2". "1.2" over "1.2.1" is refused, as the missing third
  // part counts as 0.
  if (newVer.len <= 0) return false;
  int i = 0, j = 0;
  while (i < newVer.len || j < running.len) {
    int a = i, b = j;
    while (i < newVer.len && UpdIsDigit(newVer.s[i])) i++;
    while (j < running.len && UpdIsDigit(running.s[j])) j++;
    int c = UpdCompareDigits(base::Str(newVer.s + a, i - a), base::Str(running.s + b, j - b));
    if (c != 0) return c > 0;
    // The rest of a part that is not a number is passed over, up to and including its '.'.
    while (i < newVer.len && newVer.s[i] != '.') i++;
    while (j < running.len && running.s[j] != '.') j++;
    if (i < newVer.len) i++;
    if (j < running.len) j++;
  }
  return true;
}

base::Str UpdateSiteTemp() {
  base::Str configured = UpdEnvOrSetting("MVX_UPDATE_SITE", gSettings ? gSettings->UpdateSite : base::Str());
  return UpdNormalisedPrefixTemp(base::StrTrimAscii(configured));
}

base::Str UpdateDownloadPrefixesTemp() {
  base::Str configured =
      UpdEnvOrSetting("MVX_UPDATE_DOWNLOAD_PREFIXES", gSettings ? gSettings->UpdateDownloadPrefixes : base::Str());
  return base::StrDupTemp(configured);
}

bool IsTrustedUpdateUrl(base::Str url) {
  TempArenaScope scope;
  // The prefix list is rebuilt at each call, so a changed setting or variable applies from the
  // next address on.
  return UpdTrustedIn(url, UpdTrustedPrefixesTemp());
}

base::Str QueryEscapeTemp(base::Str s) {
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < s.len; i++) {
    // Unsigned, so that a byte from 128 up gives table indexes from 0 to 15. Each byte is escaped
    // by itself: a space becomes %20 and a UTF-8 "é" becomes %C3%A9.
    u8 c = (u8)s.s[i];
    bool plain =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' || c == '_';
    if (plain) {
      b.AppendChar((char)c);
    } else {
      b.AppendChar('%');
      b.AppendChar(kHex[c >> 4]);
      b.AppendChar(kHex[c & 15]);
    }
  }
  return b.len > 0 ? b.AsStr() : base::StrDupTemp(base::Str(""));
}

base::Str UpdateCheckUrlTemp() {
  base::Str site = UpdateSiteTemp();
  // Without a usable site there is no address; RequestUpdateCheck treats the empty result like a
  // failed send.
  if (site.len <= 0) return base::Str();
  char osVersion[64] = {};
  base::Str os = MacOSVersion(osVersion, (int)sizeof osVersion) && osVersion[0]
                     ? base::fmt("linux-%s", base::Str(osVersion))
                     : base::Str("linux");
  base::Str machine = MachineIdTemp();
  base::Str id("unknown");
  if (machine.len > 0) {
    u8 digest[32];
    vorn::shell::Sha256(machine, digest);
    char hex[33] = {};
    // The id is the first 16 bytes of the digest, 32 hex characters, so the machine id itself is
    // not put in the address. Hex digits and "unknown" need no escaping below.
    base::HexEncode(digest, 16, hex);
    id = base::StrDupTemp(base::Str(hex, 32));
  }
  base::Str root(site.s, site.len - 1);  // the site ends in '/'; the path brings its own
  return base::fmt("%s/latestver-mac.json?v=%s&os=%s&arch=%s&id=%s", root, QueryEscapeTemp(kUpdateRunningVersion),
                   QueryEscapeTemp(os), QueryEscapeTemp(kUpdateArch), id);
}

base::Str MachineIdTemp() {
  char raw[128] = {};
  if (!MacPlatformUUID(raw, (int)sizeof raw)) return base::Str();
  return MachineIdAppSpecificTemp(base::Str(raw));
}

base::Str UpdateTempDirTemp() {
  const char* t = getenv("TMPDIR");
  return base::StrDupTemp(base::Str(t && *t ? t : "/tmp"));
}

base::Str UpdateSelfExePathTemp() {
  base::Str buf = base::AllocStrTemp(4096);
  if (!base::PlatGetExePath(buf.s, 4096)) return base::StrDupTemp(base::Str(""));
  return base::Str(buf.s, (int)strlen(buf.s));
}

base::Str UpdateWindowsVerTemp() {
  struct utsname u;
  if (uname(&u) != 0) return base::StrDupTemp(base::Str(""));
  return base::fmt("%s %s", base::Str(u.sysname), base::Str(u.release));
}

bool UpdateHttpGetToFile(base::Str url, base::Str path, u64 maxBytes) {
  TempArenaScope scope;
  // This entry point reads the settings, so it belongs to the main thread; the worker calls
  // UpdGetToFile with the list stored in its job.
  base::Str trusted = base::StrDup(UpdTrustedPrefixesTemp());
  bool ok = UpdGetToFile(url, path, maxBytes, trusted);
  base::StrFree(trusted);
  return ok;
}

// --- Check and offer ---

void StartUpdateCheck(vorn::Window* window) { RequestUpdateCheck(window, false); }

void CheckForUpdates(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->window || view->updateDialogOpen) return;
  if (gUpdateBusy) {
    AppNotify(ctx, "An update is already downloading.", NotificationInfo, 4000);
    return;
  }
  // Posted in the update group, which OfferUpdate dismisses when it opens the dialog.
  AppNotify(ctx, "Checking for updates...", NotificationInfo, 0, kUpdateNotificationGroup);
  RequestUpdateCheck(ctx->window, true);
}

namespace {

void UpdateRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) { CheckForUpdates(view, ctx); }
const bool kUpdateCommandRegistered = CmdRegisterOperation(kCmdCheckForUpdates, 0, &UpdateRunCommand);

}  // namespace

void RequestUpdateCheck(vorn::Window* window, bool manual) {
  if (!window) return;
  TempArenaScope scope;
  base::Str url = UpdateCheckUrlTemp();
  base::logf("StartUpdateCheck: manual=%d %s\n", (int)manual, url);
  auto* r = new UpdateCheckRequest{window, manual};
  vorn::HttpReq req;
  req.url = url;
  req.noRedirect = true;  // hops are judged one by one (UpdFollowRedirect)
  // An empty address skips the send. Once a send succeeds the record belongs to OnLatestVer; here
  // it is still ours and is deleted.
  if (url.len <= 0 || !vorn::HttpSendAsync(req, base::MakeFunc1(&OnLatestVer, r))) {
    base::logf("StartUpdateCheck: HttpSendAsync failed\n");
    UpdFailCheck(r);
    delete r;
  }
}

void OfferUpdate(vorn::Window* window, bool manual, base::Str version, base::Str url, base::Str sha256, u64 size,
                 base::Str dmgUrl) {
  // Stored before anything is shown, because both the dialog's button and the notification's click
  // lead to StartPendingUpdateDownload, which takes the offer from these globals.
  UpdSetPending(&gPendingUpdateUrl, url);
  UpdSetPending(&gPendingUpdateHash, sha256);
  gPendingUpdateSize = size;
  UpdSetPending(&gPendingUpdateDmgUrl, dmgUrl);
  base::logf("OnLatestVer: %s available url=%s\n", version, url);
  AppView* view = window ? AppViewFromWindow(window) : nullptr;
  // A manual check opens the dialog. An automatic one, or a window without a view, gets at most
  // the notification below, so nothing interrupts the user unasked.
  if (manual && view) {
    StrSetOwned(&view->updateOfferedVersion, version);
    view->updateDialogOpen = true;
    AppNotifyDismissGroup(view, kUpdateNotificationGroup);
    vorn::AppInvalidate(window);
    vorn::WindowRequestAnimationFrame(window);
    return;
  }
  UpdNotify(window, base::fmt("Version %s is available.", version), NotificationWarning, 0, kUpdateNotificationGroup,
            "Update");
}

// --- Dialog ---

vorn::El* RenderUpdateDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->updateDialogOpen) return nullptr;
  vorn::Entity<AppView> self{ctx->self};
  AppDialogSpec spec;
  spec.id = base::Str("update");
  spec.open = true;
  spec.title = base::Str("Update available");
  // Copied from the temp arena to the context's arena, where the text can outlast this function's
  // temporary strings.
  spec.message = base::StrDup(
      ctx->arena, base::fmt("Update %s available (you have %s)", view->updateOfferedVersion, kUpdateRunningVersion));
  spec.okLabel = base::Str("Update");
  spec.onOk = vorn::Listen(self, &UpdateDialogOnOk);
  spec.onCancel = vorn::Listen(self, &UpdateDialogOnCancel);
  return AppDialogEl(view, ctx, spec);
}

void UpdateDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !ctx) return;
  // Closed before the start, so the dialog goes away even when the download is refused.
  view->updateDialogOpen = false;
  StartPendingUpdateDownload(ctx->window);
  vorn::Notify(ctx);
}

void UpdateDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view || !ctx) return;
  view->updateDialogOpen = false;
  vorn::Notify(ctx);
}

void UpdateNotificationOnClick(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (ctx) StartPendingUpdateDownload(ctx->window);
}

// --- Download start ---

void StartPendingUpdateDownload(vorn::Window* window) {
  // A second click during a download, or a click with no offer stored, does nothing.
  if (gUpdateBusy || gPendingUpdateUrl.len <= 0) return;
  TempArenaScope scope;
  // Judged again because the configured prefixes can have changed since the offer was made.
  if (!IsTrustedUpdateUrl(gPendingUpdateUrl)) {
    UpdNotify(window, "Update download URL is not trusted", NotificationError, 4000, 0);
    return;
  }
  char err[512] = {};
  // Asked before downloading, so no archive is fetched that could not be installed.
  if (!MacUpdateCanUpdateSelf(err, (int)sizeof err)) {
    base::logf("StartPendingUpdateDownload: can't update self: %s\n", base::Str(err));
    if (gPendingUpdateDmgUrl.len > 0) {
      vorn::OpenUrl(gPendingUpdateDmgUrl);
      UpdNotify(window, "Opened the download of the new version", NotificationInfo, 6000, kUpdateNotificationGroup);
    } else {
      UpdNotifyCannotUpdate(window);
    }
    return;
  }
  base::Str path = UpdMakeDownloadPathTemp();
  if (path.len <= 0) {
    UpdNotify(window, "Could not create a temporary file for the update", NotificationError, 4000, 0);
    return;
  }
  gUpdateBusy = true;
  UpdNotify(window, "Downloading update...", NotificationInfo, 0, kUpdateNotificationGroup);
  auto* job = new DownloadUpdateJob{window,
                                    base::StrDup(gPendingUpdateUrl),
                                    base::StrDup(gPendingUpdateHash),
                                    gPendingUpdateSize,
                                    base::StrDup(path),
                                    base::StrDup(UpdTrustedPrefixesTemp()),
                                    false};
  int id = vorn::ExecSpawn(base::MakeFunc0(&DownloadUpdateWork, job), base::MakeFunc0(&DownloadUpdateDone, job),
                           base::MakeFunc0(&DownloadUpdateDiscard, job));
  // An id of 0 means the job was not taken, so it is released here along with its private folder.
  if (id == 0) {
    gUpdateBusy = false;
    DownloadUpdateDiscard(job);
    UpdNotify(window, "Could not start the update download", NotificationError, 8000, kUpdateNotificationGroup);
  }
}

// --- Quit for the update ---

void UpdateLaunchReady(vorn::App* app) {
  // Nothing is waiting, so the quit hook has nothing to install.
  if (gUpdateReadyPath.len <= 0) return;
  TempArenaScope scope;
  char err[1024] = {};
  base::Str zip = base::StrDupTemp(gUpdateReadyPath);
  if (MacUpdateInstallZip(zip.s, kUpdateRunningVersion, err, (int)sizeof err)) {
    base::logf("UpdateLaunchReady: the release folder will be replaced after exit\n");
    vorn::AppQuitAll(app);
    return;
  }
  base::logf("UpdateLaunchReady: installing '%s' failed: %s\n", zip, base::Str(err));
  // The file is deleted while the path still names it; then the path and the busy flag are reset
  // so that another download can start.
  UpdDiscardDownload(gUpdateReadyPath);
  base::StrFree(gUpdateReadyPath);
  gUpdateReadyPath = base::Str();
  gUpdateBusy = false;
  // The quit did not go through, and the window that started the download is no longer recorded,
  // so the first open one shows the message.
  vorn::Window* w = UpdAnyFmWindow();
  if (gPendingUpdateDmgUrl.len > 0) {
    vorn::OpenUrl(gPendingUpdateDmgUrl);
    UpdNotify(w, "Could not install the update; opened its download instead", NotificationError, 8000,
              kUpdateNotificationGroup);
  } else {
    UpdNotifyCannotUpdate(w);
  }
}

void UpdateCancelReady() {
  if (gUpdateReadyPath.len <= 0) return;
  // Only the archive is given up. The pending offer stays, so the same update can be downloaded
  // again.
  UpdDiscardDownload(gUpdateReadyPath);
  base::StrFree(gUpdateReadyPath);
  gUpdateReadyPath = base::Str();
  gUpdateBusy = false;
  UpdNotify(UpdAnyFmWindow(), "The update was cancelled", NotificationInfo, 6000, kUpdateNotificationGroup);
}

// --- State ---

bool UpdateBusy() { return gUpdateBusy; }
// A view of the global, not a copy: it is valid until the path is freed by a failed installation,
// a cancel or a reset.
base::Str UpdateReadyPath() { return gUpdateReadyPath; }

void UpdateResetForTest() {
  UpdDiscardDownload(gUpdateReadyPath);
  base::StrFree(gUpdateReadyPath);
  gUpdateReadyPath = base::Str();
  UpdSetPending(&gPendingUpdateUrl, base::Str());
  UpdSetPending(&gPendingUpdateHash, base::Str());
  UpdSetPending(&gPendingUpdateDmgUrl, base::Str());
  gPendingUpdateSize = 0;
  gUpdateBusy = false;
}

// --- Registration ---

namespace {

// The text tab's quit, which waits for unsaved text, installs or gives up the downloaded update.
const bool kQuitUpdateHooksRegistered =
    (TextRegisterQuitUpdateHooks(TextQuitUpdateHooks{&UpdateLaunchReady, &UpdateCancelReady}), true);

// An update offer's notification starts the download through this hook.
const bool kUpdateWindowHooks = [] {
  gWindowHooks.chrome.updateOfferOnClick = &UpdateNotificationOnClick;
  return true;
}();

}  // namespace
