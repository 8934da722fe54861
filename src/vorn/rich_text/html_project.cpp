// The HTML projection: a WHATWG tree of the HTML parser mapped onto the document model. Block
// elements become nodes, inline elements marks on runs, text is folded as a browser folds white
// space, and what the model has no place for (scripts, styles, heads) is dropped. Invariant: every
// run lands in a text-holding node (an implicit paragraph is opened for loose inline content), and
// elements nested past kMaxDocumentDepth give only their text, gathered without recursion.
#include "vorn/rich_text/html_project.h"

#include "vorn/base/str.h"
#include "vorn/rich_text/document_parse.h"
#include "vorn/rich_text/html_util.h"

namespace vorn {

namespace {

// Skip the byte-order mark, parse as a browser with scripting would, drop the doctype.
constexpr html5ever::ParseOptions kProjectionParseOptions = {false, true, false, true, 0, true};

// 1,000,000,009 is the largest list start an HTML list keeps; anything beyond starts at 1.
constexpr i64 kMaxListStart = 1000000009;

// One row of the element table; ProjectBlockKind scans the rows in order and compares names
// without regard to case.
struct BlockName {
  const char* name;
  MdKind kind;
};
// Names missing here and not handled earlier in ProjectElementByName are projected as inline
// elements. Headings are matched by HeadingName instead, and td and th share a kind because
// SetBlockFields tells them apart by name.
constexpr BlockName kBlockNames[] = {
    {"p", MdKind::Paragraph},
    {"dt", MdKind::Paragraph},
    {"dd", MdKind::Paragraph},
    {"summary", MdKind::Paragraph},
    {"figcaption", MdKind::Paragraph},
    {"blockquote", MdKind::Blockquote},
    {"ul", MdKind::List},
    {"ol", MdKind::List},
    {"li", MdKind::ListItem},
    {"table", MdKind::Table},
    {"tr", MdKind::TableRow},
    {"td", MdKind::TableCell},
    {"th", MdKind::TableCell},
    {"div", MdKind::Container},
    {"section", MdKind::Container},
    {"article", MdKind::Container},
    {"main", MdKind::Container},
    {"header", MdKind::Container},
    {"footer", MdKind::Container},
    {"aside", MdKind::Container},
    {"nav", MdKind::Container},
    {"figure", MdKind::Container},
    {"details", MdKind::Container},
    {"form", MdKind::Container},
    {"fieldset", MdKind::Container},
    {"address", MdKind::Container},
    {"dl", MdKind::Container},
    {"body", MdKind::Container},
    {"html", MdKind::Container},
    {"center", MdKind::Container},
};

// The length test comes first, so both bytes can be read. SetBlockFields relies on the second byte
// being '1' to '6' when it derives the level.
bool HeadingName(base::Str name) {
  return name.len == 2 && (name.s[0] | 0x20) == 'h' && name.s[1] >= '1' && name.s[1] <= '6';
}

// The document kind of a block element; false for an inline one.
bool ProjectBlockKind(base::Str name, MdKind* kind) {
  if (HeadingName(name)) {
    *kind = MdKind::Heading;
    return true;
  }
  for (const BlockName& b : kBlockNames) {
    if (base::StrEqI(name, b.name)) {
      *kind = b.kind;
      return true;
    }
  }
  return false;
}

// The whole subtree of such an element is skipped, both in the normal walk and in
// ProjectFlattened.
bool DroppedName(base::Str name) {
  return base::StrEqI(name, "head") || base::StrEqI(name, "title") || base::StrEqI(name, "script") ||
         base::StrEqI(name, "style");
}

// The text block in force without opening one: current when it holds text, else the paragraph.
MdNode* PeekTextBlock(const Project* p) {
  if (p->current && MdKindHoldsText(p->current->kind)) return p->current;
  return p->paragraph;
}

// Opens the implicit paragraph only when a run is really about to be added, so white space between
// blocks leaves no empty paragraph. The paragraph stays in force for later inline content until a
// block, rule or pre clears it. Null when there is no current node.
MdNode* TextBlock(Project* p) {
  if (MdNode* block = PeekTextBlock(p)) return block;
  if (!p->current) return nullptr;
  p->paragraph = MdNodeNew(p->arena, MdKind::Paragraph);
  MdNodeAppend(p->current, p->paragraph);
  return p->paragraph;
}

// Runs are linked forward only, so removing the last one needs its predecessor. The one remembered
// by base_text_format_NewRun is used if it still fits the block: with runs A, B, C, run_prev is B
// and B's next is C. Otherwise the list is walked from the first run.
void UnlinkLastRun(Project* p, MdNode* block) {
  bool known = p->run_block == block &&
               (p->run_prev ? p->run_prev->next == block->last_run : block->first_run == block->last_run);
  MdRun* prev = known ? p->run_prev : nullptr;
  for (MdRun* r = known ? nullptr : block->first_run; r && r != block->last_run; r = r->next) prev = r;
  // The remembered predecessor has now become the last run itself, so it must not serve a second
  // removal; that one walks the list.
  p->run_block = nullptr;
  if (prev) {
    prev->next = nullptr;
  } else {
    block->first_run = nullptr;
  }
  block->last_run = prev;
}

// Each white-space run folded to one space, in the arena.
base::Str FoldHtmlSpace(base::Arena* arena, base::Str text) {
  // Folding never lengthens the text, so its length plus the closing zero is enough room. Leading
  // and trailing runs survive as one space: " a \n b " becomes " a b ", and ProjectText decides
  // whether the leading one stays.
  char* out = (char*)base::Alloc(arena, text.len + 1);
  if (!out) return base::Str();
  int n = 0;
  bool in_space = false;
  for (int i = 0; i < text.len; i++) {
    bool space = HtmlIsSpace(text.s[i]);
    if (!space || !in_space) out[n++] = space ? ' ' : text.s[i];
    in_space = space;
  }
  out[n] = 0;
  return base::Str(out, n);
}

void AddRunText(Project* p, base::Str text) {
  if (MdRun* run = base_text_format_NewRun(p)) run->text = text;
}

// The flag is used up by the first text whether or not it starts with a line feed, and just one is
// dropped: "\n\nx" becomes "\nx".
void ProjectPreservedText(Project* p, base::Str text) {
  if (p->skip_newline) {
    p->skip_newline = 0;
    if (text.len > 0 && text.s[0] == '\n') text = base::Str(text.s + 1, text.len - 1);
  }
  if (text.len > 0) AddRunText(p, text);
}

// A leading space is dropped at the start of a block and after a line break, as it would not show
// there: "x<br> y" gives the runs "x", "\n" and "y". Text that folds away to nothing returns
// before after_break is cleared, so a break followed by white space alone still counts as
// trailing.
void ProjectText(Project* p, base::Str raw) {
  if (p->preserve) return ProjectPreservedText(p, raw);
  base::Str text = FoldHtmlSpace(p->arena, raw);
  MdNode* block = PeekTextBlock(p);
  bool no_runs = !block || !block->first_run;
  bool drop_lead = no_runs || p->after_break;
  if (drop_lead && text.len > 0 && text.s[0] == ' ') text = base::Str(text.s + 1, text.len - 1);
  if (text.len <= 0 || (no_runs && text.len == 1 && text.s[0] == ' ')) return;
  AddRunText(p, text);
  p->after_break = 0;
}

// Elements nested deeper than the cap: their text joins the block in force, without recursion.
void ProjectFlattened(Project* p, html5ever::Node* top) {
  // Pre-order walk by links alone: down to the first child, else on to the next sibling, else up
  // until an ancestor has one, stopping at top. Runs made here carry the marks and link already in
  // force; elements below top add none of their own.
  base::Arena* a = p->arena;
  html5ever::Node* n = html5ever::NodeFirstChild(a, top);
  while (n && n != top) {
    bool dropped = n->kind == html5ever::kElementNode && DroppedName(html5ever::NodeName(a, n));
    if (n->kind == html5ever::kTextNode) ProjectText(p, html5ever::NodeData(a, n));
    html5ever::Node* down = dropped ? nullptr : html5ever::NodeFirstChild(a, n);
    if (down) {
      n = down;
      continue;
    }
    while (n && n != top && !html5ever::NodeNextSibling(a, n)) n = html5ever::NodeParent(a, n);
    if (n && n != top) n = html5ever::NodeNextSibling(a, n);
  }
}

// Used for textarea: white space is kept inside it, and the outer settings return afterwards so
// that following text folds again.
void ProjectWith(Project* p, html5ever::Node* node, u8 preserve, u8 skip_newline) {
  u8 saved_preserve = p->preserve, saved_skip = p->skip_newline;
  p->preserve = preserve;
  p->skip_newline = skip_newline;
  ProjectChildren(p, node);
  p->preserve = saved_preserve;
  p->skip_newline = saved_skip;
}

// The flag is saved rather than cleared, so a table nested in a cell cannot change how the outer
// table's later rows are marked.
void ProjectTableSection(Project* p, html5ever::Node* node, u8 in_head) {
  u8 saved = p->in_head;
  p->in_head = in_head;
  ProjectChildren(p, node);
  p->in_head = saved;
}

bool ParentNamed(base::Arena* a, const html5ever::Node* node, const char* name) {
  html5ever::Node* parent = html5ever::NodeParent(a, node);
  return parent && parent->kind == html5ever::kElementNode && base::StrEqI(html5ever::NodeName(a, parent), name);
}

// Runs after the block is linked to its parent, which the th case needs to reach its row. A single
// th is enough to make the whole row a header. The start value is read for ul too, but the
// markdown writer uses it only when the list is ordered.
void SetBlockFields(Project* p, MdNode* block, html5ever::Node* el, base::Str name) {
  base::Arena* a = p->arena;
  if (block->kind == MdKind::Heading) block->level = (u8)(name.s[1] - '0');
  if (block->kind == MdKind::TableCell) {
    block->align = CellAlign(a, el);
    if (base::StrEqI(name, "th") && block->parent && block->parent->kind == MdKind::TableRow) block->parent->header = 1;
  }
  if (block->kind == MdKind::TableRow && (p->in_head || ParentNamed(a, el, "thead"))) block->header = 1;
  if (block->kind == MdKind::List) {
    block->ordered = base::StrEqI(name, "ol");
    block->start = ListStart(a, el);
  }
}

// Every block ends the loose paragraph before it and the one inside it, so "<div>a<p>b</p>c</div>"
// gives a container with three paragraphs. Marks and link are left alone, so a block inside a bold
// element stays bold.
void ProjectBlock(Project* p, html5ever::Node* el, base::Str name, MdKind kind) {
  // Must run before the paragraph is cleared, since the trailing break is looked up through it.
  FlushBreak(p);
  p->paragraph = nullptr;
  MdNode* block = NewMd(p, kind);
  if (!block) return;
  SetBlockFields(p, block, el, name);
  MdNode* saved_current = p->current;
  u8 saved_preserve = p->preserve, saved_skip = p->skip_newline;
  p->current = block;
  p->preserve = p->skip_newline = 0;
  ProjectChildren(p, el);
  // Done while current is still this block; after the restore below, the break would be looked for
  // in the outer block.
  FlushBreak(p);
  p->current = saved_current;
  p->paragraph = nullptr;
  p->preserve = saved_preserve;
  p->skip_newline = saved_skip;
}

// Marks add up with those outside, so bold within italic gives both, while an inner link or
// highlight colour replaces the outer one until the element ends. An a element with an empty href
// still sets the link mark, but the markdown writer puts no link around its text.
void ProjectInline(Project* p, html5ever::Node* el, base::Str name) {
  base::Arena* a = p->arena;
  u8 marks = p->marks, has_highlight = p->has_highlight;
  Rgba highlight = p->highlight;
  base::Str link = p->link, link_title = p->link_title;
  if (base::StrEqI(name, "a")) {
    p->marks |= kMarkLink;
    p->link = html5ever::AttrValue(a, el, "href");
    p->link_title = html5ever::AttrValue(a, el, "title");
  } else {
    u8 mark = name.len > 0 ? InlineMark(name) : 0;
    p->marks |= mark;
    if (mark & kMarkHighlight) {
      p->highlight = MarkColorFromValues(html5ever::AttrValue(a, el, "color"), html5ever::AttrValue(a, el, "style"));
      p->has_highlight = 1;
    }
  }
  ProjectChildren(p, el);
  p->marks = marks;
  p->highlight = highlight;
  p->has_highlight = has_highlight;
  p->link = link;
  p->link_title = link_title;
}

// The line feed gets a run of its own, so FlushBreak can unlink it whole if the block ends here.
// "a <br> b" becomes "a", "\n", "b".
void ProjectBreak(Project* p) {
  StripSpaceBeforeBreak(p);
  AddRunText(p, base::Str("\n"));
  p->after_break = 1;
}

void ProjectRule(Project* p) {
  FlushBreak(p);
  p->paragraph = nullptr;
  NewMd(p, MdKind::Rule);
}

// The order of the tests matters: special elements are taken out before the block table is asked,
// and whatever is left is inline.
void ProjectElementByName(Project* p, html5ever::Node* el) {
  base::Str name = html5ever::NodeName(p->arena, el);
  MdKind kind;
  // Wrappers the parser added itself give no node, so a fragment does not gain containers its
  // source never had. An html or body element written in the source becomes a container.
  bool implied_wrapper =
      el->implied && (base::StrEqI(name, "html") || base::StrEqI(name, "body") || base::StrEqI(name, "tbody"));
  if (DroppedName(name)) return;
  if (implied_wrapper) return ProjectChildren(p, el);
  if (base::StrEqI(name, "pre")) return ProjectPre(p, el);
  if (base::StrEqI(name, "br")) return ProjectBreak(p);
  if (base::StrEqI(name, "textarea")) return ProjectWith(p, el, 1, 1);
  if (base::StrEqI(name, "hr")) return ProjectRule(p);
  if (base::StrEqI(name, "img")) return base_text_format_AddImage(p, el);
  if (base::StrEqI(name, "thead")) return ProjectTableSection(p, el, 1);
  if (base::StrEqI(name, "tbody") || base::StrEqI(name, "tfoot")) return ProjectTableSection(p, el, 0);
  if (ProjectBlockKind(name, &kind)) return ProjectBlock(p, el, name, kind);
  ProjectInline(p, el, name);
}

// An element before the first text means that a line feed after it is no longer the leading one,
// hence the reset. Depth is counted here alone, so each element level costs one and text none.
void ProjectElement(Project* p, html5ever::Node* el) {
  p->skip_newline = 0;
  if (p->depth >= kMaxDocumentDepth) return ProjectFlattened(p, el);
  p->depth++;
  ProjectElementByName(p, el);
  p->depth--;
}

// Tokens of a class attribute split at Unicode white space.
bool ClassSpace(base::Str s, int i, int* len) {
  // The length is set for non-space characters too, because the caller steps by it in both of its
  // loops. At least 1 keeps those loops moving on bytes that do not decode.
  u32 cp = 0;
  *len = base::Utf8At(s, i, &cp);
  if (*len <= 0) *len = 1;
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// The token must be longer than the prefix, so a bare "language-" names nothing; "language-cpp"
// gives "cpp". The result points into the token and is not a copy.
base::Str LanguageOfToken(base::Str token, const char* prefix) {
  base::Str pre(prefix);
  if (token.len > pre.len && base::StrStartsWith(token, pre)) return base::Str(token.s + pre.len, token.len - pre.len);
  return base::Str();
}

// The language of the first child code element of the pre that names one, else of the pre.
base::Str PreLanguage(base::Arena* a, html5ever::Node* pre) {
  for (html5ever::Node* c = html5ever::NodeFirstChild(a, pre); c; c = html5ever::NodeNextSibling(a, c)) {
    if (c->kind != html5ever::kElementNode || !base::StrEqI(html5ever::NodeName(a, c), "code")) continue;
    base::Str lang = CodeClassLanguage(a, c);
    if (lang.len > 0) return lang;
  }
  return CodeClassLanguage(a, pre);
}

}  // namespace

void ProjectNode(Project* p, html5ever::Node* node) {
  if (!node) return;
  switch (node->kind) {
    case html5ever::kDocumentNode:
      return ProjectChildren(p, node);
    case html5ever::kCommentNode:
      p->skip_newline = 0;
      return;
    case html5ever::kTextNode:
      return ProjectText(p, html5ever::NodeData(p->arena, node));
    case html5ever::kElementNode:
      return ProjectElement(p, node);
    default:
      return;
  }
}

// Recurses through ProjectNode and ProjectElement, whose depth count is what bounds the stack.
void ProjectChildren(Project* p, html5ever::Node* node) {
  for (html5ever::Node* c = html5ever::NodeFirstChild(p->arena, node); c; c = html5ever::NodeNextSibling(p->arena, c))
    ProjectNode(p, c);
}

// The new node does not become current; a caller that wants content inside it must switch current
// itself.
MdNode* NewMd(Project* p, MdKind kind) {
  MdNode* n = MdNodeNew(p->arena, kind);
  MdNodeAppend(p->current, n);
  return n;
}

MdRun* base_text_format_NewRun(Project* p) {
  MdNode* block = TextBlock(p);
  MdRun* run = block ? MdRunNew(p->arena, p->marks, p->highlight, p->has_highlight, p->link, p->link_title) : nullptr;
  if (!run) return nullptr;
  p->run_block = block;
  // Read before the new run is linked, while last_run is still its predecessor; UnlinkLastRun
  // depends on this.
  p->run_prev = block->last_run;
  MdRunLink(block, run);
  return run;
}

// An image without a source adds nothing and opens no paragraph. Its alt text is stored as the
// run's text, which is why the functions that trim runs leave image runs alone.
void base_text_format_AddImage(Project* p, html5ever::Node* img) {
  base::Arena* a = p->arena;
  base::Str src = html5ever::AttrValue(a, img, "src");
  if (src.len <= 0) return;
  MdRun* run = base_text_format_NewRun(p);
  if (!run) return;
  run->image = src;
  base::Str alt = html5ever::AttrValue(a, img, "alt");
  run->text = alt.s ? alt : base::Str("");
  run->width = ElementLength(a, img, "width");
  run->height = ElementLength(a, img, "height");
}

// Only text and br elements count; other markup inside the pre is lost. With first set, one line
// feed is dropped, and only from a text node that is the very first child of the pre.
void AppendPreText(base::Arena* arena, base::StrBuilder& out, html5ever::Node* pre, bool first) {
  // Walked without recursion: a pre holds whatever nesting the source wrote.
  html5ever::Node* n = html5ever::NodeFirstChild(arena, pre);
  while (n && n != pre) {
    bool br = n->kind == html5ever::kElementNode && base::StrEqI(html5ever::NodeName(arena, n), "br");
    if (br) out.AppendChar('\n');
    if (n->kind == html5ever::kTextNode) {
      base::Str text = html5ever::NodeData(arena, n);
      if (first && html5ever::NodeParent(arena, n) == pre && html5ever::NodeFirstChild(arena, pre) == n &&
          text.len > 0 && text.s[0] == '\n')
        text = base::Str(text.s + 1, text.len - 1);
      out.Append(text);
    }
    html5ever::Node* down = n->kind == html5ever::kElementNode ? html5ever::NodeFirstChild(arena, n) : nullptr;
    if (down) {
      n = down;
      continue;
    }
    while (n && n != pre && !html5ever::NodeNextSibling(arena, n)) n = html5ever::NodeParent(arena, n);
    if (n && n != pre) n = html5ever::NodeNextSibling(arena, n);
  }
}

// The text is gathered before anything is changed, so an empty pre neither ends the open paragraph
// nor drops its trailing break. One closing line feed goes as well: "\nint x;\n" becomes "int x;".
void ProjectPre(Project* p, html5ever::Node* pre) {
  base::StrBuilder b;
  b.arena = p->arena;
  AppendPreText(p->arena, b, pre, true);
  base::Str text = b.TakeStr();
  if (text.len > 0 && text.s[text.len - 1] == '\n') text.len--;
  if (text.len <= 0) return;
  FlushBreak(p);
  p->paragraph = nullptr;
  MdNode* code = NewMd(p, MdKind::Code);
  if (!code) return;
  code->lang = PreLanguage(p->arena, pre);
  // Made directly rather than through base_text_format_NewRun, so marks and links around the pre
  // do not reach the code text.
  MdRun* run = MdRunNew(p->arena, 0, RgbaBlack(), 0, base::Str(), base::Str());
  if (!run) return;
  run->text = text;
  MdRunLink(code, run);
}

// Removes the line feed of a break that ends a block, where it would show no extra line. Just one
// goes: "a<br><br>" keeps "a" and "\n". The flag is cleared even when nothing is removed.
void FlushBreak(Project* p) {
  MdNode* block = p->after_break ? PeekTextBlock(p) : nullptr;
  p->after_break = 0;
  MdRun* last = block ? block->last_run : nullptr;
  if (!last || last->image.len > 0 || last->text.len <= 0 || last->text.s[last->text.len - 1] != '\n') return;
  if (block->first_run == last && last->text.len == 1) return;  // a block of one bare line feed keeps it
  if (last->text.len == 1) {
    UnlinkLastRun(p, block);
  } else {
    last->text.len--;
  }
}

// Preserved text keeps its spaces. Elsewhere one space is all there can be at the end of a folded
// text, and a run holding only that space is unlinked so no empty run is left.
void StripSpaceBeforeBreak(Project* p) {
  MdNode* block = p->preserve ? nullptr : PeekTextBlock(p);
  MdRun* last = block ? block->last_run : nullptr;
  if (!last || last->image.len > 0 || last->text.len <= 0 || last->text.s[last->text.len - 1] != ' ') return;
  if (last->text.len == 1) {
    UnlinkLastRun(p, block);
  } else {
    last->text.len--;
  }
}

// Gives 1 for left, 2 for center, 3 for right and 0 for anything else. The style is read only when
// the align attribute is empty, so an unknown attribute value gives 0 whatever the style says.
// Matching by prefix accepts words after the value.
u8 CellAlign(base::Arena* arena, const html5ever::Node* cell) {
  base::Str v = html5ever::AttrValue(arena, cell, "align");
  if (v.len <= 0) v = StyleDecl(html5ever::AttrValue(arena, cell, "style"), "text-align");
  v = base::StrTrimAscii(v);
  if (base::StrStartsWithI(v, "center")) return 2;
  if (base::StrStartsWithI(v, "right")) return 3;
  if (base::StrStartsWithI(v, "left")) return 1;
  return 0;
}

// Only plain digits count: "-3", " 5" and "3a" all give 1, while "0" gives 0. Testing the limit
// after each digit keeps the value below about ten billion in 64 bits, and the result fits 32 bits
// however long the attribute is.
i32 ListStart(base::Arena* arena, const html5ever::Node* list) {
  base::Str v = html5ever::AttrValue(arena, list, "start");
  if (v.len <= 0) return 1;
  i64 value = 0;
  for (int i = 0; i < v.len; i++) {
    if (v.s[i] < '0' || v.s[i] > '9') return 1;
    value = value * 10 + (v.s[i] - '0');
    if (value > kMaxListStart) return 1;
  }
  return (i32)value;
}

// A "language-" token wins wherever it stands, and the first usable "lang-" token is kept only as
// a fallback: "lang-c language-cpp" gives "cpp".
base::Str CodeClassLanguage(base::Arena* arena, const html5ever::Node* element) {
  base::Str cls = html5ever::AttrValue(arena, element, "class");
  base::Str fallback;
  int i = 0;
  while (i < cls.len) {
    int n = 0;
    while (i < cls.len && ClassSpace(cls, i, &n)) i += n;
    int from = i;
    while (i < cls.len && !ClassSpace(cls, i, &n)) i += n;
    base::Str token(cls.s + from, i - from);
    base::Str lang = LanguageOfToken(token, "language-");
    if (lang.len > 0) return lang;
    if (fallback.len <= 0) fallback = LanguageOfToken(token, "lang-");
  }
  return fallback.len > 0 ? fallback : base::Str("");
}

// --- Entry points ---

namespace {

void ProjectInto(base::Arena* arena, MdNode* into, html5ever::Node* tree) {
  Project p;
  p.arena = arena;
  p.current = into;
  ProjectNode(&p, tree);
  // Loose content at the top level has no enclosing ProjectBlock to drop its trailing break, so it
  // is done here.
  if (p.after_break) FlushBreak(&p);
}

}  // namespace

// Null or empty source, or a parser that returns no tree, gives a document root without children.
MdNode* HtmlParse(base::Arena* arena, base::Str source) {
  MdNode* root = MdNodeNew(arena, MdKind::Document);
  if (!root || !source.s || source.len <= 0) return root;
  html5ever::Node* doc = html5ever::Parse(arena, source, base::Str(), kProjectionParseOptions, false);
  if (doc) ProjectInto(arena, root, doc);
  return root;
}

// The blocks are appended after any children the node already has. A null arena or node, or empty
// text, leaves the node unchanged.
void HtmlParseInto(base::Arena* arena, MdNode* node, base::Str html) {
  if (!arena || !node || !html.s || html.len <= 0) return;
  html5ever::Node* frag = html5ever::Parse(arena, html, base::Str("body"), kProjectionParseOptions, true);
  if (frag) ProjectInto(arena, node, frag);
}

}  // namespace vorn
