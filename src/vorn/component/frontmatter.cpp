// The front-matter block plugin: a line-by-line parser of the accepted YAML subset and the
// table it renders. The parser runs wherever markdown is parsed (a pool worker for long
// documents), so it touches only the parse context: its entries and texts are copied into the
// context's arena, and its working text is its own.

#include "vorn/component/frontmatter.h"

#include <cstring>
#include <string>

#include "vorn/component/description_list.h"

namespace vorn::component {

namespace {

enum class ValueMode { Plain, Folded, Literal };

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }
bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

bool AllBlank(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (!IsBlank(s.s[i])) return false;
  }
  return true;
}

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A plain scalar that YAML reads as the same text: no indicator first, no colon last, no
// comment, mapping or sequence marker inside.
bool IsSafePlainScalar(base::Str v) {
  if (v.len > 0 && strchr("!\"#%&'*>@[]`{}|", v.s[0])) return false;
  if (v.len > 0 && v.s[v.len - 1] == ':') return false;
  for (const char* bad : {" #", "\t#", ": ", ":\t", "- ", "? "}) {
    if (FrontmatterContains(v, base::Str(bad))) return false;
  }
  return true;
}

struct Parser {
  const MarkdownParseContext* ctx;
  base::ArenaVec<FrontmatterEntry>* entries;
  bool pending = false;
  base::Str key;
  std::string value;
  ValueMode mode = ValueMode::Plain;
  int indent = -1;  // fixed by the first continuation line
  int valueLines = 0;

  void Commit() {
    if (!pending) return;
    if (mode != ValueMode::Plain) {
      while (!value.empty() && value.back() == '\n') value.pop_back();
    }
    FrontmatterEntry e{ctx->Copy(key), ctx->Copy(base::Str(value.data(), (int)value.size()))};
    entries->Append(ctx->arena, e);
    value.clear();
    pending = false;
  }

  bool BlockMode() const { return mode != ValueMode::Plain; }

  void Blank() {
    if (!pending || !BlockMode()) return;
    value += '\n';
    valueLines++;
  }

  bool Continuation(base::Str line) {
    if (!pending || !BlockMode()) return false;
    int spaces = 0;
    while (spaces < line.len && line.s[spaces] == ' ') spaces++;
    if (spaces == 0) return false;
    if (indent < 0) indent = spaces;
    if (spaces < indent) return false;
    base::Str content(line.s + indent, line.len - indent);
    if (mode == ValueMode::Folded) {
      if (content.len > 0 && IsSpaceOrTab(content.s[0])) return false;  // more indented
      if (!value.empty() && value.back() != '\n') value += ' ';
    } else if (valueLines > 0) {
      value += '\n';  // literal: every line after the first on a line of its own
    }
    value.append(content.s, (size_t)content.len);
    valueLines++;
    return true;
  }

  bool KeyLine(base::Str line) {
    int colon = 0;
    while (colon < line.len && line.s[colon] != ':') colon++;
    if (colon == line.len) return false;
    if (colon + 1 < line.len && !IsSpaceOrTab(line.s[colon + 1])) return false;
    Commit();
    base::Str k = base::StrTrimAscii(base::Str(line.s, colon));
    if (k.len == 0) return false;
    for (int i = 0; i < k.len; i++) {
      if (!IsKeyChar(k.s[i])) return false;
    }
    base::Str v = base::StrTrimAscii(base::Str(line.s + colon + 1, line.len - colon - 1));
    pending = true;
    key = k;
    value.clear();
    indent = -1;
    valueLines = 0;
    mode = base::StrEq(v, ">-") ? ValueMode::Folded : base::StrEq(v, "|-") ? ValueMode::Literal : ValueMode::Plain;
    if (mode != ValueMode::Plain || v.len == 0) return true;
    if (!IsSafePlainScalar(v)) return false;
    value.assign(v.s, (size_t)v.len);
    return true;
  }

  // False when the line makes the block decline.
  bool Line(base::Str line) {
    if (AllBlank(line)) {
      Blank();
      return true;
    }
    bool indented = IsSpaceOrTab(line.s[0]);
    base::Str trimmed = base::StrTrimAscii(line);
    if (trimmed.s[0] == '#' && !(indented && BlockMode())) return true;  // a comment
    if (indented) return Continuation(line);
    return KeyLine(line);
  }
};

// The entries as "key: value" lines joined by line feeds, in the arena.
base::Str JoinEntries(const MarkdownParseContext* ctx, base::ArenaVec<FrontmatterEntry>* entries) {
  std::string text;
  for (const FrontmatterEntry& e : *entries) {
    if (!text.empty()) text += '\n';
    text.append(e.key.s, (size_t)e.key.len);
    text += ": ";
    text.append(e.value.s, (size_t)e.value.len);
  }
  return ctx->Copy(base::Str(text.data(), (int)text.size()));
}

}  // namespace

MarkdownPlugin FrontmatterPlugin::New() {
  MarkdownPlugin p;
  p.name = base::Str("frontmatter");
  p.parse = &FrontmatterParse;
  p.render = &FrontmatterRender;
  p.data = nullptr;
  p.block = 1;
  return p;
}

bool FrontmatterParse(const markdown::Node* node, const MarkdownParseContext* ctx, void*, MarkdownNode* out) {
  if (!node || !ctx || !ctx->arena || !out || node->kind != (u8)markdown::NodeKind::Yaml) return false;
  base::Str text = ctx->Value(node, markdown::NodeStrKind::Value);
  auto* entries = static_cast<base::ArenaVec<FrontmatterEntry>*>(
      base::Alloc(ctx->arena, (int)sizeof(base::ArenaVec<FrontmatterEntry>)));
  if (!entries) return false;
  new (entries) base::ArenaVec<FrontmatterEntry>();
  Parser p{ctx, entries};
  int i = 0;
  while (i < text.len) {
    int start = i;
    while (i < text.len && text.s[i] != '\r' && text.s[i] != '\n') i++;
    if (i > start && !p.Line(base::Str(text.s + start, i - start))) return false;
    while (i < text.len && (text.s[i] == '\r' || text.s[i] == '\n')) i++;  // a run ends one line
  }
  p.Commit();
  if (entries->Size() == 0) return false;
  *out = MarkdownNode();
  out->name = base::Str("frontmatter");
  out->text = JoinEntries(ctx, entries);
  out->markdown = ctx->NodeSource(node);
  out->data = entries;
  return true;
}

El* FrontmatterRender(Ctx* ctx, const MarkdownNode* node, void*) {
  if (!node || !node->data) return nullptr;
  DescriptionList* list = DescriptionList::New(ctx);
  if (!list) return nullptr;
  list->Columns(1)->LabelWidth(192);
  for (const FrontmatterEntry& e : *static_cast<base::ArenaVec<FrontmatterEntry>*>(node->data)) {
    list->Item(e.key, e.value, 1);
  }
  return list->IntoEl();
}

bool FrontmatterContains(base::Str text, base::Str needle) { return base::StrContains(text, needle); }

}  // namespace vorn::component
