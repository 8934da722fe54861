// Task-list checks: "[ ]", "[x]" or "[X]" at the very start of the text of a list item's first
// paragraph, followed by a space, a tab or a line ending. The whitespace after the closing bracket
// is only looked at and stays text; a failed check leaves its bytes to the text.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

State GfmTaskListItemCheckStart(Tokenizer* t) {
  if (!Options(t).gfm_task_list_item || !t->first_paragraph_of_item || t->previous != -1 || t->current != '[')
    return kNok;
  Enter(t, Name::GfmTaskListItemCheck);
  EnterConsumeExit(t, Name::GfmTaskListItemMarker);
  return Next(StateName::GfmTaskListItemCheckInside);
}

State GfmTaskListItemCheckInside(Tokenizer* t) {
  i32 c = t->current;
  if (IsSpaceOrTab(c) || c == '\n') {
    EnterConsumeExit(t, Name::GfmTaskListItemValueUnchecked);
    return Next(StateName::GfmTaskListItemCheckClose);
  }
  if (c == 'x' || c == 'X') {
    EnterConsumeExit(t, Name::GfmTaskListItemValueChecked);
    return Next(StateName::GfmTaskListItemCheckClose);
  }
  return kNok;
}

State GfmTaskListItemCheckClose(Tokenizer* t) {
  if (t->current != ']') return kNok;
  EnterConsumeExit(t, Name::GfmTaskListItemMarker);
  Exit(t, Name::GfmTaskListItemCheck);
  return Next(StateName::GfmTaskListItemCheckAfter);
}

// Whitespace must follow, and something must follow the whitespace: a check alone on the last
// line is no check.
State GfmTaskListItemCheckAfter(Tokenizer* t) {
  if (t->current == '\n') return kOk;
  if (!IsSpaceOrTab(t->current)) return kNok;
  TokenizerCheck(t, kOk, kNok);
  TokenizerAttempt(t, Next(StateName::GfmTaskListItemCheckAfterSpaceOrTab), kNok);
  return Retry(SpaceOrTab(t));
}

State GfmTaskListItemCheckAfterSpaceOrTab(Tokenizer* t) { return t->current < 0 ? kNok : kOk; }

}  // namespace markdown
