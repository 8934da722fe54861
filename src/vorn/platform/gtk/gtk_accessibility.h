#pragma once
// The ATK bridge of the gtk backend: the content view's accessible holds one AtkObject per node
// of the window's last accessibility projection, made when an assistive technology first asks
// for it and kept (by platform id) while the node exists. The objects read their node through
// the runtime's window accessibility interface on every question, so they never hold a stale
// text; after each projection that changed, the bridge compares what it last reported of every
// object it made and sends the ATK signals for the differences.
//
// A node whose document has parts (pages) lists them after its child nodes as page objects; the
// node keeps them weakly, so a page lives as long as its holder and keeps its node alive. Lists,
// menus, trees and the like select their rows through AtkSelection.
//
// A kit window without a GTK view (a headless one) can carry a bridge too: its root is then a
// plain object and every node object answers the same, with extents in the window's content.
//
//   GtkWidget (view) ── VornViewAccessible ── children: the top-level nodes
//   headless window ── GtkAccessibilityRootFor ── VornAtkRoot ── the same children
//   GtkAccessBridge ── id → VornAtkNode (AtkComponent, AtkAction, AtkText, AtkEditableText,
//                                        AtkValue, AtkSelection) ── VornAtkPart (AtkText)
//   projection changed ── GtkAccessibilityTreeChanged ── children, layout, states, text, value,
//                                                        selections, announcements, focus

#include <atk/atk.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/text/rope.h"

namespace vorn {

struct VornAtkNode;

// What the bridge last told the assistive technology about one object.
struct AtkNodeReport {
  std::string name, description, text;
  u64 states = 0;
  int caret = -1;
  Selection selection{-1, -1};
  double value = 0;
  std::vector<u32> children;
  int parts = 0;  // pages listed after the children
  // The strings last handed out by get_name and get_description (ATK borrows them).
  std::string nameAnswer, descriptionAnswer;
};

// Interfaces an object implements besides AtkComponent; an object's set is fixed at creation.
enum AtkNodeInterfaces : u8 {
  AtkWithAction = 1,
  AtkWithText = 2,
  AtkWithEditableText = 4,
  AtkWithValue = 8,
  AtkWithSelection = 16,
};

// One selection item of a tree as the last selection report saw it.
struct AtkSelectionEntry {
  u32 id;         // the item's node
  u32 container;  // its nearest selection container, 0 when it has none
  u8 state;       // 0 no selected state, 1 selectable and not selected, 2 selected
};

// One window's bridge, owned by the content view (freed with it).
struct GtkAccessBridge {
  GtkWidget* view = nullptr;                      // null for a window without GTK
  GtkWin* gw = nullptr;                           // null once the native window is gone (or without GTK)
  Window* kit = nullptr;                          // the kit window; null once it is gone
  AtkObject* area = nullptr;                      // the view's accessible (owned by GTK), or the root
  std::unordered_map<u32, VornAtkNode*> objects;  // one reference each
  // The last projection's shape, rebuilt when its change stamp or size differs.
  std::unordered_map<u32, int> index;
  std::vector<int> childStart, children, tops;
  u64 builtStamp = 0;
  int builtLen = -1;
  AtkNodeReport areaReport;  // only its children are used
  u32 focused = 0;
  // The selection items as last reported (sorted by id), and the scratch of the next report.
  std::vector<AtkSelectionEntry> selectionWas, selectionNow;
};

struct VornAtkNode {
  AtkObject parent;
  GtkAccessBridge* bridge;  // null once the window or its view is gone: the object is defunct
  u32 id;
  u8 interfaces;
  AtkNodeReport* report;
  // The node's page objects by index, made on the first request for one; held weakly (a page
  // takes itself out when its last holder lets go).
  std::unordered_map<int, AtkObject*>* parts;
};

// gtk_accessibility.cpp holds the view, the bridge and its signals (declared in gtk_internal.h and
// gtk_app_internal.h).

// --- gtk_accessibility.cpp ---
// The root object of a kit window that has no GTK view (a headless one), made with its bridge
// on first use; the window then counts as read. Borrowed: GtkAccessibilityRootRelease frees it.
// Null for a null window or one that has a GTK view (its view's accessible is the root).
AtkObject* GtkAccessibilityRootFor(Window* w);
// Detaches every object of such a window's bridge and frees the bridge with its root.
void GtkAccessibilityRootRelease(Window* w);

// --- gtk_accessibility_tree.cpp: nodes and their objects ---
// The kit window of a bridge, null when it is gone.
Window* GtkAccessWindow(const GtkAccessBridge* b);
// Brings the bridge's index up to the last projection; false when the window has none.
bool GtkAccessIndex(GtkAccessBridge* b);
// The node an object stands for in the last projection (null when gone), with its index.
const AccessibilityNode* GtkAtkNodeOf(VornAtkNode* o, int* index = nullptr);
// The node record behind an ATK object or interface pointer that the bridge made.
inline VornAtkNode* VornAtkNodeOf(gpointer o) { return reinterpret_cast<VornAtkNode*>(o); }
// The object of a node of the last projection, made on first use (borrowed; null for id 0).
AtkObject* GtkAtkObjectAt(GtkAccessBridge* b, int index);
// The name the node's object answers: its own, else for a text field its placeholder.
base::Str GtkAtkNameOf(const AccessibilityNode& n);
// Its description: the node's, else its placeholder when that does not already name it.
base::Str GtkAtkDescriptionOf(const AccessibilityNode& n);
// The interfaces the node's object implements.
u8 GtkAtkInterfacesOf(const AccessibilityNode& n);
// The ATK states of a node as a bit set (bit = AtkStateType); focused is the bridge's focused id.
u64 GtkAtkStatesOf(const GtkAccessBridge* b, const AccessibilityNode& n);
// The platform ids of a node's children (index -1: the top-level nodes).
std::vector<u32> GtkAtkChildIds(GtkAccessBridge* b, int index);
// Takes an object out of the bridge: it turns defunct and the bridge drops its reference.
void GtkAtkRetire(GtkAccessBridge* b, u32 id);
// What an object reports now, for the comparison after the next projection.
void GtkAtkFillReport(VornAtkNode* o, AtkNodeReport* r);
// The node below `index` (-1: the view) at a point of the window's content: the last node in
// tree order whose bounds hold it (edges included), lifted to `index`'s own child so that a
// reader asking level by level reaches it; -1 when no node below `index` holds the point.
int GtkAtkChildAtPoint(GtkAccessBridge* b, int index, float x, float y);

// The child count of a node's object: its child nodes, then its pages.
int GtkAtkChildCount(GtkAccessBridge* b, int index);

// --- gtk_accessibility_roles.cpp ---
AtkRole GtkAtkRoleOf(const AccessibilityNode& n);

// --- gtk_accessibility_selection.cpp: selection items, rows and selection reports ---
// List items, tree items, options, menu items, radio buttons, articles, comments, tabs and terms.
bool GtkAtkSelectionItem(u8 role);
// The containers whose rows AtkSelection selects (lists, menus, trees, grids, toolbars, ...).
bool GtkAtkRowContainer(u8 role);
// Whether a node reports a selected state: a selection item other than a tab, with one.
bool GtkAtkReportsSelected(const AccessibilityNode& n);
// Whether a node's selected state may be changed: it reports one, is enabled and presses.
bool GtkAtkSelectionSettable(const AccessibilityNode& n);
// The rows of the container at `index`: the selection items below it that are not nested in
// another item (tabs included), all or only the selected ones; empty for another role.
std::vector<int> GtkAtkRows(GtkAccessBridge* b, int index, bool selectedOnly);
// Refreshes the bridge's selection report and answers the containers (node ids, ascending, no
// 0) whose items' selected states changed since the last call: an item selected, unselected,
// or gone while selected. The first call reports every container holding a selected item.
// AccessibilitySelectionChanges does it for a window's bridge (none: nothing changed).
std::vector<u32> GtkAtkSelectionChanges(GtkAccessBridge* b);
std::vector<u32> AccessibilitySelectionChanges(Window* w);
void GtkAtkSelectionInit(gpointer iface, gpointer);

// --- gtk_accessibility_parts.cpp: a document node's pages ---
// The page object of index `part` of a node object, made when nobody holds one; the caller
// owns the reference it gets.
AtkObject* GtkAtkRefPart(VornAtkNode* owner, int part);
// The page of a node holding a point of the window's content (left and top edges in, right
// and bottom out), the last one in page order first; null when none does. A new reference.
AtkObject* GtkAtkRefPartAtPoint(VornAtkNode* owner, const AccessibilityNode& n, float x, float y);
// Whether a page object still stands for a page (its node is there and has that many).
bool GtkAtkPartIsElement(AtkObject* part);

// --- gtk_accessibility_text.cpp: AtkText and AtkEditableText over the node's text ---
void GtkAtkTextInit(gpointer iface, gpointer);
void GtkAtkEditableTextInit(gpointer iface, gpointer);
// The text an object exposes as valid UTF-8; offsets given to ATK count characters of it.
std::string GtkAtkTextOf(const AccessibilityNode& n);
// A byte offset of the node's text as a character offset, and back.
int GtkAtkCharOffset(base::Str text, int byteOffset);
int GtkAtkByteOffset(base::Str text, int charOffset);

// --- gtk_accessibility_actions.cpp: AtkComponent, AtkAction and AtkValue ---
void GtkAtkComponentInit(gpointer iface, gpointer);
void GtkAtkActionInit(gpointer iface, gpointer);
void GtkAtkValueInit(gpointer iface, gpointer);
// Runs an action of an object's node from an idle callback (a press may open a prompt while
// the reader waits for our answer); false when the object is gone.
bool GtkAtkActLater(AtkObject* o, AccessibilityAction action);
// The node's numeric value (its slider's, else its own); false when it has none.
bool GtkAtkNumericValue(const AccessibilityNode& n, double* value, double* min, double* max);
// A point of the window's content in the coordinates ATK asked for (screen, window or parent).
void GtkAtkPlace(GtkAccessBridge* b, AtkCoordType coords, float x, float y, gint* outX, gint* outY);
// The other way: a point ATK gave in its coordinates as a point of the window's content (parent
// coordinates are those of the node `parent`).
void GtkAtkContentPoint(GtkAccessBridge* b, AtkCoordType coords, int parent, gint x, gint y, float* outX, float* outY);

}  // namespace vorn
