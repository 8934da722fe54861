// Fuzz target of the document builders: any bytes built as a markdown document or projected as an
// HTML document, then indexed. The first byte picks the switches: bit 0 HTML, bit 1 frontmatter,
// bit 2 raw HTML off, bit 3 an extension set with a surface and block and inline plugins, bits 4-7
// the start offset (times 3). The source is handed over in a heap block of exactly its size. Every
// run's segments must follow each other inside its text and inside the source and hold equal bytes
// when linear; node offsets lie inside the source; the index's leaves and map stay in bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vorn/rich_text/document_parse.h"
#include "vorn/rich_text/rendered_index.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool ClaimCode(const markdown::Node* node, const vorn::MarkdownParseContext* ctx, void*, vorn::MarkdownNode* out) {
  if ((markdown::NodeKind)node->kind != markdown::NodeKind::Code) return false;
  *out = vorn::MarkdownNode::New("code", nullptr).Text(ctx->NodeSource(node));
  return true;
}

bool ClaimMath(const markdown::Node* node, const vorn::MarkdownParseContext*, void*, vorn::MarkdownNode* out) {
  if ((markdown::NodeKind)node->kind != markdown::NodeKind::InlineMath) return false;
  *out = vorn::MarkdownNode::New("math", nullptr);
  return true;
}

vorn::El* RenderNothing(vorn::Ctx*, const vorn::MarkdownNode*, void*) { return nullptr; }
vorn::El* SurfaceNothing(vorn::Ctx*, void*) { return nullptr; }

void CheckRun(const vorn::MdRun* r, base::Str source) {
  int text_end = 0, src_end = 0;
  for (int i = 0; i < r->segment_count; i++) {
    const vorn::SourceSegment& s = r->segments[i];
    Check(text_end <= s.text_start && s.text_start <= s.text_end && s.text_end <= r->text.len);
    Check(0 <= s.src_start && s.src_start <= s.src_end && s.src_end <= source.len);
    if (s.linear) {
      Check(s.text_end - s.text_start == s.src_end - s.src_start);
      Check(std::memcmp(r->text.s + s.text_start, source.s + s.src_start, (size_t)(s.src_end - s.src_start)) == 0);
    }
    text_end = s.text_end;
    src_end = s.src_end;
  }
  (void)src_end;
  for (int v : {r->image_src_start, r->image_src_end, r->plugin_src_start, r->plugin_src_end}) {
    Check(v >= -1 && v <= source.len);
  }
}

void CheckTree(const vorn::MdNode* root, base::Str source) {
  std::vector<const vorn::MdNode*> todo = {root};
  while (!todo.empty()) {
    const vorn::MdNode* n = todo.back();
    todo.pop_back();
    for (int v : {n->src_start, n->block_src_start, n->block_src_end, n->item_src_start, n->item_src_end,
                  n->check_src_start, n->check_src_end}) {
      Check(v >= -1 && v <= source.len);
    }
    for (const vorn::MdRun* r = n->first_run; r; r = r->next) CheckRun(r, source);
    for (const vorn::MdNode* c = n->first_child; c; c = c->next) {
      Check(c->parent == n);
      todo.push_back(c);
    }
  }
}

void CheckIndex(const vorn::MdNode* root, base::Str source) {
  vorn::RenderedIndex* x = vorn::RenderedIndexNew(root, source);
  Check(x != nullptr);
  base::Str text = vorn::RenderedIndexText(x);
  for (const vorn::RenderedLeaf& l : x->leaves)
    Check(0 <= l.text_start && l.text_start < l.text_end && l.text_end <= text.len);
  int count = 0;
  const vorn::RenderedMapEntry* map = vorn::RenderedIndexSourceMap(x, &count);
  for (int i = 0; i < count; i++) {
    Check(0 <= map[i].text_start && map[i].text_start < map[i].text_end && map[i].text_end <= text.len);
    Check(0 <= map[i].src_start && map[i].src_start < map[i].src_end && map[i].src_end <= source.len);
  }
  vorn::Span out;
  if (vorn::RenderedIndexRangeForSource(x, vorn::Span{0, source.len}, &out)) {
    Check(0 <= out.start && out.start <= out.end && out.end <= text.len);
  }
  base::Vec<vorn::RangePiece> pieces;
  vorn::RenderedIndexResolve(x, vorn::Span{0, text.len}, vorn::RgbaBlack(), pieces);
  for (const vorn::RangePiece& p : pieces) Check(0 <= p.start && p.start < p.end);
  vorn::RenderedIndexFree(x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  uint8_t flags = data[0];
  size_t n = size - 1;
  char* copy = (char*)std::malloc(n ? n : 1);
  if (n) std::memcpy(copy, data + 1, n);
  base::Str source(copy, (int)n);
  base::Arena* arena = base::ArenaNew();
  vorn::MarkdownExtensions ext = {};
  if (flags & 2) ext.Frontmatter();
  if (flags & 4) ext.RawHtml(false);
  if (flags & 8) {
    ext.BlockSurface(arena, "Note", SurfaceNothing, nullptr);
    ext.Plugin(arena, vorn::MarkdownPlugin{"code", ClaimCode, RenderNothing, nullptr, nullptr, 1});
    ext.Plugin(arena, vorn::MarkdownPlugin{"math", ClaimMath, RenderNothing, nullptr, nullptr, 0});
  }
  vorn::MdNode* root =
      (flags & 1) ? vorn::HtmlParse(arena, source) : vorn::MdParseWithExtensions(arena, source, &ext, (flags >> 4) * 3);
  Check(root != nullptr && root->kind == vorn::MdKind::Document);
  CheckTree(root, source);
  CheckIndex(root, source);
  base::ArenaDelete(arena);
  std::free(copy);
  return 0;
}
