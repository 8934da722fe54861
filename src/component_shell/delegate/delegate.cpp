// The delegate families' test probes, the runtime a picker's host keeps and the checks a picker
// makes before it renders: the families' own
// descriptors, construct, record and materialize functions are in list.cpp, combobox.cpp and
// select.cpp.

#include "component_shell/delegate/delegate.h"

#include "component_shell/delegate/pickers.h"
#include "component_shell/support/catalogue.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn::component_shell {

namespace {

// Joins three small services of the delegate families. The setters and Report functions at the end
// share the probe slots declared here. HostRuntime pairs a runtime pointer with its control block
// so that a host can test the pointer before using it, and StartPicker gathers what a picker needs
// before it renders.
catalogue::Probe<ListRowProbe> gListRowProbe;
catalogue::Probe<ComboboxEventProbe> gComboboxEventProbe;
catalogue::Probe<SelectProbe> gSelectProbe;

}  // namespace

HostRuntime::~HostRuntime() { ControlRelease(control); }

void HostRuntime::Set(ShellRuntime* next) {
  // Retains before releasing: when next is the runtime already held, releasing first could drop
  // the last reference to the very block about to be kept.
  RuntimeControl* kept = next ? ControlRetain(next->control) : nullptr;
  ControlRelease(control);
  control = kept;
  runtime = next;
}

ShellRuntime* HostRuntime::Live() const {
  // The held reference keeps the control block readable after the runtime has gone; the runtime
  // pointer itself is only compared here, not followed.
  return runtime && control && control->runtime == runtime ? runtime : nullptr;
}

bool StartPicker(shell::MaterializeRequest* request, const char* name,
                 const shell::ComponentArgument* const (&callbacks)[3], PickerStart* out) {
  shell::ComponentChild* children = nullptr;
  i32 child_count = 0;
  if (!request->TakeTypedChildren(&children, &child_count)) return false;
  if (child_count > 0) return request->Fail(base::fmt("%s does not accept children", name));
  // Slot i of out answers argument i. The whole set is resolved first, then a single 0 in it fails
  // the request.
  for (int i = 0; i < 3; i++) out->callbacks[i] = request->ResolveCallback(*callbacks[i]);
  for (u64 callback : out->callbacks)
    if (callback == 0) return request->Fail(base::Str("component argument is not a callback"));
  // Allocated before TakeStyle, so a failed allocation returns with the style still untaken.
  out->style = base::ArenaNew<shell::DeferredStyle>(request->ctx ? request->ctx->arena : nullptr);
  if (!out->style) return false;
  *out->style = request->TakeStyle();
  return true;
}

void RunDeferredStyle(void* user, El* element) {
  auto* style = static_cast<shell::DeferredStyle*>(user);
  if (style->fn) style->fn(element, style->data);
}

void SetListRowProbe(ListRowProbe probe) { gListRowProbe.Set(probe); }
void SetComboboxEventProbe(ComboboxEventProbe probe) { gComboboxEventProbe.Set(probe); }
void SetSelectProbe(SelectProbe probe) { gSelectProbe.Set(probe); }
void ReportListRow(base::Str row_key) { gListRowProbe.Report(row_key); }
void ReportComboboxEvent(bool confirm, const base::Str* values, i32 count) {
  gComboboxEventProbe.Report(confirm, values, count);
}
void ReportSelect(base::Str value) { gSelectProbe.Report(value); }

}  // namespace vorn::component_shell
