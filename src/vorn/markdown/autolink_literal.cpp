// Bare URLs and e-mail addresses in text: "http://", "https://" and "www." starts are read by state
// machines while text is tokenized (domain, then path, with trailing punctuation, unbalanced ")"
// and entity-like endings left outside); addresses, also after "mailto:" or "xmpp:", are found
// afterwards in the text's data. Failed domain and trail scans are remembered, so text that makes
// every start fail after a long scan stays linear.

#include <cstring>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

base::Str LiteralSource(const Tokenizer* t) { return base::Str(t->parse_state->bytes, t->parse_state->length); }

int KindHere(const Tokenizer* t) { return KindAfterIndex(LiteralSource(t), t->point.index); }

State TakeLiteral(Tokenizer* t, StateName next) {
  Consume(t);
  return Next(next);
}

// A domain starting at start fails at once when the last failed domain covers it: the scan would
// end at the same byte and see the same labels, only without their bytes before start.
bool DomainKnownToFail(const Tokenizer* t, i32 start) {
  const AutolinkScans& a = t->autolink;
  if (a.failed_domain_start < 0 || start < a.failed_domain_start || start > a.failed_domain_end) return false;
  return a.failed_domain_underscore >= start || a.failed_domain_other < start;
}

void BeginDomain(Tokenizer* t, i32 start) {
  AutolinkScans& a = t->autolink;
  a.domain_start = start;
  a.label_underscore = -1;
  a.previous_label_underscore = -1;
  a.last_other = -1;
}

// Trailing punctuation from here: a trail scan starting inside the last failed one fails the same
// way (it meets the same bytes in the same states), so it is not run again.
State BeginTrail(Tokenizer* t, StateName ok, StateName nok) {
  AutolinkScans& a = t->autolink;
  i32 at = t->point.index;
  if (a.failed_trail_start >= 0 && a.failed_trail_start <= at && at < a.failed_trail_at) return Retry(nok);
  a.trail_start = at;
  TokenizerCheck(t, Next(ok), Next(nok));
  return Retry(StateName::GfmAutolinkLiteralTrail);
}

State TrailFails(Tokenizer* t) {
  t->autolink.failed_trail_start = t->autolink.trail_start;
  t->autolink.failed_trail_at = t->point.index;
  return kNok;
}

bool IsPathPunctuation(i32 c) { return c > 0 && c < 0x80 && std::strchr("!\"&')*,.:;<?]_~", c) != nullptr; }
bool IsTrailPunctuation(i32 c) { return c > 0 && c < 0x80 && std::strchr("!\"')*,.:;?_~", c) != nullptr; }

}  // namespace

// --- Starts ---

State GfmAutolinkLiteralProtocolStart(Tokenizer* t) {
  i32 c = t->current;
  // After "<" the bytes are an autolink's, or text that failed to be one: no literal inside.
  if (!Options(t).gfm_autolink_literal || (c != 'h' && c != 'H') || IsAsciiAlpha(t->previous) || t->previous == '<')
    return kNok;
  Enter(t, Name::GfmAutolinkLiteralProtocol);
  TokenizerAttempt(t, Next(StateName::GfmAutolinkLiteralProtocolAfter), kNok);
  TokenizerAttempt(t, Next(StateName::GfmAutolinkLiteralDomainInside), kNok);
  t->range_start = t->point.index;
  return Retry(StateName::GfmAutolinkLiteralProtocolPrefixInside);
}

State GfmAutolinkLiteralProtocolPrefixInside(Tokenizer* t) {
  i32 c = t->current;
  if (IsAsciiAlpha(c) && t->point.index - t->range_start <= 4) {
    return TakeLiteral(t, StateName::GfmAutolinkLiteralProtocolPrefixInside);
  }
  base::Str scheme(t->parse_state->bytes + t->range_start, t->point.index - t->range_start);
  t->range_start = 0;
  if (c != ':' || !(base::StrEqI(scheme, "http") || base::StrEqI(scheme, "https"))) return kNok;
  return TakeLiteral(t, StateName::GfmAutolinkLiteralProtocolSlashesInside);
}

State GfmAutolinkLiteralProtocolSlashesInside(Tokenizer* t) {
  if (t->current != '/') {
    t->count_a = 0;
    return kNok;
  }
  Consume(t);
  if (t->count_a == 0) {
    t->count_a = 1;
    return Next(StateName::GfmAutolinkLiteralProtocolSlashesInside);
  }
  t->count_a = 0;
  if (DomainKnownToFail(t, t->point.index)) return kNok;
  BeginDomain(t, t->point.index);
  return kOk;
}

State GfmAutolinkLiteralProtocolAfter(Tokenizer* t) {
  Exit(t, Name::GfmAutolinkLiteralProtocol);
  return kOk;
}

State GfmAutolinkLiteralWwwStart(Tokenizer* t) {
  i32 c = t->current;
  if (!Options(t).gfm_autolink_literal || (c != 'w' && c != 'W') || !IsWwwBoundary(t->previous)) return kNok;
  if (DomainKnownToFail(t, t->point.index)) return kNok;
  BeginDomain(t, t->point.index);
  Enter(t, Name::GfmAutolinkLiteralWww);
  TokenizerAttempt(t, Next(StateName::GfmAutolinkLiteralWwwAfter), kNok);
  // The prefix is only checked: the domain reads its letters and dot again.
  TokenizerCheck(t, Next(StateName::GfmAutolinkLiteralDomainInside), kNok);
  return Retry(StateName::GfmAutolinkLiteralWwwPrefixInside);
}

State GfmAutolinkLiteralWwwPrefixInside(Tokenizer* t) {
  i32 c = t->current;
  if ((c == 'w' || c == 'W') && t->count_a <= 2) {
    t->count_a++;
    return TakeLiteral(t, StateName::GfmAutolinkLiteralWwwPrefixInside);
  }
  bool dot = c == '.' && t->count_a == 3;
  t->count_a = 0;
  if (!dot) return kNok;
  return TakeLiteral(t, StateName::GfmAutolinkLiteralWwwPrefixAfter);
}

State GfmAutolinkLiteralWwwPrefixAfter(Tokenizer* t) { return t->current < 0 ? kNok : kOk; }

State GfmAutolinkLiteralWwwAfter(Tokenizer* t) {
  Exit(t, Name::GfmAutolinkLiteralWww);
  return kOk;
}

// --- Domain ---

State GfmAutolinkLiteralDomainInside(Tokenizer* t) {
  i32 c = t->current;
  if (c == '.' || c == '_') {
    return BeginTrail(t, StateName::GfmAutolinkLiteralDomainAfter, StateName::GfmAutolinkLiteralDomainAtPunctuation);
  }
  if (c == '-' || (c >= 0 && base::Utf8IsCont(char(c))))
    return TakeLiteral(t, StateName::GfmAutolinkLiteralDomainInside);
  if (c >= 0 && KindHere(t) == 2) {
    t->seen = 1;
    t->autolink.last_other = t->point.index;
    return TakeLiteral(t, StateName::GfmAutolinkLiteralDomainInside);
  }
  return Retry(StateName::GfmAutolinkLiteralDomainAfter);
}

State GfmAutolinkLiteralDomainAtPunctuation(Tokenizer* t) {
  AutolinkScans& a = t->autolink;
  if (t->current == '_') {
    t->marker = '_';
    a.label_underscore = t->point.index;
  } else {
    t->second_marker = t->marker;
    t->marker = 0;
    a.previous_label_underscore = a.label_underscore;
    a.label_underscore = -1;
  }
  return TakeLiteral(t, StateName::GfmAutolinkLiteralDomainInside);
}

State GfmAutolinkLiteralDomainAfter(Tokenizer* t) {
  bool fails = t->second_marker == '_' || t->marker == '_' || !t->seen;
  t->seen = 0;
  t->marker = 0;
  t->second_marker = 0;
  if (!fails) return Retry(StateName::GfmAutolinkLiteralPathInside);
  AutolinkScans& a = t->autolink;
  a.failed_domain_start = a.domain_start;
  a.failed_domain_end = t->point.index;
  a.failed_domain_underscore =
      a.label_underscore > a.previous_label_underscore ? a.label_underscore : a.previous_label_underscore;
  a.failed_domain_other = a.last_other;
  return kNok;
}

// --- Path ---

State GfmAutolinkLiteralPathInside(Tokenizer* t) {
  i32 c = t->current;
  if (c == '(') {
    t->count_a++;
    return TakeLiteral(t, StateName::GfmAutolinkLiteralPathInside);
  }
  // A ")" that closes a "(" of the path stays whatever follows it.
  if (c == ')' && t->count_b < t->count_a) return Retry(StateName::GfmAutolinkLiteralPathAtPunctuation);
  if (IsPathPunctuation(c)) {
    return BeginTrail(t, StateName::GfmAutolinkLiteralPathAfter, StateName::GfmAutolinkLiteralPathAtPunctuation);
  }
  if (c >= 0 && base::Utf8IsCont(char(c))) return TakeLiteral(t, StateName::GfmAutolinkLiteralPathInside);
  if (c < 0 || KindHere(t) == 0) return Retry(StateName::GfmAutolinkLiteralPathAfter);
  return TakeLiteral(t, StateName::GfmAutolinkLiteralPathInside);
}

State GfmAutolinkLiteralPathAtPunctuation(Tokenizer* t) {
  if (t->current == ')') t->count_b++;
  return TakeLiteral(t, StateName::GfmAutolinkLiteralPathInside);
}

State GfmAutolinkLiteralPathAfter(Tokenizer* t) {
  t->count_a = 0;
  t->count_b = 0;
  return kOk;
}

// --- Trail: punctuation that ends the literal when only more of it and then a boundary follow ---

State GfmAutolinkLiteralTrail(Tokenizer* t) {
  i32 c = t->current;
  if (IsTrailPunctuation(c)) return TakeLiteral(t, StateName::GfmAutolinkLiteralTrail);
  if (c == '&') return TakeLiteral(t, StateName::GfmAutolinkLiteralTrailCharRefStart);
  if (c == '<') return kOk;
  if (c == ']') return TakeLiteral(t, StateName::GfmAutolinkLiteralTrailBracketAfter);
  if (c < 0 || KindHere(t) == 0) return kOk;
  return TrailFails(t);
}

State GfmAutolinkLiteralTrailBracketAfter(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0 || c == '\t' || c == '\n' || c == ' ' || c == '(' || c == '[') return kOk;
  return Retry(StateName::GfmAutolinkLiteralTrail);
}

State GfmAutolinkLiteralTrailCharRefStart(Tokenizer* t) {
  if (IsAsciiAlpha(t->current)) return Retry(StateName::GfmAutolinkLiteralTrailCharRefInside);
  return TrailFails(t);
}

State GfmAutolinkLiteralTrailCharRefInside(Tokenizer* t) {
  i32 c = t->current;
  if (IsAsciiAlpha(c)) return TakeLiteral(t, StateName::GfmAutolinkLiteralTrailCharRefInside);
  if (c == ';') return TakeLiteral(t, StateName::GfmAutolinkLiteralTrail);
  return TrailFails(t);
}

}  // namespace markdown
