// AtkText and AtkEditableText of text nodes. The kit counts bytes of its own text; ATK counts
// characters of valid UTF-8. The exposed text is the node's text made valid (every byte that
// starts no well-formed sequence becomes one U+FFFD), so one character of it is one
// well-formed sequence or one such byte of the kit's text, and offsets convert by walking it.
// Edits replace the input's whole value through the window's set-value action, so they are
// refused exactly where that action is (disabled, read-only, too large).

#include <algorithm>
#include <cstring>

#include "vorn/platform/gtk/gtk_accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

int CharLenAt(base::Str text, int i) {
  u32 cp = 0;
  int n = base::Utf8WellFormedAt(reinterpret_cast<const u8*>(text.s + i), text.len - i, &cp);
  return n > 0 ? n : 1;
}

int CharCount(base::Str text) { return GtkAtkCharOffset(text, text.s ? text.len : 0); }

// The node's kit text (raw bytes) for an object; null when the object is gone.
bool RawText(AtkText* t, const AccessibilityNode** node, base::Str* text) {
  const AccessibilityNode* n = GtkAtkNodeOf(VornAtkNodeOf(t));
  if (!n) return false;
  *node = n;
  *text = WindowAccessibilityTextValue(*n);
  if (!text->s) *text = base::Str("", 0);
  return true;
}

gchar* Slice(base::Str text, int startChar, int endChar) {
  int count = CharCount(text);
  if (endChar < 0 || endChar > count) endChar = count;
  startChar = std::clamp(startChar, 0, endChar);
  int a = GtkAtkByteOffset(text, startChar), b = GtkAtkByteOffset(text, endChar);
  std::string s = GtkValidText(text.s + a, b - a);
  return g_strdup(s.c_str());
}

gchar* GetText(AtkText* t, gint start, gint end) {
  const AccessibilityNode* n;
  base::Str text;
  return RawText(t, &n, &text) ? Slice(text, start, end) : nullptr;
}

gunichar GetCharacterAtOffset(AtkText* t, gint offset) {
  const AccessibilityNode* n;
  base::Str text;
  if (!RawText(t, &n, &text) || offset < 0 || offset >= CharCount(text)) return 0;
  int at = GtkAtkByteOffset(text, offset);
  u32 cp = 0;
  return base::Utf8WellFormedAt(reinterpret_cast<const u8*>(text.s + at), text.len - at, &cp) > 0 ? cp : 0xFFFD;
}

gint GetCharacterCount(AtkText* t) {
  const AccessibilityNode* n;
  base::Str text;
  return RawText(t, &n, &text) ? CharCount(text) : 0;
}

gint GetCaretOffset(AtkText* t) {
  const AccessibilityNode* n;
  base::Str text;
  if (!RawText(t, &n, &text)) return -1;
  return GtkAtkCharOffset(text, WindowAccessibilityTextCaret(*n));
}

bool Select(AtkText* t, gint startChar, gint endChar) {
  const AccessibilityNode* n;
  base::Str text;
  Window* w = GtkAccessWindow(VornAtkNodeOf(t)->bridge);
  if (!RawText(t, &n, &text) || !w) return false;
  bool backwards = endChar < startChar;
  int a = GtkAtkByteOffset(text, std::min(startChar, endChar)),
      b = GtkAtkByteOffset(text, std::max(startChar, endChar));
  return WindowAccessibilitySetTextSelection(w, *n, Selection{a, b}, backwards);
}

gboolean SetCaretOffset(AtkText* t, gint offset) { return Select(t, offset, offset); }

// The node's selection in characters, ordered; false when it has none or it is empty.
bool SelectionOf(AtkText* t, int* start, int* end) {
  const AccessibilityNode* n;
  base::Str text;
  Selection s;
  if (!RawText(t, &n, &text) || !WindowAccessibilityTextSelection(*n, &s)) return false;
  int a = GtkAtkCharOffset(text, std::min(s.start, s.end)), b = GtkAtkCharOffset(text, std::max(s.start, s.end));
  *start = a;
  *end = b;
  return a != b;
}

gint GetNSelections(AtkText* t) {
  int a, b;
  return SelectionOf(t, &a, &b) ? 1 : 0;
}

gchar* GetSelection(AtkText* t, gint i, gint* start, gint* end) {
  int a = 0, b = 0;
  *start = *end = 0;
  if (i != 0 || !SelectionOf(t, &a, &b)) return nullptr;
  *start = a;
  *end = b;
  return GetText(t, a, b);
}

gboolean TextAddSelection(AtkText* t, gint start, gint end) { return Select(t, start, end); }

gboolean SetSelection(AtkText* t, gint i, gint start, gint end) { return i == 0 && Select(t, start, end); }

gboolean TextRemoveSelection(AtkText* t, gint i) {
  if (i != 0) return FALSE;
  gint caret = GetCaretOffset(t);
  return caret >= 0 && Select(t, caret, caret);
}

bool IsWordByte(char c) { return u8(c) >= 0x80 || g_ascii_isalnum(c) || c == '_'; }

// The word at a byte offset: from its start to the start of the next word (ATK's word-start rule).
Selection WordAt(base::Str text, int at) {
  int start = at;
  while (start > 0 && IsWordByte(text.s[start - 1])) start--;
  int end = at;
  while (end < text.len && IsWordByte(text.s[end])) end++;
  while (end < text.len && !IsWordByte(text.s[end])) end++;
  return Selection{start, end};
}

gchar* GetStringAtOffset(AtkText* t, gint offset, AtkTextGranularity g, gint* start, gint* end) {
  const AccessibilityNode* n;
  base::Str text;
  *start = *end = 0;
  if (!RawText(t, &n, &text)) return nullptr;
  int count = CharCount(text);
  offset = std::clamp(offset, 0, count);
  int at = GtkAtkByteOffset(text, offset);
  Selection range{at, at < text.len ? at + CharLenAt(text, at) : at};
  if (g == ATK_TEXT_GRANULARITY_WORD) range = WordAt(text, at);
  else if (g != ATK_TEXT_GRANULARITY_CHAR) range = AccessibilityTextLineAt(text, at);
  *start = GtkAtkCharOffset(text, range.start);
  *end = GtkAtkCharOffset(text, range.end);
  return Slice(text, *start, *end);
}

bool RangeBox(AtkText* t, int startChar, int endChar, AtkCoordType coords, AtkTextRectangle* out) {
  const AccessibilityNode* n;
  base::Str text;
  Window* w = GtkAccessWindow(VornAtkNodeOf(t)->bridge);
  Bounds b;
  if (!RawText(t, &n, &text) || !w || !n->input) return false;
  Selection range{GtkAtkByteOffset(text, startChar), GtkAtkByteOffset(text, endChar)};
  if (!InputIsSingleLine(n->input)) {
    b = Bounds{n->x, n->y, n->w, n->h};  // the lines of a text area are not measured: the area's box
  } else if (!WindowAccessibilityTextRangeBounds(w, *n, range, &b)) {
    return false;
  }
  if (coords == ATK_XY_PARENT && n->parent >= 0) {
    const AccessibilityNode& p = WindowAccessibilityTreeIf(w)->nodes[n->parent];
    b.x -= p.x, b.y -= p.y;
  }
  GtkAtkPlace(VornAtkNodeOf(t)->bridge, coords, b.x, b.y, &out->x, &out->y);
  out->width = gint(b.w + 0.5f);
  out->height = gint(b.h + 0.5f);
  return true;
}

void GetCharacterExtents(AtkText* t, gint offset, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords) {
  AtkTextRectangle r{-1, -1, 0, 0};
  RangeBox(t, offset, offset + 1, coords, &r);
  if (x) *x = r.x;
  if (y) *y = r.y;
  if (w) *w = r.width;
  if (h) *h = r.height;
}

void GetRangeExtents(AtkText* t, gint start, gint end, AtkCoordType coords, AtkTextRectangle* r) {
  *r = AtkTextRectangle{-1, -1, 0, 0};
  RangeBox(t, start, end, coords, r);
}

// The character of an input under a point, from the input's last layout, as a click would
// find it; a point outside the node, a node without an input or an input showing only an
// excerpt of its text gives none.
gint GetOffsetAtPoint(AtkText* t, gint x, gint y, AtkCoordType coords) {
  const AccessibilityNode* n;
  base::Str text;
  Window* w = GtkAccessWindow(VornAtkNodeOf(t)->bridge);
  if (!RawText(t, &n, &text) || !w || !n->input || n->textWindow.s) return -1;
  float px = 0, py = 0;
  GtkAtkContentPoint(VornAtkNodeOf(t)->bridge, coords, n->parent, x, y, &px, &py);
  if (px < n->x || px >= n->x + n->w || py < n->y || py >= n->y + n->h) return -1;
  u8 affinity = 0;
  int column = 0;
  int at = InputIndexForPosition(n->input, &w->paint, px, py, &affinity, &column);
  return GtkAtkCharOffset(text, std::min(at, text.len));
}

// --- AtkEditableText ---

bool SetEditableValue(AtkEditableText* e, const std::string& value) {
  VornAtkNode* v = reinterpret_cast<VornAtkNode*>(e);
  Window* w = GtkAccessWindow(v->bridge);
  return w && GtkAtkNodeOf(v) &&
         WindowAccessibilityPerform(w, v->id, AccessibilitySetValue, base::Str(value.data(), int(value.size())));
}

// The whole value of the node's input, when edits may go through it.
bool InputText(AtkEditableText* e, base::Str* text) {
  const AccessibilityNode* n = GtkAtkNodeOf(reinterpret_cast<VornAtkNode*>(e));
  if (!n || !n->input || n->textWindow.s || (n->document && n->document->text)) return false;
  *text = InputValue(n->input);
  if (!text->s) *text = base::Str("", 0);
  return true;
}

void SetTextContents(AtkEditableText* e, const gchar* s) { SetEditableValue(e, s ? s : ""); }

void InsertText(AtkEditableText* e, const gchar* s, gint length, gint* position) {
  base::Str text;
  if (!s || !position || !InputText(e, &text)) return;
  size_t n = length < 0 ? std::strlen(s) : size_t(length);
  int at = GtkAtkByteOffset(text, std::max(*position, 0));
  std::string value(text.s, size_t(at));
  value.append(s, n);
  value.append(text.s + at, size_t(text.len - at));
  if (SetEditableValue(e, value)) *position += g_utf8_strlen(s, gssize(n));
}

void DeleteText(AtkEditableText* e, gint start, gint end) {
  base::Str text;
  if (!InputText(e, &text)) return;
  int count = CharCount(text);
  if (end < 0 || end > count) end = count;
  start = std::clamp(start, 0, end);
  int a = GtkAtkByteOffset(text, start), b = GtkAtkByteOffset(text, end);
  std::string value(text.s, size_t(a));
  value.append(text.s + b, size_t(text.len - b));
  SetEditableValue(e, value);
}

}  // namespace

int GtkAtkCharOffset(base::Str text, int byteOffset) {
  int end = std::clamp(byteOffset, 0, text.s ? text.len : 0), chars = 0;
  for (int i = 0; i < end; i += CharLenAt(text, i)) chars++;
  return chars;
}

int GtkAtkByteOffset(base::Str text, int charOffset) {
  int len = text.s ? text.len : 0, i = 0;
  for (int c = 0; c < charOffset && i < len; c++) i += CharLenAt(text, i);
  return std::min(i, len);
}

std::string GtkAtkTextOf(const AccessibilityNode& n) {
  base::Str text = WindowAccessibilityTextValue(n);
  return GtkValidText(text.s, text.len);
}

void GtkAtkTextInit(gpointer iface, gpointer) {
  AtkTextIface* t = static_cast<AtkTextIface*>(iface);
  t->get_text = GetText;
  t->get_character_at_offset = GetCharacterAtOffset;
  t->get_character_count = GetCharacterCount;
  t->get_caret_offset = GetCaretOffset;
  t->set_caret_offset = SetCaretOffset;
  t->get_n_selections = GetNSelections;
  t->get_selection = GetSelection;
  t->add_selection = TextAddSelection;
  t->set_selection = SetSelection;
  t->remove_selection = TextRemoveSelection;
  t->get_string_at_offset = GetStringAtOffset;
  t->get_character_extents = GetCharacterExtents;
  t->get_range_extents = GetRangeExtents;
  t->get_offset_at_point = GetOffsetAtPoint;
}

void GtkAtkEditableTextInit(gpointer iface, gpointer) {
  AtkEditableTextIface* e = static_cast<AtkEditableTextIface*>(iface);
  e->set_text_contents = SetTextContents;
  e->insert_text = InsertText;
  e->delete_text = DeleteText;
}

}  // namespace vorn
