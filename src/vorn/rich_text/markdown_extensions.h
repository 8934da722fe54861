// A caller's additions to markdown parsing and rendering: parser switches, block and inline
// parsers that claim markdown nodes, named renderers, named block surfaces, and the records the
// parsers receive (`MarkdownParseContext`) and fill (`MarkdownNode`). Parse caches and parse jobs
// compare two sets through `ParserFingerprint` / `HasSameParserConfiguration`.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/markdown/markdown.h"

namespace vorn {

struct Ctx;
struct El;
struct TextView;

// What a parser gets: the tree's arena, the text it was parsed from and the node positions.
struct MarkdownParseContext {
  base::Arena* arena = nullptr;
  base::Str text;
  i32 base = 0;  // offset of the positions in text; 0 during a build
  markdown::NodePositions* positions = nullptr;

  // A string property of node as stored in the arena; empty when absent.
  base::Str Value(const markdown::Node* node, markdown::NodeStrKind kind) const;
  // The node's bytes in text; empty when unknown or outside text.
  base::Str NodeSource(const markdown::Node* node) const;
  // A NUL-terminated copy in the arena; empty without an arena or for a null string.
  base::Str Copy(base::Str s) const;
};

// What a parser fills when it claims a node. The source word and flag belong to the build.
struct MarkdownNode {
  base::Str name;
  base::Str text;
  base::Str markdown;
  void* data = nullptr;
  i64 source = 0;
  u8 has_source = 0;

  static MarkdownNode New(base::Str name, void* data);
  MarkdownNode& Text(base::Str s) {
    text = s;
    return *this;
  }
  MarkdownNode& Markdown(base::Str s) {
    markdown = s;
    return *this;
  }
  base::Str ToMarkdown() const { return markdown.len > 0 ? markdown : text; }
};

using MarkdownParseFn = bool (*)(const markdown::Node* node, const MarkdownParseContext* ctx, void* data,
                                 MarkdownNode* out);
using MarkdownRenderFn = El* (*)(Ctx* ctx, const MarkdownNode* node, void* data);
// The surrounding text style; its fields are the inline renderer's to define.
struct MarkdownInlineStyle;
// Returns the element; *baseline (when not null) may receive its baseline offset.
using MarkdownInlineRenderFn = El* (*)(Ctx* ctx, const MarkdownNode* node, const MarkdownInlineStyle* style, void* data,
                                       f32* baseline);
using MarkdownSurfaceFn = El* (*)(Ctx* ctx, void* data);

struct MarkdownBlockParser {
  MarkdownParseFn parse = nullptr;
  void* data = nullptr;
};

struct MarkdownBlockRenderer {
  base::Str name;
  MarkdownRenderFn render = nullptr;
  void* data = nullptr;
};

struct MarkdownInlineRenderer {
  base::Str name;
  MarkdownRenderFn render = nullptr;
  MarkdownInlineRenderFn render_inline = nullptr;
  void* data = nullptr;
};

struct MarkdownBlockSurface {
  base::Str name;  // lower case
  MarkdownSurfaceFn surface = nullptr;
  void* data = nullptr;
};

struct MarkdownPlugin {
  base::Str name;
  MarkdownParseFn parse = nullptr;
  MarkdownRenderFn render = nullptr;
  MarkdownInlineRenderFn render_inline = nullptr;
  void* data = nullptr;
  u8 block = 0;  // 1 block plugin, 0 inline plugin
};

struct TextViewPlugin {
  void (*setup)(TextView* view, void* data) = nullptr;
  void* data = nullptr;

  void Setup(TextView* view) const {
    if (setup) setup(view, data);
  }
};

// The process-wide stamp source of extension-set changes; never 0.
extern u64 gMarkdownExtensionsRevision;

// A zeroed record is the empty set. The lists grow in the arena given to each registering call
// (an arena is required: a call without one registers nothing).
struct MarkdownExtensions {
  base::ArenaVec<MarkdownBlockParser> block_parsers;
  base::ArenaVec<MarkdownBlockRenderer> block_renderers;
  base::ArenaVec<MarkdownBlockParser> inline_parsers;
  base::ArenaVec<MarkdownInlineRenderer> inline_renderers;
  base::ArenaVec<MarkdownBlockSurface> block_surfaces;
  u64 revision = 0;
  u64 parser_revision = 0;
  u8 mdx = 0;
  u8 frontmatter = 0;
  u8 raw_html_off = 0;

  MarkdownExtensions& Mdx();
  MarkdownExtensions& Frontmatter();
  MarkdownExtensions& RawHtml(bool allow);
  MarkdownExtensions& ParserRevision(u64 value);
  MarkdownExtensions& BlockParser(base::Arena* arena, MarkdownParseFn parse, void* data);
  MarkdownExtensions& BlockRenderer(base::Arena* arena, base::Str name, MarkdownRenderFn render, void* data);
  MarkdownExtensions& BlockSurface(base::Arena* arena, base::Str name, MarkdownSurfaceFn surface, void* data);
  MarkdownExtensions& Plugin(base::Arena* arena, const MarkdownPlugin& plugin);

  const MarkdownBlockRenderer* Renderer(base::Str name) const;
  const MarkdownInlineRenderer* InlineRenderer(base::Str name) const;
  const MarkdownBlockSurface* BlockSurfaceOf(base::Str name) const;
  base::Str BlockSurfaceName(base::Str name) const;
  El* RenderBlockSurface(base::Str name, Ctx* ctx) const;
  u64 ParserFingerprint() const;
  bool HasSameParserConfiguration(const MarkdownExtensions& other) const;
};

}  // namespace vorn
