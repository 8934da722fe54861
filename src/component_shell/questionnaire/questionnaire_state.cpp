// The Questionnaire's window-keyed record.

#include "component_shell/questionnaire/questionnaire_state.h"

#include <cstdlib>

#include "component_shell/support/keyed_state.h"
#include "vorn/base/fmt.h"

namespace vorn::component_shell {

// Destruction goes through the same path as a rebuild, so a field added to the record needs its
// release in Reset alone.
questionnaire::Retained::~Retained() { Reset(); }

// Every freed pointer is nulled and every count zeroed, so a second call does nothing further. The
// app pointer is kept.
void questionnaire::Retained::Reset() {
  // The handle may outlive its entity, so it is dropped only while it still resolves.
  if (app && state.Valid() && EntityGet(app, state)) EntityDrop(app, state.id);
  state = Entity<QuestionnaireState>{};
  std::free(error);
  error = nullptr;
  error_len = 0;
  std::free(inputs);
  inputs = nullptr;
  input_count = 0;
  built = false;
  fingerprint = 0;
}

Entity<QuestionnaireState> QuestionnaireStateFor(Ctx* ctx, base::Str id) {
  base::Str key = base::fmt("shell-questionnaire:%s", id);
  Entity<questionnaire::Retained> record =
      UseKeyedState<questionnaire::Retained>(ctx, key, base::Str("shell-questionnaire"));
  questionnaire::Retained* retained = ctx ? EntityGet(ctx->app, record) : nullptr;
  // A record that has built nothing yields an invalid entity, as does a stale handle.
  return retained && EntityGet(ctx->app, retained->state) ? retained->state : Entity<QuestionnaireState>{};
}

}  // namespace vorn::component_shell
