// Collecting the accessibility nodes of an element tree: one node per element with a role, in
// pre-order, each with an identity computed from its place and ids in the tree (so that the
// projection can keep its platform id from frame to frame), texts copied, its states and numbers,
// and the actions its handlers allow. Elements without a role yield no node; their children
// belong to the nearest projected ancestor. An element's text provider replaces its value and
// adds one text-run child per run.
//
// A node is first made on the stack with its texts borrowed, and hashed with everything it is
// made from. In a projection, the last frame's node at the same index is still in the list's
// buffer, its hash and element beside it in the small records of the tree's sources: when its
// hash is the same it is kept where it is (only its element moves to this frame's); otherwise the
// new one is compared with it for the platform, its texts are copied into the tree's text store,
// and it replaces it. A steady tree is thus walked, not copied: nothing is written for it but the
// element pointers, and the large node records are not even read.

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "vorn/base/hash.h"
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
  base::Arena* arena;  // where the texts of written nodes go
  // The texts of the text elements under the nodes being walked, not inside descendants with a
  // role of their own: each node that is named by them appends to the end while its subtree is
  // walked and takes back its part when it is made (a nested node's part comes and goes in between).
  std::string joined;
  size_t joinStart = 0;  // where the innermost node's part begins
  base::Str single{};    // the innermost node's part while it is one text, borrowed (not yet in joined)
  bool joining = false;  // the innermost node is named by its texts
  bool joinedTooLong = false;
  bool seekingFocus = false;  // the innermost node takes the first focus handle below it
  int focusBelow = 0;
  int kept = 0;  // nodes of the last frame still in out's buffer, compared and kept
  u64 seed = 0;
  u64 laneSeeds[3] = {};                // of the three words every node hashes side by side, from seed
  base::Vec<int>* live = nullptr;       // indexes of live regions, when wanted
  base::Vec<int>* documents = nullptr;  // indexes of document nodes, when wanted
  u64 copied = 0;                       // bytes copied into arena
  bool changed = false;                 // a written node differs for the platform from the last one there
  bool moved = false;                   // an identity differs from the last one at its index
  AccessibilityNode node;               // the node being made (after its subtree: one at a time)
  base::Vec<AccessibilityNodeSource>* sources = nullptr;  // beside out, when out is a tree's list
};

// Empties the fields the making of a node sets only in some cases; it always sets the others.
// (Cheaper than a new node, whose construction costs a string instruction per node.)
void BlankUnsetFields(AccessibilityNode* n) {
  n->id = 0;
  n->liveChanged = 0;
  n->name = n->textWindow = base::Str();
  n->textWindowStart = 0;
  n->numericValue = n->minimum = n->maximum = n->step = 0;
  n->positionInSet = n->sizeOfSet = n->rowCount = n->columnCount = n->rowIndex = n->columnIndex = n->level = 0;
  n->providerStart = n->providerEnd = -1;
  n->document = nullptr;
  n->documentTextChanged = n->documentSelectionChanged = false;
}

base::Str Copy(Collector& c, base::Str s) {
  if (!s.s) return base::Str();
  base::Str copy = base::StrDup(c.arena, s.len > 0 ? s : base::Str(""));
  if (copy.s) c.copied += u64(copy.len) + 1;
  return copy;
}

// A text borrowed for the node made on the stack: a null text stays null, others keep a length
// of at least 0 (as their copies will).
base::Str Borrow(base::Str s) { return s.s ? base::Str(s.s, s.len > 0 ? s.len : 0) : base::Str(); }

bool HasRole(const El* el) { return el->role != 0; }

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

// The first elements (pre-order) of a subtree that carry a bound input and a bound slider. The
// walk gathers them on its way back up, so a node learns what its subtree holds without a
// search of its own: a large list holding no input costs nothing more than the walk.
struct Bound {
  const El* input = nullptr;
  const El* slider = nullptr;
};

// What el's subtree holds, el first, then the bound elements of its children's subtrees.
Bound WithOwn(const El* el, Bound below) {
  return Bound{el->input ? el : below.input, el->SliderGet() ? el : below.slider};
}

// Moves an offset back to the start of the UTF-8 character that holds it.
int CharStart(base::Str text, int at) {
  while (at > 0 && at < text.len && base::Utf8IsCont(text.s[at])) at--;
  return at;
}

void SetTextWindow(const InputState* in, AccessibilityNode* n) {
  base::Str text = InputValue(in);
  int caret = InputCursor(in);
  int start = caret - kTextWindowHalf, end = caret + kTextWindowHalf;
  start = CharStart(text, start < 0 ? 0 : start > text.len ? text.len : start);
  end = CharStart(text, end < 0 ? 0 : end > text.len ? text.len : end);
  n->textWindow = base::Str(text.s ? text.s + start : "", end - start);
  n->textWindowStart = start;
}

u8 ActionsOf(const El* el, const AccessibilityNode& n) {
  if (el->ariaFlags & 1) return 0;
  u8 a = 0;
  if (el->OnClickFnGet().IsSet() || !el->Events().onClick.Empty() || el->clickAction != 0) a |= ActPress;
  if (n.slider) a |= ActIncrement | ActDecrement;
  if (const ElEvents* ev = el->events) {  // most elements have no assistive listeners
    if (!ev->onAccessibilityDefault.Empty()) a |= ActPress;
    if (!n.slider) {
      if (!ev->onAccessibilityIncrement.Empty() || ev->onAccessibilityIncrementFn.IsSet()) a |= ActIncrement;
      if (!ev->onAccessibilityDecrement.Empty() || ev->onAccessibilityDecrementFn.IsSet()) a |= ActDecrement;
    }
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
    u64 h = base::Fnv1a64(base::kFnv64Offset ^ 1, &el->pathHash, 4);
    return base::Fnv1a64(h, accessibilityId.s, size_t(accessibilityId.len));
  }
  if (n.focusId != 0) return base::Fnv1a64(base::kFnv64Offset ^ 2, &n.focusId, 4);
  return base::Fnv1a64Word(structural, el->role);
}

void CopyStates(const El* el, AccessibilityNode* n) {
  n->pathId = el->pathHash;
  n->x = el->bounds.x, n->y = el->bounds.y, n->w = el->bounds.w, n->h = el->bounds.h;
  n->role = el->role, n->toggled = el->ariaToggled, n->orientation = el->ariaOrientation, n->live = el->ariaLive;
  if (el->aria) {
    const ElAria& aria = *el->aria;
    n->numericValue = aria.ariaNumericValue, n->minimum = aria.ariaMinNumericValue;
    n->maximum = aria.ariaMaxNumericValue, n->step = aria.ariaNumericValueStep;
    n->positionInSet = aria.ariaPositionInSet, n->sizeOfSet = aria.ariaSizeOfSet;
    n->rowCount = aria.ariaRowCount, n->columnCount = aria.ariaColumnCount;
    n->rowIndex = aria.ariaRowIndex, n->columnIndex = aria.ariaColumnIndex, n->level = aria.ariaLevel;
  }
  n->attrs = el->ariaBits;
  n->elementFlags = el->ariaFlags & 1;
  n->elementId = el->clickId;
  if (el->ext && el->ext->accessibilityDocument) {
    n->document = static_cast<const AccessibilityDocumentSource*>(el->ext->accessibilityDocument);
  }
}

const AccessibilityTextProvider* ProviderOf(const El* el) { return el->ext ? el->ext->accessibilityText : nullptr; }

// A text provider's text is the node's value.
void FillProviderValue(const AccessibilityTextProvider* p, AccessibilityNode* n) {
  n->value = Borrow(p->text);
  n->providerStart = p->caret ? 0 : -1;
  n->providerEnd = p->caret ? n->value.len : -1;
}

// A text field shows its input's placeholder where the element names none of its own.
base::Str InputPlaceholderOf(const AccessibilityNode* n) {
  if (!n->input || n->input->placeholder.len <= 0 || !AccessibilityRoleTakesText(n->role)) return base::Str();
  return Borrow(n->input->placeholder);
}

// The texts other than a provider's value (that one is FillProviderValue's), borrowed (the name
// may be the collector's scratch). An input that does not expose its whole text shows its window
// around the caret instead of its value.
void FillTexts(Collector& c, const El* el, AccessibilityNode* n) {
  if (const ElAria* aria = el->aria) {
    n->identifier = Borrow(aria->accessibilityId);
    n->description = Borrow(aria->ariaDescription);
    n->placeholder = Borrow(aria->ariaPlaceholder);
    if (!n->placeholder.s) n->placeholder = InputPlaceholderOf(n);
    const InputState* in = n->input;
    bool windowed = aria->ariaValue.len > 0 && in && !InputExposesFullAccessibilityText(in);
    if (windowed) SetTextWindow(in, n);
    if (!ProviderOf(el)) n->value = windowed ? base::Str() : Borrow(aria->ariaValue);
    if (aria->ariaLabel.s) {
      n->name = Borrow(aria->ariaLabel);
      return;
    }
  } else {  // without the record every one of these texts is null, but an input's placeholder
    n->identifier = n->description = base::Str();
    n->placeholder = InputPlaceholderOf(n);
    if (!ProviderOf(el)) n->value = base::Str();
  }
  if (!c.joining) return;
  if (c.joinedTooLong) {
    n->name = base::Str("");
  } else {
    n->name = c.single.s ? c.single : base::Str(c.joined.data() + c.joinStart, int(c.joined.size() - c.joinStart));
  }
}

// Adds a text to the innermost named node's part, a space before all but the first. A part that
// would pass the largest int names nothing. A part of one text (a row's label, most often) only
// borrows it; the second text copies both into the scratch.
void AppendText(Collector& c, base::Str text) {
  size_t part = c.single.s ? size_t(c.single.len) : c.joined.size() - c.joinStart;
  if (part + size_t(text.len) + 1 > size_t(INT_MAX)) {
    c.joinedTooLong = true;
    c.single = base::Str();
    return;
  }
  if (part == 0) {
    c.single = text;
    return;
  }
  if (c.single.s) {
    c.joined.append(c.single.s, size_t(c.single.len));
    c.single = base::Str();
  }
  c.joined.push_back(' ');
  c.joined.append(text.s, size_t(text.len));
}

// A text element's text joins the innermost named node's part (the test is inline: most elements
// pass it by).
inline void JoinText(Collector& c, const El* el) {
  if (c.joining && el->kind == ElText && el->text.len > 0 && !c.joinedTooLong) AppendText(c, el->text);
}

// What a node saves of the walk's state of the node around it while its own subtree is walked.
struct Outer {
  size_t joinStart;
  base::Str single;
  bool joining, joinedTooLong, seekingFocus;
  int focusBelow;
};

Outer Enter(Collector& c, const El* el) {
  Outer o{c.joinStart, c.single, c.joining, c.joinedTooLong, c.seekingFocus, c.focusBelow};
  c.joinStart = c.joined.size();
  c.single = base::Str();
  c.joining = !el->Aria().ariaLabel.s && NameFromTexts(el->role, el);
  c.joinedTooLong = false;
  c.seekingFocus = TakesFocusFromSubtree(el->role);
  c.focusBelow = 0;
  JoinText(c, el);  // a text element with a role starts with its own text
  return o;
}

void Leave(Collector& c, const Outer& o) {
  c.joined.resize(c.joinStart);
  c.joinStart = o.joinStart, c.single = o.single, c.joining = o.joining, c.joinedTooLong = o.joinedTooLong;
  c.seekingFocus = o.seekingFocus, c.focusBelow = o.focusBelow;
}

// The digest of what the platform reads of a node's input: its editability and exposure, and
// for a node showing its text, its version and selection.
u64 InputStateOf(const AccessibilityNode& n) {
  const InputState* in = n.input;
  if (!in) return 0;
  u64 h = DigestWord(base::kFnv64Offset, u64(in->disabled) | u64(in->readOnly) << 1 | u64(in->masked) << 2 |
                                             u64(InputAccessibilityValueExposed(in)) << 3 | u64(in->mode) << 8);
  if (!WindowAccessibilityHasText(n)) return h;
  h = DigestWord(h, in->version);
  return DigestWord(h, u64(u32(in->selection.start)) | u64(u32(in->selection.end)) << 32 | u64(in->selectionReversed));
}

u64 Bits(float a, float b) {
  u32 x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return u64(x) | u64(y) << 32;
}

u64 Word(int a, int b) { return u64(u32(a)) | u64(u32(b)) << 32; }

u64 Ptr(const void* p) { return u64(reinterpret_cast<uintptr_t>(p)); }

// Everything a node made on the stack was made from, and what it will show: equal hashes mean an
// equal node (but for its element pointer). The provider's runs are the caller's to add.
u64 SourceOf(const Collector& c, const El* el, const AccessibilityNode& n) {
  // Which of the rarer groups follow (the element flags hold only bit 0): most nodes hash three
  // pairs and their name.
  bool handles = n.input || n.slider || n.providerStart != -1 || n.providerEnd != -1;
  u64 present = u64(handles) | u64(el->aria != nullptr) << 1 | u64(n.name.s != nullptr) << 2 |
                u64(n.value.s != nullptr) << 3 | u64(n.textWindow.s != nullptr) << 4 | u64(n.document != nullptr) << 5;
  // The three pairs every node has are folded side by side, each with a secret of its place, so
  // that none waits for another's multiply; the rest follow one after the other.
  u64 states = u64(n.role) | u64(n.toggled) << 8 | u64(n.orientation) << 16 | u64(n.live) << 24 | u64(n.attrs) << 32 |
               u64(u8(n.elementFlags | present << 1)) << 48 | u64(n.actions) << 56;
  SourceHash h{MulFold(n.identity ^ c.laneSeeds[0], Word(n.parent, int(n.pathId)) ^ SourceHash::kB) ^
               MulFold(states ^ c.laneSeeds[1], Word(n.focusId, n.elementId) ^ SourceHash::kB) ^
               MulFold(Bits(n.x, n.y) ^ c.laneSeeds[2], Bits(n.w, n.h) ^ SourceHash::kB)};
  if (handles) {
    h.Pair(Ptr(n.input), Ptr(n.slider));
    h.Pair(Word(n.providerStart, n.providerEnd), n.inputState);
  }
  if (el->aria) {
    h.Pair(Bits(n.numericValue, n.minimum), Bits(n.maximum, n.step));
    h.Pair(Word(n.positionInSet, n.sizeOfSet), Word(n.rowCount, n.columnCount));
    h.Pair(Word(n.rowIndex, n.columnIndex), u64(u32(n.level)));
    h.Text(n.identifier.s, n.identifier.len);
    h.Text(n.description.s, n.description.len);
  }
  if (n.placeholder.s) h.Text(n.placeholder.s, n.placeholder.len);  // also an input's own
  if (n.name.s) h.Text(n.name.s, n.name.len);
  if (n.value.s) h.Text(n.value.s, n.value.len);
  if (n.textWindow.s) {
    h.Text(n.textWindow.s, n.textWindow.len);
    h.Pair(u64(u32(n.textWindowStart)), 0);
  }
  if (const AccessibilityDocumentSource* d = n.document) {
    h.Pair(Ptr(reinterpret_cast<const void*>(d->text)), Ptr(reinterpret_cast<const void*>(d->selection)));
    h.Pair(Ptr(d->user), Ptr(reinterpret_cast<const void*>(d->partCount)));
    h.Pair(Ptr(reinterpret_cast<const void*>(d->partName)), Ptr(reinterpret_cast<const void*>(d->partText)));
    h.Pair(Ptr(reinterpret_cast<const void*>(d->partBounds)), Ptr(reinterpret_cast<const void*>(d->partRange)));
    h.Pair(d->textStamp, d->selectionStamp);
  }
  return h.h | 1;  // never 0, the source of no node
}

bool SameText(base::Str a, base::Str b) {
  if (!a.s || !b.s) return !a.s && !b.s;
  return a.len == b.len && (a.len == 0 || std::memcmp(a.s, b.s, size_t(a.len)) == 0);
}

// Whether the platform sees the same node in was (the last frame's) and n (the new one), ids
// aside: the fields the bridge reads, the input's state and the document's stamps.
bool SameForPlatform(const AccessibilityNode& was, const AccessibilityNode& n) {
  if (was.parent != n.parent || was.role != n.role || was.toggled != n.toggled || was.orientation != n.orientation ||
      was.live != n.live || was.attrs != n.attrs || was.elementFlags != n.elementFlags || was.actions != n.actions ||
      was.focusId != n.focusId || was.providerStart != n.providerStart || was.providerEnd != n.providerEnd ||
      was.inputState != n.inputState || was.textWindowStart != n.textWindowStart) {
    return false;
  }
  if (std::memcmp(&was.x, &n.x, 16) != 0 || std::memcmp(&was.numericValue, &n.numericValue, 16) != 0 ||
      std::memcmp(&was.positionInSet, &n.positionInSet, 7 * 4) != 0) {
    return false;
  }
  if (!SameText(was.identifier, n.identifier) || !SameText(was.name, n.name) ||
      !SameText(was.description, n.description) || !SameText(was.value, n.value) ||
      !SameText(was.placeholder, n.placeholder) || !SameText(was.textWindow, n.textWindow)) {
    return false;
  }
  if (!was.document || !n.document) return !was.document && !n.document;
  return was.document->textStamp == n.document->textStamp && was.document->selectionStamp == n.document->selectionStamp;
}

// A borrowed text's copy: the copy the last node in the slot had when the text is the same (a
// node that moved or changed one field keeps its other texts), else a new one.
base::Str Own(Collector& c, base::Str s, const AccessibilityNode* was, base::Str before) {
  if (was && SameText(before, s)) return before;
  return Copy(c, s);
}

// Copies the borrowed texts and the document source of a node made on the stack, reusing the
// copies of the node it replaces (was, null when there is none or it was a text run, whose texts
// are slices of its owner's value, not copies of their own) where they are equal.
void Own(Collector& c, AccessibilityNode* n, const AccessibilityNode* was) {
  n->identifier = Own(c, n->identifier, was, was ? was->identifier : base::Str());
  n->name = Own(c, n->name, was, was ? was->name : base::Str());
  n->description = Own(c, n->description, was, was ? was->description : base::Str());
  n->value = Own(c, n->value, was, was ? was->value : base::Str());
  n->placeholder = Own(c, n->placeholder, was, was ? was->placeholder : base::Str());
  n->textWindow = Own(c, n->textWindow, was, was ? was->textWindow : base::Str());
  if (n->document && c.arena) {
    if (was && was->document && std::memcmp(was->document, n->document, sizeof(AccessibilityDocumentSource)) == 0) {
      n->document = was->document;
      return;
    }
    auto* d = static_cast<AccessibilityDocumentSource*>(
        c.arena->Push(sizeof(AccessibilityDocumentSource), alignof(AccessibilityDocumentSource), false));
    if (d) {
      *d = *n->document;
      c.copied += sizeof(AccessibilityDocumentSource);
    }
    n->document = d;
  }
}

// `below` is what the element's descendants hold (the element itself not counted).
void FillHandles(const Collector& c, const El* el, Bound below, AccessibilityNode* n) {
  const El* withInput = el->input ? el : el->role != RoleDocument ? below.input : nullptr;
  n->input = withInput ? withInput->input : nullptr;
  n->slider = el->SliderGet();
  if (!n->slider && el->role == RoleSlider && below.slider) n->slider = below.slider->SliderGet();
  n->focusId = el->style.focusId;
  if (n->input && n->input->focusId != 0) n->focusId = n->input->focusId;
  if (n->focusId != 0) return;
  if (el->role == RoleSpinButton && withInput) n->focusId = withInput->style.focusId;
  if (n->focusId == 0 && c.seekingFocus) n->focusId = c.focusBelow;
}

u64 StructuralHash(const El* el, u64 parentHash, int sibling, bool* pathId) {
  *pathId = el->id.len > 0 && el->pathHash != 0;
  if (*pathId) return base::Fnv1a64(base::kFnv64Offset, &el->pathHash, 4);
  return base::Fnv1a64(parentHash, &sibling, 4);
}

// The valid runs of a provider: those inside its text.
bool RunInside(const AccessibilityTextProvider* p, const AccessibilityTextRun& r, long* from) {
  *from = p->text.s && r.s ? long(r.s - p->text.s) : -1;
  return *from >= 0 && r.len >= 0 && *from + r.len <= p->text.len;
}

int RunCount(const AccessibilityTextProvider* p) {
  if (!p || !p->runs || !p->text.s) return 0;
  int n = 0;
  long from;
  for (int i = 0; i < p->runCount; i++) n += RunInside(p, p->runs[i], &from);
  return n;
}

// Folds the runs into the owner's source hash: their count and slices.
u64 RunsSource(const Collector& c, const AccessibilityTextProvider* p, u64 source) {
  if (!p || !p->runs) return source;
  SourceHash h{source};
  h.Pair(u64(u32(p->runCount)), 3);
  long from;
  for (int i = 0; i < p->runCount; i++) {
    if (RunInside(p, p->runs[i], &from)) h.Pair(u64(from), u64(u32(i)) << 32 | u32(p->runs[i].len));
  }
  return h.h | 1;
}

// Gives a node made on the stack the id the last node at its index had when their identities
// match (a moved identity is the stable-id step's to settle), else a provisional one.
void SettleId(Collector& c, int index, AccessibilityNode* n) {
  if (index >= c.kept) {
    n->id = u32(index + 1);
    c.moved = true;
    c.changed = true;
    return;
  }
  const AccessibilityNode& was = (*c.out)[index];
  n->id = was.id;
  if (was.identity != n->identity) c.moved = true;
  if (!c.changed && !SameForPlatform(was, *n)) c.changed = true;
}

// The last frame's element at a kept index (null for a text run or a zeroed slot), when the
// nodes are a tree's.
const El* KeptElement(const Collector& c, int index) {
  return c.sources && index < c.kept ? (*c.sources)[index].el : nullptr;
}

void SetSource(Collector& c, int index, u64 hash, const El* el) {
  if (c.sources) (*c.sources)[index] = AccessibilityNodeSource{hash, el};
}

// Writes a node made on the stack into its slot, with its texts copied.
void Place(Collector& c, int index, AccessibilityNode& n, u64 source, const El* el) {
  SettleId(c, index, &n);
  Own(c, &n, KeptElement(c, index) ? &(*c.out)[index] : nullptr);
  (*c.out)[index] = n;
  SetSource(c, index, source, el);
}

// Step 5: a text-run child per run of the element's text provider, named by its slice of the
// node's copied text, in the slots after the node. Runs outside the provider's text are skipped.
void PlaceRuns(Collector& c, const AccessibilityTextProvider* p, int parentIndex) {
  if (!p || !p->runs) return;
  int slot = parentIndex + 1;
  long from;
  for (int i = 0; i < p->runCount; i++) {
    if (!RunInside(p, p->runs[i], &from)) continue;
    const AccessibilityNode& owner = (*c.out)[parentIndex];
    AccessibilityNode run;
    run.role = RoleTextRun;
    run.identity = base::Fnv1a64(owner.identity ^ 3, &i, 4);
    run.parent = parentIndex;
    if (owner.value.s && from + p->runs[i].len <= owner.value.len) {
      run.name = run.value = base::Str(owner.value.s + from, p->runs[i].len);
    }
    SettleId(c, slot, &run);
    SetSource(c, slot, 0, nullptr);
    (*c.out)[slot++] = run;
  }
}

// Makes room for n elements in v, keeping the first `kept` ones past its length.
template <class T>
bool ReserveKeeping(base::Vec<T>& v, int kept, int n) {
  if (n <= v.cap) return true;
  int len = v.len;
  if (kept > len) v.len = kept;
  bool grown = v.Reserve(n);
  v.len = len;
  return grown;
}

// Claims n slots at the end of the list (and of the sources beside it). Their content is the
// last frame's nodes there (or zeros): a growth keeps every node not yet compared.
int Claim(Collector& c, int n) {
  base::Vec<AccessibilityNode>& v = *c.out;
  if (n < 0 || v.len > INT_MAX - 1 - n) return -1;
  if (!ReserveKeeping(v, c.kept, v.len + n)) return -1;
  if (c.sources && !ReserveKeeping(*c.sources, c.kept, v.len + n)) return -1;
  v.len += n;
  if (c.sources) c.sources->len = v.len;
  return v.len - n;
}

// Asks for the lines of an element the walk reads while it works on others: the two lines every
// walk reads, and the third with the bounds, click handlers and focus handle of one with a role.
void Prefetch(const El* el) {
  if (!el) return;
  const char* p = reinterpret_cast<const char*>(el);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(&el->style.focusId);
}

Bound Walk(Collector& c, const El* el, int parent, u64 parentHash, int sibling, int depth);

// An element without a role adds its text to the innermost named node and may be the first
// focus handle below it.
void VisitUnprojected(Collector& c, const El* el) {
  JoinText(c, el);
  if (c.seekingFocus && c.focusBelow == 0) c.focusBelow = el->style.focusId;
}

// Walks the children and answers the first bound elements of their subtrees.
[[gnu::always_inline]] inline Bound WalkChildren(Collector& c, const El* el, int parent, u64 hash, int depth) {
  Bound first;
  int sibling = 0;
  for (const El* ch = el->firstChild; ch; ch = ch->next) {
    if (const El* next = ch->next) {  // asked for one child ago: the one after, and its first child
      Prefetch(next->next);
      Prefetch(next->firstChild);
    }
    bool named = ch->id.len > 0;
    Bound b;
    if (!HasRole(ch) && !ch->firstChild && depth < kMaxDepth) {  // a leaf such as a row's text: no call
      VisitUnprojected(c, ch);
      b = WithOwn(ch, Bound{});
    } else {
      b = Walk(c, ch, parent, hash, named ? 0 : sibling, depth + 1);
    }
    if (!first.input) first.input = b.input;
    if (!first.slider) first.slider = b.slider;
    if (!named) sibling++;
  }
  return first;
}

// A node takes its slot in pre-order (with its text runs after it) and is made once its
// children were walked: its input, slider and focus handles and what follows from them come
// from below.
Bound Walk(Collector& c, const El* el, int parent, u64 parentHash, int sibling, int depth) {
  if (depth > kMaxDepth) return Bound{};
  bool pathId = false;
  if (!HasRole(el)) {
    VisitUnprojected(c, el);
    if (!el->firstChild) return WithOwn(el, Bound{});  // a leaf's structural hash serves nothing
    return WithOwn(el, WalkChildren(c, el, parent, StructuralHash(el, parentHash, sibling, &pathId), depth));
  }
  u64 hash = StructuralHash(el, parentHash, sibling, &pathId);
  const AccessibilityTextProvider* provider = ProviderOf(el);
  int index = Claim(c, 1 + RunCount(provider));
  if (index < 0) return Bound{};
  if (c.live && el->ariaLive) c.live->Append(index);
  if (c.documents && el->ext && el->ext->accessibilityDocument) c.documents->Append(index);
  Outer outer = Enter(c, el);
  Bound below = WalkChildren(c, el, index, hash, depth);
  AccessibilityNode& n = c.node;
  BlankUnsetFields(&n);
  CopyStates(el, &n);
  n.parent = parent;
  if (provider) FillProviderValue(provider, &n);
  FillHandles(c, el, below, &n);
  FillTexts(c, el, &n);
  n.identity = IdentityOf(el, n, hash, pathId);
  n.actions = ActionsOf(el, n);
  n.inputState = InputStateOf(n);
  u64 source = RunsSource(c, provider, SourceOf(c, el, n));
  AccessibilityNodeSource* kept = c.sources && index < c.kept ? &(*c.sources)[index] : nullptr;
  if (kept && kept->hash == source) {
    kept->el = el;  // the same node: only its element is this frame's
  } else {
    Place(c, index, n, source, el);
    PlaceRuns(c, provider, index);
  }
  Leave(c, outer);
  return WithOwn(el, below);
}

}  // namespace

void AccessibilityCollect(El* root, base::Vec<AccessibilityNode>* out, base::Arena* arena) {
  if (!out) return;
  if (out->len > 0) out->Clear();  // an empty vector is zeroed already (the frame start cleared it)
  if (!root) return;
  Collector c{out, arena, {}};
  Walk(c, root, -1, base::kFnv64Offset, 0, 0);
}

bool AccessibilityCollectTree(AccessibilityTree* t, El* root, bool* moved) {
  Collector c{&t->nodes, t->texts, {}};
  c.sources = &t->sources;
  c.kept = t->kept;
  c.seed = t->seed;
  for (int i = 0; i < 3; i++) c.laneSeeds[i] = MulFold(t->seed + u64(i), SourceHash::kA) | 1;
  c.live = &t->liveNodes;
  c.documents = &t->documentNodes;
  if (t->nodes.len > c.kept) c.kept = t->nodes.len;  // a projection without a frame start
  t->nodes.len = 0;
  t->sources.len = 0;
  t->liveNodes.Clear();
  t->documentNodes.Clear();
  if (root) Walk(c, root, -1, base::kFnv64Offset, 0, 0);
  base::Vec<AccessibilityNode>& v = t->nodes;
  if (v.len < c.kept) {  // the vectors' spare slots are zero again
    std::memset(static_cast<void*>(v.els + v.len), 0, size_t(c.kept - v.len) * sizeof(AccessibilityNode));
    std::memset(static_cast<void*>(t->sources.els + v.len), 0,
                size_t(c.kept - v.len) * sizeof(AccessibilityNodeSource));
  }
  if (v.len != c.kept) c.moved = c.changed = true;
  t->kept = 0;
  t->textsAdded += c.copied;
  *moved = c.moved;
  return c.changed;
}

}  // namespace vorn
