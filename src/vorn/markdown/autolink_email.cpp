// E-mail addresses in text, found after tokenizing: every "@" in the data outside links with a
// local part before it and a domain with a dot after it becomes a literal, also with "mailto:" or
// "xmpp:" written before the local part (an xmpp address keeps its resource after a "/"). The
// data around each literal is split into new spans.

#include <cstring>

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

bool IsAtext(u8 c) { return c == '+' || c == '-' || c == '.' || c == '_' || IsAsciiAlphanumeric(c); }

struct EmailScan {
  base::Str data;  // the data span's bytes
  i32 min;         // offset where the last literal ended
  i32 start;       // the literal's start once found
  i32 end;
  Name kind;
};

// The local part before the "@" at at, and a protocol before it; false when there is none.
bool FindLocalPart(EmailScan* s, i32 at) {
  i32 start = at;
  while (start > s->min && IsAtext((u8)s->data.s[start - 1])) start--;
  // A "/" before the local part makes it a path's; a "<" an autolink's (or what failed to be one).
  if (start == at || (start > 0 && (s->data.s[start - 1] == '/' || s->data.s[start - 1] == '<'))) return false;
  s->start = start;
  s->kind = Name::GfmAutolinkLiteralEmail;
  if (start == 0 || s->data.s[start - 1] != ':') return true;
  i32 colon = start - 1, p = colon;
  while (p > s->min && IsAsciiAlphanumeric((u8)s->data.s[p - 1])) p--;
  base::Str scheme(s->data.s + p, colon - p);
  if (base::StrEqI(scheme, "mailto")) s->kind = Name::GfmAutolinkLiteralMailto;
  else if (base::StrEqI(scheme, "xmpp")) s->kind = Name::GfmAutolinkLiteralXmpp;
  else return true;
  s->start = p;
  return true;
}

// The domain after the "@" at at: its end, or -1 when it is no domain.
i32 FindDomain(const EmailScan* s, i32 at) {
  bool dot = false;
  i32 i = at + 1;
  for (; i < s->data.len; i++) {
    u8 c = (u8)s->data.s[i];
    if (c == '-' || c == '_' || IsAsciiAlphanumeric(c)) continue;
    if (c == '.' && i + 1 < s->data.len && IsAsciiAlphanumeric((u8)s->data.s[i + 1])) {
      dot = true;
      continue;
    }
    break;
  }
  if (i == at + 1 || !dot) return -1;
  u8 last = (u8)s->data.s[i - 1];
  return last == '.' || IsAsciiAlpha(last) ? i : -1;
}

// An xmpp address may name a resource after its domain: one "/" and a run of letters, digits,
// "-", "_", "@" and dots followed by more of them, which may itself read like an address. The
// end of the literal with it, or end when there is none.
i32 XmppResourceEnd(const EmailScan* s, i32 end) {
  if (s->kind != Name::GfmAutolinkLiteralXmpp || end >= s->data.len || s->data.s[end] != '/') return end;
  i32 i = end + 1;
  for (; i < s->data.len; i++) {
    u8 c = (u8)s->data.s[i];
    if (c == '-' || c == '_' || c == '@' || IsAsciiAlphanumeric(c)) continue;
    if (c == '.' && i + 1 < s->data.len && IsAsciiAlphanumeric((u8)s->data.s[i + 1])) continue;
    break;
  }
  return i > end + 1 ? i : end;
}

void AddSpan(base::ArenaVec<Event>* out, base::Arena* arena, Name name, Point from, Point to) {
  out->Append(arena, MakeEvent(kEnter, name, from));
  out->Append(arena, MakeEvent(kExit, name, to));
}

// Splits the data span entered at enter around the addresses in it.
void SplitData(Tokenizer* t, i32 enter) {
  const Event& open = t->events[enter];
  const Event& close = t->events[enter + 1];
  base::Str source(t->parse_state->bytes, t->parse_state->length);
  base::Arena* arena = t->parse_state->scratch;
  EmailScan s = {};
  s.data = base::Str(source.s + open.point.index, close.point.index - open.point.index);
  Point at = open.point;
  base::ArenaVec<Event> out;
  for (i32 i = 0; i < s.data.len; i++) {
    // Most data holds no "@" at all: the next one is found with a scan of the rest.
    if (s.data.s[i] != '@') {
      const void* next = std::memchr(s.data.s + i, '@', (size_t)(s.data.len - i));
      if (!next) break;
      i = (i32)((const char*)next - s.data.s);
    }
    if (i <= s.min || !FindLocalPart(&s, i)) continue;
    i32 end = FindDomain(&s, i);
    if (end < 0) continue;
    end = XmppResourceEnd(&s, end);
    Point start = PointShiftTo(at, source, open.point.index + s.start);
    if (s.min != s.start) AddSpan(&out, arena, Name::Data, at, start);
    at = PointShiftTo(start, source, open.point.index + end);
    AddSpan(&out, arena, s.kind, start, at);
    s.min = end;
    i = end - 1;
  }
  if (out.Size() == 0) return;
  if (s.min < s.data.len) AddSpan(&out, arena, Name::Data, at, close.point);
  i32 count = out.Size();
  const Event* flat = out.Flatten(arena);
  if (flat) EditMapAdd(&t->map, enter, 2, flat, count);
}

}  // namespace

void GfmAutolinkLiteralResolve(Tokenizer* t) {
  EditMapConsume(&t->map, &t->events);
  // Most texts hold no "@" anywhere: one scan of their bytes spares the walk of their events.
  if (t->events.len < 2) return;
  i32 from = t->events[0].point.index, to = t->events[t->events.len - 1].point.index;
  if (to <= from || !std::memchr(t->parse_state->bytes + from, '@', (size_t)(to - from))) return;
  i32 links = 0;
  for (i32 i = 0; i < t->events.len; i++) {
    const Event& e = t->events[i];
    if (e.name == Name::Link) links += e.kind == kEnter ? 1 : -1;
    if (links == 0 && e.kind == kEnter && e.name == Name::Data && i + 1 < t->events.len) SplitData(t, i);
  }
}

}  // namespace markdown
