#pragma once
// The microphone as dictation's default audio input: the platform capture delivers float samples
// on its own thread; they wait in the capture record (at most 10 s of them) until one posted
// drain moves them to the main thread, converts them to the recogniser's format and reports them
// through the session's audio sink.
//
//   MicStart ── SysAudioInputStart {MicSamples, MicError} (capture thread, under the mutex)
//     └ PostMainTask(MicDrain) once per burst ── convert ── AudioSink::Push / Error
//   MicStop ── SysAudioInputStop (no callback after it) ── freed now, or by the posted drain

#include "vorn/base/platform.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/speech_audio_convert.h"
#include "vorn/component/speech_plugins.h"

namespace vorn {
struct AudioInputStream;
}

namespace vorn::component {

// Samples that may wait for the main thread: 10 s at 48 kHz. A main thread held longer (a modal
// loop) loses the oldest rather than growing the queue without bound.
constexpr int kMicMaxPendingSamples = 480000;

struct MicCapture {
  base::Mutex mutex;
  base::Vec<f32> pendingSamples;                    // under mutex
  char errorText[kSpeechErrorMessageMax + 1] = {};  // under mutex
  bool errorPending = false;                        // under mutex
  bool drainPosted = false;                         // under mutex
  AudioInputStream* stream = nullptr;
  bool stopped = false;   // main thread: the next drain frees the record
  bool draining = false;  // main thread: a drain is reporting; a stop meanwhile leaves the freeing to it
  SpeechAudioConverter converter;
  AudioSink sink;
  App* app = nullptr;
  base::Vec<f32> work;
  base::Vec<i16> converted;
};

struct Microphone {
  static bool IsSupported();
  // The default input's name in the temp arena; empty when there is none.
  static base::Str DeviceNameTemp();
  static AudioInput Input();
};

bool MicStart(void* ctx, AudioFormat format, AudioSink sink, App* app, AudioCapture* capture, SpeechError* error);
// Capture thread.
void MicSamples(void* capture, const f32* samples, int count);
void MicError(void* capture, base::Str message);
// Main thread.
void MicDrain(MicCapture* capture);
void MicStop(void* capture);

}  // namespace vorn::component
