// Emphasis, strong emphasis and strikethrough. Runs of "*", "_" and "~" are tokenized as bare
// sequences; after the text is done the resolver pairs closers with openers by the delimiter-run
// rules (flanking, the underscore rules, the rule of three, tilde pairs of one or two) and turns
// pairs into groups, leaving the rest as data.
//
// Pairing stays linear on hostile text: runs pair only inside one container (the innermost open
// event around both), so the resolver keeps one stack of candidate openers per open container as it
// walks the events; runs between a matched pair can never open again and leave the stack; and a
// search that found no opener leaves a floor per marker, open flag and size mod 3 that later
// searches of the same kind stop at.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

State AttentionStart(Tokenizer* t) {
  i32 c = t->current;
  bool on = ((c == '*' || c == '_') && Options(t).attention) || (c == '~' && Options(t).gfm_strikethrough);
  if (!on) return kNok;
  t->marker = (u8)c;
  Enter(t, Name::AttentionSequence);
  return Retry(StateName::AttentionInside);
}

State AttentionInside(Tokenizer* t) {
  if (t->current == t->marker) {
    Consume(t);
    return Next(StateName::AttentionInside);
  }
  Exit(t, Name::AttentionSequence);
  RegisterResolver(t, ResolveName::Attention);
  t->marker = 0;
  return kOk;
}

namespace {

constexpr int kClass_Other = 2;
// Floors per container: 3 markers x closer can open x size mod 3.
constexpr int kFloorCount = 18;

struct Sequence {
  u8 marker;
  u8 open;
  u8 close;
  i32 index;  // the run's enter event
  Point start;
  Point end;
  i32 size;  // markers not yet used by a match
};

struct ContainerFloors {
  i32 depth;  // the open enters around the container's runs
  i32 base;   // the container's first entry in the opener stack
  i32 floors[kFloorCount];
};

// A container gets its floors only at its first run: one without runs neither holds openers nor
// moves a floor, and when it opens the stack is as high as when it was entered (the containers
// closed inside it dropped their own openers), so its base is the same.
struct Pairing {
  Tokenizer* t;
  base::Vec<Sequence> openers;        // candidate openers of every open container, innermost last
  base::Vec<ContainerFloors> levels;  // one per open container that has had a run, innermost last
  i32 depth;                          // the open enter events
};

bool IsAttentionMarker(i32 c, bool strikethrough) { return c == '*' || c == '_' || (c == '~' && strikethrough); }

Sequence ReadSequence(Tokenizer* t, i32 index) {
  const base::Vec<Event>& events = t->events;
  base::Str source(t->parse_state->bytes, t->parse_state->length);
  Sequence s = {};
  s.index = index;
  s.start = events[index].point;
  s.end = events[index + 1].point;
  s.marker = (u8)source.s[s.start.index];
  s.size = s.end.index - s.start.index;
  i32 before = CharBeforeIndex(source, s.start.index);
  i32 after = CharAfterIndex(source, s.end.index);
  int before_class = Classify(before), after_class = Classify(after);
  bool strikethrough = Options(t).gfm_strikethrough;
  bool emphasis = s.marker != '~';
  bool open = after_class == kClass_Other || (after_class == 1 && before_class != kClass_Other) ||
              (emphasis && IsAttentionMarker(after, strikethrough));
  bool close = before_class == kClass_Other || (before_class == 1 && after_class != kClass_Other) ||
               (emphasis && IsAttentionMarker(before, strikethrough));
  if (s.marker == '_') {
    s.open = open && (before_class != kClass_Other || !close);
    s.close = close && (after_class != kClass_Other || !open);
  } else {
    s.open = open;
    s.close = close;
  }
  return s;
}

int FloorKey(const Sequence& closer) {
  int marker = closer.marker == '*' ? 0 : closer.marker == '_' ? 1 : 2;
  return (marker * 2 + (closer.open ? 1 : 0)) * 3 + closer.size % 3;
}

bool Skipped(const Tokenizer* t, const Sequence& opener, const Sequence& closer) {
  if ((opener.close || closer.open) && closer.size % 3 != 0 && (opener.size + closer.size) % 3 == 0) return true;
  if (closer.marker != '~') return false;
  return opener.size != closer.size || closer.size > 2 ||
         (closer.size == 1 && !Options(t).gfm_strikethrough_single_tilde);
}

void ToData(Tokenizer* t, const Sequence& s) {
  t->events[s.index].name = Name::Data;
  t->events[s.index + 1].name = Name::Data;
}

Point Moved(Point p, i32 by) {
  p.index += by;
  p.column += by;
  return p;
}

// Steps 2 to 5 of a match: the group's events, the sizes and points, and used-up runs removed.
void Match(Pairing* p, Sequence* opener, Sequence* closer) {
  Tokenizer* t = p->t;
  i32 take = opener->size > 1 && closer->size > 1 ? 2 : 1;
  Name group = Name::GfmStrikethrough, sequence = Name::GfmStrikethroughSequence, text = Name::GfmStrikethroughText;
  if (closer->marker != '~') {
    group = take == 1 ? Name::Emphasis : Name::Strong;
    sequence = take == 1 ? Name::EmphasisSequence : Name::StrongSequence;
    text = take == 1 ? Name::EmphasisText : Name::StrongText;
  }
  Point opener_end = opener->end, closer_start = closer->start;
  opener->size -= take;
  closer->size -= take;
  opener->end = Moved(opener->end, -take);
  closer->start = Moved(closer->start, take);
  Event open[4] = {MakeEvent(kEnter, group, opener->end), MakeEvent(kEnter, sequence, opener->end),
                   MakeEvent(kExit, sequence, opener_end), MakeEvent(kEnter, text, opener_end)};
  EditMapAddBefore(&t->map, opener->index + 2, 0, open, 4);
  Event close[4] = {MakeEvent(kExit, text, closer_start), MakeEvent(kEnter, sequence, closer_start),
                    MakeEvent(kExit, sequence, closer->start), MakeEvent(kExit, group, closer->start)};
  EditMapAdd(&t->map, closer->index, 0, close, 4);
  if (closer->size == 0) EditMapAdd(&t->map, closer->index, 2, nullptr, 0);
  else t->events[closer->index].point = closer->start;
  if (opener->size == 0) EditMapAdd(&t->map, opener->index, 2, nullptr, 0);
  else t->events[opener->index + 1].point = opener->end;
}

// Drops the candidates above height: they become data.
void DropAbove(Pairing* p, i32 height) {
  for (i32 i = height; i < p->openers.len; i++) ToData(p->t, p->openers[i]);
  p->openers.len = height;
}

// Pairs the closer with openers of its container while one is found (step 6: the same closer is
// examined again).
void Close(Pairing* p, ContainerFloors* level, Sequence* closer) {
  while (closer->size > 0 && !(closer->marker == '~' && closer->size > 2)) {
    int key = FloorKey(*closer);
    i32 found = -1;
    for (i32 o = p->openers.len - 1; o >= level->floors[key]; o--) {
      const Sequence& opener = p->openers[o];
      if (opener.marker == closer->marker && !Skipped(p->t, opener, *closer)) {
        found = o;
        break;
      }
    }
    if (found < 0) {
      level->floors[key] = p->openers.len;
      return;
    }
    DropAbove(p, found + 1);
    Match(p, &p->openers[found], closer);
    if (p->openers[found].size == 0) p->openers.len = found;
    // The opener's size changed (or it left): floors above it no longer hold.
    for (i32& floor : level->floors) {
      if (floor > found) floor = found < level->base ? level->base : found;
    }
  }
}

void EnterLevel(Pairing* p) {
  ContainerFloors level;
  level.depth = p->depth;
  level.base = p->openers.len;
  for (i32& floor : level.floors) floor = level.base;
  p->levels.Append(level);
}

void OnSequence(Pairing* p, i32 index) {
  Sequence s = ReadSequence(p->t, index);
  if (p->levels.len == 0 || p->levels[p->levels.len - 1].depth != p->depth) EnterLevel(p);
  ContainerFloors* level = &p->levels[p->levels.len - 1];
  if (s.close) Close(p, level, &s);
  if (s.size == 0) return;
  if (s.open) p->openers.Append(s);
  else ToData(p->t, s);
}

// The text itself (depth 0) is never closed: an unmatched exit is passed over.
void ExitLevel(Pairing* p) {
  if (p->depth == 0) return;
  p->depth--;
  if (p->levels.len == 0 || p->levels[p->levels.len - 1].depth != p->depth + 1) return;
  DropAbove(p, p->levels[p->levels.len - 1].base);
  p->levels.len--;
}

}  // namespace

void AttentionResolve(Tokenizer* t) {
  Pairing p = {};
  p.t = t;
  for (i32 i = 0; i < t->events.len; i++) {
    const Event& e = t->events[i];
    if (e.name == Name::AttentionSequence) {
      // The run's exit follows its enter; it is skipped here because OnSequence may already have
      // renamed both events to data.
      if (e.kind == kEnter) OnSequence(&p, i++);
      continue;
    }
    if (e.kind == kEnter) p.depth++;
    else ExitLevel(&p);
  }
  DropAbove(&p, 0);
  EditMapConsume(&t->map, &t->events);
}

}  // namespace markdown
