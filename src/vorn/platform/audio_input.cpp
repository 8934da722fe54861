// Microphone capture over PulseAudio: a record stream in the capture format on a threaded main
// loop whose thread, "vorn.audio", cuts what arrives into 960-sample buffers for the callback.
// The asynchronous API is used rather than the simple one because a blocking read cannot be
// interrupted: an input that stalls would keep stop waiting forever. Invariants: the stopping
// flag is atomic and set before the loop thread is stopped and joined, so once stop returns no
// callback can run; every PulseAudio object is touched under the loop's lock or after its thread
// ended.
#include "vorn/platform/audio_input.h"

#include <pulse/def.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"

namespace vorn {

struct AudioInputStream {
  AudioInputCallbacks callbacks;
  pa_threaded_mainloop* loop;
  pa_context* context;
  pa_stream* stream;
  std::atomic<bool> stopping;
  bool running;  // start succeeded: failures from now on go to the error callback
  bool failed;   // capture failed once and was reported
  int filled;    // samples in buffer; loop thread only
  float buffer[kAudioInputBufferSamples];
};

namespace {

constexpr int kBufferBytes = kAudioInputBufferSamples * 4;

// --- Loop thread ---

void ReportFailure(AudioInputStream* in, int code) {
  if (!in->running || in->failed || in->stopping.load()) return;
  in->failed = true;
  if (!in->callbacks.error) return;
  base::ResetTempArena();
  in->callbacks.error(in->callbacks.context, base::fmt("the audio input queue failed (%d)", code));
}

// Copies bytes into the buffer and hands on every full one.
void Collect(AudioInputStream* in, const u8* bytes, size_t len) {
  while (len > 0 && !in->stopping.load()) {
    size_t room = (size_t)(kAudioInputBufferSamples - in->filled) * 4;
    size_t take = len < room ? len : room;
    memcpy((u8*)in->buffer + in->filled * 4, bytes, take);
    in->filled += (int)(take / 4);
    bytes += take;
    len -= take;
    if (in->filled == kAudioInputBufferSamples) {
      in->filled = 0;
      if (in->callbacks.samples) in->callbacks.samples(in->callbacks.context, in->buffer, kAudioInputBufferSamples);
    }
  }
}

void OnReadable(pa_stream* s, size_t, void* data) {
  auto* in = (AudioInputStream*)data;
  const void* bytes = nullptr;
  size_t len = 0;
  while (pa_stream_readable_size(s) > 0) {
    if (pa_stream_peek(s, &bytes, &len) < 0) {
      ReportFailure(in, pa_context_errno(in->context));
      return;
    }
    if (len == 0) break;
    // A hole (no data) is dropped as it is; data is whole 4-byte samples in this format.
    if (bytes) Collect(in, (const u8*)bytes, len);
    pa_stream_drop(s);
  }
}

void OnContextState(pa_context* c, void* data) {
  auto* in = (AudioInputStream*)data;
  pa_context_state_t state = pa_context_get_state(c);
  if (state == PA_CONTEXT_FAILED) ReportFailure(in, pa_context_errno(c));
  pa_threaded_mainloop_signal(in->loop, 0);
}

void OnStreamState(pa_stream* s, void* data) {
  auto* in = (AudioInputStream*)data;
  if (pa_stream_get_state(s) == PA_STREAM_FAILED) ReportFailure(in, pa_context_errno(in->context));
  pa_threaded_mainloop_signal(in->loop, 0);
}

// --- Start ---

// Float samples, one channel, 48 kHz; the server converts from whatever the input gives.
pa_sample_spec CaptureSpec() {
  pa_sample_spec spec;
  spec.format = PA_SAMPLE_FLOAT32LE;
  spec.rate = kAudioInputSampleRate;
  spec.channels = 1;
  return spec;
}

// The server hands data over a fragment at a time: one buffer's worth keeps the delay at 20 ms.
pa_buffer_attr CaptureBufferAttr() {
  pa_buffer_attr attr;
  attr.maxlength = (uint32_t)-1;
  attr.tlength = (uint32_t)-1;
  attr.prebuf = (uint32_t)-1;
  attr.minreq = (uint32_t)-1;
  attr.fragsize = kBufferBytes;
  return attr;
}

// Waits under the lock until the context is ready; its error code otherwise.
int ConnectContext(AudioInputStream* in) {
  pa_context_set_state_callback(in->context, OnContextState, in);
  if (pa_context_connect(in->context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) return pa_context_errno(in->context);
  for (;;) {
    pa_context_state_t state = pa_context_get_state(in->context);
    if (state == PA_CONTEXT_READY) return 0;
    if (!PA_CONTEXT_IS_GOOD(state)) return pa_context_errno(in->context);
    pa_threaded_mainloop_wait(in->loop);
  }
}

// Connects the record stream to the default input and waits until it runs; 0 or the error code.
int ConnectStream(AudioInputStream* in) {
  pa_sample_spec spec = CaptureSpec();
  in->stream = pa_stream_new(in->context, "microphone", &spec, nullptr);
  if (!in->stream) return pa_context_errno(in->context);
  pa_stream_set_state_callback(in->stream, OnStreamState, in);
  pa_stream_set_read_callback(in->stream, OnReadable, in);
  pa_buffer_attr attr = CaptureBufferAttr();
  if (pa_stream_connect_record(in->stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY) < 0) {
    return pa_context_errno(in->context);
  }
  for (;;) {
    pa_stream_state_t state = pa_stream_get_state(in->stream);
    if (state == PA_STREAM_READY) return 0;
    if (!PA_STREAM_IS_GOOD(state)) return pa_context_errno(in->context);
    pa_threaded_mainloop_wait(in->loop);
  }
}

// Frees what exists; the loop thread must have ended (or never started).
void FreeStream(AudioInputStream* in) {
  if (in->stream) {
    pa_stream_disconnect(in->stream);
    pa_stream_unref(in->stream);
  }
  if (in->context) {
    pa_context_disconnect(in->context);
    pa_context_unref(in->context);
  }
  if (in->loop) pa_threaded_mainloop_free(in->loop);
  delete in;
}

// Stopping a loop whose thread never started does nothing.
AudioInputStream* StartFailed(AudioInputStream* in, AudioInputError code, AudioInputError* err) {
  if (in && in->loop) {
    in->stopping.store(true);
    pa_threaded_mainloop_stop(in->loop);
  }
  if (in) FreeStream(in);
  if (err) *err = code;
  return nullptr;
}

void SetMessage(char* message, int size, int code) {
  if (message && size > 0) snprintf(message, (size_t)size, "cannot start the audio input queue (%d)", code);
}

// Connects context and stream on the running loop; 0 or the error code.
int Connect(AudioInputStream* in) {
  pa_threaded_mainloop_lock(in->loop);
  int code = ConnectContext(in);
  if (code == 0) code = ConnectStream(in);
  in->running = code == 0;
  pa_threaded_mainloop_unlock(in->loop);
  return code;
}

}  // namespace

AudioInputStream* SysAudioInputStart(const AudioInputCallbacks& callbacks, unsigned* sampleRate, AudioInputError* err,
                                     char* message, int messageSize) {
  if (message && messageSize > 0) message[0] = 0;
  auto* in = new (std::nothrow) AudioInputStream{callbacks, nullptr, nullptr, nullptr, {false}, false, false, 0, {}};
  if (in) in->loop = pa_threaded_mainloop_new();
  if (in && in->loop) in->context = pa_context_new(pa_threaded_mainloop_get_api(in->loop), "vorn");
  if (!in || !in->context) {
    SetMessage(message, messageSize, PA_ERR_INTERNAL);
    return StartFailed(in, 2, err);
  }
  pa_threaded_mainloop_set_name(in->loop, "vorn.audio");
  if (pa_threaded_mainloop_start(in->loop) < 0) {
    SetMessage(message, messageSize, PA_ERR_INTERNAL);
    return StartFailed(in, 4, err);
  }
  int code = Connect(in);
  if (code != 0) {
    // Access refused by the server is the platform's "denied": no message, as for a user's no.
    if (code == PA_ERR_ACCESS) return StartFailed(in, 1, err);
    SetMessage(message, messageSize, code);
    return StartFailed(in, 2, err);
  }
  if (sampleRate) *sampleRate = kAudioInputSampleRate;
  return in;
}

void SysAudioInputStop(AudioInputStream* stream) {
  if (!stream) return;
  stream->stopping.store(true);
  // Joins the loop thread: a callback under way finishes first, none starts afterwards.
  pa_threaded_mainloop_stop(stream->loop);
  FreeStream(stream);
}

}  // namespace vorn
