// Loading a rich text view's images for a script: the grant check, the GET over the kit's
// asynchronous HTTP client with the response trimmed to what the loader accepts, and the scan
// of SVG text for image elements that link to anything but embedded data.

#include "vorn/shell/text_view_images.h"

#include <cmath>
#include <new>

#include "vorn/base/http.h"
#include "vorn/base/kit_clock.h"
#include "vorn/shell/capabilities.h"

namespace vorn::shell {

namespace {

struct ImageFetch {
  TextViewImageFetch completion;
};

void ImageFetched(ImageFetch* fetch, HttpAsyncResult result) {
  TextViewImageResponse response;
  const HttpRsp* rsp = result.rsp;
  if (result.ok && rsp && rsp->status >= 200 && rsp->status <= 299 && rsp->body.len <= kTextViewImageMaxBytes) {
    response.ok = true;
    response.bytes = rsp->body.els;
    response.len = rsp->body.len;
  }
  fetch->completion.Call(&response);
  delete fetch;
}

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '/'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameLetters(const char* s, int len, const char* word) {
  int i = 0;
  for (; i < len && word[i]; i++)
    if (Lower(s[i]) != word[i]) return false;
  return i == len && !word[i];
}

// The attributes of one image tag from `at` up to its '>' (or the end); true on a file link.
bool TagLinksFile(const char* s, int len, int* at) {
  int i = *at;
  while (i < len && s[i] != '>') {
    while (i < len && IsBlank(s[i])) i++;
    int name = i;
    while (i < len && !IsBlank(s[i]) && s[i] != '=' && s[i] != '>') i++;
    int name_len = i - name;
    if (i < len && s[i] == '=' && i + 1 < len && (s[i + 1] == '"' || s[i + 1] == '\'')) {
      char quote = s[i + 1];
      int value = i + 2, end = value;
      while (end < len && s[end] != quote) end++;
      int value_len = end - value;
      bool href = SameLetters(s + name, name_len, "href") || SameLetters(s + name, name_len, "xlink:href");
      if (href && (value_len < 5 || !SameLetters(s + value, 5, "data:"))) return true;
      i = end < len ? end + 1 : len;
    } else if (i < len && s[i] == '=') {
      i++;  // an unquoted value is read as further names
    } else if (name_len == 0 && i < len && s[i] != '>') {
      i++;
    }
  }
  *at = i;
  return false;
}

}  // namespace

bool TextViewImageUrl(const Capabilities& capabilities, base::Str url) {
  if (!IsOpenableUrl(url)) return false;
  base::Str error;
  bool granted = FetchAuthorize(url, base::Str("GET"), capabilities, &error);
  base::StrFree(error);
  return granted;
}

bool TextViewImageRequest(const Capabilities& capabilities, base::Str url, TextViewImageFetch completion,
                          f64 deadline) {
  if (!completion.IsSet() || !TextViewImageUrl(capabilities, url)) return false;
  f64 now = TimeNow();
  if (deadline == 0) deadline = now + kTextViewImageSeconds;
  int cut = 0;
  while (cut < url.len && url.s[cut] != '#') cut++;
  HttpReq req;
  req.url = base::Str(url.s, cut);
  req.method = base::Str("GET");
  // A redirect could leave the granted hosts and paths: it is answered, not followed.
  req.noRedirect = true;
  f64 left_ms = std::ceil((deadline - now) * 1000);
  req.timeoutMs = left_ms < 1 ? 1 : left_ms > 600000 ? 600000 : (int)left_ms;
  auto* fetch = new (std::nothrow) ImageFetch{completion};
  if (!fetch) return false;
  if (!HttpSendAsync(req, base::MakeFunc1(&ImageFetched, fetch))) {
    delete fetch;
    return false;
  }
  return true;
}

bool TextViewSvgReferencesFile(base::Str bytes) {
  const char* s = bytes.s;
  int len = bytes.len;
  if (!s || len < 7) return false;
  for (int i = 0; i + 6 < len; i++) {
    if (s[i] != '<' || !SameLetters(s + i + 1, 5, "image")) continue;
    char after = s[i + 6];
    if (!(IsBlank(after) || after == '>')) continue;
    int at = i + 6;
    if (TagLinksFile(s, len, &at)) return true;
    i = at - 1;
  }
  return false;
}

}  // namespace vorn::shell
