// The ways into the HTML parser: a one-shot parse of a whole source (as a document or as a
// fragment in the context of a named element) and the streaming parser that takes the source in
// chunks, parses as far as it safely can after each one, can pause after a script end tag, and
// finishes on request. Both build the tree in the caller's arena through the same builder.
#include <cstring>

#include "vorn/html/html_internal.h"

namespace html5ever {

namespace {

constexpr i64 kMaxInput = 0x7FFFFFFF;  // sizes of the scanner are 32-bit
constexpr i32 kFirstInputCapacity = 256;

char LowerByte(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

void SetUp(Builder* b, base::Arena* arena, ParseOptions options, bool fragment, base::Str context) {
  *b = Builder();
  b->arena = arena;
  b->options = options;
  b->fragment = fragment;
  b->context = context;
  b->document = NewNode(arena, kDocumentNode);
  if (fragment && b->document) {
    base::Str name = context.len > 0 ? context : base::Str("body");
    b->document->name = base::ArenaStrDup(arena, name);
    base::Str stored = base::ArenaStrGet(arena, b->document->name);
    for (int i = 0; i < stored.len; i++) stored.s[i] = LowerByte(stored.s[i]);
    if (base::StrEqI(name, "math")) b->document->ns = kNsMathMl;
    else if (base::StrEqI(name, "svg")) b->document->ns = kNsSvg;
  }
  Scanner& s = b->scanner;
  s.arena = arena;
  s.line = 1;
  s.sink = BuildToken;
  s.user = b;
  s.options.errors = options.tokenizer_errors || options.builder_errors;
  s.options.skip_bom = options.skip_bom;
  if (fragment && b->document) {
    base::Str lowered = NodeName(arena, b->document);
    if (IsRawText(lowered) || IsEscapableRawText(lowered)) {
      s.raw_name = lowered;
      s.raw_decode = IsEscapableRawText(lowered);
    }
  }
}

void EnsureWrappers(Builder* b) {
  if (b->fragment || b->body) return;
  Node* html = EnsureWrapper(b, &b->html, "html", b->document);
  EnsureWrapper(b, &b->head, "head", html);
  EnsureWrapper(b, &b->body, "body", html);
}

void Pump(Parser* parser, bool final) {
  ParserState* st = parser->state;
  Builder* b = &st->builder;
  if (!st->started) {
    SetUp(b, parser->arena, parser->options, st->fragment, st->context);
    b->scanner.stop = &b->paused;
    st->started = true;
  }
  b->pause_enabled = !final;
  if (!b->document) return;
  b->scanner.input = base::Str(st->input, st->input_len);
  b->scanner.final = final;
  TokenizeRun(&b->scanner);
}

Parser* NewParser(base::Arena* arena, ParseOptions options) {
  if (!arena) return nullptr;
  Parser* p = (Parser*)arena->Push(sizeof(Parser), 8, true);
  ParserState* st = p ? (ParserState*)arena->Push(sizeof(ParserState), 8, true) : nullptr;
  if (!st) return nullptr;
  p->arena = arena;
  p->options = options;
  p->state = st;
  return p;
}

// Grows the input block by doubling; the old block is left to the arena. False when the input
// would pass 2 GiB or the arena is full.
bool ReserveInput(Parser* parser, i64 need) {
  ParserState* st = parser->state;
  if (need <= st->input_cap) return true;
  if (need > kMaxInput) return false;
  i64 cap = st->input_cap > 0 ? (i64)st->input_cap * 2 : kFirstInputCapacity;
  while (cap < need) cap *= 2;
  if (cap > kMaxInput) cap = kMaxInput;
  char* block = (char*)parser->arena->Push((u64)cap, 8, false);
  if (!block) return false;
  if (st->input_len > 0) memcpy(block, st->input, (size_t)st->input_len);
  st->input = block;
  st->input_cap = (i32)cap;
  return true;
}

}  // namespace

Node* Parse(base::Arena* arena, base::Str source, base::Str context, ParseOptions options, bool fragment) {
  if (!arena) return nullptr;
  Builder b = {};
  SetUp(&b, arena, options, fragment, fragment ? context : base::Str());
  if (!b.document) return nullptr;
  b.scanner.input = source.len > 0 ? source : base::Str();
  b.scanner.final = true;
  TokenizeRun(&b.scanner);
  EnsureWrappers(&b);
  return b.document;
}

Node* ParseFragment(base::Arena* arena, base::Str html, base::Str context, ParseOptions options) {
  return Parse(arena, html, context, options, true);
}

Node* ParseDocument(base::Arena* arena, base::Str html, ParseOptions options) {
  return Parse(arena, html, base::Str(), options, false);
}

Parser* ParserNew(base::Arena* arena, ParseOptions options) { return NewParser(arena, options); }

Parser* ParserNewFragment(base::Arena* arena, base::Str context, ParseOptions options) {
  Parser* p = NewParser(arena, options);
  if (!p) return nullptr;
  p->state->fragment = true;
  base::Str copy = context.len > 0 ? base::StrDup(arena, context) : base::Str();
  p->state->context = copy;
  return p;
}

void ParserProcess(Parser* parser, base::Str chunk) {
  if (!parser || !parser->state) return;
  ParserState* st = parser->state;
  if (chunk.s && chunk.len > 0) {
    if (!ReserveInput(parser, (i64)st->input_len + chunk.len)) return;
    memcpy(st->input + st->input_len, chunk.s, (size_t)chunk.len);
    st->input_len += chunk.len;
  }
  if (!st->builder.paused) Pump(parser, false);
}

bool ParserIsPaused(const Parser* parser) { return parser && parser->state && parser->state->builder.paused; }

void ParserResumeAfterCurrentScript(Parser* parser) {
  if (!parser || !parser->state) return;
  parser->state->builder.paused = 0;
  Pump(parser, false);
}

Node* ParserFinish(Parser* parser) {
  if (!parser || !parser->state) return nullptr;
  Builder* b = &parser->state->builder;
  b->paused = 0;
  b->pause_enabled = false;
  Pump(parser, true);
  if (!b->document) return nullptr;
  EnsureWrappers(b);
  return b->document;
}

}  // namespace html5ever
