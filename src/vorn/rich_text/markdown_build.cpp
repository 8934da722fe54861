// The block side of the markdown build: the definitions pass, the block pass that maps mdast
// blocks to document nodes (surfaces, tables, code, task check boxes), and the HTML expansion.
// Invariants: every source offset written is a parsed position plus the build's base, or -1; the
// block pass recurses at most kMaxDocumentDepth containers deep, deeper content becoming one
// paragraph of its text; the definitions pass walks with an explicit stack.
#include "vorn/rich_text/markdown_build.h"

#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/rich_text/document_parse.h"
#include "vorn/rich_text/html_project.h"

namespace vorn {

namespace {

using markdown::NodeKind;
using markdown::NodeStrKind;

// Appends a fresh node of kind to the build's current node.
MdNode* BuildNode(MdBuild* b, MdKind kind) {
  MdNode* n = MdNodeNew(b->arena, kind);
  MdNodeAppend(b->current, n);
  return n;
}

i32 NodeStart(const MdBuild* b, const markdown::Node* n) {
  // Only the start is kept. The -1 for an unknown range is what ClaimBlock and BuildTableRow test
  // before they record a source position.
  i32 s = -1, e = -1;
  return MdNodeRange(b, n, &s, &e) ? s : -1;
}

// Builds the block children of node into target, which becomes current meanwhile.
void BuildInto(MdBuild* b, MdNode* target, const markdown::Node* node, int depth) {
  // A null target drops the whole subtree; carrying on would put its blocks into the outer
  // container.
  if (!target) return;
  MdNode* saved = b->current;
  b->current = target;
  MdBlockChildren(b, node, depth);
  // Without this restore, the blocks that follow node would be appended inside target.
  b->current = saved;
}

void InlineInto(MdBuild* b, MdNode* target, const markdown::Node* node) {
  // The same swap of current as in BuildInto, but for headings, paragraphs and table cells, whose
  // children go through the inline pass and so need no block depth.
  if (!target) return;
  MdNode* saved = b->current;
  b->current = target;
  MdInline(b, node);
  b->current = saved;
}

// A container nested past the cap: its text as one paragraph, built without recursion.
void BuildFlattened(MdBuild* b, const markdown::Node* node) {
  MdNode* para = BuildNode(b, MdKind::Paragraph);
  MdNode* saved = b->current;
  b->current = para;
  // NodeToString reduces the subtree to one string, so its list, quote and mark structure does not
  // survive; only the text does.
  base_text_AddText(b, markdown::NodeToString(b->arena, node));
  b->current = saved;
}

base::Str ArenaCopy(base::Arena* arena, base::Str s) {
  // Both an empty input and a failed copy end as a non-null empty string, so the plugin fields
  // filled from here never hold a null pointer.
  if (!s.s || s.len <= 0) return base::Str("");
  base::Str copy = base::StrDup(arena, s);
  return copy.s ? copy : base::Str("");
}

bool ClaimBlock(MdBuild* b, const markdown::Node* child) {
  const MarkdownExtensions* ext = b->extensions;
  if (!ext || ext->block_parsers.Size() == 0) return false;
  MarkdownParseContext ctx;
  ctx.arena = b->arena;
  ctx.text = b->text;
  ctx.positions = b->positions;
  // Parsers are asked in the order of the list, and the first one that returns true takes the
  // block; later ones do not see it.
  for (const MarkdownBlockParser& p : ext->block_parsers) {
    // A fresh result for each parser keeps whatever a refusing parser wrote from reaching the next
    // one.
    MarkdownNode out;
    if (!p.parse || !p.parse(child, &ctx, p.data, &out)) continue;
    MdNode* n = BuildNode(b, MdKind::Plugin);
    // The block still counts as claimed here, otherwise MdBlockChildren would go on to build it as
    // ordinary markdown.
    if (!n) return true;
    n->plugin_name = ArenaCopy(b->arena, out.name);
    n->plugin_text = ArenaCopy(b->arena, out.text);
    n->plugin_markdown = ArenaCopy(b->arena, out.markdown);
    // Assigned as it is, unlike the three strings above, which are copied into the arena.
    n->plugin_data = out.data;
    i32 start = NodeStart(b, child);
    if (start >= 0) {
      n->plugin_src = start;
      n->plugin_has_src = 1;
    }
    return true;
  }
  return false;
}

// --- Surfaces ---

markdown::NodePositionEntry* PositionEntry(markdown::NodePositions* positions, const markdown::Node* node) {
  if (!positions) return nullptr;
  // The search needs entries sorted by node address and looks in the half-open range from lo to
  // hi. A node without an entry ends with lo equal to hi and gives null.
  int lo = 0, hi = positions->entries.len;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    const markdown::Node* at = positions->entries[mid].node;
    if (at == node) return &positions->entries[mid];
    if (at < node) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

// Carries PlanSurface's findings to ApplySurfacePlan, so the tree stays unchanged until the whole
// marker has been accepted. The fields mean something only after PlanSurface returned true.
struct SurfacePlan {
  base::Str name;             // the registered name
  markdown::Node* paragraph;  // the blockquote's first paragraph
  markdown::Node* text;       // its first text node
  bool more_lines;            // the text continues after its first line
  i32 rest_start;             // more_lines: where the text's second line starts (tree offsets)
};

// The first line of a text value and whether the source at pos holds exactly it.
bool SurfaceMarkerLine(const MdBuild* b, i32 pos, base::Str value, base::Str* line) {
  int n = 0;
  while (n < value.len && value.s[n] != '\n') n++;
  int len = n;
  // With CRLF line ends the carriage return belongs to the line break, so it is left out of the
  // marker line.
  if (n < value.len && n > 0 && value.s[n - 1] == '\r') len--;
  *line = base::Str(value.s, len);
  if (pos < 0 || pos + len > b->text.len) return false;
  // A backslash in front of the bracket shows only in the source, since the parsed value starts
  // after it. An escaped marker therefore stays ordinary text.
  if (pos > 0 && b->text.s[pos - 1] == '\\') return false;
  // The parsed value may differ from what was typed: a bracket written as a character reference
  // decodes to "[" but fails this comparison, so it makes no surface.
  return std::memcmp(b->text.s + pos, value.s, (size_t)len) == 0;
}

// Where the line after pos starts once its indentation and one quote marker are skipped; -1
// without a line feed in the source.
i32 SurfaceRestStart(const MdBuild* b, i32 pos) {
  const char* s = b->text.s;
  int n = b->text.len, i = pos;
  while (i < n && s[i] != '\n') i++;
  if (i >= n) return -1;
  i++;
  while (i < n && (s[i] == ' ' || s[i] == '\t')) i++;
  // In "> [!note]\n> Hi" with pos 2, the line feed is at 9, the quote marker at 10 and the space
  // at 11, so the result is 12. A lazy continuation line without the marker works too, and a
  // second marker is left in place.
  if (i < n && s[i] == '>') i++;
  while (i < n && (s[i] == ' ' || s[i] == '\t')) i++;
  return i;
}

bool PlanSurface(MdBuild* b, const markdown::Node* quote, SurfacePlan* plan) {
  const MarkdownExtensions* ext = b->extensions;
  if (!ext || ext->block_surfaces.Size() == 0) return false;
  markdown::Node* para = markdown::NodeFirstChild(b->arena, quote);
  if (!para || MdNodeKind(para) != NodeKind::Paragraph) return false;
  markdown::Node* text = markdown::NodeFirstChild(b->arena, para);
  if (!text || MdNodeKind(text) != NodeKind::Text) return false;
  u32 start = 0, end = 0;
  if (!markdown::NodePosition(b->positions, text, &start, &end)) return false;
  base::Str value = MdNodeStr(b, text, NodeStrKind::Value), line;
  if (!SurfaceMarkerLine(b, (i32)start, value, &line)) return false;
  // The shortest marker is four characters, a one-letter name between "[!" and "]".
  if (line.len <= 3 || line.s[0] != '[' || line.s[1] != '!' || line.s[line.len - 1] != ']') return false;
  // For "[!note]" the length is 7, so the name is the 7 - 3 = 4 characters from index 2: "note".
  plan->name = ext->BlockSurfaceName(base::Str(line.s + 2, line.len - 3));
  if (plan->name.len <= 0) return false;
  plan->paragraph = para;
  plan->text = text;
  plan->more_lines = false;
  for (int i = 0; i < value.len; i++) plan->more_lines |= value.s[i] == '\n';
  if (plan->more_lines) {
    plan->rest_start = SurfaceRestStart(b, (i32)start);
    return plan->rest_start >= 0;
  }
  // A marker on a one-line text must have its line to itself. When emphasis or a link follows it
  // directly, the second child is not a Break and the quote stays a plain blockquote.
  markdown::Node* second = markdown::NodeChild(b->arena, para, 1);
  return !second || MdNodeKind(second) == NodeKind::Break;
}

// Cuts the marker line off the first paragraph (mutating the parsed tree, as the surface's
// content starts after it).
void ApplySurfacePlan(MdBuild* b, markdown::Node* quote, const SurfacePlan& plan) {
  base::Arena* a = b->arena;
  if (plan.more_lines) {
    base::Str value = MdNodeStr(b, plan.text, NodeStrKind::Value);
    int lf = 0;
    while (value.s[lf] != '\n') lf++;
    markdown::NodeSetStr(a, plan.text, NodeStrKind::Value, base::Str(value.s + lf + 1, value.len - lf - 1));
    // The text now begins on its second line, so its recorded start has to move as well; offsets
    // derived from it would otherwise point at the marker.
    if (markdown::NodePositionEntry* e = PositionEntry(b->positions, plan.text)) e->start = (u32)plan.rest_start;
    // When nothing follows the line feed, the text node would be empty, so it is dropped and the
    // next inline child leads the paragraph.
    if (lf + 1 >= value.len) MdDropFirstChildren(a, plan.paragraph, 1);
  } else {
    // PlanSurface accepted a second child only if it is a Break, so dropping two removes the
    // marker and its line break and keeps the rest.
    bool has_break = markdown::NodeChildCount(a, plan.paragraph) > 1;
    MdDropFirstChildren(a, plan.paragraph, has_break ? 2 : markdown::NodeChildCount(a, plan.paragraph));
  }
  markdown::Node* first = markdown::NodeFirstChild(a, plan.paragraph);
  if (!first) {
    // The marker was all the paragraph held, so the paragraph goes too; the surface would
    // otherwise open with an empty one.
    MdDropFirstChildren(a, quote, 1);
    return;
  }
  u32 s = 0, e = 0;
  markdown::NodePositionEntry* pe = PositionEntry(b->positions, plan.paragraph);
  // The paragraph's start follows its first remaining child, so that the two agree after the cut.
  if (pe && markdown::NodePosition(b->positions, first, &s, &e)) pe->start = s;
}

void BuildQuote(MdBuild* b, const markdown::Node* quote, bool top, int depth) {
  SurfacePlan plan;
  // Only a quote directly under the root can become a surface. A nested one keeps its marker as
  // visible text.
  if (top && PlanSurface(b, quote, &plan)) {
    // This has to run before BuildInto, which reads the same quote node and would otherwise build
    // the marker line as content.
    ApplySurfacePlan(b, (markdown::Node*)quote, plan);
    MdNode* surface = BuildNode(b, MdKind::Surface);
    if (surface) surface->surface = plan.name;
    return BuildInto(b, surface, quote, depth + 1);
  }
  BuildInto(b, BuildNode(b, MdKind::Blockquote), quote, depth + 1);
}

// --- Lists, footnotes, tables ---

// The range of a task item's check box, from its "[" to just past its "]".
void TaskCheckRange(MdBuild* b, MdNode* item, const markdown::Node* node) {
  u32 start = 0, end = 0;
  if (!markdown::NodePosition(b->positions, node, &start, &end)) return;
  u32 scan = start;
  // Children ahead of the first paragraph are stepped over, so a bracket inside them is not taken
  // for the check box.
  for (markdown::Node* c : markdown::NodeKids(b->arena, node)) {
    if (MdNodeKind(c) == NodeKind::Paragraph) break;
    u32 cs = 0, ce = 0;
    if (!markdown::NodePosition(b->positions, c, &cs, &ce)) return;
    scan = ce;
  }
  // The box lies inside the item: searching past its end would cost a scan per item.
  u32 limit = end < (u32)b->text.len ? end : (u32)b->text.len;
  // For "- [x] a" starting at 0, open stops at 2 and close at 4, so the stored range is 2 to 5
  // before the base is added. If either bracket is not found, the item keeps its default range.
  u32 open = scan;
  while (open < limit && b->text.s[open] != '[') open++;
  u32 close = open;
  while (close < limit && b->text.s[close] != ']') close++;
  if (open >= limit || close >= limit) return;
  item->check_src_start = (i32)open + b->base;
  item->check_src_end = (i32)close + 1 + b->base;
}

void BuildListItem(MdBuild* b, const markdown::Node* node, int depth) {
  MdNode* item = BuildNode(b, MdKind::ListItem);
  if (!item) return;
  item->task = (node->flags & markdown::kNodeHasChecked) ? 1 : 0;
  item->checked = (node->flags & markdown::kNodeChecked) ? 1 : 0;
  MdNodeRange(b, node, &item->item_src_start, &item->item_src_end);
  if (item->task) TaskCheckRange(b, item, node);
  BuildInto(b, item, node, depth + 1);
}

void BuildList(MdBuild* b, const markdown::Node* node, int depth) {
  MdNode* list = BuildNode(b, MdKind::List);
  if (!list) return;
  list->ordered = (node->flags & markdown::kNodeOrdered) ? 1 : 0;
  // NodePerKind is one slot whose meaning depends on the kind: the start number here, the level
  // for a heading and the alignment list for a table. Without the flag, list->start keeps its
  // default.
  if (node->flags & markdown::kNodeStartSet) list->start = (i32)markdown::NodePerKind(b->arena, node);
  BuildInto(b, list, node, depth + 1);
}

void BuildFootnoteDefinition(MdBuild* b, const markdown::Node* node) {
  MdNode* para = BuildNode(b, MdKind::Paragraph);
  if (!para) return;
  para->src_start = NodeStart(b, node);
  MdNode* saved = b->current;
  b->current = para;
  u8 marks = b->marks;
  // The italic bit covers the label alone; marks are restored before the definition's own content
  // is added.
  b->marks |= kMarkItalic;
  base_text_AddText(b, MdFootnoteLabel(b, node, ": "));
  b->marks = marks;
  for (markdown::Node* c : markdown::NodeKids(b->arena, node)) {
    // All child blocks run into this one paragraph. A child that can hold children goes through
    // the inline pass, while a leaf such as a code block contributes its value as plain text.
    if (markdown::NodeHasChildren(MdNodeKind(c))) {
      MdInline(b, c);
    } else {
      base_text_AddText(b, MdNodeStr(b, c, NodeStrKind::Value));
    }
  }
  b->current = saved;
}

// Column alignment codes (left, right, center, none) as cell aligns.
u8 CellAlignOf(markdown::AlignKind kind) {
  // These are the codes CellAlign gives for HTML cells, so both kinds of input produce the same
  // align values.
  switch (kind) {
    case markdown::AlignKind::Left:
      return 1;
    case markdown::AlignKind::Right:
      return 3;
    case markdown::AlignKind::Center:
      return 2;
    default:
      return 0;
  }
}

void BuildTableRow(MdBuild* b, MdNode* row, const markdown::Node* node, i32 table_start, int columns, u32 aligns,
                   i32* ordinal) {
  int column = 0;
  for (markdown::Node* c : markdown::NodeKids(b->arena, node)) {
    if (MdNodeKind(c) != NodeKind::TableCell) continue;
    if (column >= columns) break;  // cells beyond the header's count are dropped
    MdNode* cell = MdNodeNew(b->arena, MdKind::TableCell);
    if (!cell) return;
    MdNodeAppend(row, cell);
    cell->align = CellAlignOf(markdown::ArenaAlignAt(b->arena, aligns, column));
    if (table_start >= 0) {
      cell->src_start = table_start;
      // Each cell stores the table's start plus its own number, counted from 1 across the rows. In
      // a table of two columns the first cell of the second row gets 3. Dropped cells are not
      // counted.
      cell->src_ordinal = ++*ordinal;
    }
    InlineInto(b, cell, c);
    column++;
  }
}

void BuildTable(MdBuild* b, const markdown::Node* node) {
  MdNode* table = BuildNode(b, MdKind::Table);
  if (!table) return;
  u32 aligns = markdown::NodePerKind(b->arena, node);
  // The column count comes from the table's alignment list. BuildTableRow cuts longer rows to it
  // but does not pad shorter ones.
  int columns = markdown::ArenaAlignCount(b->arena, aligns);
  i32 start = NodeStart(b, node), ordinal = 0;
  bool first = true;
  for (markdown::Node* r : markdown::NodeKids(b->arena, node)) {
    if (MdNodeKind(r) != NodeKind::TableRow) continue;
    MdNode* row = MdNodeNew(b->arena, MdKind::TableRow);
    if (!row) return;
    MdNodeAppend(table, row);
    row->header = first ? 1 : 0;
    first = false;
    BuildTableRow(b, row, r, start, columns, aligns, &ordinal);
  }
}

// --- The block pass ---

void BuildTextBlock(MdBuild* b, MdKind kind, const markdown::Node* node) {
  MdNode* n = BuildNode(b, kind);
  if (!n) return;
  n->src_start = NodeStart(b, node);
  if (kind == MdKind::Heading) {
    u32 depth = markdown::NodePerKind(b->arena, node);
    // The clamp to 1..6 happens before the cast to u8, so a large value cannot wrap: 0 gives 1 and
    // 300 gives 6.
    n->level = depth == 0 ? 1 : (u8)(depth > 6 ? 6 : depth);
  }
  InlineInto(b, n, node);
}

void BuildFrontmatter(MdBuild* b, const markdown::Node* node, const char* lang) {
  // With a null node MdCodeBlock records no meta, start or source segments, so the start is
  // written to the new last child afterwards.
  MdCodeBlock(b, MdNodeStr(b, node, NodeStrKind::Value), base::Str(lang), nullptr);
  if (b->current->last_child) b->current->last_child->src_start = NodeStart(b, node);
}

void BuildHtmlBlock(MdBuild* b, const markdown::Node* node) {
  MdNode* html = BuildNode(b, MdKind::Html);
  if (!html) return;
  html->raw = MdNodeStr(b, node, NodeStrKind::Value);
  MdNode* saved = b->current;
  b->current = html;
  // raw keeps the block's markup, while the run added here is the text MdExpandHtml later joins,
  // parses and replaces.
  base_text_AddText(b, html->raw);
  b->current = saved;
}

void BuildLoneBreak(MdBuild* b) {
  MdNode* para = BuildNode(b, MdKind::Paragraph);
  MdNode* saved = b->current;
  b->current = para;
  base_text_AddText(b, base::Str("\n"));
  b->current = saved;
}

// These kinds pass their children back to MdBlockChildren one level deeper, and BuildBlock applies
// the depth cap to them alone. A new kind that recurses this way must be added here, or its
// nesting is not bounded.
bool IsContainer(NodeKind kind) {
  return kind == NodeKind::Blockquote || kind == NodeKind::List || kind == NodeKind::ListItem;
}

void BuildBlock(MdBuild* b, const markdown::Node* child, bool top, int depth) {
  NodeKind kind = MdNodeKind(child);
  if (IsContainer(kind) && depth + 1 >= kMaxDocumentDepth) return BuildFlattened(b, child);
  switch (kind) {
    case NodeKind::Blockquote:
      return BuildQuote(b, child, top, depth);
    case NodeKind::FootnoteDefinition:
      return BuildFootnoteDefinition(b, child);
    case NodeKind::List:
      return BuildList(b, child, depth);
    case NodeKind::ListItem:
      return BuildListItem(b, child, depth);
    case NodeKind::Heading:
      return BuildTextBlock(b, MdKind::Heading, child);
    case NodeKind::Paragraph:
      return BuildTextBlock(b, MdKind::Paragraph, child);
    case NodeKind::Code:
      return MdCodeBlock(b, MdNodeStr(b, child, NodeStrKind::Value), MdNodeStr(b, child, NodeStrKind::Lang), child);
    case NodeKind::Math:
      return MdCodeBlock(b, MdNodeStr(b, child, NodeStrKind::Value), base::Str(""), child);
    case NodeKind::Toml:
      return BuildFrontmatter(b, child, "toml");
    case NodeKind::Yaml:
      return BuildFrontmatter(b, child, "yml");
    case NodeKind::Html:
      return BuildHtmlBlock(b, child);
    case NodeKind::Table:
      return BuildTable(b, child);
    case NodeKind::ThematicBreak:
      BuildNode(b, MdKind::Rule);
      return;
    case NodeKind::Definition:
      if (MdNode* d = BuildNode(b, MdKind::Definition)) d->raw = MdNodeStr(b, child, NodeStrKind::Identifier);
      return;
    case NodeKind::Break:
      return BuildLoneBreak(b);
    default:
      // Other kinds add no node and vanish from the document; MarkTopLevel copes with a block that
      // produced nothing.
      return;
  }
}

// Nodes a top-level block produced carry its source range (the end only when it made one node).
void MarkTopLevel(MdBuild* b, const markdown::Node* child, MdNode* before) {
  i32 start = -1, end = -1;
  if (!MdNodeRange(b, child, &start, &end)) return;
  // before is the last child as it was ahead of this block, so everything after it is new. A null
  // before means the container was empty, and the new nodes start at its first child.
  MdNode* first = before ? before->next : b->current->first_child;
  for (MdNode* n = first; n; n = n->next) n->block_src_start = start;
  if (first && !first->next) first->block_src_end = end;
}

}  // namespace

base::Str MdFootnoteLabel(MdBuild* b, const markdown::Node* n, const char* after) {
  base::StrBuilder sb;
  sb.arena = b->arena;
  sb.Append("[");
  sb.Append(MdNodeStr(b, n, markdown::NodeStrKind::Identifier));
  sb.Append("]");
  sb.Append(after);
  return sb.TakeStr();
}

// --- Definitions ---

namespace {

u32 DefHash(base::Str id) { return base::Fnv1a32(base::kFnv32Offset, id.s, (size_t)(id.len > 0 ? id.len : 0)); }

bool DefIs(const MdDefinition& d, base::Str id) {
  // The length is compared first, and memcmp is skipped for empty identifiers, whose pointer may
  // be null. The match is exact to the byte, as the hash requires.
  return d.identifier.len == id.len && (id.len == 0 || std::memcmp(d.identifier.s, id.s, (size_t)id.len) == 0);
}

bool DefIndexGrow(MdBuild* b) {
  MdDefIndex& x = b->def_index;
  // Starting at 64 and doubling keeps cap a power of two, which masking with cap - 1 depends on.
  int cap = x.cap ? x.cap * 2 : 64;
  // A build always has an arena: the parse entry refuses to parse without one.
  i32* slots = b->arena ? (i32*)b->arena->Push((u64)cap * sizeof(i32), alignof(i32), true) : nullptr;
  // On failure the old table is still in place and usable, since slots and cap are replaced only
  // after the new one is filled.
  if (!slots) return false;
  for (int i = 0; i < b->defs.Size(); i++) {
    u32 h = DefHash(b->defs[i].identifier) & (u32)(cap - 1);
    while (slots[h]) h = (h + 1) & (u32)(cap - 1);
    // A slot holds the definition's index plus one, so that 0 can mean free. Each entry is hashed
    // again because its place depends on the table size.
    slots[h] = i + 1;
  }
  x.slots = slots;
  x.cap = cap;
  return true;
}

}  // namespace

void MdCollectDefs(MdBuild* b, const markdown::Node* root) {
  if (!b || !root) return;
  base::Vec<const markdown::Node*> todo;
  todo.Append(root);
  while (todo.len > 0) {
    const markdown::Node* n = todo[todo.len - 1];
    todo.len--;
    if (MdNodeKind(n) == NodeKind::Definition) {
      base::Str id = MdNodeStr(b, n, NodeStrKind::Identifier);
      // The table stays at most half full: 32 definitions fit in 64 slots, and a 33rd needs 66, so
      // it grows first. Growth must precede the lookup and insert below, which need a table with
      // free slots.
      bool room = (b->def_index.used + 1) * 2 <= b->def_index.cap || DefIndexGrow(b);
      // The first definition of an identifier in document order wins, and later duplicates are
      // ignored.
      if (room && !MdDefFind(b, id)) {
        b->defs.Append(b->arena,
                       MdDefinition{id, MdNodeStr(b, n, NodeStrKind::Url), MdNodeStr(b, n, NodeStrKind::Title)});
        u32 mask = (u32)(b->def_index.cap - 1), h = DefHash(id) & mask;
        while (b->def_index.slots[h]) h = (h + 1) & mask;
        // Size() after the append equals the new entry's index plus one, the form MdDefFind
        // expects.
        b->def_index.slots[h] = b->defs.Size();
        b->def_index.used++;
      }
    }
    // Children pushed in reverse so that they are visited in document order.
    int from = todo.len;
    for (markdown::Node* c : markdown::NodeKids(b->arena, n)) todo.Append(c);
    for (int i = from, j = todo.len - 1; i < j; i++, j--) {
      const markdown::Node* t = todo[i];
      todo[i] = todo[j];
      todo[j] = t;
    }
  }
}

const MdDefinition* MdDefFind(MdBuild* b, base::Str identifier) {
  const MdDefIndex& x = b->def_index;
  if (x.cap == 0) return nullptr;
  u32 mask = (u32)(x.cap - 1);
  // Linear probing stops at the first free slot. One always exists because the table is at most
  // half full, so a missing identifier ends the loop too.
  for (u32 h = DefHash(identifier) & mask; x.slots[h]; h = (h + 1) & mask) {
    const MdDefinition& d = b->defs[x.slots[h] - 1];
    if (DefIs(d, identifier)) return &d;
  }
  return nullptr;
}

void MdBlockChildren(MdBuild* b, const markdown::Node* node, int depth) {
  if (!b || !node || !b->current) return;
  bool top = MdNodeKind(node) == NodeKind::Root;
  for (markdown::Node* child : markdown::NodeKids(b->arena, node)) {
    MdNode* before = b->current->last_child;
    // Extensions get each block first, at every level and ahead of the depth cap, so a claimed
    // block never reaches the built-in mapping.
    if (!ClaimBlock(b, child)) BuildBlock(b, child, top, depth);
    if (top) MarkTopLevel(b, child, before);
  }
}

void MdCodeBlock(MdBuild* b, base::Str code, base::Str language, const markdown::Node* node) {
  MdNode* n = BuildNode(b, MdKind::Code);
  if (!n) return;
  n->lang = language;
  base::Vec<SourceSegment> segs;
  if (node) {
    n->meta = MdNodeStr(b, node, NodeStrKind::Meta);
    n->src_start = NodeStart(b, node);
    MdCodeSourceSegments(b, node, code, segs);
  }
  MdNode* saved = b->current;
  u8 marks = b->marks;
  b->current = n;
  // Code text takes no marks from its surroundings; the caller's marks come back once the text is
  // added.
  b->marks = 0;
  base_text_AddText(b, code, &segs);
  b->marks = marks;
  b->current = saved;
}

void MdDropFirstChildren(base::Arena* arena, markdown::Node* node, int n) {
  if (!node || n <= 0) return;
  int count = markdown::NodeChildCount(arena, node);
  if (n >= count) {
    // A last_child of 0 is how a node without children is stored.
    node->last_child = 0;
    return;
  }
  markdown::Node* last = markdown::NodeFromPos(arena, node->last_child);
  markdown::Node* first = markdown::NodeChild(arena, node, n);
  // Siblings form a ring in which the last child's next_sibling leads to the first. Pointing it at
  // child n skips the n before it: with children A, B, C and n = 1, C then leads to B.
  if (last && first) last->next_sibling = base::ArenaOffsetOf(arena, first);
}

// --- HTML blocks ---

void MdExpandHtml(base::Arena* arena, MdNode* node) {
  if (!node) return;
  // Existing children are expanded before this node gets new ones, so the nodes HtmlParseInto adds
  // here are not walked again.
  for (MdNode* c = node->first_child; c; c = c->next) MdExpandHtml(arena, c);
  if (node->kind != MdKind::Html || !node->first_run) return;
  base::StrBuilder joined;
  joined.arena = arena;
  for (MdRun* r = node->first_run; r; r = r->next) joined.Append(r->text);
  base::Str html = joined.TakeStr();
  // The runs are cleared before parsing so that the markup text does not remain beside the nodes
  // built from it.
  node->first_run = node->last_run = nullptr;
  HtmlParseInto(arena, node, html);
}

markdown::ParseOptions MdParseOptions(const MarkdownExtensions* extensions) {
  markdown::ParseOptions o;
  // Every byte is set to 1, so a one-byte option is on unless a line below changes it, and one
  // added later starts out on.
  std::memset(&o, 1, sizeof(o));
  o.frontmatter = extensions && extensions->frontmatter ? 1 : 0;
  // Raw HTML is on by default, also without extensions, and one switch governs both block and
  // inline HTML.
  bool html = !(extensions && extensions->raw_html_off);
  o.html_flow = o.html_text = html ? 1 : 0;
  return o;
}

}  // namespace vorn
