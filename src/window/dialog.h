#pragma once
// The file manager's own dialog widgets: one standard modal dialog built each frame from a plain
// description, buttons in three colour schemes, labelled inputs and a compact search field. Every
// dialog, prompt and tool panel of the program is built from these, so look, element ids, button
// order and Enter/Escape behaviour are the same everywhere.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct Ctx;
struct El;
struct InputState;
struct Rgba;
struct Theme;
}  // namespace vorn

struct AppView;

// Colour scheme of a button.
enum AppButtonKind : u8 {
  AppButtonDefault = 0,
  AppButtonPrimary = 1,
  AppButtonDanger = 2,
};

// One modal dialog; read only during AppDialogEl.
struct AppDialogSpec {
  base::Str id;  // element ids are "dialog-<id>" and "dialog-<id>-close|extra|cancel|ok"
  bool open = false;
  base::Str title;
  base::Str message;
  vorn::El* body = nullptr;
  base::Str okLabel;      // empty: "OK"
  base::Str cancelLabel;  // empty: "Cancel"
  AppButtonKind okKind = AppButtonPrimary;
  bool okDisabled = false;
  vorn::Listener onOk;
  vorn::Listener onCancel;
  bool enterOk = true;
  base::Str extraLabel;  // empty: no extra button
  vorn::Listener onExtra;
  float width = 0;   // 0 or less: 420
  float height = 0;  // 0 or less: follows the content
  vorn::El* footer = nullptr;
  bool showClose = false;
};

vorn::Rgba AppFocusBorder(const vorn::Theme& theme);
vorn::El* AppButtonEl(vorn::Ctx* ctx, base::Str id, base::Str label, AppButtonKind kind, vorn::Listener onClick,
                      base::Str hint, bool disabled);
vorn::El* AppInputFrameEl(vorn::Ctx* ctx, bool focused, vorn::El* child);
vorn::El* AppInputEl(vorn::Ctx* ctx, base::Str id, vorn::InputState* state, base::Str label, bool password);
vorn::El* AppSearchFieldEl(vorn::Ctx* ctx, base::Str id, vorn::InputState* state);
vorn::El* AppDialogEl(AppView* view, vorn::Ctx* ctx, const AppDialogSpec& spec);
