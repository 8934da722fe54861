// Dictation errors: the makers, the message cut at a UTF-8 character boundary (so a cut message
// is still valid text wherever it is shown), and the sentence the user reads.
#include "vorn/component/speech_plugins.h"

#include <string.h>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"

namespace vorn::component {

int SpeechCopyMessage(char* dst, int size, base::Str text) {
  if (!dst || size <= 0) return 0;
  int n = text.s && text.len > 0 ? text.len : 0;
  if (n > size - 1) {
    n = size - 1;
    // Back over at most three continuation bytes: a character is at most four bytes long, and
    // text that is not UTF-8 at all is cut where it stands.
    int cut = n;
    while (cut > 0 && n - cut < 4 && !base::Utf8IsCharBoundary(text, cut)) cut--;
    if (base::Utf8IsCharBoundary(text, cut)) n = cut;
  }
  if (n > 0) memcpy(dst, text.s, (size_t)n);
  dst[n] = 0;
  return n;
}

namespace {

SpeechError Make(u8 kind, base::Str message) {
  SpeechError e;
  e.kind = kind;
  SpeechCopyMessage(e.message, sizeof e.message, message);
  return e;
}

}  // namespace

SpeechError SpeechError::PermissionDenied() { return Make(SpeechErrorKind::PermissionDenied, base::Str()); }
SpeechError SpeechError::NoInputDevice() { return Make(SpeechErrorKind::NoInputDevice, base::Str()); }
SpeechError SpeechError::Unsupported() { return Make(SpeechErrorKind::Unsupported, base::Str()); }
SpeechError SpeechError::Input(base::Str message) { return Make(SpeechErrorKind::Input, message); }
SpeechError SpeechError::Recognizer(base::Str message) { return Make(SpeechErrorKind::Recognizer, message); }

base::Str SpeechError::Display(base::Arena* arena) const {
  switch (kind) {
    case SpeechErrorKind::PermissionDenied:
      return base::Str("microphone access was denied");
    case SpeechErrorKind::NoInputDevice:
      return base::Str("no audio input device is available");
    case SpeechErrorKind::Unsupported:
      return base::Str("speech input is not supported");
    case SpeechErrorKind::Input:
      return base::StrDup(arena, base::fmt("audio input failed: %s", base::Str(message)));
    case SpeechErrorKind::Recognizer:
      return base::StrDup(arena, base::fmt("speech recognition failed: %s", base::Str(message)));
    default:
      return base::Str();
  }
}

}  // namespace vorn::component
