// The connections back end on Linux: a sampling thread reads the kernel's socket tables
// (net/tcp, tcp6, udp and udp6 of the proc tree) and finds each socket's owner by its inode
// among the open descriptors of every process, then hands the snapshot over behind a generation
// counter. Reverse names come from a worker of their own (getnameinfo with NI_NAMEREQD), never on
// the main thread, into a bounded cache whose generation moves when a name arrives.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/str_util.h"
#include "places/connections.h"
#include "places/place_sampler.h"
#include "vorn/base/exec.h"
#include "vorn/base/hash.h"
#include "vorn/base/sys_monitor.h"

namespace {

constexpr int kConnIntervalMs = 1000;
// A socket table of the proc tree is read whole, up to this much (some 400,000 sockets).
constexpr int kConnTableMax = 64 << 20;
// The reverse names kept, and the addresses waiting for a lookup.
constexpr size_t kDnsCacheMax = 2048;
constexpr size_t kDnsQueueMax = 256;

struct ConnSnapshot {
  std::vector<ConnInfo> values;
  std::deque<std::string> strings;
};

// Kernel TCP states 01 to 0B as the place numbers them (1 Closed ... 12 Delete TCB).
i32 ConnStateFromKernel(int kernel) {
  static const i32 kMap[12] = {0, 5, 3, 4, 6, 7, 11, 1, 8, 10, 2, 9};
  return kernel >= 1 && kernel <= 11 ? kMap[kernel] : kernel;
}

int HexDigit(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                : -1;
}

// Reads "ADDR:PORT" in the kernel's form (each 32-bit word of the address in host order);
// false when malformed.
bool ParseEndpoint(const char* s, int words, u8 address[16], u16* port) {
  for (int w = 0; w < words; w++) {
    u32 v = 0;
    for (int k = 0; k < 8; k++) {
      int d = HexDigit(s[w * 8 + k]);
      if (d < 0) return false;
      v = v << 4 | (u32)d;
    }
    memcpy(address + w * 4, &v, 4);  // host order, as the kernel printed the word
  }
  const char* p = s + words * 8;
  if (*p != ':') return false;
  u32 v = 0;
  for (int k = 1; k <= 4; k++) {
    int d = HexDigit(p[k]);
    if (d < 0) return false;
    v = v << 4 | (u32)d;
  }
  *port = (u16)v;
  return true;
}

bool AllZero(const u8* a, int n) {
  for (int i = 0; i < n; i++) {
    if (a[i]) return false;
  }
  return true;
}

struct Owner {
  u32 pid;
  int index;  // into the owners' names
};

struct OwnerName {
  std::string name;
  std::string path;
};

// Every socket inode of every process, with the process's name and executable.
void CollectOwners(std::unordered_map<u64, Owner>* owners, std::vector<OwnerName>* names) {
  base::Vec<int> pids;
  vorn::SysListProcessIds(pids);
  base::Vec<u64> inodes;
  auto* detail = new vorn::SysProcDetail;
  for (int pid : pids) {
    inodes.Clear();
    if (!vorn::SysProcSocketInodes(pid, &inodes) || inodes.len == 0) continue;
    int index = -1;
    if (vorn::SysReadProcessDetail(pid, detail)) {
      names->push_back(OwnerName{detail->name, detail->exe});
      index = (int)names->size() - 1;
    }
    for (u64 inode : inodes) owners->emplace(inode, Owner{(u32)pid, index});
  }
  delete detail;
  inodes.Free();
  pids.Free();
}

base::Str KeepConn(ConnSnapshot* snap, const std::string& text) {
  snap->strings.push_back(text);
  const std::string& s = snap->strings.back();
  return base::Str(s.data(), (int)s.size());
}

void ParseTable(ConnSnapshot* snap, const char* file, u8 protocol, const std::unordered_map<u64, Owner>& owners,
                const std::vector<OwnerName>& names) {
  base::Str text = vorn::SysReadProcFile(file, kConnTableMax);
  if (text.len <= 0) {
    base::StrFree(text);
    return;
  }
  const bool v6 = protocol == 1 || protocol == 3;
  const bool udp = protocol >= 2;
  const int words = v6 ? 4 : 1;
  char* line = strchr(text.s, '\n');  // the heading
  while (line && *++line) {
    char* end = strchr(line, '\n');
    if (end) *end = 0;
    char localText[64] = {}, remoteText[64] = {};
    int kernelState = 0;
    unsigned long long inode = 0;
    unsigned long uid = 0;
    // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
    if (sscanf(line, " %*s %63s %63s %x %*s %*s %*s %lu %*s %llu", localText, remoteText, &kernelState, &uid, &inode) ==
        5) {
      u8 local[16] = {}, remote[16] = {};
      ConnInfo c;
      if (ParseEndpoint(localText, words, local, &c.localPort) &&
          ParseEndpoint(remoteText, words, remote, &c.remotePort)) {
        char buf[INET6_ADDRSTRLEN] = {};
        c.protocol = protocol;
        inet_ntop(v6 ? AF_INET6 : AF_INET, local, buf, sizeof buf);
        c.localAddress = KeepConn(snap, buf);
        if (!AllZero(remote, words * 4) || c.remotePort != 0) {
          inet_ntop(v6 ? AF_INET6 : AF_INET, remote, buf, sizeof buf);
          c.remoteAddress = KeepConn(snap, buf);
        }
        c.state = udp ? 0 : ConnStateFromKernel(kernelState);
        // The socket's inode names it while it lives; a socket without one (a closing TCP
        // connection) is named by its endpoints.
        c.id = inode ? inode
                     : ((u64)protocol << 56) ^ ((u64)c.localPort << 40) ^ ((u64)c.remotePort << 24) ^
                           (u64)base::Fnv1a32(base::kFnv32Offset, line, strlen(line));
        if (c.id == 0) c.id = 1;
        auto owner = inode ? owners.find(inode) : owners.end();
        if (owner != owners.end()) {
          c.pid = owner->second.pid;
          if (owner->second.index >= 0) {
            c.name = KeepConn(snap, names[(size_t)owner->second.index].name);
            c.imagePath = KeepConn(snap, names[(size_t)owner->second.index].path);
          }
        }
        snap->values.push_back(c);
      }
    }
    line = end;
  }
  base::StrFree(text);
}

ConnSnapshot ConnSample() {
  std::unordered_map<u64, Owner> owners;
  std::vector<OwnerName> names;
  CollectOwners(&owners, &names);
  ConnSnapshot snap;
  ParseTable(&snap, "net/tcp", 0, owners, names);
  ParseTable(&snap, "net/tcp6", 1, owners, names);
  ParseTable(&snap, "net/udp", 2, owners, names);
  ParseTable(&snap, "net/udp6", 3, owners, names);
  return snap;
}

PlaceSampler<ConnSnapshot>& TheConnSampler() {
  static PlaceSampler<ConnSnapshot>* sampler = new PlaceSampler<ConnSnapshot>(&ConnSample, nullptr, "mvx.connections");
  return *sampler;
}

// --- Reverse names ---

struct DnsEntry {
  std::string host;  // empty: no name (or not known yet)
  bool done = false;
};

struct DnsWorker {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t wake = PTHREAD_COND_INITIALIZER;
  pthread_t thread{};
  bool started = false;
  bool stop = false;
  std::unordered_map<std::string, DnsEntry> cache;
  std::deque<std::string> order;  // cache keys, oldest first
  std::deque<std::string> queue;
  u64 generation = 0;
};
DnsWorker gDns;

void* DnsMain(void*) {
  pthread_setname_np(pthread_self(), "mvx.reverse-dns");
  pthread_mutex_lock(&gDns.mutex);
  while (!gDns.stop) {
    if (gDns.queue.empty()) {
      pthread_cond_wait(&gDns.wake, &gDns.mutex);
      continue;
    }
    std::string address = gDns.queue.front();
    gDns.queue.pop_front();
    pthread_mutex_unlock(&gDns.mutex);
    char host[NI_MAXHOST] = {};
    struct sockaddr_storage ss = {};
    socklen_t len = 0;
    auto* in4 = (struct sockaddr_in*)&ss;
    auto* in6 = (struct sockaddr_in6*)&ss;
    bool ok = false;
    if (inet_pton(AF_INET, address.c_str(), &in4->sin_addr) == 1) {
      in4->sin_family = AF_INET;
      len = sizeof *in4;
      ok = true;
    } else if (inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr) == 1) {
      in6->sin6_family = AF_INET6;
      len = sizeof *in6;
      ok = true;
    }
    bool named = ok && getnameinfo((struct sockaddr*)&ss, len, host, sizeof host, nullptr, 0, NI_NAMEREQD) == 0;
    pthread_mutex_lock(&gDns.mutex);
    auto it = gDns.cache.find(address);
    if (it != gDns.cache.end()) {
      it->second.done = true;
      if (named) {
        // A name is outside input: control bytes become spaces.
        for (char* c = host; *c; c++) {
          if ((u8)*c < 0x20 || *c == 0x7f) *c = ' ';
        }
        it->second.host = host;
        gDns.generation++;
      }
    }
  }
  pthread_mutex_unlock(&gDns.mutex);
  return nullptr;
}

base::Str PosixReverseDnsHost(base::Str address) {
  if (address.len <= 0) return base::Str();
  std::string key(address.s, (size_t)address.len);
  base::Str out;
  pthread_mutex_lock(&gDns.mutex);
  auto it = gDns.cache.find(key);
  if (it != gDns.cache.end()) {
    if (!it->second.host.empty()) out = str::DupTemp(base::Str(it->second.host.c_str()));
  } else if (gDns.queue.size() < kDnsQueueMax && !gDns.stop) {
    if (gDns.cache.size() >= kDnsCacheMax) {
      // The oldest entry that is not waiting for its answer makes room.
      for (auto o = gDns.order.begin(); o != gDns.order.end(); ++o) {
        auto old = gDns.cache.find(*o);
        if (old != gDns.cache.end() && old->second.done) {
          gDns.cache.erase(old);
          gDns.order.erase(o);
          break;
        }
      }
    }
    if (gDns.cache.size() < kDnsCacheMax) {
      gDns.cache.emplace(key, DnsEntry{});
      gDns.order.push_back(key);
      gDns.queue.push_back(key);
      if (!gDns.started) gDns.started = pthread_create(&gDns.thread, nullptr, &DnsMain, nullptr) == 0;
      pthread_cond_signal(&gDns.wake);
    }
  }
  pthread_mutex_unlock(&gDns.mutex);
  return out;
}

u64 PosixReverseDnsGeneration() {
  pthread_mutex_lock(&gDns.mutex);
  u64 generation = gDns.generation;
  pthread_mutex_unlock(&gDns.mutex);
  return generation;
}

// --- The table ---

bool ConnPosixSupported() { return true; }

void ConnPosixWant() { TheConnSampler().Want(kConnIntervalMs); }

u64 ConnPosixGeneration() { return TheConnSampler().Generation(); }

void ConnPosixUpdate(base::Vec<ConnInfo*>* list) {
  TheConnSampler().Read(
      [&](const ConnSnapshot& snap) { ConnInfosSync(list, snap.values.data(), (int)snap.values.size()); });
}

// Services own no sockets of their own here: a socket's owner is its process.
base::Str ConnPosixOwnerModuleTemp(u64) { return base::Str(); }

void ConnPosixShutdown() {
  TheConnSampler().Shutdown();

  pthread_mutex_lock(&gDns.mutex);
  bool dnsStarted = gDns.started;
  gDns.stop = true;
  gDns.queue.clear();
  pthread_cond_signal(&gDns.wake);
  pthread_mutex_unlock(&gDns.mutex);
  // A lookup in progress ends on its own time; the worker is joined after it.
  if (dnsStarted) pthread_join(gDns.thread, nullptr);
  pthread_mutex_lock(&gDns.mutex);
  gDns.started = false;
  gDns.stop = false;
  gDns.cache.clear();
  gDns.order.clear();
  pthread_mutex_unlock(&gDns.mutex);
}

const ConnBackend kConnPosixBackend{
    &ConnPosixSupported,       &ConnPosixWant,       &ConnPosixGeneration,       &ConnPosixUpdate,
    &ConnPosixOwnerModuleTemp, &PosixReverseDnsHost, &PosixReverseDnsGeneration, &ConnPosixShutdown};

}  // namespace

const ConnBackend* ConnectionsPosixBackend() { return &kConnPosixBackend; }

int ConnectionsSampleOnce() { return (int)ConnSample().values.size(); }

void ConnectionsSampleInto(base::Vec<ConnInfo*>* list) {
  ConnSnapshot snap = ConnSample();
  ConnInfosSync(list, snap.values.data(), (int)snap.values.size());
}
