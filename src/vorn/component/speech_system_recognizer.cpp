// The system recogniser plug-in. The platform recogniser is made at most once per configuration
// (a locale or phrase change releases it); each recognition owns one session context until it
// is dropped, and every platform event becomes a report queued on the state, so results reach
// the session exactly like those of any other recogniser. The platform session takes 48 kHz,
// which the format function asks for: fed 16 kHz it would hear speech at a third of its speed.
#include "vorn/component/speech_system_recognizer.h"

#include <stdlib.h>

#include <new>
#include <utility>

#include "vorn/platform/speech_recognition.h"

namespace vorn::component {

namespace {

constexpr u32 kPlatformSampleRate = 48000;

// Shared by both directions of a recognition: the platform events get it as their context, and
// push, finish and drop get it as their first argument. SystemStart allocates it, and either a
// failed start or SystemSessionDrop deletes it. Its platform pointer stays null until
// SysSpeechSessionStart has returned.
struct SystemSessionContext {
  SpeechSink sink;
  App* app = nullptr;
  SysSpeechSession* platform = nullptr;
};

void ReleasePlatform(SystemRecognizer* r) {
  SysSpeechRecognizerFree(r->platform);
  r->platform = nullptr;
  // Clearing this makes the next EnsurePlatform build a recogniser from the new locale and
  // phrases.
  r->tried = false;
}

void FreePhrases(base::Vec<base::Str>* list) {
  // The list holds bare text handles, so each text has to be freed before the array that points to
  // it.
  for (base::Str& p : *list) base::StrFree(p);
  list->Free();
}

// --- Platform events (main thread) ---

void SystemReady(void* c) {
  auto* s = (SystemSessionContext*)c;
  s->sink.Ready(s->app);
}
void SystemHypothesis(void* c, base::Str text) {
  auto* s = (SystemSessionContext*)c;
  // The sink duplicates the text before it returns, so the platform's buffer is needed only during
  // this call.
  s->sink.Hypothesis(text, s->app);
}
void SystemPhrase(void* c, base::Str text) {
  auto* s = (SystemSessionContext*)c;
  s->sink.Phrase(text, s->app);
}
void SystemFinish(void* c) {
  auto* s = (SystemSessionContext*)c;
  // Nothing may use s after this call. With no window open and no state operation under way, the
  // report is applied at once, and ending the session runs SystemSessionDrop, which deletes s
  // before the call returns. The same holds for SystemError.
  s->sink.Finish(s->app);
}
void SystemError(void* c, SysSpeechError code, base::Str message) {
  auto* s = (SystemSessionContext*)c;
  s->sink.Error(SpeechErrorFromPlatform(code, message), s->app);
}

// --- Session functions ---

void SystemPushAudio(void* c, const i16* samples, int count, App*) {
  auto* s = (SystemSessionContext*)c;
  if (s->platform) SysSpeechSessionPushAudio(s->platform, samples, count);
}
// Finishing keeps the context alive, because the remaining phrases and the finish event still come
// through it; drop is what frees it.
void SystemSessionFinish(void* c, App*) { SysSpeechSessionFinish(((SystemSessionContext*)c)->platform); }
void SystemSessionDrop(void* c) {
  auto* s = (SystemSessionContext*)c;
  // The platform session goes first, since its events still hold a pointer to s.
  SysSpeechSessionDrop(s->platform);
  delete s;
}

}  // namespace

SpeechError SpeechErrorFromPlatform(int code, base::Str message) {
  switch (code) {
    case 0:
      return SpeechError::PermissionDenied();
    case 1:
      return SpeechError::NoInputDevice();
    case 2:
      return SpeechError::Unsupported();
    default:
      // The message is used only here. The code 3 that SystemStart presets also lands here.
      return SpeechError::Recognizer(message);
  }
}

SystemRecognizer::~SystemRecognizer() {
  SysSpeechRecognizerFree(platform);
  base::StrFree(locale);
  FreePhrases(&phrases);
}

SystemRecognizer* SystemRecognizer::Locale(base::Str text) {
  base::StrFree(locale);
  locale = text.s && text.len > 0 ? base::StrDup(text) : base::Str();
  ReleasePlatform(this);
  return this;
}

SystemRecognizer* SystemRecognizer::ExpectedPhrases(const base::Str* list, int count) {
  base::Vec<base::Str> fresh;
  // A null list or a count of zero leaves the fresh list empty, which clears the phrases.
  for (int i = 0; list && i < count; i++) {
    base::Str copy = list[i].s && list[i].len > 0 ? base::StrDup(list[i]) : base::Str();
    // An empty entry is kept as an empty text, while a length without a copy counts as a failed
    // copy and abandons the whole change.
    bool lost = list[i].len > 0 && !copy.s;
    if (lost || !fresh.Append(copy)) {
      // This copy is not in the fresh list yet, so FreePhrases would miss it.
      base::StrFree(copy);
      FreePhrases(&fresh);
      return this;  // the old list stays
    }
  }
  // The old texts are freed only once every copy exists, so the caller may even pass this
  // recogniser's own list.
  FreePhrases(&phrases);
  phrases = std::move(fresh);
  ReleasePlatform(this);
  return this;
}

void SystemRecognizer::EnsurePlatform() {
  if (tried) return;
  platform = SysSpeechRecognizerNew(locale, phrases.els, phrases.len);
  // Set even when no recogniser could be made, so a failure is not retried until the locale or
  // phrases change.
  tried = true;
}

bool SystemRecognizer::IsSupported() {
  if (!tried) {
    EnsurePlatform();
    return true;
  }
  return platform != nullptr;
}

SpeechRecognizer SystemRecognizer::AsRecognizer() {
  SpeechRecognizer r;
  // A plain pointer to this object, which must therefore outlive the returned plug-in and its
  // copies.
  r.ctx = this;
  r.format = &SystemFormat;
  r.isAvailable = &SystemIsAvailable;
  r.start = &SystemStart;
  return r;
}

AudioFormat SystemFormat(void*) { return AudioFormat{kPlatformSampleRate, 1}; }

bool SystemIsAvailable(void* recognizer, App*) {
  auto* r = (SystemRecognizer*)recognizer;
  r->EnsurePlatform();
  return SysSpeechRecognizerAvailable(r->platform);
}

bool SystemStart(void* recognizer, SpeechSink sink, App* app, RecognitionSession* session, SpeechError* error) {
  auto* r = (SystemRecognizer*)recognizer;
  if (r->tried && !r->platform) {
    if (error) *error = SpeechError::Unsupported();
    return false;
  }
  r->EnsurePlatform();
  auto* c = new (std::nothrow) SystemSessionContext();
  if (!c) {
    if (error) *error = SpeechError::Recognizer(base::Str("out of memory"));
    return false;
  }
  // The sink and app are filled in before the platform starts, so an event raised during the start
  // already finds them.
  c->sink = sink;
  c->app = app;
  SysSpeechEvents events;
  events.context = c;
  events.ready = &SystemReady;
  events.hypothesis = &SystemHypothesis;
  events.phrase = &SystemPhrase;
  events.finish = &SystemFinish;
  events.error = &SystemError;
  SysSpeechError code = 3;
  char message[600] = {};
  c->platform = SysSpeechSessionStart(r->platform, events, &code, message, (int)sizeof message);
  if (!c->platform) {
    // No session reaches the caller, so drop will not run and the context is freed here.
    delete c;
    if (error) *error = SpeechErrorFromPlatform(code, base::Str(message));
    return false;
  }
  if (session) {
    // From here the caller owns the context and must call drop once to release it.
    session->ctx = c;
    session->push = &SystemPushAudio;
    session->finish = &SystemSessionFinish;
    session->drop = &SystemSessionDrop;
  }
  return true;
}

}  // namespace vorn::component
