// The SquareTree parser and writer. The parser runs in one pass over a NUL-free, LF-only copy
// of the text in the temp arena, recursing once per child level; it never reads past the end
// and never fails on content, but it says when it dropped text. Invariants: the parser stands
// at the start of a (possibly virtual) line whenever it skips whitespace and comments; nesting
// stops at depth 64, where a deeper block is stepped over to its end and the text after it is
// read as usual; the writer emits only what parses back to the same tree.
#include "base/squaretree.h"

#include <cstdlib>
#include <cstring>

#include "base/encodings.h"
#include "base/str_util.h"

namespace {

constexpr int kMaxDepth = 64;

using str::IsWs;
bool IsLineBlank(char c) { return c != '\n' && IsWs(c); }

base::Str Span(const char* a, const char* b) { return base::Str{(char*)a, int(b - a)}; }

base::Str Trim(const char* a, const char* b) {
  while (a < b && IsWs(*a)) a++;
  while (b > a && IsWs(b[-1])) b--;
  return Span(a, b);
}

SquareTreeItem* ItemNew(base::Str key, base::Str value, base::Str raw, SquareTreeNode* child, bool comment = false) {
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
  item->comment = comment;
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

// --- TreeParser ---

struct TreeParser {
  const char* p;
  const char* end;
  bool stopped;    // out of memory: the rest of the document is dropped
  bool discarded;  // text the tree does not hold (ignored lines, the rest past the limit)
};

const char* LineEnd(const char* p, const char* end) {
  const char* nl = (const char*)memchr(p, '\n', size_t(end - p));
  return nl ? nl : end;
}

// Comment lines become comment items of node (when given), so a rewrite keeps them.
void SkipWsAndComments(TreeParser& ps, SquareTreeNode* node) {
  for (;;) {
    while (ps.p < ps.end && IsWs(*ps.p)) ps.p++;
    if (ps.p < ps.end && (*ps.p == '#' || *ps.p == ';')) {
      const char* eol = LineEnd(ps.p, ps.end);
      if (node && !AddItem(node, ItemNew(base::Str(), base::Str(), Trim(ps.p, eol), nullptr, true)))
        ps.discarded = true;
      ps.p = eol;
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

void ParseNode(TreeParser& ps, SquareTreeNode* node, int depth);

// True when the line from p opens a block as ParseLine reads it: its first '=', ':', '[' or ']'
// outside a '$' escape is a '[' with nothing but blanks or a comment after it.
bool LineOpensBlock(const char* p, const char* eol, const char* end) {
  for (const char* q = p; q < eol;) {
    char c = *q;
    if (c == '$') {
      q += q + 1 < eol ? 2 : 1;
      continue;
    }
    if (c == '=' || c == ':' || c == ']') return false;
    if (c == '[') return RestIsBlankOrComment(q + 1, end);
    q++;
  }
  return false;
}

// Steps over the rest of a block too deep to hold, to its closing ']' (or to a section header,
// which ends every block). Only that block is dropped: the text after it is read as usual, so a
// save keeps it in the live file.
void SkipBlock(TreeParser& ps) {
  int open = 1;
  for (;;) {
    SkipWsAndComments(ps, nullptr);
    if (ps.p >= ps.end) return;
    if (*ps.p == ']') {
      ps.p++;  // as in ParseNode: the rest of the line is read as a line of its own
      if (--open == 0) return;
      continue;
    }
    const char* eol = LineEnd(ps.p, ps.end);
    if (IsSectionHeader(ps.p, eol)) return;
    if (LineOpensBlock(ps.p, eol, ps.end)) open++;
    ps.p = eol;
  }
}

void OpenChild(TreeParser& ps, SquareTreeNode* node, base::Str key, int depth) {
  SquareTreeNode* child = new SquareTreeNode();
  if (!AddItem(node, ItemNew(key, base::Str{}, base::Str{}, child))) {
    delete child;
    ps.stopped = ps.discarded = true;  // out of memory: keep what was read so far
    return;
  }
  if (depth + 1 >= kMaxDepth) {
    ps.discarded = true;
    SkipBlock(ps);
    return;
  }
  ParseNode(ps, child, depth + 1);
}

// A key whose '[' stands alone: after each child closes, every further lone '[' opens
// another child with the same key (how repeated blocks of one name are written).
void OpenChildren(TreeParser& ps, SquareTreeNode* node, base::Str key, int depth) {
  for (;;) {
    OpenChild(ps, node, key, depth);
    if (ps.stopped) return;
    SkipWsAndComments(ps, node);
    if (ps.p >= ps.end || *ps.p != '[' || !RestIsBlankOrComment(ps.p + 1, ps.end)) return;
    ps.p = LineEnd(ps.p, ps.end);
  }
}

// A line without '=', ':', '[' or ']': the first word is the key, the rest the value. A bare
// key opens a child when the next significant line is a lone '['.
void ParseBareLine(TreeParser& ps, SquareTreeNode* node, int depth, const char* eol) {
  base::Str line = Trim(ps.p, eol);
  const char* w = line.s;
  const char* lineEnd = line.s + line.len;
  while (w < lineEnd && !IsWs(*w)) w++;
  base::Str key = Span(line.s, w);
  base::Str value = Trim(w, lineEnd);
  ps.p = eol;
  if (value.len == 0) {
    TreeParser ahead = ps;
    SkipWsAndComments(ahead, nullptr);
    if (ahead.p < ahead.end && *ahead.p == '[' && RestIsBlankOrComment(ahead.p + 1, ahead.end)) {
      SkipWsAndComments(ps, node);  // comments between the key and its '[' stay before it
      ps.p = LineEnd(ahead.p, ahead.end);
      OpenChildren(ps, node, key, depth);
      return;
    }
  }
  if (!AddItem(node, ItemNew(key, value, line, nullptr))) ps.stopped = ps.discarded = true;
}

void ParseLine(TreeParser& ps, SquareTreeNode* node, int depth) {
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
    if (!AddItem(node, ItemNew(key, Trim(q + 1, eol), raw, nullptr))) ps.stopped = ps.discarded = true;
    ps.p = eol;
    return;
  }
  if (*q == '[' && RestIsBlankOrComment(q + 1, ps.end)) {
    ps.p = LineEnd(q, ps.end);
    return OpenChildren(ps, node, key, depth);
  }
  ps.p = eol;  // "a [ b = 1 ]" or "a ] b": ignored
  ps.discarded = true;
}

void ParseNode(TreeParser& ps, SquareTreeNode* node, int depth) {
  for (;;) {
    if (ps.stopped) return;
    SkipWsAndComments(ps, node);
    if (ps.p >= ps.end) return;
    if (*ps.p == ']') {
      ps.p++;  // the rest of the line is read as a new line of the parent
      if (depth > 0) return;
      ps.discarded = true;  // a close without an opening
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
    if (item->child || item->comment || !str::EqI(item->key, key)) continue;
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

bool SquareTreeNode::HasData() const {
  for (int i = 0; i < data.len; i++)
    if (!data.els[i]->comment) return true;
  return false;
}

bool SquareTreeNode::AppendCopy(const SquareTreeItem* item) {
  SquareTreeNode* child = item->child ? SquareTreeClone(item->child) : nullptr;
  if (item->child && !child) return false;
  SquareTreeItem* copy = ItemNew(item->key, item->value, item->raw, child, item->comment);
  if (!copy) delete child;
  return AddItem(this, copy);  // frees the copy (and its child) when it cannot be appended
}

SquareTreeNode* SquareTreeClone(const SquareTreeNode* node) {
  if (!node) return nullptr;
  SquareTreeNode* copy = new SquareTreeNode();
  for (int i = 0; i < node->data.len; i++) {
    if (copy->AppendCopy(node->data.els[i])) continue;
    delete copy;
    return nullptr;
  }
  return copy;
}

// --- Parse and write ---

namespace {

// UTF-16 with a mark is converted and a UTF-8 mark dropped; other bytes are kept as they are:
// reading them as Latin-1 would rewrite a stored path in another encoding into a name that does
// not exist.
base::Str DecodeTemp(base::Str text) {
  const unsigned char* p = (const unsigned char*)text.s;
  if (text.len >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return base::Str(text.s + 3, text.len - 3);
  if (text.len >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
    return strconv::Utf16BytesToUtf8Temp(base::Str(text.s + 2, text.len - 2), p[0] == 0xFE);
  return text;
}

}  // namespace

SquareTreeNode* ParseSquareTree(base::Str text, bool* discarded) {
  if (discarded) *discarded = false;
  if (!text.s || text.len < 0) return nullptr;
  base::Str decoded = DecodeTemp(text);
  if (!decoded.s && text.len > 2) return nullptr;
  base::Str copy = base::StrDupTemp(decoded);  // writable, NUL-terminated
  if (!copy.s && decoded.len > 0) return nullptr;
  int n = copy.s ? int(strnlen(copy.s, size_t(copy.len))) : 0;  // a NUL ends the document
  TreeParser ps{copy.s, copy.s + n, false, n < copy.len};
  copy.len = n;
  str::NormalizeNewlinesToLFInPlace(copy);
  ps.end = copy.s + copy.len;
  SquareTreeNode* root = new SquareTreeNode();
  if (copy.len > 0) ParseNode(ps, root, 0);
  if (discarded) *discarded = ps.discarded;
  return root;
}

// --- Writer ---

namespace {

// The parser reads the key of "key = v" or "key [" back as written: no unescaped '=', ':', '['
// or ']', no outer whitespace, no line end, and no comment or close at its start.
bool KeyReadsBack(base::Str key) {
  if (key.len == 0) return true;
  if (IsWs(key.s[0]) || IsWs(key.s[key.len - 1]) || key.s[0] == '#' || key.s[0] == ';') return false;
  for (int i = 0; i < key.len; i++) {
    char c = key.s[i];
    if (c == '\n' || c == '\r' || c == 0 || c == '=' || c == ':' || c == '[' || c == ']') return false;
    if (c == '$') i++;  // the next character belongs to the key whatever it is
  }
  return true;
}

// A section header "[key]" gives back any key without a line end ("[]" the empty one); only the
// top level has them.
bool KeyReadsBackAsSection(base::Str key, int depth) {
  if (depth == 0 && key.len == 0) return true;
  return depth == 0 && !IsWs(key.s[0]) && !IsWs(key.s[key.len - 1]) &&
         !str::ContainsCharAny(key, base::Str("\n\r", 2)) && !memchr(key.s, 0, size_t(key.len));
}

bool ValueReadsBack(base::Str v) {
  if (v.len == 0) return true;
  return !IsWs(v.s[0]) && !IsWs(v.s[v.len - 1]) && !str::ContainsCharAny(v, base::Str("\n\r", 2)) &&
         !memchr(v.s, 0, size_t(v.len));
}

bool StartsLikeAMark(base::Str key) {
  const unsigned char* p = (const unsigned char*)key.s;
  if (key.len >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return true;
  return key.len >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF));
}

void AppendIndent(base::StrBuilder& out, base::Str indent, int depth) {
  for (int d = 0; d < depth; d++) out.Append(indent);
}

// The parser joins a line that begins with a lone '[' (or '[' and a comment, as the section
// header of a key beginning with '#' or ';' does) to the key just before it (a bare key, or the
// key of a block that just closed) as one more block of that key.
bool LoneBracketFollows(SquareTreeNode* node, int i) {
  for (i++; i < node->data.len; i++) {
    SquareTreeItem* next = node->data.els[i];
    if (next->comment) continue;
    char c = next->key.len > 0 ? next->key.s[0] : 0;
    return next->child && (next->key.len == 0 || c == '#' || c == ';');
  }
  return false;
}

bool AppendChildItem(base::StrBuilder& out, SquareTreeItem* item, bool beforeBracket, base::Str indent,
                     base::Str newline, int depth) {
  bool section = !KeyReadsBack(item->key) || (beforeBracket && depth == 0);
  if (section && !KeyReadsBackAsSection(item->key, depth)) return false;
  AppendIndent(out, indent, depth);
  if (section) {
    out.AppendChar('[');
    out.Append(item->key);
    out.AppendChar(']');
  } else {
    out.Append(item->key);
    out.Append(base::Str{(char*)" [", 2});
  }
  out.Append(newline);
  bool ok = SerializeSquareTreeNode(out, item->child, indent, newline, depth + 1);
  AppendIndent(out, indent, depth);
  out.AppendChar(']');
  out.Append(newline);
  return ok;
}

bool AppendValueItem(base::StrBuilder& out, SquareTreeItem* item, bool beforeBracket, base::Str indent,
                     base::Str newline, int depth) {
  bool parsed = item->raw.len > 0;  // a parsed line is written back exactly as it was read
  if (!item->comment && !parsed && (!KeyReadsBack(item->key) || !ValueReadsBack(item->value))) return false;
  AppendIndent(out, indent, depth);
  if (item->comment) {
    out.Append(item->raw);
  } else if (parsed) {
    out.Append(item->key);
    out.Append(base::Str{item->raw.s + item->key.len, item->raw.len - item->key.len});
    if (beforeBracket && item->raw.len == item->key.len) out.Append(base::Str{(char*)" =", 2});
  } else {
    out.Append(item->key);
    out.Append(base::Str{(char*)" = ", 3});
    out.Append(item->value);
  }
  out.Append(newline);
  return true;
}

}  // namespace

bool SerializeSquareTreeNode(base::StrBuilder& out, SquareTreeNode* node, base::Str indent, base::Str newline,
                             int depth) {
  if (!node) return true;
  bool ok = true;
  for (int i = 0; i < node->data.len; i++) {
    SquareTreeItem* item = node->data.els[i];
    // A document that began with a key starting like a byte-order mark would be read in another
    // encoding or lose the mark: a UTF-8 mark in front keeps the bytes as they are.
    if (out.len == 0 && (depth == 0 || indent.len == 0) && StartsLikeAMark(item->key)) out.Append("\xEF\xBB\xBF");
    bool beforeBracket = LoneBracketFollows(node, i);
    bool put = item->child ? AppendChildItem(out, item, beforeBracket, indent, newline, depth)
                           : AppendValueItem(out, item, beforeBracket, indent, newline, depth);
    ok = ok && put;
  }
  return ok;
}
