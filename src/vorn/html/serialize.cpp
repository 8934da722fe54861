// The HTML serializer: writes a node with its subtree (outer HTML) or only its children (inner
// HTML). Text is escaped except under the unescaped raw-text elements, attribute values are
// always double-quoted, void elements get no end tag. The walk follows the tree's own parent
// and sibling links instead of recursing, so depth costs no stack.
#include "vorn/html/html_internal.h"

namespace html5ever {

namespace {

bool HasChildren(const Node* n) { return n->kind == kDocumentNode || n->kind == kElementNode; }

void WriteText(base::Arena* arena, base::StrBuilder& out, const Node* node) {
  base::Str data = NodeData(arena, node);
  Node* parent = NodeParent(arena, node);
  if (parent && IsRawText(NodeName(arena, parent))) out.Append(data);
  else base::AppendHtmlEscaped(out, data, true, false);
}

// Everything that comes before a node's children.
void WriteOpening(base::Arena* arena, base::StrBuilder& out, const Node* node) {
  switch (node->kind) {
    case kDoctypeNode:
      out.Append("<!DOCTYPE ");
      out.Append(NodeName(arena, node));
      out.AppendChar('>');
      break;
    case kCommentNode:
      SerializeComment(arena, out, node);
      break;
    case kTextNode:
      WriteText(arena, out, node);
      break;
    case kElementNode:
      SerializeStartTag(arena, out, node);
      break;
    default:
      break;
  }
}

void WriteClosing(base::Arena* arena, base::StrBuilder& out, const Node* node) {
  if (node->kind == kElementNode && !IsVoid(NodeName(arena, node))) SerializeEndTag(arena, out, node);
}

}  // namespace

void SerializeStartTag(base::Arena* arena, base::StrBuilder& out, const Node* node) {
  if (!arena || !node) return;
  out.AppendChar('<');
  out.Append(NodeName(arena, node));
  for (Attribute* a = AttributeAt(arena, node->attrs); a; a = AttributeAt(arena, a->next)) {
    out.AppendChar(' ');
    out.Append(base::ArenaStrGet(arena, a->name));
    out.Append("=\"");
    base::AppendHtmlEscaped(out, base::ArenaStrGet(arena, a->value), false, true);
    out.AppendChar('"');
  }
  out.AppendChar('>');
}

void SerializeEndTag(base::Arena* arena, base::StrBuilder& out, const Node* node) {
  if (!arena || !node) return;
  out.Append("</");
  out.Append(NodeName(arena, node));
  out.AppendChar('>');
}

void SerializeComment(base::Arena* arena, base::StrBuilder& out, const Node* node) {
  if (!arena || !node) return;
  out.Append("<!--");
  out.Append(NodeData(arena, node));
  out.Append("-->");
}

void html5ever_html5ever_WriteNode(base::Arena* arena, base::StrBuilder& out, const Node* node, bool include_node) {
  if (!arena || !node) return;
  if (include_node) WriteOpening(arena, out, node);
  const Node* cur = HasChildren(node) ? NodeFirstChild(arena, node) : nullptr;
  while (cur) {
    WriteOpening(arena, out, cur);
    const Node* child = HasChildren(cur) ? NodeFirstChild(arena, cur) : nullptr;
    if (child) {
      cur = child;
      continue;
    }
    // cur's subtree is written: close it, and each ancestor whose last child this was, up to
    // the node being written; go on at the first next sibling found on the way.
    for (;;) {
      WriteClosing(arena, out, cur);
      const Node* next = NodeNextSibling(arena, cur);
      if (next) {
        cur = next;
        break;
      }
      const Node* parent = NodeParent(arena, cur);
      cur = parent == node ? nullptr : parent;
      if (!cur) break;
    }
  }
  if (include_node) WriteClosing(arena, out, node);
}

base::Str Serialize(base::Arena* arena, const Node* node, SerializeOptions options) {
  if (!arena || !node) return base::Str();
  base::StrBuilder out;
  out.arena = arena;
  html5ever_html5ever_WriteNode(arena, out, node, options.include_node);
  return out.TakeStr();
}

}  // namespace html5ever
