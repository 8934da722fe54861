// The pocketsphinx engine of dictation sessions: one thread per session ("vorn.speech") loads the
// US English model, takes the caller's 48 kHz samples from a queue, decimates them to 16 kHz and
// decodes. A changed hypothesis is posted as a partial result; a pause (the decoder leaving
// speech) ends the utterance, posts its text as a partial result with metadata and starts the
// next; the end of the audio posts the last utterance as the final result, or "no speech" when
// nothing was heard. Invariants: the queue and the flags are shared under the engine's lock;
// the decoder belongs to the thread; stop joins the thread before freeing anything.
#include <string.h>

#include <cmath>
#include <new>
#include <string>

#include "vorn/base/exec.h"
#include "vorn/base/platform.h"
#include "vorn/platform/speech_internal.h"

// The recogniser's headers name their 64-bit integers as the kit does, with other types: theirs
// are renamed while they are read (C linkage, so the names never reach the linker).
#define int64 sphinx_int64
#define uint64 sphinx_uint64
#include <pocketsphinx.h>
#undef int64
#undef uint64

namespace vorn {
namespace {

// --- Decimation ---

// 63 taps of a Hamming-windowed sinc with its cut-off at 7 kHz: below the 8 kHz that 16 kHz
// can carry, so what would fold back is damped first.
constexpr int kTaps = 63;
constexpr int kFactor = 3;

struct FirTaps {
  float h[kTaps];
  FirTaps() {
    const double fc = 7000.0 / 48000.0, pi = 3.14159265358979323846;
    double sum = 0;
    for (int k = 0; k < kTaps; k++) {
      double m = k - (kTaps - 1) / 2.0;
      double sinc = m == 0 ? 2 * fc : std::sin(2 * pi * fc * m) / (pi * m);
      h[k] = (float)(sinc * (0.54 - 0.46 * std::cos(2 * pi * k / (kTaps - 1))));
      sum += h[k];
    }
    for (float& v : h) v = (float)(v / sum);  // unity gain at 0 Hz
  }
};

const FirTaps& Taps() {
  static const FirTaps taps;
  return taps;
}

short ClampSample(float v) {
  long r = std::lround(v);
  return (short)(r > 32767 ? 32767 : r < -32768 ? -32768 : r);
}

// --- Model ---

char gModelDir[1024] = VORN_SPEECH_MODEL_DIR;

std::string ModelPath(const char* name) { return std::string(gModelDir) + "/en-us/" + name; }

// The model's files, named on the main thread when the engine starts.
struct ModelFiles {
  std::string hmm = ModelPath("en-us");
  std::string lm = ModelPath("en-us.lm.bin");
  std::string dict = ModelPath("cmudict-en-us.dict");
};

// Null when the model cannot be loaded. The decoder's own log goes nowhere.
ps_decoder_t* LoadDecoder(const ModelFiles& files, cmd_ln_t** config) {
  *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", files.hmm.c_str(), "-lm", files.lm.c_str(), "-dict",
                        files.dict.c_str(), "-logfn", "/dev/null", nullptr);
  if (!*config) return nullptr;
  ps_decoder_t* ps = ps_init(*config);
  if (!ps) cmd_ln_free_r(*config);
  return ps;
}

// --- Engine ---

struct SphinxEngine {
  SysSpeechSession* session;
  ModelFiles files;
  base::Mutex lock;
  base::CondVar wake;
  base::Vec<short> queue;  // 48 kHz samples the thread has not taken yet
  bool ended = false;
  bool cancelled = false;
  base::PlatJoinable* thread = nullptr;
};

// What the decoding thread remembers of the utterance under way.
struct Utterance {
  std::string lastHypothesis;
  bool inSpeech = false;
};

bool Cancelled(SphinxEngine* e) {
  e->lock.Lock();
  bool cancelled = e->cancelled;
  e->lock.Unlock();
  return cancelled;
}

void ReportProgress(SphinxEngine* e, ps_decoder_t* ps, Utterance* u) {
  const char* hyp = ps_get_hyp(ps, nullptr);
  if (hyp && *hyp && u->lastHypothesis != hyp) {
    u->lastHypothesis = hyp;
    SpeechPostResult(e->session, base::Str(hyp), false, false);
  }
  bool inSpeech = ps_get_in_speech(ps) != 0;
  if (u->inSpeech && !inSpeech) {
    // The speaker paused: this utterance is complete, and the next one starts afresh.
    ps_end_utt(ps);
    const char* text = ps_get_hyp(ps, nullptr);
    if (text && *text) SpeechPostResult(e->session, base::Str(text), false, true);
    ps_start_utt(ps);
    u->lastHypothesis.clear();
    inSpeech = false;
  }
  u->inSpeech = inSpeech;
}

void FinishUtterance(SphinxEngine* e, ps_decoder_t* ps) {
  ps_end_utt(ps);
  const char* text = ps_get_hyp(ps, nullptr);
  if (text && *text) SpeechPostResult(e->session, base::Str(text), true, false);
  else
    SpeechPostError(e->session, base::Str(kSpeechNoSpeechDomain), kSpeechNoSpeechCode, base::Str("No speech detected"));
}

// Takes what is queued; false when cancelled. Sets *ended when the audio ended.
bool TakeAudio(SphinxEngine* e, base::Vec<short>* chunk, bool* ended) {
  e->lock.Lock();
  while (e->queue.len == 0 && !e->ended && !e->cancelled) e->wake.Wait(&e->lock, -1);
  bool go = !e->cancelled;
  if (go) {
    *chunk = static_cast<base::Vec<short>&&>(e->queue);
    *ended = e->ended;
  }
  e->lock.Unlock();
  return go;
}

void Decode(SphinxEngine* e, ps_decoder_t* ps) {
  SpeechDecimator decimator;
  base::Vec<short> chunk, low;
  Utterance u;
  ps_start_utt(ps);
  bool ended = false;
  while (TakeAudio(e, &chunk, &ended)) {
    low.Clear();
    SpeechDecimate(&decimator, chunk.els, chunk.len, &low);
    if (low.len > 0) {
      ps_process_raw(ps, low.els, (size_t)low.len, FALSE, FALSE);
      ReportProgress(e, ps, &u);
    }
    if (ended) {
      FinishUtterance(e, ps);
      return;
    }
  }
}

void EngineMain(SphinxEngine* e) {
  base::PlatSetThreadName(base::Str("vorn.speech"));
  cmd_ln_t* config = nullptr;
  ps_decoder_t* ps = LoadDecoder(e->files, &config);
  if (!ps) {
    if (!Cancelled(e)) {
      SpeechPostError(e->session, base::Str("pocketsphinx"), 0, base::Str("the recognition model could not be loaded"));
    }
    return;
  }
  if (!Cancelled(e)) {
    SpeechPostGranted(e->session, true);
    Decode(e, ps);
  }
  ps_free(ps);
  cmd_ln_free_r(config);
}

void* EngineStart(SysSpeechSession* session) {
  auto* e = new (std::nothrow) SphinxEngine;
  if (!e) return nullptr;
  e->session = session;
  e->thread = base::PlatThreadStart(base::MakeFunc0(&EngineMain, e));
  if (!e->thread) {
    delete e;
    return nullptr;
  }
  return e;
}

void EngineAppend(void* engine, const short* samples, int count) {
  auto* e = (SphinxEngine*)engine;
  e->lock.Lock();
  short* at = e->queue.AppendBlanks(count);
  if (at) memcpy(at, samples, (size_t)count * sizeof(short));
  e->wake.Signal();
  e->lock.Unlock();
}

void EngineEndAudio(void* engine) {
  auto* e = (SphinxEngine*)engine;
  e->lock.Lock();
  e->ended = true;
  e->wake.Signal();
  e->lock.Unlock();
}

void EngineStop(void* engine) {
  auto* e = (SphinxEngine*)engine;
  if (!e) return;
  e->lock.Lock();
  e->cancelled = true;
  e->wake.Signal();
  e->lock.Unlock();
  base::PlatThreadJoin(e->thread);
  delete e;
}

const SpeechEngineOps kSphinxOps = {EngineStart, EngineAppend, EngineEndAudio, EngineStop};

}  // namespace

const SpeechEngineOps* SpeechSphinxEngine() { return &kSphinxOps; }

void SpeechSetModelDir(const char* dir) {
  base::StrCopyZ(gModelDir, sizeof gModelDir, dir ? dir : VORN_SPEECH_MODEL_DIR);
}

bool SpeechModelInstalled() {
  ModelFiles files;
  return base::PlatDirExists(files.hmm.c_str()) && base::PlatFileExists(files.lm.c_str()) &&
         base::PlatFileExists(files.dict.c_str());
}

void SpeechDecimate(SpeechDecimator* d, const short* in, int count, base::Vec<short>* out) {
  // The history starts with a filter's length of silence, so the first output is the first input.
  if (d->history.len == 0) {
    float* zeros = d->history.AppendBlanks(kTaps - 1);
    if (!zeros) return;
  }
  float* at = d->history.AppendBlanks(count);
  if (!at) return;
  for (int i = 0; i < count; i++) at[i] = (float)in[i];
  const float* x = d->history.els;
  const float* h = Taps().h;
  int i = kTaps - 1;
  for (; i < d->history.len; i += kFactor) {
    float y = 0;
    for (int k = 0; k < kTaps; k++) y += h[k] * x[i - k];
    out->Append(ClampSample(y));
  }
  // Keep the samples the next output still reaches back to.
  int keepFrom = i - (kTaps - 1);
  if (keepFrom > 0) d->history.RemoveAt(0, keepFrom);
}

}  // namespace vorn
