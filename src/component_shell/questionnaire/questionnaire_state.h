#pragma once
// The window-keyed record of one Questionnaire id: the kit questionnaire state it built and the
// fingerprint of the question set it was built from, so that the family rebuilds the kit state
// only when the questions change, and other code can find the state by the Questionnaire's id.
//
//   QuestionnaireStateFor(ctx, id) ── "shell-questionnaire:%s" ── UseKeyedState<Retained> ── state

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn::component_shell {

namespace questionnaire {

struct Retained {
  App* app = nullptr;
  EntityId state = kNoEntity;  // the kit questionnaire state entity; kNoEntity until one is made
  u64 fingerprint = 0;
  bool valid = false;
  char* buffer = nullptr;  // owned (malloc), len bytes
  i32 len = 0;

  Retained() = default;
  Retained(const Retained&) = delete;
  Retained& operator=(const Retained&) = delete;
  // Drops the kit state it made and frees the buffer.
  ~Retained();
};

}  // namespace questionnaire

// The kit questionnaire state recorded for the Questionnaire id in the context's window; kNoEntity
// when there is none yet or the record cannot be had.
EntityId QuestionnaireStateFor(Ctx* ctx, base::Str id);

}  // namespace vorn::component_shell
