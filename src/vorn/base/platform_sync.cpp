// Linux bodies of condition-variable waits, thread naming, the panic entry point and the
// speech-responsibility hand-off. Condition variables run on CLOCK_MONOTONIC so that timed
// waits are immune to changes of the wall clock. The panic hook is one process-wide word;
// without it a panic is logged (standard error and the log file) and the process aborts.
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <atomic>

#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"

namespace base {

// --- Condition variables ---
CondVar::CondVar() {
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&cv, &attr);
  pthread_condattr_destroy(&attr);
}

CondVar::~CondVar() { pthread_cond_destroy(&cv); }

void CondVar::Signal() { pthread_cond_signal(&cv); }
void CondVar::Broadcast() { pthread_cond_broadcast(&cv); }

struct timespec PlatDeadlineAfterMs(struct timespec now, int ms) {
  struct timespec t = now;
  t.tv_sec += ms / 1000;
  t.tv_nsec += (long)(ms % 1000) * 1000000L;
  if (t.tv_nsec > 999999999L) {
    t.tv_sec += 1;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

int CondVar::Wait(Mutex* m, int ms) {
  if (ms < 0) return pthread_cond_wait(&cv, &m->m);
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  struct timespec deadline = PlatDeadlineAfterMs(now, ms);
  return pthread_cond_timedwait(&cv, &m->m, &deadline);
}

// --- Thread names ---
void PlatSetThreadName(Str name) {
  if (!name.s || name.len <= 0) return;
  // The kernel keeps 16 bytes with the NUL; a longer name is refused outright, not cut.
  char buf[16];
  int n = name.len < 15 ? name.len : 15;
  memcpy(buf, name.s, (size_t)n);
  buf[n] = 0;
  pthread_setname_np(pthread_self(), buf);
}

// --- Panic ---
static std::atomic<PanicHook> gPanicHook{nullptr};

PanicHook SetPanicHook(PanicHook hook) { return gPanicHook.exchange(hook); }

void Panic(const char* msg) {
  PanicHook hook = gPanicHook.load();
  if (hook) {
    hook(msg);
    return;
  }
  log(Str(msg ? msg : "panic"));
  abort();
}

// --- Speech responsibility ---
bool PlatDisclaimSpeechResponsibility(int argc, char** argv, int* exitCode) { return true; }

bool DisclaimSpeechResponsibility(int argc, char** argv, int* exitCode) {
  return PlatDisclaimSpeechResponsibility(argc, argv, exitCode);
}

}  // namespace base
