// The SquareTree parser and writer. The parser runs in one pass over a NUL-free, LF-only copy
// of the text in the temp arena, recursing once per child level; it never reads past the end
// and never fails on content. Invariants: the parser stands at the start of a (possibly
// virtual) line whenever it skips whitespace and comments; nesting stops at depth 64.
#include "base/squaretree.h"

#include <cstdlib>
#include <cstring>

#include "base/encodings.h"
#include "base/str_util.h"

namespace {

constexpr int kMaxDepth = 64;

bool IsWs(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsLineBlank(char c) { return c != '\n' && IsWs(c); }

base::Str Span(const char* a, const char* b) { return base::Str{(char*)a, int(b - a)}; }

base::Str Trim(const char* a, const char* b) {
  while (a < b && IsWs(*a)) a++;
  while (b > a && IsWs(b[-1])) b--;
  return Span(a, b);
}

SquareTreeItem* ItemNew(base::Str key, base::Str value, base::Str raw, SquareTreeNode* child) {
  int k = key.s && key.len > 0 ? key.len : 0, v = value.s && value.len > 0 ? value.len : 0;
  int r = raw.s && raw.len > 0 ? raw.len : 0;
  size_t size = sizeof(SquareTreeItem) + size_t(k) + size_t(v) + size_t(r) + 3;
  SquareTreeItem* item = (SquareTreeItem*)malloc(size);
  if (!item) return nullptr;
  char* p = (char*)(item + 1);
  auto put = [&p](base::Str s, int n) {
    if (n > 0) memcpy(p, s.s, size_t(n));
    p[n] = 0;
    base::Str out{p, n};
    p += n + 1;
    return out;
  };
  item->key = put(key, k);
  item->value = put(value, v);
  item->raw = put(raw, r);
  item->child = child;
  return item;
}

void ItemFree(SquareTreeItem* item) {
  if (!item) return;
  delete item->child;
  free(item);
}

bool AddItem(SquareTreeNode* node, SquareTreeItem* item) {
  if (!item) return false;
  if (node->data.Append(item)) return true;
  ItemFree(item);
  return false;
}

// --- Parser ---

struct Parser {
  const char* p;
  const char* end;
  bool stopped;  // the nesting limit was reached: the rest of the document is dropped
};

const char* LineEnd(const char* p, const char* end) {
  const char* nl = (const char*)memchr(p, '\n', size_t(end - p));
  return nl ? nl : end;
}

void SkipWsAndComments(Parser& ps) {
  for (;;) {
    while (ps.p < ps.end && IsWs(*ps.p)) ps.p++;
    if (ps.p < ps.end && (*ps.p == '#' || *ps.p == ';')) {
      ps.p = LineEnd(ps.p, ps.end);
      continue;
    }
    return;
  }
}

// Nothing but blanks, or blanks and a comment, from q to the end of its line.
bool RestIsBlankOrComment(const char* q, const char* end) {
  while (q < end && IsLineBlank(*q)) q++;
  return q == end || *q == '\n' || *q == '#' || *q == ';';
}

// A line that begins with '[' and, without trailing whitespace, ends with ']'.
bool IsSectionHeader(const char* p, const char* eol) {
  if (*p != '[') return false;
  while (eol > p && IsWs(eol[-1])) eol--;
  return eol - p >= 2 && eol[-1] == ']';
}

void ParseNode(Parser& ps, SquareTreeNode* node, int depth);

void OpenChild(Parser& ps, SquareTreeNode* node, base::Str key, int depth) {
  SquareTreeNode* child = new SquareTreeNode();
  if (!AddItem(node, ItemNew(key, base::Str{}, base::Str{}, child))) {
    delete child;
    ps.stopped = true;  // out of memory: keep what was read so far
    return;
  }
  if (depth + 1 >= kMaxDepth) {
    ps.stopped = true;
    return;
  }
  ParseNode(ps, child, depth + 1);
}

// A key whose '[' stands alone: after each child closes, every further lone '[' opens
// another child with the same key (how repeated blocks of one name are written).
void OpenChildren(Parser& ps, SquareTreeNode* node, base::Str key, int depth) {
  for (;;) {
    OpenChild(ps, node, key, depth);
    if (ps.stopped) return;
    SkipWsAndComments(ps);
    if (ps.p >= ps.end || *ps.p != '[' || !RestIsBlankOrComment(ps.p + 1, ps.end)) return;
    ps.p = LineEnd(ps.p, ps.end);
  }
}

// A line without '=', ':', '[' or ']': the first word is the key, the rest the value. A bare
// key opens a child when the next significant line is a lone '['.
void ParseBareLine(Parser& ps, SquareTreeNode* node, int depth, const char* eol) {
  base::Str line = Trim(ps.p, eol);
  const char* w = line.s;
  const char* lineEnd = line.s + line.len;
  while (w < lineEnd && !IsWs(*w)) w++;
  base::Str key = Span(line.s, w);
  base::Str value = Trim(w, lineEnd);
  ps.p = eol;
  if (value.len == 0) {
    Parser ahead = ps;
    SkipWsAndComments(ahead);
    if (ahead.p < ahead.end && *ahead.p == '[' && RestIsBlankOrComment(ahead.p + 1, ahead.end)) {
      ps.p = LineEnd(ahead.p, ahead.end);
      OpenChildren(ps, node, key, depth);
      return;
    }
  }
  if (!AddItem(node, ItemNew(key, value, line, nullptr))) ps.stopped = true;
}

void ParseLine(Parser& ps, SquareTreeNode* node, int depth) {
  const char* eol = LineEnd(ps.p, ps.end);
  const char* q = ps.p;
  while (q < eol) {
    char c = *q;
    if (c == '$') {
      q += q + 1 < eol ? 2 : 1;  // the escaped character joins the key; the '$' stays
      continue;
    }
    if (c == '=' || c == ':' || c == '[' || c == ']') break;
    q++;
  }
  if (q == eol) return ParseBareLine(ps, node, depth, eol);
  base::Str key = Trim(ps.p, q);
  if (*q == '=' || *q == ':') {
    base::Str raw = Trim(ps.p, eol);
    if (!AddItem(node, ItemNew(key, Trim(q + 1, eol), raw, nullptr))) ps.stopped = true;
    ps.p = eol;
    return;
  }
  if (*q == '[' && RestIsBlankOrComment(q + 1, ps.end)) {
    ps.p = LineEnd(q, ps.end);
    return OpenChildren(ps, node, key, depth);
  }
  ps.p = eol;  // "a [ b = 1 ]" or "a ] b": ignored
}

void ParseNode(Parser& ps, SquareTreeNode* node, int depth) {
  for (;;) {
    if (ps.stopped) return;
    SkipWsAndComments(ps);
    if (ps.p >= ps.end) return;
    if (*ps.p == ']') {
      ps.p++;  // the rest of the line is read as a new line of the parent
      if (depth > 0) return;
      continue;
    }
    const char* eol = LineEnd(ps.p, ps.end);
    if (IsSectionHeader(ps.p, eol)) {
      if (depth > 0) return;  // sections never nest: the header is read again by the top level
      const char* close = eol;
      while (IsWs(close[-1])) close--;
      base::Str key = Trim(ps.p + 1, close - 1);
      ps.p = eol;
      OpenChild(ps, node, key, depth);
      continue;
    }
    ParseLine(ps, node, depth);
  }
}

}  // namespace

// --- Nodes ---

SquareTreeNode::~SquareTreeNode() {
  for (int i = 0; i < data.len; i++) ItemFree(data.els[i]);
}

base::Str SquareTreeNode::GetValue(base::Str key, int* cursor) {
  for (int i = cursor && *cursor > 0 ? *cursor : 0; i < data.len; i++) {
    SquareTreeItem* item = data.els[i];
    if (item->child || !str::EqI(item->key, key)) continue;
    if (cursor) *cursor = i + 1;
    return item->value;
  }
  return base::Str{};
}

SquareTreeNode* SquareTreeNode::GetChild(base::Str key, int* cursor) {
  for (int i = cursor && *cursor > 0 ? *cursor : 0; i < data.len; i++) {
    SquareTreeItem* item = data.els[i];
    if (!item->child || !str::EqI(item->key, key)) continue;
    if (cursor) *cursor = i + 1;
    return item->child;
  }
  return nullptr;
}

void SquareTreeNode::RemoveDataAt(int index) {
  if (index < 0 || index >= data.len) return;
  ItemFree(data.els[index]);
  data.RemoveAt(index);
}

bool SquareTreeNode::AddValue(base::Str key, base::Str value) {
  return AddItem(this, ItemNew(key, value, base::Str{}, nullptr));
}

bool SquareTreeNode::AddChild(base::Str key, SquareTreeNode* child) {
  SquareTreeItem* item = ItemNew(key, base::Str{}, base::Str{}, child);
  if (!item) delete child;
  return AddItem(this, item);
}

// --- Parse and write ---

SquareTreeNode* ParseSquareTree(base::Str text) {
  if (!text.s || text.len < 0) return nullptr;
  base::Str utf8 = strconv::UnknownToUtf8Temp(text);
  if (!utf8.s && text.len > 0) return nullptr;
  base::Str copy = base::StrDupTemp(utf8);  // writable, NUL-terminated
  if (!copy.s && utf8.len > 0) return nullptr;
  int n = copy.s ? int(strnlen(copy.s, size_t(copy.len))) : 0;  // a NUL ends the document
  copy.len = n;
  str::NormalizeNewlinesToLFInPlace(copy);
  SquareTreeNode* root = new SquareTreeNode();
  Parser ps{copy.s, copy.s + copy.len, false};
  if (copy.len > 0) ParseNode(ps, root, 0);
  return root;
}

void SerializeSquareTreeNode(base::StrBuilder& out, SquareTreeNode* node, base::Str indent,
                             base::Str newline, int depth) {
  if (!node) return;
  for (int i = 0; i < node->data.len; i++) {
    SquareTreeItem* item = node->data.els[i];
    for (int d = 0; d < depth; d++) out.Append(indent);
    out.Append(item->key);
    if (item->child) {
      out.Append(base::Str{(char*)" [", 2});
      out.Append(newline);
      SerializeSquareTreeNode(out, item->child, indent, newline, depth + 1);
      for (int d = 0; d < depth; d++) out.Append(indent);
      out.AppendChar(']');
    } else if (item->raw.len > 0) {
      out.Append(base::Str{item->raw.s + item->key.len, item->raw.len - item->key.len});
    } else {
      out.Append(base::Str{(char*)" = ", 3});
      out.Append(item->value);
    }
    out.Append(newline);
  }
}
