// The character reference construct of text and string content: "&", an optional "#" with an
// optional "x", a bounded run of value characters and ";". Named values must be names of the
// table; numeric values are only bounded in length here and judged when they are decoded. The
// construct leaves marker and count_a at 0 on both outcomes.

#include "vorn/base/html_entities.h"
#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

bool IsRefDigit(unsigned char b) { return b >= '0' && b <= '9'; }

bool IsRefHexLetter(unsigned char b) { return (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F'); }

bool IsRefLetter(unsigned char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

State EndReference(Tokenizer* t, State result) {
  t->marker = 0;
  t->count_a = 0;
  return result;
}

void MarkReference(Tokenizer* t, Name name) {
  Enter(t, name);
  Consume(t);
  Exit(t, name);
}

}  // namespace

// 31 is the longest name of the table; 7 decimal and 6 hexadecimal digits reach past U+10FFFF.
int CharacterReferenceValueMax(unsigned char marker) {
  if (marker == '&') return 31;
  return marker == 'x' ? 6 : 7;
}

bool CharacterReferenceValueTest(unsigned char marker, unsigned char byte) {
  if (marker == '&') return IsRefLetter(byte) || IsRefDigit(byte);
  if (marker == 'x') return IsRefDigit(byte) || IsRefHexLetter(byte);
  return IsRefDigit(byte);
}

State CharacterReferenceStart(Tokenizer* t) {
  if (!Options(t).character_reference || t->current != '&') return kNok;
  Enter(t, Name::CharacterReference);
  MarkReference(t, Name::CharacterReferenceMarker);
  return Next(StateName::CharacterReferenceOpen);
}

State CharacterReferenceOpen(Tokenizer* t) {
  if (t->current == '#') {
    MarkReference(t, Name::CharacterReferenceMarkerNumeric);
    return Next(StateName::CharacterReferenceNumeric);
  }
  t->marker = '&';
  Enter(t, Name::CharacterReferenceValue);
  return Retry(StateName::CharacterReferenceValue);
}

State CharacterReferenceNumeric(Tokenizer* t) {
  if (t->current == 'x' || t->current == 'X') {
    MarkReference(t, Name::CharacterReferenceMarkerHexadecimal);
    t->marker = 'x';
    Enter(t, Name::CharacterReferenceValue);
    return Next(StateName::CharacterReferenceValue);
  }
  t->marker = '#';
  Enter(t, Name::CharacterReferenceValue);
  return Retry(StateName::CharacterReferenceValue);
}

State CharacterReferenceValue(Tokenizer* t) {
  if (t->current == ';' && t->count_a > 0) {
    if (t->marker == '&') {
      // The value is ASCII letters and digits only, so its bytes sit right before the point.
      base::Str name(t->parse_state->bytes + t->point.index - t->count_a, t->count_a);
      if (!base::HtmlNamedCharRef(name).s) return EndReference(t, kNok);
    }
    Exit(t, Name::CharacterReferenceValue);
    MarkReference(t, Name::CharacterReferenceMarkerSemi);
    Exit(t, Name::CharacterReference);
    return EndReference(t, kOk);
  }
  if (t->current < 0 || t->count_a >= CharacterReferenceValueMax(t->marker) ||
      !CharacterReferenceValueTest(t->marker, (unsigned char)t->current)) {
    return EndReference(t, kNok);
  }
  t->count_a++;
  Consume(t);
  return Next(StateName::CharacterReferenceValue);
}

}  // namespace markdown
