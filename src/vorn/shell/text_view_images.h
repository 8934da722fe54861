#pragma once
// Images a script's rich text view refers to by URL: whether one may be loaded under the
// script's grants, the GET that loads it (without the URL's fragment, through the shell's fetch,
// which authorises every redirect hop again, so a grant is never walked around), the answer the
// loader gets, and the SVG check that refuses an image pointing at further files.
//
//   TextViewImageRequest ── TextViewImageUrl ── FetchSendAsync ── main thread: completion(response)

#include "vorn/base/func.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {
struct Capabilities;
}  // namespace vorn

namespace vorn::shell {

struct FetchResult;

// A body larger than this is no image the view will take.
constexpr i32 kTextViewImageMaxBytes = 8 << 20;
constexpr f64 kTextViewImageSeconds = 30;

// The answer to one request: ok with the body (borrowed for the completion call), or not ok with
// no bytes.
struct TextViewImageResponse {
  bool ok = false;
  const u8* bytes = nullptr;
  i32 len = 0;
};

using TextViewImageFetch = base::Func1<const TextViewImageResponse*>;

// True when the URL is openable and a GET of it is granted.
bool TextViewImageUrl(const Capabilities& capabilities, base::Str url);
// Starts the GET of the URL up to its first '#'; the completion runs once on the main thread.
// A deadline of 0 means 30 s after now on the kit clock; past it the transfer is given up.
// False (and no completion) when the URL is refused or the request cannot be sent.
bool TextViewImageRequest(const Capabilities& capabilities, base::Str url, TextViewImageFetch completion, f64 deadline);
// The fetch's completion: calls the request's completion with an ok answer for a 2xx body of at
// most 8 MiB (else one without bytes) and frees the record.
void TextViewImageFetched(void* record, const FetchResult* result);
// True when the bytes would make an SVG renderer load something further: an `image`, `use` or
// `feImage` whose href or xlink:href, or a url() or @import whose target, is neither a fragment
// ("#...") nor a data: URL.
bool TextViewSvgReferencesFile(base::Str bytes);

}  // namespace vorn::shell
