// The node objects of the ATK bridge: one GObject type per set of interfaces (an object's
// interfaces cannot change, so a node whose set changes gets a new object), the AtkObject side
// of a node (name, description, role, states, parent and children, attributes) and the index of
// the last projection by platform id (one map per projection, so a question costs no scan of the
// nodes). Every answer reads the node anew; an object whose node is gone answers as defunct.

#include <cstdio>

#include "vorn/platform/gtk/gtk_accessibility.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Turns accessibility nodes of the kit's window into AtkObjects and answers ATK's questions about
// them. A question enters through a slot set in NodeClassInit and reaches GtkAtkNodeOf, which
// refreshes the index through GtkAccessIndex and finds the node by its id. GtkAtkObjectAt makes
// the objects on demand and keeps them in the bridge's map, where GtkAtkRetire ends them. Objects
// and index share the bridge as their state, so clearing an object's bridge is enough to make it
// answer as gone. GtkAtkFillReport takes a snapshot of a node's answers, the first one when the
// object is made.
struct VornAtkNodeClass {
  AtkObjectClass parent;
};

const AccessibilityTree* TreeOf(const GtkAccessBridge* b) { return WindowAccessibilityTreeIf(GtkAccessWindow(b)); }

// Groups children by parent with a counting sort, in tree order and without a list per node. For
// parents {-1, 0, 0, 1} the counts become childStart {0, 2, 3, 3, 3} and children starts {1, 2,
// 3}: node 0 owns slots 0 to 1, node 1 owns slot 2 and node 2 none. Parents must be negative or
// valid indexes.
void RebuildIndex(GtkAccessBridge* b, const AccessibilityTree* t) {
  int n = t->nodes.len;
  b->index.clear();
  b->tops.clear();
  b->childStart.assign(size_t(n) + 1, 0);
  b->children.assign(size_t(n), 0);
  for (int i = 0; i < n; i++) {
    const AccessibilityNode& node = t->nodes[i];
    // Id 0 means no platform id: such a node cannot be looked up, but it still takes a place among
    // its parent's children.
    if (node.id != 0) b->index[node.id] = i;
    if (node.parent < 0) b->tops.push_back(i);
    else b->childStart[size_t(node.parent) + 1]++;
  }
  for (int i = 0; i < n; i++) b->childStart[size_t(i) + 1] += b->childStart[size_t(i)];
  // A copy serves as the write cursors, since childStart itself must keep the range starts for
  // ChildRange.
  std::vector<int> fill(b->childStart.begin(), b->childStart.end() - 1);
  for (int i = 0; i < n; i++) {
    int p = t->nodes[i].parent;
    if (p >= 0) b->children[size_t(fill[size_t(p)]++)] = i;
  }
  b->builtStamp = t->stamp;
  b->builtLen = n;
}

// The children of a node (-1: the top-level nodes) as indexes of the last projection.
void ChildRange(GtkAccessBridge* b, int index, const int** first, int* count) {
  // The pointer goes into the index vectors and lasts only until the next rebuild. The index must
  // be current, and a non-negative index must lie inside it.
  if (index < 0) {
    *first = b->tops.data();
    *count = int(b->tops.size());
    return;
  }
  *first = b->children.data() + b->childStart[size_t(index)];
  *count = b->childStart[size_t(index) + 1] - b->childStart[size_t(index)];
}

// --- AtkObject of a node ---

// A text of the node, kept in the object until the next answer (ATK borrows it).
const gchar* Answer(AtkObject* o, base::Str (*text)(const AccessibilityNode&), std::string AtkNodeReport::*kept) {
  // Name and description are kept in separate members, so asking for one leaves the pointer handed
  // out for the other valid.
  const AccessibilityNode* n = GtkAtkNodeOf(VornAtkNodeOf(o));
  if (!n) return nullptr;
  std::string& s = VornAtkNodeOf(o)->report->*kept;
  base::Str t = text(*n);
  s = GtkValidText(t.s, t.len);
  return s.c_str();
}

const gchar* GetName(AtkObject* o) { return Answer(o, &GtkAtkNameOf, &AtkNodeReport::nameAnswer); }

const gchar* GetDescription(AtkObject* o) { return Answer(o, &GtkAtkDescriptionOf, &AtkNodeReport::descriptionAnswer); }

// The result is borrowed, as ATK expects of get_parent. A top-level node answers with the bridge's
// area object, and any other parent gets its object made here if it has none yet.
AtkObject* GetParent(AtkObject* o) {
  VornAtkNode* v = VornAtkNodeOf(o);
  const AccessibilityNode* n = GtkAtkNodeOf(v);
  if (!n) return nullptr;
  if (n->parent < 0) return v->bridge->area;
  return GtkAtkObjectAt(v->bridge, n->parent);
}

gint GetNChildren(AtkObject* o) {
  int index = -1;
  if (!GtkAtkNodeOf(VornAtkNodeOf(o), &index)) return 0;
  return GtkAtkChildCount(VornAtkNodeOf(o)->bridge, index);
}

// The child nodes first, then the pages.
AtkObject* RefChild(AtkObject* o, gint i) {
  int index = -1;
  const AccessibilityNode* n = GtkAtkNodeOf(VornAtkNodeOf(o), &index);
  if (!n || i < 0) return nullptr;
  const int* first;
  int count;
  ChildRange(VornAtkNodeOf(o)->bridge, index, &first, &count);
  // Indexes past the child nodes count on into the pages: with 2 child nodes and 3 pages, i = 3 is
  // page 1 and i = 5 gives null.
  if (i >= count)
    return i - count < WindowAccessibilityPartCount(*n) ? GtkAtkRefPart(VornAtkNodeOf(o), i - count) : nullptr;
  AtkObject* child = GtkAtkObjectAt(VornAtkNodeOf(o)->bridge, first[i]);
  // ATK's ref_child hands a reference to the caller, so one is added to the reference the bridge's
  // map holds.
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// The position counts child nodes in the order RefChild uses, so both agree on which child has
// which number.
gint GetIndexInParent(AtkObject* o) {
  VornAtkNode* v = VornAtkNodeOf(o);
  int index = -1;
  const AccessibilityNode* n = GtkAtkNodeOf(v, &index);
  if (!n) return -1;
  const int* first;
  int count;
  ChildRange(v->bridge, n->parent, &first, &count);
  for (int i = 0; i < count; i++) {
    if (first[i] == index) return i;
  }
  return -1;
}

AtkRole GetRole(AtkObject* o) {
  const AccessibilityNode* n = GtkAtkNodeOf(VornAtkNodeOf(o));
  return n ? GtkAtkRoleOf(*n) : ATK_ROLE_INVALID;
}

AtkStateSet* RefStateSet(AtkObject* o) {
  AtkStateSet* set = atk_state_set_new();
  VornAtkNode* v = VornAtkNodeOf(o);
  int index = -1;
  const AccessibilityNode* n = GtkAtkNodeOf(v, &index);
  if (!n) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  u64 states = GtkAtkStatesOf(v->bridge, *n);
  // Bit s of the mask stands for the AtkStateType of value s. The loop starts at 1 because 0 is
  // ATK_STATE_INVALID, and stops below 64 because a u64 has no further bits to shift to.
  for (int s = 1; s < ATK_STATE_LAST_DEFINED && s < 64; s++) {
    if (states & (u64(1) << s)) atk_state_set_add_state(set, AtkStateType(s));
  }
  return set;
}

// Name and value are copied with GLib's allocator because the receiver frees the whole set with
// GLib. Prepending puts the last added attribute first.
AtkAttributeSet* AddAttribute(AtkAttributeSet* set, const char* name, const std::string& value) {
  AtkAttribute* a = g_new(AtkAttribute, 1);
  a->name = g_strdup(name);
  a->value = g_strdup(value.c_str());
  return g_slist_prepend(set, a);
}

AtkAttributeSet* GetAttributes(AtkObject* o) {
  const AccessibilityNode* n = GtkAtkNodeOf(VornAtkNodeOf(o));
  if (!n) return nullptr;
  AtkAttributeSet* set = nullptr;
  if (n->identifier.len > 0) set = AddAttribute(set, "id", GtkValidText(n->identifier.s, n->identifier.len));
  if (n->placeholder.len > 0)
    set = AddAttribute(set, "placeholder-text", GtkValidText(n->placeholder.s, n->placeholder.len));
  if (n->attrs & (1u << 10)) set = AddAttribute(set, "level", std::to_string(n->level));
  static const char* const kLive[] = {"off", "polite", "assertive"};
  // The range check also guards the kLive lookup. A value of 0 adds no attribute at all, while 1
  // reports "polite" under both names.
  if (n->live > 0 && n->live < 3) {
    set = AddAttribute(set, "live", kLive[n->live]);
    set = AddAttribute(set, "container-live", kLive[n->live]);
  }
  return set;
}

// GObject hands out zeroed memory and runs no C++ constructors, so the report is allocated here.
// Until GtkAtkObjectAt sets the bridge, GtkAtkNodeOf finds no node for the object.
void NodeInit(GTypeInstance* instance, gpointer) {
  VornAtkNode* v = VornAtkNodeOf(instance);
  v->bridge = nullptr;
  v->id = 0;
  v->interfaces = 0;
  v->report = new AtkNodeReport();
  v->parts = nullptr;
}

GObjectClass* gNodeParentClass = nullptr;

void NodeFinalize(GObject* o) {
  delete VornAtkNodeOf(o)->report;
  VornAtkNodeOf(o)->report = nullptr;
  delete VornAtkNodeOf(o)->parts;  // empty: every page holds its node
  VornAtkNodeOf(o)->parts = nullptr;
  // The parent's finalize goes last, because it tears down the GObject part that the lines above
  // still read through.
  gNodeParentClass->finalize(o);
}

// Runs for the base type only; the types from NodeType inherit these slots with a null class init.
// Run for a derived type, it would store the base class as the parent, and NodeFinalize would then
// call itself without end.
void NodeClassInit(gpointer klass, gpointer) {
  gNodeParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = NodeFinalize;
  AtkObjectClass* a = ATK_OBJECT_CLASS(klass);
  a->get_name = GetName;
  a->get_description = GetDescription;
  a->get_parent = GetParent;
  a->get_n_children = GetNChildren;
  a->ref_child = RefChild;
  a->get_index_in_parent = GetIndexInParent;
  a->get_role = GetRole;
  a->ref_state_set = RefStateSet;
  a->get_attributes = GetAttributes;
}

GType NodeBaseType() {
  static GType type = g_type_register_static_simple(ATK_TYPE_OBJECT, "VornAtkNode", sizeof(VornAtkNodeClass),
                                                    NodeClassInit, sizeof(VornAtkNode), NodeInit, GTypeFlags(0));
  return type;
}

void AddInterface(GType type, GType iface, GInterfaceInitFunc init) {
  GInterfaceInfo info{init, nullptr, nullptr};
  g_type_add_interface_static(type, iface, &info);
}

// One type per interface set, made on first use.
GType NodeType(u8 interfaces) {
  // The mask keeps the index inside the 32 entries, one for each combination of five flags. The
  // number in the name keeps type names distinct, as GObject requires: set 5 becomes
  // "VornAtkNode5".
  static GType types[32] = {};
  interfaces &= 31;
  if (types[interfaces]) return types[interfaces];
  char name[32];
  std::snprintf(name, sizeof name, "VornAtkNode%u", unsigned(interfaces));
  GType t = g_type_register_static_simple(NodeBaseType(), name, sizeof(VornAtkNodeClass), nullptr, sizeof(VornAtkNode),
                                          nullptr, GTypeFlags(0));
  // Every node has a position and size, so the component interface does not depend on the flags.
  // All interfaces are added before the type is returned, and so before its first object exists.
  AddInterface(t, ATK_TYPE_COMPONENT, GtkAtkComponentInit);
  if (interfaces & AtkWithAction) AddInterface(t, ATK_TYPE_ACTION, GtkAtkActionInit);
  if (interfaces & AtkWithText) AddInterface(t, ATK_TYPE_TEXT, GtkAtkTextInit);
  if (interfaces & AtkWithEditableText) AddInterface(t, ATK_TYPE_EDITABLE_TEXT, GtkAtkEditableTextInit);
  if (interfaces & AtkWithValue) AddInterface(t, ATK_TYPE_VALUE, GtkAtkValueInit);
  if (interfaces & AtkWithSelection) AddInterface(t, ATK_TYPE_SELECTION, GtkAtkSelectionInit);
  types[interfaces] = t;
  return t;
}

// A slider state or bit 0 of attrs is enough whatever the role; otherwise the role alone decides.
bool HasValue(const AccessibilityNode& n) {
  if (n.slider || (n.attrs & 1)) return true;
  switch (n.role) {
    case RoleSlider:
    case RoleSpinButton:
    case RoleProgressIndicator:
    case RoleMeter:
    case RoleScrollBar:
      return true;
    default:
      return false;
  }
}

// Only ever sets a bit: a false condition leaves the mask as it was and does not clear a state set
// earlier.
void Put(u64* s, AtkStateType state, bool on = true) {
  if (on) *s |= u64(1) << state;
}

// Buttons and switches report PRESSED, other toggles CHECKED. A mixed checkbox is thus CHECKABLE
// and INDETERMINATE without CHECKED, and a button that is on is PRESSED without CHECKABLE.
void ToggleStates(const AccessibilityNode& n, u64* s) {
  if (n.toggled == ToggledNone) return;
  bool pressable = n.role == RoleButton || n.role == RoleSwitch;
  Put(s, ATK_STATE_CHECKABLE, !pressable);
  Put(s, pressable ? ATK_STATE_PRESSED : ATK_STATE_CHECKED, n.toggled == ToggledOn);
  Put(s, ATK_STATE_INDETERMINATE, n.toggled == ToggledMixed);
}

// An input gets exactly one of EDITABLE and READ_ONLY, and a disabled one counts as read-only.
// Text without an input gets neither.
void TextStates(const AccessibilityNode& n, u64* s) {
  const InputState* in = n.input;
  if (!in) return;
  bool editable = !in->disabled && !in->readOnly;
  Put(s, ATK_STATE_EDITABLE, editable);
  Put(s, ATK_STATE_READ_ONLY, !editable);
  Put(s, InputIsSingleLine(in) ? ATK_STATE_SINGLE_LINE : ATK_STATE_MULTI_LINE);
}

}  // namespace

Window* GtkAccessWindow(const GtkAccessBridge* b) { return b ? b->kit : nullptr; }

// ATK has no field for a placeholder that readers announce with a field, as they do a name: a
// field without a name of its own is named by it (and its description then does not repeat it).
base::Str GtkAtkNameOf(const AccessibilityNode& n) {
  if (n.name.len <= 0 && n.placeholder.len > 0 && AccessibilityRoleTakesText(n.role)) return n.placeholder;
  return n.name;
}

// The description, else (none set) the placeholder unless it names the node: both are what a
// reader offers as help.
base::Str GtkAtkDescriptionOf(const AccessibilityNode& n) {
  // Tests the pointer and not the length: a description set to an empty string still counts as set
  // and keeps the placeholder out.
  if (n.description.s) return n.description;
  // Comparing addresses tells whether GtkAtkNameOf returned the placeholder itself; a name that
  // merely has the same wording does not match.
  return GtkAtkNameOf(n).s == n.placeholder.s ? base::Str() : n.placeholder;
}

// Rebuilds only when the tree's stamp or length differs from the indexed one. Without a tree,
// builtLen becomes -1, which no tree's length equals, so the next tree is always indexed anew.
bool GtkAccessIndex(GtkAccessBridge* b) {
  const AccessibilityTree* t = TreeOf(b);
  if (!t) {
    b->index.clear();
    b->tops.clear();
    b->childStart.assign(1, 0);
    b->children.clear();
    b->builtLen = -1;
    return false;
  }
  if (b->builtLen != t->nodes.len || b->builtStamp != t->stamp) RebuildIndex(b, t);
  return true;
}

// Null for a retired object, a missing tree, an unknown id or a changed interface set. The index
// is written only on success, and the node pointer is borrowed from the current tree.
const AccessibilityNode* GtkAtkNodeOf(VornAtkNode* o, int* index) {
  if (!o || !o->bridge || !GtkAccessIndex(o->bridge)) return nullptr;
  auto it = o->bridge->index.find(o->id);
  if (it == o->bridge->index.end()) return nullptr;
  const AccessibilityNode& n = TreeOf(o->bridge)->nodes[it->second];
  if (GtkAtkInterfacesOf(n) != o->interfaces) return nullptr;  // a newer object stands for it
  if (index) *index = it->second;
  return &n;
}

u8 GtkAtkInterfacesOf(const AccessibilityNode& n) {
  u8 f = 0;
  if (n.actions & (ActPress | ActIncrement | ActDecrement)) f |= AtkWithAction;
  if (WindowAccessibilityHasText(n)) {
    f |= AtkWithText;
    if (n.actions & ActSetValue) f |= AtkWithEditableText;
  }
  if (HasValue(n)) f |= AtkWithValue;
  if (GtkAtkRowContainer(n.role)) f |= AtkWithSelection;
  return f;
}

// Returns a borrowed object: the reference from g_object_new belongs to the bridge's map until
// GtkAtkRetire drops it.
AtkObject* GtkAtkObjectAt(GtkAccessBridge* b, int index) {
  if (!GtkAccessIndex(b) || index < 0 || index >= b->builtLen) return nullptr;
  const AccessibilityNode& n = TreeOf(b)->nodes[index];
  if (n.id == 0) return nullptr;
  u8 interfaces = GtkAtkInterfacesOf(n);
  auto it = b->objects.find(n.id);
  if (it != b->objects.end()) {
    if (it->second->interfaces == interfaces) return ATK_OBJECT(it->second);
    // The old object must leave the map first; storing the new one over it would lose its
    // reference and never tell its holders that it is defunct.
    GtkAtkRetire(b, n.id);
  }
  VornAtkNode* v = VornAtkNodeOf(g_object_new(NodeType(interfaces), nullptr));
  v->bridge = b;
  v->id = n.id;
  v->interfaces = interfaces;
  atk_object_initialize(ATK_OBJECT(v), nullptr);
  // The report is filled through GtkAtkNodeOf, so bridge, id and interfaces must be set by now, or
  // it would stay empty.
  GtkAtkFillReport(v, v->report);
  b->objects[n.id] = v;
  return ATK_OBJECT(v);
}

namespace {

// True when node j lies below node `index` (-1: every node lies below the view).
bool Below(const AccessibilityTree* t, int j, int index) {
  if (index < 0) return true;
  for (int p = t->nodes[j].parent; p >= 0; p = t->nodes[p].parent) {
    if (p == index) return true;
  }
  return false;
}

}  // namespace

// Finds the last node in tree order that contains the point, then climbs to the direct child of
// index above it. With parents {-1, 0, 1} and index 0, a hit on node 2 answers 1. Descendants are
// tested by their own boxes, so one reaching outside its parent is still found. Boxes include both
// edges, and on a shared edge the later node wins.
int GtkAtkChildAtPoint(GtkAccessBridge* b, int index, float x, float y) {
  if (!GtkAccessIndex(b)) return -1;
  const AccessibilityTree* t = TreeOf(b);
  int hit = -1;
  for (int j = 0; j < b->builtLen; j++) {
    const AccessibilityNode& n = t->nodes[j];
    if (j == index || n.id == 0 || x < n.x || x > n.x + n.w || y < n.y || y > n.y + n.h) continue;
    if (Below(t, j, index)) hit = j;
  }
  while (hit >= 0 && t->nodes[hit].parent != index) hit = t->nodes[hit].parent;
  return hit;
}

u64 GtkAtkStatesOf(const GtkAccessBridge* b, const AccessibilityNode& n) {
  u64 s = 0;
  bool enabled = !(n.elementFlags & 1);
  Put(&s, ATK_STATE_ENABLED, enabled);
  Put(&s, ATK_STATE_SENSITIVE, enabled);
  Put(&s, ATK_STATE_VISIBLE);
  Put(&s, ATK_STATE_SHOWING, n.w > 0 && n.h > 0);
  Put(&s, ATK_STATE_FOCUSABLE, (n.actions & ActFocus) != 0);
  // The test for id 0 keeps nodes without an id from looking focused when the bridge's focused id
  // is 0.
  Put(&s, ATK_STATE_FOCUSED, n.id != 0 && n.id == b->focused);
  // Only items of lists, menus and the like are selected or not, never while disabled; a tab
  // tells it through its list.
  Put(&s, ATK_STATE_SELECTABLE, GtkAtkReportsSelected(n));
  Put(&s, ATK_STATE_SELECTED, GtkAtkReportsSelected(n) && enabled && (n.attrs & AttrSelected));
  Put(&s, ATK_STATE_EXPANDABLE, (n.attrs & AttrExpandedPresent) != 0);
  Put(&s, ATK_STATE_EXPANDED, (n.attrs & AttrExpandedPresent) && (n.attrs & AttrExpanded));
  Put(&s, ATK_STATE_HORIZONTAL, n.orientation == 1);
  Put(&s, ATK_STATE_VERTICAL, n.orientation == 2);
  Put(&s, ATK_STATE_DEFAULT, n.role == RoleDefaultButton);
  ToggleStates(n, &s);
  if (WindowAccessibilityHasText(n)) TextStates(n, &s);
  return s;
}

// Pages count only for a real node; index -1 gives the number of top-level nodes.
int GtkAtkChildCount(GtkAccessBridge* b, int index) {
  if (!GtkAccessIndex(b)) return 0;
  const int* first;
  int count;
  ChildRange(b, index, &first, &count);
  if (index >= 0) count += WindowAccessibilityPartCount(TreeOf(b)->nodes[index]);
  return count;
}

// Holds child nodes only, with 0 for those without an id; GtkAtkFillReport records the number of
// pages separately.
std::vector<u32> GtkAtkChildIds(GtkAccessBridge* b, int index) {
  std::vector<u32> ids;
  if (!GtkAccessIndex(b)) return ids;
  const int* first;
  int count;
  ChildRange(b, index, &first, &count);
  const AccessibilityTree* t = TreeOf(b);
  for (int i = 0; i < count; i++) ids.push_back(t->nodes[first[i]].id);
  return ids;
}

void GtkAtkRetire(GtkAccessBridge* b, u32 id) {
  auto it = b->objects.find(id);
  if (it == b->objects.end()) return;
  VornAtkNode* v = it->second;
  b->objects.erase(it);
  // The object leaves the map and loses its bridge before the signal, so a listener that questions
  // it already gets the answers of a defunct object. The map's reference is dropped last, which
  // keeps it alive through the notifications.
  v->bridge = nullptr;
  atk_object_notify_state_change(ATK_OBJECT(v), ATK_STATE_DEFUNCT, TRUE);
  if (v->parts) {
    // Pages go with their node; a holder may keep them, answering as gone.
    std::vector<AtkObject*> parts;
    // Each page is held by a reference in a list of its own, so the loop below does not depend on
    // the map or on other holders while listeners run.
    for (auto& [i, p] : *v->parts) parts.push_back(ATK_OBJECT(g_object_ref(p)));
    for (AtkObject* p : parts) {
      atk_object_notify_state_change(p, ATK_STATE_DEFUNCT, TRUE);
      g_object_unref(p);
    }
  }
  g_object_unref(v);
}

// A node that is gone leaves the report unchanged. Text and value fields are written only for
// objects with those interfaces.
void GtkAtkFillReport(VornAtkNode* o, AtkNodeReport* r) {
  int index = -1;
  const AccessibilityNode* n = GtkAtkNodeOf(o, &index);
  if (!n) return;
  base::Str name = GtkAtkNameOf(*n), description = GtkAtkDescriptionOf(*n);
  r->name = GtkValidText(name.s, name.len);
  r->description = GtkValidText(description.s, description.len);
  r->states = GtkAtkStatesOf(o->bridge, *n);
  r->children = GtkAtkChildIds(o->bridge, index);
  r->parts = WindowAccessibilityPartCount(*n);
  if (o->interfaces & AtkWithText) {
    r->text = GtkAtkTextOf(*n);
    base::Str text = WindowAccessibilityTextValue(*n);
    // The kit's caret is a byte offset: after a single two-byte character it is 2, and the report
    // holds 1.
    r->caret = GtkAtkCharOffset(text, WindowAccessibilityTextCaret(*n));
    Selection s;
    if (WindowAccessibilityTextSelection(*n, &s)) r->selection = s;
    else r->selection = Selection{-1, -1};
  }
  // The range is required by the call but not kept; only the value enters the report.
  double min, max;
  if (o->interfaces & AtkWithValue) GtkAtkNumericValue(*n, &r->value, &min, &max);
}

}  // namespace vorn
