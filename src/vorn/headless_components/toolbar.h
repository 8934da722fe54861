#pragma once
// Toolbars and the accessible parts of tables. A toolbar is one focus target in the window's tab
// order: its arrow keys (Left and Right, swapped under right to left, or Up and Down when
// vertical) move focus among the focusable elements inside it, wrapping around past whatever
// lies outside. Table parts are plain elements with their accessibility roles and indexes.
//
//   Toolbar::New ── Child ... ── IntoEl ── state entity (focus handle once) ── key and press listeners
//   key down ── ToolbarState::OnKeyDown ── ToolbarMoveFocus over the window's focus order

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct El;
struct Window;

// Window-keyed per toolbar id.
struct ToolbarState {
  int focus_handle = 0;  // allocated once
  bool disabled = false;
  u8 axis = 0;  // 1 vertical, 0 horizontal

  static void OnKeyDown(ToolbarState* s, Ctx* ctx, const KeyEvent* e);
  static void OnMouseDown(ToolbarState* s, Ctx* ctx, const void* e);
};

struct Toolbar {
  Ctx* ctx = nullptr;
  base::Str id{};
  bool disabled = false;
  u8 axis = 0;
  El* el = nullptr;

  static Toolbar* New(Ctx* ctx, base::Str id);
  Toolbar* Disabled(bool b);
  Toolbar* Axis(u8 a);
  Toolbar* Child(El* child);  // a null child is ignored
  El* IntoEl();
};

struct ToolbarGroup {
  Ctx* ctx = nullptr;
  base::Str label{};
  El* el = nullptr;

  static ToolbarGroup* New(Ctx* ctx, base::Str id);
  ToolbarGroup* Label(base::Str text);
  ToolbarGroup* Child(El* child);
  El* IntoEl();
};

// Moves focus to the next (or previous) focusable element inside the toolbar whose focus handle
// is given; true when focus moved.
bool ToolbarMoveFocus(Window* w, int toolbar_handle, bool forward);

// --- Table parts ---

struct Table {
  // Counts below 0 are left out, as is an empty label.
  static El* New(Ctx* ctx, base::Str id, int row_count, int column_count, base::Str label);
};
struct TableHeader {
  static El* New(Ctx* ctx, base::Str id);
};
struct TableBody {
  static El* New(Ctx* ctx, base::Str id);
};
struct TableRow {
  static El* New(Ctx* ctx, base::Str id, int row_index);
};
struct TableHead {
  static El* New(Ctx* ctx, base::Str id, int column_index);
};
struct TableCell {
  static El* New(Ctx* ctx, base::Str id, int column_index);
};
struct TableCaption {
  static El* New(Ctx* ctx, base::Str id);
};

}  // namespace vorn
