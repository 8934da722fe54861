#pragma once
// The ATK bridge of the gtk backend: the content view's accessible holds one AtkObject per node
// of the window's last accessibility projection, made when an assistive technology first asks
// for it and kept (by platform id) while the node exists. The objects read their node through
// the runtime's window accessibility interface on every question, so they never hold a stale
// text; after each projection that changed, the bridge compares what it last reported of every
// object it made and sends the ATK signals for the differences.
//
//   GtkWidget (view) ── VornViewAccessible ── children: the top-level nodes
//   GtkAccessBridge ── id → VornAtkNode (AtkComponent, AtkAction, AtkText, AtkEditableText, AtkValue)
//   projection changed ── GtkAccessibilityTreeChanged ── children, states, text, value, announcements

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
  // The strings last handed out by get_name and get_description (ATK borrows them).
  std::string nameAnswer, descriptionAnswer;
};

// Interfaces an object implements besides AtkComponent; an object's set is fixed at creation.
enum AtkNodeInterfaces : u8 { AtkWithAction = 1, AtkWithText = 2, AtkWithEditableText = 4, AtkWithValue = 8 };

// One window's bridge, owned by the content view (freed with it).
struct GtkAccessBridge {
  GtkWidget* view = nullptr;
  GtkWin* gw = nullptr;                           // null once the native window is gone
  AtkObject* area = nullptr;                      // the view's accessible (owned by GTK)
  std::unordered_map<u32, VornAtkNode*> objects;  // one reference each
  // The last projection's shape, rebuilt when its change stamp or size differs.
  std::unordered_map<u32, int> index;
  std::vector<int> childStart, children, tops;
  u64 builtStamp = 0;
  int builtLen = -1;
  AtkNodeReport areaReport;  // only its children are used
  u32 focused = 0;
};

struct VornAtkNode {
  AtkObject parent;
  GtkAccessBridge* bridge;  // null once the window or its view is gone: the object is defunct
  u32 id;
  u8 interfaces;
  AtkNodeReport* report;
};

// gtk_accessibility.cpp holds the view, the bridge and its signals (declared in gtk_internal.h and
// gtk_app_internal.h).

// --- gtk_accessibility_tree.cpp: nodes and their objects ---
// The kit window of a bridge, null when it is gone.
Window* GtkAccessWindow(const GtkAccessBridge* b);
// Brings the bridge's index up to the last projection; false when the window has none.
bool GtkAccessIndex(GtkAccessBridge* b);
// The node an object stands for in the last projection (null when gone), with its index.
const AccessibilityNode* GtkAtkNodeOf(VornAtkNode* o, int* index = nullptr);
// The object of a node of the last projection, made on first use (borrowed; null for id 0).
AtkObject* GtkAtkObjectAt(GtkAccessBridge* b, int index);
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

// --- gtk_accessibility_roles.cpp ---
AtkRole GtkAtkRoleOf(const AccessibilityNode& n);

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
// The node's numeric value (its slider's, else its own); false when it has none.
bool GtkAtkNumericValue(const AccessibilityNode& n, double* value, double* min, double* max);
// A point of the window's content in the coordinates ATK asked for (screen, window or parent).
void GtkAtkPlace(GtkAccessBridge* b, AtkCoordType coords, float x, float y, gint* outX, gint* outY);
// The other way: a point ATK gave in its coordinates as a point of the window's content (parent
// coordinates are those of the node `parent`).
void GtkAtkContentPoint(GtkAccessBridge* b, AtkCoordType coords, int parent, gint x, gint y, float* outX, float* outY);

}  // namespace vorn
