// The markdown parse entry: the source (from a start offset) parsed into an mdast tree in the
// caller's arena, then built into a document by the definitions pass, the block pass and the HTML
// expansion. It never returns null: a parse that fails (or has no arena to parse into) gives one
// plain paragraph of the whole text.
#include "vorn/rich_text/document_parse.h"

#include "vorn/rich_text/markdown_build.h"

namespace vorn {

namespace {

void PlainParagraph(MdBuild* b, i32 offset) {
  MdNode* para = MdNodeNew(b->arena, MdKind::Paragraph);
  MdNodeAppend(b->current, para);
  b->current = para;
  base::Vec<SourceSegment> segs;
  segs.Append(SourceSegment{0, b->text.len, offset, b->source.len, 1});
  base_text_AddText(b, b->text, &segs);
}

}  // namespace

MdNode* MdParse(base::Arena* arena, base::Str source) { return MdParseWithExtensions(arena, source, nullptr, 0); }

MdNode* MdParseWithExtensions(base::Arena* arena, base::Str source, const MarkdownExtensions* extensions, i32 offset) {
  MdNode* root = MdNodeNew(arena, MdKind::Document);
  if (!root || !source.s) return root;
  if (offset < 0 || offset > source.len) offset = 0;
  base::Str text(source.s + offset, source.len - offset);
  if (text.len <= 0) return root;
  markdown::NodePositions positions;
  markdown::ParseOptions options = MdParseOptions(extensions);
  markdown::Node* tree = arena ? markdown::ToMdast(arena, text, options, &positions) : nullptr;
  MdBuild b;
  b.arena = arena;
  b.source = source;
  b.extensions = extensions;
  b.positions = &positions;
  b.base = offset;
  b.text = text;
  b.current = root;
  if (tree) {
    MdCollectDefs(&b, tree);
    MdBlockChildren(&b, tree, 0);
    MdExpandHtml(arena, root);
  } else {
    PlainParagraph(&b, offset);
  }
  positions.entries.Free();
  return root;
}

}  // namespace vorn
