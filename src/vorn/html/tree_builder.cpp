// The HTML tree builder: the token sink of every parse. One set of rules for every token, a stack
// of open elements without scopes, reopening of formatting elements instead of an adoption
// agency, foster parenting of misplaced table content, implied table sections and rows, and the
// html, head and body wrappers. The topmost open element of each name, the topmost open table
// and the node last fostered before it are kept at hand, so every token costs constant work
// beyond the elements it pops; the text of the last open text node grows in one buffer.
#include <cstring>

#include "vorn/html/html_internal.h"

namespace html5ever {

namespace {

// Padded to five bytes, the length prefix of a growing text never moves.
constexpr int kPaddedLength = 5;
constexpr int kReopenPerName = 3;  // an end tag reopens at most this many elements of one name

base::Str NameOf(Builder* b, const Node* n) { return NodeName(b->arena, n); }

bool NameIs(Builder* b, const Node* n, const char* name) { return n && base::StrEq(NameOf(b, n), name); }

Node* OpenAt(Builder* b, int i) { return b->open[i]; }

Node* Current(Builder* b) { return b->top ? b->top : b->document; }

// --- The stack of open elements ---

void Push(Builder* b, Node* n) {
  i32 index = b->open.Size();
  i32* top = OpenNameSlotFor(b->arena, &b->names, NameOf(b, n));
  if (!b->open.Append(b->arena, n)) return;
  b->top = n;
  b->below.Append(b->arena, top ? *top : -1);
  if (top) *top = index;
  if (NameIs(b, n, "table")) b->tables.Append(b->arena, OpenTable{index, nullptr});
}

void Truncate(Builder* b, int n) {
  if (n < 0) n = 0;
  if (n >= b->open.Size()) return;
  for (int i = b->open.Size() - 1; i >= n; i--) {
    i32* top = OpenNameSlotFor(b->arena, &b->names, NameOf(b, OpenAt(b, i)));
    if (top) *top = b->below[i];
  }
  while (b->tables.Size() > 0 && b->tables[b->tables.Size() - 1].index >= n) b->tables.Truncate(b->tables.Size() - 1);
  b->open.Truncate(n);
  b->below.Truncate(n);
  b->top = n > 0 ? OpenAt(b, n - 1) : nullptr;
}

void Close(Builder* b, base::Str name) {
  int i = OpenIndex(b, name);
  if (i >= 0) Truncate(b, i);
}

int HigherIndex(Builder* b, const char* x, const char* y) {
  int i = OpenIndex(b, base::Str(x));
  int j = OpenIndex(b, base::Str(y));
  return i > j ? i : j;
}

bool IsOpen(Builder* b, Node* n, const char* name) {
  int i = OpenIndex(b, base::Str(name));
  return n && i >= 0 && OpenAt(b, i) == n;
}

// --- Node making and linking ---

Node* NewElement(Builder* b, u32 name, u32 attrs, u8 ns) {
  Node* n = NewNode(b->arena, kElementNode);
  if (!n) return nullptr;
  n->name = name;
  n->attrs = attrs;
  n->ns = ns;
  return n;
}

// Appends an implied element of that name to the current node and pushes it.
void PushImplied(Builder* b, const char* name) {
  Node* n = NewElement(b, base::ArenaStrDup(b->arena, base::Str(name)), 0, kNsHtml);
  if (!n) return;
  n->implied = 1;
  NodeAppend(b->arena, Current(b), n);
  Push(b, n);
}

// Links node before table, right after the node last fostered there when it is still in place,
// so fostering many nodes does not walk the table's earlier siblings each time.
void Foster(Builder* b, Node* table, Node* node) {
  OpenTable* entry = nullptr;
  for (int i = b->tables.Size() - 1; i >= 0 && !entry; i--) {
    if (OpenAt(b, b->tables[i].index) == table) entry = &b->tables[i];
  }
  u32 tablePos = base::ArenaOffsetOf(b->arena, table);
  Node* last = entry ? entry->last_fostered : nullptr;
  if (last && last->next_sibling == tablePos && last->parent == table->parent) {
    node->parent = table->parent;
    node->next_sibling = tablePos;
    last->next_sibling = base::ArenaOffsetOf(b->arena, node);
  } else {
    InsertBefore(b->arena, table, node);
  }
  if (entry && node->parent) entry->last_fostered = node;
}

void Place(Builder* b, Node* parent, Node* table, bool before, Node* node) {
  if (before) Foster(b, table, node);
  else NodeAppend(b->arena, parent, node);
}

// --- Text ---

void WritePaddedLength(char* p, u32 len) {
  for (int i = 0; i < kPaddedLength - 1; i++) {
    p[i] = (char)(0x80 | (len & 0x7F));
    len >>= 7;
  }
  p[kPaddedLength - 1] = (char)(len & 0x7F);
}

// Adds bytes to the data of a text node. The node's text moves once into a buffer of its own
// that doubles as it fills, so a text built from many runs is copied a constant number of
// times per byte.
void AppendText(Builder* b, Node* node, base::Str more) {
  base::Str old = base::ArenaStrGet(b->arena, node->data);
  i64 need = (i64)old.len + more.len;
  if (need > 0x7FFFFFF0) return;  // beyond what a string record can hold
  if (b->text_node != node || need > b->text_cap) {
    i64 cap = need * 2 > 64 ? need * 2 : 64;
    if (cap > 0x7FFFFFF0) cap = need;
    char* buf = (char*)b->arena->Push((u64)(kPaddedLength + cap + 1), 1, false);
    if (!buf) return;
    memcpy(buf + kPaddedLength, old.s, (size_t)old.len);
    b->text_node = node;
    b->text_buffer = buf;
    b->text_cap = cap;
    node->data = base::ArenaOffsetOf(b->arena, buf);
  }
  memcpy(b->text_buffer + kPaddedLength + old.len, more.s, (size_t)more.len);
  b->text_buffer[kPaddedLength + need] = 0;
  WritePaddedLength(b->text_buffer, (u32)need);
}

bool AllSpace(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (!HtmlIsSpace(s.s[i])) return false;
  }
  return true;
}

void BuildText(Builder* b, const Token* t) {
  base::Str text = base::ArenaStrGet(b->arena, t->data);
  if (text.len <= 0) return;
  Node* table = nullptr;
  bool before = false;
  Node* parent = InsertionParent(b, base::Str(), AllSpace(text), &table, &before);
  Node* last = parent && !before ? NodeAt(b->arena, parent->last_child) : nullptr;
  if (last && last->kind == kTextNode) {
    AppendText(b, last, text);
    return;
  }
  Node* n = NewNode(b->arena, kTextNode);
  if (!n) return;
  n->data = t->data;
  Place(b, parent, table, before, n);
}

// --- Start tags ---

Node* EnsureHtml(Builder* b) { return EnsureWrapper(b, &b->html, "html", b->document); }
Node* EnsureHead(Builder* b) { return EnsureWrapper(b, &b->head, "head", EnsureHtml(b)); }
Node* EnsureBody(Builder* b) {
  EnsureHead(b);
  return EnsureWrapper(b, &b->body, "body", EnsureHtml(b));
}

void MergeInto(Builder* b, Node* wrapper, int which, const Token* t) {
  if (!wrapper) return;
  wrapper->implied = 0;
  MergeAttrsInto(b->arena, wrapper, AttributeAt(b->arena, t->attrs), &b->wrapper_names[which]);
}

bool PushesElement(Builder* b, const Token* t) {
  return !t->self_closing && !IsVoid(base::ArenaStrGet(b->arena, t->name));
}

// The rules for html, head, body and everything before a body exists. True when the token is done.
bool BuildDocumentStart(Builder* b, const Token* t, base::Str name) {
  if (base::StrEq(name, "html")) {
    MergeInto(b, EnsureHtml(b), 0, t);
    if (b->open.Size() == 0 && b->html) Push(b, b->html);
    return true;
  }
  if (base::StrEq(name, "head")) {
    MergeInto(b, EnsureHead(b), 1, t);
    if (b->head && !IsOpen(b, b->head, "head")) Push(b, b->head);
    return true;
  }
  if (base::StrEq(name, "body")) {
    MergeInto(b, EnsureBody(b), 2, t);
    int h = b->html ? OpenIndex(b, base::Str("html")) : -1;
    Truncate(b, h + 1);
    if (h < 0 && b->html) Push(b, b->html);
    if (b->body) Push(b, b->body);
    return true;
  }
  if (!b->body) {
    // A head element goes to the head unless another element is open around it there: then it
    // stays inside that element, where the tree written out puts it and where it is read back.
    Node* current = Current(b);
    if (IsHeadElement(name) && (current == b->document || current == b->html || current == b->head)) {
      Node* head = EnsureHead(b);
      Node* n = NewElement(b, t->name, t->attrs, kNsHtml);
      if (!n || !head) return true;
      NodeAppend(b->arena, head, n);
      if (PushesElement(b, t)) Push(b, n);
      return true;
    }
    // The body is made when this element goes into it. One that goes into an open head (or into
    // an element open inside it) leaves the body for later: made now, it would stand before the
    // text and comments that reach the html element next, and the tree written out would read
    // back with them after it.
    if (b->open.Size() == 0 || Current(b) == b->html) EnsureBody(b);
  }
  if (b->open.Size() == 0) {
    if (b->html) Push(b, b->html);
    if (b->body) Push(b, b->body);
  } else if (Current(b) == b->html && b->body) {
    Push(b, b->body);
  }
  return false;
}

int TopmostHeading(Builder* b) {
  static const char* const headings[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
  int top = -1;
  for (const char* h : headings) {
    int i = OpenIndex(b, base::Str(h));
    if (i > top) top = i;
  }
  return top;
}

bool IsHeadingName(base::Str n) { return n.len == 2 && n.s[0] == 'h' && n.s[1] >= '1' && n.s[1] <= '6'; }

int TopmostTable(Builder* b) { return b->tables.Size() > 0 ? b->tables[b->tables.Size() - 1].index : -1; }

// The row a cell gets in a table section is made as the written "<tr>" that stands for it in
// the tree written out: it closes an open row of the innermost table first (a section open
// inside a row otherwise kept that row open around the new one, and the written text read back
// as two sibling rows) and goes where such a start tag goes.
void OpenImpliedRow(Builder* b) {
  int row = OpenIndex(b, base::Str("tr"));
  if (row < 0 || row < TopmostTable(b)) {
    PushImplied(b, "tr");
    return;
  }
  Truncate(b, row);
  if (NameIs(b, Current(b), "table")) PushImplied(b, "tbody");
  Node* table = nullptr;
  bool before = false;
  Node* parent = InsertionParent(b, base::Str("tr"), false, &table, &before);
  Node* n = NewElement(b, base::ArenaStrDup(b->arena, base::Str("tr")), 0, Current(b)->ns);
  if (!n) return;
  n->implied = 1;
  Place(b, parent, table, before, n);
  Push(b, n);
}

// Two-letter names close their open siblings and get their implied table parents. A new row or
// cell closes rows and cells of the innermost open table only: closing one of an enclosing table
// would pull a nested table apart, and a written nested table would not read back the same.
void CloseForTwoLetterName(Builder* b, base::Str n) {
  int at = -1;
  bool cell = base::StrEq(n, "td") || base::StrEq(n, "th");
  if (base::StrEq(n, "li")) at = OpenIndex(b, n);
  else if (base::StrEq(n, "dd") || base::StrEq(n, "dt")) at = HigherIndex(b, "dd", "dt");
  else if (base::StrEq(n, "tr")) at = OpenIndex(b, n);
  else if (cell) at = HigherIndex(b, "td", "th");
  else if (IsHeadingName(n)) at = TopmostHeading(b);
  if ((base::StrEq(n, "tr") || cell) && at < TopmostTable(b)) at = -1;
  if (at >= 0) Truncate(b, at);
  if ((base::StrEq(n, "tr") || cell) && NameIs(b, Current(b), "table")) PushImplied(b, "tbody");
  if (cell) {
    base::Str c = NameOf(b, Current(b));
    if (base::StrEq(c, "tbody") || base::StrEq(c, "thead") || base::StrEq(c, "tfoot")) OpenImpliedRow(b);
  }
}

void BuildStartTag(Builder* b, const Token* t) {
  base::Str name = base::ArenaStrGet(b->arena, t->name);
  if (!b->fragment && BuildDocumentStart(b, t, name)) return;
  if (IsParagraphCloser(name)) Close(b, base::Str("p"));
  if (name.len == 2) CloseForTwoLetterName(b, name);
  u8 ns = Current(b)->ns;
  if (base::StrEq(name, "math")) ns = kNsMathMl;
  else if (base::StrEq(name, "svg")) ns = kNsSvg;
  Node* table = nullptr;
  bool before = false;
  Node* parent = InsertionParent(b, name, false, &table, &before);
  Node* n = NewElement(b, t->name, t->attrs, ns);
  if (!n) return;
  Place(b, parent, table, before, n);
  if (PushesElement(b, t)) Push(b, n);
}

// --- End tags ---

int FormattingSlot(base::Str name) {
  static const char* const names[] = {"a",    "b", "big",   "code",   "em",     "font", "i",
                                      "nobr", "s", "small", "strike", "strong", "tt",   "u"};
  for (int i = 0; i < 14; i++) {
    if (base::StrEq(name, names[i])) return i;
  }
  return -1;
}

// Closes the formatting element at index i and reopens, inside its parent, the formatting
// elements that were open within it: at most three of each name, the innermost, in stack order.
void CloseFormatting(Builder* b, int i) {
  Node* parent = NodeParent(b->arena, OpenAt(b, i));
  int size = b->open.Size();
  int perName[14] = {};
  base::Vec<Node*> reopen;
  for (int k = size - 1; k > i; k--) {
    Node* e = OpenAt(b, k);
    int slot = FormattingSlot(NameOf(b, e));
    if (slot < 0 || perName[slot] >= kReopenPerName) continue;
    perName[slot]++;
    reopen.Append(e);
  }
  Truncate(b, i);
  for (int k = reopen.Size() - 1; k >= 0; k--) {
    Node* e = reopen[k];
    Node* n = NewElement(b, e->name, e->attrs, e->ns);
    if (!n || !parent) return;
    NodeAppend(b->arena, parent, n);
    Push(b, n);
    parent = n;
  }
}

void BuildEndTag(Builder* b, const Token* t) {
  base::Str name = base::ArenaStrGet(b->arena, t->name);
  if (base::StrEq(name, "head")) {
    Close(b, name);
  } else if (base::StrEq(name, "body") || base::StrEq(name, "html")) {
    int h = b->html ? OpenIndex(b, base::Str("html")) : -1;
    Truncate(b, h + 1);
  } else if (!IsFormatting(name)) {
    Close(b, name);
    if (b->pause_enabled && b->options.scripting && base::StrEq(name, "script")) b->paused = 1;
  } else {
    int i = OpenIndex(b, name);
    if (i >= 0) CloseFormatting(b, i);
  }
}

// With nothing open, a comment of a document parse goes into the html element once that exists:
// at the document level it would follow html, and the written document, whose "</html>" leaves
// html open, would read back with the comment inside html.
void BuildComment(Builder* b, const Token* t) {
  Node* n = NewNode(b->arena, kCommentNode);
  if (!n) return;
  n->data = t->data;
  Node* parent = Current(b);
  if (parent == b->document && !b->fragment && b->html) parent = b->html;
  NodeAppend(b->arena, parent, n);
}

void BuildDoctype(Builder* b, const Token* t) {
  if (b->options.drop_doctype || b->fragment) return;
  Node* n = NewNode(b->arena, kDoctypeNode);
  if (!n) return;
  n->name = t->name;
  NodeAppend(b->arena, b->document, n);
}

// Whether a node of name n goes before the table when the current node is named c.
bool Fostered(base::Str c, base::Str n) {
  if (base::StrEq(c, "tr")) return !(base::StrEq(n, "td") || base::StrEq(n, "th"));
  if (base::StrEq(c, "table")) {
    return !(IsTablePart(n) || base::StrEq(n, "style") || base::StrEq(n, "script") || base::StrEq(n, "template"));
  }
  if (base::StrEq(c, "tbody") || base::StrEq(c, "thead") || base::StrEq(c, "tfoot")) return !base::StrEq(n, "tr");
  return false;
}

}  // namespace

int OpenIndex(Builder* builder, base::Str name) { return builder ? OpenNameTop(&builder->names, name) : -1; }

Node* InsertionParent(Builder* builder, base::Str name, bool whitespace_text, Node** table, bool* before) {
  Builder* b = builder;
  *before = false;
  Node* target = b->document;
  if (b->open.Size() > 0) {
    target = Current(b);
    int t = TopmostTable(b);
    if (t >= 0 && !whitespace_text && Fostered(NameOf(b, target), name)) {
      *table = OpenAt(b, t);
      *before = true;
      return NodeParent(b->arena, *table);
    }
  }
  if (target == b->document && !b->fragment) {
    // The body made for content that comes before any tag is opened as a start tag opens it, so
    // what follows (a comment, more text) lands in it in source order.
    target = EnsureBody(b);
    if (b->html) Push(b, b->html);
    if (b->body) Push(b, b->body);
  }
  return target;
}

void BuildToken(void* builder, const Token* token) {
  Builder* b = (Builder*)builder;
  if (!b || !token) return;
  switch (token->kind) {
    case kTokenText:
      BuildText(b, token);
      break;
    case kTokenComment:
      BuildComment(b, token);
      break;
    case kTokenDoctype:
      BuildDoctype(b, token);
      break;
    case kTokenStartTag:
      BuildStartTag(b, token);
      break;
    case kTokenEndTag:
      BuildEndTag(b, token);
      break;
    default:
      break;  // end of input and errors change nothing
  }
}

}  // namespace html5ever
