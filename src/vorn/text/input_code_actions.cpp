// Code actions, hover, diagnostics popover, go-to-definition links and document colours of a
// code editor, and the keyboard handling of its two popup menus (completion and code actions).
// Provider answers are copied into the state and bounded (see lsp_ask.h); edits are applied in
// list order, each against the text as the previous one left it.

#include <algorithm>

#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/lsp_ask.h"
#include "vorn/text/open_url.h"
#include "vorn/text/text_word.h"

namespace vorn {

namespace {

constexpr int kCodeActionFirstRoom = 16;
constexpr int kDefinitionFirstRoom = 8;
constexpr int kColorFirstRoom = 256;
constexpr int kColorLimit = 10000;  // a larger answer is refused: the previous colours stay

// The old arena goes first, and with it the strings a provider placed there. A caller therefore
// stores the returned arena and drops the entries that still point into the old one.
base::Arena* FreshArena(base::Arena* old) {
  if (old) base::ArenaDelete(old);
  return base::ArenaNew();
}

// Appends one provider's answer to the session's list, so the answers of several providers end up
// in one menu in provider order. The items are copied as structs; strings the provider put in the
// session's arena last until InputToggleCodeActions replaces that arena.
void AskProvider(InputState* s, const CodeActionEntry& e, int index, base::Str text) {
  CodeActionSession& c = s->codeActionSession;
  ProviderAnswer<CodeActionItem> a = ProviderAsk<CodeActionItem>(
      kCodeActionFirstRoom, INT32_MAX,
      [&](CodeActionItem* out, int cap) { return e.list(e.context, c.arena, text, s->selection, out, cap); });
  for (int i = 0; i < a.count; i++) {
    // The index leads InputPerformCodeAction back to the provider whose perform callback belongs
    // to the item. With two providers giving two items each, the list carries 0, 0, 1, 1.
    a.items[i].providerIndex = index;
    c.items.Append(a.items[i]);
  }
  std::free(a.items);
}

// A scheme of the Hypertext Transfer Protocol, plain or secure, with "://", ignoring case.
bool IsWebUri(base::Str uri) {
  for (const char* scheme : {"http://", "https://"}) {
    int n = int(std::strlen(scheme));
    if (uri.len >= n && base::StrEqIRest(base::Str(uri.s, n), base::Str(scheme, n))) return true;
  }
  return false;
}

// The keys of an open popup menu: up and down move without wrapping, Enter runs `enter`
// (handled even without a valid selection), Escape runs `escape`; anything else is not handled.
template <class Enter, class Escape>
bool MenuAction(Window* window, int* selected, int count, u64* revision, InputAction action, Enter enter,
                Escape escape) {
  switch (action) {
    case InputAction::MoveUp:
      *selected = std::max(*selected - 1, 0);
      (*revision)++;
      break;
    // The outer max covers an empty list, where count - 1 is -1 and the selection becomes 0. With
    // three items and 2 selected, min(3, 2) keeps it at 2; the revision is raised even so.
    case InputAction::MoveDown:
      *selected = std::max(std::min(*selected + 1, count - 1), 0);
      (*revision)++;
      break;
    // Returns without touching selected or revision again: the edit that Enter starts can release
    // the state those pointers lead into.
    case InputAction::Enter:
      enter();
      return true;
    case InputAction::Escape:
      escape();
      break;
    default:
      return false;
  }
  AppInvalidate(window);
  return true;
}

}  // namespace

CodeActionSession::~CodeActionSession() {
  if (arena) base::ArenaDelete(arena);
}

HoverDefinition::~HoverDefinition() {
  if (arena) base::ArenaDelete(arena);
}

// A view that borrows the item array of the session, not a copy. Toggling, presenting and
// dismissing change that array and raise the revision, so a view taken before them must not be
// read afterwards.
CodeActionMenuState CodeActionMenuState::Of(const InputState* s) {
  CodeActionMenuState m;
  if (!s) return m;
  const CodeActionSession& c = s->codeActionSession;
  m = CodeActionMenuState{c.open, c.items.els, c.items.len, c.selected, c.revision};
  return m;
}

HoverPopoverState HoverPopoverState::Of(const InputState* s) {
  HoverPopoverState h;
  if (!s) return h;
  h.range = s->hoverPopover.range;
  h.text = s->hoverPopover.text;
  // There is no separate open flag: presenting an empty text is what closes the popover.
  h.open = h.text.s && h.text.len > 0;
  return h;
}

// --- Installing ---

void InputAddCodeActionProvider(InputState* s, decltype(CodeActionProvider::list) list, void* context,
                                decltype(CodeActionProvider::perform) perform) {
  if (!s || !list) return;
  // A primary action set without this function becomes entry 0, so that it is still asked once the
  // list is in use. This has to run before the primary is filled in below; the other way round,
  // the first provider added would be listed twice.
  if (s->codeActionProviders.len == 0 && s->primaryCodeAction.list) {
    s->codeActionProviders.Append(CodeActionEntry{s->primaryCodeAction.list, s->primaryCodeAction.context, nullptr});
  }
  // The primary entry carries no perform callback. It is asked only while the provider list is
  // empty.
  if (!s->primaryCodeAction.list) s->primaryCodeAction = CodeActionEntry{list, context, nullptr};
  s->codeActionProviders.Append(CodeActionEntry{list, context, perform});
}

void CodeActionProvider::Install(const CodeActionProvider& p, InputState* s) {
  InputAddCodeActionProvider(s, p.list, p.context, p.perform);
}
void HoverProvider::Install(const HoverProvider& p, InputState* s) {
  if (s) s->hoverProvider = p;
}
void DefinitionProvider::Install(const DefinitionProvider& p, InputState* s) {
  if (s) s->definitionProvider = p;
}
void ShowDocumentHandler::Install(const ShowDocumentHandler& h, InputState* s) {
  if (s) s->showDocument = h;
}
void DocumentColorProvider::Install(const DocumentColorProvider& p, InputState* s) {
  if (!s) return;
  s->colorProvider = p;
  // Makes the next InputUpdateDocumentColors ask the new provider although the text has not
  // changed.
  s->colorsStale = 1;
}
bool ShowDocumentHandler::Show(const ShowDocumentHandler& h, base::Str uri, bool isUrl, Selection target) {
  // False means that no handler is installed or that it declined; InputFollowDefinition then falls
  // back to its own handling.
  return h.show && h.show(h.context, uri, isUrl, target);
}

// --- Code actions ---

void InputToggleCodeActions(InputState* s, App*, Window* window) {
  // Past this check each call asks the providers anew, also while the menu is open; the menu ends
  // up closed only when none of them gives an item.
  if (!s || (s->codeActionProviders.len == 0 && !s->primaryCodeAction.list)) return;
  CodeActionSession& c = s->codeActionSession;
  c.arena = FreshArena(c.arena);
  c.items.Clear();
  base::Str text = InputValue(s);
  // The primary is asked on its own only without a list; otherwise it is already among the entries
  // and would answer twice.
  if (s->codeActionProviders.len == 0) {
    AskProvider(s, s->primaryCodeAction, 0, text);
  } else {
    for (int i = 0; i < s->codeActionProviders.len; i++) AskProvider(s, s->codeActionProviders[i], i, text);
  }
  c.selected = 0;
  c.open = c.items.len > 0;
  c.revision++;
  AppInvalidate(window);
}

// Shows items obtained elsewhere. The session's arena is not involved, so their strings must
// outlive the menu, and the providerIndex they arrive with decides whose perform callback runs. A
// null array leaves the menu closed.
void InputPresentCodeActions(InputState* s, const CodeActionItem* items, int count) {
  if (!s) return;
  CodeActionSession& c = s->codeActionSession;
  c.items.Clear();
  for (int i = 0; items && i < count; i++) c.items.Append(items[i]);
  c.selected = 0;
  c.open = c.items.len > 0;
  c.revision++;
}

// The arena is kept on purpose: InputPerformCodeAction still uses its copy of the item, whose
// strings may lie there, after calling this.
void InputDismissCodeActions(InputState* s) {
  if (!s) return;
  CodeActionSession& c = s->codeActionSession;
  c.open = false;
  c.items.Clear();
  c.selected = 0;
  c.revision++;
}

void InputApplyEdits(InputState* s, App* app, Window* window, const TextEditItem* edits, int count) {
  if (!s || !edits) return;
  // A replacement can run a change handler that releases the state, so the loop checks before each
  // round and does not touch the state once it is gone.
  InputLiveWatch live(s);
  for (int i = 0; i < count && live.Alive(); i++) {
    int len = s->text.len;
    // Clamped against the current length, which earlier edits have changed. In "abcd", removing
    // [0, 1) leaves three bytes, so a following [3, 4) shrinks to [3, 3) and inserts at the end
    // instead of replacing "d".
    int start = std::clamp(edits[i].range.start, 0, len);
    Selection r{start, std::clamp(edits[i].range.end, start, len)};
    // The copy keeps the text readable even if the replacement frees its source. A null text
    // counts as empty and deletes the range.
    base::Str text = base::StrDupTemp(edits[i].text.s ? edits[i].text : base::Str("", 0));
    s->undo.overrideSet = 1;
    s->undo.overrideIntent = EditIntent::Other;
    InputReplaceTextInRange(s, app, window, &r, text);
  }
}

void InputPerformCodeAction(InputState* s, App* app, Window* window) {
  if (!s) return;
  CodeActionSession& c = s->codeActionSession;
  if (!c.open || c.selected < 0 || c.selected >= c.items.len) return;
  // Copied by value, because the dismissal below clears the list it comes from.
  CodeActionItem item = c.items[c.selected];
  // An item without an edit list is itself a single edit made of its range and newText, so n is 1;
  // with three listed edits n is 3 and those two fields are not used.
  int n = item.editCount > 0 && item.edits ? item.editCount : 1;
  auto* edits = static_cast<TextEditItem*>(base::GetTempArena()->Push(u64(n) * sizeof(TextEditItem), 8, true));
  if (!edits) return;
  for (int i = 0; i < n; i++) {
    TextEditItem e = item.editCount > 0 && item.edits ? item.edits[i] : TextEditItem{item.range, item.newText};
    // The texts are duplicated before the menu closes and the callback runs, since the fallback
    // needs them after both.
    edits[i] = TextEditItem{e.range, base::StrDupTemp(e.text.s ? e.text : base::Str("", 0))};
  }
  int index = item.providerIndex;
  // An index outside the list, or an entry without the callback, gives null here and the item's
  // edits are applied directly.
  auto perform = index >= 0 && index < s->codeActionProviders.len ? s->codeActionProviders[index].perform : nullptr;
  void* context = perform ? s->codeActionProviders[index].context : nullptr;
  // Closing comes before the callback, so a menu that the callback opens itself is not dismissed
  // afterwards.
  InputDismissCodeActions(s);
  InputLiveWatch live(s);
  bool performed = perform && perform(context, s, app, window, &item);
  // The edits are the fallback for a callback that is absent or returned false. If the callback
  // released the state, nothing more is done to it.
  if (!performed && live.Alive()) {
    // While this is set InputShowCompletions refuses to open. It is reset only on a live state, as
    // the edits may have released it.
    s->applyingFeatureEdit = 1;
    InputApplyEdits(s, app, window, edits, n);
    if (live.Alive()) s->applyingFeatureEdit = 0;
  }
  AppInvalidate(window);
}

// --- Hover and diagnostics ---

void InputPresentHover(InputState* s, Selection range, base::Str text) {
  if (!s) return;
  s->hoverPopover.range = range;
  // The text is not duplicated, so its bytes have to stay valid as long as the popover shows them.
  s->hoverPopover.text = text;
}

void InputPresentDiagnostic(InputState* s, int index) {
  // With three diagnostics, index 2 is kept while 3 or a negative index becomes -1, which stands
  // for no popover.
  if (s) s->diagnosticPopover = index >= 0 && index < s->diagnosticCount ? index : -1;
}

void InputClearDiagnosticPopover(InputState* s) {
  if (s) s->diagnosticPopover = -1;
}

// --- Definitions ---

void InputClearHoverDefinition(InputState* s) {
  if (!s) return;
  s->hoverDefinition.range = Selection{};
  s->hoverDefinition.links.Clear();
}

void InputHoverDefinition(InputState* s, int offset) {
  if (!s || !s->definitionProvider.definitions) return;
  HoverDefinition& h = s->hoverDefinition;
  // While the pointer stays inside the range of the known links the provider is not asked again.
  // The end is exclusive, as in InputClickDefinition.
  if (h.links.len > 0 && offset >= h.range.start && offset < h.range.end) return;
  h.arena = FreshArena(h.arena);
  const DefinitionProvider p = s->definitionProvider;
  base::Str text = InputValue(s);
  ProviderAnswer<DefinitionLink> a = ProviderAsk<DefinitionLink>(
      kDefinitionFirstRoom, INT32_MAX,
      [&](DefinitionLink* out, int cap) { return p.definitions(p.context, h.arena, text, offset, out, cap); });
  InputClearHoverDefinition(s);
  if (a.count > 0) {
    Selection range = a.items[0].origin;
    // When the first link names no origin, the word at the offset becomes the clickable range: an
    // offset of 5 inside a word at [4, 7) gives [4, 7).
    if (range.start >= range.end) {
      int ws = offset, we = offset;
      range = TextWordRangeAt(text, offset, &ws, &we) ? Selection{ws, we} : Selection{offset, offset};
    }
    // An empty range contains no offset and could never be clicked, so its links are not kept.
    if (range.start < range.end) {
      h.range = range;
      for (int i = 0; i < a.count; i++) h.links.Append(a.items[i]);
    }
  }
  std::free(a.items);
}

bool InputClickDefinition(InputState* s, App* app, Window* window, int offset, bool modifierHeld) {
  if (!s || !modifierHeld || s->hoverDefinition.links.len == 0) return false;
  const HoverDefinition& h = s->hoverDefinition;
  if (offset < h.range.start || offset >= h.range.end) return false;
  // A copy, because the handler called while following the link may clear the list. Further links
  // are ignored here.
  DefinitionLink link = h.links[0];
  InputFollowDefinition(s, app, window, link);
  return true;
}

void InputFollowDefinition(InputState* s, App* app, Window* window, const DefinitionLink& link) {
  if (!s) return;
  base::Str uri = link.uri.s ? link.uri : base::Str("", 0);
  bool isUrl = IsWebUri(uri);
  if (ShowDocumentHandler::Show(s->showDocument, uri, isUrl, link.target)) return;
  if (isUrl) {
    OpenUrl(uri);
  } else if (uri.len == 0) {
    InputMoveTo(s, app, window, link.target.start);
    InputSelectTo(s, app, window, link.target.end);
  }
}

// --- Document colours ---

bool DocumentColorCompare(const DocumentColor& a, const DocumentColor& b) {
  // Ties on the start are ordered by the end: (3, 9), (3, 5), (1, 2) sort to (1, 2), (3, 5), (3,
  // 9).
  return a.start != b.start ? a.start < b.start : a.end < b.end;
}

void InputUpdateDocumentColors(InputState* s) {
  if (!s || !s->colorProvider.colors || !s->colorsStale) return;
  // Cleared before asking, so a mark set during the call survives it. A refused answer is not
  // asked for again until the colours are marked stale anew.
  s->colorsStale = 0;
  const DocumentColorProvider p = s->colorProvider;
  base::Str text = InputValue(s);
  ProviderAnswer<DocumentColor> a = ProviderAsk<DocumentColor>(
      kColorFirstRoom, kColorLimit, [&](DocumentColor* out, int cap) { return p.colors(p.context, text, out, cap); });
  if (!a.refused && a.items) {
    // The stable sort keeps the provider's order among colours with identical ranges.
    std::stable_sort(a.items, a.items + a.count, DocumentColorCompare);
    s->documentColors.Clear();
    for (int i = 0; i < a.count; i++) s->documentColors.Append(a.items[i]);
  }
  std::free(a.items);
}

// --- Popup menus ---

bool InputCompletionAction(InputState* s, App* app, Window* window, InputAction action) {
  if (!s || !s->completionSession.open) return false;
  CompletionSession& c = s->completionSession;
  return MenuAction(
      window, &c.selected, c.items.len, &c.revision, action, [&] { InputAcceptCompletion(s, app, window); },
      [&] { InputDismissCompletion(s); });
}

bool InputCodeActionAction(InputState* s, App* app, Window* window, InputAction action) {
  if (!s || !s->codeActionSession.open) return false;
  CodeActionSession& c = s->codeActionSession;
  return MenuAction(
      window, &c.selected, c.items.len, &c.revision, action, [&] { InputPerformCodeAction(s, app, window); },
      [&] { InputDismissCodeActions(s); });
}

bool InputIsContextMenuOpen(const InputState* s) {
  return s && (s->completionSession.open || s->codeActionSession.open);
}

void InputHideContextMenu(InputState* s) {
  if (!s) return;
  // Testing each menu first avoids raising the revision of one that is already closed.
  if (s->completionSession.open) InputDismissCompletion(s);
  if (s->codeActionSession.open) InputDismissCodeActions(s);
}

bool InputRouteOverlayAction(InputState* s, App* app, Window* window, InputAction action) {
  if (!s) return false;
  const OverlayActionHandler& h = s->overlayActionHandler;
  if (h.fn && InputIsContextMenuOpen(s)) {
    // With both menus open the completion menu counts as the active one, which matches the order
    // of the fallback at the end.
    bool codeActions = s->codeActionSession.open && !s->completionSession.open;
    InputLiveWatch live(s);
    bool took = h.fn(h.context, s, app, window, action, codeActions);
    if (!live.Alive()) return true;  // the handler's edit released the state
    if (took) {
      // A handler that took Enter or Escape has finished with the menu, so it is closed on its
      // behalf; after other keys it stays open.
      if (action == InputAction::Enter || action == InputAction::Escape) InputHideContextMenu(s);
      AppInvalidate(window);
      return true;
    }
  }
  return InputCompletionAction(s, app, window, action) || InputCodeActionAction(s, app, window, action);
}

void InputDismissLspOverlays(InputState* s) {
  if (!s) return;
  // Unlike InputHideContextMenu this dismisses both menus without asking whether they are open, so
  // their revisions rise either way.
  InputDismissCompletion(s);
  InputDismissCodeActions(s);
  InputClearHoverDefinition(s);
  s->hoverPopover = HoverPopover{};
  s->diagnosticPopover = -1;
}

}  // namespace vorn
