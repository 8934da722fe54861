// Shared by the dictation view tests: a recogniser and an input that start at once (the
// recogniser's availability scripted), a helper that brings a state to listening, one that pins
// its level history and the drawing playhead, and a view entity that renders what a test asks.
#pragma once

#include <functional>
#include <vector>

#include "vorn/component/speech_state.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform_internal.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

struct SpeechTestPlugs {
  bool available = true;
  int starts = 0, finishes = 0, drops = 0, stops = 0;
  SpeechSink sink;

  SpeechRecognizer Recognizer() {
    SpeechRecognizer r;
    r.ctx = this;
    r.isAvailable = [](void* c, App*) { return ((SpeechTestPlugs*)c)->available; };
    r.start = [](void* c, SpeechSink sink, App*, RecognitionSession* session, SpeechError*) {
      auto* self = (SpeechTestPlugs*)c;
      self->starts++;
      self->sink = sink;
      session->ctx = self;
      session->finish = [](void* c, App*) { ((SpeechTestPlugs*)c)->finishes++; };
      session->drop = [](void* c) { ((SpeechTestPlugs*)c)->drops++; };
      return true;
    };
    return r;
  }
  AudioInput Input() {
    AudioInput in;
    in.ctx = this;
    in.start = [](void* c, AudioFormat, AudioSink, App*, AudioCapture* capture, SpeechError*) {
      capture->ctx = c;
      capture->stop = [](void* c) { ((SpeechTestPlugs*)c)->stops++; };
      return true;
    };
    return in;
  }
};

// Starts a session and has the recogniser report ready; true when the state listens.
inline bool SpeechTestListen(App* app, Window* w, Entity<SpeechState> e, SpeechTestPlugs* plugs) {
  SpeechState* s = EntityGet(app, e);
  if (!s) return false;
  Ctx ctx;
  ctx.app = app;
  ctx.window = w;
  ctx.self = e.id;
  s->Start(&ctx);
  plugs->sink.Ready(app);
  if (w) TestSettle(w);
  return s->phase == SpeechPhase::Listening;
}

// Pins the history to `levels` (oldest first) and the kit clock so that the newest window is
// `lead` windows ahead of the drawing playhead.
inline void SpeechTestPinLevels(SpeechState* s, const std::vector<f32>& levels, f32 lead, double now) {
  LevelMeter& m = s->meter;
  m.ringStart = 0;
  m.ringCount = (i32)levels.size();
  for (size_t i = 0; i < levels.size(); i++) m.ring[i] = levels[i];
  m.windows = levels.size();
  m.period = kLevelDefaultPeriod;
  m.level = levels.empty() ? 0 : levels.back();
  // LeadAt = windows - ((now - origin) / period - 1.75)
  m.origin = now - ((double)m.windows - lead + 1.75) * m.period;
  TestClockSet(now);
}

// A root entity whose render is the test's function, on a background of the theme.
struct SpeechTestView {
  std::function<El*(Ctx*)> build;
  El* built = nullptr;
  int frames = 0;
  static El* Render(SpeechTestView* v, Ctx* ctx) {
    v->frames++;
    El* root = Div(ctx->arena)->SizeFull()->Bg(ThemeTokenByKey(*ThemeNow(ctx->app), "background"));
    v->built = v->build ? v->build(ctx) : nullptr;
    return v->built ? root->Child(v->built) : root;
  }
};

}  // namespace vorn::component
