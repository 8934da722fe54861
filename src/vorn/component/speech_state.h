#pragma once
// The entity behind dictation: one session at a time over a plugged-in recogniser and audio
// input (the microphone and the system recogniser unless told otherwise), the transcript built
// from partial and final results, the level meter fed with the session's audio, the liquid
// surfaces drawn from it, the stop time-out, and the queue through which reports reach the
// main thread. Subscribers get `SpeechEvent`s; readers notice changes through notifications.
//
//   Start ── recognizer.start ── input.start ── Starting ── (Ready) Listening ── Stop ── Stopping
//     └ Cancel / Finish / Error / stop time-out ── End ── Idle
//   sinks ── Defer ── pending ── one posted drain (WindowPost), or at once without a window
//     └ inside Start, Stop, Cancel and the time-out: when they finish (the update guard)

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/liquid_surfaces.h"
#include "vorn/component/speech_level_meter.h"
#include "vorn/component/speech_plugins.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct ClickEvent;
struct TickEvent;
struct Window;
}  // namespace vorn

namespace vorn::component {

struct SystemRecognizer;

struct SpeechPhase {
  enum : u8 { Idle = 0, Starting = 1, Listening = 2, Stopping = 3 };
};

struct SpeechEventKind {
  enum : u8 {
    Started = 0,
    Transcript = 1,  // text: the whole transcript so far
    Finished = 2,    // text: the final transcript
    Cancelled = 3,
    Error = 4,  // error set
  };
};

// Emitted to the state's subscribers; the text lives in the temp arena.
struct SpeechEvent {
  u8 kind = SpeechEventKind::Started;
  base::Str text;
  SpeechError error;
};

struct SpeechDeferredOpKind {
  enum : u8 { Ready = 0, Hypothesis = 1, Phrase = 2, Finish = 3, Error = 4, Audio = 5 };
};

// One report waiting for the main thread; heap, with its own copies of text and samples.
struct SpeechDeferredOp {
  u8 kind = SpeechDeferredOpKind::Ready;
  u32 session = 0;
  base::Str text;  // heap; none when empty
  i16* samples = nullptr;
  int sampleCount = 0;
  SpeechError error;
};

SpeechDeferredOp* SpeechDeferredOpNew(u8 kind, u32 session);
void SpeechDeferredOpFree(SpeechDeferredOp* op);
// Hands a report to the state: queued behind one posted drain, applied at once when no window
// is open (unless an operation of the state is under way), freed when the entity is gone.
// Main thread.
void SpeechDefer(EntityId state, App* app, SpeechDeferredOp* op);

struct SpeechState {
  SpeechRecognizer recognizer;
  AudioInput input;
  bool systemFallback = true;
  SystemRecognizer* system = nullptr;  // owned, made on first need
  i32 stopTimeoutMs = 3000;
  u8 phase = SpeechPhase::Idle;
  bool active = false;
  u32 session = 0;
  AudioCapture capture;
  bool captureLive = false;
  RecognitionSession recognition;
  u32 stopTimer = 0;
  Window* stopTimerWindow = nullptr;
  u64 stopTimerWindowSerial = 0;  // tells a live window from a closed one at the same address
  u32 sessionCounter = 0;
  base::Str committed;  // heap
  base::Str partial;    // heap
  LevelMeter meter;
  LiquidSurfaces surfaces;
  base::Vec<SpeechDeferredOp*> pending;
  bool drainPosted = false;
  Window* drainWindow = nullptr;
  u64 drainWindowSerial = 0;
  i32 updateDepth = 0;
  Entity<SpeechState> self;

  SpeechState() = default;
  SpeechState(const SpeechState&) = delete;
  SpeechState& operator=(const SpeechState&) = delete;
  ~SpeechState();

  SpeechState* Recognizer(SpeechRecognizer r);
  SpeechState* Input(AudioInput in);
  SpeechState* SystemFallback(bool on);
  SpeechState* StopTimeout(int ms);

  bool HasRecognizer();
  bool IsAvailable(App* app);

  void Start(Ctx* ctx);
  void Stop(Ctx* ctx);
  void Cancel(Ctx* ctx);
  void Toggle(Ctx* ctx);
  static void OnToggle(SpeechState* s, Ctx* ctx, const ClickEvent* e);

  base::Str TranscriptTemp() const;
  void AdvanceSurface(f64 time, f32 width);
  const f32* SurfaceHeights(f32 width, int* count) const;

  static void OnStopTimeout(SpeechState* s, Ctx* ctx, const TickEvent* e, u64 session);
  static void OnDrain(SpeechState* s, Ctx* ctx, const void* unused);
  void Drain(Ctx* ctx);
};

// A state entity with the defaults and the microphone as its input.
Entity<SpeechState> SpeechStateNew(App* app);

}  // namespace vorn::component
