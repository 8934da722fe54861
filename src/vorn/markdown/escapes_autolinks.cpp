// Three small inline constructs tried at a backslash or a "<": the character escape (a backslash
// makes the ASCII punctuation after it literal), the hard break escape (a backslash at the end of
// a line; the line ending stays outside the event) and the autolink (a URL with a scheme of 2 to 32
// bytes, or an e-mail address, between angle brackets). The e-mail local part takes no "!".

#include <cstring>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

bool IsSchemeByte(i32 c) { return IsAsciiAlphanumeric(c) || c == '+' || c == '-' || c == '.'; }

bool IsEmailAtext(i32 c) {
  return IsAsciiAlphanumeric(c) || (c > 0 && c < 0x80 && std::strchr("#$%&'*+-./=?^_`{|}~", c) != nullptr);
}

// A scheme holds at most this many bytes.
constexpr i32 kSchemeMax = 32;
// A domain label holds at most 63 bytes: the value state takes one while fewer than 63 are read.
constexpr i32 kDomainLabelLast = 62;

}  // namespace

// --- Character escape ---

State CharacterEscapeStart(Tokenizer* t) {
  if (t->current != '\\' || !Options(t).character_escape) return kNok;
  Enter(t, Name::CharacterEscape);
  EnterConsumeExit(t, Name::CharacterEscapeMarker);
  return Next(StateName::CharacterEscapeInside);
}

State CharacterEscapeInside(Tokenizer* t) {
  if (!IsAsciiPunctuation(t->current)) return kNok;
  EnterConsumeExit(t, Name::CharacterEscapeValue);
  Exit(t, Name::CharacterEscape);
  return kOk;
}

// --- Hard break escape ---

State HardBreakEscapeStart(Tokenizer* t) {
  if (t->current != '\\' || !Options(t).hard_break_escape) return kNok;
  Enter(t, Name::HardBreakEscape);
  Consume(t);
  return Next(StateName::HardBreakEscapeAfter);
}

State HardBreakEscapeAfter(Tokenizer* t) {
  if (t->current != '\n') return kNok;
  Exit(t, Name::HardBreakEscape);
  return kOk;
}

// --- Autolink ---

State AutolinkStart(Tokenizer* t) {
  if (t->current != '<' || !Options(t).autolink) return kNok;
  Enter(t, Name::Autolink);
  EnterConsumeExit(t, Name::AutolinkMarker);
  Enter(t, Name::AutolinkProtocol);
  return Next(StateName::AutolinkOpen);
}

State AutolinkOpen(Tokenizer* t) {
  if (IsAsciiAlpha(t->current)) {
    Consume(t);
    return Next(StateName::AutolinkSchemeOrEmailAtext);
  }
  if (t->current == '@') return kNok;
  return Retry(StateName::AutolinkEmailAtext);
}

State AutolinkSchemeOrEmailAtext(Tokenizer* t) {
  if (!IsSchemeByte(t->current)) return Retry(StateName::AutolinkEmailAtext);
  t->count_a = 1;
  return Retry(StateName::AutolinkSchemeInsideOrEmailAtext);
}

State AutolinkSchemeInsideOrEmailAtext(Tokenizer* t) {
  if (t->current == ':') {
    Consume(t);
    t->count_a = 0;
    return Next(StateName::AutolinkUrlInside);
  }
  if (IsSchemeByte(t->current) && t->count_a < kSchemeMax) {
    Consume(t);
    t->count_a++;
    return Next(StateName::AutolinkSchemeInsideOrEmailAtext);
  }
  t->count_a = 0;
  return Retry(StateName::AutolinkEmailAtext);
}

State AutolinkUrlInside(Tokenizer* t) {
  i32 c = t->current;
  if (c == '>') {
    Exit(t, Name::AutolinkProtocol);
    EnterConsumeExit(t, Name::AutolinkMarker);
    Exit(t, Name::Autolink);
    return kOk;
  }
  if (c < 0x21 || c == '<' || c == 0x7F) return kNok;
  Consume(t);
  return Next(StateName::AutolinkUrlInside);
}

State AutolinkEmailAtext(Tokenizer* t) {
  if (t->current == '@') {
    Consume(t);
    return Next(StateName::AutolinkEmailAtSignOrDot);
  }
  if (!IsEmailAtext(t->current)) return kNok;
  Consume(t);
  return Next(StateName::AutolinkEmailAtext);
}

State AutolinkEmailAtSignOrDot(Tokenizer* t) {
  return IsAsciiAlphanumeric(t->current) ? Retry(StateName::AutolinkEmailValue) : kNok;
}

State AutolinkEmailValue(Tokenizer* t) {
  i32 c = t->current;
  if ((c == '-' || IsAsciiAlphanumeric(c)) && t->count_a <= kDomainLabelLast) {
    t->count_a++;
    Consume(t);
    return Next(c == '-' ? StateName::AutolinkEmailValue : StateName::AutolinkEmailLabel);
  }
  t->count_a = 0;
  return kNok;
}

State AutolinkEmailLabel(Tokenizer* t) {
  if (t->current == '>') {
    Exit(t, Name::AutolinkProtocol);
    i32 exit = t->events.len - 1;
    t->events[exit - 1].name = Name::AutolinkEmail;
    t->events[exit].name = Name::AutolinkEmail;
    EnterConsumeExit(t, Name::AutolinkMarker);
    Exit(t, Name::Autolink);
    t->count_a = 0;
    return kOk;
  }
  if (t->current == '.') {
    Consume(t);
    t->count_a = 0;
    return Next(StateName::AutolinkEmailAtSignOrDot);
  }
  return Retry(StateName::AutolinkEmailValue);
}

}  // namespace markdown
