// The front door of the document model: a markdown or HTML source turned into an `MdNode` tree in
// a given arena. No entry point returns null: a parser failure gives one
// plain paragraph of the whole text.
//
//   MdParse / MdParseWithExtensions ── ToMdast ── definitions, block pass, HTML expansion
//   HtmlParse / HtmlParseInto ── html5ever::Parse ── ProjectNode
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/rich_text/document.h"
#include "vorn/rich_text/markdown_extensions.h"

namespace vorn {

// Walks over nesting that the source controls stop here: deeper content is flattened into its
// ancestor, so a hostile document cannot exhaust the stack of the main thread or of a worker.
constexpr int kMaxDocumentDepth = 256;

MdNode* MdParse(base::Arena* arena, base::Str source);
// Source offsets in the tree are into the whole source, also when the parse starts at offset
// (used only when 0 <= offset <= source length, else 0).
MdNode* MdParseWithExtensions(base::Arena* arena, base::Str source, const MarkdownExtensions* extensions, i32 offset);

// A whole HTML document projected onto a document root.
MdNode* HtmlParse(base::Arena* arena, base::Str source);
// An HTML fragment (parsed in a body) projected as child blocks of node.
void HtmlParseInto(base::Arena* arena, MdNode* node, base::Str html);

}  // namespace vorn
