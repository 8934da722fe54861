// Simple block constructs of the markdown machine: the paragraph (whatever content is left after
// definitions), the block quote prefix, indented code and the thematic break. Each clears the
// scratch fields it used on both outcomes.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

// --- Paragraph ---

State ParagraphStart(Tokenizer* t) {
  Enter(t, Name::Paragraph);
  return Retry(StateName::ParagraphLineStart);
}

State ParagraphLineStart(Tokenizer* t) {
  EnterLink(t, Name::Data, ContentKind::Text);
  i32 at = t->events.len - 1;
  if (t->connect && at >= 2) SubtokenizeLinkTo(&t->events, at - 2, at);
  else t->connect = 1;
  return Retry(StateName::ParagraphInside);
}

State ParagraphInside(Tokenizer* t) {
  if (t->current < 0) {
    t->connect = 0;
    Exit(t, Name::Data);
    Exit(t, Name::Paragraph);
    return kOk;
  }
  Consume(t);
  if (t->previous == '\n') {
    Exit(t, Name::Data);
    return Next(StateName::ParagraphLineStart);
  }
  ConsumeRun(t, kLineBytes);
  return Next(StateName::ParagraphInside);
}

// --- Block quote ---

State BlockQuoteStart(Tokenizer* t) {
  if (!Options(t).block_quote || CannotStart(StateName::BlockQuoteStart, t->current)) return kNok;
  Enter(t, Name::BlockQuote);
  return Retry(StateName::BlockQuoteContStart);
}

State BlockQuoteContStart(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::BlockQuoteContBefore);
  TokenizerAttempt(t, Next(StateName::BlockQuoteContBefore), kNok);
  return Retry(LeadingIndent(t, 1));
}

State BlockQuoteContBefore(Tokenizer* t) {
  if (t->current != '>') return kNok;
  Enter(t, Name::BlockQuotePrefix);
  Enter(t, Name::BlockQuoteMarker);
  Consume(t);
  Exit(t, Name::BlockQuoteMarker);
  return Next(StateName::BlockQuoteContAfter);
}

State BlockQuoteContAfter(Tokenizer* t) {
  if (IsSpaceOrTab(t->current)) {
    Enter(t, Name::SpaceOrTab);
    Consume(t);  // one column: a tab keeps its remaining columns for the content
    Exit(t, Name::SpaceOrTab);
  }
  Exit(t, Name::BlockQuotePrefix);
  return kOk;
}

// --- Indented code ---

State CodeIndentedStart(Tokenizer* t) {
  // A line that opened a container continues no paragraph, whatever the flag says (a table head
  // rolled back on this line tokenizes the line before it again and sets the flag anew).
  if ((t->interrupt && !t->pierce) || !Options(t).code_indented ||
      CannotStart(StateName::CodeIndentedStart, t->current))
    return kNok;
  Enter(t, Name::CodeIndented);
  TokenizerAttempt(t, Next(StateName::CodeIndentedAtBreak), kNok);
  return Retry(SpaceOrTabMinMax(t, 4, 4));
}

State CodeIndentedAtBreak(Tokenizer* t) {
  if (t->current < 0) return Retry(StateName::CodeIndentedAfter);
  if (t->current == '\n') {
    TokenizerAttempt(t, Next(StateName::CodeIndentedAtBreak), Next(StateName::CodeIndentedAfter));
    return Retry(StateName::CodeIndentedFurtherStart);
  }
  Enter(t, Name::CodeFlowChunk);
  return Retry(StateName::CodeIndentedInside);
}

State CodeIndentedInside(Tokenizer* t) {
  if (t->current < 0 || t->current == '\n') {
    Exit(t, Name::CodeFlowChunk);
    return Retry(StateName::CodeIndentedAtBreak);
  }
  Consume(t);
  ConsumeRun(t, kLineBytes);
  return Next(StateName::CodeIndentedInside);
}

State CodeIndentedAfter(Tokenizer* t) {
  Exit(t, Name::CodeIndented);
  t->interrupt = 0;
  return kOk;
}

State CodeIndentedFurtherStart(Tokenizer* t) {
  // At the code line's own line feed the flags still describe that line (a code line may be the
  // one that opened its quote, or a lazy line after a fence); whether the next line is lazy or
  // opens a container is known only once it starts, after a line ending.
  bool own_line_end = t->current == '\n' && t->events[t->events.len - 1].name != Name::LineEnding;
  if (!own_line_end && (t->lazy || t->pierce)) return kNok;
  if (t->current == '\n') {
    Enter(t, Name::LineEnding);
    Consume(t);
    Exit(t, Name::LineEnding);
    return Next(StateName::CodeIndentedFurtherStart);
  }
  TokenizerAttempt(t, kOk, Next(StateName::CodeIndentedFurtherBegin));
  return Retry(SpaceOrTabMinMax(t, 4, 4));
}

State CodeIndentedFurtherBegin(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return kNok;
  TokenizerAttempt(t, Next(StateName::CodeIndentedFurtherAfter), kNok);
  return Retry(SpaceOrTab(t));
}

State CodeIndentedFurtherAfter(Tokenizer* t) {
  if (t->current == '\n') return Retry(StateName::CodeIndentedFurtherStart);
  return kNok;
}

// --- Thematic break ---

State ThematicBreakStart(Tokenizer* t) {
  if (!Options(t).thematic_break || CannotStart(StateName::ThematicBreakStart, t->current)) return kNok;
  Enter(t, Name::ThematicBreak);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::ThematicBreakBefore);
  TokenizerAttempt(t, Next(StateName::ThematicBreakBefore), kNok);
  return Retry(LeadingIndent(t, 0));
}

State ThematicBreakBefore(Tokenizer* t) {
  if (t->current != '*' && t->current != '-' && t->current != '_') return kNok;
  i32 at = t->point.index;
  if (t->current == t->break_failed_marker && t->break_scan_start <= at && at <= t->break_failed_at) return kNok;
  t->marker = (u8)t->current;
  t->break_scan_start = at;
  return Retry(StateName::ThematicBreakAtBreak);
}

State ThematicBreakAtBreak(Tokenizer* t) {
  if (t->current == t->marker) {
    Enter(t, Name::ThematicBreakSequence);
    return Retry(StateName::ThematicBreakSequence);
  }
  bool enough = (t->current < 0 || t->current == '\n') && t->count_a >= 3;
  if (!enough) {
    t->break_failed_marker = t->marker;
    t->break_failed_at = t->point.index;
  }
  t->marker = 0;
  t->count_a = 0;
  if (!enough) return kNok;
  Exit(t, Name::ThematicBreak);
  t->interrupt = 0;
  return kOk;
}

State ThematicBreakSequence(Tokenizer* t) {
  if (t->current == t->marker) {
    Consume(t);
    t->count_a++;
    return Next(StateName::ThematicBreakSequence);
  }
  Exit(t, Name::ThematicBreakSequence);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::ThematicBreakAtBreak);
  TokenizerAttempt(t, Next(StateName::ThematicBreakAtBreak), kNok);
  return Retry(SpaceOrTab(t));
}

}  // namespace markdown
