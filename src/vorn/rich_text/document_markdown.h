// A document subtree written back as markdown: the text of each block with its markers, each
// run's marks as markdown markers around its text. The text itself is not escaped (text that
// looks like markdown syntax is written as it is), and tables, their rows and cells and plugin
// blocks write nothing here: a table's text belongs to the text view's table copy.
//
//   MdToMarkdown ── node markdown ── MdAppendJoined (children) ── MdAppendRuns (runs)
//                                 └─ MdAppendQuoteLines (quotes and surfaces)
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/rich_text/document.h"

namespace vorn {

// The node's markdown, trimmed of leading and trailing spaces, tabs, line feeds and carriage
// returns, in the arena (the heap when null). A null node gives the empty string.
base::Str MdToMarkdown(base::Arena* arena, const MdNode* node);
// The markdown of each child in order, with the separator before every child but the first
// (also when a child writes nothing).
void MdAppendJoined(base::Arena* arena, const MdNode* node, base::StrBuilder* builder, base::Str separator);
// The markdown of each run of the node.
void MdAppendRuns(base::Arena* arena, const MdNode* node, base::StrBuilder* builder);
// The text as quoted lines: "> " before each line; an empty line of a surface is ">" alone.
void MdAppendQuoteLines(base::StrBuilder* builder, base::Str text, bool surface);

}  // namespace vorn
