// ATX headings (number signs) and setext underlines: an ATX heading's words become one text span
// as the heading closes, and a resolver run once the flow is tokenized turns the paragraph above an
// underline into heading text (or makes the underline a paragraph when there is none).

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

bool EndsLine(i32 c) { return c < 0 || c == '\n'; }

// Step 1 of the setext resolution: the underline's paragraph above becomes the heading text. A
// paragraph that an earlier underline joined (step 2) starts at that underline now: moved_from is
// its old enter, moved_to the new one.
bool UnderlineMakesHeading(Tokenizer* t, i32 enter, i32 exit, i32 moved_from, i32 moved_to) {
  base::Vec<Event>& events = t->events;
  static const Name kSkip[] = {Name::SpaceOrTab, Name::LineEnding, Name::BlockQuotePrefix};
  i32 at = SkipOptBack(events, enter - 1, kSkip, 3);
  if (at < 0 || events[at].kind != kExit || events[at].name != Name::Paragraph) return false;
  i32 open = at;
  for (i32 depth = 0; open >= 0; open--) {
    if (events[open].name != Name::Paragraph) continue;
    depth += events[open].kind == kExit ? 1 : -1;
    if (depth == 0) break;
  }
  if (open < 0) return false;
  if (open == moved_from) open = moved_to;
  Event heading = events[open];
  heading.name = Name::HeadingSetext;
  heading.has_link = 0;
  heading.link = Link{-1};
  events[open].name = Name::HeadingSetextText;
  events[at].name = Name::HeadingSetextText;
  Event close = MakeEvent(kExit, Name::HeadingSetext, events[exit].point);
  EditMapAdd(&t->map, open, 0, &heading, 1);
  EditMapAdd(&t->map, exit + 1, 0, &close, 1);
  return true;
}

// Step 2: a paragraph follows on the next line; the underline becomes its first line.
bool UnderlineStartsParagraph(Tokenizer* t, i32 enter, i32 exit) {
  base::Vec<Event>& events = t->events;
  if (exit + 4 >= events.len || events[exit + 1].name != Name::LineEnding || events[exit + 3].name != Name::Paragraph ||
      events[exit + 3].kind != kEnter) {
    return false;
  }
  events[enter].name = Name::Paragraph;
  events[exit + 1].name = Name::Data;
  events[exit + 1].point = events[enter].point;
  events[exit + 1].has_link = 1;
  events[exit + 1].link = Link{exit + 4};
  events[exit + 1].content = ContentKind::Text;
  events[exit + 2].name = Name::Data;
  events[exit + 4].has_link |= kLinkContinued;
  EditMapAdd(&t->map, enter + 1, exit - enter, nullptr, 0);
  EditMapAdd(&t->map, exit + 3, 1, nullptr, 0);
  return true;
}

// Step 3: content that held only definitions; the underline is a paragraph of its own.
void UnderlineIsParagraph(Tokenizer* t, i32 enter, i32 exit) {
  base::Vec<Event>& events = t->events;
  events[enter].name = Name::Paragraph;
  events[exit].name = Name::Paragraph;
  Event data[2] = {MakeEvent(kEnter, Name::Data, events[enter].point),
                   MakeEvent(kExit, Name::Data, events[exit].point)};
  data[0].has_link = 1;
  data[0].link = Link{-1};
  data[0].content = ContentKind::Text;
  EditMapAdd(&t->map, enter + 1, exit - enter - 1, data, 2);
}

// The heading that just closed, its events the last of the list: its words (from the first data
// span's enter to the last one's exit) become one text span, the events between them dropped. Done
// here, where those events are few and at the end, rather than by an edit of a list that by then
// holds the whole document: nothing after the heading's close reads or moves its events before the
// list is final, and every attempt made inside it has ended, so none rolls back into the events
// rewritten.
void JoinHeadingText(Tokenizer* t) {
  base::Vec<Event>& events = t->events;
  i32 exit = events.len - 1;
  i32 enter = exit - 1;
  while (enter >= 0 && events[enter].name != Name::HeadingAtx) enter--;
  i32 data_enter = -1, data_exit = -1;
  for (i32 i = enter + 1; i < exit; i++) {
    if (events[i].name != Name::Data) continue;
    if (events[i].kind == kEnter && data_enter < 0) data_enter = i;
    if (events[i].kind == kExit) data_exit = i;
  }
  if (data_enter < 0) return;
  // The events from the last data exit on (the closing sequence, its whitespace, the heading's
  // exit) move behind the text span's exit; a heading line holds a handful, so they are copied out.
  // Room for the two more events the list may hold is made first: without memory the heading stays
  // as it is.
  base::Vec<Event> tail;
  for (i32 i = data_exit; i < events.len; i++) {
    if (!tail.Append(events[i])) {
      tail.Free();
      return;
    }
  }
  if (!ReserveUnzeroed(&events, events.len + 2)) {
    tail.Free();
    return;
  }
  Event text_enter = MakeEvent(kEnter, Name::HeadingAtxText, events[data_enter].point);
  Event text_exit = MakeEvent(kExit, Name::HeadingAtxText, tail[0].point);
  Event first_data = events[data_enter];
  events.len = data_enter;
  AppendEvent(&events, text_enter);
  AppendEvent(&events, first_data);
  AppendEvent(&events, tail[0]);
  AppendEvent(&events, text_exit);
  for (i32 i = 1; i < tail.len; i++) AppendEvent(&events, tail[i]);
  tail.Free();
}

}  // namespace

// --- ATX heading ---

State HeadingAtxStart(Tokenizer* t) {
  if (!Options(t).heading_atx) return kNok;
  // Tried at every line: one that starts with neither "#" nor its indent fails at once.
  if (CannotStart(StateName::HeadingAtxStart, t->current)) return kNok;
  Enter(t, Name::HeadingAtx);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::HeadingAtxBefore);
  TokenizerAttempt(t, Next(StateName::HeadingAtxBefore), kNok);
  return Retry(LeadingIndent(t, 0));
}

State HeadingAtxBefore(Tokenizer* t) {
  if (t->current != '#') return kNok;
  Enter(t, Name::HeadingAtxSequence);
  return Retry(StateName::HeadingAtxSequenceOpen);
}

State HeadingAtxSequenceOpen(Tokenizer* t) {
  if (t->current == '#' && t->count_a <= 5) {
    t->count_a++;
    Consume(t);
    return Next(StateName::HeadingAtxSequenceOpen);
  }
  t->count_a = 0;
  if (EndsLine(t->current) || IsSpaceOrTab(t->current)) {
    Exit(t, Name::HeadingAtxSequence);
    return Retry(StateName::HeadingAtxAtBreak);
  }
  return kNok;
}

State HeadingAtxAtBreak(Tokenizer* t) {
  if (EndsLine(t->current)) {
    Exit(t, Name::HeadingAtx);
    JoinHeadingText(t);
    t->interrupt = 0;
    return kOk;
  }
  if (IsSpaceOrTab(t->current)) {
    TokenizerAttempt(t, Next(StateName::HeadingAtxAtBreak), kNok);
    return Retry(SpaceOrTab(t));
  }
  if (t->current == '#') {
    Enter(t, Name::HeadingAtxSequence);
    return Retry(StateName::HeadingAtxSequenceFurther);
  }
  EnterLink(t, Name::Data, ContentKind::Text);
  return Retry(StateName::HeadingAtxData);
}

State HeadingAtxSequenceFurther(Tokenizer* t) {
  if (t->current == '#') {
    Consume(t);
    return Next(StateName::HeadingAtxSequenceFurther);
  }
  Exit(t, Name::HeadingAtxSequence);
  return Retry(StateName::HeadingAtxAtBreak);
}

State HeadingAtxData(Tokenizer* t) {
  if (EndsLine(t->current) || IsSpaceOrTab(t->current)) {
    Exit(t, Name::Data);
    return Retry(StateName::HeadingAtxAtBreak);
  }
  Consume(t);
  return Next(StateName::HeadingAtxData);
}

// --- Setext underline ---

State HeadingSetextStart(Tokenizer* t) {
  if (!Options(t).heading_setext || t->lazy || t->pierce || t->events.len == 0) return kNok;
  // An underline starts with "=", "-" or its indent: other lines fail before the events are read.
  if (CannotStart(StateName::HeadingSetextStart, t->current)) return kNok;
  static const Name kSkip[] = {Name::LineEnding, Name::SpaceOrTab};
  i32 at = SkipOptBack(t->events, t->events.len - 1, kSkip, 2);
  if (at < 0) return kNok;
  Name last = t->events[at].name;
  if (last != Name::Content && last != Name::HeadingSetextUnderline) return kNok;
  Enter(t, Name::HeadingSetextUnderline);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::HeadingSetextBefore);
  TokenizerAttempt(t, Next(StateName::HeadingSetextBefore), kNok);
  return Retry(LeadingIndent(t, 0));
}

State HeadingSetextBefore(Tokenizer* t) {
  if (t->current != '=' && t->current != '-') return kNok;
  t->marker = (u8)t->current;
  Enter(t, Name::HeadingSetextUnderlineSequence);
  return Retry(StateName::HeadingSetextInside);
}

State HeadingSetextInside(Tokenizer* t) {
  if (t->current == t->marker) {
    Consume(t);
    return Next(StateName::HeadingSetextInside);
  }
  t->marker = 0;
  Exit(t, Name::HeadingSetextUnderlineSequence);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::HeadingSetextAfter);
  TokenizerAttempt(t, Next(StateName::HeadingSetextAfter), kNok);
  return Retry(SpaceOrTab(t));
}

State HeadingSetextAfter(Tokenizer* t) {
  if (!EndsLine(t->current)) return kNok;
  t->interrupt = 0;
  RegisterResolver(t, ResolveName::HeadingSetext);
  Exit(t, Name::HeadingSetextUnderline);
  return kOk;
}

void HeadingSetextResolve(Tokenizer* t) {
  base::Vec<Event>& events = t->events;
  i32 enter = -1, moved_from = -1, moved_to = -1;
  // The steps rename events only behind the walk and right after the underline, none to or from an
  // underline: the next one is found from the names as they stand.
  for (i32 i = NextNamedEvent(events.els, 0, events.len, Name::HeadingSetextUnderline); i < events.len;
       i = NextNamedEvent(events.els, i + 1, events.len, Name::HeadingSetextUnderline)) {
    if (events[i].kind == kEnter) {
      enter = i;
      continue;
    }
    if (enter < 0) continue;
    if (UnderlineMakesHeading(t, enter, i, moved_from, moved_to)) {
      enter = -1;
      continue;
    }
    if (UnderlineStartsParagraph(t, enter, i)) {
      moved_from = i + 3;
      moved_to = enter;
    } else {
      UnderlineIsParagraph(t, enter, i);
    }
    enter = -1;
  }
}

}  // namespace markdown
