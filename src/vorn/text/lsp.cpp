// The language-feature bundle: the builder that gathers providers, its installation on an
// editor state (which replaces every provider, absent ones included), the refresh the view
// runs each time it builds the editor (document colours and semantic tokens, when stale), the
// reset, and the bundle's range queries for painting.

#include <cstdlib>

#include "vorn/elements/el_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

// Collects providers by value in a bundle and copies them onto an editor state in one step. The
// chained setters write to the bundle alone, so a provider changed after Install reaches the
// editor at the next Install; the completion highlighter is the exception and is passed on at
// once. Install also records the state, which Update, Reset and the two range queries then work
// through.
Lsp& Lsp::Completion(const CompletionProvider& p) {
  completion = p;
  return *this;
}
Lsp& Lsp::AddCodeAction(const CodeActionProvider& p) {
  // An entry without a list function counts as absent and is dropped here, so Install's loop needs
  // no check of its own.
  if (p.list) codeActions.Append(p);
  return *this;
}
Lsp& Lsp::Hover(const HoverProvider& p) {
  hover = p;
  return *this;
}
Lsp& Lsp::Definition(const DefinitionProvider& p) {
  definition = p;
  return *this;
}
Lsp& Lsp::DocumentColors(const DocumentColorProvider& p) {
  colors = p;
  return *this;
}
Lsp& Lsp::SemanticTokens(const DocumentRangeSemanticTokensProvider& p) {
  semanticTokens = p;
  return *this;
}
Lsp& Lsp::ShowDocuments(const ShowDocumentHandler& h) {
  showDocuments = h;
  return *this;
}
Lsp& Lsp::CompletionMenu(CompletionMenuOptions options) {
  completionMenu = options;
  return *this;
}
Lsp& Lsp::WithCompletionHighlighter(CompletionHighlighter h, Window* window) {
  SetCompletionHighlighter(h, window);
  return *this;
}
void Lsp::SetCompletionHighlighter(CompletionHighlighter h, Window* window) {
  completionHighlighter = h;
  // Before Install there is no state to write to; the highlighter waits in the bundle and Install
  // copies it over.
  if (!state) return;
  state->completionHighlighter = h;
  AppInvalidate(window);
}

void Lsp::Install(Lsp* b, InputState* s) {
  if (!b || !s) return;
  // A borrowed pointer: the state has to outlive any later call made through this bundle.
  b->state = s;
  // Code actions are a list, not a single slot, so the earlier ones are cleared before the loop
  // below installs the bundle's own.
  s->codeActionProviders.Clear();
  s->primaryCodeAction = CodeActionEntry{};
  CompletionProvider::Install(b->completion, s, b->completionMenu);
  s->completionHighlighter = b->completionHighlighter;
  HoverProvider::Install(b->hover, s);
  DefinitionProvider::Install(b->definition, s);
  DocumentColorProvider::Install(b->colors, s);
  DocumentRangeSemanticTokensProvider::Install(b->semanticTokens, s);
  ShowDocumentHandler::Install(b->showDocuments, s);
  // Answers held now came from the previous providers; the stale flags make the next update ask
  // the new ones.
  s->colorsStale = 1;
  s->semanticStale = 1;
  for (const CodeActionProvider& p : b->codeActions) CodeActionProvider::Install(p, s);
}

void InputLspUpdate(InputState* s) {
  InputUpdateDocumentColors(s);
  InputUpdateSemanticTokens(s);
}

void Lsp::Update(Lsp* b) {
  if (b) InputLspUpdate(b->state);
}

// Drops the answers but leaves the providers installed, so the next update fills colours and
// tokens again.
void InputLspReset(InputState* s) {
  if (!s) return;
  s->documentColors.Clear();
  s->semanticSpans.Clear();
  s->colorsStale = 1;
  s->semanticStale = 1;
  InputClearInlineCompletion(s);
  InputDismissLspOverlays(s);
}

void Lsp::Reset(Lsp* b) {
  if (b) InputLspReset(b->state);
}

int Lsp::SemanticTokensForRange(const Lsp* b, Selection range, HighlightStyleResolver resolver, TextSpan* out,
                                int capacity) {
  const InputState* s = b ? b->state : nullptr;
  if (!s || s->semanticSpans.len == 0) return 0;
  int n = s->semanticSpans.len;
  auto* ranges = static_cast<SemanticRange*>(std::calloc(size_t(n), sizeof(SemanticRange)));
  if (!ranges) return 0;
  // The qualifier is needed: inside this member the plain name would find the member itself, not
  // the free function.
  int got = vorn::SemanticTokensForRange(s->semanticSpans.els, n, InputValue(s), range, ranges, n);
  int kept = 0;
  for (int i = 0; i < got; i++) {
    TextSpan span;
    // A token type the resolver has no style for is neither copied nor counted.
    if (!resolver.Style(ranges[i].type, &span)) continue;
    span.start = ranges[i].start;
    span.end = ranges[i].end;
    if (out && kept < capacity) out[kept] = span;
    // Counts past the room given: with 5 styled tokens and capacity 3, three are written and 5 is
    // returned.
    kept++;
  }
  std::free(ranges);
  return kept;
}

int Lsp::DocumentColorsForRange(const Lsp* b, Selection range, DocumentColor* out, int capacity) {
  const InputState* s = b ? b->state : nullptr;
  if (!s) return 0;
  int count = 0;
  for (const DocumentColor& c : s->documentColors) {
    // Half-open overlap: a colour at [4, 8) is left out for range [8, 10) but found for the empty
    // range [6, 6). The last test drops empty colours.
    if (!(c.start < range.end && range.start < c.end && c.start < c.end)) continue;
    if (out && count < capacity) out[count] = c;
    count++;
  }
  return count;
}

}  // namespace vorn
