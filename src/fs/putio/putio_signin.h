// The put.io sign-in: an authorization-code flow answered on the loopback interface. The
// listener serves 127.0.0.1 and ::1 at port 53682 (see PutioAuthPort); the browser is sent to its "/auth" page,
// which redirects to put.io; put.io sends the browser back to "/" with a code, which is
// exchanged for the access token.
//
//   main thread: PutioAuthNew -> PutioAuthSetApp -> PutioAuthStart -> open PutioAuthOpenUrlTemp
//   worker:      PutioAuthFinish (serves until the callback, a listener error or a stop)
//   main thread: PutioAuthStop / PutioAuthFree (any time; the worker ends within one 200 ms wait)
#pragma once

#include <atomic>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

constexpr int kPutioAuthPort = 53682;
// The environment variable naming another listener port, for an application registered with
// another redirect address, and for tests: 53682 lies in Linux's range of automatic local ports,
// where any loopback connection of a busy machine may hold it for a minute.
constexpr const char* kPutioAuthPortEnv = "MVX_PUTIO_AUTH_PORT";
// The port in kPutioAuthPortEnv when it is a whole number from 1 to 65535, else kPutioAuthPort.
int PutioAuthPort();
constexpr int kPutioAuthWaitMs = 200;
// A connection must deliver its whole request head within this time, however it trickles.
constexpr int kPutioAuthConnectionMs = 5000;

struct PutioAuth {
  std::atomic<i64> listener4{-1};
  std::atomic<i64> listener6{-1};
  std::atomic<u64> stop{0};
  char state[33] = {};
  base::Str clientId;      // heap
  base::Str clientSecret;  // heap; wiped when freed
  // The milliseconds a connection's deadline counts by, read on the serving thread; null:
  // GetTickCount64. Set before PutioAuthFinish starts. A test drives it to reach the deadline,
  // or stop just short of it, without waiting the real seconds out.
  u64 (*connectionClock)(void* ctx) = nullptr;
  void* connectionClockCtx = nullptr;
};

PutioAuth* PutioAuthNew();
// The application's registration the exchange sends (copied).
void PutioAuthSetApp(PutioAuth* auth, base::Str clientId, base::Str clientSecret);
// Makes the state and the listeners; "Could not start the sign-in server." on failure.
bool PutioAuthStart(PutioAuth* auth, char* err, int errLen);
// "http://127.0.0.1:" + port + "/auth?state=" + state (temp arena); empty before the state exists.
base::Str PutioAuthOpenUrlTemp(const PutioAuth* auth);
// Serves until the flow ends; true with the access token (heap) in token. Blocking.
bool PutioAuthFinish(PutioAuth* auth, base::Str* token, char* err, int errLen);
void PutioAuthStop(PutioAuth* auth);
void PutioAuthFree(PutioAuth* auth);

// The redirect URI registered for the application: the loopback host name at the port, "/"
// (temp arena).
base::Str PutioAuthRedirectUri();

// Called by the serving loop before each of its waits for a connection, with the count of waits
// so far: the seam through which a test sees where the loop is. Null for none.
using PutioAuthWaitHook = void (*)(PutioAuth* auth, int waits);
void PutioAuthSetWaitHook(PutioAuthWaitHook hook);
