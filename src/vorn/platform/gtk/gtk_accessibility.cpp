// The ATK bridge's root and its signals. The content view is a drawing area whose accessible
// lists the top-level nodes of the window's last projection; when an assistive technology
// first asks for that accessible, the window counts as read by one. After every projection
// that changed: children added and removed (objects of vanished nodes turn defunct), the view's
// visible data, then what each object made so far reports differently from last time (states,
// name and description, text inserted and removed, caret and selection moves, values), the
// live regions whose text changed (announced in tree order; ATK's announcement carries no
// politeness), the containers whose selection changed, and last the focus.

#include <algorithm>
#include <unordered_set>

#include <gtk/gtk-a11y.h>

#include "vorn/platform/gtk/gtk_accessibility.h"
#include "vorn/platform/gtk/gtk_app_internal.h"
#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/runtime/focus.h"

namespace vorn {

namespace {

struct VornView {
  GtkDrawingArea parent;
};
struct VornViewClass {
  GtkDrawingAreaClass parent;
};
struct VornViewAccessibleClass {
  GtkWidgetAccessibleClass parent;
};

AtkObjectClass* gAccessibleParent = nullptr;

void FocusObjectFollows(GtkAccessBridge* b);

GtkAccessBridge* BridgeOfView(GtkWidget* view) {
  return view ? static_cast<GtkAccessBridge*>(g_object_get_data(G_OBJECT(view), "vorn-access")) : nullptr;
}

// Links a bridge to its native window once the view belongs to one; the window then counts as
// read by an assistive technology and paints a frame to project.
// The window now counts as read: it projects from its next frame, which it gets at once.
void Read(GtkAccessBridge* b, Window* w) {
  b->kit = w;
  if (w->plat) {
    w->plat->accessibilityReading = true;
    b->focused = w->plat->lastFocusedNode;  // focus told before the bridge existed
  }
  AppInvalidate(w);
  GtkAccessIndex(b);
  b->areaReport.children = GtkAtkChildIds(b, -1);
  if (b->view && b->focused) FocusObjectFollows(b);
}

void Attach(GtkAccessBridge* b) {
  if (b->gw) return;
  GtkWin* gw = static_cast<GtkWin*>(g_object_get_data(G_OBJECT(b->view), "vorn-gtkwin"));
  if (!gw || !gw->kit) return;
  b->gw = gw;
  gw->access = b;
  Read(b, gw->kit);
}

void RetireAll(GtkAccessBridge* b) {
  std::vector<u32> ids;
  for (auto& [id, o] : b->objects) ids.push_back(id);
  for (u32 id : ids) GtkAtkRetire(b, id);
}

void FreeBridge(gpointer data) {
  GtkAccessBridge* b = static_cast<GtkAccessBridge*>(data);
  RetireAll(b);
  if (b->gw && b->gw->access == b) b->gw->access = nullptr;
  delete b;
}

GtkAccessBridge* BridgeOf(AtkObject* o) {
  GtkAccessBridge* b = BridgeOfView(gtk_accessible_get_widget(GTK_ACCESSIBLE(o)));
  if (b) Attach(b);
  return b && b->kit ? b : nullptr;
}

// The top-level nodes, for either kind of root.
gint RootNChildren(GtkAccessBridge* b) { return b && GtkAccessIndex(b) ? gint(b->tops.size()) : 0; }

AtkObject* RootRefChild(GtkAccessBridge* b, gint i) {
  if (!b || !GtkAccessIndex(b) || i < 0 || size_t(i) >= b->tops.size()) return nullptr;
  AtkObject* child = GtkAtkObjectAt(b, b->tops[size_t(i)]);
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// The top-level node under a point: the last one in tree order whose bounds hold it (edges
// included), lifted to its top-level ancestor; null when none does.
AtkObject* RootRefAtPoint(GtkAccessBridge* b, gint x, gint y, AtkCoordType coords) {
  if (!b || !GtkAccessIndex(b)) return nullptr;
  float px = 0, py = 0;
  GtkAtkContentPoint(b, coords, -1, x, y, &px, &py);
  AtkObject* hit = GtkAtkObjectAt(b, GtkAtkChildAtPoint(b, -1, px, py));
  return hit ? ATK_OBJECT(g_object_ref(hit)) : nullptr;
}

void AccessibleInitialize(AtkObject* o, gpointer data) {
  gAccessibleParent->initialize(o, data);
  o->role = ATK_ROLE_PANEL;
  GtkWidget* view = GTK_WIDGET(data);
  GtkAccessBridge* b = new GtkAccessBridge();
  b->view = view;
  b->area = o;
  g_object_set_data_full(G_OBJECT(view), "vorn-access", b, FreeBridge);
  Attach(b);
}

gint AccessibleNChildren(AtkObject* o) { return RootNChildren(BridgeOf(o)); }

// The view has the keyboard, but while a node of it has the focus that node is the focused
// object, not the view around it.
AtkStateSet* AccessibleRefStateSet(AtkObject* o) {
  AtkStateSet* set = gAccessibleParent->ref_state_set(o);
  GtkAccessBridge* b = BridgeOf(o);
  if (set && b && b->focused != 0) atk_state_set_remove_state(set, ATK_STATE_FOCUSED);
  return set;
}

AtkObject* AccessibleRefChild(AtkObject* o, gint i) { return RootRefChild(BridgeOf(o), i); }

void AccessibleClassInit(gpointer klass, gpointer) {
  gAccessibleParent = ATK_OBJECT_CLASS(g_type_class_peek_parent(klass));
  AtkObjectClass* a = ATK_OBJECT_CLASS(klass);
  a->initialize = AccessibleInitialize;
  a->get_n_children = AccessibleNChildren;
  a->ref_child = AccessibleRefChild;
  a->ref_state_set = AccessibleRefStateSet;
}

AtkObject* AccessibleRefAtPoint(AtkComponent* c, gint x, gint y, AtkCoordType coords) {
  return RootRefAtPoint(BridgeOf(ATK_OBJECT(c)), x, y, coords);
}

// The widget's component answers extents and focus; only the hit test is the bridge's.
void AccessibleComponentInit(gpointer iface, gpointer) {
  static_cast<AtkComponentIface*>(iface)->ref_accessible_at_point = AccessibleRefAtPoint;
}

GType AccessibleType() {
  static GType type = 0;
  if (type) return type;
  type =
      g_type_register_static_simple(GTK_TYPE_WIDGET_ACCESSIBLE, "VornViewAccessible", sizeof(VornViewAccessibleClass),
                                    AccessibleClassInit, sizeof(GtkWidgetAccessible), nullptr, GTypeFlags(0));
  GInterfaceInfo component{AccessibleComponentInit, nullptr, nullptr};
  g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
  return type;
}

void ViewClassInit(gpointer klass, gpointer) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), AccessibleType());
}

GType ViewType() {
  static GType type = g_type_register_static_simple(GTK_TYPE_DRAWING_AREA, "VornView", sizeof(VornViewClass),
                                                    ViewClassInit, sizeof(VornView), nullptr, GTypeFlags(0));
  return type;
}

// --- The root of a window without GTK ---

struct VornAtkRoot {
  AtkObject parent;
  GtkAccessBridge* bridge;
};
struct VornAtkRootClass {
  AtkObjectClass parent;
};

// Bridges of windows without GTK, by window.
std::unordered_map<Window*, GtkAccessBridge*>& HeadlessBridges() {
  static auto* bridges = new std::unordered_map<Window*, GtkAccessBridge*>();
  return *bridges;
}

GtkAccessBridge* RootBridge(AtkObject* o) { return reinterpret_cast<VornAtkRoot*>(o)->bridge; }

gint RootGetNChildren(AtkObject* o) { return RootNChildren(RootBridge(o)); }

AtkObject* RootGetRefChild(AtkObject* o, gint i) { return RootRefChild(RootBridge(o), i); }

// The window's content: from its origin, as big as its last frame.
void RootGetExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType) {
  Window* win = GtkAccessWindow(RootBridge(ATK_OBJECT(c)));
  if (x) *x = 0;
  if (y) *y = 0;
  if (w) *w = win ? gint(win->paint.viewportW) : 0;
  if (h) *h = win ? gint(win->paint.viewportH) : 0;
}

AtkObject* RootRefAtPointOf(AtkComponent* c, gint x, gint y, AtkCoordType coords) {
  return RootRefAtPoint(RootBridge(ATK_OBJECT(c)), x, y, coords);
}

void RootComponentInit(gpointer iface, gpointer) {
  AtkComponentIface* c = static_cast<AtkComponentIface*>(iface);
  c->get_extents = RootGetExtents;
  c->ref_accessible_at_point = RootRefAtPointOf;
}

void RootClassInit(gpointer klass, gpointer) {
  AtkObjectClass* a = ATK_OBJECT_CLASS(klass);
  a->get_n_children = RootGetNChildren;
  a->ref_child = RootGetRefChild;
}

GType RootType() {
  static GType type = 0;
  if (type) return type;
  type = g_type_register_static_simple(ATK_TYPE_OBJECT, "VornAtkRoot", sizeof(VornAtkRootClass), RootClassInit,
                                       sizeof(VornAtkRoot), nullptr, GTypeFlags(0));
  GInterfaceInfo component{RootComponentInit, nullptr, nullptr};
  g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
  return type;
}

// --- Signals after a projection ---

AtkObject* Existing(GtkAccessBridge* b, u32 id) {
  auto it = b->objects.find(id);
  return it == b->objects.end() ? nullptr : ATK_OBJECT(it->second);
}

// Objects whose node is gone or now needs other interfaces.
std::unordered_set<u32> StaleIds(GtkAccessBridge* b) {
  std::unordered_set<u32> stale;
  for (auto& [id, o] : b->objects) {
    if (!GtkAtkNodeOf(o)) stale.insert(id);
  }
  return stale;
}

struct ChildChange {
  AtkObject* parent;
  std::vector<u32> now;
  std::vector<u32>* was;
};

// The parents (the view and every live object) whose children changed.
std::vector<ChildChange> ChildChanges(GtkAccessBridge* b, const std::unordered_set<u32>& stale) {
  std::vector<ChildChange> out;
  std::vector<u32> now = GtkAtkChildIds(b, -1);
  if (now != b->areaReport.children) out.push_back(ChildChange{b->area, now, &b->areaReport.children});
  for (auto& [id, o] : b->objects) {
    int index = -1;
    if (stale.count(id) || !GtkAtkNodeOf(o, &index)) continue;
    now = GtkAtkChildIds(b, index);
    if (now != o->report->children) out.push_back(ChildChange{ATK_OBJECT(o), now, &o->report->children});
  }
  return out;
}

void EmitRemoved(GtkAccessBridge* b, const ChildChange& c, const std::unordered_set<u32>& stale) {
  std::unordered_set<u32> now(c.now.begin(), c.now.end());
  for (size_t i = 0; i < c.was->size(); i++) {
    u32 id = (*c.was)[i];
    AtkObject* child = Existing(b, id);
    if (child && (!now.count(id) || stale.count(id)))
      g_signal_emit_by_name(c.parent, "children-changed::remove", guint(i), child);
  }
}

void EmitAdded(GtkAccessBridge* b, const ChildChange& c, const std::unordered_set<u32>& stale) {
  std::unordered_set<u32> was(c.was->begin(), c.was->end());
  for (size_t i = 0; i < c.now.size(); i++) {
    u32 id = c.now[i];
    if (was.count(id) && !stale.count(id)) continue;
    auto it = b->index.find(id);
    AtkObject* child = it == b->index.end() ? nullptr : GtkAtkObjectAt(b, it->second);
    if (child) g_signal_emit_by_name(c.parent, "children-changed::add", guint(i), child);
  }
  *c.was = c.now;
}

void UpdateChildren(GtkAccessBridge* b) {
  std::unordered_set<u32> stale = StaleIds(b);
  std::vector<ChildChange> changes = ChildChanges(b, stale);
  for (const ChildChange& c : changes) EmitRemoved(b, c, stale);
  for (u32 id : stale) GtkAtkRetire(b, id);
  for (const ChildChange& c : changes) {
    if (c.parent == b->area || Existing(b, reinterpret_cast<VornAtkNode*>(c.parent)->id) == c.parent)
      EmitAdded(b, c, stale);
  }
}

void EmitTextChange(AtkObject* o, const std::string& was, const std::string& now) {
  size_t shorter = std::min(was.size(), now.size()), head = 0, tail = 0;
  while (head < shorter && was[head] == now[head]) head++;
  // Back to a character start; the texts agree before head, so either may say.
  while (head > 0 &&
         ((head < now.size() && base::Utf8IsCont(now[head])) || (head < was.size() && base::Utf8IsCont(was[head]))))
    head--;
  while (tail < shorter - head && was[was.size() - 1 - tail] == now[now.size() - 1 - tail]) tail++;
  while (tail > 0 && base::Utf8IsCont(now[now.size() - tail])) tail--;
  std::string removed = was.substr(head, was.size() - head - tail);
  std::string inserted = now.substr(head, now.size() - head - tail);
  gint pos = gint(g_utf8_strlen(now.data(), gssize(head)));
  if (!removed.empty())
    g_signal_emit_by_name(o, "text-remove", pos, gint(g_utf8_strlen(removed.c_str(), -1)), removed.c_str());
  if (!inserted.empty())
    g_signal_emit_by_name(o, "text-insert", pos, gint(g_utf8_strlen(inserted.c_str(), -1)), inserted.c_str());
}

void EmitStates(AtkObject* o, u64 was, u64 now) {
  u64 changed = (was ^ now) & ~(u64(1) << ATK_STATE_FOCUSED);  // focus is told by the focus call
  for (int s = 1; s < 64 && s < ATK_STATE_LAST_DEFINED; s++) {
    if (changed & (u64(1) << s)) atk_object_notify_state_change(o, AtkStateType(s), (now >> s) & 1);
  }
}

// The differences between what an object reported and what it reports now; true when its
// selected state changed (its selection container is told).
// Pages come and go after the child nodes: those still held are told gone, new ones are made
// for the signal (a reader that keeps them holds them from there).
void EmitPageChanges(VornAtkNode* v, const AtkNodeReport* was, const AtkNodeReport* now) {
  AtkObject* o = ATK_OBJECT(v);
  guint first = guint(now->children.size());
  for (int i = was->parts - 1; i >= now->parts; i--) {
    auto it = v->parts ? v->parts->find(i) : std::unordered_map<int, AtkObject*>::iterator();
    if (v->parts && it != v->parts->end()) {
      AtkObject* page = ATK_OBJECT(g_object_ref(it->second));
      g_signal_emit_by_name(o, "children-changed::remove", first + guint(i), page);
      atk_object_notify_state_change(page, ATK_STATE_DEFUNCT, TRUE);
      g_object_unref(page);
    }
  }
  for (int i = was->parts; i < now->parts; i++) {
    AtkObject* page = GtkAtkRefPart(v, i);
    if (page) g_signal_emit_by_name(o, "children-changed::add", first + guint(i), page);
    if (page) g_object_unref(page);
  }
}

void EmitDifferences(VornAtkNode* v, AtkNodeReport* was, AtkNodeReport* now) {
  AtkObject* o = ATK_OBJECT(v);
  if (was->parts != now->parts) EmitPageChanges(v, was, now);
  if (was->name != now->name) g_object_notify(G_OBJECT(o), "accessible-name");
  if (was->description != now->description) g_object_notify(G_OBJECT(o), "accessible-description");
  EmitStates(o, was->states, now->states);
  if (v->interfaces & AtkWithText) {
    if (was->text != now->text) EmitTextChange(o, was->text, now->text);
    if (was->caret != now->caret) g_signal_emit_by_name(o, "text-caret-moved", gint(now->caret));
    if (was->selection.start != now->selection.start || was->selection.end != now->selection.end)
      g_signal_emit_by_name(o, "text-selection-changed");
  }
  if ((v->interfaces & AtkWithValue) && was->value != now->value) g_object_notify(G_OBJECT(o), "accessible-value");
}

void UpdateObjects(GtkAccessBridge* b) {
  std::vector<VornAtkNode*> objects;
  for (auto& [id, o] : b->objects) objects.push_back(o);
  for (VornAtkNode* v : objects) {
    AtkNodeReport now;
    GtkAtkFillReport(v, &now);
    now.states = (now.states & ~(u64(1) << ATK_STATE_FOCUSED)) | (v->report->states & (u64(1) << ATK_STATE_FOCUSED));
    EmitDifferences(v, v->report, &now);
    now.nameAnswer = std::move(v->report->nameAnswer);
    now.descriptionAnswer = std::move(v->report->descriptionAnswer);
    *v->report = std::move(now);
  }
}

// Every container still in the tree whose items' selection changed hears it once.
void EmitSelections(GtkAccessBridge* b, const std::vector<u32>& containers) {
  for (u32 id : containers) {
    auto it = b->index.find(id);
    AtkObject* o = it == b->index.end() ? nullptr : GtkAtkObjectAt(b, it->second);
    if (o) g_signal_emit_by_name(o, "selection-changed");
  }
}

void Announce(GtkAccessBridge* b) {
  const AccessibilityTree* t = WindowAccessibilityTreeIf(GtkAccessWindow(b));
  for (int i = 0; t && i < t->nodes.len; i++) {
    const AccessibilityNode& n = t->nodes[i];
    if (!n.liveChanged || n.name.len <= 0) continue;
    AtkObject* o = GtkAtkObjectAt(b, i);
    if (o) g_signal_emit_by_name(o, "announcement", GtkValidText(n.name.s, n.name.len).c_str());
  }
}

void SetFocused(GtkAccessBridge* b, u32 id, bool on) {
  AtkObject* o = nullptr;
  if (on) {
    auto it = b->index.find(id);
    if (it != b->index.end()) o = GtkAtkObjectAt(b, it->second);
  } else {
    o = Existing(b, id);
  }
  if (!o) return;
  u64 bit = u64(1) << ATK_STATE_FOCUSED;
  VornAtkNode* v = reinterpret_cast<VornAtkNode*>(o);
  v->report->states = on ? v->report->states | bit : v->report->states & ~bit;
  atk_object_notify_state_change(o, ATK_STATE_FOCUSED, on);
}

// GTK tells a reader of the view's focus (when the window gains or loses the keyboard) on the
// object its accessible names for that, the node that has the focus while one has it.
void FocusObjectFollows(GtkAccessBridge* b) {
  AtkObject* o = nullptr;
  auto it = b->focused ? b->index.find(b->focused) : b->index.end();
  if (it != b->index.end()) o = GtkAtkObjectAt(b, it->second);
  if (o) g_object_set_data_full(G_OBJECT(b->area), "gail-focus-object", g_object_ref(o), g_object_unref);
  else g_object_set_data(G_OBJECT(b->area), "gail-focus-object", nullptr);
}

// The bridge of a window: its view's, or the one of a window without GTK; null when nothing
// has asked for the window's root.
GtkAccessBridge* AnyBridgeOf(Window* w) {
  if (!w) return nullptr;
  auto it = HeadlessBridges().find(w);
  if (it != HeadlessBridges().end()) return it->second;
  GtkWin* gw = Plat() == PlatGtkBackend() ? GtkWinOf(w) : nullptr;
  return gw ? static_cast<GtkAccessBridge*>(gw->access) : nullptr;
}

GtkAccessBridge* BridgeOfWindow(Window* w) {
  GtkAccessBridge* b = AnyBridgeOf(w);
  return b && GtkAccessIndex(b) ? b : nullptr;
}

}  // namespace

GtkWidget* GtkAccessibleViewNew() { return GTK_WIDGET(g_object_new(ViewType(), nullptr)); }

void GtkAccessibilityDetach(GtkWin* gw) {
  GtkAccessBridge* b = static_cast<GtkAccessBridge*>(gw->access);
  if (!b) return;
  RetireAll(b);
  b->gw = nullptr;
  b->kit = nullptr;
  gw->access = nullptr;
}

AtkObject* GtkAccessibilityRootFor(Window* w) {
  if (!w) return nullptr;
  auto it = HeadlessBridges().find(w);
  if (it != HeadlessBridges().end()) return it->second->area;
  if (Plat() == PlatGtkBackend() && GtkWinOf(w)) return nullptr;  // its view's accessible is the root
  GtkAccessBridge* b = new GtkAccessBridge();
  VornAtkRoot* root = reinterpret_cast<VornAtkRoot*>(g_object_new(RootType(), nullptr));
  root->bridge = b;
  b->area = ATK_OBJECT(root);
  atk_object_initialize(b->area, nullptr);
  b->area->role = ATK_ROLE_PANEL;
  HeadlessBridges()[w] = b;
  Read(b, w);
  return b->area;
}

void GtkAccessibilityRootRelease(Window* w) {
  auto it = HeadlessBridges().find(w);
  if (it == HeadlessBridges().end()) return;
  GtkAccessBridge* b = it->second;
  HeadlessBridges().erase(it);
  RetireAll(b);
  b->kit = nullptr;
  reinterpret_cast<VornAtkRoot*>(b->area)->bridge = nullptr;
  g_object_unref(b->area);
  delete b;
}

std::vector<u32> AccessibilitySelectionChanges(Window* w) {
  GtkAccessBridge* b = BridgeOfWindow(w);
  return b ? GtkAtkSelectionChanges(b) : std::vector<u32>();
}

void GtkAccessibilityTreeChanged(Window* w) {
  GtkAccessBridge* b = BridgeOfWindow(w);
  if (!b) return;  // nothing has asked for the window's root
  std::vector<u32> selections = GtkAtkSelectionChanges(b);
  UpdateChildren(b);
  g_signal_emit_by_name(b->area, "visible-data-changed");
  UpdateObjects(b);
  Announce(b);
  EmitSelections(b, selections);
  PlatAccessibilityFocusChanged(w);
}

void GtkAccessibilityFocusChanged(Window* w, u32 nodeId) {
  GtkAccessBridge* b = BridgeOfWindow(w);
  if (!b || b->focused == nodeId) return;
  u32 old = b->focused;
  b->focused = nodeId;
  bool viewHasKeys = b->view && gtk_widget_has_focus(b->view);
  if (viewHasKeys && old == 0) atk_object_notify_state_change(b->area, ATK_STATE_FOCUSED, FALSE);
  if (old) SetFocused(b, old, false);
  if (nodeId) SetFocused(b, nodeId, true);
  if (viewHasKeys && nodeId == 0) atk_object_notify_state_change(b->area, ATK_STATE_FOCUSED, TRUE);
  if (b->view) FocusObjectFollows(b);
}

}  // namespace vorn
