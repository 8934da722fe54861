// libFuzzer target: any bytes read as a tree of layout nodes (block, flow-root, flex and grid
// containers, floats, relative, absolute and fixed boxes, hidden boxes; sizes, percentages,
// calc() values, sizing keywords, aspect ratios, minimums and maximums; leaves that measure a
// rigid block or wrap like words) laid out in an available space the bytes also pick. What must
// always hold: every box, rounded or not, is finite; a second computation of the same tree and a
// tree built afresh from the same description give the same boxes; and after a change (a new
// style, new leaf content, a dirty mark, another available space) the tree that kept its
// caches gives the boxes of a tree built afresh with the change.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/box_layout) through fuzz/replay.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "vorn/layout/layout.h"

namespace {

using namespace taffy;

// Hands out the input byte by byte and returns zeros once it is used up, so a read below never
// fails: a short input gives a complete case whose remaining choices are all the zero one. It is
// passed by pointer because all the read functions share the position.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  bool Bit() { return Byte() & 1; }
  template <typename T>
  T Pick(const T* table, int n) {
    // n must be the number of entries in table, and not zero; the remainder keeps the index in
    // range for any byte.
    return table[Byte() % n];
  }
};

// --- Values ---
// Pixels: mostly small, sometimes fractional or large (but never so large that a sum of a tree's
// worth of them leaves the float range); negative only where a style may be (margins, insets,
// calc() terms).
float Pixels(Reader* in, bool negative = false) {
  uint8_t k = in->Byte();
  float v;
  // Bytes 120 to 159 wrap round to 0 to 39, so small sizes come up twice as often: byte 130 gives
  // 10.
  if (k < 160) {
    v = float(k % 120);
  } else if (k < 240) {
    static const float kOdd[] = {0.5f, 1.25f, 33.3333f, -1, -20, 0.001f, 1e4f, 1e6f, 999.75f, 2.5f, 7.125f, -0.5f};
    v = kOdd[k % 12];
  } else {
    v = float(int8_t(in->Byte())) / 3.0f;
  }
  // Without negative the sign is dropped, not the value: -20 becomes 20.
  return negative ? v : fabsf(v);
}
// Shares of a basis; negative only where a style may be.
float Fraction(Reader* in, bool negative = false) {
  static const float kFractions[] = {0, 0.1f, 0.25f, 1.0f / 3, 0.5f, 0.75f, 1, 1.5f, -0.25f, 2, 0.01f, 0.9f};
  float f = in->Pick(kFractions, 12);
  return negative ? f : fabsf(f);
}

// calc() values: a handle names one of eight (pixels, fraction of the basis) pairs.
struct CalcTable {
  // Pair i is px[i] and fraction[i]. Trees keep the address of this table as their calc() context,
  // so it must stay in place for as long as they are laid out.
  float px[8] = {}, fraction[8] = {};
};
// Takes the pair number back out of bits 3 to 5 of the handle: 0x1018 >> 3 is 0x203, and its low
// three bits are 3. With px 10, fraction -0.25 and a basis of 200, the result is 10 - 50 = -40.
float ResolveCalc(uint64_t handle, void* context, float basis) {
  const CalcTable* t = static_cast<const CalcTable*>(context);
  int i = int((handle >> 3) & 7);
  return t->px[i] + t->fraction[i] * basis;
}
CompactLength CalcValue(Reader* in, bool sizing) {
  // The number goes above the three low bits, which stay clear; 0x1000 keeps the handle from being
  // zero for pair 0 and lies outside the bits that ResolveCalc reads.
  uint64_t handle = (uint64_t(in->Byte() % 8) << 3) | 0x1000;  // aligned and non-zero
  return sizing ? CompactLength::SizingCalc(handle) : CompactLength::Calc(handle);
}

// What the style of each slot may hold.
enum class Slot { LengthPercentage, LengthPercentageAuto, Dimension, TrackMin, TrackMax };

// The low four bits of one byte choose the kind: 0 to 5 a length, 6 to 8 a percentage, 9 a calc()
// value, whatever the slot. From 10 on the slot decides, so that it only gets a kind it may hold.
// The negative flag does not reach calc() values, whose terms may be below zero in any slot.
CompactLength Value(Reader* in, Slot slot) {
  bool negative = slot == Slot::LengthPercentageAuto;
  uint8_t k = in->Byte();
  switch (k % 16) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      return CompactLength::Length(Pixels(in, negative));
    case 6:
    case 7:
    case 8:
      return CompactLength::Percent(Fraction(in, negative));
    case 9:
      return CalcValue(in, false);
    default:
      break;
  }
  // This slot gets no keywords, so 10 to 15 become lengths too: 12 of the 16 choices for padding,
  // border and gap.
  if (slot == Slot::LengthPercentage) return CompactLength::Length(Pixels(in));
  // Margins and insets know no keyword but auto and take it for all of 10 to 15; the other slots
  // take it here only for 10.
  if (slot == Slot::LengthPercentageAuto || k % 16 == 10) return CompactLength::Auto();
  switch (k % 16) {
    case 11:
      return CompactLength::MinContent();
    case 12:
      return CompactLength::MaxContent();
    case 13:
      if (slot == Slot::TrackMin) return CompactLength::Auto();
      // Flexible shares go to the maximum of a track only, never to its minimum; they range from 0
      // to 4.
      if (slot == Slot::TrackMax) return CompactLength::Fr(Fraction(in) * 2);
      return CompactLength::FitContentLength(Pixels(in));
    case 14:
      if (slot == Slot::TrackMin) return CompactLength::MinContent();
      // Bit 4 is not part of the choice above, so it can split this case: 30 gives a percentage
      // limit, while 14 gives a length limit for a track maximum and the plain keyword for a
      // dimension.
      if (k & 16) return CompactLength::FitContentPercent(Fraction(in));
      return slot == Slot::TrackMax ? CompactLength::FitContentLength(Pixels(in)) : CompactLength::FitContent();
    default:
      if (slot == Slot::TrackMin) return CompactLength::MaxContent();
      if (slot == Slot::TrackMax) return CompactLength::Fr(Fraction(in) * 2);
      return k & 16 ? CompactLength::Stretch() : CalcValue(in, true);
  }
}

// --- Grid records (styles only point at them: they live as long as the case) ---
struct GridStore {
  // Deques of vectors: adding a record at the back leaves the earlier ones where they are, so
  // slices already stored in styles stay valid. A vector must not grow once a slice of it has been
  // taken.
  std::deque<std::vector<TrackSizingFunction>> tracks;
  std::deque<std::vector<GridTemplateComponent>> templates;
  std::deque<std::vector<base::Str>> names;
  std::deque<std::vector<LineNameSet>> nameSets;
  std::deque<std::vector<GridTemplateArea>> areas;
};

// Lines, areas and placements all draw from these few names, so they often match one another, and
// duplicates occur.
const char* const kNames[] = {"a", "b", "c", "main", "side"};

base::Str Name(Reader* in) { return base::Str(kNames[in->Byte() % 5]); }

// Braces evaluate their parts from left to right, so the minimum always reads its bytes before the
// maximum and an input means the same case with every compiler.
TrackSizingFunction Track(Reader* in) { return {Value(in, Slot::TrackMin), Value(in, Slot::TrackMax)}; }

// Half the time no names at all; otherwise one set for each of the given lines, which callers pass
// as one more than the tracks or components between them. A set holds up to two names and may be
// empty or hold the same name twice.
Slice<LineNameSet> LineNames(Reader* in, GridStore* g, int lines) {
  if (!in->Bit()) return {};
  g->nameSets.emplace_back();
  for (int i = 0; i < lines; i++) {
    g->names.emplace_back();
    int n = in->Byte() % 3;
    for (int j = 0; j < n; j++) g->names.back().push_back(Name(in));
    // The slice is taken only now that the inner loop has added the last name; a later push_back
    // could move the names.
    g->nameSets.back().push_back({g->names.back().data(), int32_t(g->names.back().size())});
  }
  return {g->nameSets.back().data(), int32_t(g->nameSets.back().size())};
}

// Gives at least one and at most `most` tracks, so a repetition never repeats nothing.
Slice<TrackSizingFunction> Tracks(Reader* in, GridStore* g, int most) {
  g->tracks.emplace_back();
  int n = 1 + in->Byte() % most;
  for (int i = 0; i < n; i++) g->tracks.back().push_back(Track(in));
  return {g->tracks.back().data(), int32_t(g->tracks.back().size())};
}

// Reads up to five components, possibly none. Outer line names count a repetition as one
// component; the lines inside it get their own names.
Slice<GridTemplateComponent> Template(Reader* in, GridStore* g, Slice<LineNameSet>* lineNames) {
  g->templates.emplace_back();
  int n = in->Byte() % 6;
  for (int i = 0; i < n; i++) {
    GridTemplateComponent c;
    if (in->Byte() % 4 == 0) {
      c.kind = 1;
      c.repetitionKind = in->Byte() % 3;
      // The count is read and set for each repetition kind, so the bytes that follow keep their
      // meaning whichever kind was drawn.
      c.repetitionCount = uint16_t(1 + in->Byte() % 4);
      c.tracks = Tracks(in, g, 3);
      c.lineNames = LineNames(in, g, c.tracks.count + 1);
    } else {
      c.track = Track(in);
    }
    g->templates.back().push_back(c);
  }
  *lineNames = LineNames(in, g, n + 1);
  return {g->templates.back().data(), int32_t(n)};
}

// Rectangles of named cells in a small area grid (they may overlap: the grid must cope).
void Areas(Reader* in, GridStore* g, Style* s) {
  g->areas.emplace_back();
  uint16_t rows = uint16_t(1 + in->Byte() % 3), columns = uint16_t(1 + in->Byte() % 3);
  int n = 1 + in->Byte() % 3;
  for (int i = 0; i < n; i++) {
    GridTemplateArea a;
    a.name = Name(in);
    a.rowStart = uint16_t(1 + in->Byte() % rows);
    a.rowEnd = uint16_t(a.rowStart + 1 + in->Byte() % 2);
    a.columnStart = uint16_t(1 + in->Byte() % columns);
    a.columnEnd = uint16_t(a.columnStart + 1 + in->Byte() % 2);
    // An end line may be at most one past the last cell. With 2 rows, a start of 2 and an end of
    // 4, the end becomes 3; as a start is never beyond the last row or column, each area keeps at
    // least one cell.
    if (a.rowEnd > rows + 1) a.rowEnd = uint16_t(rows + 1);
    if (a.columnEnd > columns + 1) a.columnEnd = uint16_t(columns + 1);
    g->areas.back().push_back(a);
  }
  s->gridTemplateAreas = {g->areas.back().data(), int32_t(n)};
  s->gridAreaCounts[0] = rows;
  s->gridAreaCounts[1] = columns;
}

GridPlacement Placement(Reader* in) {
  GridPlacement p;
  p.kind = in->Byte() % 5;
  // Kinds 1 and 3 carry a line from -6 to 6, zero included; 2 and 4 carry a span; 3 and 4 carry a
  // name as well; 0 carries nothing.
  if (p.kind == 1 || p.kind == 3) p.line = int16_t(int(in->Byte() % 13) - 6);
  if (p.kind == 2 || p.kind == 4) p.span = uint16_t(1 + in->Byte() % 4);
  if (p.kind >= 3) p.name = Name(in);
  return p;
}

// --- Styles ---
template <typename Rect>
void Edges(Reader* in, Slot slot, Rect* r) {
  r->left = Value(in, slot);
  r->right = Value(in, slot);
  r->top = Value(in, slot);
  r->bottom = Value(in, slot);
}

AlignItems Items(Reader* in) { return {uint8_t(in->Byte() % 10), uint8_t(in->Byte() % 3)}; }
AlignContent Content(Reader* in) { return {uint8_t(in->Byte() % 10), uint8_t(in->Byte() % 3)}; }

// Needs display to be set already, since it decides which bytes are read here. A clear bit in m
// leaves that group at the style's defaults.
void ContainerStyle(Reader* in, GridStore* g, Style* s) {
  uint8_t m = in->Byte();
  if (m & 1) s->alignItems = Items(in);
  if (m & 2) s->justifyItems = Items(in);
  if (m & 4) s->alignContent = Content(in);
  if (m & 8) s->justifyContent = Content(in);
  if (m & 16) {
    s->gap.width = Value(in, Slot::LengthPercentage);
    s->gap.height = Value(in, Slot::LengthPercentage);
  }
  if (s->display == Display::Flex) {
    s->flexDirection = FlexDirection(in->Byte() % 4);
    s->flexWrap = FlexWrap(in->Byte() % 5);
    s->lineCount = uint16_t(1 + in->Byte() % 4);
  }
  if (s->display == Display::Grid) {
    s->gridTemplateColumns = Template(in, g, &s->gridTemplateColumnNames);
    s->gridTemplateRows = Template(in, g, &s->gridTemplateRowNames);
    if (in->Bit()) s->gridAutoColumns = Tracks(in, g, 3);
    if (in->Bit()) s->gridAutoRows = Tracks(in, g, 3);
    s->gridAutoFlow = GridAutoFlow(in->Byte() % 4);
    if (m & 32) Areas(in, g, s);
  }
  if (s->display == Display::Block || s->display == Display::FlowRoot) s->textAlign = in->Byte() % 4;
}

// Read for every node, whatever its parent's display and even for the root, so the layout also
// meets flex, grid and float settings where they do not apply.
void ItemStyle(Reader* in, Style* s) {
  uint8_t m = in->Byte();
  if (m & 1) {
    s->alignSelf = {Items(in), true};
    s->justifySelf = {Items(in), in->Bit()};
  }
  if (m & 2) {
    s->flexGrow = Fraction(in) * 3;
    s->flexShrink = Fraction(in) * 3;
    s->flexBasis = Value(in, Slot::Dimension);
  }
  if (m & 4) {
    s->gridRow = {Placement(in), Placement(in)};
    s->gridColumn = {Placement(in), Placement(in)};
  }
  if (m & 8) {
    s->floatDirection = FloatDirection(in->Byte() % 3);
    s->clear = Clear(in->Byte() % 4);
  }
  if (m & 16) {
    static const Position kPositions[] = {Position::Static, Position::Relative, Position::Absolute, Position::Fixed};
    s->position = in->Pick(kPositions, 4);
    Edges(in, Slot::LengthPercentageAuto, &s->inset);
  }
  if (m & 32) {
    s->itemIsTable = in->Bit();
    s->itemIsReplaced = in->Bit();
    s->itemShrinkWraps = in->Bit();
  }
}

Style ReadStyle(Reader* in, GridStore* g, bool container) {
  Style s;
  // Block, Flex and Grid are listed twice, so each comes up in two of eight picks, FlowRoot and
  // None in one.
  static const Display kDisplays[] = {Display::Block, Display::FlowRoot, Display::Flex, Display::Grid,
                                      Display::Block, Display::Flex,     Display::Grid, Display::None};
  s.display = in->Pick(kDisplays, 8);
  uint8_t m = in->Byte();
  if (m & 1) {
    s.size.width = Value(in, Slot::Dimension);
    s.size.height = Value(in, Slot::Dimension);
  }
  if (m & 2) {
    s.minSize.width = Value(in, Slot::Dimension);
    s.minSize.height = Value(in, Slot::Dimension);
  }
  if (m & 4) {
    s.maxSize.width = Value(in, Slot::Dimension);
    s.maxSize.height = Value(in, Slot::Dimension);
  }
  if (m & 8) {
    // Zero, negative and tiny ratios are in the list on purpose of the finite check: a division by
    // one of them must not reach a box.
    static const float kRatios[] = {1, 2, 0.5f, 16.0f / 9, 0, -1, 0.001f, 3};
    s.aspectRatio = in->Pick(kRatios, 8);
  }
  if (m & 16) Edges(in, Slot::LengthPercentageAuto, &s.margin);
  if (m & 32) Edges(in, Slot::LengthPercentage, &s.padding);
  if (m & 64) Edges(in, Slot::LengthPercentage, &s.border);
  if (m & 128) {
    uint8_t k = in->Byte();
    s.boxSizing = BoxSizing(k & 1);
    s.direction = Direction((k >> 1) & 1);
    s.overflow = {Overflow((k >> 2) & 3), Overflow((k >> 4) & 3)};
    s.scrollbarWidth = (k & 64) ? float(in->Byte() % 20) : 0;
    s.contain = Contain(in->Byte() & 3);
  }
  // Nodes without children skip this and use no bytes for it, so the caller must pass the same
  // answer the tree would give.
  if (container) ContainerStyle(in, g, &s);
  ItemStyle(in, &s);
  return s;
}

// --- The tree's description: what a fresh tree is built from ---
struct LeafContent {
  base::SizeF size;
  int tokens = 0;  // > 0: that many 10 x 10 tokens that wrap like words
};

struct NodeDesc {
  Style style;
  int parent = -1;  // earlier in the list
  bool measured = false;
  LeafContent content;
};

constexpr float kToken = 10;

// A known width or height is returned as it is; only the other axis is worked out. Rigid content
// ignores the available space. Words fill the known width, or else a definite available one; with
// neither they stay on one line, and under min-content each token gets its own line.
base::SizeF MeasureContent(base::SizeF known, SizeAvail avail, void* context) {
  const LeafContent* c = static_cast<const LeafContent*>(context);
  if (c->tokens == 0) return {IsSet(known.w) ? known.w : c->size.w, IsSet(known.h) ? known.h : c->size.h};
  float perLine = float(c->tokens);
  float width = IsSet(known.w) ? known.w : avail.width.IsDefinite() ? avail.width.value : Unset();
  if (avail.width.kind == AvailableKind::MinContent && IsUnset(known.w)) perLine = 1;
  else if (IsSet(width)) perLine = fmaxf(1, fminf(perLine, floorf(width / kToken)));
  // Seven tokens in an available width of 35 go floor(3.5) = 3 to a line, so 3 lines and a box of
  // 30 x 30. The lower bound of 1 on perLine keeps a width under 10 from dividing by zero here.
  float lines = ceilf(float(c->tokens) / perLine);
  return {IsSet(known.w) ? known.w : perLine * kToken, IsSet(known.h) ? known.h : lines * kToken};
}

// The data pointer is the tree itself, passed by Built::Lay, and supplies the calc() resolver. A
// leaf made without content has a null context and so gets no measure function.
LayoutOutput MeasureLeaf(const LayoutInput& in, NodeId, void* context, const Style& style, void* data) {
  TaffyTree* tree = static_cast<TaffyTree*>(data);
  return ComputeLeafLayout(in, style, tree->calc, context ? MeasureContent : nullptr, context);
}

LeafContent ReadContent(Reader* in) {
  LeafContent c;
  if (in->Bit()) c.tokens = 1 + in->Byte() % 24;
  else c.size = {Pixels(in), Pixels(in)};
  return c;
}

struct Case {
  std::vector<NodeDesc> nodes;
  CalcTable calc;
  SizeAvail avail;
  bool rounding = true;
};

AvailableSpace Space(Reader* in) {
  uint8_t k = in->Byte() % 8;
  if (k == 0) return AvailableSpace::MinContent();
  if (k == 1) return AvailableSpace::MaxContent();
  // One in eight spaces is exactly zero, the case where divisions and wrapping are most strained;
  // the factor 4 makes the others wide enough to hold several boxes.
  return AvailableSpace::Definite(k == 2 ? 0 : Pixels(in) * 4);
}

// --- Building and comparing ---
struct Built {
  TaffyTree tree;
  std::vector<NodeId> ids;
  std::deque<LeafContent> contents;  // stable addresses: the leaves' measure contexts

  Built() { tree.Init(0); }
  ~Built() { tree.Free(); }
  // The tree's leaves point into contents, so a copy would still measure the leaves of the
  // original.
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;

  // Adds the nodes in list order, which puts each parent before its children, so ids[d.parent]
  // exists when it is needed and ids[i] belongs to nodes[i]. Call it once per Built; the calc
  // table must outlive the tree's layouts.
  void Build(const Case& c, const CalcTable* calc) {
    tree.calc = {ResolveCalc, const_cast<CalcTable*>(calc)};
    for (const NodeDesc& d : c.nodes) {
      NodeId id;
      if (d.measured) {
        contents.push_back(d.content);
        id = tree.NewLeafWithContext(d.style, &contents.back());
      } else {
        id = tree.NewLeaf(d.style);
      }
      ids.push_back(id);
      if (d.parent >= 0) tree.AddChild(ids[d.parent], id);
    }
  }
  void Lay(const Case& c) {
    tree.useRounding = c.rounding;
    tree.ComputeLayoutWithMeasure(ids[0], c.avail, MeasureLeaf, &tree);
  }
};

bool Finite(float f) { return std::isfinite(f); }
bool FiniteEdges(const RectEdges& e) { return Finite(e.left) && Finite(e.right) && Finite(e.top) && Finite(e.bottom); }
bool FiniteLayout(const Layout& l) {
  return Finite(l.location.x) && Finite(l.location.y) && Finite(l.size.w) && Finite(l.size.h) &&
         FiniteEdges(l.scrollableOverflow) && Finite(l.scrollbarSize.w) && Finite(l.scrollbarSize.h) &&
         FiniteEdges(l.border) && FiniteEdges(l.padding) && FiniteEdges(l.margin);
}
bool SameEdges(const RectEdges& a, const RectEdges& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
// Compares without a tolerance: the same description must take the same arithmetic, cached or not,
// so even a last-digit difference counts.
bool SameLayout(const Layout& a, const Layout& b) {
  return a.order == b.order && a.location.x == b.location.x && a.location.y == b.location.y && a.size.w == b.size.w &&
         a.size.h == b.size.h && SameEdges(a.scrollableOverflow, b.scrollableOverflow) &&
         a.scrollbarSize.w == b.scrollbarSize.w && a.scrollbarSize.h == b.scrollbarSize.h &&
         SameEdges(a.border, b.border) && SameEdges(a.padding, b.padding) && SameEdges(a.margin, b.margin);
}

void CheckFinite(const Built& b) {
  for (NodeId id : b.ids) {
    if (!FiniteLayout(b.tree.UnroundedLayout(id)) || !FiniteLayout(b.tree.GetLayout(id))) __builtin_trap();
  }
}

// Compares by position in the list, not by id, as the two trees may number their nodes
// differently. Unrounded boxes are compared too, because rounding could hide a small difference.
void CheckSame(const Built& a, const Built& b) {
  for (size_t i = 0; i < a.ids.size(); i++) {
    if (!SameLayout(a.tree.UnroundedLayout(a.ids[i]), b.tree.UnroundedLayout(b.ids[i]))) __builtin_trap();
    if (!SameLayout(a.tree.GetLayout(a.ids[i]), b.tree.GetLayout(b.ids[i]))) __builtin_trap();
  }
}

// The layouts of a built tree, to compare one tree with itself later.
std::vector<Layout> Snapshot(const Built& b) {
  std::vector<Layout> out;
  for (NodeId id : b.ids) {
    out.push_back(b.tree.UnroundedLayout(id));
    out.push_back(b.tree.GetLayout(id));
  }
  return out;
}

void CheckSnapshot(const Built& b, const std::vector<Layout>& before) {
  std::vector<Layout> now = Snapshot(b);
  for (size_t i = 0; i < now.size(); i++) {
    if (!SameLayout(now[i], before[i])) __builtin_trap();
  }
}

void ReadCase(Reader* in, GridStore* g, Case* c) {
  for (int i = 0; i < 8; i++) {
    c->calc.px[i] = Pixels(in, true);
    c->calc.fraction[i] = Fraction(in, true);
  }
  c->avail = {Space(in), Space(in)};
  c->rounding = in->Bit();
  int count = 1 + in->Byte() % 40;
  c->nodes.resize(count);
  // A parent is always an earlier node, so the list forms one tree without cycles, rooted at node
  // 0: for node 5, byte 13 gives parent 3.
  for (int i = 1; i < count; i++) c->nodes[i].parent = in->Byte() % i;
  std::vector<bool> hasChildren(count, false);
  // Known before any style is read, because ReadStyle reads container settings only for nodes that
  // have children.
  for (int i = 1; i < count; i++) hasChildren[c->nodes[i].parent] = true;
  for (int i = 0; i < count; i++) {
    NodeDesc& d = c->nodes[i];
    d.style = ReadStyle(in, g, hasChildren[i]);
    // Three of four childless nodes get content to measure; the rest stay empty leaves.
    if (!hasChildren[i] && in->Byte() % 4 != 0) {
      d.measured = true;
      d.content = ReadContent(in);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Reader in{data, size};
  // Declared before the trees and so destroyed after them: styles point into grid, and the trees'
  // calc() context points into c.
  GridStore grid;
  Case c;
  ReadCase(&in, &grid, &c);

  Built kept;
  kept.Build(c, &c.calc);
  kept.Lay(c);
  CheckFinite(kept);
  std::vector<Layout> first = Snapshot(kept);
  kept.Lay(c);  // everything from the caches
  CheckSnapshot(kept, first);
  {
    Built fresh;
    fresh.Build(c, &c.calc);
    fresh.Lay(c);
    CheckSame(kept, fresh);
  }

  // Changes, each laid out by the tree that kept its caches and by a tree built afresh.
  for (int round = 0; round < 3 && in.at < in.size; round++) {
    uint8_t what = in.Byte() % 4;
    int node = in.Byte() % int(c.nodes.size());
    NodeDesc& d = c.nodes[node];
    bool container = kept.tree.ChildCount(kept.ids[node]) > 0;
    if (what == 0) {
      d.style = ReadStyle(&in, &grid, container);
      // The new style goes both into the description, for the fresh tree, and into the kept tree.
      // Its grid records are added to the store, and those of the old style stay.
      kept.tree.SetStyle(kept.ids[node], d.style);
    } else if (what == 1 && d.measured) {
      d.content = ReadContent(&in);
      // contents holds measured leaves only, so the index is the number of measured nodes before
      // this one: with nodes 1, 3 and 4 measured, node 4 is entry 2.
      int leaf = 0;
      for (int i = 0; i < node; i++) leaf += c.nodes[i].measured ? 1 : 0;
      // Overwritten in place, so the tree's pointer stays good, but the tree cannot notice the
      // change by itself; one of the two marks below must follow.
      kept.contents[leaf] = d.content;
      if (in.Bit()) kept.tree.MarkContentChanged(kept.ids[node]);
      else kept.tree.MarkDirty(kept.ids[node]);
    } else if (what <= 2) {
      // Also reached when a content change was drawn for a node that has no content. Nothing
      // differs, so laying out again must give the same boxes.
      kept.tree.MarkDirty(kept.ids[node]);
    } else {
      // No node is marked: the caches themselves must tell that results for the old space do not
      // answer for the new one.
      c.avail = {Space(&in), Space(&in)};
    }
    // Changes add up over the rounds in both c and the kept tree, so a later round also tests
    // caches left by the earlier ones.
    kept.Lay(c);
    CheckFinite(kept);
    Built fresh;
    fresh.Build(c, &c.calc);
    fresh.Lay(c);
    CheckSame(kept, fresh);
  }
  return 0;
}
