// Which way a file system's large folders have their entries looked up: through statx rings
// (fs/local/statx_ring.h), or by one call per entry spread over more threads. Which is faster is the
// machine's: a ring's answers come from kernel workers, a switch per batch, and on some kernels
// and processors that costs more than the entry calls it saves, on others far less. So the first
// large listing on each file system looks up parts of its entries each way in turn, each way
// with all of its threads (side by side, each would take processors from the other), and the
// faster way takes the rest and is kept for that file system for the rest of the process.
//
//   path = ListLookUpPathFor(dev, devKnown)     unknown: measure this listing
//   ... parts through rings and by calls in turn, each timed ...
//   ListLookUpRemember(dev, ListLookUpDecide(ring entries, ns, call entries, ns))
#pragma once

#include "vorn/base/types.h"

enum ListLookUpPath : u8 { kLookUpUnknown = 0, kLookUpRing = 1, kLookUpByCall = 2 };

// The way chosen for the file system on device dev, or kLookUpUnknown when none was measured
// yet (or the device is not known: then the ring, which is the better way on most machines).
// A path forced by ListLookUpForce wins.
ListLookUpPath ListLookUpPathFor(u64 dev, bool devKnown);
void ListLookUpRemember(u64 dev, ListLookUpPath path);
// The faster way per entry from what each side measured (entries looked up, nanoseconds from the
// start of the side's look-ups until the last of its threads was done): the ring when it takes at
// most nine tenths of the calls' time per entry, else the calls; kLookUpUnknown when a side
// measured nothing. The figures pass through the test's measure (ListLookUpSetMeasure) first.
ListLookUpPath ListLookUpDecide(u64 ringEntries, u64 ringNanos, u64 callEntries, u64 callNanos);
// The monotonic clock the sides are timed with, in nanoseconds.
u64 ListLookUpNowNanos();

// For tests. Every file system takes path (kLookUpUnknown: each measures, as in use); returns the
// path forced before. Not for use while other threads list.
ListLookUpPath ListLookUpForce(ListLookUpPath path);
// Forgets every file system's choice, as a new process would.
void ListLookUpForget();
// Stands in for what the machine shows: called with each side's entries and measured nanoseconds,
// its answer is used as that side's nanoseconds (null: the measured ones). Returns the one before.
using ListLookUpMeasure = u64 (*)(ListLookUpPath path, u64 entries, u64 nanos);
ListLookUpMeasure ListLookUpSetMeasure(ListLookUpMeasure fn);
// How many times a choice was measured and remembered since the program started.
u64 ListLookUpChoicesMade();
