#pragma once
// The window-keyed record of one Questionnaire id: the kit questionnaire state it built, the
// fingerprint of the question set it was built from and the schema failure of that set, so that
// the family rebuilds the kit state only when the questions change, and other code can find the
// state by the Questionnaire's id. The record also keeps the handles of the retained input states
// the kit state points into, so that a render finding one of them released drops the kit state
// before anything reads through its pointer.
//
//   QuestionnaireStateFor(ctx, id) ── "shell-questionnaire:%s" ── UseKeyedState<Retained> ── state

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/questionnaire_state.h"
#include "vorn/runtime/app.h"

namespace vorn::component_shell {

namespace questionnaire {

struct Retained {
  App* app = nullptr;
  Entity<QuestionnaireState> state;  // invalid until a valid schema was built
  u64 fingerprint = 0;
  bool built = false;     // a build, successful or not, happened for the fingerprint
  char* error = nullptr;  // owned (malloc), NUL-terminated: the schema failure of the last build
  i32 error_len = 0;      // 0: no error
  u64* inputs = nullptr;  // owned (malloc): the input state handles the kit state points into
  i32 input_count = 0;

  Retained() = default;
  Retained(const Retained&) = delete;
  Retained& operator=(const Retained&) = delete;
  // Drops the kit state it made and frees its texts.
  ~Retained();

  // Drops the kit state and forgets the build, so that the next render builds again.
  void Reset();
};

}  // namespace questionnaire

// The kit questionnaire state recorded for the Questionnaire id in the context's window; an
// invalid entity when there is none or the record cannot be had.
Entity<QuestionnaireState> QuestionnaireStateFor(Ctx* ctx, base::Str id);

}  // namespace vorn::component_shell
