// The delegate families' test probes and the runtime a picker's host keeps: the families' own
// descriptors, construct, record and materialize functions are in list.cpp, combobox.cpp and
// select.cpp.

#include "component_shell/delegate/delegate.h"

#include "component_shell/delegate/pickers.h"
#include "component_shell/support/catalogue.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn::component_shell {

namespace {

catalogue::Probe<ListRowProbe> gListRowProbe;
catalogue::Probe<ComboboxEventProbe> gComboboxEventProbe;
catalogue::Probe<SelectProbe> gSelectProbe;

}  // namespace

HostRuntime::~HostRuntime() { ControlRelease(control); }

void HostRuntime::Set(ShellRuntime* next) {
  RuntimeControl* kept = next ? ControlRetain(next->control) : nullptr;
  ControlRelease(control);
  control = kept;
  runtime = next;
}

ShellRuntime* HostRuntime::Live() const {
  return runtime && control && control->runtime == runtime ? runtime : nullptr;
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
