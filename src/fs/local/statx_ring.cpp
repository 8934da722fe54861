// The statx ring: io_uring set up and mapped by hand from the kernel's own header (no library),
// with the slots' statx room beside it. Only the thread that made a ring uses it, so the ring's
// heads and tails need ordering against the kernel alone: the submission tail is published with
// release after its entries are written, the completion tail read with acquire before the
// entries it covers.
#include "fs/local/statx_ring.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/io_uring.h>
#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <new>

struct StatxRing {
  int fd = -1;
  unsigned depth = 0;
  unsigned inFlight = 0;  // queued or submitted, not yet reaped
  unsigned queued = 0;    // queued, not yet submitted
  void* rings = MAP_FAILED;
  size_t ringsBytes = 0;
  void* cqRing = MAP_FAILED;  // only where the kernel maps the two rings apart
  size_t cqRingBytes = 0;
  io_uring_sqe* sqes = (io_uring_sqe*)MAP_FAILED;
  size_t sqesBytes = 0;
  unsigned* sqTail = nullptr;
  unsigned sqMask = 0;
  unsigned* sqArray = nullptr;
  unsigned* cqHead = nullptr;
  unsigned* cqTail = nullptr;
  unsigned cqMask = 0;
  io_uring_cqe* cqes = nullptr;
  struct statx* outs = nullptr;
};

namespace {

std::atomic<int> gRingRefusal{0};
// Once the system refused a ring for good (no io_uring, forbidden), asking again per listing
// would only cost a failing call each time.
std::atomic<int> gRingRefusedForGood{0};
std::atomic<u64> gAnswersGiven{0};

int RingSetup(unsigned depth, io_uring_params* p) { return (int)syscall(SYS_io_uring_setup, depth, p); }
int RingRegister(int fd, unsigned op, void* arg, unsigned n) {
  return (int)syscall(SYS_io_uring_register, fd, op, arg, n);
}

// Whether the kernel knows the statx request (it came after the ring itself).
bool KnowsStatx(int fd) {
  size_t bytes = sizeof(io_uring_probe) + 256 * sizeof(io_uring_probe_op);
  io_uring_probe* probe = (io_uring_probe*)calloc(1, bytes);
  if (!probe) return false;
  bool known = RingRegister(fd, IORING_REGISTER_PROBE, probe, 256) == 0 && probe->ops_len > IORING_OP_STATX &&
               (probe->ops[IORING_OP_STATX].flags & IO_URING_OP_SUPPORTED);
  free(probe);
  return known;
}

// The kernel's workers run where the calling thread may run (a program held to two processors
// stays on them) and are at most as many as those processors: a look-up in cached inodes does
// not wait, so more would only take turns. Kernels without these settings keep their defaults.
void BoundWorkers(int fd) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return;
  RingRegister(fd, IORING_REGISTER_IOWQ_AFF, &cpus, sizeof cpus);
  unsigned most[2] = {(unsigned)CPU_COUNT(&cpus), (unsigned)CPU_COUNT(&cpus)};
  RingRegister(fd, IORING_REGISTER_IOWQ_MAX_WORKERS, most, 2);
}

bool MapRings(StatxRing* r, const io_uring_params& p) {
  size_t sqBytes = p.sq_off.array + p.sq_entries * sizeof(unsigned);
  size_t cqBytes = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
  bool single = p.features & IORING_FEAT_SINGLE_MMAP;
  r->ringsBytes = single && cqBytes > sqBytes ? cqBytes : sqBytes;
  r->rings = mmap(nullptr, r->ringsBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, r->fd, IORING_OFF_SQ_RING);
  if (r->rings == MAP_FAILED) return false;
  char* cq = (char*)r->rings;
  if (!single) {
    r->cqRingBytes = cqBytes;
    r->cqRing = mmap(nullptr, cqBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, r->fd, IORING_OFF_CQ_RING);
    if (r->cqRing == MAP_FAILED) return false;
    cq = (char*)r->cqRing;
  }
  r->sqesBytes = p.sq_entries * sizeof(io_uring_sqe);
  r->sqes = (io_uring_sqe*)mmap(nullptr, r->sqesBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, r->fd,
                                IORING_OFF_SQES);
  if (r->sqes == MAP_FAILED) return false;
  char* sq = (char*)r->rings;
  r->sqTail = (unsigned*)(sq + p.sq_off.tail);
  r->sqMask = *(unsigned*)(sq + p.sq_off.ring_mask);
  r->sqArray = (unsigned*)(sq + p.sq_off.array);
  r->cqHead = (unsigned*)(cq + p.cq_off.head);
  r->cqTail = (unsigned*)(cq + p.cq_off.tail);
  r->cqMask = *(unsigned*)(cq + p.cq_off.ring_mask);
  r->cqes = (io_uring_cqe*)(cq + p.cq_off.cqes);
  return true;
}

void Unmap(StatxRing* r) {
  if (r->sqes != MAP_FAILED) munmap(r->sqes, r->sqesBytes);
  if (r->cqRing != MAP_FAILED) munmap(r->cqRing, r->cqRingBytes);
  if (r->rings != MAP_FAILED) munmap(r->rings, r->ringsBytes);
}

bool RefusedForGood(int err) { return err == ENOSYS || err == EPERM || err == EACCES || err == EINVAL; }

}  // namespace

StatxRing* StatxRingNew(unsigned depth, int* error) {
  int refusal = gRingRefusal.load(std::memory_order_relaxed);
  if (!refusal) refusal = gRingRefusedForGood.load(std::memory_order_relaxed);
  if (refusal || depth == 0) {
    *error = refusal ? refusal : EINVAL;
    return nullptr;
  }
  StatxRing* r = new (std::nothrow) StatxRing;
  if (!r) {
    *error = ENOMEM;
    return nullptr;
  }
  io_uring_params p;
  memset(&p, 0, sizeof p);
  r->fd = RingSetup(depth, &p);
  int err = r->fd < 0 ? errno : 0;
  if (!err && !KnowsStatx(r->fd)) err = ENOSYS;
  if (!err && !MapRings(r, p)) err = errno ? errno : ENOMEM;
  if (!err) {
    r->depth = p.sq_entries;
    r->outs = (struct statx*)calloc(r->depth, sizeof(struct statx));
    if (!r->outs) err = ENOMEM;
  }
  if (err) {
    if (RefusedForGood(err)) gRingRefusedForGood.store(err, std::memory_order_relaxed);
    StatxRingFree(r);
    *error = err;
    return nullptr;
  }
  BoundWorkers(r->fd);
  *error = 0;
  return r;
}

void StatxRingFree(StatxRing* r) {
  if (!r) return;
  bool answered = r->inFlight == r->queued;  // whatever was submitted was answered
  Unmap(r);
  if (r->fd >= 0) close(r->fd);
  if (answered) free(r->outs);
  delete r;
}

unsigned StatxRingDepth(const StatxRing* r) { return r->depth; }
unsigned StatxRingInFlight(const StatxRing* r) { return r->inFlight; }

bool StatxRingQueue(StatxRing* r, u32 slot, int dirFd, const char* name, int flags, unsigned mask) {
  if (r->inFlight >= r->depth || slot >= r->depth) return false;
  unsigned tail = *r->sqTail + r->queued;
  unsigned at = tail & r->sqMask;
  io_uring_sqe* e = &r->sqes[at];
  memset(e, 0, sizeof *e);
  e->opcode = IORING_OP_STATX;
  e->fd = dirFd;
  e->addr = (u64)(uintptr_t)name;
  e->len = mask;
  e->off = (u64)(uintptr_t)&r->outs[slot];
  e->statx_flags = (u32)flags;
  e->user_data = slot;
  r->sqArray[at] = at;
  r->queued++;
  r->inFlight++;
  return true;
}

int StatxRingEnter(StatxRing* r, unsigned wait) {
  if (wait > r->inFlight) wait = r->inFlight;
  if (r->queued) __atomic_store_n(r->sqTail, *r->sqTail + r->queued, __ATOMIC_RELEASE);
  for (;;) {
    unsigned submit = r->queued;
    int got = (int)syscall(SYS_io_uring_enter, r->fd, submit, wait, wait ? IORING_ENTER_GETEVENTS : 0, nullptr, 0);
    if (got > 0 || (got == 0 && submit == 0)) {
      r->queued -= (unsigned)got < submit ? (unsigned)got : submit;
      if (r->queued == 0) return 0;
      continue;  // the kernel took part of the batch: hand it the rest
    }
    if (got == 0) return EAGAIN;  // took none of it: asking again would only spin
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EBUSY) {
      // Short of room for the moment: answers waiting to be reaped free it.
      if (*r->cqHead != __atomic_load_n(r->cqTail, __ATOMIC_ACQUIRE)) return 0;
    }
    return errno;
  }
}

int StatxRingReap(StatxRing* r, StatxAnswer* answers, int max) {
  unsigned head = *r->cqHead;
  unsigned tail = __atomic_load_n(r->cqTail, __ATOMIC_ACQUIRE);
  int n = 0;
  while (head != tail && n < max) {
    const io_uring_cqe* c = &r->cqes[head & r->cqMask];
    answers[n].slot = (u32)c->user_data;
    answers[n].result = c->res;
    n++;
    head++;
  }
  __atomic_store_n(r->cqHead, head, __ATOMIC_RELEASE);
  r->inFlight -= (unsigned)n;
  if (n) gAnswersGiven.fetch_add((u64)n, std::memory_order_relaxed);
  return n;
}

struct statx* StatxRingOut(StatxRing* r, u32 slot) {
  return &r->outs[slot];
}

int StatxRingSetRefusal(int err) {
  gRingRefusedForGood.store(0, std::memory_order_relaxed);
  return gRingRefusal.exchange(err, std::memory_order_relaxed);
}

u64 StatxRingAnswersGiven() { return gAnswersGiven.load(std::memory_order_relaxed); }
