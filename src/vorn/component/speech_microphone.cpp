// The microphone input of dictation. The capture thread touches only the pending samples, the
// error text and the posted mark, always under the record's mutex, and posts at most one drain
// at a time; conversion and every report happen on the main thread. Stopping ends the platform
// capture before it reads the posted mark, so no callback can post afterwards, and the record is
// freed exactly once: by the stop when no drain is queued, else by that drain.
#include "vorn/component/speech_microphone.h"

#include <string.h>

#include <new>
#include <utility>

#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/platform/audio_input.h"

namespace vorn::component {

namespace {

// The posted drain never runs (the main queue is stopping): it still frees a stopped record.
void MicDrainDropped(MicCapture* m) {
  m->mutex.Lock();
  m->drainPosted = false;
  m->mutex.Unlock();
  if (m->stopped) delete m;
}

void PostDrain(MicCapture* m) {
  PostMainTask(MainTask{base::MakeFunc0(&MicDrain, m), base::MakeFunc0(&MicDrainDropped, m)});
}

// Appends under the lock, dropping the oldest beyond the limit; true when a drain must be posted.
bool AppendPending(MicCapture* m, const f32* samples, int count) {
  if (count > kMicMaxPendingSamples) {
    samples += count - kMicMaxPendingSamples;
    count = kMicMaxPendingSamples;
  }
  int over = m->pendingSamples.len + count - kMicMaxPendingSamples;
  if (over > 0) m->pendingSamples.RemoveAt(0, over);
  if (f32* at = m->pendingSamples.AppendBlanks(count)) memcpy(at, samples, (size_t)count * sizeof(f32));
  if (m->drainPosted) return false;
  m->drainPosted = true;
  return true;
}

SpeechError StartError(AudioInputError code, const char* message) {
  switch (code) {
    case 1:
      return SpeechError::PermissionDenied();
    case 2:
      return SpeechError::NoInputDevice();
    case 3:
      return SpeechError::Unsupported();
    default:
      return SpeechError::Input(base::Str(message));
  }
}

}  // namespace

bool Microphone::IsSupported() { return SysAudioInputAvailable(); }

base::Str Microphone::DeviceNameTemp() {
  char name[256];
  if (!SysAudioInputDeviceName(name, (int)sizeof name)) return base::Str();
  return base::StrDupTemp(name, (int)strlen(name));
}

AudioInput Microphone::Input() {
  AudioInput in;
  in.start = &MicStart;
  return in;
}

bool MicStart(void*, AudioFormat format, AudioSink sink, App* app, AudioCapture* capture, SpeechError* error) {
  auto* m = new (std::nothrow) MicCapture();
  if (!m) {
    if (error) *error = SpeechError::Input(base::Str("out of memory"));
    return false;
  }
  m->sink = sink;
  m->app = app;
  AudioInputCallbacks callbacks;
  callbacks.context = m;
  callbacks.samples = &MicSamples;
  callbacks.error = &MicError;
  unsigned rate = 0;
  AudioInputError code = 0;
  char message[kSpeechErrorMessageMax + 1] = {};
  m->stream = SysAudioInputStart(callbacks, &rate, &code, message, (int)sizeof message);
  if (!m->stream) {
    delete m;
    if (error) *error = StartError(code, message);
    return false;
  }
  // Only the main thread converts, and no drain runs before this returns.
  m->converter = SpeechAudioConverter::New(rate, format);
  if (capture) {
    capture->ctx = m;
    capture->stop = &MicStop;
  }
  return true;
}

void MicSamples(void* capture, const f32* samples, int count) {
  auto* m = (MicCapture*)capture;
  if (!samples || count <= 0) return;
  m->mutex.Lock();
  bool post = AppendPending(m, samples, count);
  m->mutex.Unlock();
  if (post) PostDrain(m);
}

void MicError(void* capture, base::Str message) {
  auto* m = (MicCapture*)capture;
  m->mutex.Lock();
  SpeechCopyMessage(m->errorText, (int)sizeof m->errorText, message);
  m->errorPending = true;
  bool post = !m->drainPosted;
  m->drainPosted = true;
  m->mutex.Unlock();
  if (post) PostDrain(m);
}

void MicDrain(MicCapture* m) {
  if (m->stopped) {
    delete m;
    return;
  }
  m->work.Clear();
  char errorText[kSpeechErrorMessageMax + 1];
  m->mutex.Lock();
  base::Vec<f32> taken = std::move(m->pendingSamples);  // the buffers trade places: no copy under the lock
  m->pendingSamples = std::move(m->work);
  m->work = std::move(taken);
  bool error = m->errorPending;
  if (error) memcpy(errorText, m->errorText, sizeof errorText);
  m->errorPending = false;
  m->drainPosted = false;
  m->mutex.Unlock();
  m->converted.Clear();
  m->converter.Convert(m->work.els, m->work.len, &m->converted);
  // A report may be applied at once and end the session, which stops this capture: the record
  // stays until the reports are out.
  m->draining = true;
  if (m->converted.len > 0) m->sink.Push(m->converted.els, m->converted.len, m->app);
  if (error) m->sink.Error(SpeechError::Input(base::Str(errorText)), m->app);
  m->draining = false;
  if (m->stopped) {
    m->mutex.Lock();
    bool posted = m->drainPosted;
    m->mutex.Unlock();
    if (!posted) delete m;
  }
}

void MicStop(void* capture) {
  auto* m = (MicCapture*)capture;
  if (!m) return;
  SysAudioInputStop(m->stream);  // no callback runs after this returns
  m->stream = nullptr;
  m->mutex.Lock();
  bool posted = m->drainPosted;
  m->mutex.Unlock();
  m->stopped = true;
  if (!posted && !m->draining) delete m;
}

}  // namespace vorn::component
