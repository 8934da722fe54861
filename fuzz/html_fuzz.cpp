// libFuzzer target: any bytes parse as HTML without a crash, as a document, as a fragment (the
// first byte picks the context element) and streamed in chunks (cut where the bytes of a hash
// say). Every tree is well linked (each child names its parent, last_child is the last of the
// chain), void elements have no children, the streamed tree equals the one-shot tree, and
// serializing, parsing and serializing again gives the same text. Three kinds of tree are left
// out of that last check because no text reads back as them: a comment holding "-->", a carriage
// return from a numeric reference (written as it is, it reads back as a line feed), and content
// fostered out of a table (written before the table, it is read again where no table is open).
// Built only with clang and -DMVX_FUZZ=ON; README.md in this folder says how to build and run it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/html/html.h"

namespace {

using html5ever::Node;

const char* const kContexts[] = {"body", "table", "tr", "tbody", "title", "textarea", "script", "style",
                                 "svg",  "math",  "ul", "p",     "html",  "head",     "",       "xmp"};

void Check(bool ok) {
  if (!ok) abort();
}

std::string Str(base::Arena* a, u32 pos) {
  base::Str s = base::ArenaStrGet(a, pos);
  return std::string(s.s ? s.s : "", (size_t)s.len);
}

// A flat, order-preserving description of the tree, walked without recursion; checks the links
// and void elements on the way and notes comments that hold "-->" and fostered nodes (nodes are
// allocated in order, so a sibling made after the table that follows it was put there later).
std::string Describe(base::Arena* a, const Node* root, bool* unwritable) {
  std::string out;
  std::vector<const Node*> stack{root};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    if (!n) {
      out += ")";
      continue;
    }
    out += std::to_string(n->kind) + ":" + std::to_string(n->ns) + ":" + Str(a, n->name) + ":" + Str(a, n->data) +
           (n->implied ? "*" : "");
    for (auto* at = html5ever::AttributeAt(a, n->attrs); at; at = html5ever::AttributeAt(a, at->next)) {
      out += " " + Str(a, at->name) + "=" + Str(a, at->value);
      if (Str(a, at->value).find('\r') != std::string::npos) *unwritable = true;
    }
    if (n->kind == html5ever::kCommentNode && Str(a, n->data).find("-->") != std::string::npos) {
      *unwritable = true;
    }
    if (n->kind == html5ever::kTextNode && Str(a, n->data).find('\r') != std::string::npos) *unwritable = true;
    if (n->kind == html5ever::kElementNode && html5ever::IsVoid(html5ever::NodeName(a, n))) {
      Check(n->first_child == 0);
    }
    u32 self = base::ArenaOffsetOf(a, n);
    std::vector<const Node*> kids;
    const Node* last = nullptr;
    for (Node* c = html5ever::NodeFirstChild(a, n); c; c = html5ever::NodeNextSibling(a, c)) {
      Check(c->parent == self);
      bool table = c->kind == html5ever::kElementNode && Str(a, c->name) == "table";
      if (table && last && base::ArenaOffsetOf(a, last) > base::ArenaOffsetOf(a, c)) *unwritable = true;
      kids.push_back(c);
      last = c;
    }
    Check(n->last_child == (last ? base::ArenaOffsetOf(a, last) : 0u));
    out += "(";
    stack.push_back(nullptr);
    for (size_t i = kids.size(); i > 0; i--) stack.push_back(kids[i - 1]);
  }
  return out;
}

std::string Serialized(base::Arena* a, const Node* doc) {
  base::Str s = html5ever::Serialize(a, doc, html5ever::SerializeOptions{false});
  return std::string(s.s ? s.s : "", (size_t)s.len);
}

u64 Mix(u64 x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  return x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  uint8_t first = data[0];
  base::Str src((const char*)data + 1, (int)size - 1);
  html5ever::ParseOptions options = {};
  options.skip_bom = first & 0x40;
  options.tokenizer_errors = first & 0x80;
  base::Arena* arena = base::ArenaNew();

  bool unwritable = false;
  Node* doc = html5ever::Parse(arena, src, base::Str(), options, false);
  std::string whole = Describe(arena, doc, &unwritable);

  const char* context = kContexts[first % (sizeof(kContexts) / sizeof(kContexts[0]))];
  bool fragmentUnwritable = false;
  Node* fragment = html5ever::Parse(arena, src, base::Str(context), options, true);
  std::string fragmentDump = Describe(arena, fragment, &fragmentUnwritable);

  html5ever::Parser* parser = html5ever::ParserNew(arena, options);
  u64 h = Mix(size * 0x9E3779B97F4A7C15ull + first);
  for (int at = 0; at < src.len;) {
    h = Mix(h + 1);
    int n = 1 + (int)(h % 9);
    if (n > src.len - at) n = src.len - at;
    html5ever::ParserProcess(parser, base::Str(src.s + at, n));
    at += n;
  }
  bool ignored = false;
  Check(Describe(arena, html5ever::ParserFinish(parser), &ignored) == whole);

  html5ever::Parser* fragmentParser = html5ever::ParserNewFragment(arena, base::Str(context), options);
  int cut = src.len > 0 ? (int)(Mix(h) % (u64)(src.len + 1)) : 0;
  html5ever::ParserProcess(fragmentParser, base::Str(src.s, cut));
  html5ever::ParserProcess(fragmentParser, base::Str(src.s + cut, src.len - cut));
  Check(Describe(arena, html5ever::ParserFinish(fragmentParser), &ignored) == fragmentDump);

  if (!unwritable) {
    std::string once = Serialized(arena, doc);
    Node* again = html5ever::Parse(arena, base::Str(once.data(), (int)once.size()), base::Str(), options, false);
    Check(Serialized(arena, again) == once);
  }
  base::ArenaDelete(arena);
  return 0;
}
