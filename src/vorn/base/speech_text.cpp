// Dictation text rules: phrase separators per language, phrase restarts and spacing between
// code points. Texts are decoded leniently: an invalid byte counts as a code point of its own
// value, so any byte string gives an answer.
#include "vorn/base/speech_text.h"

namespace vorn {
namespace {

// Languages written without spaces between words.
const char* const kUnspaced[] = {"zh", "yue", "ja", "th", "lo", "km", "my"};

bool SpeechIsSpace(uint32 c) {
  return (c >= 9 && c <= 13) || c == 32 || c == 133 || c == 160 || c == 5760 || (c >= 8192 && c <= 8202) || c == 8232 ||
         c == 8233 || c == 8239 || c == 8287 || c == 12288;
}

bool SpeechIsClosingPunct(uint32 c) {
  return c == '!' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';' || c == '?';
}

// CJK ideographs, CJK symbols and punctuation, kana, and the fullwidth forms.
bool SpeechIsCjk(uint32 c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x3000 && c <= 0x30FF) || (c >= 0xFF00 && c <= 0xFFEF);
}

}  // namespace

base::Str SpeechPhraseSeparator(base::Str locale) {
  int n = 0;
  while (n < locale.len && locale.s[n] != '-') n++;
  base::Str language(locale.s, n);
  for (const char* unspaced : kUnspaced) {
    if (base::StrEqI(language, unspaced)) return base::Str("", 0);
  }
  return base::Str(" ", 1);
}

bool SpeechStartsOver(base::Str previous, base::Str next) {
  int count = 0, common = 0;
  bool same = true;
  for (int i = 0, j = 0; i < previous.len;) {
    uint32 a = 0, b = 0;
    i += base::Utf8At(previous, i, &a);
    count++;
    if (!same || j >= next.len) {
      same = false;
      continue;
    }
    j += base::Utf8At(next, j, &b);
    same = a == b;
    common += same ? 1 : 0;
  }
  return 2 * common < count;
}

bool SpeechNeedsSpace(uint32 last, uint32 next) {
  if (SpeechIsSpace(last) || SpeechIsSpace(next)) return false;
  if (SpeechIsClosingPunct(next)) return false;
  return !SpeechIsCjk(last) && !SpeechIsCjk(next);
}

}  // namespace vorn
