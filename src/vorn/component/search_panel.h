#pragma once
// The find and replace bar a code editor shows above its text while the editor's search is open.
// The search itself (query, case flag, matches, current match, replacement, replace mode) is the
// editing model's, on the target editor state; the bar owns only its two small fields, mirrors
// the model into them and turns typing, its buttons, Enter, Tab, Escape and the replace actions
// into model calls.
//
//   SearchPanel::New ── IntoEl(parent) ── state (window-keyed, "search-panel") ── sync from the
//       target's search when it was reopened ── replace possible? ── first row: query field with
//       the case button, replace-mode, prev, next, "n/m", close ── second row (replace mode):
//       replacement field, Replace, Replace All ── replace actions on the parent
//
// The state holds a plain pointer to the target; a target destroyed while the state lives is let
// go of at once (an input drop hook), so a focused bar over a closed editor calls nothing.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

struct SearchPanelState {
  InputState query;
  InputState replacement;
  InputState* target = nullptr;  // not owned; null once the target is destroyed
  bool listenersInstalled = false;
  bool synced = false;
  u64 lastSyncedGeneration = 0;
  Bounds queryBounds;

  SearchPanelState();
  ~SearchPanelState();
  SearchPanelState(const SearchPanelState&) = delete;
  SearchPanelState& operator=(const SearchPanelState&) = delete;

  static void OnQueryEvent(SearchPanelState* s, Ctx* ctx, const InputEvent* e);
  static void OnReplacementEvent(SearchPanelState* s, Ctx* ctx, const InputEvent* e);
  static void OnToggleCase(SearchPanelState* s, Ctx* ctx, const ClickEvent* e);
  static void OnToggleReplace(SearchPanelState* s, Ctx* ctx, const ClickEvent* e);
  static void OnPrev(SearchPanelState* s, Ctx* ctx, const ClickEvent* e);
  static void OnNext(SearchPanelState* s, Ctx* ctx, const ClickEvent* e);
  static void OnClose(SearchPanelState* s, Ctx* ctx, const ClickEvent* e);
  static void OnReplaceOne(SearchPanelState* s, Ctx* ctx, const ClickEvent* e);
  static void OnReplaceAll(SearchPanelState* s, Ctx* ctx, const ClickEvent* e);
  // vorn::input::ReplaceNext and vorn::input::ReplaceAll, bound on the parent.
  static void OnReplaceAction(SearchPanelState* s, Ctx* ctx, const ActionEvent* e);
  // vorn::input::Search and vorn::input::Replace pressed inside the bar: find selects the query
  // again, replace switches replace mode on where it is possible.
  static void OnFindAction(SearchPanelState* s, Ctx* ctx, const ActionEvent* e);
  static void OnKey(SearchPanelState* s, Ctx* ctx, const KeyEvent* e);
};

// Whether replace mode can be on for the target: it exists, allows replacing and is neither
// disabled nor read-only.
bool SearchPanelReplacePossible(const InputState* target);

struct SearchPanel {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  InputState* target = nullptr;

  static SearchPanel* New(Ctx* ctx, base::Str id, InputState* target);
  // The bar, or an empty plain element while the target's search is closed or the state cannot
  // be had. The replace actions are bound on `parent` (the bar itself when null).
  El* IntoEl(El* parent);
};

}  // namespace vorn::component
