// Many statx look-ups handed to the kernel in batches through an io_uring ring: one system call
// submits a batch and waits for answers, where a loop of statx calls pays the kernel's entry and
// exit once per entry. One ring per thread (it is not shared); the system may refuse a ring
// (no io_uring, a filter or setting that forbids it, no memory), and the caller then looks the
// entries up one call at a time.
//
//   ring = StatxRingNew(depth, &err)          null: use plain calls
//   StatxRingQueue(ring, slot, ...)           up to depth requests, one per free slot
//   StatxRingEnter(ring, wait)                submits what is queued, waits for `wait` answers
//   StatxRingReap(ring, answers, max)         the answers: slot and 0 or -errno
//   StatxRingOut(ring, slot)                  that slot's statx
//   StatxRingFree(ring)
#pragma once

#include "vorn/base/types.h"

struct statx;
struct StatxRing;

struct StatxAnswer {
  u32 slot;
  int result;  // 0, or the negated errno of the look-up
};

// A ring of depth slots (rounded up to a power of two by the system), or null with *error set
// to the errno of what refused it. The kernel's workers for the ring run on the calling
// thread's processors, and no more of them than it has.
StatxRing* StatxRingNew(unsigned depth, int* error);
// Frees the ring. With requests still in flight (only after StatxRingEnter failed) their
// statx room is left allocated, since the kernel may still write to it.
void StatxRingFree(StatxRing* ring);
unsigned StatxRingDepth(const StatxRing* ring);
unsigned StatxRingInFlight(const StatxRing* ring);
// Queues statx(dirFd, name, flags, mask) into slot's room (slot < depth, not in flight); false
// when the ring is full. name need live only until the StatxRingEnter that submits it.
bool StatxRingQueue(StatxRing* ring, u32 slot, int dirFd, const char* name, int flags, unsigned mask);
// Submits the queued requests and waits until at least wait answers are there (wait is cut to
// what is in flight). 0, or the errno of a failed submission (the requests queued then stay in
// flight or queued, and their room allocated).
int StatxRingEnter(StatxRing* ring, unsigned wait);
// Takes up to max answers that are there, without waiting; their slots are free again.
int StatxRingReap(StatxRing* ring, StatxAnswer* answers, int max);
struct statx* StatxRingOut(StatxRing* ring, u32 slot);

// For tests: makes StatxRingNew fail with err as if the system refused the ring (0: ask the
// system again). Returns the error in force before. Not for use while other threads list.
int StatxRingSetRefusal(int err);
// How many answers all rings have given since the program started (for tests that must know the
// ring was used).
u64 StatxRingAnswersGiven();
