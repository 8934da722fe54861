// The pages of a document node as ATK page objects: listed after the node's child nodes, named
// by the document, with their text (AtkText, counted in characters like every text of the
// bridge) and their bounds (AtkComponent). A page holds its node object; the node holds its
// pages weakly, so the same page object answers while a reader keeps it and none is kept for
// nobody. A page whose node is gone, or whose index the document no longer has, is defunct.

#include <algorithm>
#include <cmath>

#include "vorn/platform/gtk/gtk_accessibility.h"

namespace vorn {

namespace {

struct VornAtkPart {
  AtkObject parent;
  VornAtkNode* owner;  // one reference
  int index;
  gchar* name;  // the last name answered (ATK borrows it)
};

struct VornAtkPartClass {
  AtkObjectClass parent;
};

VornAtkPart* Part(gpointer o) { return reinterpret_cast<VornAtkPart*>(o); }

// The owner's node when the page still stands for one of its pages.
const AccessibilityNode* PartNode(VornAtkPart* p) {
  const AccessibilityNode* n = p->owner ? GtkAtkNodeOf(p->owner) : nullptr;
  return n && p->index >= 0 && p->index < WindowAccessibilityPartCount(*n) ? n : nullptr;
}

// The page's text (empty when it is gone or has none).
base::Str PartText(VornAtkPart* p) {
  const AccessibilityNode* n = PartNode(p);
  base::Str s = n ? WindowAccessibilityPartText(*n, p->index) : base::Str();
  return s.s ? s : base::Str("", 0);
}

// --- AtkObject ---

const gchar* PartGetName(AtkObject* o) {
  VornAtkPart* p = Part(o);
  const AccessibilityNode* n = PartNode(p);
  if (!n) return nullptr;
  base::Str name = WindowAccessibilityPartName(*n, p->index);
  g_free(p->name);
  p->name = g_strdup(GtkValidText(name.s, name.s ? name.len : 0).c_str());
  return p->name;
}

AtkObject* PartGetParent(AtkObject* o) { return PartNode(Part(o)) ? ATK_OBJECT(Part(o)->owner) : nullptr; }

AtkRole PartGetRole(AtkObject*) { return ATK_ROLE_PAGE; }

gint PartGetIndexInParent(AtkObject* o) {
  VornAtkPart* p = Part(o);
  int index = -1;
  if (!PartNode(p) || !GtkAtkNodeOf(p->owner, &index)) return -1;
  return GtkAtkChildCount(p->owner->bridge, index) - WindowAccessibilityPartCount(*GtkAtkNodeOf(p->owner)) + p->index;
}

AtkStateSet* PartRefStateSet(AtkObject* o) {
  AtkStateSet* set = atk_state_set_new();
  if (!PartNode(Part(o))) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  atk_state_set_add_state(set, ATK_STATE_ENABLED);
  atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  atk_state_set_add_state(set, ATK_STATE_SHOWING);
  return set;
}

GObjectClass* gPartParentClass = nullptr;

void PartFinalize(GObject* o) {
  VornAtkPart* p = Part(o);
  if (p->owner) {
    if (p->owner->parts) p->owner->parts->erase(p->index);
    g_object_unref(p->owner);
    p->owner = nullptr;
  }
  g_free(p->name);
  p->name = nullptr;
  gPartParentClass->finalize(o);
}

// --- AtkText over the page's text ---

gint PartCharacterCount(AtkText* t) {
  base::Str text = PartText(Part(t));
  return GtkAtkCharOffset(text, text.len);
}

// A range of characters that lies inside the text (end -1: to its end); anything else is none.
gchar* PartGetText(AtkText* t, gint start, gint end) {
  if (!PartNode(Part(t))) return nullptr;
  base::Str text = PartText(Part(t));
  int count = GtkAtkCharOffset(text, text.len);
  if (end < 0) end = count;
  if (start < 0 || start > end || end > count) return nullptr;
  int a = GtkAtkByteOffset(text, start), b = GtkAtkByteOffset(text, end);
  return g_strdup(GtkValidText(text.s + a, b - a).c_str());
}

gunichar PartCharacterAt(AtkText* t, gint offset) {
  gchar* s = PartGetText(t, offset, offset + 1);
  gunichar c = s && *s ? g_utf8_get_char(s) : 0;
  g_free(s);
  return c;
}

gint PartCaretOffset(AtkText*) { return 0; }

// --- AtkComponent ---

bool PartBounds(VornAtkPart* p, Bounds* out) {
  const AccessibilityNode* n = PartNode(p);
  return n && WindowAccessibilityPartBounds(*n, p->index, out);
}

void PartGetExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  VornAtkPart* p = Part(c);
  gint px = -1, py = -1, pw = 0, ph = 0;
  Bounds b;
  if (PartBounds(p, &b)) {
    float bx = b.x, by = b.y;
    if (coords == ATK_XY_PARENT) {
      const AccessibilityNode* n = PartNode(p);
      bx -= n->x, by -= n->y;
    }
    GtkAtkPlace(p->owner->bridge, coords, bx, by, &px, &py);
    pw = gint(std::lround(b.w)), ph = gint(std::lround(b.h));
  }
  if (x) *x = px;
  if (y) *y = py;
  if (w) *w = pw;
  if (h) *h = ph;
}

AtkLayer PartGetLayer(AtkComponent*) { return ATK_LAYER_WIDGET; }

void PartTextInit(gpointer iface, gpointer) {
  AtkTextIface* t = static_cast<AtkTextIface*>(iface);
  t->get_text = PartGetText;
  t->get_character_count = PartCharacterCount;
  t->get_character_at_offset = PartCharacterAt;
  t->get_caret_offset = PartCaretOffset;
}

void PartComponentInit(gpointer iface, gpointer) {
  AtkComponentIface* c = static_cast<AtkComponentIface*>(iface);
  c->get_extents = PartGetExtents;
  c->get_layer = PartGetLayer;
}

void PartInit(GTypeInstance* instance, gpointer) {
  Part(instance)->owner = nullptr;
  Part(instance)->index = -1;
  Part(instance)->name = nullptr;
}

void PartClassInit(gpointer klass, gpointer) {
  gPartParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = PartFinalize;
  AtkObjectClass* a = ATK_OBJECT_CLASS(klass);
  a->get_name = PartGetName;
  a->get_parent = PartGetParent;
  a->get_role = PartGetRole;
  a->get_index_in_parent = PartGetIndexInParent;
  a->ref_state_set = PartRefStateSet;
}

GType PartType() {
  static GType type = 0;
  if (type) return type;
  type = g_type_register_static_simple(ATK_TYPE_OBJECT, "VornAtkPart", sizeof(VornAtkPartClass), PartClassInit,
                                       sizeof(VornAtkPart), PartInit, GTypeFlags(0));
  GInterfaceInfo text{PartTextInit, nullptr, nullptr};
  g_type_add_interface_static(type, ATK_TYPE_TEXT, &text);
  GInterfaceInfo component{PartComponentInit, nullptr, nullptr};
  g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
  return type;
}

}  // namespace

AtkObject* GtkAtkRefPart(VornAtkNode* owner, int part) {
  if (!owner || part < 0) return nullptr;
  if (!owner->parts) owner->parts = new std::unordered_map<int, AtkObject*>();
  auto it = owner->parts->find(part);
  if (it != owner->parts->end()) return ATK_OBJECT(g_object_ref(it->second));
  VornAtkPart* p = Part(g_object_new(PartType(), nullptr));
  p->owner = reinterpret_cast<VornAtkNode*>(g_object_ref(owner));
  p->index = part;
  atk_object_initialize(ATK_OBJECT(p), nullptr);
  (*owner->parts)[part] = ATK_OBJECT(p);  // weak: the page takes itself out when finalised
  return ATK_OBJECT(p);
}

AtkObject* GtkAtkRefPartAtPoint(VornAtkNode* owner, const AccessibilityNode& n, float x, float y) {
  if (!n.document || !n.document->partBounds || !n.document->partCount) return nullptr;
  for (int i = WindowAccessibilityPartCount(n) - 1; i >= 0; i--) {
    if (i >= WindowAccessibilityPartCount(n)) continue;  // the document may shrink while asked
    Bounds b;
    if (!WindowAccessibilityPartBounds(n, i, &b)) continue;
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return GtkAtkRefPart(owner, i);
  }
  return nullptr;
}

bool GtkAtkPartIsElement(AtkObject* part) {
  return part && G_TYPE_CHECK_INSTANCE_TYPE(part, PartType()) && PartNode(Part(part)) != nullptr;
}

}  // namespace vorn
