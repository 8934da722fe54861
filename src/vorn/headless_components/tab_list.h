#pragma once
// Tab lists with roving focus: only one tab of a list is a tab stop, and the arrow keys (Left and
// Right, swapped under right to left, or Up and Down for a vertical list), Home and End move focus
// among its enabled tabs, wrapping around. The frame prepares every tab list once its element ids
// are known: it collects the list's tabs (nested tab lists keep theirs), picks the tab stop and
// attaches the key listener to the list's window-keyed navigation record.
//
//   Tabs::New ── the window's tab-list flag ── frame: TabsPrepareFocus ── CollectTabCandidates
//   key down in the list ── TabListNavigation::OnKeyDown ── focus moves, tab stop follows

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/headless_components/control_styles.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"

namespace vorn {

struct El;
struct Window;

struct TabCandidate {
  u32 focus_id = 0;
  bool disabled = false;
};

// The window-keyed navigation record of one tab-list element.
struct TabListNavigation {
  base::Vec<TabCandidate> candidates;  // in navigation order, rebuilt every frame
  u32 focused = 0;                     // focus id of the list's tab stop, 0 for none
  bool vertical = false;

  static void OnKeyDown(TabListNavigation* nav, Ctx* ctx, const KeyEvent* e);
};

// What collecting one list's tabs remembers among its enabled tabs: the one holding the
// window's focus, the first selected and the first (the last ones when reversed).
struct TabCandidatePicks {
  El* focused = nullptr;
  El* selected = nullptr;
  El* first = nullptr;
};

struct Tabs {
  // Role TabList, orientation vertical for axis 1 else horizontal.
  static El* New(Ctx* ctx, base::Str id, u8 axis);
};

struct Tab {
  static El* New(Ctx* ctx, base::Str id, bool disabled, Listener on_click, bool selected, base::Str label,
                 int position_in_set, int size_of_set, const TabStyles* styles, const StateStyle* base);
};

// Prepares every tab list of the tree; nothing unless a tab list was built in this frame.
void TabsPrepareFocus(Window* w, El* root);
void CollectTabCandidates(Window* w, El* list, TabListNavigation* nav, TabCandidatePicks* out, bool reversed);

}  // namespace vorn
