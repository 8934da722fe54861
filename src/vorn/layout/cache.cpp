// The per-node layout result cache: key building, lookup and second-chance replacement.
// Invariants: a measure entry's `used` bit is set only while its `filled` bit is; `cleared` is
// true only while `filled` is 0; entries computed under other mode bits are never answered.
#include "vorn/layout/cache.h"

#include <string.h>

namespace taffy {

static constexpr uint32_t kMinContentBits = 0xFF800000u;  // negative infinity
static constexpr uint32_t kMaxContentBits = 0x7F800000u;  // positive infinity
static constexpr uint32_t kSignBit = 0x80000000u;

uint8_t CacheModeBits(const LayoutInput& input) {
  uint8_t bits = 0;
  if (input.sizingMode == SizingMode::InherentSize) bits |= 1;
  if (input.verticalMarginsAreCollapsible.start) bits |= 2;
  if (input.verticalMarginsAreCollapsible.end) bits |= 4;
  return bits;
}

// A known size as its own bits; otherwise the available space, a definite value with its sign
// bit flipped so that it can never collide with a known size of the same magnitude.
static uint32_t EncodeAxis(float known, AvailableSpace avail) {
  if (IsSet(known)) return FloatBits(known);
  switch (avail.kind) {
    case AvailableKind::MinContent:
      return kMinContentBits;
    case AvailableKind::MaxContent:
      return kMaxContentBits;
    default:
      return FloatBits(avail.value) ^ kSignBit;
  }
}

static uint32_t EncodeParent(float parent) {
  uint32_t bits = IsSet(parent) ? FloatBits(parent) : kMaxContentBits;
  return bits & ~kSignBit;
}

CacheKey CacheKey::From(const LayoutInput& input) {
  CacheKey key;
  uint64_t w = EncodeAxis(input.knownDimensions.w, input.availableSpace.width);
  uint64_t h = EncodeAxis(input.knownDimensions.h, input.availableSpace.height);
  key.word0 = (w << 32) | h;
  key.word1 = ((uint64_t)EncodeParent(input.parentSize.w) << 32) | EncodeParent(input.parentSize.h);
  if (input.axis == RequestedAxis::Horizontal || input.axis == RequestedAxis::Both) {
    key.word1 |= 1ull << 63;
  }
  if (input.axis == RequestedAxis::Vertical || input.axis == RequestedAxis::Both) {
    key.word1 |= 1ull << 31;
  }
  key.flags[0] = (input.definite.start || IsUnset(input.knownDimensions.w)) ? 1 : 0;
  key.flags[1] = (input.definite.end || IsUnset(input.knownDimensions.h)) ? 1 : 0;
  return key;
}

static float BitsFloat(uint32_t bits) {
  float f;
  memcpy(&f, &bits, sizeof f);
  return f;
}

// The inverse of EncodeAxis: a known size, else the available space it encoded. A known size's
// available space is not kept (the key ignores it), so it is given as that size.
static void DecodeAxis(uint32_t bits, uint8_t flag, float* known, AvailableSpace* avail, bool* definite) {
  *known = Unset();
  *definite = flag != 0;
  if (bits == kMinContentBits) {
    *avail = AvailableSpace::MinContent();
  } else if (bits == kMaxContentBits) {
    *avail = AvailableSpace::MaxContent();
  } else if (bits & kSignBit) {
    *avail = AvailableSpace::Definite(BitsFloat(bits ^ kSignBit));
  } else {
    *known = BitsFloat(bits);
    *avail = AvailableSpace::Definite(*known);
  }
}

static float DecodeParent(uint32_t bits) { return bits == kMaxContentBits ? Unset() : BitsFloat(bits); }

LayoutInput CacheKey::Question(RunMode runMode, uint8_t modeBits) const {
  LayoutInput in;
  in.runMode = runMode;
  in.sizingMode = (modeBits & 1) ? SizingMode::InherentSize : SizingMode::ContentSize;
  in.verticalMarginsAreCollapsible = {(modeBits & 2) != 0, (modeBits & 4) != 0};
  bool horizontal = (word1 >> 63) & 1, vertical = (word1 >> 31) & 1;
  in.axis = horizontal && vertical ? RequestedAxis::Both
            : horizontal           ? RequestedAxis::Horizontal
                                   : RequestedAxis::Vertical;
  DecodeAxis((uint32_t)(word0 >> 32), flags[0], &in.knownDimensions.w, &in.availableSpace.width, &in.definite.start);
  DecodeAxis((uint32_t)word0, flags[1], &in.knownDimensions.h, &in.availableSpace.height, &in.definite.end);
  in.parentSize = {DecodeParent((uint32_t)(word1 >> 32) & ~kSignBit), DecodeParent((uint32_t)word1 & ~kSignBit)};
  return in;
}

bool Cache::Get(const LayoutInput& input, LayoutOutput* out) {
  if (mode != CacheModeBits(input)) return false;
  return GetWithKey(CacheKey::From(input), input.runMode, out);
}

static bool MeasureEntryMatches(const SizeEntry& e, const CacheKey& key, uint32_t pass) {
  bool parents =
      e.pass == pass ? e.key.XAxisParentSize() == key.XAxisParentSize() : e.key.ParentSizes() == key.ParentSizes();
  return e.key.word0 == key.word0 && e.key.flags[0] == key.flags[0] && e.key.flags[1] == key.flags[1] && parents &&
         e.key.SizeIsValidFor(key);
}

bool Cache::GetWithKey(const CacheKey& key, RunMode runMode, LayoutOutput* out, uint32_t pass) {
  if (runMode == RunMode::PerformLayout) {
    if (!(filled & 1) || !(finalKey == key)) return false;
    *out = finalOutput;
    return true;
  }
  if (runMode != RunMode::ComputeSize) return false;
  for (int i = 0; i < kMeasureEntries; i++) {
    if (!(filled & (1u << (i + 1))) || !MeasureEntryMatches(measure[i], key, pass)) continue;
    used |= (uint16_t)(1u << i);
    measure[i].pass = pass;
    *out = OutputFromSize(measure[i].size);
    return true;
  }
  return false;
}

void Cache::Store(const LayoutInput& input, const LayoutOutput& output) {
  StoreWithKey(CacheKey::From(input), input, output);
}

bool OutputCarriesMargins(const LayoutOutput& o) {
  return o.topMargin.positive != 0 || o.topMargin.negative != 0 || o.bottomMargin.positive != 0 ||
         o.bottomMargin.negative != 0 || o.marginsCanCollapseThrough;
}

void Cache::StoreWithKey(const CacheKey& key, const LayoutInput& input, const LayoutOutput& output, uint32_t pass) {
  if (input.runMode == RunMode::PerformHiddenLayout) return;
  uint8_t bits = CacheModeBits(input);
  if (bits != mode) {
    bool lost = incomplete || filled != 0;  // the other mode's answers go
    Clear();
    mode = bits;
    incomplete = lost;
  }
  if (input.runMode == RunMode::PerformLayout) {
    if ((filled & 1) && !(finalKey == key)) incomplete = true;
    cleared = false;
    filled |= 1;
    finalKey = key;
    finalOutput = output;
    return;
  }
  // A size entry cannot carry collapsible margins, so such a result is recomputed each time.
  if (OutputCarriesMargins(output)) {
    incomplete = true;
    return;
  }
  cleared = false;
  for (int i = 0; i < kMeasureEntries; i++) {
    if ((filled & (1u << (i + 1))) && measure[i].key == key) {
      measure[i].size = output.size;
      measure[i].pass = pass;
      used |= (uint16_t)(1u << i);
      return;
    }
  }
  while (used & (1u << hand)) {
    used &= (uint16_t) ~(1u << hand);
    hand = (uint8_t)((hand + 1) % kMeasureEntries);
  }
  int slot = hand;
  if (filled & (1u << (slot + 1))) incomplete = true;  // an answer is forgotten
  measure[slot].key = key;
  measure[slot].size = output.size;
  measure[slot].pass = pass;
  filled |= (uint16_t)(1u << (slot + 1));
  used |= (uint16_t)(1u << slot);
  hand = (uint8_t)((hand + 1) % kMeasureEntries);
}

bool Cache::Clear() {
  // Cleared and nothing forgotten since: the ancestors were dirtied with it. A clear by a mode
  // change followed by a result that is never kept leaves answers forgotten behind a cleared
  // cache, and the ancestors that hold results built on them must still be dirtied.
  if (cleared && !incomplete) return false;
  incomplete = false;
  filled = 0;
  used = 0;
  hand = 0;
  cleared = true;
  return true;
}

}  // namespace taffy
