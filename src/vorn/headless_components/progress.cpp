// The unstyled progress element: its id, role, range and clamped value. Only the determinate
// form reports a value, so assistive technology announces an indeterminate bar as busy.

#include "vorn/headless_components/progress.h"

#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"

namespace vorn {

float ProgressClampValue(float value) { return value > 0 ? (value < 100 ? value : 100) : 0; }

El* Progress::New(Ctx* ctx, base::Str id, float value, bool indeterminate, base::Str label) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  el->Id(id.len > 0 ? id : base::Str("progress"))->Role(RoleProgressIndicator);
  el->AriaMinNumericValue(0)->AriaMaxNumericValue(100);
  if (!indeterminate) el->AriaNumericValue(ProgressClampValue(value));
  if (label.len > 0) el->AriaLabel(label);
  return el;
}

El* ProgressTrack::New(Ctx* ctx) { return Div(ctx ? ctx->arena : nullptr); }
El* ProgressIndicator::New(Ctx* ctx) { return Div(ctx ? ctx->arena : nullptr); }

}  // namespace vorn
