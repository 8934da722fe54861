// Loading a rich text view's images for a script: the grant check, the GET through the shell's
// asynchronous fetch (every redirect hop authorised again), the answer trimmed to what the loader
// accepts, and the scan of SVG text for anything that would load a further file.

#include "vorn/shell/text_view_images.h"

#include <new>

#include "vorn/base/kit_clock.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/fetch.h"

namespace vorn::shell {

namespace {

struct ImageFetch {
  TextViewImageFetch completion;
};

bool SvgIsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '/'; }

char SvgLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SvgSameLetters(const char* s, int len, const char* word) {
  int i = 0;
  for (; i < len && word[i]; i++)
    if (SvgLower(s[i]) != word[i]) return false;
  return i == len && !word[i];
}

// Whether the text at s starts with the lower-case word, ASCII case ignored.
bool SvgStartsWith(const char* s, int len, const char* word) {
  int i = 0;
  for (; word[i]; i++)
    if (i >= len || SvgLower(s[i]) != word[i]) return false;
  return true;
}

// A reference that loads nothing further: a fragment of the same document or embedded data.
bool SvgIsInnerReference(const char* s, int len) { return (len >= 1 && s[0] == '#') || SvgStartsWith(s, len, "data:"); }

// The attributes of one referring tag from `at` up to its '>' (or the end); true on a link to a
// file.
bool SvgTagLinksFile(const char* s, int len, int* at) {
  int i = *at;
  while (i < len && s[i] != '>') {
    while (i < len && SvgIsBlank(s[i])) i++;
    int name = i;
    while (i < len && !SvgIsBlank(s[i]) && s[i] != '=' && s[i] != '>') i++;
    int name_len = i - name;
    if (i < len && s[i] == '=' && i + 1 < len && (s[i + 1] == '"' || s[i + 1] == '\'')) {
      char quote = s[i + 1];
      int value = i + 2, end = value;
      while (end < len && s[end] != quote) end++;
      bool href = SvgSameLetters(s + name, name_len, "href") || SvgSameLetters(s + name, name_len, "xlink:href");
      if (href && !SvgIsInnerReference(s + value, end - value)) return true;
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

// The target of a url( or @import at `at`, past blanks, a quote or its entity, and "url(".
bool SvgTargetIsInner(const char* s, int len, int at) {
  for (bool moved = true; moved;) {
    moved = false;
    while (at < len && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) at++, moved = true;
    for (const char* skip : {"\"", "'", "&quot;", "&apos;", "&#34;", "&#39;", "url("}) {
      if (SvgStartsWith(s + at, len - at, skip)) {
        at += (int)__builtin_strlen(skip);
        moved = true;
        break;
      }
    }
  }
  return SvgIsInnerReference(s + at, len - at);
}

}  // namespace

bool TextViewImageUrl(const Capabilities& capabilities, base::Str url) {
  if (!IsOpenableUrl(url)) return false;
  base::Str error;
  bool granted = FetchAuthorize(url, base::Str("GET"), capabilities, &error);
  base::StrFree(error);
  return granted;
}

void TextViewImageFetched(void* record, const FetchResult* result) {
  auto* fetch = static_cast<ImageFetch*>(record);
  TextViewImageResponse response;
  if (result && result->error.len <= 0 && result->status >= 200 && result->status <= 299 &&
      result->body.len <= kTextViewImageMaxBytes) {
    response.ok = true;
    response.bytes = result->body.els;
    response.len = result->body.len;
  }
  fetch->completion.Call(&response);
  delete fetch;
}

bool TextViewImageRequest(const Capabilities& capabilities, base::Str url, TextViewImageFetch completion,
                          f64 deadline) {
  if (!completion.IsSet() || !TextViewImageUrl(capabilities, url)) return false;
  if (deadline == 0) deadline = TimeNow() + kTextViewImageSeconds;
  int cut = 0;
  while (cut < url.len && url.s[cut] != '#') cut++;
  FetchRequest request;
  request.url = base::StrDup(base::Str(url.s, cut));
  request.method = base::StrDup(base::Str("GET"));
  request.deadline = deadline;
  if (!request.url.s || !request.method.s) return false;
  auto* fetch = new (std::nothrow) ImageFetch{completion};
  if (!fetch) return false;
  if (!FetchSendAsync(request, capabilities, base::MakeFunc1(&TextViewImageFetched, (void*)fetch))) {
    delete fetch;
    return false;
  }
  return true;
}

bool TextViewSvgReferencesFile(base::Str bytes) {
  const char* s = bytes.s;
  int len = bytes.len;
  if (!s || len < 7) return false;
  for (int i = 0; i < len; i++) {
    if (s[i] == '<') {
      int name_len = 0;
      for (const char* tag : {"image", "use", "feimage"}) {
        if (SvgStartsWith(s + i + 1, len - i - 1, tag)) name_len = (int)__builtin_strlen(tag);
      }
      int after = i + 1 + name_len;
      if (name_len == 0 || after >= len || !(SvgIsBlank(s[after]) || s[after] == '>')) continue;
      // The tag's own url() values are scanned after it as well.
      int at = after;
      if (SvgTagLinksFile(s, len, &at)) return true;
    } else if (SvgStartsWith(s + i, len - i, "url(")) {
      if (!SvgTargetIsInner(s, len, i + 4)) return true;
    } else if (SvgStartsWith(s + i, len - i, "@import")) {
      if (!SvgTargetIsInner(s, len, i + 7)) return true;
    }
  }
  return false;
}

}  // namespace vorn::shell
