// The seams of dictation sessions: the recognition engine behind a session (pocketsphinx unless
// a test sets another), the messages an engine posts to the main thread, the decimation from
// 48 kHz to the recogniser's 16 kHz, and where the model is looked for.
#pragma once

#include "vorn/base/vec.h"
#include "vorn/platform/speech_recognition.h"

namespace vorn {

// The domain and code of "the end was requested and nothing was recognised".
constexpr const char* kSpeechNoSpeechDomain = "kAFAssistantErrorDomain";
constexpr i64 kSpeechNoSpeechCode = 1110;

// An engine of one session. start runs on the main thread and returns the engine (null when it
// cannot start); it then posts a granted message once it can take audio, or an error. append and
// endAudio are called after granted; stop ends the engine (joining its thread) and frees it.
struct SpeechEngineOps {
  void* (*start)(SysSpeechSession* session);
  void (*append)(void* engine, const short* samples, int count);
  void (*endAudio)(void* engine);
  void (*stop)(void* engine);
};

// The pocketsphinx engine: a thread per session that loads the model and decodes.
const SpeechEngineOps* SpeechSphinxEngine();
// Replaces the engine of sessions started afterwards; null restores pocketsphinx.
void SpeechSetEngine(const SpeechEngineOps* ops);

// Posts an event of the engine to the session's main-thread handler, holding a reference of the
// session until it ran. Any thread.
void SpeechPostGranted(SysSpeechSession* session, bool granted);
void SpeechPostResult(SysSpeechSession* session, base::Str text, bool final, bool hasMetadata);
void SpeechPostError(SysSpeechSession* session, base::Str domain, i64 code, base::Str description);

// The folder holding the "en-us" model (the build's model folder unless set; null restores it).
void SpeechSetModelDir(const char* dir);
// True when the acoustic model, language model and dictionary of "en-us" are in the folder.
bool SpeechModelInstalled();

// Low-pass filtering and keeping every third sample: 48 kHz in, 16 kHz out. The filter's history
// carries over between calls, so a stream cut into any chunks gives the same output.
struct SpeechDecimator {
  base::Vec<float> history;  // the input samples not yet consumed, and the filter's tail
};
void SpeechDecimate(SpeechDecimator* d, const short* in, int count, base::Vec<short>* out);

}  // namespace vorn
