// Resource strings and encoded bytes turned into store slots: the bytes come from a "data:" URL
// (base64 or percent-encoded), an asset, or the kit's HTTP fetch table; SVG content becomes a
// stream at once and raster content a decode (image_decode.cpp). A slot without image and stream
// records a failed load and answers "failed" until its store is cleared. Also the answers of
// which image or stream to paint.

#include <cstdlib>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/base64.h"
#include "vorn/base/http.h"
#include "vorn/base/kit_clock.h"
#include "vorn/elements/el_records.h"
#include "vorn/image/assets.h"
#include "vorn/image/image_cache.h"
#include "vorn/image/image_source.h"
#include "vorn/image/render_image.h"
#include "vorn/image/svg_cache.h"

namespace vorn {

// Turns a paint query into a ready image or a draw-op stream by finding a store slot or filling
// one. On a miss, ResourceBytes picks where a string's bytes come from, DecodeImageBytes turns
// them into an image or a stream, and StoreResult files the outcome, failures included. A web
// address takes several queries: the first leaves a pending slot, and later ones ask the fetch
// table again until it has an answer. Returned images and streams still belong to their slot,
// loader or source, so callers must not free them.
bool ImageSrcIsLocal(base::Str src) { return src.len > 0 && base::StrFind(src, base::Str("://")) < 0; }

// --- Remembered asset resolutions ---

namespace {

// Once 64 answers are held, Remember adds no more, and each further string asks AssetsExists on
// every query until the table is cleared.
constexpr int kAssetResolveMax = 64;

struct AssetResolve {
  char* block = nullptr;  // src, NUL, then the asset path and NUL (none: assetLen -1)
  int srcLen = 0;
  int assetLen = -1;
};

// Entries below gAssetResolveN own their block. Clearing resets only the count, so pointers past
// it are stale and must not be read.
AssetResolve gAssetResolve[kAssetResolveMax];
int gAssetResolveN = 0;

// A bare "data:" of five characters is not a data URL here, and ImageAssetFor refuses it too, so
// it ends as a failed load.
bool IsDataUrl(base::Str s) { return s.len > 5 && base::StrStartsWithI(s, "data:"); }
bool IsWebAddress(base::Str s) { return base::StrStartsWithI(s, "http://") || base::StrStartsWithI(s, "https://"); }

const AssetResolve* FindResolve(base::Str src) {
  for (int i = 0; i < gAssetResolveN; i++) {
    const AssetResolve& r = gAssetResolve[i];
    // Lengths are compared first, so memcmp stays within both strings and src needs no NUL.
    if (r.srcLen == src.len && std::memcmp(r.block, src.s, size_t(src.len)) == 0) return &r;
  }
  return nullptr;
}

void Remember(base::Str src, bool exists) {
  if (gAssetResolveN >= kAssetResolveMax) return;
  int assetLen = exists ? src.len : -1;
  // Room for both copies and their NULs: a 5-character src takes 12 bytes, with the second copy at
  // offset 6 and its NUL at 11. For a missing asset only the first copy is written.
  char* block = static_cast<char*>(std::malloc(size_t(src.len) * 2 + 2));
  if (!block) return;
  std::memcpy(block, src.s, size_t(src.len));
  block[src.len] = 0;
  if (exists) std::memcpy(block + src.len + 1, src.s, size_t(src.len)), block[2 * src.len + 1] = 0;
  gAssetResolve[gAssetResolveN++] = AssetResolve{block, src.len, assetLen};
}

}  // namespace

void ImageAssetResolveClear() {
  for (int i = 0; i < gAssetResolveN; i++) std::free(gAssetResolve[i].block);
  gAssetResolveN = 0;
}

base::Str ImageAssetFor(base::Arena* arena, base::Str src) {
  if (src.len <= 0 || base::StrStartsWithI(src, "data:") || base::StrFind(src, base::Str("://")) >= 0) return {};
  const AssetResolve* known = FindResolve(src);
  // A remembered miss counts as an answer too: an asset that appears later is not noticed until
  // the table is cleared.
  bool exists = known ? known->assetLen >= 0 : AssetsExists(src);
  if (!known) Remember(src, exists);
  return exists ? base::StrDup(arena, src) : base::Str();
}

// --- Bytes of a resource string ---

namespace {

enum BytesAnswer { kNoBytes, kHaveBytes, kPending };

// The payload after the first ',': base64 when the part before it says so, else percent-encoded.
bool DataUrlBytes(base::Str src, base::Vec<u8>* out) {
  int comma = base::StrFind(src, base::Str(","));
  if (comma < 0) return false;
  // The caller has checked for the "data:" prefix, which holds no comma, so comma is at least 5
  // and meta cannot get a negative length. For "data:,Hi" comma is 5, meta is empty and payload is
  // "Hi".
  base::Str meta(src.s + 5, comma - 5), payload(src.s + comma + 1, src.len - comma - 1);
  if (base::StrFind(meta, base::Str("base64")) >= 0) {
    base::Base64DecodeLoose(payload, out);
  } else if (payload.len > 0 && out->Resize(payload.len)) {
    // Percent-decoding never lengthens text, so a buffer of the payload's size is enough and is
    // then cut to the decoded length: "a%20b" goes from 5 bytes to 3.
    out->Resize(base::PercentDecode(payload, reinterpret_cast<char*>(out->els)));
  }
  return out->len > 0 && out->len <= kImageMaxSourceBytes;
}

// The bytes of src into out (or a view of the fetch table's copy in *bytes).
BytesAnswer ResourceBytes(base::Str src, base::Vec<u8>* out, const u8** bytes, int* len) {
  if (IsDataUrl(src)) {
    if (!DataUrlBytes(src, out)) return kNoBytes;
  } else if (ImageAssetFor(base::GetTempArena(), src).len > 0) {
    if (!AssetsLoad(src, out) || out->len < 1) return kNoBytes;
  } else if (IsWebAddress(src)) {
    int state = HttpFetch(src, bytes, len);
    // An address the table has no entry for counts as pending, not failed, so the slot stays open
    // and the next query asks again.
    if (state == kHttpFetchNone || state == kHttpFetchPending) return kPending;
    return state == kHttpFetchReady && *len >= 1 && *len <= kImageMaxSourceBytes ? kHaveBytes : kNoBytes;
  } else {
    return kNoBytes;
  }
  *bytes = out->els;
  *len = out->len;
  return kHaveBytes;
}

ImageResourceSlot* FindSlot(ImageStore* store, base::Str src) {
  for (ImageResourceSlot& s : store->resources) {
    if (s.used && s.srcLen == src.len && std::memcmp(s.src, src.s, size_t(src.len)) == 0) return &s;
  }
  return nullptr;
}

ImageResourceSlot* AppendSlot(ImageStore* store, base::Str src) {
  ImageResourceSlot slot;
  slot.src = static_cast<char*>(std::malloc(size_t(src.len) + 1));
  if (!slot.src) return nullptr;
  std::memcpy(slot.src, src.s, size_t(src.len));
  slot.src[src.len] = 0;
  slot.srcLen = src.len;
  slot.lastFrame = ImageFrameNow();
  slot.used = 1;
  // The slot struct has no destructor, so the appended copy takes over src; only a failed append
  // has to free it here.
  if (!store->resources.Append(slot)) {
    std::free(slot.src);
    return nullptr;
  }
  return &store->resources.Last();
}

// Takes over image and ops in every case: they end in the slot, or are released when no slot can
// be made.
ImageResourceSlot* StoreResult(ImageStore* store, base::Str src, RenderImage* image, u8* ops, int opsLen) {
  ImageResourceSlot* slot = FindSlot(store, src);
  if (!slot) slot = AppendSlot(store, src);
  if (!slot) {
    RenderImageRelease(image);
    std::free(ops);
    return nullptr;
  }
  // Overwrites without releasing, which holds because ImageSlotFor gets here only with a new slot
  // or a pending one, and neither has an image or stream yet.
  slot->image = image, slot->ops = ops, slot->opsLen = opsLen;
  slot->pending = 0;
  // A slot that waited for a fetch keeps its earlier start, so its loading time covers fetch and
  // decode together.
  if (image && image->status == RenderImageLoading && slot->loadStart == 0) slot->loadStart = TimeNow();
  return slot;
}

}  // namespace

bool ImageBytesAreSvg(const u8* bytes, int len) {
  // The last offset where four bytes still fit, capped so that the test reads no further than byte
  // 511. With len 4 only offset 0 is tried; with len 3 last is -1 and the loop does not run.
  int last = len - 4 < 508 ? len - 4 : 508;
  for (int i = 0; bytes && i <= last; i++) {
    if (std::memcmp(bytes + i, "<svg", 4) == 0) return true;
  }
  return false;
}

ImageResourceSlot* ImageSlotFor(const ImageLookup& lookup, base::Str src) {
  if (!src.s || src.len <= 0) return nullptr;
  ImageStore* store = ImageResourceStore(lookup);
  if (!store) return nullptr;
  ImageResourceSlot* found = FindSlot(store, src);
  if (found) found->lastFrame = ImageFrameNow();
  // A finished slot is returned as it is, even one that records a failure, so a bad source is not
  // loaded again on every frame.
  if (found && !found->pending) return found;
  // Runs only when nothing was found, because eviction moves slots and would leave found pointing
  // at the wrong one.
  if (!found) ImageStoreEvictIdle(store, kImageStoreBudgetBytes);
  base::Vec<u8> owned;
  const u8* bytes = nullptr;
  int len = 0;
  BytesAnswer answer = ResourceBytes(src, &owned, &bytes, &len);
  if (answer == kPending) {
    if (!found && (found = AppendSlot(store, src))) found->loadStart = TimeNow(), found->pending = 1;
    return found;
  }
  // Nothing is stored here, since an empty slot would read as a failed load. A later query with a
  // paint application can still decode the bytes, and a fetched body stays in the table for it.
  if (answer == kHaveBytes && !lookup.paintApp && !ImageBytesAreSvg(bytes, len)) return nullptr;
  RenderImage* image = nullptr;
  u8* ops = nullptr;
  int opsLen = 0;
  if (answer == kHaveBytes) DecodeImageBytes(lookup, bytes, len, &image, &ops, &opsLen);
  ImageResourceSlot* slot = StoreResult(store, src, image, ops, opsLen);
  if (IsWebAddress(src)) HttpFetchDrop(src);  // after the decode took its copy of the body
  return slot;
}

ImageEncodedSlot* EncodedSlotFor(const ImageLookup& lookup, const ImageSource& source) {
  if (!source.data || source.len <= 0) return nullptr;
  ImageStore* store = ImageEncodedStore(lookup.app);
  if (!store) return nullptr;
  u64 hash = ImageSourceHash(source.data, source.len);
  for (ImageEncodedSlot& s : store->encoded) {
    // The slot keeps no copy of the bytes, so hash and length are the whole key.
    if (!s.used || s.hash != hash || s.len != source.len) continue;
    s.lastFrame = ImageFrameNow();
    return &s;
  }
  if (!lookup.paintApp && (source.len < 4 || !ImageBytesAreSvg(source.data, source.len))) return nullptr;
  ImageStoreEvictIdle(store, kImageStoreBudgetBytes);
  ImageEncodedSlot slot;
  slot.hash = hash, slot.len = source.len, slot.used = 1, slot.lastFrame = ImageFrameNow();
  DecodeImageBytes(lookup, source.data, source.len, &slot.image, &slot.ops, &slot.opsLen);
  // Appended even when decoding gave neither image nor stream, so the same bytes are not decoded
  // again on each query.
  if (!store->encoded.Append(slot)) {
    RenderImageRelease(slot.image);
    std::free(slot.ops);
    return nullptr;
  }
  return &store->encoded.Last();
}

// --- What to paint ---

namespace {

// The slot's image when ready; a failed one is released and cleared from the slot.
template <typename Slot>
RenderImage* ReadyImageOf(Slot* slot) {
  if (!slot || !slot->image) return nullptr;
  if (slot->image->status == RenderImageFailed) {
    RenderImageRelease(slot->image);
    // With no image and no stream left, the slot now reads as a failed load, and later queries do
    // not retry it.
    slot->image = nullptr;
    return nullptr;
  }
  return slot->image->status == RenderImageReady ? slot->image : nullptr;
}

RenderImage* ReadyOrNull(RenderImage* image) { return image && image->status == RenderImageReady ? image : nullptr; }

}  // namespace

RenderImage* ImageForSrc(const ImageLookup& lookup, base::Str src) {
  // Stops before any slot is touched; the vector queries below do work without a paint
  // application.
  if (!lookup.paintApp) return nullptr;
  return ReadyImageOf(ImageSlotFor(lookup, src));
}

RenderImage* ImageForSrc(PaintApp* paintApp, base::Str src) {
  ImageLookup lookup;
  lookup.paintApp = paintApp;
  return ImageForSrc(lookup, src);
}

RenderImage* ImageForSource(PaintApp* paintApp, const ImageSource& source) {
  ImageLookup lookup;
  lookup.paintApp = paintApp;
  return ImageForSource(lookup, source);
}

RenderImage* ImageForSource(const ImageLookup& lookup, const ImageSource& source) {
  if (!lookup.paintApp) return nullptr;
  switch (source.kind) {
    case ImageFromResource:
      return ImageForSrc(lookup, source.src);
    case ImageFromRender:
      return ReadyOrNull(source.image);
    case ImageFromBytes:
      return ReadyImageOf(EncodedSlotFor(lookup, source));
    case ImageFromLoader: {
      RenderImage* image = nullptr;
      // A loader's image goes into no store, so the loader is called on each query.
      if (!source.load || source.load(lookup.paintApp, source.loadCtx, &image) != ImageReady) return nullptr;
      return ReadyOrNull(image);
    }
    default:
      return nullptr;
  }
}

const u8* ImageVectorForSrc(const ImageLookup& lookup, base::Str src, int* len) {
  if (len) *len = 0;
  base::Arena* temp = base::GetTempArena();
  u64 mark = temp ? base::ArenaUsed(temp) : 0;
  base::Str asset = ImageAssetFor(temp, src);
  // Taken before PopTo, which gives up the arena copy that asset points to. An SVG asset is
  // answered by the SVG cache and gets no slot in the image store.
  bool svgAsset = asset.len > 4 && base::StrEndsWithI(asset, base::Str(".svg"));
  if (temp) temp->PopTo(mark);
  if (svgAsset) return SvgDrawOpsFor(src, len);
  ImageResourceSlot* slot = ImageSlotFor(lookup, src);
  if (!slot || !slot->ops) return nullptr;
  if (len) *len = slot->opsLen;
  return slot->ops;
}

const u8* ImageVectorForSrc(base::Str src, int* len) { return ImageVectorForSrc(ImageLookup{}, src, len); }

const u8* ImageVectorForSource(PaintApp* paintApp, const ImageSource& source, int* len) {
  ImageLookup lookup;
  lookup.paintApp = paintApp;
  return ImageVectorForSource(lookup, source, len);
}

const u8* ImageVectorForSource(const ImageLookup& lookup, const ImageSource& source, int* len) {
  if (len) *len = 0;
  if (source.kind == ImageFromResource) return ImageVectorForSrc(lookup, source.src, len);
  // Streams exist only for resource strings and encoded bytes; rendered images and loaders have
  // none.
  if (source.kind != ImageFromBytes) return nullptr;
  ImageEncodedSlot* slot = EncodedSlotFor(lookup, source);
  if (!slot || !slot->ops) return nullptr;
  if (len) *len = slot->opsLen;
  return slot->ops;
}

}  // namespace vorn
