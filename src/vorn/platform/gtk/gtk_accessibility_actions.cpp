// AtkComponent, AtkAction and AtkValue of the bridge's node objects. Extents are the node's
// bounds placed in the coordinates asked for; a point asked about is brought back into the
// window's content the same way. Actions run from an idle callback, never inside
// the assistive technology's call: a press may open a prompt, and the caller waits for our
// answer. Values are the node's slider, else its own numbers.

#include <cmath>
#include <cstring>

#include "vorn/platform/gtk/gtk_accessibility.h"
#include "vorn/runtime/slider_state.h"

namespace vorn {

namespace {

// --- AtkComponent ---

void GetExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  VornAtkNode* v = VornAtkNodeOf(c);
  const AccessibilityNode* n = GtkAtkNodeOf(v);
  gint px = -1, py = -1, pw = 0, ph = 0;
  if (n) {
    float nx = n->x, ny = n->y;
    if (coords == ATK_XY_PARENT && n->parent >= 0) {
      const AccessibilityNode& p = WindowAccessibilityTreeIf(GtkAccessWindow(v->bridge))->nodes[n->parent];
      nx -= p.x, ny -= p.y;
    }
    GtkAtkPlace(v->bridge, coords, nx, ny, &px, &py);
    pw = gint(std::lround(n->w)), ph = gint(std::lround(n->h));
  }
  if (x) *x = px;
  if (y) *y = py;
  if (w) *w = pw;
  if (h) *h = ph;
}

gboolean GrabFocus(AtkComponent* c) {
  VornAtkNode* v = VornAtkNodeOf(c);
  Window* w = GtkAccessWindow(v->bridge);
  if (!w || !GtkAtkNodeOf(v)) return FALSE;
  if (v->bridge->view) gtk_widget_grab_focus(v->bridge->view);
  return WindowAccessibilityPerform(w, v->id, AccessibilityFocus, base::Str());
}

AtkLayer GetLayer(AtkComponent*) { return ATK_LAYER_WIDGET; }

AtkObject* RefAccessibleAtPoint(AtkComponent* c, gint x, gint y, AtkCoordType coords) {
  VornAtkNode* v = VornAtkNodeOf(c);
  int index = -1;
  const AccessibilityNode* n = GtkAtkNodeOf(v, &index);
  if (!n) return nullptr;
  float px = 0, py = 0;
  GtkAtkContentPoint(v->bridge, coords, n->parent, x, y, &px, &py);
  AtkObject* hit = GtkAtkObjectAt(v->bridge, GtkAtkChildAtPoint(v->bridge, index, px, py));
  if (hit) return ATK_OBJECT(g_object_ref(hit));
  return GtkAtkRefPartAtPoint(v, *n, px, py);  // no child node there: one of its pages, if any
}

// --- AtkAction ---

struct ActionName {
  u8 bit;
  AccessibilityAction action;
  const char* name;
};
constexpr ActionName kActions[] = {
    {ActPress, AccessibilityPress, "click"},
    {ActIncrement, AccessibilityIncrement, "increment"},
    {ActDecrement, AccessibilityDecrement, "decrement"},
};

// The i-th action the node offers now; null when it has fewer.
const ActionName* ActionAt(AtkAction* a, int i) {
  const AccessibilityNode* n = GtkAtkNodeOf(VornAtkNodeOf(a));
  if (!n || i < 0) return nullptr;
  for (const ActionName& k : kActions) {
    if ((n->actions & k.bit) && i-- == 0) return &k;
  }
  return nullptr;
}

gint GetNActions(AtkAction* a) {
  int count = 0;
  while (ActionAt(a, count)) count++;
  return count;
}

const gchar* GetActionName(AtkAction* a, gint i) {
  const ActionName* k = ActionAt(a, i);
  return k ? k->name : nullptr;
}

struct PendingAction {
  VornAtkNode* object;  // one reference
  AccessibilityAction action;
};

gboolean RunAction(gpointer data) {
  PendingAction* p = static_cast<PendingAction*>(data);
  Window* w = GtkAccessWindow(p->object->bridge);
  if (w) WindowAccessibilityPerform(w, p->object->id, p->action, base::Str());
  g_object_unref(p->object);
  delete p;
  return G_SOURCE_REMOVE;
}

gboolean DoAction(AtkAction* a, gint i) {
  const ActionName* k = ActionAt(a, i);
  return k && GtkAtkActLater(ATK_OBJECT(a), k->action);
}

// --- AtkValue ---

double StepOf(const AccessibilityNode& n) {
  if (n.slider) return SliderAccessibilityStep(n.slider);
  return (n.attrs & 8) && n.step > 0 ? n.step : 0;
}

bool NumbersOf(AtkValue* v, double* value, double* min, double* max, const AccessibilityNode** node = nullptr) {
  const AccessibilityNode* n = GtkAtkNodeOf(VornAtkNodeOf(v));
  if (node) *node = n;
  return n && GtkAtkNumericValue(*n, value, min, max);
}

// ATK's own property reads hand in a value already made for a double; AT-SPI a zeroed one.
void PutDouble(GValue* out, double d) {
  std::memset(out, 0, sizeof(GValue));
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, d);
}

void GetCurrentValue(AtkValue* v, GValue* out) {
  double value = 0, min, max;
  NumbersOf(v, &value, &min, &max);
  PutDouble(out, value);
}

void GetMinimumValue(AtkValue* v, GValue* out) {
  double value, min = 0, max;
  NumbersOf(v, &value, &min, &max);
  PutDouble(out, min);
}

void GetMaximumValue(AtkValue* v, GValue* out) {
  double value, min, max = 0;
  NumbersOf(v, &value, &min, &max);
  PutDouble(out, max);
}

gdouble GetIncrement(AtkValue* v) {
  const AccessibilityNode* n = GtkAtkNodeOf(VornAtkNodeOf(v));
  return n ? StepOf(*n) : 0;
}

void GetMinimumIncrement(AtkValue* v, GValue* out) { PutDouble(out, GetIncrement(v)); }

void SetValue(AtkValue* v, gdouble value) {
  VornAtkNode* o = VornAtkNodeOf(v);
  Window* w = GtkAccessWindow(o->bridge);
  float applied = 0;
  if (w && GtkAtkNodeOf(o)) WindowAccessibilitySetNumericValue(w, o->id, float(value), &applied);
}

gboolean SetCurrentValue(AtkValue* v, const GValue* value) {
  if (!G_VALUE_HOLDS_DOUBLE(value)) return FALSE;
  VornAtkNode* o = VornAtkNodeOf(v);
  Window* w = GtkAccessWindow(o->bridge);
  float applied = 0;
  return w && GtkAtkNodeOf(o) &&
         WindowAccessibilitySetNumericValue(w, o->id, float(g_value_get_double(value)), &applied);
}

void GetValueAndText(AtkValue* v, gdouble* value, gchar** text) {
  double val = 0, min, max;
  const AccessibilityNode* n = nullptr;
  NumbersOf(v, &val, &min, &max, &n);
  if (value) *value = val;
  if (text) *text = n && n->value.len > 0 ? g_strdup(GtkValidText(n->value.s, n->value.len).c_str()) : nullptr;
}

AtkRange* GetRange(AtkValue* v) {
  double value, min = 0, max = 0;
  return NumbersOf(v, &value, &min, &max) ? atk_range_new(min, max, nullptr) : nullptr;
}

}  // namespace

bool GtkAtkNumericValue(const AccessibilityNode& n, double* value, double* min, double* max) {
  if (n.slider) {
    *value = n.slider->value, *min = n.slider->min, *max = n.slider->max;
    return true;
  }
  *value = (n.attrs & 1) ? n.numericValue : 0;
  *min = (n.attrs & 2) ? n.minimum : 0;
  *max = (n.attrs & 4) ? n.maximum : 0;
  return (n.attrs & 1) != 0;
}

void GtkAtkPlace(GtkAccessBridge* b, AtkCoordType coords, float x, float y, gint* outX, gint* outY) {
  gint dx = 0, dy = 0;
  GtkWidget* view = b && b->gw ? b->view : nullptr;
  if (view && coords != ATK_XY_PARENT) {
    GtkWidget* top = gtk_widget_get_toplevel(view);
    gtk_widget_translate_coordinates(view, top, 0, 0, &dx, &dy);
    GdkWindow* win = gtk_widget_get_window(top);
    gint ox = 0, oy = 0;
    if (coords == ATK_XY_SCREEN && win) gdk_window_get_origin(win, &ox, &oy);
    dx += ox, dy += oy;
  }
  *outX = dx + gint(std::lround(x));
  *outY = dy + gint(std::lround(y));
}

void GtkAtkContentPoint(GtkAccessBridge* b, AtkCoordType coords, int parent, gint x, gint y, float* outX, float* outY) {
  gint ox = 0, oy = 0;
  GtkAtkPlace(b, coords, 0, 0, &ox, &oy);
  float dx = 0, dy = 0;
  const AccessibilityTree* t = WindowAccessibilityTreeIf(GtkAccessWindow(b));
  if (coords == ATK_XY_PARENT && t && parent >= 0 && parent < t->nodes.len) {
    dx = t->nodes[parent].x, dy = t->nodes[parent].y;
  }
  *outX = float(x - ox) + dx;
  *outY = float(y - oy) + dy;
}

bool GtkAtkActLater(AtkObject* o, AccessibilityAction action) {
  if (!GtkAtkNodeOf(VornAtkNodeOf(o))) return false;
  g_idle_add(RunAction, new PendingAction{VornAtkNodeOf(g_object_ref(o)), action});
  return true;
}

void GtkAtkComponentInit(gpointer iface, gpointer) {
  AtkComponentIface* c = static_cast<AtkComponentIface*>(iface);
  c->get_extents = GetExtents;
  c->ref_accessible_at_point = RefAccessibleAtPoint;
  c->grab_focus = GrabFocus;
  c->get_layer = GetLayer;
}

void GtkAtkActionInit(gpointer iface, gpointer) {
  AtkActionIface* a = static_cast<AtkActionIface*>(iface);
  a->get_n_actions = GetNActions;
  a->get_name = GetActionName;
  a->do_action = DoAction;
}

void GtkAtkValueInit(gpointer iface, gpointer) {
  AtkValueIface* v = static_cast<AtkValueIface*>(iface);
  v->get_current_value = GetCurrentValue;
  v->get_maximum_value = GetMaximumValue;
  v->get_minimum_value = GetMinimumValue;
  v->get_minimum_increment = GetMinimumIncrement;
  v->set_current_value = SetCurrentValue;
  v->get_value_and_text = GetValueAndText;
  v->get_range = GetRange;
  v->get_increment = GetIncrement;
  v->set_value = SetValue;
}

}  // namespace vorn
