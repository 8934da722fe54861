// The home view's volume facts: the mount table's reader, the look at one location, and the table
// of answers the looks' threads fill under a lock. A look is a detached thread because it may
// never end (a hung network mount): it holds nothing but its own copy of the path, and a location
// whose look is still out is not looked at again, so a hung mount costs one waiting thread, never
// the window. The table lives as long as the process, as a thread may still answer at exit.

#include "file_list/home_volumes_posix.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/statvfs.h>

#include <mutex>

#include "file_list/file_filter.h"
#include "vorn/base/exec.h"
#include "vorn/base/func.h"
#include "vorn/base/sys_monitor.h"

namespace {

// An answer younger than this is not asked again: the rows reload when an answer comes, and the
// next load then takes it as it is.
constexpr u64 kVolumeFreshNs = 3000000000ull;
// The mount table of a machine with thousands of mounts (containers) stays below this.
constexpr int kMountTableMax = 16 << 20;

// --- The mount table ---

// Decodes the table's octal escapes ("\040" space, "\011" tab, "\012" line feed, "\134" backslash).
std::string Unescape(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); i++) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' && field[i + 2] >= '0' &&
        field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out.push_back(char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::vector<std::string> Fields(const char* s, const char* end) {
  std::vector<std::string> out;
  while (s < end) {
    while (s < end && *s == ' ') s++;
    const char* start = s;
    while (s < end && *s != ' ') s++;
    if (s > start) out.emplace_back(start, size_t(s - start));
  }
  return out;
}

bool PointHolds(const std::string& point, base::Str path) {
  if (point.empty() || point[0] != '/') return false;
  if (point == "/") return path.len > 0 && path.s[0] == '/';
  int n = int(point.size());
  if (path.len < n || std::string(path.s, size_t(n)) != point) return false;
  return path.len == n || path.s[n] == '/';
}

// --- The answers ---

struct VolumeSlot {
  std::string path;
  bool out = false;    // a look is still out
  bool known = false;  // an answer came
  u64 answeredNs = 0;
  HomeVolume volume;
  std::string shown;  // what the row shows of it, to tell a change
};

struct VolumeTable {
  std::mutex lock;
  std::vector<VolumeSlot> slots;
  HomeVolumesChangedFn changed = nullptr;
  HomeVolumeStatFn stat = nullptr;
};

VolumeTable& Table() {
  static VolumeTable* table = new VolumeTable;
  return *table;
}

VolumeSlot* SlotLocked(VolumeTable& t, const std::string& path) {
  for (VolumeSlot& s : t.slots) {
    if (s.path == path) return &s;
  }
  return nullptr;
}

std::string ShownText(const HomeVolume& v) {
  char free[32] = {};
  if (v.spaceKnown) FileListFormatSize(v.freeBytes, free, sizeof free);
  return v.fsType + "\n" + free;
}

bool ProbeWith(base::Str path, HomeVolume* out, HomeVolumeStatFn stat) {
  *out = HomeVolume{};
  std::string p(path.s ? path.s : "", size_t(path.len > 0 ? path.len : 0));
  char resolved[PATH_MAX];
  if (p.empty() || !realpath(p.c_str(), resolved)) return false;
  base::Str text = vorn::SysReadProcFile("self/mountinfo", kMountTableMax);
  std::vector<MountEntry> mounts = MountTableParse(text);
  base::StrFree(text);
  if (const MountEntry* m = MountForPath(mounts, base::Str(resolved))) out->fsType = m->fsType;
  struct statvfs fs {};
  if ((stat ? stat : &statvfs)(resolved, &fs) == 0) {
    u64 unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    out->spaceKnown = true;
    out->freeBytes = u64(fs.f_bavail) * unit;
  }
  return true;
}

void RunChanged() {
  VolumeTable& t = Table();
  HomeVolumesChangedFn changed;
  {
    std::lock_guard<std::mutex> hold(t.lock);
    changed = t.changed;
  }
  if (changed) changed();
}

struct Look {
  std::string path;
  HomeVolumeStatFn stat;
};

void LookOnThread(Look* look) {
  HomeVolume v;
  bool resolved = ProbeWith(base::Str(look->path.data(), int(look->path.size())), &v, look->stat);
  std::string shown = resolved ? ShownText(v) : std::string();
  VolumeTable& t = Table();
  bool changed = false;
  {
    std::lock_guard<std::mutex> hold(t.lock);
    if (VolumeSlot* s = SlotLocked(t, look->path)) {
      changed = !s->known || s->shown != shown;
      s->out = false;
      s->known = true;
      s->answeredNs = vorn::ClockMonotonicNs();
      s->volume = v;
      s->shown = shown;
    }
  }
  delete look;
  if (changed) vorn::PostMainTask(vorn::MainTask{base::MakeFunc0(&RunChanged), {}});
}

}  // namespace

std::vector<MountEntry> MountTableParse(base::Str text) {
  std::vector<MountEntry> out;
  const char* s = text.s;
  const char* end = text.s ? text.s + (text.len > 0 ? text.len : 0) : nullptr;
  while (s && s < end) {
    const char* eol = s;
    while (eol < end && *eol != '\n') eol++;
    std::vector<std::string> f = Fields(s, eol);
    s = eol + 1;
    // Six fixed fields, the optional tags, then "-" and the type.
    size_t sep = 6;
    while (sep < f.size() && f[sep] != "-") sep++;
    if (f.size() < 6 || sep + 1 >= f.size()) continue;
    MountEntry m;
    m.mountPoint = Unescape(f[4]);
    m.fsType = Unescape(f[sep + 1]);
    if (sep + 2 < f.size()) m.source = Unescape(f[sep + 2]);
    if (m.mountPoint.empty() || m.mountPoint[0] != '/') continue;
    out.push_back(std::move(m));
  }
  return out;
}

const MountEntry* MountForPath(const std::vector<MountEntry>& mounts, base::Str path) {
  const MountEntry* best = nullptr;
  for (const MountEntry& m : mounts) {
    if (!PointHolds(m.mountPoint, path)) continue;
    if (!best || m.mountPoint.size() >= best->mountPoint.size()) best = &m;
  }
  return best;
}

bool HomeVolumeProbe(base::Str path, HomeVolume* out) {
  HomeVolumeStatFn stat;
  {
    VolumeTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    stat = t.stat;
  }
  return ProbeWith(path, out, stat);
}

bool HomeVolumeCached(base::Str path, HomeVolume* out) {
  if (path.len <= 0) return false;
  VolumeTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  VolumeSlot* s = SlotLocked(t, std::string(path.s, size_t(path.len)));
  if (!s || !s->known) return false;
  *out = s->volume;
  return true;
}

bool HomeVolumesRequest(base::Str path) {
  if (path.len <= 0 || path.s[0] != '/') return false;
  std::string key(path.s, size_t(path.len));
  VolumeTable& t = Table();
  Look* look = nullptr;
  {
    std::lock_guard<std::mutex> hold(t.lock);
    VolumeSlot* s = SlotLocked(t, key);
    if (!s) {
      t.slots.push_back(VolumeSlot{key});
      s = &t.slots.back();
    }
    if (s->out || (s->known && vorn::ClockMonotonicNs() - s->answeredNs < kVolumeFreshNs)) return false;
    s->out = true;
    look = new Look{key, t.stat};
  }
  if (base::PlatThreadRun(base::MakeFunc0(&LookOnThread, look))) return true;
  // No thread: the location stays without its facts, and a later load may try again.
  delete look;
  std::lock_guard<std::mutex> hold(t.lock);
  if (VolumeSlot* s = SlotLocked(t, key)) s->out = false;
  return false;
}

HomeVolumesChangedFn HomeVolumesSetOnChange(HomeVolumesChangedFn changed) {
  VolumeTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  HomeVolumesChangedFn before = t.changed;
  t.changed = changed;
  return before;
}

HomeVolumeStatFn HomeVolumesSetStat(HomeVolumeStatFn stat) {
  VolumeTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  HomeVolumeStatFn before = t.stat;
  t.stat = stat;
  return before;
}

void HomeVolumesForget() {
  VolumeTable& t = Table();
  std::lock_guard<std::mutex> hold(t.lock);
  std::vector<VolumeSlot> kept;
  for (VolumeSlot& s : t.slots) {
    if (s.out) kept.push_back(VolumeSlot{s.path, true});
  }
  t.slots.swap(kept);
}
