// Document images of script text views: the per-view record in the frame-keyed states, the entry
// per URL with its single request, the 30-second deadline on the kit clock, the landing that
// keeps only a successful, self-contained answer, and the loaders that report the rest.

#include "vorn/shell/document_images.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "vorn/base/hash.h"
#include "vorn/base/kit_clock.h"
#include "vorn/image/image_cache.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/text_view_images.h"

namespace vorn {

namespace {

void EntryRelease(DocumentImage* entry) {
  if (--entry->refs > 0) return;
  base::StrFree(entry->url);
  delete[] entry->bytes;
  delete entry;
}

void FailIfLate(DocumentImage* entry) {
  if (entry->state == DocumentImagePending && TimeNow() > entry->deadline) entry->state = DocumentImageFailed;
}

}  // namespace

void DocumentImageLanded(DocumentImage* entry, const shell::TextViewImageResponse* response) {
  FailIfLate(entry);
  DocumentImages* owner = entry->owner;
  if (owner && entry->state == DocumentImagePending) {
    bool usable =
        response && response->ok && response->len > 0 &&
        !shell::TextViewSvgReferencesFile(base::Str(reinterpret_cast<const char*>(response->bytes), response->len));
    u8* copy = usable ? new (std::nothrow) u8[(size_t)response->len] : nullptr;
    if (copy) {
      std::memcpy(copy, response->bytes, (size_t)response->len);
      entry->bytes = copy;
      entry->len = response->len;
      entry->state = DocumentImageLandedState;
    } else {
      entry->state = DocumentImageFailed;
    }
    // The view that asked draws again; its record lives in its window's states, so the window
    // is still open while the record owns the entry.
    if (owner->window && !owner->deadline.Empty()) WindowPost(owner->window, owner->deadline, nullptr);
  }
  EntryRelease(entry);
}

namespace {

DocumentImage* FindEntry(DocumentImages* images, base::Str url) {
  for (DocumentImage* e : images->entries)
    if (e->url.len == url.len && base::StrEqRest(e->url, url)) return e;
  return nullptr;
}

// A new pending entry with its request started; failed at once when the request is refused.
DocumentImage* NewEntry(DocumentImages* images, base::Str url) {
  auto* entry = new (std::nothrow) DocumentImage;
  if (!entry) return nullptr;
  entry->url = base::StrDup(url);
  if (!entry->url.s || !images->entries.Append(entry)) {
    base::StrFree(entry->url);
    delete entry;
    return nullptr;
  }
  entry->owner = images;
  entry->deadline = TimeNow() + shell::kTextViewImageSeconds;
  entry->refs = 2;  // the list's and the request's
  Capabilities none;
  const Capabilities& grants = images->policy ? images->policy->capabilities : none;
  if (shell::TextViewImageRequest(grants, url, base::MakeFunc1(&DocumentImageLanded, entry), entry->deadline)) {
    if (images->window && !images->deadline.Empty()) {
      WindowArmTimer(images->window, (int)(shell::kTextViewImageSeconds * 1000) + 1, images->deadline, false);
    }
  } else {
    entry->refs = 1;
    entry->state = DocumentImageFailed;
  }
  return entry;
}

}  // namespace

DocumentImages::~DocumentImages() {
  for (DocumentImage* e : entries) {
    if (e->bytes && app) ImageDropEncoded(app, e->bytes, e->len);
    e->owner = nullptr;
    EntryRelease(e);
  }
  entries.Clear();
  PolicyRelease(policy);
}

DocumentImages* DocumentImagesFor(Ctx* ctx, Policy* policy) {
  if (!ctx || !ctx->window || !policy) return nullptr;
  char text[48];
  int len = std::snprintf(text, sizeof(text), "shell-images/%p", static_cast<void*>(policy));
  u32 key = base::Fnv1a32(ctx->scope, text, (size_t)len);
  auto* images = FrameKeyedState<DocumentImages>(ctx, key);
  if (!images) return nullptr;
  if (!images->policy) {
    images->policy = PolicyRetain(policy);
    images->app = ctx->app;
  }
  images->window = ctx->window;
  images->deadline = ListenerWithArg(ctx->self, &ScriptView::OnImageDeadline, 0);
  return images;
}

ImageSource DocumentImageSource(void* user, base::Str url) {
  auto* images = static_cast<DocumentImages*>(user);
  if (!images) return ImageSource::FromCustom(&DocumentImageDenied, nullptr);
  DocumentImage* entry = FindEntry(images, url);
  if (!entry && images->entries.len < kDocumentImagesMax) entry = NewEntry(images, url);
  if (!entry) return ImageSource::FromCustom(&DocumentImageDenied, nullptr);
  FailIfLate(entry);
  if (entry->state == DocumentImageLandedState) return ImageSource::FromImage(entry->bytes, entry->len);
  return ImageSource::FromCustom(&DocumentImageState, entry);
}

ImageLoadState DocumentImageState(PaintApp*, void* context, RenderImage**) {
  auto* entry = static_cast<DocumentImage*>(context);
  if (!entry) return ImageFailed;
  FailIfLate(entry);
  return entry->state == DocumentImagePending ? ImageLoading : ImageFailed;
}

ImageLoadState DocumentImageDenied(PaintApp*, void*, RenderImage**) { return ImageFailed; }

}  // namespace vorn
