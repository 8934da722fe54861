// Least bodies of the constructs that are not built yet (footnote definitions, frontmatter,
// tables, task-list checks and autolink literals), so the state table is
// complete and the machine stays correct: their start states fail, so the flow falls through to the
// next construct and text falls back to data. Their resolvers find nothing of theirs to resolve.

#include "vorn/markdown/tokenizer.h"

namespace markdown {

// clang-format off
#define MARKDOWN_PENDING_STATES(X) \
  X(FrontmatterStart) X(FrontmatterOpenSequence) X(FrontmatterOpenAfter) X(FrontmatterAfter) \
  X(FrontmatterContentStart) X(FrontmatterContentInside) X(FrontmatterContentEnd) X(FrontmatterCloseStart) \
  X(FrontmatterCloseSequence) X(FrontmatterCloseAfter) X(GfmAutolinkLiteralProtocolStart) \
  X(GfmAutolinkLiteralProtocolAfter) X(GfmAutolinkLiteralProtocolPrefixInside) \
  X(GfmAutolinkLiteralProtocolSlashesInside) X(GfmAutolinkLiteralWwwStart) X(GfmAutolinkLiteralWwwAfter) \
  X(GfmAutolinkLiteralWwwPrefixInside) X(GfmAutolinkLiteralWwwPrefixAfter) X(GfmAutolinkLiteralDomainInside) \
  X(GfmAutolinkLiteralDomainAtPunctuation) X(GfmAutolinkLiteralDomainAfter) X(GfmAutolinkLiteralPathInside) \
  X(GfmAutolinkLiteralPathAtPunctuation) X(GfmAutolinkLiteralPathAfter) X(GfmAutolinkLiteralTrail) \
  X(GfmAutolinkLiteralTrailCharRefInside) X(GfmAutolinkLiteralTrailCharRefStart) \
  X(GfmAutolinkLiteralTrailBracketAfter) X(GfmFootnoteDefinitionStart) X(GfmFootnoteDefinitionLabelBefore) \
  X(GfmFootnoteDefinitionLabelAtMarker) X(GfmFootnoteDefinitionLabelInside) \
  X(GfmFootnoteDefinitionLabelEscape) X(GfmFootnoteDefinitionLabelAfter) \
  X(GfmFootnoteDefinitionWhitespaceAfter) X(GfmFootnoteDefinitionContStart) X(GfmFootnoteDefinitionContBlank) \
  X(GfmFootnoteDefinitionContFilled) X(GfmTaskListItemCheckStart) X(GfmTaskListItemCheckInside) \
  X(GfmTaskListItemCheckClose) X(GfmTaskListItemCheckAfter) X(GfmTaskListItemCheckAfterSpaceOrTab) \
  X(GfmTableStart) X(GfmTableHeadRowBefore) X(GfmTableHeadRowStart) X(GfmTableHeadRowBreak) \
  X(GfmTableHeadRowData) X(GfmTableHeadRowEscape) X(GfmTableHeadDelimiterStart) \
  X(GfmTableHeadDelimiterBefore) X(GfmTableHeadDelimiterCellBefore) X(GfmTableHeadDelimiterValueBefore) \
  X(GfmTableHeadDelimiterLeftAlignmentAfter) X(GfmTableHeadDelimiterFiller) \
  X(GfmTableHeadDelimiterRightAlignmentAfter) X(GfmTableHeadDelimiterCellAfter) X(GfmTableHeadDelimiterNok) \
  X(GfmTableBodyRowStart) X(GfmTableBodyRowBreak) X(GfmTableBodyRowData) X(GfmTableBodyRowEscape)
// clang-format on

#define MARKDOWN_DEFINE_PENDING(n) \
  State n(Tokenizer*) { return kNok; }
MARKDOWN_PENDING_STATES(MARKDOWN_DEFINE_PENDING)
#undef MARKDOWN_DEFINE_PENDING

// --- Resolvers of the constructs above: nothing of theirs is in the events to resolve ---

void GfmTableResolve(Tokenizer*) {}
void GfmAutolinkLiteralResolve(Tokenizer*) {}

}  // namespace markdown
