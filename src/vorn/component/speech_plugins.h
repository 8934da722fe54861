#pragma once
// The plug-in records of dictation: what a speech recogniser and an audio input are to a
// `SpeechState` (tables of function pointers over an opaque context), the sessions they hand
// back, the addresses through which they report, and the error they fill. All plain values,
// copied in.
//
//   SpeechState::Start ── recognizer.start(sink) → RecognitionSession {push, finish, drop}
//                     └─ input.start(format, sink) → AudioCapture {stop}
//   reports ── SpeechSink / AudioSink ── Defer ── the state's queue ── Drain (main thread)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace base {
struct Arena;
}

namespace vorn::component {

struct SpeechState;

struct AudioFormat {
  u32 sampleRate = 16000;
  u16 channels = 1;  // below 2 counts as 1
};

struct SpeechErrorKind {
  enum : u8 { PermissionDenied = 0, NoInputDevice = 1, Unsupported = 2, Input = 3, Recognizer = 4 };
};

constexpr int kSpeechErrorMessageMax = 159;

// Copies at most size - 1 bytes of the text into dst, cut at a UTF-8 character boundary, and
// terminates it; returns the bytes copied. Any thread.
int SpeechCopyMessage(char* dst, int size, base::Str text);

struct SpeechError {
  u8 kind = SpeechErrorKind::Unsupported;
  char message[kSpeechErrorMessageMax + 1] = {};

  static SpeechError PermissionDenied();
  static SpeechError NoInputDevice();
  static SpeechError Unsupported();
  // The message is cut to 159 bytes, never inside a UTF-8 character.
  static SpeechError Input(base::Str message);
  static SpeechError Recognizer(base::Str message);

  // The sentence for the user: fixed texts as they stand, formatted ones in the arena (the heap
  // when null); empty for an unknown kind.
  base::Str Display(base::Arena* arena) const;
};

// Where a recogniser reports: main thread only; each call queues one report on the state.
struct SpeechSink {
  Entity<SpeechState> state;
  u32 session = 0;

  void Ready(App* app) const;
  void Hypothesis(base::Str text, App* app) const;
  void Phrase(base::Str text, App* app) const;
  void Finish(App* app) const;
  void Error(const SpeechError& error, App* app) const;
};

// Where an audio input reports: main thread only.
struct AudioSink {
  Entity<SpeechState> state;
  u32 session = 0;

  // Copies the samples; none for a null pointer or a count below 1.
  void Push(const i16* samples, int count, App* app) const;
  void Error(const SpeechError& error, App* app) const;
};

// Filled by a recogniser's start. Each function may be absent.
struct RecognitionSession {
  void* ctx = nullptr;
  void (*push)(void* ctx, const i16* samples, int count, App* app) = nullptr;
  // End of audio: the recogniser delivers its last result.
  void (*finish)(void* ctx, App* app) = nullptr;
  // Cancel and release; nothing is reported afterwards.
  void (*drop)(void* ctx) = nullptr;
};

struct SpeechRecognizer {
  void* ctx = nullptr;
  AudioFormat (*format)(void* ctx) = nullptr;          // absent: 16 kHz mono
  bool (*isAvailable)(void* ctx, App* app) = nullptr;  // absent: available
  bool (*start)(void* ctx, SpeechSink sink, App* app, RecognitionSession* session, SpeechError* error) = nullptr;

  bool IsSet() const { return start != nullptr; }
};

// Filled by an input's start.
struct AudioCapture {
  void* ctx = nullptr;
  void (*stop)(void* ctx) = nullptr;
};

struct AudioInput {
  void* ctx = nullptr;
  bool (*start)(void* ctx, AudioFormat format, AudioSink sink, App* app, AudioCapture* capture,
                SpeechError* error) = nullptr;

  bool IsSet() const { return start != nullptr; }
};

}  // namespace vorn::component
