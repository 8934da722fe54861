#pragma once
// The images of a script's rich text view: one record per view context and policy, kept in the
// window's frame-keyed states (dropped after a frame that no longer asks for it), holding one
// entry per image URL. An entry is requested once through the script's grants and answers the
// view with its bytes once landed, or with a loader that reports it pending or failed. Entries
// are reference counted, so a request that lands after its record was dropped finds it detached.
//
//   text view ── DocumentImageSource(url, images) ── entry: landed bytes │ DocumentImageState
//   entry pending ── TextViewImageRequest ── DocumentImageLanded ── the asking view drawn again

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/el_records.h"
#include "vorn/runtime/app.h"

namespace vorn::shell {
struct TextViewImageResponse;
}  // namespace vorn::shell

namespace vorn {

struct Policy;
struct Window;
struct DocumentImages;

// A view asks for at most this many images; past them an image answers failed.
constexpr int kDocumentImagesMax = 256;

enum DocumentImageStateKind : u8 { DocumentImagePending = 0, DocumentImageLandedState = 1, DocumentImageFailed = 2 };

struct DocumentImage {
  base::Str url;  // heap copy
  u8* bytes = nullptr;
  i32 len = 0;
  u8 state = DocumentImagePending;
  DocumentImages* owner = nullptr;  // cleared when the owner is dropped
  f64 deadline = 0;                 // kit clock seconds
  i32 refs = 0;                     // the owner's list and a request in flight
};

struct DocumentImages {
  Policy* policy = nullptr;  // one reference
  App* app = nullptr;
  Window* window = nullptr;
  Listener deadline;  // the view's entry point for an image that landed or ran out of time
  base::Vec<DocumentImage*> entries;

  DocumentImages() = default;
  DocumentImages(const DocumentImages&) = delete;
  DocumentImages& operator=(const DocumentImages&) = delete;
  // Releases each entry's decoded image, detaches the entries and drops the list's references,
  // then the policy's.
  ~DocumentImages();
};

// The record of the context's view and the policy, made on first use; null without a window or
// a policy.
DocumentImages* DocumentImagesFor(Ctx* ctx, Policy* policy);
// The image source the text view draws for the URL (a TextViewImageSourceFn with the record as
// its user data); a null record answers DocumentImageDenied.
ImageSource DocumentImageSource(void* images, base::Str url);
// The request's completion: a pending entry past its deadline turns failed; one still owned and
// pending keeps a successful answer that references no files (else it fails), and the view that
// asked is drawn again; the request's reference is dropped.
void DocumentImageLanded(DocumentImage* entry, const shell::TextViewImageResponse* response);
// The loaders of entries that have no bytes: the entry's state (a pending one past its deadline
// turns failed), and failure for a view without a record.
ImageLoadState DocumentImageState(PaintApp* app, void* entry, RenderImage** out);
ImageLoadState DocumentImageDenied(PaintApp* app, void* context, RenderImage** out);

}  // namespace vorn
