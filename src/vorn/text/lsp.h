#pragma once
// In-process language features of a code editor: provider records that the owner of an editor
// state installs (one by one or gathered in an `Lsp` bundle), and the per-state sessions that
// hold their copied answers: completion with inline (ghost) completion, semantic tokens, code
// actions, hover, definition links and document colours. Every provider is a function and a
// context word, called synchronously on the main thread; a null function means absent. A
// provider that fills an array returns how many entries it has: more than the room given means
// "ask again with that much room" (asked once more; a second overflow is cut to the room).
//
//   view builds the editor ── InputLspUpdate ── colours / semantic tokens (when stale)
//   edit pipeline ── stale flags, InputScheduleInlineCompletion ── view ── InputUpdateInlineCompletion

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_highlight.h"
#include "vorn/text/rope.h"

namespace vorn {

struct App;
struct El;
struct Ctx;
struct InputState;
struct TextSpan;
struct Window;

// --- Records shared by the providers ---

struct TextEditItem {
  Selection range;
  base::Str text;
};

struct ByteRange {
  int start = 0;
  int end = 0;
};

// --- Completion ---

struct CompletionItem {
  base::Str label;          // shown; inserted when insertText is empty
  base::Str detail;         // shown after the label
  base::Str insertText;     // replaces the typed word when accepted
  base::Str documentation;  // filled by `resolve` on first need
  bool deprecated = false;
  bool documentationRequested = false;
  const TextEditItem* edits = nullptr;  // additional edits applied with the main one
  int editCount = 0;                    // negative: invalid
  int highlightLen = 0;
  bool hasHighlightLen = false;
};

enum class CompletionTriggerKind : u8 { Invoked = 1, Typing = 2 };

struct CompletionTrigger {
  CompletionTriggerKind kind = CompletionTriggerKind::Invoked;
  base::Str word;  // for typing: the word before the caret
};

struct CompletionProvider {
  void* context = nullptr;
  int (*complete)(void* context, base::Str text, int caret, base::Str query, const CompletionTrigger* trigger,
                  CompletionItem* out, int capacity) = nullptr;
  base::Str (*inlineComplete)(void* context, base::Arena* arena, base::Str text, int offset) = nullptr;
  // 1 opens a session even without a word, 0 refreshes only after a word, else closes it.
  int (*trigger)(void* context, base::Str text, int caret, base::Str typed) = nullptr;
  base::Str (*resolve)(void* context, base::Arena* arena, const CompletionItem* item) = nullptr;
  f32 inlineDelayMs = 300;  // negative counts as 0

  static void Install(const CompletionProvider& provider, InputState* state, struct CompletionMenuOptions options);
};

struct CompletionMenuOptions {
  f32 width = 320;  // points; negative counts as 0
};

struct CompletionHighlighter {
  void* context = nullptr;
  int (*fn)(void* context, base::Str query, const CompletionItem* item, ByteRange* out, int capacity) = nullptr;
};

struct CompletionSession {
  bool open = false;
  int wordStart = -1;
  int caret = 0;
  int selected = 0;
  base::Str query;  // heap
  base::Vec<CompletionItem> items;
  u64 revision = 0;
  base::Arena* documentationArena = nullptr;  // created on first resolve

  CompletionSession() = default;
  CompletionSession(const CompletionSession&) = delete;
  CompletionSession& operator=(const CompletionSession&) = delete;
  ~CompletionSession();
};

struct InlineCompletion {
  base::Str text;  // in `arena`
  int requestOffset = -1;
  int ghostLine = 0;  // set by the view
  int ghostRows = 0;  // set by the view: rows reserved for a multi-line ghost text
  f64 dueTime = 0;    // kit clock seconds
  bool idle = true;   // nothing scheduled
  base::Arena* arena = nullptr;

  InlineCompletion() = default;
  InlineCompletion(const InlineCompletion&) = delete;
  InlineCompletion& operator=(const InlineCompletion&) = delete;
  ~InlineCompletion();
};

// What the completion menu reads, by value.
struct CompletionMenuState {
  bool open = false;
  int wordStart = -1;
  base::Str query;
  const CompletionItem* items = nullptr;
  int count = 0;
  int selected = 0;
  u64 revision = 0;

  static CompletionMenuState Of(const InputState* state);
};

// --- Semantic tokens ---

struct SemanticToken {
  int deltaLine = 0;
  int deltaStart = 0;
  int length = 0;
  int tokenType = 0;
  int tokenModifiers = 0;  // not read
};

struct SemanticSpan {
  int line = 0;
  int start = 0;  // byte column
  int length = 0;
  base::Str type;  // borrowed from the legend
};

struct SemanticRange {
  int start = 0;
  int end = 0;
  base::Str type;
};

struct DocumentRangeSemanticTokensProvider {
  void* context = nullptr;
  const base::Str* legend = nullptr;
  int legendCount = 0;  // negative counts as 0
  int (*tokens)(void* context, base::Str text, Selection range, SemanticToken* out, int capacity) = nullptr;

  static void Install(const DocumentRangeSemanticTokensProvider& provider, InputState* state);
};

// --- Code actions, hover, definitions, colours ---

struct CodeActionItem {
  base::Str title;
  int providerIndex = 0;  // set by the editor
  Selection range;        // of the single edit
  base::Str newText;
  const TextEditItem* edits = nullptr;  // when editCount > 0 these replace the single edit
  int editCount = 0;
};

struct CodeActionProvider {
  void* context = nullptr;
  void* extra = nullptr;  // the provider's own, not read by the editor
  int (*list)(void* context, base::Arena* arena, base::Str text, Selection selection, CodeActionItem* out,
              int capacity) = nullptr;
  // True when it carried the action out itself.
  bool (*perform)(void* context, InputState* state, App* app, Window* window, const CodeActionItem* item) = nullptr;

  static void Install(const CodeActionProvider& provider, InputState* state);
};

struct CodeActionEntry {
  decltype(CodeActionProvider::list) list = nullptr;
  void* context = nullptr;
  decltype(CodeActionProvider::perform) perform = nullptr;
};

struct CodeActionSession {
  bool open = false;
  int selected = 0;
  base::Vec<CodeActionItem> items;
  u64 revision = 0;
  base::Arena* arena = nullptr;  // handed to the providers; replaced on every request

  CodeActionSession() = default;
  CodeActionSession(const CodeActionSession&) = delete;
  CodeActionSession& operator=(const CodeActionSession&) = delete;
  ~CodeActionSession();
};

struct CodeActionMenuState {
  bool open = false;
  const CodeActionItem* items = nullptr;
  int count = 0;
  int selected = 0;
  u64 revision = 0;

  static CodeActionMenuState Of(const InputState* state);
};

// Asked by the view for the text under a resting pointer; the answer lives in the arena and
// the range it covers goes to `range`.
struct HoverProvider {
  void* context = nullptr;
  base::Str (*hover)(void* context, base::Arena* arena, base::Str text, int offset, Selection* range) = nullptr;

  static void Install(const HoverProvider& provider, InputState* state);
};

struct HoverPopover {
  Selection range;
  base::Str text;  // by reference; open while not empty
};

struct HoverPopoverState {
  Selection range;
  base::Str text;
  bool open = false;

  static HoverPopoverState Of(const InputState* state);
};

struct DefinitionLink {
  Selection origin;  // in this text; empty: the word at the offset
  base::Str uri;     // empty: a target in this text
  Selection target;
};

struct DefinitionProvider {
  void* context = nullptr;
  int (*definitions)(void* context, base::Arena* arena, base::Str text, int offset, DefinitionLink* out,
                     int capacity) = nullptr;

  static void Install(const DefinitionProvider& provider, InputState* state);
};

struct HoverDefinition {
  Selection range;  // the underlined link range
  base::Vec<DefinitionLink> links;
  base::Arena* arena = nullptr;  // handed to the provider; replaced on every lookup

  HoverDefinition() = default;
  HoverDefinition(const HoverDefinition&) = delete;
  HoverDefinition& operator=(const HoverDefinition&) = delete;
  ~HoverDefinition();
};

struct DocumentColor {
  int start = 0;
  int end = 0;
  Rgba color;
};

struct DocumentColorProvider {
  void* context = nullptr;
  int (*colors)(void* context, base::Str text, DocumentColor* out, int capacity) = nullptr;

  static void Install(const DocumentColorProvider& provider, InputState* state);
};

struct ShowDocumentHandler {
  void* context = nullptr;
  bool (*show)(void* context, base::Str uri, bool isUrl, Selection target) = nullptr;

  static void Install(const ShowDocumentHandler& handler, InputState* state);
  static bool Show(const ShowDocumentHandler& handler, base::Str uri, bool isUrl, Selection target);
};

// The styled editor's first chance at the popup actions; true when it took the action.
struct OverlayActionHandler {
  bool (*fn)(void* context, InputState* state, App* app, Window* window, InputAction action,
             bool codeActionMenu) = nullptr;
  void* context = nullptr;
};

// --- The bundle ---

struct Lsp {
  InputState* state = nullptr;
  CompletionProvider completion;
  base::Vec<CodeActionProvider> codeActions;
  HoverProvider hover;
  DefinitionProvider definition;
  DocumentColorProvider colors;
  DocumentRangeSemanticTokensProvider semanticTokens;
  ShowDocumentHandler showDocuments;
  CompletionMenuOptions completionMenu;
  CompletionHighlighter completionHighlighter;

  Lsp& Completion(const CompletionProvider& p);
  Lsp& AddCodeAction(const CodeActionProvider& p);
  Lsp& Hover(const HoverProvider& p);
  Lsp& Definition(const DefinitionProvider& p);
  Lsp& DocumentColors(const DocumentColorProvider& p);
  Lsp& SemanticTokens(const DocumentRangeSemanticTokensProvider& p);
  Lsp& ShowDocuments(const ShowDocumentHandler& h);
  Lsp& CompletionMenu(CompletionMenuOptions options);
  Lsp& WithCompletionHighlighter(CompletionHighlighter h, Window* window = nullptr);
  void SetCompletionHighlighter(CompletionHighlighter h, Window* window = nullptr);
  CompletionHighlighter GetCompletionHighlighter() const { return completionHighlighter; }

  static void Install(Lsp* bundle, InputState* state);
  static void Update(Lsp* bundle);
  static void Reset(Lsp* bundle);
  // Both range queries return how many entries there are and copy at most `capacity` of them.
  static int SemanticTokensForRange(const Lsp* bundle, Selection range, HighlightStyleResolver resolver, TextSpan* out,
                                    int capacity);
  static int DocumentColorsForRange(const Lsp* bundle, Selection range, DocumentColor* out, int capacity);
};

void InputLspUpdate(InputState* state);
void InputLspReset(InputState* state);

// --- Completion (input_completion.cpp) ---

base::Str InputCompletionQuery(const InputState* state, int* wordStart);
void InputRequestCompletion(InputState* state, App* app, Window* window, bool force, CompletionTriggerKind kind);
void InputShowCompletions(InputState* state, App* app, Window* window);
void InputPresentCompletionItems(InputState* state, int wordStart, base::Str query, const CompletionItem* items,
                                 int count);
void InputAcceptCompletion(InputState* state, App* app, Window* window);
void InputInsertCompletion(InputState* state, App* app, Window* window, const CompletionItem* item, Selection range);
void InsertCompletionEdits(InputState* state, App* app, Window* window, const CompletionItem* item, Selection range,
                           base::Str text, bool closeSession);
base::Str InputCompletionDocumentation(InputState* state);
void InputDismissCompletion(InputState* state);

// --- Inline completion (input_completion.cpp) ---

void InputScheduleInlineCompletion(InputState* state);
bool InputUpdateInlineCompletion(InputState* state, bool cancel);
bool InputAcceptInlineCompletion(InputState* state, App* app, Window* window);
void InputClearInlineCompletion(InputState* state);
bool InputHasInlineCompletion(const InputState* state);
// Rows of a multi-line ghost text shown above the scroll position (0 when none).
int InlineCompletionRowsAbove(const InputState* state);

// --- Label highlighters (completion_highlight.cpp) ---

int HighlightPrefix(void* context, base::Str query, const CompletionItem* item, ByteRange* out, int capacity);
int HighlightContains(void* context, base::Str query, const CompletionItem* item, ByteRange* out, int capacity);
int HighlightCharacters(void* context, base::Str query, const CompletionItem* item, ByteRange* out, int capacity);
bool CharsEqIgnoreCase(u32 a, u32 b);
int RetainHighlightRanges(base::Str label, const ByteRange* ranges, int count, ByteRange* out, int capacity);

// --- Semantic tokens (semantic_tokens.cpp) ---

void InputUpdateSemanticTokens(InputState* state);
int SemanticTokensDecode(const SemanticToken* tokens, int count, const base::Str* legend, int legendCount,
                         SemanticSpan* out, int capacity);
int SemanticTokensForRange(const SemanticSpan* spans, int count, base::Str text, Selection range, SemanticRange* out,
                           int capacity);

// --- Code actions, hover, definitions, colours (input_code_actions.cpp) ---

void InputAddCodeActionProvider(InputState* state, decltype(CodeActionProvider::list) list, void* context,
                                decltype(CodeActionProvider::perform) perform);
void InputToggleCodeActions(InputState* state, App* app, Window* window);
void InputPresentCodeActions(InputState* state, const CodeActionItem* items, int count);
void InputPerformCodeAction(InputState* state, App* app, Window* window);
void InputApplyEdits(InputState* state, App* app, Window* window, const TextEditItem* edits, int count);
void InputDismissCodeActions(InputState* state);
void InputPresentHover(InputState* state, Selection range, base::Str text);
void InputPresentDiagnostic(InputState* state, int index);
void InputClearDiagnosticPopover(InputState* state);
void InputHoverDefinition(InputState* state, int offset);
void InputClearHoverDefinition(InputState* state);
bool InputClickDefinition(InputState* state, App* app, Window* window, int offset, bool modifierHeld);
void InputFollowDefinition(InputState* state, App* app, Window* window, const DefinitionLink& link);
void InputUpdateDocumentColors(InputState* state);
bool DocumentColorCompare(const DocumentColor& a, const DocumentColor& b);

// --- Popups (input_code_actions.cpp) ---

bool InputCompletionAction(InputState* state, App* app, Window* window, InputAction action);
bool InputCodeActionAction(InputState* state, App* app, Window* window, InputAction action);
bool InputRouteOverlayAction(InputState* state, App* app, Window* window, InputAction action);
bool InputIsContextMenuOpen(const InputState* state);
void InputHideContextMenu(InputState* state);
void InputDismissLspOverlays(InputState* state);

}  // namespace vorn
