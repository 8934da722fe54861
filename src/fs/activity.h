// The activity log of remote requests: every request the online-store back ends make is kept in
// a process-wide ring of the 64 newest (running and finished) and, once finished, as a line of a
// text log of about 1 MiB at most; failures also reach the application log with their details.
//
//   ActivityHttpSend(name, req, rsp) = ActivityBegin ── vorn::HttpSend ── ActivityEnd
//   ActivityRecent / ActivityLogTemp: copies for the window's activity line and log panel
//
// Names, paths and results are written with their control bytes as '?', so a remote name cannot
// forge lines of either log.
#pragma once

#include "vorn/base/http.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

constexpr int kActivitySlots = 64;
constexpr int kActivityLogMax = 1 << 20;

struct ActivityItem {
  int id;
  base::Str name;  // temp-arena copies
  base::Str what;
  base::Str result;
  u64 milliseconds;  // the duration when done, the time since the start otherwise
  bool done;
  bool failed;
};

// The millisecond clock the entries' durations are measured with; a test pins it. Null restores
// the system's monotonic clock.
using ActivityClockFn = u64 (*)();
void ActivitySetClock(ActivityClockFn now);

// Records a running request and returns its id (ids start at 1 and only grow).
int ActivityBegin(base::Str name, base::Str what);
// Finishes the entry; ids of 0 or below, or no longer in the ring, do nothing.
void ActivityEnd(int id, bool ok, base::Str result);
// Sends with the kit's blocking client and records the exchange; true when it was sent (a
// response arrived), whatever its status. Success in the ring means a status of 200 to 399.
bool ActivityHttpSend(base::Str name, const vorn::HttpReq& req, vorn::HttpRsp* rsp);
// The same, with each of the hidden texts (credentials a reply may echo) written over with '*'
// wherever the reply's body reaches the ring or the log.
bool ActivityHttpSendHiding(base::Str name, const vorn::HttpReq& req, vorn::HttpRsp* rsp, const base::Str* hidden,
                            int hiddenCount);
// Writes '*' over every occurrence of each hidden text inside text, in place.
void ActivityHideTexts(base::Str text, const base::Str* hidden, int hiddenCount);
// Empties the text log and frees every finished entry; running ones stay.
void ActivityClear();
u64 ActivityGeneration();
bool ActivityHasRecent();
int ActivityLogLen();
base::Str ActivityLogTemp();
// A duration as the log writes it: "999ms" below one second, "1.2s" (tenths cut) from one on.
base::Str ActivityDurationTemp(u64 ms);
// The used slots, newest first, at most max.
int ActivityRecent(ActivityItem* out, int max);
