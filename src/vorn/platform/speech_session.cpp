// Dictation sessions on the main thread: the session record shared through an atomic reference
// count, the messages engines post, and their handling: partial texts, start-overs, committed
// phrases, finish and errors. Invariants: every callback runs on the main thread inside OnEvent;
// after drop none runs; the engine is stopped before the caller's reference goes; the record is
// freed by the last reference (caller or a posted message).
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <new>

#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/base/speech_text.h"
#include "vorn/platform/speech_internal.h"

namespace vorn {

struct SysSpeechRecognizer {
  bool available;
};

struct SysSpeechSession {
  std::atomic<int> refs;
  SysSpeechEvents events;
  bool dropped;
  const SpeechEngineOps* ops;
  void* engine;  // null once stopped
  bool running;  // granted: audio goes to the engine
  base::Vec<short> pending;
  bool endRequested;
  bool done;
  base::Str candidate;  // heap; the start-over candidate when candidatePresent
  bool candidatePresent;
  base::Str lastHypothesis;  // heap
  uint32 lastCommitted;
  bool lastCommittedPresent;
};

namespace {

constexpr int kMaxPendingSamples = 480000;  // 10 s at 48 kHz

struct SpeechEventMessage {
  SysSpeechSession* session;
  u8 kind;  // 0 granted or refused, 1 result, 2 error
  bool granted;
  base::Str text;  // heap: the transcription, or the error's description
  bool final;
  bool hasMetadata;
  base::Str domain;  // heap
  i64 code;
};

void SessionRelease(SysSpeechSession* s) {
  if (s->refs.fetch_sub(1) != 1) return;
  base::StrFree(s->candidate);
  base::StrFree(s->lastHypothesis);
  delete s;
}

void SessionRetain(SysSpeechSession* s) { s->refs.fetch_add(1); }

void MessageFree(SpeechEventMessage* m) {
  base::StrFree(m->text);
  base::StrFree(m->domain);
  SysSpeechSession* s = m->session;
  free(m);
  SessionRelease(s);
}

void Post(SpeechEventMessage* m);

// --- Texts ---

// The text with a space before it when the last committed character and its first need one.
base::Str JoinedTemp(SysSpeechSession* s, base::Str text) {
  if (!s->lastCommittedPresent || text.len <= 0) return text;
  uint32 first = 0;
  base::Utf8At(text, 0, &first);
  if (!SpeechNeedsSpace(s->lastCommitted, first)) return text;
  return base::fmt(" %s", text);
}

void CommitPhrase(SysSpeechSession* s, base::Str text) {
  if (text.len <= 0) return;
  base::Str joined = JoinedTemp(s, text);
  uint32 last = 0;
  base::Utf8At(joined, base::Utf8Prev(joined, joined.len), &last);
  s->lastCommitted = last;
  s->lastCommittedPresent = true;
  if (s->events.phrase) s->events.phrase(s->events.context, joined);
}

void Replace(base::Str* field, base::Str text) {
  base::StrFree(*field);
  *field = text.len > 0 ? base::StrDup(text) : base::Str();
}

void Finish(SysSpeechSession* s) {
  s->done = true;
  if (!s->dropped && s->events.finish) s->events.finish(s->events.context);
}

// --- Handling ---

void OnGranted(SysSpeechSession* s, bool granted) {
  if (!granted) {
    s->done = true;
    if (s->events.error) s->events.error(s->events.context, 0, base::Str("", 0));
    return;
  }
  s->running = true;
  if (s->pending.len > 0) s->ops->append(s->engine, s->pending.els, s->pending.len);
  s->pending.Free();
  if (s->endRequested) s->ops->endAudio(s->engine);
  if (s->events.ready) s->events.ready(s->events.context);
}

void OnResult(SysSpeechSession* s, const SpeechEventMessage* m) {
  if (s->candidatePresent) {
    base::Str candidate = s->candidate;
    s->candidate = base::Str();
    s->candidatePresent = false;
    if (SpeechStartsOver(candidate, m->text)) CommitPhrase(s, candidate);
    base::StrFree(candidate);
    if (s->dropped) return;
  }
  if (m->final) {
    Replace(&s->lastHypothesis, base::Str());
    CommitPhrase(s, m->text);
    Finish(s);
    return;
  }
  if (m->hasMetadata) {
    s->candidate = base::StrDup(m->text);
    s->candidatePresent = true;
  }
  Replace(&s->lastHypothesis, m->text);
  if (s->events.hypothesis) s->events.hypothesis(s->events.context, JoinedTemp(s, m->text));
}

void OnError(SysSpeechSession* s, const SpeechEventMessage* m) {
  bool noSpeech = m->code == kSpeechNoSpeechCode && base::StrEq(m->domain, kSpeechNoSpeechDomain);
  if (s->endRequested && noSpeech) {
    // After a requested end, "nothing more was heard" finishes normally with what was heard.
    s->done = true;
    base::Str last = s->lastHypothesis;
    s->lastHypothesis = base::Str();
    CommitPhrase(s, last);
    base::StrFree(last);
    Finish(s);
    return;
  }
  s->done = true;
  base::Str text = base::fmt("%s (%s %lld)", m->text, m->domain, (long long)m->code);
  if (s->events.error) s->events.error(s->events.context, 3, text);
}

void OnEvent(SpeechEventMessage* m) {
  SysSpeechSession* s = m->session;
  if (!s->dropped && !s->done) {
    if (m->kind == 0) OnGranted(s, m->granted);
    else if (m->kind == 1) OnResult(s, m);
    else OnError(s, m);
  }
  MessageFree(m);
}

void Post(SpeechEventMessage* m) {
  PostMainTask(MainTask{base::MakeFunc0(&OnEvent, m), base::MakeFunc0(&MessageFree, m)});
}

SpeechEventMessage* NewMessage(SysSpeechSession* s, u8 kind) {
  auto* m = (SpeechEventMessage*)calloc(1, sizeof(SpeechEventMessage));
  if (!m) return nullptr;
  SessionRetain(s);
  m->session = s;
  m->kind = kind;
  return m;
}

base::Str CopyOrEmpty(base::Str text) { return text.len > 0 ? base::StrDup(text) : base::Str(); }

}  // namespace

void SpeechPostGranted(SysSpeechSession* session, bool granted) {
  SpeechEventMessage* m = NewMessage(session, 0);
  if (!m) return;
  m->granted = granted;
  Post(m);
}

void SpeechPostResult(SysSpeechSession* session, base::Str text, bool final, bool hasMetadata) {
  SpeechEventMessage* m = NewMessage(session, 1);
  if (!m) return;
  m->text = CopyOrEmpty(text);
  m->final = final;
  m->hasMetadata = hasMetadata;
  Post(m);
}

void SpeechPostError(SysSpeechSession* session, base::Str domain, i64 code, base::Str description) {
  SpeechEventMessage* m = NewMessage(session, 2);
  if (!m) return;
  m->domain = CopyOrEmpty(domain);
  m->code = code;
  m->text = CopyOrEmpty(description);
  Post(m);
}

// --- Recogniser ---

namespace {

bool LocaleIsEnglish(base::Str locale) {
  if (locale.len == 0) return true;
  if (locale.len < 2 || !base::StrEqI(base::Str(locale.s, 2), "en")) return false;
  return locale.len == 2 || locale.s[2] == '-' || locale.s[2] == '_';
}

}  // namespace

// The recogniser takes no contextual phrases: they are accepted and not used.
SysSpeechRecognizer* SysSpeechRecognizerNew(base::Str locale, const base::Str* phrases, int count) {
  auto* r = new SysSpeechRecognizer{false};
  if (!SpeechModelInstalled()) {
    base::log(base::Str("speech recognition is unavailable: the recognition model is not installed\n"));
    return r;
  }
  if (!LocaleIsEnglish(locale)) {
    base::log(base::Str("speech recognition is unavailable: no recognizer for the locale\n"));
    return r;
  }
  r->available = true;
  return r;
}

void SysSpeechRecognizerFree(SysSpeechRecognizer* recognizer) { delete recognizer; }

bool SysSpeechRecognizerAvailable(const SysSpeechRecognizer* recognizer) { return recognizer && recognizer->available; }

// --- Session ---

namespace {

const SpeechEngineOps* gEngineOps = nullptr;  // null: pocketsphinx

}  // namespace

void SpeechSetEngine(const SpeechEngineOps* ops) { gEngineOps = ops; }

SysSpeechSession* SysSpeechSessionStart(SysSpeechRecognizer* recognizer, const SysSpeechEvents& events,
                                        SysSpeechError* err, char* message, int messageSize) {
  if (message && messageSize > 0) message[0] = 0;
  if (!SysSpeechRecognizerAvailable(recognizer)) {
    if (err) *err = 2;
    return nullptr;
  }
  auto* s = new (std::nothrow) SysSpeechSession{};
  if (s) {
    s->refs.store(1);
    s->events = events;
    s->ops = gEngineOps ? gEngineOps : SpeechSphinxEngine();
    s->engine = s->ops->start(s);
  }
  if (!s || !s->engine) {
    delete s;
    if (err) *err = 3;
    const char* text = "cannot start the speech recognizer";
    if (message && messageSize > (int)strlen(text)) memcpy(message, text, strlen(text) + 1);
    return nullptr;
  }
  return s;
}

void SysSpeechSessionPushAudio(SysSpeechSession* session, const short* samples, int count) {
  if (!session || session->done || session->dropped || count < 1 || session->endRequested) return;
  if (session->running) {
    session->ops->append(session->engine, samples, count);
    return;
  }
  // Kept until the engine can take audio; a push past the limit is dropped whole.
  if (session->pending.len + count > kMaxPendingSamples) return;
  short* at = session->pending.AppendBlanks(count);
  if (at) memcpy(at, samples, (size_t)count * sizeof(short));
}

void SysSpeechSessionFinish(SysSpeechSession* session) {
  if (!session || session->endRequested || session->done || session->dropped) return;
  session->endRequested = true;
  if (session->running) session->ops->endAudio(session->engine);
}

void SysSpeechSessionDrop(SysSpeechSession* session) {
  if (!session) return;
  session->dropped = true;
  // Stopped first: the engine thread posts through the session, which must outlive it.
  session->ops->stop(session->engine);
  session->engine = nullptr;
  session->running = false;
  session->pending.Free();
  SessionRelease(session);
}

}  // namespace vorn
