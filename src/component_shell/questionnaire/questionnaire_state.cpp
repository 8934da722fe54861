// The Questionnaire's window-keyed record.

#include "component_shell/questionnaire/questionnaire_state.h"

#include <cstdlib>

#include "component_shell/support/keyed_state.h"
#include "vorn/base/fmt.h"

namespace vorn::component_shell {

questionnaire::Retained::~Retained() {
  if (app && state.Valid()) EntityDrop(app, state);
  std::free(buffer);
}

EntityId QuestionnaireStateFor(Ctx* ctx, base::Str id) {
  base::Str key = base::fmt("shell-questionnaire:%s", id);
  Entity<questionnaire::Retained> record =
      UseKeyedState<questionnaire::Retained>(ctx, key, base::Str("shell-questionnaire"));
  questionnaire::Retained* retained = ctx ? EntityGet(ctx->app, record) : nullptr;
  return retained ? retained->state : kNoEntity;
}

}  // namespace vorn::component_shell
