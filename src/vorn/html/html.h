// The HTML parser: a tokenizer that cuts source bytes into tokens, a tree builder that grows a
// compact node tree from them in the caller's arena, one-shot and streaming entry points, and a
// serializer that writes a tree back out. Nodes, attributes and strings link to each other by
// 32-bit arena positions, so a tree lives exactly as long as its arena's memory.
//
// This layer includes only the kit's foundation (vorn/base); the rich text view calls it.
//   Parse / ParserProcess ── TokenizeRun (Scanner) ── BuildToken (Builder) ── node tree
//   Serialize ── html5ever_html5ever_WriteNode ── SerializeStartTag / EndTag / Comment
// Parses keep no global state and run on whichever thread calls them.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace html5ever {

// --- Node tree ---

enum NodeKind : u8 { kDocumentNode = 0, kDoctypeNode = 1, kTextNode = 2, kCommentNode = 3, kElementNode = 4 };
enum Namespace : u8 { kNsHtml = 0, kNsMathMl = 1, kNsSvg = 2 };

// Every link is an arena position (0 = none); every string an arena string position.
struct Node {
  u8 kind;
  u8 ns;
  u8 implied;  // made by the parser without a tag in the source
  u8 reserved;
  u32 name;
  u32 data;
  u32 attrs;
  u32 parent;
  u32 first_child;
  u32 last_child;
  u32 next_sibling;
};

struct Attribute {
  u32 name;
  u32 value;
  u32 reserved;
  u32 next;
};

struct Builder;

void NodeAppend(base::Arena* arena, Node* parent, Node* child);
void InsertBefore(base::Arena* arena, Node* reference, Node* node);
Node* EnsureWrapper(Builder* builder, Node** slot, base::Str name, Node* parent);
void MergeAttrs(base::Arena* arena, Node* node, const Attribute* first);
bool IsVoid(base::Str name);
bool IsFormatting(base::Str name);
bool IsRawText(base::Str name);           // script, style and the other unescaped-content elements
bool IsEscapableRawText(base::Str name);  // textarea, title

// Readers of a finished tree. Positions that cannot be resolved read as absent.
Node* NodeAt(base::Arena* arena, u32 pos);
Attribute* AttributeAt(base::Arena* arena, u32 pos);
base::Str NodeName(base::Arena* arena, const Node* node);
base::Str NodeData(base::Arena* arena, const Node* node);
Node* NodeParent(base::Arena* arena, const Node* node);
Node* NodeFirstChild(base::Arena* arena, const Node* node);
Node* NodeNextSibling(base::Arena* arena, const Node* node);
// The attribute whose name matches ignoring ASCII case, or null; its value, or empty.
const Attribute* Attr(base::Arena* arena, const Node* element, base::Str name);
base::Str AttrValue(base::Arena* arena, const Node* element, base::Str name);

// --- Character references ---

// The decoded copy of text (references, CR and CR LF to LF, NUL to U+FFFD) as an arena string
// position; 0 for empty output.
u32 html5ever_html5ever_Decode(base::Arena* arena, base::Str text, bool in_attribute);
extern const char* const kLegacyCharRefs[106];

// --- Tokenizer ---

struct TokenizerOptions {
  bool errors;
  bool skip_bom;
};

enum TokenKind : u8 {
  kTokenEof = 0,
  kTokenError = 1,
  kTokenText = 2,
  kTokenComment = 4,
  kTokenDoctype = 5,
  kTokenStartTag = 6,
  kTokenEndTag = 7,
};

struct Token {
  i32 line;
  u32 name;
  u32 data;
  u32 attrs;
  u8 kind;
  u8 self_closing;
  u8 force_quirks;
};

using TokenSink = void (*)(void* user, const Token* token);

struct Scanner {
  base::Arena* arena;
  base::Str input;
  i32 pos;
  i32 line;
  TokenSink sink;
  void* user;
  TokenizerOptions options;
  base::Str raw_name;
  bool raw_decode;
  bool final;
  u8* stop;
  // Where the terminator search of the construct at pos stopped in the last run (0 = not
  // searched), so a construct that grows chunk by chunk is searched once, not once per chunk.
  i32 resume;
};

void Tokenize(base::Arena* arena, base::Str input, TokenSink sink, void* user, TokenizerOptions options);
void TokenizeRun(Scanner* scanner);
u32 ScanName(Scanner* scanner);

// --- Tree builder ---

// The byte order is fixed: callers pass these by position.
struct ParseOptions {
  bool tokenizer_errors;
  bool skip_bom;
  bool builder_errors;
  bool scripting;
  u8 unused;
  bool drop_doctype;
};
static_assert(sizeof(ParseOptions) == 6, "six option bytes");

// The topmost open element of each name, an open-addressing table in the parse arena.
struct OpenNameSlot {
  base::Str name;
  u32 hash;
  i32 top;  // index in the open stack, -1 when none is open
};
struct OpenNames {
  OpenNameSlot* slots;
  i32 cap;  // a power of two, or 0 before the first insertion
  i32 used;
};

// A set of attribute names, an open-addressing table in the parse arena.
struct NameSet {
  base::Str* slots;
  i32 cap;
  i32 used;
};

// One open table: its index in the stack and the last node fostered before it.
struct OpenTable {
  i32 index;
  Node* last_fostered;
};

struct Builder {
  base::Arena* arena;
  ParseOptions options;
  Node* document;
  Node* html;
  Node* head;
  Node* body;
  base::ArenaVec<Node*> open;
  bool fragment;
  base::Str context;
  u8 paused;
  bool pause_enabled;
  Scanner scanner;
  // Bookkeeping that keeps every step linear on hostile input.
  Node* top;                         // the last entry of open, null when it is empty
  OpenNames names;                   // topmost open element per name
  base::ArenaVec<i32> below;         // per open entry: the next lower entry of its name, or -1
  base::ArenaVec<OpenTable> tables;  // open tables, innermost last
  Node* text_node;                   // the text node whose data lives in text_buffer
  char* text_buffer;                 // 5-byte padded length, the bytes, a NUL
  i64 text_cap;                      // bytes the buffer holds after its length
  NameSet wrapper_names[3];          // attribute names of html, head and body
};

void BuildToken(void* builder, const Token* token);
int OpenIndex(Builder* builder, base::Str name);
Node* InsertionParent(Builder* builder, base::Str name, bool whitespace_text, Node** table, bool* before);

// --- Entry points ---

struct ParserState;

struct Parser {
  base::Arena* arena;
  ParseOptions options;
  ParserState* state;
};

struct ParserState {
  Builder builder;
  char* input;
  i32 input_len;
  i32 input_cap;
  bool fragment;
  base::Str context;
  bool started;
};

Node* Parse(base::Arena* arena, base::Str source, base::Str context, ParseOptions options, bool fragment);
// Parse as a fragment in the context element (body when empty), or as a whole document.
Node* ParseFragment(base::Arena* arena, base::Str html, base::Str context, ParseOptions options);
Node* ParseDocument(base::Arena* arena, base::Str html, ParseOptions options);
Parser* ParserNew(base::Arena* arena, ParseOptions options);
Parser* ParserNewFragment(base::Arena* arena, base::Str context, ParseOptions options);
// A chunk that would take the buffered input past 2 GiB is refused (dropped whole).
void ParserProcess(Parser* parser, base::Str chunk);
bool ParserIsPaused(const Parser* parser);
void ParserResumeAfterCurrentScript(Parser* parser);
Node* ParserFinish(Parser* parser);

// --- Serializer ---

struct SerializeOptions {
  bool include_node;
};

base::Str Serialize(base::Arena* arena, const Node* node, SerializeOptions options);
void html5ever_html5ever_WriteNode(base::Arena* arena, base::StrBuilder& out, const Node* node, bool include_node);
void SerializeStartTag(base::Arena* arena, base::StrBuilder& out, const Node* node);
void SerializeEndTag(base::Arena* arena, base::StrBuilder& out, const Node* node);
void SerializeComment(base::Arena* arena, base::StrBuilder& out, const Node* node);

}  // namespace html5ever
