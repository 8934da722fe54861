// The headless native body of the web view library: every operation is kept in a
// HeadlessWebView record instead of reaching a page. It never reports a page it does not have:
// navigation history is empty, scripts produce no result and snapshots are empty unless a test
// hands bytes to complete them.

#include "vorn/platform/headless/wry_headless.h"

#include <cstring>

#include "vorn/base/fmt.h"
#include "vorn/platform/headless/headless.h"

namespace vorn {

namespace {

// Null for a null view and after Destroy has cleared native. Most operations below use the result
// unchecked, so they need a view whose record still exists.
HeadlessWebView* HeadlessRec(wry::WebView* v) { return v ? static_cast<HeadlessWebView*>(v->native) : nullptr; }

// The old text is freed before the new copy is made, so value must not point into *s.
void ReplaceCopy(base::Str* s, base::Str value) {
  base::StrFree(*s);
  *s = base::StrDup(value);
}

bool HeadlessCreate(wry::WebView* v, void* parent, const wry::WebViewAttributes* a) {
  HeadlessWebView* h = new (std::nothrow) HeadlessWebView();
  if (!h) return false;
  h->parent = parent;
  h->visible = a->visible != 0;
  v->native = h;
  // A URL wins over HTML when both are given, and only the one used is recorded. With neither,
  // loads stays 0.
  if (a->url.len > 0) {
    ReplaceCopy(&h->lastUrl, a->url);
    h->loads++;
  } else if (a->html.len > 0) {
    ReplaceCopy(&h->lastHtml, a->html);
    h->loads++;
  }
  return true;
}

void Destroy(wry::WebView* v) {
  HeadlessWebView* h = HeadlessRec(v);
  // A second Destroy ends here, since the first one cleared native.
  if (!h) return;
  base::StrFree(h->lastUrl), base::StrFree(h->lastHtml);
  for (base::Str& s : h->evaluated) base::StrFree(s);
  h->evaluated.Free();
  h->region.Free();
  wry::CookieListFree(&h->cookies);
  // Pending snapshots are answered empty: their callers wait for exactly one call.
  base::Vec<HeadlessWebView::PendingSnapshot> pending =
      static_cast<base::Vec<HeadlessWebView::PendingSnapshot>&&>(h->snapshots);
  // The record is gone and native is null before any callback runs, so a callback that looks the
  // view up finds no record. The pending list was moved out above and outlives it.
  delete h;
  v->native = nullptr;
  for (auto& p : pending) p.callback(p.ctx, nullptr, 0);
}

// A URL that does not yield a scheme and host is refused, leaving lastUrl and loads as they were.
bool LoadUrl(wry::WebView* v, base::Str url, const wry::Header*, int) {
  base::Str scheme, host;
  if (!wry::UrlSchemeHostTemp(url, &scheme, &host)) return false;
  ReplaceCopy(&HeadlessRec(v)->lastUrl, url);
  HeadlessRec(v)->loads++;
  return true;
}

// lastUrl is kept, so UrlTemp still reports the URL loaded before the HTML.
void LoadHtml(wry::WebView* v, base::Str html) {
  ReplaceCopy(&HeadlessRec(v)->lastHtml, html);
  HeadlessRec(v)->loads++;
}

void HeadlessHistory(wry::WebView*, int) {}
bool CanGo(wry::WebView*, bool) { return false; }
// Returns a temp copy because the next load frees the stored string.
base::Str UrlTemp(wry::WebView* v) {
  base::Str u = HeadlessRec(v)->lastUrl;
  return u.s ? base::StrDupTemp(u.s, u.len) : base::Str();
}

// The script is stored, not run. The callback is called before Eval returns, with an empty result.
void Eval(wry::WebView* v, base::Str script, void* ctx, wry::EvalCallback cb) {
  HeadlessRec(v)->evaluated.Append(base::StrDup(script));
  if (cb) cb(ctx, base::Str());
}

// The parent handle is read as a HeadlessNative, so it must be one or null. No parent, or a scale
// of 0 or less, gives 1.
float ParentScale(wry::WebView* v) {
  HeadlessNative* n = static_cast<HeadlessNative*>(HeadlessRec(v)->parent);
  return n && n->scale > 0 ? n->scale : 1;
}

bool HeadlessFrame(wry::WebView* v, Bounds* out) {
  *out = HeadlessRec(v)->bounds;
  return true;
}

// Both rectangles are stored as given, without intersecting them, and a call with unchanged values
// still counts.
bool SetClippedBounds(wry::WebView* v, Bounds bounds, Bounds clip) {
  HeadlessWebView* h = HeadlessRec(v);
  h->bounds = bounds, h->clip = clip;
  h->geometrySets++;
  return true;
}

bool SetRegion(wry::WebView* v, const Bounds* rects, int count, bool apply) {
  HeadlessWebView* h = HeadlessRec(v);
  h->regionSets++;
  h->region.Clear();
  // Null rects remove the mask, while non-null rects with a count of 0 install an empty one:
  // hasRegion is then true and region has no entries.
  h->hasRegion = rects != nullptr;
  h->regionApplied = rects && apply;
  for (int i = 0; rects && i < count; i++) h->region.Append(rects[i]);
  return true;
}

void HeadlessSetVisible(wry::WebView* v, bool visible) {
  HeadlessRec(v)->visible = visible;
  HeadlessRec(v)->visibilitySets++;
}

// The flag names where focus goes: true hands it to the parent, so the view loses it.
bool Focus(wry::WebView* v, bool parent) {
  HeadlessRec(v)->focused = !parent;
  return true;
}

bool Reparent(wry::WebView* v, void* parent) {
  HeadlessRec(v)->parent = parent;
  return true;
}

void Zoom(wry::WebView* v, double f) { HeadlessRec(v)->zoom = f; }
bool SetTheme(wry::WebView* v, wry::Theme t) {
  HeadlessRec(v)->theme = t;
  return true;
}
bool SetBackground(wry::WebView*, wry::Rgba) { return true; }

// The callback is parked, to be called by HeadlessWebViewCompleteSnapshots or Destroy.
// snapshotRequests counts requests ever made and does not fall when they complete.
void Snapshot(wry::WebView* v, void* ctx, wry::SnapshotCallback cb) {
  HeadlessRec(v)->snapshots.Append(HeadlessWebView::PendingSnapshot{ctx, cb});
  HeadlessRec(v)->snapshotRequests++;
}

bool Print(wry::WebView*) { return false; }
void ClearData(wry::WebView* v) { wry::CookieListFree(&HeadlessRec(v)->cookies); }
void Devtools(wry::WebView* v, bool open) { HeadlessRec(v)->devtoolsOpen = open; }
bool DevtoolsOpen(wry::WebView* v) { return HeadlessRec(v)->devtoolsOpen; }

// If a copy fails, the cookies already appended stay in *out.
bool Cookies(wry::WebView* v, wry::CookieList* out) {
  for (const wry::Cookie& c : HeadlessRec(v)->cookies)
    if (!wry::CookieListAppendCopy(out, c)) return false;
  return true;
}

// Name, domain and path identify a cookie. The value is left out, so setting a new value replaces
// the old cookie.
bool SameCookie(const wry::Cookie& a, const wry::Cookie& b) {
  return base::StrCmp(a.name, b.name) == 0 && base::StrCmp(a.domain, b.domain) == 0 &&
         base::StrCmp(a.path, b.path) == 0;
}

// Setting is a removal followed by an append, so a replaced cookie moves to the end: with A and B
// stored, setting A again gives B, A. Removing a cookie that is not there still returns true.
bool CookieChange(wry::WebView* v, const wry::Cookie* c, bool remove) {
  wry::CookieList& list = HeadlessRec(v)->cookies;
  for (int i = 0; i < list.len; i++) {
    if (!SameCookie(list[i], *c)) continue;
    wry::Cookie old = list[i];
    base::StrFree(old.name), base::StrFree(old.value), base::StrFree(old.domain), base::StrFree(old.path);
    list.RemoveAt(i);
    break;
  }
  return remove || wry::CookieListAppendCopy(&list, *c);
}

base::Str VersionTemp() { return base::Str(); }

const wry::NativeOps kHeadlessWebOps = {
    "headless",        false,      &HeadlessCreate,     &Destroy,
    &LoadUrl,          &LoadHtml,  &HeadlessHistory,    &CanGo,
    &UrlTemp,          &Eval,      &ParentScale,        &HeadlessFrame,
    &SetClippedBounds, &SetRegion, &HeadlessSetVisible, &Focus,
    &Reparent,         &Zoom,      &SetTheme,           &SetBackground,
    &Snapshot,         &Print,     &ClearData,          &Devtools,
    &DevtoolsOpen,     &Cookies,   &CookieChange,       &VersionTemp,
};

// --- Simulated scheme answers ---

void DeliverAnswer(void* task, const wry::Response* r) {
  // Headers and body are copied and appended, so a second delivery would add to the first, while
  // status holds the latest. The deliveries count lets a test check for exactly one.
  HeadlessSchemeAnswer* a = static_cast<HeadlessSchemeAnswer*>(task);
  a->deliveries++;
  a->status = r->status;
  for (int i = 0; i < r->header_count; i++)
    a->headers.Append(wry::Header{base::StrDup(r->headers[i].name), base::StrDup(r->headers[i].value)});
  for (int i = 0; i < r->body_length; i++) a->body.Append(r->body[i]);
}

// Nothing to release: the answer belongs to the caller, who empties it with
// HeadlessSchemeAnswerFree.
void ForgetAnswer(void*) {}

}  // namespace

HeadlessWebView* HeadlessWebViewOf(wry::WebView* v) {
  // The table is compared first because native holds a HeadlessWebView only under these
  // operations; under another body the cast would be wrong.
  return v && wry::Native() == &kHeadlessWebOps ? HeadlessRec(v) : nullptr;
}

// lastUrl is set before the handler runs, so a handler that asks for the URL gets the new one.
// loads is unchanged, which keeps commits apart from requested loads.
void HeadlessWebViewCommit(wry::WebView* v, base::Str url) {
  if (!HeadlessWebViewOf(v)) return;
  ReplaceCopy(&HeadlessRec(v)->lastUrl, url);
  if (v->handlers.on_page_load) v->handlers.on_page_load(v->handlers.user_data, wry::PageLoadStarted, url);
  wry::FlushPendingScripts(v);
}

int HeadlessWebViewCompleteSnapshots(wry::WebView* v, const u8* png, int length) {
  HeadlessWebView* h = HeadlessWebViewOf(v);
  if (!h) return 0;
  // Moved out first, so a snapshot requested from inside a callback waits for the next call. With
  // three pending, all three get the same bytes and 3 is returned.
  base::Vec<HeadlessWebView::PendingSnapshot> pending =
      static_cast<base::Vec<HeadlessWebView::PendingSnapshot>&&>(h->snapshots);
  for (auto& p : pending) p.callback(p.ctx, length > 0 ? png : nullptr, length > 0 ? length : 0);
  return pending.len;
}

void HeadlessWebViewRequest(wry::WebView* v, int index, const wry::Request* request, HeadlessSchemeAnswer* answer) {
  wry::DispatchSchemeRequest(v, index, request, answer, &DeliverAnswer, &ForgetAnswer);
}

// Frees what the answer holds but not the struct itself; status and deliveries keep their values.
void HeadlessSchemeAnswerFree(HeadlessSchemeAnswer* a) {
  for (wry::Header& h : a->headers) base::StrFree(h.name), base::StrFree(h.value);
  a->headers.Free();
  a->body.Free();
}

}  // namespace vorn

namespace wry {
// HeadlessWebViewOf compares against this same address, so a copy of the table would not be
// recognised.
const NativeOps* HeadlessNativeOps() { return &vorn::kHeadlessWebOps; }
}  // namespace wry
