// The HTML node tree: node and attribute records linked by arena positions, the four tree
// operations of the builder, the readers of a finished tree, and the element-name classes that
// the tokenizer, the builder and the serializer share. Name sets are runs of NUL-terminated
// names, one run per first letter, so a test compares against a handful of names at most.
#include "vorn/base/hash.h"
#include "vorn/html/html_internal.h"

namespace html5ever {

// --- Element-name classes ---

const char kVoidB[] = "base\0basefont\0bgsound\0br\0";
// Each name carries its own NUL and the literal adds another, so a run ends in two NULs. Keep the
// \0 after the last name when adding one.
const char kVoidI[] = "img\0input\0";
const char kFormattingB[] = "b\0big\0";
const char kFormattingS[] = "s\0small\0strike\0strong\0";
const char kRawElements[] = "iframe\0noembed\0noframes\0script\0style\0xmp\0";
const char kRcdataElements[] = "textarea\0title\0";
const char kHeadElements[] = "base\0basefont\0bgsound\0link\0meta\0noframes\0script\0style\0template\0title\0";
// The table element itself is not in this run; it appears among the paragraph closers instead.
const char kTableParts[] = "caption\0col\0colgroup\0tbody\0td\0tfoot\0th\0thead\0tr\0";
const char kBlockA[] = "address\0article\0aside\0";
const char kBlockD[] = "details\0dialog\0dir\0div\0dl\0";
const char kBlockF[] = "fieldset\0figcaption\0figure\0footer\0form\0";
const char kBlockH[] = "h1\0h2\0h3\0h4\0h5\0h6\0header\0hgroup\0hr\0";
const char kBlockM[] = "main\0menu\0";
const char kBlockP[] = "nav\0ol\0p\0pre\0";
const char kBlockS[] = "search\0section\0summary\0";

namespace {

// A null run is what the letter switches return for a letter without names; it and the empty name
// both count as no match.
bool InRun(const char* run, base::Str name) { return run && name.len > 0 && base::SeqStrIndex(run, name) >= 0; }

// The cases are lower case, so names must arrive in lower case: "BR" finds no run and is not void.
const char* VoidRun(char first) {
  switch (first) {
    case 'a':
      return "area\0";
    case 'b':
      return kVoidB;
    case 'c':
      return "col\0";
    case 'e':
      return "embed\0";
    case 'f':
      return "frame\0";
    case 'h':
      return "hr\0";
    case 'i':
      return kVoidI;
    case 'k':
      return "keygen\0";
    case 'l':
      return "link\0";
    case 'm':
      return "meta\0";
    case 'p':
      return "param\0";
    case 's':
      return "source\0";
    case 't':
      return "track\0";
    case 'w':
      return "wbr\0";
    default:
      return nullptr;
  }
}

const char* FormattingRun(char first) {
  switch (first) {
    case 'a':
      return "a\0";
    case 'b':
      return kFormattingB;
    case 'c':
      return "code\0";
    case 'e':
      return "em\0";
    case 'f':
      return "font\0";
    case 'i':
      return "i\0";
    case 'n':
      return "nobr\0";
    case 's':
      return kFormattingS;
    case 't':
      return "tt\0";
    case 'u':
      return "u\0";
    default:
      return nullptr;
  }
}

// "nav", "ol", "p" and "pre" share kBlockP; "table" and "ul" stand alone. 36 names.
const char* ParagraphCloserRun(char first) {
  switch (first) {
    case 'a':
      return kBlockA;
    case 'b':
      return "blockquote\0";
    case 'c':
      return "center\0";
    case 'd':
      return kBlockD;
    case 'f':
      return kBlockF;
    case 'h':
      return kBlockH;
    case 'l':
      return "listing\0";
    case 'm':
      return kBlockM;
    case 'n':
    case 'o':
    case 'p':
      return kBlockP;
    case 's':
      return kBlockS;
    case 't':
      return "table\0";
    case 'u':
      return "ul\0";
    default:
      return nullptr;
  }
}

}  // namespace

// The length test has to come first, because the first byte is read to choose the run.
bool IsVoid(base::Str name) { return name.len > 0 && InRun(VoidRun(name.s[0]), name); }
bool IsFormatting(base::Str name) { return name.len > 0 && InRun(FormattingRun(name.s[0]), name); }
bool IsRawText(base::Str name) { return InRun(kRawElements, name); }
bool IsEscapableRawText(base::Str name) { return InRun(kRcdataElements, name); }
bool IsHeadElement(base::Str name) { return InRun(kHeadElements, name); }
bool IsTablePart(base::Str name) { return InRun(kTableParts, name); }
bool IsParagraphCloser(base::Str name) { return name.len > 0 && InRun(ParagraphCloserRun(name.s[0]), name); }

// --- Records and readers ---

Node* NewNode(base::Arena* arena, u8 kind) {
  if (!arena) return nullptr;
  // The zero fill matters: 0 means no link in every position field, and it is also the HTML
  // namespace.
  Node* n = (Node*)arena->Push(sizeof(Node), 8, true);
  if (n) n->kind = kind;
  return n;
}

// The loops over siblings and attributes end when the position 0 of the last link comes back as
// null.
Node* NodeAt(base::Arena* arena, u32 pos) { return (Node*)base::ArenaPtrFromPos(arena, pos); }
Attribute* AttributeAt(base::Arena* arena, u32 pos) { return (Attribute*)base::ArenaPtrFromPos(arena, pos); }

base::Str NodeName(base::Arena* arena, const Node* node) {
  return node ? base::ArenaStrGet(arena, node->name) : base::Str();
}
base::Str NodeData(base::Arena* arena, const Node* node) {
  return node ? base::ArenaStrGet(arena, node->data) : base::Str();
}
Node* NodeParent(base::Arena* arena, const Node* node) { return node ? NodeAt(arena, node->parent) : nullptr; }
Node* NodeFirstChild(base::Arena* arena, const Node* node) { return node ? NodeAt(arena, node->first_child) : nullptr; }
Node* NodeNextSibling(base::Arena* arena, const Node* node) {
  return node ? NodeAt(arena, node->next_sibling) : nullptr;
}

const Attribute* Attr(base::Arena* arena, const Node* element, base::Str name) {
  if (!arena || !element || element->kind != kElementNode) return nullptr;
  // The first match in list order wins.
  for (Attribute* a = AttributeAt(arena, element->attrs); a; a = AttributeAt(arena, a->next)) {
    base::Str n = base::ArenaStrGet(arena, a->name);
    if (n.len == name.len && base::StrEqIRest(n, name)) return a;
  }
  return nullptr;
}

base::Str AttrValue(base::Arena* arena, const Node* element, base::Str name) {
  const Attribute* a = Attr(arena, element, name);
  // A missing attribute and one with an empty value can look alike here; call Attr to tell them
  // apart.
  return a ? base::ArenaStrGet(arena, a->value) : base::Str();
}

// --- Tree operations ---

void NodeAppend(base::Arena* arena, Node* parent, Node* child) {
  if (!arena || !parent || !child) return;
  u32 childPos = base::ArenaOffsetOf(arena, child);
  child->parent = base::ArenaOffsetOf(arena, parent);
  // The child must not be linked elsewhere: it is not removed from a former parent, and clearing
  // this link would cut that parent's list short after it.
  child->next_sibling = 0;
  // The stored last child spares a walk over the siblings, so appending takes the same time
  // however many there are.
  Node* last = NodeAt(arena, parent->last_child);
  if (last) {
    last->next_sibling = childPos;
  } else {
    parent->first_child = childPos;
  }
  parent->last_child = childPos;
}

void InsertBefore(base::Arena* arena, Node* reference, Node* node) {
  if (!arena || !reference || !node) return;
  Node* parent = NodeAt(arena, reference->parent);
  // A reference without a parent has no list to insert into, and the node is left untouched.
  if (!parent) return;
  u32 refPos = base::ArenaOffsetOf(arena, reference);
  u32 nodePos = base::ArenaOffsetOf(arena, node);
  // The first child has no earlier sibling to relink, so the parent's own link changes instead.
  if (parent->first_child == refPos) {
    node->parent = reference->parent;
    node->next_sibling = refPos;
    parent->first_child = nodePos;
    return;
  }
  // Siblings link forward only, so the one before the reference has to be searched for, at a cost
  // that grows with its place. To put B between A and C, A is found, then linked to B, and B to C.
  // The parent's last child stays right, as the new node is followed by the reference.
  for (Node* c = NodeAt(arena, parent->first_child); c; c = NodeAt(arena, c->next_sibling)) {
    if (c->next_sibling == refPos) {
      node->parent = reference->parent;
      c->next_sibling = nodePos;
      node->next_sibling = refPos;
      return;
    }
  }
}

Node* EnsureWrapper(Builder* builder, Node** slot, base::Str name, Node* parent) {
  if (!builder || !slot) return nullptr;
  // Once the slot is filled, further calls return the same node, so callers can ask for a wrapper
  // whenever they need one.
  if (*slot) return *slot;
  Node* n = NewNode(builder->arena, kElementNode);
  if (!n) return nullptr;
  n->ns = kNsHtml;
  n->name = base::ArenaStrDup(builder->arena, name);
  // Marks an element that no tag in the source produced.
  n->implied = 1;
  NodeAppend(builder->arena, parent, n);
  *slot = n;
  return n;
}

// --- Attribute merging ---

// The new attributes go in front as one block in their own order: put one by one in front they
// would come out reversed, and a written document would not read back the same.
void MergeAttrsInto(base::Arena* arena, Node* node, const Attribute* first, NameSet* names) {
  u32 rest = node->attrs;
  // This points at the field that receives the next copy's position: first the node's own head,
  // then the link of the latest copy. The old list is hung on at the end. Merging class, id, lang
  // into a node that has id gives class, lang, id.
  u32* link = &node->attrs;
  for (const Attribute* a = first; a; a = AttributeAt(arena, a->next)) {
    // The set must already hold the node's own names, so existing values win. Inserting as it goes
    // also drops repeats within the new list.
    if (!NameSetInsert(arena, names, base::ArenaStrGet(arena, a->name))) continue;
    Attribute* copy = (Attribute*)arena->Push(sizeof(Attribute), 8, true);
    // Leaving the loop rather than the function lets the final link run, so the old attributes
    // stay attached when the arena is full.
    if (!copy) break;
    copy->name = a->name;
    // Names and values are carried over as positions, so both lists must belong to this arena.
    copy->value = a->value;
    copy->reserved = a->reserved;
    *link = base::ArenaOffsetOf(arena, copy);
    link = &copy->next;
  }
  *link = rest;
}

void MergeAttrs(base::Arena* arena, Node* node, const Attribute* first) {
  if (!arena || !node) return;
  NameSet names = {};
  // The set is rebuilt from the node's attributes on each call; a caller that merges into one node
  // repeatedly can keep a set and use MergeAttrsInto.
  for (Attribute* a = AttributeAt(arena, node->attrs); a; a = AttributeAt(arena, a->next)) {
    NameSetInsert(arena, &names, base::ArenaStrGet(arena, a->name));
  }
  MergeAttrsInto(arena, node, first, &names);
}

// --- Name tables ---

namespace {

u32 NameHash(base::Str name) { return base::Fnv1a32(base::kFnv32Offset, name.s, (size_t)name.len); }

bool SameName(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

// Doubles the table when it is over half full; the old slots are left to the arena.
template <typename Slot, typename Rehash>
bool GrowTable(base::Arena* arena, Slot** slots, i32* cap, i32 used, Rehash rehash) {
  // Counts the entry about to be added: 16 slots take 8 names, and the ninth makes 18 > 16 and
  // doubles them. At least half the slots therefore stay free, which is what ends the probe loops.
  if ((i64)(used + 1) * 2 <= (i64)*cap) return true;
  // Sizes start at 16 and double, so they stay powers of two and cap - 1 works as a bit mask.
  i32 newCap = *cap ? *cap * 2 : 16;
  Slot* fresh = (Slot*)arena->Push((u64)newCap * sizeof(Slot), 8, true);
  // On failure the old table is still in place and complete.
  if (!fresh) return false;
  Slot* old = *slots;
  i32 oldCap = *cap;
  *slots = fresh;
  *cap = newCap;
  // The new slots and capacity must be set before this loop, because the callbacks place entries
  // through the table itself.
  for (i32 i = 0; i < oldCap; i++) rehash(old[i]);
  return true;
}

}  // namespace

bool NameSetContains(const NameSet* set, base::Str name) {
  // Without slots the mask would be all ones and the probe would read through a null pointer.
  if (!set || set->cap == 0) return false;
  u32 mask = (u32)set->cap - 1;
  for (u32 i = NameHash(name) & mask;; i = (i + 1) & mask) {
    const base::Str& s = set->slots[i];
    // Entries are not removed, so a free slot proves that the name is absent: an insertion would
    // have stopped there.
    if (!s.s) return false;
    if (SameName(s, name)) return true;
  }
}

bool NameSetInsert(base::Arena* arena, NameSet* set, base::Str name) {
  if (!arena || !set) return false;
  if (!name.s) name = base::Str("", 0);  // the empty name is a name too; s marks a used slot
  if (NameSetContains(set, name)) return false;
  // Serves both rehashing and the new name. It compares nothing, since the names are known to
  // differ, and it skips the free slots of the old table.
  auto place = [set](base::Str s) {
    if (!s.s) return;
    u32 mask = (u32)set->cap - 1;
    u32 i = NameHash(s) & mask;
    while (set->slots[i].s) i = (i + 1) & mask;
    set->slots[i] = s;
  };
  // The duplicate test has already run, so a repeated name does not make the table grow.
  if (!GrowTable(arena, &set->slots, &set->cap, set->used, place)) return false;
  place(name);
  set->used++;
  return true;
}

namespace {

// Returns the slot that holds the name, or the free slot where it belongs; callers tell them apart
// by the name's pointer. The table must have slots.
OpenNameSlot* FindOpenName(const OpenNames* names, base::Str name, u32 hash) {
  u32 mask = (u32)names->cap - 1;
  u32 i = hash & mask;
  // The stored hash is compared first, so the bytes are read only when the full hashes agree.
  while (names->slots[i].name.s && !(names->slots[i].hash == hash && SameName(names->slots[i].name, name))) {
    i = (i + 1) & mask;
  }
  return &names->slots[i];
}

}  // namespace

i32 OpenNameTop(const OpenNames* names, base::Str name) {
  if (!names || names->cap == 0 || name.len <= 0) return -1;
  const OpenNameSlot* s = FindOpenName(names, name, NameHash(name));
  // A name seen earlier keeps its slot after its elements close, so a found slot can still hold
  // -1.
  return s->name.s ? s->top : -1;
}

i32* OpenNameSlotFor(base::Arena* arena, OpenNames* names, base::Str name) {
  if (!arena || !names || name.len <= 0) return nullptr;
  u32 h = NameHash(name);
  // An existing name is looked up before any growth, so updating it needs no memory.
  if (names->cap) {
    OpenNameSlot* s = FindOpenName(names, name, h);
    if (s->name.s) return &s->top;
  }
  auto place = [names](const OpenNameSlot& old) {
    // The whole slot moves, index included, and the stored hash saves hashing the name again.
    if (old.name.s) *FindOpenName(names, old.name, old.hash) = old;
  };
  if (!GrowTable(arena, &names->slots, &names->cap, names->used, place)) return nullptr;
  // The search is repeated after growth, because a new capacity changes the mask and the place.
  OpenNameSlot* s = FindOpenName(names, name, h);
  s->name = name;
  s->hash = h;
  s->top = -1;
  names->used++;
  // The pointer leads into the slot array. Use it before the next insertion, which may move the
  // table and leave it pointing at the old slots.
  return &s->top;
}

}  // namespace html5ever
