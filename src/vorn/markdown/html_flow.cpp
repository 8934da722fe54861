// Raw HTML blocks: whole lines taken as one block of seven kinds, told apart by how the first line
// opens (a raw-text tag, a comment, an instruction, a declaration, CDATA, a block tag or any complete
// tag alone on its line) and each ending on its own condition. The kind stays in `marker` while
// the block is fed line by line; nothing inside is parsed, only delimited.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

// Names stand back to back, each closed by a NUL. The literal's own terminator then leaves an
// empty string at the end, which is where HtmlNameIn stops. The longest name here, "textarea", has
// 8 letters, and HtmlFlowContinuationRawEndTag relies on that number.
const char kHtmlRawNames[] = "pre\0script\0style\0textarea\0";
// The adjacent literals join into one array, so the last name of a row needs its "\0" too: without
// it "details" and "dialog" would fuse into one name.
const char kHtmlBlockNames[] =
    "address\0article\0aside\0base\0basefont\0blockquote\0body\0caption\0center\0col\0colgroup\0dd\0details\0"
    "dialog\0dir\0div\0dl\0dt\0fieldset\0figcaption\0figure\0footer\0form\0frame\0frameset\0h1\0h2\0h3\0h4\0h5\0"
    "h6\0head\0header\0hr\0html\0iframe\0legend\0li\0link\0main\0menu\0menuitem\0nav\0noframes\0ol\0optgroup\0"
    "option\0p\0param\0search\0section\0summary\0table\0tbody\0td\0tfoot\0th\0thead\0title\0tr\0track\0ul\0";

// The six bytes that follow "<![". They are matched one per call, with count_a as the index, both
// here and by the inline CDATA opener.
const char kHtmlCdataOpen[] = "CDATA[";

// Walks the list in order, stepping over a name and its NUL at a time until it meets the empty
// string.
bool HtmlNameIn(const char* names, base::Str name) {
  for (const char* at = names; *at; at += base::Str(at).len + 1) {
    base::Str candidate(at);
    // Lengths are compared first, so "head" does not match "header" and an empty name matches
    // nothing.
    if (candidate.len == name.len && base::StrEqIRest(candidate, name)) return true;
  }
  return false;
}

namespace {

// Kinds start at 1 so that a marker of 0 means no kind yet. The values index kContinuationStops,
// whose row 0 is only a filler: a new or moved kind needs its row at the same position.
enum BlockKind : u8 { kRaw = 1, kComment, kInstruction, kDeclaration, kCdata, kBasic, kComplete };

// By kind: the bytes at which a line of the block stops being taken in a run, the byte that may
// start the kind's end (none for the basic and complete kinds, which end at a blank line).
constexpr ByteClasses kContinuationStops[] = {
    MakeByteClasses(""),  MakeByteClasses("<"), MakeByteClasses("-"), MakeByteClasses("?"),
    MakeByteClasses(">"), MakeByteClasses("]"), MakeByteClasses(""),  MakeByteClasses(""),
};

// Used for refusals once a kind or a quote may have been stored, so neither leaks into whatever is
// tried next on this tokenizer. Refusals that return kNok directly happen before either is set.
State FailBlock(Tokenizer* t) {
  t->marker = 0;
  t->second_marker = 0;
  return kNok;
}

State TakeInBlock(Tokenizer* t, StateName next) {
  Consume(t);
  return Next(next);
}

// Marks the point from which the first line can no longer be refused. Pass retry as true when the
// current byte has not been consumed, so that the next state sees it again, and false when it has.
State BlockCertain(Tokenizer* t, StateName next, bool retry) {
  t->concrete = 1;
  return retry ? Retry(next) : Next(next);
}

// A negative current byte stands for the end of the input.
bool AtBlockLineEnd(const Tokenizer* t) { return t->current < 0 || t->current == '\n'; }

base::Str TagSource(const Tokenizer* t, i32 from, i32 to) { return base::Str(t->parse_state->bytes + from, to - from); }

// Picks the kind from the finished name, trying raw, then basic, then complete. Raw needs a plain
// opening tag: "</script>" and "<script/" are no raw openers and go on as complete tags.
State TagNameEnd(Tokenizer* t) {
  bool closing = t->seen != 0;
  bool slash = t->current == '/';
  base::Str name = TagSource(t, t->range_start, t->point.index);
  // Both fields were read into locals above, so they can be cleared once for every path below.
  t->seen = 0;
  t->range_start = 0;
  if (!slash && !closing && HtmlNameIn(kHtmlRawNames, name)) {
    t->marker = kRaw;
    return BlockCertain(t, StateName::HtmlFlowContinuation, true);
  }
  if (HtmlNameIn(kHtmlBlockNames, name)) {
    t->marker = kBasic;
    // A slash after a block name must be followed by ">" at once: "<div/x" fails outright and is
    // not tried again as a complete tag.
    if (slash) return TakeInBlock(t, StateName::HtmlFlowBasicSelfClosing);
    return BlockCertain(t, StateName::HtmlFlowContinuation, true);
  }
  t->marker = kComplete;
  // A complete tag alone on its line may not interrupt a paragraph (a lazy line is no paragraph's,
  // nor is a line that opened a container).
  if (t->interrupt && !t->lazy && !t->pierce) return FailBlock(t);
  // The slash of an opening tag is still current here and is taken by the attribute state. After a
  // closing name it reaches HtmlFlowCompleteEnd instead, which refuses "</b/>".
  return Retry(closing ? StateName::HtmlFlowCompleteClosingTagAfter : StateName::HtmlFlowCompleteAttributeNameBefore);
}

}  // namespace

// --- The first line ---

State HtmlFlowStart(Tokenizer* t) {
  if (!Options(t).html_flow) return kNok;
  // Tried at every line: one that starts with neither "<" nor its indent fails at once.
  if (CannotStart(StateName::HtmlFlowStart, t->current)) return kNok;
  Enter(t, Name::HtmlFlow);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::HtmlFlowBefore);
  // The attempt has to be set up before the whitespace state runs, since it says where to go when
  // that state succeeds or fails.
  TokenizerAttempt(t, Next(StateName::HtmlFlowBefore), kNok);
  // While indented code is enabled, a "<" behind four spaces must be left to it, so at most three
  // are allowed. With it disabled the indent has no limit.
  int max = Options(t).code_indented ? 3 : kNoBound;
  return Retry(
      SpaceOrTabWithOptions(t, SpaceOrTabOptions{0, max, Name::HtmlFlowData, false, false, ContentKind::Flow}));
}

// The "<" is tested again because HtmlFlowStart also lets indented lines through, whatever follows
// the indent.
State HtmlFlowBefore(Tokenizer* t) {
  if (t->current != '<') return kNok;
  Enter(t, Name::HtmlFlowData);
  return TakeInBlock(t, StateName::HtmlFlowOpen);
}

State HtmlFlowOpen(Tokenizer* t) {
  i32 c = t->current;
  if (c == '!') return TakeInBlock(t, StateName::HtmlFlowDeclarationOpen);
  if (c == '/') {
    // Tells TagNameEnd that this is a closing tag. The name's start is recorded after the slash is
    // consumed, so the slash is not part of the name.
    t->seen = 1;
    Consume(t);
    t->range_start = t->point.index;
    return Next(StateName::HtmlFlowTagCloseStart);
  }
  if (c == '?') {
    t->marker = kInstruction;
    Consume(t);
    // Enters at the state that accepts ">" directly, so "<?>" already ends its block on the first
    // line.
    return BlockCertain(t, StateName::HtmlFlowContinuationDeclarationInside, false);
  }
  if (!IsAsciiAlpha(c)) return kNok;
  t->range_start = t->point.index;
  return Retry(StateName::HtmlFlowTagName);
}

State HtmlFlowDeclarationOpen(Tokenizer* t) {
  i32 c = t->current;
  if (c == '-') {
    t->marker = kComment;
    return TakeInBlock(t, StateName::HtmlFlowCommentOpenInside);
  }
  if (IsAsciiAlpha(c)) {
    t->marker = kDeclaration;
    Consume(t);
    // As with instructions, a ">" right after the first letter closes the block.
    return BlockCertain(t, StateName::HtmlFlowContinuationDeclarationInside, false);
  }
  if (c == '[') {
    t->marker = kCdata;
    return TakeInBlock(t, StateName::HtmlFlowCdataOpenInside);
  }
  return kNok;
}

State HtmlFlowCommentOpenInside(Tokenizer* t) {
  if (t->current != '-') return FailBlock(t);
  Consume(t);
  // The opening dashes count towards the closer: after "<!--" a ">" ends the block, and in
  // "<!--->" the third dash keeps the same state waiting for it.
  return BlockCertain(t, StateName::HtmlFlowContinuationDeclarationInside, false);
}

// Compares exactly, so "<![cdata[" fails. count_a runs from 0 to 5 and is reset on both ways out,
// because the next use expects to start at 0.
State HtmlFlowCdataOpenInside(Tokenizer* t) {
  if (t->current != (u8)kHtmlCdataOpen[t->count_a]) {
    t->count_a = 0;
    return FailBlock(t);
  }
  Consume(t);
  if (++t->count_a < 6) return Next(StateName::HtmlFlowCdataOpenInside);
  t->count_a = 0;
  // Unlike the other openers this goes to the general state: the ">" in "<![CDATA[>" has no
  // brackets before it and must not close the block.
  return BlockCertain(t, StateName::HtmlFlowContinuation, false);
}

State HtmlFlowTagCloseStart(Tokenizer* t) {
  if (IsAsciiAlpha(t->current)) return TakeInBlock(t, StateName::HtmlFlowTagName);
  t->seen = 0;
  t->range_start = 0;
  return kNok;
}

// After its first letter a name may hold digits and dashes, as in "h1". Another byte refuses the
// line, so "<http:" fails at the colon.
State HtmlFlowTagName(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0 || c == '\t' || c == '\n' || c == ' ' || c == '/' || c == '>') return TagNameEnd(t);
  if (IsAsciiAlphanumeric(c) || c == '-') return TakeInBlock(t, StateName::HtmlFlowTagName);
  // FailBlock does not clear these two, so they are cleared here.
  t->seen = 0;
  t->range_start = 0;
  return FailBlock(t);
}

State HtmlFlowBasicSelfClosing(Tokenizer* t) {
  if (t->current != '>') return FailBlock(t);
  Consume(t);
  return BlockCertain(t, StateName::HtmlFlowContinuation, false);
}

// --- Complete tags (kind 7) ---

State HtmlFlowCompleteClosingTagAfter(Tokenizer* t) {
  if (IsSpaceOrTab(t->current)) return TakeInBlock(t, StateName::HtmlFlowCompleteClosingTagAfter);
  return Retry(StateName::HtmlFlowCompleteEnd);
}

// The hub of the attribute loop: a finished attribute comes back here for the next one, a slash or
// the end. After a slash only ">" will do, so "<b / c>" fails.
State HtmlFlowCompleteAttributeNameBefore(Tokenizer* t) {
  i32 c = t->current;
  if (IsSpaceOrTab(c)) return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeNameBefore);
  if (c == '/') return TakeInBlock(t, StateName::HtmlFlowCompleteEnd);
  if (IsAsciiAlpha(c) || c == '_' || c == ':') return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeName);
  return Retry(StateName::HtmlFlowCompleteEnd);
}

State HtmlFlowCompleteAttributeName(Tokenizer* t) {
  i32 c = t->current;
  if (IsAsciiAlphanumeric(c) || c == '-' || c == '.' || c == ':' || c == '_') {
    return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeName);
  }
  return Retry(StateName::HtmlFlowCompleteAttributeNameAfter);
}

// A space after a name does not yet decide anything: "b =c" is one attribute with a value, "b c"
// is two. Without "=" the byte goes back to the hub.
State HtmlFlowCompleteAttributeNameAfter(Tokenizer* t) {
  if (IsSpaceOrTab(t->current)) return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeNameAfter);
  if (t->current == '=') return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeValueBefore);
  return Retry(StateName::HtmlFlowCompleteAttributeNameBefore);
}

State HtmlFlowCompleteAttributeValueBefore(Tokenizer* t) {
  i32 c = t->current;
  // A line feed is not listed. It passes through the unquoted state and the hub to
  // HtmlFlowCompleteEnd, which refuses it.
  if (c < 0 || c == '<' || c == '=' || c == '>' || c == '`') return FailBlock(t);
  if (IsSpaceOrTab(c)) return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeValueBefore);
  if (c == '"' || c == '\'') {
    // The quote is kept in second_marker because marker already holds the block's kind.
    t->second_marker = (u8)c;
    return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeValueQuoted);
  }
  return Retry(StateName::HtmlFlowCompleteAttributeValueUnquoted);
}

State HtmlFlowCompleteAttributeValueQuoted(Tokenizer* t) {
  i32 c = t->current;
  if (c == t->second_marker) {
    t->second_marker = 0;
    return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeValueQuotedAfter);
  }
  // The complete tag has to fit on its first line, so an open quote at the line's end refuses the
  // block.
  if (AtBlockLineEnd(t)) return FailBlock(t);
  return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeValueQuoted);
}

// Something must separate a quoted value from what follows: in "<b c="d"e>" the "e" refuses the
// tag.
State HtmlFlowCompleteAttributeValueQuotedAfter(Tokenizer* t) {
  i32 c = t->current;
  if (IsSpaceOrTab(c) || c == '/' || c == '>') return Retry(StateName::HtmlFlowCompleteAttributeNameBefore);
  return FailBlock(t);
}

State HtmlFlowCompleteAttributeValueUnquoted(Tokenizer* t) {
  i32 c = t->current;
  if (c < 0 || c == '\t' || c == '\n' || c == ' ' || c == '"' || c == '\'' || c == '/' || c == '<' || c == '=' ||
      c == '>' || c == '`') {
    return Retry(StateName::HtmlFlowCompleteAttributeNameAfter);
  }
  return TakeInBlock(t, StateName::HtmlFlowCompleteAttributeValueUnquoted);
}

State HtmlFlowCompleteEnd(Tokenizer* t) {
  if (t->current != '>') return FailBlock(t);
  return TakeInBlock(t, StateName::HtmlFlowCompleteAfter);
}

State HtmlFlowCompleteAfter(Tokenizer* t) {
  // Only now is this kind certain. The line ending stays unconsumed, since HtmlFlowContinuation
  // needs it to look for a blank line.
  if (AtBlockLineEnd(t)) return BlockCertain(t, StateName::HtmlFlowContinuation, true);
  if (IsSpaceOrTab(t->current)) return TakeInBlock(t, StateName::HtmlFlowCompleteAfter);
  return FailBlock(t);
}

// --- Inside the block, up to its end condition ---

State HtmlFlowContinuation(Tokenizer* t) {
  // Bytes that may begin the kind's closer are tested first; what follows them is judged by the
  // state they lead to, which returns here if the closer is not completed.
  i32 c = t->current;
  u8 kind = t->marker;
  if (kind == kRaw && c == '<') return TakeInBlock(t, StateName::HtmlFlowContinuationRawTagOpen);
  if (kind == kComment && c == '-') return TakeInBlock(t, StateName::HtmlFlowContinuationCommentInside);
  if (kind == kInstruction && c == '?') return TakeInBlock(t, StateName::HtmlFlowContinuationDeclarationInside);
  if (kind == kDeclaration && c == '>') return TakeInBlock(t, StateName::HtmlFlowContinuationClose);
  if (kind == kCdata && c == ']') return TakeInBlock(t, StateName::HtmlFlowContinuationCdataInside);
  if ((kind == kBasic || kind == kComplete) && c == '\n') {
    Exit(t, Name::HtmlFlowData);
    // Only a look ahead: a blank next line ends the block, another line continues it. Either way
    // the line ending must still be current afterwards, as HtmlFlowContinuationStartNonLazy
    // consumes it for real.
    TokenizerCheck(t, Next(StateName::HtmlFlowContinuationAfter), Next(StateName::HtmlFlowContinuationStart));
    return Retry(StateName::HtmlFlowBlankLineBefore);
  }
  if (AtBlockLineEnd(t)) {
    Exit(t, Name::HtmlFlowData);
    return Retry(StateName::HtmlFlowContinuationStart);
  }
  // The bytes up to the next one that this state would not take the same way go in one step.
  Consume(t);
  ConsumeRun(t, kContinuationStops[kind]);
  return Next(StateName::HtmlFlowContinuation);
}

State HtmlFlowBlankLineBefore(Tokenizer* t) {
  EnterConsumeExit(t, Name::LineEnding);
  return Next(StateName::BlankLineStart);
}

State HtmlFlowContinuationRawTagOpen(Tokenizer* t) {
  // The byte is examined again, so in "<</pre>" the second "<" can still open the end tag.
  if (t->current != '/') return Retry(StateName::HtmlFlowContinuation);
  Consume(t);
  t->range_start = t->point.index;
  return Next(StateName::HtmlFlowContinuationRawEndTag);
}

State HtmlFlowContinuationRawEndTag(Tokenizer* t) {
  i32 c = t->current;
  if (c == '>') {
    base::Str name = TagSource(t, t->range_start, t->point.index);
    t->range_start = 0;
    // Any raw name closes, not just the one that opened: "</pre>" ends a block begun by
    // "<script>". A space before ">" is not accepted.
    if (HtmlNameIn(kHtmlRawNames, name)) return TakeInBlock(t, StateName::HtmlFlowContinuationClose);
    return Retry(StateName::HtmlFlowContinuation);
  }
  // Stops at a ninth letter, as no raw name is longer than 8. "</textarea>" passes, with its ">"
  // met at distance 8, while "</textareas>" gives up at the "s".
  if (IsAsciiAlpha(c) && t->point.index - t->range_start < 8)
    return TakeInBlock(t, StateName::HtmlFlowContinuationRawEndTag);
  t->range_start = 0;
  return Retry(StateName::HtmlFlowContinuation);
}

State HtmlFlowContinuationCommentInside(Tokenizer* t) {
  if (t->current == '-') return TakeInBlock(t, StateName::HtmlFlowContinuationDeclarationInside);
  return Retry(StateName::HtmlFlowContinuation);
}

State HtmlFlowContinuationCdataInside(Tokenizer* t) {
  if (t->current == ']') return TakeInBlock(t, StateName::HtmlFlowContinuationDeclarationInside);
  return Retry(StateName::HtmlFlowContinuation);
}

// Further dashes of a comment, and further brackets of CDATA, keep the closer within reach: "--->"
// and "]]]>" both end their block.
State HtmlFlowContinuationDeclarationInside(Tokenizer* t) {
  i32 c = t->current;
  if (c == '>') return TakeInBlock(t, StateName::HtmlFlowContinuationClose);
  if ((c == '-' && t->marker == kComment) || (c == ']' && t->marker == kCdata)) {
    return TakeInBlock(t, StateName::HtmlFlowContinuationDeclarationInside);
  }
  return Retry(StateName::HtmlFlowContinuation);
}

State HtmlFlowContinuationClose(Tokenizer* t) {
  // The rest of the closing line belongs to the block as well, so text after "-->" stays raw.
  if (!AtBlockLineEnd(t)) return TakeInBlock(t, StateName::HtmlFlowContinuationClose);
  Exit(t, Name::HtmlFlowData);
  return Retry(StateName::HtmlFlowContinuationAfter);
}

// --- Between lines ---

State HtmlFlowContinuationStart(Tokenizer* t) {
  // Asks whether the next line may continue the block before its line ending is consumed. A lazy
  // line fails the check and the block ends in front of it.
  TokenizerCheck(t, Next(StateName::HtmlFlowContinuationStartNonLazy), Next(StateName::HtmlFlowContinuationAfter));
  return Retry(StateName::NonLazyContinuationStart);
}

State HtmlFlowContinuationStartNonLazy(Tokenizer* t) {
  EnterConsumeExit(t, Name::LineEnding);
  return Next(StateName::HtmlFlowContinuationBefore);
}

State HtmlFlowContinuationBefore(Tokenizer* t) {
  // An empty line gets no data span, only its line ending. Blank lines inside a comment or a
  // script pass this way without ending the block.
  if (AtBlockLineEnd(t)) return Retry(StateName::HtmlFlowContinuationStart);
  Enter(t, Name::HtmlFlowData);
  return Retry(StateName::HtmlFlowContinuation);
}

// The exit for a successful block, with the data span already closed and the last line ending left
// outside. Resetting interrupt keeps the next block from being judged by TagNameEnd as if it
// interrupted a paragraph.
State HtmlFlowContinuationAfter(Tokenizer* t) {
  Exit(t, Name::HtmlFlow);
  t->marker = 0;
  t->interrupt = 0;
  t->concrete = 0;
  return kOk;
}

}  // namespace markdown
