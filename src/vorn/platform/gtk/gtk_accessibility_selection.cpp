// Selection in the ATK bridge: which nodes are items that are selected or not, the rows of a
// list-like container (its items, not those nested inside another item), AtkSelection over those
// rows, and the report of which containers' selections changed since the last projection.
// Selecting a row presses it, as a click would: the kit's lists choose what a press does
// (select, toggle, open), so the bridge never sets a selected state itself.

#include <algorithm>

#include "vorn/platform/gtk/gtk_accessibility.h"

namespace vorn {

namespace {

VornAtkNode* SelectionNode(AtkSelection* s) { return reinterpret_cast<VornAtkNode*>(s); }

const AccessibilityTree* SelectionTree(GtkAccessBridge* b) { return WindowAccessibilityTreeIf(GtkAccessWindow(b)); }

// The rows of a container object as indexes of the last projection.
std::vector<int> RowsOf(AtkSelection* s, bool selectedOnly) {
  VornAtkNode* v = SelectionNode(s);
  int index = -1;
  if (!GtkAtkNodeOf(v, &index)) return {};
  return GtkAtkRows(v->bridge, index, selectedOnly);
}

// Presses a row when its selected state may change and differs from `on`; true when it is (or
// will be, once the press ran) in that state.
bool SetRowSelected(GtkAccessBridge* b, int row, bool on) {
  const AccessibilityNode& n = SelectionTree(b)->nodes[row];
  if (!GtkAtkSelectionSettable(n)) return false;
  if (((n.attrs & AttrSelected) != 0) == on) return true;
  AtkObject* o = GtkAtkObjectAt(b, row);
  return o && GtkAtkActLater(o, AccessibilityPress);
}

gboolean AddSelection(AtkSelection* s, gint i) {
  std::vector<int> rows = RowsOf(s, false);
  if (i < 0 || size_t(i) >= rows.size()) return FALSE;
  return SetRowSelected(SelectionNode(s)->bridge, rows[size_t(i)], true);
}

gboolean RemoveSelection(AtkSelection* s, gint i) {
  std::vector<int> rows = RowsOf(s, true);
  if (i < 0 || size_t(i) >= rows.size()) return FALSE;
  return SetRowSelected(SelectionNode(s)->bridge, rows[size_t(i)], false);
}

gboolean ClearSelection(AtkSelection* s) {
  bool all = true;
  for (int row : RowsOf(s, true)) all = SetRowSelected(SelectionNode(s)->bridge, row, false) && all;
  return all;
}

AtkObject* RefSelection(AtkSelection* s, gint i) {
  std::vector<int> rows = RowsOf(s, true);
  if (i < 0 || size_t(i) >= rows.size()) return nullptr;
  AtkObject* o = GtkAtkObjectAt(SelectionNode(s)->bridge, rows[size_t(i)]);
  return o ? ATK_OBJECT(g_object_ref(o)) : nullptr;
}

gint GetSelectionCount(AtkSelection* s) { return gint(RowsOf(s, true).size()); }

gboolean IsChildSelected(AtkSelection* s, gint i) {
  std::vector<int> rows = RowsOf(s, false);
  if (i < 0 || size_t(i) >= rows.size()) return FALSE;
  const AccessibilityNode& n = SelectionTree(SelectionNode(s)->bridge)->nodes[rows[size_t(i)]];
  return GtkAtkReportsSelected(n) && !(n.elementFlags & 1) && (n.attrs & AttrSelected);
}

// The nearest ancestor of node i that is a selection container (its id), 0 when none is.
u32 ContainerOf(const AccessibilityTree* t, int i) {
  for (int p = t->nodes[i].parent; p >= 0; p = t->nodes[p].parent) {
    if (AccessibilityRoleIsSelectionContainer(t->nodes[p].role)) return t->nodes[p].id;
  }
  return 0;
}

bool ById(const AtkSelectionEntry& a, const AtkSelectionEntry& b) { return a.id < b.id; }

}  // namespace

bool GtkAtkSelectionItem(u8 role) {
  switch (role) {
    case RoleListItem:
    case RoleTreeItem:
    case RoleListBoxOption:
    case RoleMenuItem:
    case RoleMenuListOption:
    case RoleRadioButton:
    case RoleArticle:
    case RoleComment:
    case RoleMenuItemCheckBox:
    case RoleMenuItemRadio:
    case RoleTab:
    case RoleTerm:
      return true;
    default:
      return false;
  }
}

bool GtkAtkRowContainer(u8 role) { return role != RoleTabList && AccessibilityRoleIsSelectionContainer(role); }

bool GtkAtkReportsSelected(const AccessibilityNode& n) {
  return n.role != RoleTab && GtkAtkSelectionItem(n.role) && (n.attrs & AttrSelectedPresent);
}

bool GtkAtkSelectionSettable(const AccessibilityNode& n) {
  return GtkAtkReportsSelected(n) && !(n.elementFlags & 1) && (n.actions & ActPress);
}

std::vector<int> GtkAtkRows(GtkAccessBridge* b, int index, bool selectedOnly) {
  std::vector<int> rows;
  const AccessibilityTree* t = SelectionTree(b);
  if (!t || index < 0 || index >= t->nodes.len || !GtkAtkRowContainer(t->nodes[index].role)) return rows;
  // In tree order the container's subtree is the run of nodes whose parents lie at or after it.
  for (int j = index + 1; j < t->nodes.len && t->nodes[j].parent >= index; j++) {
    // The walk up from j meets the first item above it, or the container: j is a row when it is
    // an item met directly below the container (through anything but items).
    int p = t->nodes[j].parent;
    while (p > index && !GtkAtkSelectionItem(t->nodes[p].role)) p = t->nodes[p].parent;
    if (p != index) continue;
    const AccessibilityNode& n = t->nodes[j];
    if (!GtkAtkSelectionItem(n.role)) continue;
    if (selectedOnly && !((n.attrs & AttrSelectedPresent) && (n.attrs & AttrSelected))) continue;
    rows.push_back(j);
  }
  return rows;
}

std::vector<u32> GtkAtkSelectionChanges(GtkAccessBridge* b) {
  std::vector<u32> changed;
  const AccessibilityTree* t = SelectionTree(b);
  std::vector<AtkSelectionEntry>& now = b->selectionNow;
  now.clear();
  for (int i = 0; t && i < t->nodes.len; i++) {
    const AccessibilityNode& n = t->nodes[i];
    if (n.role == RoleTab || !GtkAtkSelectionItem(n.role)) continue;
    u8 state = !(n.attrs & AttrSelectedPresent) ? 0 : (n.attrs & AttrSelected) ? 2 : 1;
    now.push_back(AtkSelectionEntry{n.id, ContainerOf(t, i), state});
  }
  std::sort(now.begin(), now.end(), ById);
  const std::vector<AtkSelectionEntry>& was = b->selectionWas;
  size_t i = 0, j = 0;
  auto add = [&](const AtkSelectionEntry& e) {
    if (e.container != 0) changed.push_back(e.container);
  };
  while (i < was.size() || j < now.size()) {
    if (j == now.size() || (i < was.size() && was[i].id < now[j].id)) {
      if (was[i].state == 2) add(was[i]);  // a selected item went away
      i++;
    } else if (i == was.size() || now[j].id < was[i].id) {
      if (now[j].state == 2) add(now[j]);  // a new item came selected
      j++;
    } else {
      if (was[i].state != now[j].state) add(now[j]);
      i++, j++;
    }
  }
  std::swap(b->selectionWas, b->selectionNow);  // the old report is the next one's scratch
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  return changed;
}

void GtkAtkSelectionInit(gpointer iface, gpointer) {
  AtkSelectionIface* s = static_cast<AtkSelectionIface*>(iface);
  s->add_selection = AddSelection;
  s->remove_selection = RemoveSelection;
  s->clear_selection = ClearSelection;
  s->ref_selection = RefSelection;
  s->get_selection_count = GetSelectionCount;
  s->is_child_selected = IsChildSelected;
}

}  // namespace vorn
