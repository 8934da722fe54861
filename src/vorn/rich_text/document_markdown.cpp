// Writing a document subtree as markdown. Each node's text is built in a builder of its own and
// trimmed before its parent takes it, which is what joins blocks with exactly one blank line
// whatever their own trailing line feeds. Nesting deeper than the document cap writes nothing
// below the cap, so a hand-made tree cannot run the stack out; a builder that cannot grow leaves
// its piece out and the text built so far stands.

#include "vorn/rich_text/document_markdown.h"

#include "vorn/base/str.h"
#include "vorn/rich_text/document_parse.h"

namespace vorn {

namespace {

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Never the null string: an empty result is still an empty text the caller owns.
base::Str TrimmedOf(base::Str s) {
  if (!s.s || s.len <= 0) return base::Str("");
  int a = 0, b = s.len;
  while (a < b && IsTrimmed(s.s[a])) a++;
  while (b > a && IsTrimmed(s.s[b - 1])) b--;
  return base::Str(s.s + a, b - a);
}

void Put(base::StrBuilder* b, base::Str s) {
  if (s.s && s.len > 0) b->Append(s);
}

// "%u. " of the item's number; a sum past 32 bits stays at the largest value.
void PutItemNumber(base::StrBuilder* b, u32 start, u32 index) {
  u64 sum = u64(start) + index;
  u32 n = sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : u32(sum);
  char digits[base::kDecimalRoom];
  char* end = digits + sizeof digits;
  char* at = base::DecimalBefore(end, n, false);
  Put(b, base::Str(at, int(end - at)));
  Put(b, ". ");
}

void AppendNode(base::Arena* arena, const MdNode* node, base::StrBuilder* b, int depth);

// The node's markdown, trimmed, appended to the builder.
void AppendTrimmed(base::Arena* arena, const MdNode* node, base::StrBuilder* b, int depth) {
  base::StrBuilder own;
  AppendNode(arena, node, &own, depth);
  Put(b, TrimmedOf(own.AsStr()));
}

void AppendJoined(base::Arena* arena, const MdNode* node, base::StrBuilder* b, base::Str separator, int depth) {
  if (depth >= kMaxDocumentDepth) return;
  bool first = true;
  for (const MdNode* c = node->first_child; c; c = c->next) {
    if (!first) Put(b, separator);
    first = false;
    AppendTrimmed(arena, c, b, depth + 1);
  }
}

void AppendRun(const MdRun* r, base::StrBuilder* b) {
  if (r->atomic & 1) {
    Put(b, r->plugin_markdown.len > 0 ? r->plugin_markdown : r->plugin_text);
    return;
  }
  if (r->image.len > 0) {
    Put(b, "![");
    Put(b, r->text);
    Put(b, "](");
    Put(b, r->image);
    if (r->image_title.len > 0) {
      Put(b, " \"");
      Put(b, r->image_title);
      Put(b, "\"");
    }
    Put(b, ")");
    return;
  }
  // From the inside out: code, italic, bold, strikethrough, then the link around all of them.
  static const struct {
    u8 mark;
    const char* marker;
  } kWraps[] = {{kMarkCode, "`"}, {kMarkItalic, "*"}, {kMarkBold, "**"}, {kMarkStrikethrough, "~~"}};
  bool linked = (r->marks & kMarkLink) && r->link.len > 0;
  if (linked) Put(b, "[");
  for (int i = 3; i >= 0; i--)
    if (r->marks & kWraps[i].mark) Put(b, kWraps[i].marker);
  Put(b, r->text);
  for (int i = 0; i < 4; i++)
    if (r->marks & kWraps[i].mark) Put(b, kWraps[i].marker);
  if (!linked) return;
  Put(b, "](");
  Put(b, r->link);
  Put(b, ")");
}

void AppendQuoted(base::Arena* arena, const MdNode* node, base::StrBuilder* b, int depth, bool surface) {
  base::StrBuilder inner;
  if (surface) {
    Put(&inner, "[!");
    Put(&inner, node->surface);
    Put(&inner, "]");
    base::StrBuilder children;
    AppendJoined(arena, node, &children, "\n\n", depth);
    if (children.len > 0) {
      Put(&inner, "\n");
      Put(&inner, children.AsStr());
    }
  } else {
    AppendJoined(arena, node, &inner, "\n\n", depth);
  }
  MdAppendQuoteLines(b, inner.AsStr(), surface);
}

void AppendList(base::Arena* arena, const MdNode* node, base::StrBuilder* b, int depth) {
  if (depth >= kMaxDocumentDepth) return;
  u32 index = 0;
  for (const MdNode* item = node->first_child; item; item = item->next) {
    if (item->kind != MdKind::ListItem) continue;
    if (index > 0) Put(b, "\n");
    if (node->ordered == 1) PutItemNumber(b, u32(node->start), index);
    else Put(b, "- ");
    AppendTrimmed(arena, item, b, depth + 1);
    index++;
  }
}

void AppendNode(base::Arena* arena, const MdNode* node, base::StrBuilder* b, int depth) {
  switch (node->kind) {
    case MdKind::Document:
    case MdKind::Html:
    case MdKind::Container:
      AppendJoined(arena, node, b, "\n\n", depth);
      return;
    case MdKind::Paragraph:
      MdAppendRuns(arena, node, b);
      Put(b, "\n\n");
      return;
    case MdKind::Heading: {
      int level = node->level >= 1 && node->level <= 7 ? node->level : 1;
      for (int i = 0; i < level; i++) b->AppendChar('#');
      Put(b, " ");
      MdAppendRuns(arena, node, b);
      return;
    }
    case MdKind::Blockquote:
      AppendQuoted(arena, node, b, depth, false);
      return;
    case MdKind::Surface:
      AppendQuoted(arena, node, b, depth, true);
      return;
    case MdKind::List:
      AppendList(arena, node, b, depth);
      return;
    case MdKind::ListItem:
      if (node->task) Put(b, node->checked ? "[x] " : "[ ] ");
      AppendJoined(arena, node, b, "\n", depth);
      return;
    case MdKind::Code:
      Put(b, "```");
      Put(b, node->lang);
      Put(b, "\n");
      MdAppendRuns(arena, node, b);
      Put(b, "\n```");
      return;
    case MdKind::Rule:
      Put(b, "---");
      return;
    case MdKind::Definition:
      Put(b, "[");
      Put(b, node->raw);
      Put(b, "]:");
      return;
    case MdKind::Table:
    case MdKind::TableRow:
    case MdKind::TableCell:
    case MdKind::Plugin:
      return;
  }
}

}  // namespace

base::Str MdToMarkdown(base::Arena* arena, const MdNode* node) {
  if (!node) return base::StrDup(arena, base::Str(""));
  base::StrBuilder b;
  AppendNode(arena, node, &b, 0);
  return base::StrDup(arena, TrimmedOf(b.AsStr()));
}

void MdAppendJoined(base::Arena* arena, const MdNode* node, base::StrBuilder* builder, base::Str separator) {
  if (node && builder) AppendJoined(arena, node, builder, separator, 0);
}

void MdAppendRuns(base::Arena*, const MdNode* node, base::StrBuilder* builder) {
  if (!node || !builder) return;
  for (const MdRun* r = node->first_run; r; r = r->next) AppendRun(r, builder);
}

void MdAppendQuoteLines(base::StrBuilder* builder, base::Str text, bool surface) {
  if (!builder || !text.s || text.len <= 0) return;
  int from = 0;
  bool first = true;
  while (from <= text.len) {
    int end = from;
    while (end < text.len && text.s[end] != '\n') end++;
    int lineEnd = end > from && text.s[end - 1] == '\r' ? end - 1 : end;
    if (!first) Put(builder, "\n");
    first = false;
    if (lineEnd == from) Put(builder, surface ? ">" : "> ");
    else {
      Put(builder, "> ");
      Put(builder, base::Str(text.s + from, lineEnd - from));
    }
    if (end >= text.len) break;
    from = end + 1;
  }
}

}  // namespace vorn
