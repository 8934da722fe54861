// The tests' SFTP stand-in: a blocking loop over standard input, one reply per request except
// where a knob holds READDIRs back. It serves the real files of one folder, so the tests can
// check the results on disk.
#include "sftp_standin.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// Settings filled once by ParseKnobs. firstLen and statusId use -1 for off because 0 is a value a
// test may want to send; the other faults are off at 0, false or empty.
struct Knobs {
  std::string root;
  unsigned version = 3;
  long firstLen = -1;
  long statusId = -1;
  int namesPerReply = 100;
  int holdReaddirs = 0;
  int readCap = 0;
  long pastEnd = 0;
  bool oddNames = false;
  std::string deny;
  std::string holdOpendir;
  std::vector<std::string> failRename;
  std::string log;
};

// flags tells which of the fields SendNames puts on the wire: 0x1 the size, 0x4 the permissions,
// 0x8 the times. A field whose bit is missing is not sent, so its value here does not matter.
struct Entry {
  std::string name, longName;
  uint32_t flags;
  uint64_t size;
  uint32_t perm, mtime;
};

// The entries are read once at OPENDIR; later READDIRs just move next forward, so changes on disk
// do not reach an open handle.
struct DirHandle {
  std::vector<Entry> entries;
  size_t next = 0;
};

Knobs gK;
std::map<std::string, DirHandle> gDirs;
std::map<std::string, int> gFiles;
// One counter serves both kinds of handle, and the names start with "d" or "f", so no handle is
// given out twice.
int gHandles = 0;

// A read from a pipe may give fewer bytes than asked, hence the loop. False means that the input
// ended or failed before n bytes came.
bool ReadFull(void* p, size_t n) {
  auto* b = (uint8_t*)p;
  while (n > 0) {
    ssize_t r = read(0, b, n);
    if (r <= 0) return false;
    b += r;
    n -= (size_t)r;
  }
  return true;
}

void WriteFull(const std::string& s) {
  const char* p = s.data();
  size_t n = s.size();
  while (n > 0) {
    ssize_t w = write(1, p, n);
    if (w <= 0) exit(0);
    p += w;
    n -= (size_t)w;
  }
}

void Log(const std::string& line) {
  if (gK.log.empty()) return;
  FILE* f = fopen(gK.log.c_str(), "a");
  if (!f) return;
  fprintf(f, "%s\n", line.c_str());
  fclose(f);
}

struct Out {
  std::string b;
  void U8(uint8_t v) { b.push_back((char)v); }
  void U32(uint32_t v) {
    // Highest byte first, as the protocol wants: 258 becomes 0, 0, 1, 2.
    for (int i = 3; i >= 0; i--) b.push_back((char)(v >> (i * 8)));
  }
  void U64(uint64_t v) {
    U32((uint32_t)(v >> 32));
    U32((uint32_t)v);
  }
  void Str(const std::string& s) {
    U32((uint32_t)s.size());
    b += s;
  }
};

void SendPacket(uint8_t type, const Out& body) {
  Out p;
  // The length counts the type byte but not itself: a version reply with its 4-byte body has
  // length 5.
  p.U32((uint32_t)body.b.size() + 1);
  p.U8(type);
  WriteFull(p.b + body.b);
}

struct In {
  std::string b;
  size_t pos = 0;
  // With fewer than 4 bytes left it gives 0 and does not move, and Str cuts its length to what is
  // left, so a short request yields short values instead of reading beyond the packet.
  uint32_t U32() {
    if (pos + 4 > b.size()) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v = (v << 8) | (uint8_t)b[pos++];
    return v;
  }
  uint64_t U64() {
    // The high half is read in a statement of its own, because C++ does not fix which operand of
    // an expression is evaluated first.
    uint64_t hi = U32();
    return (hi << 32) | U32();
  }
  std::string Str() {
    uint32_t n = U32();
    if (pos + n > b.size()) n = (uint32_t)(b.size() - pos);
    std::string s = b.substr(pos, n);
    pos += n;
    return s;
  }
};

void Status(uint32_t id, uint32_t code, const std::string& msg) {
  Out o;
  // The knob replaces the id in each status reply, end-of-file included, but not in replies that
  // carry a handle, names or data.
  o.U32(gK.statusId >= 0 ? (uint32_t)gK.statusId : id);
  o.U32(code);
  o.Str(msg);
  o.Str("en");
  SendPacket(101, o);
}

// Uses errno, so it must be called straight after the failed system call. A missing file gets its
// own code, 2; other failures are 4 with the system's text.
void StatusErrno(uint32_t id) {
  if (errno == ENOENT) return Status(id, 2, "No such file");
  Status(id, 4, strerror(errno));
}

// Joined without a separator, so the client's path must begin with a slash: root "/srv" and "/f"
// give "/srv/f".
std::string Local(const std::string& p) { return gK.root + p; }

// None of these is on disk. The first two lack permissions, so just the long name tells folder
// from file; then come a symbolic link and three names that a client must not list.
void AddOdd(std::vector<Entry>* v) {
  v->push_back({"nopermdir", "drwxr-xr-x 2 u g 0 Jan 1 00:00 nopermdir", 0, 0, 0, 0});
  v->push_back({"nopermfile", "-rw-r--r-- 1 u g 5 Jan 1 00:00 nopermfile", 1, 5, 0, 0});
  v->push_back({"link", "lrwxrwxrwx 1 u g 4 Jan 1 00:00 link", 0x4 | 0x1, 9, 0120777, 0});
  v->push_back({"a/b", "-rw-r--r-- 1 u g 1 Jan 1 00:00 a/b", 1, 1, 0, 0});
  v->push_back({"c\\d", "-rw-r--r-- 1 u g 1 Jan 1 00:00 c\\d", 1, 1, 0, 0});
  v->push_back({".", "drwxr-xr-x 2 u g 0 Jan 1 00:00 .", 0x4, 0, 040755, 0});
}

bool OpenDir(const std::string& path, DirHandle* h) {
  DIR* d = opendir(Local(path).c_str());
  if (!d) return false;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) names.push_back(e->d_name);
  closedir(d);
  // readdir promises no order; sorting gives the tests a fixed one. The odd names are added after
  // this and so come last.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    struct stat st;
    // lstat describes a link itself, not its target. An entry that vanished since readdir is left
    // out.
    if (lstat((Local(path) + "/" + n).c_str(), &st) != 0) continue;
    h->entries.push_back({n, n, 0x1 | 0x4 | 0x8, (uint64_t)st.st_size, (uint32_t)st.st_mode, (uint32_t)st.st_mtime});
  }
  if (gK.oddNames) AddOdd(&h->entries);
  return true;
}

void SendNames(uint32_t id, DirHandle* h) {
  // End of file is a reply of its own: the last names go out first, and just the next request gets
  // this status.
  if (h->next >= h->entries.size()) return Status(id, 1, "End of file");
  Out o;
  o.U32(id);
  size_t n = std::min(h->entries.size() - h->next, (size_t)gK.namesPerReply);
  o.U32((uint32_t)n);
  for (size_t i = 0; i < n; i++) {
    const Entry& e = h->entries[h->next++];
    o.Str(e.name);
    o.Str(e.longName);
    o.U32(e.flags);
    if (e.flags & 1) o.U64(e.size);
    if (e.flags & 4) o.U32(e.perm);
    if (e.flags & 8) {
      // The protocol sends access time and modification time together; one value serves for both.
      o.U32(e.mtime);
      o.U32(e.mtime);
    }
  }
  SendPacket(104, o);
}

std::deque<std::pair<uint32_t, std::string>> gHeld;

void Readdir(uint32_t id, const std::string& handle) {
  auto it = gDirs.find(handle);
  if (it == gDirs.end()) return Status(id, 4, "bad handle");
  if (gK.holdReaddirs <= 0) return SendNames(id, &it->second);
  gHeld.push_back({id, handle});
  // No reply until enough requests wait. From then on each new request releases the oldest, so
  // with 16 the queue drops to 15 and the next one fills it again. The names come from the folder
  // of the newest request, so this works for one open folder at a time.
  if ((int)gHeld.size() < gK.holdReaddirs) return;
  Log("READDIR-WAITING " + std::to_string(gHeld.size()));
  auto [first, h] = gHeld.front();
  gHeld.pop_front();
  // Taken before SendNames moves next. If the folder was used up already, the client has no reason
  // to ask again, so all the requests still held get their end of file now; otherwise they would
  // wait forever.
  bool wasEnd = it->second.next >= it->second.entries.size();
  SendNames(first, &it->second);
  if (!wasEnd) return;
  for (auto& [held, hh] : gHeld) Status(held, 1, "End of file");
  gHeld.clear();
}

// Says it waits (the file "<go>.waiting"), then waits for the file "<go>" (at most 60 s).
void HoldUntilGo() {
  FILE* f = fopen((gK.holdOpendir + ".waiting").c_str(), "w");
  if (f) fclose(f);
  for (int i = 0; i < 6000 && access(gK.holdOpendir.c_str(), F_OK) != 0; i++) usleep(10000);
}

void Handle(uint32_t id, const std::string& name) {
  Out o;
  o.U32(id);
  o.Str(name);
  SendPacket(102, o);
}

void Open(uint32_t id, In& in) {
  std::string path = in.Str();
  uint32_t pflags = in.U32();
  // Translates the protocol's bits: 1 read, 2 write, 8 create, 16 truncate, 32 fail if it exists.
  // For example 42 is 2 + 8 + 32 and opens for writing a file that must be new.
  int flags = (pflags & 2) ? ((pflags & 1) ? O_RDWR : O_WRONLY) : O_RDONLY;
  if (pflags & 8) flags |= O_CREAT;
  if (pflags & 16) flags |= O_TRUNC;
  if (pflags & 32) flags |= O_EXCL;
  int fd = open(Local(path).c_str(), flags, 0644);
  if (fd < 0) return StatusErrno(id);
  std::string h = "f" + std::to_string(++gHandles);
  gFiles[h] = fd;
  Log("OPEN " + path + " " + std::to_string(pflags));
  Handle(id, h);
}

void Read(uint32_t id, In& in) {
  std::string h = in.Str();
  uint64_t off = in.U64();
  uint32_t len = in.U32();
  // Logged before the cap below, so the log shows the size the client asked for and not what it
  // got.
  Log("READ " + std::to_string(len));
  if (!gFiles.count(h)) return Status(id, 4, "bad handle");
  if (gK.readCap > 0 && len > (uint32_t)gK.readCap) len = (uint32_t)gK.readCap;
  std::string buf(len, '\0');
  ssize_t n = pread(gFiles[h], buf.data(), len, (off_t)off);
  if (n < 0) return StatusErrno(id);
  // At the real end pread returns 0 and leaves buf as it was made, all zeros. With pastEnd
  // 8388608, a read at offset 10 then returns up to 8388598 of those zeros as if they were file
  // data.
  if (n == 0 && off < (uint64_t)gK.pastEnd) n = (ssize_t)std::min<uint64_t>(len, (uint64_t)gK.pastEnd - off);
  if (n == 0) return Status(id, 1, "End of file");
  Out o;
  o.U32(id);
  o.Str(buf.substr(0, (size_t)n));
  SendPacket(103, o);
}

void Write(uint32_t id, In& in) {
  std::string h = in.Str();
  uint64_t off = in.U64();
  std::string data = in.Str();
  if (!gFiles.count(h)) return Status(id, 4, "bad handle");
  // A write that stores just part of the data counts as failed too.
  if (pwrite(gFiles[h], data.data(), data.size(), (off_t)off) != (ssize_t)data.size()) return StatusErrno(id);
  Status(id, 0, "");
}

void Serve(uint8_t type, In& in) {
  uint32_t id = in.U32();
  switch (type) {
    case 3:
      return Open(id, in);
    case 4: {
      std::string h = in.Str();
      if (gFiles.count(h)) close(gFiles[h]);
      gFiles.erase(h);
      gDirs.erase(h);
      return Status(id, 0, "");
    }
    case 5:
      return Read(id, in);
    case 6:
      return Write(id, in);
    case 11: {
      DirHandle d;
      std::string path = in.Str();
      // Compares the end of the path, so the knob needs no full path. An empty knob has to be
      // ruled out because it would match each path, and the length test keeps the subtraction from
      // wrapping.
      bool denied = !gK.deny.empty() && path.size() >= gK.deny.size() &&
                    path.compare(path.size() - gK.deny.size(), gK.deny.size(), gK.deny) == 0;
      if (denied) return Status(id, 3, "Permission denied");
      // Waits before the folder is read, so the listing shows the disk as it is after the release.
      if (!gK.holdOpendir.empty()) HoldUntilGo();
      if (!OpenDir(path, &d)) return StatusErrno(id);
      std::string h = "d" + std::to_string(++gHandles);
      gDirs[h] = d;
      return Handle(id, h);
    }
    case 12:
      return Readdir(id, in.Str());
    case 13:
      return unlink(Local(in.Str()).c_str()) == 0 ? Status(id, 0, "") : StatusErrno(id);
    case 14:
      return mkdir(Local(in.Str()).c_str(), 0755) == 0 ? Status(id, 0, "") : StatusErrno(id);
    case 15:
      return rmdir(Local(in.Str()).c_str()) == 0 ? Status(id, 0, "") : StatusErrno(id);
    case 18: {
      // The two declarators are evaluated in order, so from gets the first string of the packet
      // and to the second.
      std::string from = in.Str(), to = in.Str();
      for (const std::string& f : gK.failRename) {
        if (from.find(f) != std::string::npos) return Status(id, 4, "Rename refused by the test");
      }
      struct stat st;
      if (lstat(Local(to).c_str(), &st) == 0) return Status(id, 4, "Failure");  // plain RENAME never replaces
      return rename(Local(from).c_str(), Local(to).c_str()) == 0 ? Status(id, 0, "") : StatusErrno(id);
    }
    default:
      return Status(id, 8, "Operation unsupported");
  }
}

void Hello() {
  In in;
  uint32_t len = 0;
  uint8_t hdr[4];
  if (!ReadFull(hdr, 4)) exit(0);
  len = ((uint32_t)hdr[0] << 24) | ((uint32_t)hdr[1] << 16) | ((uint32_t)hdr[2] << 8) | hdr[3];
  in.b.resize(len);
  if (!ReadFull(in.b.data(), len)) exit(0);
  if (gK.firstLen >= 0) {
    // Builds the packet by hand because SendPacket would put in the true length; here the length
    // is whatever the test chose.
    Out o;
    o.U32((uint32_t)gK.firstLen);
    o.U8(2);
    o.U32(3);
    WriteFull(o.b);
    return;
  }
  Out o;
  // The version reply names no extensions, so the client is not offered posix-rename and has to
  // replace files with plain renames.
  o.U32(gK.version);
  SendPacket(2, o);
}

void ParseKnobs(int argc, char** argv) {
  // The first argument is the served folder, not a program name; the knobs follow it.
  gK.root = argc > 0 ? argv[0] : ".";
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    size_t eq = a.find('=');
    std::string k = a.substr(0, eq), v = eq == std::string::npos ? "" : a.substr(eq + 1);
    long n = atol(v.c_str());
    if (k == "version") gK.version = (unsigned)n;
    if (k == "first-len") gK.firstLen = n;
    if (k == "status-id") gK.statusId = n;
    if (k == "names-per-reply") gK.namesPerReply = (int)n;
    if (k == "hold-readdirs") gK.holdReaddirs = (int)n;
    if (k == "read-cap") gK.readCap = (int)n;
    if (k == "past-end") gK.pastEnd = n;
    if (k == "odd-names") gK.oddNames = n != 0;
    if (k == "log") gK.log = v;
    if (k == "deny") gK.deny = v;
    if (k == "hold-opendir") gK.holdOpendir = v;
    // Splits at commas: ".mvx-part,.mvx-old" gives two texts. An empty value gives one empty text,
    // which is found in each source name, so each rename is refused.
    for (size_t at = 0; k == "fail-rename" && at <= v.size();) {
      size_t comma = v.find(',', at);
      if (comma == std::string::npos) comma = v.size();
      gK.failRename.push_back(v.substr(at, comma - at));
      at = comma + 1;
    }
  }
}

}  // namespace

// The knobs must be read before Hello, which already uses the version and the false length. After
// that, requests are served one by one in the order they arrive, until the input ends.
int SftpStandinServe(int argc, char** argv) {
  ParseKnobs(argc, argv);
  Hello();
  for (;;) {
    uint8_t hdr[5];
    if (!ReadFull(hdr, 5)) return 0;
    uint32_t len = ((uint32_t)hdr[0] << 24) | ((uint32_t)hdr[1] << 16) | ((uint32_t)hdr[2] << 8) | hdr[3];
    In in;
    in.b.resize(len - 1);
    if (len > 1 && !ReadFull(in.b.data(), len - 1)) return 0;
    Serve(hdr[4], in);
  }
}
