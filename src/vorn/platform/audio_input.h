// Microphone capture: 32-bit float samples at 48 kHz, one channel, handed to a callback in
// buffers of 960 samples (20 ms) on the capture thread "vorn.audio", from the default input
// of the PulseAudio server, until stop. No resampling, mixing or level metering.
//
//   SysAudioInputStart --> context + record stream on a threaded loop ("vorn.audio")
//     --> readable data cut into 960-sample buffers --> callbacks.samples
//   SysAudioInputStop: flag set, loop thread joined, everything freed; no callback after it
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct AudioInputCallbacks {
  void* context = nullptr;
  // On the capture thread: copy what is needed and hand it over under a lock of your own.
  void (*samples)(void* context, const float* samples, int count) = nullptr;
  // On the capture thread, once, when capture failed; may be null.
  void (*error)(void* context, base::Str message) = nullptr;
};

// Set by a failed start: 1 microphone access refused, 2 the input could not be opened, 4 it was
// opened but capture could not start.
using AudioInputError = u8;

struct AudioInputStream;

constexpr int kAudioInputSampleRate = 48000;
constexpr int kAudioInputBufferSamples = 960;  // 20 ms

// Starts capture; null with *err set on failure (err may be null). The message buffer, when given
// with a size above 0, is emptied first and receives the failure text, cut to size - 1 bytes.
// On success *sampleRate (when given) is 48000.
AudioInputStream* SysAudioInputStart(const AudioInputCallbacks& callbacks, unsigned* sampleRate, AudioInputError* err,
                                     char* message, int messageSize);
// Ends capture: once it returns no callback runs again. Frees the stream; null does nothing.
void SysAudioInputStop(AudioInputStream* stream);

// Capture is always offered here; whether it works is known when it starts.
bool SysAudioInputAvailable();
// The description of the server's default input, "Unnamed device" when it has none, cut to
// capacity - 1 bytes and zero-terminated. False for a null buffer, a capacity below 1, no
// server or no default input (the buffer then holds the empty text, when given). Waits for the
// server at most 5 s.
bool SysAudioInputDeviceName(char* buffer, int capacity);

}  // namespace vorn
