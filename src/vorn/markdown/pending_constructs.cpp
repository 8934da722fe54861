// Least bodies of the constructs that are not built yet (footnote definitions, frontmatter and
// task-list checks), so the state table is complete and the machine stays correct: their start
// states fail, so the flow falls through to the next construct and text falls back to data.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

// clang-format off
#define MARKDOWN_PENDING_STATES(X) \
  X(FrontmatterStart) X(FrontmatterOpenSequence) X(FrontmatterOpenAfter) X(FrontmatterAfter) \
  X(FrontmatterContentStart) X(FrontmatterContentInside) X(FrontmatterContentEnd) X(FrontmatterCloseStart) \
  X(FrontmatterCloseSequence) X(FrontmatterCloseAfter) X(GfmFootnoteDefinitionStart) \
  X(GfmFootnoteDefinitionLabelBefore) X(GfmFootnoteDefinitionLabelAtMarker) \
  X(GfmFootnoteDefinitionLabelInside) X(GfmFootnoteDefinitionLabelEscape) X(GfmFootnoteDefinitionLabelAfter) \
  X(GfmFootnoteDefinitionWhitespaceAfter) X(GfmFootnoteDefinitionContStart) X(GfmFootnoteDefinitionContBlank) \
  X(GfmFootnoteDefinitionContFilled) X(GfmTaskListItemCheckStart) X(GfmTaskListItemCheckInside) \
  X(GfmTaskListItemCheckClose) X(GfmTaskListItemCheckAfter) X(GfmTaskListItemCheckAfterSpaceOrTab)
// clang-format on

#define MARKDOWN_DEFINE_PENDING(n) \
  State n(Tokenizer*) { return kNok; }
MARKDOWN_PENDING_STATES(MARKDOWN_DEFINE_PENDING)
#undef MARKDOWN_DEFINE_PENDING

}  // namespace markdown
