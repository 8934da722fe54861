#pragma once
// The window effects binding family: dialogs, alert dialogs, sheets and notifications shown by a
// button as native window effects. Its registration and its test probe.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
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

namespace vorn::component_shell::window_effects {

enum Surface : u8 { SurfaceDialog = 0, SurfaceAlertDialog = 1, SurfaceSheet = 2, SurfaceNotification = 3 };

// Dialog, AlertDialog, Sheet or Notification(id, label, on_effect_error), as the script gave them.
struct Payload {
  base::Str id, label;
  shell::ComponentArgument on_effect_error;
};

// One method call of a trigger.
struct Op {
  enum Kind : u8 {
    Title = 0,
    Body = 1,  // description or message
    Placement = 2,
    Type = 3,
    Autohide = 4,
    ShowCancel = 5,
    OnOk = 6,
    OnCancel = 7,
    OnClose = 8,
    OnClick = 9
  };
  u8 kind = Title;
  base::Str text;
  u8 placement = 2;  // a SheetPlacement; right
  u8 type = 0;       // a NotificationType
  bool flag = false;
  shell::ComponentArgument callback;
};

}  // namespace vorn::component_shell::window_effects
