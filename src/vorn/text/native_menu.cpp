// The context-menu model of a text input: the menu's rows with labels in its own arena, the
// capabilities that decide which rows are enabled, the default rows, performing a chosen row,
// and going to the definition at the caret.

#include "vorn/text/native_menu.h"

#include "vorn/text/input_state.h"

namespace vorn {

// Builds a menu as a list of rows and later carries out the chosen one. Capabilities are read from
// the input once, may be adjusted through the copying setters, and decide which default rows are
// disabled. Performing a row goes back to the live input state, either through the editing action
// or, for a definition row, through the definition provider.
NativeMenu::NativeMenu() : arena(base::ArenaNew()) {}

NativeMenu::~NativeMenu() {
  if (arena) base::ArenaDelete(arena);
}

NativeMenu& NativeMenu::MenuWithDisabled(base::Str label, bool disabled, InputAction action) {
  NativeMenuItem item;
  base::Str text = label.s && label.len > 0 ? label : base::Str("", 0);
  // The copy lets the caller's label go away after this call. Without an arena the label is
  // borrowed and must outlive the menu.
  item.label = arena ? base::StrDup(arena, text) : label;
  if (arena && !item.label.s) item.label = base::Str("", 0);
  item.disabled = disabled;
  item.action = action;
  items.Append(item);
  return *this;
}

NativeMenu& NativeMenu::Definition(base::Str label, bool disabled) {
  int before = items.len;
  MenuWithDisabled(label, disabled, InputAction::None);
  // The flag is set only if a row was really added; otherwise Last() would be an earlier row,
  // which would turn into a definition row.
  if (items.len > before) items.Last().isDefinition = 1;
  return *this;
}

NativeMenu& NativeMenu::Separator() {
  // Only an item may precede a separator, so a caller can ask for one after a group that turned
  // out empty.
  if (items.len == 0 || items.Last().kind != 1) return *this;
  NativeMenuItem sep;
  sep.kind = 0;
  sep.label = base::Str("", 0);
  items.Append(sep);
  return *this;
}

InputContextMenuCapabilities InputContextMenuCapabilities::Of(const InputState* s) {
  InputContextMenuCapabilities c;
  if (!s) {
    // Without a state the other flags stay 0, so the default menu has no code editor rows and Cut,
    // Copy and Paste are disabled.
    c.disabled = 1;
    return c;
  }
  c.disabled = s->disabled;
  c.readonly = s->readOnly;
  c.codeEditor = s->mode == InputCodeEditor;
  c.selection = s->selection.start != s->selection.end;
  // Either kind of masking counts, and it disables both Cut and Copy in the default menu.
  c.masked = s->masked || s->mask.kind != 0;
  c.goToDefinition = s->definitionProvider.definitions != nullptr;
  // Any one source is enough: the primary action, an added provider, or items already in the
  // session.
  c.codeActions = s->primaryCodeAction.list || s->codeActionProviders.len > 0 || s->codeActionSession.items.len > 0;
  return c;
}

// Each setter returns a changed copy and leaves the original alone, so calls can be chained on the
// result of Of.
#define VORN_CAPABILITY_SETTER(Name, field)                                        \
  InputContextMenuCapabilities InputContextMenuCapabilities::Name(bool on) const { \
    InputContextMenuCapabilities c = *this;                                        \
    c.field = on;                                                                  \
    return c;                                                                      \
  }
VORN_CAPABILITY_SETTER(Disabled, disabled)
VORN_CAPABILITY_SETTER(Readonly, readonly)
VORN_CAPABILITY_SETTER(CodeEditor, codeEditor)
VORN_CAPABILITY_SETTER(Selection, selection)
VORN_CAPABILITY_SETTER(Masked, masked)
VORN_CAPABILITY_SETTER(GoToDefinition, goToDefinition)
VORN_CAPABILITY_SETTER(CodeActions, codeActions)
#undef VORN_CAPABILITY_SETTER

void InputDefaultNativeMenu(InputContextMenuCapabilities c, NativeMenu* menu) {
  if (!menu) return;
  // Rows that change text need this. A read-only, unmasked input with a selection gets Copy
  // enabled but Cut and Paste disabled.
  bool editable = !c.disabled && !c.readonly;
  if (c.codeEditor) {
    menu->Definition("Go to Definition", c.disabled || !c.goToDefinition);
    menu->MenuWithDisabled("Show Code Actions", !(editable && c.codeActions), InputAction::ToggleCodeActions);
    menu->Separator();
  }
  menu->MenuWithDisabled("Cut", !(editable && c.selection && !c.masked), InputAction::Cut);
  menu->MenuWithDisabled("Copy", !c.selection || c.masked, InputAction::Copy);
  menu->MenuWithDisabled("Paste", !editable, InputAction::Paste);
  menu->Separator();
  menu->MenuWithDisabled("Select All", false, InputAction::SelectAll);
}

bool InputPerformNativeMenuItem(InputState* s, App* app, Window* window, const NativeMenuItem& item) {
  if (!s || item.kind != 1 || item.disabled) return false;
  // Must come before InputPerform, since a definition row carries InputAction::None.
  if (item.isDefinition) {
    // Checked again because the provider may have been replaced since the menu was built. True
    // below means the lookup ran, not that a link was found.
    if (!s->definitionProvider.definitions) return false;
    InputGoToDefinition(s, app, window);
    return true;
  }
  return InputPerform(s, app, window, item.action, false, false);
}

void InputGoToDefinition(InputState* s, App* app, Window* window) {
  if (!s || !s->definitionProvider.definitions) return;
  // The caret is the moving end: a selection of 4 to 9 made backwards has it at 4, otherwise at 9.
  int caret = s->selectionReversed ? s->selection.start : s->selection.end;
  DefinitionLink link;
  base::Str text = InputValue(s);
  const DefinitionProvider& p = s->definitionProvider;
  // Room for one link is enough, as just the first is followed; a provider reporting 3 is not
  // asked again. Its strings may lie in the temporary arena, so the link is used right away and
  // not kept here.
  int n = p.definitions(p.context, base::GetTempArena(), text.len > 0 ? text : base::Str(), caret, &link, 1);
  if (n >= 1) InputFollowDefinition(s, app, window, link);
}

}  // namespace vorn
