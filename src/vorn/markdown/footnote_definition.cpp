// Footnote definitions: a container like a list item, opened by "[^label]:" and kept open by later
// lines indented by four columns or blank. The label (1 to 999 bytes, no whitespace, brackets only
// escaped) is recorded, normalised, in the tokenizer's footnote definitions, which decide later
// whether a bracketed "^" label in text is a footnote call.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

constexpr i32 kFootnoteLabelLimit = 1000;

State FootnoteLabelNok(Tokenizer* t) {
  t->count_a = 0;
  return kNok;
}

// The label string's bytes, normalised, joins the definitions of this tokenizer.
void RecordIdentifier(Tokenizer* t) {
  static const Name kString[] = {Name::GfmFootnoteDefinitionLabelString};
  i32 exit = SkipToBack(t->events, t->events.len - 1, kString, 1);
  i32 enter = exit > 0 ? SkipToBack(t->events, exit - 1, kString, 1) : -1;
  if (enter < 0) return;
  i32 from = t->events[enter].point.index, to = t->events[exit].point.index;
  base::Str label(t->parse_state->bytes + from, to - from);
  base::Str id = IdentifierKey(t->parse_state->scratch, label);
  if (id.s) t->footnote_definitions.Append(id);
}

}  // namespace

State GfmFootnoteDefinitionStart(Tokenizer* t) {
  if (!Options(t).gfm_footnote_definition) return kNok;
  // Tried at every line: one that starts with neither the label nor its indent fails at once.
  if (CannotStart(StateName::GfmFootnoteDefinitionStart, t->current)) return kNok;
  Enter(t, Name::GfmFootnoteDefinition);
  if (!IsSpaceOrTab(t->current)) return Retry(StateName::GfmFootnoteDefinitionLabelBefore);
  TokenizerAttempt(t, Next(StateName::GfmFootnoteDefinitionLabelBefore), kNok);
  return Retry(LeadingIndent(t, 1));
}

State GfmFootnoteDefinitionLabelBefore(Tokenizer* t) {
  if (t->current != '[') return kNok;
  Enter(t, Name::GfmFootnoteDefinitionPrefix);
  Enter(t, Name::GfmFootnoteDefinitionLabel);
  EnterConsumeExit(t, Name::GfmFootnoteDefinitionLabelMarker);
  return Next(StateName::GfmFootnoteDefinitionLabelAtMarker);
}

State GfmFootnoteDefinitionLabelAtMarker(Tokenizer* t) {
  if (t->current != '^') return kNok;
  EnterConsumeExit(t, Name::GfmFootnoteDefinitionMarker);
  Enter(t, Name::GfmFootnoteDefinitionLabelString);
  EnterLink(t, Name::Data, ContentKind::String);
  return Next(StateName::GfmFootnoteDefinitionLabelInside);
}

State GfmFootnoteDefinitionLabelInside(Tokenizer* t) {
  i32 c = t->current;
  if (t->count_a >= kFootnoteLabelLimit || c < 0 || c == '\t' || c == '\n' || c == ' ' || c == '[')
    return FootnoteLabelNok(t);
  if (c == ']') {
    if (t->count_a == 0) return FootnoteLabelNok(t);
    t->count_a = 0;
    Exit(t, Name::Data);
    Exit(t, Name::GfmFootnoteDefinitionLabelString);
    EnterConsumeExit(t, Name::GfmFootnoteDefinitionLabelMarker);
    Exit(t, Name::GfmFootnoteDefinitionLabel);
    return Next(StateName::GfmFootnoteDefinitionLabelAfter);
  }
  Consume(t);
  t->count_a++;
  return Next(c == '\\' ? StateName::GfmFootnoteDefinitionLabelEscape : StateName::GfmFootnoteDefinitionLabelInside);
}

State GfmFootnoteDefinitionLabelEscape(Tokenizer* t) {
  i32 c = t->current;
  if (c != '[' && c != '\\' && c != ']') return Retry(StateName::GfmFootnoteDefinitionLabelInside);
  t->count_a++;
  Consume(t);
  return Next(StateName::GfmFootnoteDefinitionLabelInside);
}

// All whitespace after the colon belongs to the prefix: the first line's content is never
// indented code.
State GfmFootnoteDefinitionLabelAfter(Tokenizer* t) {
  if (t->current != ':') return kNok;
  RecordIdentifier(t);
  EnterConsumeExit(t, Name::DefinitionMarker);
  TokenizerAttempt(t, Next(StateName::GfmFootnoteDefinitionWhitespaceAfter), kNok);
  return Next(SpaceOrTabMinMax(t, 0, kNoBound));
}

State GfmFootnoteDefinitionWhitespaceAfter(Tokenizer* t) {
  Exit(t, Name::GfmFootnoteDefinitionPrefix);
  return kOk;
}

// --- Later lines ---

State GfmFootnoteDefinitionContStart(Tokenizer* t) {
  TokenizerCheck(t, Next(StateName::GfmFootnoteDefinitionContBlank), Next(StateName::GfmFootnoteDefinitionContFilled));
  return Retry(StateName::BlankLineStart);
}

State GfmFootnoteDefinitionContBlank(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return kOk;
  return Retry(SpaceOrTabMinMax(t, 0, 4));
}

State GfmFootnoteDefinitionContFilled(Tokenizer* t) {
  if (!IsSpaceOrTab(t->current)) return kNok;
  return Retry(SpaceOrTabMinMax(t, 4, 4));
}

}  // namespace markdown
