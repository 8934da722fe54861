// Inline raw HTML: one tag, comment, instruction, declaration or CDATA section inside text, which may
// run over line endings (the next line's indentation becomes its own whitespace span). A scan that
// ran to the end of the text without its terminator is remembered per terminator, so every later
// unclosed opener of the same kind fails at once: text full of "<!--" stays linear.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

// Slots of Tokenizer::html_unclosed_from.
enum Terminator { kCommentEnd = 0, kInstructionEnd, kCdataEnd, kDeclarationEnd, kDoubleQuote, kSingleQuote };

State TakeInPiece(Tokenizer* t, StateName next) {
  Consume(t);
  return Next(next);
}

// Starts looking for a terminator from an index, unless an earlier scan from no later already ran
// to the end without it.
State BeginScan(Tokenizer* t, Terminator which, i32 from, StateName next) {
  // A negative entry means no scan for this terminator has failed yet. If one failed from 10, an
  // opener at 25 is refused at once, since its text lies within what was searched, while one at 4
  // may still scan.
  i32 known = t->html_unclosed_from[which];
  if (known >= 0 && from >= known) return kNok;
  // Kept so that TerminatorUnclosed can record where the failed scan began.
  t->html_scan_from = from;
  return Next(next);
}

State TerminatorUnclosed(Tokenizer* t, Terminator which) {
  i32& known = t->html_unclosed_from[which];
  // The smallest start is kept because it covers the longest stretch of text known to lack the
  // terminator.
  if (known < 0 || t->html_scan_from < known) known = t->html_scan_from;
  return kNok;
}

// A line ending inside the piece: on success the same state goes on after it.
State PieceLineEnding(Tokenizer* t, StateName again) {
  // The attempt spans the three line ending states, which close the data span, take the break and
  // any indent, and reopen the span. Their success leads back to the calling state.
  TokenizerAttempt(t, Next(again), kNok);
  return Retry(StateName::HtmlTextLineEndingBefore);
}

// End of input is not included, so callers that test this before giving up refuse a tag cut off by
// the end of the text.
bool EndsUnquoted(i32 c) { return c == '\t' || c == '\n' || c == ' ' || c == '/' || c == '>'; }

// Each quote has its own slot, because a missing double quote says nothing about single ones.
Terminator QuoteSlot(i32 quote) { return quote == '"' ? kDoubleQuote : kSingleQuote; }

}  // namespace

State HtmlTextStart(Tokenizer* t) {
  if (t->current != '<' || !Options(t).html_text) return kNok;
  // The outer span covers the whole piece, while the data span is closed and reopened around line
  // endings.
  Enter(t, Name::HtmlText);
  Enter(t, Name::HtmlTextData);
  return TakeInPiece(t, StateName::HtmlTextOpen);
}

State HtmlTextOpen(Tokenizer* t) {
  i32 c = t->current;
  if (c == '!') return TakeInPiece(t, StateName::HtmlTextDeclarationOpen);
  if (c == '/') return TakeInPiece(t, StateName::HtmlTextTagCloseStart);
  if (c == '?') {
    Consume(t);
    // Scanning starts after "<?", so the opener's "?" cannot also serve the closer: "<?>" stays
    // open here, although it ends an HTML block.
    return BeginScan(t, kInstructionEnd, t->point.index, StateName::HtmlTextInstruction);
  }
  if (IsAsciiAlpha(c)) return TakeInPiece(t, StateName::HtmlTextTagOpen);
  return kNok;
}

State HtmlTextDeclarationOpen(Tokenizer* t) {
  i32 c = t->current;
  if (c == '-') return TakeInPiece(t, StateName::HtmlTextCommentOpenInside);
  if (c == '[') return TakeInPiece(t, StateName::HtmlTextCdataOpenInside);
  if (!IsAsciiAlpha(c)) return kNok;
  Consume(t);
  return BeginScan(t, kDeclarationEnd, t->point.index, StateName::HtmlTextDeclaration);
}

// --- Comments: the opening dashes may already be the closing ones ("<!-->") ---

State HtmlTextCommentOpenInside(Tokenizer* t) {
  if (t->current != '-') return kNok;
  Consume(t);
  // The scan counts from the first opening dash, as both dashes may belong to the closer. For
  // "<!-->" at index 0 the dashes are at 2 and 3, the index is now 4, and the scan starts at 2.
  // Entering at the end state lets the ">" close at once.
  return BeginScan(t, kCommentEnd, t->point.index - 2, StateName::HtmlTextCommentEnd);
}

State HtmlTextComment(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0) return TerminatorUnclosed(t, kCommentEnd);
  if (c == '\n') return PieceLineEnding(t, StateName::HtmlTextComment);
  if (c == '-') return TakeInPiece(t, StateName::HtmlTextCommentClose);
  return TakeInPiece(t, StateName::HtmlTextComment);
}

State HtmlTextCommentClose(Tokenizer* t) {
  if (t->current == '-') return TakeInPiece(t, StateName::HtmlTextCommentEnd);
  // A lone dash is ordinary content; the byte after it is looked at afresh.
  return Retry(StateName::HtmlTextComment);
}

State HtmlTextCommentEnd(Tokenizer* t) {
  if (t->current == '>') return Retry(StateName::HtmlTextEnd);
  // With three or more dashes the newest replaces the second of the pair, so in "--->" the last
  // two dashes still precede the ">".
  if (t->current == '-') return Retry(StateName::HtmlTextCommentClose);
  return Retry(StateName::HtmlTextComment);
}

// --- CDATA ---

State HtmlTextCdataOpenInside(Tokenizer* t) {
  // The same six-byte match as for blocks, and again count_a must be back at 0 on both ways out.
  if (t->current != (u8)kHtmlCdataOpen[t->count_a]) {
    t->count_a = 0;
    return kNok;
  }
  Consume(t);
  if (++t->count_a < 6) return Next(StateName::HtmlTextCdataOpenInside);
  t->count_a = 0;
  // Starts in the content state because the bracket that opens the section does not count towards
  // "]]>".
  return BeginScan(t, kCdataEnd, t->point.index, StateName::HtmlTextCdata);
}

State HtmlTextCdata(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0) return TerminatorUnclosed(t, kCdataEnd);
  if (c == '\n') return PieceLineEnding(t, StateName::HtmlTextCdata);
  if (c == ']') return TakeInPiece(t, StateName::HtmlTextCdataClose);
  return TakeInPiece(t, StateName::HtmlTextCdata);
}

State HtmlTextCdataClose(Tokenizer* t) {
  if (t->current == ']') return TakeInPiece(t, StateName::HtmlTextCdataEnd);
  return Retry(StateName::HtmlTextCdata);
}

State HtmlTextCdataEnd(Tokenizer* t) {
  if (t->current == '>') return Retry(StateName::HtmlTextEnd);
  // Works like the dashes of a comment: "]]]>" closes on its last two brackets, leaving the first
  // as content.
  if (t->current == ']') return Retry(StateName::HtmlTextCdataClose);
  return Retry(StateName::HtmlTextCdata);
}

// --- Declarations and instructions ---

State HtmlTextDeclaration(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0) return TerminatorUnclosed(t, kDeclarationEnd);
  // One byte is the whole terminator, so no closing state is needed. The ">" is left for
  // HtmlTextEnd to consume.
  if (c == '>') return Retry(StateName::HtmlTextEnd);
  if (c == '\n') return PieceLineEnding(t, StateName::HtmlTextDeclaration);
  return TakeInPiece(t, StateName::HtmlTextDeclaration);
}

State HtmlTextInstruction(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0) return TerminatorUnclosed(t, kInstructionEnd);
  if (c == '\n') return PieceLineEnding(t, StateName::HtmlTextInstruction);
  if (c == '?') return TakeInPiece(t, StateName::HtmlTextInstructionClose);
  return TakeInPiece(t, StateName::HtmlTextInstruction);
}

State HtmlTextInstructionClose(Tokenizer* t) {
  if (t->current == '>') return Retry(StateName::HtmlTextEnd);
  return Retry(StateName::HtmlTextInstruction);
}

// --- Closing tags ---

State HtmlTextTagCloseStart(Tokenizer* t) {
  if (IsAsciiAlpha(t->current)) return TakeInPiece(t, StateName::HtmlTextTagClose);
  return kNok;
}

State HtmlTextTagClose(Tokenizer* t) {
  if (IsAsciiAlphanumeric(t->current) || t->current == '-') return TakeInPiece(t, StateName::HtmlTextTagClose);
  // The byte that stops the name is not judged here. Only whitespace and ">" get through the
  // states that follow, so "</b c>" fails at the "c".
  return Retry(StateName::HtmlTextTagCloseBetween);
}

State HtmlTextTagCloseBetween(Tokenizer* t) {
  if (t->current == '\n') return PieceLineEnding(t, StateName::HtmlTextTagCloseBetween);
  if (IsSpaceOrTab(t->current)) return TakeInPiece(t, StateName::HtmlTextTagCloseBetween);
  return Retry(StateName::HtmlTextEnd);
}

// --- Opening tags and their attributes ---

State HtmlTextTagOpen(Tokenizer* t) {
  i32 c = t->current;
  if (IsAsciiAlphanumeric(c) || c == '-') return TakeInPiece(t, StateName::HtmlTextTagOpen);
  // A name must end at whitespace, a slash or ">". This is why "<http:" is no tag: its colon is
  // refused.
  if (EndsUnquoted(c)) return Retry(StateName::HtmlTextTagOpenBetween);
  return kNok;
}

State HtmlTextTagOpenBetween(Tokenizer* t) {
  i32 c = t->current;
  if (c == '\n') return PieceLineEnding(t, StateName::HtmlTextTagOpenBetween);
  if (IsSpaceOrTab(c)) return TakeInPiece(t, StateName::HtmlTextTagOpenBetween);
  // Nothing may stand between the slash and the ">", not even a space or a line ending.
  if (c == '/') return TakeInPiece(t, StateName::HtmlTextEnd);
  if (IsAsciiAlpha(c) || c == ':' || c == '_') return TakeInPiece(t, StateName::HtmlTextTagOpenAttributeName);
  return Retry(StateName::HtmlTextEnd);
}

State HtmlTextTagOpenAttributeName(Tokenizer* t) {
  i32 c = t->current;
  if (IsAsciiAlphanumeric(c) || c == '-' || c == '.' || c == ':' || c == '_') {
    return TakeInPiece(t, StateName::HtmlTextTagOpenAttributeName);
  }
  return Retry(StateName::HtmlTextTagOpenAttributeNameAfter);
}

State HtmlTextTagOpenAttributeNameAfter(Tokenizer* t) {
  i32 c = t->current;
  if (c == '\n') return PieceLineEnding(t, StateName::HtmlTextTagOpenAttributeNameAfter);
  if (IsSpaceOrTab(c)) return TakeInPiece(t, StateName::HtmlTextTagOpenAttributeNameAfter);
  if (c == '=') return TakeInPiece(t, StateName::HtmlTextTagOpenAttributeValueBefore);
  // No "=" came, so the attribute has no value and the byte may start the next one, as in "<b c
  // d>".
  return Retry(StateName::HtmlTextTagOpenBetween);
}

State HtmlTextTagOpenAttributeValueBefore(Tokenizer* t) {
  i32 c = t->current;
  // An "=" must be followed by a value, so "<b c=>" is refused, as is text that ends here.
  if (c < 0 || c == '<' || c == '=' || c == '>' || c == '`') return kNok;
  if (c == '\n') return PieceLineEnding(t, StateName::HtmlTextTagOpenAttributeValueBefore);
  if (IsSpaceOrTab(c)) return TakeInPiece(t, StateName::HtmlTextTagOpenAttributeValueBefore);
  // The first byte is taken without further tests, so a value may begin with a slash.
  if (c != '"' && c != '\'') return TakeInPiece(t, StateName::HtmlTextTagOpenAttributeValueUnquoted);
  // Inline HTML has no block kind to keep, so marker is free to hold the opening quote.
  t->marker = (u8)c;
  Consume(t);
  return BeginScan(t, QuoteSlot(c), t->point.index, StateName::HtmlTextTagOpenAttributeValueQuoted);
}

State HtmlTextTagOpenAttributeValueQuoted(Tokenizer* t) {
  i32 c = t->current;
  if (c == t->marker) {
    t->marker = 0;
    return TakeInPiece(t, StateName::HtmlTextTagOpenAttributeValueQuotedAfter);
  }
  if (c < 0) {
    // The slot is worked out before marker is cleared, since the quote is what selects it.
    Terminator slot = QuoteSlot(t->marker);
    t->marker = 0;
    return TerminatorUnclosed(t, slot);
  }
  // Unlike in an HTML block, a quoted value may run over line endings.
  if (c == '\n') return PieceLineEnding(t, StateName::HtmlTextTagOpenAttributeValueQuoted);
  return TakeInPiece(t, StateName::HtmlTextTagOpenAttributeValueQuoted);
}

State HtmlTextTagOpenAttributeValueQuotedAfter(Tokenizer* t) {
  // The next attribute needs a separator after the closing quote: "c="d"e" is refused.
  if (EndsUnquoted(t->current)) return Retry(StateName::HtmlTextTagOpenBetween);
  return kNok;
}

State HtmlTextTagOpenAttributeValueUnquoted(Tokenizer* t) {
  i32 c = t->current;
  // A quote inside an unquoted value refuses the whole tag, so "c=d"e" does not pass. Reaching the
  // end of the text does the same.
  if (c < 0 || c == '"' || c == '\'' || c == '<' || c == '=' || c == '`') return kNok;
  if (EndsUnquoted(c)) return Retry(StateName::HtmlTextTagOpenBetween);
  return TakeInPiece(t, StateName::HtmlTextTagOpenAttributeValueUnquoted);
}

// --- The end, and line endings inside ---

State HtmlTextEnd(Tokenizer* t) {
  // The common end of every kind of piece. The ">" is consumed before the spans are closed, inner
  // one first, so it belongs to both.
  if (t->current != '>') return kNok;
  Consume(t);
  Exit(t, Name::HtmlTextData);
  Exit(t, Name::HtmlText);
  return kOk;
}

State HtmlTextLineEndingBefore(Tokenizer* t) {
  // The data span must be closed first so that the line ending becomes its neighbour and not part
  // of it.
  Exit(t, Name::HtmlTextData);
  EnterConsumeExit(t, Name::LineEnding);
  return Next(StateName::HtmlTextLineEndingAfter);
}

State HtmlTextLineEndingAfter(Tokenizer* t) {
  // Without an indent the whitespace state is skipped, so no attempt has to be set up for it.
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::HtmlTextLineEndingAfterPrefix);
  TokenizerAttempt(t, Next(StateName::HtmlTextLineEndingAfterPrefix), kNok);
  return Retry(SpaceOrTab(t));
}

State HtmlTextLineEndingAfterPrefix(Tokenizer* t) {
  // Reopens what HtmlTextLineEndingBefore closed, so that HtmlTextEnd, or the next line ending,
  // finds an open data span to exit.
  Enter(t, Name::HtmlTextData);
  return kOk;
}

}  // namespace markdown
