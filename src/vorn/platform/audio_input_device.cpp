// The name of the default audio input: the server's default source, then that source's
// description, asked on a private main loop of the calling thread. Every wait has a deadline, so
// a server that accepts the connection and then stalls cannot hang the caller.
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <string.h>

#include <string>

#include "vorn/base/exec.h"
#include "vorn/platform/audio_input.h"

namespace vorn {

namespace {

constexpr double kDeadlineSeconds = 5.0;

struct NameQuery {
  std::string source;  // default source name
  std::string description;
  bool serverDone = false;
  bool sourceDone = false;
  bool found = false;
};

void OnServerInfo(pa_context*, const pa_server_info* info, void* data) {
  auto* q = (NameQuery*)data;
  if (info && info->default_source_name) q->source = info->default_source_name;
  q->serverDone = true;
}

void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* data) {
  auto* q = (NameQuery*)data;
  if (eol != 0) {
    q->sourceDone = true;
    return;
  }
  if (!info) return;
  q->found = true;
  if (info->description) q->description = info->description;
}

// Runs the loop until done() or the deadline; false at the deadline or when the context failed.
template <class Done>
bool RunUntil(pa_mainloop* loop, pa_context* context, double deadline, Done done) {
  while (!done()) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) return false;
    if (ClockMonotonicSecondsSinceStart() > deadline) return false;
    if (pa_mainloop_prepare(loop, 100000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
      return false;
    }
  }
  return true;
}

bool AskDefaultSource(pa_mainloop* loop, pa_context* context, NameQuery* q) {
  double deadline = ClockMonotonicSecondsSinceStart() + kDeadlineSeconds;
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  if (!RunUntil(loop, context, deadline, [&] { return pa_context_get_state(context) == PA_CONTEXT_READY; })) {
    return false;
  }
  pa_operation* op = pa_context_get_server_info(context, OnServerInfo, q);
  if (!op) return false;
  bool ok = RunUntil(loop, context, deadline, [&] { return q->serverDone; });
  pa_operation_unref(op);
  if (!ok || q->source.empty()) return false;
  op = pa_context_get_source_info_by_name(context, q->source.c_str(), OnSourceInfo, q);
  if (!op) return false;
  ok = RunUntil(loop, context, deadline, [&] { return q->sourceDone; });
  pa_operation_unref(op);
  return ok && q->found;
}

}  // namespace

bool SysAudioInputAvailable() { return true; }

bool SysAudioInputDeviceName(char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return false;
  buffer[0] = 0;
  pa_mainloop* loop = pa_mainloop_new();
  if (!loop) return false;
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "vorn");
  NameQuery q;
  bool ok = context && AskDefaultSource(loop, context, &q);
  if (context) {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
  pa_mainloop_free(loop);
  if (!ok) return false;
  const std::string& name = q.description.empty() ? std::string("Unnamed device") : q.description;
  size_t n = name.size() < (size_t)capacity - 1 ? name.size() : (size_t)capacity - 1;
  memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return true;
}

}  // namespace vorn
