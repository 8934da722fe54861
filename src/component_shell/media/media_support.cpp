// Asset paths, web addresses, the web view bridge and the page's appearance. Path and address
// checks allocate nothing on failure beyond the temporary arena. The bridge's drain delivers only
// the events present when it starts, so a page posting from inside a callback cannot keep one
// drain running forever.

#include "component_shell/media/media_support.h"

#include <cstdlib>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/platform/wry_native.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component_shell {

namespace {

bool RefusePath(base::Str* error, base::Str message) {
  if (error) *error = message;
  return false;
}

bool HasByte(base::Str text, char c) {
  for (i32 i = 0; i < text.len; i++)
    if (text.s[i] == c) return true;
  return false;
}

// Whether a segment between separators (any of seps) is exactly "..".
bool HasParentSegment(base::Str path, const char* seps) {
  i32 start = 0;
  for (i32 i = 0; i <= path.len; i++) {
    bool end = i == path.len;
    for (const char* s = seps; !end && *s; s++) end = path.s[i] == *s;
    if (!end) continue;
    if (i - start == 2 && path.s[start] == '.' && path.s[start + 1] == '.') return true;
    start = i + 1;
  }
  return false;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// --- Asset paths ---

bool media::image::AssetPath(base::Str path, base::Str* out, base::Str* error) {
  base::Str trimmed = base::StrTrim(path);
  if (trimmed.len == 0) return RefusePath(error, base::Str("Image path must not be empty"));
  base::Str inside("Image path must stay inside the application asset root; URLs are not accepted");
  // A NUL would end the C path early and name another file.
  if (HasByte(trimmed, ':') || HasByte(trimmed, '\\') || HasByte(trimmed, '\0') || trimmed.s[0] == '/')
    return RefusePath(error, inside);
  if (HasParentSegment(trimmed, "/")) return RefusePath(error, inside);
  if (out) *out = trimmed;
  return true;
}

bool navigation::IconPath(base::Str path, base::Str* error) {
  if (base::StrTrim(path).len == 0) return RefusePath(error, base::Str("Icon path must not be empty"));
  base::Str inside("Icon path must stay inside the application asset root");
  if (path.s[0] == '/' || path.s[0] == '\\' || HasByte(path, '\0')) return RefusePath(error, inside);
  // A drive prefix is a letter and ":" that begin the path and end it or a segment; "a:b.svg" is
  // a plain file name.
  bool drive = path.len >= 2 && IsAsciiLetter(path.s[0]) && path.s[1] == ':' &&
               (path.len == 2 || path.s[2] == '/' || path.s[2] == '\\');
  if (drive) return RefusePath(error, inside);
  if (HasParentSegment(path, "/\\")) return RefusePath(error, inside);
  return true;
}

bool navigation::IconSize(base::Str size, UiSize* out, base::Str* error) {
  static const char* const kNames[] = {"xsmall", "small", "medium", "large"};
  for (u8 i = 0; i < 4; i++) {
    if (!base::StrEq(size, kNames[i])) continue;
    if (out) *out = UiSize{(u8)(i + 1), 0};
    return true;
  }
  return RefusePath(error, base::fmt("unsupported Icon size `%s`", size));
}

// --- Web addresses ---

namespace media::webview {

namespace {

bool IsSchemeByte(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// Steps 2 to 6: an http or https address with a non-empty host.
bool WellFormedHttp(base::Str url) {
  if (url.len == 0) return false;
  i32 i = 0;
  while (i < url.len && IsSchemeByte(url.s[i])) i++;
  if (i == 0 || i >= url.len || url.s[i] != ':') return false;
  base::Str scheme(url.s, i);
  if (!base::StrEqI(scheme, "http") && !base::StrEqI(scheme, "https")) return false;
  i++;
  if (i + 1 >= url.len || url.s[i] != '/' || url.s[i + 1] != '/') return false;
  i += 2;
  if (i >= url.len) return false;
  i32 start = i, end = i;
  while (end < url.len && url.s[end] != '/' && url.s[end] != '?' && url.s[end] != '#') end++;
  i32 host = start;
  for (i32 k = start; k < end; k++)
    if (url.s[k] == '@') host = k + 1;
  if (host >= end) return false;
  if (url.s[host] == '[') {
    i32 close = host + 1;
    while (close < end && url.s[close] != ']') close++;
    return close < end && close > host + 1;
  }
  i32 hostEnd = host;
  while (hostEnd < end && url.s[hostEnd] != ':') hostEnd++;
  return hostEnd > host;
}

}  // namespace

bool MayLoadDocument(const Capabilities& capabilities, base::Str url) {
  return base::StrStartsWith(url, base::Str("about:")) || capabilities.MayGet(url);
}

bool WebUrlAccepted(const Capabilities& capabilities, base::Str url, const char* name, base::Str* error) {
  if (base::StrStartsWith(url, base::Str("about:"))) return true;
  if (!WellFormedHttp(url)) return RefusePath(error, base::fmt("%s expects an http or https URL, got `%s`", name, url));
  if (capabilities.MayGet(url)) return true;
  return RefusePath(error, base::fmt("%s cannot load `%s`; grant GET for it in capabilities.network.hosts or "
                                     "capabilities.network.http",
                                     name, url));
}

// --- Bridge ---

namespace {

bool WindowOpen(const Bridge& b) {
  if (!b.app || !b.window) return false;
  for (Window* w : b.app->windows)
    if (w == b.window) return true;
  return false;
}

void PostDrain(Bridge* b) {
  if (b->closed || b->scheduled || !WindowOpen(*b)) return;
  b->scheduled = true;
  WindowPost(b->window, Listen(Entity<Bridge>{b->self}, &Bridge::OnDrain), nullptr);
}

void FreeEvents(base::Vec<BridgeEvent>* queue, i32 from) {
  for (i32 i = from; i < queue->len; i++) base::StrFree((*queue)[i].text);
}

// The callback of the event's kind with the text. The event is already out of the queue and
// owns its copy until the caller frees it, so the callback reads that copy directly.
void Deliver(Bridge* b, const BridgeEvent& event, Window* window, App* app, base::Arena* scratch) {
  const shell::ComponentCallback& callback = event.kind == BridgeEvent::Load ? b->load_callback : b->message_callback;
  if (b->closed || callback.id == 0 || !b->runtime || !event.text.s) return;
  shell::ComponentDataValue text = shell::ComponentDataValue::String(event.text);
  callback.InvokeAndReport(
      b->runtime, event.kind == BridgeEvent::Load ? "WebView load callback failed" : "WebView message callback failed",
      &text, 1, window, app, scratch);
}

}  // namespace

Bridge::~Bridge() {
  FreeEvents(&queue, 0);
  queue.Free();
  base::StrFree(granted_sender);
}

bool Bridge::SenderGranted(base::Str url) {
  if (!capabilities || url.len <= 0) return false;
  if (granted_sender.s && granted_sender.len == url.len && base::StrEqRest(granted_sender, url)) return true;
  if (!capabilities->MayGet(url)) return false;
  base::StrFree(granted_sender);
  granted_sender = base::StrDup(url);
  return true;
}

bool Bridge::Enqueue(u8 kind, base::Str text) {
  if (closed) return false;
  if (!WindowOpen(*this)) {
    scheduled = false;
    return false;
  }
  if (queue.len >= kBridgeQueueLimit) {
    base::log(base::Str("dropped a WebView event; the script is not keeping up\n"));
    return false;
  }
  BridgeEvent event{kind, base::StrDup(text)};
  if (!queue.Append(event)) {
    base::StrFree(event.text);
    return false;
  }
  PostDrain(this);
  return true;
}

void Bridge::OnDrain(Bridge* b, Ctx* ctx, const void*) {
  if (!b || b->closed) return;
  b->scheduled = false;
  b->draining = true;
  Window* window = ctx ? ctx->window : b->window;
  App* app = ctx ? ctx->app : b->app;
  i32 n = b->queue.len;
  // One scratch arena for the drain, rewound after each listener.
  base::Arena* scratch = n > 0 ? base::ArenaNew() : nullptr;
  for (i32 i = 0; i < n && !b->drop_pending; i++) {
    // Taken out first: a callback may append, which can move the queue's storage.
    BridgeEvent event = b->queue[i];
    b->queue[i].text = base::Str();
    Deliver(b, event, window, app, scratch);
    base::StrFree(event.text);
  }
  if (scratch) base::ArenaDelete(scratch);
  if (b->drop_pending) {
    FreeEvents(&b->queue, 0);
    b->queue.len = 0;
    b->drop_pending = false;
    b->draining = false;
    App* dropApp = b->drop_app;
    EntityId dropped = b->drop_entity;
    EntityDrop(dropApp, dropped);  // frees b
    return;
  }
  i32 appended = b->queue.len - n;
  for (i32 i = 0; i < appended; i++) b->queue[i] = b->queue[n + i];
  b->queue.len = appended;
  b->draining = false;
  if (appended > 0) PostDrain(b);
  if (!WindowOpen(*b)) b->scheduled = false;
}

// --- Web view state ---

ShellWebView::~ShellWebView() {
  Bridge* b = app ? EntityGet(app, Entity<Bridge>{bridge}) : nullptr;
  if (b) {
    b->closed = true;
    b->capabilities = nullptr;  // the copy goes with this state
  }
  // The native page may outlive its entity while another holder keeps it (a snapshot in
  // flight): its handlers must not reach the bridge after the bridge goes.
  vorn::WebView* page = app ? EntityGet(app, view) : nullptr;
  if (wry::WebView* native = page ? WebViewRaw(page) : nullptr) native->handlers = wry::WebViewHandlers{};
  if (app && view.Valid()) EntityDrop(app, view.id);
  view = Entity<vorn::WebView>{kNoEntity};
  if (b && b->draining) {
    b->drop_pending = true;
    b->drop_app = app;
    b->drop_entity = bridge;
  } else if (b) {
    EntityDrop(app, bridge);
  }
  bridge = kNoEntity;
}

bool ShellWebView::ApplyTheme(App* forApp) {
  // The state's values (0 light, 1 dark, 2 system) and the page's (0 dark, 1 light, 2 system).
  u8 wanted = follow_app ? (ThemeGet(forApp) == ThemeModeDark ? 1 : 0) : theme;
  if (applied && applied_value == wanted) return true;
  vorn::WebView* page = app ? EntityGet(app, view) : nullptr;
  if (!page || !WebViewRaw(page)) return false;
  static const wry::Theme kNative[] = {1, 0, 2};
  if (!WebViewSetPageTheme(page, kNative[wanted <= 2 ? wanted : 2])) return false;
  applied_value = wanted;
  applied = true;
  return true;
}

}  // namespace media::webview

}  // namespace vorn::component_shell
