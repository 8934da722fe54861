// The flow level of the markdown machine: which flow construct each line tries, in which order,
// blank lines and line endings between them, content chunks for everything else, and the content
// resolver that joins the chunks of consecutive lines and tokenizes them as definitions and a
// paragraph.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

State Try(Tokenizer* t, StateName construct, StateName ok, StateName nok) {
  if (FailsAtOnce(t, construct)) return Retry(nok);
  TokenizerAttempt(t, Next(ok), Next(nok));
  return Retry(construct);
}

bool IsJoinable(Name n) { return n == Name::BlockQuoteMarker || n == Name::BlockQuotePrefix || n == Name::SpaceOrTab; }

// The enter of the content chunk that continues the chunk whose exit is at exit, or -1.
i32 FollowingChunk(const base::Vec<Event>& events, i32 exit) {
  i32 j = exit + 1;
  if (j + 1 >= events.len || events[j].name != Name::LineEnding || events[j].kind != kEnter) return -1;
  i32 k = j + 2;
  while (k < events.len && IsJoinable(events[k].name)) k++;
  if (k < events.len && events[k].kind == kEnter && events[k].name == Name::Content) return k;
  return -1;
}

}  // namespace

// A construct that fails on a line's first character still leaves the rest of the chain to try (a
// table row may start with any character), so the nok outcomes go on down the chain.
State FlowStart(Tokenizer* t) {
  switch (t->current) {
    case '#':
      return Try(t, StateName::HeadingAtxStart, StateName::FlowAfter, StateName::FlowBeforeGfmTable);
    case '$':
    case '`':
    case '~':
      return Try(t, StateName::RawFlowStart, StateName::FlowAfter, StateName::FlowBeforeGfmTable);
    case '*':
    case '_':
      return Try(t, StateName::ThematicBreakStart, StateName::FlowAfter, StateName::FlowBeforeGfmTable);
    case '<':
      return Try(t, StateName::HtmlFlowStart, StateName::FlowAfter, StateName::FlowBeforeHeadingAtx);
    case ' ':
    case '\t':
    case '\n':
    case '-':
    case '=':
      return Retry(StateName::FlowBlankLineBefore);
    default:
      // No construct before a table may start with any other byte (the cases above take the rest):
      // each would fail on it at once, when it is read plainly.
      if (FailsAtOnce(t, StateName::BlankLineStart)) return Retry(StateName::FlowBeforeGfmTable);
      return Retry(StateName::FlowBlankLineBefore);
  }
}

State FlowBlankLineBefore(Tokenizer* t) {
  return Try(t, StateName::BlankLineStart, StateName::FlowBlankLineAfter, StateName::FlowBeforeCodeIndented);
}

State FlowBeforeCodeIndented(Tokenizer* t) {
  return Try(t, StateName::CodeIndentedStart, StateName::FlowAfter, StateName::FlowBeforeRaw);
}

State FlowBeforeRaw(Tokenizer* t) {
  return Try(t, StateName::RawFlowStart, StateName::FlowAfter, StateName::FlowBeforeHtml);
}

State FlowBeforeHtml(Tokenizer* t) {
  return Try(t, StateName::HtmlFlowStart, StateName::FlowAfter, StateName::FlowBeforeHeadingAtx);
}

State FlowBeforeHeadingAtx(Tokenizer* t) {
  return Try(t, StateName::HeadingAtxStart, StateName::FlowAfter, StateName::FlowBeforeHeadingSetext);
}

State FlowBeforeHeadingSetext(Tokenizer* t) {
  return Try(t, StateName::HeadingSetextStart, StateName::FlowAfter, StateName::FlowBeforeThematicBreak);
}

State FlowBeforeThematicBreak(Tokenizer* t) {
  return Try(t, StateName::ThematicBreakStart, StateName::FlowAfter, StateName::FlowBeforeGfmTable);
}

State FlowBeforeGfmTable(Tokenizer* t) {
  return Try(t, StateName::GfmTableStart, StateName::FlowAfter, StateName::FlowBeforeContent);
}

State FlowBeforeContent(Tokenizer* t) {
  TokenizerAttempt(t, Next(StateName::FlowAfter), kNok);
  return Retry(StateName::ContentChunkStart);
}

State FlowBlankLineAfter(Tokenizer* t) {
  if (t->current < 0) return kOk;
  Enter(t, Name::BlankLineEnding);
  Consume(t);
  Exit(t, Name::BlankLineEnding);
  t->interrupt = 0;
  return Next(StateName::FlowStart);
}

State FlowAfter(Tokenizer* t) {
  if (t->current < 0) return kOk;
  Enter(t, Name::LineEnding);
  Consume(t);
  Exit(t, Name::LineEnding);
  return Next(StateName::FlowStart);
}

// --- Content chunks (flow) and content (subtokenized) ---

State ContentChunkStart(Tokenizer* t) {
  EnterLink(t, Name::Content, ContentKind::Content);
  return Retry(StateName::ContentChunkInside);
}

State ContentChunkInside(Tokenizer* t) {
  if (t->current < 0 || t->current == '\n') {
    Exit(t, Name::Content);
    RegisterResolverBefore(t, ResolveName::Content);
    t->interrupt = 1;
    return kOk;
  }
  Consume(t);
  ConsumeRun(t, kLineBytes);
  return Next(StateName::ContentChunkInside);
}

State ContentDefinitionBefore(Tokenizer* t) {
  TokenizerAttempt(t, Next(StateName::ContentDefinitionAfter), Next(StateName::ParagraphStart));
  return Retry(StateName::DefinitionStart);
}

State ContentDefinitionAfter(Tokenizer* t) {
  if (t->current < 0) return kOk;
  Enter(t, Name::LineEnding);
  Consume(t);
  Exit(t, Name::LineEnding);
  return Next(StateName::ContentDefinitionBefore);
}

// Content chunks on following lines are linked into one chain, each taking its line ending. The
// content pass leaves those line endings out as it writes the list, with the inserts queued before
// (the list items' lists), instead of the edit map first rewriting the whole list. Where that pass
// cannot run, the line endings are removed through the map as before.
bool ContentResolve(Tokenizer* t, Subresult* out) {
  base::Vec<Event>& events = t->events;
  for (i32 i = NextNamedEvent(events.els, 0, events.len, Name::Content); i < events.len;
       i = NextNamedEvent(events.els, i + 1, events.len, Name::Content)) {
    if (events[i].kind != kEnter) continue;
    i32 chunk = i;
    for (i32 next = FollowingChunk(events, chunk + 1); next >= 0; next = FollowingChunk(events, chunk + 1)) {
      events[chunk + 1].point = events[chunk + 3].point;  // the chunk takes its line ending
      SubtokenizeLinkTo(&events, chunk, next);
      chunk = next;
    }
    i = chunk + 1;
  }
  if (SubtokenizeJoinedContent(&events, t->parse_state, &t->map, out)) return true;
  for (i32 i = 0; i < events.len; i++) {
    if (events[i].kind != kEnter || events[i].name != Name::Content) continue;
    i32 chunk = i;
    while (events[chunk].has_link && events[chunk].link.next >= 0) {
      EditMapAdd(&t->map, chunk + 2, 2, nullptr, 0);
      chunk = events[chunk].link.next;
    }
    i = chunk + 1;
  }
  EditMapConsume(&t->map, &events);
  *out = SubtokenizeWhole(&events, t->parse_state, true, ContentKind::Content);
  return true;
}

}  // namespace markdown
