// The steps of the markdown build (markdown_build.cpp, markdown_inline.cpp), shared with the parse
// entry and with the tests: the definitions pass, the block pass, the inline pass with its inline
// HTML and plugin claims, the source segments of rendered text, and the HTML expansion.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/markdown/markdown.h"
#include "vorn/rich_text/document.h"
#include "vorn/rich_text/markdown_extensions.h"

namespace vorn {

inline markdown::NodeKind MdNodeKind(const markdown::Node* n) { return (markdown::NodeKind)n->kind; }
// A string property of a node of the build's tree (empty when absent).
inline base::Str MdNodeStr(const MdBuild* b, const markdown::Node* n, markdown::NodeStrKind kind) {
  return markdown::NodeGetStr(b->arena, n, kind);
}

// A footnote's label as shown: "[identifier]" followed by `after`, in the build's arena.
base::Str MdFootnoteLabel(MdBuild* b, const markdown::Node* n, const char* after);

// --- Definitions ---
void MdCollectDefs(MdBuild* b, const markdown::Node* node);
const MdDefinition* MdDefFind(MdBuild* b, base::Str identifier);

// --- Blocks ---
// depth counts the containers above node; past kMaxDocumentDepth a container's text is flattened.
void MdBlockChildren(MdBuild* b, const markdown::Node* node, int depth = 0);
void MdCodeBlock(MdBuild* b, base::Str code, base::Str language, const markdown::Node* node);
// Unlinks the first n children of node (all of them when n reaches the count).
void MdDropFirstChildren(base::Arena* arena, markdown::Node* node, int n);

// --- Inline content ---
void MdInline(MdBuild* b, const markdown::Node* node);
void MdInlineChildren(MdBuild* b, const markdown::Node* node, int depth = 0);
void MdInlineItems(MdBuild* b, const MdInlineItem* items, int count, int depth = 0);
bool MdClaimedInline(MdBuild* b, const MdInlineItem& item, MarkdownNode* out);
// The mark bit of a paired inline HTML tag name, or 0.
u8 MdInlineHtmlMark(base::Str name);
// Reads "<name attrs>" or "</name>": false when text is no tag. name gets at most size - 1 bytes.
bool MdInlineHtmlTag(base::Str html, bool* closing, char* name, int size, base::Str* attributes);
// The value of one attribute in a tag's attribute text (in the arena); false when absent.
bool MdInlineHtmlAttr(base::Arena* arena, base::Str attributes, base::Str name, base::Str* value);
// A text value with white-space runs folded (soft breaks between wide characters removed).
base::Str MdFoldWhitespace(base::Arena* arena, base::Str value);
// Leading blanks of a run that starts a line are removed; empty runs are unlinked.
void MdTrimRunJoins(MdNode* node);

// --- Source segments ---
// The node's source range in the whole source (position + base); false when unknown.
bool MdNodeRange(const MdBuild* b, const markdown::Node* node, i32* start, i32* end);
void MdSourceSegments(MdBuild* b, const markdown::Node* node, base::Str text, bool isText,
                      base::Vec<SourceSegment>& out);
void MdCodeSourceSegments(MdBuild* b, const markdown::Node* node, base::Str text, base::Vec<SourceSegment>& out);

// --- HTML blocks ---
void MdExpandHtml(base::Arena* arena, MdNode* node);

// Parse options of the build: every construct on, frontmatter and raw HTML as the extensions say.
markdown::ParseOptions MdParseOptions(const MarkdownExtensions* extensions);

}  // namespace vorn
