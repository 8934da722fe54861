// What the platform bridge reads of a window's last projection: whether a projection is wanted,
// nodes by platform id, the focused node, and the text side of text nodes (value, selection,
// caret, lines, range bounds, document parts). Large multi-line inputs show only their text
// window; offsets reported to the platform are then relative to its start. Password fields and
// inputs whose value exposure is off never expose their text.

#include <algorithm>
#include <cstring>

#include "vorn/runtime/accessibility.h"

#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

bool ExposesInputText(const AccessibilityNode& n) {
  const InputState* in = n.input;
  if (!in || in->masked || !InputAccessibilityValueExposed(in)) return false;
  return n.role == RoleTextInput ||
         (n.role >= RoleMultilineTextInput && n.role <= RoleUrlInput && n.role != RolePasswordInput);
}

bool HasWindow(const AccessibilityNode& n) { return n.textWindow.s != nullptr; }

bool ExposedWhole(const InputState* in) { return InputExposesFullAccessibilityText(in); }

}  // namespace

bool PlatAccessibilityLabelsWanted(Window* w) { return w && w->plat && w->plat->accessibilityReading; }

bool WindowAccessibilityActive(Window* w) {
  if (!w) return false;
  if (!w->plat) return true;  // a headless window always projects
  const AccessibilityTree* t = w->accessibility;
  if (t && !t->announce.Empty()) return true;
  return PlatAccessibilityLabelsWanted(w);
}

void WindowOnAccessibilityAnnouncement(Window* w, Listener l) {
  AccessibilityTree* t = WindowAccessibilityTree(w);
  if (!t) return;
  if (t->announce.fn != l.fn || t->announce.target != l.target || t->announce.arg != l.arg) t->announce = l;
  t->announceAll = !l.Empty();
  AppInvalidate(w);
}

int WindowAccessibilityNodeIndex(const Window* w, u32 id) {
  const AccessibilityTree* t = WindowAccessibilityTreeIf(w);
  if (!t || id == 0) return -1;
  for (int i = 0; i < t->nodes.len; i++) {
    if (t->nodes[i].id == id) return i;
  }
  return -1;
}

const El* WindowAccessibilityElement(const Window* w, int index) {
  const AccessibilityTree* t = WindowAccessibilityTreeIf(w);
  if (!t || index < 0 || index >= t->nodes.len || index >= t->sources.len) return nullptr;
  return t->sources[index].el;
}

const AccessibilityNode* WindowAccessibilityNode(const Window* w, u32 id) {
  int i = WindowAccessibilityNodeIndex(w, id);
  return i < 0 ? nullptr : &w->accessibility->nodes[i];
}

namespace {

// The end of node i's subtree: the first node after it whose parent chain does not reach it.
int SubtreeEnd(const AccessibilityTree* t, int i) {
  int j = i + 1;
  for (; j < t->nodes.len; j++) {
    int p = t->nodes[j].parent;
    while (p > i) p = t->nodes[p].parent;
    if (p != i) break;
  }
  return j;
}

// Fields, and the controls made around one, stand for the focused input themselves.
bool StandsForItsInput(u8 role) {
  return AccessibilityRoleTakesText(role) || role == RoleComboBox || role == RoleEditableComboBox ||
         role == RoleSpinButton;
}

}  // namespace

int WindowAccessibilityFocusIndex(const Window* w) {
  const AccessibilityTree* t = WindowAccessibilityTreeIf(w);
  if (!t) return -1;
  if (w->focusedId == 0) {
    // With nothing focused the keys go to the window's key root, the whole content: the node that
    // stands for where they act is the last active descendant no focusable node holds (one inside
    // a focusable list is that list's, told while the list has the focus).
    for (int i = t->nodes.len - 1; i >= 0; i--) {
      if (!(t->nodes[i].attrs & AttrActiveDescendant)) continue;
      int p = t->nodes[i].parent;
      while (p >= 0 && t->nodes[p].focusId == 0) p = t->nodes[p].parent;
      if (p < 0) return i;
    }
    return -1;
  }
  for (int i = 0; i < t->nodes.len; i++) {
    if (t->nodes[i].focusId != w->focusedId) continue;
    // A node takes the first input below it, and with it the input's focus id: a dialog or a bar
    // holding the focused field is not what has the focus, the field's own node inside it is.
    int end = SubtreeEnd(t, i);
    for (int j = i + 1; j < end && !StandsForItsInput(t->nodes[i].role); j++) {
      if (t->nodes[j].focusId != w->focusedId) continue;
      i = j;
      end = SubtreeEnd(t, i);
    }
    int found = i;
    for (int j = i + 1; j < end; j++) {
      if (t->nodes[j].attrs & AttrActiveDescendant) found = j;
    }
    return found;
  }
  return -1;
}

bool WindowAccessibilityHasText(const AccessibilityNode& n) {
  if (n.document && n.document->text) return true;
  if (n.role == RoleDocument) return true;
  return ExposesInputText(n);
}

base::Str WindowAccessibilityTextValue(const AccessibilityNode& n) {
  if (n.document && n.document->text) {
    base::Str s = n.document->text(n.document->user, &n);
    return s.s ? s : base::Str("");
  }
  if (n.role == RoleDocument) return n.value;
  if (!ExposesInputText(n)) return base::Str();
  if (HasWindow(n)) return n.textWindow;
  if (!ExposedWhole(n.input)) return base::Str();
  base::Str text = InputValue(n.input);
  return text.len > 0 ? text : base::Str("");
}

bool WindowAccessibilityTextSelection(const AccessibilityNode& n, Selection* out) {
  if (!out) return false;
  if (n.document && n.document->selection) return n.document->selection(n.document->user, &out->start, &out->end);
  if (n.role == RoleDocument && !n.input) {
    if (n.providerStart < 0) return false;
    *out = Selection{n.providerStart, n.providerEnd};
    return true;
  }
  if (!ExposesInputText(n)) return false;
  Selection s = n.input->selection;
  if (HasWindow(n)) {
    s.start = std::clamp(s.start - n.textWindowStart, 0, n.textWindow.len);
    s.end = std::clamp(s.end - n.textWindowStart, 0, n.textWindow.len);
  }
  *out = s;
  return true;
}

int WindowAccessibilityTextCaret(const AccessibilityNode& n) {
  if (n.input) {
    int caret = InputCursor(n.input);
    return HasWindow(n) ? std::clamp(caret - n.textWindowStart, 0, n.textWindow.len) : caret;
  }
  Selection s;
  if (n.document && n.document->selection && n.document->selection(n.document->user, &s.start, &s.end)) return s.end;
  return n.providerEnd < 0 ? 0 : n.providerEnd;
}

bool WindowAccessibilitySetTextSelection(Window* w, const AccessibilityNode& n, Selection range, bool backwards) {
  if (!w || !n.input) return false;
  base::Str text = WindowAccessibilityTextValue(n);
  if (!text.s) return false;
  int start = std::clamp(range.start, 0, text.len) + n.textWindowStart;
  int end = std::clamp(range.end, 0, text.len) + n.textWindowStart;
  if (start > end) std::swap(start, end);  // the input's own call takes an ordered range
  InputSetSelectedRangeWithDirection(n.input, w->app, w, start, end, backwards);
  AppInvalidate(w);
  return true;
}

Selection AccessibilityTextLineAt(base::Str text, int offset) {
  int len = text.s ? text.len : 0;
  int at = std::clamp(offset, 0, len);
  while (at > 0 && at < len && base::Utf8IsCont(text.s[at])) at--;
  int start = at;
  while (start > 0 && text.s[start - 1] != '\n') start--;
  int end = at;
  while (end < len && text.s[end] != '\n') end++;
  if (end < len) end++;  // the line feed belongs to its line
  return Selection{start, end};
}

bool AccessibilityTextLineRange(base::Str text, int line, Selection* out) {
  if (line < 0 || !out) return false;
  int len = text.s ? text.len : 0;
  int start = 0;
  for (int l = 0; l < line; l++) {
    while (start < len && text.s[start] != '\n') start++;
    if (start >= len) return false;  // fewer line feeds than lines asked past
    start++;
  }
  int end = start;
  while (end < len && text.s[end] != '\n') end++;
  if (end < len) end++;
  *out = Selection{start, end};
  return true;
}

bool WindowAccessibilityTextRangeBounds(Window* w, const AccessibilityNode& n, Selection range, Bounds* out) {
  if (!w || !out || !n.input || !InputIsSingleLine(n.input)) return false;
  base::Str text = InputValue(n.input);
  if (text.len != n.value.len || (text.len > 0 && std::memcmp(text.s, n.value.s, size_t(text.len)) != 0)) return false;
  base::PointF a, b;
  if (!InputLastCaretPoint(n.input, w, range.start, &a) || !InputLastCaretPoint(n.input, w, range.end, &b))
    return false;
  float lineHeight = n.input->lineHeight > 0 ? n.input->lineHeight : 20;
  float x0 = a.x < b.x ? a.x : b.x, x1 = a.x < b.x ? b.x : a.x;
  float y0 = a.y, y1 = a.y + lineHeight;
  // Clipped to the node.
  x0 = x0 < n.x ? n.x : x0;
  y0 = y0 < n.y ? n.y : y0;
  x1 = x1 > n.x + n.w ? n.x + n.w : x1;
  y1 = y1 > n.y + n.h ? n.y + n.h : y1;
  if (x1 <= x0 || y1 <= y0) return false;
  *out = Bounds{x0, y0, x1 - x0, y1 - y0};
  return true;
}

// --- Document parts ---

int WindowAccessibilityPartCount(const AccessibilityNode& n) {
  if (!n.document || !n.document->partCount) return 0;
  int c = n.document->partCount(n.document->user);
  return c < 0 ? 0 : c;
}

static bool PartIndexOk(const AccessibilityNode& n, int index) {
  return index >= 0 && index < WindowAccessibilityPartCount(n);
}

base::Str WindowAccessibilityPartName(const AccessibilityNode& n, int index) {
  if (!n.document || !n.document->partName || !PartIndexOk(n, index)) return base::Str("");
  return n.document->partName(n.document->user, index);
}

base::Str WindowAccessibilityPartText(const AccessibilityNode& n, int index) {
  if (!n.document || !n.document->partText || !PartIndexOk(n, index)) return base::Str("");
  base::Str s = n.document->partText(n.document->user, index);
  return s.s ? s : base::Str("");
}

bool WindowAccessibilityPartBounds(const AccessibilityNode& n, int index, Bounds* out) {
  if (!out || !n.document || !n.document->partBounds || !PartIndexOk(n, index)) return false;
  return n.document->partBounds(n.document->user, index, out);
}

bool WindowAccessibilityPartRange(const AccessibilityNode& n, int index, Selection* out) {
  if (!out || !n.document || !n.document->partRange || !PartIndexOk(n, index)) return false;
  return n.document->partRange(n.document->user, index, &out->start, &out->end);
}

}  // namespace vorn
