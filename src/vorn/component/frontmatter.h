#pragma once
// The "frontmatter" block plugin of markdown views: a YAML front-matter block in a small, safe
// subset (simple keys with plain one-line values, or folded ">-" and literal "|-" block values)
// becomes a bordered table of its keys and values. Anything outside the subset makes the plugin
// decline the block, which then renders as the view's "yml" code block as before.
//
//   parse (any thread, parse context only) ── FrontmatterParse ── lines ── entries ── node
//   render (main thread) ── FrontmatterRender ── DescriptionList (1 column, 192-point labels)

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/markdown/markdown.h"
#include "vorn/rich_text/markdown_extensions.h"

namespace vorn::component {

struct FrontmatterEntry {
  base::Str key;  // NUL-terminated copies in the parse context's arena
  base::Str value;
};

struct FrontmatterPlugin {
  static MarkdownPlugin New();
};

// True when it took the block (out filled); false when it declines (out untouched).
bool FrontmatterParse(const markdown::Node* node, const MarkdownParseContext* ctx, void* data, MarkdownNode* out);
// The table of the node's entries; null without a node or an entry list.
El* FrontmatterRender(Ctx* ctx, const MarkdownNode* node, void* data);
// Whether the needle occurs in the text as bytes; false for an empty needle or one longer than
// the text.
bool FrontmatterContains(base::Str text, base::Str needle);

}  // namespace vorn::component
