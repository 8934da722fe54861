// Markdown extension sets: registration (every change stamps the set from the process-wide
// revision counter, which never hands out 0), name lookups, the parser fingerprint that parse
// caches compare, and the records handed to parser plugins. Renderer and surface names are
// unique per set; surface names are stored in lower case.
#include "vorn/rich_text/markdown_extensions.h"

#include "vorn/base/hash.h"

namespace vorn {

// Starts at 1, so a set that was never changed (revision 0) differs from every stamped one. All
// sets draw from this one counter, so two sets changed one after the other get different stamps
// until it wraps. It is a plain integer without locking, so calls that change sets must not
// overlap across threads.
u64 gMarkdownExtensionsRevision = 1;

namespace {

constexpr u64 kFingerprintNameStart = 0x14650FB0739D0383ull;

void StampRevision(MarkdownExtensions* x) {
  // The counter is visible outside this file through its extern declaration; a 0 stored there is
  // replaced before it can become a stamp.
  if (gMarkdownExtensionsRevision == 0) gMarkdownExtensionsRevision = 1;
  x->revision = gMarkdownExtensionsRevision;
  // After the largest 64-bit value the counter goes back to 1, skipping 0.
  gMarkdownExtensionsRevision = gMarkdownExtensionsRevision == ~0ull ? 1 : gMarkdownExtensionsRevision + 1;
}

bool ExtensionNameEq(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

bool ExtensionNameHasUpper(base::Str s) {
  for (int i = 0; i < s.len; i++) {
    if (s.s[i] >= 'A' && s.s[i] <= 'Z') return true;
  }
  return false;
}

// Lowers a copy, because the caller's bytes may be shared or constant. The result has a null s
// when the copy failed, which BlockSurface checks.
base::Str ExtensionNameLower(base::Arena* arena, base::Str s) {
  base::Str copy = base::StrDup(arena, s);
  if (copy.s) base::StrLowerAscii(copy.s);
  return copy;
}

// Linear search that returns the first match, or null. The pointer goes into the list's own
// storage, so the registering calls can update an entry in place; do not keep it across a later
// append.
template <typename T>
T* ExtensionFind(const base::ArenaVec<T>& list, base::Str name) {
  for (T& item : list) {
    if (ExtensionNameEq(item.name, name)) return &item;
  }
  return nullptr;
}

u64 ExtensionNameHash(base::Str name) {
  u64 h = kFingerprintNameStart;
  return base::Fnv1a64(h, name.s, size_t(name.len));
}

// Adding the hashes makes the result independent of registration order: registering "a" then "b"
// gives the same sum as "b" then "a". Unsigned overflow simply wraps.
template <typename T>
u64 ExtensionNameHashSum(const base::ArenaVec<T>& list) {
  u64 sum = 0;
  for (const T& item : list) sum += ExtensionNameHash(item.name);
  return sum;
}

// One direction is enough only because HasSameParserConfiguration has already compared the list
// sizes.
template <typename T, typename U>
bool ExtensionNamesFound(const base::ArenaVec<T>& mine, const base::ArenaVec<U>& theirs) {
  for (const T& item : mine) {
    if (!ExtensionFind(theirs, item.name)) return false;
  }
  return true;
}

// A known name keeps its place in the list and only gets the new function and data. A new name is
// stored as the given Str, without copying its bytes here, so those bytes must outlive the set.
// False means the append failed.
bool ExtensionRegisterRenderer(MarkdownExtensions* x, base::Arena* arena, base::Str name, MarkdownRenderFn render,
                               void* data) {
  if (MarkdownBlockRenderer* r = ExtensionFind(x->block_renderers, name)) {
    r->render = render;
    r->data = data;
    return true;
  }
  return x->block_renderers.Append(arena, MarkdownBlockRenderer{name, render, data});
}

}  // namespace

// --- Switches ---

MarkdownExtensions& MarkdownExtensions::Mdx() {
  mdx = 1;
  StampRevision(this);
  return *this;
}

MarkdownExtensions& MarkdownExtensions::Frontmatter() {
  frontmatter = 1;
  StampRevision(this);
  return *this;
}

MarkdownExtensions& MarkdownExtensions::RawHtml(bool allow) {
  raw_html_off = allow ? 0 : 1;
  StampRevision(this);
  return *this;
}

MarkdownExtensions& MarkdownExtensions::ParserRevision(u64 value) {
  parser_revision = value;
  StampRevision(this);
  return *this;
}

// --- Registration ---

MarkdownExtensions& MarkdownExtensions::BlockParser(base::Arena* arena, MarkdownParseFn parse, void* data) {
  // The stamp follows a successful append only, so a null parser or a failed append leaves the
  // revision as it was.
  if (parse && block_parsers.Append(arena, MarkdownBlockParser{parse, data})) StampRevision(this);
  return *this;
}

MarkdownExtensions& MarkdownExtensions::BlockRenderer(base::Arena* arena, base::Str name, MarkdownRenderFn render,
                                                      void* data) {
  if (render && ExtensionRegisterRenderer(this, arena, name, render, data)) StampRevision(this);
  return *this;
}

MarkdownExtensions& MarkdownExtensions::BlockSurface(base::Arena* arena, base::Str name, MarkdownSurfaceFn surface,
                                                     void* data) {
  if (!surface || name.len <= 0 || !name.s) return *this;
  // Only names with an upper-case letter are copied into the arena; one already in lower case is
  // stored as passed, so its bytes must outlive the set.
  if (ExtensionNameHasUpper(name)) {
    name = ExtensionNameLower(arena, name);
    if (!name.s) return *this;
  }
  if (MarkdownBlockSurface* s = ExtensionFind(block_surfaces, name)) {
    s->surface = surface;
    s->data = data;
    StampRevision(this);
  } else if (block_surfaces.Append(arena, MarkdownBlockSurface{name, surface, data})) {
    StampRevision(this);
  }
  return *this;
}

// A block plugin needs both parse and render; an inline plugin needs parse and at least one of its
// two render functions. An incomplete plugin leaves the set and its revision untouched. Parser and
// renderer share the plugin's data pointer.
MarkdownExtensions& MarkdownExtensions::Plugin(base::Arena* arena, const MarkdownPlugin& p) {
  if (p.block) {
    if (!p.parse || !p.render || !arena) return *this;
    if (block_parsers.Append(arena, MarkdownBlockParser{p.parse, p.data}) &&
        ExtensionRegisterRenderer(this, arena, p.name, p.render, p.data)) {
      StampRevision(this);
    }
    return *this;
  }
  if (!p.parse || (!p.render && !p.render_inline) || !arena) return *this;
  if (inline_parsers.Append(arena, MarkdownBlockParser{p.parse, p.data}) &&
      inline_renderers.Append(arena, MarkdownInlineRenderer{p.name, p.render, p.render_inline, p.data})) {
    StampRevision(this);
  }
  return *this;
}

// --- Lookups ---

const MarkdownBlockRenderer* MarkdownExtensions::Renderer(base::Str name) const {
  return ExtensionFind(block_renderers, name);
}

const MarkdownInlineRenderer* MarkdownExtensions::InlineRenderer(base::Str name) const {
  return ExtensionFind(inline_renderers, name);
}

// Compares exactly, against names stored in lower case: "Chart" finds nothing where "chart" does.
// Pass a name of unknown case through BlockSurfaceName first.
const MarkdownBlockSurface* MarkdownExtensions::BlockSurfaceOf(base::Str name) const {
  return ExtensionFind(block_surfaces, name);
}

// Ignores ASCII case and returns the stored spelling, which BlockSurfaceOf then finds. The result
// shares the set's bytes; an unknown name gives an empty string.
base::Str MarkdownExtensions::BlockSurfaceName(base::Str name) const {
  for (const MarkdownBlockSurface& s : block_surfaces) {
    if (s.name.len == name.len && base::StrEqIRest(s.name, name)) return s.name;
  }
  return base::Str("");
}

El* MarkdownExtensions::RenderBlockSurface(base::Str name, Ctx* ctx) const {
  const MarkdownBlockSurface* s = BlockSurfaceOf(name);
  return s && s->surface ? s->surface(ctx, s->data) : nullptr;
}

// Folds the switches, the revision, the list sizes and the names into one hash, each step
// multiplying before it adds so that position matters. Function and data pointers take no part:
// replacing a renderer under the same name keeps the fingerprint, and a changed parser shows only
// through parser_revision or the counts.
u64 MarkdownExtensions::ParserFingerprint() const {
  u64 h = mdx ? 0x9E3779B97F4A7C15ull : base::kFnv64Offset;
  h = h * base::kFnv64Prime + frontmatter;
  const u64 parts[] = {raw_html_off,
                       parser_revision,
                       (u64)block_parsers.Size(),
                       (u64)block_renderers.Size(),
                       (u64)inline_parsers.Size(),
                       (u64)inline_renderers.Size(),
                       (u64)block_surfaces.Size()};
  for (u64 x : parts) h = h * base::kFnv64Prime + x;
  u64 sum = ExtensionNameHashSum(block_renderers) + ExtensionNameHashSum(inline_renderers) +
            ExtensionNameHashSum(block_surfaces);
  return h * base::kFnv64Prime + sum;
}

// The exact counterpart of ParserFingerprint: it covers the same fields but compares names instead
// of hashes, so a hash collision cannot make two sets look equal. Here too the order of
// registration and the function pointers are ignored.
bool MarkdownExtensions::HasSameParserConfiguration(const MarkdownExtensions& o) const {
  if (parser_revision != o.parser_revision || mdx != o.mdx || frontmatter != o.frontmatter ||
      raw_html_off != o.raw_html_off) {
    return false;
  }
  if (block_parsers.Size() != o.block_parsers.Size() || block_renderers.Size() != o.block_renderers.Size() ||
      inline_parsers.Size() != o.inline_parsers.Size() || inline_renderers.Size() != o.inline_renderers.Size() ||
      block_surfaces.Size() != o.block_surfaces.Size()) {
    return false;
  }
  return ExtensionNamesFound(block_renderers, o.block_renderers) &&
         ExtensionNamesFound(inline_renderers, o.inline_renderers) &&
         ExtensionNamesFound(block_surfaces, o.block_surfaces);
}

// --- Parser records ---

MarkdownNode MarkdownNode::New(base::Str name, void* data) {
  MarkdownNode n;
  n.name = name;
  n.data = data;
  return n;
}

base::Str MarkdownParseContext::Value(const markdown::Node* node, markdown::NodeStrKind kind) const {
  if (!node || !arena) return base::Str("");
  base::Str v = markdown::NodeGetStr(arena, node, kind);
  return v.s ? v : base::Str("");
}

base::Str MarkdownParseContext::NodeSource(const markdown::Node* node) const {
  u32 start = 0, end = 0;
  if (!node || !positions || !markdown::NodePosition(positions, node, &start, &end)) return base::Str("");
  // Signed 64-bit arithmetic lets a start below base become negative and be rejected, where
  // unsigned subtraction would wrap to a huge offset.
  i64 s = (i64)start - base, e = (i64)end - base;
  if (s < 0 || e < s || e > text.len || !text.s) return base::Str("");
  // A view into text, not a copy: it is not NUL-terminated at its end and lives only as long as
  // text does. Use Copy to keep it.
  return base::Str(text.s + s, (int)(e - s));
}

base::Str MarkdownParseContext::Copy(base::Str s) const {
  if (!arena || !s.s || s.len < 0) return base::Str("");
  base::Str copy = base::StrDup(arena, s);
  return copy.s ? copy : base::Str("");
}

}  // namespace vorn
