// The records passed into and out of every node computation of the layout engine, and the
// per-node result cache: one entry for a full layout plus nine size-only entries replaced by a
// second-chance clock.
#pragma once

#include "vorn/base/vec.h"
#include "vorn/layout/style.h"

namespace taffy {

using NodeId = uint64_t;

enum class RunMode : uint8_t { PerformLayout = 0, ComputeSize = 1, PerformHiddenLayout = 2 };
enum class SizingMode : uint8_t { ContentSize = 0, InherentSize = 1 };
enum class RequestedAxis : uint8_t { Horizontal = 0, Vertical = 1, Both = 2 };
enum class AbsoluteAxis : uint8_t { Horizontal = 0, Vertical = 1 };

struct LineBool {
  bool start = false, end = false;  // width then height, or top then bottom
};

enum class AvailableKind : uint8_t { Definite = 0, MinContent = 1, MaxContent = 2 };
struct AvailableSpace {
  AvailableKind kind = AvailableKind::MaxContent;
  float value = 0;
  static AvailableSpace Definite(float v) { return {AvailableKind::Definite, v}; }
  static AvailableSpace MinContent() { return {AvailableKind::MinContent, 0}; }
  static AvailableSpace MaxContent() { return {AvailableKind::MaxContent, 0}; }
  bool IsDefinite() const { return kind == AvailableKind::Definite; }
  // The definite value, else unset.
  float Value() const { return IsDefinite() ? value : Unset(); }
};
struct SizeAvail {
  AvailableSpace width, height;
};

struct LayoutInput {
  RunMode runMode = RunMode::PerformLayout;
  SizingMode sizingMode = SizingMode::InherentSize;
  RequestedAxis axis = RequestedAxis::Both;
  base::SizeF knownDimensions{Unset(), Unset()};
  LineBool definite{true, true};
  base::SizeF parentSize{Unset(), Unset()};
  SizeAvail availableSpace;
  LineBool verticalMarginsAreCollapsible;
};

// --- Out-of-flow candidates ---
struct AxisStaticPosition {
  uint8_t alignment = 0;  // 0 start, 1 center, 2 end
  uint8_t overflow = 0;   // 2 safe
  uint8_t safeAlignment = 0;
  uint8_t pad = 0;
};

// An absolutely or fixed positioned box not laid out yet, travelling upwards to the node that
// claims it as containing block.
struct OofCandidate {
  NodeId node = 0;
  uint32_t order = 0;
  uint8_t position = 2;
  uint8_t pad[3] = {0, 0, 0};
  float xStaticStart = 0, xStaticEnd = 0;
  AxisStaticPosition xStatic;
  float yStaticStart = 0, yStaticEnd = 0;
  AxisStaticPosition yStatic;

  // The same candidate with its static rectangle moved by a child's location, into the
  // coordinates of the child's parent.
  OofCandidate MovedBy(base::PointF at) const {
    OofCandidate c = *this;
    c.xStaticStart += at.x;
    c.xStaticEnd += at.x;
    c.yStaticStart += at.y;
    c.yStaticEnd += at.y;
    return c;
  }
};
static_assert(sizeof(OofCandidate) == 40, "candidates are copied as 40-byte records");

// Owned vector of candidates; assignment deep-copies (a failed copy leaves the list short).
using OofCandidates = base::Vec<OofCandidate>;

struct CollapsibleMarginSet {
  float positive = 0, negative = 0;
};

struct InnerBox {
  float width = 0, height = 0, x = 0, y = 0;
};

struct LayoutOutput {
  base::SizeF size{0, 0};
  RectEdges scrollableOverflow;
  float firstBaselines[2] = {Unset(), Unset()};  // vertical, then horizontal
  CollapsibleMarginSet topMargin;
  CollapsibleMarginSet bottomMargin;
  bool marginsCanCollapseThrough = false;
  OofCandidates oofCandidates;
  bool hasInnerBox = false;
  InnerBox innerBox;
};

// A zero output: all zero, both baselines unset, no candidates, no inner box.
inline LayoutOutput ZeroOutput() { return LayoutOutput(); }
inline LayoutOutput OutputFromSize(base::SizeF size) {
  LayoutOutput out;
  out.size = size;
  return out;
}

// --- Cache ---
// Non-zero collapsible margins or collapse-through: what a size entry cannot carry.
bool OutputCarriesMargins(const LayoutOutput& output);

// The three mode bits a computation depends on beyond its key.
uint8_t CacheModeBits(const LayoutInput& input);

struct CacheKey {
  uint64_t word0 = 0;
  uint64_t word1 = 0;
  uint8_t flags[2] = {0, 0};  // width, then height

  static CacheKey From(const LayoutInput& input);
  // A question this key answers, under the cache's mode bits: the key keeps every input the
  // answer may depend on, so asking it again asks what the stored entry was asked.
  LayoutInput Question(RunMode runMode, uint8_t modeBits) const;
  uint64_t XAxisParentSize() const { return word1 & 0x7FFFFFFF00000000ull; }
  uint64_t ParentSizes() const { return word1 & 0x7FFFFFFF7FFFFFFFull; }
  uint64_t AxisBits() const { return word1 & 0x8000000080000000ull; }
  bool SizeIsValidFor(const CacheKey& other) const {
    return AxisBits() == 0x8000000080000000ull || AxisBits() == other.AxisBits();
  }
};
inline bool operator==(const CacheKey& a, const CacheKey& b) {
  return a.word0 == b.word0 && a.word1 == b.word1 && a.flags[0] == b.flags[0] && a.flags[1] == b.flags[1];
}

// A size entry answers a question of another parent height only within the computation that
// stored it or last answered from it (`pass`): the layouts match the browser's that way, as a box
// is measured against several heights of one parent. An entry kept from an earlier computation
// answers only its own parent height, so a kept tree gives what a tree built afresh does when the
// parent height is all that changed.
struct SizeEntry {
  CacheKey key;
  base::SizeF size{0, 0};
  uint32_t pass = 0;
};

constexpr int kMeasureEntries = 9;

struct Cache {
  CacheKey finalKey;
  LayoutOutput finalOutput;
  SizeEntry measure[kMeasureEntries];
  uint16_t filled = 0;  // bit 0: final entry; bit i+1: measure entry i
  uint16_t used = 0;    // second-chance bit per measure entry
  uint8_t hand = 0;
  bool cleared = true;
  uint8_t mode = 0;
  // Some answer given since the last clear is no longer held (replaced, not storable, or asked
  // under a formatting context the entry cannot recall): the entries no longer list every
  // question the node was asked, so they cannot prove its answers unchanged (TaffyTree::
  // MarkContentChanged). A clear starts a complete list again.
  bool incomplete = false;

  bool Get(const LayoutInput& input, LayoutOutput* out);
  // `pass` is the computation asking or storing (TaffyTree::pass).
  bool GetWithKey(const CacheKey& key, RunMode runMode, LayoutOutput* out, uint32_t pass = 0);
  void Store(const LayoutInput& input, const LayoutOutput& output);
  void StoreWithKey(const CacheKey& key, const LayoutInput& input, const LayoutOutput& output, uint32_t pass = 0);
  bool Clear();
  bool IsEmpty() const { return filled == 0; }
};

}  // namespace taffy
