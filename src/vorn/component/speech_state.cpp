// The dictation session state: starting and ending sessions over the plugged-in recogniser and
// input, the stop time-out, and the report queue. Invariants: at most one session is live and
// every report carries the id of the session it belongs to, so a late report of an ended
// session is freed unapplied; at most one drain is posted; events and notifications go out only
// for a state made as an entity; the queue is never drained inside Start, Stop, Cancel or the
// time-out, whose own changes must settle first (the update guard).
#include "vorn/component/speech_state.h"

#include <stdlib.h>
#include <string.h>

#include "vorn/base/arena.h"
#include "vorn/component/speech_microphone.h"
#include "vorn/component/speech_system_recognizer.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

// --- Texts ---

void SetText(base::Str* dst, base::Str src) {
  base::StrFree(*dst);
  *dst = src.s && src.len > 0 ? base::StrDup(src) : base::Str();
}

void AppendText(base::Str* dst, base::Str more) {
  if (!more.s || more.len <= 0) return;
  char* s = (char*)malloc((size_t)dst->len + (size_t)more.len + 1);
  if (!s) return;  // the text stays as it was
  if (dst->len > 0) memcpy(s, dst->s, (size_t)dst->len);
  memcpy(s + dst->len, more.s, (size_t)more.len);
  s[dst->len + more.len] = 0;
  int len = dst->len + more.len;
  base::StrFree(*dst);
  *dst = base::Str(s, len);
}

void ClearTexts(SpeechState* s) {
  SetText(&s->committed, base::Str());
  SetText(&s->partial, base::Str());
}

// --- Events ---

App* AppOf(Ctx* ctx) { return ctx ? ctx->app : nullptr; }

// Subscribers and observers run inside the calls below and may drop the state there (a panel
// closing on "finished", say): each call answers whether the state still exists, and a dropped
// state is never touched again. A state that is no entity tells nobody, so it always survives.
bool StillHere(App* app, Entity<SpeechState> self, SpeechState* s) { return EntityGet(app, self) == s; }

bool Notify(SpeechState* s, Ctx* ctx) {
  if (!s->self.Valid() || !AppOf(ctx)) return true;
  Entity<SpeechState> self = s->self;
  NotifyEntity(ctx->app, self.id, ctx->window);
  return StillHere(ctx->app, self, s);
}

bool Emit(SpeechState* s, Ctx* ctx, u8 kind, base::Str text, const SpeechError& error) {
  if (!s->self.Valid() || !AppOf(ctx)) return true;
  Entity<SpeechState> self = s->self;
  SpeechEvent e;
  e.kind = kind;
  e.text = text;
  e.error = error;
  EntityEmit(ctx->app, ctx->window, self.id, e);
  return StillHere(ctx->app, self, s);
}

void EmitError(SpeechState* s, Ctx* ctx, const SpeechError& error) {
  Emit(s, ctx, SpeechEventKind::Error, base::Str(), error);
}

// --- Windows ---

// A window kept in the state is only touched while the application still lists it open.
Window* LiveWindow(App* app, Window* w, u64 serial) {
  Window* found = AppWindowBySerial(app, serial);
  return found && found == w ? found : nullptr;
}

void CancelStopTimer(SpeechState* s, App* app) {
  if (s->stopTimer != 0) {
    if (Window* w = LiveWindow(app, s->stopTimerWindow, s->stopTimerWindowSerial))
      WindowCancelTimer(w, (int)s->stopTimer);
  }
  s->stopTimer = 0;
  s->stopTimerWindow = nullptr;
  s->stopTimerWindowSerial = 0;
}

// --- Update guard ---

// Start, Stop, Cancel and the time-out hold reports back while they run; when the outermost
// ends, queued reports are applied unless a posted drain in a live window will do it.
// A state dropped inside the operation is left alone.
struct SpeechUpdate {
  SpeechState* s;
  Ctx* ctx;
  Entity<SpeechState> self;
  SpeechUpdate(SpeechState* state, Ctx* c) : s(state), ctx(c), self(state->self) { s->updateDepth++; }
  ~SpeechUpdate() {
    if (self.Valid() && AppOf(ctx) && !StillHere(ctx->app, self, s)) return;
    if (--s->updateDepth > 0 || s->pending.len == 0) return;
    if (AppOf(ctx) && s->drainPosted && LiveWindow(ctx->app, s->drainWindow, s->drainWindowSerial)) return;
    s->drainPosted = false;
    s->Drain(ctx);
  }
};

// --- Sessions ---

void StopCapture(SpeechState* s) {
  if (!s->captureLive) return;
  s->captureLive = false;
  if (s->capture.stop) s->capture.stop(s->capture.ctx);
}

// False when a subscriber or observer dropped the state.
bool End(SpeechState* s, Ctx* ctx, u8 kind, base::Str text, const SpeechError& error) {
  if (s->active) {
    s->active = false;
    StopCapture(s);
    CancelStopTimer(s, AppOf(ctx));
    if (s->recognition.drop) s->recognition.drop(s->recognition.ctx);
    s->recognition = RecognitionSession{};
  }
  s->phase = SpeechPhase::Idle;
  s->meter.Reset(16000, 1);
  s->surfaces.Free();
  return Emit(s, ctx, kind, text, error) && Notify(s, ctx);
}

// The recogniser a start uses: the custom one, else the system one when the fallback is on and
// the platform could make one; null when none is usable.
const SpeechRecognizer* ChooseRecognizer(SpeechState* s, SpeechRecognizer* scratch) {
  if (s->recognizer.IsSet()) return &s->recognizer;
  if (!s->systemFallback) return nullptr;
  if (!s->system) s->system = new (std::nothrow) SystemRecognizer();
  if (!s->system) return nullptr;
  s->system->EnsurePlatform();
  if (!s->system->platform) return nullptr;
  *scratch = s->system->AsRecognizer();
  return scratch;
}

// False when a subscriber or observer dropped the state.
bool Apply(SpeechState* s, Ctx* ctx, SpeechDeferredOp* op) {
  switch (op->kind) {
    case SpeechDeferredOpKind::Ready:
      if (s->phase == SpeechPhase::Starting) s->phase = SpeechPhase::Listening;
      return Notify(s, ctx);
    case SpeechDeferredOpKind::Hypothesis:
      SetText(&s->partial, op->text);
      return Emit(s, ctx, SpeechEventKind::Transcript, s->TranscriptTemp(), SpeechError{}) && Notify(s, ctx);
    case SpeechDeferredOpKind::Phrase:
      AppendText(&s->committed, op->text);
      SetText(&s->partial, base::Str());
      return Emit(s, ctx, SpeechEventKind::Transcript, base::StrDupTemp(s->committed), SpeechError{}) && Notify(s, ctx);
    case SpeechDeferredOpKind::Finish:
      return End(s, ctx, SpeechEventKind::Finished, s->TranscriptTemp(), SpeechError{});
    case SpeechDeferredOpKind::Error:
      return End(s, ctx, SpeechEventKind::Error, base::Str(), op->error);
    case SpeechDeferredOpKind::Audio:
      if (s->phase != SpeechPhase::Starting && s->phase != SpeechPhase::Listening) return true;
      if (s->recognition.push) s->recognition.push(s->recognition.ctx, op->samples, op->sampleCount, AppOf(ctx));
      return !s->meter.Push(op->samples, op->sampleCount) || Notify(s, ctx);
    default:
      return true;
  }
}

}  // namespace

// --- Reports ---

SpeechDeferredOp* SpeechDeferredOpNew(u8 kind, u32 session) {
  auto* op = new (std::nothrow) SpeechDeferredOp();
  if (!op) return nullptr;
  op->kind = kind;
  op->session = session;
  return op;
}

void SpeechDeferredOpFree(SpeechDeferredOp* op) {
  if (!op) return;
  base::StrFree(op->text);
  free(op->samples);
  delete op;
}

void SpeechDefer(EntityId id, App* app, SpeechDeferredOp* op) {
  if (!op) return;
  SpeechState* s = app ? EntityGet(app, Entity<SpeechState>{id}) : nullptr;
  if (!s || !s->pending.Append(op)) {
    SpeechDeferredOpFree(op);
    return;
  }
  if (s->drainPosted && LiveWindow(app, s->drainWindow, s->drainWindowSerial)) return;
  s->drainPosted = false;
  s->drainWindow = nullptr;
  s->drainWindowSerial = 0;
  if (Window* w = AppFirstOpenWindow(app)) {
    WindowPost(w, Listen(Entity<SpeechState>{id}, &SpeechState::OnDrain), nullptr);
    s->drainPosted = true;
    s->drainWindow = w;
    s->drainWindowSerial = w->serial;
    return;
  }
  if (s->updateDepth == 0) {
    Ctx ctx;
    ctx.app = app;
    ctx.self = s->self.id;
    s->Drain(&ctx);
  }
}

namespace {

void DeferText(const SpeechSink* sink, u8 kind, base::Str text, App* app) {
  SpeechDeferredOp* op = SpeechDeferredOpNew(kind, sink->session);
  if (!op) return;
  if (text.s && text.len > 0) op->text = base::StrDup(text);  // a failed copy leaves it empty
  SpeechDefer(sink->state.id, app, op);
}

void DeferError(EntityId state, u32 session, const SpeechError& error, App* app) {
  SpeechDeferredOp* op = SpeechDeferredOpNew(SpeechDeferredOpKind::Error, session);
  if (!op) return;
  op->error = error;
  SpeechDefer(state, app, op);
}

}  // namespace

void SpeechSink::Ready(App* app) const { DeferText(this, SpeechDeferredOpKind::Ready, base::Str(), app); }
void SpeechSink::Hypothesis(base::Str text, App* app) const {
  DeferText(this, SpeechDeferredOpKind::Hypothesis, text, app);
}
void SpeechSink::Phrase(base::Str text, App* app) const { DeferText(this, SpeechDeferredOpKind::Phrase, text, app); }
void SpeechSink::Finish(App* app) const { DeferText(this, SpeechDeferredOpKind::Finish, base::Str(), app); }
void SpeechSink::Error(const SpeechError& error, App* app) const { DeferError(state.id, session, error, app); }

void AudioSink::Push(const i16* samples, int count, App* app) const {
  if (!samples || count <= 0) return;
  SpeechDeferredOp* op = SpeechDeferredOpNew(SpeechDeferredOpKind::Audio, session);
  if (!op) return;
  op->samples = (i16*)malloc((size_t)count * sizeof(i16));
  if (!op->samples) {
    SpeechDeferredOpFree(op);
    return;
  }
  memcpy(op->samples, samples, (size_t)count * sizeof(i16));
  op->sampleCount = count;
  SpeechDefer(state.id, app, op);
}

void AudioSink::Error(const SpeechError& error, App* app) const { DeferError(state.id, session, error, app); }

// --- The state ---

// Dropped with a session live: it ends without events. The stop timer is left to fire: its
// window may be gone, and its listener's entity no longer resolves, so it does nothing.
SpeechState::~SpeechState() {
  if (active) {
    active = false;
    StopCapture(this);
    if (recognition.drop) recognition.drop(recognition.ctx);
  }
  for (SpeechDeferredOp* op : pending) SpeechDeferredOpFree(op);
  pending.Free();
  ClearTexts(this);
  surfaces.Free();
  delete system;
}

SpeechState* SpeechState::Recognizer(SpeechRecognizer r) {
  recognizer = r;
  return this;
}
SpeechState* SpeechState::Input(AudioInput in) {
  input = in;
  return this;
}
SpeechState* SpeechState::SystemFallback(bool on) {
  systemFallback = on;
  return this;
}
SpeechState* SpeechState::StopTimeout(int ms) {
  stopTimeoutMs = ms;
  return this;
}

bool SpeechState::HasRecognizer() {
  if (!input.IsSet()) return false;
  if (recognizer.IsSet()) return true;
  if (!systemFallback) return false;
  if (!system) system = new (std::nothrow) SystemRecognizer();
  if (!system) return false;
  system->EnsurePlatform();
  return system->platform != nullptr;
}

bool SpeechState::IsAvailable(App* app) {
  if (!input.IsSet()) return false;
  if (recognizer.IsSet()) return recognizer.isAvailable ? recognizer.isAvailable(recognizer.ctx, app) : true;
  if (!systemFallback) return false;
  if (system && system->tried && !system->platform) return false;
  if (!system) system = new (std::nothrow) SystemRecognizer();
  return system && SystemIsAvailable(system, app);
}

void SpeechState::Start(Ctx* ctx) {
  if (phase != SpeechPhase::Idle) return;
  SpeechUpdate guard(this, ctx);
  SpeechRecognizer scratch;
  const SpeechRecognizer* r = ChooseRecognizer(this, &scratch);
  if (!r || !input.IsSet()) {
    EmitError(this, ctx, SpeechError::Unsupported());
    return;
  }
  u32 id = ++sessionCounter;
  SpeechSink sink{self, id};
  RecognitionSession rs;
  SpeechError err;
  if (!r->start(r->ctx, sink, AppOf(ctx), &rs, &err)) {
    EmitError(this, ctx, err);
    return;
  }
  AudioFormat format = r->format ? r->format(r->ctx) : AudioFormat{16000, 1};
  AudioCapture cap;
  SpeechError inputErr;
  if (!input.start(input.ctx, format, AudioSink{self, id}, AppOf(ctx), &cap, &inputErr)) {
    if (rs.drop) rs.drop(rs.ctx);
    EmitError(this, ctx, inputErr);
    return;
  }
  phase = SpeechPhase::Starting;
  ClearTexts(this);
  meter.Reset(format.sampleRate, format.channels);
  surfaces.Free();
  capture = cap;
  captureLive = true;
  recognition = rs;
  active = true;
  session = id;
  if (Emit(this, ctx, SpeechEventKind::Started, base::Str(), SpeechError{})) Notify(this, ctx);
}

void SpeechState::Stop(Ctx* ctx) {
  if ((phase != SpeechPhase::Starting && phase != SpeechPhase::Listening) || !active) return;
  SpeechUpdate guard(this, ctx);
  StopCapture(this);
  if (recognition.finish) recognition.finish(recognition.ctx, AppOf(ctx));
  // The finish above may already have ended the session through a report applied at once.
  Window* w = ctx && ctx->window ? ctx->window : AppFirstOpenWindow(AppOf(ctx));
  CancelStopTimer(this, AppOf(ctx));
  if (w && self.Valid()) {
    int ms = stopTimeoutMs > 1 ? stopTimeoutMs : 1;
    stopTimer = (u32)WindowArmTimer(w, ms, ListenWithArg(self, &SpeechState::OnStopTimeout, (u64)session), false);
    stopTimerWindow = stopTimer ? w : nullptr;
    stopTimerWindowSerial = stopTimer ? w->serial : 0;
  }
  phase = SpeechPhase::Stopping;
  Notify(this, ctx);
}

void SpeechState::Cancel(Ctx* ctx) {
  if (phase == SpeechPhase::Idle) return;
  SpeechUpdate guard(this, ctx);
  ClearTexts(this);
  End(this, ctx, SpeechEventKind::Cancelled, base::Str(), SpeechError{});
}

void SpeechState::Toggle(Ctx* ctx) {
  if (phase == SpeechPhase::Idle) {
    Start(ctx);
  } else {
    Stop(ctx);
  }
}

void SpeechState::OnToggle(SpeechState* s, Ctx* ctx, const ClickEvent*) { s->Toggle(ctx); }

base::Str SpeechState::TranscriptTemp() const {
  int len = committed.len + partial.len;
  base::Str out = base::AllocStrTemp(len);
  if (!out.s) return base::Str();
  if (committed.len > 0) memcpy(out.s, committed.s, (size_t)committed.len);
  if (partial.len > 0) memcpy(out.s + committed.len, partial.s, (size_t)partial.len);
  return out;
}

void SpeechState::AdvanceSurface(f64 time, f32 width) { surfaces.Advance(time, width, &meter); }

const f32* SpeechState::SurfaceHeights(f32 width, int* count) const { return surfaces.Heights(width, count); }

void SpeechState::OnStopTimeout(SpeechState* s, Ctx* ctx, const TickEvent*, u64 id) {
  s->stopTimer = 0;
  s->stopTimerWindow = nullptr;
  s->stopTimerWindowSerial = 0;
  SpeechUpdate guard(s, ctx);
  if (!s->active || (u64)s->session != id) return;
  End(s, ctx, SpeechEventKind::Finished, s->TranscriptTemp(), SpeechError{});
}

void SpeechState::OnDrain(SpeechState* s, Ctx* ctx, const void*) { s->Drain(ctx); }

// Reports added while draining (by a subscriber that starts a new session, say) join this pass.
// A report being applied is out of the queue, so a drop inside it frees only the rest.
void SpeechState::Drain(Ctx* ctx) {
  drainPosted = false;
  updateDepth++;
  for (int i = 0; i < pending.len; i++) {
    SpeechDeferredOp* op = pending[i];
    pending[i] = nullptr;
    bool here = !(active && op->session == session) || Apply(this, ctx, op);
    SpeechDeferredOpFree(op);
    if (!here) return;
  }
  pending.Clear();
  updateDepth--;
}

Entity<SpeechState> SpeechStateNew(App* app) {
  Entity<SpeechState> e = EntityNewState<SpeechState>(app);
  if (SpeechState* s = EntityGet(app, e)) {
    s->self = e;
    s->input = Microphone::Input();
  }
  return e;
}

}  // namespace vorn::component
