// The Tailscale devices place. One status run at a time: the loader starts it only when none is
// in flight, the worker keeps its devices to itself until it hands them over under the mutex, and
// only the main thread's timer moves them into the place and refreshes the tabs that show it.
// The program is found once per run among the absolute PATH folders: a relative PATH entry
// would make the program depend on the working folder.

#include "places/tailscale.h"

#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "commands/command_palette_ctx.h"
#include "commands/commands.h"
#include "file_list/path_names.h"
#include "settings/settings.h"
#include "tools/preview/file_preview.h"
#include "tools/preview/preview.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/json.h"
#include "vorn/base/process_run.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/window.h"
#include "vorn/text/open_url.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/places.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// --- State ---

std::vector<TailscaleDevice> gTailscaleDevices;  // main thread
// Counts installed results. Zero means none has arrived yet, which the loader shows as
// "Loading..."; a tab whose own tailscaleGen differs still shows an older list.
u64 gTailscaleGen = 0;
std::string gTailscaleMessage;
// True only while TailscaleOnTick refreshes tabs. The refresh runs the loader, and without this
// flag each delivered result would start the next run, without end.
bool gTailscaleInstalling = false;

std::mutex gTailscaleMutex;  // guards the four below
std::vector<TailscaleDevice> gTailscaleLoaded;
std::string gTailscaleLoadedMessage;
// Set before the thread starts and cleared by the worker or by a failed start, so it also covers
// the moment of starting.
bool gTailscaleLoading = false;
// A result is waiting for the tick. It needs its own flag because an empty device list with a
// message is a result too.
bool gTailscaleHasLoaded = false;

// An empty path after the check means the program was not found.
std::string gTailscaleExe;
bool gTailscaleExeChecked = false;

// Null selects base::PlatThreadRun.
TailscaleThreadStarter gStarter = nullptr;

// Frees the devices' strings when the program ends.
struct DeviceLists {
  // gDeviceLists is declared after both vectors, so it is destroyed before them and they still
  // exist here.
  ~DeviceLists() {
    FreeDevices(&gTailscaleDevices);
    FreeDevices(&gTailscaleLoaded);
  }
} gDeviceLists;

// --- Details ---

void AddRow(std::string* out, const char* label, base::Str value, bool always = false) {
  // An empty value drops its row unless always is set, so callers can pass optional values
  // unchecked. Each row is label, tab, value, newline, the form RenderTailscalePreview splits
  // again.
  if (value.len <= 0 && !always) return;
  out->append(label);
  out->push_back('\t');
  if (value.len > 0) out->append(value.s, size_t(value.len));
  out->push_back('\n');
}

base::Str YesNo(bool b) { return base::Str(b ? "Yes" : "No"); }

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
i64 DaysFromCivil(i64 y, int m, int d) {
  // January and February count as months of the previous year, which puts the leap day at the end
  // of the year. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 gives 0.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down; yoe then
  // stays within 0 to 399.
  i64 era = (y >= 0 ? y : y - 399) / 400;
  i64 yoe = y - era * 400;
  // The day counted from 1 March, starting at 0. March to July take 153 days, and so do August to
  // December, hence the 153 / 5 step.
  i64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  i64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Reads exactly n digits from position at. It clears ok on a missing or wrong character but never
// sets it, so several calls can share one flag that is tested once at the end.
int Digits(base::Str s, int at, int n, bool* ok) {
  int v = 0;
  for (int i = at; i < at + n; i++) {
    if (i >= s.len || s.s[i] < '0' || s.s[i] > '9') {
      *ok = false;
      return 0;
    }
    v = v * 10 + (s.s[i] - '0');
  }
  return v;
}

// An RFC 3339 time in local time as "2006-01-02 15:04:05"; empty for anything else, and for
// years up to 1600 (the zero time of year 1 means "never").
base::Str DeviceTimeTemp(const vorn::JsonValue* v) {
  base::Str s = v && v->kind == vorn::kJsonString ? v->string : base::Str();
  // The shortest accepted form has 20 characters, such as "2024-01-02T03:04:05Z". This length
  // check also keeps the fixed positions read below inside the string.
  if (s.len < 20 || s.s[4] != '-' || s.s[10] != 'T') return base::Str();
  bool ok = true;
  int year = Digits(s, 0, 4, &ok), month = Digits(s, 5, 2, &ok), day = Digits(s, 8, 2, &ok);
  int hour = Digits(s, 11, 2, &ok), minute = Digits(s, 14, 2, &ok), second = Digits(s, 17, 2, &ok);
  if (!ok || year <= 1600 || month < 1 || month > 12 || day < 1 || day > 31) return base::Str();
  int at = 19;
  // A fraction of any length is skipped, so the result has whole seconds and at points to the
  // zone.
  if (at < s.len && s.s[at] == '.') {
    at++;
    while (at < s.len && s.s[at] >= '0' && s.s[at] <= '9') at++;
  }
  // Stays zero for "Z" and for any zone the test below does not recognise, so such times are taken
  // as UTC.
  i64 offset = 0;
  if (at + 6 <= s.len && (s.s[at] == '+' || s.s[at] == '-') && s.s[at + 3] == ':') {
    bool offOk = true;
    int oh = Digits(s, at + 1, 2, &offOk), om = Digits(s, at + 4, 2, &offOk);
    if (offOk) offset = (s.s[at] == '-' ? -1 : 1) * i64(oh * 3600 + om * 60);
  }
  // The offset is subtracted because local time is ahead of UTC by that much: 12:00:00+02:00 has
  // offset 7200 and becomes 10:00:00 UTC.
  i64 unix = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
  // Converts Unix seconds to 100-nanosecond ticks since 1601-01-01, so Unix time 0 becomes
  // 116444736000000000.
  i64 ticks = (unix + 11644473600LL) * 10000000LL;
  // Early 1601 can still reach zero or less, for example through a positive offset. Stopping here
  // keeps a negative value from turning into a huge u64.
  if (ticks <= 0) return base::Str();
  return FormatGoFileTimeTemp(base::Str("2006-01-02 15:04:05"), u64(ticks));
}

// Joins the string children of an array or object with ", ". For an object only the values count,
// and children of other kinds are skipped. The temp copy is needed because out ends with the
// function.
base::Str JsonJoinTemp(const vorn::JsonValue* v) {
  if (!v || (v->kind != vorn::kJsonArray && v->kind != vorn::kJsonObject)) return base::Str();
  std::string out;
  for (const vorn::JsonValue* c = v->firstChild; c; c = c->next) {
    if (c->kind != vorn::kJsonString) continue;
    if (!out.empty()) out += ", ";
    out.append(c->string.s, size_t(c->string.len));
  }
  return base::StrDupTemp(out.data(), int(out.size()));
}

// The result is a view into the parsed document, so it must be copied to outlive the parse. A
// member that is not a string reads as empty.
base::Str Text(const vorn::JsonValue* o, const char* name) {
  const vorn::JsonValue* v = vorn::JsonGet(o, name);
  return v && v->kind == vorn::kJsonString ? v->string : base::Str();
}

bool Flag(const vorn::JsonValue* o, const char* name) { return vorn::JsonBool(vorn::JsonGet(o, name), false); }

// The member of the top-level "User" object whose "ID" is the device's "UserID".
const vorn::JsonValue* UserOf(const vorn::JsonValue* root, const vorn::JsonValue* device) {
  const vorn::JsonValue* users = vorn::JsonGet(root, "User");
  double id = vorn::JsonNumber(vorn::JsonGet(device, "UserID"), -1);
  for (const vorn::JsonValue* u = users ? users->firstChild : nullptr; u; u = u->next) {
    // The fallbacks -1 and -2 differ on purpose: a device without an ID must not match a user
    // without one.
    if (vorn::JsonNumber(vorn::JsonGet(u, "ID"), -2) == id) return u;
  }
  return nullptr;
}

void AddTimes(std::string* d, const vorn::JsonValue* o) {
  static const char* const kTimes[][2] = {{"Last seen", "LastSeen"},
                                          {"Last handshake", "LastHandshake"},
                                          {"Last write", "LastWrite"},
                                          {"Created", "Created"},
                                          {"Key expiry", "KeyExpiry"}};
  // An absent or "never" time comes back empty, and AddRow then leaves the row out.
  for (const auto& t : kTimes) AddRow(d, t[0], DeviceTimeTemp(vorn::JsonGet(o, t[1])));
}

// The order of the calls is the order of the rows in the preview. They add at most 41 rows, for
// this device with every value present; the preview reads up to 48, so new rows have to stay
// within that.
std::string DeviceDetails(const vorn::JsonValue* root, const vorn::JsonValue* o, const TailscaleDevice& dev) {
  std::string d;
  AddRow(&d, "Name", dev.name);
  AddRow(&d, "DNS name", dev.dnsName);
  AddRow(&d, "Status", base::Str(dev.online ? "Online" : "Offline"), true);
  if (dev.thisDevice) AddRow(&d, "This device", base::Str("Yes"));
  AddRow(&d, "OS", dev.os);
  const vorn::JsonValue* user = UserOf(root, o);
  AddRow(&d, "User", Text(user, "DisplayName"));
  AddRow(&d, "Login", Text(user, "LoginName"));
  AddRow(&d, "Tailscale IPs", JsonJoinTemp(vorn::JsonGet(o, "TailscaleIPs")));
  AddRow(&d, "Current address", Text(o, "CurAddr"));
  AddRow(&d, "Relay", Text(o, "Relay"));
  AddRow(&d, "Peer relay", Text(o, "PeerRelay"));
  AddRow(&d, "Active", YesNo(Flag(o, "Active")), true);
  double rx = vorn::JsonNumber(vorn::JsonGet(o, "RxBytes"), 0), tx = vorn::JsonNumber(vorn::JsonGet(o, "TxBytes"), 0);
  // A missing or zero counter gives no row, and the test keeps negative numbers away from the cast
  // to u64.
  if (rx > 0) AddRow(&d, "Received", FileSizeTemp(u64(rx)));
  if (tx > 0) AddRow(&d, "Sent", FileSizeTemp(u64(tx)));
  AddTimes(&d, o);
  if (Flag(o, "Expired")) AddRow(&d, "Expired", base::Str("Yes"));
  // A node in use as exit node may also be offered as one; "In use" wins, so there is a single
  // row.
  if (Flag(o, "ExitNode")) {
    AddRow(&d, "Exit node", base::Str("In use"));
  } else if (Flag(o, "ExitNodeOption")) {
    AddRow(&d, "Exit node", base::Str("Available"));
  }
  if (Flag(o, "ShareeNode")) AddRow(&d, "Shared", base::Str("Yes"));
  const vorn::JsonValue* location = vorn::JsonGet(o, "Location");
  base::Str city = Text(location, "City"), country = Text(location, "Country");
  // Both parts give "city, country" and one part stands alone. With neither, the value is empty
  // and the row disappears.
  AddRow(&d, "Location",
         city.len > 0 && country.len > 0 ? base::fmt("%s, %s", city, country)
         : city.len > 0                  ? city
                                         : country);
  AddRow(&d, "Tags", JsonJoinTemp(vorn::JsonGet(o, "Tags")));
  AddRow(&d, "Primary routes", JsonJoinTemp(vorn::JsonGet(o, "PrimaryRoutes")));
  AddRow(&d, "Allowed IPs", JsonJoinTemp(vorn::JsonGet(o, "AllowedIPs")));
  AddRow(&d, "Endpoints", JsonJoinTemp(vorn::JsonGet(o, "Addrs")));
  AddRow(&d, "Peer API", JsonJoinTemp(vorn::JsonGet(o, "PeerAPIURL")));
  AddRow(&d, "File sharing", Text(o, "NoFileSharingReason"));
  AddRow(&d, "In network map", YesNo(Flag(o, "InNetworkMap")), true);
  AddRow(&d, "In MagicSock", YesNo(Flag(o, "InMagicSock")), true);
  AddRow(&d, "In engine", YesNo(Flag(o, "InEngine")), true);
  AddRow(&d, "ID", Text(o, "ID"));
  AddRow(&d, "Public key", Text(o, "PublicKey"));
  AddRow(&d, "SSH host keys", JsonJoinTemp(vorn::JsonGet(o, "sshHostKeys")));
  AddRow(&d, "Capabilities", JsonJoinTemp(vorn::JsonGet(o, "Capabilities")));
  // These values come from the root and describe the local client and its network, not a peer, so
  // only this device's record carries them.
  if (dev.thisDevice) {
    AddRow(&d, "Tailnet", Text(vorn::JsonGet(root, "CurrentTailnet"), "Name"));
    AddRow(&d, "MagicDNS suffix", Text(root, "MagicDNSSuffix"));
    AddRow(&d, "Tailscale version", Text(root, "Version"));
    AddRow(&d, "Backend state", Text(root, "BackendState"));
    AddRow(&d, "Health", JsonJoinTemp(vorn::JsonGet(root, "Health")));
  }
  return d;
}

void AddDevice(std::vector<TailscaleDevice>* devices, const vorn::JsonValue* root, const vorn::JsonValue* o,
               bool thisDevice) {
  if (!o || o->kind != vorn::kJsonObject) return;
  base::Str host = Text(o, "HostName");
  base::Str dns = Text(o, "DNSName");
  // Cuts the root dot of a fully qualified name, so "a.b." becomes "a.b". Only the local view gets
  // shorter. It happens before the name test, so a lone "." counts as no name.
  if (dns.len > 0 && dns.s[dns.len - 1] == '.') dns.len--;
  // Without a host or DNS name there would be nothing to show in the row or to find the device by
  // later.
  if (host.len == 0 && dns.len == 0) return;
  TailscaleDevice dev;
  dev.name = host.len > 0 ? host : dns;
  dev.dnsName = dns;
  const vorn::JsonValue* ips = vorn::JsonGet(o, "TailscaleIPs");
  // Only the first address is kept for copying and for the dashboard; the details list them all.
  const vorn::JsonValue* first = ips && ips->kind == vorn::kJsonArray ? ips->firstChild : nullptr;
  dev.ip = first && first->kind == vorn::kJsonString ? first->string : base::Str();
  dev.os = Text(o, "OS");
  dev.online = Flag(o, "Online");
  dev.thisDevice = thisDevice;
  // DeviceDetails reads the names, the system and the flags from dev, so they have to be set
  // before this call.
  std::string details = DeviceDetails(root, o, dev);
  // The record owns heap copies; the views above die with the parse.
  dev.name = base::StrDup(dev.name);
  dev.dnsName = base::StrDup(dev.dnsName);
  dev.ip = base::StrDup(dev.ip);
  dev.os = base::StrDup(dev.os);
  dev.details = base::StrDup(base::Str(details.data(), int(details.size())));
  // From here the vector's owner must release the strings through FreeDevices; destroying or
  // clearing the vector alone would leak them.
  devices->push_back(dev);
}

// Compares without regard to ASCII case. When one name is a prefix of the other, the shorter comes
// first: "nas" against "nas2" gives 3 - 4 = -1. The unsigned char casts matter because tolower is
// undefined for negative values other than EOF.
int CompareNames(base::Str a, base::Str b) {
  int n = std::min(a.len, b.len);
  for (int i = 0; i < n; i++) {
    int ca = tolower((unsigned char)a.s[i]), cb = tolower((unsigned char)b.s[i]);
    if (ca != cb) return ca - cb;
  }
  return a.len - b.len;
}

// Online devices come first, then names in order. Equal names compare as equal, and the stable
// sort leaves them in the order they were parsed.
bool CompareDevices(const TailscaleDevice& a, const TailscaleDevice& b) {
  if (a.online != b.online) return a.online;
  return CompareNames(a.name, b.name) < 0;
}

// --- The worker ---

void TailscaleThread() {
  // The run fills locals without the lock, so the main thread does not wait on the mutex while the
  // program works.
  std::vector<TailscaleDevice> devices;
  std::string message;
  {
    // Temporary memory of the parse ends with this block. The devices survive it because AddDevice
    // made heap copies.
    TempArenaScope scope;
    TailscaleStatusRun(TailscaleExe(), &devices, &message);
  }
  std::lock_guard<std::mutex> lock(gTailscaleMutex);
  // Frees a result the tick has not collected. It also empties the vector, so after the swap the
  // local one holds no strings that would leak at return.
  FreeDevices(&gTailscaleLoaded);
  gTailscaleLoaded.swap(devices);
  gTailscaleLoadedMessage = message;
  // Both flags change under one lock, so CheckTailscaleTab cannot see a moment with neither set
  // and let the timer stop before the result is installed.
  gTailscaleHasLoaded = true;
  gTailscaleLoading = false;
}

void StartRunIfIdle() {
  // TailscaleCliAvailable also fills gTailscaleExe here, on the caller's thread, before the worker
  // reads it.
  if (gTailscaleInstalling || !TailscaleCliAvailable()) return;
  {
    std::lock_guard<std::mutex> lock(gTailscaleMutex);
    if (gTailscaleLoading) return;
    gTailscaleLoading = true;
  }
  TailscaleThreadStarter start = gStarter ? gStarter : &base::PlatThreadRun;
  // The mutex must be free at this point: TailscaleThread locks it too, and a starter that runs
  // the function directly would otherwise block on itself.
  if (!start(base::MakeFunc0(&TailscaleThread))) {
    std::lock_guard<std::mutex> lock(gTailscaleMutex);
    // No worker will clear the flag after a failed start, so it is cleared here; otherwise no
    // later load could start a run.
    gTailscaleLoading = false;
  }
}

// Matches compares this text with the row's name, so the loader and the lookup must both build it
// here.
base::Str RowNameTemp(const TailscaleDevice& d) {
  return d.thisDevice ? base::fmt("%s (you)", d.name) : base::StrDupTemp(d.name);
}

bool Matches(const TailscaleDevice& d, const FileRow* row) {
  return str::Eq(RowNameTemp(d), row->name) && str::Eq(d.dnsName, row->column1);
}

bool TabStale(AppTab* tab) { return tab->list.placeKind == kPlaceKindTailscale && tab->tailscaleGen != gTailscaleGen; }

// Refresh predicate: a stale tab of the place, brought to the current generation.
bool ClaimStaleTailscaleTab(AppTab* tab) {
  if (!TabStale(tab)) return false;
  // Marking the tab before its refresh lets each generation claim it once.
  tab->tailscaleGen = gTailscaleGen;
  return true;
}

void CheckTailscaleTab(AppTab* tab, void* arg) {
  bool* wanted = static_cast<bool*>(arg);
  if (tab->list.placeKind != kPlaceKindTailscale) return;
  bool busy;
  {
    std::lock_guard<std::mutex> lock(gTailscaleMutex);
    busy = gTailscaleLoading || gTailscaleHasLoaded;
  }
  // Only ever sets the flag, so a tab that needs no tick cannot undo the answer of an earlier one.
  // A stale tab wants a tick even when no run is active.
  if (busy || TabStale(tab)) *wanted = true;
}

}  // namespace

// --- Program ---

bool TailscaleCliAvailable() {
  // A failed search is remembered as well, so a program installed later is not noticed until the
  // state is reset.
  if (gTailscaleExeChecked) return !gTailscaleExe.empty();
  gTailscaleExeChecked = true;
  const char* path = getenv("PATH");
  // For "/usr/bin::bin:/opt" this tries /usr/bin/tailscale, skips the empty entry and "bin", then
  // tries /opt/tailscale. An unset PATH skips the loop.
  for (const char* p = path; p && *p;) {
    const char* end = strchr(p, ':');
    std::string dir(p, end ? size_t(end - p) : strlen(p));
    p = end ? end + 1 : nullptr;
    if (dir.empty() || dir[0] != '/') continue;
    std::string exe = dir + "/tailscale";
    struct stat st;
    // The regular file test is needed because a folder can pass the X_OK check too.
    if (stat(exe.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(exe.c_str(), X_OK) == 0) {
      gTailscaleExe = exe;
      break;
    }
  }
  return !gTailscaleExe.empty();
}

// A view into gTailscaleExe, valid until that string changes.
base::Str TailscaleExe() { return base::Str(gTailscaleExe.data(), int(gTailscaleExe.size())); }

void FreeDevices(std::vector<TailscaleDevice>* devices) {
  for (TailscaleDevice& d : *devices) {
    base::StrFree(d.name);
    base::StrFree(d.dnsName);
    base::StrFree(d.ip);
    base::StrFree(d.os);
    base::StrFree(d.details);
  }
  devices->clear();
}

// Adds to devices and sorts the whole vector. The JSON tree lives in the temp arena, while the
// added records own their strings.
void TailscaleParseStatus(base::Str json, std::vector<TailscaleDevice>* devices, std::string* message) {
  const vorn::JsonValue* root = json.len > 0 ? vorn::JsonParse(base::GetTempArena(), json) : nullptr;
  if (root && root->kind == vorn::kJsonObject) {
    AddDevice(devices, root, vorn::JsonGet(root, "Self"), true);
    const vorn::JsonValue* peers = vorn::JsonGet(root, "Peer");
    // Peers are the values of an object and their keys are not used. Any other kind counts as no
    // peers.
    for (const vorn::JsonValue* p = peers && peers->kind == vorn::kJsonObject ? peers->firstChild : nullptr; p;
         p = p->next) {
      AddDevice(devices, root, p, false);
    }
  }
  std::stable_sort(devices->begin(), devices->end(), CompareDevices);
  if (!devices->empty()) {
    message->clear();
  } else if (root && base::StrEq(Text(root, "BackendState"), "Running")) {
    *message = "No Tailscale devices.";
  } else {
    *message = "Tailscale is not running.";
  }
}

void TailscaleStatusRun(base::Str exe, std::vector<TailscaleDevice>* devices, std::string* message,
                        double (*clock)(void* clockCtx), void* clockCtx) {
  if (exe.len <= 0) {
    *message = "Tailscale is not installed.";
    return;
  }
  base::Str args[2] = {base::Str("status"), base::Str("--json")};
  vorn::shell::ProcessOptions options{};
  options.inheritEnv = true;
  // Bounds how long a silent program can keep gTailscaleLoading set, during which no other run
  // starts.
  options.timeLimitSeconds = 5;
  options.clock = clock;
  options.clockCtx = clockCtx;
  vorn::shell::ProcessOutput out;
  base::Str err;
  bool ran = vorn::shell::ProcessRunBounded(exe, args, 2, nullptr, &out, &err, &options);
  base::StrFree(err);
  if (!ran || out.status != 0) {
    *message = "Tailscale did not answer.";
  } else {
    TailscaleParseStatus(out.out, devices, message);
  }
  // Comes after the parse, which reads out.out, and runs for failed runs too.
  out.Free();
}

// Returns the previous starter so that the caller can put it back; null restores the default.
TailscaleThreadStarter TailscaleSetThreadStarter(TailscaleThreadStarter start) {
  TailscaleThreadStarter old = gStarter;
  gStarter = start;
  return old;
}

void TailscaleResetForTest() {
  std::lock_guard<std::mutex> lock(gTailscaleMutex);
  FreeDevices(&gTailscaleDevices);
  FreeDevices(&gTailscaleLoaded);
  gTailscaleGen = 0;
  gTailscaleMessage.clear();
  gTailscaleLoadedMessage.clear();
  gTailscaleLoading = false;
  gTailscaleHasLoaded = false;
  gTailscaleExe.clear();
  gTailscaleExeChecked = false;
}

// --- The place ---

bool FileListLoadTailscaleDevices(FileList* list) {
  // Does not wait for the run: the list is filled from the devices already installed, and a later
  // tick reloads it with the new ones.
  StartRunIfIdle();
  int count = int(gTailscaleDevices.size());
  if (!FileListBeginInfo(list, kPlaceKindTailscale, base::Str("Tailscale Devices"), count)) return false;
  TempArenaScope scope;
  for (int i = 0; i < count; i++) {
    FileRow tmpl{};
    tmpl.name = RowNameTemp(gTailscaleDevices[size_t(i)]);
    tmpl.column1 = gTailscaleDevices[size_t(i)].dnsName;
    // An index into the current vector, which the next installed result can make wrong;
    // TailscaleDeviceForRow therefore checks it before use.
    tmpl.itemId = i;
    list->rows[i] = FileRowAlloc(tmpl);
    // When a row cannot be allocated, the list is begun again with no rows instead of staying half
    // filled.
    if (!list->rows[i]) return FileListBeginInfo(list, kPlaceKindTailscale, base::Str("Tailscale Devices"), 0);
  }
  base::Str message = !TailscaleCliAvailable() ? base::Str("Tailscale is not installed.")
                      : gTailscaleGen == 0     ? base::Str("Loading...")
                                               : base::Str(gTailscaleMessage.data(), int(gTailscaleMessage.size()));
  base::StrCopyCapped(list->error, int(sizeof list->error), message);
  return true;
}

bool AppShowTailscaleDevices(AppView* view) {
  if (!view || !TailscaleCliAvailable()) return false;
  if (!AppShowSyntheticList(view, FileListLoadTailscaleDevices)) return false;
  // Marks the new list as current, so the next tick does not refresh it again without a newer
  // result.
  view->tailscaleGen = gTailscaleGen;
  return true;
}

// The pointer leads into gTailscaleDevices and is valid only until a tick installs the next
// result, so callers must not keep it.
const TailscaleDevice* TailscaleDeviceForRow(AppView* view, int index) {
  if (!view || view->list.placeKind != kPlaceKindTailscale || index < 0 || index >= view->list.count) return nullptr;
  const FileRow* row = view->list.rows[index];
  if (!row) return nullptr;
  TempArenaScope scope;
  // The stored index is tried first and must still match by name and DNS name. If a device at
  // index 3 comes online and sorts to 0, the check at 3 fails and the search below finds it at 0.
  if (row->itemId >= 0 && row->itemId < i64(gTailscaleDevices.size()) &&
      Matches(gTailscaleDevices[size_t(row->itemId)], row)) {
    return &gTailscaleDevices[size_t(row->itemId)];
  }
  for (const TailscaleDevice& d : gTailscaleDevices) {
    if (Matches(d, row)) return &d;
  }
  return nullptr;
}

base::Str TailscaleSelectedTemp(AppView* view, bool addresses) {
  std::string text;
  for (int i = 0; view && i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    const TailscaleDevice* d = row && row->selected ? TailscaleDeviceForRow(view, i) : nullptr;
    base::Str value = d ? (addresses ? d->ip : d->dnsName) : base::Str();
    // Rows that are unselected, unknown or without the wanted value are skipped, so the text has
    // no blank lines.
    if (value.len <= 0) continue;
    if (!text.empty()) text += "\r\n";
    text.append(value.s, size_t(value.len));
  }
  return base::StrDupTemp(text.data(), int(text.size()));
}

namespace {

bool CopyText(vorn::Ctx* ctx, base::Str text) {
  // With nothing to copy, the clipboard keeps its content and no notice appears.
  if (!ctx || !ctx->window || text.len <= 0) return false;
  vorn::ClipboardSetText(ctx->window, text);
  AppNotifyCopied(ctx, text);
  return true;
}

}  // namespace

bool TailscaleCopySelected(AppView* view, vorn::Ctx* ctx, bool addresses) {
  return CopyText(ctx, TailscaleSelectedTemp(view, addresses));
}

bool TailscaleActivate(AppView* view, vorn::Ctx* ctx, int row) {
  const TailscaleDevice* d = TailscaleDeviceForRow(view, row);
  if (d) CopyText(ctx, base::StrDupTemp(d->dnsName));
  return true;
}

base::Str TailscaleDashboardUrlTemp(AppView* view) {
  const char* env = getenv("MVX_TAILSCALE_CONSOLE");
  // A non-empty environment variable wins over the setting, and an empty one counts as unset.
  // Trailing slashes are cut below, so adding the address gives exactly one.
  base::Str page = env && *env ? base::Str(env) : gSettings ? gSettings->TailscaleConsole : base::Str();
  page = base::StrTrimAscii(page);
  while (page.len > 0 && page.s[page.len - 1] == '/') page.len--;
  const TailscaleDevice* d = view ? TailscaleDeviceForRow(view, view->cursor) : nullptr;
  if (d && d->ip.len > 0) return base::fmt("%s/%s", page, d->ip);
  return base::StrDupTemp(page);
}

void TailscaleOpenDashboard(AppView* view) {
  base::Str url = TailscaleDashboardUrlTemp(view);
  // Only an https page opens: the setting comes from a file the user may have been handed.
  if (base::StrStartsWithI(url, "https://")) vorn::OpenUrl(url);
}

bool TailscaleRdpAvailable() { return false; }

vorn::El* RenderTailscalePreview(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const TailscaleDevice* d = TailscaleDeviceForRow(view, view->cursor);
  if (!d) {
    const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
    vorn::El* note = vorn::TextEl(ctx->arena, base::Str("Select a device"))->Font(float(UiFont() - 1));
    return PreviewPanelFrame(view, ctx, note->Fg(t.muted_foreground), base::Str());
  }
  KeyValue pairs[48];
  int count = 0;
  base::Str text = d->details;
  for (int at = 0; at < text.len && count < 48;) {
    int end = at;
    while (end < text.len && text.s[end] != '\n') end++;
    base::Str line(text.s + at, end - at);
    int tab = 0;
    while (tab < line.len && line.s[tab] != '\t') tab++;
    // Splits at the first tab, so a value may contain further tabs. Lines without a tab or with an
    // empty label are dropped.
    if (tab > 0 && tab < line.len) {
      // The copies live in the arena of ctx, because the details are freed when a tick installs a
      // new result.
      pairs[count++] = KeyValue{base::StrDup(ctx->arena, base::Str(line.s, tab)),
                                base::StrDup(ctx->arena, base::Str(line.s + tab + 1, line.len - tab - 1))};
    }
    at = end + 1;
  }
  base::Str copy;
  vorn::El* body = PreviewKeyValuesEl(view, ctx, pairs, count, &copy, 40);
  return PreviewPanelFrame(view, ctx, body, copy);
}

// --- Feature timer ---

void TailscaleOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view) return;
  {
    std::lock_guard<std::mutex> lock(gTailscaleMutex);
    if (gTailscaleHasLoaded) {
      // Freeing first also empties the vector, so the swap leaves gTailscaleLoaded empty for the
      // next run.
      FreeDevices(&gTailscaleDevices);
      gTailscaleDevices.swap(gTailscaleLoaded);
      gTailscaleMessage = gTailscaleLoadedMessage;
      gTailscaleHasLoaded = false;
      gTailscaleGen++;
    }
  }
  gTailscaleInstalling = true;
  // Runs on ticks without a new result too, which catches tabs still at an older generation.
  bool any = AppRefreshTabsWhere(view, &ClaimStaleTailscaleTab, &AppRefresh);
  gTailscaleInstalling = false;
  if (any && ctx) vorn::Notify(ctx);
}

bool TailscaleTickWanted(AppView* view) {
  bool wanted = false;
  if (view) AppForEachTab(view, &CheckTailscaleTab, &wanted);
  return wanted;
}

// --- Registration ---

namespace {

void RunTailscaleCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  switch (id) {
    case kCmdTailscaleCopyDnsName:
      TailscaleCopySelected(view, ctx, false);
      break;
    case kCmdTailscaleCopyIpAddress:
      TailscaleCopySelected(view, ctx, true);
      break;
    case kCmdTailscaleOpenDashboard:
      TailscaleOpenDashboard(view);
      break;
    // kCmdTailscaleConnectRdp is registered below with the others and ends here, in line with
    // TailscaleRdpAvailable returning false.
    default:  // no remote desktop client here
      break;
  }
}

// The initialisers of these constants do the registering during static initialisation, so no
// function has to be called for it.
const bool kTailscalePlaceRegistered = PlaceRegisterOps(
    PlaceOps{kCmdShowTailscaleDevices, kPlaceKindTailscale, &FileListLoadTailscaleDevices, &AppShowTailscaleDevices});

// The feature's row of the window views' feature table.
const bool kTailscaleRegistered = AppFeatureRegister(AppFeature{.timer = kFeatTailscale,
                                                                .periodMs = 500,
                                                                .tick = &ScopedTick<TailscaleOnTick>,
                                                                .tickWanted = &TailscaleTickWanted,
                                                                .placeKind = kPlaceKindTailscale,
                                                                .renderPreview = &RenderTailscalePreview});

const bool kTailscaleCommandsRegistered = [] {
  for (CmdId id :
       {kCmdTailscaleCopyDnsName, kCmdTailscaleCopyIpAddress, kCmdTailscaleOpenDashboard, kCmdTailscaleConnectRdp}) {
    CmdRegisterOperation(id, kPlaceKindTailscale, &RunTailscaleCommand);
  }
  return true;
}();

// The list draws and activates Tailscale devices through these hooks; the palette offers the
// place only where the program is installed.
const bool kTailscaleHooks = [] {
  gWindowHooks.places.tailscaleDevice = &TailscaleDeviceForRow;
  gWindowHooks.places.tailscaleActivate = &TailscaleActivate;
  gPaletteProbes.tailscaleCli = &TailscaleCliAvailable;
  return true;
}();

}  // namespace
