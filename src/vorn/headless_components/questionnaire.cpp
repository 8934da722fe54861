// The questionnaire's value records: the chained builders (each returns a changed copy and leaves
// its receiver alone), answer lookups and equality, and the schema error messages. Nothing here
// copies string bytes except WithChoices, whose id array lives where its caller says.

#include "vorn/headless_components/questionnaire.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/fmt.h"

namespace vorn {

// Builds, compares and searches the questionnaire's records, with one byte-for-byte string
// comparison behind choice lookups, answer lookups and the equality operators. It is
// case-sensitive and checks lengths first, so two empty strings are equal without their pointers
// being read. Definitions are assembled by chaining calls on values, while answers hold a plain
// array of ids that is free of duplicates when WithChoices made it. Lookups return the first match
// by linear search.
bool QuestionnaireIdsEqual(base::Str a, base::Str b) {
  if (a.len != b.len) return false;
  return a.len <= 0 || std::memcmp(a.s, b.s, size_t(a.len)) == 0;
}

// Text made up only of ASCII whitespace counts as blank, as does empty text. WithFreeform uses
// this to decide whether there is an answer at all.
bool QuestionnaireTextIsBlank(base::Str text) { return base::StrTrimAscii(text).len <= 0; }

// --- Choice and free-text definitions ---

QuestionnaireChoiceDefinition QuestionnaireChoiceDefinition::New(base::Str id, base::Str label) {
  QuestionnaireChoiceDefinition c;
  c.id = id;
  c.label = label;
  return c;
}

// The result has to be used: calling this as a statement on its own changes nothing. The copy
// refers to the caller's text, whose bytes must outlive each definition made from it.
QuestionnaireChoiceDefinition QuestionnaireChoiceDefinition::WithDescription(base::Str text) const {
  QuestionnaireChoiceDefinition c = *this;
  c.description = text;
  return c;
}

QuestionnaireChoiceDefinition QuestionnaireChoiceDefinition::WithDisabled(bool on) const {
  QuestionnaireChoiceDefinition c = *this;
  c.disabled = on;
  return c;
}

QuestionnaireChoiceDefinition QuestionnaireChoiceDefinition::WithDefaultSelected(bool on) const {
  QuestionnaireChoiceDefinition c = *this;
  c.default_selected = on;
  return c;
}

QuestionnaireInputDefinition QuestionnaireInputDefinition::New(InputState* input, base::Str label) {
  QuestionnaireInputDefinition d;
  d.input = input;
  d.label = label;
  return d;
}

QuestionnaireInputDefinition QuestionnaireInputDefinition::WithDisabled(bool on) const {
  QuestionnaireInputDefinition d = *this;
  d.disabled = on;
  return d;
}

// The function, its source and its key are replaced together, so a second call leaves nothing of
// the first behind.
QuestionnaireInputDefinition QuestionnaireInputDefinition::WithResolve(QuestionnaireInputResolve fn, const void* from,
                                                                       u64 at) const {
  QuestionnaireInputDefinition d = *this;
  d.resolve = fn;
  d.source = from;
  d.key = at;
  return d;
}

// --- Item definitions ---

QuestionnaireItemDefinition QuestionnaireItemDefinition::New(base::Str id, base::Str title) {
  QuestionnaireItemDefinition d;
  d.id = id;
  d.title = title;
  return d;
}

QuestionnaireItemDefinition QuestionnaireItemDefinition::WithDescription(base::Str text) const {
  QuestionnaireItemDefinition d = *this;
  d.description = text;
  return d;
}

QuestionnaireItemDefinition QuestionnaireItemDefinition::WithRequired(bool on) const {
  QuestionnaireItemDefinition d = *this;
  d.required = on;
  return d;
}

QuestionnaireItemDefinition QuestionnaireItemDefinition::WithMultiple(bool on) const {
  QuestionnaireItemDefinition d = *this;
  d.multiple = on;
  return d;
}

QuestionnaireItemDefinition QuestionnaireItemDefinition::WithDisabled(bool on) const {
  QuestionnaireItemDefinition d = *this;
  d.disabled = on;
  return d;
}

QuestionnaireItemDefinition QuestionnaireItemDefinition::WithChoices(const QuestionnaireChoiceDefinition* list,
                                                                     int count) const {
  QuestionnaireItemDefinition d = *this;
  // Choices taken over from the receiver are dropped before the arguments are checked. A null
  // list, a count of 0 or a failed reservation therefore gives an item without choices, not one
  // with the old choices.
  d.choices.Clear();
  if (list && count > 0 && d.choices.Reserve(count)) {
    for (int i = 0; i < count; i++) d.choices.Append(list[i]);
  }
  return d;
}

QuestionnaireItemDefinition QuestionnaireItemDefinition::WithChoice(const QuestionnaireChoiceDefinition& choice) const {
  QuestionnaireItemDefinition d = *this;
  // Adds to the choices already there, so WithChoices followed by WithChoice extends the list,
  // while the reverse order loses the single choice. A repeated id is not rejected here.
  d.choices.Append(choice);
  return d;
}

QuestionnaireItemDefinition QuestionnaireItemDefinition::WithInput(const QuestionnaireInputDefinition& field) const {
  QuestionnaireItemDefinition d = *this;
  d.input = field;
  // The flag is set together with the field, so that an item with a default-constructed input can
  // be told from one that was given an input.
  d.has_input = true;
  return d;
}

QuestionnaireItemDefinition QuestionnaireItemDefinition::WithValidator(QuestionnaireValidator fn) const {
  QuestionnaireItemDefinition d = *this;
  d.validator = fn;
  return d;
}

// --- Answers ---

bool QuestionnaireAnswer::HasChoice(base::Str id) const {
  for (int i = 0; i < choice_count; i++) {
    if (QuestionnaireIdsEqual(choices[i], id)) return true;
  }
  return false;
}

QuestionnaireAnswer QuestionnaireAnswer::WithChoices(base::Arena* arena, const base::Str* ids, int count) const {
  // Starts from an empty answer instead of a copy, so only the free text carries over and the
  // receiver's ids are replaced, not merged. The early returns below give an answer with no
  // choices.
  QuestionnaireAnswer a;
  a.freeform = freeform;
  if (!ids || count <= 0) return a;
  // Without an arena the array comes from malloc, so whoever releases it has to use free.
  auto* out = static_cast<base::Str*>(arena ? arena->Alloc(int(sizeof(base::Str)) * count)
                                            : std::malloc(sizeof(base::Str) * size_t(count)));
  if (!out) return a;
  a.choices = out;
  for (int i = 0; i < count; i++) {
    // HasChoice looks only at the slots filled so far, so the uninitialised rest is never read.
    // For ids a, b, a the third is skipped, giving choice_count 2 with one slot left over. The
    // first occurrence fixes the order.
    if (!a.HasChoice(ids[i])) out[a.choice_count++] = ids[i];
  }
  return a;
}

QuestionnaireAnswer QuestionnaireAnswer::WithFreeform(base::Str text) const {
  QuestionnaireAnswer a = *this;
  // Blank text is stored as an empty string, so an answer of two spaces equals one without free
  // text. Other text is kept untrimmed: " yes " keeps both its spaces.
  a.freeform = QuestionnaireTextIsBlank(text) ? base::Str() : text;
  return a;
}

// Order counts: the choices a, b and b, a make unequal answers even though the same ids are
// chosen.
bool operator==(const QuestionnaireAnswer& a, const QuestionnaireAnswer& b) {
  if (a.choice_count != b.choice_count || !QuestionnaireIdsEqual(a.freeform, b.freeform)) return false;
  for (int i = 0; i < a.choice_count; i++) {
    if (!QuestionnaireIdsEqual(a.choices[i], b.choices[i])) return false;
  }
  return true;
}

// Null means the item has no entry, which differs from an entry whose answer is empty. The pointer
// leads into the entries and is valid only as long as they are.
const QuestionnaireAnswer* QuestionnaireAnswers::Get(base::Str item_id) const {
  for (int i = 0; i < count; i++) {
    if (QuestionnaireIdsEqual(entries[i].item_id, item_id)) return &entries[i].answer;
  }
  return nullptr;
}

const QuestionnaireAnswer* QuestionnaireSubmission::Answer(base::Str item_id) const {
  for (int i = 0; i < count; i++) {
    if (QuestionnaireIdsEqual(entries[i].item_id, item_id)) return &entries[i].answer;
  }
  return nullptr;
}

// --- Errors ---

bool operator==(const QuestionnaireValidationError& a, const QuestionnaireValidationError& b) {
  if (a.kind != b.kind) return false;
  // A message distinguishes errors only when the kind is Custom; for other kinds it is ignored.
  return a.kind != QuestionnaireValidationErrorKind::Custom || QuestionnaireIdsEqual(a.message, b.message);
}

// Both ids are compared whatever the kind, so an id that a kind's message does not use still has
// to match.
bool operator==(const QuestionnaireSchemaError& a, const QuestionnaireSchemaError& b) {
  return a.kind == b.kind && QuestionnaireIdsEqual(a.item_id, b.item_id) &&
         QuestionnaireIdsEqual(a.choice_id, b.choice_id);
}

// Messages about a choice name the choice before its item, so the arguments are not in the same
// order throughout: choice red in item colour gives "duplicate choice `red` in item `colour`". A
// kind without a case gives an empty string.
base::Str QuestionnaireSchemaErrorMessageTemp(const QuestionnaireSchemaError& e) {
  switch (e.kind) {
    case QuestionnaireSchemaErrorKind::DuplicateItem:
      return base::fmt("duplicate questionnaire item `%s`", e.item_id);
    case QuestionnaireSchemaErrorKind::DuplicateChoice:
      return base::fmt("duplicate choice `%s` in item `%s`", e.choice_id, e.item_id);
    case QuestionnaireSchemaErrorKind::MultipleDefaults:
      return base::fmt("single-choice item `%s` has more than one default answer", e.item_id);
    case QuestionnaireSchemaErrorKind::UnknownItem:
      return base::fmt("unknown questionnaire item `%s`", e.item_id);
    case QuestionnaireSchemaErrorKind::UnknownChoice:
      return base::fmt("unknown choice `%s` in item `%s`", e.choice_id, e.item_id);
    case QuestionnaireSchemaErrorKind::AnswerMismatch:
      return base::fmt("answer does not match item `%s`", e.item_id);
    default:
      return base::Str();
  }
}

}  // namespace vorn
