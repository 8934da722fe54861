// Linux bodies of the platform constants, memory mapping for arenas, the executable path and
// the process queries. Memory is reserved with PROT_NONE and committed with mprotect, so a
// reservation costs address space only. Buffers filled here are always NUL-terminated within
// their size; a failure leaves "" in them.
#include "vorn/base/platform.h"

#include <malloc.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

namespace base {

// --- Platform constants ---
char PlatPathSep() { return '/'; }
bool PlatPathsCaseFold() { return false; }
bool PlatIsWindows() { return false; }
bool PlatSecondaryIsCommand() { return false; }  // Super belongs to the window manager
bool PlatWordDeleteStopsAtWhitespace() { return false; }
bool PlatShowsWindowControls() { return false; }
bool PlatTitleBarCloseIsElement() { return false; }
float PlatCaretWidth() { return 1.0f; }
bool PlatScrollBounce() { return false; }  // GTK does not rubber-band
bool PlatCleanOnEscape() { return true; }
bool PlatScrollBounceTouch() { return false; }
bool PlatOverscrollPhaselessStops() { return true; }
const char* PlatMonoFontName() { return "DejaVu Sans Mono"; }
const char* PlatShellPlatformName() { return "linux"; }
bool PlatBlockSelectUsesControl() { return false; }
bool PlatScrollGestureLocks() { return true; }
bool PlatAsyncIo() { return false; }
int PlatWindowShadowSize() { return 0; }

int PlatDataDirFromEnv(const char* xdgDataHome, const char* home, char* buf, int size) {
  if (!buf || size <= 0) return -1;
  int n = 0;
  if (xdgDataHome && xdgDataHome[0] == '/') {  // a relative value is invalid and ignored
    n = snprintf(buf, (size_t)size, "%s", xdgDataHome);
  } else if (home && home[0]) {
    int homeLen = (int)strlen(home);
    while (homeLen > 0 && home[homeLen - 1] == '/') homeLen--;
    n = snprintf(buf, (size_t)size, "%.*s/.local/share", homeLen, home);
  }
  if (n < 0 || n >= size) n = -1;
  if (n <= 0) buf[0] = 0;
  return n;
}

const char* PlatShellDataDir() {
  static char dir[4096];
  static const int len = PlatDataDirFromEnv(getenv("XDG_DATA_HOME"), getenv("HOME"), dir, sizeof dir);
  return len > 0 ? dir : "";
}

// --- Memory ---
size_t PlatPageSize() {
  // Written once; every thread computes the same value, so a race only repeats the query.
  static std::atomic<size_t> cached{0};
  size_t v = cached.load(std::memory_order_relaxed);
  if (v == 0) {
    long n = sysconf(_SC_PAGESIZE);
    v = n > 0 ? (size_t)n : 4096;
    cached.store(v, std::memory_order_relaxed);
  }
  return v;
}

void* PlatMemReserve(size_t size) {
  if (size == 0) return nullptr;
  void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void* PlatMemReserveCommit(size_t size) {
  if (size == 0) return nullptr;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void* PlatMemReserveCommitLarge(size_t size) {
  if (size == 0) return nullptr;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_HUGETLB, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// The whole pages that [p, p + size) touches.
static void WholePages(const void* p, size_t size, uintptr_t* start, uintptr_t* end) {
  uintptr_t mask = ~(uintptr_t)(PlatPageSize() - 1);
  *start = (uintptr_t)p & mask;
  *end = ((uintptr_t)p + size + PlatPageSize() - 1) & mask;
}

bool PlatMemCommitPages(void* p, size_t size, bool largePages) {
  uintptr_t start, end;
  WholePages(p, size, &start, &end);
  if (mprotect((void*)start, end - start, PROT_READ | PROT_WRITE) != 0) return false;
  // Large pages asked for here are a hint: the whole 2 MiB pages of the range may be backed by
  // transparent large pages, one fault each instead of one per 4 KiB page. Refused, nothing changes.
  uintptr_t large = PlatLargePageSize();
  uintptr_t first = (start + large - 1) & ~(large - 1);
  uintptr_t last = end & ~(large - 1);
  if (largePages && last > first) madvise((void*)first, last - first, MADV_HUGEPAGE);
  return true;
}

void* PlatHeapAllocLarge(size_t size) {
  // From one large page on: rounding wastes less than one page of address space (resident only
  // where touched), while a small-paged block of a few MiB pays a fault and a translation miss
  // per 4 KiB both when it is filled and when it is first walked.
  size_t large = PlatLargePageSize();
  if (size < large || size > SIZE_MAX - large) return malloc(size ? size : 1);
  size_t rounded = (size + large - 1) & ~(large - 1);
  void* p = aligned_alloc(large, rounded);
  if (!p) return malloc(size);
  madvise(p, rounded, MADV_HUGEPAGE);  // a hint: refused, the block keeps ordinary pages
  return p;
}

size_t PlatHeapBlockSize(void* p) { return p ? malloc_usable_size(p) : 0; }

bool PlatMemPopulate(void* p, size_t size) {
#ifndef MADV_POPULATE_WRITE
  constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14; older headers lack the name
#endif
  if (!p || size == 0) return false;
  uintptr_t start, end;
  WholePages(p, size, &start, &end);
  return madvise((void*)start, end - start, MADV_POPULATE_WRITE) == 0;
}

bool PlatMemCommit(void* p, size_t size, bool largePages) {
  if (size == 0) return true;
  if (!p) return false;
  return PlatMemCommitPages(p, size, largePages);
}

void PlatMemRelease(void* p, size_t size) {
  if (p && size) munmap(p, size);
}

void* PlatMemRemap(void* p, size_t oldSize, size_t newSize) {
  if (!p || oldSize == 0 || newSize == 0) return nullptr;
  void* q = mremap(p, oldSize, newSize, MREMAP_MAYMOVE);
  return q == MAP_FAILED ? nullptr : q;
}

void* PlatMemRemapFront(void* p, size_t size, size_t front) {
  if (!p || size == 0 || size > SIZE_MAX - front) return nullptr;
  char* to = static_cast<char*>(PlatMemReserveCommit(front + size));
  if (!to) return nullptr;
  // The old pages replace the new mapping's tail; its head stays the fresh zero pages.
  if (mremap(p, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, to + front) == MAP_FAILED) {
    munmap(to, front + size);
    return nullptr;
  }
  return to;
}

// --- Executable, working folder and process ---
bool ExePath(char* buf, int size) {
  memset(buf, 0, (size_t)size);
  ssize_t n = readlink("/proc/self/exe", buf, (size_t)size);
  // readlink does not terminate; a result that fills the buffer may have been cut.
  if (n <= 0 || n >= size) {
    buf[0] = 0;
    return false;
  }
  buf[n] = 0;
  return true;
}

bool PlatProcSelfExePath(char* buf, int size) {
  if (!buf || size <= 0) return false;
  return ExePath(buf, size);
}

bool PlatGetExePath(char* buf, int size) { return PlatProcSelfExePath(buf, size); }

int PlatDirNameInPlace(char* path) {
  if (!path) return 0;
  char* slash = strrchr(path, '/');
  if (!slash) {
    path[0] = 0;
    return 0;
  }
  *slash = 0;
  int len = (int)(slash - path);
  while (len > 1 && path[len - 1] == '/') path[--len] = 0;
  if (len == 0) {  // the only slash was the leading one: the root stays
    path[0] = '/';
    path[1] = 0;
    len = 1;
  }
  return len;
}

int PlatGetExeDir(char* buf, int size) {
  if (!PlatGetExePath(buf, size)) return -1;
  return PlatDirNameInPlace(buf);
}

int PlatExeDirFromExePath(char* buf, int size) { return PlatGetExeDir(buf, size); }

char* PlatGetCwd(char* buf, int size) {
  if (!buf || size <= 0) return nullptr;
  if (getcwd(buf, (size_t)size)) return buf;
  buf[0] = 0;
  return nullptr;
}

int PlatProcessId() { return (int)getpid(); }

// The processors the calling thread may run on (taskset and cgroup cpusets narrow them), which
// is what a pool can keep busy; the online count where the mask cannot be read (more processors
// than the mask holds).
int PlatCoreCount() {
  cpu_set_t cpus;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    int allowed = CPU_COUNT(&cpus);
    if (allowed > 0) return allowed;
  }
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? (int)n : 1;
}

static bool ResidentBytes(u64* out) {
  // /proc/self/statm: total program size, then resident pages.
  FILE* f = fopen("/proc/self/statm", "re");
  if (!f) return false;
  unsigned long long total = 0, resident = 0;
  int got = fscanf(f, "%llu %llu", &total, &resident);
  fclose(f);
  if (got != 2) return false;
  *out = resident * PlatPageSize();
  return true;
}

bool PlatSelfUsage(u64* cpu, u64* resident) {
  // RUSAGE_SELF counts every thread of the process, ended ones included.
  struct rusage ru;
  if (getrusage(RUSAGE_SELF, &ru) != 0) return false;
  u64 mem = 0;
  if (!ResidentBytes(&mem)) return false;
  auto ticks = [](const struct timeval& tv) { return (u64)tv.tv_sec * 10000000u + (u64)tv.tv_usec * 10u; };
  if (cpu) *cpu = ticks(ru.ru_utime) + ticks(ru.ru_stime);
  if (resident) *resident = mem;
  return true;
}

}  // namespace base
