// Reading the freedesktop trash: which trash folders there are and what each holds. Nothing here
// changes the trash. Information files are read with a bound and only when they are regular
// files (a FIFO named like one would block the window), and the volumes looked at exclude the
// kernel's own file systems and network shares, whose server may not answer.

#include "places/recycle_bin_trash.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <mntent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "base/temp_arena_scope.h"
#include "file_list/home_view_posix.h"
#include "file_list/path_names.h"
#include "fs/file_system.h"

namespace {

std::string gMountTable;  // empty: the system's

// An information file is a few lines; anything longer is not one.
constexpr int kInfoMaxBytes = 64 * 1024;

// File systems that never hold a user's trash (the kernel's views and pseudo file systems) or
// whose look-up can wait on a server for minutes (network shares, automount points).
bool TrashSkippedMountType(const char* type) {
  // Types are compared whole, so "fuse.sshfs" is skipped while a FUSE type not listed here is
  // still looked at. The test has to come before any access to the mount, because even an lstat on
  // a dead server can hang.
  static const char* const kSkipped[] = {
      "proc",     "sysfs",  "devtmpfs", "devpts",     "cgroup",    "cgroup2",    "securityfs",     "debugfs",
      "tracefs",  "pstore", "bpf",      "mqueue",     "hugetlbfs", "configfs",   "fusectl",        "binfmt_misc",
      "efivarfs", "nsfs",   "autofs",   "rpc_pipefs", "nfs",       "nfs4",       "cifs",           "smb3",
      "smbfs",    "9p",     "ceph",     "glusterfs",  "afs",       "fuse.sshfs", "fuse.gvfsd-fuse"};
  for (const char* t : kSkipped)
    if (strcmp(type, t) == 0) return true;
  return false;
}

// Uses lstat, so a symbolic link to a folder is not accepted. st is filled for the caller, which
// goes on to check the mode or the owner.
bool TrashIsRealDir(const std::string& path, struct stat* st) {
  return lstat(path.c_str(), st) == 0 && S_ISDIR(st->st_mode);
}

// Avoids a doubled slash for a volume mounted at the root: "/" and ".Trash" give "/.Trash", while
// "/mnt/usb" and ".Trash" give "/mnt/usb/.Trash".
std::string TrashJoin(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string TrashParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The volume's trash folder for this user, when it has a valid one: "$top/.Trash/$uid" below a
// sticky, unlinked ".Trash", else "$top/.Trash-$uid" owned by the user.
bool TrashOfVolume(const std::string& top, uid_t uid, std::string* out) {
  struct stat st;
  std::string shared = TrashJoin(top, ".Trash");
  // The sticky bit keeps users from removing or renaming each other's entries in a shared folder.
  // Without it the shared folder is passed over and the user's own one is tried below.
  if (TrashIsRealDir(shared, &st) && (st.st_mode & S_ISVTX)) {
    // For user 1000 on "/mnt/usb" this is "/mnt/usb/.Trash/1000", and the fallback is
    // "/mnt/usb/.Trash-1000". The call below overwrites st, so the owner compared is that of this
    // inner folder.
    std::string mine = TrashJoin(shared, std::to_string(uid));
    if (TrashIsRealDir(mine, &st) && st.st_uid == uid) {
      *out = mine;
      return true;
    }
  }
  std::string own = TrashJoin(top, ".Trash-" + std::to_string(uid));
  if (TrashIsRealDir(own, &st) && st.st_uid == uid) {
    *out = own;
    return true;
  }
  return false;
}

// Device and inode identify a folder whatever path leads to it, so a bind mount adds no
// duplicates. The first path seen wins, which is why the home trash has to be added before the
// volumes. stat follows links here, so a home trash that is a link to a folder is accepted.
void TrashAddFolder(std::vector<TrashFolder>* out, std::vector<std::pair<dev_t, ino_t>>* seen, TrashFolder folder) {
  struct stat st;
  if (stat(folder.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  if (std::find(seen->begin(), seen->end(), id) != seen->end()) return;
  seen->push_back(id);
  out->push_back(std::move(folder));
}

// Reads a regular file of at most kInfoMaxBytes; false for anything else.
bool TrashReadInfoFile(const std::string& path, std::string* text) {
  // O_NONBLOCK lets the open of a FIFO return at once, and O_NOFOLLOW makes a symbolic link fail.
  // The type is then checked on the open descriptor, so it is the same file that gets read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kInfoMaxBytes;
  text->clear();
  char buf[4096];
  while (ok) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) ok = false;
    if (n <= 0) break;
    text->append(buf, size_t(n));
    // The size is checked again while reading because the file can grow after fstat; the text
    // passes the limit by less than one buffer before the loop stops.
    ok = text->size() <= size_t(kInfoMaxBytes);
  }
  close(fd);
  return ok;
}

// DeletionDate's form, in local time, as file-time ticks; 0 when it is not that form.
u64 TrashTicksOfDate(base::Str value) {
  if (value.len != 19) return 0;
  // A "d" in the pattern stands for any digit, and every other character has to match exactly. The
  // calls to num below rely on this, as they do not check what they convert.
  const char* f = "dddd-dd-ddTdd:dd:dd";
  for (int i = 0; i < 19; i++) {
    bool digit = value.s[i] >= '0' && value.s[i] <= '9';
    if (f[i] == 'd' ? !digit : value.s[i] != f[i]) return 0;
  }
  auto num = [&](int at, int n) {
    int v = 0;
    for (int i = 0; i < n; i++) v = v * 10 + (value.s[at + i] - '0');
    return v;
  };
  struct tm tm = {};
  // struct tm counts years from 1900 and months from 0: "2024-03-05T14:07:09" gives tm_year 124
  // and tm_mon 2.
  tm.tm_year = num(0, 4) - 1900;
  tm.tm_mon = num(5, 2) - 1;
  tm.tm_mday = num(8, 2);
  tm.tm_hour = num(11, 2);
  tm.tm_min = num(14, 2);
  tm.tm_sec = num(17, 2);
  // A negative value makes mktime work out whether daylight saving time applied on that date.
  tm.tm_isdst = -1;
  // mktime does not refuse such values but carries them over, so hour 25 would turn into 1 o'clock
  // of the next day. Second 60 is let through for leap seconds.
  if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60) {
    return 0;
  }
  time_t t = mktime(&tm);
  // Dates before 1970 count as unknown, since a negative count would wrap around in the unsigned
  // sum below.
  if (t == (time_t)-1 || t < 0) return 0;
  return kFileTimeUnixEpoch + u64(t) * kFileTimeTicksPerSecond;
}

// A relative original path may not climb out of its top folder.
bool TrashHasDotDot(const std::string& path) {
  size_t start = 0;
  // The comparison includes the end of the string so that the part after the last slash is tested
  // too. "a/../b" and "a/.." are found, while "a..b" and "..." are ordinary names.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Describes the entry itself and not what a link points to, so a dangling link is still an item
// and its size is that of the link.
bool TrashLstatItem(RecycleBinItem* item) {
  struct stat st;
  if (lstat(item->binPath.c_str(), &st) != 0) return false;
  item->isDir = S_ISDIR(st.st_mode);
  item->size = item->isDir ? 0 : u64(st.st_size);
  return true;
}

// A missing or invalid information file is no failure: the item keeps an empty original path, so
// it is still listed and can be deleted, but not restored.
void TrashReadItemInfo(const TrashFolder& folder, RecycleBinItem* item) {
  std::string text;
  item->originalPath.clear();
  item->deletedTicks = 0;
  if (!TrashReadInfoFile(item->infoPath, &text)) return;
  base::Str top(folder.top.data(), int(folder.top.size()));
  RecycleBinParseInfo(base::Str(text.data(), int(text.size())), top, &item->originalPath, &item->deletedTicks);
}

// Builds the paths without touching the disk: "a.txt" pairs "files/a.txt" with
// "info/a.txt.trashinfo". The ".trashinfo" is added to the full name, extension included.
RecycleBinItem TrashItemNamed(const TrashFolder& folder, const std::string& name) {
  RecycleBinItem item;
  item.name = name;
  item.binPath = TrashJoin(TrashJoin(folder.path, "files"), name);
  item.infoPath = TrashJoin(TrashJoin(folder.path, "info"), name + ".trashinfo");
  return item;
}

}  // namespace

base::Str RecycleBinHomeTrashTemp() {
  const char* home = getenv("HOME");
  const char* xdg = getenv("XDG_DATA_HOME");
  // Without an absolute XDG_DATA_HOME the folder depends on HOME, so there is no home trash when
  // that is unset or empty.
  if ((!xdg || xdg[0] != '/') && (!home || !home[0])) return base::Str();
  base::Str files = TrashFolderTemp(base::Str(home ? home : ""));
  // TrashFolderTemp names the trash's "files" folder.
  return files.len > 6 ? base::Str(files.s, files.len - 6) : base::Str();
}

std::vector<TrashFolder> RecycleBinTrashFolders() {
  std::vector<TrashFolder> out;
  std::vector<std::pair<dev_t, ino_t>> seen;
  {
    TempArenaScope scope;
    base::Str home = RecycleBinHomeTrashTemp();
    if (home.len > 0) {
      // Copied out of the temp arena before the scope ends.
      std::string path(home.s, size_t(home.len));
      TrashAddFolder(&out, &seen, TrashFolder{path, TrashParentOf(path)});
    }
  }
  FILE* table = setmntent(gMountTable.empty() ? "/proc/self/mounts" : gMountTable.c_str(), "re");
  // Without a mount table the home trash is still returned.
  if (!table) return out;
  uid_t uid = getuid();
  struct mntent entry;
  char buf[4096];
  // The strings of entry lie in buf and are overwritten by the next round, so what is kept is
  // copied into the TrashFolder.
  while (getmntent_r(table, &entry, buf, sizeof buf)) {
    if (!entry.mnt_dir || entry.mnt_dir[0] != '/' || TrashSkippedMountType(entry.mnt_type ? entry.mnt_type : ""))
      continue;
    std::string trash;
    if (TrashOfVolume(entry.mnt_dir, uid, &trash)) TrashAddFolder(&out, &seen, TrashFolder{trash, entry.mnt_dir});
  }
  endmntent(table);
  return out;
}

bool RecycleBinParseInfo(base::Str text, base::Str top, std::string* original, u64* deletedTicks) {
  original->clear();
  *deletedTicks = 0;
  // The first Path and the first DeletionDate in the group count; repeated keys are ignored, even
  // when the first value turns out to be invalid.
  bool inGroup = false, havePath = false, haveDate = false;
  std::string path;
  for (int start = 0; start < text.len;) {
    int end = start;
    while (end < text.len && text.s[end] != '\n') end++;
    base::Str line(text.s + start, end - start);
    if (line.len > 0 && line.s[line.len - 1] == '\r') line.len--;
    start = end + 1;
    if (line.len > 0 && line.s[0] == '[') {
      // Any other group header switches reading off again, so keys of other groups, or ahead of
      // the first header, are not taken.
      inGroup = base::StrEq(line, "[Trash Info]");
      continue;
    }
    if (!inGroup) continue;
    if (!havePath && base::StrStartsWith(line, base::Str("Path="))) {
      TempArenaScope scope;
      base::Str decoded = PercentDecodeTemp(base::Str(line.s + 5, line.len - 5));
      path.assign(decoded.s ? decoded.s : "", size_t(decoded.len));
      havePath = true;
    } else if (!haveDate && base::StrStartsWith(line, base::Str("DeletionDate="))) {
      *deletedTicks = TrashTicksOfDate(base::Str(line.s + 13, line.len - 13));
      haveDate = true;
    }
  }
  // A "%00" in the file decodes to a zero byte, at which system calls would cut the path short, so
  // such a path is refused. The date already read stays in *deletedTicks, which lets an item of
  // unknown origin still show when it was deleted.
  if (!havePath || path.empty() || path.find('\0') != std::string::npos) return false;
  if (path[0] != '/') {
    // With top "/mnt/usb", "docs/a.txt" becomes "/mnt/usb/docs/a.txt", and "../a.txt" is refused.
    if (top.len <= 0 || TrashHasDotDot(path)) return false;
    path = TrashJoin(std::string(top.s, size_t(top.len)), path);
  }
  *original = path;
  return true;
}

bool RecycleBinReadFolder(const TrashFolder& folder, std::vector<RecycleBinItem>* out, std::string* error) {
  std::string files = TrashJoin(folder.path, "files");
  DIR* dir = opendir(files.c_str());
  if (!dir) {
    // A trash folder may exist before anything has been put in it, so a missing "files" folder
    // adds no items and is no error.
    if (errno == ENOENT) return true;
    if (error) *error = files + ": " + strerror(errno);
    return false;
  }
  while (struct dirent* e = readdir(dir)) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    RecycleBinItem item = TrashItemNamed(folder, e->d_name);
    if (!TrashLstatItem(&item)) continue;  // gone since it was listed
    TrashReadItemInfo(folder, &item);
    out->push_back(std::move(item));
  }
  closedir(dir);
  return true;
}

bool RecycleBinItemAt(base::Str binPath, const std::vector<TrashFolder>& folders, RecycleBinItem* out) {
  std::string path(binPath.s ? binPath.s : "", size_t(binPath.len > 0 ? binPath.len : 0));
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return false;
  std::string filesDir = TrashParentOf(path);
  std::string name = path.substr(slash + 1);
  // Only direct entries of a "files" folder qualify: for "/t/files/a/b" the parent is
  // "/t/files/a", which does not end in "/files".
  if (name.empty() || filesDir.size() < 6 || filesDir.compare(filesDir.size() - 6, 6, "/files") != 0) return false;
  std::string trash = TrashParentOf(filesDir);
  for (const TrashFolder& folder : folders) {
    // The paths are compared as text, which works because binPath was built from folder.path by
    // TrashItemNamed. Another spelling of the same folder would not match.
    if (folder.path != trash) continue;
    *out = TrashItemNamed(folder, name);
    // *out already holds the names and paths at this point, so on false the caller must not take a
    // filled item for an existing one.
    if (!TrashLstatItem(out)) return false;
    TrashReadItemInfo(folder, out);
    return true;
  }
  return false;
}

std::string RecycleBinSetMountTableForTest(std::string path) {
  // After the swap, path holds the previous table, so a test can pass the returned value back in
  // to restore it.
  std::swap(gMountTable, path);
  return path;
}
