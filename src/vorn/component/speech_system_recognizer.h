#pragma once
// The platform's offline recogniser as a dictation plug-in: a locale and expected phrases, the
// platform recogniser made lazily once per configuration, and one platform session per
// recognition whose events are queued on the state like any other report. It asks for 48 kHz
// mono audio, the rate the platform session takes.
//
//   AsRecognizer ── SystemStart ── SysSpeechSessionStart {SystemReady, Hypothesis, Phrase, Finish, Error}
//     push ── SysSpeechSessionPushAudio   finish ── SysSpeechSessionFinish   drop ── SysSpeechSessionDrop

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/component/speech_plugins.h"

namespace vorn {
struct SysSpeechRecognizer;
}

namespace vorn::component {

struct SystemRecognizer {
  base::Str locale;              // heap; empty: the platform's default
  base::Vec<base::Str> phrases;  // heap texts
  SysSpeechRecognizer* platform = nullptr;
  bool tried = false;  // platform was made for the current configuration

  SystemRecognizer() = default;
  SystemRecognizer(const SystemRecognizer&) = delete;
  SystemRecognizer& operator=(const SystemRecognizer&) = delete;
  ~SystemRecognizer();

  SystemRecognizer* Locale(base::Str locale);
  SystemRecognizer* ExpectedPhrases(const base::Str* phrases, int count);
  // True on the first call after a configuration change; afterwards whether a platform
  // recogniser exists.
  bool IsSupported();
  SpeechRecognizer AsRecognizer();
  // Makes the platform recogniser once per configuration.
  void EnsurePlatform();
};

AudioFormat SystemFormat(void* recognizer);
bool SystemIsAvailable(void* recognizer, App* app);
bool SystemStart(void* recognizer, SpeechSink sink, App* app, RecognitionSession* session, SpeechError* error);
// The SpeechError for a platform code: 0 denied, 1 no input, 2 unsupported, else the text.
SpeechError SpeechErrorFromPlatform(int code, base::Str message);

}  // namespace vorn::component
