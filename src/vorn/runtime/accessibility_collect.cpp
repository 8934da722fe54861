// Collecting the accessibility nodes of an element tree: one node per element with a role, in
// pre-order, each with an identity computed from its place and ids in the tree (so that the
// projection can keep its platform id from frame to frame), texts copied into the frame arena,
// its states and numbers, and the actions its handlers allow. Elements without a role yield no
// node; their children belong to the nearest projected ancestor. An element's text provider
// replaces its value and adds one text-run child per run.

#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/accessibility_hash.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

// Deeper trees are not laid out either; the walk stops where layout stops showing elements.
constexpr int kMaxDepth = 1024;
constexpr int kTextWindowHalf = 2048;

struct Collector {
  base::Vec<AccessibilityNode>* out;
  base::Arena* arena;
  std::string scratch;  // the collected name being joined
};

base::Str Copy(base::Arena* arena, base::Str s) {
  if (!s.s || s.len <= 0) return s.s ? base::StrDup(arena, base::Str("")) : base::Str();
  return base::StrDup(arena, s);
}

bool HasRole(const El* el) { return el->role != 0; }

// The text of every text element under el, not descending into elements with a role of their own.
void JoinTexts(const El* el, std::string* out, int depth) {
  if (depth > kMaxDepth) return;
  for (const El* c = el->firstChild; c; c = c->next) {
    if (HasRole(c)) continue;
    if (c->kind == ElText && c->text.len > 0) {
      if (out->size() + size_t(c->text.len) + 1 > size_t(INT_MAX)) return;
      if (!out->empty()) out->push_back(' ');
      out->append(c->text.s, size_t(c->text.len));
    }
    JoinTexts(c, out, depth + 1);
  }
}

bool NameFromTexts(u8 role, const El* el) {
  if (AccessibilityRoleIsTextField(role)) return false;
  switch (role) {
    case RoleComboBox:
    case RoleDocument:
    case RoleProgressIndicator:
    case RoleSlider:
    case RoleSpinButton:
      return false;
    case RoleLabel:
      return el->Aria().ariaValue.len <= 0;
    default:
      return true;
  }
}

bool TakesFocusFromSubtree(u8 role) {
  if (AccessibilityRoleIsTextField(role)) return true;
  switch (role) {
    case RoleLink:
    case RoleListBoxOption:
    case RoleMenuItem:
    case RoleCheckBox:
    case RoleRadioButton:
    case RoleButton:
    case RoleSwitch:
    case RoleComboBox:
    case RoleSlider:
    case RoleTab:
    case RoleSpinButton:
      return true;
    default:
      return false;
  }
}

int FirstFocusBelow(const El* el, int depth) {
  if (depth > kMaxDepth) return 0;
  for (const El* c = el->firstChild; c; c = c->next) {
    if (HasRole(c)) continue;
    if (c->style.focusId != 0) return c->style.focusId;
    if (int f = FirstFocusBelow(c, depth + 1)) return f;
  }
  return 0;
}

// The first elements (pre-order) of a subtree that carry a bound input and a bound slider. The
// walk gathers them on its way back up, so a node learns what its subtree holds without a
// search of its own: a large list holding no input costs nothing more than the walk.
struct Bound {
  const El* input = nullptr;
  const El* slider = nullptr;
};

// What el's subtree holds, el first, then the bound elements of its children's subtrees.
Bound WithOwn(const El* el, Bound below) { return Bound{el->input ? el : below.input, el->slider ? el : below.slider}; }

// Moves an offset back to the start of the UTF-8 character that holds it.
int CharStart(base::Str text, int at) {
  while (at > 0 && at < text.len && (u8(text.s[at]) & 0xC0) == 0x80) at--;
  return at;
}

void SetTextWindow(Collector& c, const InputState* in, AccessibilityNode* n) {
  base::Str text = InputValue(in);
  int caret = InputCursor(in);
  int start = caret - kTextWindowHalf, end = caret + kTextWindowHalf;
  start = CharStart(text, start < 0 ? 0 : start > text.len ? text.len : start);
  end = CharStart(text, end < 0 ? 0 : end > text.len ? text.len : end);
  n->textWindow = Copy(c.arena, base::Str(text.s + start, end - start));
  n->textWindowStart = start;
}

u8 ActionsOf(const El* el, const AccessibilityNode& n) {
  if (el->ariaFlags & 1) return 0;
  u8 a = 0;
  const ElEvents& ev = el->Events();
  if (el->onClickFn.IsSet() || !el->onClick.Empty() || !ev.onAccessibilityDefault.Empty() || el->clickAction != 0) {
    a |= ActPress;
  }
  if (n.slider) {
    a |= ActIncrement | ActDecrement;
  } else {
    if (!ev.onAccessibilityIncrement.Empty() || ev.onAccessibilityIncrementFn.IsSet()) a |= ActIncrement;
    if (!ev.onAccessibilityDecrement.Empty() || ev.onAccessibilityDecrementFn.IsSet()) a |= ActDecrement;
  }
  if (n.focusId != 0) a |= ActFocus;
  const InputState* in = n.input;
  if (in && !in->disabled && !in->readOnly && InputExposesFullAccessibilityText(in)) {
    a |= ActSetValue;
  }
  return a;
}

u64 IdentityOf(const El* el, const AccessibilityNode& n, u64 structural, bool pathId) {
  if (pathId) return structural;
  base::Str accessibilityId = el->Aria().accessibilityId;
  if (accessibilityId.len > 0) {
    u64 h = Fnv64Bytes(kFnv64Basis ^ 1, &el->pathHash, 4);
    return Fnv64Bytes(h, accessibilityId.s, accessibilityId.len);
  }
  if (n.focusId != 0) return Fnv64Bytes(kFnv64Basis ^ 2, &n.focusId, 4);
  return (structural ^ el->role) * kFnv64Prime;
}

void CopyStates(const El* el, AccessibilityNode* n) {
  n->pathId = el->pathHash;
  n->x = el->bounds.x, n->y = el->bounds.y, n->w = el->bounds.w, n->h = el->bounds.h;
  n->role = el->role, n->toggled = el->ariaToggled, n->orientation = el->ariaOrientation, n->live = el->ariaLive;
  const ElAria& aria = el->Aria();
  n->numericValue = aria.ariaNumericValue, n->minimum = aria.ariaMinNumericValue;
  n->maximum = aria.ariaMaxNumericValue, n->step = aria.ariaNumericValueStep;
  n->positionInSet = aria.ariaPositionInSet, n->sizeOfSet = aria.ariaSizeOfSet;
  n->rowCount = aria.ariaRowCount, n->columnCount = aria.ariaColumnCount;
  n->rowIndex = aria.ariaRowIndex, n->columnIndex = aria.ariaColumnIndex, n->level = aria.ariaLevel;
  n->attrs = el->ariaBits;
  n->elementFlags = el->ariaFlags & 1;
  n->elementId = el->clickId;
  n->el = el;
  if (el->ext && el->ext->accessibilityDocument) {
    n->document = static_cast<const AccessibilityDocumentSource*>(el->ext->accessibilityDocument);
  }
}

const AccessibilityTextProvider* ProviderOf(const El* el) { return el->ext ? el->ext->accessibilityText : nullptr; }

// A text provider's text is the node's value; its runs slice it, so it is copied before they are.
void FillProviderValue(Collector& c, const El* el, AccessibilityNode* n) {
  if (const AccessibilityTextProvider* p = ProviderOf(el)) {
    n->value = Copy(c.arena, p->text);
    n->providerStart = p->caret ? 0 : -1;
    n->providerEnd = p->caret ? n->value.len : -1;
  }
}

// The texts other than a provider's value (that one is FillProviderValue's). An input that does
// not expose its whole text shows its window around the caret instead of its value.
void FillTexts(Collector& c, const El* el, AccessibilityNode* n) {
  const ElAria& aria = el->Aria();
  n->identifier = Copy(c.arena, aria.accessibilityId);
  n->description = Copy(c.arena, aria.ariaDescription);
  n->placeholder = Copy(c.arena, aria.ariaPlaceholder);
  const InputState* in = n->input;
  bool windowed = aria.ariaValue.len > 0 && in && !InputExposesFullAccessibilityText(in);
  if (windowed) SetTextWindow(c, in, n);
  if (!ProviderOf(el)) n->value = windowed ? base::Str() : Copy(c.arena, aria.ariaValue);
  if (aria.ariaLabel.s) {
    n->name = Copy(c.arena, aria.ariaLabel);
  } else if (NameFromTexts(el->role, el)) {
    c.scratch.clear();
    if (el->kind == ElText) c.scratch.assign(el->text.s ? el->text.s : "", size_t(el->text.len > 0 ? el->text.len : 0));
    JoinTexts(el, &c.scratch, 0);
    n->name = Copy(c.arena, base::Str(c.scratch.data(), int(c.scratch.size())));
  }
}

// `below` is what the element's descendants hold (the element itself not counted).
void FillHandles(const El* el, Bound below, AccessibilityNode* n) {
  const El* withInput = el->input ? el : el->role != RoleDocument ? below.input : nullptr;
  n->input = withInput ? withInput->input : nullptr;
  n->slider = el->slider;
  if (!n->slider && el->role == RoleSlider && below.slider) n->slider = below.slider->slider;
  n->focusId = el->style.focusId;
  if (n->input && n->input->focusId != 0) n->focusId = n->input->focusId;
  if (n->focusId != 0) return;
  if (el->role == RoleSpinButton && withInput) n->focusId = withInput->style.focusId;
  if (n->focusId == 0 && TakesFocusFromSubtree(el->role)) n->focusId = FirstFocusBelow(el, 0);
}

u64 StructuralHash(const El* el, u64 parentHash, int sibling, bool* pathId) {
  *pathId = el->id.len > 0 && el->pathHash != 0;
  if (*pathId) return Fnv64Bytes(kFnv64Basis, &el->pathHash, 4);
  return Fnv64Bytes(parentHash, &sibling, 4);
}

// Step 5: a text-run child per run of the element's text provider, named by its slice of the
// node's copied text. Runs outside the provider's text are skipped.
void AppendRuns(Collector& c, const El* el, int parentIndex) {
  const AccessibilityTextProvider* p = ProviderOf(el);
  if (!p || !p->runs) return;
  for (int i = 0; i < p->runCount; i++) {
    const AccessibilityNode& owner = (*c.out)[parentIndex];
    const AccessibilityTextRun& r = p->runs[i];
    long from = p->text.s && r.s ? long(r.s - p->text.s) : -1;
    if (from < 0 || r.len < 0 || from + r.len > p->text.len || !owner.value.s) continue;
    AccessibilityNode run;
    run.role = RoleTextRun;
    run.identity = Fnv64Bytes(owner.identity ^ 3, &i, 4);
    run.name = run.value = base::Str(owner.value.s + from, r.len);
    run.parent = parentIndex;
    run.id = u32(c.out->len + 1);  // provisional
    if (!c.out->Append(run)) return;
  }
}

Bound Walk(Collector& c, const El* el, int parent, u64 parentHash, int sibling, int depth);

// Walks the children and answers the first bound elements of their subtrees.
Bound WalkChildren(Collector& c, const El* el, int parent, u64 hash, int depth) {
  Bound first;
  int sibling = 0;
  for (const El* ch = el->firstChild; ch; ch = ch->next) {
    bool named = ch->id.len > 0;
    Bound b = Walk(c, ch, parent, hash, named ? 0 : sibling, depth + 1);
    if (!first.input) first.input = b.input;
    if (!first.slider) first.slider = b.slider;
    if (!named) sibling++;
  }
  return first;
}

// A node is placed in pre-order (with its text runs after it) and completed once its children
// were walked: its input, slider and focus handles and what follows from them come from below.
Bound Walk(Collector& c, const El* el, int parent, u64 parentHash, int sibling, int depth) {
  if (depth > kMaxDepth) return Bound{};
  bool pathId = false;
  u64 hash = StructuralHash(el, parentHash, sibling, &pathId);
  if (!HasRole(el)) return WithOwn(el, WalkChildren(c, el, parent, hash, depth));
  // Made in its slot of the list, not copied there: a large tree's nodes are written once.
  AccessibilityNode* slot = c.out->AppendBlanks(1);
  if (!slot) return Bound{};
  AccessibilityNode* n = new (slot) AccessibilityNode();
  CopyStates(el, n);
  FillProviderValue(c, el, n);
  n->parent = parent;
  n->id = u32(c.out->len);  // provisional
  int index = c.out->len - 1;
  AppendRuns(c, el, index);
  Bound below = WalkChildren(c, el, index, hash, depth);
  AccessibilityNode& node = (*c.out)[index];
  FillHandles(el, below, &node);
  FillTexts(c, el, &node);
  node.identity = IdentityOf(el, node, hash, pathId);
  node.actions = ActionsOf(el, node);
  return WithOwn(el, below);
}

}  // namespace

void AccessibilityCollect(El* root, base::Vec<AccessibilityNode>* out, base::Arena* arena) {
  if (!out) return;
  if (out->len > 0) out->Clear();  // an empty vector is zeroed already (the frame start cleared it)
  if (!root) return;
  Collector c{out, arena, {}};
  Walk(c, root, -1, kFnv64Basis, 0, 0);
}

}  // namespace vorn
