// Offline dictation: a recogniser for a locale, and sessions that take 16-bit samples at 48 kHz
// from the caller, report partial text while the user speaks, commit finished phrases joined
// with a space where the language needs one, and end with a finish or an error. Recognition runs
// on a thread of its own per session (pocketsphinx with its US English model); every event
// reaches the caller on the main thread, through the main-thread queue.
//
//   SysSpeechSessionStart --engine thread: model loaded--> ready
//     PushAudio (kept until ready, <= 480,000 samples) --engine--> hypothesis ... phrase
//     Finish --engine: end of the utterance--> phrase, finish   (or error)
//   SysSpeechSessionDrop: engine thread stopped and joined, no callback afterwards
//
// No punctuation is added, and contextual phrases are not used by the recogniser.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

struct SysSpeechRecognizer;
struct SysSpeechSession;

// 0 recognition is not authorised, 2 recognition is unavailable (no model or no recogniser for
// the locale), 3 any other failure, with a message.
using SysSpeechError = u8;

// Texts are valid only during the call. Every callback runs on the main thread.
struct SysSpeechEvents {
  void* context = nullptr;
  void (*ready)(void* context) = nullptr;
  void (*hypothesis)(void* context, base::Str text) = nullptr;
  void (*phrase)(void* context, base::Str text) = nullptr;
  void (*finish)(void* context) = nullptr;
  void (*error)(void* context, SysSpeechError error, base::Str message) = nullptr;
};

// Never null. Without the model, or for a locale other than "" or English ("en", "en-..."),
// the recogniser is unavailable and says why in the log.
SysSpeechRecognizer* SysSpeechRecognizerNew(base::Str locale, const base::Str* phrases, int count);
void SysSpeechRecognizerFree(SysSpeechRecognizer* recognizer);
bool SysSpeechRecognizerAvailable(const SysSpeechRecognizer* recognizer);

// A new session, or null with *err set. The message buffer, when given with a size above 0, is
// emptied first. Main thread.
SysSpeechSession* SysSpeechSessionStart(SysSpeechRecognizer* recognizer, const SysSpeechEvents& events,
                                        SysSpeechError* err, char* message, int messageSize);
void SysSpeechSessionPushAudio(SysSpeechSession* session, const short* samples, int count);
void SysSpeechSessionFinish(SysSpeechSession* session);
// Ends the caller's use; stops the session's recognition thread first. Null does nothing.
void SysSpeechSessionDrop(SysSpeechSession* session);

}  // namespace vorn
