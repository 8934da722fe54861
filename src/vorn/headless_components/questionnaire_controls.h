#pragma once
// A questionnaire's choices as focusable controls and its keyboard as questionnaire operations.
// A choice control is a checkbox in a multiple-choice item and a radio in a single-choice one; its
// click chooses the choice and Enter on it confirms the item. QuestionnaireHandleKeyDown is the key
// handler of the element that holds the whole questionnaire (key context "Questionnaire").
//
// A control's listeners carry the item index and the choice index as the high and low 32-bit
// halves of their argument, so an item of any number of choices names each one exactly.

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/questionnaire_state.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct QuestionnaireChoiceControl {
  bool is_radio = false;  // single-choice item: a radio; else a checkbox
  El* el = nullptr;       // in the frame arena

  // False when the entity is dead, the questionnaire has no items, the item or choice is unknown,
  // or the item has no choices; else true with *out filled.
  static bool New(Ctx* ctx, Entity<QuestionnaireState> questionnaire, base::Str item, base::Str choice,
                  base::Str element_id, QuestionnaireChoiceControl* out);
};

// The listener argument of a choice control.
constexpr u64 QuestionnaireChoiceArg(int item_index, int choice_index) {
  return u64(u32(item_index)) << 32 | u64(u32(choice_index));
}

// The click listener of a choice control: chooses the choice its argument names.
void ChoiceChange(QuestionnaireState* s, Ctx* ctx, const void* event, u64 arg);
// The capture-phase key listener of a choice control: a plain Enter on a selected choice confirms
// the current item and is handled when that moved or submitted.
void ChoiceConfirmKey(QuestionnaireState* s, Ctx* ctx, const KeyEvent* event, u64 arg);

// Runs the questionnaire's keys; a handled key has its propagate flag cleared.
void QuestionnaireHandleKeyDown(Entity<QuestionnaireState> questionnaire, KeyEvent* event, Ctx* ctx);

// Whether the focused answer of the current item holds something: its free text when its field
// has focus, else whether its focused choice is selected.
bool FocusedAnswerIsFilled(const QuestionnaireState* s, const Window* window);

}  // namespace vorn
