#pragma once
// The window effects binding family: dialogs, alert dialogs, sheets and notifications shown by a
// button as native window effects. Its registration and its test probe.

#include "vorn/base/str.h"
#include "vorn/shell/component_registry.h"

namespace vorn::component_shell {

// Dialog, AlertDialog, Sheet, Notification.
bool RegisterWindowEffects(shell::ComponentRegistry* registry, shell::RegistryError* error);

// Test probe: the setter keeps the last function (null removes it); given the combined message
// "%s; effect error reporter also failed: %s" after it was logged, when an effect's content failed
// to render and its on_effect_error callback failed too.
using WindowEffectsReporterFailureProbe = void (*)(base::Str message);
void SetWindowEffectsReporterFailureProbe(WindowEffectsReporterFailureProbe probe);
void ReportWindowEffectsReporterFailure(base::Str message);

}  // namespace vorn::component_shell
