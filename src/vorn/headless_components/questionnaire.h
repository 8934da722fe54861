#pragma once
// The plain records of a questionnaire: how a caller describes its items, choices and free-text
// fields before the questionnaire exists (chained builders that return modified copies), the
// answers and submissions the questionnaire state hands back, and the two error records with the
// English messages of schema errors. Builders never copy string bytes: every base::Str here is a
// view whose bytes belong to the caller (or, for the state's own copies, to the state's arena).
// An item definition owns a heap vector of its choices; copying the definition copies the vector.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace vorn {

struct InputState;

// --- Definitions ---

struct QuestionnaireChoiceDefinition {
  base::Str id;     // unique within its item
  base::Str label;  // the text shown
  base::Str description;
  bool disabled = false;          // never selectable, never counts in an answer
  bool default_selected = false;  // selected on creation and on reset

  static QuestionnaireChoiceDefinition New(base::Str id, base::Str label);
  QuestionnaireChoiceDefinition WithDescription(base::Str text) const;
  QuestionnaireChoiceDefinition WithDisabled(bool on) const;
  QuestionnaireChoiceDefinition WithDefaultSelected(bool on) const;
};

// Finds a field its owner may release while the questionnaire lives: null once it is gone.
using QuestionnaireInputResolve = InputState* (*)(const void* source, u64 key);

struct QuestionnaireInputDefinition {
  InputState* input = nullptr;  // the caller's, alive as long as the questionnaire state (without resolve)
  base::Str label;              // the field's accessible label
  bool disabled = false;
  // When set, the field is looked up on every use instead of through `input`, so that a field
  // released between two builds reads as no field rather than as freed memory.
  QuestionnaireInputResolve resolve = nullptr;
  const void* source = nullptr;  // the resolver's, alive as long as the questionnaire state
  u64 key = 0;

  static QuestionnaireInputDefinition New(InputState* input, base::Str label);
  QuestionnaireInputDefinition WithDisabled(bool on) const;
  QuestionnaireInputDefinition WithResolve(QuestionnaireInputResolve fn, const void* from, u64 at) const;
  // The field now: the resolver's answer when there is one, else `input`.
  InputState* Field() const { return resolve ? resolve(source, key) : input; }
};

struct QuestionnaireValidationContext;
// True when the answer is acceptable; on false it may write the message to show.
using QuestionnaireValidator = bool (*)(const QuestionnaireValidationContext* context, base::Str* message);

struct QuestionnaireItemDefinition {
  base::Str id;  // unique within the questionnaire
  base::Str title;
  base::Str description;
  bool required = false;  // can't be skipped
  bool multiple = false;  // any number of choices; else at most one choice or one free text
  bool disabled = false;  // hidden: out of navigation, counting, validation and answers
  base::Vec<QuestionnaireChoiceDefinition> choices;
  QuestionnaireInputDefinition input;  // meaningful only with has_input
  bool has_input = false;
  QuestionnaireValidator validator = nullptr;

  static QuestionnaireItemDefinition New(base::Str id, base::Str title);
  QuestionnaireItemDefinition WithDescription(base::Str text) const;
  QuestionnaireItemDefinition WithRequired(bool on) const;
  QuestionnaireItemDefinition WithMultiple(bool on) const;
  QuestionnaireItemDefinition WithDisabled(bool on) const;
  // Exactly these choices, in this order; earlier ones are dropped.
  QuestionnaireItemDefinition WithChoices(const QuestionnaireChoiceDefinition* choices, int count) const;
  QuestionnaireItemDefinition WithChoice(const QuestionnaireChoiceDefinition& choice) const;
  QuestionnaireItemDefinition WithInput(const QuestionnaireInputDefinition& input) const;
  QuestionnaireItemDefinition WithValidator(QuestionnaireValidator fn) const;
};

// --- Answers ---

struct QuestionnaireAnswer {
  base::Str* choices = nullptr;  // ids of the selected choices
  int choice_count = 0;
  base::Str freeform;  // empty when there is none

  bool HasChoice(base::Str id) const;
  // The ids with repeats removed (first occurrence kept, in order), in the arena (heap when null);
  // the free text is kept. A count of 0 or less gives an empty list and allocates nothing.
  QuestionnaireAnswer WithChoices(base::Arena* arena, const base::Str* ids, int count) const;
  // The text as given when it holds a non-blank character, else an empty free text.
  QuestionnaireAnswer WithFreeform(base::Str text) const;
};

// Same choice count, byte-equal free texts and the choice ids equal pairwise in order.
bool operator==(const QuestionnaireAnswer& a, const QuestionnaireAnswer& b);
inline bool operator!=(const QuestionnaireAnswer& a, const QuestionnaireAnswer& b) { return !(a == b); }

struct QuestionnaireAnswerEntry {
  base::Str item_id;
  QuestionnaireAnswer answer;
};

struct QuestionnaireAnswers {
  QuestionnaireAnswerEntry* entries = nullptr;
  int count = 0;

  const QuestionnaireAnswer* Get(base::Str item_id) const;
};

enum class QuestionnaireAnswerStatus : u8 { Unanswered = 0, Answered = 1, Skipped = 2 };

struct QuestionnaireSubmissionEntry {
  base::Str item_id;
  QuestionnaireAnswerStatus status = QuestionnaireAnswerStatus::Unanswered;
  QuestionnaireAnswer answer;
};

struct QuestionnaireSubmission {
  QuestionnaireSubmissionEntry* entries = nullptr;
  int count = 0;

  const QuestionnaireAnswer* Answer(base::Str item_id) const;
};

struct QuestionnaireValidationContext {
  base::Str item_id;
  QuestionnaireAnswer answer;    // the item's effective answer
  QuestionnaireAnswers answers;  // of every visible item
};

// --- Errors ---

enum class QuestionnaireValidationErrorKind : u8 { Required = 0, Optional = 1, Custom = 2 };

struct QuestionnaireValidationError {
  QuestionnaireValidationErrorKind kind = QuestionnaireValidationErrorKind::Required;
  base::Str message;  // meaningful only for Custom
};

// Equal kinds, and for Custom byte-equal messages.
bool operator==(const QuestionnaireValidationError& a, const QuestionnaireValidationError& b);
inline bool operator!=(const QuestionnaireValidationError& a, const QuestionnaireValidationError& b) {
  return !(a == b);
}

enum class QuestionnaireSchemaErrorKind : u8 {
  None = 0,
  DuplicateItem = 1,
  DuplicateChoice = 2,
  MultipleDefaults = 3,
  UnknownItem = 4,
  UnknownChoice = 5,
  AnswerMismatch = 6,
};

struct QuestionnaireSchemaError {
  QuestionnaireSchemaErrorKind kind = QuestionnaireSchemaErrorKind::None;
  base::Str item_id;    // empty for None
  base::Str choice_id;  // for the two choice kinds only
};

bool operator==(const QuestionnaireSchemaError& a, const QuestionnaireSchemaError& b);
inline bool operator!=(const QuestionnaireSchemaError& a, const QuestionnaireSchemaError& b) { return !(a == b); }

// The English message of a schema error in the temp arena; the null string for None and for a
// kind outside the table.
base::Str QuestionnaireSchemaErrorMessageTemp(const QuestionnaireSchemaError& error);

// Ids, texts and messages compare byte for byte.
bool QuestionnaireIdsEqual(base::Str a, base::Str b);

// Blank: nothing but space, tab, line feed, form feed and carriage return (the empty text too).
bool QuestionnaireTextIsBlank(base::Str text);

}  // namespace vorn
