// The forwarding members of the plug-in records a language brings (style resolver, highlighter,
// highlighter factory, fold-icon renderer). A record whose function is not set answers neutrally
// and never calls out, so a zeroed record is always safe to hold.

#include "vorn/text/input_highlight.h"

namespace vorn {

bool HighlightStyleResolver::Style(base::Str name, TextSpan* out) const {
  return style ? style(user_data, name, out) : false;
}

base::Str InputHighlighter::Language() const { return language ? language(user_data) : base::Str(); }

void InputHighlighter::Update(const InputEdit* edit, base::Str text, bool folding) const {
  if (update) update(user_data, edit, text.s, text.len, folding);
}

void InputHighlighter::UpdateBatch(const InputEditWithText* edits, int count, bool folding) const {
  if (update_batch) {
    update_batch(user_data, edits, count, folding);
    return;
  }
  for (int i = 0; update && i < count; i++) update(user_data, &edits[i].edit, edits[i].text, edits[i].textLen, folding);
}

int InputHighlighter::Styles(Selection range, const HighlightStyleResolver* resolver, base::Arena* arena,
                             TextSpan** out) const {
  return styles ? styles(user_data, range, resolver, arena, out) : 0;
}

int InputHighlighter::FoldRanges(base::Str text, Selection range, base::Arena* arena, FoldRange** out) const {
  return fold_ranges ? fold_ranges(user_data, text, range, arena, out) : 0;
}

bool InputHighlighterFactory::Create(base::Str language, InputHighlighter* out) const {
  return create ? create(user_data, language, out) : false;
}

El* FoldIconRenderer::Render(Ctx* ctx, int line, bool folded) const {
  return render ? render(user_data, ctx, line, folded) : nullptr;
}

}  // namespace vorn
